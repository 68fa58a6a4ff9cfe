/*
** vosk_run.c - the command-line host: starts the engine through the flat C
** API, makes or opens a model, reads script files or standard input, and
** prints what the engine writes.
**
**   vosk-run [-q] [-m MODEL] [--] [FILE | -]...
**
** Short options combine as getopt takes them (-qm MODEL); "--" ends the
** options: every later argument is a file.
**
** -m MODEL opens MODEL with OpenModel; without it a new model is made. A
** model that does not open ends the run before any script.
** Each FILE is read with ReadFile; "-" sends standard input. Standard input
** is sent one line per call (a command statement is one line), after a
** prompt when it is a terminal; a line that ends with a join mark goes
** with the line after it, as the engine joins them in a file. A FILE may be a pipe or a device
** (vosk-run <(cmd), /dev/stdin): it is read whole, then handed to the
** engine as a file; a FILE that is a terminal is read as standard input
** at a terminal is, one prompted line at a time. A Quit statement ends the
** session: nothing after it runs, neither the rest of its file (the engine
** stops reading there) nor a later file or line. Another statement of
** standard input that ends the session (closing the top module does, at
** the command input) is named on standard error with the lines and files
** it left unrun, and the run fails.
** -q leaves out the engine's start-up notices and the reading notices of
** each file; reports are always shown.
**
** Streams: results and notices go to standard output, each error or
** warning report to standard error, as the engine's report hook parts them
** while it writes (no message text is looked at); each stream keeps its
** own order. The prompt at a terminal and the questions go to standard
** error too: the engine writes no prompt into its output. The engine ends its lines with CR LF (model files and the C
** API keep them); the streams get LF line ends, without the blanks the
** engine leaves at the end of a line. Standard error is buffered by line.
**
** Characters: the engine's texts are single-byte (engine_charset.h). Its
** output is written as UTF-8; UTF-8 input (standard input, and a script
** file whose bytes are UTF-8) is converted to the engine's set before the
** engine sees it, and a character the set cannot hold is named and its
** input not run. A byte-order mark at the start of standard input is
** skipped, as the engine skips one in a file; a NUL byte reads as a blank
** and its line is named, on standard input as the engine does in a file,
** and the lines after it run.
**
** Questions: the engine's questions ("Go on reading ..." after an error in
** a file, the name for a new object, the new identifier of Rename, the
** object a command lacks) come to vosk-run's prompt hook. On a terminal
** vosk-run asks them on standard error; a yes/no question takes yes, no or
** an empty line (the default), and any other line is named as not run and
** the question asked again. With no terminal reading it gives no answer
** and prints neither question nor answer: the statement does what it does
** in a script file (a yes/no question takes its default).
**
** A model that did not open is not used: vosk-run says so, and that the
** scripts were not run. One that opened although its file held faults (a
** line that does not read, a definition that fails) is used, as a host
** gets it: its reports are shown and count for the exit status.
** A Quit in the model's file does not end the session: the engine refuses
** it at its line and reads the file to its end, so the scripts run on the
** whole model and the refusal counts for the exit status.
** A statement that stopped on a question no one could answer (Save with no
** file name known, and no terminal) is told on standard error.
**
** Exit status: 0 when every call succeeded with at most warnings, 1 when
** the engine reported an error class during the run, a file could not be
** read or lines given were left unrun by a statement other than Quit, 2
** for a usage error, an engine that did not start or output that
** could not be written; an interrupt that ends vosk-run ends it as SIGINT
** does (a shell shows 130).
**
** Ctrl-C asks the running evaluation to stop (the engine reports the abort
** and the host goes on). A second Ctrl-C ends the program, and so does one
** while vosk-run waits for input or writes output, so that a cut-short
** input is never run; at the terminal prompt each new line starts afresh.
** A console program the engine waits for ends with vosk-run, whether a
** second Ctrl-C, SIGTERM or SIGHUP ends it (status 130, 143, 129).
*/
#define _DEFAULT_SOURCE 1 /* realpath, mkdtemp */
#include <ctype.h>
#include <errno.h>
#include <getopt.h>
#include <limits.h>
#include <signal.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "engine_charset.h"
#include "vosk/vosk.h"

enum { kWarningCode = 2, kQuietAbortCode = 10, kChunk = 4096, kVersionVariableBufferSize = 64 };
/* The prompt hook's numberMode of the engine's own yes/no questions. */
enum { kYesNoQuestion = 2 };
/* QuorvelEngine_SessionEnd's answer for a session that closing the top
** module ended. */
enum { kEndedByClosingTopModule = 2 };

static void *engine = NULL;
static int status = 0;
static bool quiet = false;
/* A terminal reads standard input: questions are put to the user. */
static bool conversing = false;

/* --- output: LF line ends, no trailing blanks, UTF-8 ---------------------- */

