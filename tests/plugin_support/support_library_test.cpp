// support_library_test.cpp - the plug-in side of the shared records against
// a recording host: reference counts, the release of each kind of body, the
// allocation route before and after the host is known, typed accessors and
// the optional-argument test.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "plugins/support/argument_given.h"
#include "plugins/support/plugin_handles.h"
#include "plugins/support/plugin_memory.h"
#include "plugins/support/value_accessors.h"
#include "recording_host.h"

namespace vosk::test {
namespace {

using Calls = std::vector<std::string>;

/* Installs a recording host for a test and removes it afterwards; every
** block of the host's must have come back by then. */
class PluginSupportTest : public ::testing::Test {
 protected:
  // From here on PluginAllocate and PluginFree go through host_, so blocks made by the helpers
  // below are tracked in liveBlocks.
  void SetUp() override { SetPluginHost(&host_); }
  // The test body's locals are already destroyed when this runs, so a block still listed is a real
  // leak. Clearing the pointer matters beyond this test, because the allocation tests at the end
  // expect no host to be installed.
  void TearDown() override {
    SetPluginHost(nullptr);
    EXPECT_TRUE(host_.liveBlocks.empty()) << host_.liveBlocks.size() << " blocks not given back";
  }
  /* The calls since the last look, and forget them. */
  Calls Take() {
    // A moved-from vector has unspecified contents, so the clear is what guarantees an empty log
    // for the next step.
    Calls taken = std::move(host_.calls);
    host_.calls.clear();
    return taken;
  }

  /* A body of n Numbers 1..n, count 1, over the index `code` unless the
  ** descriptor kind says otherwise. */
  ArrayBody *NewBody(int32_t n, int32_t descriptorKind = kByIndex, int32_t code = 7) {
    // Builds the two blocks an array consists of: the body, and an element block that starts with
    // a 4-byte count. For n = 2 the second block is 4 + 2 * sizeof(Value) bytes and elements
    // points 4 bytes into it, so elements itself is not an address that can be freed.
    auto *body = static_cast<ArrayBody *>(PluginAllocate(sizeof(ArrayBody)));
    std::memset(static_cast<void *>(body), 0, sizeof *body);
    body->descriptorKind = descriptorKind;
    body->descriptorCode = code;
    body->count = n;
    body->refCount = 1;
    auto *block = static_cast<unsigned char *>(PluginAllocate(4 + sizeof(Value) * n));
    std::memcpy(block, &n, 4);
    // SetNumber releases whatever the Value held before, so the raw memory is zeroed first;
    // leftover bytes could pass for a kind with a payload.
    std::memset(block + 4, 0, sizeof(Value) * n);
    body->elements = reinterpret_cast<Value *>(block + 4);
    for (int32_t i = 0; i < n; ++i) body->elements[i].SetNumber(i + 1);
    // Drops the Allocate entries of the setup, as the other builders do, so that a test sees only
    // the calls it provokes. It also discards anything logged earlier and not yet taken.
    Take();
    return body;
  }
  TexRep *NewText(const char *text) {
    const int32_t n = static_cast<int32_t>(std::strlen(text));
    // The characters are stored from chars + 1 and no terminator is written, so the length field
    // alone tells where the text ends.
    auto *rep = static_cast<TexRep *>(PluginAllocate(sizeof(TexRep) + n + 1));
    rep->length = n;
    rep->refCount = 1;
    std::memcpy(rep->chars + 1, text, n);
    Take();
    return rep;
  }
  /* A node holding one reference: it adopts the caller's on `next`. */
  OidListNode *NewNode(int16_t id, OidListNode *next) {
    auto *node = static_cast<OidListNode *>(PluginAllocate(sizeof(OidListNode)));
    node->next = next;
    node->id = id;
    node->refCount = 1;
    Take();
    return node;
  }
  Value *NewHeapNumber(double x) {
    // Placement new constructs the Value in a block from the host, so it must go back through
    // PluginFree and never through delete.
    auto *v = new (PluginAllocate(sizeof(Value))) Value;
    v->SetNumber(x);
    Take();
    return v;
  }
  // Adopts the pointer without adding a reference: the count must already include the one this
  // Value will drop when it is destroyed.
  static Value Holding(int32_t kind, void *pointer) {
    Value v;
    v.kind = kind;
    v.SetPointer(pointer);
    return v;
  }

