/*
** function_parameters.h - a function's parameters as object attributes:
** installing a declaration text, the count of required leading arguments,
** and the signature letters of optional arguments and of qualifier codes.
**
** A user-defined or plug-in function keeps its declaration text as written
** in attribute 8; installed, attribute 7 holds the ParameterList (or, for a
** plug-in registered by letters, a text of signature letters), attribute 53
** the parameter names joined by commas, and the record's parameter count
** the number of parameters.
*/
#ifndef VOSK_LANGUAGE_FUNCTION_PARAMETERS_H
#define VOSK_LANGUAGE_FUNCTION_PARAMETERS_H

#include <cstdint>

#include "runtime/name_text.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Installs a declaration into attributes 7 and 53, the parameter count and
** the parameter locals 1..n (the caller has cleared the locals). The empty
** text changes nothing; a declaration error is reported and removes the
** function's definition (attribute 4), leaving 7, 53 and the count. */
void InstallDefinition(ObjectId function, const Tex &declaration);
/* While a file is read, a user function's parameter declaration waits with
** the pending definitions until the read ends. Installs a declaration that
** waits so now, as that pass would, and answers true; the parameters it
** makes local names are given back at once, so that they number no locals
** of a definition parsed meanwhile. Answers false for any other object. */
bool InstallWaitingParameters(ObjectId function);
/* The number of leading arguments a call must supply; 0 without
** attribute 7. Throws xNullDereference for an id naming no object. */
uint32_t RequiredArgumentCount(ObjectId function);
/* True for the letters whose argument may be left out: X, Z, M, Q, d. */
bool IsOptionalSignatureLetter(char letter);
/* The signature letter that evaluates an argument of a qualifier code. */
char QualifierTypeLetter(int32_t code);
/* The first 20 characters of a text, case kept, blank padded. */
NameText TexToNameText(const Tex &text);

/* Installs InstallDefinition and CollectArrayObjectIds into the object
** store's seam (engine start). */
void ConnectDeclarationServices();

}  // namespace vosk

#endif  // VOSK_LANGUAGE_FUNCTION_PARAMETERS_H
