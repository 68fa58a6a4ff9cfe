/*
** console_process_builtin.h - RUNCONSOLEPROCESS: a model runs a console
** program, feeds it a text and, when it waits for it, gets back what the
** program wrote.
**
** The program is started directly from its file (platform/console_process.h),
** never through a shell; the command line is split into the program's
** arguments by the rules of platform/command_line_words.h. Neither the
** process's current directory nor the engine's own is changed: the child
** alone starts in curDir or the data directory.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_CONSOLE_PROCESS_BUILTIN_H
#define VOSK_FUNCTIONS_PROBABILITY_CONSOLE_PROCESS_BUILTIN_H

#include "runtime/array.h"
#include "vosk/shared_records.h"

namespace vosk {

/* The built-in's evaluator: the arguments of one call in declared order
** (program, cmdLine, stdIn, block, curDir, priority, showErr; absent ones
** Empty). Blocking, the result is the program's output as a Text; not
** blocking, the empty text. Empty after a reported error or a user break. */
void EvalRunConsoleProcess(const ArrayRef &arguments, Value &result);

/* Installs the evaluator in the call services; part of the engine's start. */
void ConnectConsoleProcess();

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_CONSOLE_PROCESS_BUILTIN_H
