// automation_members.cpp - the interface tables of the automation server.
#include "host/automation/automation_members.h"

#include <iterator>

namespace vosk {

namespace {

using K = MemberKind;

const AutomationMember kEngineMembers[] = {
    {"AddModule", 0x60030008, K::Method, 7, 2},
    {"CloseModel", 0x60030009, K::Method, 8, 0},
    {"ErrorText", 0x68030006, K::Get, 9, 0},
    {"Command", 0x68030005, K::Put, 10, 1},
    {"Command", 0x68030005, K::Get, 11, 0},
    {"CreateObject", 0x6003000a, K::Method, 12, 2},
    {"CurrentModule", 0x68030004, K::Get, 13, 0},
    {"CurrentModule", 0x68030004, K::PutRef, 14, 1},
    {"DeleteObject", 0x6003000b, K::Method, 15, 1},
    {"ErrorCode", 0x68030003, K::Get, 16, 0},
    {"GetObjectByName", 0x6003000c, K::Method, 17, 1},
    {"Get", 0x60030015, K::Method, 18, 1},
    {"CreateModel", 0x6003000d, K::Method, 19, 1},
    {"Log", 0x68030002, K::Get, 20, 0},
    {"OpenModel", 0x6003000e, K::Method, 21, 1},
    {"ResetError", 0x6003000f, K::Method, 22, 0},
    {"Photo", 0x68030001, K::Put, 23, 1},
    {"Photo", 0x68030001, K::Get, 24, 0},
    {"ReadScript", 0x60030011, K::Method, 25, 1},
    {"SaveModel", 0x60030012, K::Method, 26, 1},
    {"SaveModuleFile", 0x60030013, K::Method, 27, 2},
    {"Send", 0x60030014, K::Method, 28, 0},
    {"OutputBuffer", 0x68030000, K::Get, 29, 0},
};

const AutomationMember kObjectMembers[] = {
    {"ClassType", 0x68030005, K::Put, 7, 1},
    {"ClassType", 0x68030005, K::Get, 8, 0},
    {"CreateDefTable", 0x6003000a, K::Method, 9, 1},
    {"DefTable", 0x68030004, K::Get, 10, 0},
    {"GetAttribute", 0x6003000b, K::Method, 11, 1},
    {"Name", 0x68030003, K::Put, 12, 1},
    {"Name", 0x68030003, K::Get, 13, 0},
    {"SetAttribute", 0x6003000c, K::Method, 14, 2},
    {"Result", 0x68030002, K::Get, 15, 0},
    {"ResultTable", 0x68030001, K::Get, 16, 0},
    {"ResultType", 0x68030000, K::Put, 17, 1},
    {"ResultType", 0x68030000, K::Get, 18, 0},
};

const AutomationMember kTableMembers[] = {
    {"GetDataByElements", 0x60030009, K::Method, 7, 1},
    {"GetDataByLabels", 0x6003000a, K::Method, 8, 1},
    {"GetIndexObject", 0x6003000d, K::Method, 9, 1},
    {"SetDataByElements", 0x6003000e, K::Method, 10, 2},
    {"SetDataByLabels", 0x6003000f, K::Method, 11, 2},
    {"ObtainTable", 0x60030010, K::Method, 12, 0},
    {"IndexNames", 0x68030004, K::Get, 13, 1},
    {"Name", 0x68030003, K::Put, 14, 1},
    {"Name", 0x68030003, K::Get, 15, 0},
    {"NumDims", 0x68030002, K::Get, 16, 0},
    {"TableType", 0x68030001, K::Get, 17, 0},
    {"TableType", 0x68030001, K::Put, 18, 1},
    {"Update", 0x60030012, K::Method, 19, 0},
    {"ResultType", 0x68030000, K::Put, 20, 1},
    {"ResultType", 0x68030000, K::Get, 21, 0},
    {"SetIndexOrder", 0x68030005, K::Method, 22, 1},
    {"GetSafeArray", 0x60030021, K::Method, 23, 0},
    {"PutSafeArray", 0x60030022, K::Method, 24, 1},
};

const AutomationMember kIndexMembers[] = {
    {"Send", 0x60030001, K::Method, 7, 0},
    {"ObtainIndex", 0x60030004, K::Method, 8, 1},
    {"GetNumberByValue", 0x60030005, K::Method, 9, 1},
    {"GetValueByNumber", 0x60030006, K::Method, 10, 1},
    {"IndexElements", 0x68030000, K::Get, 11, 0},
    {"Name", 0x68030003, K::Put, 12, 1},
    {"Name", 0x68030003, K::Get, 13, 0},
};

const AutomationInterface kEngine = {"_QVEngine", &com::IID__QVEngine, kEngineMembers};
const AutomationInterface kObject = {"QVObject", &com::IID_QVObject, kObjectMembers};
const AutomationInterface kTable = {"QVTable", &com::IID_QVTable, kTableMembers};
const AutomationInterface kIndex = {"QVIndex", &com::IID_QVIndex, kIndexMembers};

char16_t FoldAsciiUpper(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool NamesEqual(const char *member, const com::OLECHAR *name) {
  size_t i = 0;
  for (; member[i] != '\0'; ++i)
    if (name[i] == 0 || FoldAsciiUpper(static_cast<char16_t>(member[i])) != FoldAsciiUpper(name[i])) return false;
  return name[i] == 0;
}

}  // namespace

const AutomationInterface &EngineInterface() { return kEngine; }
const AutomationInterface &ObjectInterface() { return kObject; }
const AutomationInterface &TableInterface() { return kTable; }
const AutomationInterface &IndexInterface() { return kIndex; }

com::HRESULT DispatchIdOf(const AutomationInterface &table, const com::OLECHAR *name, com::DISPID *id) {
  if (name == nullptr || id == nullptr) return com::DISP_E_UNKNOWNNAME;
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
    found = &m;  // the only form the property has
  }
  return found;
}

}  // namespace vosk
