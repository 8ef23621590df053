/*
 * Evaluates reverse Polish operations on a deque of numbers that RpnStack refers to but does not
 * own. Apply copies the operands while they are still on the stack, has CheckDomain look at the
 * top one, lets Compute work out the results, and changes the deque only once they all prove
 * finite. Angles pass through radians on their way into and out of the trigonometric functions,
 * and packed angles through decimal degrees. The numbers and the angle mode sit in function-local
 * statics, so successive stacks built over that deque see the same entries.
 */
#include "corvane/controls/calculator/rpn_stack.h"

#include <cmath>
#include <vector>

#include "corvane/settings/profile_exchange.h"
#include "corvane/settings/remembered_values.h"
#include "framework/angles.h"
#include "framework/run_memory.h"
#include "platform/unset.h"

namespace corvane {
namespace {

using Operation = CalculatorOperation;
using Mode = CalculatorAngleMode;

// These ids are what Apply hands back on refusal; nothing here displays them, so reporting them is
// up to the caller.
constexpr TextId kTooFewOperands{2785};
constexpr TextId kDivisionByZero{3436};
constexpr TextId kRootOfNegative{3299};
constexpr TextId kLogarithmOfNonPositive{1521};
constexpr TextId kOutsideUnitRange{1522};
constexpr TextId kTangentOfRightAngle{1187};
constexpr TextId kResultOutOfRange{3437};

constexpr double kE = 2.71828182846;
/// Below this, a sine or cosine is taken to be exactly 0, so that sin 180° is 0 and not 1.2e-16.
constexpr double kZeroTrigonometry = 1e-26;
/// A D.MMSS sum within this of the next whole degree is carried over it.
constexpr double kDmsCarry = 5e-12;
constexpr double kDegreesPerHalfTurn = 180;
constexpr double kGradsPerHalfTurn = 200;

// Radians pass through unchanged, as does an angle whose mode is none of the three. 90 degrees and
// 100 grads both give a quarter turn, pi / 2.
double ToRadians(double angle, Mode mode) {
  switch (mode) {
    case Mode::Degrees:
      return angle * kPi / kDegreesPerHalfTurn;
    case Mode::Grads:
      return angle * kPi / kGradsPerHalfTurn;
    case Mode::Radians:
      break;
  }
  return angle;
}

double FromRadians(double radians, Mode mode) {
  switch (mode) {
    case Mode::Degrees:
      return radians * kDegreesPerHalfTurn / kPi;
    case Mode::Grads:
      return radians * kGradsPerHalfTurn / kPi;
    case Mode::Radians:
      break;
  }
  return radians;
}

/// Whether the radians lie on a whole number of half turns.
bool IsOnHalfTurn(double radians) {
  double reduced = std::fmod(radians, kPi);
  if (reduced < 0) reduced += kPi;
  return std::abs(reduced) < kZeroTrigonometry;
}

// Works on the magnitude, so that negative sums are carried away from zero just as positive ones
// are. 29.999999999998 becomes 30.000000000003, because adding the carry changes the whole degree,
// while 29.5 comes back untouched.
double Nudge(double value) {
  const double sign = value < 0 ? -1 : 1;
  const double magnitude = std::abs(value);
  return std::floor(magnitude) == std::floor(magnitude + kDmsCarry) ? sign * magnitude : sign * (magnitude + kDmsCarry);
}

// An operation not listed here counts as unary, so a new one with two operands must be added, or
// Apply would demand a single entry and hand Compute an unset y.
bool IsUnary(Operation operation) {
  switch (operation) {
    case Operation::Add:
    case Operation::Subtract:
    case Operation::Multiply:
    case Operation::Divide:
    case Operation::Power:
    case Operation::RectangularToPolar:
    case Operation::PolarToRectangular:
    case Operation::AddDms:
    case Operation::SubtractDms:
    case Operation::Swap:
      return false;
    default:
      return true;
  }
}

/// The check that the top of the stack must pass; nothing when it does.
std::optional<TextId> CheckDomain(Operation operation, double x, Mode mode) {
  // Only x is examined, since for division the divisor is the top entry. Power has no case here: a
  // negative base with a fractional exponent gives NaN, which Apply refuses after computing.
  switch (operation) {
    case Operation::Divide:
    case Operation::Reciprocal:
      if (x == 0) return kDivisionByZero;
      break;
    case Operation::SquareRoot:
      if (x < 0) return kRootOfNegative;
      break;
    case Operation::CommonLogarithm:
    case Operation::NaturalLogarithm:
      if (x <= 0) return kLogarithmOfNonPositive;
      break;
    case Operation::Tangent:
      // The tangent has its poles a quarter turn away from the half turns, hence the shift: 90°
      // becomes pi / 2 + pi / 2, a whole half turn, and is refused.
      if (IsOnHalfTurn(ToRadians(x, mode) + kHalfPi)) return kTangentOfRightAngle;
      break;
    case Operation::ArcSine:
    case Operation::ArcCosine:
      if (x < -1 || x > 1) return kOutsideUnitRange;
      break;
    default:
      break;
  }
  return std::nullopt;
}

/// What replaces the operands, pushed in order.
std::vector<double> Compute(Operation operation, double x, double y, Mode mode) {
  // Relies on CheckDomain having passed x. The last value in a returned list ends up on top of the
  // stack.
  switch (operation) {
    case Operation::Add:
      return {y + x};
    case Operation::Subtract:
      return {y - x};
    case Operation::Multiply:
      return {y * x};
    case Operation::Divide:
      return {y / x};
    case Operation::Square:
      return {x * x};
    case Operation::SquareRoot:
      return {std::sqrt(x)};
    case Operation::Reciprocal:
      return {1 / x};
    case Operation::Power:
      return {std::pow(y, x)};
    case Operation::TenToThePower:
      return {std::pow(10.0, x)};
    case Operation::EToThePower:
      return {std::pow(kE, x)};
    case Operation::CommonLogarithm:
      return {std::log10(x)};
    case Operation::NaturalLogarithm:
      return {std::log(x)};
    case Operation::Sine: {
      const double radians = ToRadians(x, mode);
      return {IsOnHalfTurn(radians) ? 0.0 : std::sin(radians)};
    }
    case Operation::Cosine: {
      const double radians = ToRadians(x, mode);
      // A quarter turn is added because the cosine is zero midway between half turns; cos 90° thus
      // gives exactly 0.
      return {IsOnHalfTurn(radians + kHalfPi) ? 0.0 : std::cos(radians)};
    }
    case Operation::Tangent:
      return {std::tan(ToRadians(x, mode))};
    case Operation::ArcSine:
      return {FromRadians(std::asin(x), mode)};
    case Operation::ArcCosine:
      return {FromRadians(std::acos(x), mode)};
    case Operation::ArcTangent:
      return {FromRadians(std::atan(x), mode)};
    // This conversion and the three after it have fixed units and ignore the angle mode.
    case Operation::DegreesToRadians:
      return {x * kPi / kDegreesPerHalfTurn};
    case Operation::RadiansToDegrees:
      return {x * kDegreesPerHalfTurn / kPi};
    case Operation::GradsToRadians:
      return {x * kPi / kGradsPerHalfTurn};
    case Operation::RadiansToGrads:
      return {x * kGradsPerHalfTurn / kPi};
    case Operation::RectangularToPolar: {
      // The origin has no direction: it is given as 0.
      const double direction = ArcTangent2(x, y);
      return {std::hypot(x, y), IsSet(direction) ? FromRadians(direction, mode) : 0.0};
    }
    // y is the radius and x the direction. The cosine part goes below and the sine part on top,
    // which is the order RectangularToPolar reads, so the two undo each other: radius 2 at 90°
    // gives about 0 with 2 above it.
    case Operation::PolarToRectangular: {
      const double radians = ToRadians(x, mode);
      return {y * std::cos(radians), y * std::sin(radians)};
    }
    case Operation::DegreesToDms:
      return {SignedDegreesToDms(x)};
    case Operation::DmsToDegrees:
      return {SignedDmsToDegrees(x)};
    case Operation::AddDms:
      return {AddPackedDms(y, x)};
    case Operation::SubtractDms:
      return {SubtractPackedDms(y, x)};
    case Operation::Swap:
      // Pushing x first leaves y on top: 3 with 5 above it becomes 5 with 3 above it.
      return {x, y};
  }
  return {};
}

}  // namespace

// The sum is formed in decimal degrees, as minutes and seconds do not carry at 100: 10.3000 +
// 20.4500 is 10.5 + 20.75 = 31.25, packed as 31.1500.
double AddPackedDms(double y, double x) {
  return SignedDegreesToDmsUnreduced(Nudge(DmsToDegreesUnreduced(y) + DmsToDegreesUnreduced(x)));
}

// x is taken from y, like Subtract: 20.1500 - 10.3000 is 20.25 - 10.5 = 9.75, packed as 9.4500.
double SubtractPackedDms(double y, double x) {
  return SignedDegreesToDmsUnreduced(Nudge(DmsToDegreesUnreduced(y) - DmsToDegreesUnreduced(x)));
}

void RpnStack::Push(double value) {
  if (!IsSet(value)) return;
  while (m_values.size() >= kCapacity) m_values.pop_front();
  m_values.push_back(value);
}

double RpnStack::Pop() {
  if (m_values.empty()) return kUnset;
  const double top = m_values.back();
  m_values.pop_back();
  return top;
}

double RpnStack::Top() const {
  return m_values.empty() ? kUnset : m_values.back();
}

std::optional<TextId> RpnStack::Apply(Operation operation, Mode mode) {
  const std::size_t needed = IsUnary(operation) ? 1 : 2;
  if (m_values.size() < needed) return kTooFewOperands;
  const double x = m_values.back();
  // The unary cases of Compute never read y, so it can stay unset for them.
  const double y = needed == 2 ? m_values[m_values.size() - 2] : kUnset;
  if (const auto refused = CheckDomain(operation, x, mode)) return refused;

  // An overflow, or a power that has no real value, is refused like any other error, so that no infinity can reach
  // the field that the result is for.
  const std::vector<double> results = Compute(operation, x, y, mode);
  if (!std::ranges::all_of(results, [](double value) { return std::isfinite(value); })) return kResultOutOfRange;

  // Operands go only after every check has passed, which is what keeps the stack intact on
  // refusal. No operation yields more results than it takes operands, so these pushes never cost a
  // bottom entry.
  m_values.resize(m_values.size() - needed);
  for (const double result : results) Push(result);
  return std::nullopt;
}

std::deque<double>& CalculatorStackOfTheRun() {
  static framework::RunMemory<std::deque<double>> stack;
  return *stack;
}

int& CalculatorAngleModeOfTheRun() {
  static framework::RunMemory<int> mode;
  return *mode;
}

void RememberCalculatorAngleMode() {
  RememberWithTheGlobals("calculator", {.exchange = [](const ProfileSection& section) {
                           section.Exchange("CalcMode", CalculatorAngleModeOfTheRun());
                         }});
}

}  // namespace corvane
