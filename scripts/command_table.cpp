// command_table.cpp - the one table of script commands, by command id.
#include "scripts/command_table.h"
#include "runtime/service_registry.h"

#include "language/token_stream.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/service_tables.h"
#include "scripts/object_statements.h"
#include "scripts/script_arguments.h"
#include "scripts/script_reading.h"
#include "scripts/statement_services.h"
#include "scripts/utility_commands.h"

namespace vosk {

namespace {

// Turns a command id into a handler call and keeps the record of how the session ended. RunCommand
// finds the id's row, reads the argument the row asks for, and calls either the row's own function
// or the slot of gHandlers that the row names. Slots without an installed handler hold
// NotAvailable, so the call needs no null test. The quit flag, its cause and the quit count change
// together in SetQuitFlag, while ClearQuitFlag resets only the first two.
bool gQuitFlag = false;
// Rises with each accepted quit, also when the flag is already on, and is not reset by
// ClearQuitFlag. Comparing two readings shows a repeated quit that the flag alone would hide.
uint32_t gQuitCount = 0;
SessionEnd gSessionEnd = SessionEnd::None;

// The class object with id 1 stands for every class in a listing.
constexpr ObjectId kAllClassesObject = 1;

// Tells RunCommand what to read from the input before the handler runs, so a handler finds its
// argument in the call. A handler with None must read for itself whatever follows the command
// word.
enum class Argument {
  None,       // nothing read before the handler
  Object,     // ObjectArgumentOrCurrent of the row's category; 0 runs nothing
  ClassWord,  // an optional class word, default every class
  RestOfLine  // the rest of the line as text
};

// Stands in every installable slot that has no handler. It also consumes the rest of the line,
// which Unsupported leaves in the input.
void NotAvailable(const CommandCall &) {
  UnsupportedCommand();
  ReadRestOfInput(0);
}

// Accepts the command silently: no message, and nothing is read.
void Nothing(const CommandCall &) {}

void Delete(const CommandCall &call) { DeleteObjectAndReferences(call.object); }

void Rename(const CommandCall &call) { RenameObject(call.object, Tex()); }

// One handler for two ids: 40 sets the flag and 41 clears it.
void ModuleInput(const CommandCall &call) { (void)SetModuleInputFlag(call.id == 40); }

void EditDefinition(const CommandCall &call) { ObjectAttributeHook(call.object, 14, 0); }

void Unsupported(const CommandCall &) { UnsupportedCommand(); }

void Remark(const CommandCall &) {
  UnsupportedCommand();
  ReadRestOfInput(0);
}

// Takes nothing from the call, which lets RunCommand use it with an empty one for an id outside
// the table.
void NoSuchCommand(const CommandCall &) {
  ReportText(BuiltinObjectName(kClassClassObject, kClassCommandWord).View(), MessageClass::PlainError);
}

// The hook gets the address of text inside RunCommand's local call, so the pointer is good only
// until this handler returns.
void HostText(const CommandCall &call) { ScriptCommandHook68(&call.text); }

// A refusal inside a model file comes before the question is asked. A declined answer passes false
// to SetQuitFlag, which then does nothing.
void ConfirmQuit(const CommandCall &) {
  if (RefuseQuitInModelFile()) return;
  SetQuitFlag(ConfirmProceed());
  if (gQuitFlag) TheStatementServices().setEngineState(0);
}

void Hook71(const CommandCall &) { ScriptCommandHook71(); }
void Hook72(const CommandCall &) { ScriptCommandHook72(); }

void ResetEvaluationTimes(const CommandCall &) {
  TheObjectMap().VisitAll([](const ObjRef &r) {
    r->selfTime = 0;
    r->timeWithChildren = 0;
  });
}

// A row runs either a handler of this layer or one of the installable
// handlers; a row with neither reports the id as unknown.
struct CommandRow {
  Argument argument;
  // Used only with Argument::Object, where it limits the object that may be named; 14 asks for a
  // module, 39 for a variable.
  int32_t category;
  CommandHandler own;
  // Names a slot and not a function, so the table can stay constant while handlers are installed
  // later.
  CommandHandler CommandHandlers::*installed;
};

// Own and Hook each fill one handler field and null the other. RunCommand relies on that: it tests
// own and otherwise uses installed unchecked.
constexpr CommandRow Own(CommandHandler h, Argument a = Argument::None, int32_t category = 0) {
  return {a, category, h, nullptr};
}
constexpr CommandRow Hook(CommandHandler CommandHandlers::*h, Argument a = Argument::None,
                          int32_t category = 0) {
  return {a, category, nullptr, h};
}

using H = CommandHandlers;
constexpr Argument kObj = Argument::Object;
constexpr Argument kRest = Argument::RestOfLine;

// The position in the array is the command id; the numbers in the comments have no effect, so a
// row put in the middle would shift all later ids. Several ids may share a slot, as 5 and 23 do
// with writeObjects, and the handler can tell them apart by call.id.
const CommandRow kCommandRows[kLastCommandId + 1] = {
    /*  0 */ Hook(&H::quit),
    /*  1 */ Own(Nothing),
    /*  2 */ Own(Delete, kObj),
    /*  3 */ Own(Unsupported),
    /*  4 */ Own(Unsupported),
    /*  5 */ Hook(&H::writeObjects),
    /*  6 */ Own(Unsupported),
    /*  7 */ Own(Unsupported),
    /*  8 */ Own(Nothing),
    /*  9 */ Own(Nothing),
    /* 10 */ Hook(&H::readFile),
    /* 11 */ Own(Rename, kObj),
    /* 12 */ Hook(&H::listObjects, Argument::ClassWord),
    /* 13 */ Hook(&H::show, kObj),
    /* 14 */ Hook(&H::printObjectText, kObj, kClassModule),
    /* 15 */ Hook(&H::value, kObj),
    /* 16 */ Hook(&H::related, kObj),
    /* 17 */ Hook(&H::select, kObj),
    /* 18 */ Hook(&H::memoryStatistics),
    /* 19 */ Hook(&H::tree),
    /* 20 */ Hook(&H::evaluationTimes),
    /* 21 */ Hook(&H::sendText),
    /* 22 */ Hook(&H::editLink),
    /* 23 */ Hook(&H::writeObjects),
    /* 24 */ Hook(&H::channel),
    /* 25 */ Hook(&H::save),
    /* 26 */ Hook(&H::allRelated),
    /* 27 */ Hook(&H::channel),
    /* 28 */ Hook(&H::banner),
    /* 29 */ Hook(&H::channel),
    /* 30 */ Own(Unsupported),
    /* 31 */ Hook(&H::channel),
    /* 32 */ Hook(&H::channel),
    /* 33 */ Hook(&H::channel),
    /* 34 */ Hook(&H::channel),
    /* 35 */ Own(Unsupported),
    /* 36 */ Own(Nothing),
    /* 37 */ Own(Unsupported),
    /* 38 */ Own(Unsupported),
    /* 39 */ Hook(&H::printObjectValue, kObj, kClassVariable),
    /* 40 */ Own(ModuleInput),
    /* 41 */ Own(ModuleInput),
    /* 42 */ Own(EditDefinition, kObj),
    /* 43 */ Hook(&H::open, kObj),
    /* 44 */ Hook(&H::leave, kObj),
    /* 45 */ Hook(&H::hook45),
    /* 46 */ Hook(&H::move),
    /* 47 */ Hook(&H::markVariables),
    /* 48 */ Own(Nothing),
    /* 49 */ Own(Nothing),
    /* 50 */ Hook(&H::hook50),
    /* 51 */ Hook(&H::hook50),
    /* 52 */ Own(Remark),
    /* 53 */ Own(Unsupported),
    /* 54 */ Own(Unsupported),
    /* 55 */ Own(Unsupported),
    /* 56 */ Hook(&H::echoText),
    /* 57 */ Own(Unsupported),
    /* 58 */ Own(NoSuchCommand),
    /* 59 */ Own(Nothing),
    /* 60 */ Hook(&H::close),
    /* 61 */ Hook(&H::addModule, kRest),
    /* 62 */ Own(Nothing),
    /* 63 */ Own(Nothing),
    /* 64 */ Own(Nothing),
    /* 65 */ Hook(&H::launch),
    /* 66 */ Hook(&H::echoText),
    /* 67 */ Own(NoSuchCommand),
    /* 68 */ Own(HostText, kRest),
    /* 69 */ Own(ConfirmQuit),
    /* 70 */ Hook(&H::version, kRest),
    /* 71 */ Own(Hook71),
    /* 72 */ Own(Hook72),
    /* 73 */ Hook(&H::obfuscated),
    /* 74 */ Hook(&H::browseMode),
    /* 75 */ Own(ResetEvaluationTimes),
    /* 76 */ Own(Nothing),
};

// Derived from the rows, so a slot gets its default only when some row names it; one that no row
// names stays null.
CommandHandlers Defaults() {
  CommandHandlers h{};
  for (const CommandRow &row : kCommandRows)
    if (row.installed != nullptr) h.*row.installed = NotAvailable;
  return h;
}

CommandHandlers gHandlers = Defaults();

}  // namespace

CommandHandlers &TheCommandHandlers() { return gHandlers; }

// Replaces the whole table and does not merge: a null slot becomes NotAvailable, not the handler
// it had before. To change a few slots, start from a copy of TheCommandHandlers(). The returned
// set can be installed again to undo the change.
CommandHandlers InstallCommandHandlers(const CommandHandlers &handlers) {
  CommandHandlers previous = gHandlers;
  gHandlers = handlers;
  for (const CommandRow &row : kCommandRows)
    if (row.installed != nullptr) FillDefault(gHandlers.*row.installed, NotAvailable);
  return previous;
}

void ResetCommandHandlers() { gHandlers = Defaults(); }

// For id 14 the row asks for a module object; once it is read, the call goes to
// gHandlers.printObjectText with the id and the object.
void RunCommand(int32_t id) {
  // The id is signed, so both ends are checked before it indexes the table.
  if (id < 0 || id > kLastCommandId) {
    NoSuchCommand(CommandCall{});
    return;
  }
  const CommandRow &row = kCommandRows[id];
  CommandCall call;
  call.id = id;
  switch (row.argument) {
    case Argument::None:
      break;
    case Argument::Object:
      call.object = ObjectArgumentOrCurrent(row.category);
      // Handlers such as Delete use call.object without testing it, so a 0 must end the command
      // here.
      if (call.object == 0) return;
      break;
    case Argument::ClassWord:
      // With no class word the object is 1, which stands for every class.
      call.object = ReadObjectArgument(kClassClassObject, kAllClassesObject);
      if (call.object == 0) return;
      break;
    case Argument::RestOfLine:
      call.text = ReadRestOfInput(0);
      break;
  }
  // The slot is looked up at each call, so a newly installed handler serves the very next command.
  CommandHandler handler = row.own != nullptr ? row.own : gHandlers.*row.installed;
  handler(call);
}

// Only writes the message; a caller that also wants the rest of the line gone must read it itself.
void UnsupportedCommand() {
  WriteCatalogueText(kPromptLead);
  WriteCatalogueText(kUnsupportedCommandText);
  EndOutputLine();
}

bool QuitFlag() { return gQuitFlag; }
// An ended session stays ended, with its first cause: a later Quit or
// Close of the top module (statements still run for a host that sends
// them) and a declined one change neither. Only a new start clears it.
void SetQuitFlag(bool on, SessionEnd cause) {
  if (!on) return;
  // Must come before the flag is set, or the cause would never be stored. After a Quit followed by
  // a close of the top module, the cause is still the Quit's and the count has gone up by 2.
  if (!gQuitFlag) gSessionEnd = cause;
  gQuitFlag = true;
  ++gQuitCount;
}
void ClearQuitFlag() {
  gQuitFlag = false;
  gSessionEnd = SessionEnd::None;
}
SessionEnd SessionEndCause() { return gSessionEnd; }
uint32_t QuitCount() { return gQuitCount; }

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const CommandHandlers kRegisteredDefaults = Defaults();
// A new installable command needs its slot in CommandHandlers, a row that names it, and an entry
// in this list.
const bool kListed = RegisterServiceTable(
    "CommandHandlers", &gHandlers, &kRegisteredDefaults, sizeof(CommandHandlers),
    {
     VOSK_SERVICE_SLOT(CommandHandlers, quit),
     VOSK_SERVICE_SLOT(CommandHandlers, writeObjects),
     VOSK_SERVICE_SLOT(CommandHandlers, readFile),
     VOSK_SERVICE_SLOT(CommandHandlers, listObjects),
     VOSK_SERVICE_SLOT(CommandHandlers, show),
     VOSK_SERVICE_SLOT(CommandHandlers, printObjectText),
     VOSK_SERVICE_SLOT(CommandHandlers, value),
     VOSK_SERVICE_SLOT(CommandHandlers, related),
     VOSK_SERVICE_SLOT(CommandHandlers, select),
     VOSK_SERVICE_SLOT(CommandHandlers, memoryStatistics),
     VOSK_SERVICE_SLOT(CommandHandlers, tree),
     VOSK_SERVICE_SLOT(CommandHandlers, evaluationTimes),
     VOSK_SERVICE_SLOT(CommandHandlers, sendText),
     VOSK_SERVICE_SLOT(CommandHandlers, editLink),
     VOSK_SERVICE_SLOT(CommandHandlers, channel),
     VOSK_SERVICE_SLOT(CommandHandlers, save),
     VOSK_SERVICE_SLOT(CommandHandlers, allRelated),
     VOSK_SERVICE_SLOT(CommandHandlers, banner),
     VOSK_SERVICE_SLOT(CommandHandlers, printObjectValue),
     VOSK_SERVICE_SLOT(CommandHandlers, open),
     VOSK_SERVICE_SLOT(CommandHandlers, leave),
     VOSK_SERVICE_SLOT(CommandHandlers, hook45),
     VOSK_SERVICE_SLOT(CommandHandlers, move),
     VOSK_SERVICE_SLOT(CommandHandlers, markVariables),
     VOSK_SERVICE_SLOT(CommandHandlers, hook50),
     VOSK_SERVICE_SLOT(CommandHandlers, echoText),
     VOSK_SERVICE_SLOT(CommandHandlers, close),
     VOSK_SERVICE_SLOT(CommandHandlers, addModule),
     VOSK_SERVICE_SLOT(CommandHandlers, launch),
     VOSK_SERVICE_SLOT(CommandHandlers, version),
     VOSK_SERVICE_SLOT(CommandHandlers, obfuscated),
     VOSK_SERVICE_SLOT(CommandHandlers, browseMode),
    });
}  // namespace
}  // namespace vosk
