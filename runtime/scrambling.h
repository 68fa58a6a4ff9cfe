// scrambling.h - the character scrambling of obfuscated model streams.
//
// Only the 96 codes 32..127 are touched: each is shifted cyclically within
// that range by a key taken from a linear congruential sequence that
// advances once per such byte, so a reader that starts from the writer's
// state and sees the same bytes in the same order restores the text. Other
// bytes (line ends, codes above 127) pass unchanged and do not advance the
// sequence. This is an encoding that keeps model text from being read by
// eye, not protection.
#ifndef VOSK_RUNTIME_SCRAMBLING_H
#define VOSK_RUNTIME_SCRAMBLING_H

#include <cstddef>
#include <cstdint>

namespace vosk {

// The sequence constants: s <- (s * multiplier + addend) mod 2^32, then
// s <- s mod modulus; the key is s mod 96. Reader and writer must use the
// same values; they come from the machine settings with built-in defaults.
struct ScrambleConstants {
  uint32_t multiplier;
  uint32_t addend;
  uint32_t modulus;       // never 0
  uint32_t initialState;  // the state a writer starts a file with
};

// The constants in force (settings "ScrambleMultiplier", "ScrambleAddend",
// "ScrambleModulus", "ScrambleInitialState", read once).
const ScrambleConstants &CurrentScrambleConstants();

// The state a writer of an obfuscated model file starts from.
uint32_t WriterInitialScrambleState();

// Scrambles (writing) or descrambles (reading) n bytes in place, advancing
// `state` once per byte in 32..127.
void ScrambleBytes(unsigned char *bytes, size_t n, uint32_t &state);
void DescrambleBytes(unsigned char *bytes, size_t n, uint32_t &state);

}  // namespace vosk

#endif
