/*
** stamped_marks.h - a table of marks by object id that is cleared in one
** step.
**
** An id is marked when its entry equals the current stamp; Clear takes a
** new stamp instead of writing every entry, so a walk that starts by
** clearing the table costs nothing for the ids it never reaches. The
** entries are written back to zero only when the stamp wraps, once in
** 65,535 clears.
*/
#ifndef VOSK_RUNTIME_STAMPED_MARKS_H
#define VOSK_RUNTIME_STAMPED_MARKS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vosk {

class StampedMarks {
 public:
  /* Ids 0 .. capacity - 1, none marked. */
  explicit StampedMarks(size_t capacity) : marks_(capacity, 0) {}

  size_t Capacity() const { return marks_.size(); }
  /* Unmarks every id. */
  void Clear() {
    if (++stamp_ != 0) return;
    // The stamp wrapped: no entry may still hold the new one.
    std::fill(marks_.begin(), marks_.end(), 0);
    stamp_ = 1;
  }
  /* id must be below Capacity(). */
  bool IsMarked(size_t id) const { return marks_[id] == stamp_; }
  void Mark(size_t id) { marks_[id] = stamp_; }

 private:
  std::vector<uint16_t> marks_;
  uint16_t stamp_ = 1;
};

}  // namespace vosk

#endif  // VOSK_RUNTIME_STAMPED_MARKS_H
