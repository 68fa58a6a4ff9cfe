/*
** parse_entry.h - the entry through which definitions, attribute texts and
** input expressions are parsed together with the objects they name.
*/
#ifndef VOSK_LANGUAGE_PARSE_ENTRY_H
#define VOSK_LANGUAGE_PARSE_ENTRY_H

#include "runtime/oid_list.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Parses one whole expression from the current input. The parse adds to
** the caller's two lists (objects read, objects read at another time step).
** A failed parse leaves result Empty, except that extra tokens after a
** complete expression read non-interactively are reported, the error state
** cleared and the expression kept. */
void ParseWithContext(Value &result, OidList &references, OidList &offsetReferences);

/* Whether the last ParseWithContext failed and left its result Empty. Read
** from a file the failure's errors are cleared with the scanner, so this is
** what tells the caller that there is nothing to evaluate. */
bool LastParseFailed();

/* Whether the text parsed last calls a probability distribution. */
bool ParsedDistributionCall();
void ClearParsedDistributionCall();

/* Installs the three into the object store's seam. */
void ConnectParseEntry();

}  // namespace vosk

#endif  // VOSK_LANGUAGE_PARSE_ENTRY_H
