// Tests of the byte counts reported for values, and of names from C texts.
#include "evaluator/value_memory.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/array.h"
#include "runtime/exceptions.h"
#include "runtime/expr_node.h"
#include "runtime/tex.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::Number;

// Checks the byte counts that ValueMemorySize reports for values of different kinds, and how
// CopyToNameText fills a fixed-width name. The two stub classes return fixed sizes, so 100 or 40
// in a total shows that the cache or opaque object was asked for its own size. Sizes add up
// through nesting: an array or reference includes what it holds.
class FixedCache : public LookupCache {
 public:
  int32_t MemorySize() const override { return 100; }
};

class FixedOpaque : public OpaqueObject {
 public:
  Tex TextForm() const override { return Tex(); }
  const OpaqueClassId &ClassIdentifier() const override {
    static const OpaqueClassId id{};
    return id;
  }
  int32_t MemorySize() const override { return 40; }
};

TEST(ValueMemory, SizesByKind) {
  test::CleanErrorState clean;
  int deletions = 0;
  Value warning;
  warning.SetWarning(new test::CountedReport(&deletions));
  Value emptyText;
  emptyText.SetText(Tex());
  Value text;
  text.SetText(TexFromChars("abcde", 5));
  Value oids;
  oids.kind = kOidList;
  oids.SetPointer(nullptr);
  Value opaque;
  opaque.kind = kOpaque;
  opaque.SetPointer(new FixedOpaque);
  OpaqueObject::AddReference(static_cast<OpaqueObject *>(opaque.Pointer()));

  Value big;
  // A constant array counts one 12-byte element whatever its length, so a million elements still
  // come to 12 + 26 + 12 = 50 bytes.
  big.SetArray(MakeArray(1000000, true));
  Value plain;
  plain.SetArray(MakeArray(2, false));
  // The text counts in full inside the array: 12 for the value, 26 for the body, 31 for the text
  // and 12 for the number make 81.
  SetArrayValueElement(plain, 1, text);
  SetArrayValueElement(plain, 2, Number(1));
  Value cached;
  cached.SetArray(MakeArray(0, false));
  static_cast<ArrayBody *>(cached.Pointer())->cache = new FixedCache;

  Value expr = test::NewExprValue(2);
  ValueExprSetOperand(expr, 1, Number(3));

  struct Case {
    const char *what;
    Value v;
    int32_t bytes;
  };
  const Case cases[] = {
      {"empty", Value(), 12},
      {"number", Number(1), 12},
      {"oid list", oids, 12},
      {"warning", warning, 20},
      {"empty text", emptyText, 16},
      {"text of 5", text, 5 + 26},
      {"opaque", opaque, 12 + 40},
      {"constant array of a million", big, 12 + 26 + 12},
      {"array of a text and a number", plain, 12 + 26 + 31 + 12},
      {"array with a cache", cached, 12 + 26 + 100},
      {"reference to a text", test::Boxed(text), 12 + 31},
      {"node with its three operands", expr, 12 + 24 + 3 * 12},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ValueMemorySize(c.v), c.bytes);
  }
  // A kind without a size rule must throw, not fall back to the plain 12 bytes.
  Value odd;
  odd.kind = kUnusedKind13;
  EXPECT_THROW(ValueMemorySize(odd), xTypeMismatch);
}

TEST(ValueMemory, CopyToNameTextCutsAtTwentyAndPads) {
  NameText name;
  CopyToNameText(name, "abcdefghijklmnopqrstuvwxy");
  EXPECT_EQ(name.View(), "abcdefghijklmnopqrst");
  // The second copy goes over a full name, so blanks at positions 1 and 20 show that the old
  // letters are overwritten, not just the length reset.
  CopyToNameText(name, "");
  EXPECT_EQ(name.Length(), 0);
  EXPECT_EQ(name.At(1), ' ');
  EXPECT_EQ(name.At(20), ' ');
}

}  // namespace
}  // namespace vosk
