// model_file_round_trip_test.cpp - models saved through the C API as text
// or XML model files, closed, opened again and compared.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

class RoundTripTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
  }
  void Send(const std::string &text) {
    EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, text.c_str())) << text << "\n" << Drain();
    Drain();
  }
  std::string Att(const char *object, const char *attribute) {
    std::string text;
    char buffer[4096];
    int32_t n = QuorvelEngine_GetAtt(handle_, object, attribute, buffer, sizeof buffer);
    if (n > 0) text.assign(buffer, static_cast<size_t>(n));
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
  }
  std::string Path(const char *name) { return (home_.path() / name).string(); }
  static std::string ReadWhole(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Saves to path, closes and opens the file again.
  void SaveAndReopen(const std::string &path) {
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, path.c_str())) << Drain();
    Drain();
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str())) << Drain();
    Drain();
  }
};

TEST_F(RoundTripTest, TextFileKeepsObjectsAndAttributes) {
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Budget"));
  Drain();
  Send("Variable X\nTitle: Sales\nUnits: $\n");
  std::string path = Path("budget.qel");
  SaveAndReopen(path);
  std::cerr << ReadWhole(path);
  EXPECT_EQ(Att("X", "Title"), "Sales");
  EXPECT_EQ(Att("X", "Units"), "$");
}

TEST_F(RoundTripTest, XmlFileKeepsObjectsAndAttributes) {
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Budget"));
  Drain();
  Send("Variable X\nTitle: Sales\nUnits: $\n");
  std::string path = Path("budget.xml");
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "Budget", "Fileinfo", ("0,Model Budget,2,2,0,1," + path).c_str())) << Drain();
  std::cerr << Att("Budget", "Fileinfo") << "\n";
  SaveAndReopen(path);
  std::cerr << ReadWhole(path);
  EXPECT_EQ(Att("X", "Title"), "Sales");
  EXPECT_EQ(Att("X", "Units"), "$");
}

}  // namespace
}  // namespace vosk
