// definition_cycle_screen_test.cpp - the two-way walk that proves a new
// definition closes no cycle: it answers true only where no chain of
// dependants leads back, and it stops on the short side of a long chain.
#include "objects/definition_cycle_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "runtime/oid_list.h"
#include "support/definition_doubles.h"

namespace vosk::test {
namespace {

class DefinitionCycleScreenTest : public DefinitionTest {
 protected:
  ObjectId Var(const std::string &name) { return Make(kClassVariable, name.c_str()); }
  // y uses x: x is among y's inputs and y among x's dependants, as an
  // installed definition leaves them.
  static void Uses(ObjectId y, ObjectId x) {
    AddToAttributeList(y, kAttrInputs, x);
    AddToAttributeList(x, kAttrDependants, y);
  }
};

TEST_F(DefinitionCycleScreenTest, ProvesOnlyWhereNoChainOfDependantsReturns) {
  const ObjectId a = Var("SA"), b = Var("SB"), c = Var("SC");
  Uses(b, a);
  Uses(c, b);  // a <- b <- c: no cycle
  const ObjectId p = Var("SP"), q = Var("SQ"), r = Var("SR");
  Uses(q, p);
  Uses(r, q);
  Uses(p, r);  // p <- q <- r <- p
  const ObjectId self = Var("LOOPER");
  Uses(self, self);
  const ObjectId below = Var("BELOW");
  Uses(below, p);  // uses a cycle without lying on it
  const ObjectId lone = Var("LONE");
  struct Case {
    ObjectId id;
    bool proven;
  } cases[] = {{a, true}, {b, true}, {c, true}, {p, false}, {q, false},
               {r, false}, {self, false}, {below, true}, {lone, true}};
  for (const Case &k : cases) EXPECT_EQ(ProvesNoDefinitionCycle(k.id), k.proven) << k.id;
}

// In a long chain the object nearest either end is settled at once, so a
// chain installed in either order costs little per link; the proof holds
// either way, and closing the chain is still caught.
TEST_F(DefinitionCycleScreenTest, LongChainIsSettledFromEitherEnd) {
  std::vector<ObjectId> chain;
  for (int i = 0; i < 300; ++i) {
    std::string name = "L";
    name += std::to_string(i);
    chain.push_back(Var(name));
  }
  for (size_t i = 1; i < chain.size(); ++i) Uses(chain[i], chain[i - 1]);
  EXPECT_TRUE(ProvesNoDefinitionCycle(chain.front()));
  EXPECT_TRUE(ProvesNoDefinitionCycle(chain.back()));
  EXPECT_TRUE(ProvesNoDefinitionCycle(chain[150]));
  Uses(chain.front(), chain.back());
  EXPECT_FALSE(ProvesNoDefinitionCycle(chain[150]));
}

}  // namespace
}  // namespace vosk::test
