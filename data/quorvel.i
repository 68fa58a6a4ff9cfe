// quorvel.i - the installed string-list file of the Vosk engine.
//
// Numbered lists of numbered texts: command words, names of classes,
// attributes, built-in functions, reserved words and system variables,
// prompts and message pieces. The engine reads items by (list, item);
// items are numbered from 1 in file order. The addresses the engine uses
// are named in runtime/catalogue_addresses.h; lists of NAME:number items
// give each name the number the engine knows it by.

resource URES_TYPE_STR_LIST (900, placeholders)
{{
  "@1",  // 1
  "@2",  // 2
  "@3",  // 3
  "@4",  // 4
  "@5",  // 5
  "@6"  // 6
}};

resource URES_TYPE_STR_LIST (1000, statementTexts)
{{
  "Unknown statement",  // 1
  "Deleting @1",  // 2
  "Nothing to do",  // 3
  "A class word must be followed by an identifier in module input",  // 4
  "x",  // 5
  "Objects of this class cannot be created",  // 6
  "Created @1 @6",  // 7
  "Reading module ",  // 8
  "A function has no value",  // 9
  "This attribute cannot be set interactively",  // 10
  "This object cannot be changed",  // 11
  " is defined in module ",  // 12
  "A save statement cannot use this word here",  // 13
  "Expecting an object name",  // 14
  "Only modules can be selected for saving",  // 15
  "{ Objects written by the engine }",  // 16
  "{ End of objects }",  // 17
  "Statement not completed",  // 18
  "Nothing selected",  // 19
  "Not a module",  // 20
  "Not a variable",  // 21
  "No model is open",  // 22
  "Command not available",  // 23
  "Expecting a system variable for marking variables",  // 24
  " is not a variable and is not marked",  // 25
  "Expecting an identifier",  // 26
  "Object to move",  // 27
  "This object cannot be moved",  // 28
  "No object has this name",  // 29
  "Text: ",  // 30
  "The close command names nothing that is open",  // 31
  "This command is not supported by this engine",  // 32
  "Expecting a destination for the text",  // 33
  "Unexpected text",  // 34
  "Not supported",  // 35
  "Not allowed here",  // 36
  "Missing value",  // 37
  "@6 is not the name of any object",  // 38
  "Bad attribute statement",  // 39
  " (an object, \":\" or the end must follow the attribute word)",  // 40
  ": ",  // 41
  "This reserved word cannot start a statement",  // 42
  "Extra text after the end of the statement",  // 43
  "The model produced warnings while it was read.  Keep it",  // 44
  "{ End of model }",  // 45
  "Done",  // 46
  "This model was written by a newer version of the engine",  // 47
  " is already loaded",  // 48
  "No file can be written for ",  // 49
  "A file path longer than 255 characters cannot be kept: ",  // 50
  "A file named for the XML model format holds definitions only: name another file for this listing"  // 51
}};

resource URES_TYPE_STR_LIST (1001, classNames)
{{
  "CLASSWORD:1",  // 1
  "ATTRIBUTE:2",  // 2
  "COMMAND:3",  // 3
  "BUILTIN:4",  // 4
  "PLUGINFUNCTION:5",  // 5
  "FUNCTION:6",  // 6
  "SYSVAR:7",  // 7
  "RESERVED:8",  // 8
  "LOCALNAME:9",  // 9
  "MODEL:10",  // 10
  "MODULE:11",  // 11
  "LINKMODULE:12",  // 12
  "LIBRARY:13",  // 13
  "LINKLIBRARY:14",  // 14
  "FORM:15",  // 15
  "VARIABLE:17",  // 16
  "DECISION:18",  // 17
  "CHANCE:19",  // 18
  "OBJECTIVE:20",  // 19
  "INDEX:21",  // 20
  "CONSTANT:22",  // 21
  "DETERM:23",  // 22
  "ALIAS:24",  // 23
  "FORMNODE:25",  // 24
  "BUTTON:26",  // 25
  "TEXT:27"  // 26
}};

resource URES_TYPE_STR_LIST (1002, commandWords)
{{
  "QUIT:0",  // 1
  "REFRESH:1",  // 2
  "DELETE:2",  // 3
  "PRINTTABLE:3",  // 4
  "GRAPH:4",  // 5
  "WRITEOBJECTS:5",  // 6
  "EDIT:6",  // 7
  "PLOT:7",  // 8
  "UPDATE:8",  // 9
  "REDRAW:9",  // 10
  "READ:10",  // 11
  "RENAME:11",  // 12
  "LIST:12",  // 13
  "SHOW:13",  // 14
  "PRINTTEXT:14",  // 15
  "VALUE:15",  // 16
  "RELATED:16",  // 17
  "SELECT:17",  // 18
  "MEMORY:18",  // 19
  "TREE:19",  // 20
  "EVALTIMES:20",  // 21
  "SENDTEXT:21",  // 22
  "EDITLINK:22",  // 23
  "WRITEOBJECTSALL:23",  // 24
  "OUTPUT:24",  // 25
  "SAVE:25",  // 26
  "ALLRELATED:26",  // 27
  "LOG:27",  // 28
  "BANNER:28",  // 29
  "TRANSCRIPT:29",  // 30
  "HELP:30",  // 31
  "INPUT:31",  // 32
  "APPEND:32",  // 33
  "RESULTS:33",  // 34
  "LISTEN:34",  // 35
  "COMPILE:35",  // 36
  "WINDOWS:36",  // 37
  "LAYOUT:37",  // 38
  "PRINTSETUP:38",  // 39
  "PRINTVALUE:39",  // 40
  "MODULEINPUTON:40",  // 41
  "MODULEINPUTOFF:41",  // 42
  "EDITDEFINITION:42",  // 43
  "OPEN:43",  // 44
  "CLOSE:44",  // 45
  "BUTTONCLICK:45",  // 46
  "MOVE:46",  // 47
  "MARK:47",  // 48
  "NOTIFY:48",  // 49
  "STATUS:49",  // 50
  "HOOKFIFTY:50",  // 51
  "HOOKFIFTYONE:51",  // 52
  "REMARK:52",  // 53
  "DIAGRAM:53",  // 54
  "ARRANGE:54",  // 55
  "ICON:55",  // 56
  "ECHO:56",  // 57
  "PALETTE:57",  // 58
  "RESERVEDCMD58:58",  // 59
  "IDLE:59",  // 60
  "END:60",  // 61
  "INCLUDE:61",  // 62
  "FOCUS:62",  // 63
  "SCROLL:63",  // 64
  "ZOOM:64",  // 65
  "LAUNCH:65",  // 66
  "SAY:66",  // 67
  "RESERVEDCMD67:67",  // 68
  "HOSTTEXT:68",  // 69
  "CONFIRMQUIT:69",  // 70
  "VERSION:70",  // 71
  "HOSTHOOK71:71",  // 72
  "HOSTHOOK72:72",  // 73
  "OBFUSCATED:73",  // 74
  "BrowseModeOn:74"  // 75
}};

