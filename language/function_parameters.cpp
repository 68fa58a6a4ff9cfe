/*
** function_parameters.cpp - installing parameter declarations and the
** readers of a function's parameter attributes.
*/
#include "language/function_parameters.h"

#include <algorithm>
#include <optional>

#include "language/argument_checking.h"
#include "language/call_binding.h"
#include "language/parameter_declarations.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/attribute_upkeep.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/definition_changes.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

// A failed parse removes this attribute; a successful one leaves it alone and fills attribute 7
// instead.
constexpr int32_t kDefinitionAttribute = 4;
constexpr int32_t kParametersAttribute = 7;

/* A line for the user that is no reported message: written only while no
** abort is pending and confirmations are enabled. */
void WriteQualifierNote(CatalogueItem item) {
  // Held declaration reports silence the note as well, just as they keep InstallDefinition from
  // noting a failure.
  if (IsAbortFlagSet() || !ConfirmationsEnabled() || DeclarationReportsHeld()) return;
  WriteString(LoadListString(item));
  EndOutputLine();
}

}  // namespace

NameText TexToNameText(const Tex &text) {
  NameText name;
  name.Assign(text.View().substr(0, 20));
  return name;
}

void InstallDefinition(ObjectId function, const Tex &declaration) {
  if (declaration.IsEmpty()) return;
  ParameterList list;
  try {
    // The parse fills only the local list, so a throw leaves before any attribute or the parameter
    // count has been touched.
    list.FromDeclaration(declaration, function);
  } catch (const xParameterParseErr &) {
    // While reports are held the failure is not noted again, but the definition is removed either
    // way.
    if (!DeclarationReportsHeld()) NoteDeclarationOutcome(function, declaration, true);
    RemoveAttribute(function, kDefinitionAttribute);
    return;
  }
  NoteDeclarationOutcome(function, declaration, false);
  Value array;
  array.SetArray(list.AsArray());
  // Once this array is stored, InstallWaitingParameters answers false for the function, so its
  // declaration is not installed a second time by a later call.
  SetAttribute(function, kParametersAttribute, array);
  SetDerivedParameterNames(function, list.DeclarationText());
  SetParameterCount(function, static_cast<int16_t>(list.Count()));
  for (int32_t i = 1; i <= list.Count(); ++i) {
    const Value &decl = list.Parameter(i);
    if (decl.kind != kArray) continue;
    // Names are cut to 20 characters and put in upper case, so a parameter written Rate becomes
    // the local RATE.
    DefineBuiltinObject(UppercaseNameText(TexToNameText(ParameterDeclaration::Name(decl))), kClassLocalName, 0);
  }
}

bool InstallWaitingParameters(ObjectId function) {
  if (ObjectClass(function) != kClassUserFunction) return false;
  if (GetAttributeCopy(function, kParametersAttribute).kind == kArray) return false;
  const Tex declaration = GetTextAttribute(function, kAttrParameterText);
  if (declaration.IsEmpty()) return false;
  // Read before the install, because it marks where the new locals begin; read afterwards, it
  // would lie past them and they would stay behind.
  const int32_t firstNew = LocalNameCounter();
  // A fault told where the declaration was given is not told again by a
  // call that reads the function.
  std::optional<HeldDeclarationReports> held;
  // The optional lives until the function returns, so the hold covers the install below; an object
  // declared inside the if would end too early.
  if (DeclarationFaultTold(function, declaration)) held.emplace();
  InstallDefinition(function, declaration);
  RemoveClass9ObjectsFrom(firstNew);
  // True is also the answer after a parse error, so DeclaredParameters reads attribute 7 again and
  // tests its kind.
  return true;
}

// Case matters: 'd' may be left out, 'D' may not.
bool IsOptionalSignatureLetter(char letter) {
  return letter == 'X' || letter == 'Z' || letter == 'M' || letter == 'Q' || letter == 'd';
}

uint32_t RequiredArgumentCount(ObjectId function) {
  // The record's own count is read, not ParameterCount: a built-in keeps
  // its signature in attribute 7 and no count, which is no reason to ask the
  // user about the function's parameters while a call of it is read.
  const int32_t storedCount = ObjectById(function).Get().parameterCount;
  const int32_t classCode = ObjectClass(function);
  Value parameters;
  GetAttribute(function, kParametersAttribute, parameters);
  if (parameters.kind == kArray) {
    const ParameterList list(ValueAsArrayRef(parameters));
    // Only optional parameters at the end are dropped. With required, optional, required, optional
    // the result is 3, because the second stands before a required one.
    int32_t n = list.Count();
    while (n != 0 && list.Parameter(n).kind == kArray && ParameterDeclaration::IsOptional(list.Parameter(n))) --n;
    return static_cast<uint32_t>(n);
  }
  if (parameters.kind == kText) {
    // A negative stored count becomes 0 here; cast directly to unsigned it would turn into a huge
    // number of required arguments.
    if (classCode != kClassPluginFunction) return static_cast<uint32_t>(std::max(0, storedCount));
    const PStr255 letters = ValueAsText(parameters).ToPStr255();
    int32_t n = letters.Length();
    while (n != 0 && IsOptionalSignatureLetter(letters.At(n))) --n;
    // A leading '!' takes up a position but is no argument. "!IRXX" has 5 letters, loses both X to
    // give 3, and ends as 2; "!XX" ends as 0.
    if (n != 0 && letters.At(1) == '!') --n;
    return static_cast<uint32_t>(n);
  }
  return 0;
}

void ConnectDeclarationServices() {
  // Starts from a copy of the current services, so replacing two entries keeps the others as
  // installed.
  ObjectStoreServices services = TheObjectStoreServices();
  services.installDefinition = InstallDefinition;
  services.collectArrayObjectIds = CollectArrayObjectIds;
  InstallObjectStoreServices(services);
}

// Several codes may share a letter, so the code cannot be recovered from the result; an unlisted
// code gives 'a'.
char QualifierTypeLetter(int32_t code) {
  switch (code) {
    case 0: case 2: return 'I';
    case 1: return 'R';
    case 3: return 'T';
    case 4: return 'D';
    case 5: return 'P';
    case 6: case 15: return 'A';
    case 7: return 'E';
    case 8: case 13: return 'V';
    case 9: return 'O';
    case 10: return 'G';
    case 11: case 14: return 'C';
    case 12: return 'U';
    case 16: return 'W';
    case 17: case 69: return 'S';
    // Codes 58 and 59 may also write a note on each call, then evaluate like codes 0 and 4.
    case 58:
      WriteQualifierNote(kQualifierLetterNote58);
      return 'I';
    case 59:
      WriteQualifierNote(kQualifierLetterNote59);
      return 'D';
    case 63: return 'H';
    case 66: return 'e';
    default: return 'a';
  }
}

}  // namespace vosk
