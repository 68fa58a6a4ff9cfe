// value_bench.cpp - the innermost operations of the engine: Value copy,
// assign and release by kind, element reads and writes over large arrays
// (including the first store into a constant array, which expands it), and
// ordered inserts into object-id lists.
#include <benchmark/benchmark.h>

#include "runtime/array.h"
#include "runtime/oid_list.h"
#include "runtime/value.h"

namespace {

using namespace vosk;

Value MakeOfKind(int kind) {
  Value v;
  if (kind == kNumber) v.SetNumber(1.5);
  if (kind == kArray) v.SetArray(MakeArray(4, false));
  if (kind == kOidList) {
    OidList list;
    OidListInsert(3, list);
    SetOidList(v, list);
  }
  return v;
}

void BM_ValueCopyAssignRelease(benchmark::State &state) {
  const Value source = MakeOfKind(static_cast<int>(state.range(0)));
  Value target;
  for (auto _ : state) {
    Value copy(source);
    target = copy;
    benchmark::DoNotOptimize(target);
  }
}
BENCHMARK(BM_ValueCopyAssignRelease)->Arg(kNumber)->Arg(kArray)->Arg(kOidList);

constexpr int32_t kElements = 1000000;

void BM_ElementReadWrite(benchmark::State &state) {
  const bool constant = state.range(0) != 0;
  ArrayRef array = MakeArray(kElements, constant);
  Value number;
  number.SetNumber(2);
  if (constant) array.Body()->SetConstant(number);
  Value out;
  for (auto _ : state) {
    for (int32_t i = 1; i <= kElements; ++i) array.GetElement(i, out);
    if (!constant)
      for (int32_t i = 1; i <= kElements; ++i) array.Body()->SetElement(i, out);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_ElementReadWrite)->Arg(0)->Arg(1);

void BM_FirstStoreExpandsConstant(benchmark::State &state) {
  Value number;
  number.SetNumber(2);
  for (auto _ : state) {
    state.PauseTiming();
    ArrayRef array = MakeArray(kElements, true);
    array.Body()->SetConstant(number);
    state.ResumeTiming();
    array.Body()->SetElement(kElements / 2, number);
    benchmark::DoNotOptimize(array.Body());
  }
}
BENCHMARK(BM_FirstStoreExpandsConstant);

void BM_OidListInsert(benchmark::State &state) {
  const auto size = static_cast<int16_t>(state.range(0));
  OidList list;
  for (int16_t id = 1; id <= size; ++id) OidListInsert(static_cast<ObjectId>(2 * id), list);
  for (auto _ : state) {
    OidListInsert(size, list);  // an odd id lands mid-list ...
    OidListRemove(size, list);  // ... and goes again
  }
}
BENCHMARK(BM_OidListInsert)->Arg(11)->Arg(10001);

}  // namespace
