/*
** definition_state.h - the state of definition changes that the install at
** the end of a file statement (statement_installs.cpp) shares with the rest
** of them (definition_changes.cpp, which defines it and says what each
** holds), and the two that read again a definition whose fault was told
** (attribute_upkeep.cpp for the tables over an index, and
** renamed_definition_faults.cpp). Nothing else includes this header.
*/
#ifndef VOSK_OBJECTS_DEFINITION_STATE_H
#define VOSK_OBJECTS_DEFINITION_STATE_H

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>

#include "runtime/oid_list.h"
#include "vosk/shared_records.h"

namespace vosk {

namespace definition_state {

extern OidList gPending;
extern bool gConfirmations;
extern bool gStatementInstall;
extern std::set<ObjectId> gStatementTexts;
extern std::set<std::pair<ObjectId, int32_t>> gStatementListTexts;
extern std::set<std::pair<ObjectId, int32_t>> gListTextsForEndOfRead;
extern std::set<ObjectId> gStatementEmptyDefinitions;
extern std::map<std::pair<ObjectId, int32_t>, std::string> gListFaultsTold;
extern std::map<ObjectId, std::string> gDefinitionFaultsTold;
extern ObjectId gToldDefinitionLeftOut;
extern std::set<ObjectId> gStatementInstallObjects;
extern std::unordered_set<ObjectId> gReachesNothingLater;

}  // namespace definition_state

/* Whether the object's definition text is the one whose fault a statement
** told (an entry for another text goes). */
bool DefinitionFaultTold(ObjectId object);

/* The object gets a text not installed yet: what was found to reach it may
** reach what the file has not given yet (statement_installs.cpp). */
void ForgetWhatReaches(ObjectId object);

}  // namespace vosk

#endif