  RecordingHost host_;
};

// Each row starts from an array Value v over index 7 whose body a second
// handle also holds (count 2) and an Empty Value `other`; after the
// operation the body's count and v's kind tell what was added or dropped.
TEST_F(PluginSupportTest, ValueOperationsAddAndDropReferencesByTheRules) {
  // countAfter includes the observer's own reference, so 1 means v let go, 2 means v still holds
  // the body, and 3 means a second Value holds it too.
  struct Row {
    const char *label;
    std::function<void(Value &v, Value &other)> operation;
    int32_t kindAfter;
    uint32_t countAfter;
  };
  const Row rows[] = {
      {"assigning a Value to itself", [](Value &v, Value &) { v = *&v; }, kArray, 2},
      {"copying adds one", [](Value &v, Value &other) { other = v; }, kArray, 3},
      {"SetKind 7 on an Array keeps the body", [](Value &v, Value &) { v.SetKind(kArray); }, kArray, 2},
      {"SetKind 8 releases the body", [](Value &v, Value &) { v.SetKind(kText); }, kText, 1},
      {"SetKind to a payload-free kind releases", [](Value &v, Value &) { v.SetKind(kNull); }, kNull, 1},
      {"SetArray of the NullArray gives Empty", [](Value &v, Value &) { v.SetArray(ArrayRef()); }, kEmpty, 1},
      {"SetArray of its own body", [](Value &v, Value &) { v.SetArray(ArrayRef(static_cast<ArrayBody *>(v.Pointer()))); }, kArray, 2},
      {"AssignObjectId releases and makes an ObjectId", [](Value &v, Value &) { v.AssignObjectId(5); }, kObjectId, 1},
      {"SetNumber releases", [](Value &v, Value &) { v.SetNumber(4); }, kNumber, 1},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.label);
    // NewBody starts the count at 1 and the handle raises it to 2, so the release on the next line
    // leaves the handle as sole owner.
    ArrayRef observer(NewBody(2));
    ArrayBody::Release(observer.Body());  // the handle's reference is the only one now
    {
      // Holding adds nothing, so the AddReference that follows accounts for v and brings the count
      // to 2.
      Value v = Holding(kArray, observer.Body());
      ArrayBody::AddReference(observer.Body());
      Value other;
      row.operation(v, other);
      EXPECT_EQ(v.kind, row.kindAfter);
      // Reading the count is valid even after v has released the body, because the observer keeps
      // it alive. It must happen before the block ends, when v and other drop theirs.
      EXPECT_EQ(observer.Body()->refCount, row.countAfter);
      if (row.kindAfter == kText) {
        EXPECT_EQ(v.Pointer(), nullptr) << "the empty text";
      }
    }
    Take();
  }
}

TEST_F(PluginSupportTest, AssigningFromAnElementOfItsOwnArrayKeepsTheElement) {
  ArrayBody *body = NewBody(1);
  TexRep *text = NewText("kept");
  body->elements[0] = Holding(kText, text);  // adopts the text's one reference
  Value v = Holding(kArray, body);
  // The source lives inside the body that v alone keeps alive, so the assignment has to secure the
  // text before it releases the array. The text's count goes from 1 to 2 for the copy and back to
  // 1 when the element dies with its body.
  v = body->elements[0];  // the body dies during the assignment
  ASSERT_EQ(v.kind, kText);
  EXPECT_EQ(v.Pointer(), text);
  EXPECT_EQ(text->refCount, 1u);
}

TEST_F(PluginSupportTest, CopyingAReferenceGivesAnIndependentHeapValue) {
  Value source = Holding(kReference, NewHeapNumber(1.5));
  // A reference owns its heap Value, so copying allocates a second one instead of sharing. Setting
  // the copy to 2.5 must leave the source at 1.5.
  Value copy(source);
  ASSERT_EQ(copy.kind, kReference);
  ASSERT_NE(copy.Pointer(), source.Pointer());
  static_cast<Value *>(copy.Pointer())->SetNumber(2.5);
  EXPECT_EQ(ValueAsNumber(*ValueAsReference(source)), 1.5);
}

TEST_F(PluginSupportTest, AFailedDeepCopyLeavesANullReferenceThatFreesNothing) {
  Value source = Holding(kReference, NewHeapNumber(1.5));
  {
    // Only the copy is made while the host refuses memory; the source was allocated before. The
    // copy keeps its kind but holds null, and the inner scope makes its destructor run on that
    // null pointer.
    host_.failAllocations = true;
    Value copy(source);
    host_.failAllocations = false;
    EXPECT_EQ(copy.kind, kReference);
    EXPECT_EQ(copy.Pointer(), nullptr);
    Take();
  }
}

// Counts its own destruction through the caller's integer, since an object made with plain new
// leaves no Free in the host's log when it is deleted.
class CountedReport final : public ReportObject {
 public:
  explicit CountedReport(int *deleted) : deleted_(deleted) {}
  ~CountedReport() override { ++*deleted_; }
  Tex MessageText() const override { return Tex(); }