typedef struct {
  FILE *file;
  bool pendingCr; /* a CR was written as LF; an LF right after it belongs to it */
  size_t blanks;  /* blanks held back until the line goes on */
} Stream;

static Stream output = {NULL, false, 0};
static Stream errors = {NULL, false, 0};

static void WriteToStream(Stream *stream, const char *text) {
  for (const unsigned char *p = (const unsigned char *)text; *p != '\0'; ++p) {
    if (*p == '\r' || *p == '\n') {
      stream->blanks = 0;
      const bool secondHalf = *p == '\n' && stream->pendingCr;
      stream->pendingCr = *p == '\r';
      if (!secondHalf) putc('\n', stream->file);
      continue;
    }
    stream->pendingCr = false;
    if (*p == ' ') {
      ++stream->blanks;
      continue;
    }
    for (; stream->blanks > 0; --stream->blanks) putc(' ', stream->file);
    char encoded[3];
    fwrite(encoded, 1, EngineByteToUtf8(*p, encoded), stream->file);
  }
  fflush(stream->file);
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

/* text with every occurrence of from replaced by to, in a new block; the
** old one is freed. Answers text as it was when no block can be had. */
static char *ReplaceText(char *text, const char *from, const char *to) {
  const size_t fromLength = strlen(from), toLength = strlen(to);
  size_t count = 0;
  for (const char *p = text; (p = strstr(p, from)) != NULL; p += fromLength) ++count;
  if (count == 0) return text;
  char *result = malloc(strlen(text) + count * toLength + 1);
  if (result == NULL) return text;
  char *out = result;
  const char *rest = text;
  for (const char *p; (p = strstr(rest, from)) != NULL; rest = p + fromLength) {
    memcpy(out, rest, (size_t)(p - rest));
    out += p - rest;
    memcpy(out, to, toLength);
    out += toLength;
  }
  strcpy(out, rest);
  free(text);
  return result;
}

/* The file an engine call is reading: the path the engine was given, and
** the one to show in its place (a converted copy shows as its original). */
typedef struct {
  const char *read;
  const char *shown;
} CallFile;

/* The engine is writing a report (its report hook said so). */
static bool inReport = false;
/* A report ended and nothing but line ends came since: the engine closes
** a report with an empty line or two of its own, which belong with it on
** standard error, or a file of results would hold a blank line for each
** report. Cleared at the first other text and at the start of a call. */
static bool reportJustEnded = false;

/* Writes what the engine wrote since the last drain: a report to standard
** error, whole; anything else to standard output, its notices left out
** unless notices is set. */
static void Drain(bool notices, const CallFile *file) {
  char *text = TakeOutput();
  if (text == NULL) return;
  if (!notices && !inReport) {
    if (file == NULL) {
      text[0] = '\0';
    } else {
      char line[PATH_MAX + 16];
      snprintf(line, sizeof line, "Reading %s", file->read);
      DropLine(text, line, false);
      /* The engine closes a file with an empty line of its own. */
      snprintf(line, sizeof line, "Closed %s", file->read);
      DropLine(text, line, true);
    }
  }
  if (file != NULL && strcmp(file->read, file->shown) != 0) text = ReplaceText(text, file->read, file->shown);
  const char *rest = text;
  if (!inReport && reportJustEnded) {
    const size_t ends = strspn(text, "\r\n");
    if (ends > 0) {
      const char kept = text[ends];
      text[ends] = '\0';
      WriteToStream(&errors, text);
      text[ends] = kept;
      rest = text + ends;
    }
    if (*rest != '\0') reportJustEnded = false;
  }
  WriteToStream(inReport ? &errors : &output, rest);
  free(text);
}

/* --- interrupts ------------------------------------------------------------ */

static volatile sig_atomic_t interrupts = 0;
/* Set while an engine call runs: only then is there an evaluation for
** Ctrl-C to stop. */
static volatile sig_atomic_t inEngine = 0;

/* The copy of a script the engine reads (see ReadScript): a private
** folder under TMPDIR (else /tmp) and the file in it, each empty when there
** is none. A signal that ends vosk-run removes them too. */
static char copyFolder[PATH_MAX] = "";
static char copyFile[2 * PATH_MAX] = "";

static bool MakeCopyFolder(void) {
  const char *temporary = getenv("TMPDIR");
  if (temporary == NULL || temporary[0] != '/') temporary = "/tmp";
  if (snprintf(copyFolder, sizeof copyFolder, "%s/vosk-run.XXXXXX", temporary) >= (int)sizeof copyFolder) {
    errno = ENAMETOOLONG;
    copyFolder[0] = '\0';
    return false;
  }
  if (mkdtemp(copyFolder) == NULL) {
    copyFolder[0] = '\0';
    return false;
  }
  return true;
}

/* Safe in a signal handler: unlink and rmdir only. */
static void RemoveCopy(void) {
  if (copyFile[0] != '\0') unlink(copyFile);
  if (copyFolder[0] != '\0') rmdir(copyFolder);
  copyFile[0] = copyFolder[0] = '\0';
}

/* Ends the program by the signal's default action, so that the exit
** status tells the signal. */
static void EndBySignal(int signal) {
  RemoveCopy();
  struct sigaction plain;
  memset(&plain, 0, sizeof plain);
  plain.sa_handler = SIG_DFL;
  sigaction(signal, &plain, NULL);
  raise(signal);
}

/* A signal that ends vosk-run, caught during an engine call (SIGTERM,
** SIGHUP, or the Ctrl-C that ends it). A program the call started leads a
** session of its own, so it would outlive vosk-run ended in the middle of
** the call: the call is asked to stop instead (the engine ends the program
** it waits for), and once it has returned the engine is ended and the
** signal raised again with its default action. A break stops one statement
** and a file's later ones would still run and wait for their programs, so
** the break is asked for again every 10 ms (by SIGALRM) until the call
** returns, and the question whether to go on reading is answered no. */
static volatile sig_atomic_t endingSignal = 0;

static void SetBreakTimer(long microseconds) {
  struct itimerval every;
  memset(&every, 0, sizeof every);
  every.it_interval.tv_usec = every.it_value.tv_usec = microseconds;
  setitimer(ITIMER_REAL, &every, NULL);
}

static void OnEndingSignal(int signal) {
  if (!inEngine) {
    EndBySignal(signal);
    return;
  }
  endingSignal = signal;
  QuorvelEngine_RequestBreak();
  SetBreakTimer(10000);
}

/* Ctrl-C during an engine call stops the running evaluation. The second
** one ends the program, on the road above during a call; one while the host
** waits for input or writes output ends it at once (no program of the
** engine runs then), as an interrupt would: a read cut short must not run
** as if it were the whole input. */
static void OnInterrupt(int signal) {
  if (inEngine && ++interrupts < 2) {
    QuorvelEngine_RequestBreak();
    return;
  }
  OnEndingSignal(signal);
}

static void OnBreakTimer(int signal) {
  (void)signal;
  if (endingSignal != 0) QuorvelEngine_RequestBreak();
}

/* After an engine call: ends the program when an ending signal came. */
static void EndWhenSignalled(void) {
  if (endingSignal == 0) return;
  SetBreakTimer(0);
  fflush(NULL);
  QuorvelEngine_Terminate(&engine);
  EndBySignal(endingSignal);
}

static void CatchInterrupts(void) {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, NULL);
  /* The timer's signal restarts what it interrupts. */
  action.sa_handler = OnBreakTimer;
  action.sa_flags = SA_RESTART;
  sigaction(SIGALRM, &action, NULL);
  action.sa_flags = 0;
  /* A signal the caller set to be ignored (nohup) stays ignored. */
  action.sa_handler = OnEndingSignal;
  const int ending[] = {SIGTERM, SIGHUP};
  for (size_t i = 0; i < sizeof ending / sizeof ending[0]; ++i) {
    struct sigaction before;
    if (sigaction(ending[i], NULL, &before) == 0 && before.sa_handler != SIG_IGN) sigaction(ending[i], &action, NULL);
  }
}

