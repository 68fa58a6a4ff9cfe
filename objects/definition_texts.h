/*
** definition_texts.h - turning definition texts and texts stored by model
** files into values in the context of their object, and the evaluation
** context.
**
** ContextObject is the object whose definition is being parsed or
** evaluated: the parser resolves names and the word for the object itself
** against it and error prefixes name it. CurrentEvalObject is the object
** whose value is being computed. Every operation that sets either saves the
** previous value and restores it, so they nest.
*/
#ifndef VOSK_OBJECTS_DEFINITION_TEXTS_H
#define VOSK_OBJECTS_DEFINITION_TEXTS_H

#include <cstdint>

#include "runtime/oid_list.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Reserved-word numbers the object store gives a meaning. */
inline constexpr int32_t kReservedWordSelf = 37;
inline constexpr int32_t kReservedWordStopInvalidation = 49;

ObjectId ContextObject();
void SetContextObject(ObjectId id);
ObjectId CurrentEvalObject();
void SetCurrentEvalObject(ObjectId id);
/* CurrentEvalObject for the reserved word that stands for the object
** itself; any other id as it is. */
ObjectId ResolveSelf(ObjectId id);
/* Set while a stored text is parsed. */
uint8_t ParsingStoredResult();
/* True while a Domain or Statedata text (or the list it gives) is parsed.
** A name there that names no object leaves the text as it was written and
** fails nothing: typed, read from a script file or from a model file, the
** name may be one made later. Its report is then the unknown-name report
** the parse keeps quiet, whether or not questions are allowed. */
bool ParsingListText();
/* True while ParseDefinitionText parses. A failed parse of a definition text
** keeps its errors whatever the input: the install that read the text
** failed, and the caller (the evaluation that needed the value, or a quiet
** install that keeps or clears them itself) must see it. */
bool ParsingDefinitionText();
/* True while ParseTextAttribute stores the value it parsed from the
** attribute's text: that write is no new text to parse. */
bool StoringParsedText(ObjectId object, int32_t attribute);

/* Parses a definition text for the object; an empty text empties the
** result and touches nothing else. The error state is cleared first, so the
** caller can tell this parse's outcome from it; after an unknown name the
** lexer keeps the state of the failed parse, for the question that offers
** to create the name. */
void ParseDefinitionText(ObjectId object, const Tex &text, Value &result, OidList &first, OidList &second);
/* No formatted literals are recognised: the result is emptied and the
** answer is false, so the caller parses the text as a definition. */
bool TryParseFormattedLiteral(ObjectId object, const Tex &text, Value &result);
bool TryParseFormattedLiteralText(ObjectId object, const Value &text, Value &result);

/* The text an attribute holds parsed as that attribute's value, stored
** nowhere; false, with parsed Empty, when the attribute holds no text. */
bool ParseAttributeText(ObjectId object, int32_t attribute, Value &parsed);
/* Parses the text an attribute holds and stores the value; with evaluate
** (attributes 0 and 1) the value is evaluated and kept as the object's
** result, or computed afresh from the definition when evaluation fails. */
void ParseTextAttribute(ObjectId object, int32_t attribute, bool evaluate);
/* Attribute 93 given as text (by a model file or the attribute statement)
** becomes the list of switches it writes; a text that is no list of
** numbers stays as it is. */
void ParseDiscretenessText(ObjectId object);
/* Converts everything a model file left as text on the object. */
void ParseStoredResults(ObjectId object);
/* A text of (word, identifier) pairs becomes the ascending list of the
** objects named; names of no object are dropped, and a text naming none
** stays as it is. */
void ParseNameListAttribute(ObjectId object, int32_t attribute, bool selfAllowed);
/* A text in attribute 59 naming an object becomes that object's id. */
void ParseReferenceText(ObjectId object);

/* A renamed object's new identifier (display form) goes into the reference
** objects whose target is still a text naming its old one, so that they
** name it when they are read again. */
void RenameInReferenceTexts(const NameText &oldName, const NameText &newName);

}  // namespace vosk

#endif  // VOSK_OBJECTS_DEFINITION_TEXTS_H
