// display_commands.cpp - showing objects, values, trees and lists, and the
// select, open and leave commands.
//
// Everything goes to the current output channel. The display never changes
// the model: it computes values (which caches them) and changes only the
// selected object and the current module.
#include "scripts/display_commands.h"

#include <charconv>
#include <string>
#include <vector>

#include "language/printer.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_output.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/current_module.h"
#include "objects/dependency_lists.h"
#include "objects/module_readers.h"
#include "objects/module_writer.h"
#include "objects/object_map.h"
#include "objects/object_moves.h"
#include "objects/object_name_output.h"
#include "objects/object_queries.h"
#include "objects/object_store_hooks.h"
#include "objects/object_value.h"
#include "objects/record_accessors.h"
#include "objects/system_variables.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/number_format.h"
#include "runtime/object_names.h"
#include "runtime/oid_list.h"
#include "runtime/output_sink.h"
#include "runtime/printed_object.h"
#include "runtime/string_list_catalogue.h"
#include "scripts/io_channels.h"
#include "scripts/script_arguments.h"

namespace vosk {

namespace {

// Turns script commands about objects into lines of text. Some handlers take their object from the
// CommandCall, while others read it themselves through ObjectArgumentOrCurrent; most then pass it
// to a shared routine such as DisplayObject, ValueCommand or WriteTreeLine. Show, open and leave
// first offer the object to RunWindowWord, which may read a further argument and run a hook in
// place of the command's own work. Object lists are copied before they are walked, and each id is
// tested again at its turn. Computing a value can end in an abort, so that is tested before the
// value is printed.
constexpr int32_t kDefinitionMode = 14;
constexpr int32_t kHiddenAttribute = 74;
constexpr int32_t kLastShownAttribute = 98;
constexpr int32_t kResultFormatVariable = 1;
constexpr int32_t kResultFormatOffset = 100;
constexpr int32_t kValueLineFormat = 10;
constexpr int32_t kNumberFormatAttribute = 63;
constexpr int32_t kDefinitionTextOption = 1;
constexpr int16_t kValueNameWidth = 20;
constexpr int16_t kValueTitleWidth = 30;
constexpr int16_t kValueUnitsWidth = 10;
// The object itself counts as level 1, so a depth of 5 shows at most four levels of inputs below
// it.
constexpr int32_t kTreeDepth = 5;
constexpr size_t kTreeTitleWidth = 26;
constexpr size_t kTreeTitleLimit = 255;
constexpr int16_t kTreeUnitsWidth = 16;
// Ids of model objects; the sample index sits at the top.
constexpr ObjectId kLastModelObjectId = 15358;
// The class object that stands for every class in a listing.
constexpr ObjectId kAllClassesObject = 1;
constexpr int32_t kCategoryValued = 10;  // system variables and variables

// The window words of show, open and leave: built-in objects named by
// their class and number.
constexpr int32_t kModuleViewWord = 50;     // reserved word
constexpr int32_t kDiagramFunction = 46;    // built-in function
constexpr int32_t kDiagramCommand = 36;     // command word
constexpr int32_t kDiagramWord = 60;        // reserved word
constexpr int32_t kClassOfClasses = 1;      // class object

// The class must match as well as the number, since numbers repeat between classes: reserved word
// 50 is the module view word, while command word 50 is a different command.
bool IsBuiltin(ObjectId id, int32_t classCode, int32_t number) {
  return id != 0 && ObjectClass(id) == classCode && BuiltinNumber(id) == number;
}

bool IsModelFileChannel(int channel) { return channel == kXmlModelChannel || channel == kTextModelChannel; }

// Wider than IsAborted, which the other routines here test: a quiet abort holds back
// ShowObjectFully as well.
bool Stopped() { return IsAborted() || HasErrorClass(MessageClass::QuietAbort); }

bool IsEmptyAttribute(const Value &v) {
  // A list value with no members counts as empty too, so no lead is written with nothing after it.
  return v.kind == kEmpty || (v.kind == kOidList && ValueAsOidList(v).IsEmpty());
}

// Both ends are included, and first > last gives an empty set. SetOf(21, 24) holds four numbers,
// while SetOf({21, 24}) picks the overload below and holds two.
IdSet288 SetOf(int32_t first, int32_t last) {
  IdSet288 set{};
  for (int32_t n = first; n <= last; ++n) set.Include(n);
  return set;
}

IdSet288 SetOf(std::initializer_list<int32_t> members) {
  IdSet288 set{};
  for (int32_t n : members) set.Include(n);
  return set;
}

// Ids first: showing values may change the lists being walked.
std::vector<ObjectId> ListedObjects(ObjectId object, int32_t attribute) {
  std::vector<ObjectId> ids;
  const OidList list = AttributeOidList(object, attribute);
  // The copied ids say nothing about whether an object is still in use when its turn comes, so
  // callers test IsUsed before showing it.
  for (OidListNode *x = list.First(); x != nullptr; x = x->next) ids.push_back(x->id);
  return ids;
}

void ShowOneAttribute(ObjectId object, int32_t n) {
  if (IsEmptyAttribute(GetAttributeCopy(object, n))) return;
  WriteString(BuiltinObjectName(kClassAttribute, n).View());
  WriteChar(' ');
  // The object is named in the line itself because DisplayObject writes no heading on this path.
  WriteString(ObjectIdentifierText(object).View());
  WriteString(": ");
  PrintAttribute(object, n, 0);
  EndOutputLine();
}

void WriteDefinitionLine(ObjectId object, int32_t mode) {
  WriteString(BuiltinObjectName(kClassAttribute, kAttrDefinitionText).View());
  WriteString(": ");
  const int32_t c = ObjectClass(object);
  // This test comes before the one on mode, so on the command output channel it holds for mode 14
  // too. On other channels the current module makes no difference.
  if (ClassInCategory(c, kClassVariable) && CurrentOutputChannel() == kCommandOutputChannel &&
      !InModuleChain(object, CurrentModule())) {
    // Outside the current module chain a variable is named, not computed.
    WriteString(ObjectIdentifierText(object).View());
    WriteString(LoadListString(kDefinedInModuleText));
    WriteString(ObjectIdentifierText(ParentModule(object)).View());
  } else if (c == kClassAttribute || c == kClassBuiltinFunction || c == kClassUserFunction ||
             mode == kDefinitionMode) {
    // These classes show their definition text even in modes 0 and 1, where other objects show a
    // computed value.
    PrintAttribute(object, kAttrDefinitionText, 0);
  } else {
    Value value;
    ComputeObjectValue(object, value, mode == 1);
    // The result format setting is shifted by 100 to give the print format, so a setting of 2
    // prints with format 102. After an abort the line ends with its lead alone.
    if (!IsAborted()) PrintValue(value, GetSystemVariable(kResultFormatVariable) + kResultFormatOffset, nullptr);
  }
  EndOutputLine();
}

void WriteTimeLine(const char *lead, int32_t milliseconds) {
  if (milliseconds <= 0) return;
  // to_chars writes "." whatever locale the host has set, as printf's
  // "%.3f" would in the "C" locale.
  char seconds[32];
  // 1234 ms becomes "1.234". The largest int32_t gives "2147483.647", 11 characters, so 32 bytes
  // are enough. to_chars adds no terminator, which is why the string is built from printed.ptr.
  const auto printed =
      std::to_chars(seconds, seconds + sizeof seconds, milliseconds * 0.001, std::chars_format::fixed, 3);
  WriteString(lead);
  WriteString(std::string(seconds, printed.ptr));
  WriteString(" CPU seconds");
  EndOutputLine();
}

void WriteTreeLine(ObjectId object, int32_t depth, int32_t maxDepth) {
  WriteString(std::string(static_cast<size_t>(depth), '+'));
  // Plus signs and spaces add up to maxDepth + 1, so titles line up at every depth: with a maximum
  // of 5, depth 1 writes one plus and 5 spaces, depth 3 writes three and 3.
  WriteSpaces(maxDepth - depth + 1);
  std::string title(GetTextAttribute(object, kAttrTitle).View());
  if (title.size() > kTreeTitleLimit) title.resize(kTreeTitleLimit);
  OnScriptOutputLine(PStrFrom(title));
  WriteString(title);
  // A 20-character title gets 6 spaces. One of 26 or more gets none and pushes the columns after
  // it to the right.
  if (title.size() < kTreeTitleWidth) WriteSpaces(static_cast<int>(kTreeTitleWidth - title.size()));
  WriteObjectUnits(object, kTreeUnitsWidth);
  WriteString(ObjectIdentifierText(object).View());
  WriteString(" = ");
  PrintAttribute(object, kAttrDefinitionText, 0);
  EndOutputLine();
  // The depth limit also ends the walk should inputs lead back to an object already shown. Nothing
  // remembers visited objects, so an input reached by two paths is written twice.
  if (depth >= maxDepth) return;
  for (ObjectId x : ListedObjects(object, kAttrInputs))
    if (TheObjectMap().IsUsed(x)) WriteTreeLine(x, depth + 1, maxDepth);
}

// The window words shared by show, open and leave. Answers true when the
// object was one of them (its hook has run).
struct WindowHooks {
  void (*moduleView)(ObjectId);
  void (*diagram)(ObjectId);
  void (*classView)(ObjectId);
  // Category asked of ObjectArgumentOrCurrent for the object that goes with the class word.
  int32_t classViewCategory;
  // When false, the definition attribute is not a window word, and the caller goes on to treat it
  // as an ordinary object.
  bool definitionView;
};

bool RunWindowWord(ObjectId object, const WindowHooks &hooks) {
  if (IsBuiltin(object, kClassReservedWord, kModuleViewWord)) {
    const ObjectId module = ObjectArgumentOrCurrent(kClassModule);
    // The word has been recognised even if no object was found for it, so the answer is still
    // true; otherwise the caller would try to show, enter or leave the word itself.
    if (module != 0) hooks.moduleView(module);
    return true;
  }
  // Three built-in objects of different classes stand for the diagram window and lead to the same
  // hook.
  if (IsBuiltin(object, kClassBuiltinFunction, kDiagramFunction) ||
      IsBuiltin(object, kClassCommandWord, kDiagramCommand) || IsBuiltin(object, kClassReservedWord, kDiagramWord)) {
    const ObjectId variable = ObjectArgumentOrCurrent(kClassVariable);
    if (variable != 0) hooks.diagram(variable);
    return true;
  }
  if (IsBuiltin(object, kClassClassObject, kClassOfClasses)) {
    const ObjectId other = ObjectArgumentOrCurrent(hooks.classViewCategory);
    if (other != 0) hooks.classView(other);
    return true;
  }
  if (hooks.definitionView && IsBuiltin(object, kClassAttribute, kAttrDefinitionText)) {
    const ObjectId variable = ObjectArgumentOrCurrent(kClassVariable);
    if (variable != 0) ObjectAttributeHook(variable, kAttrDefinitionText, 0);
    return true;
  }
  return false;
}


// Show and open share these hooks and differ only for other objects, which show displays and open
// enters. The values are matched to the fields by position.
const WindowHooks kShowHooks = {ScriptCommandHook13a, ScriptCommandHook13b, ScriptCommandHook13c, kClassVariable,
                                true};
const WindowHooks kLeaveHooks = {ScriptCommandHook44a, ScriptCommandHook44b, ScriptCommandHook44c, 0, false};

}  // namespace

void DisplayObject(ObjectId object, int32_t mode, bool relations) {
  if (CurrentOutputChannel() != kCommandOutputChannel) OnObjectOutput(object);
  // Mode doubles as an attribute number: 63 writes attribute 63 alone. The values 0, 1 and 14 are
  // taken by the full display, so attributes with those numbers cannot be asked for this way.
  if (mode != 0 && mode != 1 && mode != kDefinitionMode) {
    ShowOneAttribute(object, mode);
    return;
  }
  WriteString(ObjectClassAndName(object).View());
  if (ObjectClass(object) == kClassUserFunction) PrintAttribute(object, kAttrParameterText, 0);
  EndOutputLine();
  WriteAttributesInSet(object, SetOf({kAttrTitle, kAttrUnits, kAttrDescription}));
  // Tested here because WriteDefinitionLine writes its lead before it looks at the definition.
  if (!IsEmptyAttribute(GetAttributeCopy(object, kAttrDefinitionText))) WriteDefinitionLine(object, mode);
  WriteAttributesInSet(object, SetOf(21, 24));
  IdSet288 further = SetOf(30, kLastShownAttribute);
  // The range 30 to 98 takes in 74, so it has to be removed after the set is built and before it
  // is written.
  further.thirds[0].Exclude(kHiddenAttribute);
  WriteAttributesInSet(object, further);
  if (relations) WriteAttributesInSet(object, SetOf({kAttrModuleRelations}));
  // Timings are no statement of the model: a model file holding them would
  // not read back.
  if (!IsModelFileChannel(CurrentOutputChannel())) ShowEvaluationTimes(object);
  EndOutputLine();
}

void ShowObjectFully(ObjectId object) {
  if (!Stopped()) DisplayObject(object, kDefinitionMode, true);
}

void ShowEvaluationTimes(ObjectId object) {
  const ObjectRecord *record = TheObjectMap().Peek(object);
  if (record == nullptr) return;
  WriteTimeLine("Evaluation time (w/o children): ", record->selfTime);
  WriteTimeLine("Evaluation time (w/children): ", record->timeWithChildren);
}

void ValueCommand(ObjectId object) {
  const int32_t c = ObjectClass(object);
  if (ClassInCategoryMask(c, kCategorySelectable)) {
    AppendObjectName(object, kValueNameWidth);
    WriteString(": ");
    WriteObjectTitle(object, kValueTitleWidth);
    // A module's contents are written between its title and its units, so its output runs over
    // more than one line.
    if (ClassInCategory(c, kClassModule)) {
      EndOutputLine();
      WriteAttributesInSet(object, SetOf({kAttrContents}));
    }
    WriteChar(' ');
    WriteObjectUnits(object, kValueUnitsWidth);
  }
  if (ClassInCategoryMask(c, kCategoryValued)) {
    Value value;
    ComputeObjectValue(object, value, false);
    if (!IsAborted()) {
      WriteString(" = ");
      // Both scopes have to last until the value is printed; they end with this block.
      PrintedObjectScope printed(object);
      // A plain number prints in the object's own number format.
      CurrentNumberFormatScope format(object, kNumberFormatAttribute);
      if (TestOptionFlag(kDefinitionTextOption)) PrintValue(value, kValueLineFormat, nullptr);
      else PrintResult(object, value, kValueLineFormat);
    }
  }
  EndOutputLine();
}

void RelatedObjectsCommand(ObjectId object) {
  if (object == 0 || !ClassInCategoryMask(ObjectClass(object), kCategoryModelObjects)) return;
  // For a module the related objects are its contents; for other objects they are the inputs.
  if (IsModuleLike(object)) {
    ValueCommand(object);
    EndOutputLine();
    for (ObjectId x : ListedObjects(object, kAttrContents))
      if (TheObjectMap().IsUsed(x)) ValueCommand(x);
    return;
  }
  ValueCommand(object);
  // Title and units are left out because ValueCommand has just written them. The definition
  // follows separately in the form "name = text".
  IdSet288 more = SetOf(21, kLastShownAttribute);
  more.Include(kAttrDescription);
  WriteAttributesInSet(object, more);
  WriteString(ObjectIdentifierText(object).View());
  WriteString(" = ");
  PrintAttribute(object, kAttrDefinitionText, 0);
  EndOutputLine();
  EndOutputLine();
  for (ObjectId x : ListedObjects(object, kAttrInputs))
    if (TheObjectMap().IsUsed(x)) ValueCommand(x);
  EndOutputLine();
}

void ShowCommand(const CommandCall &call) {
  if (RunWindowWord(call.object, kShowHooks)) return;
  ShowObjectFully(call.object);
}

void PrintObjectTextCommand(const CommandCall &call) {
  if (call.object != 0) WriteObjectText(call.object, kDefinitionMode, false, false);
}

void ListObjectsCommand(const CommandCall &call) {
  if (IsAborted()) return;
  // The object for all classes becomes class code 0; for another class object the built-in number
  // is the class code.
  const int32_t classCode = call.object == kAllClassesObject ? 0 : BuiltinNumber(call.object);
  int16_t column = 0;
  ListObjects(classCode, column);
  EndOutputLine();
}

void ValueCommandHandler(const CommandCall &call) { ValueCommand(call.object); }

void RelatedCommand(const CommandCall &call) { RelatedObjectsCommand(call.object); }

void SelectCommand(const CommandCall &call) {
  if (IsAborted() || !ClassInCategoryMask(ObjectClass(call.object), kCategoryModelObjects)) return;
  // The object named is the one the statements after this apply to, a
  // library included, which the interactive selection rule would pass
  // over: else an attribute line after selecting a library would change
  // the object current before it.
  MakeCurrentObject(call.object);
  // Selecting a module also moves the current module, which decides whether WriteDefinitionLine
  // computes a variable or only names it.
  if (IsModuleLike(call.object)) EnterModule(call.object, false);
}

void TreeCommand(const CommandCall &) {
  const ObjectId object = ObjectArgumentOrCurrent(0);
  // An object that is not a variable writes nothing and gives no message.
  if (object != 0 && ClassInCategory(ObjectClass(object), kClassVariable)) WriteTreeLine(object, 1, kTreeDepth);
}

void EvaluationTimesCommand(const CommandCall &) {
  const ObjectId object = ObjectArgumentOrCurrent(0);
  if (object == 0) return;
  WriteString(ClassNameOf(object).View());
  WriteChar(' ');
  WriteString(ObjectIdentifierText(object).View());
  EndOutputLine();
  WriteAttributesInSet(object, SetOf(0, kLastShownAttribute));
  ShowEvaluationTimes(object);
  EndOutputLine();
}

void AllRelatedObjectsCommand(const CommandCall &) {
  // Objects come out in id order, not in the order of the module tree.
  for (ObjectId id = 1; id > 0 && id <= kLastModelObjectId; ++id) {
    if (!TheObjectMap().IsUsed(id)) continue;
    // Module-like objects are passed over, since RelatedObjectsCommand would list their contents
    // instead of inputs.
    if (!ClassInCategory(ObjectClass(id), kClassVariable) || IsModuleLike(id)) continue;
    if (AttributeOidList(id, kAttrInputs).IsEmpty()) continue;
    RelatedObjectsCommand(id);
  }
}

void OpenCommand(const CommandCall &call) {
  if (RunWindowWord(call.object, kShowHooks)) return;
  EnterModule(call.object, false);
}

void LeaveCommand(const CommandCall &call) {
  if (RunWindowWord(call.object, kLeaveHooks)) return;
  LeaveModule(call.object);
}

}  // namespace vosk
