/*
 * Builds the sketch of an advance pattern as a centre line and a list of points, by adding up a
 * fixed series of moves from a start point. The patterns from the right use the same moves as
 * those from the left, with the sideways sign reversed.
 */
#include "corvane/stakeout/wizard/auto_advance_pattern.h"

namespace corvane {
namespace {

struct Grid {
  double step;   ///< Along the line.
  double width;  ///< Across it.
};

constexpr Grid kAcross{100, 400};
constexpr Grid kAlong{400, 200};
constexpr double kLineBefore = 50;
constexpr double kLineBeyondAcross = 100;
constexpr double kLineBeyondAlong = 150;

}  // namespace

AutoAdvanceDrawing DrawAutoAdvancePattern(AutoAdvancePattern pattern) {
  AutoAdvanceDrawing drawing;
  const bool across = pattern == AutoAdvancePattern::AcrossFromLeft || pattern == AutoAdvancePattern::AcrossFromRight;
  const bool fromRight =
      pattern == AutoAdvancePattern::AcrossFromRight || pattern == AutoAdvancePattern::AlongFromRight;
  const Grid grid = across ? kAcross : kAlong;
  const double sideways = fromRight ? -grid.width : grid.width;
  drawing.centreLineStart = {0, -kLineBefore};
  drawing.centreLineEnd = {0, across ? 2 * grid.step + kLineBeyondAcross : grid.step + kLineBeyondAlong};

  // Across: over, up, back, up, over. Along: up, over, down, over, ... ending up.
  const std::vector<QPointF> moves =
      across ? std::vector<QPointF>{{sideways, 0}, {0, grid.step}, {-sideways, 0}, {0, grid.step}, {sideways, 0}}
             : std::vector<QPointF>{{0, grid.step}, {sideways, 0},   {0, -grid.step}, {sideways, 0}, {0, grid.step},
                                    {sideways, 0},  {0, -grid.step}, {sideways, 0},   {0, grid.step}};
  // The start centres the path on the line. Across from the left runs from (-200, 0) to (200,
  // 200); along from the left makes four sideways moves of 200, from (-400, 0) to (400, 400).
  QPointF at = across ? QPointF(-sideways / 2, 0) : QPointF(-2 * sideways, 0);
  drawing.path.push_back(at);
  for (const QPointF& move : moves) drawing.path.push_back(at += move);
  return drawing;
}

}  // namespace corvane
