// type_library_objects.cpp - ITypeLib and ITypeInfo over a library read
// from its image, and the calls that load one.
//
// The library's model is shared, read-only, by the library object and every
// type object it hands out; a type object holds a reference on its library.
// Descriptions handed out (TYPEATTR, FUNCDESC, TLIBATTR) are owned by the
// caller until the matching Release call; a FUNCDESC's parameters and type
// nodes live in one block kept by the type object that made it.
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <utility>

#include "platform/automation/type_library_image.h"
#include "platform/automation/type_library_model.h"
#include "vosk/com.h"

namespace vosk::com {

namespace {

using image::Function;
using image::Library;
using image::Type;

constexpr uint16_t kPointerSize = sizeof(void *);

// Maps A to Z to lower case (65 + 32 = 97) and leaves everything else, accented letters included,
// so names that differ in the case of such a letter do not match.
char16_t FoldAsciiUpper(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool NamesEqual(const std::string &ansi, const OLECHAR *name) {
  if (name == nullptr) return false;
  const std::u16string wide = AnsiToWide(ansi);
  size_t i = 0;
  // The NUL test comes first, so a shorter name stops the loop at its terminator and is not read
  // beyond it. "Play" against "Pla" fails at i = 3; against "Player" the loop passes and the final
  // test finds an 'e' where the NUL should be.
  for (; i < wide.size(); ++i)
    if (name[i] == 0 || FoldAsciiUpper(wide[i]) != FoldAsciiUpper(name[i])) return false;
  return name[i] == 0;
}

// A BSTR of the text, or null for an empty help string.
BSTR HelpText(const std::string &help) { return help.empty() ? nullptr : BstrFromAnsi(help); }

// Each out pointer is optional. The texts are new BSTRs for the caller to free; the model has no
// help context or help file, so those come back as 0 and null.
void Document(const std::string &name, const std::string &help, BSTR *nameOut, BSTR *doc, uint32_t *helpContext,
              BSTR *helpFile) {
  if (nameOut != nullptr) *nameOut = BstrFromAnsi(name);
  if (doc != nullptr) *doc = HelpText(help);
  if (helpContext != nullptr) *helpContext = 0;
  if (helpFile != nullptr) *helpFile = nullptr;
}

// Reference counting and QueryInterface for both object types. An object answers to IUnknown and
// its own interface alone, and deletes itself with its last reference, so it must be created with
// new.
template <class Interface>
class Counted : public Interface {
 public:
  HRESULT QueryInterface(const IID &iid, void **out) override {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == own_) {
      *out = static_cast<Interface *>(this);
      this->AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    if (--references_ == 0) {
      delete this;
      // A constant, since references_ is gone after the delete.
      return 0;
    }
    return references_;
  }

 protected:
  explicit Counted(const IID &own) : own_(own) {}
  // Virtual, so that the delete in Release also runs the derived destructor, where TypeInformation
  // gives back its library.
  virtual ~Counted() = default;

 private:
  // Starts at 1: the creator's pointer is already a reference, so the result of new is handed out
  // without AddRef.
  ULONG references_ = 1;
  IID own_;
};

class TypeLibrary;

// A view of one type. It keeps only the library and a position, and looks up what it says about
// the type in the shared model through Described().
class TypeInformation final : public Counted<ITypeInfo> {
 public:
  TypeInformation(TypeLibrary *library, uint32_t index);

  HRESULT GetTypeAttr(TYPEATTR **attributes) override;
  HRESULT GetTypeComp(void **comp) override {
    // Cleared although the call fails, so a caller that looks at it regardless finds null.
    if (comp != nullptr) *comp = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetFuncDesc(uint32_t index, FUNCDESC **description) override;
  HRESULT GetVarDesc(uint32_t, void **description) override {
    if (description != nullptr) *description = nullptr;
    // The model holds functions but no variables, so no index can match.
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetNames(MEMBERID id, BSTR *names, uint32_t max, uint32_t *count) override;
  HRESULT GetRefTypeOfImplType(uint32_t index, HREFTYPE *reference) override;
  HRESULT GetImplTypeFlags(uint32_t index, int32_t *flags) override;
  HRESULT GetIDsOfNames(OLECHAR **names, uint32_t count, MEMBERID *ids) override;
  HRESULT Invoke(void *, MEMBERID, uint16_t, DISPPARAMS *, VARIANT *, EXCEPINFO *, uint32_t *) override {
    return E_NOTIMPL;
  }
  HRESULT GetDocumentation(MEMBERID id, BSTR *name, BSTR *doc, uint32_t *helpContext, BSTR *helpFile) override;
  HRESULT GetDllEntry(MEMBERID, INVOKEKIND, BSTR *, BSTR *, uint16_t *) override { return E_NOTIMPL; }
  HRESULT GetRefTypeInfo(HREFTYPE reference, ITypeInfo **info) override;
  HRESULT AddressOfMember(MEMBERID, INVOKEKIND, void **address) override {
    if (address != nullptr) *address = nullptr;
    return E_NOTIMPL;
  }
  HRESULT CreateInstance(IUnknown *, const IID &, void **out) override {
    if (out != nullptr) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetMops(MEMBERID, BSTR *mops) override {
    if (mops != nullptr) *mops = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetContainingTypeLib(ITypeLib **library, uint32_t *index) override;
  void ReleaseTypeAttr(TYPEATTR *attributes) override { delete attributes; }
  // Frees the parameters and type nodes along with the description, so pointers taken from it end
  // here too. A pointer that is not in the map, null included, changes nothing.
  void ReleaseFuncDesc(FUNCDESC *description) override { descriptions_.erase(description); }
  void ReleaseVarDesc(void *) override {}

 private:
  // What one FUNCDESC points into.
  struct DescriptionBlock {
    FUNCDESC description{};
    std::vector<ELEMDESC> parameters;
    std::deque<TYPEDESC> nodes;  // stable addresses
  };

  ~TypeInformation() override;
  const Type &Described() const;
  // The first function with this id (the get form of a property listed
  // before its put form, else the put form).
  const Function *FunctionOf(MEMBERID id) const;
  TYPEDESC Describe(const image::TypeChain &chain, size_t from, DescriptionBlock &block) const;

  TypeLibrary *library_;
  uint32_t index_;
  // Keyed by the address given to the caller. Blocks not released by then go with this object, so
  // a FUNCDESC must not be used after its type object is gone.
  std::map<const FUNCDESC *, std::unique_ptr<DescriptionBlock>> descriptions_;
};

// Owns the model that the type objects read through Model(). Their references keep it alive after
// the caller has released the library.
class TypeLibrary final : public Counted<ITypeLib> {
 public:
  explicit TypeLibrary(Library model) : Counted(IID_ITypeLib), model_(std::move(model)) {}

  const Library &Model() const { return model_; }

  uint32_t GetTypeInfoCount() override { return static_cast<uint32_t>(model_.types.size()); }
  // Makes a new type object on each call, so two calls for one index return different pointers,
  // each with a reference the caller must release.
  HRESULT GetTypeInfo(uint32_t index, ITypeInfo **info) override {
    if (info == nullptr) return E_INVALIDARG;
    *info = nullptr;
    if (index >= model_.types.size()) return TYPE_E_ELEMENTNOTFOUND;
    *info = new TypeInformation(this, index);
    return S_OK;
  }
  HRESULT GetTypeInfoType(uint32_t index, TYPEKIND *kind) override {
    if (kind == nullptr) return E_INVALIDARG;
    if (index >= model_.types.size()) return TYPE_E_ELEMENTNOTFOUND;
    *kind = model_.types[index].kind;
    return S_OK;
  }
  HRESULT GetTypeInfoOfGuid(const GUID &guid, ITypeInfo **info) override {
    if (info == nullptr) return E_INVALIDARG;
    *info = nullptr;
    // When two types share a GUID, the first one wins.
    for (uint32_t i = 0; i < model_.types.size(); ++i)
      if (model_.types[i].guid == guid) return GetTypeInfo(i, info);
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetLibAttr(TLIBATTR **attributes) override {
    // The TLIBATTR comes from new and must go back through ReleaseTLibAttr, which deletes it.
    if (attributes == nullptr) return E_INVALIDARG;
    *attributes = new TLIBATTR{model_.guid, model_.lcid, 1, model_.major, model_.minor, 0};
    return S_OK;
  }
  HRESULT GetTypeComp(void **comp) override {
    if (comp != nullptr) *comp = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetDocumentation(int32_t index, BSTR *name, BSTR *doc, uint32_t *helpContext, BSTR *helpFile) override {
    // -1 asks for the library itself, so it is tested before negative indexes are refused.
    if (index == -1) {
      Document(model_.name, model_.help, name, doc, helpContext, helpFile);
      return S_OK;
    }
    if (index < 0 || static_cast<size_t>(index) >= model_.types.size()) return TYPE_E_ELEMENTNOTFOUND;
    const Type &t = model_.types[static_cast<size_t>(index)];
    Document(t.name, t.help, name, doc, helpContext, helpFile);
    return S_OK;
  }
  HRESULT IsName(OLECHAR *, ULONG, BOOL *) override { return E_NOTIMPL; }
  HRESULT FindName(OLECHAR *, ULONG, ITypeInfo **, MEMBERID *, uint16_t *) override { return E_NOTIMPL; }
  void ReleaseTLibAttr(TLIBATTR *attributes) override { delete attributes; }

 private:
  Library model_;
};

TypeInformation::TypeInformation(TypeLibrary *library, uint32_t index)
    : Counted(IID_ITypeInfo), library_(library), index_(index) {
  // Described() returns references into the library's model, so the library must live as long as
  // this object, even when the caller releases it first.
  library_->AddRef();
}

TypeInformation::~TypeInformation() { library_->Release(); }

const Type &TypeInformation::Described() const { return library_->Model().types[index_]; }

const Function *TypeInformation::FunctionOf(MEMBERID id) const {
  for (const Function &f : Described().functions)
    if (f.id == id) return &f;
  return nullptr;
}

HRESULT TypeInformation::GetTypeAttr(TYPEATTR **attributes) {
  if (attributes == nullptr) return E_INVALIDARG;
  const Type &t = Described();
  // Value-initialised, so what is not set below stays zero, such as cbSizeVft for a coclass.
  auto *a = new TYPEATTR{};
  a->guid = t.guid;
  a->lcid = library_->Model().lcid;
  a->memidConstructor = MEMBERID_NIL;
  a->memidDestructor = MEMBERID_NIL;
  a->cbSizeInstance = kPointerSize;
  a->typekind = t.kind;
  a->cFuncs = static_cast<uint16_t>(t.functions.size());
  a->cImplTypes = static_cast<uint16_t>(t.implemented.size());
  if (t.kind == TKIND_INTERFACE) {
    // Slots 0 to 6 are IUnknown's and IDispatch's, whatever follows.
    uint16_t slots = 7;
    // The table must reach the highest slot, and the functions may be listed in any order. With
    // slots 7 and 9 it has 10 entries, 80 bytes when a pointer takes 8.
    for (const Function &f : t.functions) slots = std::max<uint16_t>(slots, static_cast<uint16_t>(f.slot + 1));
    a->cbSizeVft = static_cast<uint16_t>(slots * kPointerSize);
  }
  a->cbAlignment = alignof(void *);
  a->wTypeFlags = t.flags;
  a->tdescAlias.vt = VT_EMPTY;
  *attributes = a;
  return S_OK;
}

// Returns the node for tags[from] and stores the nodes behind it in the block. For VT_PTR, VT_PTR,
// VT_USERDEFINED and an empty block, the user type becomes nodes[0], the inner pointer nodes[1],
// and the outer pointer is returned by value.
TYPEDESC TypeInformation::Describe(const image::TypeChain &chain, size_t from, DescriptionBlock &block) const {
  TYPEDESC d{};
  d.vt = chain.tags[from];
  if (d.vt == VT_PTR || d.vt == VT_SAFEARRAY) {
    // The inner call has finished before the push, so back() is this node's target. A deque's
    // push_back leaves existing elements in place; in a vector, earlier lptdesc pointers could
    // dangle.
    block.nodes.push_back(Describe(chain, from + 1, block));
    d.lptdesc = &block.nodes.back();
  } else if (d.vt == VT_USERDEFINED) {
    d.hreftype = chain.reference;
  }
  return d;
}

HRESULT TypeInformation::GetFuncDesc(uint32_t index, FUNCDESC **description) {
  if (description == nullptr) return E_INVALIDARG;
  *description = nullptr;
  const Type &t = Described();
  // The index is the function's place in the image's list, neither its member id nor its slot.
  if (index >= t.functions.size()) return TYPE_E_ELEMENTNOTFOUND;
  const Function &f = t.functions[index];
  // Allocated on its own so that the FUNCDESC and all it points to keep their addresses when
  // ownership moves into the map.
  auto block = std::make_unique<DescriptionBlock>();
  for (const image::Parameter &p : f.parameters) {
    ELEMDESC e{};
    e.tdesc = Describe(p.type, 0, *block);
    e.paramdesc.wParamFlags = p.flags;
    block->parameters.push_back(e);
  }
  FUNCDESC &d = block->description;
  d.memid = f.id;
  // Taken after the last push_back, since each one may move the vector's storage.
  d.lprgelemdescParam = block->parameters.empty() ? nullptr : block->parameters.data();
  d.funckind = FUNC_PUREVIRTUAL;
  d.invkind = f.kind;
  d.callconv = CC_STDCALL;
  d.cParams = static_cast<int16_t>(f.parameters.size());
  // A byte offset into the table: slot 7 gives 56 when a pointer takes 8.
  d.oVft = static_cast<int16_t>(f.slot * kPointerSize);
  d.elemdescFunc.tdesc = Describe(f.returns, 0, *block);
  *description = &d;
  descriptions_.emplace(&d, std::move(block));
  return S_OK;
}

HRESULT TypeInformation::GetNames(MEMBERID id, BSTR *names, uint32_t max, uint32_t *count) {
  if (names == nullptr || count == nullptr) return E_INVALIDARG;
  *count = 0;
  std::vector<const std::string *> texts;
  // MEMBERID_NIL asks for the type's own name. Otherwise the member's name comes first and its
  // parameters' names follow; unnamed ones are skipped, so a name's place need not match its
  // parameter's position.
  if (id == MEMBERID_NIL) {
    texts.push_back(&Described().name);
  } else {
    const Function *f = FunctionOf(id);
    if (f == nullptr) return TYPE_E_ELEMENTNOTFOUND;
    texts.push_back(&f->name);
    for (const image::Parameter &p : f->parameters)
      if (!p.name.empty()) texts.push_back(&p.name);
  }
  for (const std::string *text : texts) {
    // Running out of room is no error: with max 2, a member with three named parameters gives its
    // own name and the first parameter's, and the count is 2.
    if (*count == max) break;
    names[(*count)++] = BstrFromAnsi(*text);
  }
  return S_OK;
}

// The result is meant for GetRefTypeInfo. It is a position in the library or kBaseDispatch, which
// that call answers with an error.
HRESULT TypeInformation::GetRefTypeOfImplType(uint32_t index, HREFTYPE *reference) {
  if (reference == nullptr) return E_INVALIDARG;
  const Type &t = Described();
  if (index >= t.implemented.size()) return TYPE_E_ELEMENTNOTFOUND;
  *reference = t.implemented[index].reference;
  return S_OK;
}

HRESULT TypeInformation::GetImplTypeFlags(uint32_t index, int32_t *flags) {
  if (flags == nullptr) return E_INVALIDARG;
  const Type &t = Described();
  if (index >= t.implemented.size()) return TYPE_E_ELEMENTNOTFOUND;
  *flags = t.implemented[index].flags;
  return S_OK;
}

HRESULT TypeInformation::GetIDsOfNames(OLECHAR **names, uint32_t count, MEMBERID *ids) {
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  // MEMBERID_NIL also means "not found yet": the search below tests for it, and names without a
  // match keep it.
  for (uint32_t i = 0; i < count; ++i) ids[i] = MEMBERID_NIL;
  const Function *member = nullptr;
  for (const Function &f : Described().functions)
    if (NamesEqual(f.name, names[0])) {
      member = &f;
      break;
    }
  if (member == nullptr) return DISP_E_UNKNOWNNAME;
  ids[0] = member->id;
  HRESULT hr = S_OK;
  // The names after the first are parameters, and their ids are positions: for {"Open", "path"}
  // with path as the second parameter, ids[1] becomes 1.
  for (uint32_t i = 1; i < count; ++i) {
    // Any form of the member may name the parameter.
    for (const Function &f : Described().functions) {
      // The forms of a property share one id. The search fills an id only while it is
      // MEMBERID_NIL, so the first form that names the parameter decides its position.
      if (f.id != member->id) continue;
      for (size_t p = 0; p < f.parameters.size() && ids[i] == MEMBERID_NIL; ++p)
        if (!f.parameters[p].name.empty() && NamesEqual(f.parameters[p].name, names[i]))
          ids[i] = static_cast<MEMBERID>(p);
    }
    // No early return: the remaining names still get their ids, and the caller can tell from
    // MEMBERID_NIL which ones failed.
    if (ids[i] == MEMBERID_NIL) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT TypeInformation::GetDocumentation(MEMBERID id, BSTR *name, BSTR *doc, uint32_t *helpContext,
                                          BSTR *helpFile) {
  if (id == MEMBERID_NIL) {
    Document(Described().name, Described().help, name, doc, helpContext, helpFile);
    return S_OK;
  }
  const Function *f = FunctionOf(id);
  if (f == nullptr) return TYPE_E_ELEMENTNOTFOUND;
  Document(f->name, f->help, name, doc, helpContext, helpFile);
  return S_OK;
}

HRESULT TypeInformation::GetRefTypeInfo(HREFTYPE reference, ITypeInfo **info) {
  if (info == nullptr) return E_INVALIDARG;
  *info = nullptr;
  // The base IDispatch is described by the system's standard library, which
  // this layer does not carry.
  if (reference == image::kBaseDispatch) return TYPE_E_CANTLOADLIBRARY;
  // A reference is a type's position, so the index lookup serves here and answers
  // TYPE_E_ELEMENTNOTFOUND for one past the end.
  return library_->GetTypeInfo(reference, info);
}

HRESULT TypeInformation::GetContainingTypeLib(ITypeLib **library, uint32_t *index) {
  if (library == nullptr) return E_INVALIDARG;
  // The caller gets a reference of its own and must release it; the index is optional.
  library_->AddRef();
  *library = library_;
  if (index != nullptr) *index = index_;
  return S_OK;
}

// Does not touch *library on failure; LoadTypeLib has already set it to null.
HRESULT LoadFromPath(const std::string &path, ITypeLib **library) {
  std::vector<uint8_t> bytes;
  HRESULT hr = image::ReadImageFile(path, bytes);
  if (!Succeeded(hr)) return hr;
  Library model;
  hr = image::ParseImage(bytes, model);
  if (!Succeeded(hr)) return hr;
  *library = new TypeLibrary(std::move(model));
  return S_OK;
}

}  // namespace

// The new library carries one reference, the caller's. The file is read only during this call; the
// objects answer from the model in memory afterwards.
HRESULT LoadTypeLib(const OLECHAR *file, ITypeLib **library) {
  if (library == nullptr) return E_POINTER;
  *library = nullptr;
  if (file == nullptr) return E_INVALIDARG;
  return LoadFromPath(WideToAnsi(file), library);
}

}  // namespace vosk::com
