/*
** builtin_table.cpp - the table of built-in functions and its registration.
**
** The order of registration matters: an alias copies its target's
** attributes once, so the target comes first; the optimization functions
** name the custom type LPTYPE in their declarations, so it is registered
** before them. The group sets are consulted only for built-ins whose
** attribute 7 is no array (the parser's argument forms and the evaluation
** of arguments by signature letter).
*/
#include "evaluator/builtin_table.h"

#include <string>

#include "language/call_binding.h"
#include "language/parameter_declarations.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/record_accessors.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/id_sets.h"
#include "runtime/numbered_messages.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

// The four attributes of a built-in's object that registration writes. Letters, declaration and
// alias entries all end up in 7, 13 and 53, which are also the three an alias copies. The title is
// written for one built-in only, id 109, and is not among the copied ones.
constexpr int32_t kTitleAttribute = 11;
// An array here marks a built-in with a parameter list. RegisterBuiltinByDeclaration stores one,
// whereas the letters travel through RegisterBuiltinFunction instead.
constexpr int32_t kParametersAttribute = 7;
constexpr int32_t kDescriptionAttribute = 13;
// Text, never an array. It comes from a catalogue message for a letters entry and from the parsed
// parameter list for a declaration.
constexpr int32_t kParameterNamesAttribute = 53;

/* Ids 0 to 94 registered by catalogue name (list 1003) with letters. */
struct CatalogueBuiltin {
  int16_t id;
  // The position of the name in the catalogue list. It has to be stated for each row because it
  // does not follow from the id: id 21 has item 22, id 24 has item 23, id 35 has item 37 and id 52
  // has item 34.
  uint16_t item;
  const char *letters;
};
// The rows need not cover every id: 22, 23, 66, 70 and 71 have none. Registration therefore walks
// the rows and takes the id from each, not from its position.
constexpr CatalogueBuiltin kCatalogueBuiltins[] = {
    {0, 1, "E"},      {1, 2, "E"},      {2, 3, "E"},     {3, 4, "E"},      {4, 5, "E"},     {5, 6, "E"},
    {6, 7, "E"},      {7, 8, "E"},      {8, 9, "E"},     {9, 10, "Y"},     {10, 11, "E"},   {11, 12, "E"},
    {12, 13, "E"},    {13, 14, "EZ"},   {14, 15, "EZ"},  {15, 16, "NE"},   {16, 17, "E"},   {17, 18, "Y"},
    {18, 19, "EG"},   {19, 20, "GG"},   {20, 21, "EE"},  {21, 22, "GGQQ"}, {24, 23, "C"},   {25, 24, "RRX"},
    {26, 25, "bZ"},   {27, 26, "EZ"},   {28, 27, "EZ"},  {29, 28, "GAZ"},  {30, 29, "NV"},  {31, 30, "NV"},
    {32, 31, "CVC"},  {33, 32, "Y"},    {34, 33, "CVC"}, {35, 37, "AAZZZ"}, {36, 38, "R"},  {37, 35, "E"},
    {38, 36, "E"},    {39, 40, "HH"},   {40, 41, "NZ"},  {41, 42, "BBEZ"}, {42, 43, "EZ"},  {43, 44, "EZM"},
    {44, 39, "NN"},   {45, 46, "AW"},   {46, 47, "Y"},   {47, 48, "Y"},    {48, 49, "Y"},   {49, 50, "A"},
    {50, 51, "E"},    {51, 52, "NVN"},  {52, 34, "AbZ"}, {53, 53, "bZ"},   {54, 54, "Y"},   {55, 55, "BBZ"},
    {56, 56, "BJQQ"}, {57, 57, "E"},    {58, 58, "BBEZ"}, {59, 59, "BBEZ"}, {60, 60, "BBZ"}, {61, 61, "FBZ"},
    {62, 62, "BBZ"},  {63, 63, "EZ"},   {64, 64, "P"},   {65, 65, "P"},    {67, 67, "IRQ"}, {68, 68, "Y"},
    {69, 69, "HE"},   {72, 72, "BAEZ"}, {73, 73, "EEE"}, {74, 74, "E"},    {75, 75, "EZZ"}, {76, 76, "EZZ"},
    {77, 77, "EZZ"},  {78, 78, "EZZ"},  {79, 79, "Y"},   {80, 80, "Y"},    {81, 81, "PI"},  {82, 82, "Y"},
    {83, 83, "R"},    {84, 84, "VV"},   {85, 85, "C"},   {86, 86, "H"},    {87, 87, "H"},   {88, 88, "EZ"},
    {89, 89, "A"},    {90, 90, "H"},    {91, 91, "X"},   {92, 92, "X"},
};

