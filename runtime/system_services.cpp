// system_services.cpp - command stream wrappers, comma fields, the start-up
// model, resets, user name, date text and break polling.
#include "runtime/system_services.h"

#include <pwd.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/file_services.h"
#include "runtime/file_spec.h"
#include "runtime/file_table.h"
#include "runtime/host_hooks.h"
// The command channel belongs to the host layer; these wrappers are the
// file layer's only way to it.
#include "host/command_channel.h"

namespace vosk {

namespace {
constexpr int kStartupScriptMode = 10;
constexpr const char *kStartupFailureCaption = "Error: Qel cannot fully initialize";
// Steps between two polls of PeriodicAbortCheck, a power of two.
constexpr int32_t kAbortPollMask = 512 - 1;
}  // namespace

// Without a command channel (it could not be allocated) the input is empty
// and the output is dropped.
void CommandInputRead(int16_t, int32_t &count, unsigned char *buffer) {
  if (CommandInputStream *input = TheCommandInputStream())
    input->Read(buffer, count);
  else
    count = 0;
}

bool CommandInputPending() {
  CommandInputStream *input = TheCommandInputStream();
  return input != nullptr && input->HasMore();
}

void CommandOutputWrite(const PStr255 &text, int32_t) {
  if (CommandOutputBuffer *output = TheCommandOutputBuffer()) output->WriteString(text);
}

void CommandOutputChar(char character, int32_t) {
  if (CommandOutputBuffer *output = TheCommandOutputBuffer()) output->WriteChar(character);
}

void PStrField(PStr255 &output, const PStr255 &text, int n, char separator) {
  std::string_view t = text.View();
  size_t start = 0;
  size_t end = 0;
  bool found = n >= 1;
  for (int field = 1; found && field <= n; ++field) {
    if (field > 1) {
      // The separator that ended the previous field opens this one.
      if (end >= t.size()) {
        found = false;
        break;
      }
      ++end;
    }
    start = end;
    while (end < t.size() && t[end] != separator) ++end;
  }
  PStrAssign(output, found ? t.substr(start, end - start) : std::string_view());
}

void PStrCommaField(PStr255 &output, const PStr255 &text, int n) { PStrField(output, text, n, ','); }

int32_t PStrCommaFieldNumber(const PStr255 &text, int n) {
  PStr255 field;
  PStrCommaField(field, text, n);
  int32_t number = 0;
  if (!PStrToLong(field, number)) return 0;
  return number;
}

void LoadStartupModel() {
  std::string name = Services().catalogueText(kStartupModelFile);
  FileSpec spec;
  PStrAssign(spec.path, Services().homeDirectoryPath(name));
  if (!name.empty() && FileExists(spec.path, spec.volumeRef)) {
    Services().readScriptFile(kStartupScriptMode, spec);
    return;
  }
  std::string text = name + Services().catalogueText(kStartupModelMissing);
  Services().reportText(text, MessageClass::ResourceError);
  ShowMessageBoxHook(kStartupFailureCaption, text);
}

void ResetValue(Value &value) { value.Clear(); }

void ResetValueAt(int32_t, Value &value) { ResetValue(value); }

void ReleaseTexBody(TexRep *body, int32_t, int32_t) { TexRepRelease(body); }

TexRep *TexBodyOrNull(const Tex &text) { return text.IsEmpty() ? nullptr : text.Body(); }

void TexCopyNormalized(Tex &destination, Tex source) {
  if (source.IsEmpty())
    destination.Release();
  else
    destination = source;
}

void TextValueTex(Tex &output, const Value &value) {
  if (value.payload.pointer == nullptr)
    output.Release();
  else
    output = ValueAsText(value);
}

void SwapByteBlockWords(MemHandle handle) {
  if (handle == nullptr || HandleSize(handle) < 12) return;
  auto *block = static_cast<unsigned char *>(HandleData(handle));
  for (int word = 0; word < 6; ++word) {
    unsigned char low = block[2 * word];
    block[2 * word] = block[2 * word + 1];
    block[2 * word + 1] = low;
  }
}

PStr255 &ClearPStr(PStr255 &text) {
  text.bytes[0] = 0;
  return text;
}

void CurrentUserName(PStr255 &output) {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd entry;
  struct passwd *found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_name == nullptr) {
    PStrAssign(output, {});
    return;
  }
  PStrAssign(output, found->pw_name);
}

void CurrentDateTimeText(PStr255 &output) {
  // The C library's ctime form, spelled out so that no locale changes it.
  static const char *const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  time_t now = time(nullptr);
  struct tm local;
  if (localtime_r(&now, &local) == nullptr) {
    PStrAssign(output, {});
    return;
  }
  char text[64];
  int n = std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d", kDays[local.tm_wday % 7],
                        kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec, local.tm_year + 1900);
  PStrAssign(output, std::string_view(text, n > 0 ? static_cast<size_t>(n) : 0));
}

bool UserBreakRequested() {
  bool requested = false;
  PollUserBreak(requested);
  return requested;
}

void PeriodicAbortCheck(int32_t step) {
  // Only the poll's side effect counts: a break raises the abort flag, which
  // the caller's loop then sees.
  if ((step & kAbortPollMask) == 0) (void)Services().isAborted();
}

}  // namespace vosk
