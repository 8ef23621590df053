/*
 * Carries out the map's measuring commands: inverses between points or locations, offsets from
 * lines, and angles. RunMapCommandTap hands a tap to the method of the current command, which
 * combines it with what earlier steps left in m_firstPoint, m_secondPoint, m_locationA and
 * m_pCommandLine. A tap that completes a command resets it, then writes short lines to
 * m_messageLines and a fuller report to m_results, mostly through the Show methods. A tap that
 * picks nothing suitable leaves the command running, so the user can tap again.
 */
#include <cmath>

#include "corvane/cogo/inverse.h"
#include "corvane/core/plane_geometry.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/map/pick_mask.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr TextId kLocationName{3604};
constexpr TextId kDirectionAndDistance{6949};
constexpr TextId kHeightDifference{6951};
constexpr TextId kInverseNames{6952};
constexpr TextId kOffsetOfPoint{6953};
constexpr TextId kOffsetFromLine{6954};
constexpr TextId kOffsetOfLocation{6959};
constexpr TextId kOffsetOfLocationFromLine{6960};
constexpr TextId kStationAndOffset{6946};
constexpr TextId kDirectionToLine{6947};
constexpr TextId kTapThirdPoint{6945};
constexpr TextId kTapThirdPointOfAngle{6961};
constexpr TextId kAngleNames{6962};
constexpr TextId kAngles{6963};
constexpr TextId kAngleDistances{6964};
constexpr TextId kLeftOfLine{1158};
constexpr TextId kRightOfLine{2152};
constexpr TextId kNoNearestSegment{1128};
constexpr TextId kNearestSegment{3391};
constexpr TextId kOtherSegment{3108};
constexpr TextId kAnglesUnknown{1186};
constexpr TextId kLinePointsCoincide{1289};
constexpr TextId kInverseCaption{4129};
constexpr TextId kInversePointLocationCaption{6930};
constexpr TextId kInverseLocationPointCaption{6935};
constexpr TextId kInverseLocationsCaption{6936};
constexpr TextId kPointToLineCaption{4130};
constexpr TextId kAngleCaption{2030};
constexpr TextId kResultsHeader{5227};
constexpr TextId kLineThroughPoints{6956};
constexpr TextId kFirstPointLabel{6955};
constexpr TextId kSecondPointLabel{6957};
constexpr TextId kThirdPointLabel{6958};
constexpr TextId kBackPointLabel{6967};
constexpr TextId kVertexLabel{6966};
constexpr TextId kAheadPointLabel{6965};
constexpr TextId kLineText{5719};
constexpr TextId kAlignmentText{1655};

constexpr ColorRef kCommandLineColour = 0xC0C0C0;
constexpr IconId kMarkIcon{15079};
// Offsets smaller than this count as lying on the line and get no side text.
constexpr double kOnLine = 0.001;

QString Text(TextId id) {
  return framework::LoadResourceString(id);
}

// Negative offsets are left of the line, positive ones right: -2.5 gives the left text, 2.5 the
// right one, and -0.0005 an empty string.
QString SideText(double offset) {
  if (std::abs(offset) < kOnLine) return {};
  return Text(offset < 0.0 ? kLeftOfLine : kRightOfLine);
}

/// Two lines on the map: where along the line the point lies and to which side, and the direction to the line.
QStringList OffsetLines(double station, double offset, double direction) {
  // The distance is shown without its sign because the side text already tells it: an offset of
  // -2.5 is written as 2.5 with the left text.
  return {
      framework::FormatResourceToString(kStationAndOffset, FormatStation(station), SideText(offset),
                                        FormatDistance(std::abs(offset), kWithUnit)),
      framework::FormatResourceToString(kDirectionToLine, FormatDirection(direction, GetSettings().m_units.direction))};
}

}  // namespace

