// fake_engine.cpp - a stand-in engine library for testing the runner's binding.
//
// It exports the entry points the runner binds and nothing of the engine:
// a command is echoed back with CR LF line ends, and a command that starts
// with "fail" leaves error code 5. Output is handed out the way the engine's
// output buffer does when the host's buffer holds it whole: the bytes, a
// NUL, and a count of the bytes plus one.
#include <cstring>
#include <string>

#include "vosk/vosk.h"

namespace {

int32_t g_flag = 0;  // the initialised flag the handle points to
int32_t g_error = 0;
std::string g_output;

void Write(const std::string &text) {
  for (char c : text) {
    if (c == '\n') g_output += '\r';
    g_output += c;
  }
}

}  // namespace

bool QuorvelEngine_Initialize(void **handle) {
  *handle = &g_flag;
  g_flag = 1;
  g_error = 0;
  Write("fake engine started\n");
  return true;
}

bool QuorvelEngine_Terminate(void **handle) {
  g_flag = 0;
  *handle = nullptr;
  return true;
}

int32_t QuorvelEngine_GetError(void *handle) { return handle ? g_error : 20; }

bool QuorvelEngine_NewModel(void *, const char *name) {
  Write(std::string("model ") + name + "\n");
  return true;
}

bool QuorvelEngine_OpenModel(void *, const char *) { return true; }
bool QuorvelEngine_CloseModel(void *) { return true; }
bool QuorvelEngine_SaveModel(void *, const char *) { return true; }
bool QuorvelEngine_SaveFile(void *, const char *, const char *) { return true; }
bool QuorvelEngine_DeleteObject(void *, const char *) { return true; }
bool QuorvelEngine_CreateObject(void *, const char *, const char *, const char *) { return true; }
bool QuorvelEngine_SetAtt(void *, const char *, const char *, const char *) { return true; }
int32_t QuorvelEngine_GetAtt(void *, const char *, const char *, char *buffer, int32_t) {
  buffer[0] = '\0';
  return 0;
}

bool QuorvelEngine_SendCommand(void *, const char *text) {
  g_error = std::strncmp(text, "fail", 4) == 0 ? 5 : 0;
  Write(text);
  return g_error == 0;
}

int32_t QuorvelEngine_GetOutput(void *, char *buffer, int32_t size) {
  auto used = static_cast<int32_t>(g_output.size());
  if (used >= size) return 0;  // the runner always asks for all of it
  std::memcpy(buffer, g_output.data(), g_output.size());
  buffer[used] = '\0';
  g_output.clear();
  return used + 1;
}

int32_t QuorvelEngine_GetOutputSize(void *) { return static_cast<int32_t>(g_output.size()); }