/* --- calls ------------------------------------------------------------------- */

/* The notices and file of the engine call that runs, for a question that
** shows the call's output before it asks. */
static bool callNotices = true;
static const CallFile *callFile = NULL;

/* A question of the running call that no one could answer (no terminal,
** no default): a call it stopped is told why. */
static char unanswered[256] = "";

/* Marks the engine call that follows as running; Check ends the mark. */
static void Engage(bool notices, const CallFile *file) {
  unanswered[0] = '\0';
  callNotices = notices;
  callFile = file;
  reportJustEnded = false;
  inEngine = 1;
}

/* The report hook: what came before a report is drained as the call's
** output, the report itself to standard error as soon as it ends. */
static void OnReport(void *context, int32_t code) {
  (void)context;
  if ((code != 0) == inReport) return;
  Drain(callNotices, callFile);
  reportJustEnded = inReport;
  inReport = code != 0;
}

/* Interrupts already told as such. */
static sig_atomic_t toldInterrupts = 0;

/* Set once a statement quit (the engine says so; a file stops reading
** there itself): nothing more is read. */
static bool sessionEnded = false;

/* Ends a call: shows the rest of its output and counts its result.
** Answers whether the call went through without an error. */
static bool Check(bool ok, bool notices, const CallFile *file) {
  inEngine = 0;
  /* The call's file record lives in its caller's frame: a report written
  ** after the call (as the engine closes) must not read it. */
  callFile = NULL;
  callNotices = true;
  const int32_t code = QuorvelEngine_GetError(engine);
  const bool clean = ok && (code == 0 || code == kWarningCode);
  Drain(notices, file);
  inReport = false;
  if (!clean) status = 1;
  /* A statement the engine refused names what it lacked itself; one that
  ** stopped without a word (a quiet abort) is told here. */
  if (!clean && code == kQuietAbortCode && unanswered[0] != '\0')
    fprintf(stderr, "vosk-run: the statement asked \"%s\", which only a terminal answers; it did nothing\n",
            unanswered);
  unanswered[0] = '\0';
  /* The engine stops a broken evaluation quietly; say why it stopped. */
  if (interrupts != toldInterrupts) fputs("vosk-run: evaluation interrupted\n", stderr);
  toldInterrupts = interrupts;
  EndWhenSignalled();
  if (QuorvelEngine_HasQuit(engine)) sessionEnded = true;
  return clean;
}

