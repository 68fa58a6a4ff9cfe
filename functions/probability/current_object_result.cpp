/*
** current_object_result.cpp - CurrentObjectHasNoResult.
*/
#include "functions/probability/current_object_result.h"

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/definition_texts.h"

namespace vosk {

bool CurrentObjectHasNoResult() {
  const ObjectId object = CurrentEvalObject();
  if (object == 0) return true;
  // A stored value of any kind other than Empty, even a Warning, counts as a result; the second
  // attribute is read only when the first is Empty.
  return GetAttributeCopy(object, kAttrResult).kind == kEmpty &&
         GetAttributeCopy(object, kAttrProbResult).kind == kEmpty;
}

}  // namespace vosk
