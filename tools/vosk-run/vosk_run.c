/*
** vosk_run.c - the command-line host: starts the engine through the flat C
** API, makes or opens a model, reads script files or standard input, and
** prints what the engine writes.
**
**   vosk-run [-q] [-m MODEL] [--] [FILE | -]...
**
** "--" ends the options: every later argument is a file.
**
** -m MODEL opens MODEL with OpenModel; without it a new model is made.
** Each FILE is read with ReadFile; "-" sends standard input as one command.
** With no FILE, standard input is read: line by line with a prompt when it
** is a terminal, else whole as one command. -q leaves out the engine's
** start-up notices and the reading notices of each file.
**
** The engine ends its lines with CR LF (model files and the C API keep
** them); standard output gets LF line ends.
**
** Exit status: 0 when every call succeeded with at most warnings, 1 when
** the engine reported an error class during the run, 2 for a usage error,
** an engine that did not start or output that could not be written.
**
** Ctrl-C asks the running evaluation to stop (the engine reports the abort
** and the host goes on); a second Ctrl-C before the call ends stops the
** program, and so does one while no engine call runs (waiting for input,
** writing output), so that a cut-short input is never run.
*/
#define _DEFAULT_SOURCE 1 /* realpath */
#include <limits.h>
#include <signal.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "vosk/vosk.h"

enum { kWarningCode = 2, kChunk = 4096, kVersionVariableBufferSize = 64 };

static void *engine = NULL;
static int status = 0;
static bool quiet = false;

/* --- output: CR LF and a lone CR become LF ------------------------------- */

/* True when the last byte written was a CR whose LF may still come in the
** next piece of output. */
static bool pendingCr = false;

static void WriteLf(const char *text) {
  for (const char *p = text; *p != '\0'; ++p) {
    if (*p == '\r') {
      if (pendingCr) putchar('\n');
      pendingCr = true;
      continue;
    }
    if (pendingCr) {
      putchar('\n');
      pendingCr = false;
      if (*p == '\n') continue;
    }
    putchar(*p);
  }
}

/* Everything the engine wrote since the last drain, whole. */
static char *TakeOutput(void) {
  size_t size = 0, capacity = kChunk;
  char *text = malloc(capacity);
  if (text == NULL) return NULL;
  text[0] = '\0';
  int32_t n;
  do {
    if (capacity - size < kChunk) {
      char *grown = realloc(text, capacity * 2);
      if (grown == NULL) break;
      text = grown;
      capacity *= 2;
    }
    n = QuorvelEngine_GetOutput(engine, text + size, kChunk);
    /* A full buffer holds kChunk - 1 characters and a NUL; more follows. */
    if (n > 0) size += (size_t)n - 1;
  } while (n == kChunk);
  /* A text holding character 0 writes a NUL, which shows as nothing; left
  ** in, it would end the text here and lose everything printed after it. */
  size_t kept = 0;
  for (size_t i = 0; i < size; ++i)
    if (text[i] != '\0') text[kept++] = text[i];
  text[kept] = '\0';
  return text;
}

/* Removes every line of text that is exactly line (CR LF ended), with the
** empty line the engine writes before it and, when blankAfter is set, the
** one it writes after it. */
static void DropLine(char *text, const char *line, bool blankAfter) {
  const size_t length = strlen(line);
  char *p = text;
  while ((p = strstr(p, line)) != NULL) {
    const bool lineStart = p == text || p[-1] == '\n';
    if (lineStart && strncmp(p + length, "\r\n", 2) == 0) {
      char *from = p;
      if (from - text >= 2 && from[-2] == '\r' && (from - text == 2 || from[-3] == '\n')) from -= 2;
      const char *rest = p + length + 2;
      if (blankAfter && strncmp(rest, "\r\n", 2) == 0) rest += 2;
      memmove(from, rest, strlen(rest) + 1);
      p = from;
    } else {
      p += length;
    }
  }
}