/* While vosk-run ends, nobody is asked: a yes/no question is answered no
** (no more reading, nothing more made or changed), any other gets no
** answer. */
static bool AnswerWhileEnding(int32_t numberMode, char *answer, int32_t answerCapacity) {
  if (numberMode != kYesNoQuestion) return false;
  snprintf(answer, (size_t)answerCapacity, "No");
  return true;
}

/* Whether an answer typed to a yes/no question is yes or no (y, yes, n or
** no in any case, blanks around it allowed). */
static bool IsYesOrNo(const char *line) {
  static const char *const kAnswers[] = {"y", "yes", "n", "no"};
  while (*line == ' ' || *line == '\t') ++line;
  size_t length = strlen(line);
  while (length > 0 && (line[length - 1] == ' ' || line[length - 1] == '\t')) --length;
  for (size_t i = 0; i < sizeof kAnswers / sizeof kAnswers[0]; ++i)
    if (strlen(kAnswers[i]) == length && strncasecmp(line, kAnswers[i], length) == 0) return true;
  return false;
}

/* The prompt hook. A terminal is asked on standard error, after what the
** call wrote so far (the message a question is about comes first). With no
** terminal the default stands: nothing is printed. */
static bool AnswerQuestion(void *context, const char *question, const char *title, const char *defaultText,
                           int32_t maximumLength, int32_t numberMode, char *answer, int32_t answerCapacity) {
  (void)context;
  (void)maximumLength;
  if (endingSignal != 0) return AnswerWhileEnding(numberMode, answer, answerCapacity);
  if (!conversing) {
    if (numberMode != kYesNoQuestion && (defaultText == NULL || defaultText[0] == '\0') && question != NULL)
      snprintf(unanswered, sizeof unanswered, "%s", question);
    return false;
  }
  Drain(callNotices, callFile);
  char line[4096];
  size_t length;
  for (;;) {
    if (title != NULL && title[0] != '\0') {
      WriteToStream(&errors, title);
      WriteToStream(&errors, "\r\n");
    }
    WriteToStream(&errors, question);
    WriteToStream(&errors, defaultText != NULL && defaultText[0] != '\0' ? "? [" : "?");
    if (defaultText != NULL && defaultText[0] != '\0') {
      WriteToStream(&errors, defaultText);
      fputs("]", stderr);
    }
    fputs(" ", stderr);
    fflush(stderr);
    /* An ending signal cuts the wait short. */
    if (fgets(line, sizeof line, stdin) == NULL)
      return endingSignal != 0 && AnswerWhileEnding(numberMode, answer, answerCapacity);
    length = strcspn(line, "\r\n");
    line[length] = '\0';
    /* A yes/no question takes yes or no: any other line (a statement typed
    ** ahead, say) would count as the default, as the engine reads an answer
    ** by its first letter only. It is not run either: it is named as not
    ** run, and the question is asked again. */
    if (numberMode != kYesNoQuestion || length == 0 || IsYesOrNo(line)) break;
    fprintf(stderr, "vosk-run: \"%s\" is no answer and was not run; answer yes or no\n", line);
  }
  if (length == 0) {
    /* An empty line takes the default: said as the answer, since a
    ** question that acts only on an answer must see one. */
    if (defaultText == NULL || defaultText[0] == '\0') return false;
    snprintf(answer, (size_t)answerCapacity, "%s", defaultText);
    return true;
  }
  unsigned long lineNumber = 0;
  if (NeedsConversion(line, length) && Utf8ToEngine(line, &length, &lineNumber) != 0) return false;
  snprintf(answer, (size_t)answerCapacity, "%s", line);
  return true;
}

static char *ReadAll(FILE *in, size_t *length) {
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
  *length = size;
  return text;
}

/* Skips a UTF-8 byte-order mark at the start of text. */
static char *SkipByteOrderMark(char *text, size_t *length) {
  if (*length >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
    *length -= 3;
    return text + 3;
  }
  return text;
}

/* Brings UTF-8 input into the engine's set. Answers false, after naming the
** character the set cannot hold, when it is not to be run. */
static bool ConvertInput(char *text, size_t *length, const char *where) {
  if (!NeedsConversion(text, *length)) return true;
  unsigned long line = 0;
  const uint32_t unheld = Utf8ToEngine(text, length, &line);
  if (unheld == 0) return true;
  char name[32];
  NameCharacter(unheld, name, sizeof name);
  fprintf(stderr, "vosk-run: %s line %lu: the character %s has no place in the engine's character set\n", where,
          line, name);
  status = 1;
  return false;
}

