/*
** builtin_family_connections.h - connecting the text-file, prompt,
** name-lookup and time-offset built-ins to the dispatcher's family slots,
** and the Time-step evaluation to value computation.
*/
#ifndef VOSK_EVALUATOR_BUILTIN_FAMILY_CONNECTIONS_H
#define VOSK_EVALUATOR_BUILTIN_FAMILY_CONNECTIONS_H

namespace vosk {

/* Installs the evaluators of READTEXTFILE, WRITETEXTFILE, ASKMSGTEXT,
** ASKMSGNUMBER, GETVARIABLEBYNAME, the time-offset form and Slice or
** Subscript over Time, and the evaluation of Time steps in the value
** computation's services; installing twice changes nothing. */
void ConnectFileTextAndTimeBuiltins();

}  // namespace vosk

#endif  // VOSK_EVALUATOR_BUILTIN_FAMILY_CONNECTIONS_H