/* Elasticity (id 31) is the one catalogue-named built-in with a description. */
constexpr int32_t kElasticityId = 31;
constexpr int32_t kElasticityDescription = 40106;

/* How a built-in of the engine's own table is registered. */
enum class How { Letters, Declaration, Alias };

/* Ids 94 to 162. For Letters, text is the letters and parameters the
** parameter-name message; for Declaration, text is the declaration; for
** Alias, target is the id whose attributes the alias shares. */
struct EngineBuiltin {
  int16_t id;
  // Only the first 20 characters are registered, see EngineName.
  const char *name;
  How how;
  // Null in the alias rows, so it may be read only after how has been checked.
  const char *text;
  // 0 means no message. Declaration rows keep 0 because their parameter names are made from the
  // declaration itself.
  int32_t parameters;
  // 0 means no description, as for DOTPRODUCT. Alias rows also hold 0, but their description is
  // copied from the target.
  int32_t description;
  // Read for alias rows only. The 0 in the other rows is no marker, since 0 is itself a registered
  // id; how decides whether the field counts.
  int16_t target;
};

// The pieces are joined by the compiler with nothing put between them, so the blank that ends a
// piece is part of the declaration. Without the one after "rhs : numeric" the text would read
// "numericall[Constraints]".
constexpr const char *kLpDefine =
    "vars,constraints : IndexType;objCoef : Numeric all[Vars];lhs : numeric all[Vars,Constraints];rhs : numeric "
    "all[Constraints];sense : optional Textual[Constraints];maximize : optional Numeric atomic;lb,ub : optional "
    "Numeric[Vars];ctype : optional Textual[Vars];ItLimit,NdLimit,MipLimit,TimeLimit : optional positive "
    "atomic;OptTolerance,PivotTolerance,FeasTolerance,GapTolerance : optional positive atomic;OptLb,OptUb : optional "
    "scalar;Scaling : optional scalar";
// Differs from the linear form in its second index vars2 and the matrix Q over both, in the
// optional guess and warnIndefinite, and in that the linear coefficients c may be left out while
// objCoef there may not.
constexpr const char *kQpDefine =
    "vars,vars2,constraints : IndexType;c : Optional Numeric all[Vars];Q : Numeric all[Vars,Vars2];lhs : numeric "
    "all[Vars,Constraints];rhs : numeric all[Constraints];sense : optional Textual[Constraints];maximize : optional "
    "Numeric atomic;lb,ub : optional Numeric[Vars];ctype : optional Textual[Vars];guess : optional Numeric "
    "all[Vars];warnIndefinite: optional numeric atomic;ItLimit,NdLimit,MipLimit,TimeLimit : optional positive "
    "atomic;OptTolerance,PivotTolerance,FeasTolerance,GapTolerance : optional positive atomic;OptLb,OptUb : optional "
    "scalar;Scaling : optional scalar";
