/*
** pecuvel_function_table.h - the financial functions Pecuvel registers, in
** their registration order, and the library they join.
**
** The engine parses each declaration into the function's parameters. The
** order is the order of registration and of deletion; the tests of the
** entry points rely on it.
*/
#ifndef VOSK_PLUGINS_PECUVEL_PECUVEL_FUNCTION_TABLE_H
#define VOSK_PLUGINS_PECUVEL_PECUVEL_FUNCTION_TABLE_H

#include "vosk/plugin_host.h"

namespace vosk::pecuvel {

struct FinancialFunction {
  const char *name;
  const char *declaration;
  PluginFunction function;
  const char *description;
};

struct FunctionLibrary {
  const char *title;
  const char *identifier;
  const char *description;
};

constexpr int kFunctionCount = 13;
extern const FinancialFunction functionTable[kFunctionCount];
extern const FunctionLibrary financialLibrary;

}  // namespace vosk::pecuvel

#endif
