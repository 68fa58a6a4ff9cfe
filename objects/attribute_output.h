/*
** attribute_output.h - attributes written as text for listings and model
** files.
**
** An attribute prints as definition text with the object as the printed
** object (so a function's parameters print by name). Absent attributes
** print as what a reader expects: the empty list for the relation lists,
** the yes word for the flag 31 of a variable, Empty for a protected
** attribute and the empty text for the rest.
*/
#ifndef VOSK_OBJECTS_ATTRIBUTE_OUTPUT_H
#define VOSK_OBJECTS_ATTRIBUTE_OUTPUT_H

#include <cstdint>

#include "runtime/id_sets.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* The attribute as text: a Text gives its text, a ByteBlock its bytes in
** hexadecimal (attribute 47's six 16-bit words high byte first), any other
** kind the empty text. */
Tex AttributeAsText(ObjectId id, int32_t n);
/* Writes AttributeAsText as one unquoted field, then tells the host hook;
** an empty text writes nothing. */
void WriteAttributeText(ObjectId id, int32_t n);

/* Writes the attribute's value as definition text. A module's definition
** text (14) is its contents (10). The precedence counts only for the
** results and stored values 0, 1, 32 and 64; the others print at 0. */
void PrintAttribute(ObjectId id, int32_t n, int32_t precedence);
/* PrintAttribute at the precedence of a model file, except for a stored
** value's text still to parse (a script file's, until the file ends): that
** is written as its parse will hold it, or as it stands when it does not
** read yet, never quoted, which would make it a text. */
void PrintAttributeForFile(ObjectId id, int32_t n);
/* True when PrintAttribute writes the attribute's stored Text itself as one
** unquoted field: not a value printed as an expression (0, 1, 32, 64), nor
** a module's contents in place of its definition text. */
bool PrintsStoredText(ObjectId id, int32_t n);
// While alive, a stored value (32 or 64) that is an array over the object
// itself is relabelled over the unnamed dimension, so it is written as a
// plain list; the label comes back on every exit.
class SelfIndexRelabel {
 public:
  SelfIndexRelabel(ObjectId object, int32_t n, Value &value);
  ~SelfIndexRelabel();
  SelfIndexRelabel(const SelfIndexRelabel &) = delete;
  SelfIndexRelabel &operator=(const SelfIndexRelabel &) = delete;

 private:
  Value *value_ = nullptr;
  ObjectId label_ = 0;
};

/* The attribute that holds what reads back and is saved as attribute n:
** the Domain as given (99) for a Domain the object keeps apart, the
** Statedata as given (101) for such a Statedata (64), else n. */
int32_t AttributeReadAs(ObjectId id, int32_t n);
/* The attribute a stored attribute is written as: 99 as the Domain, 101
** as the Statedata. */
int32_t AttributeWrittenAs(int32_t n);
/* True for the Domain (32) or Statedata (64) of an object that keeps it as
** given apart: the value stored there is the computation's, not written. */
bool DomainKeptApart(ObjectId id, int32_t n);

/* The stored list or value of 32 or 64 that is no text (a Domain typed as
** a list, a call) as a model file writes it; empty for a text or nothing. */
Tex StoredValueAsText(ObjectId id, int32_t n);
/* "name: value" and a line end, unless the attribute is Empty or an empty
** list. */
void WriteAttributeLine(ObjectId id, int32_t n, int32_t precedence);
/* WriteAttributeLine at precedence 0 for every stored attribute of the
** object in the set, in ascending number. */
void WriteAttributesInSet(ObjectId id, IdSet288 set);

}  // namespace vosk

#endif  // VOSK_OBJECTS_ATTRIBUTE_OUTPUT_H
