/*
** array_block_connections.h - installing the dimension queries of the
** array functions into the seams of value computation.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_ARRAY_BLOCK_CONNECTIONS_H
#define VOSK_FUNCTIONS_ARRAY_ARRAY_BLOCK_CONNECTIONS_H

namespace vosk {

/* Value computation counts levels and tests self-indexed lists with the
** array functions' own queries from here on. */
void ConnectArrayBlocks();

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_ARRAY_BLOCK_CONNECTIONS_H
