/*
** class_from_text.cpp - class changes by name and the word reader.
*/
#include "objects/class_from_text.h"

#include "objects/attribute_numbers.h"
#include "objects/attribute_reads.h"
#include "objects/attribute_store.h"
#include "objects/attribute_upkeep.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/module_services.h"
#include "objects/object_creation.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "runtime/ascii_case.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

bool SameFamily(int32_t a, int32_t b, int32_t family) {
  return ClassInCategory(a, family) && ClassInCategory(b, family);
}

bool IsWordSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

}  // namespace

void ChangeClassFromText(ObjectId id, const Tex &name) {
  const ObjectId found = FindObjectByName(name.ToNameText());
  // A name of nothing is no class either: left silent, a host's or a
  // statement's misspelt class would seem to have been taken.
  if (found == 0 || ObjectClass(found) != kClassClassObject) {
    ReportText(LoadListString(kNotAClassName), MessageClass::SyntaxError);
    return;
  }
  const int32_t target = ClassNumberOf(found);
  if (!ClassChangeKeepsFamily(id, target)) {
    ReportText(LoadListString(kClassOutsideFamily), MessageClass::SyntaxError);
    return;
  }
  const int32_t before = ObjectClass(id);
  SetObjectClass(id, target);
  if (!IsAborted() && ClassInCategory(ObjectClass(id), kClassVariable)) {
    StoreAttribute(id, kAttrResult, GetAttributeCopy(id, kAttrResult));
    StoreAttribute(id, kAttrProbResult, GetAttributeCopy(id, kAttrProbResult));
  }
  if (IsAborted()) return;
  seam::MarkAttributeChanged(id, kAttrClass);
  // The class is held in the record, not as an attribute with an upkeep:
  // the definitions that read it are told here.
  InvalidateAttributeReaders(id, kAttrClass);
  // The definition is judged under the class it now serves, as when it is
  // given: a model saved with it reopens telling what the session told.
  if (target != before) CheckDefinitionUnderNewClass(id);
}

bool ClassChangeKeepsFamily(ObjectId id, int32_t target) {
  const int32_t current = ObjectClass(id);
  // The open model's own object holds the model file: a class without a
  // file of its own would leave the model nothing to be saved to, and its
  // save would write nothing while answering success.
  const bool leavesModelWithoutFile =
      id == TheModuleServices().openModelId() && !ClassInCategory(target, kClassLinkModule);
  return (SameFamily(current, target, kClassVariable) || SameFamily(current, target, kClassModule)) &&
         !leavesModelWithoutFile;
}

void ReadWordFromText(NameText &out, int32_t &pos, const Tex &text) {
  if (text.IsEmpty()) return;
  out = NameText();
  const int32_t len = text.TrimmedLength();
  int count = 0;
  while (pos <= len && count < kNameTextMaxLength) {
    char c = text.CharAt(pos);
    if (IsWordSeparator(c)) break;
    if (c == '\0') {
      // A NUL inside the word takes the character before the text's end.
      pos = len - 1;
      c = text.CharAt(pos);
    }
    out.At(++count) = UpperChar(c);
    ++pos;
  }
  out.At(0) = static_cast<char>(count);
  while (pos < len && IsWordSeparator(text.CharAt(pos))) ++pos;
}

void ReadSecondWord(NameText &out, int32_t &pos, const Tex &text, bool inclusive) {
  const int32_t len = text.TrimmedLength();
  ReadWordFromText(out, pos, text);
  if (inclusive ? pos <= len : pos < len) ReadWordFromText(out, pos, text);
  else out = NameText();
}

void ScanWordsForClassName(NameText &out, int32_t &pos, const Tex &text) {
  const NameText moduleWord = ObjectName(BuiltinOid(kClassClassObject, kClassModule));
  const int32_t len = text.IsEmpty() ? 0 : text.TrimmedLength();
  NameText word;
  bool found = false;
  for (;;) {
    ReadWordFromText(word, pos, text);
    found = word.Length() > 0 && word.Equals(moduleWord);
    if (found || pos >= len) break;
  }
  // "<= len": a one-character name ends on the last position and is read too.
  if (found && pos <= len) ReadWordFromText(out, pos, text);
  else out = NameText();
}

}  // namespace vosk
