// Typed allocators: array bodies with their element blocks, expression
// nodes, attribute nodes and the object byte map.
#include "runtime/typed_allocators.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/test_block_source.h"

namespace vosk {
namespace {

bool IsEmpty(const Value &v) { return v.kind == kEmpty; }

// Records every Value the typed allocators release, then empties it.
std::vector<int32_t> &ReleasedKinds() {
  static std::vector<int32_t> kinds;
  return kinds;
}
void RecordRelease(Value &v) {
  ReleasedKinds().push_back(v.kind);
  v.kind = kEmpty;
}

class RecordingRelease : public ::testing::Test {
 protected:
  RecordingRelease() {
    ReleasedKinds().clear();
    previous_ = SetValueReleaseHook(RecordRelease);
  }
  ~RecordingRelease() override { SetValueReleaseHook(previous_); }
  ValueReleaseFn previous_;
};

TEST(NewArrayBody, GivesACountedBodyOfEmptyElements) {
  for (int32_t n : {0, 1, 5, 1000}) {
    SCOPED_TRACE(n);
    ArrayBody *body = NewArrayBody(n);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->count, n);
    EXPECT_EQ(body->refCount, 1u);
    EXPECT_EQ(body->flags & kArrayConstantFlag, 0);
    EXPECT_EQ(body->cache, nullptr);
    EXPECT_EQ(body->descriptorKind, kByIndex);
    EXPECT_EQ(body->descriptorCode, 0);
    ASSERT_NE(body->elements, nullptr);
    EXPECT_EQ(ElementBlockCount(body->elements), n);
    for (int32_t i = 0; i < n; ++i) EXPECT_TRUE(IsEmpty(body->elements[i])) << i;
#if !defined(VOSK_SANITIZE)
    EXPECT_EQ(&PoolAllocator::PoolOf(body), EnginePoolAllocator().ArrayBodyPool());
#endif
    FreeElementBlock(body->elements);
    OperatorDelete(body);
  }
  EXPECT_EQ(NewArrayBody(-1), nullptr);
}

TEST(NewArrayBody, GivesTheBodyBackWhenTheElementsCannotBeHad) {
#if !defined(VOSK_SANITIZE)
  SizeClassPool &bodies = *EnginePoolAllocator().ArrayBodyPool();
  uint32_t live = bodies.LiveCount();
#endif
  {
    // The body is small; the block of 3001 Values (a class of its own here)
    // needs a chunk beyond the limit.
    testing::EngineAllocationsFailAbove failing(20000);
    EXPECT_EQ(NewArrayBody(3001), nullptr);
  }
#if !defined(VOSK_SANITIZE)
  EXPECT_EQ(bodies.LiveCount(), live);
#endif
}

TEST_F(RecordingRelease, ExprNodeNewReplacesTheHeldNode) {
  ExprNode *ref = nullptr;
  ASSERT_TRUE(ExprNodeNew(ref));
  ExprNode *first = ref;
  EXPECT_EQ(first->refCount, 1u);
  EXPECT_EQ(first->reserved, 0);
  for (Value *operand : first->operand) {
    ASSERT_NE(operand, nullptr);
    EXPECT_TRUE(IsEmpty(*operand));
  }
  EXPECT_NE(first->operand[0], first->operand[1]);
  EXPECT_NE(first->operand[1], first->operand[2]);

  // A shared node loses one reference and survives.
  first->refCount = 2;
  ASSERT_TRUE(ExprNodeNew(ref));
  EXPECT_NE(ref, first);
  EXPECT_EQ(first->refCount, 1u);
  EXPECT_TRUE(ReleasedKinds().empty());

  // A node held only here is freed with its operands.
  ExprNode *second = ref;
  second->operand[1]->kind = kNumber;
  ASSERT_TRUE(ExprNodeNew(ref));
  EXPECT_EQ(ReleasedKinds(), (std::vector<int32_t>{kEmpty, kNumber, kEmpty}));

  ExprNodeFree(ref);
  ExprNodeFree(first);
}

TEST_F(RecordingRelease, AttributeNodesStartEmptyAndReleaseTheirValue) {
  AttributeNode *node = AttributeNodeNew();
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(IsEmpty(node->value));
  EXPECT_EQ(node->next, nullptr);
  node->value.kind = kText;
  AttributeNodeFree(node);
  EXPECT_EQ(ReleasedKinds(), std::vector<int32_t>{kText});
  AttributeNodeFree(nullptr);
}

TEST(NewObjectMapBlock, GivesOneZeroByteForEveryObjectId) {
  MemHandle h = NewObjectMapBlock();
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(HandleSize(h), 15359);
  auto *bytes = static_cast<unsigned char *>(HandleData(h));
  EXPECT_EQ(std::count(bytes, bytes + 15359, 0), 15359);
  HandleFree(h);
}

}  // namespace
}  // namespace vosk
