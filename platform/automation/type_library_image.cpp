// type_library_image.cpp - finding a type library's image in a file and
// reading it into its model.
//
// An engine library is read as an ELF file, never loaded: the image is the
// contents of its section kTypeLibrarySection. Every offset and count read
// from a file is checked against what was read before it is used.
#include <elf.h>

#include <cstring>
#include <fstream>

#include "platform/automation/type_library_image.h"
#include "platform/automation/type_library_model.h"

namespace vosk::com::image {

namespace {

// Far above any real library; a larger section or file is refused unread.
constexpr uint64_t kMaximumImage = 16u << 20;
// Far deeper than any description needs.
constexpr size_t kMaximumTypeDepth = 8;

bool ReadAt(std::ifstream &file, uint64_t offset, void *to, uint64_t n) {
  // An earlier short read leaves the stream in a failed state, in which seekg would do nothing.
  file.clear();
  file.seekg(static_cast<std::streamoff>(offset));
  file.read(static_cast<char *>(to), static_cast<std::streamsize>(n));
  return file && static_cast<uint64_t>(file.gcount()) == n;
}

bool ReadBytes(std::ifstream &file, uint64_t offset, uint64_t n, std::vector<uint8_t> &bytes) {
  // Tested before the resize, so a size taken from the file cannot ask for more than 16 MiB.
  if (n > kMaximumImage) return false;
  bytes.resize(n);
  return ReadAt(file, offset, bytes.data(), n);
}

// The section named kTypeLibrarySection of a 64-bit little-endian ELF file.
bool ReadSection(std::ifstream &file, const Elf64_Ehdr &head, std::vector<uint8_t> &bytes) {
  // The entry size must match because the table is read straight into an array of Elf64_Shdr, and
  // e_shstrndx is used below as an index into that array.
  if (head.e_shentsize != sizeof(Elf64_Shdr) || head.e_shnum == 0 || head.e_shstrndx >= head.e_shnum) return false;
  std::vector<Elf64_Shdr> sections(head.e_shnum);
  if (!ReadAt(file, head.e_shoff, sections.data(), sizeof(Elf64_Shdr) * sections.size())) return false;
  const Elf64_Shdr &names = sections[head.e_shstrndx];
  std::vector<uint8_t> nameBytes;
  if (names.sh_type != SHT_STRTAB || !ReadBytes(file, names.sh_offset, names.sh_size, nameBytes)) return false;
  const size_t wanted = std::strlen(kTypeLibrarySection) + 1;  // with its NUL
  for (const Elf64_Shdr &s : sections) {
    // A SHT_NOBITS section has no bytes in the file. sh_name is known to lie inside the name table
    // before the subtraction, which therefore cannot wrap.
    if (s.sh_type == SHT_NOBITS || s.sh_name >= nameBytes.size() || nameBytes.size() - s.sh_name < wanted) continue;
    // Comparing the NUL as well keeps a longer name with the same beginning from matching.
    if (std::memcmp(nameBytes.data() + s.sh_name, kTypeLibrarySection, wanted) != 0) continue;
    return ReadBytes(file, s.sh_offset, s.sh_size, bytes);
  }
  return false;
}

// Reads the image's fields in order; any read past the end marks it bad.
class ImageReader {
 public:
  // Refers to the bytes without copying them, so they must outlive the reader.
  explicit ImageReader(const std::vector<uint8_t> &bytes) : bytes_(bytes) {}

  bool Bad() const { return bad_; }
  bool AtEnd() const { return at_ == bytes_.size(); }
  void Fail() { bad_ = true; }

