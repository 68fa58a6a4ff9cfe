// Tests of the object table: id allocation, the name index with its twins,
// prefix lookup, renaming, removal, counted references and reset.
#include "objects/object_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "objects/object_store_hooks.h"
#include "runtime/array.h"
#include "runtime/object_services.h"
#include "runtime/typed_allocators.h"
#include "runtime/exceptions.h"
#include "runtime/pool_allocator.h"
#include "support/test_block_source.h"
#include "support/test_names.h"

namespace vosk {
namespace {

using test::Name;
using test::Numbered;

constexpr int32_t kEveryClass = 0x3ffffffe;  // classes 1 to 29

class ObjectMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetObjectStoreHooks();
    map().Reset();
    root_ = map().Create(EmptyNameText, 0, false)->id;
    map().SetNameIndexRoot(root_);
  }
  void TearDown() override {
    map().Reset();
    ResetObjectStoreHooks();
  }
  static ObjectMap &map() { return TheObjectMap(); }
  static ObjectId Make(const char *name, int32_t classCode = 17) {
    return map().Create(Name(name), classCode, false)->id;
  }
  static ObjectId Find(const char *name, int32_t mask = kEveryClass) {
    return map().FindByName(Name(name), mask);
  }
  ObjectId root_ = 0;
};

TEST_F(ObjectMapTest, IdsAscendFromTheHighWaterMarkAndReuseHolesOnlyAtTheTop) {
  EXPECT_EQ(root_, 543);
  EXPECT_EQ(Make("A"), 544);
  // A requested id does not move the high-water mark.
  EXPECT_EQ(map().CreateAt(15358, Name("RUN"), 7, false)->id, 15358);
  EXPECT_EQ(map().CreateAt(40, Name("CMD"), 3, false)->id, 40);
  EXPECT_EQ(map().HighWaterMark(), 544);
  for (int i = 545; i <= 600; ++i) Make(Numbered("X", i).c_str());
  map().Remove(600);
  map().Remove(560);
  EXPECT_EQ(Make("AFTER"), 601);

  // Fill every id up to 15357; then holes are reused highest first.
  for (int i = 602; i <= 15357; ++i) Make(Numbered("Y", i).c_str());
  EXPECT_EQ(map().HighWaterMark(), 15357);
  EXPECT_EQ(Make("HOLE1"), 600);
  EXPECT_EQ(Make("HOLE2"), 560);
  map().Remove(15000);
  EXPECT_EQ(Make("HOLE3"), 15000);
}

// Once the high-water mark is at the top, every new id is the highest free
// one at or below it, whatever was removed and whatever creation failed.
TEST_F(ObjectMapTest, IdsBelowTheTopAreTheHighestFreeOnesAfterAnyRemovals) {
  for (int i = 544; i <= kHighestObjectId; ++i) Make(Numbered("Y", i).c_str());
  const auto highestFree = [] {
    for (ObjectId id = map().HighWaterMark(); id > kInitialHighWaterMark; --id)
      if (!map().IsUsed(id)) return id;
    return ObjectId{0};
  };
  std::mt19937 draw(7);
  int named = 0;
  for (int round = 0; round < 200; ++round) {
    const auto id = static_cast<ObjectId>(544 + draw() % (kHighestObjectId - 543));
    map().Remove(id);
    if (round % 3 == 0) map().Remove(static_cast<ObjectId>(id - 1));
    if (round % 5 == 0) {
      EXPECT_THROW(map().Create(Name("Y15000"), 17, false), xDuplicateName);
    }
    if (round % 2 == 0) {
      const ObjectId expected = highestFree();
      EXPECT_EQ(Make(Numbered("Z", ++named).c_str()), expected);
    }
  }
  while (highestFree() != 0) {
    const ObjectId expected = highestFree();
    ASSERT_EQ(Make(Numbered("Z", ++named).c_str()), expected);
  }
  // The built-in objects' ids are never handed out, free as they are: an
  // object there would be taken for the built-in of that number.
  EXPECT_THROW(map().Create(Name("ONEMORE"), 17, false), xObjectMapFull);
  for (ObjectId id = 1; id <= kInitialHighWaterMark; ++id) ASSERT_FALSE(map().IsUsed(id)) << id;
}

