/*
** list_literals.cpp - list literals "[" e1, ..., en "]" and the element
** lists of calls: expressions separated by "," up to a closing token.
**
** Elements are collected in a buffer that grows in large steps, so a long
** list is copied only a few times; the result is allocated once with the
** exact count.
*/
#include <algorithm>

#include "language/parser.h"
#include "language/parser_support.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"

namespace vosk {

namespace {

/* The most elements one list may hold; the next one is a syntax error. */
constexpr uint32_t kMaxListElements = 32767;
constexpr int32_t kFirstBufferLength = 100;
constexpr uint32_t kSecondBufferLength = 1000;
constexpr uint32_t kLargestGrowth = 32000;
constexpr int32_t kMessageCommaBetweenItems = 40111;

}  // namespace

void StoreListElement(ArrayRef &buffer, const Value &v, uint32_t i) {
  const uint32_t length = buffer.IsNull() ? 0 : static_cast<uint32_t>(buffer.Length());
  if (i > length) {
    uint32_t size = kSecondBufferLength;
    if (i > kSecondBufferLength) {
      size = length + std::min(length, kLargestGrowth);
      if (size < i) size = i + kSecondBufferLength;
    }
    ArrayRef grown(static_cast<int32_t>(size), false);
    if (grown.IsNull()) return;  // reported by the allocation
    for (uint32_t k = 1; k <= length; ++k) {
      Value e;
      buffer.GetElement(static_cast<int32_t>(k), e);
      grown.Body()->SetElement(static_cast<int32_t>(k), e);
    }
    buffer = grown;
  }
  if (i >= 1 && i <= static_cast<uint32_t>(buffer.Length())) buffer.Body()->SetElement(static_cast<int32_t>(i), v);
}

void ParseListElements(ArrayRef &out, TokenKind close) {
  out = NullArray();
  ArrayRef buffer(kFirstBufferLength, false);
  if (IsAborted()) return;
  uint32_t count = 0;
  if (!ExpectToken(close)) {
    for (;;) {
      // The end of the input inside the list (also right after a ",").
      if (PeekToken() == kTokenEnd) {
        ReportSyntaxError(kParseEndInsideList.item);
        return;
      }
      if (count == kMaxListElements) {
        ReportSyntaxError(kParseTooManyElements.item);
        return;
      }
      ++count;
      Value element;
      ParseSequence(element);
      StoreListElement(buffer, element, count);
      if (IsAborted()) return;
      if (ExpectToken(close)) break;
      if (PeekToken() == kTokenEnd) {
        ReportSyntaxError(kParseEndInsideList.item);
        return;
      }
      if (ExpectToken(kTokenComma)) continue;
      ReportMessage(kMessageCommaBetweenItems, MessageClass::ReadSyntaxError);
      return;
    }
  }
  if (IsAborted()) return;
  if (count == 0) {
    ReportSyntaxError(kParseEmptyList.item);
    return;
  }
  ArrayRef list(static_cast<int32_t>(count), false);
  if (list.IsNull()) return;
  for (uint32_t k = 1; k <= count; ++k) {
    Value e;
    buffer.GetElement(static_cast<int32_t>(k), e);
    list.Body()->SetElement(static_cast<int32_t>(k), e);
  }
  out = list;
}

}  // namespace vosk
