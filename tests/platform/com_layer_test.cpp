// com_layer_test.cpp - the component-object layer: conversions, texts,
// safe arrays, reference counts and GUID texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vosk/com.h"

namespace vosk::com {
namespace {

VARIANT I4(int32_t n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}
VARIANT R8(double d) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = d;
  return v;
}
VARIANT Bool(bool b) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  // VARIANT_TRUE is -1, not 1, which is why the conversion table expects "bstr -1" and "i2 -1"
  // from a true value.
  v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}
// The returned VARIANT owns a newly allocated BSTR, so whoever receives it must pass it to
// VariantClear once. The numeric helpers above hold nothing that needs freeing.
VARIANT Text(const std::string &s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = BstrFromAnsi(s);
  return v;
}
// Sets only the tag and leaves the value unset, so it suits types without a payload, such as
// VT_EMPTY and VT_NULL.
VARIANT Typed(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}

// What a converted VARIANT holds, as text for the table.
std::string Shown(const VARIANT &v) {
  switch (v.vt) {
    case VT_EMPTY: return "empty";
    case VT_I2: return "i2 " + std::to_string(v.iVal);
    case VT_I4: return "i4 " + std::to_string(v.lVal);
    case VT_R8: return "r8 " + std::to_string(v.dblVal);
    case VT_BOOL: return "bool " + std::to_string(v.boolVal);
    case VT_BSTR: return "bstr " + AnsiFromBstr(v.bstrVal);
    case VT_CY: return "cy " + std::to_string(v.cyVal.int64);
    // Types without their own text show as their tag number, so a failure message can still name a
    // source such as VT_NULL, shown as "vt 1".
    default: return "vt " + std::to_string(v.vt);
  }
}

TEST(VariantChangeType, FollowsTheDocumentedTable) {
  struct Case {
    VARIANT from;
    VARTYPE to;
    HRESULT hr;
    std::string shown;
  };
  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Currency is
  // stored as the value times 10,000, so 1.25 becomes 12500. For 922337203685477.0 the product
  // 9223372036854770000 is not representable as a double, and the nearest one,
  // 9223372036854769664, is what the row expects. Rows that fail leave the shown text empty,
  // because it is not compared.
  Case cases[] = {
      {I4(7), VT_BSTR, S_OK, "bstr 7"},
      {R8(2.5), VT_BSTR, S_OK, "bstr 2.5"},
      {R8(-3.0), VT_BSTR, S_OK, "bstr -3"},
      {R8(1.0 / 3.0), VT_BSTR, S_OK, "bstr 0.333333333333333"},
      {R8(1.5e20), VT_BSTR, S_OK, "bstr 1.5E+20"},
      {R8(1e-7), VT_BSTR, S_OK, "bstr 1E-07"},
      {Bool(true), VT_BSTR, S_OK, "bstr -1"},
      {Typed(VT_EMPTY), VT_BSTR, S_OK, "bstr "},
      {Typed(VT_EMPTY), VT_I4, S_OK, "i4 0"},
      {Text(" 3 "), VT_I4, S_OK, "i4 3"},
      {Text("2.5"), VT_I4, S_OK, "i4 2"},
      {Text("3.5"), VT_I2, S_OK, "i2 4"},
      {R8(-2.5), VT_I4, S_OK, "i4 -2"},
      {Text("1e3"), VT_R8, S_OK, "r8 1000.000000"},
      {Text("+4"), VT_I4, S_OK, "i4 4"},
      {Text("3x"), VT_I4, DISP_E_TYPEMISMATCH, ""},
      {Text(""), VT_R8, DISP_E_TYPEMISMATCH, ""},
      {Text("1,5"), VT_R8, DISP_E_TYPEMISMATCH, ""},
      {Text("inf"), VT_R8, DISP_E_TYPEMISMATCH, ""},
      {Text("."), VT_R8, DISP_E_TYPEMISMATCH, ""},
      {R8(40000), VT_I2, DISP_E_OVERFLOW, ""},
      {R8(3e9), VT_I4, DISP_E_OVERFLOW, ""},
      {R8(NAN), VT_I4, DISP_E_OVERFLOW, ""},
      {R8(1e300), VT_R4, DISP_E_OVERFLOW, ""},
      // Far out of range: refused before any cast to the integer type.
      {R8(1e308), VT_I2, DISP_E_OVERFLOW, ""},
      {R8(-1e308), VT_I4, DISP_E_OVERFLOW, ""},
      {R8(1e308), VT_CY, DISP_E_OVERFLOW, ""},
      {R8(INFINITY), VT_I4, DISP_E_OVERFLOW, ""},
      {Bool(true), VT_I2, S_OK, "i2 -1"},
      {I4(0), VT_BOOL, S_OK, "bool 0"},
      {Text("2"), VT_BOOL, S_OK, "bool -1"},
      {R8(1.25), VT_CY, S_OK, "cy 12500"},
      // Currency holds up to 922,337,203,685,477.5807 either way.
      {R8(922337203685477.0), VT_CY, S_OK, "cy 9223372036854769664"},
      {R8(-922337203685477.0), VT_CY, S_OK, "cy -9223372036854769664"},
      {R8(9.23e14), VT_CY, DISP_E_OVERFLOW, ""},
      {R8(-9.23e14), VT_CY, DISP_E_OVERFLOW, ""},
      {Typed(VT_NULL), VT_I4, DISP_E_TYPEMISMATCH, ""},
      {Typed(VT_NULL), VT_BSTR, DISP_E_TYPEMISMATCH, ""},
      {I4(1), VT_DISPATCH, DISP_E_TYPEMISMATCH, ""},
      {I4(1), VT_VARIANT, DISP_E_BADVARTYPE, ""},
      {I4(1), VT_EMPTY, S_OK, "empty"},
  };
  for (Case &c : cases) {
    VARIANT out;
    VariantInit(&out);
    HRESULT hr = VariantChangeType(&out, &c.from, 0, c.to);
    EXPECT_EQ(hr, c.hr) << Shown(c.from) << " to " << c.to;
    if (hr == S_OK) {
      EXPECT_EQ(Shown(out), c.shown) << Shown(c.from) << " to " << c.to;
    }
    // Runs after failed conversions too, which is why out is initialised before the call. The
    // source is cleared last because the failure messages above still read it.
    VariantClear(&out);
    VariantClear(&c.from);
  }
}

