// input_file_characters.cpp - a text file read as UTF-8 when it is UTF-8.
//
// The whole rest of the file is looked at before its first statement runs:
// a file is read in one character set throughout, and a character the
// engine cannot hold stops the file before anything of it was made.
#include "scripts/input_file_characters.h"

#include <string>

#include "runtime/file_failures.h"
#include "runtime/file_table.h"
#include "runtime/messages.h"
#include "runtime/system_texts.h"
#include "scripts/line_reader.h"

namespace vosk {

namespace {
constexpr int32_t kMessageFileUnheldCharacter = 41153;  // "%1%" file, "%2%" line, "%3%" character
}  // namespace

bool ReadInputFileInEngineCharacters(IoChannel channel, const FileSpec &spec) {
  const FileRef ref = ChannelFileRef(channel);
  std::string bytes;
  int error = 0;
  if (ReadRestOfFile(ref, bytes, error)) {
    if (!IsUtf8BeyondAscii(bytes)) return true;
    std::string engineText;
    UnheldCharacter unheld;
    if (!EngineTextFromSystem(bytes, engineText, unheld)) {
      CloseInputFileChannel();
      ReportUnheldCharacter(kMessageFileUnheldCharacter, spec.path.View(), unheld, MessageClass::CommandError);
      return false;
    }
    if (SubstituteFileContent(ref, engineText, error)) return true;
  }
  CloseInputFileChannel();
  ReportOpenFailure(spec.path.View(), FileOpenMode::Read, error);
  return false;
}

}  // namespace vosk
