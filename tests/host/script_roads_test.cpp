// script_roads_test.cpp - the same statements on every road into the engine
// give the same model: typed one line per call, a script file read by the
// host call and by the Read statement, the same lines in a file named as a
// model file or after a version line, and the typed model saved in the text
// and the XML format and reopened. A seeded generator makes scripts whose indexes are ranges over
// variables that change later, tables written before and after such changes,
// tables bare and inside larger expressions, objects of every variable-like
// class, distributions, Checks failed and passed, Titles, Units,
// Descriptions, classes changed (also after a distribution), Domains,
// Statedata, Time with a Domain naming an index and a Statedata, Renames,
// Deletes, Moves into a module, stray tokens, statements that fail
// (EvaluateScript of one too), definitions that run out of memory, Domains
// and Statedata after failed definitions, Checks given before a definition,
// definitions continued on a second line, declarations and renames with
// stray characters after the name, parameter declarations that do not read,
// prompts answered with blanks (typed through a host's prompt hook), long
// literals before several Checks of their object, EvaluateScript inside
// index and table definitions, and saves in the middle;
// what each script printed (values and reports, the line numbers aside),
// every printed value, class and attribute a host reads back, and every saved
// file, agree across the roads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;
using test::ReadWhole;
using test::Shown;

constexpr int kGeneratedScripts = 200;
constexpr int kGeneratedIndexChangeScripts = 80;
// Where a script saves its model, or its objects, in the middle; each road
// names its own file.
constexpr const char *kMidSave = "@MID@";
constexpr const char *kMidSaveObjects = "@MIDOBJECTS@";

const char *const kAttributes[] = {"Definition", "Domain", "Statedata", "Check", "Title", "Units", "Description"};
const char *const kClasses[] = {"Variable", "Chance", "Objective", "Decision", "Constant", "Determ"};
// Statements that fail or carry stray tokens; @ stands for a fresh name.
// (Stray characters after a declared name are AddDeclarationFaults'.)
const char *const kFaultyStatements[] = {
    "Bogus words here", "Delete Nosuch", "(N1 + )", "Units Of Nosuch: kg",
    "Move N2 Nomodule", "N@ := [1, 2] ) 3", "Title Of Nosuch: t"};

// What a road gives: per object, its printed value and the attributes.
using Probe = std::map<std::string, std::map<std::string, std::string>>;

// A saved file without what differs between two saves of one model.
std::string Comparable(const std::string &file) {
  static const std::regex kChanging(
      "(\\{ Written by [^}]*\\}|(Fileinfo|Links|Created|Modified|Author): [^\\r\\n]*|"
      "<(fileinfo|links|created|modified|author)>[^<]*</(fileinfo|links|created|modified|author)>|"
      "generated=\"[^\"]*\"|[A-Za-z]*=\"[^\"]*(Created|Modified)[^\"]*\")");
  return std::regex_replace(file, kChanging, "");
}

// A text without the line numbers and files its reports name.
std::string WithoutWhere(const std::string &text) {
  static const std::regex kWhere(" at line [0-9]+( of [^ \r\n:]+)?");
  return std::regex_replace(text, kWhere, "");
}

// What a script printed, comparable across roads: its lines in the order
// written, without the notices of files read and written and of modules
// entered and left, and without the line numbers and files reports name.
std::string Said(const std::string &output) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(output);
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    line.erase(0, line.find_first_not_of(' '));
    if (line.find_first_not_of('%') == std::string::npos) continue;
    bool notice = false;
    for (const char *lead : {"Reading ", "Closed ", "Writing ", "Leaving module ", "Entering module "})
      notice = notice || line.rfind(lead, 0) == 0;
    if (!notice) lines.push_back(WithoutWhere(line));
  }
  std::string said;
  for (const std::string &l : lines) said += l + "\n";
  return said;
}

struct Script {
  std::vector<std::string> lines;
  std::vector<std::string> objects;
  // Typed on every road after the script, and after each saved model is
  // reopened, before the model is read.
  std::vector<std::string> after = {};
  // Whether the lines also run from a file named as a model file: such a
  // file reads a table text with more cells than its index as a saved
  // table with rows past its end, where a script refuses it, and its table
  // over an index not defined yet waits for the line that defines it,
  // where a script tells at once that it cannot be read.
  bool asModelText = true;
};

// Replaces each @ with the name.
std::string Named(std::string line, const std::string &name) {
  for (size_t at = line.find('@'); at != std::string::npos; at = line.find('@', at + name.size()))
    line.replace(at, 1, name);
  return line;
}

// A line typed with a prompt hook that answers every question with blanks
// (the other roads read the line from a file, which asks no one).
constexpr const char *kBlankAnswer = "@BLANKS@";

// Declarations and renames with stray characters after the name,
// declarations of a function's parameters that do not read (and a call of
// one), and statements that ask for a name answered with blanks: each is
// told once, at its statement, and nothing of a declaration's rest runs.
void AddDeclarationFaults(Script &s, std::mt19937 &random, int &name) {
  std::uniform_int_distribution<int> pick(0, 1000);
  const std::string v = "S" + std::to_string(++name);
  auto add = [&](const std::string &line) { s.lines.push_back(line); };
  const char *const kStrays[] = {"-B", "'", " - 1", "+", " 7", "(x)", "]"};
  const char *const kDeclarations[] = {"(x : frobnicate)", "(x : Number[J]; J : optional Index)", "(x, x)"};
  const char *const kAsking[] = {"Variable", "Writeobjects", "Read", "Rename N1"};
  switch (pick(random) % 4) {
    case 0:
      add(std::string(kClasses[pick(random) % std::size(kClasses)]) + " " + v + kStrays[pick(random) % std::size(kStrays)]);
      s.objects.push_back(v);
      break;
    case 1:
      add("Variable " + v);
      add(v + " := 1");
      add("Rename " + v + " " + v + kStrays[pick(random) % std::size(kStrays)]);
      s.objects.push_back(v);
      break;
    case 2:
      add("Function " + v + kDeclarations[pick(random) % std::size(kDeclarations)]);
      if (pick(random) % 2) add(v + " := x + 1");
      add("(" + std::to_string(pick(random) % 9) + ")");
      if (pick(random) % 2) add("(" + v + "(1))");
      break;
    default: add(kBlankAnswer + std::string(kAsking[pick(random) % std::size(kAsking)])); break;
  }
}

bool AnswerWithBlanks(void *, const char *, const char *, const char *, int32_t, int32_t, char *answer,
                      int32_t capacity) {
  std::strncpy(answer, "   ", static_cast<size_t>(capacity));
  return true;
}

