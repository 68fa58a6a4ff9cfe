// plugin_registration.cpp - the host operations by which a plug-in
// registers what it brings: functions (slots 8, 9, 96, 106), function
// libraries (54 to 56), indexes (98), parameter types (107) and its record
// of plug-in objects (91).
//
// A plug-in function is an object of class 5 at a free id with its
// signature as attribute 7 and its parameter count; the node of the
// function list remembers its callback, its flags and the host that made it.
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "language/call_binding.h"
#include "language/parameter_declarations.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/definition_changes.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_queries.h"
#include "objects/record_accessors.h"
#include "plugins/host/plugin_functions.h"
#include "plugins/host/plugin_host.h"
#include "plugins/host/plugin_manager.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/name_text.h"
#include "scripts/object_statements.h"

namespace vosk {

namespace {

constexpr int32_t kFunctionClass = 5;
constexpr int32_t kLibraryClass = 29;
constexpr int32_t kIndexClass = 21;
constexpr int32_t kAttrParameters = 7;
constexpr int32_t kAttrName = 11;
constexpr int32_t kAttrDescription = 13;
constexpr int32_t kAttrDefinitionText = 14;
constexpr int32_t kAttrParameterNames = 53;
constexpr size_t kPStrMax = 255;

constexpr const char *kTitleRequired =
    "Bad API usage inside plugin module: Title required to NewPluginLibrary(title,...).";


NameText UpperName(const char *text) {
  NameText name;
  name.Assign(text);
  return UppercaseNameText(name);
}

// At most the first 255 characters, as the length-prefixed strings of the
// original kept them.
Value CutText(const char *text) {
  const std::string_view view(text != nullptr ? text : "");
  return TextValue(TexFromCString(std::string(view.substr(0, kPStrMax)).c_str()));
}

/* Custom parameter types of plug-ins. The engine's type table stores a plain
** function taking the value by pointer; a plug-in's predicate takes it by
** value. Each registered predicate gets one of a fixed set of forwarders. */
constexpr int kPluginTypeSlots = 32;
PluginTypePredicate typePredicates[kPluginTypeSlots] = {};

template <int N>
bool ForwardTypeTest(const Value *value) {
  return typePredicates[N](value != nullptr ? *value : Value()) != 0;
}

template <int... N>
constexpr std::array<CustomTypePredicate, sizeof...(N)> Forwarders(std::integer_sequence<int, N...>) {
  return {ForwardTypeTest<N>...};
}
constexpr auto kForwarders = Forwarders(std::make_integer_sequence<int, kPluginTypeSlots>());

// The forwarder of the predicate, taking a free slot for a new one; null
// when every slot is taken by another predicate.
CustomTypePredicate ForwarderOf(PluginTypePredicate predicate) {
  for (int i = 0; i < kPluginTypeSlots; ++i) {
    if (typePredicates[i] == nullptr) typePredicates[i] = predicate;
    if (typePredicates[i] == predicate) return kForwarders[i];
  }
  return nullptr;
}

/* Refusals of a definition. The first holder of a name keeps it: a plug-in
** function or index never takes a name another object holds, nor shares it
** with a function (an index twin of a function would turn every call of the
** function into a syntax error). While the plug-in starts, each refusal is
** one line naming the plug-in, the name and the reason (plugin_manager.h). */
constexpr const char *kHeldByPlugin = "the plug-in ";  // then its name and:
constexpr const char *kHoldsTheName = " holds the name";
constexpr const char *kNameInUse = "the name is already in use";
constexpr const char *kBuiltinHoldsName = "a built-in function holds the name";
constexpr const char *kBadDeclaration = "its parameter declaration cannot be read";

// Why `name` cannot be defined: which plug-in holds it when one does.
std::string HolderReason(const NameText &name) {
  const ObjectId holder = FindObjectByName(name);
  // The object map would take a plug-in function as the twin of a built-in
  // of the same name, and every call would still reach the built-in.
  if (holder != 0 && ObjectClass(holder) == kClassBuiltinFunction) return kBuiltinHoldsName;
  if (const PluginFunctionNode *node = holder != 0 ? FindPluginFunctionNode(holder) : nullptr) {
    const std::string plugin = PluginNameOf(node->definedBy);
    if (!plugin.empty()) return kHeldByPlugin + plugin + kHoldsTheName;
  }
  return kNameInUse;
}

// True when an object holds `name`, which is then refused: while the
// plug-in starts, by its line; afterwards by the message of a name in use.
bool RefusedAsTaken(const PluginHostInterface *host, const char *given, const NameText &name) {
  if (name.Length() == 0 || FindObjectByName(name) == 0) return false;
  if (!ReportRefusedDefinition(host, given != nullptr ? given : "", HolderReason(name)))
    ReportMessage(kMessageNameInUse, MessageClass::CommandError);
  return true;
}

// Creates an index through the object-creation statement and answers its
// id, or 0 when no index was made. The statement selects the object that
// already holds a name instead of making one, and keeps the selection when
// it makes nothing; the definition the plug-in gives must never land on
// such an object of the model.
ObjectId NewIndexObject(const PluginHostInterface *host, const char *given, const NameText &name) {
  if (RefusedAsTaken(host, given, name)) return 0;
  const ObjectId selected = CurrentObject();
  NewObject(kIndexClass, name);
  const ObjectId made = CurrentObject();
  if (made == selected || ObjectClass(made) != kIndexClass) return 0;
  return made;
}

/* Functions whose deletion is under way. The map tells the plug-ins of
** the removal while the record is still in it, and a plug-in told of it
** may ask to delete the same function again: that request finds it here
** and leaves the deletion to the one under way. */
std::vector<ObjectId> deletionsUnderWay;

bool IsBeingDeleted(ObjectId id) {
  return std::find(deletionsUnderWay.begin(), deletionsUnderWay.end(), id) != deletionsUnderWay.end();
}

struct DeletionScope {
  explicit DeletionScope(ObjectId id) { deletionsUnderWay.push_back(id); }
  ~DeletionScope() { deletionsUnderWay.pop_back(); }
  DeletionScope(const DeletionScope &) = delete;
  DeletionScope &operator=(const DeletionScope &) = delete;
};

}  // namespace

ObjectId PluginHost::DefineFunction(const char *name, const char *signature, PluginFunction callback,
                                    const char *description) {
  const char *letters = signature != nullptr ? signature : "";
  const bool takesList = letters[0] == '!';
  const bool abstraction = letters[0] == '@';
  if (takesList || abstraction) ++letters;
  const size_t count = std::min(std::string_view(letters).size(), kPStrMax);
  ObjectId id = 0;
  if (RefusedAsTaken(this, name, UpperName(name))) return 0;
  try {
    id = CreateBuiltinObject(UpperName(name), kFunctionClass, 0);
  } catch (const xQuorvelException &) {
    id = 0;  // the object store has reported why
  } catch (const xDuplicateName &) {
    // A name the engine already has (a reserved word, another plug-in's
    // function): the function is left out.
    (void)ReportRefusedDefinition(this, name != nullptr ? name : "", HolderReason(UpperName(name)));
    id = 0;
  } catch (const xObjectMapFull &) {
    id = 0;
  }
  if (id == 0) return 0;
  SetAttribute(id, kAttrName, CutText(name));
  SetAttribute(id, kAttrParameters, CutText(letters));
  SetParameterCount(id, static_cast<int16_t>(count));
  // The description is kept whole: the help texts run to several
  // paragraphs.
  if (description != nullptr) SetAttribute(id, kAttrDescription, TextValue(TexFromCString(description)));
  // A node that cannot be allocated leaves a function without a callback;
  // calling it then reports that.
  (void)AddPluginFunctionNode(id, callback, takesList, abstraction, this);
  return id;
}

ObjectId PluginHost::DefineFunctionByDeclaration(const char *name, const char *declaration, PluginFunction callback,
                                                 const char *description) {
  const ObjectId id = DefineFunction(name, "", callback, description);
  if (id == 0) return 0;
  ParameterList list;
  // The parser's error is the refusal's alone: what was reported before
  // (an earlier refusal among them) stays.
  const ErrorState before = EngineErrorState();
  try {
    list.FromDeclaration(TexFromCString(declaration != nullptr ? declaration : ""), id);
  } catch (const xParameterParseErr &) {
    DeleteFunction(id);
    EngineErrorState() = before;
    (void)ReportRefusedDefinition(this, name != nullptr ? name : "", kBadDeclaration);
    return 0;
  }
  Value parameters;
  parameters.SetArray(list.AsArray());
  SetAttribute(id, kAttrParameters, parameters);
  SetAttribute(id, kAttrParameterNames, TextValue(list.DeclarationText()));
  SetParameterCount(id, static_cast<int16_t>(list.Count()));
  return id;
}

void PluginHost::DeleteFunction(ObjectId id) {
  if (id != 0 && ObjectClass(id) == kFunctionClass && !IsBeingDeleted(id)) {
    const DeletionScope deleting(id);
    // The map lets go of the record only; the attributes set when the
    // function was defined go with it, as for any object the engine deletes.
    FreeAttributeList(id);
    TheObjectMap().Remove(id);
    RemovePluginFunctionNode(id);
  }
  ErasePluginObject(id);
}

void PluginHost::SetFunctionListFlag(ObjectId function) {
  if (PluginFunctionNode *node = FindPluginFunctionNode(function)) node->listFlag = 1;
}

void PluginHost::RegisterPluginObject(ObjectId id, int16_t tag) { SetPluginObjectTag(id, tag); }

// Plug-ins name a built-in library or their own; the engine keeps no
// library membership for plug-in functions.
void PluginHost::AssignBuiltinLibrary(ObjectId, int32_t) {}
void PluginHost::AddToLibrary(ObjectId, ObjectId) {}

ObjectId PluginHost::NewPluginLibrary(const char *title, const char *identifier, const char *description) {
  if (title == nullptr) throw xPluginError(kTitleRequired);
  ObjectId id = 0;
  try {
    id = CreateObjectInModule(UpperName(identifier != nullptr ? identifier : title), kLibraryClass);
  } catch (const xQuorvelException &) {
    id = 0;
  } catch (const xDuplicateName &) {
    // A name already taken makes no library: the plug-in gets 0, never an
    // exception of the object store it cannot know.
    id = 0;
  }
  SetAttributeText(id, kAttrName, title);
  if (description != nullptr) SetAttributeText(id, kAttrDescription, description);
  return id;
}

ObjectId PluginHost::DefineIndex(const char *name, const char *definition) {
  const char *given = name != nullptr ? name : "";
  ObjectId id = 0;
  try {
    if (given[0] == '.') {
      // A local index: in no module and no name index, kept alive by one
      // reference beyond the creation's own.
      ObjRef made = TheObjectMap().Create(UpperName(given + 1), kIndexClass, true);
      if (!made.IsNull()) {
        id = made->id;
        TheObjectMap().AddReference(id);
      }
    } else {
      id = NewIndexObject(this, given, UpperName(given));
    }
  } catch (const xQuorvelException &) {
    return 0;
  }
  if (id == 0) return 0;
  SetAttribute(id, kAttrDefinitionText, TextValue(TexFromCString(definition != nullptr ? definition : "")));
  ChangeDefinition(id);
  return id;
}

void PluginHost::RegisterCustomType(const char *typeName, PluginTypePredicate predicate) {
  if (predicate == nullptr) return;
  const CustomTypePredicate forwarder = ForwarderOf(predicate);
  if (forwarder == nullptr) {
    ReportPendingHostOperation();  // no room for another predicate
    return;
  }
  vosk::RegisterCustomType(TexFromCString(typeName != nullptr ? typeName : ""), forwarder);
}

}  // namespace vosk
