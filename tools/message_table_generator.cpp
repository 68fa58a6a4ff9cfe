// message_table_generator.cpp - turns the numbered-message source into the
// table compiled into the engine.
//
// Input lines: "<id> <text>", the text written with C escapes (\r, \n, \\,
// \", octal \NNN) so that line ends inside a message stay visible; blank
// lines and lines starting with "#" are skipped. Output: one "{id, "text"},"
// initialiser per message, sorted by id. Duplicate or malformed ids fail the
// build, so the table the engine searches is always sorted and unique.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

int main(int argc, char **argv) {
  if (argc != 3) {
    std::cerr << "usage: message_table_generator <messages.txt> <table.inc>\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << argv[1] << ": cannot open\n";
    return 1;
  }
  std::map<long, std::string> messages;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t digits = 0;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    if (digits == 0 || (digits < line.size() && line[digits] != ' ' && line[digits] != '\t')) {
      std::cerr << argv[1] << ":" << lineNumber << ": expected a message id\n";
      return 1;
    }
    long id = std::stol(line.substr(0, digits));
    std::string text = digits < line.size() ? line.substr(digits + 1) : std::string();
    // An unescaped quote or a trailing backslash would break the literal.
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\\') {
        if (++i == text.size()) {
          std::cerr << argv[1] << ":" << lineNumber << ": trailing backslash\n";
          return 1;
        }
      } else if (text[i] == '"') {
        std::cerr << argv[1] << ":" << lineNumber << ": unescaped quote\n";
        return 1;
      }
    }
    if (!messages.emplace(id, text).second) {
      std::cerr << argv[1] << ":" << lineNumber << ": duplicate message id " << id << "\n";
      return 1;
    }
  }
  std::ofstream out(argv[2]);
  out << "// Generated from data/messages.txt by message_table_generator; do not edit.\n";
  for (const auto &[id, text] : messages) out << "{" << id << ", \"" << text << "\"},\n";
  return out ? 0 : 1;
}
