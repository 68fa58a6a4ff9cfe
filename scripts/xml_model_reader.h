// xml_model_reader.h - reading an XML model file with expat.
//
// The file is fed to the parser in 2048-byte chunks; a chunk in which the
// parser finds no end of a token (a tag of megabytes) makes the next one
// twice as large, so a long token is read in time in proportion to its
// length. An element inside an attribute text is passed over with a
// warning; an askattribute element naming no attribute or class is
// refused as the same line of a text model file is. A stack of tag
// handlers, one per open element, turns elements into engine actions:
// object elements create or find objects through the same paths as script
// statements, attribute elements set attributes from their text, include
// elements read linked files as modules, and askattribute elements change
// askattribute settings. Each handler restores, at its element's end, the
// current object and module it saw at its start; the root handler's saved
// object is the last top-level object, so it is current afterwards.
//
// Entities: parameter entities are never parsed and no external entity is
// loaded, so a file cannot make the reader open other files.
#ifndef VOSK_SCRIPTS_XML_MODEL_READER_H
#define VOSK_SCRIPTS_XML_MODEL_READER_H

#include <string>
#include <string_view>

#include "scripts/io_channels.h"

namespace vosk {

// Reads the whole XML model file open on the channel, then closes it. The
// messages of a bad file are written; their classes stay in the call's
// record, but the error state is clear afterwards.
void ReadXmlModel(IoChannel channel);
// True once a read stopped on a file that is not well-formed XML (the
// model it was building is only part of the file), until forgotten. A file
// read from inside another file (a linked module) does not set it.
bool MalformedXmlRead();
void ForgetMalformedXmlRead();

// A boolean element attribute: a prefix of "no" or "false", or "0", is
// false; a prefix of "yes" or "true", or "1", is true (case ignored);
// missing, empty or anything else gives the default.
bool ParseXmlBoolean(const char *name, const char **attributes, bool defaultValue);
// The value of an element attribute, names compared exactly; null when
// missing.
const char *GetXmlAttribute(const char *name, const char **attributes);
// UTF-8 to 8-bit characters: code points below 256 kept as the byte of
// their code, others as the engine's byte for them (the euro sign 0x80),
// bytes that start no sequence copied. A character the engine's set has no
// place for becomes "_", and the first such goes to `unheld` when given
// (else 0): a text of the file with one is refused, not taken so.
std::string Utf8ToLatin1(std::string_view text, uint32_t *unheld = nullptr);

}  // namespace vosk

#endif
