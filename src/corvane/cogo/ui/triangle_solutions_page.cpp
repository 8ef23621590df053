/*
 * Solves a triangle from three entered parts, where a choice says which sides and angles are
 * given. KnownParts serves two purposes: it decides which rows are shown, and the order in which
 * the values go to the solver. All six values stay in the members, so another choice hides rows
 * without discarding their numbers. The report receives every solution, while the map shows the
 * first.
 */
#include "corvane/cogo/ui/triangle_solutions_page.h"

#include <algorithm>

#include "corvane/cogo/ui/cogo_page_support.h"
#include "corvane/core/units.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{22107};
constexpr ControlId kKnown{1001};
constexpr ControlId kSides[] = {ControlId{401}, ControlId{402}, ControlId{403}};
constexpr ControlId kAngles[] = {ControlId{404}, ControlId{405}, ControlId{406}};
constexpr TextId kTitle{22107};
constexpr TextId kNoTriangle{22157};

/// A part by its letter: a side 0 to 2, or an angle 0 to 2.
struct Part {
  bool isAngle;
  int letter;
};

/// The parts that each choice asks for, in the order that the solution takes them.
std::array<Part, 3> KnownParts(TriangleParts parts) {
  switch (parts) {
    case TriangleParts::ThreeSides:
      return {{{false, 0}, {false, 1}, {false, 2}}};
    case TriangleParts::TwoSidesAndIncluded:
      // Angle C lies between sides a and b and is passed between them: sides 3 and 4 around a
      // right angle go in as 3, pi/2, 4.
      return {{{false, 0}, {true, 2}, {false, 1}}};
    case TriangleParts::TwoAnglesAndIncluded:
      return {{{true, 0}, {false, 2}, {true, 1}}};
    case TriangleParts::TwoAnglesAndOpposite:
      return {{{true, 0}, {true, 1}, {false, 0}}};
    case TriangleParts::TwoSidesAndOpposite:
      // Angle A faces side a, the first value. Two triangles can fit here: with a = 6, b = 8 and A
      // = 30 degrees, a lies between b sin A = 4 and b.
      return {{{false, 0}, {false, 1}, {true, 0}}};
  }
  // Only a value that no case names gets here; its zeroed parts each read as side a.
  return {};
}

bool IsKnown(TriangleParts parts, Part part) {
  return std::ranges::any_of(KnownParts(parts),
                             [&](Part known) { return known.isAngle == part.isAngle && known.letter == part.letter; });
}

/// The triangle drawn with side c along grid east from A, and C above it.
void DrawTriangle(CPreviewMapCtrl& map, const Triangle& t) {
  const CLocation a{0, 0};
  const CLocation b{t.sideC, 0};
  // C lies at distance b from A, turned by angle A: b = 2 and 60 degrees put it at about (1,
  // 1.73).
  const CLocation c{t.sideB * std::cos(t.angleA), t.sideB * std::sin(t.angleA)};
  DrawResultLine(map, a, b);
  DrawResultLine(map, b, c);
  DrawResultLine(map, c, a);
}

}  // namespace

CTriangleSolutions::CTriangleSolutions(const JobHandle& job) : CogoPage(job, kLayout, kTitle) {
  // Equal sides and angles of 60 degrees agree with each other, so the starting values form a
  // triangle under each choice.
  m_sides.fill(DisplayDistanceToMeters(100));
  m_angles.fill(kPi / 3);
  OnSelect(kKnown, [this] {
    // ShowKnownParts works from m_parts, so the exchange has to succeed before the rows change.
    if (UpdateDataWithMode(false)) ShowKnownParts();
  });
}

CTriangleSolutions::~CTriangleSolutions() = default;

void CTriangleSolutions::DoDataExchange(CDataExchange& dx) {
  CogoPage::DoDataExchange(dx);
  DDX_Choice(dx, kKnown, m_parts);
  for (int letter = 0; letter < 3; ++letter) {
    DDX_CompoundDouble(dx, kSides[letter], m_sideRows[letter], m_sides[letter]);
    DDX_CompoundDouble(dx, kAngles[letter], m_angleRows[letter], m_angles[letter]);
  }
}

void CTriangleSolutions::OnInitDialog() {
  CogoPage::OnInitDialog();
  ShowKnownParts();
}

void CTriangleSolutions::ShowKnownParts() {
  for (int letter = 0; letter < 3; ++letter) {
    for (const bool isAngle : {false, true}) {
      const ControlId row = isAngle ? kAngles[letter] : kSides[letter];
      const bool known = IsKnown(m_parts, {isAngle, letter});
      ShowDlgItem(row, known);
      EnableDlgItem(row, known);
    }
  }
}

bool CTriangleSolutions::Solve(ResultLines& report, CPreviewMapCtrl* map) {
  std::array<double, 3> given{};
  std::ranges::transform(KnownParts(m_parts), given.begin(),
                         [&](Part part) { return part.isAngle ? m_angles[part.letter] : m_sides[part.letter]; });
  const std::vector<Triangle> solutions = SolveTriangle(m_parts, given[0], given[1], given[2]);
  if (solutions.empty()) {
    MessageBoxById(kNoTriangle);
    return false;
  }
  ReportTriangles(report, solutions);
  if (map) DrawTriangle(*map, solutions.front());
  return true;
}

}  // namespace corvane