void CMapCtrl::AddCommandLine(const CLocation& from, const CLocation& to) {
  // A segment needs both ends, so nothing is drawn when either location has no position.
  if (from.HasPosition() && to.HasPosition()) {
    AddOverlayLine(std::make_unique<CLineSegment>(from, to), kCommandLineColour, 1, true);
  }
}

void CMapCtrl::AddMark(const CLocation& at) {
  AddOverlayLocation(at, kMarkIcon);
}

// Returns true whenever a command is active, even if its method found nothing to pick, so a missed
// tap is still counted as belonging to the command. StakeLine is handed on to a method of its own
// in the same way.
bool CMapCtrl::RunMapCommandTap(QPoint pixel) {
  switch (m_mapCommand) {
    case MapCommand::InverseFromPoint:
      OnTapInverseFromPoint(pixel);
      return true;
    case MapCommand::InversePointLocation:
      OnTapInversePointLocation(pixel);
      return true;
    case MapCommand::InverseLocations:
      OnTapInverseLocations(pixel);
      return true;
    case MapCommand::PointToLine:
      OnTapPointToLine(pixel);
      return true;
    case MapCommand::LocationToLine:
      OnTapLocationToLine(pixel);
      return true;
    case MapCommand::Angle:
      OnTapAngle(pixel);
      return true;
    case MapCommand::StakeLine:
      OnTapStakeLineSecondPoint(pixel);
      return true;
    case MapCommand::None:
      break;
  }
  return false;
}

// Adds the figures only; the caller has already reset the command and written the names and the
// heading. Both records may be temporary ones, since nothing but their own data is needed.
void CMapCtrl::ShowInverse(const CPointRecord& first, const CPointRecord& second) {
  const Inverse3D inverse = first.GetGridLocation().InverseTo3D(second.GetGridLocation());
  m_messageLines.append(framework::FormatResourceToString(
      kDirectionAndDistance, FormatDirection(inverse.direction, GetSettings().m_units.direction),
      FormatDistance(inverse.distance, kWithUnit)));
  // The height line is left out when the height difference is unset, while the report receives the
  // inverse as it is and the plan distance is still shown.
  if (IsSet(inverse.dElevation)) {
    m_messageLines.append(
        framework::FormatResourceToString(kHeightDifference, FormatVerticalDistance(inverse.dElevation, kWithUnit)));
  }
  m_results.AddInverseLines(first, second, inverse);
  m_results.AddBlankLine();
  m_results.AddBlankLine();
}

// Measures the point against the straight line through a and b. Callers write their headings
// first, so if the line cannot be computed those headings stay without figures below them.
void CMapCtrl::ShowPointToLineOffset(const CPointRecord& point, const CPointRecord& a, const CPointRecord& b) {
  const CLocation p = point.GetGridLocation();
  const auto located = LocatePointOnLine(p, a.GetGridLocation(), b.GetGridLocation());
  if (!located) {
    MessageBoxById(kLinePointsCoincide);
    return;
  }
  // Taken from the point towards its foot, so the direction shown is the one to follow to reach
  // the line.
  const Inverse3D toFoot = p.InverseTo3D(located->foot);
  m_messageLines.append(OffsetLines(located->station, located->offset, toFoot.direction));
  m_results.AddInverseToLineLines(p, located->station, located->offset, toFoot, p.SlopeDistanceTo(located->foot));
  m_results.AddBlankLine();
  m_results.AddBlankLine();
  AddCommandLine(p, located->foot);
}

