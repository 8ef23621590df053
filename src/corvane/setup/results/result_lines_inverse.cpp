// Reports on the geometry between points.
#include <cmath>

#include "corvane/core/units.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/unit_names.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/segment.h"
#include "corvane/setup/results/coordinate_order.h"
#include "corvane/setup/results/ground_values.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kGrade{1290};
constexpr TextId kGeodetic{1466};
constexpr TextId kBackAzimuth{1625};
constexpr TextId kAngleLeft{1771};
constexpr TextId kSegment{1885};
constexpr TextId kPointToLine{1893};
constexpr TextId kVerticalDistance{2031};
constexpr TextId kFromPointTo{2134};
constexpr TextId kOffset{2259};
constexpr TextId kSlopeDistance{2933};
constexpr TextId kPoint{2950};
constexpr TextId kStation{2962};
constexpr TextId kDescription{2990};
constexpr TextId kForwardAzimuth{3027};
constexpr TextId kDistance{3212};
constexpr TextId kHalfCircleLessAngle{3244};
constexpr TextId kAngleRight{3250};
constexpr TextId kAngleLessHalfCircle{3297};
constexpr TextId kBackLeg{3375};
constexpr TextId kHorizontalDistance{3434};
constexpr TextId kAheadLeg{3525};
constexpr TextId kForwardZenith{3614};
constexpr TextId kBackZenith{3920};
constexpr TextId kCodes{4987};
constexpr TextId kElevationAxisLabel{5799};
constexpr TextId kElevationLabel{5842};

// Shorter horizontal distances get no grade, because dividing by a length near zero would give a
// huge or infinite percentage.
constexpr double kShortestGradedLine = 0.001;
constexpr int kAzimuthDecimals = 2;

}  // namespace

// Each value travels paired with the function that names it, so whichever axis the display order
// puts first, north and east keep their own labels. The elevation difference of the whole line
// goes with both parts for the conversion to ground.
void ResultLines::AddCoordinateDifferences(const CLocation& start, const Inverse3D& line) {
  for (const auto& [name, value] : InDisplayOrder({GetNorthOffsetName, line.dNorth}, {GetEastOffsetName, line.dEast})) {
    AddGridGroundDistanceLine(name(false), value, start, line.dElevation);
  }
}

void ResultLines::AddInverseLines(const CPointRecord& from, const CPointRecord& to, const Inverse3D& inverse) {
  const CLocation start = from.GetGridLocation();
  const CLocation end = to.GetGridLocation();
  AddLine(FormatResourceToString(kFromPointTo, from.GetName()), to.GetName());
  AddAzimuthBearingLines(inverse.direction);
  AddBlankLine();
  // Both ends are known, so the ground values take the factor of the whole line.
  m_lineEnd = end;
  AddGridGroundDistanceLine(kHorizontalDistance, inverse.distance, start, inverse.dElevation);
  AddDistanceLine(kVerticalDistance, inverse.dElevation);
  AddSlopeDistanceWithGroundLines(kSlopeDistance, start.SlopeDistanceTo(end), start, inverse.dElevation);
  // Runs while m_lineEnd is still set, so the north and east parts are converted under the same
  // line end as the horizontal distance above.
  AddCoordinateDifferences(start, inverse);
  // The end is a member, not an argument; left set, it would carry over into distance lines added
  // later for other geometry.
  m_lineEnd.reset();
  if (start.HasPosition3D() && end.HasPosition3D()) {
    AddBlankLine();
    // A climb from 100 to 102 over a distance of 50 passes the ratio 0.04, and a descent passes a
    // negative one. A line too short to grade still gets its row, with the value unset.
    AddPercentLine(kGrade, inverse.distance >= kShortestGradedLine ? (end.z - start.z) / inverse.distance : kUnset);
  }
  // Takes the records rather than the grid locations above, since the ground values work out this
  // inverse from the points themselves.
  AddGeodeticInverse(from, to);
}

// Adds nothing, not even the blank lines or the heading, when the ground values can give no
// inverse for the two points.
void ResultLines::AddGeodeticInverse(const CPointRecord& from, const CPointRecord& to) {
  const auto inverse = m_ground->Inverse(from, to);
  if (!inverse) return;
  AddBlankLine();
  AddBlankLine();
  AddLine(LoadResourceString(kGeodetic) + " 3D");
  AddDistanceLine(kDistance, inverse->slopeDistance);
  AddLine(kForwardAzimuth, FormatSignedAngle(inverse->azimuth, kAzimuthDecimals));
  AddLine(kForwardZenith, FormatAngleDefault(inverse->zenith));
  AddLine(kBackAzimuth, FormatSignedAngle(inverse->backAzimuth, kAzimuthDecimals));
  AddLine(kBackZenith, FormatAngleDefault(inverse->backZenith));
}