TEST_F(ObjectMapTest, AFullTableThrowsAndChangesNothing) {
  for (int id = 544; id <= kHighestObjectId; ++id) Make(Numbered("N", id).c_str());
  for (int id = 1; id <= kInitialHighWaterMark; ++id)
    map().CreateAt(static_cast<ObjectId>(id), Name(Numbered("B", id).c_str()), 17, false);
  const int16_t count = map().Count();
  const int64_t live = ObjectRecord::LiveCount();
  EXPECT_THROW(map().Create(Name("ONEMORE"), 17, false), xObjectMapFull);
  EXPECT_EQ(map().Count(), count);
  EXPECT_EQ(ObjectRecord::LiveCount(), live);
  EXPECT_EQ(Find("ONEMORE"), 0);
}

TEST_F(ObjectMapTest, CreationErrorsLeaveTheSlotEmpty) {
  const ObjectId abc = Make("ABC");
  EXPECT_THROW(map().CreateAt(700, Name("ABC"), 17, false), xDuplicateName);
  EXPECT_FALSE(map().IsUsed(700));
  EXPECT_EQ(Find("ABC"), abc);
  EXPECT_THROW(map().CreateAt(0, Name("Z"), 17, false), xNullOid);
  EXPECT_THROW(map().CreateAt(abc, Name("Z"), 17, false), xOidExists);
  EXPECT_EQ(Find("Z"), 0);
}

// A record the allocator cannot give is memory running out, told as such
// by whoever catches it, never a null object dereferenced.
TEST_F(ObjectMapTest, ARecordWithoutMemoryIsInsufficientMemory) {
  testing::ResetTestSource();
  testing::TestSource().failAbove = 0;
  const BlockSource previous = EnginePoolAllocator().ReplaceSource(testing::CountingBlockSource());
  int made = 0;
  bool refused = false;
  try {
    for (; made < 100000; ++made) Make(Numbered("M", made + 1).c_str());
  } catch (const xInsufficientMemory &) {
    refused = true;
  } catch (...) {
  }
  EnginePoolAllocator().ReplaceSource(previous);
  testing::ResetTestSource();
  EXPECT_TRUE(refused) << made << " records made";
  EXPECT_EQ(Find(Numbered("M", made + 1).c_str()), 0);
}

TEST_F(ObjectMapTest, TheObjectCountCountsModelObjectsOnly) {
  Make("ATTR", 2);
  Make("FN", 4);
  const ObjectId v = Make("V", 17);
  Make("U", 6);
  Make("LOCAL", 9);
  EXPECT_EQ(map().Count(), 2);
  map().Remove(v);
  EXPECT_EQ(map().Count(), 1);
}

// Twins: (class of the tree record, class of the arriving one, which the plain
// name finds, which the "::" name finds).
struct TwinCase {
  int32_t tree;
  int32_t arriving;
  bool plainFindsArriving;
  bool globalFindsArriving;
};

TEST_F(ObjectMapTest, FunctionNamesTakeOneTwinAndTheNameChoosesBetweenThem) {
  const TwinCase cases[] = {
      {4, 6, true, false},   // user function over a built-in one
      {6, 4, false, true},   // built-in arriving after a user function
      {4, 17, true, false},  // a variable named like a built-in function
      {5, 4, true, false},   // built-in preferred to plug-in by name, plug-in by "::"
      {4, 5, false, true},
      {5, 6, true, false},
  };
  int n = 0;
  for (const TwinCase &c : cases) {
    SCOPED_TRACE(::testing::Message() << "tree " << c.tree << " arriving " << c.arriving);
    const std::string name = Numbered("TW", n++);
    const std::string global = std::string("::") + name;
    const ObjectId tree = Make(name.c_str(), c.tree);
    const ObjectId arriving = Make(name.c_str(), c.arriving);
    EXPECT_EQ(Find(name.c_str()), c.plainFindsArriving ? arriving : tree);
    EXPECT_EQ(Find(global.c_str()), c.globalFindsArriving ? arriving : tree);
    EXPECT_THROW(Make(name.c_str(), 22), xDuplicateName);
  }
}

TEST_F(ObjectMapTest, NamesThatMayNotTwinAreDuplicates) {
  Make("VAR", 17);
  EXPECT_THROW(Make("VAR", 4), xDuplicateName);  // the tree record decides
  Make("SAME", 4);
  EXPECT_THROW(Make("SAME", 4), xDuplicateName);  // same class
}