/* A NUL byte would end the text it stands in, and every line after it
** would be lost. It reads as a blank, as the engine reads one in a script
** file, and each line that holds one is named, as the engine names a
** file's: the input runs on and the exit status counts it. */
static void BlankNuls(char *text, size_t length, const char *where) {
  unsigned long line = 1, told = 0;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '\0') {
      if (told != line)
        fprintf(stderr, "vosk-run: %s line %lu: the character U+0000 (NUL) reads as a blank\n", where, line);
      told = line;
      status = 1;
      text[i] = ' ';
      continue;
    }
    /* A CR, a CR LF pair or an LF ends a line, as the engine reads them. */
    if (c == '\n' || (c == '\r' && (i + 1 >= length || text[i + 1] != '\n'))) ++line;
  }
}

/* Whether a line (its line end left out) ends with a mark that joins it
** to the next line, as the engine reads a file: a final run of "~" whose
** length leaves one over after groups of three ("~", a line break kept
** between the two) or two ("~~", the wrap mark of the engine's writer);
** each group of three reads as "~~" and joins nothing. */
static bool EndsWithJoinMark(const char *line, size_t length) {
  size_t run = 0;
  while (run < length && line[length - 1 - run] == '~') ++run;
  return run % 3 != 0;
}

/* The end of the statement that starts at line: past its line end, and
** past the lines a join mark joins to it. */
static char *StatementEnd(char *line) {
  for (;;) {
    const size_t length = strcspn(line, "\r\n");
    char *end = line + length;
    if (end[0] == '\r' && end[1] == '\n') ++end;
    if (*end != '\0') ++end;
    if (*end == '\0' || !EndsWithJoinMark(line, length)) return end;
    line = end;
  }
}

/* Sends one line of standard input as one engine call. */
static void SendLine(const char *line) {
  Engage(true, NULL);
  Check(QuorvelEngine_SendCommand(engine, line), true, NULL);
}

/* Whether the session ended other than by the user's own Quit: the engine
** tells (closing the top module at the command input ends it, typed or run
** by EvaluateScript, whatever the line's first word). Such an end is named
** with what it left unrun; a Quit ends the run quietly. */
static bool EndedWithoutQuit(void) {
  return sessionEnded && QuorvelEngine_SessionEnd(engine) == kEndedByClosingTopModule;
}

/* Writes a statement's line, in the engine's characters, to standard error
** without its line end. */
static void WriteStatement(const char *statement) {
  char shown[256];
  snprintf(shown, sizeof shown, "%.*s", (int)strcspn(statement, "\r\n"), statement);
  WriteToStream(&errors, shown);
}

/* The lines of text that hold a statement, by their number counted from
** the text's start (a CR, a CR LF pair or an LF ends a line; a last line
** without a line end counts): how many, the first and the last. A line of
** blanks alone holds none, and is no line left unrun. */
struct StatementLines {
  unsigned long count, first, last;
};
static struct StatementLines FindStatementLines(const char *text) {
  struct StatementLines found = {0, 0, 0};
  unsigned long number = 0;
  for (const char *p = text; *p != '\0';) {
    ++number;
    const size_t length = strcspn(p, "\r\n");
    if (strspn(p, " \t\f\v") < length) {
      if (found.count++ == 0) found.first = number;
      found.last = number;
    }
    p += length;
    if (p[0] == '\r' && p[1] == '\n') ++p;
    if (*p != '\0') ++p;
  }
  return found;
}

/* A statement of standard input that is not Quit ended the session (closing
** the top module does, at the command input): what it left unread is named,
** and the run fails, since those lines were given to be run. filesAfter
** tells whether script files named after standard input are left too. */
static void TellSessionEnded(const char *statement, unsigned long line, struct StatementLines left, bool filesAfter) {
  if (left.count == 0 && !filesAfter) return;
  fprintf(stderr, "vosk-run: standard input line %lu (", line);
  WriteStatement(statement);
  fputs(") ended the session; ", stderr);
  if (left.count == 1) fprintf(stderr, "line %lu was not run", line + left.first);
  else if (left.count > 1) fprintf(stderr, "lines %lu to %lu were not run", line + left.first, line + left.last);
  if (filesAfter) fputs(left.count > 0 ? ", nor the files after it" : "the files after it were not run", stderr);
  fputc('\n', stderr);
  status = 1;
}

