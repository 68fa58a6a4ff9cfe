/*
** builtin_families.cpp - the slots of the built-in family evaluators and
** their default, which reports the built-in as unhandled.
*/
#include "evaluator/builtin_families.h"

#include <string>

#include "runtime/catalogue_addresses.h"
#include "runtime/elementary_over_value.h"
#include "runtime/message_services.h"
#include "runtime/messages.h"
#include "runtime/service_registry.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/value.h"

namespace vosk {
namespace {

constexpr int32_t kFamilyCount = static_cast<int32_t>(BuiltinFamily::kCount);

/* No owner installed: the built-in is unhandled; result keeps its value. */
void UnhandledFamily(int32_t id, const Value &, const Value &, Value &, int32_t) { ReportUnhandledBuiltin(id); }

/* The elementary functions are applied over the value by the runtime layer;
** the function codes are the built-in ids. */
void ElementaryFamily(int32_t id, const Value &, const Value &args, Value &result, int32_t) {
  ElementaryFunctionOverValue(id, args, result);
}

BuiltinFamilyEvaluator DefaultOf(BuiltinFamily family) {
  return family == BuiltinFamily::kElementary ? ElementaryFamily : UnhandledFamily;
}

BuiltinFamilyEvaluator *Slots() {
  static BuiltinFamilyEvaluator slots[kFamilyCount] = {};
  static bool filled = false;
  if (!filled) {
    for (int32_t i = 0; i < kFamilyCount; ++i) slots[i] = DefaultOf(static_cast<BuiltinFamily>(i));
    filled = true;
  }
  return slots;
}

bool Valid(BuiltinFamily family) {
  auto i = static_cast<int32_t>(family);
  return i >= 0 && i < kFamilyCount;
}

}  // namespace

BuiltinFamilyEvaluator InstallBuiltinFamily(BuiltinFamily family, BuiltinFamilyEvaluator evaluator) {
  if (!Valid(family)) return nullptr;
  BuiltinFamilyEvaluator &slot = Slots()[static_cast<int32_t>(family)];
  BuiltinFamilyEvaluator previous = slot;
  slot = evaluator != nullptr ? evaluator : DefaultOf(family);
  return previous;
}

BuiltinFamilyEvaluator BuiltinFamilyEvaluatorOf(BuiltinFamily family) {
  if (!Valid(family)) return UnhandledFamily;
  return Slots()[static_cast<int32_t>(family)];
}

void ResetBuiltinFamilies() {
  for (int32_t i = 0; i < kFamilyCount; ++i) Slots()[i] = DefaultOf(static_cast<BuiltinFamily>(i));
}

ObjectId ObjectIdOfValue(const Value &v) {
  if (v.kind == kObjectId || v.kind == kObjectIdAlt || v.kind == kParameterRef) return v.Id();
  return 0;
}

void ReportUnhandledBuiltin(int32_t id) {
  std::string text = LoadListString(kUnhandledBuiltin);
  text += ServiceBuiltinName(id);
  ReportText(text, MessageClass::EvaluationError);
}

}  // namespace vosk

namespace vosk {
namespace {

// In the order of BuiltinFamily.
const char *const kFamilyNames[] = {
    "kElementary",       "kStatOverRun",       "kArrayFunction",      "kSampleTableGroup",
    "kDistributionBuiltin", "kDistributionGroup", "kChanceDistGroup", "kArrayFunctionEntry",
    "kSystemBuiltins",   "kCumulateGroup",     "kTimeOffsetCall",     "kSubscriptOverTime",
    "kLocalDeclaration", "kMatrixFunction",    "kDotProduct",         "kWhile",
    "kSampler",          "kReadTextFile",      "kIndexLocal",         "kCondMinMax",
    "kWriteTextFile",    "kAskUserValue",      "kAskMsgNumber",       "kGetVariableByName",
};
static_assert(sizeof kFamilyNames / sizeof kFamilyNames[0] == kFamilyCount, "one name per family");

// The elementary family's default is its owner (the runtime's functions
// over values), so only the others can wait.
std::vector<std::string> FamiliesOnDefault() {
  std::vector<std::string> found;
  for (int32_t i = 0; i < kFamilyCount; ++i)
    if (Slots()[i] == UnhandledFamily) found.emplace_back(kFamilyNames[i]);
  return found;
}

const bool kListed = RegisterServiceCheck("BuiltinFamily", FamiliesOnDefault);

}  // namespace
}  // namespace vosk
