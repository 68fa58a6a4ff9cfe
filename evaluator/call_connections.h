/*
** call_connections.h - connecting call evaluation to the layers that reach
** it through their service tables: the evaluator's collaborators (built-in
** calls, object and function tuples, plain arrays, the innermost call's
** arguments, references over indexes), the evaluation of bound calls, the
** argument checks' call frame, the model reset's call-stack clear and value
** computation's argument reader and wrong-type report.
*/
#ifndef VOSK_EVALUATOR_CALL_CONNECTIONS_H
#define VOSK_EVALUATOR_CALL_CONNECTIONS_H

namespace vosk {

/* Installs the real services; a second call changes nothing further. */
void InstallCallEvaluation();
/* Puts back what the installation replaced. */
void UninstallCallEvaluation();

}  // namespace vosk

#endif  // VOSK_EVALUATOR_CALL_CONNECTIONS_H
