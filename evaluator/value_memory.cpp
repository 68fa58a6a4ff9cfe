/*
** value_memory.cpp - the bytes a value uses, and names from C texts.
*/
#include "evaluator/value_memory.h"

#include "runtime/exceptions.h"
#include "runtime/expr_spine.h"

namespace vosk {

namespace {

/* The original record sizes the statistics report. */
constexpr int32_t kValueBytes = 12;
constexpr int32_t kExprNodeBytes = 24;
constexpr int32_t kArrayBodyBytes = 26;
constexpr int32_t kEmptyTextBytes = 4;
constexpr int32_t kTextBodyBytes = 14;

}  // namespace

int32_t ValueMemorySize(const Value &v) {
  int32_t bytes = kValueBytes;
  switch (v.kind) {
    case kExpr: {
      /* Along the spine in a loop: operand 1 of a node on it counts as the
      ** Value that holds the next node, whose own bytes follow. */
      const std::vector<ExprNode *> spine = LeftSpine(v);
      for (size_t k = 0; k < spine.size(); ++k) {
        bytes += kExprNodeBytes;
        for (const Value *operand : spine[k]->operand) {
          if (operand == nullptr) continue;
          const bool onSpine = operand == spine[k]->operand[0] && k + 1 < spine.size();
          bytes += onSpine ? kValueBytes : ValueMemorySize(*operand);
        }
      }
      break;
    }
    case kArray: {
      auto *body = static_cast<ArrayBody *>(v.Pointer());
      if (body == nullptr) break;
      bytes += kArrayBodyBytes;
      if (body->cache != nullptr) bytes += body->cache->MemorySize();
      const int32_t stored = body->IsConstant() ? 1 : body->count;
      for (int32_t i = 1; i <= stored; ++i) bytes += ValueMemorySize(body->Element(i));
      break;
    }
    case kText: {
      auto *rep = static_cast<const TexRep *>(v.Pointer());
      bytes += rep == nullptr || rep->length <= 0 ? kEmptyTextBytes : rep->length + kTextBodyBytes;
      break;
    }
    case kOpaque: {
      auto *object = static_cast<const OpaqueObject *>(v.Pointer());
      if (object != nullptr) bytes += object->MemorySize();
      break;
    }
    case kReference: {
      auto *boxed = static_cast<const Value *>(v.Pointer());
      if (boxed != nullptr) bytes += ValueMemorySize(*boxed);
      break;
    }
    case kWarning: {
      auto *report = static_cast<const ReportObject *>(v.Pointer());
      if (report != nullptr) bytes += report->MemorySize();
      break;
    }
    case kUnusedKind13:
      throw xTypeMismatch();
    default:
      break;
  }
  return bytes;
}

NameText &CopyToNameText(NameText &name, const char *text) {
  name.Assign(text);
  return name;
}

}  // namespace vosk