// Here obj, lhs, gradient and jacobian are declared Unevaluated, whereas the linear and quadratic
// forms declare lhs as a numeric array.
constexpr const char *kNlpDefine =
    "vars : IndexType;constraints : IndexType;x : lVarType;obj,lhs : Unevaluated;rhs : numeric "
    "all[Constraints];sense : optional Textual all[Constraints];maximize : optional Numeric atomic;lb,ub : optional "
    "Numeric[Vars];ctype : optional Textual[Vars];guess : optional Numeric all[Vars];gradient,jacobian : optional "
    "Unevaluated;objnl : optional textual all[Vars];lhsnl : optional textual "
    "all[Vars,Constraints];itLimit,noImpSeconds,timeLimit,convTolerance: optional positive atomic;mutate : optional "
    "positive atomic;LinVar : optional scalar;DerivMethod,EstimMethod,DirecMethod : optional textual atomic;SampSz: "
    "optional positive atomic";
// The first comma parts two parameters that each carry their own type, while in kLpDefine a comma
// outside brackets parts names that share one type, as in "lb,ub". The declaration parser has to
// take both.
constexpr const char *kRunConsoleProcess =
    "program:text[],cmdLine:optional text[]; stdIn : optional text[]; block : optional boolean[] ; curDir : optional "
    "text[] ; priority : optional numeric[] ; showErr : optional numeric[]";

// Short forms that keep each row of the table below readable; they are visible in this source file
// only.
constexpr How L = How::Letters;
constexpr How D = How::Declaration;
constexpr How A = How::Alias;

