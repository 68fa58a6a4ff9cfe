/*
** recording_host.h - the PluginHost the support library and the plug-ins'
** entry points are tested against: it answers a chosen interface version,
** hands out ids, counts the blocks of its allocator and records the calls
** a plug-in makes with their arguments.
*/
#ifndef VOSK_TESTS_PLUGIN_SUPPORT_RECORDING_HOST_H
#define VOSK_TESTS_PLUGIN_SUPPORT_RECORDING_HOST_H

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "recording_host_base.h"

namespace vosk::test {

// Stands in for the engine by writing the calls it receives to a log, in order, and answering them
// from public fields that a test sets beforehand. Definitions pass through Grant, which keeps the
// callback so that a test can run the plug-in's function later, and draws ids from the counter
// that new libraries also use. Blocks from Allocate stay in liveBlocks until Free removes them, so
// whatever remains there has not been released.
class RecordingHost : public RecordingHostBase {
 public:
  int32_t version = kPluginInterfaceVersion;
  ObjectId nextId = 100;             // ids handed out in order
  std::set<std::string> refused;     // names whose definition answers 0
  int32_t argumentCount = 0;         // ArraySize of any array
  std::map<int32_t, int32_t> elementKinds;  // GetElementKind by position (else Empty)
  std::map<std::string, PluginFunction> callbacks;
  std::set<void *> liveBlocks;
  // Set before failAllocations is looked at, so the requested size is known for a failed
  // allocation too.
  size_t lastAllocation = 0;
  bool failAllocations = false;      // Allocate answers null

  // Releases what the plug-in left allocated, so a test that leaves blocks live on purpose does
  // not leak them itself.
  ~RecordingHost() override {
    for (void *block : liveBlocks) std::free(block);
  }

  int32_t InterfaceVersion() override {
    Record("InterfaceVersion");
    return version;
  }
  ObjectId DefineFunction(const char *name, const char *signature, PluginFunction callback,
                          const char *) override {
    Record(std::string("DefineFunction(") + name + "," + signature + ")");
    return Grant(name, callback);
  }
  // The declaration is not logged, so a test that cares about it or the description has to
  // override this method.
  ObjectId DefineFunctionByDeclaration(const char *name, const char *, PluginFunction callback,
                                       const char *) override {
    Record(std::string("DefineFunctionByDeclaration(") + name + ")");
    return Grant(name, callback);
  }
  void DeleteFunction(ObjectId id) override { Record("DeleteFunction(" + std::to_string(id) + ")"); }
  void SetAttribute(ObjectId id, int32_t attribute, Value value) override {
    // Only numbers are shown by value, with six decimals, as in 2.000000; other values appear as
    // their kind.
    const std::string shown = value.kind == kNumber ? std::to_string(value.payload.number) : "kind " + std::to_string(value.kind);
    Record("SetAttribute(" + std::to_string(id) + "," + std::to_string(attribute) + "," + shown + ")");
  }
  void SetAttributeText(ObjectId id, int32_t attribute, const char *text) override {
    Record("SetAttributeText(" + std::to_string(id) + "," + std::to_string(attribute) + "," + text + ")");
  }
  void RegisterPluginObject(ObjectId id, int16_t tag) override {
    Record("RegisterPluginObject(" + std::to_string(id) + "," + std::to_string(tag) + ")");
  }
  void AssignBuiltinLibrary(ObjectId id, int32_t library) override {
    Record("AssignBuiltinLibrary(" + std::to_string(id) + "," + std::to_string(library) + ")");
  }
  ObjectId NewPluginLibrary(const char *title, const char *identifier, const char *description) override {
    Record(std::string("NewPluginLibrary(") + title + "," + identifier + "," + description + ")");
    return nextId++;
  }
  void AddToLibrary(ObjectId id, ObjectId library) override {
    Record("AddToLibrary(" + std::to_string(id) + "," + std::to_string(library) + ")");
  }
  Value MakeNumber(double number) override {
    Record("MakeNumber");
    Value v;
    v.kind = kNumber;
    v.payload.number = number;
    return v;
  }
  void *Allocate(size_t bytes) override {
    Record("Allocate");
    lastAllocation = bytes;
    if (failAllocations) return nullptr;
    void *block = std::malloc(bytes);
    liveBlocks.insert(block);
    return block;
  }
  void Free(void *block) override {
    Record("Free");
    // The extra entry marks a pointer that Allocate did not hand out or that was already released.
    // Null counts as unknown too, and std::free ignores it.
    if (liveBlocks.erase(block) == 0) Record("FreeOfUnknownBlock");
    std::free(block);
  }
  void ReleaseObjectRef(ObjectId id) override { Record("ReleaseObjectRef(" + std::to_string(id) + ")"); }
  int32_t ArraySize(ArrayRef) override {
    Record("ArraySize");
    return argumentCount;
  }
  int32_t GetElementKind(ArrayRef, int32_t position) override {
    Record("GetElementKind(" + std::to_string(position) + ")");
    // Uses find rather than operator[], which would add an entry for each position asked about.
    auto it = elementKinds.find(position);
    return it == elementKinds.end() ? kEmpty : it->second;
  }

 private:
  ObjectId Grant(const char *name, PluginFunction callback) {
    // Stored for refused names as well, so a callback being present does not mean the definition
    // succeeded.
    callbacks[name] = callback;
    // A refusal uses up no id: with the counter at 101 and the second of three names refused, the
    // answers are 101, 0 and 102.
    return refused.count(name) ? 0 : nextId++;
  }
};

}  // namespace vosk::test

#endif
