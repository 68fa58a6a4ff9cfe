// type_library_model.h - a type library as read from its image: what the
// ITypeLib and ITypeInfo objects of this layer answer from. Internal to the
// component-object layer.
#ifndef VOSK_PLATFORM_AUTOMATION_TYPE_LIBRARY_MODEL_H
#define VOSK_PLATFORM_AUTOMATION_TYPE_LIBRARY_MODEL_H

#include <cstdint>
#include <string>
#include <vector>

#include "vosk/com.h"

namespace vosk::com::image {

// A type description: the tags from the outermost in (VT_PTR and
// VT_SAFEARRAY wrap the next); a last VT_USERDEFINED names `reference`.
struct TypeChain {
  std::vector<VARTYPE> tags;
  uint16_t reference = 0;
};

struct Parameter {
  std::string name;  // Windows-1252, empty when unnamed
  TypeChain type;
  uint16_t flags = 0;
};

struct Function {
  std::string name;
  MEMBERID id = 0;
  INVOKEKIND kind = INVOKE_FUNC;
  uint16_t slot = 0;
  std::string help;
  TypeChain returns;
  std::vector<Parameter> parameters;  // a result last
};

struct Implemented {
  uint16_t reference = 0;
  int32_t flags = 0;
};

struct Type {
  TYPEKIND kind = TKIND_INTERFACE;
  std::string name;
  GUID guid{};
  std::string help;
  uint16_t flags = 0;
  std::vector<Implemented> implemented;
  std::vector<Function> functions;
};

struct Library {
  GUID guid{};
  std::string name;
  std::string help;
  uint16_t major = 0;
  uint16_t minor = 0;
  LCID lcid = 0;
  std::vector<Type> types;
};

// The bytes of the library a file carries: from the engine library's
// section, or the whole file when it holds an image alone.
// TYPE_E_CANTLOADLIBRARY when the file cannot be read or carries none.
HRESULT ReadImageFile(const std::string &path, std::vector<uint8_t> &bytes);
// TYPE_E_INVDATAREAD when the bytes are no well-formed image (short,
// trailing bytes, an unknown kind or tag, a reference to no type).
HRESULT ParseImage(const std::vector<uint8_t> &bytes, Library &library);

}  // namespace vosk::com::image

#endif