resource URES_TYPE_STR_LIST (1003, builtinNames)
{{
  "Sqr",  // 1
  "Sqrt",  // 2
  "Abs",  // 3
  "Round",  // 4
  "Ln",  // 5
  "Exp",  // 6
  "Sin",  // 7
  "Cos",  // 8
  "ArcTan",  // 9
  "Mid",  // 10
  "Mean",  // 11
  "Variance",  // 12
  "StdDeviation",  // 13
  "Min",  // 14
  "Max",  // 15
  "GetFractile",  // 16
  "Fractiles",  // 17
  "Sample",  // 18
  "Normal",  // 19
  "Lognormal",  // 20
  "Uniform",  // 21
  "Beta",  // 22
  "Size",  // 23
  "Sequence",  // 24
  "SUM",  // 25
  "Average",  // 26
  "PRODUCT",  // 27
  "ChanceDist",  // 28
  "Dydx",  // 29
  "Elasticity",  // 30
  "Slice",  // 31
  "Array",  // 32
  "Subscript",  // 33
  "Reindex",  // 34
  "IsPositive",  // 35
  "IsNearZero",  // 36
  "Concat",  // 37
  "Interactive",  // 38
  "RankCorrelation",  // 39
  "Correlation",  // 40
  "Rank",  // 41
  "LinearInterp",  // 42
  "Cumulate",  // 43
  "Uncumulate",  // 44
  "Unused45",  // 45
  "ReorderIndexes",  // 46
  "Table",  // 47
  "Dynamic",  // 48
  "TimeOffset",  // 49
  "Pause",  // 50
  "Logten",  // 51
  "WhatIf",  // 52
  "SortIndex",  // 53
  "AttribGet",  // 54
  "CumFromDensity",  // 55
  "AreaBetween",  // 56
  "Factorial",  // 57
  "QuadraticInterp",  // 58
  "CubicInterp",  // 59
  "DensityCurveDist",  // 60
  "CumulativeCurveDist",  // 61
  "NormalizeDensity",  // 62
  "ArgMax",  // 63
  "FractileTable",  // 64
  "StatisticsTable",  // 65
  "Unused66",  // 66
  "IndexElement",  // 67
  "LocalVariable",  // 68
  "TruncateBelow",  // 69
  "Unused70",  // 70
  "Unused71",  // 71
  "StepInterp",  // 72
  "Triangular",  // 73
  "Bernoulli",  // 74
  "CholeskyFactor",  // 75
  "MatrixInverse",  // 76
  "MatrixTranspose",  // 77
  "MatrixDeterminant",  // 78
  "ProbabilityTable",  // 79
  "DeterministicTable",  // 80
  "PositionOf",  // 81
  "Placeholder",  // 82
  "Ignore",  // 83
  "ForeignCall",  // 84
  "ValueOf",  // 85
  "Skewness",  // 86
  "Kurtosis",  // 87
  "CumProduct",  // 88
  "SelectTrue",  // 89
  "Probability",  // 90
  "External1",  // 91
  "External2"  // 92
}};

