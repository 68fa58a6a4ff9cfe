// plugin_model_slots.cpp - the host operations on objects, attributes,
// models, evaluation and memory (slots 38 to 62, 72 to 73, 78 to 95, 99 to
// 112 apart from those of registration and values).
//
// Built: setting attributes (44, 45), the engine's allocator (87, 88) and
// object references (99, 103), which plug-ins need to build results and to
// release what they hold. The rest stand for the operations still to come:
// each reports an internal error and answers 0 or Empty.
#include "objects/attribute_store.h"
#include "objects/object_map.h"
#include "plugins/host/plugin_host.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/pool_allocator.h"

namespace vosk {

namespace {
constexpr const char *kPendingOperation = "This plug-in host operation is not available in this engine";
}  // namespace

void ReportPendingHostOperation() { ReportCText(kPendingOperation, MessageClass::InternalError); }

void PluginHost::SetAttribute(ObjectId id, int32_t attribute, Value value) {
  if (id == 0) return;  // the value is released all the same
  vosk::SetAttribute(id, attribute, value);
}

void PluginHost::SetAttributeText(ObjectId id, int32_t attribute, const char *text) {
  if (id == 0) return;
  SetAttribute(id, attribute, MakeText(text));
}

void *PluginHost::Allocate(size_t bytes) { return OperatorNew(bytes); }
void PluginHost::Free(void *block) { OperatorDelete(block); }

void PluginHost::ReleaseObjectRef(ObjectId id) {
  if (id != 0) TheObjectMap().Release(id);
}

void PluginHost::AddObjectRef(ObjectId id) {
  try {
    TheObjectMap().AddReference(id);
  } catch (const xQuorvelException &) {
    ReportPendingHostOperation();
  }
}

// --- operations still to come ---------------------------------------------

Value PluginHost::GetObjectValue(ObjectId, uint8_t) { return ReportPendingHostOperation(), Value(); }
ObjectId PluginHost::EvaluatingObject() { return ReportPendingHostOperation(), 0; }
int32_t PluginHost::HasAttribute(ObjectId, int32_t) { return ReportPendingHostOperation(), 0; }
Value PluginHost::GetAttribute(ObjectId, int32_t) { return ReportPendingHostOperation(), Value(); }
int32_t PluginHost::GetAttributeText(ObjectId, int32_t, char *, int32_t) { return ReportPendingHostOperation(), 0; }
int32_t PluginHost::GetObjectName(ObjectId, char *, int32_t) { return ReportPendingHostOperation(), 0; }
int32_t PluginHost::Reserved46() { return ReportPendingHostOperation(), 0; }
int32_t PluginHost::Reserved47() { return ReportPendingHostOperation(), 0; }
ObjectId PluginHost::AttributeObjectId(int32_t) { return ReportPendingHostOperation(), 0; }
void PluginHost::Reserved49() { ReportPendingHostOperation(); }
ObjectId PluginHost::Reserved50(const char *, int32_t) { return ReportPendingHostOperation(), 0; }
int32_t PluginHost::GetObjectClass(ObjectId) { return ReportPendingHostOperation(), 0; }
ObjectId PluginHost::CreateObject(int32_t, const char *) { return ReportPendingHostOperation(), 0; }
void PluginHost::Reserved53() { ReportPendingHostOperation(); }
uint8_t PluginHost::Reserved57() { return ReportPendingHostOperation(), 0; }
int16_t PluginHost::Reserved58() { return ReportPendingHostOperation(), 0; }
int16_t PluginHost::Reserved59() { return ReportPendingHostOperation(), 0; }
void PluginHost::Reserved60() { ReportPendingHostOperation(); }
void PluginHost::Reserved61() { ReportPendingHostOperation(); }
void PluginHost::Reserved62() { ReportPendingHostOperation(); }
int32_t PluginHost::UsesDegrees() { return ReportPendingHostOperation(), 0; }
int32_t PluginHost::Reserved73() { return ReportPendingHostOperation(), 0; }
int32_t PluginHost::Reserved78() { return ReportPendingHostOperation(), 0; }
void PluginHost::Reserved79() { ReportPendingHostOperation(); }
void PluginHost::NewModel() { ReportPendingHostOperation(); }
void PluginHost::OpenModel(const char *) { ReportPendingHostOperation(); }
void PluginHost::CloseModel() { ReportPendingHostOperation(); }
Value PluginHost::EvaluateValue(Value, uint8_t) { return ReportPendingHostOperation(), Value(); }
uint8_t PluginHost::CallMode() { return ReportPendingHostOperation(), 0; }
void *PluginHost::ObjectTable() { return ReportPendingHostOperation(), nullptr; }
Value PluginHost::GetIndexElements(ObjectId) { return ReportPendingHostOperation(), Value(); }
double PluginHost::NaN() { return ReportPendingHostOperation(), 0.0; }
double PluginHost::Infinity() { return ReportPendingHostOperation(), 0.0; }
uint8_t PluginHost::ObfuscatedModelRead() { return ReportPendingHostOperation(), 0; }
int32_t PluginHost::Reserved93() { return ReportPendingHostOperation(), 0; }
Value PluginHost::ParseText(const char *) { return ReportPendingHostOperation(), Value(); }
int32_t PluginHost::IsAborted() { return ReportPendingHostOperation(), 0; }
ObjectId PluginHost::ValueToObjectId(const Value *) { return ReportPendingHostOperation(), 0; }
void PluginHost::SetDeferredErrorFlag() { ReportPendingHostOperation(); }
int32_t PluginHost::WarningsEnabled() { return ReportPendingHostOperation(), 0; }
int32_t PluginHost::Reserved105() { return ReportPendingHostOperation(), 0; }
Tex PluginHost::ResolvePath(const char *, const char *) { return ReportPendingHostOperation(), Tex(); }
ObjectId PluginHost::CurrentEvalObject() { return ReportPendingHostOperation(), 0; }
ObjectId PluginHost::ParsingObject() { return ReportPendingHostOperation(), 0; }
void PluginHost::SetComputedValue(ObjectId, const Value *, int32_t) { ReportPendingHostOperation(); }
void PluginHost::SetCallArgument(int32_t, const Value *) { ReportPendingHostOperation(); }

}  // namespace vosk