 private:
  int *deleted_;
};

// The same counter for a cache hung on an array body, which shows that the body's last release
// deletes its cache exactly once.
class CountedCache final : public LookupCache {
 public:
  explicit CountedCache(int *deleted) : deleted_(deleted) {}
  ~CountedCache() override { ++*deleted_; }
  int32_t MemorySize() const override { return 8; }

 private:
  int *deleted_;
};

// The last release of each counted kind: what goes back to the host, in
// order. A kind-0 array drops its index reference exactly once.
TEST_F(PluginSupportTest, TheLastReleaseFreesEachKindOfBody) {
  int deleted = 0;
  struct Row {
    const char *label;
    std::function<Value()> make;
    Calls calls;
    int deletedObjects;
  };
  // Bodies are built by a lambda only when their row runs, so no row's allocations are alive
  // during another. An array gives back two blocks, and the index id 7 is released between them
  // only when the descriptor kind is kByIndex; with kTupleOfObject the code 9 is not released.
  const Row rows[] = {
      {"array over an index", [&] { return Holding(kArray, NewBody(2)); },
       {"Free", "ReleaseObjectRef(7)", "Free"}, 0},
      {"array of another descriptor kind", [&] { return Holding(kArray, NewBody(2, kTupleOfObject, 9)); },
       {"Free", "Free"}, 0},
      {"array with a lookup cache",
       [&] {
         ArrayBody *body = NewBody(1);
         body->cache = new CountedCache(&deleted);
         return Holding(kArray, body);
       },
       {"Free", "ReleaseObjectRef(7)", "Free"}, 1},
      {"text", [&] { return Holding(kText, NewText("abc")); }, {"Free"}, 0},
      {"expression node and its operands",
       [&] {
         auto *node = static_cast<ExprNode *>(PluginAllocate(sizeof(ExprNode)));
         std::memset(static_cast<void *>(node), 0, sizeof *node);
         node->refCount = 1;
         // Operand 1 stays null from the memset, so the release must skip gaps: two operands and
         // the node itself make the three Free calls.
         node->operand[0] = NewHeapNumber(1);
         node->operand[2] = NewHeapNumber(3);
         Take();
         return Holding(kExpr, node);
       },
       {"Free", "Free", "Free"}, 0},
      {"reference", [&] { return Holding(kReference, NewHeapNumber(1)); }, {"Free"}, 0},
      {"warning", [&] {
         auto *report = new CountedReport(&deleted);
         report->refCount = 1;
         return Holding(kWarning, report);
       }, {}, 1},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.label);
    deleted = 0;
    { Value v = row.make(); }
    EXPECT_EQ(Take(), row.calls);
    EXPECT_EQ(deleted, row.deletedObjects);
  }
}

