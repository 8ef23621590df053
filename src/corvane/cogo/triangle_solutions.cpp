#include "corvane/cogo/triangle_solutions.h"

#include <cmath>

#include "corvane/setup/results/result_lines.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kSideA{22150};
constexpr TextId kSideB{22151};
constexpr TextId kSideC{22152};
constexpr TextId kAngleA{22153};
constexpr TextId kAngleB{22154};
constexpr TextId kAngleC{22155};
constexpr TextId kArea{22120};
constexpr TextId kSolution{22156};

/// Two triangles of the same parts differ by more than this in an angle.
constexpr double kSameAngle = 1e-9;
/// A sine this close to 1 is taken as a right angle.
constexpr double kTouchingSine = 1e-12;

/// From the angles and one side, by the law of sines; nothing unless the angles leave room for the third.
std::optional<Triangle> FromAnglesAndSideA(double angleA, double angleB, double sideA) {
  const double angleC = kPi - angleA - angleB;
  if (angleA <= 0 || angleB <= 0 || angleC <= 0 || sideA < kLengthTolerance) return std::nullopt;
  const double diameter = sideA / std::sin(angleA);
  const double sideB = diameter * std::sin(angleB);
  return Triangle{sideA,  sideB,  diameter * std::sin(angleC),         angleA,
                  angleB, angleC, sideA * sideB * std::sin(angleC) / 2};
}

/// A triangle solved with its letters turned, its parts put back where they belong: its side a goes to `toA` and so on.
Triangle Relabel(const Triangle& t, double Triangle::*toA, double Triangle::*toB, double Triangle::*toC,
                 double Triangle::*toAngleA, double Triangle::*toAngleB, double Triangle::*toAngleC) {
  Triangle out;
  out.*toA = t.sideA;
  out.*toB = t.sideB;
  out.*toC = t.sideC;
  out.*toAngleA = t.angleA;
  out.*toAngleB = t.angleB;
  out.*toAngleC = t.angleC;
  out.area = t.area;
  return out;
}

/// Side a opposite the known angle A, beside side b: sin B = b sin A / a gives B and, where a < b, pi - B too.
std::vector<Triangle> FromTwoSidesAndOpposite(double sideA, double sideB, double angleA) {
  if (sideA < kLengthTolerance || sideB < kLengthTolerance || angleA <= 0 || angleA >= kPi) return {};
  const double sineB = sideB * std::sin(angleA) / sideA;
  if (sineB > 1 + kTouchingSine) return {};
  // Where side a just reaches the line of side c, the two solutions are one right angle; the arc sine is too coarse
  // there to tell them apart.
  const double angleB = sineB >= 1 - kTouchingSine ? kHalfPi : std::asin(sineB);
  std::vector<Triangle> solutions;
  for (const double candidate : {angleB, kPi - angleB}) {
    if (!solutions.empty() && std::abs(candidate - solutions.front().angleB) < kSameAngle) continue;
    if (const auto triangle = FromAnglesAndSideA(angleA, candidate, sideA)) solutions.push_back(*triangle);
  }
  return solutions;
}

}  // namespace

std::vector<Triangle> SolveTriangle(TriangleParts parts, double first, double second, double third) {
  std::optional<Triangle> one;
  switch (parts) {
    case TriangleParts::ThreeSides:
      one = TriangleFromThreeSides(first, second, third);
      break;
    case TriangleParts::TwoSidesAndIncluded:
      if (first >= kLengthTolerance && third >= kLengthTolerance && second > 0 && second < kPi)
        one = TriangleFromSidesAndAngle(first, second, third);
      break;
    case TriangleParts::TwoAnglesAndIncluded:
      // Side c lies between A and B; the law of sines takes it as the side opposite C.
      if (const auto turned = FromAnglesAndSideA(kPi - first - third, first, second)) {
        one = Relabel(*turned, &Triangle::sideC, &Triangle::sideA, &Triangle::sideB, &Triangle::angleC,
                      &Triangle::angleA, &Triangle::angleB);
      }
      break;
    case TriangleParts::TwoAnglesAndOpposite:
      one = FromAnglesAndSideA(first, second, third);
      break;
    case TriangleParts::TwoSidesAndOpposite:
      return FromTwoSidesAndOpposite(first, second, third);
  }
  return one ? std::vector<Triangle>{*one} : std::vector<Triangle>{};
}

void ReportTriangles(ResultLines& lines, const std::vector<Triangle>& solutions) {
  for (std::size_t index = 0; index < solutions.size(); ++index) {
    const Triangle& t = solutions[index];
    if (solutions.size() > 1) lines.AddLine(FormatResourceStringValue(kSolution, static_cast<int>(index + 1)));
    lines.AddDistanceLine(kSideA, t.sideA);
    lines.AddDistanceLine(kSideB, t.sideB);
    lines.AddDistanceLine(kSideC, t.sideC);
    lines.AddAngleLine(kAngleA, t.angleA);
    lines.AddAngleLine(kAngleB, t.angleB);
    lines.AddAngleLine(kAngleC, t.angleC);
    lines.AddAreaLines(kArea, t.area);
    lines.AddBlankLine();
  }
}

}  // namespace corvane
