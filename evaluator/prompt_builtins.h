/*
** prompt_builtins.h - ASKMSGTEXT and ASKMSGNUMBER: a question with a text
** box put to the host, element by element over array arguments.
**
** The question goes through one asker. The engine's own asker is the prompt
** hook AskUserText, which gives no answer, so every question element comes
** out Empty; a host installs an asker that answers through the C API. An
** answer is a Text in text mode (ASKMSGTEXT); in number mode (ASKMSGNUMBER)
** it is read as a formatted literal, else parsed as a definition of the
** object being computed, and the error state is cleared after it.
*/
#ifndef VOSK_EVALUATOR_PROMPT_BUILTINS_H
#define VOSK_EVALUATOR_PROMPT_BUILTINS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Answer-buffer size used when the maximum length is 0. */
inline constexpr int32_t kDefaultAnswerLength = 2048;

/* Puts one question; answers true with its answer in the buffer of
** answerCapacity bytes (ended by a NUL, or by the end of the buffer), or
** false for no answer. */
using PromptAsker = bool (*)(const Tex &question, const Tex &title, int32_t maximum, const char *defaultText,
                             int32_t numberMode, char *answer, size_t answerCapacity);
/* Replaces the asker (null puts back the engine's own); answers the
** previous one. */
PromptAsker InstallPromptAsker(PromptAsker asker);

/* The asker's mode for a yes/no question of the engine's own ("Go on
** reading", "Change the Definition"): the answer is read by its first
** letter, Y or N in either case; any other answer, or none, takes the
** default. */
inline constexpr int32_t kYesNoQuestionMode = 2;

/* Puts a yes/no question to the host's asker. Answers false, and leaves
** yes alone, when the host installed no asker: the engine then asks in its
** own output as before. answered, when given, tells whether the host gave
** an answer at all (a host with no one to ask gives none, and the default
** then stands). */
bool AskHostYesNo(const char *question, int32_t length, bool defaultYes, bool &yes, bool *answered = nullptr);
/* Whether the host installed an asker that AskHostYesNo puts questions to. */
bool HostAskerInstalled();
/* Puts a question with a text answer (a file name) to the host's asker,
** offering defaultText. False when the host installed no asker or gave no
** answer; else true with the answer. */
bool AskHostText(std::string_view question, const std::string &defaultText, std::string &answer);

/* One question per element: the array abstraction takes the outermost index
** with the smallest id among the array arguments (looked at in the order
** question, title, maximum, default; a later one with an equal id takes
** over with its length). The maximum must be a Number, the question and
** title Texts: else the argument is reported as any built-in's argument of
** the wrong kind (an evaluation error) and nothing is asked; a default that
** is no Text is printed to text. */
void AskUserValue(const Value &question, const Value &title, const Value &maximum, const Value &defaultValue,
                  uint8_t numberMode, Value &result);

/* ASKMSGNUMBER over its evaluated tuple (question, title, default): the
** title and default are empty texts when left out, the maximum 0. */
void EvalAskMsgNumber(const Value &arguments, Value &result);

/* Installs ASKMSGTEXT's and ASKMSGNUMBER's family evaluators. */
void ConnectPromptBuiltins();

}  // namespace vosk

#endif  // VOSK_EVALUATOR_PROMPT_BUILTINS_H