/* In registration order; LPTYPE is registered right before LPDEFINE. */
constexpr EngineBuiltin kEngineBuiltins[] = {
    {94, "DOTPRODUCT", L, "bbI", 0, 0, 0},
    {95, "ITERATE", L, "CNNMM", 40083, 40084, 0},
    {96, "WHILE", L, "N", 40085, 40086, 0},
    {97, "POISSON", L, "C", 40023, 40024, 0},
    {98, "BINOMIAL", L, "GE", 40027, 40028, 0},
    {99, "GEOMETRIC", L, "E", 40029, 40030, 0},
    {100, "HYPERGEOMETRIC", D, "Trials, PosEvents, Size : positive atomic", 0, 40032, 0},
    {101, "GAMMA", D, "(alpha:positive[Run];beta:optional positive[Run])", 0, 40026, 0},
    {102, "STUDENTT", L, "E", 40033, 40034, 0},
    {103, "CHISQUARED", L, "G", 40035, 40036, 0},
    {104, "WEIBULL", L, "EQ", 40037, 40038, 0},
    {105, "EXPONENTIAL", L, "G", 40039, 40040, 0},
    {106, "LOGISTIC", L, "EQ", 40041, 40042, 0},
    {107, "READTEXTFILE", L, "S", 40046, 40047, 0},
    {108, "MSGBOX", L, "NMd", 40055, 40056, 0},
    {109, "INDEXLOCAL", L, "Y", 40066, 40067, 0},
    {110, "IGNOREWARNINGS", L, "N", 40100, 40101, 0},
    {111, "EVALUATESCRIPT", L, "S", 40130, 40131, 0},
    {112, "ERROR", L, "S", 40132, 40133, 0},
    {113, "CONDMAX", L, "CCI", 40186, 40187, 0},
    {114, "CONDMIN", L, "CCI", 40186, 40188, 0},
    {115, "WRITETEXTFILE", D,
     "(filename : textual ; text : coerce textual ; append,warn : optional numeric ; sep : optional textual )", 0,
     40192, 0},
    {116, "TODAY", L, "", 0, 40200, 0},
    {117, "ASKMSGTEXT", L, "SdQd", 40202, 40203, 0},
    {118, "ASKMSGNUMBER", L, "SdQ", 40214, 40215, 0},
    {119, "ASKMSGCHOICE", L, "SSIQQ", 40204, 40205, 0},
    {120, "SHOWPROGRESSBAR", L, "SSE", 40224, 40223, 0},
    {121, "MEMORYINUSEBY", L, "V", 40216, 40217, 0},
    {122, "GETVARIABLEBYNAME", L, "S", 40219, 40220, 0},
    {123, "ISNOTSPECIFIED", D, "( X )", 0, 40258, 0},
    {124, "CURRENTDATADIRECTORY", D, "( newDir : optional textual atomic )", 0, 40261, 0},
    {125, "CURRENTMODELDIRECTORY", D, "( newDir : optional textual atomic )", 0, 40260, 0},
    {126, "ASC", D, "(Text:textual atomic ; n : optional numeric atomic)", 0, 40266, 0},
    {127, "CHR", D, "(Num:numeric atomic)", 0, 40267, 0},
    {128, "FINDINTEXT", D, "(substr,text:textual atomic;start,caseInsensitive:optional numeric atomic)", 0, 40268, 0},
    {129, "JOINTEXT", D,
     "(A : coerce textual ArrayType all[I] ; I:IndexType;separator,finalSeparator : optional textual atomic)", 0,
     40269, 0},
    {130, "SELECTTEXT", D, "(Text:textual atomic;first : numeric atomic ; last : optional numeric atomic)", 0, 40270,
     0},
    {131, "SPLITTEXT", D, "(Text,Separator : textual atomic )", 0, 40271, 0},
    {132, "TEXTLENGTH", D, "(Text : Textual atomic)", 0, 40273, 0},
    {133, "TEXTLOWERCASE", D, "(Text:textual atomic)", 0, 40274, 0},
    {134, "TEXTREPLACE", D, "(text,pattern,subst:textual atomic;all,caseInsensitive:optional numeric atomic)", 0,
     40272, 0},
    {135, "TEXTSENTENCECASE", D, "(Text:textual atomic ; preserveUC : optional numeric atomic)", 0, 40275, 0},
    {136, "TEXTUPPERCASE", D, "(Text:textual atomic)", 0, 40276, 0},
    {137, "SUBFINDSTRING", A, nullptr, 0, 0, 128},
    {138, "JOIN", A, nullptr, 0, 0, 129},
    {139, "SUBSTRING", A, nullptr, 0, 0, 130},
    {140, "SPLIT", A, nullptr, 0, 0, 131},
    {141, "STRINGLENGTH", A, nullptr, 0, 0, 132},
    {142, "STRINGLOWERCASE", A, nullptr, 0, 0, 133},
    {143, "STRINGREPLACE", A, nullptr, 0, 0, 134},
    {144, "STRINGMIXEDCASE", A, nullptr, 0, 0, 135},
    {145, "STRINGUPPERCASE", A, nullptr, 0, 0, 136},
    {146, "LPDEFINE", D, kLpDefine, 0, 40286, 0},
    {147, "QPDEFINE", D, kQpDefine, 0, 40313, 0},
    {148, "NLPDEFINE", D, kNlpDefine, 0, 40287, 0},
    {149, "LPSOLUTION", D, "lp : Atomic LpType", 0, 40292, 0},
    {150, "LPWRITE", D, "lp : Atomic LpType ; filename : atomic Textual", 0, 40295, 0},
    {151, "LPSTATUSNUM", D, "lp : Atomic LpType", 0, 40293, 0},
    {152, "LPSTATUSTEXT", D, "lp : Atomic LpType", 0, 40294, 0},
    {153, "LPSLACK", D, "lp : Atomic LpType", 0, 40291, 0},
    {154, "LPSHADOW", D, "lp : Atomic LpType", 0, 40290, 0},
    {155, "LPREDUCEDCOST", D, "lp : Atomic LpType", 0, 40288, 0},
    {156, "LPOPT", D, "lp : Atomic LpType", 0, 40289, 0},
    {157, "LPREAD", D, "filename : atomic textual ; Vars,Constraints : optional IndexType", 0, 40296, 0},
    {158, "LPRHSSA", D, "lp : Atomic LpType ; constraint : optional atomic", 0, 40323, 0},
    {159, "LPOBJSA", D, "lp : Atomic LpType ; variable : optional atomic", 0, 40324, 0},
    {160, "LPWRITEIIS", D, "lp:atomic LpType ; filename : atomic Textual", 0, 40328, 0},
    {161, "LPFINDIIS", D, "lp:atomic LpType", 0, 40327, 0},
    {162, "RUNCONSOLEPROCESS", D, kRunConsoleProcess, 0, 40332, 0},
};

