// Object-id lists: ordered and unordered edits, sharing between handles,
// walks, and the text form through recording services.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "runtime/oid_list.h"
#include "runtime/oid_list_text.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

OidList ListOf(std::initializer_list<ObjectId> ids) {
  OidList list;
  for (ObjectId id : ids) OidListInsert(id, list);
  return list;
}

std::vector<ObjectId> Ids(const OidList &list) {
  std::vector<ObjectId> ids;
  for (OidListNode *n = list.First(); n != nullptr; n = n->next) ids.push_back(n->id);
  return ids;
}

// Many lists changed in turn by a seeded walk, with the ids each should
// hold and the holders of their nodes and what each should see: the
// scaffold of the tests of changes in place.
class ListsInTurn {
 public:
  struct Held {
    size_t list;
    OidList handle;
    std::vector<ObjectId> ids;
  };
  ListsInTurn(size_t lists, uint32_t seed) : stored(lists), expected(lists), seed_(seed) {}

  size_t Next(size_t n) {
    seed_ = seed_ * 1103515245u + 12345u;
    return static_cast<size_t>((seed_ >> 8) % n);
  }
  // A holder of the node at position `at` of list i (of the list at 0).
  void Hold(size_t i, size_t at) {
    OidListNode *node = stored[i].First();
    for (size_t k = 0; k < at; ++k) node = node->next;
    held.push_back({i, at == 0 ? OidList(stored[i]) : OidList::ShareInner(node),
                    std::vector<ObjectId>(expected[i].begin() + static_cast<long>(at), expected[i].end())});
  }
  void DropAHolder() {
    if (held.empty()) return;
    const size_t h = Next(held.size());
    held[h] = std::move(held.back());
    held.pop_back();
  }
  // The holders of list i that reach id's node after their own first node:
  // those that see it go when it leaves in place (SeeGo).
  std::vector<Held *> Reaching(size_t i, ObjectId id) {
    std::vector<Held *> reaching;
    OidListNode *node = stored[i].First();
    while (node != nullptr && node->id != id) node = node->next;
    for (Held &h : held) {
      if (h.list != i || h.handle.IsEmpty() || node == nullptr) continue;
      for (OidListNode *x = h.handle.First()->next; x != nullptr; x = x->next)
        if (x == node) {
          reaching.push_back(&h);
          break;
        }
    }
    return reaching;
  }
  static void SeeGo(const std::vector<Held *> &reaching, ObjectId id) {
    for (Held *h : reaching) h->ids.erase(std::find(h->ids.begin(), h->ids.end(), id));
  }
  ::testing::AssertionResult AllAsExpected() const {
    for (size_t k = 0; k < stored.size(); ++k)
      if (Ids(stored[k]) != expected[k]) return ::testing::AssertionFailure() << "list " << k;
    for (const Held &h : held)
      if (Ids(h.handle) != h.ids) return ::testing::AssertionFailure() << "a holder of list " << h.list;
    return ::testing::AssertionSuccess();
  }

  std::vector<OidList> stored;
  std::vector<std::vector<ObjectId>> expected;
  std::vector<Held> held;

 private:
  uint32_t seed_;
};

TEST(OidList, InsertKeepsAscendingOrderWithoutDuplicates) {
  struct Case {
    ObjectId id;
    std::vector<ObjectId> expected;
  } cases[] = {
      {7, {2, 5, 7, 9}}, {1, {1, 2, 5, 9}}, {10, {2, 5, 9, 10}}, {5, {2, 5, 9}}, {-3, {-3, 2, 5, 9}},
  };
  for (const Case &c : cases) {
    OidList list = ListOf({2, 5, 9});
    OidListInsert(c.id, list);
    EXPECT_EQ(Ids(list), c.expected) << c.id;
    EXPECT_TRUE(OidListContains(c.id, list));
  }
  EXPECT_EQ(Ids(ListOf({30000, -30000, 0})), (std::vector<ObjectId>{-30000, 0, 30000}));
}

