/*
** prompt_builtins.cpp - the question built-ins and their own array
** abstraction.
*/
#include "evaluator/prompt_builtins.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "evaluator/argument_evaluation.h"
#include "evaluator/builtin_families.h"
#include "evaluator/local_variables.h"
#include "evaluator/text_operators.h"
#include "evaluator/value_evaluation.h"
#include "language/argument_accessors.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/definition_texts.h"
#include "objects/object_creation.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/numeric_kernel.h"
#include "runtime/value.h"
#include "runtime/value_text.h"

namespace vosk {
namespace {

/* The engine's asker: the prompt hook, which cannot be shown the question
** and title on this platform and gives no answer. */
bool HookAsker(const Tex &, const Tex &, int32_t maximum, const char *defaultText, int32_t numberMode,
               char *answer, size_t answerCapacity) {
  return AskUserText(0, 0, maximum, defaultText, numberMode, answer, answerCapacity);
}

PromptAsker g_asker = HookAsker;

/* The built-ins that ask: ASKMSGTEXT (text mode) and ASKMSGNUMBER (number
** mode), and the positions of their arguments in the messages about them. */
constexpr int32_t kAskMsgTextId = 117;
constexpr int32_t kAskMsgNumberId = 118;
constexpr int32_t kQuestionPosition = 1;
constexpr int32_t kTitlePosition = 2;
constexpr int32_t kMaximumPosition = 3;

/* A yes/no answer needs a word; the host may write a longer one. */
constexpr int32_t kYesNoAnswerCapacity = 64;

/* The default as the text the host shows in its text box. */
std::string DefaultText(const Value &defaultValue) {
  Tex text;
  if (defaultValue.kind == kText) {
    text = ValueAsText(defaultValue);
  } else if (defaultValue.kind == kNumber) {
    text = FormatNumberForText(defaultValue.payload.number);  // as the printer writes it
  } else {
    ValueToText(text, defaultValue, 0);
  }
  return std::string(text.View());
}

/* What an answer becomes: in text mode the text itself; in number mode a
** formatted literal, else the answer parsed as a definition of the object
** being computed and then evaluated, so that "6 * 7" answers 42 rather
** than an expression no operator can take. A parse that fails leaves its
** messages written but not counted, and an Empty element. */
void TakeAnswer(const char *answer, size_t capacity, uint8_t numberMode, Value &result) {
  // The asker owns the whole buffer: its text ends at the first NUL, or at
  // the end of the buffer.
  const size_t length = strnlen(answer, capacity);
  const Tex text = TexFromChars(answer, static_cast<int32_t>(std::min<size_t>(length, kTexMaxLength)));
  if (numberMode == 0) {
    result.SetText(text);
    return;
  }
  const ObjectId object = CurrentEvalObject();
  Value parsed;
  if (!TryParseFormattedLiteral(object, text, parsed)) {
    OidList first, second;
    // Evaluated where it was asked for: its locals go after those in use.
    const LocalNameNumbering numbering(LocalValuesInUse() + 1);
    ParseDefinitionText(object, text, parsed, first, second);
  }
  ClearErrorState();
  EvaluateValue(parsed, result, 0);
}

/* An argument of the kind its parameter does not take is the caller's
** fault, told as any built-in tells it: "third parameter of Builtin
** AskMsgText should be a number." (an evaluation error). A maximum length
** that is no number arrives here as the non-numeric warning its argument
** letter made of it. */
bool ArgumentsHaveTheirKinds(const Value &question, const Value &title, const Value &maximum, uint8_t numberMode) {
  const ObjectId function = BuiltinOid(kClassBuiltinFunction, numberMode == 0 ? kAskMsgTextId : kAskMsgNumberId);
  if (question.kind != kText) ReportExpectedArgumentType(function, kQuestionPosition, 'S');
  else if (title.kind != kText) ReportExpectedArgumentType(function, kTitlePosition, 'S');
  else if (maximum.kind != kNumber) ReportExpectedArgumentType(function, kMaximumPosition, 'R');
  else return true;
  return false;
}

/* One question; result is Empty unless the asker answers (the engine's own
** never does; a host installs one that can). */
void AskOne(const Value &question, const Value &title, const Value &maximum, const Value &defaultValue,
            uint8_t numberMode, Value &result) {
  result.Clear();
  if (!ArgumentsHaveTheirKinds(question, title, maximum, numberMode)) return;
  const int64_t rounded = RoundToLong(maximum.payload.number);
  const std::string defaultText = DefaultText(defaultValue);
  /* Room for the maximum (or the default size), never less than the
  ** default with its terminator: the hook copies the default in whole. */
  const int64_t wanted = rounded <= 0 ? kDefaultAnswerLength : std::min<int64_t>(rounded, kTexMaxLength);
  const size_t capacity = std::max<size_t>(static_cast<size_t>(wanted), defaultText.size()) + 1;
  std::vector<char> answer(capacity, '\0');
  if (IsAborted()) return;
  if (g_asker(ValueAsText(question), ValueAsText(title), static_cast<int32_t>(wanted), defaultText.c_str(),
              numberMode, answer.data(), answer.size()))
    TakeAnswer(answer.data(), answer.size(), numberMode, result);
}

/* Family entry of ASKMSGTEXT: args = {question, title, maximum, default}
** with the defaults filled in. */
void AskMsgTextFamily(int32_t, const Value &, const Value &args, Value &result, int32_t) {
  const ArrayRef given = ValueAsArrayRef(args);
  Value parts[4];
  for (int32_t i = 1; i <= 4; ++i) given.GetElement(i, parts[i - 1]);
  AskUserValue(parts[0], parts[1], parts[2], parts[3], 0, result);
}

void AskMsgNumberFamily(int32_t, const Value &, const Value &args, Value &result, int32_t) {
  EvalAskMsgNumber(args, result);
}

}  // namespace

PromptAsker InstallPromptAsker(PromptAsker asker) {
  PromptAsker previous = g_asker;
  g_asker = asker != nullptr ? asker : HookAsker;
  return previous;
}

bool HostAskerInstalled() { return g_asker != HookAsker; }

bool AskHostYesNo(const char *question, int32_t length, bool defaultYes, bool &yes, bool *answeredOut) {
  if (!HostAskerInstalled()) return false;
  char answer[kYesNoAnswerCapacity] = "";
  const bool answered = g_asker(TexFromChars(question, length), Tex(), kYesNoAnswerCapacity - 1,
                                defaultYes ? "Yes" : "No", kYesNoQuestionMode, answer, sizeof answer);
  if (answeredOut != nullptr) *answeredOut = answered;
  const char first = answered ? answer[0] : '\0';
  if (first == 'y' || first == 'Y') yes = true;
  else if (first == 'n' || first == 'N') yes = false;
  else yes = defaultYes;
  return true;
}

bool AskHostText(std::string_view question, const std::string &defaultText, std::string &answer) {
  if (!HostAskerInstalled()) return false;
  std::string buffer(static_cast<size_t>(kDefaultAnswerLength) + 1, '\0');
  if (!g_asker(TexFromChars(question.data(), static_cast<int32_t>(question.size())), Tex(), kDefaultAnswerLength,
               defaultText.c_str(), 0, buffer.data(), buffer.size()))
    return false;
  answer.assign(buffer.c_str());
  return true;
}

void AskUserValue(const Value &question, const Value &title, const Value &maximum, const Value &defaultValue,
                  uint8_t numberMode, Value &result) {
  const Value *parts[4] = {&question, &title, &maximum, &defaultValue};
  bool anyArray = false;
  ObjectId chosen = 0;
  int32_t length = 0;
  for (const Value *part : parts) {
    if (part->kind != kArray) continue;
    const ObjectId id = ArrayIndexOid(*part);
    if (!anyArray || id <= chosen) {
      chosen = id;
      length = ArrayLength(*part);
    }
    anyArray = true;
  }
  Value produced;
  if (!anyArray) {
    AskOne(question, title, maximum, defaultValue, numberMode, produced);
    result = produced;
    return;
  }
  ArrayRef array = MakeArray(length, false);
  array.SetIndexOid(chosen);
  for (int32_t i = 1; i <= length && !IsAborted(); ++i) {
    Value element[4];
    for (int32_t k = 0; k < 4; ++k) {
      const Value &part = *parts[k];
      if (part.kind == kArray && ArrayIndexOid(part) == chosen) {
        ValueAsArrayRef(part).GetElement(i, element[k]);
      } else {
        element[k] = part;
      }
    }
    Value answer;
    AskUserValue(element[0], element[1], element[2], element[3], numberMode, answer);
    array.Body()->SetElement(i, answer);
  }
  produced.SetArray(array);
  result = produced;
}

void EvalAskMsgNumber(const Value &arguments, Value &result) {
  const ArrayRef args = ValueAsArrayRef(arguments);
  Value empty;
  empty.SetText(Tex());
  Value question;
  Value title = empty;
  Value defaultValue = empty;
  Value maximum;
  maximum.SetNumber(0);
  args.GetElement(1, question);
  if (ArgumentPresent(&args, 2)) args.GetElement(2, title);
  if (ArgumentPresent(&args, 3)) args.GetElement(3, defaultValue);
  AskUserValue(question, title, maximum, defaultValue, 1, result);
}

void ConnectPromptBuiltins() {
  InstallBuiltinFamily(BuiltinFamily::kAskUserValue, AskMsgTextFamily);
  InstallBuiltinFamily(BuiltinFamily::kAskMsgNumber, AskMsgNumberFamily);
}

}  // namespace vosk
