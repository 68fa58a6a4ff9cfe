// script_reading.h - reading script files and text model files, adding
// module files to the open model, and the version statement.
//
// A script file and a text model file are the same thing to the engine: a
// sequence of statements run through the statement dispatcher. A file whose
// first line opens an XML document goes to the XML model reader instead.
// Reads nest: a file may read another one; the model is finished (module
// membership rebuilt, pending definitions installed) only when the
// outermost read ends.
#ifndef VOSK_SCRIPTS_SCRIPT_READING_H
#define VOSK_SCRIPTS_SCRIPT_READING_H

#include <cstdint>
#include <string_view>

#include "runtime/file_spec.h"
#include "runtime/oid_list.h"
#include "runtime/tex.h"
#include "scripts/io_channels.h"
#include "vosk/shared_records.h"

namespace vosk {

// Command id every reader passes (the read command's).
inline constexpr int32_t kReadCommandId = 10;

// Opens the file as the current input and reads it to its end. Does
// nothing while the engine is prompting interactively; a spec without a
// path takes the file name from the statement.
void ReadScriptFile(int32_t commandId, FileSpec spec);
void ReadScriptStream(IoChannel channel);
// Whether the file the last finished ReadScriptFile read was an XML model
// file (after nested reads, the outermost one).
bool LastReadWasXml();
void ReadFileForHost(const FileSpec &spec);


ObjectId AddModuleFromText(const Tex &fileReference);
ObjectId AddModuleFile(const FileSpec &spec);
// As AddModuleFile, reading the file again even when it is already loaded.
ObjectId AddModuleForHost(const FileSpec &spec);

// The module files read since the model was made or opened, and the
// references to linked files that were not found.
void ClearReadFileLists();
// Drops the first file recorded as holding the module, so that a deleted
// module's file can be added again, and the references it kept.
void ForgetModuleFile(ObjectId module);
bool ModuleInputFlag();
bool SetModuleInputFlag(bool on);

// The version statement: reads the rest of the line as major.minor.patch.
void VersionStatement();
// Applies a version text: a newer major version than ours is reported
// (reading goes on); from 2 on "." no longer joins identifiers; files older
// than 2.5 read with legacy line joining; from 3.2 on attribute texts may
// be in the exact form (scripts/exact_text_form.h).
void ApplyVersionText(std::string_view text);
// The major and minor numbers of a version text ("3.1.0"); a part not
// given is 0.
void ParseVersionText(std::string_view text, int32_t &major, int32_t &minor);


// The XML model reader (a neutral default until it exists: nothing is read
// and the channel is closed).
using XmlModelReader = void (*)(IoChannel channel);
XmlModelReader InstallXmlModelReader(XmlModelReader reader);

}  // namespace vosk

#endif
