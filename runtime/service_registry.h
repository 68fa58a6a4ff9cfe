// service_registry.h - every table of service slots, listed once, so that
// the engine can name each slot that still holds its stand-in after start.
//
// A lower layer calls a higher one through a table of function pointers
// whose members start on a stand-in (a default) and are replaced at engine
// start by their real owners. Each table registers itself here when its
// file is loaded: its name, the table in force, its defaults and the name
// and offset of every slot. SlotsOnDefault then compares slot by slot.
#ifndef VOSK_RUNTIME_SERVICE_REGISTRY_H
#define VOSK_RUNTIME_SERVICE_REGISTRY_H

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace vosk {

struct ServiceSlot {
  const char *name;
  size_t offset;
  // The table's own default is the slot's real owner (a function of this
  // layer or a lower one); the slot exists so that tests can stand in.
  bool ownerIsDefault = false;
};

struct ServiceTable {
  const char *name;
  const void *current;        // the table in force
  const void *defaults;       // the same table holding only its stand-ins
  size_t size;                // sizeof the table; every byte is a slot
  std::vector<ServiceSlot> slots;
};

// Registers a table; answers true so it can initialise a namespace-scope
// constant. Every slot is one function pointer; the slots must cover the
// whole table (checked when the list is read).
bool RegisterServiceTable(const char *name, const void *current, const void *defaults, size_t size,
                          std::initializer_list<ServiceSlot> slots);

// Registers a table whose slots cannot be compared as pointers (held
// functions, arrays of slots): its own check names the slots on their
// stand-ins.
bool RegisterServiceCheck(const char *name, std::vector<std::string> (*slotsOnDefault)());

// The registered tables, in registration order.
const std::vector<ServiceTable> &ServiceTables();

struct DefaultSlot {
  std::string table;
  std::string slot;
};

// Every slot that holds the same pointer as its stand-in (slots whose
// default is their owner are not stand-ins).
std::vector<DefaultSlot> SlotsOnDefault();

// Tables whose slots do not cover their size exactly: a member added to a
// table without a name here.
std::vector<std::string> IncompleteServiceTables();

}  // namespace vosk

// Registers `table` (an lvalue of struct Type) against `defaults`; the
// remaining arguments name the members, in any order.
#define VOSK_SERVICE_SLOT(Type, member) ::vosk::ServiceSlot{#member, offsetof(Type, member), false}
// A slot whose default is its real owner: never reported as waiting.
#define VOSK_OWNED_SLOT(Type, member) ::vosk::ServiceSlot{#member, offsetof(Type, member), true}

#endif