resource URES_TYPE_STR_LIST (1004, attributeNames)
{{
  "VALUE:0",  // 1
  "PROBVALUE:1",  // 2
  "STEPVALUES:2",  // 3
  "VALUESTATE:3",  // 4
  "DEFEXPR:4",  // 5
  "CLASS:5",  // 6
  "IDENTIFIER:6",  // 7
  "PARAMETERS:7",  // 8
  "ARGUMENTNAMES:8",  // 9
  "ISIN:9",  // 10
  "CONTENTS:10",  // 11
  "TITLE:11",  // 12
  "UNITS:12",  // 13
  "DESCRIPTION:13",  // 14
  "DEFINITION:14",  // 15
  "INPUTS:15",  // 16
  "OUTPUTS:16",  // 17
  "OTHERREFS:17",  // 18
  "REFERENCEDBY:18",  // 19
  "MODULEUSES:19",  // 20
  "MODULEUSEDBY:20",  // 21
  "AUTHOR:21",  // 22
  "CREATED:22",  // 23
  "MODIFIED:23",  // 24
  "LINKS:24",  // 25
  "ASKFORCLASSES:25",  // 26
  "HELP:26",  // 27
  "NOTES:27",  // 28
  "CONTENTSTEXT:28",  // 29
  "CHECKEXPR:29",  // 30
  "CHECK:30",  // 31
  "AUTOCHECK:31",  // 32
  "DOMAIN:32",  // 33
  "INVALIDATION:33",  // 34
  "ICON:34",  // 35
  "NODEINFO:35",  // 36
  "NODELOCATION:36",  // 37
  "NODESIZE:37",  // 38
  "NODECOLOR:38",  // 39
  "NODEFONT:39",  // 40
  "WINDOWLOCATION:40",  // 41
  "DIAGRAMSTATE:41",  // 42
  "REFERENCEOBJECTS:42",  // 43
  "VALUESTYLE:43",  // 44
  "PROBSTYLE:44",  // 45
  "GRAPHSETUP:45",  // 46
  "SLICESTATE:46",  // 47
  "CACHEDSTATE:47",  // 48
  "SORTORDER:48",  // 49
  "TABLEDEFAULT:49",  // 50
  "INDEXLABELS:50",  // 51
  "FILEINFO:51",  // 52
  "SCRIPT:52",  // 53
  "PARAMETERTEXT:53",  // 54
  "ORIGINALCLASS:54",  // 55
  "FORMAT:55",  // 56
  "DEPENDENCYSTATE:56",  // 57
  "COMPUTESTATE:57",  // 58
  "DISPLAYINPUT:58",  // 59
  "ORIGINAL:59",  // 60
  "OUTPUTSTYLE:60",  // 61
  "INPUTSTYLE:61",  // 62
  "LIBRARYNAME:62",  // 63
  "NUMBERFORMAT:63",  // 64
  "STATEDATA:64",  // 65
  "KEYWORDS:65",  // 66
  "RANGE:66",  // 67
  "USEDFILES:67",  // 68
  "USEDBYFILES:68",  // 69
  "PROBTABLE:69",  // 70
  "UNCERTAINTY:70",  // 71
  "SENSITIVITY:71",  // 72
  "SYSTEMDATA:72",  // 73
  "DOMAINEXPR:73",  // 74
  "DOMAINTEXT:74",  // 75
  "DEFAULTVALUE:75",  // 76
  "EXPORTNAME:76",  // 77
  "IMPORTNAME:77",  // 78
  "LINKINFO:78",  // 79
  "BUTTONSCRIPT:79",  // 80
  "FORMSTATE:80",  // 81
  "WINDOWSTATE:81",  // 82
  "PRINTSETUP:82",  // 83
  "PAGESETUP:83",  // 84
  "REVISION:84",  // 85
  "COPYRIGHT:85",  // 86
  "INHERITEDFLAG:86"  // 87
}};

resource URES_TYPE_STR_LIST (1005, reservedWords)
{{
  "INDEXTYPE:0",  // 1
  "SCALARTYPE:1",  // 2
  "VECTORTYPE:2",  // 3
  "TABLETYPE:3",  // 4
  "DETERMTYPE:4",  // 5
  "PROBTYPE:5",  // 6
  "ANYTYPE:6",  // 7
  "NUMBERTYPE:7",  // 8
  "VARIABLETYPE:8",  // 9
  "ASCENDING:9",  // 10
  "POSITIVE:10",  // 11
  "CONTEXT:11",  // 12
  "SAMPLE:12",  // 13
  "VALUETYPE:13",  // 14
  "EXPRESSION:14",  // 15
  "ARRAYTYPE:15",  // 16
  "OBJECTLISTTYPE:16",  // 17
  "STRINGTYPE:17",  // 18
  "TRUE:18",  // 19
  "FALSE:19",  // 20
  "LOGGING:20",  // 21
  "UNDEFINED:21",  // 22
  "EMPTY:22",  // 23
  "AND:23",  // 24
  "OR:24",  // 25
  "NOT:25",  // 26
  "IF:26",  // 27
  "THEN:27",  // 28
  "ELSE:28",  // 29
  "ELSEIF:29",  // 30
  "ALLRUNS:30",  // 31
  "MIDONLY:31",  // 32
  "IN:32",  // 33
  "ALL:33",  // 34
  "EACH:34",  // 35
  "AS:35",  // 36
  "ANYVALUE:36",  // 37
  "SELF:37",  // 38
  "OF:38",  // 39
  "YES:39",  // 40
  "NO:40",  // 41
  "IFALL:41",  // 42
  "IFONE:42",  // 43
  "ONLY:43",  // 44
  "USING:44",  // 45
  "DO:45",  // 46
  "FOR:46",  // 47
  "NOTIFYHOST:47",  // 48
  "NOSOURCE:48",  // 49
  "KEEPRESULTS:49",  // 50
  "OUTLINE:50",  // 51
  "UNCERTAIN:51",  // 52
  "GOAL:52",  // 53
  "NODE:53",  // 54
  "CHANCEVAR:54",  // 55
  "RANDOMVAR:55",  // 56
  "SELECTIF:56",  // 57
  "NEWMODEL:57",  // 58
  "NULL:58",  // 59
  "DETERMINISTIC:59",  // 60
  "DIAGRAM:60",  // 61
  "VALUEOF:61",  // 62
  "NOTE:62",  // 63
  "HANDLETYPE:63"  // 64
}};

