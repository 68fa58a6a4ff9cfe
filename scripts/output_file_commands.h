// output_file_commands.h - the save statement, the commands that open log
// and transcript files, and the channel and close commands.
#ifndef VOSK_SCRIPTS_OUTPUT_FILE_COMMANDS_H
#define VOSK_SCRIPTS_OUTPUT_FILE_COMMANDS_H

#include <cstdint>

#include "runtime/file_spec.h"
#include "runtime/oid_list.h"
#include "scripts/command_table.h"

namespace vosk {

// The save statement: with readArgs its words are read from the statement;
// copy leaves the model's remembered file and changed flag alone.
void SaveWithWriterCommand(bool readArgs, bool copy);
// Writes the listed objects in text form into the file (or, with
// selection, each module into its own file). Only a file written whole
// changes the engine state and, unless copy, the model's file.
void WriteObjectsToFile(FileSpec spec, bool selection, bool copy, bool currentModule, const OidList &list,
                        int32_t mode);
// The channel a command writes: 5, 31-33 read an optional channel word.
int32_t ChannelForCommand(int32_t id);

void SaveCommand(const CommandCall &call);
void WriteObjectsToFileCommand(const CommandCall &call);
void ChannelCommand(const CommandCall &call);
void CloseCommand(const CommandCall &call);

}  // namespace vosk

#endif
