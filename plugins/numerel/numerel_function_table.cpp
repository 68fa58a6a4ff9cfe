/*
** numerel_function_table.cpp - Numerel's table: names, parameter
** declarations, help texts, library placement and the version attribute.
**
** The help texts are byte-exact as modellers have always seen them: the CR
** and LF separators included. IsUndef's guillemets are the single bytes 0xAB
** and 0xBB of the engine's character set (Windows-1252), so they reach a
** host as guillemets, not as the accented capitals 0xC7 and 0xC8 are there.
*/
#include "plugins/numerel/numerel_function_table.h"

namespace vosk::numerel {

namespace {

/* In table order. */
constexpr const char *kNames[kFunctionCount] = {
    "ArcCos",   "ArcSin",       "ArcTan2",      "BetaI",    "BetaFn",  "Ceil",    "Combinations",
    "CosH",     "CumNormal",    "CumNormalInv", "Degrees",  "EigenDecomp", "Erf", "ErfInv",
    "Floor",    "GammaFn",      "GammaI",       "GammaIInv", "IsNaN",  "IsNumber", "IsText",
    "IsUndef",  "IsReference",  "lgamma",       "MatrixMultiply", "Mod", "Permutations", "Radians",
    "Regression", "SinH",       "SingularValueDecomp", "Tan", "TanH",
};

// The value 99 lies outside 1 to 7, so for these rows PluginInitialize skips AssignBuiltinLibrary
// and calls AddToLibrary with the id that NewPluginLibrary returned. The rows with a small code go
// the other way, with 1 subtracted first: Ceil has 1 and is assigned to built-in library 0, IsNaN
// has 4 and goes to 3, MatrixMultiply has 7 and goes to 6. A code that is neither 1 to 7 nor 99
// matches neither branch: the function would still be defined and registered, but placed in no
// library, without an error.
constexpr uint32_t kOwn = kOwnLibrary;

}  // namespace

// PluginInitialize passes these three strings to NewPluginLibrary before it walks the function
// table, because the rows coded kOwn need the resulting library id. The members are filled by
// position as title, identifier, description; all three are plain character pointers, so a swapped
// pair would still compile. A const object at namespace scope has internal linkage by default, and
// it is the extern declaration in the included header that lets the entry points link to this one.
// It holds only pointers to string literals, so it needs no setup at run time and stays valid when
// the library is unloaded and started again.
const FunctionLibrary mathLibrary = {"Advanced Math", "__AdvMath_",
                                     "Advanced Mathematical and Engineering Functions."};

// Each row takes its name by number, so an insertion into kNames shifts the numbers of the later
// rows, and kFunctionCount must grow too; a missing row would be zero-filled and reach the host
// with null pointers. Parameter order in a declaration must match the positions its callback
// reads: CumNormal takes X at 1, mean at 2 and stddev at 3, and supplies the defaults 0 and 1
// itself. A last member of 2 sets attribute 90 to 2, while 0 leaves it unset. In IsUndef's text
// the escape \xAB ends only because u and n are not hex digits; a following a to f would be
// absorbed.
const MathFunction mathFunctionTable[kFunctionCount] = {
    {kNames[0], "(X:Numeric atomic)", ArcCos, "Returns the inverse cosine of X in degrees (0 to 180)", kOwn, 2},
    {kNames[1], "(X:Numeric atomic)", ArcSin, "Returns the inverse sine of X in degrees (-90 to 90)", kOwn, 2},
    {kNames[2], "(X,Y:Numeric atomic)", ArcTan2, "Returns the inverse tan of y/x in degrees (-180 to 180)", kOwn,
     2},
    {kNames[3], "(X,A,B:numeric atomic)", BetaI, "The incomplete beta function evaluated at X", kOwn, 2},
    {kNames[4], "(Alpha,Beta:Numeric atomic)", BetaFn, "The beta function", kOwn, 2},
    {kNames[5], "(X:Numeric atomic)", Ceil, "Returns the smallest integer that is greater than or equal to X.", 1,
     0},
    {kNames[6], "(k,n:numeric atomic)", Combinations,
     "k choose n -- number of ways k different items can be chosen from a bucket of n items", kOwn, 2},
    {kNames[7], "(Degrees:numeric atomic)", CosH, "Returns the hyperbolic cosine.", kOwn, 2},
    {kNames[8], "(X:numeric atomic ; mean,stddev:optional numeric atomic)", CumNormal,
     "Returns the area under normal distribution from -INF to X.\n"
     "Mean & stddev are optional and default to mean=0, stddev=1.",
     kOwn, 2},
    {kNames[9], "(Y:numeric atomic ; mean,stddev:optional numeric atomic)", CumNormalInv,
     "Returns X such that CumNormal(X)=Y", kOwn, 2},
    {kNames[10], "(Radians:numeric atomic)", Degrees, "Converts radians to degrees", 1, 0},
    {kNames[11], "(A : numeric all[I,J] ; I,J : IndexType)", EigenDecomp,
     "Computes the eigenvalues and eigenvectors of square symmetric matrix A indexed by I and J.  The pairs of "
     "Eigenvalues and Eigenvectors are indexed by J. If result is the result of evaluting EigenDecomp, then the "
     "eigenValues are given by result[.item='value'], and the eigenvectors are given by "
     "#result[.item='vector'].  Each eigenvector is indexed by I.",
     7, 2},
    {kNames[12], "(X:Numeric atomic)", Erf, "The error function, 2/sqrt(pi) Integral( e^(-t^2),0,x )", kOwn,
     2},
    {kNames[13], "(Y:Numeric atomic)", ErfInv, "The inverse error function.  Returns x such that erf(x)=y.",
     kOwn, 2},
    {kNames[14], "(X:Numeric atomic)", Floor, "Returns the largest integer that is less than or equal to X.", 1, 0},
    {kNames[15], "(X: Numeric atomic)", GammaFn, "The gamma function", kOwn, 2},
    {kNames[16], "(X,A:Numeric atomic;B:optional numeric atomic)", GammaI, "The incomplete gamma function.",
     kOwn, 2},
    {kNames[17], "(Y,A:numeric atomic;B:optional numeric atomic)", GammaIInv,
     "The inverse of the Incomplete gamma function.  Returns X such that Y=gammaI(X,A).", kOwn, 2},
    {kNames[18], "(X:atomic)", IsNaN,
     "Returns 1 if X is numeric (not a string or undef) but not a number nor infinity (NaN)", 4, 0},
    {kNames[19], "(X:atomic)", IsNumber, "Returns 1 if X is numeric (including NaN or Inf), 0 otherwise.", 4, 0},
    {kNames[20], "(X:atomic)", IsText, "Returns 1 if X is a string, 0 otherwise.", 4, 0},
    {kNames[21], "(X:atomic)", IsUndef,
     "Returns 1 if X is the special value \xABundef\xBB or \xABnull\xBB", 4, 0},
    {kNames[22], "(X:atomic)", IsReference, "Returns 1 if X is a reference", 4, 0},
    {kNames[23], "(X:numeric atomic)", LGamma,
     "The natural log of the gamma function.  More numerically stable than log(gamma).", kOwn, 2},
    {kNames[24],
     "(A : Numeric All[aRow,aCol] ; aRow,aCol : IndexType ; B : Numeric All[bRow,bCol] ; bRow,bCol : IndexType)",
     MatrixMultiply,
     "Matrix Multiplication.\r"
     "Usage: MatMult(A,aRow,aCol,B,bRow,bCol)\r"
     "A is a matrix indexed by aRow and aCol, B is a matrix indexed by bRow and bCol.  aCol and bRow must have "
     "the same number of elements.  The result is indexed by aRow and bCol.",
     7, 2},
    {kNames[25], "(X,Y:numeric atomic)", Mod, "Returns the remainder of X/Y", 1, 0},
    {kNames[26], "(k,n:numeric atomic)", Permutations,
     "Number of different permutations of k items taken from a bucket of n items", kOwn, 2},
    {kNames[27], "(degrees:numeric atomic)", Radians, "Converts degrees to radians", 1, 0},
    {kNames[28], "(Y : numeric [I,K] ; B : numeric [I,K] ; I,K : IndexType)", Regression,
     "General linear least-squares regression. \r"
     "X,Y is a list of points indexed by I (where each element of X may be a multi-dimensional vector). B is a "
     "set of basis functions, indexed by K, and a function of X (thus also indexed by I).\r"
     "Returns an array of coefficients, indexed by K.",
     kOwn, 2},
    {kNames[29], "(degrees:numeric atomic)", SinH, "Returns the hyperbolic sine.", kOwn, 2},
    {kNames[30], "(A : numeric[I,J] ; I,J,J2:IndexType)", SingularValueDecomp,
     "Singular Value Decomposition.\r"
     "Matrix A[I,J] is factorized into orthogonal matrices U[I,J] and V[J,J2], and diagonal matrix W[J,J2] such "
     "that A = U W V^t, or in Quorvel syntax\r"
     "  A = sum( sum(U*W,J) * Transpose(V,J,J2),J2 ).\r"
     "Singular value decomposition is often used with sets of equations or matrices that are singular or "
     "ill-conditioned (very close to singular).\r"
     "Index I must be at least as long as index J, i.e., size(I)>=size(J), and you must provide an index J2 that "
     "is the same length as J for the results. SingularValueDecomp(A,I,J,J2) returns a three element array "
     "indexed by SvdIndex, each element being a reference to the corresponding array.  Each reference must be "
     "dereferenced using the # operator.  For example:\r"
     "   J2 := CopyIndex(J)\r"
     "   MySvdResult := SingularValueDecomp(A,I,J,J2)\r"
     "   U := #MySvdResult[SvdIndex='U']\r"
     "   W := #MySvdResult[SvdIndex='W']\r"
     "   V := #MySvdResult[SvdIndex='V']\r",
     7, 2},
    {kNames[31], "(degrees:numeric atomic)", Tan, "Returns the tangent, where the argument is given in degrees.", 1,
     0},
    {kNames[32], "(degrees:numeric atomic)", TanH, "Returns the hyperbolic tangeant", kOwn, 2},
};

}  // namespace vosk::numerel
