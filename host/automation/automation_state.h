// automation_state.h - what the four automation classes share: the
// automation-wide state, the error texts, the begin- and end-call steps
// and the conversions between automation texts and engine texts.
//
// One instance of the state serves the whole library; every automation
// object reports through it, so a host reads the outcome of the most
// recent member of any object. It is used only from the thread that made
// the engine objects.
#ifndef VOSK_HOST_AUTOMATION_AUTOMATION_STATE_H
#define VOSK_HOST_AUTOMATION_AUTOMATION_STATE_H

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/name_text.h"
#include "runtime/tex.h"
#include "vosk/com.h"

namespace vosk {

class QVEngine;

struct AutomationState {
  void *engineHandle = nullptr;        // the flat C API handle of every call
  QVEngine *currentEngine = nullptr;   // the most recently made engine object
  int16_t errorCode = 0;               // index into the error texts
  std::string outputText;              // output captured after the last call
  std::string logText;                 // the transaction log
  int16_t photoFlag = 0;
  bool openingModel = false;           // QVEngine OpenModel runs the engine's open
  bool openOutputCaptured = false;     // a message was captured during an open
  int32_t liveEngineCount = 0;         // engine objects made by the factory
  int32_t serverLockCount = 0;         // the factory's lock count
};

AutomationState &TheAutomationState();

// The error codes the members set themselves.
enum AutomationCode : int16_t {
  kAutoStatementError = 4,  // a command error, as the engine's own code 4
  kAutoUninitialized = 20,
  kAutoBadParameter = 21,
  kAutoValueNotInIndex = 22,
  kAutoIllegalIndexPosition = 23,
  kAutoWrongArrayType = 24,
  kAutoNoArrayData = 25,
  kAutoNoArrayAccess = 26,
  kAutoNoUpperBound = 27,
  kAutoEmptyArray = 28,
  kAutoPositionOutOfRange = 29,
  kAutoBadAddress = 30,
  kAutoWrongDimensions = 31,
  kAutoAborted = 32,
  kAutoNoDimensionIndex = 32,
  kAutoBadDimensionNumber = 33,
  kAutoNoDefinitionTable = 34,
  kAutoNoAttribute = 35,
  kAutoNoAttributeToSet = 36,
  kAutoNoResult = 37,
  kAutoNoResultTable = 38,
  kAutoNotFound = 39,
  kAutoNoArrayMade = 40,
  kAutoInvalidName = 41,
  kAutoNameInUse = 42,
  kAutoNoCurrentModule = 43,
  kAutoModuleNotSet = 44,
  kAutoModelNotCreated = 45,
  kAutoNotSaved = 46,
  kAutoIllegalCommand = 47,
  kAutoInvalidClass = 48,
  kAutoNoModelToSave = 49,
  kAutoWrongShape = 50,
  kAutoBadPosition = 51,
  kAutoNotADimension = 52,
  kAutoNoMemory = 53,
};

// The text of an error code 0 to 53 (empty for the codes without one and
// for any other number).
std::u16string_view AutomationErrorText(int32_t code);

// The begin-call reset of QVIndex, QVObject and QVTable members: the error
// state, the engine's output and OutputText cleared, the code 0.
void ClearAutomationState();

// The end-call step of QVObject and QVTable members: the engine's code
// (0 when skipCode), then the whole output in one piece, leading blanks
// and control characters skipped, lone LF widened, "~" as blanks and
// trailing white space removed, into OutputText. Tables keep the leading
// characters.
void CaptureMemberOutput(bool skipCode, bool keepLeading = false);

// The normalisations of the two captures, on their own.
std::string EngineOutputForHost(std::string_view raw);
std::string MemberOutputForHost(std::string_view raw, bool keepLeading = false);

// Text conversions between automation texts and engine texts.
// The identifier form: trailing blanks, TABs and NULs dropped, at most 20
// characters, a-z upper-cased.
NameText BstrToNameText(com::BSTR text);
// An identifier with its trailing blanks dropped.
com::BSTR NameTextToBstr(const NameText &name);
com::BSTR TexToBstr(const Tex &text);
Tex BstrToTex(com::BSTR text);
// Every "/" of an 8-bit path becomes "\".
std::string FixPathSeparators(std::string path);

// The command error the members report for a name nothing has: the
// catalogue's "means nothing" message for the name in display form.
void ReportUnknownName(const NameText &name);

// A fresh BSTR; E_OUTOFMEMORY is thrown as std::bad_alloc when none can be
// had (the member boundary turns it into the call's result).
com::BSTR NewBstr(std::u16string_view text);
com::BSTR NewBstrFromAnsi(std::string_view text);

}  // namespace vosk

#endif
