// com.h - Vosk's small component-object layer: the types, codes and calls
// through which hosts use the engine's automation server.
//
// The engine library serves four automation classes (QVEngine, QVObject,
// QVTable, QVIndex) in process. This header gives what a host and the
// server share: result codes, GUIDs, automation texts (BSTR), VARIANTs,
// safe arrays, the IUnknown / IDispatch / IClassFactory contracts, the four
// interfaces in their vtable order, the type-library interfaces, and a
// client side that creates a server object and loads the server's type
// library from the registration written into the settings file.
//
// Everything here lives in the shared library libvosk_com.so, which the
// engine and every client link, so that one allocator (malloc/free) owns
// every BSTR and SAFEARRAY on both sides of the call.
//
// Layout rules:
// - A BSTR points at UTF-16 units (char16_t) that follow a 32-bit byte
//   length and end with a NUL unit; a null BSTR is the empty text.
// - A VARIANT is 16 bytes: a 16-bit type tag, three reserved 16-bit words
//   and an 8-byte data field.
// - Safe-array bounds and index vectors list dimension 1 first; the data
//   is stored with dimension 1 varying fastest.
// - Interfaces are classes of pure virtual functions in their slot order,
//   with no virtual destructor (it would add slots). Every member parameter
//   is passed by pointer, the result last.
//
// VariantChangeType, deterministic and free of locale:
//
//   to \ from     EMPTY  I2 I4 R4 R8 CY DATE  BOOL      BSTR             NULL, objects
//   I2, I4        0      the number rounded half to even; out of range:   "parsed number"  TYPEMISMATCH
//                        DISP_E_OVERFLOW; BOOL true is -1, false 0
//   R4, R8, DATE  0      the number; BOOL -1 or 0; an R4 overflow is DISP_E_OVERFLOW
//   CY            0      the number times 10000, rounded half to even
//   BOOL          false  true when not 0 (true is -1)
//   BSTR          ""     integers plainly, reals with up to 15 significant
//                        digits and "E+NN" exponents; BOOL "-1" or "0"
//   EMPTY         always empty
// Text converts to a number only when the whole text, blanks and TABs
// trimmed at both ends, is a decimal number ([+-]digits[.digits][E[+-]digits],
// in the C locale); otherwise DISP_E_TYPEMISMATCH. One level of VT_BYREF is
// followed on the source. VT_DISPATCH and VT_UNKNOWN copy to their own type
// only. Any other target type is DISP_E_BADVARTYPE.
//
// ANSI texts are Windows-1252: bytes 0x80-0x9F map to their Windows-1252
// characters (0x80 <-> U+20AC ...), the five unassigned bytes 0x81, 0x8D,
// 0x8F, 0x90 and 0x9D to U+0081, U+008D, U+008F, U+0090 and U+009D; a
// character that has no byte becomes '?'.
#ifndef VOSK_COM_H
#define VOSK_COM_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#if defined(__GNUC__)
#define VOSK_COM_API __attribute__((visibility("default")))
#else
#define VOSK_COM_API
#endif

