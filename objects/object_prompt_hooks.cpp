/*
** object_prompt_hooks.cpp - the neutral object prompts.
*/
#include "objects/object_prompt_hooks.h"
#include "runtime/service_registry.h"

#include "objects/object_store_services.h"
#include "runtime/service_tables.h"

namespace vosk {

namespace {

// Keeps the one table of prompt functions that callers reach through TheObjectPromptHooks. Until
// an install, both object prompts answer 0 and the yes/no prompt really asks, through
// seam::AskYesNo.
ObjectId NoObjectByDefault(int32_t, const PStr255 &) { return 0; }
ObjectId NoObjectGiven(int32_t, const PStr255 &, ObjectId) { return 0; }
bool AskTheQuestion(const PStr255 &prompt, bool defaultYes) { return seam::AskYesNo(prompt, defaultYes); }

constexpr ObjectPromptHooks kDefaults = {NoObjectByDefault, NoObjectGiven, AskTheQuestion};
ObjectPromptHooks gHooks = kDefaults;

}  // namespace

ObjectPromptHooks &TheObjectPromptHooks() { return gHooks; }

ObjectPromptHooks InstallObjectPromptHooks(const ObjectPromptHooks &hooks) {
  // Copied before the overwrite, so that installing it again restores the earlier set.
  const ObjectPromptHooks previous = gHooks;
  ObjectPromptHooks h = hooks;
  // Null members fall back to kDefaults, not to the hooks in force: installing promptForObject
  // alone resets the other two.
  FillDefault(h.promptForObjectDefault, kDefaults.promptForObjectDefault);
  FillDefault(h.promptForObject, kDefaults.promptForObject);
  FillDefault(h.readYesNoArgument, kDefaults.readYesNoArgument);
  // Overwritten in place, so references already handed out and the address registered below see
  // the new hooks.
  gHooks = h;
  return previous;
}

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "ObjectPromptHooks", &gHooks, &kDefaults, sizeof(ObjectPromptHooks),
    {
     VOSK_SERVICE_SLOT(ObjectPromptHooks, promptForObjectDefault),
     VOSK_SERVICE_SLOT(ObjectPromptHooks, promptForObject),
     VOSK_SERVICE_SLOT(ObjectPromptHooks, readYesNoArgument),
    });
}  // namespace
}  // namespace vosk
