// plain_typical_model.h - the typical model's computation by a plain C++
// program over std::vector<double> (bench/typical_model.py writes its plan),
// shared by BM_TypicalModel and the whole-process reference program
// vosk_typical_plain.
#ifndef VOSK_BENCH_PLAIN_TYPICAL_MODEL_H
#define VOSK_BENCH_PLAIN_TYPICAL_MODEL_H

#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/mman.h>

namespace vosk_bench {

constexpr int32_t kTypicalSampleSize = 1000;

// The plain program: every variable a std::vector<double>, I outermost, Run
// innermost. Its second form asks for its large blocks in huge pages, as
// numpy does for its large arrays: each block of 4 MB or more is aligned
// to 2 MB and given madvise(MADV_HUGEPAGE), so its pages fault in 2 MB at
// a time where the system hands out huge pages on request
// (/sys/kernel/mm/transparent_hugepage/enabled reads [madvise] or
// [always]).

template <class T>
struct HugePageAllocator {
  using value_type = T;
  static constexpr size_t kHugePage = size_t{2} << 20;
  static constexpr size_t kThreshold = size_t{4} << 20;
  HugePageAllocator() = default;
  template <class U>
  HugePageAllocator(const HugePageAllocator<U> &) {}
  T *allocate(size_t n) {
    if (n > (size_t{1} << 40) / sizeof(T)) throw std::bad_alloc();
    const size_t bytes = n * sizeof(T);
    if (bytes < kThreshold) return static_cast<T *>(::operator new(bytes));
    const size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    void *p = std::aligned_alloc(kHugePage, rounded);
    if (p == nullptr) throw std::bad_alloc();
    (void)madvise(p, rounded, MADV_HUGEPAGE);
    return static_cast<T *>(p);
  }
  void deallocate(T *p, size_t n) {
    if (n * sizeof(T) < kThreshold) ::operator delete(p);
    else std::free(p);
  }
  template <class U>
  bool operator==(const HugePageAllocator<U> &) const { return true; }
  template <class U>
  bool operator!=(const HugePageAllocator<U> &) const { return false; }
};
using HugePageVector = std::vector<double, HugePageAllocator<double>>;

struct PlanStep {
  std::string form, name;
  std::vector<std::string> words;  // the operands as written
  std::vector<int> operands;       // their places in the plan
};

template <class Vector = std::vector<double>>
class PlainModel {
 public:
  explicit PlainModel(const std::string &planPath) {
    std::ifstream in(planPath);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      PlanStep step;
      words >> step.form;
      if (step.form == "lengths") {
        words >> ni_ >> nj_;
        continue;
      }
      words >> step.name;
      for (std::string w; words >> w;) {
        step.words.push_back(w);
        const auto found = places_.find(w);
        step.operands.push_back(found != places_.end() ? found->second : -1);
      }
      places_[step.name] = static_cast<int>(steps_.size());
      steps_.push_back(step);
    }
    values_.resize(steps_.size());
  }
  size_t Count() const { return steps_.size(); }

  void EvaluateAll() {
    for (size_t k = 0; k < steps_.size(); ++k) Evaluate(k);
  }

  // C1 drawn about a new mean, and everything that depends on it again.
  void ChangeFirstInput(double mean) {
    const int first = places_.at("C1");
    steps_[first].words[0] = std::to_string(mean);
    std::vector<bool> stale(steps_.size(), false);
    stale[first] = true;
    for (size_t k = 0; k < steps_.size(); ++k) {
      for (int operand : steps_[k].operands) {
        if (operand >= 0 && stale[operand]) stale[k] = true;
      }
      if (stale[k]) Evaluate(k);
    }
  }

  double Checksum() const {
    double sum = 0;
    for (const auto &v : values_) sum += v.empty() ? 0 : v[v.size() / 2];
    return sum;
  }

 private:
  void Evaluate(size_t k) {
    const PlanStep &s = steps_[k];
    Vector &out = values_[k];
    const auto operand = [&](size_t n) -> const Vector & { return values_[s.operands[n]]; };
    const size_t n = kTypicalSampleSize;
    if (s.form == "chance") {
      std::normal_distribution<double> normal(std::stod(s.words[0]), std::stod(s.words[1]));
      out.resize(n);
      for (double &x : out) x = normal(generator_);
    } else if (s.form == "grid") {
      const double g = std::stod(s.words[0]);
      out.resize(ni_ * nj_);
      for (size_t i = 0; i < ni_; ++i)
        for (size_t j = 0; j < nj_; ++j) out[i * nj_ + j] = (static_cast<double>(i + 1) * g + static_cast<double>(j + 1)) / 100;
    } else if (s.form == "rowsum") {
      const bool overJ = s.words[0] == "J";
      const Vector &grid = operand(1);
      const double divisor = std::stod(s.words[2]);
      const Vector &chance = operand(3);
      const size_t m = overJ ? ni_ : nj_;
      std::vector<double> sums(m, 0.0);
      for (size_t i = 0; i < ni_; ++i)
        for (size_t j = 0; j < nj_; ++j) sums[overJ ? i : j] += grid[i * nj_ + j];
      out.resize(m * n);
      for (size_t a = 0; a < m; ++a)
        for (size_t r = 0; r < n; ++r) out[a * n + r] = sums[a] / divisor * chance[r];
      if (s.words.size() > 4) {
        const Vector &previous = operand(4);
        const double weight = std::stod(s.words[5]);
        for (size_t q = 0; q < out.size(); ++q) out[q] += previous[q] * weight;
      }
    } else if (s.form == "outer") {
      const Vector &r = operand(0), &sv = operand(1), &g = operand(2);
      out.resize(ni_ * nj_ * n);
      for (size_t i = 0; i < ni_; ++i)
        for (size_t j = 0; j < nj_; ++j) {
          double *o = &out[(i * nj_ + j) * n];
          const double *x = &r[i * n], *y = &sv[j * n];
          const double z = g[i * nj_ + j];
          for (size_t q = 0; q < n; ++q) o[q] = x[q] + y[q] * z;
        }
    } else if (s.form == "mean") {
      const Vector &t = operand(0), &g = operand(1);
      out.resize(ni_ * nj_);
      for (size_t c = 0; c < ni_ * nj_; ++c) {
        double sum = 0;
        for (size_t q = 0; q < n; ++q) sum += t[c * n + q];
        out[c] = sum / static_cast<double>(n) + g[c];
      }
    }
  }

  size_t ni_ = 0, nj_ = 0;
  std::vector<PlanStep> steps_;
  std::map<std::string, int> places_;
  std::vector<Vector> values_;
  std::mt19937_64 generator_{75};
};

}  // namespace vosk_bench

#endif  // VOSK_BENCH_PLAIN_TYPICAL_MODEL_H
