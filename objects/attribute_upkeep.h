/*
** attribute_upkeep.h - what every attribute write sets in motion.
**
** AfterAttributeChange runs at the end of each write and keeps what derives
** from the written attribute consistent: it drops caches and results,
** invalidates dependants, installs definitions again from their texts,
** re-parses checks, checks the type of index and constant definitions and
** checks computed results against the object's check expression. Questions
** are asked and definitions installed at once only while input is
** interactive; while files are read a write only records what must be
** installed afterwards. Attributes without upkeep cost one table look-up.
*/
#ifndef VOSK_OBJECTS_ATTRIBUTE_UPKEEP_H
#define VOSK_OBJECTS_ATTRIBUTE_UPKEEP_H

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/oid_list.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* The upkeep of attribute n after v was stored; works on its own copy of v. */
void AfterAttributeChange(ObjectId id, int32_t n, const Value &v);
/* Evaluates the check expression (attribute 29) and reports a failure;
** mode 0 deterministic, 1 probabilistic. */
void CheckObjectConstraint(ObjectId id, int32_t mode);
/* Checks every stored result again (system variable 40 switched on). */
void RecheckAllResults();
/* Checks every installed definition again (system variable 39 switched on). */
void RecheckAllDefinitions();
/* While one lives (a file statement's install, where no question is asked),
** a definition that fails its type check stands, as the default answer to
** typed input's question leaves it. The check's report is the install's
** own output. */
class TypeFaultsKept {
 public:
  TypeFaultsKept();
  ~TypeFaultsKept();
  TypeFaultsKept(const TypeFaultsKept &) = delete;
  TypeFaultsKept &operator=(const TypeFaultsKept &) = delete;

 private:
  bool outer_;
};
/* Reports that the object's definition is not of the type its class needs. */
void TellTypeFault(ObjectId id);
/* Whether a type fault was told of the object's definition text as it is. */
bool TypeFaultToldOfItsText(ObjectId id);
/* A rename rewrote the object's definition text: a type fault told of the
** old text is the new text's. */
void CarryTypeFaultTold(ObjectId id, std::string_view oldText, std::string_view newText);
/* The object was given a class whose definitions are type-checked (an
** index, a constant) while its definition stands installed: the definition
** is checked under that class as one given now is, where the steps of
** typed input run. A fault is told and the definition stands, as the
** default answer to the question leaves it: the class was asked for.
** Answers false when it told a fault. */
bool CheckDefinitionUnderNewClass(ObjectId id);

/* Drops what the last sample taught of the object's discreteness
** (attribute 93), unless the attribute fixes the answer: the finding goes
** with the sample it was learnt from. */
void ForgetSampleFindings(ObjectId id);

/* Attribute 14 becomes the text as a record only: the installed
** definition, the results and what depends on them are dropped as for any
** new text, but the text is neither parsed nor computed now (it is
** installed when the object is next computed). For texts that have already
** run, such as the last expression typed as input. */
void RecordDefinitionText(ObjectId id, const Tex &text);

/* Stores the parameter names an installed declaration gives the function
** (attribute 53): derived, so not taken for a new declaration. */
void SetDerivedParameterNames(ObjectId function, const Tex &names);

/* Set by the built-in ERROR while a check is evaluated. */
bool CheckMessageReported();
void SetCheckMessageReported(bool on);

/* Calls fn(id, context) for every live object of the list; the next node
** is taken before each call, so fn may change the list. */
void ForEachObjectInList(const OidList &list, void (*fn)(ObjectId, void *), void *context);
/* The first live object for which fn answers true, else 0. */
ObjectId FindFirstObjectInList(const OidList &list, bool (*fn)(ObjectId, void *, void *), void *a, void *b);

}  // namespace vosk

#endif  // VOSK_OBJECTS_ATTRIBUTE_UPKEEP_H