static void Drain(bool notices, const char *path) {
  char *text = TakeOutput();
  if (text == NULL) return;
  if (!notices) {
    if (path == NULL) {
      text[0] = '\0';
    } else {
      char line[PATH_MAX + 16];
      snprintf(line, sizeof line, "Reading %s", path);
      DropLine(text, line, false);
      /* The engine closes a file with an empty line of its own. */
      snprintf(line, sizeof line, "Closed %s", path);
      DropLine(text, line, true);
    }
  }
  WriteLf(text);
  free(text);
  fflush(stdout);
}

/* --- interrupts ------------------------------------------------------------ */

static volatile sig_atomic_t interrupts = 0;
/* Set while an engine call runs: only then is there an evaluation for
** Ctrl-C to stop. */
static volatile sig_atomic_t inEngine = 0;

static void OnInterrupt(int signal) {
  if (!inEngine || ++interrupts >= 2) {
    /* The second one, or one while the host waits for input or writes
    ** output, ends the program as an interrupt would: a read cut short
    ** must not run as if it were the whole input. */
    struct sigaction plain;
    memset(&plain, 0, sizeof plain);
    plain.sa_handler = SIG_DFL;
    sigaction(signal, &plain, NULL);
    raise(signal);
    return;
  }
  QuorvelEngine_RequestBreak();
}

static void CatchInterrupts(void) {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, NULL);
}

/* --- calls ------------------------------------------------------------------- */

/* Marks the engine call that follows as running; Check ends the mark. */
static void Engage(void) { inEngine = 1; }

