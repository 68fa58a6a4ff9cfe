// held_output.cpp - command output and report bounds held back while a step
// runs whose outcome decides whether the user is to see what it wrote.
#include "runtime/held_output.h"

#include "runtime/error_state.h"
#include "runtime/message_services.h"
#include "runtime/output_sink.h"

namespace vosk {

namespace {
OutputHold *gInnermostHold = nullptr;
}  // namespace

OutputHold::OutputHold() : outer_(gInnermostHold) {
  writes_.channel = CurrentOutputChannel();
  gInnermostHold = this;
}

OutputHold::~OutputHold() { End(); }

void OutputHold::End() {
  if (!holding_) return;
  holding_ = false;
  // Holds are scopes: the innermost ends first. One ended out of turn would
  // leave a dangling hold behind; the outer ones it holds stay in place.
  if (gInnermostHold == this) {
    gInnermostHold = outer_;
    return;
  }
  for (OutputHold *h = gInnermostHold; h != nullptr; h = h->outer_)
    if (h->outer_ == this) {
      h->outer_ = outer_;
      return;
    }
}

HeldWrites OutputHold::Take() {
  End();
  HeldWrites taken;
  taken.pieces.swap(writes_.pieces);
  taken.reportClasses = writes_.reportClasses;
  taken.channel = writes_.channel;
  writes_.reportClasses = 0;
  return taken;
}

bool HoldOutput(int channel, std::string_view text) {
  OutputHold *hold = gInnermostHold;
  if (hold == nullptr || channel != hold->writes_.channel) return false;
  std::vector<HeldWrites::Piece> &pieces = hold->writes_.pieces;
  if (pieces.empty() || pieces.back().bound) pieces.emplace_back();
  pieces.back().text.append(text.data(), text.size());
  return true;
}

bool HoldReportBound(int32_t reportClass, bool starts) {
  OutputHold *hold = gInnermostHold;
  if (hold == nullptr) return false;
  HeldWrites::Piece &piece = hold->writes_.pieces.emplace_back();
  piece.bound = true;
  piece.starts = starts;
  piece.reportClass = reportClass;
  if (starts) hold->writes_.reportClasses |= ClassBit(static_cast<MessageClass>(reportClass));
  return true;
}

void SendHeldWrites(const HeldWrites &writes) {
  for (const HeldWrites::Piece &piece : writes.pieces) {
    if (piece.bound)
      ServiceReportBoundary(piece.reportClass, piece.starts);
    else
      WriteStringToChannel(writes.channel, piece.text);
  }
  ErrorState &state = EngineErrorState();
  state.classBits |= writes.reportClasses;
  state.hostCallClasses |= writes.reportClasses;
}

}  // namespace vosk
