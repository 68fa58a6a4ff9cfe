// command_connections.h - installing the display, save, output-file and
// utility commands into the command table and the services that reach them.
#ifndef VOSK_SCRIPTS_COMMAND_CONNECTIONS_H
#define VOSK_SCRIPTS_COMMAND_CONNECTIONS_H

namespace vosk {

// Called once at engine start.
void ConnectScriptCommands();

}  // namespace vosk

#endif