constexpr int32_t kIndexLocalId = 109;
// Compared with each row's id while registering, to place the custom type. It must name a row that
// stands ahead of every declaration using LpType, the first of which is LPSOLUTION (149). If no
// row had this id, the type would not be registered at all.
constexpr int32_t kFirstOptimizationId = 146;
/* "Index", blank, the ellipsis of the engine's character set (0x85 in
** Windows-1252; 0xC9 there is an accented capital), blank, "Do". */
constexpr char kIndexLocalTitle[] = "Index \x85 Do";

/* The group of every id that has one; ids 0 to 12 are group 1 as well. */
struct GroupEntry {
  int16_t id;
  // -1 for variable arity, else a group number from 1 to 5; 0 must not be used, as GroupSet has no
  // set for it.
  int8_t group;
};
// An id belongs in one row only: if it stood in two groups, BuiltinGroup would answer the lower
// positive one. Ids without a row, such as 70, 96 and 116, get group 0. So do 126 to 162, which
// are all registered by declaration or as aliases of such built-ins and hence carry a parameter
// list.
constexpr GroupEntry kGroups[] = {
    {13, -1}, {14, -1}, {15, 2},   {16, 1},   {17, 1},   {18, 2},   {19, 2},   {20, 2},   {21, -1}, {22, 1},
    {23, 1},  {24, 1},  {25, -1},  {26, -1},  {27, -1},  {28, -1},  {29, -1},  {30, 2},   {31, 2},  {32, 3},
    {33, -1}, {34, 3},  {35, -1},  {36, 1},   {37, 1},   {38, 1},   {39, 2},   {40, -1},  {41, -1}, {42, -1},
    {43, -1}, {44, 2},  {45, 2},   {46, -1},  {47, -1},  {48, -1},  {49, 1},   {50, 1},   {51, 3},  {52, -1},
    {53, -1}, {54, -1}, {55, -1},  {56, -1},  {57, 1},   {58, -1},  {59, -1},  {60, -1},  {61, -1}, {62, -1},
    {63, -1}, {64, 1},  {65, 1},   {66, -1},  {67, -1},  {68, -1},  {69, 2},   {71, 4},   {72, -1}, {73, 3},
    {74, 1},  {75, -1}, {76, -1},  {77, -1},  {78, -1},  {79, -1},  {80, -1},  {81, 2},   {82, -1}, {83, 1},
    {84, 2},  {85, 1},  {86, 1},   {87, 1},   {88, -1},  {89, 1},   {90, 1},   {91, 1},   {92, 1},  {94, 3},
    {95, -1}, {97, 1},  {98, 2},   {99, 1},   {100, 3},  {101, -1}, {102, 1},  {103, 1},  {104, -1}, {105, 1},
    {106, -1}, {107, 1}, {108, -1}, {109, 3}, {110, 1},  {111, 1},  {112, 1},  {113, 3},  {114, 3},  {115, -1},
    {117, -1}, {118, -1}, {119, -1}, {120, 3}, {121, 1}, {122, 1},  {123, 1},  {124, -1}, {125, -1},
};
// Inclusive. The rows of kGroups start at 13, right after it.
constexpr int32_t kLastLoopedGroupOneId = 12;

/* Group sets 1 to 5 at [0..4], the variable-arity set at [5]. */
IdSet288 gGroupSets[6];

