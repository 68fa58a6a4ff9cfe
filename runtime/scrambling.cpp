// scrambling.cpp - the character scrambling of obfuscated model streams.
#include "runtime/scrambling.h"

#include "runtime/file_services.h"

namespace vosk {

namespace {

constexpr int kFirstScrambled = 32;
constexpr int kLastScrambled = 127;
constexpr uint32_t kScrambleSpan = 96;  // codes 32..127

// Built-in defaults; changing them makes existing obfuscated files unreadable.
constexpr ScrambleConstants kDefaultConstants{1664525u, 1013904223u, 2147483629u, 0x5A17C3E1u};

uint32_t NextKey(uint32_t &state) {
  const ScrambleConstants &c = CurrentScrambleConstants();
  state = state * c.multiplier + c.addend;  // wraps mod 2^32 by unsigned arithmetic
  state %= c.modulus;
  return state % kScrambleSpan;
}

// direction -1 scrambles, +1 descrambles.
void Shift(unsigned char *bytes, size_t n, uint32_t &state, int direction) {
  for (size_t i = 0; i < n; ++i) {
    int c = bytes[i];
    if (c < kFirstScrambled || c > kLastScrambled) continue;
    int k = static_cast<int>(NextKey(state));
    int shifted = (c - kFirstScrambled + direction * k) % static_cast<int>(kScrambleSpan);
    if (shifted < 0) shifted += kScrambleSpan;
    bytes[i] = static_cast<unsigned char>(shifted + kFirstScrambled);
  }
}

}  // namespace

const ScrambleConstants &CurrentScrambleConstants() {
  static const ScrambleConstants constants = [] {
    auto setting = Services().machineSetting;
    ScrambleConstants c{setting("ScrambleMultiplier", kDefaultConstants.multiplier),
                        setting("ScrambleAddend", kDefaultConstants.addend),
                        setting("ScrambleModulus", kDefaultConstants.modulus),
                        setting("ScrambleInitialState", kDefaultConstants.initialState)};
    // A modulus of 0 would divide by zero; such a setting is ignored.
    if (c.modulus == 0) c.modulus = kDefaultConstants.modulus;
    return c;
  }();
  return constants;
}

uint32_t WriterInitialScrambleState() { return CurrentScrambleConstants().initialState; }

void ScrambleBytes(unsigned char *bytes, size_t n, uint32_t &state) { Shift(bytes, n, state, -1); }

void DescrambleBytes(unsigned char *bytes, size_t n, uint32_t &state) { Shift(bytes, n, state, +1); }

}  // namespace vosk