TEST_F(ObjectMapTest, TheMaskAppliesToTheChosenRecordOfFindByName) {
  const ObjectId builtin = Make("ABS", 4);
  const ObjectId user = Make("ABS", 6);
  EXPECT_EQ(Find("ABS", 1 << 6), user);
  EXPECT_EQ(Find("ABS", 1 << 4), 0);
  EXPECT_EQ(Find("::ABS", 1 << 4), builtin);
}

TEST_F(ObjectMapTest, LookupNameAnswersExactOrFirstPrefixMatchWithAmbiguity) {
  bool ambiguous = true;
  const ObjectId ab = Make("AB");
  Make("ABC");
  EXPECT_EQ(map().LookupName(Name("AB"), kEveryClass, ambiguous), ab);
  EXPECT_FALSE(ambiguous);

  map().Remove(ab);
  const ObjectId abd = Make("ABD");
  const ObjectId abc = Find("ABC");
  EXPECT_EQ(map().LookupName(Name("AB"), kEveryClass, ambiguous), abc);
  EXPECT_TRUE(ambiguous);
  EXPECT_EQ(map().LookupName(Name("ABD"), kEveryClass, ambiguous), abd);
  EXPECT_FALSE(ambiguous);
  EXPECT_EQ(map().LookupName(Name("Q"), kEveryClass, ambiguous), 0);
  EXPECT_FALSE(ambiguous);
}

TEST_F(ObjectMapTest, LookupNameAppliesTheMaskDuringTheSearch) {
  bool ambiguous = true;
  Make("PREFIXA", 4);
  const ObjectId b = Make("PREFIXB", 17);
  EXPECT_EQ(map().LookupName(Name("PREF"), 1 << 17, ambiguous), b);
  EXPECT_FALSE(ambiguous);
  EXPECT_EQ(map().LookupName(Name("PREF"), (1 << 17) | (1 << 4), ambiguous), Find("PREFIXA"));
  EXPECT_TRUE(ambiguous);
}

TEST_F(ObjectMapTest, LookupNameOverALongChainOfAscendingNames) {
  // Names made in ascending order form one chain of larger links.
  for (int i = 0; i < 3000; ++i) Make(Numbered("K", 100000 + i).c_str());
  bool ambiguous = false;
  EXPECT_EQ(map().LookupName(Name("K102999"), kEveryClass, ambiguous), Find("K102999"));
  EXPECT_FALSE(ambiguous);
  EXPECT_EQ(map().LookupName(Name("K1029"), kEveryClass, ambiguous), Find("K102900"));
  EXPECT_TRUE(ambiguous);
}

TEST_F(ObjectMapTest, RenamingToAReservedOrTakenNameChangesNothingSilently) {
  Make("CLASSWORD", 1);
  Make("SQRT", 4);
  const ObjectId other = Make("OTHER", 17);
  const ObjectId x = Make("ABC", 17);
  for (const char *target : {"CLASSWORD", "SQRT", "sqrt", "OTHER", "abc"}) {
    SCOPED_TRACE(target);
    EXPECT_NO_THROW(map().Rename(map().Get(x), Name(target)));
    EXPECT_EQ(map().Peek(x)->name.View(), "ABC");
    EXPECT_EQ(Find("ABC"), x);
  }
  EXPECT_EQ(Find("OTHER"), other);
}

TEST_F(ObjectMapTest, RenameStoresUpperCaseAndMovesTheRecordInTheIndex) {
  const ObjectId x = Make("OLD");
  Make("M");
  map().Rename(map().Get(x), Name("Newer"));
  EXPECT_EQ(map().Peek(x)->name.View(), "NEWER");
  EXPECT_EQ(Find("NEWER"), x);
  EXPECT_EQ(Find("OLD"), 0);
}

TEST_F(ObjectMapTest, RemovingARecordWithTwoSubtreesKeepsEveryOtherNameFindable) {
  const char *names[] = {"M", "F", "T", "C", "H", "P", "W", "G", "J", "N", "R"};
  for (const char *n : names) Make(n);
  map().Remove(Find("M"));
  map().Remove(Find("F"));
  for (const char *n : names) {
    SCOPED_TRACE(n);
    const bool removed = std::string(n) == "M" || std::string(n) == "F";
    EXPECT_EQ(Find(n) != 0, !removed);
  }
}