// A piece of a script: a definition with a literal of more digits than a
// number keeps, then Checks of its object (their texts long literals too,
// or not) and a new definition: each warning is told once, at its own
// statement, on every road. It draws on a stream of its own, so the shared
// generator makes the same scripts around it.
void AddLongLiteralsBeforeChecks(Script &s, int &name) {
  std::mt19937 own(static_cast<unsigned>(s.lines.size() * 7919 + name));
  std::uniform_int_distribution<int> pick(0, 1000);
  const std::string v = "L" + std::to_string(++name);
  s.lines.push_back("Variable " + v);
  s.lines.push_back(v + " := 1.00000000000000002 + N" + std::to_string(1 + pick(own) % 2));
  for (int checks = 2 + pick(own) % 2; checks > 0; --checks)
    s.lines.push_back("Check Of " + v + ": " + v + (pick(own) % 2 ? " > 0.100000000000000002" : " < 50"));
  if (pick(own) % 2) s.lines.push_back(v + " := " + std::to_string(pick(own) % 9) + " * N2");
  if (pick(own) % 2) s.lines.push_back("(" + v + ")");
  s.objects.push_back(v);
}

// A piece of a script: EvaluateScript inside an index's and a table's
// definition, whose installs run it as the statement ends (from a file
// too); its answer is what its statement wrote, as typed. The statements
// it runs declare nothing, so a reopened model runs them alike. A stream
// of its own, as above.
void AddScriptsInsideInstalls(Script &s, int &name) {
  std::mt19937 own(static_cast<unsigned>(s.lines.size() * 104729 + name));
  std::uniform_int_distribution<int> pick(0, 1000);
  const char *const kStatements[] = {"'(Nosuch + 1)'", "'(2 * * 3)'", "'(1 + 2)'", "'Delete Nosuch'"};
  auto said = [&] { return "TextLength(EvaluateScript(" + std::string(kStatements[pick(own) % 4]) + "))"; };
  const std::string index = "E" + std::to_string(++name);
  s.lines.push_back("Index " + index);
  s.lines.push_back(index + " := Sequence(1, " + said() + ")");
  s.lines.push_back("(Size(" + index + "))");
  s.objects.push_back(index);
  const std::string two = "J" + std::to_string(++name);
  s.lines.push_back("Index " + two);
  s.lines.push_back(two + " := 1..2");
  s.objects.push_back(two);
  const std::string table = "S" + std::to_string(++name);
  s.lines.push_back("Variable " + table);
  s.lines.push_back(table + " := Table(" + two + ")(" + said() + ", " + said() + ")");
  if (pick(own) % 2) s.lines.push_back("(" + table + ")");
  s.objects.push_back(table);
}

// A piece of a script: an object that a Check and a Domain name, then
// deleted; the object that named it is defined anew and its value read.
// What named the deleted object tells nothing on any road. A stream of its
// own, as above.
void AddDeletesOfNamedObjects(Script &s, int &name) {
  std::mt19937 own(static_cast<unsigned>(s.lines.size() * 15485863 + name));
  std::uniform_int_distribution<int> pick(0, 1000);
  const std::string w = "W" + std::to_string(++name);
  const std::string k = "K" + std::to_string(++name);
  const std::string y = "Y" + std::to_string(++name);
  s.lines.push_back("Variable " + w);
  s.lines.push_back(w + " := " + std::to_string(pick(own) % 5));
  s.lines.push_back("Index " + k);
  s.lines.push_back(k + " := [1, 2]");
  s.lines.push_back("Variable " + y);
  s.lines.push_back(y + " := " + std::to_string(pick(own) % 9));
  s.lines.push_back("Check Of " + y + ": " + y + (pick(own) % 2 ? " > " : " < ") + w);
  if (pick(own) % 2) s.lines.push_back("Domain Of " + y + ": " + k);
  const bool both = pick(own) % 2;
  if (both || pick(own) % 2) s.lines.push_back("Delete " + w);
  if (both || pick(own) % 2) s.lines.push_back("Delete " + k);
  if (pick(own) % 2) s.lines.push_back("(" + y + ")");
  s.lines.push_back(y + " := " + std::to_string(pick(own) % 9));
  s.lines.push_back("(" + y + ")");
  s.objects.push_back(y);
}