namespace vosk::com {

// --- result codes ------------------------------------------------------------------
using HRESULT = int32_t;
using ULONG = uint32_t;
using DISPID = int32_t;
using LCID = uint32_t;
using VARTYPE = uint16_t;
using VARIANT_BOOL = int16_t;
using SCODE = int32_t;
using DATE = double;
using BOOL = int32_t;

constexpr HRESULT MakeResult(uint32_t code) { return static_cast<HRESULT>(code); }
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeResult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MakeResult(0x80004002u);
constexpr HRESULT E_POINTER = MakeResult(0x80004003u);
constexpr HRESULT E_FAIL = MakeResult(0x80004005u);
constexpr HRESULT E_UNEXPECTED = MakeResult(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = MakeResult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeResult(0x80070057u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeResult(0x80020003u);
constexpr HRESULT DISP_E_TYPEMISMATCH = MakeResult(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = MakeResult(0x80020006u);
constexpr HRESULT DISP_E_BADVARTYPE = MakeResult(0x80020008u);
constexpr HRESULT DISP_E_OVERFLOW = MakeResult(0x8002000Au);
constexpr HRESULT DISP_E_BADINDEX = MakeResult(0x8002000Bu);
constexpr HRESULT DISP_E_ARRAYISLOCKED = MakeResult(0x8002000Du);
constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeResult(0x8002000Eu);
constexpr HRESULT TYPE_E_WRONGTYPEKIND = MakeResult(0x8002802Au);
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeResult(0x80040110u);
// Client side: a class id or ProgID without a usable registration.
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeResult(0x80040154u);
constexpr HRESULT CO_E_CLASSSTRING = MakeResult(0x800401F3u);
// Type libraries: an image that does not read, a library with no
// registration, no such type or member, a file that carries no library.
constexpr HRESULT TYPE_E_INVDATAREAD = MakeResult(0x80028018u);
constexpr HRESULT TYPE_E_LIBNOTREGISTERED = MakeResult(0x8002801Du);
constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = MakeResult(0x8002802Bu);
constexpr HRESULT TYPE_E_CANTLOADLIBRARY = MakeResult(0x80029C4Au);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }

// --- GUIDs ---------------------------------------------------------------------------
struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
inline bool operator==(const GUID &a, const GUID &b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}

// The standard interface ids.
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The six ids of the Vosk automation server, fixed for good:
//   type library  {E5C30E59-0B0B-411C-9A39-6835CD5382CA}
//   QVEngine      {F4EAC6B4-B98D-463A-878C-AFD282A1D62B}  (class id)
//   _QVEngine     {EC021DCC-F068-4C37-A34E-5D06110CA062}
//   QVObject      {5655F212-5EEE-4435-BD21-2965302291E6}
//   QVTable       {5CB2E3E7-644D-4BFA-B70E-ED8BE293C3A7}
//   QVIndex       {5C39F414-85F7-45CF-8B06-1030325A2DEE}
// The interface ids of QVObject, QVTable and QVIndex also serve as the
// registered class ids of those classes.
inline constexpr GUID LIBID_VOSK3 = {0xE5C30E59, 0x0B0B, 0x411C, {0x9A, 0x39, 0x68, 0x35, 0xCD, 0x53, 0x82, 0xCA}};
inline constexpr CLSID CLSID_QVEngine = {0xF4EAC6B4, 0xB98D, 0x463A, {0x87, 0x8C, 0xAF, 0xD2, 0x82, 0xA1, 0xD6, 0x2B}};
inline constexpr IID IID__QVEngine = {0xEC021DCC, 0xF068, 0x4C37, {0xA3, 0x4E, 0x5D, 0x06, 0x11, 0x0C, 0xA0, 0x62}};
inline constexpr IID IID_QVObject = {0x5655F212, 0x5EEE, 0x4435, {0xBD, 0x21, 0x29, 0x65, 0x30, 0x22, 0x91, 0xE6}};
inline constexpr IID IID_QVTable = {0x5CB2E3E7, 0x644D, 0x4BFA, {0xB7, 0x0E, 0xED, 0x8B, 0xE2, 0x93, 0xC3, 0xA7}};
inline constexpr IID IID_QVIndex = {0x5C39F414, 0x85F7, 0x45CF, {0x8B, 0x06, 0x10, 0x30, 0x32, 0x5A, 0x2D, 0xEE}};

// The registry form: braced, upper-case hexadecimal.
VOSK_COM_API std::string GuidToRegistryString(const GUID &guid);
// Reads the braced form in either case; false for anything else.
VOSK_COM_API bool GuidFromString(std::string_view text, GUID *guid);

// --- automation texts -------------------------------------------------------------
using OLECHAR = char16_t;
using BSTR = OLECHAR *;

VOSK_COM_API BSTR SysAllocString(const OLECHAR *text);
// n units copied from text (which may hold NULs), or n zero units for null.
VOSK_COM_API BSTR SysAllocStringLen(const OLECHAR *text, uint32_t n);
// n bytes copied from bytes (or zero bytes for null) and a NUL unit after.
VOSK_COM_API BSTR SysAllocStringByteLen(const char *bytes, uint32_t n);
VOSK_COM_API void SysFreeString(BSTR text);
VOSK_COM_API uint32_t SysStringLen(BSTR text);
VOSK_COM_API uint32_t SysStringByteLen(BSTR text);

// Windows-1252 conversions (see the table above).
VOSK_COM_API std::u16string AnsiToWide(std::string_view ansi);
VOSK_COM_API std::string WideToAnsi(std::u16string_view wide);
VOSK_COM_API BSTR BstrFromAnsi(std::string_view ansi);
VOSK_COM_API std::string AnsiFromBstr(BSTR text);
// A BSTR's units (empty for null).
VOSK_COM_API std::u16string_view BstrView(BSTR text);
VOSK_COM_API BSTR BstrFromWide(std::u16string_view wide);

// --- VARIANT and SAFEARRAY ---------------------------------------------------------
enum : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,  // by reference only
  VT_UNKNOWN = 13,
  // Type descriptions only (never the tag of a VARIANT):
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_PTR = 26,          // a pointer to the type lptdesc names
  VT_SAFEARRAY = 27,    // a safe array of the type lptdesc names
  VT_USERDEFINED = 29,  // the type hreftype names
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
};
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

struct CY {
  int64_t int64;  // the amount times 10000
};

class IUnknown;
class IDispatch;
struct SAFEARRAY;

struct VARIANT {
  VARTYPE vt;
  uint16_t wReserved1;
  uint16_t wReserved2;
  uint16_t wReserved3;
  union {
    int16_t iVal;
    int32_t lVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    CY cyVal;
    DATE date;
    BSTR bstrVal;
    IDispatch *pdispVal;
    IUnknown *punkVal;
    SAFEARRAY *parray;
    int16_t *piVal;
    int32_t *plVal;
    float *pfltVal;
    double *pdblVal;
    VARIANT_BOOL *pboolVal;
    SCODE *pscode;
    CY *pcyVal;
    DATE *pdate;
    BSTR *pbstrVal;
    IDispatch **ppdispVal;
    IUnknown **ppunkVal;
    SAFEARRAY **pparray;
    VARIANT *pvarVal;
    void *byref;
  };
};
static_assert(sizeof(VARIANT) == 16, "a VARIANT is 16 bytes");
static_assert(offsetof(VARIANT, dblVal) == 8, "the data field follows four 16-bit words");

VOSK_COM_API void VariantInit(VARIANT *v);
// Frees what the variant owns (text, object reference, array) and makes it
// VT_EMPTY; a by-reference variant owns nothing.
VOSK_COM_API HRESULT VariantClear(VARIANT *v);
// dest := a deep copy of src (texts and arrays copied, objects AddRef'd);
// dest is cleared first.
VOSK_COM_API HRESULT VariantCopy(VARIANT *dest, const VARIANT *src);
// dest := src converted to vt (dest may be src); flags are not used.
VOSK_COM_API HRESULT VariantChangeType(VARIANT *dest, const VARIANT *src, uint16_t flags, VARTYPE vt);

struct SAFEARRAYBOUND {
  uint32_t cElements;
  int32_t lLbound;
};

struct SAFEARRAY {
  uint16_t cDims;
  uint16_t fFeatures;
  uint32_t cbElements;  // bytes per element
  uint32_t cLocks;
  VARTYPE vt;            // the element type
  void *pvData;
  SAFEARRAYBOUND *rgsabound;  // cDims bounds, dimension 1 first
};

// A zero-filled array of elements of type vt (I2, I4, R4, R8, CY, DATE,
// BSTR, DISPATCH, ERROR, BOOL, VARIANT, UNKNOWN); null for another type or
// no dimension.
VOSK_COM_API SAFEARRAY *SafeArrayCreate(VARTYPE vt, uint32_t cDims, const SAFEARRAYBOUND *bounds);
// Frees the array and what its elements own; DISP_E_ARRAYISLOCKED while
// its data is accessed.
VOSK_COM_API HRESULT SafeArrayDestroy(SAFEARRAY *array);
VOSK_COM_API uint32_t SafeArrayGetDim(SAFEARRAY *array);
// dim counts from 1; DISP_E_BADINDEX outside 1..cDims.
VOSK_COM_API HRESULT SafeArrayGetLBound(SAFEARRAY *array, uint32_t dim, int32_t *bound);
VOSK_COM_API HRESULT SafeArrayGetUBound(SAFEARRAY *array, uint32_t dim, int32_t *bound);
// indices: one per dimension, dimension 1 first. GetElement copies out
// (a new BSTR, a VariantCopy, an AddRef'd object); PutElement copies in:
// for BSTR, DISPATCH and UNKNOWN arrays `element` is the text or object
// itself, for the others a pointer to the value.
VOSK_COM_API HRESULT SafeArrayGetElement(SAFEARRAY *array, const int32_t *indices, void *element);
VOSK_COM_API HRESULT SafeArrayPutElement(SAFEARRAY *array, const int32_t *indices, const void *element);
VOSK_COM_API HRESULT SafeArrayAccessData(SAFEARRAY *array, void **data);
VOSK_COM_API HRESULT SafeArrayUnaccessData(SAFEARRAY *array);
VOSK_COM_API HRESULT SafeArrayGetVartype(SAFEARRAY *array, VARTYPE *vt);

// --- dispatch ------------------------------------------------------------------------
struct DISPPARAMS {
  VARIANT *rgvarg;            // the arguments, last argument first
  DISPID *rgdispidNamedArgs;  // not used by the server
  uint32_t cArgs;
  uint32_t cNamedArgs;
};

struct EXCEPINFO {  // never filled by the server
  uint16_t wCode;
  uint16_t wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  uint32_t dwHelpContext;
  void *pvReserved;
  void *pfnDeferredFillIn;
  SCODE scode;
};

constexpr uint16_t DISPATCH_METHOD = 1;
constexpr uint16_t DISPATCH_PROPERTYGET = 2;
constexpr uint16_t DISPATCH_PROPERTYPUT = 4;
constexpr uint16_t DISPATCH_PROPERTYPUTREF = 8;

// --- interfaces ----------------------------------------------------------------------
// The destructors are protected and not virtual: objects end through Release.
class IUnknown {
 public:
  virtual HRESULT QueryInterface(const IID &iid, void **out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IDispatch : public IUnknown {
 public:
  virtual HRESULT GetTypeInfoCount(uint32_t *count) = 0;
  virtual HRESULT GetTypeInfo(uint32_t index, LCID lcid, void **info) = 0;
  virtual HRESULT GetIDsOfNames(const IID &iid, OLECHAR **names, uint32_t count, LCID lcid,
                                DISPID *ids) = 0;
  virtual HRESULT Invoke(DISPID id, const IID &iid, LCID lcid, uint16_t flags, DISPPARAMS *params,
                         VARIANT *result, EXCEPINFO *exception, uint32_t *argumentError) = 0;

 protected:
  ~IDispatch() = default;
};

class IClassFactory : public IUnknown {
 public:
  virtual HRESULT CreateInstance(IUnknown *outer, const IID &iid, void **out) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

class QVObject;
class QVTable;
class QVIndex;

// The codes a client reads through ErrorCode (of QVEngine, QVObject and
// QVTable; ErrorText gives the text after each). Codes 2 and 4 to 10 and 20
// are the flat C API's (QuorvelEngine_GetError); the others the automation
// members set themselves. The numbers never change.
enum AutomationErrorCode : int16_t {
  kAutomationOk = 0,                    // "OK"
  kAutomationUnimplemented = 1,         // "Unimplemented"
  kAutomationWarning = 2,               // "Warning"
  kAutomationLexicalError = 3,          // "Lexical error"
  kAutomationStatementError = 4,        // "Statement error" (a command error)
  kAutomationExpressionError = 5,       // "Expression error" (a syntax error)
  kAutomationExecutionError = 6,        // "Execution error" (an evaluation error)
  kAutomationSystemError = 7,           // "System error" (an internal error)
  kAutomationFatalError = 8,            // "Fatal error" (a resource error)
  kAutomationUndefinedVariable = 9,     // "Undefined variable error" (an unknown name)
  kAutomationAborted = 10,              // "Aborted"
  kAutomationUninitialized = 20,        // "Quorvel is uninitialized"
  kAutomationBadParameter = 21,         // "Bad parameter passed"
  kAutomationValueNotInIndex = 22,      // "Value not found in index"
  kAutomationIllegalIndexPosition = 23, // "Illegal position in index"
  kAutomationSubscriptsNotVariants = 24,// "Subscripts must be an array of variants"
  kAutomationSubscriptInaccessible = 25,// "Subscript cannot be accessed"
  kAutomationNoLowerBound = 26,         // "Lower bound of subscript array inaccessible"
  kAutomationNoUpperBound = 27,         // "Upper bound of subscript array inaccessible"
  kAutomationNoElement = 28,            // "Must specify at least one element in table"
  kAutomationPositionOutOfBounds = 29,  // "Position specified is out of bounds"
  kAutomationNoSuchPosition = 30,       // "Position does not exist"
  kAutomationIllegalTablePosition = 31, // "Illegal position specified in table"
  kAutomationNoIndexObject = 32,        // "Index object not found"
  kAutomationIllegalIndexNumber = 33,   // "Illegal index number specified"
  kAutomationNoDefinitionTable = 34,    // "Definition table not found"
  kAutomationNoAttribute = 35,          // "Attribute could not be retrieved"
  kAutomationAttributeNotSet = 36,      // "Attribute could not be set"
  kAutomationNoResult = 37,             // "Could not retrieve result"
  kAutomationNoResultTable = 38,        // "Could not get result table"
  kAutomationNotFound = 39,             // "Module/Model/Script could not be found"
  kAutomationNotCreated = 40,           // "Object could not be created"
  kAutomationInvalidName = 41,          // "Invalid name for object"
  kAutomationNameInUse = 42,            // "Object name already in use"
  kAutomationNoCurrentModule = 43,      // "Current module could not be retrieved"
  kAutomationModuleNotSet = 44,         // "Module could not be set"
  kAutomationModelNotCreated = 45,      // "Model could not be created"
  kAutomationNotSaved = 46,             // "Model/Module could not be saved"
  kAutomationIllegalCommand = 47,       // "Illegal command"
  kAutomationInvalidClass = 48,         // "Invalid object class"
  kAutomationNoModelToSave = 49,        // "There is no model in memory to save"
  kAutomationWrongArrayShape = 50,      // "Safe-array has incorrect size or number of dimensions"
  kAutomationNonNumericPosition = 51,   // "Element position is non-numeric"
  kAutomationNotAnIndexOfTheArray = 52, // "Specified name is not an index of the array"
  kAutomationInsufficientMemory = 53,   // "Insufficient memory"
};

// The engine: slots 7 to 29.
class _QVEngine : public IDispatch {
 public:
  virtual HRESULT AddModule(BSTR *filePath, VARIANT_BOOL *merge, BSTR *result) = 0;
  virtual HRESULT CloseModel(VARIANT_BOOL *result) = 0;
  virtual HRESULT get_ErrorText(BSTR *result) = 0;
  virtual HRESULT put_Command(BSTR *text) = 0;
  virtual HRESULT get_Command(BSTR *result) = 0;
  virtual HRESULT CreateObject(BSTR *objName, BSTR *objType, QVObject **result) = 0;
  virtual HRESULT get_CurrentModule(QVObject **result) = 0;
  virtual HRESULT putref_CurrentModule(QVObject **module) = 0;
  virtual HRESULT DeleteObject(QVObject **object, VARIANT *result) = 0;
  virtual HRESULT get_ErrorCode(int16_t *result) = 0;
  virtual HRESULT GetObjectByName(BSTR *objName, QVObject **result) = 0;
  virtual HRESULT Get(BSTR *objName, QVObject **result) = 0;
  virtual HRESULT CreateModel(BSTR *newModelName, VARIANT_BOOL *result) = 0;
  virtual HRESULT get_Log(BSTR *result) = 0;
  virtual HRESULT OpenModel(BSTR *path, BSTR *result) = 0;
  virtual HRESULT ResetError() = 0;
  virtual HRESULT put_Photo(VARIANT_BOOL *photo) = 0;
  virtual HRESULT get_Photo(VARIANT_BOOL *result) = 0;
  virtual HRESULT ReadScript(BSTR *filePath, VARIANT_BOOL *result) = 0;
  virtual HRESULT SaveModel(BSTR *filePath, VARIANT_BOOL *result) = 0;
  virtual HRESULT SaveModuleFile(BSTR *modName, BSTR *path, VARIANT_BOOL *result) = 0;
  virtual HRESULT Send(VARIANT_BOOL *result) = 0;
  virtual HRESULT get_OutputBuffer(BSTR *result) = 0;

 protected:
  ~_QVEngine() = default;
};

// One model object: slots 7 to 18.
class QVObject : public IDispatch {
 public:
  virtual HRESULT put_ClassType(BSTR *word) = 0;
  virtual HRESULT get_ClassType(BSTR *result) = 0;
  virtual HRESULT CreateDefTable(SAFEARRAY **indexArray, VARIANT_BOOL *result) = 0;
  virtual HRESULT get_DefTable(QVTable **result) = 0;
  virtual HRESULT GetAttribute(BSTR *attName, VARIANT *result) = 0;
  virtual HRESULT put_Name(BSTR *name) = 0;
  virtual HRESULT get_Name(BSTR *result) = 0;
  virtual HRESULT SetAttribute(BSTR *attName, VARIANT *attValue, VARIANT_BOOL *result) = 0;
  virtual HRESULT get_Result(VARIANT *result) = 0;
  virtual HRESULT get_ResultTable(QVTable **result) = 0;
  virtual HRESULT put_ResultType(int16_t *type) = 0;
  virtual HRESULT get_ResultType(int16_t *result) = 0;

 protected:
  ~QVObject() = default;
};

// A definition or result table: slots 7 to 24.
class QVTable : public IDispatch {
 public:
  virtual HRESULT GetDataByElements(VARIANT *indexPtrs, VARIANT *result) = 0;
  virtual HRESULT GetDataByLabels(VARIANT *indexLabs, VARIANT *result) = 0;
  virtual HRESULT GetIndexObject(BSTR *iName, QVIndex **result) = 0;
  virtual HRESULT SetDataByElements(VARIANT *element, VARIANT *indexPtrs, VARIANT_BOOL *result) = 0;
  virtual HRESULT SetDataByLabels(VARIANT *elementValue, VARIANT *indexLabs, VARIANT_BOOL *result) = 0;
  virtual HRESULT ObtainTable(VARIANT_BOOL *result) = 0;
  virtual HRESULT get_IndexNames(int16_t *indexNo, BSTR *result) = 0;
  virtual HRESULT put_Name(BSTR *name) = 0;
  virtual HRESULT get_Name(BSTR *result) = 0;
  virtual HRESULT get_NumDims(int16_t *result) = 0;
  virtual HRESULT get_TableType(BSTR *result) = 0;
  virtual HRESULT put_TableType(BSTR *type) = 0;
  virtual HRESULT Update(VARIANT_BOOL *result) = 0;
  virtual HRESULT put_ResultType(int16_t *type) = 0;
  virtual HRESULT get_ResultType(int16_t *result) = 0;
  virtual HRESULT SetIndexOrder(SAFEARRAY **indexArray, VARIANT_BOOL *result) = 0;
  virtual HRESULT GetSafeArray(VARIANT *result) = 0;
  virtual HRESULT PutSafeArray(VARIANT *value, VARIANT_BOOL *result) = 0;

 protected:
  ~QVTable() = default;
};

// One index of a table: slots 7 to 13.
class QVIndex : public IDispatch {
 public:
  virtual HRESULT Send(VARIANT_BOOL *result) = 0;
  virtual HRESULT ObtainIndex(BSTR *indName, VARIANT_BOOL *result) = 0;
  virtual HRESULT GetNumberByValue(VARIANT *w, int32_t *result) = 0;
  virtual HRESULT GetValueByNumber(int32_t *i, VARIANT *result) = 0;
  virtual HRESULT get_IndexElements(int32_t *result) = 0;
  virtual HRESULT put_Name(BSTR *name) = 0;
  virtual HRESULT get_Name(BSTR *result) = 0;

 protected:
  ~QVIndex() = default;
};

// --- type libraries ------------------------------------------------------------------
// The engine library carries a description of its automation classes (its
// type library): the library's attributes, the creatable class and the four
// interfaces with every member's slot, DISPID, parameters and help string.
// A client loads it by the library's GUID through the registration, or from
// the engine library's file, and reads it through ITypeLib and ITypeInfo.
// The server's objects themselves never hand out type information.
//
// Interfaces are described in their vtable form (TKIND_INTERFACE, flagged
// dual): every function returns HRESULT, every parameter is passed by
// pointer, and a result is the last parameter, flagged out and retval.
using MEMBERID = DISPID;
using HREFTYPE = uint32_t;
constexpr MEMBERID MEMBERID_NIL = -1;

enum TYPEKIND : int32_t {
  TKIND_ENUM = 0,
  TKIND_RECORD = 1,
  TKIND_MODULE = 2,
  TKIND_INTERFACE = 3,
  TKIND_DISPATCH = 4,
  TKIND_COCLASS = 5,
  TKIND_ALIAS = 6,
  TKIND_UNION = 7,
};
enum FUNCKIND : int32_t { FUNC_VIRTUAL = 0, FUNC_PUREVIRTUAL = 1, FUNC_NONVIRTUAL = 2, FUNC_STATIC = 3, FUNC_DISPATCH = 4 };
enum INVOKEKIND : int32_t {
  INVOKE_FUNC = 1,
  INVOKE_PROPERTYGET = 2,
  INVOKE_PROPERTYPUT = 4,
  INVOKE_PROPERTYPUTREF = 8,
};
enum CALLCONV : int32_t { CC_STDCALL = 4 };

// TYPEATTR::wTypeFlags
constexpr uint16_t TYPEFLAG_FCANCREATE = 0x2;
constexpr uint16_t TYPEFLAG_FHIDDEN = 0x10;
constexpr uint16_t TYPEFLAG_FDUAL = 0x40;
constexpr uint16_t TYPEFLAG_FNONEXTENSIBLE = 0x80;
constexpr uint16_t TYPEFLAG_FOLEAUTOMATION = 0x100;
// GetImplTypeFlags
constexpr int32_t IMPLTYPEFLAG_FDEFAULT = 0x1;
// PARAMDESC::wParamFlags
constexpr uint16_t PARAMFLAG_NONE = 0;
constexpr uint16_t PARAMFLAG_FIN = 0x1;
constexpr uint16_t PARAMFLAG_FOUT = 0x2;
constexpr uint16_t PARAMFLAG_FRETVAL = 0x8;

struct TYPEDESC {
  union {
    TYPEDESC *lptdesc;  // VT_PTR, VT_SAFEARRAY
    HREFTYPE hreftype;  // VT_USERDEFINED: give it to GetRefTypeInfo
  };
  VARTYPE vt;
};
struct PARAMDESC {
  void *pparamdescex;  // no defaults: always null
  uint16_t wParamFlags;
};
struct ELEMDESC {
  TYPEDESC tdesc;
  PARAMDESC paramdesc;
};
struct IDLDESC {
  uintptr_t dwReserved;
  uint16_t wIDLFlags;
};

struct TYPEATTR {
  GUID guid;
  LCID lcid;
  uint32_t dwReserved;
  MEMBERID memidConstructor;  // MEMBERID_NIL
  MEMBERID memidDestructor;   // MEMBERID_NIL
  OLECHAR *lpstrSchema;       // null
  uint32_t cbSizeInstance;
  TYPEKIND typekind;
  uint16_t cFuncs;
  uint16_t cVars;
  uint16_t cImplTypes;
  uint16_t cbSizeVft;  // bytes of the vtable: slots times the pointer size
  uint16_t cbAlignment;
  uint16_t wTypeFlags;
  uint16_t wMajorVerNum;
  uint16_t wMinorVerNum;
  TYPEDESC tdescAlias;
  IDLDESC idldescType;
};

struct FUNCDESC {
  MEMBERID memid;  // the DISPID
  SCODE *lprgscode;
  ELEMDESC *lprgelemdescParam;  // cParams parameters, the result last
  FUNCKIND funckind;            // FUNC_PUREVIRTUAL
  INVOKEKIND invkind;
  CALLCONV callconv;
  int16_t cParams;
  int16_t cParamsOpt;
  int16_t oVft;  // byte offset of the slot: slot times the pointer size
  int16_t cScodes;
  ELEMDESC elemdescFunc;  // the return type: HRESULT
  uint16_t wFuncFlags;
};

struct TLIBATTR {
  GUID guid;
  LCID lcid;
  int32_t syskind;  // 1: the platform whose key the registration writes
  uint16_t wMajorVerNum;
  uint16_t wMinorVerNum;
  uint16_t wLibFlags;
};

inline constexpr IID IID_ITypeInfo = {0x00020401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_ITypeLib = {0x00020402, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class ITypeLib;

// One type of a library. Members an automation client does not need to list
// an interface answer E_NOTIMPL: GetTypeComp, Invoke, GetDllEntry,
// AddressOfMember, CreateInstance and GetMops. The types have no variables:
// GetVarDesc answers TYPE_E_ELEMENTNOTFOUND.
class ITypeInfo : public IUnknown {
 public:
  // Owned by the caller until ReleaseTypeAttr.
  virtual HRESULT GetTypeAttr(TYPEATTR **attributes) = 0;
  virtual HRESULT GetTypeComp(void **comp) = 0;
  // index 0 .. cFuncs-1 in slot order; owned by the caller until
  // ReleaseFuncDesc. TYPE_E_ELEMENTNOTFOUND past the end.
  virtual HRESULT GetFuncDesc(uint32_t index, FUNCDESC **description) = 0;
  virtual HRESULT GetVarDesc(uint32_t index, void **description) = 0;
  // The member's name, then its named parameters, at most max texts (the
  // caller frees them). MEMBERID_NIL gives the type's name.
  virtual HRESULT GetNames(MEMBERID id, BSTR *names, uint32_t max, uint32_t *count) = 0;
  // A coclass: the interface it implements; an interface: its base (whose
  // own description is not provided).
  virtual HRESULT GetRefTypeOfImplType(uint32_t index, HREFTYPE *reference) = 0;
  virtual HRESULT GetImplTypeFlags(uint32_t index, int32_t *flags) = 0;
  // names[0] a member (A-Z folded to a-z), the others its parameters (their
  // positions from 0). Unknown names give MEMBERID_NIL and DISP_E_UNKNOWNNAME.
  virtual HRESULT GetIDsOfNames(OLECHAR **names, uint32_t count, MEMBERID *ids) = 0;
  virtual HRESULT Invoke(void *instance, MEMBERID id, uint16_t flags, DISPPARAMS *params, VARIANT *result,
                         EXCEPINFO *exception, uint32_t *argumentError) = 0;
  // Name and help string of a member, or of the type for MEMBERID_NIL;
  // any out pointer may be null. No help context or file: 0 and null.
  virtual HRESULT GetDocumentation(MEMBERID id, BSTR *name, BSTR *doc, uint32_t *helpContext, BSTR *helpFile) = 0;
  virtual HRESULT GetDllEntry(MEMBERID id, INVOKEKIND kind, BSTR *dll, BSTR *name, uint16_t *ordinal) = 0;
  // A reference of GetRefTypeOfImplType or of a VT_USERDEFINED parameter.
  virtual HRESULT GetRefTypeInfo(HREFTYPE reference, ITypeInfo **info) = 0;
  virtual HRESULT AddressOfMember(MEMBERID id, INVOKEKIND kind, void **address) = 0;
  virtual HRESULT CreateInstance(IUnknown *outer, const IID &iid, void **out) = 0;
  virtual HRESULT GetMops(MEMBERID id, BSTR *mops) = 0;
  virtual HRESULT GetContainingTypeLib(ITypeLib **library, uint32_t *index) = 0;
  virtual void ReleaseTypeAttr(TYPEATTR *attributes) = 0;
  virtual void ReleaseFuncDesc(FUNCDESC *description) = 0;
  virtual void ReleaseVarDesc(void *description) = 0;

 protected:
  ~ITypeInfo() = default;
};

// A loaded type library. GetTypeComp, IsName and FindName answer E_NOTIMPL.
class ITypeLib : public IUnknown {
 public:
  virtual uint32_t GetTypeInfoCount() = 0;
  virtual HRESULT GetTypeInfo(uint32_t index, ITypeInfo **info) = 0;
  virtual HRESULT GetTypeInfoType(uint32_t index, TYPEKIND *kind) = 0;
  virtual HRESULT GetTypeInfoOfGuid(const GUID &guid, ITypeInfo **info) = 0;
  // Owned by the caller until ReleaseTLibAttr.
  virtual HRESULT GetLibAttr(TLIBATTR **attributes) = 0;
  virtual HRESULT GetTypeComp(void **comp) = 0;
  // index -1: the library's name and help string; else the type's.
  virtual HRESULT GetDocumentation(int32_t index, BSTR *name, BSTR *doc, uint32_t *helpContext, BSTR *helpFile) = 0;
  virtual HRESULT IsName(OLECHAR *name, ULONG hash, BOOL *found) = 0;
  virtual HRESULT FindName(OLECHAR *name, ULONG hash, ITypeInfo **infos, MEMBERID *ids, uint16_t *found) = 0;
  virtual void ReleaseTLibAttr(TLIBATTR *attributes) = 0;

 protected:
  ~ITypeLib() = default;
};

// --- the server's exported entry points -------------------------------------------
using DllGetClassObjectFunction = HRESULT (*)(const CLSID *clsid, const IID *iid, void **out);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();

// --- client side ---------------------------------------------------------------------
// Where the settings file keeps HKEY_CLASSES_ROOT (machine scope).
inline constexpr const char *kClassesRootKey = "SOFTWARE\\Classes";

// Braced GUID text to a class id; CO_E_CLASSSTRING when it is not one.
VOSK_COM_API HRESULT CLSIDFromString(const OLECHAR *text, CLSID *clsid);
// ProgID -> its "Clsid" key's default value, from the settings file.
VOSK_COM_API HRESULT CLSIDFromProgID(const OLECHAR *progId, CLSID *clsid);
// Loads the library the class's InProcServer32 names, asks its
// DllGetClassObject for the class factory and creates one object. The
// library stays loaded. context is not used.
VOSK_COM_API HRESULT CoCreateInstance(const CLSID &clsid, IUnknown *outer, uint32_t context,
                                      const IID &iid, void **out);
// The type library in a file: the engine library (its library is read as
// data; nothing in the file runs) or a file holding the library alone.
// TYPE_E_CANTLOADLIBRARY when the file cannot be read or carries none,
// TYPE_E_INVDATAREAD when its library does not read.
VOSK_COM_API HRESULT LoadTypeLib(const OLECHAR *file, ITypeLib **library);
// The registered library with this GUID whose version has this major number
// and a minor number at least this one (the highest such), for the locale
// lcid, its primary language or the neutral "0". TYPE_E_LIBNOTREGISTERED
// without such a registration, or when the registered file carries another
// library; LoadTypeLib's failures when the file does not read.
VOSK_COM_API HRESULT LoadRegTypeLib(const GUID &guid, uint16_t major, uint16_t minor, LCID lcid, ITypeLib **library);

}  // namespace vosk::com

#endif
