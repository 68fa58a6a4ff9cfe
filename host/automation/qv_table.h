// qv_table.h - QVTable: the automation object for the multidimensional
// value of one model object, seen as a table of cells.
//
// An input table ('D') works on a private deep copy of the definition and
// stores it back only on Update. A result table shares the computed value's
// arrays until its first cell write, which copies them: the model's cached
// result is never changed through a table. IndexOrder maps the host's k-th
// position, label or index name to a nesting level (0 = outermost); it is
// the identity until SetIndexOrder replaces it, and it is reset to the
// identity whenever an obtained value has another number of dimensions, so
// every entry is a level of the current value.
#ifndef VOSK_HOST_AUTOMATION_QV_TABLE_H
#define VOSK_HOST_AUTOMATION_QV_TABLE_H

#include <vector>

#include "host/automation/automation_object.h"
#include "vosk/shared_records.h"

namespace vosk {

class QVTable : public AutomationObject<com::QVTable> {
 public:
  explicit QVTable(ObjectId id);

  // Lets go of the model before the engine shuts down: the value holds
  // references to model objects by id, and released after the object map
  // is gone they would reach a map that no longer has those objects (or a
  // new engine's objects under the same ids).
  void Detach();

  com::HRESULT GetDataByElements(com::VARIANT *indexPtrs, com::VARIANT *result) override;
  com::HRESULT GetDataByLabels(com::VARIANT *indexLabs, com::VARIANT *result) override;
  com::HRESULT GetIndexObject(com::BSTR *iName, com::QVIndex **result) override;
  com::HRESULT SetDataByElements(com::VARIANT *element, com::VARIANT *indexPtrs, com::VARIANT_BOOL *result) override;
  com::HRESULT SetDataByLabels(com::VARIANT *elementValue, com::VARIANT *indexLabs,
                               com::VARIANT_BOOL *result) override;
  com::HRESULT ObtainTable(com::VARIANT_BOOL *result) override;
  com::HRESULT get_IndexNames(int16_t *indexNo, com::BSTR *result) override;
  com::HRESULT put_Name(com::BSTR *name) override;
  com::HRESULT get_Name(com::BSTR *result) override;
  com::HRESULT get_NumDims(int16_t *result) override;
  com::HRESULT get_TableType(com::BSTR *result) override;
  com::HRESULT put_TableType(com::BSTR *type) override;
  com::HRESULT Update(com::VARIANT_BOOL *result) override;
  com::HRESULT put_ResultType(int16_t *type) override;
  com::HRESULT get_ResultType(int16_t *result) override;
  com::HRESULT SetIndexOrder(com::SAFEARRAY **indexArray, com::VARIANT_BOOL *result) override;
  com::HRESULT GetSafeArray(com::VARIANT *result) override;
  com::HRESULT PutSafeArray(com::VARIANT *value, com::VARIANT_BOOL *result) override;

 protected:
  ~QVTable() override;
  const AutomationInterface &Members() const override { return TableInterface(); }
  com::HRESULT InvokeValue(com::VARIANT *result) override;
  com::HRESULT InvokeMember(const AutomationMember &member, com::DISPPARAMS *params,
                            com::VARIANT *result) override;
  void CaptureAfterFault() override;

 private:
  bool IsInputTable() const { return tableKind_ == 'D'; }
  // The nesting level the host's place k addresses (bounded by the
  // value's dimensions).
  int32_t LevelOfPlace(int32_t place) const;
  // The place whose address level L takes among m addresses.
  int32_t PlaceOfLevel(int32_t level, int32_t m) const;
  // The cell value a write stores for a VARIANT; false when it has none
  // (no number, or an input table's text that does not parse).
  bool CellFromVariant(const com::VARIANT &v, Value &cell);
  com::VARIANT CellToVariant(const Value &cell) const;
  // Stores cell at the positions of the levels, outermost first, unsharing
  // every array on the path; false (code 29 for a position out of range)
  // when the path does not lead to a cell.
  bool WriteCell(const std::vector<int32_t> &positions, const Value &cell);
  // The element counts of the host's dimensions, in index order; false
  // with code 39 when a dimension's index cannot be found.
  bool DimensionSizes(std::vector<int32_t> &sizes);

  char tableKind_ = 'V';
  int32_t resultType_ = 0;
  Value tableValue_;
  ObjectId objectId_;
  std::vector<int32_t> indexOrder_;
  bool hasIndexOrder_ = false;
  int32_t arrayHoldsVariants_ = 0;
};

}  // namespace vosk

#endif
