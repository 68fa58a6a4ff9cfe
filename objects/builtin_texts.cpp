/*
** builtin_texts.cpp - built-in function groups and NAME:number items.
*/
#include "objects/builtin_texts.h"

#include <initializer_list>
#include <string>

#include "runtime/catalogue_addresses.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

constexpr int32_t kDefinitionAttribute = 4;
constexpr int32_t kDefinitionTextAttribute = 14;
constexpr int32_t kCheckAttribute = 29;
constexpr int32_t kCheckTextAttribute = 30;

/* Built-in ids of each group, item 1 first. The item numbers index the
** catalogue lists, so the order is that of the installed file. */
struct FunctionGroup {
  uint16_t list;
  // Refers to an array it does not own. That array lives as long as kFunctionGroups because the
  // braces initialize the member in place; a list copied from a local one would dangle.
  std::initializer_list<int16_t> ids;
};
// Moving an id changes which texts it gets: 57 stands fifth in the math group, so it reads item 5
// of that list. Some ids below 110, such as 82, are in no group.
const FunctionGroup kFunctionGroups[] = {
    {kMathFunctionDescriptions, {2, 8, 7, 5, 57, 4, 50, 3, 6, 0, 1}},
    {kArrayFunctionDescriptions,
     {56, 33, 27, 67, 35, 88, 42, 80, 55, 14, 13, 62, 28, 40, 25, 24, 32, 53, 34, 89, 26, 46, 43}},
    {kDistributionDescriptions,
     {74, 21, 85, 29, 61, 16, 19, 18, 60, 79, 73, 20, 101, 97, 98, 99, 100, 102, 103, 104, 105, 106}},
    {kSpecialFunctionDescriptions,
     {63, 54, 59, 75, 78, 30, 47, 31, 92, 91, 48, 76, 41, 72, 52, 77, 69, 68, 51, 108, 109, 96, 95}},
    {kStatisticsDescriptions, {39, 81, 15, 87, 10, 9, 90, 64, 44, 17, 12, 86, 65, 11}},
};

}  // namespace

void CodeGroupAndItem(int32_t builtinId, int32_t &list, int32_t &item) {
  // Cleared first, so an id that matches nothing leaves list 0, which CodeName and CodeAltName
  // test for.
  list = 0;
  item = 0;
  for (const FunctionGroup &group : kFunctionGroups) {
    int32_t n = 1;
    for (int16_t id : group.ids) {
      if (id == builtinId) {
        list = group.list;
        item = n;
        return;
      }
      ++n;
    }
  }
}

PStr255 CodeName(int32_t builtinId) {
  int32_t list = 0, item = 0;
  CodeGroupAndItem(builtinId, list, item);
  if (list == 0) return PStrFrom(LoadListString(kNoGroupDescription));
  const std::string text = LoadListString(static_cast<uint16_t>(list), static_cast<uint16_t>(item));
  return PStrFrom(text.empty() ? LoadListString(kEmptyGroupDescription) : text);
}

PStr255 CodeAltName(int32_t builtinId) {
  int32_t list = 0, item = 0;
  CodeGroupAndItem(builtinId, list, item);
  if (list == 0) return PStr255();
  // Both lists share the item numbering, so the place found in the description list serves here
  // too. An empty item is returned as it is, with no substitute text.
  return PStrFrom(LoadListString(static_cast<uint16_t>(list + kGroupParameterListOffset),
                                 static_cast<uint16_t>(item)));
}

int32_t TextAttributeOf(int32_t attribute) {
  if (attribute == kDefinitionAttribute) return kDefinitionTextAttribute;
  if (attribute == kCheckAttribute) return kCheckTextAttribute;
  return attribute;
}

void CatalogueNameAndCode(uint16_t list, uint16_t item, NameText &name, int32_t &number) {
  // Emptied before the early returns, since RegisterNamedList takes an empty name as the end of
  // its list.
  name = EmptyNameText;
  // A missing item ends a whole list; it is not a missing text.
  if (!CatalogueHasItem(list, item)) return;
  const PStr255 text = PStrFrom(LoadListString(list, item));
  if (text.Length() == 0) return;
  const int colon = PStrFindChar(':', text);
  if (colon == 0) return;
  if (colon < text.Length()) {
    PStr255 digits;
    // Positions count from 1: in "ABC:12" the colon is at 4, so the digits are the 6 - 4 = 2
    // characters from 5, and the name is the first 3.
    PStrMid(digits, text, colon + 1, text.Length() - colon);
    int32_t value = 0;
    // Read into a local first, so that a failed reading cannot disturb the caller's number.
    if (PStrToLong(digits, value)) number = value;
  }
  PStr255 head;
  PStrMid(head, text, 1, colon - 1);
  SetNameTextFromPStr255(name, head);
}

}  // namespace vosk
