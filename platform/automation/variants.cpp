// variants.cpp - VARIANT life cycle and the locale-free type conversions
// described in vosk/com.h.
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "vosk/com.h"

namespace vosk::com {

namespace {

// Converts, copies and releases tagged VARIANT values. A type change first reduces a by-reference
// source to a borrowed plain value, then builds the result in a separate variant, with numeric
// targets passing through a double, and only then replaces the destination. Copying and clearing
// share one ownership rule: a value without VT_BYREF owns its string, array or object reference,
// and one with it owns nothing. The destination of a copy or conversion must already be a valid
// variant, because its old content is released.
bool IsBlank(OLECHAR c) { return c == u' ' || c == u'\t'; }

// The whole text, blanks trimmed, as a decimal number in the C locale.
bool ParseNumber(std::u16string_view wide, double &out) {
  size_t b = 0, e = wide.size();
  while (b < e && IsBlank(wide[b])) ++b;
  while (e > b && IsBlank(wide[e - 1])) --e;
  std::string text;
  for (size_t i = b; i < e; ++i) {
    // Checked before narrowing, which would drop the high byte: U+0131 would turn into 0x31, the
    // digit '1'.
    if (wide[i] > 0x7F) return false;
    text += static_cast<char>(wide[i]);
  }
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  // At least one digit is required on either side of the point, so "5." and ".5" pass while "."
  // and blank text fail. It also makes text[0] below safe to read.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != text.size()) return false;
  // from_chars takes a leading '-' but not a '+', so the plus is stepped over. The scan above has
  // already kept out words such as "inf" and "nan", which from_chars would accept.
  const char *first = text.data() + (text[0] == '+' ? 1 : 0);
  auto [end, ec] = std::from_chars(first, text.data() + text.size(), out);
  if (ec == std::errc::result_out_of_range) out = text[0] == '-' ? -HUGE_VAL : HUGE_VAL;
  return end == text.data() + text.size() || ec == std::errc::result_out_of_range;
}

std::string NumberText(double d) {
  // Whole numbers below 1e15 print in full without an exponent; 1e15 itself goes to the general
  // form and gives "1E+15".
  if (std::isfinite(d) && d == std::nearbyint(d) && std::fabs(d) < 1e15) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", d);
    // Negative zero passes the whole-number test and prints as "-0", so the sign is dropped here.
    return std::strcmp(text, "-0") == 0 ? "0" : text;
  }
  // As "%.15G" in the C locale: to_chars never writes the decimal comma a
  // host's locale may ask printf for.
  char text[40];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, d, std::chars_format::general, 15);
  std::string out(text, ec == std::errc() ? end : text);
  for (char &c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// nearbyint obeys the thread's current rounding mode, so the mode is set to nearest for the call
// and then put back. Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
double RoundHalfEven(double d) {
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  double r = std::nearbyint(d);
  std::fesetround(mode);
  return r;
}

// The source's value after one level of VT_BYREF.
struct Source {
  VARTYPE vt = VT_EMPTY;
  VARIANT value{};
};

// The result is a bitwise copy that borrows the source's string, array or object, so it must never
// be cleared. False means a null reference or a type that cannot be followed.
bool Dereference(const VARIANT *src, Source &s) {
  s.vt = src->vt;
  s.value = *src;
  if ((src->vt & VT_BYREF) == 0) return true;
  if (src->byref == nullptr) return false;
  VARTYPE base = src->vt & ~VT_BYREF;
  if (base == VT_VARIANT) {
    const VARIANT *inner = src->pvarVal;
    // Only one level is followed: a reference to a variant that is itself a reference is refused.
    if (inner->vt & VT_BYREF) return false;
    s.vt = inner->vt;
    s.value = *inner;
    return true;
  }
  s.vt = base;
  switch (base) {
    case VT_I2: s.value.iVal = *src->piVal; break;
    case VT_I4: s.value.lVal = *src->plVal; break;
    case VT_R4: s.value.fltVal = *src->pfltVal; break;
    case VT_R8: s.value.dblVal = *src->pdblVal; break;
    case VT_CY: s.value.cyVal = *src->pcyVal; break;
    case VT_DATE: s.value.date = *src->pdate; break;
    case VT_BOOL: s.value.boolVal = *src->pboolVal; break;
    case VT_ERROR: s.value.scode = *src->pscode; break;
    case VT_BSTR: s.value.bstrVal = *src->pbstrVal; break;
    case VT_DISPATCH: s.value.pdispVal = *src->ppdispVal; break;
    case VT_UNKNOWN: s.value.punkVal = *src->ppunkVal; break;
    default:
      if (base & VT_ARRAY) {
        s.value.parray = *src->pparray;
        break;
      }
      return false;
  }
  // The tag loses VT_BYREF here, so that VariantCopy in Convert sees an owning type and duplicates
  // the content instead of copying the pointer.
  s.value.vt = s.vt;
  return true;
}

HRESULT NumberOf(const Source &s, double &d) {
  switch (s.vt) {
    case VT_EMPTY: d = 0; return S_OK;
    case VT_I2: d = s.value.iVal; return S_OK;
    case VT_I4: d = s.value.lVal; return S_OK;
    case VT_R4: d = s.value.fltVal; return S_OK;
    case VT_R8: d = s.value.dblVal; return S_OK;
    case VT_DATE: d = s.value.date; return S_OK;
    // Currency counts ten-thousandths, so a stored 15000 reads as 1.5.
    case VT_CY: d = static_cast<double>(s.value.cyVal.int64) / 10000.0; return S_OK;
    case VT_BOOL: d = s.value.boolVal != 0 ? -1 : 0; return S_OK;
    case VT_BSTR: return ParseNumber(BstrView(s.value.bstrVal), d) ? S_OK : DISP_E_TYPEMISMATCH;
    default: return DISP_E_TYPEMISMATCH;
  }
}

// The range is tested after rounding: with a high bound of 32767, 32767.4 is accepted as 32767
// while 32767.5 rounds to 32768 and overflows. NaN is refused first because it would pass both
// comparisons.
HRESULT ToInteger(double d, double low, double high, double &out) {
  if (std::isnan(d)) return DISP_E_OVERFLOW;
  out = RoundHalfEven(d);
  return out < low || out > high ? DISP_E_OVERFLOW : S_OK;
}

// Builds the converted value into out (which owns nothing before).
HRESULT Convert(const Source &s, VARTYPE vt, VARIANT &out) {
  // The tag stays VT_EMPTY until a value is complete, so a failed conversion leaves nothing for
  // the caller to release.
  VariantInit(&out);
  if (vt == VT_EMPTY) return S_OK;
  if (s.vt == VT_NULL || (s.vt & VT_ARRAY)) return DISP_E_TYPEMISMATCH;
  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    if (s.vt != vt) return DISP_E_TYPEMISMATCH;
    return VariantCopy(&out, &s.value);
  }
  if (s.vt == VT_DISPATCH || s.vt == VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
  if (vt == VT_BSTR) {
    std::string text;
    // Text to text is a plain copy, never parsed, so it need not look like a number.
    if (s.vt == VT_BSTR) return VariantCopy(&out, &s.value);
    if (s.vt == VT_EMPTY) {
      text = "";
    } else if (s.vt == VT_BOOL) {
      text = s.value.boolVal != 0 ? "-1" : "0";
    } else {
      double d = 0;
      HRESULT hr = NumberOf(s, d);
      if (!Succeeded(hr)) return hr;
      text = NumberText(d);
    }
    out.bstrVal = BstrFromAnsi(text);
    if (out.bstrVal == nullptr) return E_OUTOFMEMORY;
    out.vt = VT_BSTR;
    return S_OK;
  }
  double d = 0;
  // The target type is vetted before the source is read, so an unsupported target reports
  // DISP_E_BADVARTYPE even when the source text is not a number.
  switch (vt) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_DATE:
    case VT_CY:
    case VT_BOOL: break;
    default: return DISP_E_BADVARTYPE;
  }
  HRESULT hr = NumberOf(s, d);
  if (!Succeeded(hr)) return hr;
  // An integer is cast only once its range is checked: a cast of a double
  // out of the target's range is undefined.
  double r = 0;
  switch (vt) {
    case VT_I2:
      hr = ToInteger(d, -32768.0, 32767.0, r);
      if (Succeeded(hr)) out.iVal = static_cast<int16_t>(r);
      break;
    case VT_I4:
      hr = ToInteger(d, -2147483648.0, 2147483647.0, r);
      if (Succeeded(hr)) out.lVal = static_cast<int32_t>(r);
      break;
    case VT_R4:
      // Only finite values can overflow here; infinities and NaN carry over to float as they are.
      if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
      out.fltVal = static_cast<float>(d);
      break;
    case VT_R8: out.dblVal = d; break;
    case VT_DATE: out.date = d; break;
    case VT_CY:
      // Currency is a 64-bit count of ten-thousandths: its range is
      // -2^63 up to the largest double below 2^63.
      hr = ToInteger(d * 10000.0, -0x1p63, 0x1p63 - 1024.0, r);
      if (Succeeded(hr)) out.cyVal.int64 = static_cast<int64_t>(r);
      break;
    // Only VT_BOOL reaches this default, since the first switch turned other types away.
    default: out.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
  }
  if (!Succeeded(hr)) return hr;
  out.vt = vt;
  return S_OK;
}

}  // namespace