resource URES_TYPE_STR_LIST (1006, systemVariableNames)
{{
  "QuietFileErrors",  // 1
  "MemoryInUse",  // 2
  "ShowZero",  // 3
  "HostFlags",  // 4
  "ModelFlags",  // 5
  "TraceEvaluation",  // 6
  "Time",  // 7
  "SampleSize",  // 8
  "Percentiles",  // 9
  "Options",  // 10
  "LookupMode",  // 11
  "ResultMode",  // 12
  "Step",  // 13
  "Run",  // 14
  "ProbabilisticClass",  // 15
  "AutoRefresh",  // 16
  "RandomSeed",  // 17
  "StatsList",  // 18
  "StatsDefinition",  // 19
  "MaxIterations",  // 20
  "StrictTypes",  // 21
  "RecursionDepth",  // 22
  "SaveValues",  // 23
  "ProbLow",  // 24
  "SysvarObjects",  // 25
  "DefaultIndex",  // 26
  "ProbHigh",  // 27
  "Precision",  // 28
  "ValueFormat",  // 29
  "AutoRecompute",  // 30
  "ArrayStyle",  // 31
  "SeparatorStyle",  // 32
  "SampleMethodOld",  // 33
  "SignificantDigits",  // 34
  "ListColumns",  // 35
  "FileVersion",  // 36
  "GraphAngleX",  // 37
  "GraphAngleY",  // 38
  "HostWindow",  // 39
  "ScreenWidth",  // 40
  "DisplayStyle",  // 41
  "NumberStyle",  // 42
  "TableStyle",  // 43
  "GraphStyle",  // 44
  "AxisStyle",  // 45
  "GridLines",  // 46
  "OutputMode",  // 47
  "EchoInput",  // 48
  "PageLength",  // 49
  "LineWidth",  // 50
  "PrintStyle",  // 51
  "XStep",  // 52
  "YStep",  // 53
  "XMinimum",  // 54
  "XMaximum",  // 55
  "YMinimum",  // 56
  "YMaximum",  // 57
  "ScrollMode",  // 58
  "WindowWidth",  // 59
  "WindowHeight",  // 60
  "MarginLeft",  // 61
  "MarginTop",  // 62
  "DecimalDigits",  // 63
  "CheckResults",  // 64
  "ShowChecks",  // 65
  "SampleMethod",  // 66
  "NameLength",  // 67
  "CaseSensitive",  // 68
  "ErrorHandling",  // 69
  "RandomMethod",  // 70
  "AllowExtensions",  // 71
  "LegacyIf",  // 72
  "DebugFlag1",  // 73
  "DebugFlag2",  // 74
  "DebugFlag3",  // 75
  "MarkInputs",  // 76
  "MarkOutputs",  // 77
  "TimingOn",  // 78
  "StatsSelect",  // 79
  "TimeLimit",  // 80
  "KeepWarnings",  // 81
  "ExpandTables",  // 82
  "ShowWarnings",  // 83
  "LastResult",  // 84
  "EngineVersion",  // 85
  "CompactFiles"  // 86
}};

resource URES_TYPE_STR_LIST (1007, evaluationTexts)
{{
  "Malformed expression: an operator without operands",  // 1
  "Malformed expression: an operator with too many operands",  // 2
  "Too many nested function calls",  // 3
  "No function call is in progress",  // 4
  "This kind of value cannot be evaluated",  // 5
  "A per-step (Dynamic) definition cannot be evaluated as input",  // 6
  "This built-in function cannot be evaluated: ",  // 7
  "The word ",  // 8
  " is a type word and has no value",  // 9
  "Unused",  // 10
  "This kind of call cannot be evaluated",  // 11
  "The object itself has no value here",  // 12
  "A reference may list at most 15 indexes, each an index or a dot expression"  // 13
}};

resource URES_TYPE_STR_LIST (1008, systemVariableTexts)
{{
  "System variable ",  // 1
  ": the value must be",  // 2
  " a list over the variable itself",  // 3
  " a whole number",  // 4
  " from 0 to ",  // 5
  "any size",  // 6
  " (the value is unchanged)",  // 7
  ": ",  // 8
  "{ System variables with nondefault values: }",  // 9
  "{ Definition of Time: }",  // 10
  "Mean",  // 11
  "Minimum",  // 12
  "Median",  // 13
  "Mean",  // 14
  "Maximum",  // 15
  "Standard deviation",  // 16
  "Variance",  // 17
  "Skewness",  // 18
  "Kurtosis",  // 19
  "['",  // 20
  "', '",  // 21
  "']"  // 22
}};

resource URES_TYPE_STR_LIST (1009, startModules)
{{
  "Main",  // 1
  "Untitled",  // 2
  "Libraries",  // 3
  "Session"  // 4
}};

resource URES_TYPE_STR_LIST (1010, numberScanTexts)
{{
  "Digit expected",  // 1
  "Too many digits in number",  // 2
  "Number too large",  // 3
  "Unknown scale suffix after number",  // 4
  "Unexpected character",  // 5
  "Guillemet text is not a recognised word"  // 6
}};

resource URES_TYPE_STR_LIST (1012, modelTexts)
{{
  "vosk.ini",  // 1
  "startup.vsk",  // 2
  "Model text 3",  // 3
  "Model text 4",  // 4
  "Model text 5",  // 5
  "Model text 6",  // 6
  "Model text 7",  // 7
  "Engine stopped. Goodbye,",  // 8
  "Model text 9",  // 9
  "Model text 10",  // 10
  "Model text 11",  // 11
  "Model text 12",  // 12
  "Model text 13",  // 13
  "Model text 14",  // 14
  "Model text 15",  // 15
  "Model text 16",  // 16
  "Model opened.",  // 17
  "Open which model file",  // 18
  "Model text 19",  // 19
  "Save the changes to the model",  // 20
  "Yes",  // 21
  "No",  // 22
  "No model was created.",  // 23
  "Not enough memory to open the model."  // 24
}};

resource URES_TYPE_STR_LIST (1013, mathMessages)
{{
  "Argument out of range",  // 1
  "Result out of range",  // 2
  "Division by zero",  // 3
  "Probability outside 0 to 1",  // 4
  "Too many iterations",  // 5
  "Negative parameter",  // 6
  "The mode must lie between the minimum and the maximum",  // 7
  "No sample value lies above the threshold; the largest sample value is used",  // 8
  "The probability of a fractile must lie between 0 and 1",  // 9
  "Lower bound above upper bound",  // 10
  "Unknown elementary function"  // 11
}};

resource URES_TYPE_STR_LIST (1014, moduleTexts)
{{
  "The object has no parent module",  // 1
  "The top module cannot be deleted",  // 2
  "Only a module can be left",  // 3
  " is not the current module",  // 4
  "Leaving module ",  // 5
  "CLOSE ",  // 6
  "An object cannot be moved into one of its own descendants",  // 7
  "Module note 8",  // 8
  "Module note 9",  // 9
  "Objects can only be moved into a module",  // 10
  "An object cannot be moved into itself",  // 11
  " cannot receive it",  // 12
  "Only a module can be entered",  // 13
  "Entering module @4",  // 14
  "Module note 15",  // 15
  "Module note 16",  // 16
  "Module note 17",  // 17
  "Module note 18",  // 18
  "Module note 19",  // 19
  "Module note 20",  // 20
  "{ ",  // 21
  " is unchanged and not written }",  // 22
  " is already in that module"  // 23
}};

