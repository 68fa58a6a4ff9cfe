// type_library_image.h - the byte form of a type library, shared by the
// engine library that carries one and the loader that reads it.
//
// The engine library keeps its image in the ELF section kTypeLibrarySection,
// so a client reads it from the file as data without running the library.
// A file that starts with kImageMagic holds an image alone.
//
// All numbers are little-endian. A text is a u16 byte count and that many
// Windows-1252 bytes. A GUID is Data1 (u32), Data2, Data3 (u16) and the 8
// bytes of Data4.
//
//   image     := magic[4] u16 kImageFormat
//                GUID name help u16 major u16 minor u32 lcid
//                u16 typeCount type*
//   type      := u8 TYPEKIND name GUID help u16 typeFlags
//                u16 implCount (u16 reference, u16 implFlags)*
//                u16 functionCount function*
//   function  := name i32 memid u8 INVOKEKIND u16 slot help
//                typedesc(return) u8 paramCount param*
//   param     := name typedesc u16 paramFlags        (a result is the last)
//   typedesc  := u16 vt, then for VT_PTR and VT_SAFEARRAY the element's
//                typedesc, for VT_USERDEFINED a u16 reference
//
// A reference is a type's position in the library, or kBaseDispatch for
// the IDispatch an interface derives from.
#ifndef VOSK_PLATFORM_AUTOMATION_TYPE_LIBRARY_IMAGE_H
#define VOSK_PLATFORM_AUTOMATION_TYPE_LIBRARY_IMAGE_H

#include <cstddef>
#include <cstdint>

// A macro as well, for the section attribute that places the image.
#define VOSK_TYPE_LIBRARY_SECTION ".vosk_typelib"

namespace vosk::com::image {

inline constexpr const char *kTypeLibrarySection = VOSK_TYPE_LIBRARY_SECTION;
inline constexpr char kImageMagic[4] = {'V', 'T', 'L', 'B'};
inline constexpr uint16_t kImageFormat = 1;
inline constexpr uint16_t kBaseDispatch = 0xFFFF;

}  // namespace vosk::com::image

#endif