TEST(OidList, RemoveFirstMiddleLastAndAbsent) {
  for (ObjectId id : {2, 5, 9, 4}) {
    OidList list = ListOf({2, 5, 9});
    OidListRemove(id, list);
    std::vector<ObjectId> expected;
    for (ObjectId kept : {2, 5, 9})
      if (kept != id) expected.push_back(kept);
    EXPECT_EQ(Ids(list), expected) << id;
  }
}

TEST(OidList, NextAfterAndFirst) {
  OidList list = ListOf({2, 5, 9});
  EXPECT_EQ(OidListNextAfter(5, list), 9);
  EXPECT_EQ(OidListNextAfter(9, list), 0);
  EXPECT_EQ(OidListNextAfter(-1, list), 2);
  EXPECT_EQ(OidListFirst(list), 2);
  EXPECT_EQ(OidListFirst(OidList()), 0);
}

TEST(OidList, PrependAndAppendScanForDuplicatesAndKeepNoOrder) {
  OidList list;
  OidListAppendNew(9, list);
  EXPECT_EQ(Ids(list), (std::vector<ObjectId>{9}));
  OidListAppendNew(3, list);
  OidListAppendNew(9, list);
  OidListPrependNew(12, list);
  OidListPrependNew(3, list);
  EXPECT_EQ(Ids(list), (std::vector<ObjectId>{12, 9, 3}));
  EXPECT_TRUE(OidListHas(3, list));
}

TEST(OidList, SharedHandlesSeeMiddleEditsButNotFrontEdits) {
  OidList a = ListOf({2, 5, 9});
  OidList b(a);
  OidListInsert(7, a);
  EXPECT_EQ(Ids(b), (std::vector<ObjectId>{2, 5, 7, 9}));
  OidListInsert(1, a);
  EXPECT_EQ(Ids(a), (std::vector<ObjectId>{1, 2, 5, 7, 9}));
  EXPECT_EQ(Ids(b), (std::vector<ObjectId>{2, 5, 7, 9}));
  OidListRemove(1, a);
  OidListRemove(2, b);
  EXPECT_EQ(Ids(a), (std::vector<ObjectId>{2, 5, 7, 9}));
  EXPECT_EQ(Ids(b), (std::vector<ObjectId>{5, 7, 9}));
}

// The copy is what ordered insertion of each id into an empty list gives,
// for ascending sources and for sources in any order or with repeats.
TEST(OidList, AscendingCopyIsTheOrderedInsertionOfEveryIdButOne) {
  const std::vector<std::vector<ObjectId>> sources = {
      {}, {4}, {1, 2, 3, 9}, {9, 3, 1, 2}, {5, 5, 2, 7, 7, 1}, {-3, 2, -8, 40}};
  for (const auto &ids : sources) {
    OidList source;  // built from the back: repeats and any order stay
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) source = OidListWithFront(*id, source);
    ASSERT_EQ(Ids(source), ids);
    for (ObjectId except : {ObjectId{0}, ObjectId{2}, ObjectId{7}}) {
      OidList expected;
      for (OidListNode *n = source.First(); n != nullptr; n = n->next)
        if (n->id != except) OidListInsert(n->id, expected);
      const OidList copy = OidListAscendingCopy(source, except);
      EXPECT_EQ(Ids(copy), Ids(expected));
      for (OidListNode *n = copy.First(); n != nullptr; n = n->next)
        for (OidListNode *m = source.First(); m != nullptr; m = m->next) EXPECT_NE(n, m);
    }
  }
}

TEST(OidList, FrontAndUnsharedInsertionsLeaveOtherHoldersAlone) {
  OidList list = ListOf({3, 5});
  const OidList front = OidListWithFront(1, list);
  EXPECT_EQ(Ids(front), (std::vector<ObjectId>{1, 3, 5}));
  EXPECT_EQ(Ids(list), (std::vector<ObjectId>{3, 5}));
  // list's first node is held by list and by front's first node: shared.
  EXPECT_FALSE(OidListInsertUnshared(9, list, 1));
  EXPECT_TRUE(OidListInsertUnshared(9, list, 2));
  EXPECT_EQ(Ids(front), (std::vector<ObjectId>{1, 3, 5, 9}));
  OidList alone = ListOf({3, 5});
  EXPECT_FALSE(OidListInsertUnshared(5, alone, 1));  // listed already
  EXPECT_FALSE(OidListInsertUnshared(3, alone, 1));  // not after the first
  EXPECT_FALSE(OidListInsertUnshared(2, alone, 1));
  EXPECT_TRUE(OidListInsertUnshared(4, alone, 1));
  EXPECT_EQ(Ids(alone), (std::vector<ObjectId>{3, 4, 5}));
  const OidList tail = OidList::Share(alone.First()->next->next);  // a holder inside
  EXPECT_FALSE(OidListInsertUnshared(9, alone, 1));
  EXPECT_EQ(Ids(tail), (std::vector<ObjectId>{5}));
  OidList descending;
  OidListAppendNew(5, descending);
  OidListAppendNew(3, descending);
  EXPECT_FALSE(OidListInsertUnshared(9, descending, 1));
  EXPECT_EQ(Ids(descending), (std::vector<ObjectId>{5, 3}));
}