resource URES_TYPE_STR_LIST (1015, prompts)
{{
  "There is no current object",  // 1
  "Select an object first",  // 2
  "The current object is not a ",  // 3
  "Select an object of this class",  // 4
  "Please answer yes or no",  // 5
  "Prompt 6",  // 6
  "Prompt 7",  // 7
  "Prompt 8",  // 8
  "Prompt 9",  // 9
  "Prompt 10",  // 10
  "Prompt 11",  // 11
  "Output file name",  // 12
  "A new ",  // 13
  " cannot replace the ",  // 14
  "Prompt 15",  // 15
  "Prompt 16",  // 16
  " of the same name",  // 17
  "Name for the new ",  // 18
  "The existing object is kept",  // 19
  "Save model as",  // 20
  "Save a copy as",  // 21
  "Prompt 22",  // 22
  "File name"  // 23
}};

resource URES_TYPE_STR_LIST (1017, argumentTexts)
{{
  "a value",  // 1
  "an array",  // 2
  "a numeric array",  // 3
  "a probability between 0 and 1",  // 4
  "a number (optional)",  // 5
  "a number",  // 6
  "an increasing list of numbers",  // 7
  "an array of uniform shape",  // 8
  "a value in probabilistic mode",  // 9
  "a number",  // 10
  "a non-negative number",  // 11
  "an index",  // 12
  "an expression",  // 13
  "a list of objects",  // 14
  "parameter ",  // 15
  " of ",  // 16
  " should be ",  // 17
  ": ",  // 18
  "too many arguments",  // 19
  "a required argument is missing",  // 20
  "",  // 21
  "The name ",  // 22
  " is ambiguous; it names:",  // 23
  "first",  // 24
  "second",  // 25
  "third",  // 26
  "fourth",  // 27
  "fifth",  // 28
  "an object",  // 29
  "the argument",  // 30
  "a numeric value in probabilistic mode",  // 31
  "a text"  // 32
}};

resource URES_TYPE_STR_LIST (1018, parserMessages)
{{
  "Expecting ",  // 1
  "an identifier",  // 2
  "the end of the expression",  // 3
  "a symbol",  // 4
  "This object cannot be used as an index",  // 5
  "A time offset is allowed only in a Dynamic definition",  // 6
  "A comma cannot come directly before \"]\"",  // 7
  "Too many elements in the list",  // 8
  "The input ended inside a list",  // 9
  "Dynamic needs at least two arguments",  // 10
  "The function @3 must stand alone in a definition",  // 11
  "Unknown identifier: ",  // 12
  "In the definition of ",  // 13
  "Chance is read as the distribution function ChanceDist",  // 14
  "The class word Attribute cannot stand in an expression",  // 15
  "Unexpected symbol in expression",  // 16
  "Unexpected symbol",  // 17
  "The old conditional form is read as LinearInterp",  // 18
  " cannot be used here",  // 19
  " is expected here",  // 20
  "Empty",  // 21
  "Expression too complex",  // 22
  "Bad expression node",  // 23
  "This kind of value cannot be printed",  // 24
  "Missing closing bracket",  // 25
  "Missing closing parenthesis",  // 26
  "Unexpected token",  // 27
  "Bad subscript",  // 28
  "A keyword is missing",  // 29
  "an identifier",  // 30
  "a number",  // 31
  "=",  // 32
  ":=",  // 33
  "(",  // 34
  ",",  // 35
  ")",  // 36
  "]",  // 37
  "\"",  // 38
  "Operator expected",  // 39
  "<",  // 40
  ">",  // 41
  ">=",  // 42
  "<=",  // 43
  "<>",  // 44
  "+",  // 45
  "-",  // 46
  "*",  // 47
  "/",  // 48
  "^",  // 49
  "P_",  // 50
  "Array(",  // 51
  "Table(",  // 52
  "<bytes>",  // 53
  "Unused",  // 54
  "A function call needs at least one argument here",  // 55
  "The qualifier is read as an index type",  // 56
  "The qualifier is read as a deterministic type",  // 57
  "An empty list is not allowed here"  // 58
}};

