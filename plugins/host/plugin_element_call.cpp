// plugin_element_call.cpp - the element method of plug-in calls: the
// function is called once per element of its first two arguments, the
// other arguments passed as they are.
//
// An operand is atomic when it is passed whole, when it is a scalar of any
// kind the function can read, or when it is an array over one of the
// indexes the call names (the function then sees that level whole).
// Atomic pairs are computed; otherwise the outer level of an array operand
// is iterated, both together when they share the index, else the one with
// the smaller index id first, so levels come out in ascending id order.
#include <vector>

#include "evaluator/evaluator_messages.h"
#include "functions/array/dimensions.h"
#include "functions/array/reorder_dimensions.h"
#include "objects/attribute_store.h"
#include "objects/value_compute_services.h"
#include "evaluator/call_stack.h"
#include "plugins/host/plugin_call_methods.h"
#include "plugins/host/plugin_calls.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"

namespace vosk {

namespace {

constexpr int32_t kSignatureAttribute = 7;

bool IsWholeLetter(char c) { return c == 'N' || c == 'X'; }

bool IsScalarKind(int32_t kind) {
  switch (kind) {
    case kEmpty: case kNull: case kNumber: case kObjectId: case kText:
    case kOpaque: case kReference: case kWarning:
      return true;
    default:
      return false;
  }
}

bool HasBody(const Value &v) { return v.kind == kArray && v.Pointer() != nullptr; }
ArrayBody &BodyOf(const Value &v) { return *static_cast<ArrayBody *>(v.Pointer()); }
ObjectId OuterIndex(const Value &v) { return static_cast<ObjectId>(BodyOf(v).descriptorCode & 0xffff); }

class ElementwiseOperation {
 public:
  ElementwiseOperation(uint8_t mode, bool firstWhole, bool secondWhole)
      : mode_(mode), firstWhole_(firstWhole), secondWhole_(secondWhole) {}
  virtual ~ElementwiseOperation() = default;
  virtual void Prepare(Value &, Value &) {}
  virtual void Finish(Value &) {}
  virtual void Compute(Value &a, Value &b, Value &result) {
    a.Clear();
    b.Clear();
    result.Clear();
  }
  virtual bool IsAtom(const Value &) const { return false; }

  void Apply(Value a, Value b, Value &result) {
    result.Clear();
    if (IsAborted()) return;
    Prepare(a, b);
    Recurse(a, b, result);
    Finish(result);
    if (IsAborted()) result.Clear();
  }

 protected:
  uint8_t mode_;
  bool firstWhole_;
  bool secondWhole_;

 private:
  bool Atomic(const Value &v, bool whole) const { return whole || IsScalarKind(v.kind) || IsAtom(v); }

  void Recurse(const Value &a, const Value &b, Value &result) {
    const bool atomA = Atomic(a, firstWhole_), atomB = Atomic(b, secondWhole_);
    if (atomA && atomB) {
      Value x = a, y = b;
      Compute(x, y, result);
    } else if (atomA && HasBody(b)) {
      Iterate(nullptr, &b, a, b, result);
    } else if (atomB && HasBody(a)) {
      Iterate(&a, nullptr, a, b, result);
    } else if (HasBody(a) && HasBody(b)) {
      const ObjectId ia = OuterIndex(a), ib = OuterIndex(b);
      if (ia == ib && ia != 0)
        Iterate(&a, &b, a, b, result);
      else if (ia < ib)
        Iterate(&a, nullptr, a, b, result);
      else
        Iterate(nullptr, &b, a, b, result);
    } else {
      result.Clear();  // an expression or an id list: nothing to call with
    }
  }

  // Iterates the outer level of the operands given (one or both); the
  // other operand goes to every element as it is.
  void Iterate(const Value *overA, const Value *overB, const Value &a, const Value &b, Value &result) {
    result.Clear();
    const Value &lead = overA != nullptr ? *overA : *overB;
    for (const Value *v : {overA, overB})
      if (v != nullptr && BodyOf(*v).descriptorKind != kByIndex) {
        ReportMessage(kMessageTupleNotArray, MessageClass::EvaluationError);
        return;
      }
    const ArrayBody &body = BodyOf(lead);
    const bool constant = (overA == nullptr || BodyOf(*overA).IsConstant()) &&
                          (overB == nullptr || BodyOf(*overB).IsConstant());
    const int32_t count = body.count;
    ArrayRef out = MakeArray(count, constant);
    if (out.IsNull()) return;
    out.SetIndexOid(OuterIndex(lead));
    const int32_t computed = constant ? (count > 0 ? 1 : 0) : count;
    Value x, y, element;
    for (int32_t i = 1; i <= computed; ++i) {
      if (i > 1 && IsAborted()) break;
      if (overA != nullptr) ValueAsArrayRef(a).GetElement(i, x); else x = a;
      if (overB != nullptr) ValueAsArrayRef(b).GetElement(i, y); else y = b;
      Recurse(x, y, element);
      if (constant)
        out.Body()->SetConstant(element);  // a constant body keeps its one stored value
      else
        out.Body()->SetElement(i, element);
    }
    ValueFromArrayRef(result, out);
  }
};

class IndexedElementwiseOperation : public ElementwiseOperation {
 public:
  using ElementwiseOperation::ElementwiseOperation;
  bool IsAtom(const Value &v) const override {
    if (!HasBody(v) || BodyOf(v).descriptorKind != kByIndex) return false;
    const ObjectId index = OuterIndex(v);
    return index != 0 && (index == firstIndex_ || index == secondIndex_);
  }

