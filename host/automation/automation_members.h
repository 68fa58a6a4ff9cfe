// automation_members.h - the member tables of the four automation
// interfaces: names, DISPIDs, kinds, vtable slots and argument counts.
//
// They stand in for the type library: GetIDsOfNames and Invoke of every
// class read them. DISPIDs are 0x6003nnnn for methods and 0x6803nnnn for
// properties; a property's get and put share one DISPID and have a slot
// each.
#ifndef VOSK_HOST_AUTOMATION_AUTOMATION_MEMBERS_H
#define VOSK_HOST_AUTOMATION_AUTOMATION_MEMBERS_H

#include <cstdint>
#include <span>

#include "vosk/com.h"

namespace vosk {

enum class MemberKind : uint8_t { Method, Get, Put, PutRef };

struct AutomationMember {
  const char *name;
  com::DISPID id;
  MemberKind kind;
  int32_t slot;       // vtable slot, 7 onwards
  int32_t arguments;  // exactly this many through Invoke
};

struct AutomationInterface {
  const char *name;
  const com::IID *iid;
  std::span<const AutomationMember> members;  // in slot order
};

const AutomationInterface &EngineInterface();
const AutomationInterface &ObjectInterface();
const AutomationInterface &TableInterface();
const AutomationInterface &IndexInterface();

// The DISPID of the member named `name` (A-Z folded to a-z on both sides,
// nothing else folded); DISP_E_UNKNOWNNAME when none has it.
com::HRESULT DispatchIdOf(const AutomationInterface &table, const com::OLECHAR *name, com::DISPID *id);

// The member with this DISPID in the form Invoke runs: with `get` the get
// form (or the method), else the put or putref form (or the method, or a
// get-only property). Null when the interface has no such DISPID.
const AutomationMember *InvokedMember(const AutomationInterface &table, com::DISPID id, bool get);

}  // namespace vosk

#endif
