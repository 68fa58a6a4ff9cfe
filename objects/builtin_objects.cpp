/*
** builtin_objects.cpp - fixed ids of built-in objects, their creators and
** the registration of reserved words and class objects.
*/
#include "objects/builtin_objects.h"

#include "objects/builtin_texts.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_store_hooks.h"
#include "objects/record_accessors.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/messages.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

/* First id of each fixed category; categories not listed use the index as
** the id. */
struct CategoryBase {
  int32_t category;
  int32_t firstId;
};
// The blocks abut, so an index past its range gives an id of the next category: attribute 98 is
// 351 + 98 = 449, while 99 would be 450, the first system variable. BuiltinOid does not check the
// index, so callers must keep to the range.
constexpr CategoryBase kCategoryBases[] = {
    {kClassClassObject, 1},       {kClassAttribute, 351},      {kClassCommandWord, 33},
    {kClassBuiltinFunction, 110}, {kClassSystemVariable, 450}, {kClassReservedWord, 273},
};

// These bounds repeat the system variable base in kCategoryBases, with 450 + 91 = 541 as the last
// id; a change of one needs the other.
constexpr ObjectId kFirstSystemVariableId = 450;
constexpr ObjectId kLastSystemVariableId = 541;
constexpr int32_t kDefinitionTextAttribute = 14;
constexpr int32_t kParameterTextAttribute = 7;

/* The reserved words with fixed names, created after list 1005 in this
** order; their numbers are what the parser's declaration forms test. */
struct FixedReservedWord {
  const char *name;
  int32_t number;
};
constexpr FixedReservedWord kFixedReservedWords[] = {
    {"WHILE", 64},         {"VAR", 65},        {"ATOMIC", 66},     {"BEGIN", 67},       {"_END", 68},
    {"TEXTTYPE", 69},      {"OPTIONAL", 70},   {"DESCENDING", 71}, {"REFERENCETYPE", 72},
    {"LISTTYPE", 73},      {"CUSTOMTYPE", 74}, {"COERCE", 75},     {"LVARTYPE", 76},    {"NOKEY", 77},
};

ObjectId CreateNumberedBuiltin(const NameText &name, int32_t category, int32_t index) {
  const ObjectId id = CreateBuiltinObject(name, category, index);
  if (id != 0) SetBuiltinNumber(id, index);
  return id;
}

/* Registration at engine start passes over an object the table refuses (a
** name or id the installed file gives twice): the rest still registers. */
void CreatePassingOverRefusal(ObjectId (*create)(const NameText &, int32_t, int32_t), const NameText &name,
                              int32_t category, int32_t index) {
  // Just these three refusals are swallowed; another exception would end the whole registration.
  // An answer of 0 is passed over too, as the result is dropped.
  try {
    (void)create(name, category, index);
  } catch (const xDuplicateName &) {
  } catch (const xOidExists &) {
  } catch (const xNullOid &) {
  }
}

/* Creates one object per NAME:number item of a whole list, stopping at the
** first item without a name. */
void RegisterNamedList(uint16_t list, int32_t category, ObjectId (*create)(const NameText &, int32_t, int32_t)) {
  // The 16-bit item number wraps from 65535 to 0, which ends the loop even when no nameless item
  // is met.
  for (uint16_t item = 1; item != 0; ++item) {
    NameText name;
    // Reset for each item, because CatalogueNameAndCode leaves the number alone when no whole
    // number follows the colon: such an item is tried at index 0 and not at the index of the item
    // before it.
    int32_t number = 0;
    CatalogueNameAndCode(list, item, name, number);
    if (name.Length() == 0) break;
    CreatePassingOverRefusal(create, name, category, number);
  }
}

}  // namespace

ObjectId BuiltinOid(int32_t category, int32_t index) {
  // Tested before the table, whose base would give 450 + 38 = 488 for this index.
  if (category == kClassSystemVariable && index == kRunSystemVariable) return kRunObjectId;
  for (const CategoryBase &b : kCategoryBases)
    if (b.category == category) return static_cast<ObjectId>(b.firstId + index);
  return static_cast<ObjectId>(index);
}

bool IsSystemVariableObjectId(ObjectId id) {
  return (id >= kFirstSystemVariableId && id <= kLastSystemVariableId) || id == kRunObjectId;
}

bool BuiltinAttributeExists(int32_t n) { return TheObjectMap().IsUsed(BuiltinOid(kClassAttribute, n)); }

