/*
** tex_services.h - the services of other engine layers that texts call.
**
** Making a text body needs the engine's allocator, its memory headroom
** estimate and the error state; the separator of delimited output needs a
** system variable. Those live in layers built separately, so texts reach
** them only through this table of hooks. The default entries
** (tex_services.cpp) are the engine's services where they exist and neutral
** stand-ins where they do not yet (system variable 50 at its default 1);
** connecting a service is a change of one entry there.
**
** Tests may replace entries to provoke the failure paths; they restore the
** table afterwards. A body must be freed by the same release hook whose
** allocate hook made it, so tests swap the pair together or only make
** allocation fail.
*/
#ifndef VOSK_RUNTIME_TEX_SERVICES_H
#define VOSK_RUNTIME_TEX_SERVICES_H

#include <cstddef>
#include <cstdint>

namespace vosk {

struct TexServices {
  /* Memory for one body, or null when none is left. */
  void *(*allocate)(size_t bytes);
  /* Returns a body's memory; null does nothing. */
  void (*release)(void *block);
  /* Called before a body of about bytes is made; may report a resource
  ** error, which resourceErrorPending then sees. */
  void (*checkHeadroom)(size_t bytes);
  /* True while a resource error is recorded in the error state. */
  bool (*resourceErrorPending)();
  /* Reports that an allocation failed (a resource error that aborts). */
  void (*reportOutOfMemory)();
  /* Current value of system variable 50, the output separator choice. */
  int32_t (*separatorVariable)();
};

/* The hooks in use; engine start and tests may change entries. */
TexServices &CurrentTexServices();
/* The neutral defaults, for restoring the table. */
const TexServices &DefaultTexServices();

}  // namespace vosk

#endif  // VOSK_RUNTIME_TEX_SERVICES_H
