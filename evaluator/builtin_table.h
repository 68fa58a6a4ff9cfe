/*
** builtin_table.h - the built-in functions of the modelling language: one
** object per built-in id, created once at engine start from one table, and
** the argument-form groups of the built-ins registered by signature letters.
**
** Built-in i is the class-4 object at id 110 + i. Its attribute 7 holds
** either its signature letters (a text) or its ParameterList (an array);
** attribute 13 its description, attribute 53 its parameter names. Ids 22,
** 23, 66, 70, 71 and 93 have no object.
*/
#ifndef VOSK_EVALUATOR_BUILTIN_TABLE_H
#define VOSK_EVALUATOR_BUILTIN_TABLE_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* Number of built-in ids; kBuiltinIdCount (163) stands for no built-in. */
inline constexpr int32_t kBuiltinIdCount = 163;

/* Creates every built-in object and fills the group sets. */
void RegisterBuiltinFunctions();
/* A built-in named by the engine with signature letters (up to six), a
** parameter-name message and a description message (0: none). */
void RegisterBuiltinByCodes(int32_t id, const char *name, const char *letters, int32_t parameterMessage,
                            int32_t descriptionMessage);
/* A built-in with a declaration text (fixed by the engine, so an error in
** it escapes as xParameterParseErr). */
void RegisterBuiltinByDeclaration(int32_t id, const char *name, const char *declaration, int32_t descriptionMessage);
/* A second name with an object of its own sharing the target's attributes
** 7, 13 and 53 as they are now. */
void RegisterBuiltinAlias(int32_t aliasId, const char *aliasName, int32_t targetId);
/* 1 to 5 for a fixed number of arguments, -1 for a variable number, 0 for
** none (or a form the parser reads by itself). */
int32_t BuiltinGroup(int32_t id);
/* Empties the group sets (engine shut-down and tests). */
void ClearBuiltinGroups();
/* True for the built-ins whose call makes a definition probabilistic. */
bool IsDistributionBuiltin(int32_t id);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_BUILTIN_TABLE_H
