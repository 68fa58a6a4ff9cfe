// plugin_dimension_call.cpp - the signature method of plug-in calls: each
// argument's signature letter says which of its dimensions the function
// takes whole; every other dimension is abstracted.
//
// An array letter (A B F J O) keeps the indexes that the ObjectId arguments
// of the index letters (I Z) right after it name; a scalar letter (E G Q S
// d) keeps none. An argument with a dimension it does not keep is flagged:
// it is first given the kept indexes it lacks (repeated along them) and
// re-nested with them innermost, then the flagged arguments' outer levels
// are iterated, smallest index id first. Only arguments 1 to 20 are
// examined; later ones pass unchanged.
#include <algorithm>
#include <string_view>
#include <vector>

#include "functions/array/dimensions.h"
#include "functions/array/reorder_dimensions.h"
#include "objects/attribute_store.h"
#include "objects/index_elements.h"
#include "objects/value_compute_services.h"
#include "plugins/host/plugin_call_methods.h"
#include "plugins/host/plugin_calls.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"

namespace vosk {

namespace {

constexpr int32_t kSignatureAttribute = 7;
constexpr int32_t kMostAbstractedArguments = 20;

bool IsArrayLetter(char c) { return c == 'A' || c == 'B' || c == 'F' || c == 'J' || c == 'O'; }
bool IsIndexLetter(char c) { return c == 'I' || c == 'Z'; }
bool IsScalarLetter(char c) { return c == 'E' || c == 'G' || c == 'Q' || c == 'S' || c == 'd'; }

bool IsIndexedArray(const Value &v) {
  return v.kind == kArray && v.Pointer() != nullptr &&
         static_cast<const ArrayBody *>(v.Pointer())->descriptorKind == kByIndex;
}
ObjectId OuterIndex(const Value &v) {
  return static_cast<ObjectId>(static_cast<const ArrayBody *>(v.Pointer())->descriptorCode & 0xffff);
}

class PluginDimensionCall {
 public:
  PluginDimensionCall(PluginFunction callback, ObjectId function, const ArrayRef &arguments)
      : callback_(callback), function_(function), arguments_(arguments) {}
  virtual ~PluginDimensionCall() = default;

  void Run(Value &result) {
    result.Clear();
    const Tex text = GetTextAttribute(function_, kSignatureAttribute);
    signature_ = text.IsEmpty() ? std::string() : std::string(text.View());
    const int32_t count = arguments_.Length();
    const int32_t examined = std::min(count, kMostAbstractedArguments);
    own_.assign(examined + 1, {});
    ownLetter_.assign(examined + 1, {});
    flagged_.assign(examined + 1, false);
    for (int32_t i = 1; i <= examined; ++i) Classify(i);

    ArrayRef list = MakeArray(count, false);
    if (list.IsNull()) return;
    Value arg;
    for (int32_t i = 1; i <= count; ++i) {
      arguments_.GetElement(i, arg);
      if (i <= examined && flagged_[i] && !Conform(i, arg)) return;
      list.Body()->Element(i) = arg;
    }
    if (IsAborted()) return;
    try {
      Recurse(list, result);
    } catch (const xPluginError &error) {
      result.Clear();
      ReportCText(error.Text(), MessageClass::EvaluationError);
    } catch (const xPluginWarning &warning) {
      result = warning.Carried();
    }
    if (IsAborted()) result.Clear();
  }

 private:
  char Letter(int32_t i) const { return i >= 1 && i <= static_cast<int32_t>(signature_.size()) ? signature_[i - 1] : 0; }
  bool Owns(int32_t i, ObjectId index) const {
    return std::find(own_[i].begin(), own_[i].end(), index) != own_[i].end();
  }

  void Classify(int32_t i) {
    const char letter = Letter(i);
    Value arg;
    arguments_.GetElement(i, arg);
    if (IsScalarLetter(letter)) {
      flagged_[i] = arg.kind == kArray;
      return;
    }
    if (!IsArrayLetter(letter)) return;
    int32_t j = i + 1;
    while (IsArrayLetter(Letter(j))) ++j;
    for (Value index; IsIndexLetter(Letter(j)); ++j) {
      arguments_.GetElement(j, index);
      if (index.kind != kObjectId) break;
      if (!Owns(i, index.Id())) {
        own_[i].push_back(index.Id());
        ownLetter_[i].push_back(Letter(j));
      }
    }
    IndexIdSet levels{};
    DimensionList(arg, levels);
    for (int32_t k = 0; k < levels.count; ++k)
      if (!Owns(i, levels.ids[k])) flagged_[i] = true;
  }

