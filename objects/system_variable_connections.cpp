/*
** system_variable_connections.cpp - installing the system variables, the
** option flags, the object selection and the ambiguous-name listing into
** the seams the other layers left for them.
*/
#include "objects/system_variable_connections.h"

#include "functions/probability/sampler_services.h"
#include "objects/identifier_lookup.h"
#include "objects/index_elements.h"
#include "objects/object_queries.h"
#include "objects/object_store_hooks.h"
#include "objects/object_store_services.h"
#include "objects/system_variables.h"
#include "objects/value_text_attribute.h"
#include "runtime/file_services.h"
#include "runtime/format_services.h"
#include "runtime/tex_services.h"
#include "scripts/channel_services.h"

namespace vosk {

namespace {

// Puts this layer's functions into the service tables other layers call through, and can take them
// out again. Small adapters give the system variable and option flag functions the signatures the
// slots expect. Installation saves each table as it stood in one shared record, then overwrites
// selected slots; removal writes only those slots back, so changes made to other slots in between
// survive. The record's installed flag pairs the two calls, and after a removal a new installation
// saves afresh.
struct Replaced {
  bool installed = false;
  ObjectStoreServices store{};
  ObjectStoreHooks hooks{};
  FormatServices format{};
  SamplerServices sampler{};
  TexServices tex{};
  ChannelServices channels{};
  FileServices files{};
  AmbiguousNameLister lister = nullptr;
  SystemVariableExchange exchange = nullptr;
};
Replaced gSaved;

// Reads the stored whole number, so a fraction is gone: variable 25 set to 1.7 gives 1.0 here.
double VariableAsDouble(int32_t n) { return GetSystemVariable(n); }
int32_t VariableForFiles(int n) { return GetSystemVariable(n); }
int32_t SeparatorStyle() { return GetSystemVariable(kSeparatorStyleVariable); }
bool OptionBit(int32_t bit) { return TestOptionFlag(bit); }
bool ChannelOptionBit(int bit) { return TestOptionFlag(bit); }
// Binds the first argument to the Self word and drops the result, as the slot returns nothing.
void ReplaceSelfWord(Value &value, ObjectId object) { (void)ReplaceObjectReference(SelfWordObject(), object, value); }
// A value stored as a definition text is printed with the settings that
// make it read back (full digits, tables as Table calls).
int32_t ExchangeVariable(int32_t n, int32_t value) {
  // Read before the write so the caller can restore it: with variable 41 at 0, exchanging in 5
  // returns 0. The write runs the number's side effects and checks no maximum.
  const int32_t previous = GetSystemVariable(n);
  SetSystemVariableNumber(n, value);
  return previous;
}

}  // namespace

void InstallSystemVariableServices() {
  // Without this guard a second call would save this layer's own functions as the replaced ones,
  // and removal could no longer bring the earlier ones back.
  if (gSaved.installed) return;
  gSaved.installed = true;

  ObjectStoreServices store = TheObjectStoreServices();
  store.systemVariable = VariableAsDouble;
  store.optionFlag = OptionBit;
  store.assignSystemVariable = AssignSystemVariable;
  store.replaceObjectReference = ReplaceSelfWord;
  gSaved.store = InstallObjectStoreServices(store);

  ObjectStoreHooks hooks = TheObjectStoreHooks();
  hooks.selectObject = SelectCurrentObject;
  gSaved.hooks = InstallObjectStoreHooks(hooks);

  gSaved.format = CurrentFormatServices();
  CurrentFormatServices().systemVariable = GetSystemVariable;

  gSaved.sampler = CurrentSamplerServices();
  CurrentSamplerServices().systemVariable = VariableAsDouble;
  CurrentSamplerServices().setSystemVariable = SetSystemVariableNumber;

  gSaved.tex = CurrentTexServices();
  CurrentTexServices().separatorVariable = SeparatorStyle;

  gSaved.channels = InstalledChannelServices();
  InstalledChannelServices().optionFlag = ChannelOptionBit;

  gSaved.files = Services();
  Services().systemVariable = VariableForFiles;

  gSaved.lister = InstallAmbiguousNameLister(ListMatchingObjects);
  gSaved.exchange = InstallSystemVariableExchange(ExchangeVariable);
}

void UninstallSystemVariableServices() {
  // Before an installation gSaved holds no saved functions, and after a removal only old ones;
  // neither may be written back.
  if (!gSaved.installed) return;
  gSaved.installed = false;
  ObjectStoreServices store = TheObjectStoreServices();
  store.systemVariable = gSaved.store.systemVariable;
  store.optionFlag = gSaved.store.optionFlag;
  store.assignSystemVariable = gSaved.store.assignSystemVariable;
  store.replaceObjectReference = gSaved.store.replaceObjectReference;
  (void)InstallObjectStoreServices(store);
  ObjectStoreHooks hooks = TheObjectStoreHooks();
  hooks.selectObject = gSaved.hooks.selectObject;
  (void)InstallObjectStoreHooks(hooks);
  // These accessors give the live tables, so assigning the slot is enough, with no install call.
  CurrentFormatServices().systemVariable = gSaved.format.systemVariable;
  CurrentSamplerServices().systemVariable = gSaved.sampler.systemVariable;
  CurrentSamplerServices().setSystemVariable = gSaved.sampler.setSystemVariable;
  CurrentTexServices().separatorVariable = gSaved.tex.separatorVariable;
  InstalledChannelServices().optionFlag = gSaved.channels.optionFlag;
  Services().systemVariable = gSaved.files.systemVariable;
  (void)InstallAmbiguousNameLister(gSaved.lister);
  (void)InstallSystemVariableExchange(gSaved.exchange);
}

}  // namespace vosk
