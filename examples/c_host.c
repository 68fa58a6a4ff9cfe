/*
** c_host.c - a small host of the flat C API: starts the engine, makes a
** model, sends each argument as one command statement and prints what the
** engine writes. Exit status 1 when a command reported an error.
**
**   c_host '(6 * 7)' 'Index I' 'I := 1..3' '(I ^ 2)'
*/
#include <stdio.h>

#include "vosk/vosk.h"

enum { kWarningOnly = 2 };

/* Writes the engine's output (lines end in CR LF) in pieces of the buffer's
** size: a full buffer means that more follows. */
static void PrintOutput(void *engine) {
  char piece[256];
  int32_t n;
  do {
    n = QuorvelEngine_GetOutput(engine, piece, (int32_t)sizeof piece);
    fputs(piece, stdout);
  } while (n == (int32_t)sizeof piece);
}

int main(int argc, char **argv) {
  void *engine = NULL;
  if (!QuorvelEngine_Initialize(&engine)) {
    fputs("c_host: the engine did not start\n", stderr);
    return 2;
  }
  QuorvelEngine_NewModel(engine, "Hello");
  /* The first output holds the start-up notices and the new model's: this
  ** host shows only what its commands print. */
  char skipped[256];
  while (QuorvelEngine_GetOutput(engine, skipped, (int32_t)sizeof skipped) == (int32_t)sizeof skipped) {
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    QuorvelEngine_SendCommand(engine, argv[i]);
    PrintOutput(engine);
    const int32_t code = QuorvelEngine_GetError(engine);
    if (code != 0 && code != kWarningOnly) status = 1;
  }
  QuorvelEngine_Terminate(&engine);
  return status;
}
