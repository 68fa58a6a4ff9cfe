// cross_layer_connections.h - connecting, at engine start, the slots whose
// owners lie in several layers at once.
#ifndef VOSK_HOST_CROSS_LAYER_CONNECTIONS_H
#define VOSK_HOST_CROSS_LAYER_CONNECTIONS_H

namespace vosk {

// Called once by the engine's start, after every layer's own connector.
void ConnectCrossLayerServices();

}  // namespace vosk

#endif
