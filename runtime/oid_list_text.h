/*
** oid_list_text.h - object-id lists as text: printing a list, reading one
** from an attribute or from the script input, and writing the listed
** objects.
**
** The output channels, the script input, the class and object name writers
** and the object writers belong to other layers; they reach this file
** through OidListTextServices, whose defaults write nothing and read nothing.
*/
#ifndef VOSK_RUNTIME_OID_LIST_TEXT_H
#define VOSK_RUNTIME_OID_LIST_TEXT_H

#include <cstdint>

#include "runtime/oid_list.h"

namespace vosk {

/* The text model file's output channel; lists written there carry no brackets. */
constexpr int32_t kListTextModelChannel = 15;
/* The class code of reserved words, and the reserved word that ends a list of names. */
constexpr int32_t kReservedWordClass = 8;
constexpr int32_t kListEndReservedWord = 32;
/* The class category of the module-like classes. */
constexpr int32_t kModuleLikeCategory = 11;
constexpr char kFormFeed = '\f';

struct OidListTextServices {
  int32_t (*currentChannel)();
  void (*writeText)(const char *text);
  void (*writeClassName)(ObjectId id);                  /* the class word of the object */
  void (*appendObjectName)(ObjectId id, int32_t width); /* identifier padded to width */
  ObjectId (*readObjectArgument)();                     /* next name of the statement; 0 at its end */
  void (*ungetToken)();                                 /* pushes the current token back */
  void (*skipComma)();                                  /* consumes a following "," if any */
  bool (*isChannelOpen)(int32_t channel);
  ObjectId (*openModelId)();
  bool (*classInCategory)(int32_t classCode, int32_t category);
  void (*writeObjectText)(ObjectId id, void *writer, bool flagA, bool flagB);
  void (*showObject)(ObjectId id, int32_t mode);
  void (*getAttribute)(ObjectId id, int32_t attribute, Value &out); /* Empty when absent */
};

OidListTextServices &CurrentOidListTextServices() noexcept;
/* Installs services (null members fall back to the defaults); returns the
** previous set. */
OidListTextServices InstallOidListTextServices(const OidListTextServices &services) noexcept;

/* Writes the list: clears the error state first; nothing for an empty list;
** "[" and "]" unless the current channel is the text model file; each
** existing object as its class name, a blank and its name padded to width;
** ", " between consecutive entries, also around an id that names no object
** (which itself writes nothing). */
void PrintOidList(const OidList &list, int32_t nameWidth);
/* The OidList of an attribute with one more reference; empty when the
** attribute holds no list. */
OidList ReadOidList(ObjectId id, int32_t attribute);
/* Reads object names from the script statement into the list (ascending)
** while their class is in classMask; other classes are skipped silently.
** Stops at the end of the statement or at the list-ending reserved word,
** which is pushed back. */
void ReadOidListFromInput(OidList &list, uint32_t classMask);
/* Writes every listed object: module-like objects in the text model format
** (after a form feed when the text model channel is open and the object is
** not the open model), others shown in mode 1 when either flag is set, else
** 0. Nothing is written while aborted or a quiet abort is pending. */
void WriteListedObjects(const OidList &list, void *writer, bool flagA, bool flagB);

}  // namespace vosk

#endif  // VOSK_RUNTIME_OID_LIST_TEXT_H
