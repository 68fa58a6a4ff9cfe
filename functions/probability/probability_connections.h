/*
** probability_connections.h - connects the probability functions to the
** layers that call them and to the services they need, at engine start.
**
** Installs the real system variables and the first-computation test in the
** sampler's services, the distribution, statistics, sample-table and
** system built-in and cumulate-group evaluators in the built-in
** dispatcher's family slots, the "attribute Of object" assignment in the
** evaluator's collaborators, and
** the distribution and fractile kernels and the discreteness test in the
** array building blocks' services.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_PROBABILITY_CONNECTIONS_H
#define VOSK_FUNCTIONS_PROBABILITY_PROBABILITY_CONNECTIONS_H

namespace vosk {

void ConnectProbabilityFunctions();

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_PROBABILITY_CONNECTIONS_H
