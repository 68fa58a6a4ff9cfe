// planted_programs.h - generated integer programs of a realistic size:
// columns in 0..10, rows of coefficients up to 1e6, each row '<=' or '>='
// through one planted point, so every program has a point; and glpsol's
// (GLPK's stand-alone solver's) answer for one, from a file written here.
#ifndef VOSK_TESTS_OPTIMIZER_PLANTED_PROGRAMS_H
#define VOSK_TESTS_OPTIMIZER_PLANTED_PROGRAMS_H

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace vosk {

struct PlantedProgram {
  int size;                               // columns and rows
  std::vector<std::vector<long long>> a;  // a[row][column]
  std::vector<long long> rhs, objective;
  std::vector<bool> atMost;               // '<=' rows, else '>='
  std::vector<long long> point;           // the planted point
};

// A program of size columns and rows: each coefficient non-zero with the
// density given, in -1e6..1e6; each row '<=' or '>=' through the point.
inline PlantedProgram GeneratePlanted(int size, double density, unsigned seed) {
  std::mt19937 random(seed);
  auto uniform = [&](long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(random); };
  PlantedProgram p{size, {}, {}, {}, {}, std::vector<long long>(size)};
  for (long long &x : p.point) x = uniform(0, 10);
  for (int row = 0; row < size; ++row) {
    std::vector<long long> a(size);
    long long at = 0;
    for (int column = 0; column < size; ++column) {
      if (std::uniform_real_distribution<double>(0, 1)(random) < density) a[column] = uniform(-1000000, 1000000);
      at += a[column] * p.point[column];
    }
    p.a.push_back(a);
    p.rhs.push_back(at);
    p.atMost.push_back(uniform(0, 1) == 0);
  }
  for (int column = 0; column < size; ++column) p.objective.push_back(uniform(-100, 100));
  return p;
}

// glpsol's status line and objective for the program (minimised), within
// its own time limit of the seconds given; files go to the folder given.
inline std::pair<std::string, std::string> Glpsol(const PlantedProgram &p, const std::string &folder, int seconds) {
  const std::string file = folder + "/planted.lp", out = folder + "/planted.txt";
  {
    std::ofstream lp(file);
    lp << "Minimize\n obj:";
    for (int i = 0; i < p.size; ++i) lp << ' ' << (p.objective[i] < 0 ? '-' : '+') << ' ' << std::llabs(p.objective[i]) << " x" << i + 1;
    lp << "\nSubject To\n";
    for (int j = 0; j < p.size; ++j) {
      lp << " c" << j + 1 << ':';
      bool empty = true;
      for (int i = 0; i < p.size; ++i)
        if (p.a[j][i] != 0) {
          lp << ' ' << (p.a[j][i] < 0 ? '-' : '+') << ' ' << std::llabs(p.a[j][i]) << " x" << i + 1;
          empty = false;
        }
      if (empty) lp << " 0 x1";
      lp << (p.atMost[j] ? " <= " : " >= ") << p.rhs[j] << '\n';
    }
    lp << "Bounds\n";
    for (int i = 0; i < p.size; ++i) lp << " 0 <= x" << i + 1 << " <= 10\n";
    lp << "General\n";
    for (int i = 0; i < p.size; ++i) lp << " x" << i + 1 << '\n';
    lp << "End\n";
  }
  const std::string command =
      "glpsol --lp '" + file + "' --tmlim " + std::to_string(seconds) + " -o '" + out + "' > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return {"glpsol failed", ""};
  std::ifstream report(out);
  std::string line, status, objective;
  while (std::getline(report, line)) {
    if (line.rfind("Status:", 0) == 0) status = line.substr(line.find_first_not_of(' ', 7));
    if (line.rfind("Objective:", 0) == 0) objective = line.substr(line.find('=') + 2, line.find(' ', line.find('=') + 2) - line.find('=') - 2);
  }
  return {status, objective};
}

}  // namespace vosk

#endif
