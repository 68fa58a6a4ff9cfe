/*
** tessaron_function_table.cpp - Tessaron's table: names, signatures,
** parameter names and descriptions.
*/
#include "plugins/tessaron/tessaron_function_table.h"

#include "plugins/support/plugin_entry.h"
#include "plugins/tessaron/tessaron_functions.h"

namespace vosk::tessaron {

namespace {

/* In table order; the stand-ins name their function by position. */
constexpr const char *kNames[kFunctionCount] = {
    "Unique", "MDArrayToTable", "IndexNames", "MDTable", "WhatIfAll", "CopyIndex", "Evaluate",
};

// The subset holds elements of I, not slices, and a repeated slice is represented by the first
// element it occurs at. With I = ['a','b','c'] and slices 5, 7, 5 the answer is ['a','b'].
constexpr const char *kUniqueText =
    "Given an array, <<A>>, indexed by <<I>>, returns a subset <<J>> of <<I>> such that each slice of A[J] is "
    "unique.";
// For a 2 by 3 array, n is 2, so the table has 3 columns (two coordinates and the value) and 6
// rows.
constexpr const char *kMDArrayToTableText =
    "Converts an n-dimensional array into a 2-D array (i.e., table) with n+1 columns and one row per element of "
    "the original array.  <<L>> must contain the names of the indexes (as strings) of <<A>>, and then the final "
    "element can be anything (will index the values of <<A>>).  If <<L>> is itself indexed by another index "
    "<<J>>, then the resulting table will have columns indexed by <<J>>.  Therefore, it is possible to have the "
    "resulting column names differ from the names of the index variables. Both <<I>> and <<J>> must have the "
    "correct number of elements for <<A>> or an error is generated.";
// A value that is not an array gives an empty list. A dimension without an index, or one whose
// name is ".", shows up as null so that positions still match the dimensions.
constexpr const char *kIndexNamesText = "Returns a list of the index names for array <<A>>";
// In the example the three indexes of two elements make 8 cells and the four rows name four
// different ones, so the other four take the default. Row 3 puts 7 at I=2, J=1, K=2. The line
// breaks and column spacing are part of the text given to the host.
constexpr const char *kMDTableText =
    "MDTable converts a 2-D table into a multi-dimensional array.  T is a 2-D table indexed by Rows and Cols.  "
    "Each row of T corresponds to one cell in the final result.  The first size(Cols)-1 columns specify the "
    "coordinates of a cell in the result, and the final column specifies the value for that cell.\r\n"
    "Example:  T:=\r\n"
    "   Cols->  I    J    K    X\r\n"
    "  Rows   ---- ---- ---- ----\r\n"
    "    1      1    1    1    5\r\n"
    "    2      1    2    1    3\r\n"
    "    3      2    1    2    7\r\n"
    "    4      2    2    2    8\r\n"
    "\r\n"
    "When appled to this 2-D table, MDTable returns a 3-D array.  Before evaluating MDTable, you must define the "
    "indexes that will index the result.  In the example, one would need to have three indexes, pre-defined "
    "as:\r\n"
    "  I := J := K := [1,2]\r\n"
    "Note that the Unique function is useful for defining these indexes, e.g.:\r\n"
    "  I := Unique( T[Cols='I'], Rows)\r\n"
    "The fourth optional parameter to MDTable, Vars, specifies the list of index identifiers that are to index "
    "the final result.  If Vars is omitted, then the elements of Cols (except for the final column) are taken "
    "to be the names of the indexes for the final result.\r\n"
    "\r\n"
    "If no row corresponds to a cell in the final result, the value in that cell will be defaultValue, or "
    "undefined if the optional defaultValue parameter is omitted (use the IsUndef function to detect undefined "
    "values).  If the same cell's coordinates occur more than once in T, the conglomeration function is applied "
    "to the values.  The optional conglomeration function may be 'sum', 'max', 'min', 'average' or 'product' "
    "(default='sum').\r\n"
    "\r\n"
    "Example usage: \r\n"
    "   MDTable(T,Rows,Cols)\r\n"
    "   MDTable(T,Rows,Cols,[I,J,K],'average','n/a')";
// In the example L*V runs over L and V. The callback puts V outermost, so the first call varies A
// over its 90% and 110% values with B and C untouched; three variables by two levels give six
// results.
constexpr const char *kWhatIfAllText =
    "WhatIfAll(ident,varList,X) returns the mid value of expr when the variables in varList are each assigned "
    "the values in X, one variable at a time, while the other variables are held at their nominal values.  "
    "VarList may be an index whose definition is a list of identifiers.  By doing so, and having X indexed by "
    "varList, a different value can be assigned to each variable.\r\n"
    "\r\n"
    "WhatIfAll is useful for computing the data for a tornado diagram.  For example, suppose Z is a function of "
    "A,B, and C, and one wishes to examine the effect on Z when each input is varied, one at a time, by 10% from "
    "its nominal value.  Define:\r\n"
    "  L := [90%,110%]\r\n"
    "  V := [A,B,C]\r\n"
    "Then the effects of varying one input at a time is given by:\r\n"
    "  WhatIfAll(Z,V,L*V)\r\n";
// The callback copies element by element into a new array and sets no index on it. An element that
// is itself an array is refused, which is how a second dimension is detected.
constexpr const char *kCopyIndexText =
    "Returns an unindexed list containing the values in <<I>>.  <<I>> must be an index or 1-D array.";
// The callback parses just text arguments. An identifier, expression or array goes straight to
// evaluation, and other values come back unchanged.
constexpr const char *kEvaluateText =
    "Parses and evaluates an Quorvel expression in the form of a string.  Since the string can be dynamically "
    "constructed, Quorvel is unaware of any dependencies contained within the string, so the user must use "
    "caution if using an expression containing variable identifiers.  Top level functions are not allowed.  "
    "Numbers are parsed using the number format setting for the variable containing this function.  If an "
    "error occurs parsing expression, the function returns null.";

}  // namespace

// Writable because PluginInitialize stores the host's ids in the last two fields and PluginUnload
// sets them back to 0. No row has an alias, so aliasId stays 0. The parameter names must follow
// the positions the callbacks read: MDTable takes Vars from argument 4, the conglomeration
// function from 5 and the default from 6. A new function needs its name in kNames, a row here and
// a larger kFunctionCount together, since rows refer to names by position.
FunctionEntry functionTable[kFunctionCount] = {
    {kNames[0], nullptr, "!AI", "A,I", Unique, kUniqueText, kArrayLibrary, 0, 0},
    {kNames[1], nullptr, "!AIA", "A,I,L", MDArrayToTable, kMDArrayToTableText, kArrayLibrary, 0, 0},
    {kNames[2], nullptr, "!b", "A", IndexNames, kIndexNamesText, kArrayLibrary, 0, 0},
    {kNames[3], nullptr, "AIIXXX", "T,Rows,Cols,Vars,conglomerationFunction,defaultValue",
     MDTable, kMDTableText, kArrayLibrary, 0, 0},
    {kNames[4], nullptr, "VNC", "ident,varList,X", WhatIfAll, kWhatIfAllText, kSpecialLibrary, 0,
     0},
    {kNames[5], nullptr, "@N", "I", CopyIndex, kCopyIndexText, kArrayLibrary, 0, 0},
    {kNames[6], nullptr, "b", "exprText", Evaluate, kEvaluateText, kSpecialLibrary, 0, 0},
};

}  // namespace vosk::tessaron