/* Standard input, one line per call: the engine takes a command statement
** as one line, so each line's output goes where its own result says.
** filesAfter: script files named after it wait to run. */
static void SendStandardInput(bool filesAfter) {
  size_t length = 0;
  char *whole = ReadAll(stdin, &length);
  if (whole == NULL) {
    fputs("vosk-run: out of memory\n", stderr);
    status = 2;
    return;
  }
  char *text = SkipByteOrderMark(whole, &length);
  BlankNuls(text, length, "standard input");
  if (ConvertInput(text, &length, "standard input")) {
    unsigned long number = 0;
    for (char *line = text; *line != '\0' && !sessionEnded;) {
      /* A CR, a CR LF pair or an LF ends a line, as the engine reads them;
      ** lines joined by their end marks go in one call. */
      char *end = StatementEnd(line);
      const char saved = *end;
      *end = '\0';
      for (const char *p = line; *p != '\0'; ++p)
        if (*p == '\n' || (*p == '\r' && p[1] != '\n')) ++number;
      if (end[-1] != '\n' && end[-1] != '\r') ++number;
      SendLine(line);
      *end = saved;
      if (EndedWithoutQuit()) TellSessionEnded(line, number, FindStatementLines(end), filesAfter);
      line = end;
    }
  }
  free(whole);
}

/* A terminal gets a prompt and one command per line. filesAfter: script
** files named after it wait to run. The prompt and the line end after the
** last line go to standard error, as questions do: standard output holds
** results only. */
static void Converse(FILE *in, bool filesAfter) {
  char line[8192];
  /* The statement so far: lines that end with a join mark wait for the
  ** line after them. */
  char *statement = NULL;
  size_t held = 0;
  while (!sessionEnded) {
    fputs("> ", stderr);
    fflush(stderr);
    if (fgets(line, sizeof line, in) == NULL) break;
    interrupts = toldInterrupts = 0;
    size_t length = strlen(line);
    if (!ConvertInput(line, &length, "standard input")) continue;
    char *grown = realloc(statement, held + length + 1);
    if (grown == NULL) {
      fputs("vosk-run: out of memory\n", stderr);
      status = 2;
      break;
    }
    statement = grown;
    memcpy(statement + held, line, length + 1);
    held += length;
    if (EndsWithJoinMark(line, strcspn(line, "\r\n")) && strcspn(line, "\r\n") < length) continue;
    SendLine(statement);
    held = 0;
    /* Nothing typed is lost here, but a statement that is no Quit and ends
    ** the session (closing the top module) would end it without a word;
    ** files named after the terminal are left unrun, and the run fails. */
    if (EndedWithoutQuit()) {
      fputs("vosk-run: ", stderr);
      WriteStatement(statement);
      fputs(filesAfter ? " ended the session; the files after it were not run\n" : " ended the session\n", stderr);
      if (filesAfter) status = 1;
    }
  }
  /* A join mark on the last line joins nothing: the engine says so. */
  if (held > 0 && !sessionEnded) SendLine(statement);
  free(statement);
  fputc('\n', stderr);
}

/* The engine resolves relative paths against its own current directory,
** which follows the opened model's folder; the host's paths are meant
** against the directory it was started in. */
static const char *Absolute(const char *path, char *buffer) {
  return realpath(path, buffer) != NULL ? buffer : path;
}

/* A path the system gave (UTF-8) in the engine's characters, into buffer:
** the engine takes every text in its own set and hands file names to the
** system in UTF-8 again. Answers NULL, after naming the character, when
** one has no place in the set. */
static const char *EnginePath(const char *path, char *buffer, size_t capacity) {
  snprintf(buffer, capacity, "%s", path);
  size_t length = strlen(buffer);
  if (!NeedsConversion(buffer, length)) return buffer;
  unsigned long line = 0;
  const uint32_t unheld = Utf8ToEngine(buffer, &length, &line);
  if (unheld == 0) return buffer;
  char name[32];
  NameCharacter(unheld, name, sizeof name);
  fprintf(stderr, "vosk-run: %s: the character %s has no place in the engine's character set\n", path, name);
  status = 1;
  return NULL;
}

/* A file the engine is to read must be a readable file: anything else is
** told as the system tells it, and not handed to the engine. */
static FILE *OpenForReading(const char *path) {
  struct stat info;
  FILE *file = NULL;
  if (stat(path, &info) == 0 && S_ISDIR(info.st_mode)) errno = EISDIR;
  else file = fopen(path, "rb");
  if (file == NULL) {
    fprintf(stderr, "vosk-run: cannot open %s: %s\n", path, strerror(errno));
    status = 1;
  }
  return file;
}