// A random script. Variables hold small counts; indexes are ranges over
// them, a sequence, a fixed list or Time, some with a Domain or Statedata
// beside their definition (a list, a range, another index's name); each
// table is written with as many cells as its indexes have elements at that
// line, and the counts change afterwards, so later tables see other
// lengths. The counts that only outer indexes run over shrink before the
// model is saved and grow after it is reopened.
Script Generate(std::mt19937 &random, bool deletes = false) {
  std::uniform_int_distribution<int> pick(0, 1000);
  Script s;
  std::map<std::string, int> counts;                  // variable -> value
  std::vector<std::pair<std::string, std::string>> indexes;  // index -> count variable ("" fixed 3)
  auto length = [&](const std::pair<std::string, std::string> &index) {
    return index.second.empty() ? 3 : counts[index.second];
  };
  int name = 0;
  auto add = [&](const std::string &line) { s.lines.push_back(line); };
  for (int k = 0; k < 2; ++k) {
    const std::string n = "N" + std::to_string(++name);
    counts[n] = 1 + pick(random) % 3;
    add("Variable " + n);
    add(n + " := " + std::to_string(counts[n]));
    s.objects.push_back(n);
  }
  const std::vector<std::string> countNames = {"N1", "N2"};
  std::set<std::string> innerCounts;  // counts an inner table index runs over
  auto someCount = [&] { return countNames[pick(random) % 2]; };
  bool timeDefined = false;
  bool midSaved = false;
  bool moduleMade = false;
  // Objects no other object's definition names: they may be renamed,
  // deleted or moved. Objects whose value a check may judge.
  std::vector<std::string> loose, judged;
  std::vector<std::string> tables;  // read over indexes that may change since
  // Objects whose definition calls a distribution.
  std::vector<std::string> distributed;
  auto forget = [](std::vector<std::string> &list, const std::string &name) {
    list.erase(std::remove(list.begin(), list.end(), name), list.end());
  };
  auto any = [&](const std::vector<std::string> &list) { return list[pick(random) % list.size()]; };
  for (int steps = 6 + pick(random) % 12; steps > 0; --steps) {
    if (pick(random) % 8 == 0) AddDeclarationFaults(s, random, name);
    const int roll = pick(random) % 16;
    if (roll <= 1 || indexes.empty()) {
      const std::string n = someCount();
      if (!timeDefined && pick(random) % 4 == 0) {
        add("Time := 1.." + n);
        switch (pick(random) % 4) {
          case 0: add("Domain: [1, 2]"); break;
          case 1: add("Statedata: 1..4"); break;
          // A Domain naming an index the model holds, and a Statedata
          // beside it, in either order.
          case 2:
            if (!indexes.empty()) {
              const std::string domain = "Domain: " + indexes[pick(random) % indexes.size()].first;
              const bool first = pick(random) % 2;
              if (first) add(domain);
              add("Statedata: [0.5, 2]");
              if (!first) add(domain);
            }
            break;
          default: break;
        }
        indexes.emplace_back("Time", n);
        timeDefined = true;
        s.objects.push_back("Time");
        continue;
      }
      const std::string index = "I" + std::to_string(++name);
      add("Index " + index);
      switch (pick(random) % 3) {
        case 0: add(index + " := 1.." + n); indexes.emplace_back(index, n); break;
        case 1: add(index + " := Sequence(1, " + n + ", 1)"); indexes.emplace_back(index, n); break;
        default: add(index + " := [1, 2, 3]"); indexes.emplace_back(index, ""); break;
      }
      s.objects.push_back(index);
      switch (pick(random) % 5) {
        case 0: add(pick(random) % 2 ? "Domain: [7, 8]" : "Statedata: [7, 8, 9, 10]"); break;
        case 1: add(pick(random) % 2 ? "Domain: 2..5" : "Statedata: 1..2"); break;
        case 2:
          if (indexes.size() > 1)
            add((pick(random) % 2 ? "Domain: " : "Statedata: ") + indexes[pick(random) % (indexes.size() - 1)].first);
          break;
        default: break;
      }
    } else if (roll <= 3) {
      const auto &a = indexes[pick(random) % indexes.size()];
      const auto &b = indexes[pick(random) % indexes.size()];
      const bool two = a.first != b.first && pick(random) % 3 != 0;
      const int cells = length(a) * (two ? length(b) : 1);
      if (two) innerCounts.insert(b.second);
      std::string line = "Table(" + a.first + (two ? ", " + b.first : "") + ")(";
      for (int c = 1; c <= cells; ++c) line += (c > 1 ? ", " : "") + std::to_string(10 * c + pick(random) % 10);
      line += ")";
      // Bare, or inside a larger expression.
      switch (pick(random) % 3) {
        case 0: line += " + 0"; break;
        case 1: line = "10 * " + line; break;
        default: break;
      }
      const std::string table = "T" + std::to_string(++name);
      add("Variable " + table);
      add(table + " := " + line);
      s.objects.push_back(table);
      loose.push_back(table);
      tables.push_back(table);
    } else if (roll == 4) {
      const std::string n = someCount();
      counts[n] = 1 + pick(random) % 4;
      add(n + " := " + std::to_string(counts[n]));
    } else if (roll == 5) {
      const std::string v = "D" + std::to_string(++name);
      add("Variable " + v);
      add(pick(random) % 2 ? v + " := Normal(10, 2)" : "Definition: Uniform(1, 3)");
      s.objects.push_back(v);
      loose.push_back(v);
      distributed.push_back(v);
    } else if (roll == 6) {
      const std::string v = "V" + std::to_string(++name);
      add("Variable " + v);
      add(v + " := " + std::to_string(1 + pick(random) % 2));
      add(pick(random) % 2 ? "Domain: [1, 2]" : "Statedata: [3]");
      s.objects.push_back(v);
      loose.push_back(v);
      judged.push_back(v);
    } else if (roll == 7 && timeDefined) {
      const std::string v = "A" + std::to_string(++name);
      add("Variable " + v);
      add(v + " := Time * 2");
      s.objects.push_back(v);
    } else if (roll == 8 && !midSaved) {
      add(kMidSave);
      midSaved = true;
    } else if (roll == 9) {
      // An object of any variable-like class, by a distribution or not.
      const std::string v = "C" + std::to_string(++name);
      const std::string cls = kClasses[pick(random) % 6];
      add(cls + " " + v);
      switch (pick(random) % 4) {
        case 0: add(v + " := Normal(5, 1)"); distributed.push_back(v); break;
        case 1: add("Definition: Uniform(1, 3)"); distributed.push_back(v); break;
        // (A constant read from a variable fails its type check at each
        // install; when a file tells it is another matter, left out here.)
        // A determ's definition goes on over a second line (the typed road
        // sends the two lines in one call, as a host sends joined lines).
        case 2:
          add(v + " := " + (cls == "Constant" ? "4" : someCount()) + (cls == "Determ" ? " + ~~\n2" : " + 2"));
          judged.push_back(v);
          break;
        default: add(v + " := " + std::to_string(pick(random) % 9 - 3)); judged.push_back(v); break;
      }
      s.objects.push_back(v);
      loose.push_back(v);
    } else if (roll == 10 && !tables.empty() && pick(random) % 3 == 0) {
      // A check given to a table after its indexes may have changed: the
      // definition installed again reads its cells as they were read.
      const std::string t = any(tables);
      add("Check Of " + t + ": " + t + " > " + std::to_string(10 + pick(random) % 30));
      if (pick(random) % 2) add("(" + t + ")");
    } else if (roll == 10 && !judged.empty()) {
      // A check, passed or failed, judged inside the script and after a
      // new definition.
      const std::string v = any(judged);
      const std::string bound = indexes.empty() || indexes.back().first == "Time" || pick(random) % 2
                                    ? someCount() + " * 2"
                                    : "Sum(" + indexes.back().first + ", " + indexes.back().first + ")";
      add(pick(random) % 2 ? "Check Of " + v + ": " + v + " > " + std::to_string(pick(random) % 5)
                           : "Check Of " + v + ": " + v + " < " + bound);
      if (pick(random) % 2) add("(" + v + ")");
      if (pick(random) % 2) {
        add(v + " := " + std::to_string(pick(random) % 9 - 3));
        add("(" + v + ")");
      }
    } else if (roll == 11) {
      // An attribute given by name, or a variable-like object's class
      // changed by a statement.
      const std::string v = any(s.objects);
      switch (pick(random) % 4) {
        case 0: add("Title Of " + v + ": Part " + std::to_string(pick(random) % 9)); break;
        case 1: add("Units Of " + v + ": kg"); break;
        case 2: add("Description Of " + v + ": the part " + v); break;
        default:
          // Also after a distribution: the class given stays, until a new
          // distribution is typed.
          if (!distributed.empty() && pick(random) % 2) {
            const std::string d = any(distributed);
            add("Class Of " + d + ": " + kClasses[pick(random) % 4]);
            if (pick(random) % 3 == 0) add(d + " := Normal(1, 1)");
          } else if (!judged.empty()) {
            add("Class Of " + any(judged) + ": " + kClasses[pick(random) % 6]);
          }
          break;
      }
    } else if (roll == 12 && (!loose.empty() || !indexes.empty())) {
      // An index is renamed too: the tables and checks over it follow.
      const bool index = loose.empty() || (!indexes.empty() && pick(random) % 2);
      const std::string old = index ? indexes[pick(random) % indexes.size()].first : any(loose);
      if (old == "Time") continue;
      const std::string renamed = "R" + std::to_string(++name);
      add("Rename " + old + " " + renamed);
      for (std::vector<std::string> *list : {&s.objects, &loose, &judged, &distributed, &tables})
        std::replace(list->begin(), list->end(), old, renamed);
      for (auto &entry : indexes)
        if (entry.first == old) entry.first = renamed;
    } else if (roll == 13 && !loose.empty()) {
      const std::string gone = any(loose);
      add("Delete " + gone);
      for (std::vector<std::string> *list : {&s.objects, &loose, &judged, &distributed, &tables}) forget(*list, gone);
    } else if (roll == 14 && !loose.empty()) {
      if (!moduleMade) {
        add("Module Mo");
        add("Close Mo");
        moduleMade = true;
      }
      add("Move " + any(loose) + " Mo");
    } else if (roll == 15) {
      // A statement that fails: stray tokens, a definition of the wrong
      // type, a definition that does not parse.
      const std::string v = "F" + std::to_string(++name);
      switch (pick(random) % 8) {
        case 0: add(Named(kFaultyStatements[pick(random) % std::size(kFaultyStatements)], v)); break;
        case 1: add("Constant " + v); add(v + " := " + someCount() + " * 3"); s.objects.push_back(v); break;
        case 2: add("Index " + v); add(v + " := 5"); s.objects.push_back(v); break;
        // A statement run by EvaluateScript that fails: its report is the
        // value, also where an index's install computes it.
        case 3:
          add("Variable " + v);
          add(v + " := EvaluateScript(" + (pick(random) % 2 ? "'(2 * * 3)'" : "'(Nosuch + 1)'") + ")");
          add("(TextLength(" + v + "))");
          s.objects.push_back(v);
          break;
        // A definition that runs out of memory; the lines after it run.
        case 4: add("Index " + v); add(v + " := Sequence(1, 2e9)"); break;
        // A check given before the definition.
        case 5:
          add("Variable " + v);
          add("Check Of " + v + ": " + v + " > 0");
          add(v + " := " + std::to_string(pick(random) % 5 - 2));
          s.objects.push_back(v);
          break;
        // A definition that does not parse (its literal may hold more
        // digits than a number keeps), then another statement of the
        // same object: its fault is told once, at its own statement.
        default: {
          add("Variable " + v);
          add(v + " := " + (pick(random) % 2 ? "1" : "74536005387255568") + " +* 2");
          const char *const kLater[] = {"Domain: [1, 2]", "Statedata: [1, 2]", "Check: @ > 0", nullptr};
          if (const char *later = kLater[pick(random) % std::size(kLater)]) add(Named(later, v));
          s.objects.push_back(v);
          break;
        }
      }
    }
  }
  if (name % 3 == 0) AddLongLiteralsBeforeChecks(s, name);
  else if (name % 3 == 1) AddScriptsInsideInstalls(s, name);
  if (deletes) AddDeletesOfNamedObjects(s, name);
  for (const std::string &n : countNames) {
    if (innerCounts.count(n) != 0) continue;
    add(n + " := 1");
    s.after.push_back(n + " := 4");
  }
  return s;
}

