/*
** class_categories.h - class codes and the families of classes.
**
** Most code asks not for one class but for a family: any variable, any kind
** of module, any function. A family is a numbered category with a 32-bit mask
** of class codes (bit c for class c). Two numberings are in use and are kept
** apart by name:
**   - CategoryMask / ClassInCategoryMask take the table index k (0 to 18);
**   - ClassInCategory takes a class category: 0 for every class, a general
**     class code (11 module, 17 variable, 21 index, ...) for its family, and
**     any other number for that one class.
*/
#ifndef VOSK_OBJECTS_CLASS_CATEGORIES_H
#define VOSK_OBJECTS_CLASS_CATEGORIES_H

#include <cstdint>

namespace vosk {

/* Class codes the engine names. Their numbers are stored in model files and
** in class masks; they must not change. */
enum ClassCode : int32_t {
  kClassRoot = 0,             /* the name-index root only */
  kClassClassObject = 1,
  kClassAttribute = 2,
  kClassCommandWord = 3,
  kClassBuiltinFunction = 4,
  kClassPluginFunction = 5,
  kClassUserFunction = 6,
  kClassSystemVariable = 7,
  kClassReservedWord = 8,
  kClassLocalName = 9,
  kClassModel = 10,
  kClassModule = 11,
  kClassLinkModule = 12,
  kClassLibrary = 13,
  kClassLinkLibrary = 14,
  kClassForm = 15,
  kClassVariable = 17,
  kClassDecision = 18,
  kClassChance = 19,
  kClassObjective = 20,
  kClassIndex = 21,
  kClassConstant = 22,
  kClassDeterm = 23,
  kClassAlias = 24,
  kClassFormNode = 25,
  kClassButton = 26,
  kClassText = 27,
};

inline constexpr int32_t kCategoryCount = 19;  /* table indexes 0 to 18 */

/* Table indexes the code names. */
inline constexpr int32_t kCategoryVariables = 0;
inline constexpr int32_t kCategoryModules = 3;
inline constexpr int32_t kCategoryModelObjects = 9;      /* counted by the object map */
inline constexpr int32_t kCategoryFunctions = 12;
inline constexpr int32_t kCategorySelectable = 14;
inline constexpr int32_t kCategoryEveryClass = 18;

/* Class categories the code names (ClassInCategory's numbering). */
inline constexpr int32_t kFamilyModules = kClassModule;      /* the model, modules and libraries */
inline constexpr int32_t kFamilyOwnFile = kClassLinkModule;  /* classes saved in a file of their own */

/* The mask of table index k; 0 for k outside 0 to 18. */
uint32_t GetCategoryMask(int32_t k);
inline void CategoryMask(int32_t k, uint32_t &mask) { mask = GetCategoryMask(k); }
/* Bit c of the mask of table index k. */
bool ClassInCategoryMask(int32_t c, int32_t k);
/* The family test of a class category (see the header comment). */
bool ClassInCategory(int32_t c, int32_t k);

}  // namespace vosk

#endif  // VOSK_OBJECTS_CLASS_CATEGORIES_H
