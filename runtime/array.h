/*
** array.h - array values: the ArrayRef handle over a shared ArrayBody, the
** NullArray, index descriptors, and the Value forms of the array operations.
**
** A body is one level: a vector of element Values numbered from 1, labelled
** by an index descriptor that says what the level runs over: an index object
** (ByIndex; several dimensions are nested bodies) or a tuple such as the
** argument list of a call. A constant body stores one Value that stands for
** every position. The NullArray (the handle with no body) is what
** construction yields while memory is short; it reads as a TupleCoded array
** of 100,000,000 Empty elements and ignores stores.
**
** Reference rule for descriptors: only a ByIndex body holds an object-map
** reference, one on its non-zero index id. SetIndexOid, CopyDescriptorTo and
** SetIndexDescriptor keep that reference right; the tuple writers and
** SetKind do no upkeep and are meant for new bodies (ByIndex over 0).
*/
#ifndef VOSK_RUNTIME_ARRAY_H
#define VOSK_RUNTIME_ARRAY_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* What reads of the NullArray and of non-matching descriptors give. */
constexpr int32_t kNullArrayLength = 100000000;
constexpr int32_t kNoTupleCode = 7;
constexpr int32_t kNoBuiltinTupleCode = 163;  /* one past the last built-in id */
/* The reserved-word number of a word that is not a reserved word (NOKEY). */
constexpr int32_t kNotAReservedWord = 77;

/* The (kind, code) pair at the head of a body. */
struct IndexDescriptor {
  int32_t kind;
  int32_t code;
};

/* True when the kinds are equal and so are the codes: the low 16 bits for
** ByIndex, TupleOfObject and TupleOfFunction, all 32 bits for TupleCoded and
** TupleOfBuiltin; false for any other kind. */
bool IndexDescriptorsEqual(int32_t kindA, int32_t codeA, int32_t kindB, int32_t codeB) noexcept;

/* A handle holding one reference to an array body, or null (the NullArray). */
class ArrayRef {
 public:
  ArrayRef() noexcept : body_(nullptr) {}
  /* A new array of count Empty elements (one stored Value when constant),
  ** ByIndex over 0. The NullArray while a resource error is pending (after
  ** the headroom check) or when memory cannot be had (reported). */
  ArrayRef(int32_t count, bool constant) noexcept;
  ArrayRef(const ArrayRef &other) noexcept : body_(other.body_) { ArrayBody::AddReference(body_); }
  ArrayRef(ArrayRef &&other) noexcept : body_(other.body_) { other.body_ = nullptr; }
  ArrayRef &operator=(const ArrayRef &other) noexcept;
  ArrayRef &operator=(ArrayRef &&other) noexcept;
  ~ArrayRef() { ArrayBody::Release(body_); }

  /* A handle adding one reference to body (which may be null). */
  static ArrayRef Share(ArrayBody *body) noexcept;
  /* A handle taking over the reference the caller holds on body. */
  static ArrayRef Adopt(ArrayBody *body) noexcept;

  ArrayBody *Body() const noexcept { return body_; }
  bool IsNull() const noexcept { return body_ == nullptr; }
  /* Drops the handle's reference; the handle becomes the NullArray. */
  void Release() noexcept;

  int32_t Kind() const noexcept;
  ObjectId IndexOid() const noexcept;
  int32_t Length() const noexcept;
  int32_t TupleCode() const noexcept;
  ObjectId ObjectTupleCode() const noexcept;
  ObjectId FunctionTupleCode() const noexcept;
  int32_t BuiltinTupleCode() const noexcept;
  IndexDescriptor Descriptor() const noexcept;

  /* out := element i; Empty for i = 0, i beyond the length (compared
  ** unsigned, so a negative i is too large) and for the NullArray. */
  void GetElement(int32_t i, Value &out) const noexcept;

  /* ByIndex over id, moving the body's index reference. */
  void SetIndexOid(ObjectId id) noexcept;
  void SetObjectTuple(ObjectId id) noexcept;
  void SetFunctionTuple(ObjectId id) noexcept;
  void SetBuiltinTuple(int32_t id) noexcept;
  void SetKind(int32_t kind) noexcept;
  /* Gives other this array's descriptor, with index-reference upkeep. */
  void CopyDescriptorTo(const ArrayRef &other) const noexcept;
  void Resize(int32_t n) noexcept;

 private:
  explicit ArrayRef(ArrayBody *body) noexcept : body_(body) {}
  ArrayBody *body_;
};

/* A new array, as ArrayRef(count, constant). */
ArrayRef MakeArray(int32_t count, bool constant) noexcept;
/* The shared null handle. */
const ArrayRef &NullArray() noexcept;

/* Sets a body's descriptor to (kind, code): the previous index reference is
** dropped when the body was ByIndex over a non-zero id, the new one added
** when kind is ByIndex; keeping the same ByIndex id changes nothing. */
void SetIndexDescriptor(int32_t kind, int32_t code, ArrayBody &body) noexcept;

/* A block of k Empty Values with k stored in the int32 before the first;
** null when memory is short. FreeValueBlock releases every Value of the
** block and frees it; null does nothing. */
Value *NewValueBlock(int32_t k) noexcept;
void FreeValueBlock(Value *block) noexcept;

/* Value forms. Each throws xTypeMismatch for a Value of another kind than
** Array; a null body reads like the NullArray. */
int32_t ArrayKind(const Value &v);
ObjectId ArrayIndexOid(const Value &v);
int32_t ArrayLength(const Value &v);
ObjectId ArrayObjectTupleCode(const Value &v);
ObjectId ArrayFunctionTupleCode(const Value &v);
int32_t ArrayBuiltinTupleCode(const Value &v);
IndexDescriptor ArrayDescriptor(const Value &v);
void SetArrayIndex(Value &v, ObjectId id);
void SetArrayObjectTuple(Value &v, ObjectId id);
void SetArrayFunctionTuple(Value &v, ObjectId id);
void SetArrayBuiltinTuple(Value &v, int32_t id);
void SetArrayKind(Value &v, int32_t kind);
void CopyArrayDescriptor(const Value &from, Value &to);
/* Copies v first, then stores it at i when 1 <= i <= length and the body
** exists; i = 0 returns at once without looking at the kind. */
void SetArrayValueElement(Value &array, int32_t i, const Value &v);
void ResizeArrayValue(Value &array, int32_t n);
/* Element i of the body (the stored Value of a constant body for every i),
** without a bounds check. */
Value *ArrayValueElement(const Value &array, int32_t i);
/* An ArrayRef with one more reference (null for a null payload). */
ArrayRef ValueAsArrayRef(const Value &v);
/* The body, no reference added. */
ArrayBody *ValueAsArray(const Value &v);
/* out becomes an Array holding the body with one more reference; a null
** handle gives Empty. */
void ValueFromArrayRef(Value &out, const ArrayRef &array) noexcept;

/* A Number, or an array over an index whose elements are numeric at every
** depth; a Warning is judged by its substitute (a comparison that met a
** NaN stands for the NaN). The NullArray and tuples are not numeric. The
** one numeric test of arguments, for built-ins and array functions alike. */
bool IsNumericValue(const Value &v);

/* The id of an ObjectId Value, else 0. */
ObjectId ReferenceOid(const Value &v) noexcept;
/* For an ObjectIdAlt Value the number stored in the object's record (the
** reserved-word number of a reserved word); else kNotAReservedWord. */
int32_t ReservedWordNumber(const Value &v) noexcept;

}  // namespace vosk

#endif  // VOSK_RUNTIME_ARRAY_H