// A script whose tables, Chances and Decisions read one index by their
// definition, their Domain or their Statedata, the index defined before
// them or after; the index then grows, shrinks or goes (a Delete), each change
// before or after a first use. A table text holds the cells its index had
// when the text was written, or one more: refused where it is read by that
// index, it is read again after the index grew. (A model file cannot tell
// a text refused from a saved table with rows past a shrunk index: such a
// script is not read as one, and no text stays refused to the save.)
Script GenerateIndexChanges(std::mt19937 &random) {
  std::uniform_int_distribution<int> pick(0, 1000);
  Script s;
  auto add = [&](const std::string &line) { s.lines.push_back(line); };
  auto elements = [](int n) {
    static const char *const kElements[] = {"16", "30", "20", "45", "11", "27", "38"};
    std::string list = "[";
    for (int i = 0; i < n; ++i) list += std::string(i > 0 ? ", " : "") + kElements[i];
    return list + "]";
  };
  auto cells = [](int n, bool chance) {
    static const char *const kProbabilities[] = {"", "1", "0.25, 0.75", "0.2, 0.3, 0.5", "0.1, 0.2, 0.3, 0.4"};
    if (chance) return std::string(kProbabilities[n]);
    std::string list;
    for (int i = 1; i <= n; ++i) list += (i > 1 ? ", " : "") + std::to_string(i);
    return list;
  };
  int length = 1 + pick(random) % 3;
  const bool indexLater = pick(random) % 3 == 0;
  // An index defined later is declared first: typed, a name the input
  // gives further down is told at once, where a file's text waits for it.
  add("Index K");
  auto defineIndex = [&] { add("K := " + elements(length)); };
  if (!indexLater) defineIndex();
  std::vector<std::string> tables, refused;
  for (int count = 1 + pick(random) % 3, i = 1; i <= count; ++i) {
    const std::string t = "T" + std::to_string(i);
    const char *const kTableClasses[] = {"Variable", "Chance", "Decision"};
    const std::string cls = kTableClasses[pick(random) % 3];
    const int form = pick(random) % 3;  // by definition, Domain, Statedata
    const int written = length + (!indexLater && pick(random) % 4 == 0 ? 1 : 0);
    if (written > length) refused.push_back(t);
    add(cls + " " + t);
    if (form == 0) {
      add(t + " := Table(K)(" + cells(written, false) + ")");
    } else {
      add((form == 1 ? "Domain " : "Statedata ") + t + ": K");
      add(t + " := " + (cls == "Chance" ? "ProbabilityTable" : "Table") + "(Self)(" +
          cells(written, cls == "Chance") + ")");
    }
    tables.push_back(t);
    s.objects.push_back(t);
  }
  if (indexLater) defineIndex();
  s.asModelText = !indexLater;
  add("Variable Y");
  add("Y := Mean(" + tables[pick(random) % tables.size()] + ")");
  s.objects.push_back("Y");
  bool deleted = false;
  if (!refused.empty()) {
    s.asModelText = false;
    add("K := " + elements(++length));
    for (const std::string &t : refused) add("(" + t + ")");
  }
  for (int changes = 1 + pick(random) % 2; changes > 0 && !deleted; --changes) {
    if (pick(random) % 2 == 0) add("(" + tables[pick(random) % tables.size()] + ")");
    const int change = pick(random) % 3;
    if (change == 2) {
      add("Delete K");
      deleted = true;
    } else {
      length = change == 0 ? length + 1 : std::max(1, length - 1);
      add("K := " + elements(length));
    }
  }
  if (!deleted) s.objects.push_back("K");
  return s;
}

