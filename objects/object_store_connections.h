/*
** object_store_connections.h - the object store's answers to the seams the
** runtime layers leave for it.
**
** Values hold index objects alive by id and ask whether an id is live; the
** message reporter and the list printer write object, class and built-in
** names and write modules in the model-file format; the name helpers read
** identifiers; a new deferred warning raises the store's deferred-error
** flag. Until the object store is
** connected those layers use neutral defaults (no references, every id
** live, empty names), which their own tests rely on, so connecting happens
** at engine start and is undone by DisconnectObjectStoreServices.
*/
#ifndef VOSK_OBJECTS_OBJECT_STORE_CONNECTIONS_H
#define VOSK_OBJECTS_OBJECT_STORE_CONNECTIONS_H

namespace vosk {

/* Installs the object store's services; remembers what it replaced the
** first time (a second call changes nothing further). */
void ConnectObjectStoreServices();
/* Puts back what the first connection replaced. */
void DisconnectObjectStoreServices();

}  // namespace vosk

#endif  // VOSK_OBJECTS_OBJECT_STORE_CONNECTIONS_H