TEST_F(PluginSupportTest, ASharedCountOnlyDrops) {
  ArrayBody *body = NewBody(1);
  // This node lives on the stack and must never reach a count of 0, which would pass it to the
  // host's Free. Starting at 2, the release by e leaves it at 1.
  ExprNode node{};
  node.refCount = 2;
  {
    Value a = Holding(kArray, body);
    // The body goes from 1 to 2, and the end of a's scope brings it back to 1. That last reference
    // is the test's own and is released by hand below.
    ArrayBody::AddReference(body);
    Value e = Holding(kExpr, &node);
  }
  EXPECT_EQ(body->refCount, 1u);
  EXPECT_EQ(node.refCount, 1u);
  EXPECT_EQ(Take(), Calls{});
  ArrayBody::Release(body);
  Take();
}

TEST_F(PluginSupportTest, ReleasingAListHeadFreesOnlyTheUnsharedNodes) {
  // Both heads share the tail, whose count is 2 after the AddReference. Releasing headA frees that
  // one node, lowers the tail to 1 and stops there, so nodes 2 and 3 stay reachable from headB.
  OidListNode *tail2 = NewNode(3, nullptr);
  OidListNode *tail = NewNode(2, tail2);
  OidListNode *headA = NewNode(1, tail);
  OidListNode::AddReference(tail);
  OidListNode *headB = NewNode(9, tail);
  OidListNode::Release(headA);
  EXPECT_EQ(Take(), Calls{"Free"});
  EXPECT_EQ(tail->refCount, 1);
  EXPECT_EQ(headB->next->next->id, 3);
  OidList list(headB);
  OidListNode::Release(headB);  // the handle's reference is the last one
  EXPECT_EQ(Take(), Calls{});
  // The handle now has the only reference to headB, and each node below it is held once, so
  // clearing it frees the whole chain of three.
  list.SetNode(nullptr);
  EXPECT_EQ(Take(), (Calls{"Free", "Free", "Free"}));
}

TEST_F(PluginSupportTest, BitThirtyOneOfAnArrayCountSurvivesAddsAndDrops) {
  ArrayBody *body = NewBody(1);
  // The low bits hold a count of 1 beside the flag in bit 31. Fifty handles make it 51, and the
  // temporary they are copied from is gone by the time of the check. The last release must free
  // the body although the field as a whole is not 0 then.
  body->refCount = 0x80000001u;
  {
    std::vector<ArrayRef> handles(50, ArrayRef(body));
    EXPECT_EQ(body->refCount, 0x80000000u | 51u);
  }
  EXPECT_EQ(body->refCount, 0x80000001u);
  ArrayBody::Release(body);
  EXPECT_EQ(Take(), (Calls{"Free", "ReleaseObjectRef(7)", "Free"}));
}

TEST_F(PluginSupportTest, SetConstantKeepsTheLengthAndFailsToAnEmptyBody) {
  ArrayRef array(NewBody(5));
  ArrayBody::Release(array.Body());
  Value seven;
  seven.SetNumber(7);
  // The length stays 5 while only one Value is stored, and Element, which counts from 1, gives
  // that Value for each position.
  array.Body()->SetConstant(seven);
  EXPECT_TRUE(array.Body()->IsConstant());
  EXPECT_EQ(array.Body()->count, 5);
  EXPECT_EQ(array.Body()->StoredCount(), 1);
  for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(ValueAsNumber(array.Body()->Element(i)), 7);

  ArrayRef failing(NewBody(5));
  ArrayBody::Release(failing.Body());
  host_.failAllocations = true;
  // When the new storage cannot be had, the body ends with count 0 and not as a constant, so no
  // reader is led to elements that are missing.
  failing.Body()->SetConstant(seven);
  host_.failAllocations = false;
  EXPECT_EQ(failing.Body()->count, 0);
  EXPECT_FALSE(failing.Body()->IsConstant());
}