  // Gives a flagged argument the indexes it keeps but lacks, then nests
  // them innermost in the order they were named. False after reporting an
  // index without an element list.
  bool Conform(int32_t i, Value &arg) {
    IndexIdSet levels{};
    DimensionList(arg, levels);
    auto has = [&](ObjectId index) {
      for (int32_t k = 0; k < levels.count; ++k)
        if (levels.ids[k] == index) return true;
      return false;
    };
    for (size_t k = 0; k < own_[i].size(); ++k) {
      const ObjectId index = own_[i][k];
      if (has(index)) continue;
      const Value elements = IndexValue(index);
      if (elements.kind != kArray || elements.Pointer() == nullptr) {
        ReportExpectedType(function_, i, ownLetter_[i][k]);
        return false;
      }
      ArrayRef repeated = MakeArray(ArrayLength(elements), true);
      if (repeated.IsNull()) return false;
      repeated.SetIndexOid(index);
      repeated.Body()->SetConstant(arg);
      ValueFromArrayRef(arg, repeated);
    }
    DimensionList(arg, levels);
    std::vector<ObjectId> order;
    for (int32_t k = 0; k < levels.count; ++k)
      if (!Owns(i, levels.ids[k])) order.push_back(levels.ids[k]);
    order.insert(order.end(), own_[i].begin(), own_[i].end());
    if (std::equal(order.begin(), order.end(), levels.ids, levels.ids + levels.count)) return true;
    ArrayRef ids = MakeArray(static_cast<int32_t>(order.size()), false);
    if (ids.IsNull()) return false;
    for (size_t k = 0; k < order.size(); ++k) ids.Body()->Element(static_cast<int32_t>(k) + 1).AssignObjectId(order[k]);
    Value orderValue, nested;
    ValueFromArrayRef(orderValue, ids);
    ReorderDimensions(arg, orderValue, nested);
    arg = nested;
    return true;
  }

  // The level a flagged argument still has to give up, or 0.
  ObjectId NextIndex(const ArrayRef &list, int32_t &length) const {
    ObjectId best = 0;
    bool found = false;
    Value arg;
    const int32_t examined = static_cast<int32_t>(flagged_.size()) - 1;
    for (int32_t i = 1; i <= examined; ++i) {
      if (!flagged_[i]) continue;
      list.GetElement(i, arg);
      if (!IsIndexedArray(arg) || Owns(i, OuterIndex(arg))) continue;
      if (!found || OuterIndex(arg) < best) {
        best = OuterIndex(arg);
        length = ArrayLength(arg);
        found = true;
      }
    }
    return found ? best : -1;
  }

  void Recurse(const ArrayRef &list, Value &result) {
    int32_t length = 0;
    const ObjectId index = NextIndex(list, length);
    if (index == -1) {
      ArrayRef call = list;
      InvokePluginCallback(callback_, call, result);
      return;
    }
    ArrayRef out = MakeArray(length, false);
    if (out.IsNull()) return;
    out.SetIndexOid(index);
    const int32_t count = list.Length();
    const int32_t examined = static_cast<int32_t>(flagged_.size()) - 1;
    Value arg, element;
    for (int32_t j = 1; j <= length; ++j) {
      if (IsAborted()) break;
      ArrayRef slice = MakeArray(count, false);
      if (slice.IsNull()) return;
      for (int32_t i = 1; i <= count; ++i) {
        list.GetElement(i, arg);
        if (i <= examined && flagged_[i] && IsIndexedArray(arg) && OuterIndex(arg) == index && !Owns(i, index))
          ValueAsArrayRef(arg).GetElement(j, arg);
        slice.Body()->Element(i) = arg;
      }
      Recurse(slice, element);
      out.Body()->SetElement(j, element);
    }
    ValueFromArrayRef(result, out);
  }

  PluginFunction callback_;
  ObjectId function_;
  ArrayRef arguments_;
  std::string signature_;
  std::vector<std::vector<ObjectId>> own_;  // by argument number: the indexes it keeps
  std::vector<std::vector<char>> ownLetter_;  // the index letter that named each
  std::vector<bool> flagged_;
};

}  // namespace

void CallBySignature(PluginFunction callback, ObjectId function, const ArrayRef &arguments, Value &result) {
  result.Clear();
  if (arguments.IsNull()) return;
  PluginDimensionCall call(callback, function, arguments);
  call.Run(result);
}

}  // namespace vosk
