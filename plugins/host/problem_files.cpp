// problem_files.cpp - LPREAD, LPWRITE, LPWRITEIIS and LPFINDIIS.
//
// The file format is the optimizer library's; the engine only names the
// file: the name resolved against the data directory is what the library
// receives and what messages show. A name longer than a path buffer holds
// is refused with the operation's own message rather than cut, since a cut
// name names another file. An entry point the library lacks would answer
// 0, which these calls take for success (and LPFINDIIS for a subset of
// none), so each asks the binding first. Written files replace their
// target whole, as the model saves do.
//
// A problem read from a file keeps placeholder arrays in the engine; its
// coefficients live in the library only. Local indexes made for it belong
// to the problem (it takes over their creation references), so they go
// when its last Value goes, and with it when a read fails.
#include "plugins/host/problem_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "objects/index_elements.h"
#include "plugins/host/optimizer_binding.h"
#include "plugins/host/optimizer_problem_registry.h"
#include "plugins/host/optimizer_problems.h"
#include "plugins/host/sensitivity_queries.h"
#include "plugins/host/solution_queries.h"
#include "objects/object_map.h"
#include "runtime/captured_library_output.h"
#include "runtime/error_state.h"
#include "runtime/file_failures.h"
#include "runtime/file_replacement.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/paths.h"
#include "runtime/value.h"
#include "scripts/default_directories.h"

