// catalogue_addresses.h - every address of the string-list file that the
// engine reads.
//
// The file's lists and item numbers are a fixed contract between the code
// and data/quorvel.i: no (list, item) literal appears anywhere else. The
// completeness tests load the shipped file and check that every item named
// here exists and that every whole list reads to its intended end, so a
// missing text shows up as a test failure rather than a resource error at
// run time. Add new addresses to the tables below (and their texts to the
// file); keep each table sorted by list and item.
#ifndef VOSK_RUNTIME_CATALOGUE_ADDRESSES_H
#define VOSK_RUNTIME_CATALOGUE_ADDRESSES_H

#include <cstdint>

namespace vosk {

// A (list id, item from 1) address.
struct CatalogueItem {
  // Holds the list id, a number between 900 and 1040 in the item table below. The ids have gaps
  // (1011 and 1016, for instance, are not used there), so code must not walk from one id to the
  // next by adding one. Both members have the same type and are filled by position, list first, so
  // writing {2, 1000} for {1000, 2} compiles without complaint and simply names another place.
  // Brace initialisation does reject a constant above 65535, because that would be a narrowing
  // conversion.
  uint16_t list;
  // Counts from 1, so a value-initialised CatalogueItem, which is {0, 0}, matches no row of the
  // table and must not be used as a real address. An address is not a unique key either:
  // kParseTokenColon and kPrintAssignmentWord are both {1018, 33}, and kUnexpectedCharacterLead
  // and kPromptLead are both {1026, 1}. Editing the text behind such a pair changes it for both
  // uses, so look for every name with the same two numbers before rewording an item or moving it.
  uint16_t item;
};

// X(name, list, item) for every single item the code reads.
#define VOSK_CATALOGUE_ITEMS(X)                                                      \
  /* placeholders of catalogue texts (SubstituteParameter) */                        \
  X(kPlaceholderObjectName, 900, 1)                                                  \
  X(kPlaceholderSecond, 900, 2)                                                      \
  X(kPlaceholderBuiltinName, 900, 3)                                                 \
  X(kPlaceholderModuleName, 900, 4)                                                  \
  X(kPlaceholderFifth, 900, 5)                                                       \
  X(kPlaceholderWord, 900, 6)                                                        \
  /* object statements */                                                            \
  X(kProtectedAttributeText, 1000, 10)                                               \
  X(kKeepModelWithWarnings, 1000, 44)                                                \
  X(kNewerVersionModel, 1000, 47)                                                    \
  X(kModuleAlreadyLoaded, 1000, 48)                                                  \
  X(kNoFileToWriteLead, 1000, 49)                                                    \
  X(kPathTooLongLead, 1000, 50)                                                      \
  X(kDeleteConfirmation, 1000, 2)                                                    \
  X(kModuleInputBadWord, 1000, 4)                                                    \
  X(kDefaultParameterText, 1000, 5)                                                  \
  X(kClassCannotBeCreated, 1000, 6)                                                  \
  X(kCreatedConfirmation, 1000, 7)                                                   \
  X(kModuleInputEchoLead, 1000, 8)                                                   \
  X(kFunctionHasNoValue, 1000, 9)                                                    \
  X(kObjectCannotBeChanged, 1000, 11)                                                \
  X(kNoModelOpen, 1000, 22)                                                          \
  X(kUnsupportedCommandText, 1000, 32)                                               \
  X(kNameMeansNothing, 1000, 38)                                                     \
  X(kBadAttributeStatementLead, 1000, 39)                                            \
  X(kBadAttributeStatementMiddle, 1000, 40)                                          \
  X(kBadAttributeStatementTail, 1000, 41)                                            \
  X(kReservedWordCannotStart, 1000, 42)                                              \
  X(kExtraTextAfterStatement, 1000, 43)                                              \
  /* display, save and utility commands */                                           \
  X(kDefinedInModuleText, 1000, 12)                                                  \
  X(kSaveWordMisplaced, 1000, 13)                                                    \
  X(kSaveExpectsObjectName, 1000, 14)                                                \
  X(kSaveSelectionNotModule, 1000, 15)                                               \
  X(kXmlFileHoldsDefinitionsOnly, 1000, 51)                                         \
  X(kObjectsWrittenLine, 1000, 16)                                                   \
  X(kObjectsEndLine, 1000, 17)                                                       \
  X(kMarkExpectsSystemVariable, 1000, 24)                                            \
  X(kMarkExpectsVariable, 1000, 25)                                                  \
  X(kMarkExpectsIdentifier, 1000, 26)                                                \
  X(kMoveObjectPrompt, 1000, 27)                                                     \
  X(kObjectCannotBeMoved, 1000, 28)                                                  \
  X(kMoveNoSuchObject, 1000, 29)                                                     \
  X(kEchoTextLead, 1000, 30)                                                         \
  X(kCloseNamesNothing, 1000, 31)                                                    \
  X(kSendTextNoDestination, 1000, 33)                                                \
  X(kTranscriptModelEnd, 1000, 45)                                                   \
  /* evaluation of values */                                                         \
  X(kEvalMalformedNodeArity0, 1007, 1)                                               \
  X(kEvalMalformedNodeArity, 1007, 2)                                                \
  X(kCallStackFull, 1007, 3)                                                         \
  X(kNoCallArguments, 1007, 4)                                                       \
  X(kEvalUnevaluableKind, 1007, 5)                                                   \
  X(kEvalPerStepFormAsInput, 1007, 6)                                                \
  X(kUnhandledBuiltin, 1007, 7)                                                      \
  X(kEvalObjectNotValueLead, 1007, 8)                                                \
  X(kEvalObjectNotValueTail, 1007, 9)                                                \
  X(kEvalUnevaluableTuple, 1007, 11)                                                 \
  X(kEvalReservedWordValue, 1007, 12)                                                \
  X(kEvalReferenceIndexList, 1007, 13)                                               \
  /* system variables */                                                             \
  X(kSysvarCheckLead, 1008, 1)                                                       \
  X(kSysvarCheckMiddle, 1008, 2)                                                     \
  X(kSysvarNotSelfList, 1008, 3)                                                     \
  X(kSysvarRejectInteger, 1008, 4)                                                   \
  X(kSysvarRejectRange, 1008, 5)                                                     \
  X(kSysvarRejectNoMaximum, 1008, 6)                                                 \
  X(kSysvarRejectTail, 1008, 7)                                                      \
  X(kSysvarValueJoin, 1008, 8)                                                       \
  X(kSysvarListHeading, 1008, 9)                                                     \
  X(kTimeDefinitionHeading, 1008, 10)                                                \
  X(kStatisticName1, 1008, 12)                                                       \
  X(kStatisticName2, 1008, 13)                                                       \
  X(kStatisticName3, 1008, 14)                                                       \
  X(kStatisticName4, 1008, 15)                                                       \
  X(kStatisticName5, 1008, 16)                                                       \
  X(kStatisticName6, 1008, 17)                                                       \
  X(kStatisticName7, 1008, 18)                                                       \
  X(kStatisticName8, 1008, 19)                                                       \
  X(kStatisticsListOpen, 1008, 20)                                                   \
  X(kStatisticsListSeparator, 1008, 21)                                              \
  X(kStatisticsListClose, 1008, 22)                                                  \
  /* start modules */                                                                \
  X(kStartModule1Name, 1009, 1)                                                      \
  X(kUntitledModelName, 1009, 2)                                                     \
  X(kStartModule3Name, 1009, 3)                                                      \
  X(kStartModule4Name, 1009, 4)                                                      \
  /* number literals and unexpected characters */                                   \
  X(kNumberDigitExpected, 1010, 1)                                                   \
  X(kNumberTooManyDigits, 1010, 2)                                                   \
  X(kNumberTooLarge, 1010, 3)                                                        \
  X(kNumberUnknownSuffix, 1010, 4)                                                   \
  X(kUnexpectedCharacter, 1010, 5)                                                   \
  X(kGuillemetTextNotWord, 1010, 6)                                                  \
  /* model lifecycle, start-up files and shut-down */                             \
  X(kFirstStartupFile, 1012, 1)                                                      \
  X(kSecondStartupFile, 1012, 2)                                                     \
  X(kFarewellLead, 1012, 8)                                                          \
  X(kModelOpenedText, 1012, 17)                                                      \
  X(kNoModelCreated, 1012, 23)                                                       \
  X(kModelOutOfMemory, 1012, 24)                                                     \
  /* math messages */                                                                 \
  X(kMathCutAtOrAboveAll, 1013, 8)                                                   \
  /* modules and object moves */                                                     \
  X(kDetachNoParent, 1014, 1)                                                        \
  X(kDeleteTopModule, 1014, 2)                                                       \
  X(kLeaveNotModule, 1014, 3)                                                        \
  X(kLeaveNotCurrentModule, 1014, 4)                                                 \
  X(kLeavingModuleLead, 1014, 5)                                                     \
  X(kModuleEndLine, 1014, 6)                                                         \
  X(kMoveIntoDescendant, 1014, 7)                                                    \
  X(kMoveIntoNonModule, 1014, 10)                                                    \
  X(kMoveIntoItself, 1014, 11)                                                       \
  X(kMoveRefusedTail, 1014, 12)                                                      \
  X(kEnterNotModule, 1014, 13)                                                       \
  X(kEnteringModule, 1014, 14)                                                       \
  X(kUnchangedModuleLead, 1014, 21)                                                  \
  X(kUnchangedModuleTail, 1014, 22)                                                  \
  X(kAlreadyInModule, 1014, 23)                                                      \
  /* prompts */                                                                      \
  X(kNewObjectNamePrompt, 1015, 18)                                                  \
  X(kFileNamePrompt, 1015, 23)                                                       \
  X(kNoCurrentObject, 1015, 1)                                                       \
  X(kSelectAnObjectFirst, 1015, 2)                                                   \
  X(kCurrentObjectWrongClass, 1015, 3)                                               \
  X(kSelectObjectOfClass, 1015, 4)                                                   \
  X(kAnswerYesOrNo, 1015, 5)                                                         \
  X(kCannotReplaceLead, 1015, 13)                                                    \
  X(kCannotReplaceMiddle, 1015, 14)                                                  \
  X(kCannotReplaceTail, 1015, 17)                                                    \
  X(kExistingObjectKept, 1015, 19)                                                   \
  X(kOutputFilePrompt, 1015, 12)                                                     \
  X(kSaveFilePrompt, 1015, 20)                                                       \
  X(kSaveCopyFilePrompt, 1015, 21)                                                   \
  /* identifier lookup */                                                            \
  X(kAmbiguousNameLead, 1017, 22)                                                    \
  X(kAmbiguousNameTail, 1017, 23)                                                    \
  /* argument evaluation by signature letters */                                     \
  X(kArgumentPositionWord, 1017, 15)                                                 \
  X(kArgumentOfWord, 1017, 16)                                                       \
  X(kArgumentShouldBe, 1017, 17)                                                     \
  X(kArgumentCountLead, 1017, 18)                                                    \
  X(kArgumentCountSurplus, 1017, 19)                                                 \
  X(kArgumentCountMissing, 1017, 20)                                                 \
  X(kArgumentCountTail, 1017, 21)                                                    \
  X(kArgumentFirstOrdinal, 1017, 24)                                                 \
  X(kArgumentFifthOrdinal, 1017, 28)                                                 \
  X(kArgumentTheOne, 1017, 30)                                                       \
  /* parser */                                                                       \
  X(kParseExpecting, 1018, 1)                                                        \
  X(kParseTokenUnknownName, 1018, 2)                                                 \
  X(kParseTokenEnd, 1018, 3)                                                         \
  X(kParseTokenSymbol, 1018, 4)                                                      \
  X(kParseNotAnIndex, 1018, 5)                                                       \
  X(kParseTimeOffsetOutsideDynamic, 1018, 6)                                         \
  X(kParseCommaBeforeBracket, 1018, 7)                                               \
  X(kParseTooManyElements, 1018, 8)                                                  \
  X(kParseEndInsideList, 1018, 9)                                                    \
  X(kParseDynamicTooFewArguments, 1018, 10)                                          \
  X(kParseMustStandAlone, 1018, 11)                                                  \
  X(kParseUnknownIdentifier, 1018, 12)                                               \
  X(kParseNoteLead, 1018, 13)                                                        \
  X(kParseChanceNote, 1018, 14)                                                      \
  X(kParseAttributeClassWord, 1018, 15)                                              \
  X(kParseUnexpectedObject, 1018, 16)                                                \
  X(kParseUnexpectedToken, 1018, 17)                                                 \
  X(kParseSelectIfNote, 1018, 18)                                                    \
  X(kParseMisplacedWord, 1018, 19)                                                   \
  X(kParseMissingKeyword, 1018, 20)                                                  \
  /* printer */                                                                      \
  X(kEmptyValueText, 1018, 21)                                                       \
  X(kPrintBadNodeArity, 1018, 23)                                                    \
  X(kPrintBadValueKind, 1018, 24)                                                    \
  /* parser */                                                                       \
  X(kParseKeywordMissing, 1018, 29)                                                  \
  X(kParseTokenIdentifier, 1018, 30)                                                 \
  X(kParseTokenNumber, 1018, 31)                                                     \
  X(kParseTokenEqual, 1018, 32)                                                      \
  X(kParseTokenColon, 1018, 33)                                                      \
  X(kPrintAssignmentWord, 1018, 33)                                                  \
  X(kParseTokenLeftParen, 1018, 34)                                                  \
  X(kParseTokenComma, 1018, 35)                                                      \
  X(kParseTokenRightParen, 1018, 36)                                                 \
  X(kParseTokenRightBracket, 1018, 37)                                               \
  X(kParseTokenQuote, 1018, 38)                                                      \
  X(kTokenTextLess, 1018, 40)                                                        \
  X(kTokenTextGreater, 1018, 41)                                                     \
  X(kTokenTextGreaterEqual, 1018, 42)                                                \
  X(kTokenTextLessEqual, 1018, 43)                                                   \
  X(kTokenTextNotEqual, 1018, 44)                                                    \
  X(kTokenTextPlus, 1018, 45)                                                        \
  X(kTokenTextMinus, 1018, 46)                                                       \
  X(kTokenTextTimes, 1018, 47)                                                       \
  X(kTokenTextDivide, 1018, 48)                                                      \
  X(kTokenTextPower, 1018, 49)                                                       \
  /* printer */                                                                      \
  X(kPrintUnnamedLocalLead, 1018, 50)                                                \
  X(kPrintArrayHead, 1018, 51)                                                       \
  X(kPrintTableHead, 1018, 52)                                                       \
  X(kPrintByteBlock, 1018, 53)                                                       \
  X(kParseEmptyList, 1018, 58)                                                       \
  /* built-in function errors */                                                     \
  X(kIndexNotAmongDimensions, 1019, 1)                                               \
  X(kNoDimensionsToMove, 1019, 2)                                                    \
  X(kElementsCannotCombine, 1019, 3)                                                 \
  X(kArrayIndexNotObject, 1019, 10)                                                  \
  X(kArrayIndexNotList, 1019, 11)                                                    \
  X(kArrayIndexRepeated, 1019, 12)                                                   \
  X(kDimensionLimitLead, 1019, 14)                                                   \
  X(kOrderNamesMissingIndex, 1019, 15)                                               \
  X(kReorderListLength, 1019, 29)                                                    \
  X(kReorderIndexNotListed, 1019, 30)                                                \
  X(kIndexArgumentNotIndex, 1019, 38)                                                \
  X(kNoGroupDescription, 1019, 45)                                                   \
  X(kArrayServiceMissing, 1019, 64)                                                  \
  X(kArrayOutsideBounds, 1019, 65)                                                   \
  X(kIndexValuesDecrease, 1019, 51)                                                  \
  X(kSlicePositionNotNumber, 1019, 36)                                               \
  X(kSequenceStepNotNumber, 1019, 37)                                                \
  X(kSequenceStepNotPositive, 1019, 52)                                              \
  X(kTablesDoNotAlign, 1019, 35)                                                     \
  X(kCumulativeProbabilitiesDecrease, 1019, 55)                                      \
  X(kSelectionNeedsNamedIndex, 1019, 58)                                             \
  X(kCurveValuesDecrease, 1019, 60)                                                  \
  /* channels and input lines */                                                     \
  X(kHeaderCommentOpen, 1021, 1)                                                     \
  X(kHeaderCommentClose, 1021, 2)                                                    \
  X(kHeaderWrittenBy, 1021, 3)                                                       \
  X(kHeaderFromModel, 1021, 4)                                                       \
  X(kHeaderOn, 1021, 5)                                                              \
  X(kInputModeRefused, 1021, 6)                                                      \
  X(kOutputModeRefused, 1021, 7)                                                     \
  X(kContinuationPrompt, 1021, 8)                                                    \
  X(kOpenParenthesisAtEnd, 1021, 9)                                                  \
  X(kJoinedLinesLead, 1021, 10)                                                      \
  X(kJoinedLineSingular, 1021, 11)                                                   \
  X(kJoinedLinePlural, 1021, 12)                                                     \
  X(kJoinedLinesTail, 1021, 13)                                                      \
  X(kMissingParenthesisAdvice, 1021, 14)                                             \
  X(kChannelStackFull, 1021, 15)                                                     \
  X(kChannelStackEmpty, 1021, 16)                                                    \
  X(kSecondCommandInputName, 1021, 17)                                               \
  X(kTooManyInputFiles, 1021, 18)                                                    \
  X(kInputFileOpenedLead, 1021, 19)                                                  \
  X(kTranscriptInputOpened, 1021, 20)                                                \
  X(kTranscriptInputClosed, 1021, 21)                                                \
  X(kFileClosedLead, 1021, 22)                                                       \
  X(kFileWritingLead, 1021, 23)                                                      \
  X(kStopReadingQuestion, 1021, 24)                                                  \
  X(kErrorCaretLead, 1021, 26)                                                       \
  X(kFileVersionText, 1021, 27)                                                      \
  X(kInputLineLead, 1021, 30)                                                        \
  /* definitions, checks and questions */                                            \
  X(kEditPromptLead, 1022, 1)                                                        \
  X(kEditPromptOf, 1022, 2)                                                          \
  X(kEditRefusedTail, 1022, 3)                                                       \
  X(kDefinitionCycle, 1022, 4)                                                       \
  X(kIdentifierRenameLead, 1022, 6)                                                  \
  X(kIdentifierMatchLead, 1022, 7)                                                   \
  X(kIdentifierMatchNamed, 1022, 8)                                                  \
  X(kIdentifierMatchOr, 1022, 9)                                                     \
  X(kIdentifierMatchTail, 1022, 10)                                                  \
  X(kIdentifierMatchDefault, 1022, 12)                                               \
  X(kIdentifierNoMatchLead, 1022, 13)                                                \
  X(kIdentifierNoMatchMiddle, 1022, 14)                                              \
  X(kIdentifierNoMatchDefault, 1022, 15)                                             \
  X(kIdentifierQuestionLead, 1022, 16)                                               \
  X(kNotInCycleLead, 1022, 17)                                                       \
  X(kNotInCycleTail, 1022, 18)                                                       \
  X(kDefinitionEmpty, 1022, 19)                                                      \
  X(kFunctionPerStepDefinition, 1022, 20)                                            \
  X(kCheckPerStepDefinition, 1022, 21)                                               \
  X(kReferenceDefinitionText, 1022, 22)                                              \
  X(kTwoUnnamedDimensions, 1022, 24)                                                 \
  X(kErrorObjectQuestion, 1022, 25)                                                  \
  X(kErrorObjectAnswer, 1022, 26)                                                    \
  X(kErrorObjectQuestionTail, 1022, 27)                                              \
  X(kTooManyDimensions, 1022, 29)                                                    \
  X(kClassChangeQuestion, 1022, 32)                                                  \
  X(kClassChangeAnswer, 1022, 33)                                                    \
  X(kClassChangeQuestionTail, 1022, 34)                                              \
  X(kCheckFailed, 1022, 36)                                                          \
  X(kCheckFailedQuestion, 1022, 37)                                                  \
  X(kClosingAmendmentStart, 1022, 42)                                                \
  X(kCloseParenthesis, 1022, 43)                                                     \
  X(kClosingAmendmentEnd, 1022, 44)                                                  \
  X(kNotAClassName, 1022, 45)                                                        \
  X(kClassOutsideFamily, 1022, 46)                                                   \
  X(kNotAListAttribute, 1022, 48)                                                    \
  X(kAttributeSetPrompt, 1022, 49)                                                   \
  X(kClassPrompt, 1022, 51)                                                          \
  X(kEnableAttributeQuestion, 1022, 52)                                              \
  X(kChanceClassQuestion, 1022, 53)                                                  \
  X(kChanceClassQuestionTail, 1022, 54)                                              \
  /* object creation and renaming */                                                 \
  X(kNoObjectCreated, 1024, 5)                                                       \
  X(kRenamePrompt, 1024, 6)                                                          \
  X(kRenameLead, 1024, 7)                                                            \
  X(kRenameInvalidIdentifier, 1024, 8)                                               \
  X(kRenameNameInUse, 1024, 9)                                                       \
  X(kRenameCancelled, 1024, 10)                                                      \
  X(kRenameNotAllowed, 1024, 12)                                                     \
  X(kNoFreeUserAttribute, 1024, 13)                                                  \
  /* lookup and array texts */                                                       \
  X(kSequenceTooLong, 1025, 27)                                                      \
  X(kElementCountBadKind, 1025, 8)                                                   \
  X(kLookupValueLead, 1025, 9)                                                       \
  X(kLookupValueNotIn, 1025, 10)                                                     \
  X(kSelectionArgumentLead, 1025, 28)                                                \
  X(kSelectionArgumentTail, 1025, 29)                                                \
  X(kEmptySelectionTail, 1025, 30)                                                   \
  X(kTableNoIndexList, 1025, 11)                                                     \
  X(kTableSelfNotOneDimensional, 1025, 12)                                           \
  X(kTableErrorIn, 1025, 13)                                                         \
  X(kTableErrorAt, 1025, 14)                                                         \
  X(kTableCellUnreadable, 1025, 19)                                                  \
  X(kTableSelfIndexNotList, 1025, 20)                                                \
  X(kTableTooManyErrors, 1025, 22)                                                   \
  X(kTableMissingClose, 1025, 23)                                                    \
  X(kTableIndexRepeated, 1025, 31)                                                   \
  /* message pieces and prefixes */                                                  \
  X(kUnexpectedCharacterLead, 1026, 1)                                               \
  X(kPromptLead, 1026, 1)                                                            \
  X(kNameClashLead, 1026, 2)                                                         \
  X(kFunctionErrorJoin, 1026, 3)                                                     \
  X(kObjectExpectedAny, 1026, 4)                                                     \
  X(kObjectExpectedOfClass, 1026, 5)                                                 \
  X(kMessagePrefixPlainError, 1026, 6)                                               \
  X(kMessagePrefixWarning, 1026, 7)                                                  \
  X(kMessagePrefixReadSyntaxError, 1026, 8)                                          \
  X(kMessagePrefixCommandError, 1026, 9)                                             \
  X(kMessagePrefixEvaluationError, 1026, 10)                                         \
  X(kMessagePrefixInternalError, 1026, 11)                                           \
  X(kMessagePrefixResourceError, 1026, 12)                                           \
  X(kMessageLocationLead, 1026, 13)                                                  \
  X(kNumberFillText, 1026, 14)                                                       \
  X(kUnnamedDimensionLead, 1026, 16)                                                 \
  X(kSysvar63ListDefinition, 1026, 20)                                               \
  X(kDefaultObjectNameStem, 1026, 21)                                                \
  X(kEmptyGroupDescription, 1026, 22)                                                \
  X(kDefinitionSourceFileLead, 1026, 23)                                             \
  /* paths */                                                                        \
  X(kPathMarker, 1027, 10)                                                           \
  X(kParentStep, 1027, 11)                                                           \
  X(kPlatform2Separator, 1027, 12)                                                   \
  X(kPlatform2ParentStep, 1027, 13)                                                  \
  X(kPlatform3Separator, 1027, 14)                                                   \
  X(kPlatform3ParentStep, 1027, 15)                                                  \
  /* start-up model */                                                               \
  X(kStartupModelFile, 1028, 1)                                                      \
  X(kStartupModelMissing, 1028, 2)                                                   \
  /* files and memory */                                                             \
  X(kFileOpenFailedLead, 1030, 6)                                                    \
  X(kFileOpenFailedTail, 1030, 7)                                                    \
  X(kFileWriteFailed, 1030, 8)                                                       \
  X(kExpOverflow, 1030, 9)                                                           \
  X(kOutOfMemory, 1030, 10)                                                          \
  X(kMemoryLowWarning, 1030, 11)                                                     \
  X(kMemoryVeryLowWarning, 1030, 12)                                                 \
  X(kMemoryWarningAdvice, 1030, 13)                                                  \
  X(kMemoryStatisticsHeading, 1030, 14)                                              \
  X(kMemoryStatisticsLineEnd, 1030, 15)                                              \
  /* records of the spreadsheet result files */                                      \
  X(kSylkNameLead, 1040, 1)                                                          \
  X(kSylkNameRow, 1040, 2)                                                           \
  X(kSylkColumnLead, 1040, 3)                                                        \
  X(kSylkNameRangeRow, 1040, 4)                                                      \
  X(kSylkHeader1, 1040, 5)                                                           \
  X(kSylkHeader2, 1040, 6)                                                           \
  X(kSylkHeader3, 1040, 7)                                                           \
  X(kSylkHeader4, 1040, 8)                                                           \
  X(kSylkCellLead, 1040, 9)                                                          \
  X(kSylkRowLead, 1040, 10)                                                          \
  X(kSylkColumnField, 1040, 11)                                                      \
  X(kSylkFieldEnd, 1040, 12)                                                         \
  X(kSylkValueLead, 1040, 13)                                                        \
  X(kSylkFormulaLead, 1040, 14)                                                      \
  /* parameter qualifiers turned into signature letters */                          \
  X(kQualifierLetterNote58, 1018, 56)                                                \
  X(kQualifierLetterNote59, 1018, 57)                                                \
  /* calls */                                                                        \
  X(kParseFunctionWithoutParameters, 1018, 55)                                       \
  /* math messages: Chr's code outside the character set */                         \
  X(kMathArgumentOutOfRange, 1013, 1)                                                \
  /* math messages of the sampled distributions */                                  \
  X(kMathProbabilityOutsideRange, 1013, 4)                                           \
  X(kMathNegativeParameter, 1013, 6)                                                 \
  X(kMathModeOutsideBounds, 1013, 7)                                                 \
  /* names of the Beta, Triangular and Bernoulli built-ins */                        \
  X(kBetaName, 1003, 22)                                                             \
  X(kTriangularName, 1003, 73)                                                       \
  X(kBernoulliName, 1003, 74)

// Turns one table row into one constant: X(kDeleteConfirmation, 1000, 2) becomes inline constexpr
// CatalogueItem kDeleteConfirmation{1000, 2};. The semicolon belongs to this macro because the
// rows have no separator of their own. The inline keyword lets every source file that includes the
// header share a single object for each name, where plain constexpr at namespace scope would give
// each file its own copy. The braces matter too: a list or item number too large for uint16_t
// stops compilation instead of wrapping round.
#define VOSK_DECLARE_CATALOGUE_ITEM(name, list, item) \
  inline constexpr CatalogueItem name{list, item};
// Passes the macro by name: without parentheses after it the name is not expanded, and it only
// takes effect once it has replaced X in each row. All rows expand here, so a compiler error
// caused by a bad row is reported against this line as well as the table. A name used twice fails
// as a redefinition, while an address used twice is accepted. The table is one logical line, which
// is why its group headings are block comments: a // comment would swallow every row after it. A
// row added at the end needs a backslash on the row before it.
VOSK_CATALOGUE_ITEMS(VOSK_DECLARE_CATALOGUE_ITEM)
#undef VOSK_DECLARE_CATALOGUE_ITEM

// How the items of a list read as a whole are formed.
enum class CatalogueListForm {
  // Makes no promise about the inside of an item; only the presence of items 1 to the last one is
  // fixed. The built-in names (1003) and the system variable names (1006) use this form as well,
  // so unlike the class or command words their items are not declared to carry a number after the
  // name. As the first enumerator it has the value 0, which means that a value-initialised
  // NamedCatalogueList also reads as Text. Keep that in mind before putting another enumerator in
  // front of it.
  Text,        // free text
  // Used by four lists: class names (1001), command words (1002), attribute names (1004) and
  // reserved words (1005). Here the last item number is also an end mark, since the list has to
  // stop right after it. The class names give 26 as their last item, so items 1 to 26 exist and
  // item 27 must not. Adding a 27th class name to the data therefore means raising 26 to 27 in the
  // table in the same change, otherwise the list no longer ends where its row says it does.
  NameNumber,  // "NAME:number": an identifier and the number it names
  // Used by one list, kNumberStyleCodes (1041), with items 1 to 7. Keeping it apart from Text lets
  // a check treat these items more strictly than prose, and apart from NameNumber because no colon
  // and number are expected in them. A new form needs an enumerator here before a row can use it,
  // and any code that switches on the form then has another case to handle.
  Code,        // a short code (number styles)
};

// X(name, list, last item, form) for every list read as a whole or by an
// item number taken from a table of its reader. Every item from 1 to `last`
// must exist; NAME:number lists end at the first item past `last`.
#define VOSK_CATALOGUE_LISTS(X)                                                     \
  X(kPlaceholderList, 900, 6, Text)                                                 \
  X(kObjectStatementTexts, 1000, 50, Text)                                          \
  X(kClassNamesList, 1001, 26, NameNumber)                                          \
  X(kCommandWordsList, 1002, 75, NameNumber)                                        \
  X(kBuiltinNamesList, 1003, 92, Text)                                              \
  X(kAttributeNamesList, 1004, 87, NameNumber)                                      \
  X(kReservedWordsList, 1005, 64, NameNumber)                                       \
  X(kSystemVariableNamesList, 1006, 86, Text)                                       \
  X(kEvaluationTexts, 1007, 13, Text)                                               \
  X(kSystemVariableTexts, 1008, 22, Text)                                           \
  X(kStartModuleNames, 1009, 4, Text)                                               \
  X(kNumberScanTexts, 1010, 6, Text)                                                \
  X(kModelTexts, 1012, 24, Text)                                                    \
  X(kMathMessages, 1013, 11, Text)                                                  \
  X(kModuleTexts, 1014, 23, Text)                                                   \
  X(kPromptTexts, 1015, 23, Text)                                                   \
  X(kArgumentTexts, 1017, 32, Text)                                                  \
  X(kParserMessages, 1018, 58, Text)                                                \
  X(kFunctionErrorList, 1019, 65, Text)                                             \
  X(kChannelNames, 1020, 31, Text)                                                  \
  X(kInputOutputTexts, 1021, 31, Text)                                              \
  X(kDefinitionTexts, 1022, 54, Text)                                               \
  X(kCreationTexts, 1024, 13, Text)                                                 \
  X(kLookupArrayTexts, 1025, 31, Text)                                              \
  X(kMessagePieces, 1026, 23, Text)                                                 \
  X(kPathTexts, 1027, 15, Text)                                                     \
  X(kStartupTexts, 1028, 2, Text)                                                   \
  X(kFileAndMemoryTexts, 1030, 15, Text)                                            \
  X(kResultRecordTexts, 1040, 14, Text)                                              \
  X(kNumberStyleCodes, 1041, 7, Code)                                               \
  X(kMathFunctionDescriptions, 2000, 11, Text)                                      \
  X(kArrayFunctionDescriptions, 2001, 23, Text)                                     \
  X(kDistributionDescriptions, 2002, 22, Text)                                      \
  X(kSpecialFunctionDescriptions, 2003, 23, Text)                                   \
  X(kStatisticsDescriptions, 2004, 14, Text)                                        \
  X(kMathFunctionParameters, 2020, 11, Text)                                        \
  X(kArrayFunctionParameters, 2021, 23, Text)                                       \
  X(kDistributionParameters, 2022, 22, Text)                                        \
  X(kSpecialFunctionParameters, 2023, 23, Text)                                     \
  X(kStatisticsParameters, 2024, 14, Text)

// Keeps only the first two columns: X(kParserMessages, 1018, 58, Text) becomes inline constexpr
// uint16_t kParserMessages = 1018;. The last item and the form are dropped, so the constant alone
// does not tell a reader where the list stops; that is found in kAllCatalogueLists. The plain =
// would let an id that is too large wrap, 70000 turning into 4464, but the same row is also
// expanded inside braces for kAllCatalogueLists, and there the narrowing is a compile error.
#define VOSK_DECLARE_CATALOGUE_LIST(name, list, last, form) inline constexpr uint16_t name = list;
// Declares the list ids in the same namespace as the item addresses, so a list and an item cannot
// share a name. The item table spells its list ids as plain numbers and does not use these
// constants. Renumbering a list therefore takes two edits: its row in the list table and every
// item row that carries the old number. Changing 1028 in the list table alone, for example, would
// still compile and leave kStartupModelFile and kStartupModelMissing pointing at the old list.
VOSK_CATALOGUE_LISTS(VOSK_DECLARE_CATALOGUE_LIST)
#undef VOSK_DECLARE_CATALOGUE_LIST

// The built-in function group lists: descriptions in 2000-2004, parameter
// texts in the list 20 above.
inline constexpr uint16_t kFirstGroupList = 2000;
// Added to a description list id, this gives the id of the matching parameter list: 2000 + 20 =
// 2020 for the mathematical functions and 2004 + 20 = 2024 for the statistics. The two lists of a
// pair have the same last item in the table (11, 23, 22, 23 and 14 for the five groups), so one
// item number can serve both; extend them together to keep it that way. Adding two uint16_t values
// yields an int, so a sum computed at run time needs a cast before it can go inside the braces of
// a CatalogueItem.
inline constexpr uint16_t kGroupParameterListOffset = 20;

// Every named item and list, for the completeness tests.
struct NamedCatalogueItem {
  // Points to a string literal made from the identifier in the table row, without the namespace,
  // such as "kOutOfMemory". The literal lives for the whole program, so nothing has to free or
  // copy it, and no element of kAllCatalogueItems holds a null pointer here. This is what lets a
  // failed check say which constant is affected; the numbers alone would not do, since two names
  // can share one address. Compare it with strcmp or a string view, because == would compare
  // pointers and not characters.
  const char *name;
  // Equals the constant of the same name, because both are expanded from one table row; neither
  // can be changed without the other. It is a copy held in the array, not a reference to that
  // constant. A search by address must be ready for more than one match: looking for {1026, 1}
  // finds kUnexpectedCharacterLead and kPromptLead. A check that counts distinct texts has to
  // allow for this, or it will count such an item twice.
  CatalogueItem address;
};
// Carries all four columns of a list row, where the constant of the same name keeps the id alone.
// It is an aggregate filled by position, so the order of the members has to stay that of the
// initialiser in VOSK_NAMED_CATALOGUE_LIST. Swapping list and lastItem would still compile, as
// both are uint16_t, and would make every entry describe the wrong list. When a column is added to
// the table, this struct and both list macros have to change with it.
struct NamedCatalogueList {
  // The row's identifier as a string literal, for example "kPathTexts", with static lifetime and
  // no owner. It is the name of the C++ constant, not something read from the string-list file, so
  // renaming the constant changes this text while the data stays as it is. Code that shows or
  // compares it should therefore not expect to find it in the file.
  const char *name;
  // Each id stands in exactly one row of the list table, so unlike an item address it can be used
  // as a key to find the last item and the form of a list. The ids are not consecutive: 1010 is
  // followed by 1012, and 2004 by 2020. Go through the array to visit the lists instead of
  // counting ids upwards, which would ask for lists that have no row.
  uint16_t list;
  // Inclusive and counted from 1, so a loop over a list runs while item <= lastItem; stopping at <
  // would skip the final text. For kStartupTexts the value is 2, which covers items 1 and 2 of
  // list 1028. Not every number in the range has a name in the item table: list 1007 runs to 13
  // while its item 10 has no named constant, yet that item must still exist. Removing an unnamed
  // text from the data would therefore break the list, and would shift the number of each item
  // after it.
  uint16_t lastItem;
  // Tells a check how much to demand of the list. For NameNumber it has to test two things, that
  // items 1 to lastItem exist and that item lastItem + 1 does not; for the other two forms the
  // table states only the first. Applying the end test to every list would demand more of Text and
  // Code lists than their rows promise.
  CatalogueListForm form;
};

// Builds one array element from a row. The # operator quotes the identifier as written, so
// X(kOutOfMemory, 1030, 10) gives NamedCatalogueItem{"kOutOfMemory", {1030, 10}},. The inner
// braces fill the nested CatalogueItem. The comma at the end separates the elements, as the rows
// supply none, and the one left after the final element is allowed in a braced list. Ending the
// macro with a semicolon, as the declaring macro does, would break the array below.
#define VOSK_NAMED_CATALOGUE_ITEM(name, list, item) NamedCatalogueItem{#name, {list, item}},
// The size is left out so that the compiler counts the rows; a new row lengthens the array with no
// number to update. Use std::size or a range-based for loop instead of writing the count down.
// Elements follow the row order of the table, from kPlaceholderObjectName to kBernoulliName. Since
// the constants and this array come from the same table, an item cannot be declared through the
// table and be left out of the array, but a CatalogueItem written by hand elsewhere would not
// appear in it.
inline constexpr NamedCatalogueItem kAllCatalogueItems[] = {
    VOSK_CATALOGUE_ITEMS(VOSK_NAMED_CATALOGUE_ITEM)};
#undef VOSK_NAMED_CATALOGUE_ITEM

// Writes the form as CatalogueListForm::form, where only the last word is the macro parameter: the
// row X(kNumberStyleCodes, 1041, 7, Code) ends in CatalogueListForm::Code. Rows must therefore
// give the bare enumerator, and one already qualified would not compile. A misspelt form is caught
// here and not where the constants are declared, because that macro throws the column away. The
// enum has to be defined before the array that uses this macro, though not before the table
// itself.
#define VOSK_NAMED_CATALOGUE_LIST(name, list, last, form) \
  NamedCatalogueList{#name, list, last, CatalogueListForm::form},
// Takes its length and order from the list table, so a list added there gets its constant and its
// entry here together. The two constants for the function groups, kFirstGroupList and
// kGroupParameterListOffset, are declared by hand and have no entry; the ten lists they lead to
// are present under their own names. Being constexpr, the array can also be used in static_assert,
// for instance to check at compile time that the paired group lists have equal last items. As with
// the item array, its definition must come before the #undef that follows.
inline constexpr NamedCatalogueList kAllCatalogueLists[] = {
    VOSK_CATALOGUE_LISTS(VOSK_NAMED_CATALOGUE_LIST)};
#undef VOSK_NAMED_CATALOGUE_LIST

}  // namespace vosk

#endif
