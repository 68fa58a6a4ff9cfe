/*
** identifier_lookup.h - what object an identifier names.
**
** The name is the upper-case lookup form and may begin with "::", which
** reaches the global object past a local of the same name.
**   mode 0: prefix lookup in the name index (an ambiguous prefix is
**           reported as a command error and answers 0);
**   mode 1: always 0; with mask 512 exactly, a local of that name is
**           reported as already in use;
**   mode 2: exact lookup, local names first when the mask holds class 9;
**   other modes: 0.
** A mask of 1 in modes 0 and 2 stands for every class.
*/
#ifndef VOSK_OBJECTS_IDENTIFIER_LOOKUP_H
#define VOSK_OBJECTS_IDENTIFIER_LOOKUP_H

#include <cstdint>

#include "runtime/name_text.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Numbered message of a local declared twice. */
inline constexpr int32_t kMessageLocalNameInUse = 40113;

inline constexpr int16_t kLookupPrefix = 0;
inline constexpr int16_t kLookupDeclaration = 1;
inline constexpr int16_t kLookupExact = 2;
/* The class mask of every class, as lookups are asked for it. */
inline constexpr int32_t kLookupAnyClass = 1;

ObjectId LookupIdentifier(const NameText &name, int16_t mode, int32_t classMask);
/* The same for a name written after "::", given without the prefix (up to
** 20 characters, more than a name can hold after it). */
ObjectId LookupGlobalIdentifier(const NameText &identifier, int16_t mode, int32_t classMask);

/* The built-in or plug-in function that shares the object's identifier (the
** one a "::" prefix reaches), or 0. A value word such as SAMPLE names both. */
ObjectId FunctionSharingName(ObjectId object);

/* Writes the objects an ambiguous prefix matches, in columns, with the line
** end after them. Until the object listing is built it writes nothing. */
using AmbiguousNameLister = void (*)(const NameText &name, int32_t classMask);
AmbiguousNameLister InstallAmbiguousNameLister(AmbiguousNameLister lister);

}  // namespace vosk

#endif  // VOSK_OBJECTS_IDENTIFIER_LOOKUP_H