// Unlike AddInverseLines, this leaves m_lineEnd alone, so the conversion to ground has only the
// point and the height difference to go by.
void ResultLines::AddInverseToLineLines(const CLocation& point, double station, double offset, const Inverse3D& toFoot,
                                        double slopeDistance) {
  AddStationLine(kStation, station);
  AddSignedDistanceLine(kOffset, offset);
  AddBlankLine();
  AddLine(kPointToLine);
  AddAzimuthBearingLines(toFoot.direction);
  AddBlankLine();
  // The distance to the line is the offset with its sign, negative on the left.
  AddGridGroundDistanceLine(kHorizontalDistance, offset, point, toFoot.dElevation);
  AddDistanceLine(kVerticalDistance, toFoot.dElevation);
  AddSlopeDistanceWithGroundLines(kSlopeDistance, slopeDistance, point, toFoot.dElevation);
  AddCoordinateDifferences(point, toFoot);
}

void ResultLines::AddAngleBetweenLinesReport(const AngleBetweenLines& angle) {
  const double right = angle.angleRight;
  AddAngleLine(kAngleRight, right);
  // The left angle is the rest of the full circle: 90° right gives 270° left. An unset angle is
  // passed on as unset instead of entering the subtraction.
  AddAngleLine(kAngleLeft, IsSet(right) ? 2 * kPi - right : kUnset);
  if (IsSet(right)) {
    // The label names the order of the subtraction, so the value can stay positive: 200° right
    // shows 20° as angle less half circle, 150° shows 30° as half circle less angle. Exactly half
    // a circle takes the second label with zero.
    const TextId deflection = right > kPi ? kAngleLessHalfCircle : kHalfCircleLessAngle;
    // Only the half circle written into the label depends on the job's unit; the value is computed
    // in radians either way.
    AddAngleLine(FormatResourceToString(deflection, QString(IsGradsJob() ? "200°" : "180°")), std::abs(right - kPi));
  }
  // Both legs run in the direction of travel, from the back point to the corner and from the
  // corner to the ahead point, so each conversion to ground starts at its own leg's first point.
  AddLeg(kBackLeg, angle.backLeg, angle.back, angle.corner);
  AddLeg(kAheadLeg, angle.aheadLeg, angle.corner, angle.ahead);
}

// Sets m_lineEnd just for the distance line and clears it before returning, so one leg's end can't
// affect the next. The height difference is taken from the two locations, not from the leg.
void ResultLines::AddLeg(TextId label, const Inverse& leg, const CLocation& start, const CLocation& end) {
  AddBlankLine();
  m_lineEnd = end;
  AddGridGroundDistanceLine(label, leg.distance, start, start.HeightDifferenceTo(end));
  m_lineEnd.reset();
  AddAzimuthBearingLines(leg.direction);
}

void ResultLines::AddPointLines(const CPointRecord& point) {
  const CLocation location = point.GetGridLocation();
  const QString unit = ' ' + GetDistanceUnitName();
  AddNamedObjectLine(kPoint, &point);
  // Northing is the location's y and easting its x; keeping each beside its label lets the display
  // order change without swapping the values.
  for (const auto& [name, value] : InDisplayOrder({GetNorthingLabel, location.y}, {GetEastingLabel, location.x})) {
    AddLine(name(true), FormatCoordinate(value) + unit);
  }
  AddLine(NamesCoordinatesByAxis() ? kElevationAxisLabel : kElevationLabel, FormatElevation(location.z) + unit);
  // An empty description or code text leaves out its line altogether.
  for (const auto& [label, text] : {std::pair(kDescription, point.GetDescription()), {kCodes, point.GetCodesText()}}) {
    if (!text.isEmpty()) AddLine(LoadResourceString(label) + ':', text);
  }
}

void ResultLines::AddSegmentKindLine(const ResultLabel& label, const CSegment* segment) {
  // Without a segment no line is added; an empty label falls back to the general segment label.
  if (segment) AddLine(label.isEmpty() ? ResultLabel(kSegment) : label, segment->GetTypeName());
}

}  // namespace corvane
