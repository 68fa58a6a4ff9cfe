/*
** name_lookup_builtins.cpp - GETVARIABLEBYNAME and its missing-name
** warning.
*/
#include "evaluator/name_lookup_builtins.h"

#include <string>
#include <string_view>

#include "evaluator/builtin_families.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/object_map.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/numbered_messages.h"
#include "runtime/value.h"

namespace vosk {
namespace {

constexpr int32_t kMessageNoObjectNamed = 40221;  // "%var" = the name

/* Up to 20 characters of the text as written, trailing blanks dropped. */
NameText NameAsWritten(const Value &name) {
  std::string_view text = ValueAsText(name).View();
  // The cut comes before the trim, so a blank that the cut leaves at the end is dropped too: 19
  // letters, a blank and more text give the 19 letters. Leading blanks stay, and a text of blanks
  // alone gives an empty name.
  if (text.size() > static_cast<size_t>(kNameTextMaxLength)) text = text.substr(0, kNameTextMaxLength);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  NameText written;
  written.Assign(text);
  return written;
}

// args is the name value itself, not a tuple of arguments, so an array here means many names.
void GetVariableByNameFamily(int32_t, const Value &, const Value &args, Value &result, int32_t) {
  EvalGetVariableByName(args, result);
}

}  // namespace

// Only the name is stored; the message is loaded and filled in when MessageText is called.
MissingVariableReport::MissingVariableReport(const NameText &requested) noexcept : name(requested.LowerTail()) {
  SetDeferredErrorFlag(1);
}

Tex MissingVariableReport::MessageText() const {
  std::string text = LoadMessage(kMessageNoObjectNamed);
  ReplacePlaceholder(text, "%var", name.View());
  return TexFromChars(text.data(), static_cast<int32_t>(text.size()));
}

const Value *MissingVariableReport::SubstituteValue() const {
  // Static, so the pointer handed out stays valid after the call and after the report is gone.
  static const Value empty;
  return &empty;
}

void EvalGetVariableByName(const Value &name, Value &result) {
  if (name.kind == kArray) {
    // A list or table of names gives the object of each, over the same
    // indexes: the argument check lets arrays through.
    const ArrayRef names = ValueAsArrayRef(name);
    const int32_t n = names.Length();
    // Not constant, so each position can hold its own answer.
    ArrayRef found = MakeArray(n, false);
    if (found.IsNull()) throw xInsufficientMemory();
    names.CopyDescriptorTo(found);
    for (int32_t i = 1; i <= n && !IsAborted(); ++i) {
      Value element, object;
      names.GetElement(i, element);
      // Recursion handles nested arrays. One element that is neither text nor array throws out of
      // the whole call, before result is touched.
      EvalGetVariableByName(element, object);
      found.Body()->Element(i).Assign(object);
    }
    Value produced;
    ValueFromArrayRef(produced, found);
    result = produced;
    return;
  }
  if (name.kind != kText) throw xTypeMismatch();
  const NameText written = NameAsWritten(name);
  // Only the lookup uses upper case; written keeps its case for the warning.
  const ObjectId found = TheObjectMap().FindByName(UppercaseNameText(written), static_cast<int32_t>(GetCategoryMask(kCategoryEveryClass)));
  Value produced;
  if (found != 0) {
    produced.AssignObjectId(found);
  } else if (WarningsEnabled() && !IsAborted()) {
    // Constructing the report sets the deferred error flag, so it is made only once a warning is
    // wanted.
    ReportObject *report = new MissingVariableReport(written);
    if (report != nullptr) produced.SetWarning(report);
  }
  result = produced;
}

void ConnectNameLookupBuiltins() { InstallBuiltinFamily(BuiltinFamily::kGetVariableByName, GetVariableByNameFamily); }

}  // namespace vosk
