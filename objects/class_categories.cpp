/*
** class_categories.cpp - the category masks and the two family tests.
*/
#include "objects/class_categories.h"

#include <initializer_list>

namespace vosk {

namespace {

constexpr uint32_t Classes(std::initializer_list<int> codes) {
  uint32_t mask = 0;
  for (int c : codes) mask |= 1u << c;
  return mask;
}
constexpr uint32_t Range(int first, int last) {
  uint32_t mask = 0;
  for (int c = first; c <= last; ++c) mask |= 1u << c;
  return mask;
}

/* Indexed by table index k; the order is the category numbering itself. */
constexpr uint32_t kCategoryMasks[kCategoryCount] = {
    /* 0 variables */ Range(17, 23),
    /* 1 */ Classes({18, 21, 23}),
    /* 2 */ Classes({18, 21}),
    /* 3 modules */ Range(10, 16),
    /* 4 */ Classes({10, 12, 14, 16}),
    /* 5 libraries */ Classes({13, 14}),
    /* 6 */ Classes({29}),
    /* 7 */ Classes({26, 28}),
    /* 8 */ Classes({24, 25}),
    /* 9 model objects */ Classes({6}) | Range(10, 28),
    /* 10 */ Classes({7}) | Range(17, 23),
    /* 11 */ Classes({7, 9}) | Range(17, 23),
    /* 12 functions */ Classes({4, 5, 6}),
    /* 13 */ Classes({6, 7}) | Range(17, 23),
    /* 14 selectable */ Classes({2, 6, 7, 10, 11, 12}) | Range(14, 28),
    /* 15 */ Classes({2}) | Range(4, 9) | Range(17, 25) | Classes({27}),
    /* 16 */ Classes({2, 6}) | Range(10, 28),
    /* 17 */ Classes({10, 12, 14}),
    /* 18 every class */ Range(1, 29),
};

/* A general class code and the table index of its family. */
struct FamilyOfClass {
  int32_t classCategory;
  int32_t tableIndex;
};
constexpr FamilyOfClass kFamilies[] = {
    {11, 3}, {12, 4}, {13, 5}, {17, 0}, {21, 2}, {23, 1}, {24, 8}, {26, 7}, {29, 6},
};

}  // namespace

uint32_t GetCategoryMask(int32_t k) {
  if (k < 0 || k >= kCategoryCount) return 0;
  return kCategoryMasks[k];
}

bool ClassInCategoryMask(int32_t c, int32_t k) {
  if (c < 0 || c > 31) return false;
  return ((GetCategoryMask(k) >> c) & 1u) != 0;
}

bool ClassInCategory(int32_t c, int32_t k) {
  if (k == 0) return true;
  for (const FamilyOfClass &f : kFamilies)
    if (f.classCategory == k) return ClassInCategoryMask(c, f.tableIndex);
  return c == k;
}

}  // namespace vosk
