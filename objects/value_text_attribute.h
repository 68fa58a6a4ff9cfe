/*
** value_text_attribute.h - a value stored as the text of an attribute.
**
** The text is the value's definition text as the printer writes it for
** the object, with the full number precision (system variable 1 at 15) and
** numbers in their plain form (system variable 41 at 1) for the duration.
** The system variables are kept by a later layer of the object store,
** reached through the one hook below; its default changes nothing and
** answers 0.
*/
#ifndef VOSK_OBJECTS_VALUE_TEXT_ATTRIBUTE_H
#define VOSK_OBJECTS_VALUE_TEXT_ATTRIBUTE_H

#include <cstdint>

#include "runtime/tex.h"
#include "runtime/value_text.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Sets system variable `number` to value and answers the value it had. */
using SystemVariableExchange = int32_t (*)(int32_t number, int32_t value);
/* Installs the exchange (null restores the default); answers the previous one. */
SystemVariableExchange InstallSystemVariableExchange(SystemVariableExchange exchange);

/* While one lives, values print as a stored value text prints them: numbers
** with the digits a literal keeps and in their plain form, so each reads
** back as itself. Scopes nest. */
class StoredValuePrinting {
 public:
  StoredValuePrinting();
  ~StoredValuePrinting();
  StoredValuePrinting(const StoredValuePrinting &) = delete;
  StoredValuePrinting &operator=(const StoredValuePrinting &) = delete;

 private:
  int32_t oldDigits_;
  int32_t oldMode_;
  StoredDefinitionScope stored_;
};

/* Stores the value's text as the text attribute of n (the definition 4 as
** its text 14, the check 29 as 30). An array over the object alone (an
** index's own elements) is printed as an array over no index: its body is
** changed so, after being copied when others share it. */
void WriteValueTextToAttribute(ObjectId id, int32_t n, const Value &value);
/* The text WriteValueTextToAttribute stores for the value, printed as it
** is (no relabelling). */
Tex StoredValueText(const Value &value, ObjectId id);
/* The value as the definition of object id is to hold it: an array over
** the object alone (its own list) becomes a private copy over no index, as
** the object's own list is what its definition makes of it; any other
** value is returned as it is. */
Value OwnListAsPlainList(const Value &value, ObjectId id);
/* True when the value may be stored as the text of object id's `what`
** ("definition", "check"). A value that holds, at any depth of arrays or
** references, one whose printed form does not read back (an optimization
** problem or other opaque object, printed as its name between guillemets;
** a memory block; a Warning) may not: its text would fail to read when the
** object is next computed or the model opened. Nor may a table over an index
** its identifier does not find again (an index an evaluation made for its
** own use, such as a problem's local index): its text would read as
** another index or none. Then this reports, as an evaluation error, that
** the text is left as it was, and answers false. */
bool StorableAsDefinitionText(ObjectId id, const Value &value, const char *what);
/* WriteValueTextToAttribute, then the host is told of the text attribute. */
void SetAttributeValueText(ObjectId id, int32_t n, const Value &value);

}  // namespace vosk

#endif  // VOSK_OBJECTS_VALUE_TEXT_ATTRIBUTE_H