TEST(VariantChangeType, FollowsOneReferenceAndConvertsInPlace) {
  VARIANT inner = Text("12");
  VARIANT byRef;
  VariantInit(&byRef);
  // The reference only points at inner and owns nothing, so byRef is never cleared. The conversion
  // has to look through it to the text "12".
  byRef.vt = VT_VARIANT | VT_BYREF;
  byRef.pvarVal = &inner;
  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(VariantChangeType(&out, &byRef, 0, VT_I4), S_OK);
  EXPECT_EQ(out.lVal, 12);
  // Source and destination are the same VARIANT, so the text must be read before it is released.
  // Afterwards inner holds a plain VT_I2 and needs no clearing.
  ASSERT_EQ(VariantChangeType(&inner, &inner, 0, VT_I2), S_OK) << "the source may be the destination";
  EXPECT_EQ(inner.vt, VT_I2);
  EXPECT_EQ(inner.iVal, 12);
  int32_t n = 5;
  VARIANT refI4;
  VariantInit(&refI4);
  refI4.vt = VT_I4 | VT_BYREF;
  refI4.plVal = &n;
  // Here out still holds the integer from the first conversion and is overwritten with a BSTR,
  // which the VariantClear at the end frees.
  ASSERT_EQ(VariantChangeType(&out, &refI4, 0, VT_BSTR), S_OK);
  EXPECT_EQ(AnsiFromBstr(out.bstrVal), "5");
  VariantClear(&out);
}

