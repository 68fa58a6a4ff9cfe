// waiting_services.cpp - the one list of slots that wait for their owners.
//
// Each row names the table, the slot and what will own it. Until then the
// slot's stand-in reports that the function or command is not available
// ("This built-in function cannot be evaluated", "This command is not
// supported by this engine") or, for notifications nobody listens to yet,
// does nothing.
#include "host/waiting_services.h"

#include <iterator>

namespace vosk {

namespace {

const WaitingSlot kWaiting[] = {
    // Display, save, output-file and utility commands.
    {"CommandHandlers", "quit", "the Quit command"},
    {"CommandHandlers", "writeObjects", "the commands that write listed objects to a file"},
    {"CommandHandlers", "readFile", "the Read command"},
    {"CommandHandlers", "listObjects", "the List command"},
    {"CommandHandlers", "show", "the Show command"},
    {"CommandHandlers", "printObjectText", "the command that prints an object's text"},
    {"CommandHandlers", "value", "the Value command"},
    {"CommandHandlers", "related", "the Related command"},
    {"CommandHandlers", "select", "the Select command"},
    {"CommandHandlers", "memoryStatistics", "the memory statistics command"},
    {"CommandHandlers", "tree", "the Tree command"},
    {"CommandHandlers", "evaluationTimes", "the evaluation times command"},
    {"CommandHandlers", "sendText", "the send-text command"},
    {"CommandHandlers", "channel", "the output-file (log and transcript) commands"},
    {"CommandHandlers", "save", "the Save command"},
    {"CommandHandlers", "allRelated", "the AllRelated command"},
    {"CommandHandlers", "banner", "the Banner command"},
    {"CommandHandlers", "open", "the Open command"},
    {"CommandHandlers", "hook45", "the window command 45"},
    {"CommandHandlers", "move", "the Move command"},
    {"CommandHandlers", "markVariables", "the command that marks variables"},
    {"CommandHandlers", "hook50", "the window commands 50 and 51"},
    {"CommandHandlers", "echoText", "the echo commands"},
    {"CommandHandlers", "close", "the Close command"},
    {"CommandHandlers", "launch", "the Launch command"},
    {"CommandHandlers", "browseMode", "the browse-mode command"},
    {"ModuleServices", "showObject", "ShowObject of the display commands"},
    {"ModuleServices", "quitCommand", "the Quit command"},
    {"StatementServices", "showObject", "ShowObject of the display commands"},
    {"StatementServices", "valueCommand", "ValueCommand of the display commands"},

    // Built-in families of array and probability functions still to build.
    {"BuiltinFamily", "kMatrixFunction", "the matrix functions (built-ins 75-78)"},
    {"BuiltinFamily", "kCumulateGroup", "the cumulate group (built-ins 42, 43, 88)"},
    {"BuiltinFamily", "kChanceDistGroup", "ChanceDist and the probability tables"},
    {"BuiltinFamily", "kDistributionGroup", "Beta, Triangular and Bernoulli (built-ins 21, 73, 74)"},
    {"BuiltinFamily", "kSampler", "the continuous and discrete distributions (built-ins 97-106)"},
    {"EvaluationCollaborators", "assignAttributeOf", "AssignAttributeOf of the attribute functions"},
    {"ArrayBlockServices", "densityCurveKernel", "DensityCurveKernel (table-distribution kernel 60)"},
    {"ArrayBlockServices", "cumulativeCurveKernel", "CumulativeCurveKernel (table-distribution kernel 61)"},

    // Plug-ins, the optimizer, console processes and the automation server.
    {"StartupHooks", "loadRegisteredPlugins", "the plug-in manager"},
    {"StartupHooks", "unloadPlugins", "the plug-in manager"},
    {"CallServices", "callPluginFunction", "calls of plug-in functions"},
    {"CallServices", "runConsoleProcess", "the console-process built-in"},
    {"IndexElementHooks", "functionListFlag", "PluginFunctionListFlag of the plug-in host"},
    {"ObjectStoreHooks", "notifyObjectRemoved", "the plug-in host's object notifications"},
    {"ObjectStoreHooks", "notifyObjectRenamed", "the plug-in host's object notifications"},
    {"MessageServices", "automationCaptureOn", "the automation server's capture switch"},
    {"MessageServices", "captureEngineErrorOnce", "the automation server's error capture"},
};

}  // namespace

std::span<const WaitingSlot> WaitingSlots() { return {kWaiting, std::size(kWaiting)}; }

}  // namespace vosk
