/*
** local_connections.cpp - installing the local declarations and
** INDEXLOCAL at engine start.
*/
#include "evaluator/local_connections.h"

#include "evaluator/builtin_families.h"
#include "evaluator/local_indexes.h"
#include "evaluator/local_variables.h"

namespace vosk {
namespace {

// Swaps two evaluators into the built-in family table and later puts the earlier ones back;
// gSaved, shared by both steps, holds the replaced pointers and whether an installation is in
// force.
struct Saved {
  bool installed = false;
  BuiltinFamilyEvaluator declaration = nullptr;
  BuiltinFamilyEvaluator indexLocal = nullptr;
};
Saved gSaved;

}  // namespace

void LocalDeclarationFamily(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode) {
  EvalLocalDeclaration(id, call, args, mode, result);
}

void IndexLocalFamily(int32_t, const Value &call, const Value &, Value &result, int32_t mode) {
  EvalIndexLocal(call, mode, result);
}

void InstallLocalEvaluation() {
  const bool first = !gSaved.installed;
  gSaved.installed = true;
  const BuiltinFamilyEvaluator declaration =
      InstallBuiltinFamily(BuiltinFamily::kLocalDeclaration, LocalDeclarationFamily);
  const BuiltinFamilyEvaluator indexLocal = InstallBuiltinFamily(BuiltinFamily::kIndexLocal, IndexLocalFamily);
  // On a repeated call the returned evaluators are the ones installed here before; saving them
  // would lose the originals that UninstallLocalEvaluation must restore.
  if (!first) return;
  gSaved.declaration = declaration;
  gSaved.indexLocal = indexLocal;
}

void UninstallLocalEvaluation() {
  // Without this test, a call before any installation would put null pointers in the table.
  if (!gSaved.installed) return;
  gSaved.installed = false;
  (void)InstallBuiltinFamily(BuiltinFamily::kLocalDeclaration, gSaved.declaration);
  (void)InstallBuiltinFamily(BuiltinFamily::kIndexLocal, gSaved.indexLocal);
}

}  // namespace vosk