// Reports the nearest segment in the messages and the results, and further segments in the results
// only. The segment is looked up again here, although callers have done so to choose their
// headings.
void CMapCtrl::ShowPointToPolylineOffset(const CPointRecord& point, const CPolyRecord& line) {
  const CLocation p = point.GetGridLocation();
  const auto nearest = line.FindNearestSegment(p);
  if (!nearest || !nearest->segment) {
    MessageBoxById(kNoNearestSegment);
    return;
  }
  // Writes the block of one segment, draws the line to its foot and returns the direction to that
  // foot, which the message lines need for the nearest segment.
  const auto report = [&](const Projection& projection, TextId heading) {
    m_results.AddLine(ResultLabel(heading));
    CLocation foot = projection.foot;
    // The foot takes the line's own elevation at that station where there is one; otherwise it
    // keeps the height that came with the projection.
    if (const auto onLine = line.LocationAndElevationAtStation(projection.station)) foot.z = onLine->location.z;
    const Inverse3D toFoot = p.InverseTo3D(foot);
    // Combines plan distance and height difference: 3 across and 4 up give a slope distance of 5.
    // Without a height difference it stays unset rather than passing for the plan distance.
    const double slope = IsSet(toFoot.dElevation) ? std::hypot(toFoot.distance, toFoot.dElevation) : kUnset;
    m_results.AddInverseToLineLines(p, projection.station, projection.offset, toFoot, slope);
    m_results.AddSegmentKindLine(ResultLabel(TextId{3390}), projection.segment);
    // End points can be named only where the segment is tied to job points; other segments have no
    // point records to show.
    if (line.IsPolylineRecord() && projection.segment->IsLinkedToPoints()) {
      m_results.AddNamedObjectLine(ResultLabel(TextId{2877}), projection.segment->GetStartPoint());
      m_results.AddNamedObjectLine(ResultLabel(TextId{3179}), projection.segment->GetEndPoint());
    }
    m_results.AddBlankLine();
    AddCommandLine(p, foot);
    return toFoot.direction;
  };
  const double direction = report(*nearest, kNearestSegment);
  m_messageLines.append(OffsetLines(nearest->station, nearest->offset, direction));
  AddMark(p);
  // Every other segment onto which the point falls square, for a polyline that bends back past it.
  for (const auto& segment : line.HorizontalSegments()) {
    // Compared by address, as the nearest projection points at one of the line's own segments.
    if (segment.get() == nearest->segment) continue;
    const auto other = segment->ProjectPoint(p);
    // A foot in the same place as the nearest one adds nothing, as when two segments share the
    // vertex closest to the point.
    if (other && other->foot.HorizontalDistanceTo(nearest->foot) > 0.0) report(*other, kOtherSegment);
  }
  m_results.AddBlankLine();
}

// Second tap of an inverse whose first point is already in m_firstPoint.
void CMapCtrl::OnTapInverseFromPoint(QPoint pixel) {
  CPointRecord* second = PickPointWithSnapping(pixel);
  CPointRecord* first = FindNamedPoint(m_firstPoint);
  // The command is not reset here, so it goes on waiting for a point.
  if (!second || !first) return;
  m_selection.SetSelected(*second, true);
  ResetMapCommand(MapCommand::None, false);
  m_messageLines.append(framework::FormatResourceToString(kInverseNames, first->GetName(), second->GetName()));
  m_results.AddLine(ResultLabel(kResultsHeader), Text(kInverseCaption));
  ShowInverse(*first, *second);
  AddCommandLine(first->GetGridLocation(), second->GetGridLocation());
  update();
}

// Serves both orders: a location chosen first and now a point, or a point chosen first and now a
// location. A position in m_locationA tells them apart.
void CMapCtrl::OnTapInversePointLocation(QPoint pixel) {
  QString firstName;
  QString secondName;
  // Has to be read before the branches, because the second one fills m_locationA itself while the
  // caption further down still depends on the answer.
  const bool fromLocation = m_locationA.HasPosition();
  if (fromLocation) {
    CPointRecord* point = PickPointWithSnapping(pixel);
    if (!point) return;
    m_selection.SetSelected(*point, true);
    m_locationB = point->GetGridLocation();
    firstName = Text(kLocationName);
    secondName = point->GetName();
    AddMark(m_locationA);
  } else {
    const CPointRecord* point = FindNamedPoint(m_firstPoint);
    if (!point) return;
    m_locationA = point->GetGridLocation();
    m_locationB = WorldAt(pixel);
    firstName = point->GetName();
    secondName = Text(kLocationName);
    AddMark(m_locationB);
  }
  AddCommandLine(m_locationA, m_locationB);
  // These records live only for this call and are not filed in the job; they give bare locations
  // the form that ShowInverse takes. They are made before the reset, so the report does not depend
  // on what it leaves in the two members.
  const CTemporaryPointRecord first(firstName, {}, m_locationA);
  const CTemporaryPointRecord second(secondName, {}, m_locationB);
  ResetMapCommand(MapCommand::None, false);
  m_messageLines.append(framework::FormatResourceToString(kInverseNames, firstName, secondName));
  m_results.AddLine(ResultLabel(kResultsHeader),
                    Text(fromLocation ? kInverseLocationPointCaption : kInversePointLocationCaption));
  ShowInverse(first, second);
  update();
}