class ScriptRoadsTest : public HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    home_.WriteFile("empty.qel", "Model Trip\nClose Trip\n");
  }
  // The lines with each road's own file for the save in the middle.
  std::string Line(const std::string &line, const std::string &road) {
    if (line == kMidSave) return "Save Model In " + Path(road + "-mid.qel");
    if (line == kMidSaveObjects) return "Save In " + Path(road + "-objects.qel");
    if (line.rfind(kBlankAnswer, 0) == 0) return line.substr(std::strlen(kBlankAnswer));
    return line;
  }
  std::string Text(const Script &s, const std::string &road) {
    std::string text;
    for (const std::string &line : s.lines) text += Line(line, road) + "\n";
    return text;
  }
  Probe Read(const Script &s) {
    for (const std::string &line : s.after) QuorvelEngine_SendCommand(handle_, line.c_str());
    // A first computation may warn (a table padded to its index); the
    // values are compared, not whether this road computed them first.
    for (const std::string &object : s.objects) Printed(object);
    Probe probe;
    for (const std::string &object : s.objects) {
      probe[object]["value"] = Printed(object);
      probe[object]["class"] = Printed("Class Of " + object);
      for (const char *attribute : kAttributes) probe[object][attribute] = AttributeText(object, attribute);
    }
    Drain();
    return probe;
  }
  // Runs the script on every road and compares each with the typed one.
  void ExpectSameOnEveryRoad(const Script &s, const std::string &name) {
    const std::string label = name + "\n" + Text(s, "road");

    Open(Path("empty.qel"));
    std::string typedOutput;
    for (const std::string &line : s.lines) {
      const bool blanks = line.rfind(kBlankAnswer, 0) == 0;
      if (blanks) QuorvelEngine_SetPromptHook(AnswerWithBlanks, nullptr);
      QuorvelEngine_SendCommand(handle_, Line(line, "typed").c_str());
      if (blanks) QuorvelEngine_SetPromptHook(nullptr, nullptr);
      typedOutput += Drain();
    }
    const std::string typedSaid = Said(typedOutput);
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("typed.qel").c_str())) << Drain();
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("typed.xml").c_str())) << Drain();
    const Probe typed = Read(s);
    Close();

    home_.WriteFile("script.vsk", Text(s, "file"));
    Open(Path("empty.qel"));
    QuorvelEngine_ReadFile(handle_, Path("script.vsk").c_str());
    EXPECT_EQ(Shown(Said(Drain())), Shown(typedSaid)) << label << "printed, read by the host call";
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("file.qel").c_str())) << Drain();
    EXPECT_EQ(Comparable(ReadWhole(Path("file.qel"))), Comparable(ReadWhole(Path("typed.qel")))) << label;
    ExpectSame(Read(s), typed, label + "read by the host call");
    Close();

    home_.WriteFile("script.vsk", Text(s, "read"));
    Open(Path("empty.qel"));
    QuorvelEngine_SendCommand(handle_, ("Read " + Path("script.vsk")).c_str());
    EXPECT_EQ(Shown(Said(Drain())), Shown(typedSaid)) << label << "printed, read by the Read statement";
    ExpectSame(Read(s), typed, label + "read by the Read statement");
    Close();

    // The same lines in a file named as a model file, and after a version
    // line, are statements of a file as any other.
    const struct {
      const char *file, *first, *road;
    } modelRoads[] = {{"script.qel", "", "qel"}, {"versioned.vsk", "Version 3.1.0\n", "versioned"}};
    for (const auto &[file, first, road] : modelRoads) {
      if (!s.asModelText) break;
      home_.WriteFile(file, first + Text(s, road));
      Open(Path("empty.qel"));
      QuorvelEngine_SendCommand(handle_, ("Read " + Path(file)).c_str());
      EXPECT_EQ(Shown(Said(Drain())), Shown(typedSaid)) << label << "printed, read from " << file;
      ExpectSame(Read(s), typed, label + "read from " + file);
      Close();
    }

    for (const char *saved : {"typed.qel", "typed.xml"}) {
      Open(Path(saved));
      ExpectSame(Read(s), typed, label + "reopened from " + saved, true);
      Close();
    }
    // A save in the middle of a script writes what the same save typed writes.
    for (const char *kind : {"-mid.qel", "-objects.qel"}) {
      const std::string typedFile = Path(std::string("typed") + kind);
      for (const char *road : {"file", "read", "qel", "versioned"}) {
        const std::string file = Path(road + std::string(kind));
        if (!std::filesystem::exists(typedFile)) break;
        EXPECT_EQ(Comparable(ReadWhole(file)), Comparable(ReadWhole(typedFile))) << label << road << kind;
        std::filesystem::remove(file);
      }
      std::filesystem::remove(typedFile);
    }
  }
  // A reopened file holds a table as fitted to its indexes when it was
  // saved: its value is compared, not its text.
  void ExpectSame(const Probe &got, const Probe &typed, const std::string &label, bool reopened = false) {
    for (const auto &[object, attributes] : typed)
      for (const auto &[attribute, text] : attributes)
        if (!reopened || attribute != "Definition" || text.find("Table(") == std::string::npos) {
          EXPECT_EQ(Shown(WithoutWhere(got.at(object).at(attribute))), Shown(WithoutWhere(text)))
              << label << ": " << object << "." << attribute;
        }
  }
};

TEST_F(ScriptRoadsTest, GeneratedScriptsGiveOneModelOnEveryRoad) {
  std::mt19937 random(2026);
  for (int i = 0; i < kGeneratedScripts && !HasFailure(); ++i) {
    // Each script in an engine of its own, as a user's session: once the
    // object table has been filled, freed ids are handed out highest first,
    // so a model reopened late in a long run nests a value's indexes (and
    // lists a module) in another order than the session that saved it,
    // though every cell is the same.
    if (i > 0) {
      QuorvelEngine_Terminate(&handle_);
      ASSERT_TRUE(Start());
    }
    ExpectSameOnEveryRoad(Generate(random), "script " + std::to_string(i));
  }
}

// The same scripts with Deletes of objects a Check and a Domain name, in
// an engine of their own: fewer of them, as the ids a long run hands out
// come round (past the table's end an object takes the highest free id, so
// a later index may sort before an earlier one) and the roads then differ.
TEST_F(ScriptRoadsTest, GeneratedScriptsWithDeletesGiveOneModelOnEveryRoad) {
  std::mt19937 random(2027);
  for (int i = 0; i < 60 && !HasFailure(); ++i)
    ExpectSameOnEveryRoad(Generate(random, true), "script with deletes " + std::to_string(i));
}

