// service_tables_snapshot.h - keeps every registered table of service slots,
// the built-in family slots and the message services as they are, and puts
// them back: a test that starts the whole engine connects every layer, and
// the tests after it expect the slots they found.
#ifndef VOSK_TESTS_SUPPORT_SERVICE_TABLES_SNAPSHOT_H
#define VOSK_TESTS_SUPPORT_SERVICE_TABLES_SNAPSHOT_H

#include <vector>

#include "evaluator/builtin_families.h"
#include "runtime/message_services.h"

namespace vosk::test {

class ServiceTablesSnapshot {
 public:
  ServiceTablesSnapshot();  // takes the snapshot
  ServiceTablesSnapshot(const ServiceTablesSnapshot &) = delete;
  ServiceTablesSnapshot &operator=(const ServiceTablesSnapshot &) = delete;
  // Puts every slot back as it was when the snapshot was taken.
  void Restore() const;

 private:
  // One byte copy per registered table, in registration order: their slots
  // are plain function pointers.
  std::vector<std::vector<unsigned char>> tables_;
  std::vector<BuiltinFamilyEvaluator> families_;
  MessageServices messages_;
};

}  // namespace vosk::test

#endif