// A run of insertions into one list keeps the node of the last one instead
// of walking the list again; each way a node after the first can gain a
// holder, or the kept nodes can go, must make the next insertion prove the
// list afresh.
// `stored` plays the attribute's value and the local handle the caller's.
TEST(OidList, AppendsInARowSeeEveryShareMadeBetweenThem) {
  using Ids_ = std::vector<ObjectId>;
  const auto append = [](OidList &stored, ObjectId id) {
    OidList local(stored);
    return OidListInsertUnshared(id, local, 2);
  };
  {  // a handle made on an inner node
    OidList stored = ListOf({1});
    for (ObjectId id = 2; id <= 5; ++id) ASSERT_TRUE(append(stored, id));
    const OidList inner = OidList::ShareInner(stored.First()->next->next);
    EXPECT_FALSE(append(stored, 6));
    EXPECT_EQ(Ids(inner), (Ids_{3, 4, 5}));
  }
  {  // a foreign holder of an inner node, reported
    OidList stored = ListOf({1});
    ASSERT_TRUE(append(stored, 2));
    ASSERT_TRUE(append(stored, 3));
    OidListNode *inner = stored.First()->next;
    OidListNode::AddReference(inner);
    NoteOidListNodesShared();
    EXPECT_FALSE(append(stored, 4));
    OidListNode::Release(inner);
    EXPECT_TRUE(append(stored, 4));
    EXPECT_EQ(Ids(stored), (Ids_{1, 2, 3, 4}));
  }
  {  // the first node removed through another holder, which keeps the rest
    OidList stored = ListOf({1});
    ASSERT_TRUE(append(stored, 2));
    ASSERT_TRUE(append(stored, 3));
    OidList other(stored);
    OidListRemove(1, other);
    EXPECT_FALSE(append(stored, 4));
    EXPECT_EQ(Ids(other), (Ids_{2, 3}));
    other.Release();
    EXPECT_TRUE(append(stored, 4));
    EXPECT_EQ(Ids(stored), (Ids_{1, 2, 3, 4}));
  }
  {  // the kept last node removed and freed, then an insertion past it
    OidList stored = ListOf({1});
    ASSERT_TRUE(append(stored, 2));
    ASSERT_TRUE(append(stored, 3));
    {
      OidList same(stored);
      OidListRemove(3, same);
    }
    EXPECT_EQ(Ids(stored), (Ids_{1, 2}));
    ASSERT_TRUE(append(stored, 5));
    {
      OidList same(stored);
      OidListInsert(8, same);
      OidListInsert(4, same);
    }
    EXPECT_FALSE(append(stored, 8));  // listed already
    EXPECT_TRUE(append(stored, 7));   // between the kept node and its new successor
    EXPECT_TRUE(append(stored, 9));
    EXPECT_EQ(Ids(stored), (Ids_{1, 2, 4, 5, 7, 8, 9}));
  }
  {  // two lists in turn, and a list dropped whose nodes are taken again
    OidList a = ListOf({1}), b = ListOf({10});
    for (ObjectId id = 2; id <= 4; ++id) {
      ASSERT_TRUE(append(a, id));
      ASSERT_TRUE(append(b, static_cast<ObjectId>(id + 10)));
    }
    EXPECT_EQ(Ids(a), (Ids_{1, 2, 3, 4}));
    EXPECT_EQ(Ids(b), (Ids_{10, 12, 13, 14}));
    a.Release();
    OidList c = ListOf({1, 2});
    ASSERT_TRUE(append(c, 3));
    EXPECT_EQ(Ids(c), (Ids_{1, 2, 3}));
  }
}

