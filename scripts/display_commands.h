// display_commands.h - the commands that show objects, values, input trees
// and object lists on the current output channel, and that select, enter
// and leave objects.
//
// DisplayObject, the object store's ShowObject, is also the per-object step
// of the object writer (model-file text form in mode 14) and the display of
// an object named alone.
#ifndef VOSK_SCRIPTS_DISPLAY_COMMANDS_H
#define VOSK_SCRIPTS_DISPLAY_COMMANDS_H

#include <cstdint>

#include "scripts/command_table.h"
#include "vosk/shared_records.h"

namespace vosk {

// Mode 0 mid value, 1 probabilistic value, 14 definition: the full display;
// any other mode writes that attribute alone (nothing when it is empty).
void DisplayObject(ObjectId object, int32_t mode, bool relations);
// DisplayObject (object, 14, true) unless an abort is pending.
void ShowObjectFully(ObjectId object);
// The two evaluation-time lines; a total of 0 ms writes nothing.
void ShowEvaluationTimes(ObjectId object);
// Identifier, title and units, then " = " and the value; one line.
void ValueCommand(ObjectId object);
void RelatedObjectsCommand(ObjectId object);

// Command handlers of the command table.
void ShowCommand(const CommandCall &call);
void PrintObjectTextCommand(const CommandCall &call);
void ListObjectsCommand(const CommandCall &call);
void ValueCommandHandler(const CommandCall &call);
void RelatedCommand(const CommandCall &call);
void SelectCommand(const CommandCall &call);
void TreeCommand(const CommandCall &call);
void EvaluationTimesCommand(const CommandCall &call);
void AllRelatedObjectsCommand(const CommandCall &call);
void OpenCommand(const CommandCall &call);
void LeaveCommand(const CommandCall &call);

}  // namespace vosk

#endif