resource URES_TYPE_STR_LIST (1019, functionErrors)
{{
  "The value does not run along the index",  // 1
  "The value has no dimensions to move",  // 2
  "Elements of this kind cannot be combined",  // 3
  "Invalid argument (4)",  // 4
  "Invalid argument (5)",  // 5
  "The standard deviation must not be negative",  // 6
  "The median must be greater than zero",  // 7
  "The geometric standard deviation must be at least 1",  // 8
  "Invalid argument (9)",  // 9
  "The index argument is not an index object",  // 10
  "The index argument is not a list indexed by itself",  // 11
  "The same index is given twice",  // 12
  "Invalid argument (13)",  // 13
  "Too many dimensions; limit #",  // 14
  "The order of dimensions names an index the value does not have",  // 15
  "Invalid argument (16)",  // 16
  "This distribution cannot be sampled by simple Monte Carlo",  // 17
  "This distribution has no mid value",  // 18
  "Invalid argument (19)",  // 19
  "The fractile values must not decrease",  // 20
  "This statistic is not known",  // 21
  "Invalid argument (22)",  // 22
  "Invalid argument (23)",  // 23
  "The skewness or kurtosis cannot be formed: the sample has no spread, or a spread that is not a number",  // 24
  "This kind of value has no statistic",  // 25
  "The two tables must have the same length",  // 26
  "The density table needs an index to run along",  // 27
  "The probabilities do not sum to 1 and have been normalized",  // 28
  "The list of indexes must name as many indexes as the array has dimensions",  // 29
  "The list of indexes does not name every index of the array",  // 30
  "Invalid argument (31)",  // 31
  "Invalid argument (32)",  // 32
  "Invalid argument (33)",  // 33
  "Invalid argument (34)",  // 34
  "The two tables do not have the same length along an index",  // 35
  "The position must be a number",  // 36
  "The step must be a number",  // 37
  "The index argument is not an index",  // 38
  "The first argument of a time offset must be an object",  // 39
  "The offset or position must be a number",  // 40
  "The step reached lies before the first step",  // 41
  "Invalid argument (42)",  // 42
  "The sampling method must be 0, 1 or 2",  // 43
  "Invalid argument (44)",  // 44
  "Built-in function",  // 45
  "The matrix must have at least two dimensions",  // 46
  "The two indexes of the matrix must have element lists of the same length",  // 47
  "Invalid argument (48)",  // 48
  "The table is not indexed by the variable itself",  // 49
  "The probabilities do not sum to 1 even after normalizing",  // 50
  "The elements of the index must not decrease",  // 51
  "The step must be greater than zero",  // 52
  "No index common to the tables can be found",  // 53
  "The index is not a dimension of the tables",  // 54
  "The cumulative probabilities must not decrease",  // 55
  "The matrix is not symmetric",  // 56
  "The matrix is not positive definite",  // 57
  "The array must be indexed by a named index",  // 58
  "The value to sort must have one dimension",  // 59
  "The values must not decrease",  // 60
  "Invalid argument (61)",  // 61
  "The cumulative probabilities must start at 0",  // 62
  "The cumulative probabilities must end at 1",  // 63
  "A service of the array functions is missing",  // 64
  "An array was asked for outside its bounds"  // 65
}};

resource URES_TYPE_STR_LIST (1020, fileTypeCodes)
{{
  "TEXT",  // 1
  "MODL",  // 2
  "SCRP",  // 3
  "DATA",  // 4
  "LOG",  // 5
  "OUT",  // 6
  "XML",  // 7
  "TMP",  // 8
  "LIB",  // 9
  "MOD",  // 10
  "HTML",  // 11
  "CSV",  // 12
  "TAB",  // 13
  "RES",  // 14
  "TRN",  // 15
  "LST",  // 16
  "SAV",  // 17
  "CPY",  // 18
  "INC",  // 19
  "OBF",  // 20
  "PLG",  // 21
  "OPT",  // 22
  "ERR",  // 23
  "DMP",  // 24
  "REP",  // 25
  "VAL",  // 26
  "TBL",  // 27
  "GRF",  // 28
  "FRM",  // 29
  "PRN",  // 30
  "AUX"  // 31
}};

resource URES_TYPE_STR_LIST (1021, channelTexts)
{{
  "{ ",  // 1
  " }",  // 2
  "Written by ",  // 3
  " from model ",  // 4
  " on ",  // 5
  "This input channel cannot be opened in that mode",  // 6
  "This output channel cannot be opened in that mode",  // 7
  "... ",  // 8
  "A parenthesis is still open at the end of the file",  // 9
  "Input line ",  // 10
  " line",  // 11
  " lines",  // 12
  " joined",  // 13
  "Check for a missing closing parenthesis",  // 14
  "Too many nested input files",  // 15
  "No input file to return from",  // 16
  "Second command input",  // 17
  "Too many open files",  // 18
  "Reading ",  // 19
  "Input file opened",  // 20
  "Input file closed",  // 21
  "Closed ",  // 22
  "Writing ",  // 23
  "Go on reading ",  // 24
  "Input",  // 25
  "  ",  // 26
  "3.1.0",  // 27
  "Output",  // 28
  "Log",  // 29
  " at line ",  // 30
  "A run of \"~\" before a line end does not read back exactly: "  // 31
}};

resource URES_TYPE_STR_LIST (1022, definitionTexts)
{{
  "Change the ",  // 1
  " of ",  // 2
  " (the change is refused)",  // 3
  "Cyclic dependency: ",  // 4
  "Unused",  // 5
  "Rename in the ",  // 6
  ": the ",  // 7
  " matches ",  // 8
  "; use the ",  // 9
  " for ",  // 10
  "Unused",  // 11
  "Yes",  // 12
  ": no object named ",  // 13
  " exists; create the ",  // 14
  "Create ",  // 15
  "in the ",  // 16
  "The definition of ",  // 17
  " has no cycle",  // 18
  " has an empty definition",  // 19
  "A function cannot have a Dynamic definition",  // 20
  "A check cannot be a Dynamic expression",  // 21
  "",  // 22
  "Unused",  // 23
  "The result has more than one unnamed dimension",  // 24
  "The error occurred in @1",  // 25
  "Show it",  // 26
  "Show the object",  // 27
  "Unused",  // 28
  "The result has more than 15 dimensions",  // 29
  "Unused",  // 30
  "Unused",  // 31
  "Make this object a variable",  // 32
  "variable",  // 33
  " object",  // 34
  "Unused",  // 35
  " failed its check: ",  // 36
  "Change the definition",  // 37
  "Unused",  // 38
  "Unused",  // 39
  "Unused",  // 40
  "Unused",  // 41
  " {closed here:}",  // 42
  ")",  // 43
  " {end}",  // 44
  "This name is not a class",  // 45
  "The object cannot be changed to that class",  // 46
  "Unused",  // 47
  "This attribute does not hold a list",  // 48
  "Attribute",  // 49
  "Unused",  // 50
  "Class",  // 51
  "Ask for this attribute",  // 52
  "Make ",  // 53
  " a chance variable"  // 54
}};

