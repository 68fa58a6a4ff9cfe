// System services: comma fields, break polling, user name and date text,
// and the start-up model.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_store.h"
#include "runtime/exceptions.h"
#include "runtime/host_hooks.h"
#include "runtime/settings.h"
#include "runtime/system_services.h"
#include "runtime/tex_services.h"
#include "support/file_layer_fixture.h"
#include "support/temp_dir.h"

namespace vosk {
namespace {

using test::FileLayerTest;

// Exercises the services largely by replacing function pointers in tables shared by the tests,
// Services(), TestHooks() and CurrentTexServices(), with lambdas that record their calls or give a
// fixed answer. These lambdas capture nothing, so what they record lives in static storage and is
// cleared before use. A replaced entry that stayed behind would act on later tests. The text tests
// also count live allocations, which shows whether each reference was given back.
TEST(SystemServices, FieldsOfSeparatedRecords) {
  struct Case {
    const char *text;
    int n;
    const char *field;
  } cases[] = {
      {"a,b,c", 1, "a"}, {"a,b,c", 2, "b"}, {"a,b,c", 3, "c"}, {"a,b,c", 4, ""},
      {"a,,c", 2, ""},   {"a,,c", 3, "c"},  {",b", 1, ""},     {",b", 2, "b"},
      {"a,", 2, ""},     {"", 1, ""},       {"abc", 1, "abc"}, {"a,b", 0, ""},
  };
  for (const Case &c : cases) {
    // The old content shows that a field that does not exist empties the result and does not leave
    // it alone.
    PStr255 out = PStrFrom("junk");
    PStrCommaField(out, PStrFrom(c.text), c.n);
    EXPECT_EQ(out.View(), c.field) << c.text << " field " << c.n;
  }
  PStr255 out;
  PStrField(out, PStrFrom("x;y z;w"), 2, ';');
  EXPECT_EQ(out.View(), "y z");

  // The closing comma opens an eighth field, which is empty. Field 2 is the letter l, not the
  // digit 1, so it reads as 0.
  PStr255 record = PStrFrom("1,l,4,2,0,0,-7,");
  EXPECT_EQ(PStrCommaFieldNumber(record, 1), 1);
  EXPECT_EQ(PStrCommaFieldNumber(record, 2), 0);  // not a whole number
  EXPECT_EQ(PStrCommaFieldNumber(record, 3), 4);
  EXPECT_EQ(PStrCommaFieldNumber(record, 7), -7);
  EXPECT_EQ(PStrCommaFieldNumber(record, 8), 0);  // empty
}

TEST(SystemServices, AbortIsPolledEvery512Steps) {
  FileServicesOverride keep;
  // Static because the hook lambda captures nothing; the clear below drops what an earlier run in
  // the same process left.
  static std::vector<int32_t> polled;
  static int32_t step;
  polled.clear();
  Services().isAborted = [] {
    polled.push_back(step);
    return false;
  };
  // The static step is the loop counter itself, so the hook records the step at which it was
  // called. Of 2049 steps five are polled, step 0 among them.
  for (step = 0; step <= 2048; ++step) PeriodicAbortCheck(step);
  EXPECT_EQ(polled, (std::vector<int32_t>{0, 512, 1024, 1536, 2048}));
}

TEST(SystemServices, UserBreakComesFromTheHostHook) {
  EXPECT_FALSE(UserBreakRequested());
  TestHooks().pollUserBreak = [](bool &flag) { flag = true; };
  EXPECT_TRUE(UserBreakRequested());
  // Without this the hook would go on requesting a break in later tests.
  TestHooks() = TestHookTable{};
}

TEST(SystemServices, UserNameAndDateText) {
  PStr255 name;
  CurrentUserName(name);
  struct passwd *entry = getpwuid(geteuid());
  // A user without a password entry is expected to give an empty name.
  EXPECT_EQ(name.View(), entry != nullptr ? entry->pw_name : "");

  PStr255 date;
  CurrentDateTimeText(date);
  std::string text(date.View());
  // Fatal on purpose: the loop below indexes text by the positions of the 24-character shape.
  ASSERT_EQ(text.size(), 24u) << text;
  // "Tue Feb 22 14:05:09 2005": fixed columns, day of month blank-padded.
  const std::string shape = "Aaa Aaa _9 99:99:99 9999";
  for (size_t i = 0; i < shape.size(); ++i) {
    char c = text[i];
    // Each shape character stands for a class: A a capital, a a small letter, 9 a digit, _ the
    // tens place of the day, blank for the 5th and "2" for the 22nd. Others must match exactly.
    bool fits = shape[i] == 'A'   ? (c >= 'A' && c <= 'Z')
                : shape[i] == 'a' ? (c >= 'a' && c <= 'z')
                : shape[i] == '9' ? (c >= '0' && c <= '9')
                : shape[i] == '_' ? (c == ' ' || (c >= '1' && c <= '3'))
                                  : c == shape[i];
    EXPECT_TRUE(fits) << text << " at " << i;
  }
  time_t now = time(nullptr);
  EXPECT_EQ(text.substr(20), std::to_string(localtime(&now)->tm_year + 1900));
}

// Text bodies made through a counting allocator, so frees can be seen.
class TextHelpers : public ::testing::Test {
 protected:
  static inline int liveBodies = 0;
  void SetUp() override {
    liveBodies = 0;
    TexServices &s = CurrentTexServices();
    // Counts each body made and, below, each one freed, so liveBodies at 0 means that every
    // allocation went back.
    s.allocate = [](size_t bytes) -> void * {
      ++liveBodies;
      return std::malloc(bytes);
    };
    s.release = [](void *block) {
      --liveBodies;
      std::free(block);
    };
  }
  void TearDown() override { CurrentTexServices() = DefaultTexServices(); }
};

TEST_F(TextHelpers, ReleaseTexBodyDropsOneAndFreesAtZero) {
  // Detach hands the reference to the raw pointer, so no Tex frees the body at the end of the
  // statement. Setting the count to 2 then stands in for a second owner.
  TexRep *body = TexFromCString("ab").Detach();
  body->refCount = 2;
  ReleaseTexBody(body, 0, 0);
  EXPECT_EQ(body->refCount, 1);
  ReleaseTexBody(body, 0, 0);
  // After the second release the body is gone and its count may not be read, so the allocation
  // counter is checked.
  EXPECT_EQ(liveBodies, 0);

  body = TexFromCString("ab").Detach();
  body->refCount = 0;  // already at 0: stays 0 and the body goes
  ReleaseTexBody(body, 0, 0);
  EXPECT_EQ(liveBodies, 0);
  ReleaseTexBody(nullptr, 0, 0);
}

TEST_F(TextHelpers, ZeroLengthBodyNormalizesToTheEmptyText) {
  // An empty text has two forms: a body of length 0, as here, and no body at all. The normalizing
  // calls turn the first into the second.
  Tex zero = NewTex(0);
  ASSERT_NE(zero.Body(), nullptr);
  Tex abc = TexFromCString("abc");
  EXPECT_EQ(TexBodyOrNull(zero), nullptr);
  EXPECT_EQ(TexBodyOrNull(Tex()), nullptr);
  EXPECT_EQ(TexBodyOrNull(abc), abc.Body());

  Tex destination = TexFromCString("old");
  TexCopyNormalized(destination, zero);
  EXPECT_EQ(destination.Body(), nullptr);
  EXPECT_TRUE(destination.Equals(Tex()));
  // Still 1: copying an empty text takes no share of its body.
  EXPECT_EQ(zero.Body()->refCount, 1);
  TexCopyNormalized(destination, abc);
  EXPECT_EQ(destination.Body(), abc.Body());
  EXPECT_EQ(abc.Body()->refCount, 2);
  // Releasing the old body before taking the new reference would be risky here, as both are the
  // same body; the count must stay at 2.
  TexCopyNormalized(destination, destination);  // onto itself
  EXPECT_EQ(abc.Body()->refCount, 2);
  // The body of "abc" has two owners, so it is freed only after both destination and abc have
  // released it.
  destination.Release();
  zero.Release();
  abc.Release();
  EXPECT_EQ(liveBodies, 0);
}

// TextValueTex accepts any null payload; ValueAsText is a typed accessor.
TEST_F(TextHelpers, TextOfAValue) {
  Tex abc = TexFromCString("abc");
  Value text;
  text.kind = kText;
  // The pointer is borrowed without raising the count, so abc must outlive the uses of this Value.
  text.payload.pointer = abc.Body();
  Value emptyText;
  emptyText.kind = kText;
  emptyText.payload.pointer = nullptr;
  Value empty;
  empty.kind = kEmpty;
  empty.payload.pointer = nullptr;
  Value zero;
  zero.kind = kNumber;
  zero.payload.number = 0.0;  // all payload bits 0: a null pointer
  Value one;
  one.kind = kNumber;
  one.payload.number = 1.0;
  enum Outcome { kBody, kNone, kThrows };
  const struct {
    const char *name;
    const Value *value;
    Outcome textValueTex, valueAsText;
  } cases[] = {
      {"text", &text, kBody, kBody},
      {"empty text", &emptyText, kNone, kNone},
      {"Empty", &empty, kNone, kThrows},
      {"number 0", &zero, kNone, kThrows},
      {"number 1", &one, kThrows, kThrows},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    for (bool typed : {false, true}) {
      // Starts with a body of its own, so a null result shows that the old text was replaced, and
      // the final count of live bodies shows that it was freed, also where the call throws.
      Tex out = TexFromCString("stale");
      auto call = [&] {
        if (typed)
          out = ValueAsText(*c.value);
        else
          TextValueTex(out, *c.value);
      };
      const Outcome expected = typed ? c.valueAsText : c.textValueTex;
      if (expected == kThrows) {
        EXPECT_THROW(call(), xTypeMismatch);
        continue;
      }
      call();
      EXPECT_EQ(out.Body(), expected == kBody ? abc.Body() : nullptr);
      if (expected == kBody) {
        // One reference for abc and one for out; the second goes when out leaves the scope.
        EXPECT_EQ(abc.Body()->refCount, 2);
      }
    }
  }
  EXPECT_EQ(abc.Body()->refCount, 1);
  text.kind = kEmpty;  // the Value never held its own reference
  abc.Release();
  EXPECT_EQ(liveBodies, 0);
}

// Replaces the home directory lookup, the script reader and the message box, so loading the model
// leaves only records. Home is not reset between tests, so a test that keeps the replaced lookup
// sets it before calling LoadStartupModel.
class StartupModelTest : public FileLayerTest {
 protected:
  static std::string &Home() {
    static std::string home;
    return home;
  }
  struct ScriptRead {
    int mode;
    std::string path;
  };
  static std::vector<ScriptRead> &ScriptsRead() {
    static std::vector<ScriptRead> reads;
    return reads;
  }
  static std::vector<std::string> &Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
  }
  void SetUp() override {
    // Runs first, so the replacements below are laid over the base fixture's set-up.
    FileLayerTest::SetUp();
    ScriptsRead().clear();
    Boxes().clear();
    Services().homeDirectoryPath = [](std::string_view name) { return Home() + "/" + std::string(name); };
    Services().readScriptFile = [](int mode, const FileSpec &spec) {
      ScriptsRead().push_back({mode, std::string(spec.path.View())});
    };
    TestHooks().showMessageBox = [](const std::string &caption, const std::string &text) {
      Boxes().push_back(caption + "|" + text);
    };
  }
};

TEST_F(StartupModelTest, PresentModelIsReadAsAScript) {
  Home() = dir_;
  // An empty file is enough, because the script reader is replaced and only the path it is given
  // counts.
  WriteFile("startup.qel", "");
  LoadStartupModel();
  ASSERT_EQ(ScriptsRead().size(), 1u);
  EXPECT_EQ(ScriptsRead()[0].mode, 10);
  EXPECT_EQ(ScriptsRead()[0].path, PathOf("startup.qel"));
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(StartupModelTest, MissingModelIsOneResourceErrorAndOneMessageBox) {
  // No file is written, so the model is absent from the home directory.
  Home() = dir_;
  LoadStartupModel();
  EXPECT_TRUE(ScriptsRead().empty());
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].messageClass, 7);
  const std::string text = "startup.qel cannot be found: the start-up model is not loaded";
  EXPECT_EQ(Reports()[0].text, text);
  // Report and box carry the same sentence, the box with its caption in front.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: Qel cannot fully initialize|" + text});
}

