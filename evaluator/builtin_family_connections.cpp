/*
** builtin_family_connections.cpp - one start-up step for the built-in
** families of the text files, prompts, name lookup and time offsets, and
** the evaluation of Time steps.
*/
#include "evaluator/builtin_family_connections.h"

#include "evaluator/dynamic_evaluation.h"
#include "evaluator/name_lookup_builtins.h"
#include "evaluator/prompt_builtins.h"
#include "evaluator/text_file_builtins.h"
#include "evaluator/time_offsets.h"

namespace vosk {

void ConnectFileTextAndTimeBuiltins() {
  ConnectTextFileBuiltins();
  ConnectPromptBuiltins();
  ConnectNameLookupBuiltins();
  ConnectTimeOffsets();
  ConnectDynamicEvaluation();
}

}  // namespace vosk
