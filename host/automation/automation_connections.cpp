// automation_connections.cpp - the message reporter's capture switch and
// its once-per-open capture, owned by the automation server.
#include "host/automation/automation_connections.h"

#include "host/automation/automation_state.h"
#include "host/automation/qv_engine.h"
#include "runtime/message_services.h"

namespace vosk {

void CaptureEngineErrorOnce() {
  AutomationState &s = TheAutomationState();
  if (s.openOutputCaptured) return;
  s.openOutputCaptured = true;
  if (s.currentEngine != nullptr) s.currentEngine->CaptureEngineOutput(true);
}

void ConnectAutomationServer() {
  MessageServices &services = InstalledMessageServices();
  services.automationCaptureOn = [] { return TheAutomationState().openingModel; };
  services.captureEngineErrorOnce = [] { CaptureEngineErrorOnce(); };
}

}  // namespace vosk
