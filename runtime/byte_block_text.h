/*
** byte_block_text.h - the text form of a ByteBlock value's bytes.
**
** Byte blocks (the payload of ByteBlock values, held in memory handles) are
** shown and saved as their bytes in hexadecimal between parentheses, so a
** text attribute writer can treat them like any other text.
*/
#ifndef VOSK_RUNTIME_BYTE_BLOCK_TEXT_H
#define VOSK_RUNTIME_BYTE_BLOCK_TEXT_H

#include "runtime/mem_handle.h"
#include "runtime/tex.h"

namespace vosk {

/* "(" then two upper-case hexadecimal digits per byte of the block, high
** nibble first, then ")": 2n + 2 characters for n bytes; a null handle is
** an empty block, "()". While a resource error is pending NewTex gives the
** empty text, which comes back unfilled. */
Tex HexTextFromBytes(MemHandle block);

}  // namespace vosk

#endif  // VOSK_RUNTIME_BYTE_BLOCK_TEXT_H
