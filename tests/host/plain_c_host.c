/*
** plain_c_host.c - a host written in C that loads libvosk.so by path and
** binds the exports by name, as a host in another language would.
**
**   plain_c_host LIBRARY [EXPECTED]
**
** Starts the engine, makes a model, sends "1+2", drains the output (which
** must hold EXPECTED when given), installs a prompt hook that answers 7 and
** asks the engine for AskMsgNumber(...) * 6, and terminates. With no
** settings the engine must have loaded its optimizer library, libvoskopt.so,
** from its own folder. Exit status 0 on success.
*/
#include <dlfcn.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "vosk/vosk.h"

typedef bool (*HandleAddressCall)(void **);
typedef bool (*TextCall)(void *, const char *);
typedef int32_t (*OutputCall)(void *, char *, int32_t);
typedef int32_t (*ErrorCall)(void *);
typedef void (*SetPromptHookCall)(QuorvelEngine_PromptHook, void *);

static int Fail(const char *what) {
  fprintf(stderr, "plain_c_host: %s\n", what);
  return 1;
}

/* Answers every question with 7 and counts the questions in its context. */
static bool AnswerSeven(void *context, const char *question, const char *title, const char *defaultText,
                        int32_t maximumLength, int32_t numberMode, char *answer, int32_t answerCapacity) {
  (void)question, (void)title, (void)defaultText, (void)maximumLength, (void)numberMode;
  ++*(int *)context;
  if (answerCapacity < 2) return false;
  strcpy(answer, "7");
  return true;
}

/* Everything the engine wrote since the last drain, into output. */
static void Drain(OutputCall getOutput, void *engine, char *output, size_t size) {
  char piece[256];
  int32_t n;
  output[0] = '\0';
  do {
    piece[0] = '\0';
    n = getOutput(engine, piece, (int32_t)sizeof piece);
    strncat(output, piece, size - strlen(output) - 1);
  } while (n == (int32_t)sizeof piece);
}

/* Whether libvoskopt.so from the engine library's folder is loaded. */
static bool OptimizerLoadedBeside(const char *engineLibrary) {
  char path[4096];
  const char *slash = strrchr(engineLibrary, '/');
  if (slash == NULL)
    snprintf(path, sizeof path, "./libvoskopt.so");
  else
    snprintf(path, sizeof path, "%.*s/libvoskopt.so", (int)(slash - engineLibrary), engineLibrary);
  void *loaded = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (loaded != NULL) dlclose(loaded);
  return loaded != NULL;
}

int main(int argc, char **argv) {
  if (argc < 2) return Fail("usage: plain_c_host LIBRARY [EXPECTED]");
  void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) return Fail(dlerror());
  HandleAddressCall initialize = (HandleAddressCall)dlsym(library, "QuorvelEngine_Initialize");
  HandleAddressCall terminate = (HandleAddressCall)dlsym(library, "QuorvelEngine_Terminate");
  TextCall newModel = (TextCall)dlsym(library, "QuorvelEngine_NewModel");
  TextCall sendCommand = (TextCall)dlsym(library, "QuorvelEngine_SendCommand");
  OutputCall getOutput = (OutputCall)dlsym(library, "QuorvelEngine_GetOutput");
  ErrorCall getError = (ErrorCall)dlsym(library, "QuorvelEngine_GetError");
  SetPromptHookCall setPromptHook = (SetPromptHookCall)dlsym(library, "QuorvelEngine_SetPromptHook");
  if (!initialize || !terminate || !newModel || !sendCommand || !getOutput || !getError || !setPromptHook)
    return Fail("an export is missing");

  void *engine = NULL;
  if (getError(engine) != 20) return Fail("GetError before Initialize is not 20");
  if (!initialize(&engine)) return Fail("Initialize failed");
  if (!OptimizerLoadedBeside(argv[1])) return Fail("the optimizer library beside the engine is not loaded");
  if (!newModel(engine, "M")) return Fail("NewModel failed");
  if (!sendCommand(engine, "1+2")) return Fail("SendCommand failed");
  char output[4096];
  Drain(getOutput, engine, output, sizeof output);
  if (argc > 2 && strstr(output, argv[2]) == NULL) return Fail("the output lacks the expected text");
  int questions = 0;
  setPromptHook(AnswerSeven, &questions);
  if (!sendCommand(engine, "AskMsgNumber('How many?') * 6")) return Fail("the question failed");
  Drain(getOutput, engine, output, sizeof output);
  setPromptHook(NULL, NULL);
  if (questions == 0) return Fail("the prompt hook was not asked");
  if (strstr(output, "42") == NULL) return Fail("the answer 7 did not make 42");
  if (!terminate(&engine)) return Fail("Terminate failed");
  if (getError(engine) != 20) return Fail("GetError after Terminate is not 20");
  /* The library stays loaded until the process ends, as hosts keep it. */
  return 0;
}
