/*
** record_accessors.h - one field of an object record, by object id.
**
** Most of the engine reads and writes a few fields of a record (class,
** name, attribute list, built-in number, parameter count) knowing only the
** id. For an id that names no object the readers of the table below answer
** a neutral value; the readers of the built-in number and the parameter
** count throw xNullDereference instead, because a caller that asks for them
** has already decided the object exists.
**
** The six readers of the built-in number read the same field; they are
** separate so a call site says what it takes the number to mean.
*/
#ifndef VOSK_OBJECTS_RECORD_ACCESSORS_H
#define VOSK_OBJECTS_RECORD_ACCESSORS_H

#include <cstdint>

#include "runtime/name_text.h"
#include "vosk/shared_records.h"

namespace vosk {

struct AttributeNode;

/* System-variable number answered for an id that names no object. */
inline constexpr int32_t kNoSystemVariable = 92;

AttributeNode *AttributeList(ObjectId id);           /* null for a free id */
void SetAttributeList(ObjectId id, AttributeNode *head);  /* nothing for a free id */
int32_t ObjectClass(ObjectId id);                    /* 0 for a free id */
void SetObjectClass(ObjectId id, int32_t classCode);  /* nothing for a free id */
/* The identifier; the empty name for a free id. */
NameText ObjectName(ObjectId id);
inline NameText ObjectNameText(ObjectId id) { return ObjectName(id); }

/* The built-in number; each throws xNullDereference for a free id. */
int32_t BuiltinNumber(ObjectId id);
inline int32_t AttributeNumberOf(ObjectId id) { return BuiltinNumber(id); }
inline int32_t FunctionNumberOf(ObjectId id) { return BuiltinNumber(id); }
inline int32_t ClassNumberOf(ObjectId id) { return BuiltinNumber(id); }
inline int32_t CommandNumberOf(ObjectId id) { return BuiltinNumber(id); }
/* The low 16 bits: the parameter or local a class-9 object stands for. */
inline int16_t LinkedObjectId(ObjectId id) { return static_cast<int16_t>(BuiltinNumber(id)); }
void SetBuiltinNumber(ObjectId id, int32_t number);
/* The built-in number; 92 (no system variable) for a free id. */
int32_t SystemVariableNumberOf(ObjectId id);

/* The declared parameter count; a stored count below 1 answers 0 after the
** confirmation question about attribute 8 (asked only while confirmations
** are enabled). Both throw xNullDereference for a free id. */
int32_t ParameterCount(ObjectId id);
void SetParameterCount(ObjectId id, int16_t count);

}  // namespace vosk

#endif  // VOSK_OBJECTS_RECORD_ACCESSORS_H
