// model_file_header.cpp - model-file header lines, the obfuscated-stream
// header and the XML sniff.
#include "scripts/model_file_header.h"

#include "host/model_state.h"
#include "objects/object_name_output.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/scrambling.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/system_services.h"
#include "scripts/channel_services.h"
#include "scripts/line_reader.h"
#include "scripts/xml_writer.h"

namespace vosk {

namespace {

constexpr const char *kPrematureEof = "Premature EOF";
constexpr const char *kBadFileFormat = "Bad file format";
constexpr const char *kBrowseModeOn = "BrowseModeOn";
constexpr int32_t kScriptCommandCategory = 3;
constexpr int32_t kVersionCommand = 70;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool obfuscated = false;
bool readOnly = false;

void HeaderError(const char *text) {
  ReportCText(text, MessageClass::CommandError);
  SetFileError(true);
}

// Reads up to n characters (stopping after a CR); answers what was read.
std::string ReadPiece(FileRef ref, int16_t n, bool &end) {
  PStr255 piece;
  int16_t count = n;
  FileReadLine(ref, count, piece, end);
  return std::string(piece.View().substr(0, static_cast<size_t>(count)));
}

}  // namespace

bool ObfuscationFlag() { return obfuscated; }
void SetObfuscationFlag(bool on) { obfuscated = on; }
bool ReadOnlyFlag() { return readOnly; }
void SetReadOnlyFlag(bool on) { readOnly = on; }

std::string KeyFieldOfState(uint32_t state) {
  std::string key;
  for (int i = 0; i < 4; ++i) {
    unsigned byte = (state >> (8 * i)) & 0xFFu;
    key.push_back(static_cast<char>('A' + (byte >> 4)));
    key.push_back(static_cast<char>('A' + (byte & 0x0Fu)));
  }
  return key;
}

uint32_t StateOfKeyField(std::string_view key) {
  uint32_t state = 0;
  for (int i = 0; i < 4 && static_cast<size_t>(2 * i + 1) < key.size(); ++i) {
    unsigned high = static_cast<unsigned char>(key[2 * i] - 'A');
    unsigned low = static_cast<unsigned char>(key[2 * i + 1] - 'A');
    state |= ((16u * high + low) & 0xFFu) << (8 * i);
  }
  return state;
}

void WriteObfuscatedHeader(FileRef ref, uint32_t state) {
  SetScrambling(ref, false, false);
  PStr255 text = PStrFrom(std::string(kObfuscatedMarker) + '\r' + KeyFieldOfState(state) +
                          std::string(kObfuscatedVersion));
  FileWriteString(ref, static_cast<int16_t>(text.Length()), text);
  SetScrambleState(ref, state);
  SetScrambling(ref, true, false);
}

void ReadObfuscatedHeader(FileRef ref, bool fromCommandInput) {
  SetScrambling(ref, false, false);
  if (fromCommandInput) {
    SetScrambleState(ref, CurrentScrambleConstants().initialState);
    SetScrambling(ref, true, true);
    return;
  }
  bool end = false;
  std::string key = ReadPiece(ref, kKeyFieldLength, end);
  if (key.size() < static_cast<size_t>(kKeyFieldLength) || end) {
    HeaderError(kPrematureEof);
    return;
  }
  std::string version = ReadPiece(ref, static_cast<int16_t>(kObfuscatedVersion.size()), end);
  if (version.size() < kObfuscatedVersion.size() || end) {
    HeaderError(kPrematureEof);
    return;
  }
  if (version != kObfuscatedVersion) {
    HeaderError(kBadFileFormat);
    return;
  }
  SetScrambleState(ref, StateOfKeyField(key));
  SetScrambling(ref, true, true);
}

void ObfuscatedStatement() {
  IoChannel input = Channels().currentInput;
  ReadObfuscatedHeader(ChannelFileRef(input), input == kCommandInputChannel);
  SetObfuscationFlag(true);
}

// The XML header: the root element with its attributes. The file layer
// closes the root when the channel closes.
static void WriteXmlModelFileHeader(XMLWriter &writer, ObjectId model) {
  PStr255 user, when;
  CurrentUserName(user);
  CurrentDateTimeText(when);
  writer.OpenTag("qorx");
  writer.Attribute("user", user.View());
  if (model != 0) {
    NameText project;
    project.Assign(ObjectIdentifierText(model).View());
    writer.NameAttribute("project", project);
  }
  writer.Attribute("generated", when.View());
  writer.AttributeRaw("softwareversion", VersionText());
  writer.AttributeRaw("software", "Qel");
  if (readOnly) writer.AttributeRaw("readonly", "1");
}

void WriteVersionStatement(std::string_view version) {
  WriteString(BuiltinObjectName(kScriptCommandCategory, kVersionCommand).View());
  WriteChar(' ');
  WriteString(version);
  EndOutputLine();
}

void WriteModelFileHeader() {
  ObjectId model = OpenModelId();
  IoChannel channel = CurrentOutputChannel();
  if (!obfuscated && channel == kXmlModelChannel && TheXmlWriter() != nullptr) {
    WriteXmlModelFileHeader(*TheXmlWriter(), model);
    return;
  }
  if (model != 0) {
    PStr255 user, when;
    CurrentUserName(user);
    CurrentDateTimeText(when);
    WriteString(LoadListString(kHeaderCommentOpen));
    WriteString(LoadListString(kHeaderWrittenBy));
    WriteString(user.View());
    WriteString(LoadListString(kHeaderFromModel));
    AppendObjectName(model, 0);
    WriteString(LoadListString(kHeaderOn));
    WriteString(when.View());
    WriteString(LoadListString(kHeaderCommentClose));
    EndOutputLine();
  }
  WriteVersionStatement(LoadListString(kFileVersionText));
  if (obfuscated) {
    FlushChannelBuffer(channel);
    WriteObfuscatedHeader(ChannelFileRef(channel), WriterInitialScrambleState());
  }
  if (readOnly) {
    FlushChannelBuffer(channel);
    EndOutputLine();
    WriteString(kBrowseModeOn);
    EndOutputLine();
  }
  EndOutputLine();
}

bool IsXmlFirstLine(std::string_view line) {
  if (line.starts_with("<?xml")) return true;
  return line.size() > 5 && line.starts_with("<qorx") && (line[5] == ' ' || line[5] == '>');
}

bool IsXmlModelFile(IoChannel channel) {
  FileRef ref = ChannelFileRef(channel);
  if (FileSize(ref) <= 0) {
    // What the line reader does at the end of its input.
    if (Channels().currentInput == channel) CloseInputFileChannel();
    return false;
  }
  // Only the first few bytes are looked at, and the file itself is rewound,
  // so a document with no line end at all is not swallowed here.
  std::string head;
  bool end = false;
  while (head.size() < kUtf8ByteOrderMark.size() + 6 && !end) {
    int16_t c = 0;
    FileReadChar(ref, c, end);
    if (end || c == '\r' || c == '\n') break;
    head.push_back(static_cast<char>(c));
  }
  // An editor's UTF-8 byte-order mark is no part of the text: the file is
  // rewound to just after it, so the first statement and the XML test see
  // the file's own first characters. Those bytes can begin no statement,
  // so no file read without the mark changes.
  int64_t start = 0;
  if (head.starts_with(kUtf8ByteOrderMark)) {
    start = static_cast<int64_t>(kUtf8ByteOrderMark.size());
    head.erase(0, kUtf8ByteOrderMark.size());
  }
  FileSeek(ref, start);
  ResetFileBuffer(ref);
  return IsXmlFirstLine(head);
}

}  // namespace vosk