TEST_F(ObjectMapTest, RemovingARecordWithATwinLeavesTheTwinInItsPlace) {
  Make("L");
  const ObjectId builtin = Make("EXP", 4);
  Make("A");
  Make("Z");
  const ObjectId user = Make("EXP", 6);
  map().Remove(builtin);
  EXPECT_EQ(Find("EXP"), user);
  EXPECT_EQ(Find("::EXP"), user);
  EXPECT_NE(Find("A"), 0);
  EXPECT_NE(Find("Z"), 0);
  // And a twin removed from its tree record.
  const ObjectId builtin2 = Make("LOG", 4);
  const ObjectId var = Make("LOG", 17);
  map().Remove(var);
  EXPECT_EQ(Find("LOG"), builtin2);
  EXPECT_NO_THROW(Make("LOG", 6));
}

TEST_F(ObjectMapTest, WalksStopAtTheHighWaterMark) {
  map().CreateAt(kHighestObjectId, Name("RUN"), 7, false);
  const ObjectId a = Make("A");
  std::vector<ObjectId> seen;
  map().VisitAll([&](ObjRef r) {
    seen.push_back(r->id);
    return false;
  });
  EXPECT_EQ(seen, (std::vector<ObjectId>{root_, a}));
  EXPECT_TRUE(map().FindFirst([](ObjRef r) { return r->classCode == 7; }).IsNull());
  int sevens = 0;
  map().VisitClass(7, [&](ObjRef) { return ++sevens > 0; });
  EXPECT_EQ(sevens, 0);
}

TEST_F(ObjectMapTest, ReferencesByIdKeepARemovedRecordReadable) {
  const ObjectId x = Make("HELD");
  EXPECT_EQ(map().AddReference(0), 0);
  EXPECT_THROW(map().AddReference(9999), xNullDereference);
  EXPECT_EQ(map().Release(9999), 0);
  ObjRef held = map().Get(x);
  map().Remove(x);
  EXPECT_FALSE(map().IsUsed(x));
  EXPECT_EQ(held->name.View(), "HELD");
  EXPECT_EQ(Find("HELD"), 0);
  held.Release();
  EXPECT_TRUE(held.IsNull());
  EXPECT_THROW(held.Get(), xNullDereference);
}

// A value that holds an object by id (a stored table holds its indexes so)
// may outlive the object's removal: its release by id must still free the
// record, and the id must not pass to a new object meanwhile, whose
// reference that release would otherwise drop.
TEST_F(ObjectMapTest, AnIdReferenceTakenBeforeRemovalIsReleasedByIdAndKeepsItsId) {
  const int64_t before = ObjectRecord::LiveCount();
  const ObjectId x = Make("INDEXED");
  EXPECT_GT(map().AddReference(x), 1);
  map().Remove(x);
  EXPECT_FALSE(map().IsUsed(x));
  EXPECT_TRUE(map().IsRetired(x));
  EXPECT_EQ(ObjectRecord::LiveCount(), before + 1);

  std::vector<ObjectId> made;
  for (int i = 0; i < 3; ++i) made.push_back(Make(Numbered("NEW", i).c_str()));
  EXPECT_EQ(std::count(made.begin(), made.end(), x), 0);

  EXPECT_EQ(map().Release(x), 0);
  EXPECT_FALSE(map().IsRetired(x));
  EXPECT_EQ(ObjectRecord::LiveCount(), before + 3);
  for (ObjectId id : made) map().Remove(id);
  EXPECT_EQ(ObjectRecord::LiveCount(), before);
}

TEST_F(ObjectMapTest, RemovingEverythingFreesEveryRecordAndResetStartsAgain) {
  const int64_t before = ObjectRecord::LiveCount();
  std::vector<ObjectId> made;
  for (const char *n : {"K", "D", "S", "B", "F", "Q", "X"}) made.push_back(Make(n));
  made.push_back(Make("D2", 4));
  made.push_back(Make("D2", 6));  // a twin
  for (ObjectId id : made) map().Remove(id);
  EXPECT_EQ(ObjectRecord::LiveCount(), before);

  for (const char *n : {"K", "D", "S"}) Make(n);
  map().Reset();
  EXPECT_EQ(ObjectRecord::LiveCount(), 0);
  EXPECT_EQ(map().Create(EmptyNameText, 0, false)->id, 543);
}

