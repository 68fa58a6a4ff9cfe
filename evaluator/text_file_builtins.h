/*
** text_file_builtins.h - READTEXTFILE and WRITETEXTFILE: whole text files
** read into one Text, and texts (or arrays of texts joined by a separator)
** written to files, element by element over arrays of file names.
**
** File names are resolved against the data directory. Files on disk keep
** CR LF line ends: reading turns each CR LF pair into one LF (and nothing
** else), writing turns each LF into CR LF. Files are written in UTF-8; a
** file read is taken as UTF-8 when it is UTF-8 (an editor's byte-order mark
** dropped), else as the engine's own single bytes, as files written before
** UTF-8 were. A file that fails leaves Empty in
** its place and reports an evaluation error; the other files of an array of
** names are still processed, until the evaluation is aborted.
*/
#ifndef VOSK_EVALUATOR_TEXT_FILE_BUILTINS_H
#define VOSK_EVALUATOR_TEXT_FILE_BUILTINS_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* Longest file name taken from a model; longer names are cut. */
inline constexpr size_t kTextFileNameLimit = 512;

/* READTEXTFILE: the content of the named file, or an array of contents over
** the index of an array of names. */
void EvalReadTextFile(const Value &name, Value &result);

/* WRITETEXTFILE over its argument tuple (file name, text, append, warn,
** separator): left-out optional arguments default to append 0, warn 1 and
** a separator of one LF. */
void EvalWriteTextFile(const Value &arguments, Value &result);

/* Writes text into the named file (or, for an array of names, each slice of
** text, append, warn and sep along the names' index into its file); result
** is the resolved full path as a Text, or an array of them. */
void WriteValueToTextFile(Value &result, const Value &name, const Value &text, const Value &append,
                          const Value &warn, const Value &sep);

/* Installs both as the evaluators of their built-in families. */
void ConnectTextFileBuiltins();

}  // namespace vosk

#endif  // VOSK_EVALUATOR_TEXT_FILE_BUILTINS_H