  uint32_t U8() {
    // Errors are sticky: once bad, the position stays put and numbers read as 0, so callers may
    // read on and test Bad() later.
    if (bad_ || at_ >= bytes_.size()) {
      bad_ = true;
      return 0;
    }
    return bytes_[at_++];
  }
  uint32_t U16() { return U8() | (U8() << 8); }
  uint32_t U32() { return U16() | (U16() << 16); }
  std::string Text() {
    const size_t n = U16();
    // at_ never passes the end, so the difference is the number of bytes left.
    if (bad_ || bytes_.size() - at_ < n) {
      bad_ = true;
      return {};
    }
    std::string s(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
    at_ += n;
    return s;
  }
  GUID Guid() {
    GUID g{};
    g.Data1 = U32();
    g.Data2 = static_cast<uint16_t>(U16());
    g.Data3 = static_cast<uint16_t>(U16());
    for (uint8_t &b : g.Data4) b = static_cast<uint8_t>(U8());
    return g;
  }
  // Collects tags until one ends the chain: VT_PTR, VT_PTR, VT_I4 gives three. A chain read
  // without error has at least one tag and does not end in VT_PTR or VT_SAFEARRAY; ReferencesHold
  // and TypeInformation::Describe index it on that basis.
  TypeChain Chain() {
    TypeChain chain;
    for (;;) {
      const auto tag = static_cast<VARTYPE>(U16());
      // Eight tags are accepted and a ninth marks the image bad, which also bounds the recursion
      // in TypeInformation::Describe.
      if (bad_ || chain.tags.size() == kMaximumTypeDepth) {
        bad_ = true;
        return chain;
      }
      chain.tags.push_back(tag);
      if (tag == VT_PTR || tag == VT_SAFEARRAY) continue;
      // The reference cannot be checked yet, as the types are still being read; ReferencesHold
      // does it afterwards.
      if (tag == VT_USERDEFINED) chain.reference = static_cast<uint16_t>(U16());
      else if (!IsPlainTag(tag)) bad_ = true;
      return chain;
    }
  }

 private:
  static bool IsPlainTag(VARTYPE tag) {
    switch (tag) {
      case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY: case VT_DATE: case VT_BSTR: case VT_DISPATCH:
      case VT_ERROR: case VT_BOOL: case VT_VARIANT: case VT_UNKNOWN: case VT_VOID: case VT_HRESULT:
        return true;
      default:
        return false;
    }
  }

  const std::vector<uint8_t> &bytes_;
  size_t at_ = 0;
  bool bad_ = false;
};

bool KnownInvokeKind(uint32_t kind) {
  return kind == INVOKE_FUNC || kind == INVOKE_PROPERTYGET || kind == INVOKE_PROPERTYPUT ||
         kind == INVOKE_PROPERTYPUTREF;
}

Function ReadFunction(ImageReader &r) {
  Function f;
  f.name = r.Text();
  f.id = static_cast<MEMBERID>(r.U32());
  const uint32_t kind = r.U8();
  // Reading goes on after Fail, yielding zeros and empty texts, until ParseImage rejects the whole
  // image.
  if (!KnownInvokeKind(kind)) r.Fail();
  f.kind = static_cast<INVOKEKIND>(kind);
  f.slot = static_cast<uint16_t>(r.U16());
  f.help = r.Text();
  f.returns = r.Chain();
  const uint32_t count = r.U8();
  for (uint32_t i = 0; i < count && !r.Bad(); ++i) {
    Parameter p;
    p.name = r.Text();
    p.type = r.Chain();
    p.flags = static_cast<uint16_t>(r.U16());
    f.parameters.push_back(std::move(p));
  }
  return f;
}

Type ReadType(ImageReader &r) {
  Type t;
  const uint32_t kind = r.U8();
  if (kind != TKIND_INTERFACE && kind != TKIND_COCLASS) r.Fail();
  t.kind = static_cast<TYPEKIND>(kind);
  t.name = r.Text();
  t.guid = r.Guid();
  t.help = r.Text();
  t.flags = static_cast<uint16_t>(r.U16());
  const uint32_t implemented = r.U16();
  // Stopping at the first error keeps a large count in a short image from filling the list with
  // empty entries.
  for (uint32_t i = 0; i < implemented && !r.Bad(); ++i) {
    Implemented m;
    m.reference = static_cast<uint16_t>(r.U16());
    m.flags = static_cast<int32_t>(r.U16());
    t.implemented.push_back(m);
  }
  const uint32_t functions = r.U16();
  for (uint32_t i = 0; i < functions && !r.Bad(); ++i) t.functions.push_back(ReadFunction(r));
  return t;
}

// Runs after the last type, since a reference may point forward. It needs an image read without
// error, because back() requires a non-empty chain.
bool ReferencesHold(const Library &library) {
  // The type count is a u16, so the highest position is 65534 and kBaseDispatch is never one. It
  // passes for an implemented type but not for a VT_USERDEFINED.
  const size_t count = library.types.size();
  auto holds = [&](const TypeChain &c) { return c.tags.back() != VT_USERDEFINED || c.reference < count; };
  for (const Type &t : library.types) {
    for (const Implemented &m : t.implemented)
      if (m.reference >= count && m.reference != kBaseDispatch) return false;
    for (const Function &f : t.functions) {
      if (!holds(f.returns)) return false;
      for (const Parameter &p : f.parameters)
        if (!holds(p.type)) return false;
    }
  }
  return true;
}

}  // namespace

HRESULT ReadImageFile(const std::string &path, std::vector<uint8_t> &bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return TYPE_E_CANTLOADLIBRARY;
  Elf64_Ehdr head{};
  file.read(reinterpret_cast<char *>(&head), sizeof head);
  // A lone image may be shorter than an ELF header, so a short read is no error yet; gcount tells
  // how much of head was filled.
  const auto got = static_cast<size_t>(file.gcount());
  if (got >= sizeof kImageMagic && std::memcmp(&head, kImageMagic, sizeof kImageMagic) == 0) {
    file.clear();
    file.seekg(0, std::ios::end);
    // A failed tellg gives -1, which becomes a huge unsigned size and is refused by ReadBytes.
    const auto size = static_cast<uint64_t>(file.tellg());
    return ReadBytes(file, 0, size, bytes) ? S_OK : TYPE_E_CANTLOADLIBRARY;
  }
  // The header and section table are used as they lie in the file, without conversion, so other
  // word sizes and byte orders are refused.
  const bool elf = got == sizeof head && std::memcmp(head.e_ident, ELFMAG, SELFMAG) == 0 &&
                   head.e_ident[EI_CLASS] == ELFCLASS64 && head.e_ident[EI_DATA] == ELFDATA2LSB;
  return elf && ReadSection(file, head, bytes) ? S_OK : TYPE_E_CANTLOADLIBRARY;
}

// On failure the library may be left partly filled, and the caller should drop it as LoadFromPath
// does.
HRESULT ParseImage(const std::vector<uint8_t> &bytes, Library &library) {
  ImageReader r(bytes);
  for (char c : kImageMagic)
    if (r.U8() != static_cast<unsigned char>(c)) r.Fail();
  if (r.U16() != kImageFormat) r.Fail();
  library.guid = r.Guid();
  library.name = r.Text();
  library.help = r.Text();
  library.major = static_cast<uint16_t>(r.U16());
  library.minor = static_cast<uint16_t>(r.U16());
  library.lcid = r.U32();
  const uint32_t types = r.U16();
  for (uint32_t i = 0; i < types && !r.Bad(); ++i) library.types.push_back(ReadType(r));
  // The order matters: ReferencesHold relies on chains that only an error-free read guarantees.
  if (r.Bad() || !r.AtEnd() || !ReferencesHold(library)) return TYPE_E_INVDATAREAD;
  return S_OK;
}

}  // namespace vosk::com::image
