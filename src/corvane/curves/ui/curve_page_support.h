#pragma once

// What the curve routines' pages share: the parts their rows offer, the lines that list a curve, and the drawing of
// their previews.

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

#include <QString>

#include "corvane/controls/scroll_item_type.h"
#include "corvane/core/curve_solver.h"
#include "corvane/core/location.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "platform/system/messages.h"

namespace corvane {

class CCompoundControl;
class CCorvaneDoc;
class CPointRecord;
class CPolyRecord;
class CPreviewMapCtrl;
class CResultListControl;
class CurvePage;
class CSegment;
class CSolutionInput;
class ResultLines;
struct ParabolicCurve;
struct PlacedCurve;
struct SpiralFigures;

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

/// With a scale point each length and area is followed by its ground value there, when the job has a ground scale; a
/// curve that lies nowhere in particular has none.
void AddCurveLines(ResultLines& lines, const CurveSolver& curve, const CurveDirections& directions,
                   std::initializer_list<CurveLine> which, const std::optional<CLocation>& scalePoint = std::nullopt);

/// The job's point of that name when it has a grid position; null when there is none of that name, and when it has
/// no position, which the surveyor is told.
[[nodiscard]] const CPointRecord* JobPointWithPosition(CCorvaneDoc& document, const QString& name);

/// Rows whose values the instrument has no business measuring: they show no live-measurement button.
void HideLiveButtons(std::initializer_list<CCompoundControl*> rows);

/// Shows a value handed to the page in its row alone, leaving the rows that the page remembered as they are.
void ShowHandedValue(CCompoundControl& row, double value);

/// A page's answer to its distance row's question where its distances lie before they are scaled from ground to grid:
/// at the job's point of that name, or by its name alone when the job has none.
[[nodiscard]] int AnswerScaleRequestAtPoint(const CCorvaneDoc& document, Param request, const QString& name);

/// Every line of a curve placed on the ground, with its tangent and chord directions; its ground values are taken at
/// its PC.
void AddPlacedCurveLines(ResultLines& lines, const CurveSolver& curve, const PlacedCurve& placed);

/// Hands a curve placed on the ground to the stakeout, with its direction of travel at the PC, its turn and its PC.
void HandOverPlacedCurve(const CurveSolver& curve, const PlacedCurve& placed, const QString& pcName);

/// Hands a curve that has no place on the ground to the stakeout: its parts, and that it turns left, as the pages draw
/// it in its own frame whatever its central angle. Its tangent and PC are keyed in the stakeout.
void HandOverLocalCurve(const CurveSolver& curve);

/// The curve's own colours: the curve red, its construction blue.
void DrawCurvePreview(CPreviewMapCtrl& map, std::unique_ptr<CSegment> curve);
void DrawPreviewSet(CPreviewMapCtrl& map, std::unique_ptr<CPolyRecord> set);
void DrawConstructionLine(CPreviewMapCtrl& map, const CLocation& from, const CLocation& to);
/// A given direction drawn up to where the curve leaves it: black, with an arrow at `to`.
void DrawDirectionArrow(CPreviewMapCtrl& map, const CLocation& from, const CLocation& to);
void DrawLabelledLocation(CPreviewMapCtrl& map, const CLocation& location, TextId label);
/// A line that the surveyor sets out along, in the curve's colour.
void DrawLayoutLine(CPreviewMapCtrl& map, const CLocation& from, const CLocation& to, int width = 2);
/// The arc of a placed curve, its radius lines, its chord and, when it has a PI, its tangents.
void DrawPlacedCurve(CPreviewMapCtrl& map, const PlacedCurve& placed);

/// The elements of a spiral solution, from its length to its spiral angle; ground lengths are scaled at `where`, if
/// given.
void ListSpiral(CResultListControl& results, const SpiralFigures& spiral,
                const CLocation& where = CLocation::InitNull());
/// The spiral from its TS at the origin along grid east, turning right into the curve, with its tangent, its offset
/// and its short tangent; as a result in the curve's colour, else thin behind what is laid out along it.
void DrawSpiral(CPreviewMapCtrl& map, const SpiralFigures& spiral, bool asResult);

/// The commands of a page that has solved a curve: lay it out, traverse on it, stake it.
void EnableCurveCommands(CSolutionInput& page, bool enable);
/// Wires the commands to open the layout and the traverse with the solved curve, given by its radius and `extent`,
/// and the stakeout. `solve` solves the page again and gives the curve and the traverse's start point, or nothing.
struct SolvedCurve {
  CurveSolver curve;
  QString startPointName;
};
void OnCurveCommands(CurvePage& page, std::function<std::optional<SolvedCurve>()> solve,
                     ArcExtentPart extent = ArcExtentPart::Delta);

/// A profile point's station and elevation.
void AddProfilePointLines(ResultLines& lines, TextId label, const CLocation& point);
/// The length and grades of a parabolic curve, and the stations and elevations of its points.
void AddParabolicCurveLines(ResultLines& lines, const ParabolicCurve& curve);
/// The profile of a parabolic curve with its tangents and points; `asResult` draws it in the curve's colour, otherwise
/// it steps back behind what is laid out along it.
void DrawParabolicCurve(CPreviewMapCtrl& map, const ParabolicCurve& curve, bool asResult);

/// Clears the page's results and map before a solve.
void ClearSolution(CSolutionInput& page);
/// Shows the previews and, when asked, brings the results forward.
void ShowSolution(CSolutionInput& page, bool showResults);

}  // namespace corvane