void VariantInit(VARIANT *v) {
  if (v == nullptr) return;
  std::memset(v, 0, sizeof *v);
}

HRESULT VariantClear(VARIANT *v) {
  if (v == nullptr) return E_INVALIDARG;
  if ((v->vt & VT_BYREF) == 0) {
    if (v->vt & VT_ARRAY) {
      if (v->parray != nullptr) {
        HRESULT hr = SafeArrayDestroy(v->parray);
        // A failed destroy returns with the variant unchanged, so it still refers to its array.
        if (!Succeeded(hr)) return hr;
      }
    } else if (v->vt == VT_BSTR) {
      SysFreeString(v->bstrVal);
    } else if ((v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) && v->punkVal != nullptr) {
      v->punkVal->Release();
    }
  }
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT *dest, const VARIANT *src) {
  if (dest == nullptr || src == nullptr) return E_INVALIDARG;
  // Without this test, a self-copy would go on to release the content of its own source.
  if (dest == src) return S_OK;
  // Starts as a bitwise copy; the branches below replace or add a reference to whatever the source
  // owns. A by-reference source keeps its pointer and shares the target.
  VARIANT copy = *src;
  if ((src->vt & VT_BYREF) == 0) {
    if (src->vt & VT_ARRAY) {
      copy.parray = nullptr;
      if (src->parray != nullptr) {
        SAFEARRAY *a = src->parray;
        SAFEARRAY *b = SafeArrayCreate(a->vt, a->cDims, a->rgsabound);
        if (b == nullptr) return E_OUTOFMEMORY;
        size_t count = 1;
        // The element count is the product of all dimensions: 2 by 3 gives 6, and a dimension of
        // zero elements leaves nothing to copy.
        for (uint16_t i = 0; i < a->cDims; ++i) count *= a->rgsabound[i].cElements;
        for (size_t i = 0; i < count; ++i) {
          char *from = static_cast<char *>(a->pvData) + i * a->cbElements;
          char *to = static_cast<char *>(b->pvData) + i * b->cbElements;
          if (a->vt == VT_BSTR) {
            BSTR t = *reinterpret_cast<BSTR *>(from);
            if (t != nullptr) *reinterpret_cast<BSTR *>(to) = SysAllocStringLen(t, SysStringLen(t));
          } else if (a->vt == VT_VARIANT) {
            // Recursion gives each variant element its own content, including nested arrays.
            VariantCopy(reinterpret_cast<VARIANT *>(to), reinterpret_cast<VARIANT *>(from));
          } else {
            std::memcpy(to, from, a->cbElements);
            if ((a->vt == VT_DISPATCH || a->vt == VT_UNKNOWN) && *reinterpret_cast<IUnknown **>(to))
              (*reinterpret_cast<IUnknown **>(to))->AddRef();
          }
        }
        copy.parray = b;
      }
    } else if (src->vt == VT_BSTR && src->bstrVal != nullptr) {
      copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
      if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
    } else if ((src->vt == VT_DISPATCH || src->vt == VT_UNKNOWN) && src->punkVal != nullptr) {
      src->punkVal->AddRef();
    }
  }
  // The old value goes only after the new one is complete, so the failure returns above leave dest
  // untouched. If both hold the same object, the AddRef has already happened and this Release
  // cannot destroy it.
  VariantClear(dest);
  *dest = copy;
  return S_OK;
}

HRESULT VariantChangeType(VARIANT *dest, const VARIANT *src, uint16_t, VARTYPE vt) {
  if (dest == nullptr || src == nullptr) return E_INVALIDARG;
  Source s;
  if (!Dereference(src, s)) return DISP_E_BADVARTYPE;
  // Left uninitialised because Convert initialises it first.
  VARIANT out;
  HRESULT hr = Convert(s, vt, out);
  if (!Succeeded(hr)) return hr;
  // src may be dest: the new value is built before the old one goes.
  VariantClear(dest);
  *dest = out;
  return S_OK;
}

}  // namespace vosk::com