/* The distribution built-ins: Fractiles, 18 to 21, ChanceDist, 60, 61, 73,
** 74, 79 and POISSON to LOGISTIC. */
constexpr int16_t kDistributionIds[] = {16, 18, 19, 20, 21, 29, 60, 61, 73, 74, 79,
                                        97, 98, 99, 100, 101, 102, 103, 104, 105, 106};

/* LPTYPE until the optimizer binding registers its own test: no value is a
** problem yet. */
bool NoLpProblem(const Value *) { return false; }

// Stores the text of the message, not its number. With message 0 the attribute is still set, to an
// empty text, so the caller need not treat entries without a message separately.
void SetMessageAttribute(ObjectId object, int32_t attribute, int32_t message) {
  SetTextAttribute(object, attribute, message != 0 ? TexFromCString(LoadMessage(message).c_str()) : Tex());
}

// Cuts the name to 20 characters. CURRENTDATADIRECTORY has exactly 20 and stays whole;
// CURRENTMODELDIRECTORY has 21 and is registered as CURRENTMODELDIRECTOR. Two new names must
// therefore differ within their first 20 characters.
NameText EngineName(const char *name) {
  NameText text;
  text.Assign(std::string_view(name).substr(0, 20));
  return text;
}

// The name is read from the string catalogue at registration, so the catalogue must be available
// by then and its order must agree with the item numbers.
void RegisterByCatalogue(const CatalogueBuiltin &entry) {
  const NameText name = NameTextFromPStr255(PStrFrom(LoadListString(kBuiltinNamesList, entry.item)));
  RegisterBuiltinFunction(name, entry.id, PStrFrom(entry.letters));
  // Has to follow the registration, because BuiltinOid looks up the object by class and id.
  if (entry.id == kElasticityId)
    SetMessageAttribute(BuiltinOid(kClassBuiltinFunction, entry.id), kDescriptionAttribute, kElasticityDescription);
}

// Chooses the registration by how and passes on only the fields that apply to it. There is no
// default case, so a new value of How needs its own case or its rows register nothing.
void RegisterEngineBuiltin(const EngineBuiltin &entry) {
  switch (entry.how) {
    case How::Letters:
      RegisterBuiltinByCodes(entry.id, entry.name, entry.text, entry.parameters, entry.description);
      break;
    case How::Declaration:
      RegisterBuiltinByDeclaration(entry.id, entry.name, entry.text, entry.description);
      break;
    case How::Alias: RegisterBuiltinAlias(entry.id, entry.name, entry.target); break;
  }
}

// Maps 1 to 5 onto places 0 to 4 and any negative group onto place 5. The group must not be 0,
// which would index before the array, nor above 5: 6 would land on the variable-arity set.
IdSet288 &GroupSet(int32_t group) { return gGroupSets[group < 0 ? 5 : group - 1]; }

}  // namespace

// Registers name and letters first and then finds the object again by its id to attach the two
// texts. Both messages may be 0.
void RegisterBuiltinByCodes(int32_t id, const char *name, const char *letters, int32_t parameterMessage,
                            int32_t descriptionMessage) {
  // The letters become a Pascal string, whose length byte can count no more than 255 characters.
  RegisterBuiltinFunction(EngineName(name), id, PStrFrom(std::string_view(letters).substr(0, 255)));
  const ObjectId object = BuiltinOid(kClassBuiltinFunction, id);
  SetMessageAttribute(object, kDescriptionAttribute, descriptionMessage);
  SetMessageAttribute(object, kParameterNamesAttribute, parameterMessage);
}

// Creates the object, parses the declaration into a parameter list and stores that list in two
// forms: as an array for binding calls and as text for display. No signature letters are involved.
void RegisterBuiltinByDeclaration(int32_t id, const char *name, const char *declaration, int32_t descriptionMessage) {
  const ObjectId object = CreateBuiltinObject(EngineName(name), kClassBuiltinFunction, id);
  if (object != 0) SetBuiltinNumber(object, id);
  ParameterList list;
  // The object is handed to the parser, which is why it is created before the declaration is read.
  list.FromDeclaration(TexFromCString(declaration), object);
  Value array;
  array.SetArray(list.AsArray());
  SetAttribute(object, kParametersAttribute, array);
  // The text is produced from the parsed list rather than taken from the raw declaration, so it
  // matches what the array holds.
  SetTextAttribute(object, kParameterNamesAttribute, list.DeclarationText());
  SetMessageAttribute(object, kDescriptionAttribute, descriptionMessage);
}

