// held_output.h - command output and report bounds held back while a step
// runs whose outcome decides whether the user is to see what it wrote.
//
// While an OutputHold lives (the innermost of nested ones holds), what is
// written to the output channel current when it began (the command output,
// or a capture collecting the output of a statement) and the bounds of the
// reports written there are kept, in order, instead of going out. Take ends
// the hold and hands them over; SendHeldWrites sends them out as they would
// have gone (into the next outer hold, if one lives), so a step run under a
// hold writes exactly what it writes run aloud, or nothing. A capture the
// step itself begins is not held: it diverts the output to another channel,
// and what it collects is a text of the engine's.
#ifndef VOSK_RUNTIME_HELD_OUTPUT_H
#define VOSK_RUNTIME_HELD_OUTPUT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vosk {

// What a hold kept: runs of characters and report bounds, in the order they
// were written, and the classes of the reports begun among them.
struct HeldWrites {
  struct Piece {
    bool bound = false;     // a report bound, else a run of characters
    bool starts = false;    // of a bound: a report begins (else one ends)
    int32_t reportClass = -1;
    std::string text;
  };
  std::vector<Piece> pieces;
  uint16_t reportClasses = 0;  // bit (1 << class) of every report begun
  int channel = -1;            // the channel the characters were written to
};

class OutputHold {
 public:
  OutputHold();
  ~OutputHold();  // ends the hold if Take did not; what it kept is dropped
  OutputHold(const OutputHold &) = delete;
  OutputHold &operator=(const OutputHold &) = delete;

  // Ends the hold (holds end innermost first) and answers what it kept.
  HeldWrites Take();

 private:
  void End();
  HeldWrites writes_;
  OutputHold *outer_ = nullptr;
  bool holding_ = true;

  friend bool HoldOutput(int channel, std::string_view text);
  friend bool HoldReportBound(int32_t reportClass, bool starts);
};

// Writes out what a hold kept, as it was written then: the characters to
// their channel, each bound to the host's report hook, and each class
// of a report begun into the error state and the host call's record, as
// writing the report sets them.
void SendHeldWrites(const HeldWrites &writes);

// The writers' side: true when a hold lives and kept the characters (a
// channel's writer: the hold keeps those of its own channel) or the bound
// (the report hook's caller).
bool HoldOutput(int channel, std::string_view text);
bool HoldReportBound(int32_t reportClass, bool starts);

}  // namespace vosk

#endif