TEST(AnsiTexts, RoundTripThroughWindows1252) {
  struct Case {
    std::string ansi;
    std::u16string wide;
  };
  // The bytes 81, 8D, 8F, 90 and 9D have no printable character in Windows-1252 and map to the
  // control codes of the same value, so they survive the round trip. The last row passes explicit
  // lengths, since a plain literal would end at the embedded NUL.
  const Case cases[] = {
      {"abc", u"abc"},
      {"\x80", u"\u20AC"},
      {"\x9F", u"\u0178"},
      {"\xE9t\xE9", u"\u00E9t\u00E9"},
      {"\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(AnsiToWide(c.ansi), c.wide);
    EXPECT_EQ(WideToAnsi(c.wide), c.ansi);
  }
  EXPECT_EQ(WideToAnsi(u"\u4E2D x"), "? x") << "no byte for the character";
  EXPECT_EQ(WideToAnsi(u"\U0001F600"), "?") << "a pair of surrogates is one character";
}

TEST(Bstr, LengthsCountUnitsAndBytes) {
  struct Case {
    BSTR text;
    uint32_t units;
    uint32_t bytes;
  };
  const char16_t withNul[] = {u'a', 0, u'b'};
  // A unit is two bytes, so three bytes count as one whole unit and the odd byte shows only in the
  // byte length. A null BSTR measures zero. With a null source and length 4 only the size is
  // defined, so the contents are not checked.
  Case cases[] = {
      {nullptr, 0, 0},
      {SysAllocString(u""), 0, 0},
      {SysAllocString(u"abc"), 3, 6},
      {SysAllocStringLen(withNul, 3), 3, 6},
      {SysAllocStringLen(nullptr, 4), 4, 8},
      {SysAllocStringByteLen("xyz", 3), 1, 3},
  };
  for (Case &c : cases) {
    EXPECT_EQ(SysStringLen(c.text), c.units);
    EXPECT_EQ(SysStringByteLen(c.text), c.bytes);
    if (c.text != nullptr) {
      // The terminator is looked up by byte offset because the length may be odd: for "xyz" it
      // occupies bytes 3 and 4, which no char16_t index could reach.
      const char *bytes = reinterpret_cast<const char *>(c.text);
      EXPECT_EQ(bytes[c.bytes], 0) << "a NUL follows";
      EXPECT_EQ(bytes[c.bytes + 1], 0) << "a NUL follows";
    }
    SysFreeString(c.text);
  }
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
}

// Counts its references; never freed by Release.
class CountingUnknown final : public IUnknown {
 public:
  HRESULT QueryInterface(const IID &, void **out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++count; }
  ULONG Release() override { return --count; }
  // Starts at 1 for the test's own hold on the object. It lives on the stack, so a count of zero
  // must not delete it.
  ULONG count = 1;
};

TEST(SafeArray, BoundsIndexOrderAndLocking) {
  SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 0}};  // dimension 1: 1..2, dimension 2: 0..2
  SAFEARRAY *a = SafeArrayCreate(VT_I4, 2, bounds);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(SafeArrayGetDim(a), 2u);
  int32_t low = 0, high = 0;
  EXPECT_EQ(SafeArrayGetLBound(a, 1, &low), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(a, 1, &high), S_OK);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 2);
  EXPECT_EQ(SafeArrayGetUBound(a, 2, &high), S_OK);
  EXPECT_EQ(high, 2);
  // Dimensions are numbered from 1, so with two of them both 3 and 0 are refused.
  EXPECT_EQ(SafeArrayGetLBound(a, 3, &low), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetLBound(a, 0, &low), DISP_E_BADINDEX);
  for (int32_t j = 0; j <= 2; ++j)
    for (int32_t i = 1; i <= 2; ++i) {
      int32_t at[2] = {i, j};
      // Each value spells its own index, so the raw memory read below reveals the storage order:
      // 10 is (1,0), 20 is (2,0) and 11 is (1,1).
      int32_t value = 10 * i + j;
      ASSERT_EQ(SafeArrayPutElement(a, at, &value), S_OK);
    }
  // Only the first index is out of range, 3 against an upper bound of 2.
  int32_t outside[2] = {3, 0};
  int32_t value = 0;
  EXPECT_EQ(SafeArrayPutElement(a, outside, &value), DISP_E_BADINDEX);
  void *data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(a, &data), S_OK);
  const int32_t *cells = static_cast<int32_t *>(data);
  EXPECT_EQ(cells[0], 10);
  EXPECT_EQ(cells[1], 20) << "dimension 1 varies fastest";
  EXPECT_EQ(cells[2], 11);
  // The array stays locked while its data is accessed, so destroying it is refused and it remains
  // usable. The second SafeArrayUnaccessData finds no lock left to drop.
  EXPECT_EQ(SafeArrayDestroy(a), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnaccessData(a), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(a), E_UNEXPECTED);
  VARTYPE vt = 0;
  EXPECT_EQ(SafeArrayGetVartype(a, &vt), S_OK);
  EXPECT_EQ(vt, VT_I4);
  EXPECT_EQ(SafeArrayDestroy(a), S_OK);
  EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, bounds), nullptr);
}