namespace vosk {

namespace {

constexpr double kInfinite = VOSKOPT_INFINITY;
constexpr int32_t kMessageLpReadIrregular = 41107;  // "%1%" = the path, "%2%" = why

[[noreturn]] void Fail(int32_t message) {
  ReportMessage(message, MessageClass::EvaluationError);
  throw xLpException();
}

[[noreturn]] void Fail(int32_t message, const std::string &text) {
  ReportMessage1(message, text.c_str(), MessageClass::EvaluationError);
  throw xLpException();
}

// Refuses the call when the library lacks the entry point it needs.
void RequireEntry(bool bound, const char *builtin) {
  if (!bound) Fail(kMessageNoOptimizerEntry, builtin);
}

struct ResolvedName {
  std::string path;
  bool fits = true;  // false: the name, or its full path, is longer than a path buffer holds
};

// The file name argument (trailing blanks dropped) as a full path against
// the data directory. A name too long to pass whole is shown as given.
ResolvedName ResolveFileName(const ArrayRef &arguments, int32_t position) {
  Value name;
  arguments.GetElement(position, name);
  int32_t length = 0;
  TextValueTrimmedLength(name, length);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  TextValueToCString(name, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  if (text.size() >= kPathBufferSize) return {text, false};
  const std::string resolved = ResolvePath(DataDirectory(), text.c_str());
  if (resolved.empty()) return {text, false};  // the full path would be too long
  return {resolved, true};
}

// The problem of the first argument, refused when it is non-linear.
LpProblem &LinearProblemArgument(const ArrayRef &arguments, const char *builtin) {
  LpProblem &p = ProblemArgument(arguments);
  if (p.nonlinear || dynamic_cast<NlpProblem *>(&p) != nullptr) Fail(kMessageNotLinearProblem, builtin);
  return p;
}

// A list of numbers from 1 to count, over no index. A file without rows
// (or columns) gives an empty list: its index holds no element, whereas
// the definition text, sequence(1,0), would count down to two.
Value Sequence(uint32_t count) {
  Value out;
  ArrayRef array(static_cast<int32_t>(count), false);
  if (array.IsNull()) return out;
  for (uint32_t k = 1; k <= count; ++k) array.Body()->Element(static_cast<int32_t>(k)).SetNumber(k);
  ValueFromArrayRef(out, array);
  return out;
}

// The index of a read problem: the given index, of the file's length, or a
// local one; the problem holds one counted reference either way.
ObjectId TakeIndex(ObjectId given, uint32_t length, int32_t wrongLength, const char *localName) {
  if (given != 0) {
    const int32_t have = IndexListLength(given);
    if (have < 0 || static_cast<uint32_t>(have) != length) Fail(wrongLength);
    (void)TheObjectMap().AddReference(given);
    return given;
  }
  const Tex definition = SequenceText(1, static_cast<int32_t>(length));
  return MakeLocalIndex(localName, std::string(definition.View()).c_str(), Sequence(length));
}

// The library opens the file itself, and an open of a pipe nobody writes
// would wait for ever: what the name holds is looked at first, on a
// descriptor opened without waiting. A missing file is left to the
// library's own report.
void RefuseIrregularFile(const std::string &path) {
  int error = 0;
  const int fd = OpenWithoutWaiting(OsPath(path), O_RDONLY, false, error);
  if (fd >= 0) {
    close(fd);
    return;
  }
  if (error != kErrorNotRegularFile && error != EISDIR) return;
  std::string text = LoadMessage(kMessageLpReadIrregular);
  ReplacePlaceholder(text, "%1%", path);
  ReplacePlaceholder(text, "%2%", FailureReason(error));
  ReportText(text, MessageClass::EvaluationError);
  throw xLpException();
}

void ReadSteps(LpProblem &p, const ArrayRef &arguments) {
  RequireEntry(TheSolverEntryPoints().lpread != nullptr, "LpRead");
  const ObjectId vars = ValueAsObjectId(ArgumentObjectIdValue(arguments, 2));
  const ObjectId constraints = ValueAsObjectId(ArgumentObjectIdValue(arguments, 3));
  const ResolvedName file = ResolveFileName(arguments, 1);
  if (!file.fits) Fail(kMessageLpReadCannotParse, file.path);
  RefuseIrregularFile(file.path);
  int32_t sense = 0, n = 0, m = 0, count = 0;
  if (SolverLpread(VOSKOPT_NO_PROBLEM, OsPath(file.path).c_str(), &sense, &n, &m, &count, nullptr, nullptr) != 0 || n < 0 ||
      m < 0)
    Fail(kMessageLpReadCannotParse, file.path);
  p.variableCount = static_cast<uint32_t>(n);
  p.constraintCount = static_cast<uint32_t>(m);
  p.varsIndex = TakeIndex(vars, p.variableCount, kMessageLpReadVarsLength, "varIndex");
  p.constraintsIndex = TakeIndex(constraints, p.constraintCount, kMessageLpReadConstraintsLength, "constraintIndex");
  const size_t cells = static_cast<size_t>(n) * static_cast<size_t>(m);
  // The coefficient count travels as a 32-bit number.
  if (cells > static_cast<size_t>(INT32_MAX)) Fail(kMessageLpReadCannotLoad);
  p.objective.assign(static_cast<size_t>(n), 0.0);
  p.rightHandSides.assign(static_cast<size_t>(m), 0.0);
  p.coefficients.assign(cells, 0.0);
  p.lowerBounds.assign(static_cast<size_t>(n), -kInfinite);
  p.upperBounds.assign(static_cast<size_t>(n), kInfinite);
  p.senses.assign(static_cast<size_t>(m), 'L');
  p.maximize = sense == -1;
  p.handle = SolverLoadlp("vosk", n, m, p.maximize ? -1 : 1, p.objective.data(), p.rightHandSides.data(),
                          p.senses.data(), nullptr, nullptr, nullptr, p.coefficients.data(), p.lowerBounds.data(),
                          p.upperBounds.data(), nullptr, n, m, static_cast<int32_t>(cells));
  if (SolverLpread(p.handle, OsPath(file.path).c_str(), &sense, &n, &m, &count, nullptr, nullptr) != 0)
    Fail(kMessageLpReadCannotLoad);
  if (p.handle != VOSKOPT_NO_PROBLEM) RegisterProblem(p.handle, &p);
}

// LPREAD: a new problem the call holds one reference to while it is built;
// the result adds its own, and a failure leaves the last one to the call.
void LpRead(const ArrayRef &arguments, Value &result) {
  LpProblem *problem = new LpProblem();
  OpaqueObject::AddReference(problem);
  try {
    ReadSteps(*problem, arguments);
    result = MakeProblemValue(problem);
  } catch (const xLpException &) {
    result = Value();
  } catch (...) {
    OpaqueObject::Release(problem);
    throw;
  }
  OpaqueObject::Release(problem);
}

// The target is replaced whole (runtime/file_replacement.h): whatever
// fails on the way (a full disk, a file-size limit, the library's own
// failure, the process ended midway) leaves the old file as it was. The
// library's API names a file, but its writer is not trusted to report a
// failed write (one that keeps what fits in its buffer answers success for
// an empty file): it writes into a pipe the engine drains
// (runtime/captured_library_output.h), and the engine writes those bytes
// into the temporary file itself, checking each write and the size on
// disk. Whether the write stands is decided once, by the break poll just
// before the rename: a break asked for up to then (while the library wrote
// or while its bytes went to disk) ends it with the old file kept and
// answers VOSKOPT_STOPPED with the abort flag set. Answers the library's
// code, or VOSKOPT_IO_ERROR with the system's code in `error` when a step
// of the replacement failed; the temporary file is gone either way. A file
// the user may not write is refused as before, when it was opened in place:
// the rename would otherwise replace it.
int32_t WriteReplacing(const std::string &target, const std::function<int32_t(const char *)> &write, int &error) {
  if (access(ResolveLinkedPath(target).c_str(), W_OK) != 0 && errno != ENOENT) {
    error = errno;
    return VOSKOPT_IO_ERROR;
  }
  std::string temporary;
  const int descriptor = CreateTemporaryFor(target, temporary, error);
  if (descriptor < 0) return VOSKOPT_IO_ERROR;
  int32_t code = VOSKOPT_IO_ERROR;
  std::string bytes;
  const bool captured = CaptureLibraryOutput(write, code, bytes, error);
  if (!captured || code != VOSKOPT_OK) {
    (void)close(descriptor);
    DiscardTemporary(temporary);
    return captured ? code : VOSKOPT_IO_ERROR;
  }
  if (!WriteWhole(descriptor, bytes, error)) {
    (void)close(descriptor);
    DiscardTemporary(temporary);
    return VOSKOPT_IO_ERROR;
  }
  if (!FinishTemporary(descriptor, error)) {
    DiscardTemporary(temporary);
    return VOSKOPT_IO_ERROR;
  }
  if (IsAborted()) {
    DiscardTemporary(temporary);
    return VOSKOPT_STOPPED;
  }
  if (!MoveTemporaryOver(temporary, target, error)) {
    DiscardTemporary(temporary);
    return VOSKOPT_IO_ERROR;
  }
  return VOSKOPT_OK;
}

// LPWRITE and LPWRITEIIS; each names itself in its messages (LPWRITE's
// bad-parameter message keeps its own spelling, "Lpwrite").
void WriteFile(const ArrayRef &arguments, const char *builtin, bool subset, Value &result) {
  LpProblem &p = LinearProblemArgument(arguments, builtin);
  const SolverEntryPoints &entries = TheSolverEntryPoints();
  RequireEntry(subset ? entries.iiswrite != nullptr : entries.lpwrite != nullptr, builtin);
  const ResolvedName file = ResolveFileName(arguments, 2);
  int error = 0;
  // The message names the file and the built-in, and, where the system
  // gave one, the reason.
  auto ioError = [&] {
    std::string text = LoadMessage(kMessageLpWriteIoError);
    ReplacePlaceholder(text, "%1%", file.path);
    ReplacePlaceholder(text, "%2%", builtin);
    if (error != 0) text += ": " + FailureReason(error);
    ReportText(text, MessageClass::EvaluationError);
    throw xLpException();
  };
  if (!file.fits) {
    error = ENAMETOOLONG;
    ioError();
  }
  if (subset) (void)SolverSetintparam(p.handle, VOSKOPT_PARAM_KEEP_IIS_DATA, 1);
  // A break stops the call before its effect or not at all: the subset's
  // search polls for one (the library answers VOSKOPT_STOPPED, and the
  // poll has set the abort flag), one asked for before the rename is taken
  // there and keeps the old file, and one that comes during the rename is
  // too late to stop it, so it is dropped and the call answers what it did.
  const int32_t code = WriteReplacing(
      OsPath(file.path),
      [&](const char *path) { return subset ? SolverIiswrite(p.handle, path) : SolverLpwrite(p.handle, path); },
      error);
  if (IsAbortFlagSet()) return;
  if (code == VOSKOPT_OK) DiscardUserBreak();
  if (code == VOSKOPT_BAD_ARGUMENT) Fail(kMessageLpWriteBadParameter, subset ? builtin : "Lpwrite");
  if (code == VOSKOPT_IO_ERROR) ioError();
  result.SetText(TexFromCString(file.path.c_str()));
}

[[noreturn]] void FailInternally(const char *why) {
  ReportText(std::string("LpFindIIS: ") + why, MessageClass::InternalError);
  throw xLpException();
}

// LPFINDIIS: the labels of the subset's constraints, first constraint
// first. The library's numbers are checked before any is used as a
// position: a number outside the problem, or more numbers than room was
// given for, is the library's fault and reported as such.
void FindSubset(const ArrayRef &arguments, Value &result) {
  LpProblem &p = LinearProblemArgument(arguments, "LpFindIIS");
  p.FetchSolution();
  // Without them the counts stay 0, which would read as a subset of none.
  const SolverEntryPoints &entries = TheSolverEntryPoints();
  RequireEntry(entries.findiis != nullptr && entries.getiis != nullptr, "LpFindIIS");
  (void)SolverSetintparam(p.handle, VOSKOPT_PARAM_KEEP_IIS_DATA, 1);
  int32_t rows = 0, bounds = 0;
  // The search asks the engine's break poll before every trial: a break
  // it took (the abort flag is then set; the library answers
  // VOSKOPT_STOPPED) ends it with no subset, and the call with the abort.
  (void)SolverFindiis(p.handle, &rows, &bounds);
  if (IsAbortFlagSet()) {
    result = Value();
    return;
  }
  if (rows < 0 || bounds < 0) FailInternally("the optimizer library reported a negative subset size");
  // Unwritten numbers stay outside every problem and so are caught below.
  std::vector<int32_t> rowNumbers(static_cast<size_t>(rows) + 1, -1), rowSides(static_cast<size_t>(rows) + 1, 0);
  std::vector<int32_t> columnNumbers(static_cast<size_t>(bounds) + 1, -1), columnSides(static_cast<size_t>(bounds) + 1, 0);
  int32_t status = 0, rowCount = rows, boundCount = bounds;
  (void)SolverGetiis(p.handle, &status, rowNumbers.data(), rowSides.data(), &rowCount, columnNumbers.data(),
                     columnSides.data(), &boundCount);
  if (rowCount < 0 || rowCount > rows)
    FailInternally("the optimizer library reported more constraints than it was asked for");
  for (int32_t k = 0; k < rowCount; ++k)
    if (rowNumbers[k] < 0 || static_cast<uint32_t>(rowNumbers[k]) >= p.constraintCount)
      FailInternally("the optimizer library reported a constraint number outside the problem");
  const Value labels = IndexValue(p.constraintsIndex);
  if (labels.kind != kArray) throw xTypeMismatch();
  const ArrayRef labelArray = ValueAsArrayRef(labels);
  ArrayRef list(rowCount, false);
  if (list.IsNull()) {
    result = Value();
    return;
  }
  for (int32_t k = 0; k < rowCount; ++k) {
    Value label;
    labelArray.GetElement(rowNumbers[k] + 1, label);
    list.Body()->Element(k + 1) = label;
  }
  ValueFromArrayRef(result, list);
}

}  // namespace

Tex SequenceText(int32_t first, int32_t last) {
  const std::string text = "sequence(" + std::to_string(first) + "," + std::to_string(last) + ")";
  return TexFromCString(text.c_str());
}

Value ArgumentObjectIdValue(const ArrayRef &arguments, int32_t position) {
  Value argument;
  if (position <= arguments.Length()) arguments.GetElement(position, argument);
  const bool isId = argument.kind == kObjectId || argument.kind == kObjectIdAlt || argument.kind == kParameterRef;
  Value out;
  out.AssignObjectId(isId ? ValueAsObjectId(argument) : 0);
  return out;
}

bool RunProblemFileFunction(int32_t id, const ArrayRef &arguments, Value &result) {
  if (id != kLpReadId && id != kLpWriteId && id != kLpWriteIisId && id != kLpFindIisId) return false;
  if (id == kLpReadId) {
    LpRead(arguments, result);
    return true;
  }
  try {
    if (id == kLpFindIisId) FindSubset(arguments, result);
    else WriteFile(arguments, id == kLpWriteId ? "LpWrite" : "LpWriteIIS", id == kLpWriteIisId, result);
  } catch (const xLpException &) {
    result = Value();
  }
  return true;
}

}  // namespace vosk
