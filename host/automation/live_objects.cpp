// live_objects.cpp - cutting the live automation objects loose from the
// model of an engine that shuts down.
#include "host/automation/live_objects.h"

#include "host/automation/qv_index.h"
#include "host/automation/qv_object.h"
#include "host/automation/qv_table.h"

namespace vosk {

void DetachLiveAutomationObjects() {
  for (QVObject *object : LiveObjects<QVObject>::All()) object->Detach();
  for (QVTable *table : LiveObjects<QVTable>::All()) table->Detach();
  for (QVIndex *index : LiveObjects<QVIndex>::All()) index->Detach();
}

}  // namespace vosk