/* Reads one script file. The engine reads a file's characters itself (as
** UTF-8 where it is UTF-8, a byte-order mark skipped), as it reads a model
** file: a file converted here would be decoded a second time. A file that
** is no regular file (a pipe, a device: the engine reads only regular
** files, and a pipe's text can be read once) is read from a copy under the
** same name in a private temporary folder under TMPDIR (relative paths in
** it are resolved against the engine's directory, not the file's); its
** notices show the original path. */
static void ReadScript(const char *argument, bool filesAfter) {
  FILE *file = OpenForReading(argument);
  if (file == NULL) return;
  /* A terminal named as a file (/dev/stdin, /dev/tty) is talked with as
  ** standard input is: read whole, it would show no prompt and end only at
  ** a second end of input. */
  if (isatty(fileno(file))) {
    Converse(file, filesAfter);
    fclose(file);
    return;
  }
  struct stat info;
  const bool regular = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
  size_t length = 0;
  char *whole = ReadAll(file, &length);
  fclose(file);
  if (whole == NULL) {
    fputs("vosk-run: out of memory\n", stderr);
    status = 2;
    return;
  }
  char resolved[PATH_MAX];
  const char *path = Absolute(argument, resolved);
  char named[PATH_MAX];
  if (EnginePath(path, named, sizeof named) == NULL) {
    free(whole);
    return;
  }
  CallFile call = {named, named};
  char namedCopy[sizeof copyFile];
  char *folder = copyFolder;
  char *copy = copyFile;
  const char *text = whole;
  if (!regular) {
    const char *base = strrchr(path, '/');
    FILE *out = NULL;
    if (MakeCopyFolder()) {
      snprintf(copy, sizeof copyFile, "%s/%s", folder, base != NULL ? base + 1 : path);
      out = fopen(copy, "wb");
    }
    bool written = out != NULL && fwrite(text, 1, length, out) == length;
    if (out != NULL && fclose(out) != 0) written = false;
    if (!written) {
      fprintf(stderr, "vosk-run: cannot copy %s: %s\n", argument, strerror(errno));
      status = 1;
      RemoveCopy();
      free(whole);
      return;
    }
    call.read = EnginePath(copy, namedCopy, sizeof namedCopy);  /* the copy bears the file's own name */
    if (call.read == NULL) {  /* TMPDIR names a folder the engine cannot name */
      RemoveCopy();
      free(whole);
      return;
    }
  }
  free(whole);
  Engage(!quiet, &call);
  Check(QuorvelEngine_ReadFile(engine, call.read), !quiet, &call);
  RemoveCopy();
}

/* --- usage, version ---------------------------------------------------------- */

static const char kUsage[] =
    "usage: vosk-run [-q] [-m MODEL] [--] [FILE | -]...\n"
    "       vosk-run --help | --version\n"
    "\n"
    "Runs Vosk statements from script files, or from standard input when no\n"
    "FILE is given (\"-\" names standard input among files).\n"
    "  -m MODEL   open MODEL first (else a new model is made)\n"
    "  -q         leave out the start-up and file-reading notices (reports stay)\n"
    "  -h, --help print this text;  --version  print the engine's version\n"
    "\n"
    "A few statements (one per line):\n"
    "  Index Year                  make an index ...\n"
    "  Year := 2024..2028          ... and define it\n"
    "  Variable Sales              make a variable\n"
    "  Sales := 100 * 1.05 ^ (Year - 2024)\n"
    "  (Sales)                     an expression in parentheses prints its value\n"
    "  Value Sales                 the value of a variable\n"
    "  Time := 1..5                the steps of Dynamic\n"
    "  Variable Cash\n"
    "  Cash := Dynamic(10, Cash[Time - 1] + 1)   a value step by step over Time\n"
    "  Variable Cost\n"
    "  Cost := Normal(100, 10)     an uncertain quantity\n"
    "  (Mean(Cost))                its mean over the sample\n"
    "  SampleSize := 1000          the sample size\n"
    "\n"
    "Results go to standard output, each error or warning report to standard\n"
    "error. Texts are read and written in UTF-8. A FILE may be a pipe\n"
    "(vosk-run <(cmd)). Quit, or Ctrl-D at the prompt, ends the session.\n"
    "\n"
    "Questions (\"Go on reading ...?\" after an error in a file, the name of a\n"
    "new object, a file name for Save) are asked on standard error when a\n"
    "terminal reads standard input, as is the prompt; answer a yes/no\n"
    "question with yes, no or an empty line (its default). Without a\n"
    "terminal nothing is asked: a question takes its default, and a\n"
    "statement that needs an answer with no default does nothing and says so.\n"
    "\n"
    "Exit status: 0 when everything succeeded (warnings allowed), 1 when the\n"
    "engine reported an error, a file could not be read or a statement other\n"
    "than Quit ended the session before the lines given, 2 for a usage\n"
    "error, an engine that did not start or output that could not be\n"
    "written. Ctrl-C stops a running evaluation; a second one, or one while\n"
    "vosk-run waits for input, ends vosk-run (status 130).\n";

/* A usage error names what was wrong and where the guide is. */
static int Usage(const char *problem, const char *arg) {
  fprintf(stderr, "vosk-run: %s%s\nTry 'vosk-run --help' for more information.\n", problem, arg);
  return 2;
}