// Needs no picking, so each tap completes the command. The first location is copied out before the
// reset, and both ends carry the same general location name.
void CMapCtrl::OnTapInverseLocations(QPoint pixel) {
  const CLocation a = m_locationA;
  const CLocation b = WorldAt(pixel);
  const CTemporaryPointRecord first(Text(kLocationName), {}, a);
  const CTemporaryPointRecord second(Text(kLocationName), {}, b);
  ResetMapCommand(MapCommand::None, false);
  m_messageLines.append(framework::FormatResourceToString(kInverseNames, first.GetName(), second.GetName()));
  m_results.AddLine(ResultLabel(kResultsHeader), Text(kInverseLocationsCaption));
  ShowInverse(first, second);
  AddMark(b);
  AddCommandLine(a, b);
  update();
}

// Three situations meet here. With one point chosen, the tap gives either a second point or a
// whole line; with two points chosen, it gives the third; with a line chosen and no first point,
// it gives the point to measure.
void CMapCtrl::OnTapPointToLine(QPoint pixel) {
  const auto pointAndLine = [&](const CPointRecord& point, const CPolyRecord& line) {
    const auto nearest = line.FindNearestSegment(point.GetGridLocation());
    // Tested before the reset, so after the message the command is still active and another line
    // or point can be tapped.
    if (!nearest || !nearest->segment) {
      MessageBoxById(kNoNearestSegment);
      return;
    }
    ResetMapCommand(MapCommand::None, false);
    const CSegment& segment = *nearest->segment;
    if (line.IsPolylineRecord() && segment.IsLinkedToPoints()) {
      const QString start = segment.GetStartPoint()->GetName();
      const QString end = segment.GetEndPoint()->GetName();
      m_messageLines.append(framework::FormatResourceToString(kOffsetOfPoint, point.GetName(), start, end));
      m_results.AddLine(ResultLabel(kPointToLineCaption), point.GetName(), Format("%1 - %2", start, end));
    } else {
      m_messageLines.append(framework::FormatResourceToString(kOffsetFromLine, point.GetName()));
      // The wording depends on the number of horizontal segments: one or two are called a line,
      // three or more an alignment.
      m_results.AddLine(ResultLabel(kPointToLineCaption), point.GetName(),
                        Text(line.GetHorizontalSegmentCount() < 3 ? kLineText : kAlignmentText));
    }
    ShowPointToPolylineOffset(point, line);
  };

  CPointRecord* first = FindNamedPoint(m_firstPoint);
  if (first && m_secondPoint.isEmpty()) {
    // A point takes precedence over a line under the same tap; the line is tried only when no
    // point is picked.
    if (CPointRecord* second = PickPointWithSnapping(pixel)) {
      m_selection.SetSelected(*second, true);
      // The command stays active with two points known, and the prompt replaces the message lines
      // instead of adding to them.
      m_secondPoint = second->GetName();
      m_messageLines = QStringList{Text(kTapThirdPoint)};
    } else if (const CPolyRecord* line = PickLine(pixel, m_pickMask)) {
      // PickLine returns a const record while the selection takes a mutable one, hence the cast.
      m_selection.SetSelected(const_cast<CPolyRecord&>(*line), true);
      pointAndLine(*first, *line);
    }
  } else if (first) {
    CPointRecord* third = PickPointWithSnapping(pixel);
    CPointRecord* second = FindNamedPoint(m_secondPoint);
    if (!third || !second) return;
    m_selection.SetSelected(*third, true);
    ResetMapCommand(MapCommand::None, false);
    m_messageLines.append(
        framework::FormatResourceToString(kOffsetOfPoint, first->GetName(), second->GetName(), third->GetName()));
    m_results.AddLine(ResultLabel(kResultsHeader), Text(kLineThroughPoints));
    m_results.AddNamedObjectLine(ResultLabel(kFirstPointLabel), first);
    m_results.AddNamedObjectLine(ResultLabel(kSecondPointLabel), second);
    m_results.AddNamedObjectLine(ResultLabel(kThirdPointLabel), third);
    // The first point tapped is the one measured; the second and third define the line, which
    // starts at the second.
    ShowPointToLineOffset(*first, *second, *third);
  } else if (const CPolyRecord* line = m_pCommandLine) {
    CPointRecord* point = PickPointWithSnapping(pixel);
    if (!point) return;
    m_selection.SetSelected(*point, true);
    pointAndLine(*point, *line);
  }
  update();
}