// Insertions in turn into more lists than the kept nodes have room for, at
// the end and in the middle, mixed with every way a list's nodes are
// shared, replaced, removed in place or freed (freed addresses come back
// for new nodes), the insertions as the attribute store makes them: one
// that may not go in place goes to a fresh copy. Every list keeps its
// ascending order, and every holder of a list or of an inner node sees
// exactly the changes made in place after it.
TEST(OidList, InsertionsInTurnIntoManyListsKeepOrderAndSharing) {
  const int64_t before = test::LiveEngineRecords();
  {
    ListsInTurn lists(1500, 12345);
    int inPlace = 0;
    for (int step = 0; step < 200000; ++step) {
      const size_t i = lists.Next(lists.stored.size());
      OidList &list = lists.stored[i];
      std::vector<ObjectId> &ids = lists.expected[i];
      const size_t op = lists.Next(100);
      if (op < 80 || ids.empty()) {  // after the last id, or at times just after another
        auto id = static_cast<ObjectId>((ids.empty() ? 0 : ids.back()) + 1 + lists.Next(3));
        if (op < 20 && ids.size() > 1) {
          const size_t at = lists.Next(ids.size() - 1);
          if (ids[at] + 1 < ids[at + 1]) id = static_cast<ObjectId>(ids[at] + 1);
        }
        OidList local(list);
        if (OidListInsertUnshared(id, local, 2)) {
          ++inPlace;
        } else {
          OidList copy = OidListAscendingCopy(local, 0);
          OidListInsert(id, copy);
          list = copy;
        }
        ids.insert(std::lower_bound(ids.begin(), ids.end(), id), id);
      } else if (op < 85) {  // a holder of a node after the first, or of the first
        lists.Hold(i, lists.Next(ids.size()));
      } else if (op < 90 && !lists.held.empty()) {
        lists.DropAHolder();
      } else if (op < 92) {  // the first member dropped, the rest shared
        list = OidList::ShareInner(list.First()->next);
        ids.erase(ids.begin());
      } else if (op < 94) {  // a member dropped from a fresh copy
        const size_t at = lists.Next(ids.size());
        list = OidListAscendingCopy(list, ids[at]);
        ids.erase(ids.begin() + static_cast<long>(at));
      } else if (op < 97 && ids.size() > 1) {  // a later member, mostly the last, removed in place
        const ObjectId id = op < 96 ? ids.back() : ids[1 + lists.Next(ids.size() - 1)];
        ListsInTurn::SeeGo(lists.Reaching(i, id), id);
        OidList same(list);
        OidListRemove(id, same);
        ids.erase(std::find(ids.begin(), ids.end(), id));
      } else {
        list.Release();
        ids.clear();
      }
      if (step % 20000 == 0) {
        ASSERT_TRUE(lists.AllAsExpected()) << step;
      }
    }
    EXPECT_TRUE(lists.AllAsExpected());
    EXPECT_GT(inPlace, 50000);  // the in-place path did run
  }
  EXPECT_EQ(test::LiveEngineRecords(), before);
}