TEST(SafeArray, CopiesTextsVariantsAndObjectsInAndOut) {
  SAFEARRAYBOUND bound = {2, 0};
  SAFEARRAY *texts = SafeArrayCreate(VT_BSTR, 1, &bound);
  BSTR given = BstrFromAnsi("label");
  int32_t at = 0;
  // A BSTR is passed as the pointer itself, whereas integers and VARIANTs are passed by address.
  // The array stores its own copy, so the given text can be freed before the element is read back.
  ASSERT_EQ(SafeArrayPutElement(texts, &at, given), S_OK);
  SysFreeString(given);
  BSTR back = nullptr;
  ASSERT_EQ(SafeArrayGetElement(texts, &at, &back), S_OK);
  EXPECT_EQ(AnsiFromBstr(back), "label");
  SysFreeString(back);

  SAFEARRAY *variants = SafeArrayCreate(VT_VARIANT, 1, &bound);
  VARIANT v = Text("in a variant");
  ASSERT_EQ(SafeArrayPutElement(variants, &at, &v), S_OK);
  VariantClear(&v);
  // Left uninitialised because SafeArrayGetElement overwrites it without clearing any earlier
  // value.
  VARIANT got;
  ASSERT_EQ(SafeArrayGetElement(variants, &at, &got), S_OK);
  EXPECT_EQ(AnsiFromBstr(got.bstrVal), "in a variant");
  VariantClear(&got);

  // A VARIANT holding an array copies the array and its texts.
  VARIANT holder;
  VariantInit(&holder);
  holder.vt = VT_ARRAY | VT_BSTR;
  // From here holder owns texts, and clearing holder destroys the array. A separate
  // SafeArrayDestroy would free it twice.
  holder.parray = texts;
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &holder), S_OK);
  ASSERT_NE(copy.parray, texts);
  ASSERT_EQ(SafeArrayGetElement(copy.parray, &at, &back), S_OK);
  EXPECT_EQ(AnsiFromBstr(back), "label");
  SysFreeString(back);
  VariantClear(&copy);
  VariantClear(&holder);

  CountingUnknown object;
  SAFEARRAY *objects = SafeArrayCreate(VT_UNKNOWN, 1, &bound);
  ASSERT_EQ(SafeArrayPutElement(objects, &at, &object), S_OK);
  EXPECT_EQ(object.count, 2u);
  IUnknown *out = nullptr;
  ASSERT_EQ(SafeArrayGetElement(objects, &at, &out), S_OK);
  EXPECT_EQ(object.count, 3u);
  out->Release();
  VARIANT held;
  VariantInit(&held);
  held.vt = VT_UNKNOWN;
  // The pointer is stored without AddRef, so held must not be cleared: that would release a
  // reference it never took. VariantCopy does add one, raising the count from 2 to 3 until second
  // is cleared.
  held.punkVal = &object;
  VARIANT second;
  VariantInit(&second);
  VariantCopy(&second, &held);
  EXPECT_EQ(object.count, 3u);
  VariantClear(&second);
  EXPECT_EQ(SafeArrayDestroy(objects), S_OK);
  EXPECT_EQ(object.count, 1u) << "destroying the array released its reference";
  SafeArrayDestroy(variants);
}

TEST(Guids, RegistryFormAndReading) {
  EXPECT_EQ(GuidToRegistryString(IID_IDispatch), "{00020400-0000-0000-C000-000000000046}");
  EXPECT_EQ(GuidToRegistryString(CLSID_QVEngine), "{F4EAC6B4-B98D-463A-878C-AFD282A1D62B}");
  GUID g{};
  // Lower-case digits are read as the same GUID, although the registry form is written in upper
  // case.
  EXPECT_TRUE(GuidFromString("{f4eac6b4-b98d-463a-878c-afd282a1d62b}", &g));
  EXPECT_TRUE(g == CLSID_QVEngine);
  CLSID c{};
  EXPECT_EQ(CLSIDFromString(u"{5C39F414-85F7-45CF-8B06-1030325A2DEE}", &c), S_OK);
  EXPECT_TRUE(c == IID_QVIndex);
  // Each text breaks one rule: no braces, a digit that is not hexadecimal, a missing hyphen, and
  // no text at all.
  for (const char16_t *bad : {u"5C39F414-85F7-45CF-8B06-1030325A2DEE", u"{5C39F414-85F7-45CF-8B06-1030325A2DEX}",
                              u"{5C39F414-85F745CF-8B06-1030325A2DEE}", u""})
    EXPECT_EQ(CLSIDFromString(bad, &c), CO_E_CLASSSTRING);
}

}  // namespace
}  // namespace vosk::com