// The cases once lost, each on every road.
TEST_F(ScriptRoadsTest, CasesOnceLost) {
  const struct {
    const char *label;
    Script script;
  } cases[] = {
      {"a table over an index that grows through its inputs",
       {{"Index I", "I := [1, 2, 3]", "Variable N", "N := 2", "Index J", "J := 1..N", "Variable T",
         "T := Table(I, J)(11, 12, 21, 22, 31, 32)", "N := 3"},
        {"I", "J", "N", "T"}}},
      {"a table over an index that shrinks through its inputs",
       {{"Variable M", "M := 3", "Index I", "I := 1..M", "Index J", "J := [1, 2]", "Variable T",
         "T := Table(I, J)(11, 12, 21, 22, 31, 32)", "M := 2"},
        {"I", "T"}}},
      {"Time and a sequence raised after a table over them",
       {{"Variable Nt", "Nt := 2", "Time := 1..Nt", "Index S", "S := Sequence(1, Nt, 1)", "Variable T",
         "T := Table(Time, S)(1, 2, 3, 4)", "Nt := 3"},
        {"Time", "S", "T"}}},
      {"a table saved after its inner index grew",
       {{"Index I", "I := 1..2", "Index J", "J := 1..2", "Variable T", "T := Table(I, J)(1, 2, 3, 4)",
         "J := 1..3", kMidSave},
        {"T"}}},
      {"a distribution's class in a save in the middle",
       {{"Variable Vd", "Vd := Normal(10, 2)", kMidSave, "Variable Vu", "Definition: Uniform(1, 3)"}, {"Vd", "Vu"}}},
      {"a Domain and a Statedata read back", {{"Variable A", "A := 1", "Domain: [1, 2]", "Statedata: [3]"}, {"A"}}},
      {"an index whose Domain names another index keeps its definition's elements",
       {{"Index I2", "I2 := [3, 4]", "Index I1", "I1 := [1, 2]", "Domain: I2", "Variable T", "T := Table(I1)(10, 20)"},
        {"I1", "I2", "T"}}},
      {"an index with a shorter Statedata keeps its definition's elements",
       {{"Index I3", "I3 := [10, 20, 30]", "Statedata: [1, 2]", "Variable T4", "T4 := Table(I3)(24, 71, 46)"},
        {"I3", "T4"}}},
      {"Time with a Statedata and a table over it",
       {{"Time := 1..3", "Statedata: [1, 2]", "Domain: [1, 2, 3]", "Variable Tt", "Tt := Table(Time)(1, 2, 3)"},
        {"Time", "Tt"}}},
      {"a table whose index shrinks before the save and grows after the reopen",
       {{"Variable N", "N := 2", "Index I", "I := 1..N", "Variable T", "T := Table(I)(4, 56)", "N := 1"},
        {"N", "I", "T"},
        {"N := 2"}}},
      {"a table whose outer index shrinks to nothing before the save",
       {{"Variable N", "N := 3", "Index I", "I := 1..N", "Index J", "J := [1, 2]", "Variable T",
         "T := Table(I, J)(11, 12, 21, 22, 31, 32)", "N := 0"},
        {"N", "T"},
        {"N := 3"}}},
      {"Time's definition in a save in the middle",
       {{"Time := 1..3", "Variable A", "A := Time * 2", kMidSave, kMidSaveObjects}, {"Time", "A"}}},
      // What an install says is told by its statement, in the statement's turn.
      {"an index over a count with no definition",
       {{"Variable N1", "Index I5", "I5 := 1..N1", "Variable After", "After := 1 +* 2"}, {"N1", "I5"}}},
      {"a table over an index with no definition, defined again",
       {{"Index I4", "Variable T7", "T7 := Table(I4)(62)", "T7 := 83", "Variable After", "After := 1 +* 2"},
        {"I4", "T7"}}},
      {"a list that does not parse, given again",
       {{"Index Gi", "Gi := [1, 2]", "Index Bj", "Bj := [1, 2,, ]", "Variable Broken", "Broken := Table(Gi, Bj)(1, 2)",
         "Bj := [1, 2]", "Variable After", "After := 1 +* 2"},
        {"Bj", "Broken"}}},
      {"a constant read from a variable",
       {{"Variable N", "N := 2", "Constant C", "C := N + 83", "Variable After", "After := 1 +* 2"}, {"N", "C"}}},
      {"a class given after a distribution",
       {{"Variable D", "D := Normal(1, 1)", "Class Of D: Objective", "Decision E", "E := Uniform(0, 1) + 1",
         "Class Of E: Decision", kMidSave, "Chance F", "F := Normal(0, 1)", "Class Of F: Variable"},
        {"D", "E", "F"}}},
      {"a table inside an expression over an inner index that shrinks",
       {{"Index K", "K := 1..2", "Variable N", "N := 3", "Index J", "J := 1..N", "Variable T",
         "T := Table(K, J)(1, 2, 3, 4, 5, 6) + 0", "Index L", "L := [1, 2, 3]", "Variable U",
         "U := 10 * Table(K, L)(1, 2, 3, 4, 5, 6)", "N := 2", "L := [1, 2]"},
        {"T", "U"}}},
      {"Time with a Domain naming an index and a Statedata",
       {{"Index K", "K := [5, 6]", "Time := 1..3", "Domain: K", "Statedata: [0.5, 2]", "Variable X",
         "X := Table(Time)(1, 2, 3)", "Variable S", "S := Sum(Statedata Of Time)"},
        {"Time", "X", "S"}}},
      {"a statement run by EvaluateScript that fails, its report the answer",
       {{"Variable Q", "Variable R", "R := EvaluateScript('Q := 2 +')", "(R)", "(EvaluateScript('(2 * * 3)'))",
         "Index K", "K := [TextLength(EvaluateScript('(Nosuch + 1)'))]", "(K)"},
        {"R", "K"}}},
      {"a definition that runs out of memory, and the lines after it",
       {{"Index K2", "K2 := Sequence(1, 2e9)", "('after K2')", "Variable After", "After := 2"}, {"After"}}},
      {"a statement that runs out of memory itself", {{"(Size(Sequence(1, 2e9)))", "('after')"}, {}}},
      {"a check on an object with no definition yet",
       {{"Variable Z", "Check Of Z: Z > 0", "Z := 5", "(Z)", "Chance Y", "Check: Y < 3", "Definition: Normal(0, 1)"},
        {"Z", "Y"}}},
      {"a Domain and a Statedata after a definition that failed its syntax",
       {{"Chance T7", "T7 := 7.2 ** 2", "Domain Of T7: [1, 2]", "Variable A", "A := 1 +* 2", "Statedata: [1, 2]",
         "(A)", "A := 3"},
        {"T7", "A"}}},
      {"a literal with too many digits in a statement that failed, then a rename",
       {{"Variable N1", "Variable Q3", "(EvaluateScript('Q3 := 7109348199398201 +'))", "Index I4", "I4 := [1]",
         "Rename I4 I5", "Variable V", "V := 31415926535897932 * 1", "Variable W", "W := V + 1", "Rename V V2"},
        {"Q3", "I5", "W"}}},
      {"a rename of an index a failed definition names",
       {{"Variable N2", "Index I4", "Chance T5", "Definition: Table(I4)(8.3)", "Rename I4 I8", "(T5)", "I8 := [1]"},
        {"T5", "I8"}}},
      {"a Check on tables over indexes that changed since they were read",
       {{"Variable N", "N := 3", "Index J", "J := 1..N", "Index I", "I := [1, 2]", "Variable T",
         "T := Table(I, J)(11, 12, 13, 21, 22, 23)", "I := [1, 2, 3]", "N := 2", "Check Of T: T > 0", "Index K",
         "K := [18, 12, 37, 19]", "Variable U", "U := Table(K)(56, 22, 6.3, 6.2)", "K := [31]", "Check Of U: U > 13",
         "(U)", "K := [18, 12, 37, 19]"},
        {"T", "U"}}},
      {"a definition naming what a Rename called so, declared again further down",
       {{"Variable N2", "Rename N2 N5", "N5 := 4", "Variable V11", "Definition: N5 + 95", "Variable N5", "N5 := 1"},
        {"V11", "N1", "N5"}}},
      {"a table that failed at its statement over an index that has fewer elements later",
       {{"Variable N2", "N2 := 3", "Variable N2", "Index I4", "I4 := Sequence(1, N2, 1)", "Chance T6",
         "T6 := Table(I4)(41, 43, 38)", "N2 := 2", "(T6)", "N2 := 3"},
        {"T6", "I4"}}},
      {"a Check after a definition that failed its syntax",
       {{"Variable E5", "E5 := 1.2 ** 2", "Check Of E5: E5 > 5", "Constant V5", "Definition: 9", "V5 := 37 ** 2",
         "Check Of V5: V5 > 0", "Variable W", "W := 74536005387255568 +* 2", "Check: W < 1", "W := 3"},
        {"E5", "V5", "W"}}},
      {"a table told at its statement, its index then given a number",
       {{"Variable N2", "Index I4", "Chance T5", "Definition: Table(I4)(-3)", "I4 := 5"}, {"T5", "I4"}}},
      {"a table installed, its index given a number, then a Domain",
       {{"Variable N2", "N2 := 1", "Index I4", "I4 := Sequence(1, N2, 1)", "Chance T7", "T7 := Table(I4)(55)",
         "I4 := 5", "Domain Of T7: [9.1, 8, 38]"},
        {"T7", "I4"}}},
      {"a table told where its index was given a number, the index then renamed",
       {{"Index I3", "I3 := [27, 3, 7, 18]", "Variable T4", "Definition: Table(I3)(53, 82, 21, 37)",
         "Statedata Of T4: [1, 2]", "I3 := 5", "Rename I3 I10"},
        {"T4", "I10"}}},
      {"a Check on a function with no definition", {{"Function F(x)", "Check Of F: x >", "(F(2))"}, {}}},
      {"a definition naming an object deleted", {{"Variable V5", "V5 := 18", "Variable V8", "V8 := V5 + 63 + 67",
                                                  "Delete V5", "(V8)"}, {"V8"}}},
      {"a literal with too many digits beside a failed definition",
       {{"Index I", "Variable T", "Definition: Table(I)(77)", "Variable Big", "Big := 74536005387255568"},
        {"T", "Big"}}},
      {"a constant over a definition that names a deleted object",
       {{"Variable V3", "V3 := 1", "Variable V6", "Definition: V3 + 66", "Delete V3", "Constant V11",
         "Definition: V6 + 5.1", "Variable V12", "V12 := V6 + 5.1"},
        {"V6", "V11", "V12"}}},
      {"a long literal in a table read before its index can be computed",
       {{"Variable N2", "Index I9", "I9 := 1..N2", "Variable T11", "T11 := Table(I9)(9984775040.52053926%, 95)",
         "N2 := 2"},
        {"T11"}}},
  };
  for (const auto &c : cases) ExpectSameOnEveryRoad(c.script, c.label);
}