// A removal in place takes a later member of a list no one else sees and
// frees its node; anything else leaves the list as it was.
TEST(OidList, UnsharedRemovalTakesALaterMemberOfAListNoOneElseSees) {
  using Ids_ = std::vector<ObjectId>;
  const int64_t before = test::LiveEngineRecords();
  {
    struct Case {
      ObjectId id;
      bool removed;
      Ids_ after;
    } cases[] = {
        {5, true, {3, 7, 9}},     {9, true, {3, 5, 7}},     {7, true, {3, 5, 9}},
        {3, false, {3, 5, 7, 9}}, {6, false, {3, 5, 7, 9}}, {1, false, {3, 5, 7, 9}},
    };
    for (const Case &c : cases) {
      OidList list = ListOf({3, 5, 7, 9});
      EXPECT_EQ(OidListRemoveUnshared(c.id, list, 1), c.removed) << c.id;
      EXPECT_EQ(Ids(list), c.removed ? c.after : (Ids_{3, 5, 7, 9})) << c.id;
    }
    OidList list = ListOf({3, 5, 7, 9});
    const OidList copy(list);  // the first node has two holders
    EXPECT_FALSE(OidListRemoveUnshared(5, list, 1));
    EXPECT_TRUE(OidListRemoveUnshared(5, list, 2));
    EXPECT_EQ(Ids(copy), (Ids_{3, 7, 9}));
    for (int at : {1, 2}) {  // a holder of the member, or of a node before it
      OidList alone = ListOf({3, 5, 7, 9});
      OidListNode *node = alone.First();
      for (int k = 0; k < at; ++k) node = node->next;
      const OidList inner = OidList::ShareInner(node);
      const Ids_ seen = Ids(inner);
      EXPECT_FALSE(OidListRemoveUnshared(7, alone, 1)) << at;
      EXPECT_EQ(Ids(alone), (Ids_{3, 5, 7, 9}));
      EXPECT_EQ(Ids(inner), seen);
    }
  }
  EXPECT_EQ(test::LiveEngineRecords(), before);
}

// Members taken out and put back in turn over many lists, as the attribute
// store makes both changes (in place when it may, else by a fresh copy, the
// first member by storing the rest), mixed with holders of a list and of
// its inner nodes: every list keeps its members in order, every holder
// sees exactly the changes made in place after it, nothing leaks, and a
// member put back where it was taken needs no walk.
TEST(OidList, RemovalsAndInsertionsInTurnKeepOrderAndSharing) {
  const int64_t before = test::LiveEngineRecords();
  {
    ListsInTurn lists(1200, 777);
    int removedInPlace = 0;
    std::vector<ObjectId> lastTaken(lists.stored.size(), 0);
    for (int step = 0; step < 200000; ++step) {
      const size_t i = lists.Next(lists.stored.size());
      OidList &list = lists.stored[i];
      std::vector<ObjectId> &ids = lists.expected[i];
      const size_t op = lists.Next(100);
      if (op < 40 || ids.size() < 2) {  // put back what was taken last, or add after the last
        auto id = static_cast<ObjectId>((ids.empty() ? 0 : ids.back()) + 1 + lists.Next(3));
        if (lastTaken[i] != 0 && !std::binary_search(ids.begin(), ids.end(), lastTaken[i])) id = lastTaken[i];
        OidList local(list);
        if (!OidListInsertUnshared(id, local, 2) && !OidListContains(id, local)) {
          if (!local.IsEmpty() && id < local.First()->id) {
            list = OidListWithFront(id, local);
          } else {
            OidList copy = OidListAscendingCopy(local, 0);
            OidListInsert(id, copy);
            list = copy;
          }
        }
        if (!std::binary_search(ids.begin(), ids.end(), id))
          ids.insert(std::lower_bound(ids.begin(), ids.end(), id), id);
      } else if (op < 85) {  // a member taken out: mostly the last, else any
        const ObjectId id = op < 60 ? ids.back() : ids[lists.Next(ids.size())];
        OidList local(list);
        const std::vector<ListsInTurn::Held *> reaching = lists.Reaching(i, id);
        if (OidListRemoveUnshared(id, local, 2)) {
          ++removedInPlace;
          ListsInTurn::SeeGo(reaching, id);
        } else if (list.First()->id == id) {
          list = OidList::ShareInner(list.First()->next);
        } else {
          list = OidListAscendingCopy(local, id);
        }
        ids.erase(std::find(ids.begin(), ids.end(), id));
        lastTaken[i] = id;
      } else if (op < 92) {  // a holder of a node after the first, or of the first
        lists.Hold(i, lists.Next(ids.size()));
      } else if (op < 98) {
        lists.DropAHolder();
      } else {
        list.Release();
        ids.clear();
        lastTaken[i] = 0;
      }
      if (step % 20000 == 0) {
        ASSERT_TRUE(lists.AllAsExpected()) << step;
      }
    }
    EXPECT_TRUE(lists.AllAsExpected());
    EXPECT_GT(removedInPlace, 30000);  // the in-place path did run
  }
  EXPECT_EQ(test::LiveEngineRecords(), before);
}