/* What was printed must have arrived: a full disk or a closed standard
** output is no success. */
static int Finish(int result) {
  if (fflush(stdout) != 0 || ferror(stdout)) {
    fputs("vosk-run: the output could not be written\n", stderr);
    return 2;
  }
  return result;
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
  return Finish(0);
}

int main(int argc, char **argv) {
  /* Past a file-size limit a write fails and the engine reports it, keeping
  ** the old file; the signal's default would end the program mid-save. */
  signal(SIGXFSZ, SIG_IGN);
  output.file = stdout;
  errors.file = stderr;
  static const struct option kLongOptions[] = {
      {"help", no_argument, NULL, 'h'}, {"version", no_argument, NULL, 'V'}, {NULL, 0, NULL, 0}};
  const char *model = NULL;
  opterr = 0;
  int option;
  /* "+": the options end at the first file. */
  while ((option = getopt_long(argc, argv, "+hqm:", kLongOptions, NULL)) != -1) {
    switch (option) {
      case 'h':
        fputs(kUsage, stdout);
        return Finish(0);
      case 'V':
        return PrintVersion();
      case 'q':
        quiet = true;
        break;
      case 'm':
        model = optarg;
        break;
      default:
        if (optopt == 'm') return Usage("-m needs a model file", "");
        if (optopt != 0) {
          const char shown[3] = {'-', (char)optopt, '\0'};
          return Usage("unknown option ", shown);
        }
        return Usage("unknown option ", argv[optind - 1]);
    }
  }
  const int first = optind;
  const bool optionsEnded = first > 1 && strcmp(argv[first - 1], "--") == 0 && argv[first - 1] != model;
  /* An option after a file is a mistake worth naming; after "--" every
  ** argument is a file, whatever it starts with. */
  for (int i = first; i < argc && !optionsEnded; ++i)
    if (argv[i][0] == '-' && argv[i][1] != '\0') return Usage("unknown option ", argv[i]);
  conversing = isatty(STDIN_FILENO);
  /* A long report reaches standard error in lines, not a byte per write. */
  static char errorBuffer[BUFSIZ];
  setvbuf(stderr, errorBuffer, _IOLBF, sizeof errorBuffer);
  QuorvelEngine_SetReportHook(OnReport, NULL);
  callNotices = !quiet;
  if (!QuorvelEngine_Initialize(&engine)) {
    Drain(true, NULL);
    fputs("vosk-run: the engine did not start\n", stderr);
    return 2;
  }
  Drain(!quiet, NULL);
  QuorvelEngine_SetPromptHook(AnswerQuestion, NULL);
  CatchInterrupts();
  bool opened;
  if (model != NULL) {
    FILE *file = OpenForReading(model);
    opened = file != NULL;
    if (!opened) fprintf(stderr, "vosk-run: %s was not opened; the scripts were not run\n", model);
    if (opened) {
      fclose(file);
      char resolved[PATH_MAX];
      /* A model that failed to open shows why (its reports), also under
      ** -q, and no script runs. One that opened with faults in its file
      ** is open: the faults count for the exit status and the scripts
      ** still run. */
      Engage(!quiet, NULL);
      char named[PATH_MAX];
      const char *path = EnginePath(Absolute(model, resolved), named, sizeof named);
      opened = path != NULL && QuorvelEngine_OpenModel(engine, path);
      Check(opened, !quiet, NULL);
      if (!opened) fprintf(stderr, "vosk-run: %s did not open; the scripts were not run\n", model);
    }
  } else {
    Engage(!quiet, NULL);
    opened = Check(QuorvelEngine_NewModel(engine, "Main_model"), !quiet, NULL);
    if (!opened) fputs("vosk-run: the new model reported errors; the scripts were not run\n", stderr);
  }
  /* Should opening the model end the session all the same (the engine
  ** refuses a model file's Quit, so it should not), what was not run is
  ** told; the call succeeded, so the status stays. */
  if (opened && sessionEnded)
    fprintf(stderr, "vosk-run: the model's file %s ended the session (Quit); %s\n", model,
            first >= argc ? "standard input was not read" : "the scripts were not run");
  if (opened && !sessionEnded) {
    if (first >= argc) {
      if (conversing) Converse(stdin, false);
      else SendStandardInput(false);
    }
    for (int i = first; i < argc && !sessionEnded; ++i) {
      const bool filesAfter = i + 1 < argc;
      if (strcmp(argv[i], "-") != 0) ReadScript(argv[i], filesAfter);
      else if (conversing) Converse(stdin, filesAfter);
      else SendStandardInput(filesAfter);
    }
  }
  /* Output files still open (a transcript, a log) are closed by the
  ** shut-down, whose messages no call shows any more: its failure (a file
  ** a full disk kept from being written) is told here, and counts. */
  if (!QuorvelEngine_Terminate(&engine)) {
    fputs("vosk-run: the engine reported an error as it closed; an output file still open may not be written\n",
          stderr);
    status = 1;
  }
  return Finish(status);
}
