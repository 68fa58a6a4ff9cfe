// engine_library.cpp - binding the flat C API of libvosk.so with dlopen/dlsym.
#include "tests/script_runner/engine_library.h"

#include <dlfcn.h>

#include <algorithm>
#include <vector>

namespace vosk::scripttest {

std::unique_ptr<EngineLibrary> EngineLibrary::Load(const std::string &path,
                                                   std::string &error) {
  std::unique_ptr<EngineLibrary> engine(new EngineLibrary);
  engine->library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (engine->library_ == nullptr) {
    const char *why = dlerror();
    error = "cannot load engine library " + path + ": " + (why ? why : "unknown reason");
    return nullptr;
  }
  // Every entry point is bound up front, so that a library that lacks one
  // fails before any script runs rather than in the middle of a file.
  struct Binding {
    const char *name;
    void *target;
  };
  const Binding bindings[] = {
      {"QuorvelEngine_Initialize", &engine->initialize_},
      {"QuorvelEngine_Terminate", &engine->terminate_},
      {"QuorvelEngine_GetError", &engine->get_error_},
      {"QuorvelEngine_NewModel", &engine->new_model_},
      {"QuorvelEngine_OpenModel", &engine->open_model_},
      {"QuorvelEngine_CloseModel", &engine->close_model_},
      {"QuorvelEngine_SaveModel", &engine->save_model_},
      {"QuorvelEngine_SaveFile", &engine->save_file_},
      {"QuorvelEngine_DeleteObject", &engine->delete_object_},
      {"QuorvelEngine_CreateObject", &engine->create_object_},
      {"QuorvelEngine_GetAtt", &engine->get_att_},
      {"QuorvelEngine_SetAtt", &engine->set_att_},
      {"QuorvelEngine_SendCommand", &engine->send_command_},
      {"QuorvelEngine_GetOutput", &engine->get_output_},
      {"QuorvelEngine_GetOutputSize", &engine->get_output_size_},
  };
  for (const Binding &binding : bindings) {
    void *symbol = dlsym(engine->library_, binding.name);
    if (symbol == nullptr) {
      error = std::string("engine library lacks ") + binding.name;
      return nullptr;
    }
    // Function pointers and void* share a representation on every platform
    // dlsym exists on; the targets are function-pointer members.
    *static_cast<void **>(binding.target) = symbol;
  }
  return engine;
}

EngineLibrary::~EngineLibrary() {
  if (handle_ != nullptr) terminate_(&handle_);
  // The library stays loaded until the process ends, as a host keeps it:
  // the engine holds tables for the life of the process (the file table's
  // buffers, the object map), which would read as leaks once it is unmapped.
}

bool EngineLibrary::Initialize() { return initialize_(&handle_); }

bool EngineLibrary::Terminate() {
  bool ok = terminate_(&handle_);
  handle_ = nullptr;
  return ok;
}

bool EngineLibrary::SendCommand(const std::string &text) {
  return send_command_(handle_, text.c_str());
}

bool EngineLibrary::NewModel(const std::string &name) { return new_model_(handle_, name.c_str()); }

bool EngineLibrary::OpenModel(const std::string &path) {
  return open_model_(handle_, path.c_str());
}

bool EngineLibrary::CloseModel() { return close_model_(handle_); }

bool EngineLibrary::SaveModel(const std::string &path) {
  return save_model_(handle_, path.empty() ? nullptr : path.c_str());
}

bool EngineLibrary::SaveFile(const std::string &module, const std::string &path) {
  return save_file_(handle_, module.c_str(), path.empty() ? nullptr : path.c_str());
}

bool EngineLibrary::DeleteObject(const std::string &name) { return delete_object_(handle_, name.c_str()); }

bool EngineLibrary::CreateObject(const std::string &module, const std::string &class_name,
                                 const std::string &name) {
  return create_object_(handle_, module.c_str(), class_name.c_str(), name.c_str());
}

// Pieces are asked for until one comes shorter than the buffer, as a host
// reads a long text.
bool EngineLibrary::GetAtt(const std::string &object, const std::string &attribute, std::string &text) {
  constexpr int32_t kPiece = 256;
  char buffer[kPiece];
  text.clear();
  for (;;) {
    int32_t got = get_att_(handle_, object.c_str(), attribute.c_str(), buffer, kPiece);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(std::min(got, kPiece - 1)));
    if (got < kPiece) break;
  }
  return !text.empty();
}

bool EngineLibrary::SetAtt(const std::string &object, const std::string &attribute, const std::string &text) {
  return set_att_(handle_, object.c_str(), attribute.c_str(), text.c_str());
}

// A buffer one byte longer than the pending output takes it all in one call,
// which answers the byte count plus one for the terminating NUL.
std::string EngineLibrary::DrainOutput() {
  int32_t size = get_output_size_(handle_);
  if (size <= 0) return {};
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
  int32_t answered = get_output_(handle_, buffer.data(), size + 1);
  int32_t count = std::clamp<int32_t>(answered - 1, 0, size);
  return std::string(buffer.data(), static_cast<size_t>(count));
}

int32_t EngineLibrary::ErrorCode() { return get_error_(handle_); }

}  // namespace vosk::scripttest