// Like OnTapPointToLine, but the measured place is a bare location. Here m_firstPoint holds the
// start of the line, not the point being measured, and a line chosen beforehand goes before the
// other cases.
void CMapCtrl::OnTapLocationToLine(QPoint pixel) {
  const auto locationAndLine = [&](const CLocation& location, const CPolyRecord& line) {
    const auto nearest = line.FindNearestSegment(location);
    if (!nearest || !nearest->segment) {
      MessageBoxById(kNoNearestSegment);
      return;
    }
    // The argument can be a reference to m_locationA itself, so it is copied into a record before
    // the reset touches the command's state.
    const CTemporaryPointRecord here(Text(kLocationName), {}, location);
    ResetMapCommand(MapCommand::None, false);
    const CSegment& segment = *nearest->segment;
    if (line.IsPolylineRecord() && segment.IsLinkedToPoints()) {
      const QString start = segment.GetStartPoint()->GetName();
      const QString end = segment.GetEndPoint()->GetName();
      m_messageLines.append(framework::FormatResourceToString(kOffsetOfLocation, start, end));
      m_results.AddLine(ResultLabel(kPointToLineCaption), here.GetName(), Format("%1 - %2", start, end));
    } else {
      m_messageLines.append(Text(kOffsetOfLocationFromLine));
      m_results.AddLine(ResultLabel(kPointToLineCaption), here.GetName(),
                        Text(line.GetHorizontalSegmentCount() < 3 ? kLineText : kAlignmentText));
    }
    ShowPointToPolylineOffset(here, line);
  };

  if (const CPolyRecord* line = m_pCommandLine) {
    // With the line already known, the tapped place itself is measured, without picking or
    // snapping.
    locationAndLine(WorldAt(pixel), *line);
  } else if (m_locationA.HasPosition() && m_firstPoint.isEmpty()) {
    if (CPointRecord* first = PickPointWithSnapping(pixel)) {
      m_selection.SetSelected(*first, true);
      // From now on the location and the first point are both set, which sends the next tap to the
      // last branch.
      m_firstPoint = first->GetName();
      m_messageLines = QStringList{Text(kTapThirdPoint)};
    } else if (const CPolyRecord* picked = PickLine(pixel, m_pickMask)) {
      m_selection.SetSelected(const_cast<CPolyRecord&>(*picked), true);
      locationAndLine(m_locationA, *picked);
    }
  } else if (m_locationA.HasPosition()) {
    CPointRecord* second = PickPointWithSnapping(pixel);
    CPointRecord* first = FindNamedPoint(m_firstPoint);
    if (!second || !first) return;
    m_selection.SetSelected(*second, true);
    // Copied before the reset for the same reason as above: the mark and the figures below still
    // need the location.
    const CTemporaryPointRecord here(Text(kLocationName), {}, m_locationA);
    ResetMapCommand(MapCommand::None, false);
    m_messageLines.append(framework::FormatResourceToString(kOffsetOfLocation, first->GetName(), second->GetName()));
    m_results.AddLine(ResultLabel(kResultsHeader), Text(kLineThroughPoints));
    m_results.AddLine(ResultLabel(kFirstPointLabel), here.GetName());
    m_results.AddNamedObjectLine(ResultLabel(kSecondPointLabel), first);
    m_results.AddNamedObjectLine(ResultLabel(kThirdPointLabel), second);
    // ShowPointToLineOffset draws the line to the foot but no mark, unlike the polyline variant,
    // so the location is marked here.
    AddMark(here.GetGridLocation());
    ShowPointToLineOffset(here, *first, *second);
  }
  update();
}

