// exact_text_form.h - the exact form of attribute texts in model files.
//
// Most texts are written as they stand and read back unchanged. A few are
// not: the text model reader drops blanks and tabs at either end of a line's
// text and reads every line end as CR, and an escape character there is the
// user's break; the XML writer drops trailing blanks, the XML reader reads
// every line end as CR, and XML 1.0 carries no control character but TAB,
// LF and CR. Only such texts are written in the exact form, so every other
// text, and every file without one, is written as before.
//
// The exact form escapes a text into printable characters: "\\" for a
// backslash, "\t", "\n" and "\r" for TAB, LF and CR, and "\xHH" (two
// hexadecimal digits) for every other byte below 32 and for 127. Bytes from
// 128 on stand as they are. A backslash followed by anything else, or by
// "x" without two hexadecimal digits, stands for itself.
//
// A text model file holds an exact text as a double quote, the escaped text
// and a double quote, and only after a version statement of version 3.2 or
// later: the writer puts one before the first object or include line that
// needs it, and from there on also writes in the exact form every text that
// begins and ends with a double quote, which would otherwise be taken for
// one. Files of earlier versions read as they always did. An XML model file
// marks an attribute element in the exact form with exact="1"; an element
// without it reads as before.
#ifndef VOSK_SCRIPTS_EXACT_TEXT_FORM_H
#define VOSK_SCRIPTS_EXACT_TEXT_FORM_H

#include <string>
#include <string_view>

namespace vosk {

// The version a text model file declares before its first exact text.
inline constexpr std::string_view kExactTextsVersion = "3.2.0";
// The attribute that marks an XML attribute element in the exact form.
inline constexpr const char *kXmlExactAttribute = "exact";

// True when a version statement's text (such as "3.1.0") names a version
// whose files may hold exact texts: 3.2 or later.
bool VersionHoldsExactTexts(std::string_view version);

// True when the text model's plain line form reads the text back unchanged.
bool TextModelLineCarries(std::string_view text);
// True when an XML attribute element's plain body reads the text back
// unchanged; trimsTrailing tells whether the writer drops trailing blanks
// and tabs from that element's body.
bool XmlBodyCarries(std::string_view text, bool trimsTrailing);

// True when the text begins and ends with a double quote (two at least):
// in a file that holds exact texts it is read as one.
bool HasExactQuotes(std::string_view text);

std::string EscapeExactText(std::string_view text);
std::string UnescapeExactText(std::string_view escaped);

// The exact form of a text model line: the escaped text in double quotes.
std::string QuotedExactText(std::string_view text);
// The text a text model line in the exact form stands for (the quotes
// taken off and the escapes undone); one without the quotes stands as it is.
std::string UnquotedExactText(std::string_view line);

// An exact text read from a file that holds a NUL byte (written "\x00"):
// no text keeps one, for the text store ends a text there, so such a text
// is never set, not even cut short. Reports the line (`what` names the
// attribute and its object) as a syntax error of the file read and answers
// true; answers false for any other text.
bool RefuseNulInExactText(std::string_view text, std::string_view what);

// Whether the text model file being read holds exact texts: set by its
// version statement, and only ever for the file being read.
bool ReadingExactTexts();
void SetReadingExactTexts(bool on);

}  // namespace vosk

#endif  // VOSK_SCRIPTS_EXACT_TEXT_FORM_H
