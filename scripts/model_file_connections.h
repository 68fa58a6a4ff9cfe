// model_file_connections.h - puts the model-file writers and the XML model
// reader into the seams that wait for them: the model document's text
// writer, the XML writer of channel 14, the object store's and the system
// variables' XML elements, and the script reader's XML branch.
#ifndef VOSK_SCRIPTS_MODEL_FILE_CONNECTIONS_H
#define VOSK_SCRIPTS_MODEL_FILE_CONNECTIONS_H

namespace vosk {

void ConnectModelFileWriters();

}  // namespace vosk

#endif