TEST_F(PluginSupportTest, TypedAccessorsThrowOnAnyOtherKind) {
  Value number;
  number.SetNumber(2);
  Value id;
  id.AssignObjectId(12);
  Value text = Holding(kText, NewText("t"));
  EXPECT_EQ(ValueAsNumber(number), 2);
  EXPECT_EQ(ValueAsObjectId(id), 12);
  // The count is 2 because the returned handle holds a reference of its own until the end of the
  // statement.
  EXPECT_EQ(ValueAsText(text).Body()->refCount, 2u);
  const std::function<void(const Value &)> accessors[] = {
      [](const Value &v) { ValueAsNumber(v); },    [](const Value &v) { ValueAsObjectId(v); },
      [](const Value &v) { ValueAsArrayRef(v); },  [](const Value &v) { ValueAsOidList(v); },
      [](const Value &v) { ValueAsByteBlock(v); }, [](const Value &v) { ValueAsReference(v); },
      [](const Value &v) { ValueAsWarning(v); },
  };
  // One text Value serves as the wrong kind for all seven accessors in the list. ValueAsText would
  // accept it, so that one is tried on a number instead.
  for (const auto &read : accessors) EXPECT_THROW(read(text), xTypeMismatch);
  EXPECT_THROW(ValueAsText(number), xTypeMismatch);
}

TEST_F(PluginSupportTest, FixedValueListCopiesItsValuesWithTheirReferences) {
  ArrayBody *body = NewBody(1);
  {
    FixedValueList list;
    list.values[0] = Holding(kArray, body);
    list.count = 1;
    // Copying the list copies each Value, which raises the body's count to 2. Slot 14 lies beyond
    // the count of 1 and must still be Empty, and the two lists together free the body only once.
    FixedValueList copy = list;
    EXPECT_EQ(copy.count, 1);
    EXPECT_EQ(body->refCount, 2u);
    EXPECT_EQ(copy.values[14].kind, kEmpty);
  }
  EXPECT_EQ(Take(), (Calls{"Free", "ReleaseObjectRef(7)", "Free"}));
}

TEST_F(PluginSupportTest, ArgumentGivenAsksTheKindOnlyWithinTheCount) {
  struct Row {
    const char *label;
    int32_t count;
    uint32_t position;
    int32_t kind;
    bool given;
    Calls calls;
  };
  // Position 3 of two arguments must be refused after ArraySize alone, without asking for the kind
  // of an element that does not exist. Within the count, Empty means not given, while Null is a
  // value the caller did pass.
  const Row rows[] = {
      {"position 3 of two arguments", 2, 3, kNumber, false, {"ArraySize"}},
      {"a given but Empty third argument", 3, 3, kEmpty, false, {"ArraySize", "GetElementKind(3)"}},
      {"a given third argument", 3, 3, kNumber, true, {"ArraySize", "GetElementKind(3)"}},
      {"a given Null argument", 3, 3, kNull, true, {"ArraySize", "GetElementKind(3)"}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.label);
    host_.argumentCount = row.count;
    host_.elementKinds = {{3, row.kind}};
    // The null ArrayRef is enough here, because the host answers from the scripted count and kinds
    // rather than from a real array.
    EXPECT_EQ(ArgumentGiven(ArrayRef(), row.position), row.given);
    EXPECT_EQ(Take(), row.calls);
  }
}

// Allocation follows the host pointer: the process heap before it is set,
// slots 87 and 88 afterwards.
TEST(PluginSupportAllocation, BeforeTheHostBlocksComeFromTheProcessHeap) {
  // This host is deliberately not installed; its empty log at the end shows that neither call went
  // to it.
  RecordingHost host;
  ASSERT_EQ(PluginHost(), nullptr);
  void *block = PluginAllocate(24);
  ASSERT_NE(block, nullptr);
  // malloc_usable_size is only valid for a block from malloc, so this check rests on the process
  // heap being the source.
  EXPECT_GE(malloc_usable_size(block), 24u);
  PluginFree(block);
  EXPECT_EQ(host.calls, Calls{});
}

TEST(PluginSupportAllocation, AfterTheHostBlocksComeFromItAndGoBack) {
  RecordingHost host;
  SetPluginHost(&host);
  void *block = PluginAllocate(24);
  EXPECT_EQ(host.lastAllocation, 24u);
  EXPECT_EQ(host.liveBlocks.count(block), 1u);
  // The block must go back while the host is still installed, since PluginFree picks its route by
  // the current pointer, not by where the block came from.
  PluginFree(block);
  SetPluginHost(nullptr);
  EXPECT_EQ(host.calls, (Calls{"Allocate", "Free"}));
  EXPECT_TRUE(host.liveBlocks.empty());
}

}  // namespace
}  // namespace vosk::test
