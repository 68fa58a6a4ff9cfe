/*
** builtin_objects.h - the fixed ids of built-in objects and their creators.
**
** A built-in object is named by a category (which is also the class it
** gets) and an index inside it; BuiltinOid maps the pair to the fixed id:
**
**   category  objects                      id
**   1         class objects                1 + index (class codes below 32)
**   2         attributes                   351 + index (0 to 98)
**   3         script command words         33 + index (0 to 76)
**   4         built-in functions           110 + index (0 to 162)
**   7         system variables             450 + index (0 to 91), except
**                                          index 38, the sample index Run,
**                                          at 15358
**   8         reserved words               273 + index (0 to 77)
**   other     functions, locals, model     the index itself (0 = any id)
**
** Id 542 is unused; ids the table hands out start at 543.
*/
#ifndef VOSK_OBJECTS_BUILTIN_OBJECTS_H
#define VOSK_OBJECTS_BUILTIN_OBJECTS_H

#include <cstdint>

#include "runtime/name_text.h"
#include "runtime/pstr255.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

inline constexpr ObjectId kRunObjectId = 15358;
inline constexpr int32_t kRunSystemVariable = 38;
inline constexpr int32_t kFirstUserAttribute = 94;
inline constexpr int32_t kLastUserAttribute = 98;

ObjectId BuiltinOid(int32_t category, int32_t index);
/* The built-in function id of a category-4 object id. */
inline int32_t BuiltinFunctionIndex(ObjectId id) { return id - 110; }
/* True for the objects of system variables: ids 450 to 541 and Run. */
bool IsSystemVariableObjectId(ObjectId id);
/* True when the object of attribute n exists. */
bool BuiltinAttributeExists(int32_t n);

/* CreateObject with class = category at BuiltinOid(category, index); sets
** the class again; the id, or 0. Exceptions of the table reach the caller. */
ObjectId CreateBuiltinObject(const NameText &name, int32_t category, int32_t index);

/* CreateBuiltinObject, then the built-in number set to the index. */
ObjectId CreateClassObject(const NameText &name, int32_t category, int32_t index);
ObjectId CreateAttributeObject(const NameText &name, int32_t category, int32_t index);
ObjectId CreateCommandObject(const NameText &name, int32_t category, int32_t index);
ObjectId CreateSystemVariableObject(const NameText &name, int32_t category, int32_t index);
ObjectId CreateReservedWordObject(const NameText &name, int32_t category, int32_t index);
/* A system variable (category 7) whose attribute 14 is set to the text. */
ObjectId CreateSystemVariableWithText(const NameText &name, int32_t number, const Tex &text);
/* A built-in function with its parameter text as attribute 7. */
void RegisterBuiltinFunction(const NameText &name, int32_t number, const PStr255 &parameters);

/* Creates an object of any class by name. Class 2 makes a user attribute:
** the first free of 94 to 98 for argument 0, else the one whose object id
** is the argument; when none qualifies it reports a command error and
** answers 0. Other classes get their built-in number by class: 0 for 1, 3,
** 4, 7 and 8, the local-name counter for 9, the own id for 5, 6 and 10 to
** 27. */
ObjectId DefineBuiltinObject(const NameText &name, int32_t classCode, int32_t indexOrId);

/* Creates the reserved words of catalogue list 1005, then the fourteen with
** fixed names (WHILE 64 at 337 to NOKEY 77 at 350). */
void RegisterReservedWords();
/* Creates one class object per item of catalogue list 1001 at id code + 1;
** a creation that fails is passed over. */
void RegisterClassObjects();

}  // namespace vosk

#endif  // VOSK_OBJECTS_BUILTIN_OBJECTS_H
