// type_library_resource.cpp - the type library the engine library carries:
// its image (platform/automation/type_library_image.h), made at compile
// time from the member tables that GetIDsOfNames and Invoke read, so the
// library cannot disagree with the server.
//
// The image lies in a section of its own, where a client finds it in the
// file without loading the library. Library attributes: name VOSK3, version
// 3.0, locale 0x409. Types in this order: the four interfaces (the position
// is the reference a parameter of that interface's type carries), then the
// creatable class QVEngine implementing _QVEngine.
#include <array>
#include <cstddef>
#include <cstdint>

#include "host/automation/automation_members.h"
#include "platform/automation/type_library_image.h"
#include "vosk/com.h"

namespace vosk {

namespace {

namespace image = com::image;

constexpr const char *kLibraryName = "VOSK3";
constexpr const char *kLibraryHelp = "Quorvel C++ Engine Server 3.0";
constexpr uint16_t kMajorVersion = 3;
constexpr uint16_t kMinorVersion = 0;
constexpr uint32_t kLibraryLocale = 0x409;

constexpr const AutomationInterface *kInterfaces[] = {&EngineInterface(), &ObjectInterface(), &TableInterface(),
                                                      &IndexInterface()};
constexpr uint16_t kObjectReference = 1;
constexpr uint16_t kTableReference = 2;
constexpr uint16_t kIndexReference = 3;
constexpr uint16_t kInterfaceFlags = com::TYPEFLAG_FDUAL | com::TYPEFLAG_FNONEXTENSIBLE | com::TYPEFLAG_FOLEAUTOMATION;

// Counts the bytes when `out` is null, else writes them too.
struct ImageWriter {
  uint8_t *out = nullptr;
  size_t size = 0;

  constexpr void U8(uint32_t v) {
    if (out != nullptr) out[size] = static_cast<uint8_t>(v);
    ++size;
  }
  constexpr void U16(uint32_t v) {
    U8(v & 0xFF);
    U8(v >> 8);
  }
  constexpr void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  constexpr void Text(const char *s) {
    uint32_t n = 0;
    if (s != nullptr)
      while (s[n] != '\0') ++n;
    U16(n);
    for (uint32_t i = 0; i < n; ++i) U8(static_cast<unsigned char>(s[i]));
  }
  constexpr void Guid(const com::GUID &g) {
    U32(g.Data1);
    U16(g.Data2);
    U16(g.Data3);
    for (uint8_t b : g.Data4) U8(b);
  }
};

// The type a value of `type` has (what a pointer parameter points at).
constexpr void WriteValueType(ImageWriter &w, AutomationType type) {
  auto reference = [&](uint16_t to) {  // an interface pointer
    w.U16(com::VT_PTR);
    w.U16(com::VT_USERDEFINED);
    w.U16(to);
  };
  switch (type) {
    case AutomationType::Text: w.U16(com::VT_BSTR); return;
    case AutomationType::Bool: w.U16(com::VT_BOOL); return;
    case AutomationType::I2: w.U16(com::VT_I2); return;
    case AutomationType::I4: w.U16(com::VT_I4); return;
    case AutomationType::Variant: w.U16(com::VT_VARIANT); return;
    case AutomationType::TextArray:
      w.U16(com::VT_SAFEARRAY);
      w.U16(com::VT_BSTR);
      return;
    case AutomationType::Object: reference(kObjectReference); return;
    case AutomationType::Table: reference(kTableReference); return;
    case AutomationType::Index: reference(kIndexReference); return;
    case AutomationType::None: w.U16(com::VT_VOID); return;
  }
}

constexpr void WriteParameter(ImageWriter &w, const char *name, AutomationType type, uint16_t flags) {
  w.Text(name);
  w.U16(com::VT_PTR);  // every parameter is passed by pointer
  WriteValueType(w, type);
  w.U16(flags);
}

constexpr com::INVOKEKIND InvokeKind(MemberKind kind) {
  switch (kind) {
    case MemberKind::Get: return com::INVOKE_PROPERTYGET;
    case MemberKind::Put: return com::INVOKE_PROPERTYPUT;
    case MemberKind::PutRef: return com::INVOKE_PROPERTYPUTREF;
    case MemberKind::Method: break;
  }
  return com::INVOKE_FUNC;
}

constexpr void WriteFunction(ImageWriter &w, const AutomationMember &m) {
  w.Text(m.name);
  w.U32(static_cast<uint32_t>(m.id));
  w.U8(static_cast<uint32_t>(InvokeKind(m.kind)));
  w.U16(static_cast<uint32_t>(m.slot));
  w.Text(m.help);
  w.U16(com::VT_HRESULT);
  const bool hasResult = m.result != AutomationType::None;
  w.U8(static_cast<uint32_t>(m.Arguments() + (hasResult ? 1 : 0)));
  for (const AutomationParameter &p : m.parameters) {
    if (p.type == AutomationType::None) continue;
    WriteParameter(w, p.name, p.type, p.directed ? com::PARAMFLAG_FIN | com::PARAMFLAG_FOUT : com::PARAMFLAG_NONE);
  }
  if (hasResult) WriteParameter(w, "", m.result, com::PARAMFLAG_FOUT | com::PARAMFLAG_FRETVAL);
}

constexpr void WriteImage(ImageWriter &w) {
  for (char c : image::kImageMagic) w.U8(static_cast<unsigned char>(c));
  w.U16(image::kImageFormat);
  w.Guid(com::LIBID_VOSK3);
  w.Text(kLibraryName);
  w.Text(kLibraryHelp);
  w.U16(kMajorVersion);
  w.U16(kMinorVersion);
  w.U32(kLibraryLocale);
  w.U16(std::size(kInterfaces) + 1);
  for (const AutomationInterface *i : kInterfaces) {
    w.U8(com::TKIND_INTERFACE);
    w.Text(i->name);
    w.Guid(*i->iid);
    w.Text(i->help);
    w.U16(kInterfaceFlags | (i->hidden ? com::TYPEFLAG_FHIDDEN : 0));
    w.U16(1);
    w.U16(image::kBaseDispatch);
    w.U16(0);
    w.U16(static_cast<uint32_t>(i->members.size()));
    for (const AutomationMember &m : i->members) WriteFunction(w, m);
  }
  // The creatable class: its help string is its default interface's.
  w.U8(com::TKIND_COCLASS);
  w.Text("QVEngine");
  w.Guid(com::CLSID_QVEngine);
  w.Text(EngineInterface().help);
  w.U16(com::TYPEFLAG_FCANCREATE);
  w.U16(1);
  w.U16(0);  // _QVEngine
  w.U16(static_cast<uint32_t>(com::IMPLTYPEFLAG_FDEFAULT));
  w.U16(0);
}

constexpr size_t kImageSize = [] {
  ImageWriter w;
  WriteImage(w);
  return w.size;
}();

using Image = std::array<uint8_t, kImageSize>;

constexpr Image MakeImage() {
  Image bytes{};
  ImageWriter w{bytes.data(), 0};
  WriteImage(w);
  return bytes;
}

// Kept by compiler and linker although no code reads it: clients read it
// from the file.
[[gnu::used, gnu::retain, gnu::section(VOSK_TYPE_LIBRARY_SECTION)]] constexpr Image kTypeLibraryResource = MakeImage();

}  // namespace

}  // namespace vosk
