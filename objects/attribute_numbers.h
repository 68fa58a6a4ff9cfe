/*
** attribute_numbers.h - the attribute numbers with a fixed role in the
** object store.
**
** Numbers 0 to 93 are built in, 94 to 98 are defined by a model. They are
** stored in model files and name the attribute objects (id 351 + n), so
** they must not change.
*/
#ifndef VOSK_OBJECTS_ATTRIBUTE_NUMBERS_H
#define VOSK_OBJECTS_ATTRIBUTE_NUMBERS_H

#include <cstdint>

namespace vosk {

enum AttributeNumber : int32_t {
  kAttrResult = 0,             /* computed deterministic (mid) result */
  kAttrProbResult = 1,         /* computed probabilistic result */
  kAttrStepValues = 2,         /* a series' results over the Time steps */
  kAttrDefinition = 4,         /* installed (parsed) definition */
  kAttrClass = 5,              /* not stored: changes are only marked */
  kAttrIdentifier = 6,         /* not stored */
  kAttrParameters = 7,         /* parsed parameter declarations of a function */
  kAttrParameterText = 8,
  kAttrParentModule = 9,       /* an ObjectId value */
  kAttrContents = 10,          /* an OidList of a module */
  kAttrTitle = 11,
  kAttrUnits = 12,
  kAttrDescription = 13,
  kAttrDefinitionText = 14,
  kAttrInputs = 15,            /* objects the definition refers to */
  kAttrDependants = 16,        /* inverse of 15 */
  kAttrOtherInputs = 17,       /* objects the definition names in other roles */
  kAttrOtherDependants = 18,   /* inverse of 17 */
  kAttrModuleRelations = 19,   /* of a module: modules its contents refer to */
  kAttrModuleUsers = 20,       /* inverse of 19 */
  kAttrAskedForClasses = 25,   /* of an attribute object */
  kAttrHelp = 26,
  kAttrNotes = 27,
  kAttrContentsText = 28,      /* where a non-interactive text for 10 goes */
  kAttrCheck = 29,             /* parsed check expression */
  kAttrCheckText = 30,
  kAttrStoredResultText = 32,
  kAttrInvalidationStop = 33,  /* a text naming reserved word 49 stops invalidation */
  kAttrReferents = 42,         /* reference objects that target this one */
  kAttrReleasedFirst = 47,     /* its old value is released before the new one is stored */
  kAttrFileReference = 51,    /* file-reference record of an object with a file of its own */
  kAttrParameterNames = 53,    /* a function's parameter names, joined by commas */
  kAttrTarget = 59,            /* target of a reference object */
  kAttrStoredValue61 = 61,
  kAttrStoredValue62 = 62,
  kAttrElementList = 64,       /* stored element list; cached probabilistic result */
  kAttrNamedObjects = 67,      /* objects named by a stored text */
  kAttrNamedBy = 68,           /* inverse of 67 */
  kAttrSelfNamedObjects = 78,
  kAttrInheritedFlag = 86,     /* yes/no flag inherited from the parent modules */
  kAttrTimeWithChildren = 87,  /* read from the record, in seconds */
  kAttrSelfTime = 88,          /* read from the record, in seconds */
  kAttrRecursive = 89,         /* a text stored here is parsed and evaluated first */
  kAttrDiscreteness = 93,      /* what was learnt of a variable's samples; a fixed answer */
  /* The Domain (32) as the user, a host or a file gave it. Computing an
  ** object whose definition builds its own list empties 32, which also
  ** gives an index its elements; the Domain given stays here, is read back
  ** and saved as the Domain, and has no name of its own. */
  kAttrDomainAsGiven = 99,
  /* Which of 32, 64, 99 and 101 hold a text that is their value (a quoted text
  ** parsed, or a text computing left) rather than a text still to parse:
  ** one bit each, as a Number. Engine-kept, never written, no name. */
  kAttrParsedTextMarks = 100,
  /* The Statedata (64) as given, kept apart as the Domain is in 99: the
  ** same computation empties 64, which an index also takes its elements
  ** from; the Statedata given stays here, is read back and saved as the
  ** Statedata, and has no name of its own. */
  kAttrStatedataAsGiven = 101,
  /* The objects a Domain or Statedata names (an OidList): the object takes
  ** its elements, and so its values, from theirs. Kept by the upkeep of
  ** those lists whatever the definition, so that a change of a named
  ** object empties the object's results as a change of an input does.
  ** 103 is its inverse. Engine-kept, never written, no name. */
  kAttrListSources = 102,
  kAttrListUsers = 103,
};

inline constexpr int32_t kLastBuiltinAttribute = 93;

}  // namespace vosk

#endif  // VOSK_OBJECTS_ATTRIBUTE_NUMBERS_H