TEST(OidList, ReleasingALongListFreesEveryNode) {
  const int64_t before = test::LiveEngineRecords();
  {
    OidList list;
    for (ObjectId id = 1; id <= 20000; ++id) OidListAppendNew(id, list);
    OidList shared(list);
    OidListRemove(1, list);
  }
  EXPECT_EQ(test::LiveEngineRecords(), before);
}

TEST(OidList, WalkStopsAtTheFirstTrueAndSkipsDeadIds) {
  test::FakeObjectMap objects;
  objects.live = {2, 5, 9, 11};
  OidList list = ListOf({0, 2, 4, 5, 9, 11});
  std::vector<ObjectId> visited;
  int existing = 0;
  const ObjectId hit = ForEachListedObject(list, [&](ObjectId id) {
    visited.push_back(id);
    return ++existing == 2;
  });
  EXPECT_EQ(hit, 5);
  EXPECT_EQ(visited, (std::vector<ObjectId>{2, 5}));
}

TEST(OidList, WalkSurvivesTheCallbackRemovingTheVisitedNode) {
  test::FakeObjectMap objects;
  objects.live = {2, 5, 9};
  OidList list = ListOf({2, 5, 9});
  std::vector<ObjectId> visited;
  ForEachListedObject(list, [&](ObjectId id) {
    visited.push_back(id);
    OidListRemove(id, list);
    return false;
  });
  EXPECT_EQ(visited, (std::vector<ObjectId>{2, 5, 9}));
  EXPECT_TRUE(list.IsEmpty());
}

// Records what the list writers write.
class RecordingText : public ::testing::Test {
 protected:
  static std::string out;
  static int32_t channel;
  static std::vector<ObjectId> input;
  static size_t next;
  static int ungets;

  void SetUp() override {
    out.clear();
    channel = 27;
    input.clear();
    next = 0;
    ungets = 0;
    OidListTextServices s{};
    s.currentChannel = [] { return channel; };
    s.writeText = [](const char *t) { out += t; };
    s.writeClassName = [](ObjectId) { out += "Variable "; };
    s.appendObjectName = [](ObjectId id, int32_t width) {
      const size_t start = out.size();
      out += 'O';
      out += std::to_string(id);
      while (out.size() - start < static_cast<size_t>(width)) out += ' ';
    };
    s.readObjectArgument = [] { return next < input.size() ? input[next++] : ObjectId{0}; };
    s.ungetToken = [] { ++ungets; };
    previous_ = InstallOidListTextServices(s);
  }
  void TearDown() override { InstallOidListTextServices(previous_); }

  test::FakeObjectMap objects;
  OidListTextServices previous_{};
};
std::string RecordingText::out;
int32_t RecordingText::channel;
std::vector<ObjectId> RecordingText::input;
size_t RecordingText::next;
int RecordingText::ungets;

TEST_F(RecordingText, PrintWritesSeparatorsAroundDeadEntries) {
  objects.live = {3};
  PrintOidList(ListOf({3, 4}), 4);
  EXPECT_EQ(out, "[Variable O3  , ]");
  out.clear();
  PrintOidList(OidList(), 4);
  EXPECT_EQ(out, "");
  channel = kListTextModelChannel;
  objects.live = {3, 4};
  PrintOidList(ListOf({3, 4}), 0);
  EXPECT_EQ(out, "Variable O3, Variable O4");
}

TEST_F(RecordingText, ReadingNamesStopsAtTheListEndWordAndFiltersByClass) {
  objects.classes = {{10, 17}, {11, 21}, {12, 17}, {50, kReservedWordClass}, {51, kReservedWordClass}};
  objects.builtinNumbers = {{50, kListEndReservedWord}, {51, 7}};
  input = {12, 11, 51, 10, 50, 13};
  OidList list;
  ReadOidListFromInput(list, 1u << 17);
  EXPECT_EQ(Ids(list), (std::vector<ObjectId>{10, 12}));
  EXPECT_EQ(ungets, 1);
  EXPECT_EQ(next, 5u);  // 13 is left for the statement
}

}  // namespace
}  // namespace vosk
