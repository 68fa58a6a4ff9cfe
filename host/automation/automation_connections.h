// automation_connections.h - connecting the automation server's capture
// to the message reporter at engine start.
#ifndef VOSK_HOST_AUTOMATION_AUTOMATION_CONNECTIONS_H
#define VOSK_HOST_AUTOMATION_AUTOMATION_CONNECTIONS_H

namespace vosk {

// While QVEngine OpenModel runs the engine's open, every reported message
// asks for a capture; only the first one after an open succeeded captures
// (the output up to that message and a code of 0 on the current engine
// object).
void ConnectAutomationServer();
// The capture itself (what the reporter reaches).
void CaptureEngineErrorOnce();

}  // namespace vosk

#endif
