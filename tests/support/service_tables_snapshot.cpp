// service_tables_snapshot.cpp - the copy and the restoring of every service
// slot.
#include "support/service_tables_snapshot.h"

#include <cstring>

#include "runtime/service_registry.h"

namespace vosk::test {

namespace {
constexpr int32_t kFamilyCount = static_cast<int32_t>(BuiltinFamily::kCount);
}  // namespace

ServiceTablesSnapshot::ServiceTablesSnapshot() : messages_(InstalledMessageServices()) {
  for (const ServiceTable &table : ServiceTables()) {
    const auto *bytes = static_cast<const unsigned char *>(table.current);
    tables_.emplace_back(bytes, bytes + table.size);
  }
  for (int32_t i = 0; i < kFamilyCount; ++i) families_.push_back(BuiltinFamilyEvaluatorOf(static_cast<BuiltinFamily>(i)));
}

void ServiceTablesSnapshot::Restore() const {
  const std::vector<ServiceTable> &tables = ServiceTables();
  for (size_t i = 0; i < tables.size() && i < tables_.size(); ++i)
    // The registry holds the live table by its address; the tables are
    // mutable globals, registered read-only only for the comparison.
    std::memcpy(const_cast<void *>(tables[i].current), tables_[i].data(), tables_[i].size());
  for (int32_t i = 0; i < kFamilyCount; ++i) InstallBuiltinFamily(static_cast<BuiltinFamily>(i), families_[i]);
  InstalledMessageServices() = messages_;
}

}  // namespace vosk::test