// Gives a second name to a registered built-in. SUBSTRING (139), for example, takes the parameters
// and texts of SELECTTEXT (130). If the target has no object yet, nothing is created and nothing
// is reported, so a row placed before its target is silently lost.
void RegisterBuiltinAlias(int32_t aliasId, const char *aliasName, int32_t targetId) {
  const ObjectId target = BuiltinOid(kClassBuiltinFunction, targetId);
  if (target == 0) return;
  const ObjectId alias = CreateBuiltinObject(EngineName(aliasName), kClassBuiltinFunction, aliasId);
  if (alias == 0) return;
  // The alias keeps its own number, 139 and not 130 in the example, so whatever chooses by number
  // must know the alias too.
  SetBuiltinNumber(alias, aliasId);
  for (int32_t attribute : {kParametersAttribute, kDescriptionAttribute, kParameterNamesAttribute}) {
    const Value copy = GetAttributeCopy(target, attribute);
    // An attribute the target does not have is skipped rather than written to the alias as an
    // empty value.
    if (copy.kind != kEmpty) SetAttribute(alias, attribute, copy);
  }
}

// Registers the catalogue rows, then the engine's rows in table order, and fills the group sets
// last. The sets depend on ids alone and not on the objects.
void RegisterBuiltinFunctions() {
  for (const CatalogueBuiltin &entry : kCatalogueBuiltins) RegisterByCatalogue(entry);
  for (const EngineBuiltin &entry : kEngineBuiltins) {
    // Runs before the row itself is registered, so the type is known when the declarations from
    // here on are parsed.
    if (entry.id == kFirstOptimizationId) RegisterCustomType(TexFromCString("LPTYPE"), NoLpProblem);
    RegisterEngineBuiltin(entry);
    // Runs after the row, since the object that receives the title must exist.
    if (entry.id == kIndexLocalId)
      SetTextAttribute(BuiltinOid(kClassBuiltinFunction, entry.id), kTitleAttribute, TexFromCString(kIndexLocalTitle));
  }
  // Starts from empty sets, so that a repeated registration leaves no id in a group it no longer
  // has.
  ClearBuiltinGroups();
  for (const GroupEntry &entry : kGroups) GroupSet(entry.group).Include(entry.id);
  for (int32_t id = 0; id <= kLastLoopedGroupOneId; ++id) GroupSet(1).Include(id);
}

// Empties all six sets, the variable-arity one included. Until the groups are filled again,
// BuiltinGroup answers 0 for every id.
void ClearBuiltinGroups() {
  for (IdSet288 &set : gGroupSets) set.Clear();
}

// Tries the sets 1 to 5 in turn and the variable-arity set last. Id 32 misses in 1 and 2 and is
// found in 3; id 13 misses in all five and gives -1; id 116 is in none and gives 0. Callers must
// keep -1 and 0 apart: the first is a group, the second means there is none.
int32_t BuiltinGroup(int32_t id) {
  for (int32_t group = 1; group <= 5; ++group)
    if (GroupSet(group).Contains(id)) return group;
  return GroupSet(-1).Contains(id) ? -1 : 0;
}

// Searches its own fixed list and not the group sets, so the answer does not depend on
// registration or on ClearBuiltinGroups. A new distribution has to be added to that list as well
// as to the tables.
bool IsDistributionBuiltin(int32_t id) {
  for (int16_t d : kDistributionIds)
    if (d == id) return true;
  return false;
}

}  // namespace vosk