// Runs twice per angle. The point to look back to is already in m_firstPoint; the first tap here
// sets the vertex and the second the point ahead, after which the angle is worked out.
void CMapCtrl::OnTapAngle(QPoint pixel) {
  CPointRecord* picked = PickPointWithSnapping(pixel);
  CPointRecord* back = FindNamedPoint(m_firstPoint);
  if (!picked || !back) return;
  m_selection.SetSelected(*picked, true);
  // An empty second name means the vertex is still to come, so this tap only stores it and prompts
  // for the last point.
  if (m_secondPoint.isEmpty()) {
    m_messageLines = QStringList{Text(kTapThirdPointOfAngle)};
    m_secondPoint = picked->GetName();
    update();
    return;
  }
  CPointRecord* vertex = FindNamedPoint(m_secondPoint);
  if (!vertex) return;
  const CLocation corner = vertex->GetGridLocation();
  const auto angles = ComputeAnglesBetweenLines(back->GetGridLocation(), corner, picked->GetGridLocation());
  // The report goes on after the message: the two legs are still given, with the angle texts empty
  // and the angle in the report unset.
  if (!angles) MessageBoxById(kAnglesUnknown);
  // Both legs start at the vertex, so their directions point away from the corner and their
  // distances are the lengths of the two sides.
  const Inverse toBack = corner.InverseTo(back->GetGridLocation());
  const Inverse toAhead = corner.InverseTo(picked->GetGridLocation());
  ResetMapCommand(MapCommand::None, false);
  m_messageLines.append(
      framework::FormatResourceToString(kAngleNames, back->GetName(), vertex->GetName(), picked->GetName()));
  m_messageLines.append(framework::FormatResourceToString(kAngles, angles ? FormatAngleDefault(angles->clockwise) : "",
                                                          angles ? FormatAngleDefault(angles->counterClockwise) : ""));
  m_messageLines.append(framework::FormatResourceToString(kAngleDistances, FormatDistance(toBack.distance, kWithUnit),
                                                          FormatDistance(toAhead.distance, kWithUnit)));
  m_results.AddLine(ResultLabel(kAngleCaption));
  m_results.AddNamedObjectLine(ResultLabel(kBackPointLabel), back);
  m_results.AddNamedObjectLine(ResultLabel(kVertexLabel), vertex);
  m_results.AddNamedObjectLine(ResultLabel(kAheadPointLabel), picked);
  m_results.AddAngleBetweenLinesReport({.back = back->GetGridLocation(),
                                        .corner = corner,
                                        .ahead = picked->GetGridLocation(),
                                        .angleRight = angles ? angles->clockwise : kUnset,
                                        .backLeg = toBack,
                                        .aheadLeg = toAhead});
  m_results.AddBlankLine();
  m_results.AddBlankLine();
  update();
}

}  // namespace corvane
