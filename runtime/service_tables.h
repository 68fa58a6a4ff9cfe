// service_tables.h - helper shared by the tables of service hooks through
// which a lower layer calls services that a higher layer installs later.
#ifndef VOSK_RUNTIME_SERVICE_TABLES_H
#define VOSK_RUNTIME_SERVICE_TABLES_H

namespace vosk {

// A hook left null by the installer takes the table's default, so a table
// in force never holds a null member.
template <class Hook>
void FillDefault(Hook &member, Hook fallback) {
  if (member == nullptr) member = fallback;
}

}  // namespace vosk

#endif
