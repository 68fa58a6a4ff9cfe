/*
** tessaron_function_table.h - the functions Tessaron registers, in their
** registration order.
**
** The order is the order of registration and of deletion; the tests of the
** entry points rely on it. Ids are filled by PluginInitialize and cleared
** by PluginUnload.
*/
#ifndef VOSK_PLUGINS_TESSARON_TESSARON_FUNCTION_TABLE_H
#define VOSK_PLUGINS_TESSARON_TESSARON_FUNCTION_TABLE_H

#include "vosk/plugin_host.h"

namespace vosk::tessaron {

/* Which built-in function library a function joins. */
enum FunctionKind : int32_t {
  kArrayLibrary = 1,    // library 1
  kSpecialLibrary = 2,  // library 3
};

struct FunctionEntry {
  const char *name;
  const char *alias;           // null: no alias
  const char *signature;       // signature letters, led by '!' or '@' for a flag
  const char *parameterNames;  // attribute 53
  PluginFunction function;
  const char *description;
  FunctionKind kind;
  ObjectId id;                 // 0 until registered
  ObjectId aliasId;
};

constexpr int kFunctionCount = 7;
extern FunctionEntry functionTable[kFunctionCount];

}  // namespace vosk::tessaron

#endif