// A saved model, reopened, tells no fault its session did not tell: a
// statement that leaves a fault in the model (a Delete of what a definition
// names, an index given a number under a table) tells it where it is made.
TEST_F(ScriptRoadsTest, AReopenedModelTellsOnlyWhatItsSessionTold) {
  const struct {
    const char *label;
    std::vector<std::string> lines;
  } cases[] = {
      {"a definition naming an object deleted",
       {"Variable V5", "V5 := Uniform(0, 5) + 18", "Variable V8", "V8 := V5 + 63 + 67", "Delete V5"}},
      {"a table over an index that fails, the index then given a number",
       {"Variable N2", "Index I4", "I4 := Sequence(1, N2, 1)", "Chance T5", "Definition: Table(I4)(-3)", "I4 := 5"}},
      // A fault that names its object is told again under a new name.
      {"an index of the wrong type, renamed", {"Index I6", "I6 := 5", "Rename I6 I9"}},
      {"a constant of the wrong type, moved aside by a declaration of its name",
       {"Determ V7", "Constant V8", "V8 := V7 + 1.2", "Variable V8"}},
      {"a constant of the wrong type whose input was renamed, moved aside",
       {"Determ V7", "Constant V8", "V8 := V7 + 1.2", "Rename V7 V9", "Variable V8"}},
      {"a definition that names itself, renamed", {"Variable X", "X := X + 1", "Rename X Y"}},
  };
  Open(Path("empty.qel"));
  Close();
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path("empty.qel").c_str()));
  const std::string quietOpen = Said(Drain());
  Close();
  for (const auto &c : cases) {
    Open(Path("empty.qel"));
    std::string session;
    for (const std::string &line : c.lines) {
      QuorvelEngine_SendCommand(handle_, line.c_str());
      session += Said(Drain());
    }
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("told.qel").c_str())) << Drain();
    Close();
    QuorvelEngine_OpenModel(handle_, Path("told.qel").c_str());
    std::istringstream reopened(Said(Drain()));
    // The model's own lines a reopen shows (who saved it, when, where) are
    // no report.
    static const std::regex kModelLine("(Fileinfo|Links|Modified|Created|Author): .*");
    for (std::string line; std::getline(reopened, line);) {
      if (quietOpen.find(line + "\n") != std::string::npos || std::regex_match(line, kModelLine)) continue;
      EXPECT_NE(session.find(line + "\n"), std::string::npos)
          << c.label << ": told only when reopened: " << line << "\nthe session told:\n" << session;
    }
    Close();
  }
}

