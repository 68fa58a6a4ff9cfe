// sensitivity_queries.cpp - LPOBJSA, LPRHSSA and the local index RANGE.
//
// RANGE is one temporary index object shared by every sensitivity result;
// the engine keeps one id reference to it for its whole life and drops it
// when the engine is dismantled. Its id is remembered here and checked on
// each use, since an engine started anew begins with an empty object table
// in which the old id means nothing.
#include "plugins/host/sensitivity_queries.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "functions/array/lookup_caches.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/object_map.h"
#include "plugins/host/optimizer_binding.h"
#include "plugins/host/optimizer_problems.h"
#include "plugins/host/solution_queries.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/name_text.h"
#include "runtime/value_text.h"

namespace vosk {

namespace {

// A printed label is cut to this many characters in the messages.
constexpr int32_t kLabelCharacters = 49;

ObjectId gRange = 0;

bool IsRangeIndex(ObjectId id) {
  if (id == 0) return false;
  const ObjectRecord *record = TheObjectMap().Peek(id);
  return record != nullptr && record->id == id && record->temporary != 0 && record->classCode == kClassIndex &&
         record->name.View() == "RANGE";
}

Value TextValue(const char *text) {
  Value v;
  v.SetText(TexFromCString(text));
  return v;
}

double FromLimit(double v) {
  if (v == VOSKOPT_INFINITY) return std::numeric_limits<double>::infinity();
  if (v == -VOSKOPT_INFINITY) return -std::numeric_limits<double>::infinity();
  return v;
}

// An array over index holding the values (Empty while a resource error is
// pending).
Value ArrayOfValues(ObjectId index, const std::vector<Value> &values) {
  ArrayRef array(static_cast<int32_t>(values.size()), false);
  Value out;
  if (array.IsNull()) return out;
  for (size_t k = 0; k < values.size(); ++k) array.Body()->Element(static_cast<int32_t>(k + 1)) = values[k];
  array.SetIndexOid(index);
  ValueFromArrayRef(out, array);
  return out;
}

Value NumbersOver(ObjectId index, const std::vector<double> &numbers) {
  std::vector<Value> values(numbers.size());
  for (size_t k = 0; k < numbers.size(); ++k) values[k].SetNumber(numbers[k]);
  return ArrayOfValues(index, values);
}

// The two limits over I and RANGE, the index with the smaller id outermost.
Value SensitivityTable(ObjectId index, const std::vector<double> &lower, const std::vector<double> &upper) {
  const ObjectId range = RangeIndex();
  if (range < index) return ArrayOfValues(range, {NumbersOver(index, lower), NumbersOver(index, upper)});
  std::vector<Value> rows(lower.size());
  for (size_t k = 0; k < lower.size(); ++k) rows[k] = NumbersOver(range, {lower[k], upper[k]});
  return ArrayOfValues(index, rows);
}

// The label as definition text, at most 49 characters.
std::string PrintedLabel(const Value &label) {
  Tex text;
  ValueToText(text, label, kTopLevelPrecedence);
  std::string printed(text.View());
  if (printed.size() > static_cast<size_t>(kLabelCharacters)) printed.resize(kLabelCharacters);
  return printed;
}

std::string DisplayName(ObjectId index) {
  const ObjectRecord *record = TheObjectMap().Peek(index);
  return record != nullptr ? std::string(record->name.LowerTail().View()) : std::string();
}

using RangeEntry = int32_t (*)(VoskoptProblem, int32_t, int32_t, double *, double *);

// Both queries once the problem is known: one label or the whole index.
void Ranges(LpProblem &p, const ArrayRef &arguments, ObjectId index, uint32_t count, RangeEntry entry,
            int32_t notFound, Value &result) {
  p.FetchSolution();
  Value label;
  arguments.GetElement(2, label);
  if (label.kind != kEmpty) {
    const int32_t position = PositionInIndex(index, label);
    if (position == 0) {
      ReportMessage2(notFound, PrintedLabel(label).c_str(), DisplayName(index).c_str(),
                     MessageClass::EvaluationError);
      throw xLpException();
    }
    double lower = std::nan(""), upper = std::nan("");
    (void)entry(p.handle, position - 1, position - 1, &lower, &upper);
    result = NumbersOver(RangeIndex(), {FromLimit(lower), FromLimit(upper)});
    return;
  }
  std::vector<double> lower(count, std::nan("")), upper(count, std::nan(""));
  if (count > 0) (void)entry(p.handle, 0, static_cast<int32_t>(count) - 1, lower.data(), upper.data());
  for (size_t k = 0; k < count; ++k) {
    lower[k] = FromLimit(lower[k]);
    upper[k] = FromLimit(upper[k]);
  }
  result = SensitivityTable(index, lower, upper);
}

}  // namespace

ObjectId MakeLocalIndex(const char *identifier, const char *definition, const Value &elements) {
  NameText name;
  name.Assign(identifier);
  ObjRef holder = TheObjectMap().Create(UppercaseNameText(name), kClassIndex, true);
  const ObjectId index = holder->id;
  SetTextAttribute(index, kAttrDefinitionText, TexFromCString(definition));
  Value list = elements;
  if (list.kind == kArray) SetArrayIndex(list, index);
  SetOrRemoveAttribute(index, kAttrResult, list);
  (void)TheObjectMap().AddReference(index);
  return index;
}

ObjectId RangeIndex() {
  if (!IsRangeIndex(gRange)) {
    std::vector<Value> labels = {TextValue("lower"), TextValue("upper")};
    gRange = MakeLocalIndex("RANGE", "['lower','upper']", ArrayOfValues(0, labels));
  }
  return gRange;
}

void ReleaseRangeIndex() noexcept {
  if (IsRangeIndex(gRange)) (void)TheObjectMap().Release(gRange);
  gRange = 0;
}

bool RunSensitivityQuery(int32_t id, const ArrayRef &arguments, Value &result) {
  if (id != kLpObjSaId && id != kLpRhsSaId) return false;
  LpProblem &p = ProblemArgument(arguments);
  try {
    if (id == kLpObjSaId) {
      if (dynamic_cast<QpProblem *>(&p) != nullptr || dynamic_cast<NlpProblem *>(&p) != nullptr) {
        ReportMessage(kMessageObjSaNotLinear, MessageClass::EvaluationError);
        throw xLpException();
      }
      Ranges(p, arguments, p.varsIndex, p.variableCount, SolverObjsa, kMessageObjSaUnknownVariable, result);
    } else {
      Ranges(p, arguments, p.constraintsIndex, p.constraintCount, SolverRhssa, kMessageRhsSaUnknownConstraint,
             result);
    }
  } catch (const xLpException &) {
    result = Value();
  }
  return true;
}

}  // namespace vosk
