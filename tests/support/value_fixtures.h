// Test doubles for the value layer: an object map that counts references
// and knows which ids are live, a controllable error state, and helpers to
// peek at body counts.
#ifndef VOSK_TESTS_SUPPORT_VALUE_FIXTURES_H
#define VOSK_TESTS_SUPPORT_VALUE_FIXTURES_H

#include <map>
#include <set>

#include "runtime/object_services.h"
#include "vosk/shared_records.h"

namespace vosk::test {

// Installs an object map fake for the lifetime of the object: references
// per id, the set of live ids, classes and built-in numbers.
class FakeObjectMap {
 public:
  FakeObjectMap();
  ~FakeObjectMap();

  int References(ObjectId id) const;
  std::set<ObjectId> live;
  std::map<ObjectId, int32_t> classes;
  std::map<ObjectId, int32_t> builtinNumbers;

 private:
  ObjectServices previous_;
};

// Engine records handed out and not yet released (the pools' live counts;
// the sanitizer build bypasses the pools and leaves leak checks to LSan).
int64_t LiveEngineRecords();

// Clears the pending error state on construction and destruction, and while
// alive routes out-of-memory reports into it; on destruction it also drops
// what reports wrote to the default sink.
class CleanErrorState {
 public:
  CleanErrorState();
  ~CleanErrorState();
};
void SetAborted(bool aborted);
void SetResourceErrorPending(bool pending);

// A report object that counts its destructions.
class CountedReport : public ReportObject {
 public:
  explicit CountedReport(int *deletions) : deletions_(deletions) {}
  ~CountedReport() override { ++*deletions_; }
  Tex MessageText() const override;

 private:
  int *deletions_;
};

// Value makers.
Value Number(double x);
// An Expr Value holding a new node of the given arity (its one reference).
Value NewExprValue(int32_t arity);
// A Reference Value boxing a copy of v.
Value Boxed(const Value &v);

inline uint32_t ArrayCount(const ArrayBody *body) { return body->refCount & kArrayRefCountMask; }

}  // namespace vosk::test

#endif  // VOSK_TESTS_SUPPORT_VALUE_FIXTURES_H