resource URES_TYPE_STR_LIST (1024, creationTexts)
{{
  "Unused",  // 1
  "Unused",  // 2
  "Unused",  // 3
  "Unused",  // 4
  "No object was created",  // 5
  " new identifier",  // 6
  "Cannot rename to ",  // 7
  ": not a valid identifier",  // 8
  ": the name is in use",  // 9
  "The object keeps no name",  // 10
  "Unused",  // 11
  "Objects of this class cannot be renamed",  // 12
  "No free user attribute is left"  // 13
}};

resource URES_TYPE_STR_LIST (1025, lookupArrayTexts)
{{
  "Lookup text (1)",  // 1
  "Lookup text (2)",  // 2
  "Lookup text (3)",  // 3
  "Lookup text (4)",  // 4
  "Lookup text (5)",  // 5
  "Lookup text (6)",  // 6
  "Lookup text (7)",  // 7
  "Cannot count the elements of a value of this kind",  // 8
  "The requested value ",  // 9
  " is not an element of ",  // 10
  "The table has no index list",  // 11
  ": a table over its own values needs a one-dimensional own list",  // 12
  "Error in the table of ",  // 13
  " at the cell",  // 14
  "Lookup text (15)",  // 15
  "Lookup text (16)",  // 16
  "Lookup text (17)",  // 17
  "Lookup text (18)",  // 18
  "A cell of the table could not be read",  // 19
  "The table's own index is not one-dimensional: ",  // 20
  "Lookup text (21)",  // 21
  "Too many errors in the table: reading stopped",  // 22
  "Expecting \")\": the table holds fewer cells than the text",  // 23
  "Lookup text (24)",  // 24
  "Lookup text (25)",  // 25
  "Lookup text (26)",  // 26
  "The sequence is too long",  // 27
  "The argument of ",  // 28
  " must have one dimension",  // 29
  " found no true element: the result is an empty list",  // 30
  "The same index appears twice in the table: "  // 31
}};

resource URES_TYPE_STR_LIST (1026, messagePieces)
{{
  "> ",  // 1
  "Name in use: ",  // 2
  " in function ",  // 3
  "Expecting an object",  // 4
  "Expecting an object of class ",  // 5
  "Error",  // 6
  "Warning",  // 7
  "Read error",  // 8
  "Syntax error",  // 9
  "Evaluation error",  // 10
  "Internal error",  // 11
  "Resource error",  // 12
  "",  // 13
  "0",  // 14
  "Unused",  // 15
  "Dim",  // 16
  "Unused",  // 17
  "Unused",  // 18
  "Unused",  // 19
  "",  // 20
  "Object",  // 21
  "No description",  // 22
  " of "  // 23
}};

resource URES_TYPE_STR_LIST (1027, pathTexts)
{{
  "",  // 1
  "",  // 2
  "",  // 3
  "",  // 4
  "",  // 5
  "",  // 6
  "",  // 7
  "",  // 8
  "",  // 9
  ":",  // 10
  "::",  // 11
  "/",  // 12
  "../",  // 13
  "\\",  // 14
  "..\\"  // 15
}};

resource URES_TYPE_STR_LIST (1028, startupTexts)
{{
  "startup.qel",  // 1
  " cannot be found: the start-up model is not loaded"  // 2
}};

resource URES_TYPE_STR_LIST (1030, fileAndMemoryTexts)
{{
  "Unused",  // 1
  "Unused",  // 2
  "Unused",  // 3
  "Unused",  // 4
  "Unused",  // 5
  "Cannot open the file \"",  // 6
  "\"",  // 7
  "Could not write the file",  // 8
  "Exponent too large: the result is infinite",  // 9
  "Out of memory",  // 10
  "Memory is getting low.",  // 11
  "Memory is nearly exhausted.",  // 12
  "  Save your work.",  // 13
  "Memory:  total      in use     available  used",  // 14
  "%"  // 15
}};

resource URES_TYPE_STR_LIST (1040, resultRecords)
{{
  "NN;N",  // 1
  ";ER",  // 2
  "C",  // 3
  ":R",  // 4
  "ID;PVOSK;N;E\r\n",  // 5
  "P;PGeneral\r\n",  // 6
  "P;P0.00\r\n",  // 7
  "F;P0;DG0G10;M255\r\n",  // 8
  "C;",  // 9
  "Y",  // 10
  "X",  // 11
  ";",  // 12
  "K",  // 13
  "E"  // 14
}};

resource URES_TYPE_STR_LIST (1041, numberStyleCodes)
{{
  "G",  // 1
  "F",  // 2
  "I",  // 3
  "E",  // 4
  "D",  // 5
  "$",  // 6
  "%"  // 7
}};

resource URES_TYPE_STR_LIST (2000, mathDescriptions)
{{
  "Returns the Abs of its numeric argument",  // 1
  "Returns the ArcTan of its numeric argument",  // 2
  "Returns the Cos of its numeric argument",  // 3
  "Returns the Exp of its numeric argument",  // 4
  "Returns the Factorial of its numeric argument",  // 5
  "Returns the Ln of its numeric argument",  // 6
  "Returns the Logten of its numeric argument",  // 7
  "Returns the Round of its numeric argument",  // 8
  "Returns the Sin of its numeric argument",  // 9
  "Returns the Sqr of its numeric argument",  // 10
  "Returns the Sqrt of its numeric argument"  // 11
}};

resource URES_TYPE_STR_LIST (2001, arrayDescriptions)
{{
  "Array function AreaBetween",  // 1
  "Array function Choice",  // 2
  "Array function Average",  // 3
  "Array function IndexElement",  // 4
  "Array function Concat",  // 5
  "Array function CumProduct",  // 6
  "Array function Cumulate",  // 7
  "Array function DeterministicTable",  // 8
  "Array function CumFromDensity",  // 9
  "Array function Max",  // 10
  "Array function Min",  // 11
  "Array function NormalizeDensity",  // 12
  "Array function PRODUCT",  // 13
  "Array function Rank",  // 14
  "Array function Sequence",  // 15
  "Array function Size",  // 16
  "Array function Slice",  // 17
  "Array function Array",  // 18
  "Array function Subscript",  // 19
  "Array function IndexLength",  // 20
  "Array function SUM",  // 21
  "Array function Table",  // 22
  "Array function Uncumulate"  // 23
}};