// Tables, Chances and Decisions over an index that grows, shrinks or goes
// after them, read by their definition, Domain or Statedata: one model on
// every road, the saved one reopened as a fresh run of it.
TEST_F(ScriptRoadsTest, TablesFollowTheirIndexChangesOnEveryRoad) {
  std::mt19937 random(126);
  for (int i = 0; i < kGeneratedIndexChangeScripts && !HasFailure(); ++i)
    ExpectSameOnEveryRoad(GenerateIndexChanges(random), "index change script " + std::to_string(i));
}

// A Domain given in a script file is read back as a list by the next line
// of the same file, as typed.
TEST_F(ScriptRoadsTest, DomainReadBackInsideTheScript) {
  home_.WriteFile("domain.vsk", "Variable A\nA := 1\nDomain: [1, 2, 3]\n(Size(Domain Of A))\n");
  Open(Path("empty.qel"));
  QuorvelEngine_ReadFile(handle_, Path("domain.vsk").c_str());
  const std::string output = Drain();
  EXPECT_NE(output.find("\r\n3\r\n"), std::string::npos) << Shown(output);
  Close();
}

// A distribution gives one class on every road: a variable or an objective
// defined by one is a chance variable whether the lines are typed, read from
// a script, from a model or module file, or from a script a model file reads,
// and whether the file is opened as the model, added as a module or read.
TEST_F(ScriptRoadsTest, DistributionGivesOneClassOnEveryRoad) {
  home_.WriteFile("mo.qel", "Version 3.1.0\n\nModule Mo\nVariable Vm\nDefinition: Normal(10, 2)\nObjective Om\n"
                            "Definition: Normal(0, 1)\n\nClose Mo\n");
  home_.WriteFile("s.vsk", "Variable Vm\nVm := Normal(1, 1)\nObjective Om\nOm := Normal(0, 1)\n");
  home_.WriteFile("ms.qel", "Version 3.1.0\nModel Ms\nRead " + Path("s.vsk") + "\nClose Ms\n");
  home_.WriteFile("in.vsk", "Read " + Path("mo.qel") + "\n");
  const struct {
    const char *road;
    const char *file;
  } roads[] = {{"@file", "mo.qel"}, {"@read", "mo.qel"}, {"@file", "in.vsk"}, {"@add", "mo.qel"},
               {"@open", "ms.qel"}, {"@add", "ms.qel"},   {"@file", "ms.qel"}, {"@read", "ms.qel"},
               {"@typed", "s.vsk"}};
  for (const auto &r : roads) {
    const std::string road = std::string(r.road) + " " + r.file;
    if (std::string(r.road) == "@open") {
      Open(Path(r.file));
    } else {
      Open(Path("empty.qel"));
      if (std::string(r.road) == "@file")
        QuorvelEngine_ReadFile(handle_, Path(r.file).c_str());
      else if (std::string(r.road) == "@add")
        QuorvelEngine_AddModule(handle_, Path(r.file).c_str(), 0);
      else if (std::string(r.road) == "@read")
        QuorvelEngine_SendCommand(handle_, ("Read " + Path(r.file)).c_str());
      else
        for (const char *line : {"Variable Vm", "Vm := Normal(1, 1)", "Objective Om", "Om := Normal(0, 1)"})
          QuorvelEngine_SendCommand(handle_, line);
    }
    Drain();
    EXPECT_EQ(Printed("Class Of Vm"), "Chance\r\n") << road;
    EXPECT_EQ(Printed("Class Of Om"), "Chance\r\n") << road;
    Close();
  }
}

// A class given after a distribution's definition stays: given by a
// statement, by a host, or by a model file's class line after a definition
// that waits for an object the file gives further down. Saved in either
// format and reopened, the object keeps it; a new distribution typed then
// makes a chance variable again.
TEST_F(ScriptRoadsTest, ClassGivenAfterADistributionStays) {
  home_.WriteFile("later.qel", "Version 3.1.0\nModel Later\nObjective D\nDefinition: Normal(Mu, 1)\nClass: Objective\n"
                               "Variable Mu\nDefinition: 1\nClose Later\n");
  for (const char *road : {"statement", "host", "class line"}) {
    if (std::string(road) == "class line") {
      Open(Path("later.qel"));
    } else {
      Open(Path("empty.qel"));
      for (const char *line : {"Variable Mu", "Mu := 1", "Variable D", "D := Normal(Mu, 1)"})
        QuorvelEngine_SendCommand(handle_, line);
      if (std::string(road) == "statement")
        QuorvelEngine_SendCommand(handle_, "Class Of D: Objective");
      else
        EXPECT_TRUE(QuorvelEngine_SetAtt(handle_, "D", "Class", "Objective")) << road;
    }
    Drain();
    EXPECT_EQ(Printed("Class Of D"), "Objective\r\n") << road;
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("class.qel").c_str())) << Drain();
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("class.xml").c_str())) << Drain();
    Close();
    for (const char *saved : {"class.qel", "class.xml"}) {
      Open(Path(saved));
      EXPECT_EQ(Printed("Class Of D"), "Objective\r\n") << road << ", reopened from " << saved;
      EXPECT_EQ(Printed("Mean(D)"), "1\r\n") << road << ", reopened from " << saved;
      QuorvelEngine_SendCommand(handle_, "D := Normal(2, 1)");
      Drain();
      EXPECT_EQ(Printed("Class Of D"), "Chance\r\n") << road << ", " << saved << ", defined again";
      Close();
    }
  }
}

// A file's Check is parsed and applied as the statement ends, as a typed
// one: a value the script prints later is judged, and a Rename reaches the
// check's text.
TEST_F(ScriptRoadsTest, ChecksFromAFileAreAppliedAsTyped) {
  const std::string lines =
      "Variable Y\nDefinition: -3\nCheck: Y > 0\n(Y)\nIndex Ii\nIi := [1, 2, 3]\nVariable Aa\nAa := 2\n"
      "Check Of Aa: Aa < Sum(Ii, Ii)\nRename Ii Kk\n(Check Of Aa)\nAa := 9\n(Aa)\n";
  home_.WriteFile("checks.vsk", lines);
  for (const char *file : {"checks.vsk"}) {
    Open(Path("empty.qel"));
    QuorvelEngine_ReadFile(handle_, Path(file).c_str());
    const std::string output = Drain();
    EXPECT_NE(output.find("Variable Y failed its check"), std::string::npos) << file << Shown(output);
    EXPECT_NE(output.find("Aa < Sum(Kk, Kk)"), std::string::npos) << file << Shown(output);
    EXPECT_NE(output.find("Variable Aa failed its check"), std::string::npos) << file << Shown(output);
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("checks-saved.qel").c_str())) << Drain();
    Close();
    Open(Path("checks-saved.qel"));
    EXPECT_EQ(AttributeText("Aa", "Check"), "Aa < Sum(Kk, Kk)") << file;
    Close();
  }
}

}  // namespace
}  // namespace vosk
