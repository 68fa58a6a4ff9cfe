/*
** vosk.h - the flat C API of the Vosk engine.
**
** A host keeps one handle variable of type void*. QuorvelEngine_Initialize
** and QuorvelEngine_Terminate take its address; every other call takes its
** value. Each call runs to completion on the caller's thread; the engine
** holds one model at a time and is not to be called from two threads at
** once. Texts are 8-bit C strings. Calls that act on the model answer true
** when nothing went wrong, except QuorvelEngine_RenameObject, which answers
** true once it found the object, whatever the renaming then reported (a
** name in use, an invalid name): read QuorvelEngine_GetError after it,
** and QuorvelEngine_OpenModel and QuorvelEngine_AddModule, which answer
** true once the model is open or the module added, although lines of the
** file did not read or definitions it holds failed to install (each is
** reported, and the error code gives the worst of them; a definition waits
** until it is used). A false answer of QuorvelEngine_OpenModel leaves no
** model open.
** QuorvelEngine_ReadFile fails when a statement of the file or a definition
** it gave reported an error, also when the reading went on after it; a
** definition left failing by an earlier call and reported again does not
** fail it.
** Names are looked up by their first 20 characters, in any case. A text
** given to QuorvelEngine_SetAtt holds at most 255 characters (a longer one
** is refused with "Attribute longer than 255 characters", error code 4);
** a file path holds at most 255 characters.
**
** Before Initialize and after Terminate every call answers false, 0 or
** error code 20 and touches nothing, except QuorvelEngine_RequestBreak,
** QuorvelEngine_SetPromptHook, QuorvelEngine_SetReportHook, TryIt and WEP,
** which need no engine.
** Initialize on a started engine keeps it and closes the open model.
**
** QuorvelEngine_GetError: the error code of the last call, from the most
** serious class of message the call reported (a message the call wrote
** counts even when a later statement of the same call cleared it):
**    0  no error
**    2  a warning only (the call still answered true)
**    4  a command error (a statement or argument the engine cannot take)
**    5  a syntax error in a statement or a definition (a text that does
**       not scan, such as "(@)", included)
**    6  an evaluation error
**    7  an internal error
**    8  a resource error (out of memory, a limit of the engine reached)
**    9  an unknown name
**   10  a quiet abort (the user stopped an evaluation or declined a question)
**   20  the handle is not initialised
** When several classes were reported the code is the first of 8, 7, 5, 4,
** 6, 9, 2, 10 that applies.
**
** Output: everything the engine writes goes to one buffer, lines ended by
** CR LF. QuorvelEngine_GetOutputSize answers the bytes collected (a buffer
** of that size plus one takes them in one call); while the output is being
** read in pieces it still counts the pieces already taken, and is 0 once
** everything has been taken.
** QuorvelEngine_GetOutput copies at most bufferSize - 1 bytes and a NUL. It
** answers the count with the NUL when everything fits at once; a full
** buffer (the answer equals bufferSize) means that more output may follow:
** call it again with the same size; the last piece answers its byte count
** without the NUL, and a call with nothing left answers 1 (an empty text).
** Output that exactly fills the buffer (GetOutputSize plus one) also
** answers bufferSize, so a host that reads until a smaller answer makes
** one more call, which answers 1. QuorvelEngine_GetAtt copies likewise and answers the
** text's length (no NUL counted) when it fits, bufferSize for a full piece.
** Both terminate the buffer (an empty text) when they answer 0.
**
** Limits on deep input. No input ends the host's process:
** - An expression nests at most 500 levels (brackets, lists, calls, unary
**   operators, If forms, ";" sequences); deeper text is refused with the
**   message "Expression too deeply nested" (error code 5). A chain of one
**   binary operator level (1+1+...+1, a&b&...) does not nest: its length
**   is limited only by memory.
** - Evaluation that must recurse (a chain of objects each defined by the
**   next, calls within calls) goes on past the end of the calling thread's
**   stack on stack segments of the engine's own, up to 128 MB more per
**   thread, so a chain as long as the object map allows (15,358 objects)
**   evaluates on any host thread; deeper evaluation (a recursive function
**   that never ends) stops with "Evaluation too deeply nested" (error
**   code 6) and the engine goes on.
** - Modules nested to any depth are read, saved in either format and
**   closed on any host thread: the walks over the module tree go on on the
**   same stack segments. Should those be spent, the save is refused with
**   "Modules too deeply nested" (error code 4), writing nothing.
** - What a call needs of the host's thread: about 8 KB of stack left where
**   it is made. A call made with less than 1 MB left runs whole on a stack
**   segment of the engine's own (a prompt or report hook it calls runs
**   there too), so a thread of the least stack the system allows
**   (PTHREAD_STACK_MIN, 16 KB on Linux) may call every function.
*/
#ifndef VOSK_VOSK_H
#define VOSK_VOSK_H