resource URES_TYPE_STR_LIST (2002, distributionDescriptions)
{{
  "Distribution Bernoulli",  // 1
  "Distribution Beta",  // 2
  "Distribution Evaluate",  // 3
  "Distribution ChanceDist",  // 4
  "Distribution CumulativeCurveDist",  // 5
  "Distribution Fractiles",  // 6
  "Distribution Lognormal",  // 7
  "Distribution Normal",  // 8
  "Distribution DensityCurveDist",  // 9
  "Distribution ProbabilityTable",  // 10
  "Distribution Triangular",  // 11
  "Distribution Uniform",  // 12
  "Distribution Gamma",  // 13
  "Distribution Poisson",  // 14
  "Distribution Binomial",  // 15
  "Distribution Geometric",  // 16
  "Distribution Hypergeometric",  // 17
  "Distribution StudentT",  // 18
  "Distribution ChiSquared",  // 19
  "Distribution Weibull",  // 20
  "Distribution Exponential",  // 21
  "Distribution Logistic"  // 22
}};

resource URES_TYPE_STR_LIST (2003, specialDescriptions)
{{
  "Special function SortIndex",  // 1
  "Special function AttribGet",  // 2
  "Special function StepInterp",  // 3
  "Special function MatrixMultiply",  // 4
  "Special function Determinant",  // 5
  "Special function Dydx",  // 6
  "Special function Dynamic",  // 7
  "Special function Elasticity",  // 8
  "Special function External2",  // 9
  "Special function External1",  // 10
  "Special function TimeOffset",  // 11
  "Special function Transpose",  // 12
  "Special function SelectIf",  // 13
  "Special function CubicInterp",  // 14
  "Special function Reindex",  // 15
  "Special function Invert",  // 16
  "Special function TruncateBelow",  // 17
  "Special function LocalVariable",  // 18
  "Special function WhatIf",  // 19
  "Special function MsgBox",  // 20
  "Special function IndexLocal",  // 21
  "Special function While",  // 22
  "Special function Iterate"  // 23
}};

resource URES_TYPE_STR_LIST (2004, statisticsDescriptions)
{{
  "Statistic Correlation",  // 1
  "Statistic PositionOf",  // 2
  "Statistic GetFractile",  // 3
  "Statistic Kurtosis",  // 4
  "Statistic Mean",  // 5
  "Statistic Mid",  // 6
  "Statistic Probability",  // 7
  "Statistic FractileTable",  // 8
  "Statistic RankCorrelation",  // 9
  "Statistic Sample",  // 10
  "Statistic StdDeviation",  // 11
  "Statistic Skewness",  // 12
  "Statistic StatisticsTable",  // 13
  "Statistic Variance"  // 14
}};

resource URES_TYPE_STR_LIST (2020, mathParameters)
{{
  "x",  // 1
  "x",  // 2
  "x",  // 3
  "x",  // 4
  "x",  // 5
  "x",  // 6
  "x",  // 7
  "x",  // 8
  "x",  // 9
  "x",  // 10
  "x"  // 11
}};

resource URES_TYPE_STR_LIST (2021, arrayParameters)
{{
  "A, I",  // 1
  "A, I",  // 2
  "A, I",  // 3
  "A, I",  // 4
  "A, I",  // 5
  "A, I",  // 6
  "A, I",  // 7
  "A, I",  // 8
  "A, I",  // 9
  "A, I",  // 10
  "A, I",  // 11
  "A, I",  // 12
  "A, I",  // 13
  "A, I",  // 14
  "A, I",  // 15
  "A, I",  // 16
  "A, I",  // 17
  "A, I",  // 18
  "A, I",  // 19
  "A, I",  // 20
  "A, I",  // 21
  "A, I",  // 22
  "A, I"  // 23
}};

resource URES_TYPE_STR_LIST (2022, distributionParameters)
{{
  "parameters",  // 1
  "parameters",  // 2
  "parameters",  // 3
  "parameters",  // 4
  "parameters",  // 5
  "parameters",  // 6
  "parameters",  // 7
  "parameters",  // 8
  "parameters",  // 9
  "parameters",  // 10
  "parameters",  // 11
  "parameters",  // 12
  "parameters",  // 13
  "parameters",  // 14
  "parameters",  // 15
  "parameters",  // 16
  "parameters",  // 17
  "parameters",  // 18
  "parameters",  // 19
  "parameters",  // 20
  "parameters",  // 21
  "parameters"  // 22
}};

resource URES_TYPE_STR_LIST (2023, specialParameters)
{{
  "arguments",  // 1
  "arguments",  // 2
  "arguments",  // 3
  "arguments",  // 4
  "arguments",  // 5
  "arguments",  // 6
  "arguments",  // 7
  "arguments",  // 8
  "arguments",  // 9
  "arguments",  // 10
  "arguments",  // 11
  "arguments",  // 12
  "arguments",  // 13
  "arguments",  // 14
  "arguments",  // 15
  "arguments",  // 16
  "arguments",  // 17
  "arguments",  // 18
  "arguments",  // 19
  "arguments",  // 20
  "arguments",  // 21
  "arguments",  // 22
  "arguments"  // 23
}};

resource URES_TYPE_STR_LIST (2024, statisticsParameters)
{{
  "X",  // 1
  "X",  // 2
  "X",  // 3
  "X",  // 4
  "X",  // 5
  "X",  // 6
  "X",  // 7
  "X",  // 8
  "X",  // 9
  "X",  // 10
  "X",  // 11
  "X",  // 12
  "X",  // 13
  "X"  // 14
}};
