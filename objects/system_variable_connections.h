/*
** system_variable_connections.h - connecting the system variables, option
** flags, object selection and object listings to the layers that read them
** through seams: the object store's services and hooks, number formats,
** texts, the sampler, the I/O channels, the file layer and the identifier
** lookup's report of ambiguous names.
**
** Until connected those layers read neutral defaults, which their own tests
** rely on; engine start connects them (ConnectObjectStoreServices) and
** UninstallSystemVariableServices puts the replaced entries back.
*/
#ifndef VOSK_OBJECTS_SYSTEM_VARIABLE_CONNECTIONS_H
#define VOSK_OBJECTS_SYSTEM_VARIABLE_CONNECTIONS_H

namespace vosk {

/* Installs the real services; a second call changes nothing further. */
void InstallSystemVariableServices();
/* Puts back what the installation replaced. */
void UninstallSystemVariableServices();

}  // namespace vosk

#endif  // VOSK_OBJECTS_SYSTEM_VARIABLE_CONNECTIONS_H