ObjectId CreateBuiltinObject(const NameText &name, int32_t category, int32_t index) {
  const ObjectId id = CreateObject(category, BuiltinOid(category, index), name);
  if (id != 0) SetObjectClass(id, category);
  return id;
}

ObjectId CreateClassObject(const NameText &name, int32_t category, int32_t index) {
  return CreateNumberedBuiltin(name, category, index);
}
ObjectId CreateAttributeObject(const NameText &name, int32_t category, int32_t index) {
  return CreateNumberedBuiltin(name, category, index);
}
ObjectId CreateCommandObject(const NameText &name, int32_t category, int32_t index) {
  return CreateNumberedBuiltin(name, category, index);
}
ObjectId CreateSystemVariableObject(const NameText &name, int32_t category, int32_t index) {
  return CreateNumberedBuiltin(name, category, index);
}
ObjectId CreateReservedWordObject(const NameText &name, int32_t category, int32_t index) {
  return CreateNumberedBuiltin(name, category, index);
}

ObjectId CreateSystemVariableWithText(const NameText &name, int32_t number, const Tex &text) {
  const ObjectId id = CreateNumberedBuiltin(name, kClassSystemVariable, number);
  // The text goes onto an existing object, so it is stored after the creation and skipped when
  // that answered 0.
  if (id != 0) SetTextAttribute(id, kDefinitionTextAttribute, text);
  return id;
}

void RegisterBuiltinFunction(const NameText &name, int32_t number, const PStr255 &parameters) {
  const ObjectId id = CreateNumberedBuiltin(name, kClassBuiltinFunction, number);
  if (id != 0) SetTextAttribute(id, kParameterTextAttribute, TexFromPStr255(parameters));
}

ObjectId DefineBuiltinObject(const NameText &name, int32_t classCode, int32_t indexOrId) {
  if (classCode == kClassAttribute) {
    int32_t chosen = -1;
    // For attributes a nonzero argument is an object id, not an index: 445 picks attribute 94,
    // since 351 + 94 = 445. The scan ends at the first match, so argument 0 takes the lowest free
    // number.
    for (int32_t n = kFirstUserAttribute; n <= kLastUserAttribute && chosen < 0; ++n) {
      const ObjectId id = BuiltinOid(kClassAttribute, n);
      // An id asked for by number is matched without testing whether it is in use; that is left to
      // the creation below.
      if (indexOrId == 0 ? !TheObjectMap().IsUsed(id) : id == indexOrId) chosen = n;
    }
    if (chosen < 0) {
      ReportText(LoadListString(kNoFreeUserAttribute), MessageClass::CommandError);
      return 0;
    }
    return CreateAttributeObject(name, kClassAttribute, chosen);
  }
  // Here the argument is an index, to which BuiltinOid adds the base of a listed category: class 4
  // with 5 asks for id 115. For the other classes it is the id itself.
  const ObjectId id = CreateBuiltinObject(name, classCode, indexOrId);
  if (id == 0) return 0;
  switch (classCode) {
    case kClassClassObject:
    case kClassCommandWord:
    case kClassBuiltinFunction:
    case kClassSystemVariable:
    case kClassReservedWord:
      SetBuiltinNumber(id, 0);
      break;
    case kClassLocalName:
      // The counter is drawn on only once the object exists, so a refused name uses up no number.
      SetBuiltinNumber(id, TakeLocalNameNumber());
      break;
    default:
      // A class outside these, such as 28 or 29, keeps whatever number its creation left.
      if (classCode == kClassPluginFunction || classCode == kClassUserFunction ||
          (classCode >= kClassModel && classCode <= kClassText))
        SetBuiltinNumber(id, id);
      break;
  }
  return id;
}

void RegisterReservedWords() {
  // The catalogue list goes first, so a fixed word whose name or id it has already taken is the
  // one refused, and the list's object stands.
  RegisterNamedList(kReservedWordsList, kClassReservedWord, CreateReservedWordObject);
  for (const FixedReservedWord &w : kFixedReservedWords) {
    NameText name;
    name.Assign(w.name);
    CreatePassingOverRefusal(CreateReservedWordObject, name, kClassReservedWord, w.number);
  }
}

void RegisterClassObjects() { RegisterNamedList(kClassNamesList, kClassClassObject, CreateClassObject); }

}  // namespace vosk
