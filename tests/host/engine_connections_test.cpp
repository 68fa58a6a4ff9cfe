// engine_connections_test.cpp - the engine started as a host starts it has
// every service slot connected, except those on the waiting list.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "host/waiting_services.h"
#include "runtime/service_registry.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;

TEST(ServiceRegistry, EveryTableNamesAllItsSlots) {
  EXPECT_TRUE(IncompleteServiceTables().empty()) << IncompleteServiceTables().front();
}

TEST_F(HostApiTest, EverySlotHoldsItsOwnerOrWaitsForOne) {
  ShipHome();
  ASSERT_TRUE(QuorvelEngine_Initialize(&handle_));
  std::set<std::pair<std::string, std::string>> waiting;
  for (const WaitingSlot &w : WaitingSlots()) waiting.emplace(w.table, w.slot);
  std::set<std::pair<std::string, std::string>> onDefault;
  for (const DefaultSlot &d : SlotsOnDefault()) {
    onDefault.emplace(d.table, d.slot);
    EXPECT_TRUE(waiting.count({d.table, d.slot}))
        << d.table << "::" << d.slot << " still holds its stand-in after start";
  }
  for (const auto &[table, slot] : waiting)
    EXPECT_TRUE(onDefault.count({table, slot})) << table << "::" << slot << " is connected: take it off the waiting list";
}

// Time is a system object that no module holds: its definition, title and
// units travel in a section of their own and come back on reopening.
TEST_F(HostApiTest, TheTimeIndexSurvivesASaveAndAReopen) {
  ShipHome();
  ASSERT_TRUE(Start());
  for (const char *name : {"timed.qel"}) {
    const std::string path = (home_.path() / name).string();
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Timed"));
    ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Time := 2..4\nTitle Time: Years\nUnits Time: yr\n"));
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, path.c_str())) << name;
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Time := 1\n"));
    Drain();
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str())) << name;
    Drain();
    char buffer[64] = {};
    EXPECT_GT(QuorvelEngine_GetAtt(handle_, "Time", "Definition", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "2..4") << name;
    EXPECT_GT(QuorvelEngine_GetAtt(handle_, "Time", "Units", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "yr") << name;
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Time := 1\n"));
    Drain();
  }
}

}  // namespace
}  // namespace vosk
