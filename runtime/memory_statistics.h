/*
** memory_statistics.h - the report of the memory-statistics command.
*/
#ifndef VOSK_RUNTIME_MEMORY_STATISTICS_H
#define VOSK_RUNTIME_MEMORY_STATISTICS_H

namespace vosk {

/* Writes the date line, the heading (1030, 14) and one line of figures:
** total, in use (twice: the original report had two "used" columns),
** available and the percentage in use, each with its scale letter, then
** (1030, 15). */
void WriteMemoryStatistics();

}  // namespace vosk

#endif  // VOSK_RUNTIME_MEMORY_STATISTICS_H
