// exact_quadratic.cpp - active sets of a convex quadratic program tried
// one by one, each solved and checked in exact rationals.
#include "exact_quadratic.h"

#include <functional>

#include "convexity.h"

namespace voskopt {

namespace {

using Rows = std::vector<std::vector<mpq_class>>;

// One solution of rows (each holding the unknowns' coefficients, then
// the right-hand side), its free unknowns 0; false where the rows
// contradict one another. Gauss-Jordan elimination, exact.
bool Particular(Rows rows, int unknowns, std::vector<mpq_class> &z) {
  std::vector<int> pivotColumns;
  size_t r = 0;
  for (int c = 0; c < unknowns && r < rows.size(); ++c) {
    size_t p = r;
    while (p < rows.size() && sgn(rows[p][c]) == 0) ++p;
    if (p == rows.size()) continue;
    std::swap(rows[p], rows[r]);
    const mpq_class pivot = rows[r][c];
    for (mpq_class &v : rows[r]) v /= pivot;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (i == r || sgn(rows[i][c]) == 0) continue;
      const mpq_class factor = rows[i][c];
      for (int k = c; k <= unknowns; ++k) rows[i][k] -= factor * rows[r][k];
    }
    pivotColumns.push_back(c);
    ++r;
  }
  for (size_t i = r; i < rows.size(); ++i)
    if (sgn(rows[i][unknowns]) != 0) return false;
  z.assign(unknowns, 0);
  for (size_t i = 0; i < r; ++i) z[pivotColumns[i]] = rows[i][unknowns];
  return true;
}

mpq_class Dot(const std::vector<mpq_class> &a, const std::vector<mpq_class> &y) {
  mpq_class s = 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (sgn(a[i]) != 0) s += a[i] * y[i];
  return s;
}

class ActiveSetSearch {
 public:
  ActiveSetSearch(const ExactQuadratic &qp, long &systems) : qp_(qp), k_(qp.columns), budget_(systems) {
    for (size_t s = 0; s < qp.sides.size(); ++s) {
      const ExactSide &side = qp.sides[s];
      bool zero = true;
      for (const mpq_class &v : side.a) zero = zero && sgn(v) == 0;
      if (side.equality) equalities_.push_back(static_cast<int>(s));
      else if (!zero) candidates_.push_back(static_cast<int>(s));
    }
  }

  bool Exhausted() const { return budget_ < 0; }

  // Calls visit with every set of at most k candidate sides, no two of a
  // group, smallest first, until visit answers true (then true) or the
  // work allowed runs out (then false, and Exhausted()).
  bool ForEachActiveSet(const std::function<bool(const std::vector<int> &)> &visit) {
    std::vector<int> chosen;
    for (int size = 0; size <= k_ && size <= static_cast<int>(candidates_.size()); ++size)
      if (Choose(0, size, chosen, visit)) return true;
    return false;
  }

  // Whether y meets every side.
  bool Meets(const std::vector<mpq_class> &y) const {
    for (const ExactSide &side : qp_.sides) {
      const int c = cmp(Dot(side.a, y), side.b);
      if (side.equality ? c != 0 : c > 0) return false;
    }
    return true;
  }

  // A point of the sides holding the equalities and those of active at
  // their limit, where that solution meets every side.
  bool PointOn(const std::vector<int> &active, std::vector<mpq_class> &y) {
    if (!Spend()) return false;
    Rows rows;
    for (int s : equalities_) rows.push_back(Row(qp_.sides[s].a, qp_.sides[s].b));
    for (int s : active) rows.push_back(Row(qp_.sides[s].a, qp_.sides[s].b));
    return Particular(std::move(rows), k_, y) && Meets(y);
  }

  // A direction along which the objective falls without end: Md = 0,
  // g'd = -1, a'd = 0 on the equalities and the active sides, checked
  // a'd <= 0 on every other side.
  bool FallingDirection(const std::vector<int> &active, std::vector<mpq_class> &d) {
    if (!Spend()) return false;
    Rows rows;
    const mpq_class zero = 0;
    for (int s : equalities_) rows.push_back(Row(qp_.sides[s].a, zero));
    for (int s : active) rows.push_back(Row(qp_.sides[s].a, zero));
    for (int i = 0; i < k_; ++i) {
      std::vector<mpq_class> m(k_);
      for (int j = 0; j < k_; ++j) m[j] = qp_.curvature[static_cast<size_t>(j) * k_ + i];
      rows.push_back(Row(m, zero));
    }
    rows.push_back(Row(qp_.gradient, mpq_class(-1)));
    if (!Particular(std::move(rows), k_, d)) return false;
    for (const ExactSide &side : qp_.sides)
      if (!side.equality && sgn(Dot(side.a, d)) > 0) return false;
    return true;
  }

