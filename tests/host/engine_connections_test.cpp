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

}  // namespace
}  // namespace vosk
