// script_engine.h - what the script-test runner needs of an engine.
//
// The runner drives the engine only through this interface, so that its
// comparison and reporting logic can be tested with a scripted fake. The
// real implementation (engine_library.h) forwards to the flat C API of a
// loaded libvosk.so.
#ifndef VOSK_TESTS_SCRIPT_RUNNER_SCRIPT_ENGINE_H
#define VOSK_TESTS_SCRIPT_RUNNER_SCRIPT_ENGINE_H

#include <cstdint>
#include <string>

namespace vosk::scripttest {

class ScriptEngine {
 public:
  virtual ~ScriptEngine() = default;

  // Starts a fresh engine; false when it failed (its output tells why).
  virtual bool Initialize() = 0;
  virtual bool Terminate() = 0;

  // The actions of records. Their bool results are the host's: the runner
  // judges by output and error code, not by them.
  virtual bool SendCommand(const std::string &text) = 0;
  virtual bool NewModel(const std::string &name) = 0;
  virtual bool OpenModel(const std::string &path) = 0;
  virtual bool CloseModel() = 0;
  // The host calls of the model's files and objects. An empty path stands
  // for none (the file the model or module already has). An engine that
  // lacks a call answers false.
  virtual bool SaveModel(const std::string &) { return false; }
  virtual bool SaveFile(const std::string &, const std::string &) { return false; }
  virtual bool DeleteObject(const std::string &) { return false; }
  virtual bool CreateObject(const std::string &, const std::string &, const std::string &) {
    return false;
  }
  // The attribute's text in `text` (taken whole); answers whether any came.
  virtual bool GetAtt(const std::string &, const std::string &, std::string &) { return false; }
  virtual bool SetAtt(const std::string &, const std::string &, const std::string &) { return false; }

  // Everything written since the last drain, exactly as the engine wrote it.
  virtual std::string DrainOutput() = 0;
  // The host error code of the last action.
  virtual int32_t ErrorCode() = 0;
};

}  // namespace vosk::scripttest

#endif  // VOSK_TESTS_SCRIPT_RUNNER_SCRIPT_ENGINE_H
