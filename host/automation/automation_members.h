// automation_members.h - the member tables of the four automation
// interfaces: names, DISPIDs, kinds, vtable slots, parameters, results and
// help strings.
//
// They are the one description of the interfaces: GetIDsOfNames and Invoke
// of every class read them, and the type library the engine library carries
// is made from them at compile time. DISPIDs are 0x6003nnnn for methods and
// 0x6803nnnn for properties; a property's get and put share one DISPID and
// have a slot each.
#ifndef VOSK_HOST_AUTOMATION_AUTOMATION_MEMBERS_H
#define VOSK_HOST_AUTOMATION_AUTOMATION_MEMBERS_H

#include <cstdint>
#include <span>

#include "vosk/com.h"

namespace vosk {

enum class MemberKind : uint8_t { Method, Get, Put, PutRef };

// The types that cross the interfaces. Every parameter is passed by
// pointer; None ends a parameter list and marks a member without result.
enum class AutomationType : uint8_t { None, Text, Bool, I2, I4, Variant, TextArray, Object, Table, Index };

struct AutomationParameter {
  const char *name = "";  // "" for the value of a property's put form
  AutomationType type = AutomationType::None;
  bool directed = true;   // flagged in and out; false: no direction flags
};

struct AutomationMember {
  const char *name;
  com::DISPID id;
  MemberKind kind;
  int32_t slot;                       // vtable slot, 7 onwards
  AutomationParameter parameters[2];  // the arguments, first to last
  AutomationType result;
  const char *help;  // null: none

  // Exactly this many arguments through Invoke.
  constexpr int32_t Arguments() const {
    int32_t n = 0;
    for (const AutomationParameter &p : parameters) n += p.type != AutomationType::None;
    return n;
  }
};

struct AutomationInterface {
  const char *name;
  const com::IID *iid;
  const char *help;
  bool hidden;                                // hidden from object browsers
  std::span<const AutomationMember> members;  // in slot order
};

}  // namespace vosk

#include "host/automation/automation_member_tables.h"

namespace vosk {

constexpr const AutomationInterface &EngineInterface() { return member_tables::kEngine; }
constexpr const AutomationInterface &ObjectInterface() { return member_tables::kObject; }
constexpr const AutomationInterface &TableInterface() { return member_tables::kTable; }
constexpr const AutomationInterface &IndexInterface() { return member_tables::kIndex; }

// The DISPID of the member named `name` (A-Z folded to a-z on both sides,
// nothing else folded); DISP_E_UNKNOWNNAME when none has it.
com::HRESULT DispatchIdOf(const AutomationInterface &table, const com::OLECHAR *name, com::DISPID *id);

// The member with this DISPID in the form Invoke runs: with `get` the get
// form (or the method), else the put or putref form (or the method, or a
// get-only property). Null when the interface has no such DISPID.
const AutomationMember *InvokedMember(const AutomationInterface &table, com::DISPID id, bool get);

}  // namespace vosk

#endif
