// parse_tree_text.h - a compact prefix form of parsed Values, so a test can
// state a whole tree in one string.
//
//   Number 3          3             Text            'abc'
//   ObjectId          its name      ObjectIdAlt     RW<n> for reserved word n
//   built-in object   fn<id>        ParameterRef    PR<n>
//   Empty             Empty         expression node <op>(operands)
//   list              [e1,e2]       built-in tuple  B<id>(elements)
//   object tuple      O:<name>(...) function tuple  F:<name>(...)
#ifndef VOSK_TESTS_SUPPORT_PARSE_TREE_TEXT_H
#define VOSK_TESTS_SUPPORT_PARSE_TREE_TEXT_H

#include <string>

#include "runtime/oid_list.h"
#include "vosk/shared_records.h"

namespace vosk::test {

std::string TreeText(const Value &v);
// The names of the listed objects in list order, separated by blanks.
std::string OidListText(const OidList &list);

}  // namespace vosk::test

#endif
