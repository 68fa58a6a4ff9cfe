/*
** array_function_connections.h - installing the array functions into the
** evaluator's service tables at engine start: the array built-in families
** (DOTPRODUCT among them), the ".." sequence, slicing by position, value
** equality, the numeric check of numeric parameters, the count of unnamed
** levels a result may hold and the everywhere-equal test of the If forms,
** and the shape test and slice that dynamic evaluation uses along Time.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_ARRAY_FUNCTION_CONNECTIONS_H
#define VOSK_FUNCTIONS_ARRAY_ARRAY_FUNCTION_CONNECTIONS_H

namespace vosk {

/* Installs the entries; installing again changes nothing. */
void ConnectArrayFunctions();

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_ARRAY_FUNCTION_CONNECTIONS_H
