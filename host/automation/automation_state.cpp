// automation_state.cpp - the automation-wide state, its error texts, the
// shared begin- and end-call steps and the text conversions.
#include "host/automation/automation_state.h"

#include <cctype>
#include <iterator>
#include <new>
#include <vector>

#include "host/command_channel.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/string_list_catalogue.h"
#include "vosk/vosk.h"

namespace vosk {

namespace {

// Code outside this source file reaches the state through TheAutomationState.
AutomationState g_state;

struct ErrorTextRow {
  int16_t code;
  const char16_t *text;
};

// Rows are found by their code, not by position, so the gap from 11 to 19 needs no filler:
// AutomationErrorText(15) gives an empty view. The views refer to literals and stay valid for the
// whole run.
const ErrorTextRow kErrorTexts[] = {
    {0, u"OK"},
    {1, u"Unimplemented"},
    {2, u"Warning"},
    {3, u"Lexical error"},
    {4, u"Statement error"},
    {5, u"Expression error"},
    {6, u"Execution error"},
    {7, u"System error"},
    {8, u"Fatal error"},
    {9, u"Undefined variable error"},
    {10, u"Aborted"},
    {20, u"Quorvel is uninitialized"},
    {21, u"Bad parameter passed"},
    {22, u"Value not found in index"},
    {23, u"Illegal position in index"},
    {24, u"Subscripts must be an array of variants"},
    {25, u"Subscript cannot be accessed"},
    {26, u"Lower bound of subscript array inaccessible"},
    {27, u"Upper bound of subscript array inaccessible"},
    {28, u"Must specify at least one element in table"},
    {29, u"Position specified is out of bounds"},
    {30, u"Position does not exist"},
    {31, u"Illegal position specified in table"},
    {32, u"Index object not found"},
    {33, u"Illegal index number specified"},
    {34, u"Definition table not found"},
    {35, u"Attribute could not be retrieved"},
    {36, u"Attribute could not be set"},
    {37, u"Could not retrieve result"},
    {38, u"Could not get result table"},
    {39, u"Module/Model/Script could not be found"},
    {40, u"Object could not be created"},
    {41, u"Invalid name for object"},
    {42, u"Object name already in use"},
    {43, u"Current module could not be retrieved"},
    {44, u"Module could not be set"},
    {45, u"Model could not be created"},
    {46, u"Model/Module could not be saved"},
    {47, u"Illegal command"},
    {48, u"Invalid object class"},
    {49, u"There is no model in memory to save"},
    {50, u"Safe-array has incorrect size or number of dimensions"},
    {51, u"Element position is non-numeric"},
    {52, u"Specified name is not an index of the array"},
    {53, u"Insufficient memory"},
};

// The cast matters for characters above 127: where char is signed they are negative, and
// std::isspace is undefined for such values.
bool IsCSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void TrimTrailingSpace(std::string &s) {
  while (!s.empty() && IsCSpace(s.back())) s.pop_back();
}

}  // namespace

AutomationState &TheAutomationState() { return g_state; }

std::u16string_view AutomationErrorText(int32_t code) {
  for (const ErrorTextRow &row : kErrorTexts)
    if (row.code == code) return row.text;
  return {};
}

// Run before a member's work, so that what CaptureMemberOutput collects afterwards belongs to that
// member alone. The log, the photo flag, the open flags and the engine handle keep their values.
void ClearAutomationState() {
  ClearErrorState();
  ResetCommandOutput();
  g_state.outputText.clear();
  g_state.errorCode = 0;
}

// Lone CR and lone LF become CR LF; "~" a blank; trailing white space goes.
std::string EngineOutputForHost(std::string_view raw) {
  std::string out;
  // The extra 16 only leaves room for a few widened line ends; the string still grows when there
  // are more.
  out.reserve(raw.size() + 16);
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '\r') {
      out += "\r\n";
      // The LF of a CR LF pair is stepped over, otherwise the pair would come out as two line
      // ends. "a\r\nb" stays as it is, while "a\n\rb" yields two breaks.
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c == '~' ? ' ' : c;
    }
  }
  TrimTrailingSpace(out);
  return out;
}

// Leading codes 1 to 32 skipped; only a lone LF widened (a lone CR stays).
std::string MemberOutputForHost(std::string_view raw, bool keepLeading) {
  size_t start = 0;
  // A NUL stops the skipping, since only codes from 1 count. With " \t\nMid" the start moves to 3
  // and the result is "Mid".
  while (!keepLeading && start < raw.size() && static_cast<unsigned char>(raw[start]) >= 1 &&
         static_cast<unsigned char>(raw[start]) <= 32)
    ++start;
  std::string out;
  out.reserve(raw.size() + 16);
  for (size_t i = start; i < raw.size(); ++i) {
    char c = raw[i];
    // The test for i == start keeps raw[i - 1] from being read before the text when an LF is the
    // first character, which happens only with keepLeading.
    if (c == '\n' && (i == start || raw[i - 1] != '\r')) {
      out += "\r\n";
    } else {
      out += c == '~' ? ' ' : c;
    }
  }
  TrimTrailingSpace(out);
  return out;
}

// Overwrites the code and OutputText of the previous call. With no output, raw stays empty and
// OutputText becomes empty too.
void CaptureMemberOutput(bool skipCode, bool keepLeading) {
  g_state.errorCode = skipCode ? 0 : static_cast<int16_t>(QuorvelEngine_GetError(g_state.engineHandle));
  int32_t size = QuorvelEngine_GetOutputSize(g_state.engineHandle);
  std::string raw;
  if (size > 0) {
    // One byte more than the size, so the one call takes everything.
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
    QuorvelEngine_GetOutput(g_state.engineHandle, buffer.data(), size + 1);
    // Assigned as a C string, so the text ends at the first NUL; the zero-filled extra byte
    // provides one when the output itself has none.
    raw = buffer.data();
  }
  g_state.outputText = MemberOutputForHost(raw, keepLeading);
}

NameText BstrToNameText(com::BSTR text) { return HostNameText(com::AnsiFromBstr(text)); }

// Only blanks are removed, and only at the end; a name of blanks alone becomes an empty text.
com::BSTR NameTextToBstr(const NameText &name) {
  std::string_view chars = name.View();
  while (!chars.empty() && chars.back() == ' ') chars.remove_suffix(1);
  return NewBstrFromAnsi(chars);
}

com::BSTR TexToBstr(const Tex &text) { return NewBstrFromAnsi(text.View()); }

// Goes through a C string, so anything after an embedded NUL is dropped.
Tex BstrToTex(com::BSTR text) { return TexFromCString(com::AnsiFromBstr(text).c_str()); }

std::string FixPathSeparators(std::string path) {
  for (char &c : path)
    if (c == '/') c = '\\';
  return path;
}

// The placeholder in the catalogue text is filled in before reporting, so the message carries the
// name. It is reported as a command error; no automation code is set here.
void ReportUnknownName(const NameText &name) {
  std::string message = LoadListString(kNameMeansNothing);
  SubstituteParameter(message, kPlaceholderWord.item, NameTextDisplayForm(name).View());
  ReportText(message, MessageClass::CommandError);
}

// The caller owns the BSTR and must free it or hand it on, for instance to WriteBstrResult.
com::BSTR NewBstr(std::u16string_view text) {
  com::BSTR b = com::BstrFromWide(text);
  if (b == nullptr) throw std::bad_alloc();
  return b;
}

com::BSTR NewBstrFromAnsi(std::string_view text) { return NewBstr(com::AnsiToWide(text)); }

}  // namespace vosk