TEST_F(ObjectMapTest, RemovalNotifiesThePlugins) {
  static std::vector<ObjectId> removed;
  removed.clear();
  ObjectStoreHooks hooks{};
  hooks.notifyObjectRemoved = [](ObjectId id) { removed.push_back(id); };
  InstallObjectStoreHooks(hooks);
  const ObjectId x = Make("GONE");
  map().Remove(x);
  EXPECT_EQ(removed, std::vector<ObjectId>{x});
}

TEST_F(ObjectMapTest, RandomInsertsRenamesAndRemovalsKeepTheIndexExact) {
  std::mt19937 random(20261214);
  std::map<std::string, ObjectId> live;
  std::vector<std::string> gone;
  auto randomName = [&] {
    std::string s;
    const int length = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < length; ++i) s += static_cast<char>('A' + random() % 5);
    return s;
  };
  for (int step = 0; step < 600; ++step) {
    const int action = static_cast<int>(random() % 3);
    if (action == 0 || live.empty()) {
      const std::string n = randomName();
      if (live.count(n) == 0) live[n] = Make(n.c_str());
    } else {
      auto it = live.begin();
      std::advance(it, random() % live.size());
      if (action == 1) {
        map().Remove(it->second);
        gone.push_back(it->first);
        live.erase(it);
      } else {
        const std::string n = randomName();
        map().Rename(map().Get(it->second), Name(n.c_str()));
        if (live.count(n) == 0) {
          const ObjectId id = it->second;
          gone.push_back(it->first);
          live.erase(it);
          live[n] = id;
        }
      }
    }
  }
  for (const auto &[name, id] : live) EXPECT_EQ(Find(name.c_str()), id) << name;
  for (const std::string &name : gone) {
    if (live.count(name) == 0) {
      EXPECT_EQ(Find(name.c_str()), 0) << name;
    }
  }
}

// A local index whose result is an array over itself: the array holds the
// index by id, so the index would keep itself alive without the release rule
// of temporary records.
class TemporaryObjectTest : public ObjectMapTest {
 protected:
  void SetUp() override {
    ObjectMapTest::SetUp();
    ObjectServices services{};
    services.addReference = [](ObjectId id) { (void)TheObjectMap().AddReference(id); };
    services.release = [](ObjectId id) { (void)TheObjectMap().Release(id); };
    previous_ = InstallObjectServices(services);
  }
  void TearDown() override {
    InstallObjectServices(previous_);
    ObjectMapTest::TearDown();
  }
  // Makes the local index and gives it attribute 0: an array over itself.
  // Answers the index (held by the caller) and the array (for the caller to
  // keep or drop).
  static ObjRef MakeSelfIndexedLocal(ArrayRef &array) {
    ObjRef local = map().Create(Name("LOCALINDEX"), 21, true);
    array = MakeArray(3, false);
    array.SetIndexOid(local->id);
    AttributeNode *node = AttributeNodeNew();
    node->number = 0;
    ValueFromArrayRef(node->value, array);
    local->attributes = node;
    return local;
  }
  ObjectServices previous_{};
};

TEST_F(TemporaryObjectTest, ALocalIndexLeavesTheTableWithItsLastOutsideReference) {
  const int64_t live = ObjectRecord::LiveCount();
  ArrayRef array;
  ObjRef local = MakeSelfIndexedLocal(array);
  const ObjectId id = local->id;
  EXPECT_EQ(Find("LOCALINDEX"), 0);  // temporaries are never indexed
  array.Release();
  EXPECT_TRUE(map().IsUsed(id));
  local.Release();
  EXPECT_FALSE(map().IsUsed(id));
  EXPECT_EQ(ObjectRecord::LiveCount(), live);
}

TEST_F(TemporaryObjectTest, ALocalIndexWhoseArrayIsHeldElsewhereStays) {
  const int64_t live = ObjectRecord::LiveCount();
  ArrayRef array;
  ObjRef local = MakeSelfIndexedLocal(array);
  const ObjectId id = local->id;
  local.Release();
  EXPECT_TRUE(map().IsUsed(id));
  ASSERT_NE(map().Peek(id)->attributes, nullptr);
  // When its result goes, the last holder of the array lets the record go.
  AttributeNode *result = map().Peek(id)->attributes;
  map().Peek(id)->attributes = nullptr;
  AttributeNodeFree(result);
  EXPECT_TRUE(map().IsUsed(id));
  array.Release();
  EXPECT_FALSE(map().IsUsed(id));
  EXPECT_EQ(ObjectRecord::LiveCount(), live);
}

}  // namespace
}  // namespace vosk
