// engine_library.h - a ScriptEngine over the flat C API of a loaded libvosk.so.
//
// The runner loads the engine with dlopen rather than linking it, so that it
// tests the library hosts actually load, exports and all.
#ifndef VOSK_TESTS_SCRIPT_RUNNER_ENGINE_LIBRARY_H
#define VOSK_TESTS_SCRIPT_RUNNER_ENGINE_LIBRARY_H

#include <memory>
#include <string>

#include "tests/script_runner/script_engine.h"
#include "vosk/vosk.h"

namespace vosk::scripttest {

class EngineLibrary final : public ScriptEngine {
 public:
  // Loads the library at `path` and binds every entry point the runner uses.
  // Null when that fails; `error` then says why, e.g. "engine library lacks
  // QuorvelEngine_SendCommand".
  static std::unique_ptr<EngineLibrary> Load(const std::string &path, std::string &error);
  ~EngineLibrary() override;

  bool Initialize() override;
  bool Terminate() override;
  bool SendCommand(const std::string &text) override;
  bool NewModel(const std::string &name) override;
  bool OpenModel(const std::string &path) override;
  bool CloseModel() override;
  bool SaveModel(const std::string &path) override;
  bool SaveFile(const std::string &module, const std::string &path) override;
  bool DeleteObject(const std::string &name) override;
  bool CreateObject(const std::string &module, const std::string &class_name,
                    const std::string &name) override;
  bool GetAtt(const std::string &object, const std::string &attribute, std::string &text) override;
  bool SetAtt(const std::string &object, const std::string &attribute, const std::string &text) override;
  std::string DrainOutput() override;
  int32_t ErrorCode() override;

 private:
  EngineLibrary() = default;

  void *library_ = nullptr;  // dlopen handle
  void *handle_ = nullptr;   // the host's engine handle variable
  decltype(&QuorvelEngine_Initialize) initialize_ = nullptr;
  decltype(&QuorvelEngine_Terminate) terminate_ = nullptr;
  decltype(&QuorvelEngine_GetError) get_error_ = nullptr;
  decltype(&QuorvelEngine_NewModel) new_model_ = nullptr;
  decltype(&QuorvelEngine_OpenModel) open_model_ = nullptr;
  decltype(&QuorvelEngine_CloseModel) close_model_ = nullptr;
  decltype(&QuorvelEngine_SaveModel) save_model_ = nullptr;
  decltype(&QuorvelEngine_SaveFile) save_file_ = nullptr;
  decltype(&QuorvelEngine_DeleteObject) delete_object_ = nullptr;
  decltype(&QuorvelEngine_CreateObject) create_object_ = nullptr;
  decltype(&QuorvelEngine_GetAtt) get_att_ = nullptr;
  decltype(&QuorvelEngine_SetAtt) set_att_ = nullptr;
  decltype(&QuorvelEngine_SendCommand) send_command_ = nullptr;
  decltype(&QuorvelEngine_GetOutput) get_output_ = nullptr;
  decltype(&QuorvelEngine_GetOutputSize) get_output_size_ = nullptr;
};

}  // namespace vosk::scripttest

#endif  // VOSK_TESTS_SCRIPT_RUNNER_ENGINE_LIBRARY_H
