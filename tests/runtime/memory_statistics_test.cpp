// Tests of the memory-statistics report.
#include "runtime/memory_statistics.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/memory_status.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/memory_headroom.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"
#include "support/message_fixture.h"

namespace vosk {
namespace {

// A memory source whose figures the test sets, so the report can be compared character by
// character on any machine.
class FixedMemoryStatus : public platform::MemoryStatusSource {
 public:
  platform::MemoryStatus Read() override { return figures; }
  platform::MemoryStatus figures{1000000, 250000};
};

TEST(MemoryStatistics, FiguresFollowTheHeadingWithTheirScaleLetters) {
  // With no sink installed, the report goes to the default sink, which is the one this test
  // empties and reads.
  InstallOutputSink(nullptr);
  InstallCatalogueForTesting(test::ShippedCatalogue());
  FixedMemoryStatus fixed;
  EngineMemoryHeadroom().SetSource(fixed);

  DefaultOutputSink().Take();  // what earlier writers left
  WriteMemoryStatistics();
  const std::string out = DefaultOutputSink().Take();
  // The date line varies from run to run, so it only has to be non-empty; the text after its line
  // break is compared exactly.
  const size_t dateEnd = out.find("\r\n");
  ASSERT_NE(dateEnd, std::string::npos);
  EXPECT_GT(dateEnd, 0u);  // the date line
  // 1000000 less 250000 leaves 750000, shown as 750K, and 750000 of 1000000 gives the 75 at the
  // end.
  EXPECT_EQ(out.substr(dateEnd + 2), LoadListString(kMemoryStatisticsHeading) + "\r\n" +
                                         "   1M       750K    750K    250K    75" +
                                         LoadListString(kMemoryStatisticsLineEnd) + "\r\n");

  // A source without a total reports nothing in use instead of dividing by 0.
  fixed.figures = {0, 0};
  WriteMemoryStatistics();
  const std::string none = DefaultOutputSink().Take();
  EXPECT_NE(none.find("   0       0    0    0    0" + LoadListString(kMemoryStatisticsLineEnd)), std::string::npos);

  // The headroom object reads through the local source itself, as the changed figures above show,
  // so the system source must be put back before that local goes away.
  EngineMemoryHeadroom().SetSource(platform::SystemMemoryStatus());
  InstallCatalogueForTesting(nullptr);
}

}  // namespace
}  // namespace vosk
