/*
** elementary_connections.h - connecting elementary math, the If forms,
** deep copy, WHILE and the conditional minimum and maximum to the layers
** that reach them through their service tables: the value layer's
** elementary-function hook, the samplers' math messages and the
** evaluator's collaborators. The built-in call dispatcher reaches WHILE and
** CONDMIN/CONDMAX through the two family evaluators below.
*/
#ifndef VOSK_EVALUATOR_ELEMENTARY_CONNECTIONS_H
#define VOSK_EVALUATOR_ELEMENTARY_CONNECTIONS_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* Installs the real services; a second call changes nothing further. */
void InstallElementaryEvaluation();
/* Puts back what the installation replaced. */
void UninstallElementaryEvaluation();

/* Family evaluators in the dispatcher's form (id, call as written,
** evaluated arguments, result, mode). WHILE reads its call tuple; CONDMIN
** and CONDMAX read data, condition and the index named by argument 3. */
void WhileFamily(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode);
void CondMinMaxFamily(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_ELEMENTARY_CONNECTIONS_H
