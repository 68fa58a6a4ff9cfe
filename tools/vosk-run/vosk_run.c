/*
** vosk_run.c - the command-line host: starts the engine through the flat C
** API, makes or opens a model, reads script files or standard input, and
** prints everything the engine writes.
**
**   vosk-run [-m MODEL] [FILE...]
**
** -m MODEL opens MODEL with OpenModel; without it a new model is made.
** Each FILE is read with ReadFile; with no FILE, standard input is sent
** whole as one command. After every call the output is drained to standard
** output. Exit status: 0 when every call succeeded and the error code was 0
** or 2 (warnings), 1 when the engine reported an error, 2 for a usage error
** or a failed start.
*/
#define _DEFAULT_SOURCE 1 /* realpath */
#include <limits.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vosk/vosk.h"

enum { kWarningCode = 2, kChunk = 4096 };

static void *engine = NULL;
static int status = 0;

static void Drain(void) {
  char buffer[kChunk];
  int32_t n;
  do {
    n = QuorvelEngine_GetOutput(engine, buffer, kChunk);
    /* A full buffer holds kChunk - 1 characters and a NUL; more follows. */
    fputs(buffer, stdout);
  } while (n == kChunk);
  fflush(stdout);
}

static void Check(bool ok) {
  int32_t code = QuorvelEngine_GetError(engine);
  Drain();
  if (!ok || (code != 0 && code != kWarningCode)) status = 1;
}

static char *ReadAll(FILE *in) {
  size_t size = 0, capacity = kChunk;
  char *text = malloc(capacity);
  if (text == NULL) return NULL;
  for (;;) {
    size_t n = fread(text + size, 1, capacity - size - 1, in);
    size += n;
    if (n == 0) break;
    if (capacity - size < 2) {
      char *grown = realloc(text, capacity * 2);
      if (grown == NULL) {
        free(text);
        return NULL;
      }
      text = grown;
      capacity *= 2;
    }
  }
  text[size] = '\0';
  return text;
}

/* The engine resolves relative paths against its own current directory,
** which follows the opened model's folder; the host's paths are meant
** against the directory it was started in. */
static const char *Absolute(const char *path, char *buffer) {
  return realpath(path, buffer) != NULL ? buffer : path;
}

static int Usage(void) {
  fputs("usage: vosk-run [-m MODEL] [FILE...]\n", stderr);
  return 2;
}

int main(int argc, char **argv) {
  const char *model = NULL;
  int first = 1;
  if (argc > 1 && strcmp(argv[1], "-m") == 0) {
    if (argc < 3) return Usage();
    model = argv[2];
    first = 3;
  }
  for (int i = first; i < argc; ++i)
    if (argv[i][0] == '-' && argv[i][1] != '\0') return Usage();
  if (!QuorvelEngine_Initialize(&engine)) {
    Drain();
    fputs("vosk-run: the engine did not start\n", stderr);
    return 2;
  }
  Drain();
  char resolved[PATH_MAX];
  Check(model != NULL ? QuorvelEngine_OpenModel(engine, Absolute(model, resolved))
                      : QuorvelEngine_NewModel(engine, "Main_model"));
  if (first >= argc) {
    char *text = ReadAll(stdin);
    if (text == NULL) {
      fputs("vosk-run: out of memory\n", stderr);
      status = 2;
    } else {
      Check(QuorvelEngine_SendCommand(engine, text));
      free(text);
    }
  }
  for (int i = first; i < argc; ++i) Check(QuorvelEngine_ReadFile(engine, Absolute(argv[i], resolved)));
  QuorvelEngine_Terminate(&engine);
  return status;
}
