/*
** current_module.cpp - the current module id.
*/
#include "objects/current_module.h"

namespace vosk {

namespace {
ObjectId gCurrentModule = 0;
}  // namespace

ObjectId CurrentModule() { return gCurrentModule; }
void SetCurrentModule(ObjectId id) { gCurrentModule = id; }

}  // namespace vosk