 protected:
  ObjectId firstIndex_ = 0;
  ObjectId secondIndex_ = 0;
};

// Moves the named indexes innermost so that the function sees them whole
// while the other levels are iterated.
class InnerIndexOperation : public IndexedElementwiseOperation {
 public:
  using IndexedElementwiseOperation::IndexedElementwiseOperation;
  void Prepare(Value &a, Value &b) override {
    for (ObjectId index : {firstIndex_, secondIndex_}) {
      // An index whose value is not a plain list over itself ends the step.
      if (index == 0 || !IsSelfIndexedList(index)) return;
      MoveInnermost(a, index);
      MoveInnermost(b, index);
    }
  }
  void Finish(Value &result) override {
    if (result.kind != kArray) return;
    Value sorted;
    SortDimensions(result, sorted);
    result = sorted;
  }

 private:
  static void MoveInnermost(Value &v, ObjectId index) {
    IndexIdSet levels{};
    DimensionList(v, levels);
    if (levels.count < 2 || levels.ids[levels.count - 1] == index) return;
    bool present = false;
    for (int32_t i = 0; i < levels.count; ++i) present = present || levels.ids[i] == index;
    if (!present) return;
    Value moved;
    MoveDimension(v, index, moved, kMoveInnermost);
    v = moved;
  }
};

class PluginElementCall final : public InnerIndexOperation {
 public:
  PluginElementCall(PluginFunction callback, const ArrayRef &arguments, uint8_t mode, bool firstWhole,
                    bool secondWhole)
      : InnerIndexOperation(mode, firstWhole, secondWhole),
        callback_(callback),
        arguments_(arguments),
        count_(arguments.IsNull() ? 0 : arguments.Length()) {}

  // Takes the operands from the argument list and names the indexes.
  void Operands(Value &first, Value &second) {
    const int32_t count = count_;
    if (count < 1 || IsAborted()) return;
    Value arg;
    arguments_.GetElement(1, arg);
    OperandOf(arg, first);
    if (count < 2) return;
    arguments_.GetElement(2, arg);
    if (arg.kind == kObjectId) {
      firstIndex_ = arg.Id();
      second = arg;
    } else {
      OperandOf(arg, second);
    }
    if (count < 3) return;
    arguments_.GetElement(3, arg);
    if (arg.kind != kObjectId) return;
    if (firstIndex_ == 0) {
      firstIndex_ = arg.Id();
      if (count < 4) return;
      arguments_.GetElement(4, arg);
      if (arg.kind == kObjectId) secondIndex_ = arg.Id();
    } else {
      secondIndex_ = arg.Id();
    }
  }

  void Compute(Value &a, Value &b, Value &result) override {
    result.Clear();
    if (IsAborted()) return;
    ArrayRef &list = CallList();
    if (list.IsNull()) return;
    // A function of no or one argument gets a list of its own length.
    if (count_ >= 1) list.Body()->Element(1) = a;
    if (count_ >= 2) list.Body()->Element(2) = b;
    try {
      InvokePluginCallback(callback_, list, result);
    } catch (const xPluginError &error) {
      result.Clear();
      ReportCText(error.Text(), MessageClass::EvaluationError);
    } catch (const xPluginWarning &warning) {
      result = warning.Carried();
    }
  }

 private:
  static void OperandOf(const Value &arg, Value &operand) {
    if (arg.kind == kParameterRef) {
      operand.Clear();
      CallArgumentValue(arg, operand);
    } else {
      operand = arg;
    }
  }

  // The list of one call: the operands first, then the other arguments.
  // One list serves every element while the plug-in keeps no hold on it,
  // so element calls over numbers allocate nothing.
  ArrayRef &CallList() {
    const int32_t count = count_;
    if (!list_.IsNull() && (list_.Body()->refCount & kArrayRefCountMask) == 1 && list_.Length() == count &&
        !list_.Body()->IsConstant() && list_.Body()->descriptorKind == kByIndex &&
        list_.IndexOid() == 0) {
      RefillTail(count);
      return list_;
    }
    list_ = MakeArray(count, false);
    if (!list_.IsNull()) RefillTail(count);
    return list_;
  }
  void RefillTail(int32_t count) {
    Value arg;
    for (int32_t i = 3; i <= count; ++i) {
      arguments_.GetElement(i, arg);
      list_.Body()->Element(i) = arg;
    }
  }

  PluginFunction callback_;
  ArrayRef arguments_;
  int32_t count_;  // arguments in the call (0 for the NullArray)
  ArrayRef list_;
};

}  // namespace

void CallByElements(PluginFunction callback, ObjectId function, const ArrayRef &arguments, Value &result,
                    uint8_t mode) {
  result.Clear();
  const Tex signature = GetTextAttribute(function, kSignatureAttribute);
  const std::string_view letters = signature.IsEmpty() ? std::string_view() : signature.View();
  const bool firstWhole = letters.size() >= 1 && IsWholeLetter(letters[0]);
  const bool secondWhole = letters.size() >= 2 && IsWholeLetter(letters[1]);
  PluginElementCall call(callback, arguments, mode, firstWhole, secondWhole);
  Value first, second;
  call.Operands(first, second);
  call.Apply(first, second, result);
}

}  // namespace vosk