  // The minimum of the objective on the sides active (and the equalities)
  // held at their limit, with multipliers on the equalities and on those
  // of active in withMultiplier: an optimum where it meets every side and
  // those multipliers are not negative.
  bool OptimumOn(const std::vector<int> &active, const std::vector<int> &withMultiplier, std::vector<mpq_class> &y) {
    if (!Spend()) return false;
    const int e = static_cast<int>(equalities_.size()), w = static_cast<int>(withMultiplier.size());
    const int unknowns = k_ + e + w;
    Rows rows;
    // Stationarity: M y + g + sum over sides of a mu = 0.
    for (int i = 0; i < k_; ++i) {
      std::vector<mpq_class> row(unknowns + 1);
      for (int j = 0; j < k_; ++j) row[j] = qp_.curvature[static_cast<size_t>(j) * k_ + i];
      for (int t = 0; t < e; ++t) row[k_ + t] = qp_.sides[equalities_[t]].a[i];
      for (int t = 0; t < w; ++t) row[k_ + e + t] = qp_.sides[withMultiplier[t]].a[i];
      row[unknowns] = -qp_.gradient[i];
      rows.push_back(std::move(row));
    }
    auto holds = [&](int s) {
      std::vector<mpq_class> row(unknowns + 1);
      for (int j = 0; j < k_; ++j) row[j] = qp_.sides[s].a[j];
      row[unknowns] = qp_.sides[s].b;
      rows.push_back(std::move(row));
    };
    for (int s : equalities_) holds(s);
    for (int s : active) holds(s);
    std::vector<mpq_class> z;
    if (!Particular(std::move(rows), unknowns, z)) return false;
    for (int t = 0; t < w; ++t)
      if (sgn(z[k_ + e + t]) < 0) return false;
    y.assign(z.begin(), z.begin() + k_);
    return Meets(y);
  }

 private:
  bool Spend() { return --budget_ >= 0; }

  std::vector<mpq_class> Row(const std::vector<mpq_class> &a, const mpq_class &b) const {
    std::vector<mpq_class> row(a);
    row.push_back(b);
    return row;
  }

  // Depth at most k: each level fixes one more side.
  bool Choose(size_t from, int left, std::vector<int> &chosen,
              const std::function<bool(const std::vector<int> &)> &visit) {
    if (Exhausted()) return false;
    if (left == 0) return visit(chosen);
    for (size_t c = from; c < candidates_.size(); ++c) {
      const int s = candidates_[c];
      bool clash = false;
      for (int t : chosen) clash = clash || qp_.sides[t].group == qp_.sides[s].group;
      if (clash) continue;
      chosen.push_back(s);
      const bool done = Choose(c + 1, left - 1, chosen, visit);
      chosen.pop_back();
      if (done) return true;
    }
    return false;
  }

  const ExactQuadratic &qp_;
  const int k_;
  long &budget_;  // the caller's, shared by its solves
  std::vector<int> equalities_, candidates_;
};

}  // namespace

ExactQuadraticAnswer SolveExactQuadratic(const ExactQuadratic &qp, ActiveSetHint &hint, long &systems,
                                         const std::function<SidesHold()> &holds) {
  ExactQuadraticAnswer answer;
  // Multipliers of the right sign prove a minimum only of a convex
  // objective.
  if (!PositiveSemidefinite(qp.curvature, qp.columns)) return answer;
  ActiveSetSearch search(qp, systems);
  std::vector<mpq_class> y;
  if (hint.valid && search.OptimumOn(hint.active, hint.multipliers, y)) {
    answer.status = ExactQuadraticStatus::Optimal;
    answer.y = std::move(y);
    return answer;
  }
  // A point of the sides (exact), or the proof that there is none.
  auto pointOfSides = [&] {
    if (search.ForEachActiveSet([&](const std::vector<int> &active) { return search.PointOn(active, y); }))
      return SidesHold::SomePoint;
    return search.Exhausted() ? SidesHold::Unknown : SidesHold::NoPoint;
  };
  SidesHold known = holds ? holds() : SidesHold::Unknown;
  if (known == SidesHold::Unknown) known = pointOfSides();
  if (known == SidesHold::NoPoint) answer.status = ExactQuadraticStatus::Infeasible;
  if (known != SidesHold::SomePoint) return answer;
  // An optimum, its multipliers on a subset of the sides held (the whole
  // set first). None is met only where the objective falls without end
  // (or the work allowed ran out).
  std::vector<int> withMultiplier;
  const bool found = search.ForEachActiveSet([&](const std::vector<int> &active) {
    if (active.size() >= 31) return false;
    const unsigned subsets = 1u << active.size();
    for (unsigned mask = subsets; mask-- > 0;) {
      withMultiplier.clear();
      for (size_t t = 0; t < active.size(); ++t)
        if (mask & (1u << t)) withMultiplier.push_back(active[t]);
      if (search.OptimumOn(active, withMultiplier, y)) {
        hint.active = active;
        hint.multipliers = withMultiplier;
        hint.valid = true;
        return true;
      }
      if (search.Exhausted()) return false;
    }
    return false;
  });
  if (found) {
    answer.status = ExactQuadraticStatus::Optimal;
    answer.y = std::move(y);
    return answer;
  }
  std::vector<mpq_class> d;
  if (pointOfSides() == SidesHold::SomePoint &&
      search.ForEachActiveSet([&](const std::vector<int> &active) { return search.FallingDirection(active, d); })) {
    answer.status = ExactQuadraticStatus::Unbounded;
    answer.y = std::move(y);
  }
  return answer;
}

}  // namespace voskopt
