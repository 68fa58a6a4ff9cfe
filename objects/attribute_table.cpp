/*
** attribute_table.cpp - attribute objects, the protected set and the
** askattribute sets, from fixed tables.
*/
#include "objects/attribute_table.h"

#include <initializer_list>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/builtin_texts.h"
#include "objects/class_categories.h"
#include "objects/object_map.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/name_text.h"

namespace vosk {

namespace {

/* Attributes 87 to 93 are not in the catalogue. The last name has 21
** characters; like every identifier it is kept to its first 20. */
constexpr const char *kFixedAttributeNames[] = {
    "EVALUATIONTIMEALL",    "EVALUATIONTIME",       "RECURSIVE",     "ATT__VERSIONREQUIRED",
    "ATT__CACHEDINDEXVALS", "OUTLINERSTATE",        "ATT__DISCRETENESSINFO",
};
constexpr int32_t kFirstFixedAttribute = 87;

constexpr int32_t kProtectedAttributes[] = {0,  1,  3,  7,  9,  10, 15, 16, 17, 18, 22, 24,
                                            28, 29, 46, 47, 53, 56, 57, 72, 87, 88, 90, 91};

/* Default askattribute sets: the classes sharing a row, then its attributes. */
struct AskAttributeDefault {
  std::initializer_list<int32_t> classes;
  std::initializer_list<int32_t> attributes;
};
const AskAttributeDefault kAskAttributeDefaults[] = {
    {{2}, {5, 6, 13}},
    {{5}, {5, 6, 8, 11, 13}},
    {{6}, {5, 6, 8, 11, 12, 13, 14, 15, 16}},
    {{7, 17, 18, 19, 20, 21, 22, 23, 25}, {5, 6, 11, 12, 13, 14, 15, 16, 64}},
    {{10, 12, 14, 16}, {5, 6, 11, 13, 21, 22, 24, 51}},
    {{11, 13, 15}, {5, 6, 11, 13, 21, 22}},
    {{26, 28, 30}, {5, 6, 11, 13, 52}},
    {{27, 29}, {5, 6, 11, 13}},
};

IdSet288 gProtected{};
/* Index 0 is unused: sets are addressed by class code 1 to 31. */
IdSet288 gAskAttributeSets[kAskAttributeClassCount + 1]{};
IdSet288 gDefaultAskAttributeSets[kAskAttributeClassCount + 1]{};

/* A table entry the catalogue or the table duplicates is passed over so
** that one bad item does not stop engine start. */
void MakeAttributeObject(const NameText &name, int32_t number) {
  try {
    (void)CreateAttributeObject(name, kClassAttribute, number);
  } catch (const xDuplicateName &) {
  } catch (const xOidExists &) {
  } catch (const xNullOid &) {
  }
}

int32_t ClampedClass(int32_t classCode) {
  return (classCode >= 1 && classCode <= kAskAttributeClassCount) ? classCode : 0;
}

}  // namespace

void SetUpAttributeTable() {
  for (uint16_t item = 1; item != 0; ++item) {
    NameText name;
    int32_t number = 0;
    CatalogueNameAndCode(kAttributeNamesList, item, name, number);
    if (name.Length() == 0) break;
    MakeAttributeObject(name, number);
  }
  int32_t number = kFirstFixedAttribute;
  for (const char *text : kFixedAttributeNames) {
    NameText name;
    name.Assign(text);
    MakeAttributeObject(name, number++);
  }

  gProtected.Clear();
  for (int32_t n : kProtectedAttributes) gProtected.Include(n);

  for (IdSet288 &set : gAskAttributeSets) set.Clear();
  for (const AskAttributeDefault &row : kAskAttributeDefaults)
    for (int32_t c : row.classes)
      for (int32_t n : row.attributes) gAskAttributeSets[c].Include(n);
  for (int32_t c = 0; c <= kAskAttributeClassCount; ++c) gDefaultAskAttributeSets[c] = gAskAttributeSets[c];
}

bool AttributeInGlobalSet(int32_t n) { return n >= 0 && n < IdSet288::kMembers && gProtected.Contains(n); }

IdSet288 &AskAttributeSet(int32_t classCode) { return gAskAttributeSets[ClampedClass(classCode)]; }

const IdSet288 &DefaultAskAttributeSet(int32_t classCode) {
  return gDefaultAskAttributeSets[ClampedClass(classCode)];
}

void RestoreAskAttributeSets() {
  for (int32_t c = 0; c <= kAskAttributeClassCount; ++c) gAskAttributeSets[c] = gDefaultAskAttributeSets[c];
  // The class lists of the attribute objects are edited together with the
  // sets and go back with them to what the engine started with, where no
  // attribute object has one: the next model is not shown the settings of
  // the one before.
  for (int32_t n = 0; n <= kLastBuiltinAttribute; ++n) {
    const ObjectId attribute = BuiltinOid(kClassAttribute, n);
    if (TheObjectMap().IsUsed(attribute) && FindAttributeNode(attribute, kAttrAskedForClasses) != nullptr)
      RemoveAttribute(attribute, kAttrAskedForClasses);
  }
}

}  // namespace vosk