static void Check(bool ok, bool notices, const char *path) {
  inEngine = 0;
  int32_t code = QuorvelEngine_GetError(engine);
  /* A call that failed before its file was read shows what it wrote; so
  ** does a model open that failed, also when its only error is one the
  ** host's error code does not count (a read error in the model file). */
  Drain(notices || ((code != 0 || !ok) && path == NULL), path);
  if (!ok || (code != 0 && code != kWarningCode)) status = 1;
  /* The engine stops a broken evaluation quietly; say why it stopped. */
  if (interrupts > 0) fputs("vosk-run: evaluation interrupted\n", stderr);
  interrupts = 0;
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

static void SendStandardInput(void) {
  char *text = ReadAll(stdin);
  if (text == NULL) {
    fputs("vosk-run: out of memory\n", stderr);
    status = 2;
    return;
  }
  Engage();
  Check(QuorvelEngine_SendCommand(engine, text), true, NULL);
  free(text);
}

/* A terminal gets a prompt and one command per line. */
static void Converse(void) {
  char line[8192];
  for (;;) {
    fputs("> ", stdout);
    fflush(stdout);
    if (fgets(line, sizeof line, stdin) == NULL) break;
    Engage();
    Check(QuorvelEngine_SendCommand(engine, line), true, NULL);
  }
  putchar('\n');
}

/* The engine resolves relative paths against its own current directory,
** which follows the opened model's folder; the host's paths are meant
** against the directory it was started in. */
static const char *Absolute(const char *path, char *buffer) {
  return realpath(path, buffer) != NULL ? buffer : path;
}

/* --- usage, version ---------------------------------------------------------- */

static const char kUsage[] =
    "usage: vosk-run [-q] [-m MODEL] [--] [FILE | -]...\n"
    "       vosk-run --help | --version\n"
    "\n"
    "Runs Vosk statements from script files, or from standard input when no\n"
    "FILE is given (\"-\" names standard input among files).\n"
    "  -m MODEL   open MODEL first (else a new model is made)\n"
    "  -q         leave out the start-up and file-reading notices\n"
    "  -h, --help print this text;  --version  print the engine's version\n"
    "\n"
    "A few statements (one per line):\n"
    "  Index Year                  make an index ...\n"
    "  Year := 2024..2028          ... and define it\n"
    "  Variable Sales              make a variable\n"
    "  Sales := 100 * 1.05 ^ (Year - 2024)\n"
    "  (Sales)                     an expression in parentheses prints its value\n"
    "  Value Sales                 the value of a variable\n"
    "  Variable Cash\n"
    "  Cash := Dynamic(10, Cash[Time - 1] + 1)   a value step by step over Time\n"
    "  Variable Cost\n"
    "  Cost := Normal(100, 10)     an uncertain quantity\n"
    "  (Mean(Cost))                its mean over the sample\n"
    "  SampleSize := 1000          the sample size\n"
    "\n"
    "Exit status: 0 when everything succeeded (warnings allowed), 1 when the\n"
    "engine reported an error, 2 for a usage error, an engine that did not\n"
    "start or output that could not be written. Ctrl-C stops a running\n"
    "evaluation; a second one, or one while vosk-run waits for input, ends\n"
    "vosk-run.\n";

/* A usage error names what was wrong before the guide. */
static int Usage(const char *problem, const char *arg) {
  fprintf(stderr, "vosk-run: %s%s\n", problem, arg);
  fputs(kUsage, stderr);
  return 2;
}

/* The engine's version number is 10000 x major + 100 x minor + release. */
static int PrintVersion(void) {
  if (!QuorvelEngine_Initialize(&engine)) {
    fputs("vosk-run: the engine did not start\n", stderr);
    return 2;
  }
  char text[kVersionVariableBufferSize] = "";
  QuorvelEngine_GetAtt(engine, "EngineVersion", "Definition", text, (int32_t)sizeof text);
  const long number = strtol(text, NULL, 10);
  QuorvelEngine_Terminate(&engine);
  if (number <= 0) {
    fputs("vosk-run: the engine did not tell its version\n", stderr);
    return 2;
  }
  printf("Vosk %ld.%ld.%ld\n", number / 10000, number / 100 % 100, number % 100);
  return 0;
}

int main(int argc, char **argv) {
  /* Past a file-size limit a write fails and the engine reports it, keeping
  ** the old file; the signal's default would end the program mid-save. */
  signal(SIGXFSZ, SIG_IGN);
  const char *model = NULL;
  bool optionsEnded = false;
  int first = 1;
  for (; first < argc; ++first) {
    const char *arg = argv[first];
    if (strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0) {
      fputs(kUsage, stdout);
      return 0;
    }
    if (strcmp(arg, "--version") == 0) return PrintVersion();
    if (strcmp(arg, "-q") == 0) {
      quiet = true;
    } else if (strcmp(arg, "-m") == 0) {
      if (first + 1 >= argc) return Usage("-m needs a model file", "");
      model = argv[++first];
    } else if (strcmp(arg, "--") == 0) {
      ++first;
      optionsEnded = true;
      break;
    } else {
      break;
    }
  }
  /* An option after a file is a mistake worth naming; after "--" every
  ** argument is a file, whatever it starts with. */
  for (int i = first; i < argc && !optionsEnded; ++i)
    if (argv[i][0] == '-' && argv[i][1] != '\0') return Usage("unknown option ", argv[i]);
  if (!QuorvelEngine_Initialize(&engine)) {
    Drain(true, NULL);
    fputs("vosk-run: the engine did not start\n", stderr);
    return 2;
  }
  Drain(!quiet, NULL);
  CatchInterrupts();
  char resolved[PATH_MAX];
  Engage();
  Check(model != NULL ? QuorvelEngine_OpenModel(engine, Absolute(model, resolved))
                      : QuorvelEngine_NewModel(engine, "Main_model"),
        !quiet, NULL);
  if (first >= argc) {
    if (isatty(STDIN_FILENO)) Converse();
    else SendStandardInput();
  }
  for (int i = first; i < argc; ++i) {
    if (strcmp(argv[i], "-") == 0) {
      SendStandardInput();
      continue;
    }
    const char *path = Absolute(argv[i], resolved);
    Engage();
    Check(QuorvelEngine_ReadFile(engine, path), !quiet, path);
  }
  QuorvelEngine_Terminate(&engine);
  if (pendingCr) putchar('\n');
  /* Output that never arrived (a full disk, a closed standard output) is
  ** no success, whatever the engine said. */
  if (fflush(stdout) != 0 || ferror(stdout)) {
    fputs("vosk-run: the output could not be written\n", stderr);
    return 2;
  }
  return status;
}
