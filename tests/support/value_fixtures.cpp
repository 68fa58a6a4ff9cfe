/*
 * Stands in for the engine's process-wide services during a test and puts them back when the
 * fixture is destroyed. The object map's callbacks are lambdas without captures, so they reach the
 * test's data through two file-level variables rather than through the object. The error helpers
 * write straight into the shared engine error state, and the value makers build Values over engine
 * records.
 */
#include "runtime/tex.h"
#include "support/value_fixtures.h"



#include "runtime/expr_node.h"
#include "runtime/error_state.h"
#include "runtime/memory_headroom.h"
#include "runtime/output_sink.h"
#include "runtime/pool_allocator.h"

namespace vosk::test {

namespace {
// One fake at a time: the constructor overwrites this pointer and the destructor sets it to null.
FakeObjectMap *gCurrent = nullptr;
std::map<ObjectId, int> gReferences;
}  // namespace

FakeObjectMap::FakeObjectMap() {
  gCurrent = this;
  gReferences.clear();
  ObjectServices fake{};
  fake.addReference = [](ObjectId id) { ++gReferences[id]; };
  // An id not seen before starts at 0, so a release without an earlier reference shows as -1.
  fake.release = [](ObjectId id) { --gReferences[id]; };
  fake.exists = [](ObjectId id) { return gCurrent->live.count(id) != 0; };
  fake.objectClass = [](ObjectId id) {
    auto it = gCurrent->classes.find(id);
    return it == gCurrent->classes.end() ? 0 : it->second;
  };
  fake.builtinNumber = [](ObjectId id) {
    auto it = gCurrent->builtinNumbers.find(id);
    return it == gCurrent->builtinNumbers.end() ? 0 : it->second;
  };
  previous_ = InstallObjectServices(fake);
}

FakeObjectMap::~FakeObjectMap() {
  // The earlier services go back first, so the fake's callbacks are no longer installed when
  // gCurrent becomes null.
  InstallObjectServices(previous_);
  gCurrent = nullptr;
}

int FakeObjectMap::References(ObjectId id) const {
  auto it = gReferences.find(id);
  return it == gReferences.end() ? 0 : it->second;
}

static void ResetErrors() {
  EngineErrorState() = ErrorState{};
  ClearErrorState();
}

CleanErrorState::CleanErrorState() {
  ResetErrors();
  HeadroomServices services = DefaultHeadroomServices();
  // Records the class without needing the string-list file.
  services.reportCatalogueText = [](int32_t, int32_t, int32_t messageClass) {
    EngineErrorState().classBits |= ClassBit(static_cast<MessageClass>(messageClass));
  };
  services.abortQuietly = AbortQuietly;
  EngineMemoryHeadroom().SetServices(services);
}

CleanErrorState::~CleanErrorState() {
  EngineMemoryHeadroom().SetServices(DefaultHeadroomServices());
  ResetErrors();
  // The reports go with their classes: what they wrote to the default sink.
  (void)DefaultOutputSink().Take();
}

int64_t LiveEngineRecords() {
  const PoolAllocator &pools = EnginePoolAllocator();
  int64_t live = 0;
  for (uint32_t c = 0; c < kDirectoryClasses; ++c) {
    const SizeClassPool *pool = pools.FindPool(c);
    // The array body pool is skipped here and added once after the loop, so it counts once whether
    // or not a size class also leads to it.
    if (pool != nullptr && pool != pools.ArrayBodyPool()) live += pool->LiveCount();
  }
  if (pools.ArrayBodyPool() != nullptr) live += pools.ArrayBodyPool()->LiveCount();
  return live;
}

void SetAborted(bool aborted) { EngineErrorState().abortFlag = aborted; }
void SetResourceErrorPending(bool pending) {
  uint16_t bit = ClassBit(MessageClass::ResourceError);
  ErrorState &state = EngineErrorState();
  state.classBits = pending ? (state.classBits | bit) : (state.classBits & ~bit);
}

Value Number(double x) {
  Value v;
  v.SetNumber(x);
  return v;
}

Value NewExprValue(int32_t arity) {
  ExprNodeRef ref;
  ref.Init(arity);
  Value v;
  v.kind = kExpr;
  v.SetPointer(ref.Node());
  // The Value takes its own reference while ref still holds the node.
  ExprNode::AddReference(ref.Node());
  return v;
}

Value Boxed(const Value &v) {
  Value reference;
  reference.kind = kReference;
  reference.SetPointer(NewBoxedCopy(&v));
  return reference;
}

Tex CountedReport::MessageText() const { return Tex(); }

}  // namespace vosk::test
