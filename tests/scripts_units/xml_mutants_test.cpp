// xml_mutants_test.cpp - damaged copies of a small XML model opened through
// the C API: each opens every object it still holds or reports the file as
// faulty, never a smaller model with no word of it (which the next save
// would write over the whole file).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "host/model_state.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/object_creation.h"
#include "objects/object_store_services.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

// A model with nested modules, and plain and exact texts: 9 objects below
// the model.
const char kModel[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<qorx user=\"ann\">\n"
    " <model name=\"Mutant\">\n"
    "  <variable name=\"Sales\"><title>Sales</title><units>$</units><definition>12 * 3</definition></variable>\n"
    "  <index name=\"Quarter\"><title exact=\"1\">two\\nlines  </title><definition>[1, 2, 3, 4]</definition></index>\n"
    "  <module name=\"Costs\">\n"
    "   <title>Cost side</title>\n"
    "   <variable name=\"Rent\"><definition>Sales / 4 + 1</definition>"
    "<description>first\nsecond</description></variable>\n"
    "   <module name=\"Deep\"><variable name=\"Heat\"><definition exact=\"1\">Rent\\t* 2</definition></variable>"
    "</module>\n"
    "  </module>\n"
    "  <variable name=\"Margin\"><definition>Sales - Rent</definition><title>Margin</title></variable>\n"
    "  <decision name=\"Pick\"><definition>1</definition></decision>\n"
    "  <chance name=\"Luck\"><definition>0.5</definition><units>p</units></chance>\n"
    " </model>\n"
    "</qorx>\n";

// Elements put into the file at a random place: unknown ones, attribute
// elements and their nesting.
const char *const kInsertions[] = {"<b/>", "<x>t</x>", "<title>z</title>", "<b><i/></b>",
                                   "<definition>7</definition>", "<unknown><title>u</title></unknown>"};

int CountObjects(ObjectId module) {
  int count = 0;
  std::vector<ObjectId> contents;
  ForEachListedObject(AttributeOidList(module, kAttrContents), [&](ObjectId id) {
    contents.push_back(id);
    return false;
  });
  for (ObjectId id : contents) {
    if (ObjectById(id) == nullptr) continue;
    count += 1 + CountObjects(id);
  }
  return count;
}

class XmlMutantsTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
  }
  // Opens the text as a model file; answers the objects below the model
  // when it opened with no error class set, -1 otherwise.
  int OpenedObjects(const std::string &text) {
    const std::string path = home_.WriteFile("mutant.xml", text).string();
    const bool opened = QuorvelEngine_OpenModel(handle_, path.c_str());
    const int32_t error = QuorvelEngine_GetError(handle_);
    const int count = opened && error == 0 && OpenModelId() != 0 ? CountObjects(OpenModelId()) : -1;
    QuorvelEngine_CloseModel(handle_);
    Drain();
    return count;
  }
};

TEST_F(XmlMutantsTest, NoMutantOpensWithFewerObjectsAndNoError) {
  const std::string original = kModel;
  const int whole = OpenedObjects(original);
  ASSERT_EQ(whole, 9);

  std::mt19937 random(82);  // the same mutants on every run
  auto below = [&random](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  int quiet = 0;
  // An unknown element is told as a warning, so a mutant that inserts one
  // is no longer quiet: enough mutants are made that many still are.
  for (int i = 0; i < 1500; ++i) {
    std::string mutant = original;
    std::string kind;
    switch (i % 3) {
      case 0: {
        const char *element = kInsertions[below(std::size(kInsertions))];
        mutant.insert(below(mutant.size()), element);
        kind = std::string("insert ") + element;
        break;
      }
      case 1: {
        // A short cut: a long one may take whole elements away, which a
        // file may rightly lack.
        const size_t at = below(mutant.size());
        mutant.erase(at, 1 + below(3));
        kind = "cut";
        break;
      }
      default: {
        const size_t a = below(mutant.size());
        const size_t b = below(mutant.size());
        std::swap(mutant[a], mutant[b]);
        kind = "swap";
      }
    }
    const int opened = OpenedObjects(mutant);
    if (opened < 0) continue;
    ++quiet;
    // A byte taken from or changed in an element's name may turn it into
    // one the reader does not know, which it passes over: the objects it
    // still names whole must all be there.
    int named = 0;
    for (const char *tag : {"<variable name=\"Sales\"", "<index name=\"Quarter\"", "<module name=\"Costs\"",
                            "<variable name=\"Rent\"", "<module name=\"Deep\"", "<variable name=\"Heat\"",
                            "<variable name=\"Margin\"", "<decision name=\"Pick\"", "<chance name=\"Luck\""})
      if (mutant.find(tag) != std::string::npos) ++named;
    EXPECT_GE(opened, named) << kind << " mutant " << i << ":\n" << mutant;
  }
  // Most mutants open without a fault: the check above has met many.
  EXPECT_GT(quiet, 100);
}

}  // namespace
}  // namespace vosk