TEST_F(StartupModelTest, HomeDirectoryComesFromTheVoskHomeSetting) {
  // Points the settings store at a file in the test's directory, so the home value written next
  // does not reach the real settings.
  test::ScopedEnv settings("VOSK_SETTINGS_FILE", PathOf("settings"));
  ASSERT_TRUE(platform::WriteSettingString(platform::SettingsScope::Machine, MachineVersionRoot(),
                                           kSettingVoskHome, dir_));
  // Puts the real lookup in place of the fixture's, so the path must come from the stored setting
  // and not from Home().
  Services().homeDirectoryPath = HomeDirectoryPath;  // the engine's own
  WriteFile("startup.qel", "");
  LoadStartupModel();
  ASSERT_EQ(ScriptsRead().size(), 1u);
  EXPECT_EQ(ScriptsRead()[0].path, dir_ + "/startup.qel");
  EXPECT_TRUE(Reports().empty());
}

TEST_F(StartupModelTest, TheBuildShipsTheModelBesideTheLibrary) {
  // Uses the directory given by the build instead of a temporary one, so this fails when the model
  // file was not put there.
  Home() = VOSK_TEST_LIBRARY_DIR;
  LoadStartupModel();
  EXPECT_EQ(ScriptsRead().size(), 1u);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace vosk
