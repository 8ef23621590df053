#pragma once

#include <deque>
#include <optional>

#include "corvane/namespace.h"

// The reverse-Polish arithmetic of the calculator, on a stack that the program keeps for the whole run.
namespace corvane {

enum class CalculatorAngleMode { Degrees = 0, Radians = 1, Grads = 2 };

/// What the calculator's keys do to the stack. x is the top, y the entry below it.
enum class CalculatorOperation {
  Add,
  Subtract,
  Multiply,
  Divide,
  Square,
  SquareRoot,
  Reciprocal,
  Power,
  TenToThePower,
  EToThePower,
  CommonLogarithm,
  NaturalLogarithm,
  Sine,
  Cosine,
  Tangent,
  ArcSine,
  ArcCosine,
  ArcTangent,
  DegreesToRadians,
  RadiansToDegrees,
  GradsToRadians,
  RadiansToGrads,
  RectangularToPolar,
  PolarToRectangular,
  DegreesToDms,
  DmsToDegrees,
  AddDms,
  SubtractDms,
  Swap,
};

/// A stack of at most 100 numbers over a list that outlives it; the list's back is the top.
class RpnStack {
 public:
  static constexpr std::size_t kCapacity = 100;

  explicit RpnStack(std::deque<double>& values) : m_values(values) {}

  /// The unset value is not pushed. A full stack lets go of its bottom entry.
  void Push(double value);
  /// The unset value from an empty stack.
  double Pop();
  [[nodiscard]] double Top() const;
  [[nodiscard]] bool IsEmpty() const { return m_values.empty(); }
  [[nodiscard]] std::size_t Size() const { return m_values.size(); }
  /// From the bottom up.
  [[nodiscard]] const std::deque<double>& Values() const { return m_values; }
  void Clear() { m_values.clear(); }

  /// Replaces the operands by the result. When the operation cannot be carried out the stack keeps what it holds, and
  /// the message that says why comes back.
  [[nodiscard]] std::optional<TextId> Apply(CalculatorOperation operation, CalculatorAngleMode mode);

 private:
  std::deque<double>& m_values;
};

/// The calculator's numbers, from the bottom up, which last from one opening to the next for the rest of the program's
/// run; a new job keeps them.
[[nodiscard]] std::deque<double>& CalculatorStackOfTheRun();
/// The angle unit that the calculator was left in, a `CalculatorAngleMode` as the profile holds it, which
/// `RememberCalculatorAngleMode` has read and written with the globals.
[[nodiscard]] int& CalculatorAngleModeOfTheRun();
/// Has the calculator's angle unit read and written with the globals.
void RememberCalculatorAngleMode();

/// D.MMSS arithmetic: the sum or difference of two packed angles, carried over a whole degree that it falls a hair
/// short of.
[[nodiscard]] double AddPackedDms(double y, double x);
[[nodiscard]] double SubtractPackedDms(double y, double x);

}  // namespace corvane