#include <stdint.h>

#ifdef __cplusplus
#include <cstdint>
extern "C" {
#else
#include <stdbool.h>
#endif

#if defined(__GNUC__)
#define VOSK_API __attribute__((visibility("default")))
#else
#define VOSK_API
#endif

VOSK_API bool QuorvelEngine_Initialize(void **handle);
VOSK_API bool QuorvelEngine_Terminate(void **handle);
VOSK_API int32_t QuorvelEngine_GetError(void *handle);

VOSK_API bool QuorvelEngine_NewModel(void *handle, const char *modelName);
VOSK_API bool QuorvelEngine_OpenModel(void *handle, const char *filePath);
VOSK_API bool QuorvelEngine_AddModule(void *handle, const char *filePath, uint8_t hostFlag);
VOSK_API bool QuorvelEngine_ReadFile(void *handle, const char *filePath);
VOSK_API bool QuorvelEngine_SaveFile(void *handle, const char *moduleName, const char *filePath);
VOSK_API bool QuorvelEngine_CloseModel(void *handle);
VOSK_API bool QuorvelEngine_SaveModel(void *handle, const char *filePath);

VOSK_API bool QuorvelEngine_CreateObject(void *handle, const char *moduleName,
                                         const char *className, const char *objectName);
VOSK_API bool QuorvelEngine_DeleteObject(void *handle, const char *objectName);
VOSK_API bool QuorvelEngine_RenameObject(void *handle, const char *objectName,
                                         const char *newName);
VOSK_API bool QuorvelEngine_SetAtt(void *handle, const char *objectName,
                                   const char *attributeName, const char *text);
VOSK_API int32_t QuorvelEngine_GetAtt(void *handle, const char *objectName,
                                      const char *attributeName, char *buffer,
                                      int32_t bufferSize);

VOSK_API bool QuorvelEngine_SendCommand(void *handle, const char *commandText);
VOSK_API int32_t QuorvelEngine_GetOutput(void *handle, char *buffer, int32_t bufferSize);
VOSK_API int32_t QuorvelEngine_GetOutputSize(void *handle);

/* Answers true once a statement that quits (Quit, agreed to) ran: the user
** ended the session, and a host that runs statements for a user sends no
** more. The engine stops reading there: no later statement of the command
** text or script file, or of the files that read it, runs. The model stays
** as it was (a host may still save or close it). The answer stays true until
** QuorvelEngine_Terminate; false before Initialize and after Terminate. */
VOSK_API bool QuorvelEngine_HasQuit(void *handle);
/* Answers what ended the session, for a host that tells its user: 0 while
** it goes on (HasQuit false), 1 the user's own Quit (typed, in a file read,
** or run by EvaluateScript), 2 a statement that closed the top module at the
** command input ("Close Main_model", typed or run by EvaluateScript), which
** ends the session as a Quit does without being one. Stays until
** QuorvelEngine_Terminate; 0 before Initialize and after Terminate. */
VOSK_API int32_t QuorvelEngine_SessionEnd(void *handle);

/* Asks the running evaluation to stop, as a user break: the engine polls
** for it while it evaluates and stops with its abort message. Safe to call
** from a signal handler or another thread; a request made while nothing
** runs stops the next evaluation at its first poll. A request no
** evaluation took ends at QuorvelEngine_Terminate, and one made while no
** engine runs is dropped when the next starts. */
VOSK_API void QuorvelEngine_RequestBreak(void);

/*
** The prompt hook: the built-ins ASKMSGTEXT and ASKMSGNUMBER of a model put
** their question to it, one call per question (a question over an index
** asks once per element). question and title are the texts to show,
** defaultText the answer to offer, maximumLength the longest answer wanted
** (2048 when the model left it open); numberMode is 0 for ASKMSGTEXT, whose
** result is the answer as a text, and 1 for ASKMSGNUMBER, whose answer is
** read as a number, or as a definition that is then computed ("6 * 7"
** gives 42). The hook writes its answer as a C text into answer
** (answerCapacity bytes, the terminator included) and returns
** true; it returns false to give no answer, and the result is then Empty.
** While a hook is installed the engine's own yes/no questions go to it too,
** with numberMode 2 and an empty title, instead of into the output
** ("Go on reading <file>" after an error in a script file, "Change the
** definition" after a value failed its check): the default is "Yes" or
** "No", an answer starting with Y or N (either case) decides, and any
** other answer or none takes the default. An error in an object's
** definition asks nothing: it is reported, and the definition is changed
** as any other statement changes it. One question
** acts only on an answer: the offer to create (or rename) a name that a
** definition uses but no object holds ("...create the Variable Yeer") makes
** nothing when the hook gives no answer, and the name is reported unknown.
** A statement that makes an object and gives no name that reads
** ("Variable" alone, "Variable 1A") asks the hook for one, when its
** command text holds no more lines, with numberMode 0, the question "Name
** for the new <class>" and the name offered as defaultText: the answer is
** read as the name, once; with no answer, or an empty one, the statement
** does what it does in a script file (the offered name when the statement
** gave none, nothing made after a read error), and a warning names the
** name taken ("No name was given for the new Variable: it is named
** Object1"). The other arguments a statement lacks are asked the same
** way, once each: the new identifier of
** "Rename X" ("Variable X new identifier", nothing offered), the object a
** command works on ("Object to move" for Move; "Attribute" and "Class"
** for Editlink), with the object a terminal would offer as defaultText.
** With no answer the statement does what it does in a script file: nothing
** is renamed or moved, and a report (error code 4) says what was not given
** ("No object to move was given, ..."). A host that installed no hook
** gets the same as one whose hook gives no answer. A word given where a
** yes or no is wanted is reported as in a script file, and the question
** then put to the hook.
** context is what the host gave with the hook. The hook runs on the thread
** of the call that evaluates the model and must not call the engine; a
** QuorvelEngine_Terminate from within it answers false and leaves the
** engine running, and so does a QuorvelEngine_Initialize from within it
** while the engine starts (a start-up file that asks). A call the hook
** makes anyway answers for itself, and leaves the error code of the call
** that asked as it was.
*/
typedef bool (*QuorvelEngine_PromptHook)(void *context, const char *question, const char *title,
                                         const char *defaultText, int32_t maximumLength,
                                         int32_t numberMode, char *answer, int32_t answerCapacity);
/* Installs the prompt hook for every later question of this process, before
** or after QuorvelEngine_Initialize; it stays across Terminate. A null hook
** puts back the engine's own, which gives no answer. */
VOSK_API void QuorvelEngine_SetPromptHook(QuorvelEngine_PromptHook hook, void *context);

/*
** The report hook: the engine calls it as it writes each report of an
** error or a warning into the output, so that a host can keep reports
** apart from results without reading message texts. It is called with the
** report's error code just before the report's first character, and with 0
** just after its last line. The code is the one QuorvelEngine_GetError
** gives for the report's class (2 a warning, 4 to 9 the errors), or 1 for
** an error that the call's error code does not count (an error in a
** function's parameter declaration). Everything
** in the output when the hook is called with a code came before the
** report; everything in it when it is called with 0 belongs to the report
** (taken as the hook is called, each part is whole). The hook may take the
** output with QuorvelEngine_GetOutput and read QuorvelEngine_GetOutputSize,
** and must call nothing else of the engine. Reports written into a text the
** engine builds from its own output are not told; a report inside a report
** (rare: a missing catalogue text) is told as part of the outer one.
** context is what the host gave with the hook.
*/
typedef void (*QuorvelEngine_ReportHook)(void *context, int32_t errorCode);
/* Installs the report hook for every later report of this process, before
** or after QuorvelEngine_Initialize; it stays across Terminate. A null hook
** removes it. */
VOSK_API void QuorvelEngine_SetReportHook(QuorvelEngine_ReportHook hook, void *context);

/* Smoke-test export: answers a * 100 + b. */
VOSK_API int32_t TryIt(int32_t a, int32_t b);
VOSK_API int32_t WEP(int32_t reserved);

#ifdef __cplusplus
}
#endif

#endif /* VOSK_VOSK_H */
