/*
** local_connections.h - connecting the local declarations (VAR, using,
** For) and INDEXLOCAL to the built-in call dispatcher, which reaches them
** through two family evaluators.
*/
#ifndef VOSK_EVALUATOR_LOCAL_CONNECTIONS_H
#define VOSK_EVALUATOR_LOCAL_CONNECTIONS_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* Installs the two families; a second call installs again but keeps what
** the first one replaced. */
void InstallLocalEvaluation();
/* Puts back what the installation replaced. */
void UninstallLocalEvaluation();

/* Family evaluators in the dispatcher's form (id, call as written,
** evaluated arguments, result, mode): the declaration receives its value
** expression evaluated; INDEXLOCAL reads its call tuple. */
void LocalDeclarationFamily(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode);
void IndexLocalFamily(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_LOCAL_CONNECTIONS_H
