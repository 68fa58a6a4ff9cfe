/*
** attribute_declarations.h - the model-level section of a model file: the
** declarations of user attributes and the askattribute settings, and the
** editing of those settings.
**
** The askattribute set of a class says which attributes are offered on its
** objects. A model file saves only the settings that differ from the
** defaults, after the user attributes they may name; reading them back
** (the askattribute command, or the XML element) restores the live sets.
*/
#ifndef VOSK_OBJECTS_ATTRIBUTE_DECLARATIONS_H
#define VOSK_OBJECTS_ATTRIBUTE_DECLARATIONS_H

#include <cstdint>

namespace vosk {

/* Every user attribute (94 to 98) that exists: an object element in XML,
** else its class and name, a line end and an empty line. */
void WriteAttributeDeclarations();
/* One setting per (attribute, class) whose live bit differs from the
** default: an "askattribute" element in XML, else a line of the
** askattribute command. */
void WriteAskAttributeSettings();
/* Sets (enable) or clears attribute n in the live set of the class; only
** for the classes whose askattribute sets may be edited. */
void SetAskAttribute(int32_t n, int32_t classCode, bool enable);
/* The askattribute command: an attribute, an optional comma, a class, an
** optional comma and the yes/no answer; edits the attribute's list of
** classes (25) and the live set. */
void AskAttributeCommand();

}  // namespace vosk

#endif  // VOSK_OBJECTS_ATTRIBUTE_DECLARATIONS_H
