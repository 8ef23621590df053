/*
 * Evaluates polynomials in one variable and sums of power terms in two, in forms that can also run
 * at compile time.
 */
#pragma once

#include <initializer_list>
#include <iterator>
#include <span>

namespace geodesy {

/// c0 + c1·x + c2·x² + ..., by Horner's scheme.
template <class Number, class Coefficients = std::initializer_list<double>>
constexpr Number Polynomial(Number x, const Coefficients& coefficients) {
  Number sum{};
  // From the last coefficient back: {1, 2, 3} at x = 2 gives 3, then 8, then 17. No coefficients
  // give zero.
  for (auto coefficient = std::rbegin(coefficients); coefficient != std::rend(coefficients); ++coefficient) {
    sum = sum * x + *coefficient;
  }
  return sum;
}

/// coefficient · u^uPower · v^vPower.
struct Term {
  double coefficient = 0;
  int uPower = 0;
  int vPower = 0;

  bool operator==(const Term&) const = default;
};

constexpr double SumOfTerms(std::span<const Term> terms, double u, double v) {
  double sum = 0;
  for (const Term& term : terms) {
    double product = term.coefficient;
    // A power of zero leaves the product alone, even when u is zero. Powers must not be negative,
    // as the loop would skip them.
    for (int power = 0; power < term.uPower; ++power) product *= u;
    for (int power = 0; power < term.vPower; ++power) product *= v;
    sum += product;
  }
  return sum;
}

}  // namespace geodesy
