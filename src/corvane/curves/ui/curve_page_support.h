#pragma once

// What the curve routines' pages share: the parts their rows offer, the lines that list a curve, and the drawing of
// their previews.

#include <initializer_list>
#include <memory>
#include <optional>

#include "corvane/controls/scroll_item_type.h"
#include "corvane/core/location.h"
#include "corvane/core/segments/arc_segment.h"

namespace corvane {

class CPolyRecord;
class CPreviewMapCtrl;
class CSegment;
class CSolutionInput;
class CurveSolver;
class ResultLines;

[[nodiscard]] std::optional<ArcCurvaturePart> CurvaturePartOfKind(ScrollItemType kind);
[[nodiscard]] ArcExtentPart ExtentPartOfKind(ScrollItemType kind);

/// The lines that can list a solved curve, in the order that they are listed.
enum class CurveLine {
  Radius,
  Length,
  Chord,
  DegreeArc,
  DegreeChord,
  Delta,
  BackTangent,
  AheadTangent,
  ChordDirection,
  Tangent,
  External,
  MiddleOrdinate,
  SegmentArea,
  SectorArea,
  FilletArea,
};

/// The directions that the direction lines show; unset ones are listed as such.
struct CurveDirections {
  double back = kUnset;
  double ahead = kUnset;
  double chord = kUnset;
};

void AddCurveLines(ResultLines& lines, const CurveSolver& curve, const CurveDirections& directions,
                   std::initializer_list<CurveLine> which);

/// The curve's own colours: the curve red, its construction blue.
void DrawCurvePreview(CPreviewMapCtrl& map, std::unique_ptr<CSegment> curve);
void DrawPreviewSet(CPreviewMapCtrl& map, std::unique_ptr<CPolyRecord> set);
void DrawConstructionLine(CPreviewMapCtrl& map, const CLocation& from, const CLocation& to);
void DrawLabelledLocation(CPreviewMapCtrl& map, const CLocation& location, TextId label);

/// Clears the page's results and map before a solve.
void ClearSolution(CSolutionInput& page);
/// Shows the previews and, when asked, brings the results forward.
void ShowSolution(CSolutionInput& page, bool showResults);

}  // namespace corvane
