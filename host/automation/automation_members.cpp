// automation_members.cpp - finding members in the interface tables by name
// and by DISPID.
#include "host/automation/automation_members.h"

#include <iterator>

namespace vosk {

namespace {

char16_t FoldAsciiUpper(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Both ends are checked, so a prefix never matches: "Sen" fails inside the loop at its terminator,
// before anything past it is read, and "Sends" fails at the final test against "Send".
bool NamesEqual(const char *member, const com::OLECHAR *name) {
  size_t i = 0;
  for (; member[i] != '\0'; ++i)
    if (name[i] == 0 || FoldAsciiUpper(static_cast<char16_t>(member[i])) != FoldAsciiUpper(name[i])) return false;
  return name[i] == 0;
}

}  // namespace

com::HRESULT DispatchIdOf(const AutomationInterface &table, const com::OLECHAR *name, com::DISPID *id) {
  if (name == nullptr || id == nullptr) return com::DISP_E_UNKNOWNNAME;
  // The first row with the name is enough, as a property's rows share one DISPID. When nothing
  // matches, *id is left unwritten.
  for (const AutomationMember &m : table.members) {
    if (NamesEqual(m.name, name)) {
      *id = m.id;
      return com::S_OK;
    }
  }
  return com::DISP_E_UNKNOWNNAME;
}

const AutomationMember *InvokedMember(const AutomationInterface &table, com::DISPID id, bool get) {
  const AutomationMember *found = nullptr;
  for (const AutomationMember &m : table.members) {
    if (m.id != id) continue;
    if (m.kind == MemberKind::Method) return &m;
    bool isGet = m.kind == MemberKind::Get;
    if (isGet == get) return &m;
    // For a put of TableType the get row (slot 17) comes first and is only remembered; the put row
    // after it is returned.
    found = &m;  // the only form the property has
  }
  return found;
}

}  // namespace vosk
