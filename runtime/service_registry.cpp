// service_registry.cpp - the list of service tables and the comparison of
// each slot with its stand-in.
#include "runtime/service_registry.h"

#include <cstring>

namespace vosk {

namespace {

// Built on first use: tables register from their files' initialisers, in
// an order the linker chooses.
std::vector<ServiceTable> &Tables() {
  static std::vector<ServiceTable> tables;
  return tables;
}

struct ServiceCheck {
  const char *name;
  std::vector<std::string> (*slotsOnDefault)();
};

// Kept apart from the tables because these entries have no offsets to compare; the coverage test
// in IncompleteServiceTables does not look at them.
std::vector<ServiceCheck> &Checks() {
  static std::vector<ServiceCheck> checks;
  return checks;
}

}  // namespace

bool RegisterServiceCheck(const char *name, std::vector<std::string> (*slotsOnDefault)()) {
  Checks().push_back(ServiceCheck{name, slotsOnDefault});
  return true;
}

// Only the pointers are stored, so the name and both tables must outlive the registry; a slot
// replaced after registration is seen, since current is read at each query. The slot list itself
// is copied.
bool RegisterServiceTable(const char *name, const void *current, const void *defaults, size_t size,
                          std::initializer_list<ServiceSlot> slots) {
  Tables().push_back(ServiceTable{name, current, defaults, size, std::vector<ServiceSlot>(slots)});
  return true;
}

const std::vector<ServiceTable> &ServiceTables() { return Tables(); }

std::vector<DefaultSlot> SlotsOnDefault() {
  std::vector<DefaultSlot> found;
  for (const ServiceTable &table : Tables()) {
    for (const ServiceSlot &slot : table.slots) {
      if (slot.ownerIsDefault) continue;
      const auto *now = static_cast<const unsigned char *>(table.current) + slot.offset;
      const auto *stand = static_cast<const unsigned char *>(table.defaults) + slot.offset;
      // Compares the stored pointer bytes, so the slot's function type need not be known here.
      if (std::memcmp(now, stand, sizeof(void (*)())) == 0) found.push_back({table.name, slot.name});
    }
  }
  for (const ServiceCheck &check : Checks())
    for (std::string &slot : check.slotsOnDefault()) found.push_back({check.name, std::move(slot)});
  return found;
}

std::vector<std::string> IncompleteServiceTables() {
  std::vector<std::string> incomplete;
  for (const ServiceTable &table : Tables()) {
    // One flag per byte of the table. With 8-byte pointers, a 16-byte table naming only offset 0
    // leaves bytes 8 to 15 unset and is reported.
    std::vector<bool> covered(table.size, false);
    bool ok = true;
    for (const ServiceSlot &slot : table.slots) {
      // Must precede the marking loop, which would otherwise index past the end of covered.
      if (slot.offset + sizeof(void (*)()) > table.size) {
        ok = false;
        break;
      }
      for (size_t i = 0; i < sizeof(void (*)()); ++i) {
        // A byte already marked means two slots overlap or one member was named twice.
        if (covered[slot.offset + i]) ok = false;
        covered[slot.offset + i] = true;
      }
    }
    for (bool c : covered) ok = ok && c;
    if (!ok) incomplete.emplace_back(table.name);
  }
  return incomplete;
}

}  // namespace vosk
