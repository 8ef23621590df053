/*
 * Turns a LandXML alignment into the parts of a road record: horizontal elements, vertical
 * elements, station equations, and a road of templates for each surface name. The builder's
 * methods return or fill their results; what the user should know goes to m_log or, where a
 * curve's own length disagrees, to the horizontal's problems. Lengths, coordinates and stations
 * from the file are multiplied by m_factor as they are read. BuildRoadTemplates measures its
 * centre points against the profile of the model it is given, so that model needs its vertical
 * segments beforehand. FillRoadRecord joins the finished horizontal, vertical and equations under
 * one name.
 */
#include "corvane/exchange/landxml/landxml_road_import.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "corvane/exchange/landxml/landxml_alignments.h"
#include "corvane/exchange/landxml/landxml_coord_geom.h"
#include "corvane/exchange/landxml/landxml_cross_sections.h"
#include "corvane/exchange/landxml/landxml_points.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/segment.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/road_xml_files.h"
#include "corvane/roads/road_xml_problems.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

// Texts for the user. The two about another length go to the horizontal's problems, the centre,
// vertical offset, left and right names become segment codes in templates, and the rest are
// written to the log.
constexpr TextId kTakenAsLine{3826};
constexpr TextId kSinglePointProfile{7642};
constexpr TextId kTemplateLabel{3533};
constexpr TextId kNoCentrePoint{6448};
constexpr TextId kCrossSectionLabel{1916};
constexpr TextId kStationLabel{3587};
constexpr TextId kRoadTemplateLabel{5597};
constexpr TextId kCentreName{6456};
constexpr TextId kVerticalOffsetName{4704};
constexpr TextId kLeftName{1160};
constexpr TextId kRightName{3417};
constexpr TextId kCentreOffProfile{6454};
constexpr TextId kCurvesOverlap{9784};
constexpr TextId kSectionsAtOneStation{9888};
constexpr TextId kLoopOfAnotherLength{9987};
constexpr TextId kCurveOfAnotherLength{9979};

/// Points closer than this are one; a centre point lies within it of the centre line.
constexpr double kSamePlace = 0.001;

double Percent(double grade) {
  return IsSet(grade) ? grade * 100 : kUnset * 100;
}

// x is the easting and y the northing; naming the fields keeps the two from being swapped.
LnxCoordinate Coordinate(const CLocation& location) {
  return {.north = location.y, .east = location.x};
}

// A straight from one point to the other, starting at the given station. Callers pass points that
// are Apart, since a line of no length has no direction to take an azimuth from.
CSurveyFileLnxHorzAlignSeg LineElement(const CLocation& from, const CLocation& to, double station) {
  const Inverse inverse = from.InverseTo(to);
  CSurveyFileLnxHorzAlignSeg line;
  line.m_Type = LnxHorizontalType::Straight;
  line.m_KeyinMethod = LnxHorizontalKeyin::StraightEndCoordinates;
  line.m_StartStation = station;
  line.m_Length = inverse.distance;
  line.m_EndStation = station + inverse.distance;
  // A straight keeps one azimuth from end to end.
  line.m_StartAzimuth = line.m_EndAzimuth = mod2PI(inverse.direction);
  line.m_StartCoordinate = Coordinate(from);
  line.m_EndCoordinate = Coordinate(to);
  return line;
}

/// The tangent at a point of an arc, in the direction of travel.
double TangentAt(const CLocation& point, const CLocation& centre, bool counterClockwise) {
  const double towardsCentre = point.InverseTo(centre).direction;
  // The tangent is square to the radius, so it lies a quarter turn from the direction to the
  // centre. The hand of the curve picks which of the two opposite perpendiculars runs with the
  // travel.
  return mod2PI(counterClockwise ? towardsCentre - kHalfPi : towardsCentre + kHalfPi);
}

/// Whether the centre lies left of the chord, by 0.001 or more.
bool IsCentreLeftOfChord(const CLocation& start, const CLocation& end, const CLocation& centre) {
  const double chordX = end.x - start.x;
  const double chordY = end.y - start.y;
  // Divided by the chord, the cross product is the signed distance of the centre from the chord
  // line, positive on the left. From (0, 0) to (10, 0) with the centre at (5, 3) it is 30, and 30
  // / 10 puts the centre 3 to the left.
  const double cross = chordX * (centre.y - start.y) - chordY * (centre.x - start.x);
  const double chord = std::hypot(chordX, chordY);
  return chord > 0 && cross / chord >= kSamePlace;
}

// Builds the arc from the centre and the angle the curve gives for itself. Without either there is
// no result, and BuildRoadHorizontal puts a straight in its place.
std::optional<CSurveyFileLnxHorzAlignSeg> CurveElement(const CLandXMLCoordGeomCurve& curve, const CLocation& start,
                                                       const CLocation& end, double station, double factor) {
  const std::optional<CLocation> centre = curve.GetCenter(factor);
  const std::optional<CurveArc> arc = curve.GetArc(factor);
  if (!centre || !arc) return std::nullopt;
  CSurveyFileLnxHorzAlignSeg element;
  element.m_Type = LnxHorizontalType::Arc;
  element.m_KeyinMethod = LnxHorizontalKeyin::ArcEndAndCentreCoordinates;
  element.m_StartStation = station;
  // The length comes from radius and angle, not from the curve's "length" attribute, which
  // LengthTheCurveDenies compares afterwards. A radius of 100 and an angle of 0.5 give 50.
  element.m_Length = arc->radius * arc->centralAngle;
  element.m_EndStation = station + element.m_Length;
  element.m_StartAzimuth = TangentAt(start, *centre, arc->counterClockwise);
  element.m_EndAzimuth = TangentAt(end, *centre, arc->counterClockwise);
  element.m_StartCoordinate = Coordinate(start);
  element.m_EndCoordinate = Coordinate(end);
  element.m_Radius = arc->radius;
  element.m_Angle = arc->centralAngle;
  element.m_CentrePointCoordinate = Coordinate(*centre);
  element.m_Direction = arc->counterClockwise ? LnxTurn::Left : LnxTurn::Right;
  // An arc of less than half a circle has its centre on the side it turns to: left of the chord
  // when counter-clockwise. A centre on the other side means that the arc goes the long way round.
  element.m_LargeArc = IsCentreLeftOfChord(start, end, *centre) != arc->counterClockwise;
  return element;
}

/// None for the "INF" of a spiral's straight end.
std::optional<double> ReadRadius(const CLandXMLCoordGeomComponent& spiral, const char* attribute, double factor) {
  // A radius that is absent or not a number gives none as well, so the caller can't tell it from a
  // straight end.
  if (spiral.GetAttribute(attribute) == u"INF") return std::nullopt;
  const std::optional<double> radius = AttributeNumber(spiral, attribute);
  if (!radius) return std::nullopt;
  return *radius * factor;
}

// The match is exact, case included. Any other type gives none, and the spiral is then taken as a
// line.
std::optional<LnxSpiralType> SpiralTypeOf(const QString& type) {
  if (type == u"clothoid") return LnxSpiralType::Clothoid;
  if (type == u"cubic") return LnxSpiralType::Cubic;
  if (type == u"bloss") return LnxSpiralType::Bloss;
  return std::nullopt;
}

// Builds a spiral from its radii, length and PI. The type comes back through the last parameter,
// which is written only once the spiral is known to be usable.
std::optional<CSurveyFileLnxHorzAlignSeg> SpiralElement(const CLandXMLCoordGeomComponent& spiral,
                                                        const CLocation& start, const CLocation& end, double station,
                                                        double factor, LnxSpiralType& type) {
  const std::optional<LnxSpiralType> kind = SpiralTypeOf(spiral.GetAttribute("spiType"));
  const std::optional<double> startRadius = ReadRadius(spiral, "radiusStart", factor);
  const std::optional<double> endRadius = ReadRadius(spiral, "radiusEnd", factor);
  const std::optional<CLocation> pi = spiral.GetPI(factor);
  // One end may be straight, but not both: with no radius at all there is nothing to tell an entry
  // from an exit.
  if (!kind || (!startRadius && !endRadius) || !pi) return std::nullopt;
  type = *kind;
  CSurveyFileLnxHorzAlignSeg element;
  // A radius that shrinks along the travel is an entry, and a straight end counts as infinitely
  // large. INF to 200 and 500 to 200 are entries; 200 to INF and 200 to 500 are exits.
  const bool decreasing = !startRadius || (endRadius && *startRadius > *endRadius);
  element.m_Type = decreasing ? LnxHorizontalType::EntrySpiral : LnxHorizontalType::ExitSpiral;
  element.m_KeyinMethod = LnxHorizontalKeyin::SpiralRadiusAndLength;
  element.m_StartStation = station;
  element.m_Length = AttributeNumber(spiral, "length").value_or(0) * factor;
  element.m_EndStation = station + element.m_Length;
  // The tangents at both ends pass through the PI, so the directions from the start to it and from
  // it to the end are the azimuths there.
  element.m_StartAzimuth = mod2PI(start.InverseTo(*pi).direction);
  element.m_EndAzimuth = mod2PI(pi->InverseTo(end).direction);
  element.m_StartCoordinate = Coordinate(start);
  element.m_EndCoordinate = Coordinate(end);
  // Any "rot" but "ccw", an absent one included, turns right.
  element.m_Direction = spiral.GetAttribute("rot") == u"ccw" ? LnxTurn::Left : LnxTurn::Right;
  element.m_StartRadius = startRadius.value_or(kUnset);
  element.m_EndRadius = endRadius.value_or(kUnset);
  return element;
}

/// The length the curve gives of itself where it is that of the arc the other way round its centre, not of the arc it
/// was built as; none where it gives none.
std::optional<double> LengthTheCurveDenies(const CLandXMLCoordGeomCurve& curve,
                                           const CSurveyFileLnxHorzAlignSeg& element, double factor) {
  const std::optional<double> given = AttributeNumber(curve, "length");
  const CurveArc built{.centralAngle = element.m_Angle, .radius = element.m_Radius};
  // The given length is scaled before the comparison, as the built radius already is. For a
  // quarter circle of radius 100, built 157.08 long, the other way round its centre is 471.24.
  if (!given || !IsLengthOfTheOtherWayRound(*given * factor, built)) return std::nullopt;
  return *given * factor;
}

// The one test for whether two positions differ enough to have a line between them. It is
// horizontal, so a difference in height alone doesn't count.
bool Apart(const CLocation& a, const CLocation& b) {
  return a.HorizontalDistanceTo(b) >= kSamePlace;
}

/// A curve that ends where it starts turns its whole circle where its own length says so; none for any other curve
/// whose ends are one place: taken as a loop, one that turns nothing would put every station after it a circle on.
std::optional<CSurveyFileLnxHorzAlignSeg> WholeCircleElement(const CLandXMLCoordGeomCurve& curve,
                                                             const CLocation& start, double station, double factor) {
  const std::optional<CLocation> centre = curve.WholeCircleCentre(start, factor);
  if (!centre) return std::nullopt;
  // No arc can be worked out from ends that coincide, so the radius is measured from the start to
  // the centre and the angle is set to a full turn. A radius of 50 moves the stations on by
  // 314.16.
  const double radius = start.HorizontalDistanceTo(*centre);
  const bool counterClockwise = curve.IsCounterClockwise();
  CSurveyFileLnxHorzAlignSeg element;
  element.m_Type = LnxHorizontalType::Arc;
  element.m_KeyinMethod = LnxHorizontalKeyin::ArcEndAndCentreCoordinates;
  element.m_Radius = radius;
  element.m_Angle = 2 * kPi;
  element.m_Length = element.m_Radius * element.m_Angle;
  element.m_StartStation = station;
  element.m_EndStation = station + element.m_Length;
  // After a full turn the travel leaves in the direction in which it came, so one tangent serves
  // both ends.
  element.m_StartAzimuth = element.m_EndAzimuth = TangentAt(start, *centre, counterClockwise);
  element.m_StartCoordinate = element.m_EndCoordinate = Coordinate(start);
  element.m_CentrePointCoordinate = Coordinate(*centre);
  element.m_Direction = counterClockwise ? LnxTurn::Left : LnxTurn::Right;
  element.m_LargeArc = true;
  return element;
}

// A profile point already scaled by the factor, kept apart from its component so that the
// neighbours of a curve can be looked up by index.
struct ProfileStep {
  double station = kUnset;
  double elevation = kUnset;
};

// Rise over run as a fraction, not a percentage: from 100 to 101 over 50 of station is 0.02. Unset
// at the ends of the profile, and where two points share a station, which would divide by zero.
double Grade(const std::optional<ProfileStep>& from, const std::optional<ProfileStep>& to) {
  if (!from || !to || to->station == from->station) return kUnset;
  return (to->elevation - from->elevation) / (to->station - from->station);
}

/// Where the curve between the grades turns level: at `x` after `startStation`, on the parabola from the start.
LnxProfilePoint LevelPoint(double startStation, double startElevation, double g1, double g2, double length) {
  // The grade changes evenly from g1 to g2 and is zero at x. With 0.02, -0.03 and a length of 100,
  // x is 40 and the level point lies 0.8 - 0.4 = 0.4 above the start. Callers ensure that the
  // signs are opposite, which keeps the divisor from zero and x inside the curve.
  const double x = -g1 * length / (g2 - g1);
  return {.station = startStation + x, .elevation = startElevation + g1 * x + (g2 - g1) * x * x / (2 * length)};
}

// Zero is opposite to nothing, so a curve that starts or ends level gets no sag or summit point
// from LevelPoint.
bool OppositeSigns(double a, double b) {
  return (a < 0 && b > 0) || (a > 0 && b < 0);
}

// Lays the curve symmetrically about the PVI: half the length is run back along the incoming grade
// and half forward along the outgoing one. The grades are fractions.
void FillParabola(CSurveyFileLnxVertAlignSeg& element, const ProfileStep& pvi, double g1, double g2, double length) {
  element.m_Length = length;
  element.m_StartPoint = {.station = pvi.station - length / 2, .elevation = pvi.elevation - g1 * length / 2};
  element.m_EndPoint = {.station = pvi.station + length / 2, .elevation = pvi.elevation + g2 * length / 2};
  if (OppositeSigns(g1, g2)) {
    element.m_SagSummitPoint = LevelPoint(element.m_StartPoint.station, element.m_StartPoint.elevation, g1, g2, length);
  }
  // The length needed for one percent of change in grade; the 0.01 is there because the grades are
  // fractions. 100 long from 0.02 to -0.03 gives 1 / 0.05 = 20.
  element.m_KFactor = length * 0.01 / std::abs(g2 - g1);
}

// Handles a curve whose two sides of the PVI differ in length by treating it as two parabolas in a
// row, so that a level point can be sought in each with LevelPoint.
void FillAsymmetricParabola(CSurveyFileLnxVertAlignSeg& element, const ProfileStep& pvi, double g1, double g2,
                            double lengthIn, double lengthOut) {
  element.m_LengthIn = lengthIn;
  element.m_LengthOut = lengthOut;
  element.m_StartPoint = {.station = pvi.station - lengthIn, .elevation = pvi.elevation - g1 * lengthIn};
  element.m_EndPoint = {.station = pvi.station + lengthOut, .elevation = pvi.elevation + g2 * lengthOut};
  const double total = lengthIn + lengthOut;
  if (OppositeSigns(g1, g2)) {
    // The two parabolas meet under the PVI on the tangent of grade gm, the middle ordinate away from it.
    const double gm = (g1 * lengthIn + g2 * lengthOut) / total;
    // The elevation on the curve at the PVI's station, where the first parabola ends and the
    // second starts. With 0.02, -0.04 and lengths of 60 and 40 it lies 0.72 below the PVI.
    const double common = pvi.elevation + (g2 - g1) * lengthIn * lengthOut / (2 * total);
    // A gm of zero makes the meeting point itself the level one. It needs a case of its own,
    // because neither sign test below would hold and the point would stay unset.
    if (std::abs(gm) < 1e-12) {
      element.m_SagSummitPoint = {.station = pvi.station, .elevation = common};
    } else if (OppositeSigns(g1, gm)) {
      // The grade passes through zero before the PVI. With 0.02, -0.04, 60 and 40, gm is -0.004,
      // so the level point is 50 after the start and 10 before the PVI.
      element.m_SagSummitPoint =
          LevelPoint(element.m_StartPoint.station, element.m_StartPoint.elevation, g1, gm, lengthIn);
    } else if (OppositeSigns(gm, g2)) {
      // The second parabola starts at the PVI's station at the common elevation, not at the PVI,
      // which is off the curve.
      element.m_SagSummitPoint = LevelPoint(pvi.station, common, gm, g2, lengthOut);
    }
  }
  element.m_KFactor = total * 0.01 / std::abs(g2 - g1);
}

/// A circular vertical curve of radius R through the tangents at the PVI; false without both neighbours.
bool FillCircularCurve(CSurveyFileLnxVertAlignSeg& element, const std::optional<ProfileStep>& previous,
                       const ProfileStep& pvi, const std::optional<ProfileStep>& next, double g1, double g2,
                       double length, double radius) {
  if (!previous || !next) return false;
  // Station is used as x and elevation as y, so the plan geometry of CLocation can work on the
  // profile.
  const CLocation at{pvi.station, pvi.elevation};
  const CLocation before{previous->station, previous->elevation};
  const CLocation after{next->station, next->elevation};
  const Inverse back = at.InverseTo(before);
  const Inverse ahead = at.InverseTo(after);
  if (back.distance <= 0 || ahead.distance <= 0) return false;
  // The angle at the PVI between the two legs, from 0 to pi. Adding pi before the wrap and taking
  // it off after it handles directions on either side of zero: 0.1 and 6.2 give 0.18, not 6.1.
  const double angle = std::abs(mod2PI(ahead.direction - back.direction + kPi) - kPi);
  // Distance from the PVI to each end of the curve, from half the change of direction. For a
  // radius of 1000 and legs 0.1 short of straight it is 1000 * tan(0.05), about 50.04.
  const double tangent = radius * std::tan((kPi - angle) / 2);
  const CLocation start = at.PointAtDirectionDistance(back.direction, tangent);
  const CLocation end = at.PointAtDirectionDistance(ahead.direction, tangent);
  // A summit has its centre below the curve, a sag above it.
  const bool summit = g2 < g1;
  // The centre lies square to the incoming leg at the point where the curve touches it, one radius
  // away.
  const CLocation centre = start.PointAtDirectionDistance(back.direction + (summit ? kHalfPi : -kHalfPi), radius);
  // Every write to the element comes after this test, so a curve that is refused leaves it as it
  // was.
  if (!centre.HasPosition()) return false;
  element.m_Length = length;
  element.m_Radius = radius;
  element.m_StartPoint = {.station = start.x, .elevation = start.y};
  element.m_EndPoint = {.station = end.x, .elevation = end.y};
  element.m_CentrePoint = {.station = centre.x, .elevation = centre.y};
  // The circle is level straight above or below its centre. Where that station lies outside the
  // curve, the grade keeps its sign throughout and the extreme is the end nearer to it.
  if (centre.x < start.x) {
    element.m_SagSummitPoint = element.m_StartPoint;
  } else if (centre.x > end.x) {
    element.m_SagSummitPoint = element.m_EndPoint;
  } else {
    // A centre below the PVI means a summit, whose top is one radius above the centre; for a sag
    // the bottom is one radius below.
    element.m_SagSummitPoint = {.station = centre.x,
                                .elevation = centre.y + (centre.y < pvi.elevation ? radius : -radius)};
  }
  element.m_KFactor = length * 0.01 / std::abs(g2 - g1);
  return true;
}

/// The profile's elevation at a station, held at its ends.
double ProfileElevation(const CRoadRecord& model, double station) {
  // Unset where the model has no vertical segments or gives no elevation for the station;
  // BuildRoadTemplates then compares nothing with the profile.
  const CPolyRecord& alignment = model.GetAlignment();
  const CSegment* first = alignment.GetFirstVerticalSegment();
  const CSegment* last = alignment.GetLastVerticalSegment();
  if (!first || !last) return kUnset;
  // Cross sections may lie before or beyond the profile. With a profile from 0 to 500, station 520
  // takes the elevation at 500.
  const double held = std::clamp(station, first->GetStartStation(), last->GetEndStation());
  const std::optional<ProfilePoint> point = alignment.ElevationAtStation(held);
  return point ? point->elevation : kUnset;
}

// One point of a cross section: offset negative to the left of the centre line and positive to the
// right, with its elevation as given, not relative to the profile.
struct SectionPoint {
  double offset;
  double elevation;
};

/// A side of a template, from the centre outwards, with its vertical offset from the profile first.
CSurveyFileLnxTemplate MakeSide(const QString& name, double centreOffset, std::span<const SectionPoint> outwards,
                                const SectionPoint& centre, TextId sideName) {
  CSurveyFileLnxTemplate side;
  side.m_TemplateName = name;
  // The offset is a step of no width ahead of the side's own segments, so it shifts the whole side
  // up or down. Left unset, no such step is written.
  if (IsSet(centreOffset)) {
    side.m_segments.push_back(
        {.m_Code = LoadResourceString(kCentreName) + ' ' + LoadResourceString(kVerticalOffsetName),
         .m_HorizontalDistance = 0,
         .m_SourceA = centreOffset});
  }
  SectionPoint inner = centre;
  int position = 0;
  for (const SectionPoint& outer : outwards) {
    // Each segment runs from the point before it, so distances and rises are differences, and abs
    // makes widths positive on the left too. From centre (0, 100), points (-3.5, 99.93) and (-5,
    // 99.85) give 3.5 with -0.07, then 1.5 with -0.08. The codes count from 1 at the centre.
    side.m_segments.push_back({.m_Code = LoadResourceString(sideName) + QString::number(++position),
                               .m_HorizontalDistance = std::abs(outer.offset - inner.offset),
                               .m_SourceA = outer.elevation - inner.elevation});
    inner = outer;
  }
  return side;
}

}  // namespace

// Walks the components in file order with a running station. A curve or spiral that can't be built
// becomes a straight between its ends and is logged, so that the road goes on.
LandXmlRoadBuilder::Horizontal LandXmlRoadBuilder::BuildRoadHorizontal(const CLandXMLAlignment& alignment) const {
  Horizontal horizontal;
  // An alignment without a start station begins at 0.
  horizontal.startStation = IsSet(alignment.GetStaStart()) ? alignment.GetStaStart() * m_factor : 0.0;
  double station = horizontal.startStation;
  std::optional<CLocation> previousEnd;
  bool spiralTaken = false;
  // Elements go in through here, so that each starts at the station where the one before it ended.
  // Pushing one straight to the list would leave the running station behind.
  const auto append = [&](CSurveyFileLnxHorzAlignSeg element) {
    station = element.m_EndStation;
    horizontal.elements.push_back(std::move(element));
  };
  const auto appendLine = [&](const CLocation& from, const CLocation& to) { append(LineElement(from, to, station)); };
  for (const auto& component : alignment.GetCoordGeom().GetComponents()) {
    // A chain is a list of points rather than a start and an end, so it is handled apart: a line
    // for each pair of neighbours that are Apart. Points without coordinates are passed over and
    // their neighbours joined.
    if (const auto* chain = dynamic_cast<const CLandXMLCoordGeomChain*>(component.get())) {
      std::optional<CLocation> previous;
      for (const CLandXMLCgPoint* point : chain->GetChainPoints()) {
        const std::optional<CLocation> at = point->GetCoordinates(m_factor);
        if (!at) continue;
        // The road starts at the first position found, whichever component has it; later ones
        // leave it alone.
        if (!IsSet(horizontal.startPoint.north)) horizontal.startPoint = Coordinate(*at);
        if (previous && Apart(*previous, *at)) appendLine(*previous, *at);
        previous = at;
      }
      if (previous) previousEnd = previous;
      continue;
    }
    const std::optional<CLocation> start = component->GetStart(m_factor);
    const std::optional<CLocation> end = component->GetEnd(m_factor);
    if (!start || !end) continue;
    if (!IsSet(horizontal.startPoint.north)) horizontal.startPoint = Coordinate(*start);
    // Where a component doesn't start at the end of the one before it, a straight bridges the gap,
    // and its length counts in the stations that follow.
    if (previousEnd && Apart(*previousEnd, *start)) appendLine(*previousEnd, *start);
    // Set before the length test below, so that a first component too short to become an element
    // still gives the next one a place to measure its gap from.
    if (!previousEnd) previousEnd = start;
    if (!Apart(*start, *end)) {
      // Passed over as having no length, a whole circle would leave the road without its loop, and every station
      // after it short by the circle.
      if (const auto* curve = dynamic_cast<const CLandXMLCoordGeomCurve*>(component.get())) {
        if (auto circle = WholeCircleElement(*curve, *start, station, m_factor)) {
          append(std::move(*circle));
        } else if (const std::optional<double> length = curve->LengthItsEndsDeny(*start, m_factor)) {
          // Passed over, it would put every station after it short by its length; taken, long by it where it turns
          // nothing.
          horizontal.problems.append(
              FormatResourceStringValue(kLoopOfAnotherLength, FormatStation(station), FormatDistance(*length)));
        }
      }
      continue;
    }
    switch (component->GetKind()) {
      case CoordGeomKind::Line:
        appendLine(*start, *end);
        break;
      case CoordGeomKind::IrregularLine: {
        CLandXMLPnt2DList& points = *dynamic_cast<const CLandXMLCoordGeomIrreLine&>(*component).GetPointList();
        // The list keeps its own reading position, so it is rewound in case it has been read
        // before.
        points.Restart();
        CLocation from = *start;
        // The list commonly starts again at the line's start: a leg of no length would be an element with no
        // direction.
        while (const auto values = points.GetNextPoint(m_factor)) {
          // The values come north first, while CLocation takes x, the easting, first.
          const CLocation to((*values)[1], (*values)[0]);
          if (Apart(from, to)) appendLine(from, to);
          from = to;
        }
        break;
      }
      case CoordGeomKind::Curve: {
        const auto& given = dynamic_cast<const CLandXMLCoordGeomCurve&>(*component);
        if (auto curve = CurveElement(given, *start, *end, station, m_factor)) {
          if (const std::optional<double> length = LengthTheCurveDenies(given, *curve, m_factor)) {
            // The arc is still added as built; the entry names the station where it starts, then
            // the length it was given here and the length the file states.
            horizontal.problems.append(FormatResourceStringValue(kCurveOfAnotherLength, FormatStation(station),
                                                                 FormatDistance(curve->m_Length),
                                                                 FormatDistance(*length)));
          }
          append(std::move(*curve));
        } else {
          m_log.append(FormatResourceStringValue(kTakenAsLine, QStringLiteral("Curve")));
          appendLine(*start, *end);
        }
        break;
      }
      case CoordGeomKind::Spiral: {
        LnxSpiralType type = LnxSpiralType::Clothoid;
        if (auto spiral = SpiralElement(*component, *start, *end, station, m_factor, type)) {
          // A road has one spiral type for its whole alignment: that of the first spiral built.
          // One taken as a line doesn't count.
          if (!std::exchange(spiralTaken, true)) horizontal.spiralType = type;
          append(std::move(*spiral));
        } else {
          m_log.append(FormatResourceStringValue(kTakenAsLine, QStringLiteral("Spiral")));
          appendLine(*start, *end);
        }
        break;
      }
      case CoordGeomKind::Chain:
        break;
    }
    previousEnd = end;
  }
  // Equal to the start station where nothing was added.
  horizontal.endStation = station;
  return horizontal;
}

// Builds one element for each profile point. True with nothing added means that there is no usable
// profile; false means that the profile can't be built, and elements may then hold part of it, so
// a caller must not use them.
bool LandXmlRoadBuilder::BuildRoadVertical(const CLandXMLAlignment& alignment,
                                           std::vector<CSurveyFileLnxVertAlignSeg>& elements) const {
  // The first profile that holds a design profile: an office often writes the ground's profile first, in a profile of
  // its own, and the road would then have been built with no elevations at all without a word.
  const auto designed = std::ranges::find_if(alignment.GetProfiles(),
                                             [](const auto& profile) { return !profile->GetProfAligns().empty(); });
  if (designed == alignment.GetProfiles().end()) return true;
  const auto& components = (*designed)->GetProfAligns().front()->GetComponents();
  if (components.empty()) return true;
  // One point gives no grade, so the road goes on without a profile and the log says so.
  if (components.size() == 1) {
    m_log.append(LoadResourceString(kSinglePointProfile));
    return true;
  }
  // Positions are gathered before any element is made, as a curve needs the grade to the point
  // after it. One point without a position refuses the whole profile.
  std::vector<ProfileStep> steps;
  for (const auto& component : components) {
    const std::optional<StationElevation> point = component->GetStationElevation(m_factor);
    if (!point) return false;
    steps.push_back({point->station, point->elevation});
  }
  for (std::size_t index = 0; index < components.size(); ++index) {
    const CLandXMLProfAlignComponent& component = *components[index];
    const ProfileStep& pvi = steps[index];
    const std::optional<ProfileStep> previous = index > 0 ? std::optional(steps[index - 1]) : std::nullopt;
    const std::optional<ProfileStep> next = index + 1 < steps.size() ? std::optional(steps[index + 1]) : std::nullopt;
    const double g1 = Grade(previous, pvi);
    const double g2 = Grade(pvi, next);
    CSurveyFileLnxVertAlignSeg element;
    element.m_KeyinMethod = LnxVerticalKeyin::IntersectionPoint;
    element.m_IntersectionPoint = {.station = pvi.station, .elevation = pvi.elevation};
    // The element holds percentages, while the curve functions below take the plain fractions g1
    // and g2.
    element.m_GradeIn = Percent(g1);
    element.m_GradeOut = Percent(g2);
    switch (component.GetKind()) {
      case ProfAlignKind::Pvi:
        element.m_Type = LnxVerticalType::Point;
        break;
      case ProfAlignKind::ParaCurve:
        // A curve joins two grades: one that ends the profile has none beyond it.
        if (!previous || !next) return false;
        element.m_Type = LnxVerticalType::Parabola;
        FillParabola(element, pvi, g1, g2, component.GetLength() * m_factor);
        break;
      case ProfAlignKind::UnsymParaCurve:
        // Without a neighbour on each side one of the grades is unset, and the curve's ends could
        // not be computed.
        if (!previous || !next) return false;
        element.m_Type = LnxVerticalType::AsymmetricParabola;
        FillAsymmetricParabola(element, pvi, g1, g2, component.GetLength() * m_factor,
                               component.GetLengthOutOrRadius() * m_factor);
        break;
      case ProfAlignKind::CircCurve:
        element.m_Type = LnxVerticalType::Arc;
        // This case has no neighbour test of its own, as FillCircularCurve makes it. The radius
        // loses its sign here: the grades decide between summit and sag.
        if (!FillCircularCurve(element, previous, pvi, next, g1, g2, component.GetLength() * m_factor,
                               std::abs(component.GetLengthOutOrRadius()) * m_factor)) {
          return false;
        }
        break;
    }
    elements.push_back(element);
  }
  // Overlaps can be judged only once every element has its start and end points.
  return !HasOverlappingCurves(elements);
}

// Where a vertical curve reaches past the next point or into the next curve, the profile gives two elevations to the
// stations that both cover, and the road's design would step from one to the other.
bool LandXmlRoadBuilder::HasOverlappingCurves(const std::vector<CSurveyFileLnxVertAlignSeg>& elements) const {
  const auto overlap = FindOverlappingVerticalElements(elements);
  if (!overlap) return false;
  // The two curves are named by the stations of their PVIs.
  m_log.append(FormatResourceStringValue(kCurvesOverlap, FormatStation(overlap->first->m_IntersectionPoint.station),
                                         FormatStation(overlap->second->m_IntersectionPoint.station)));
  return true;
}

// One equation for each in the alignment, in its order, with the stations scaled like the others
// so that they match the road's.
std::vector<CSurveyFileLnxStationEquation> LandXmlRoadBuilder::BuildStationEquations(
    const CLandXMLAlignment& alignment) const {
  std::vector<CSurveyFileLnxStationEquation> equations;
  for (const auto& equation : alignment.GetStaEquations()) {
    equations.push_back(
        {.m_BackStation = equation->m_staBack * m_factor,
         .m_AheadStation = equation->m_staAhead * m_factor,
         .m_Direction = equation->m_decreasing ? LnxStationDirection::Decreasing : LnxStationDirection::Increasing,
         .m_InternalStation = equation->m_staInternal * m_factor});
  }
  return equations;
}

// Fills one road for each surface name, with a left and a right template and their application at
// each section that has the surface. A false return can leave roads partly filled, so the caller
// must not use them. Warning is set, but not cleared, where a centre point is off the profile.
bool LandXmlRoadBuilder::BuildRoadTemplates(Roads& roads, const CLandXMLAlignment& alignment, bool& warning,
                                            const CRoadRecord& model) const {
  // None at all is refused as well as several, and front() below relies on it.
  if (alignment.GetCrossSects().size() != 1) return false;
  const CLandXMLCrossSects& sections = *alignment.GetCrossSects().front();
  // The surface names, in the order in which they first appear.
  std::vector<QString> names;
  std::map<QString, std::size_t> known;
  for (const auto& section : sections.GetCrossSections()) {
    for (const auto& surface : section->GetSurfaces()) {
      const QString key = surface->GetDisplayName().toUpper();
      // Names that differ only in case are one surface: after "Top", a "TOP" fails to insert, and
      // the first spelling stays.
      if (known.emplace(key, names.size()).second) names.push_back(surface->GetDisplayName());
    }
  }
  // A road takes its templates along its stations, whatever order the file lists the cross sections in: one listed
  // after a section ahead of it would be lost, or give the road between them the wrong shape.
  std::vector<const CLandXMLCrossSect*> alongTheRoad;
  for (const auto& section : sections.GetCrossSections()) alongTheRoad.push_back(section.get());
  // The sort puts sections of one station next to each other, so that the check below need only
  // look at the one before. Being stable, it leaves those in file order.
  std::ranges::stable_sort(alongTheRoad, {}, &CLandXMLCrossSect::GetStation);
  for (const QString& name : names) {
    bool logged = false;
    // Kept for each surface on its own, so one surface's offset doesn't silence the log for the
    // next.
    double lastCentreOffset = 0;
    std::optional<double> previousStation;
    for (const CLandXMLCrossSect* section : alongTheRoad) {
      const auto found = std::ranges::find_if(section->GetSurfaces(), [&](const auto& surface) {
        return surface->GetDisplayName().compare(name, Qt::CaseInsensitive) == 0;
      });
      // A section without this surface is passed over and doesn't count as the previous station.
      if (found == section->GetSurfaces().end()) continue;
      const CLandXMLCrossSectSurf& surface = **found;
      // Two sections of one surface at a station, in two cross sections or in one: the road could only be built with
      // one of them.
      const bool twiceInTheSection = std::ranges::any_of(
          std::next(found), section->GetSurfaces().end(),
          [&](const auto& other) { return other->GetDisplayName().compare(name, Qt::CaseInsensitive) == 0; });
      const double sectionStation = section->GetStation() * m_factor;
      if (twiceInTheSection || (previousStation && sectionStation - *previousStation < kSamePlace)) {
        m_log.append(
            FormatResourceStringValue(kSectionsAtOneStation, surface.GetDisplayName(), FormatStation(sectionStation)));
        return false;
      }
      previousStation = sectionStation;
      if (!std::exchange(logged, true)) {
        m_log.append(platform::Format(" -- %s: \"%s\"", LoadResourceString(kTemplateLabel), surface.GetDisplayName()));
      }
      // One road for each surface name, however a section spells it: the name as it was first met.
      auto road = std::ranges::find(roads, name, &Roads::value_type::first);
      if (road == roads.end()) {
        roads.emplace_back(name, std::make_unique<CSurveyFileRecordLnxRoad>());
        road = roads.end() - 1;
      }

      std::vector<SectionPoint> points;
      if (!surface.GetPointLists().empty()) {
        CLandXMLPnt2DList& list = *surface.GetPointLists().front();
        list.Restart();
        // A point counts only with both offset and elevation; the first value is the offset.
        while (const auto values = list.GetNextPoint(m_factor)) {
          if (IsSet((*values)[0]) && IsSet((*values)[1])) points.push_back({(*values)[0], (*values)[1]});
        }
      }
      // Runs from far left to far right, whatever order the file uses; the split at the centre
      // below depends on it.
      std::ranges::sort(points, {}, &SectionPoint::offset);
      const double station = section->GetStation() * m_factor;
      const auto centre =
          std::ranges::find_if(points, [](const SectionPoint& p) { return std::abs(p.offset) < kSamePlace; });
      if (centre == points.end()) {
        m_log.append(LoadResourceString(kNoCentrePoint));
        m_log.append(platform::Format("%s -- %s:%s %s:'%s'", LoadResourceString(kCrossSectionLabel),
                                      LoadResourceString(kStationLabel), FormatStation(station),
                                      LoadResourceString(kRoadTemplateLabel), surface.GetDisplayName()));
        return false;
      }
      const double profile = ProfileElevation(model, station);
      double centreOffset = kUnset;
      // Within 0.001 the centre is on the profile and the offset stays unset, so MakeSide adds no
      // step. A centre at 101.25 over a profile at 101.20 gives 0.05. Without a profile nothing is
      // compared.
      if (IsSet(profile) && std::abs(centre->elevation - profile) >= kSamePlace) {
        centreOffset = centre->elevation - profile;
        // Logs a change of offset, not each section: 0.05, 0.05 and 0.08 give two entries. The
        // step itself still goes into the templates of all three.
        if (std::abs(centreOffset - lastCentreOffset) >= kSamePlace) {
          m_log.append(FormatResourceStringValue(kCentreOffProfile, FormatStation(station),
                                                 FormatVerticalDistance(centreOffset)));
          warning = true;
          lastCentreOffset = centreOffset;
        }
      }
      const auto centreIndex = centre - points.begin();
      std::vector<SectionPoint> left(points.begin(), centre);
      // MakeSide works outwards from the centre. Offsets -6, -3.5, 0, 3.5, 6 give -3.5, -6 on the
      // left; the right half is in that order already and is only viewed, so points must stay
      // unchanged until both sides are made.
      std::ranges::reverse(left);
      const std::span<const SectionPoint> right(points.begin() + centreIndex + 1, points.end());
      const QString stationText = FormatStation(station);
      CSurveyFileRecordLnxRoad& record = *road->second;
      record.m_templates.push_back(MakeSide("L" + stationText, centreOffset, left, *centre, kLeftName));
      record.m_templates.push_back(MakeSide("R" + stationText, centreOffset, right, *centre, kRightName));
      // The application finds its two templates by name, so these must be spelled just as they
      // were when the templates were pushed.
      record.m_templateApplications.push_back({.m_Station = station,
                                               .m_LeftSideType = LnxSideType::UserDefined,
                                               .m_LeftSideName = "L" + stationText,
                                               .m_RightSideType = LnxSideType::UserDefined,
                                               .m_RightSideName = "R" + stationText});
    }
  }
  return true;
}

// Copies the parts into the record and leaves its templates and their applications as they are, so
// it works on a record from BuildRoadTemplates.
void FillRoadRecord(CSurveyFileRecordLnxRoad& record, const QString& name, const QString& templateName,
                    const LandXmlRoadBuilder::Horizontal& horizontal,
                    const std::vector<CSurveyFileLnxVertAlignSeg>& vertical,
                    const std::vector<CSurveyFileLnxStationEquation>& equations) {
  constexpr double kStationInterval = 10.0;
  // A road built for a surface carries both names, as in "Main: Top"; one without templates keeps
  // the plain name.
  record.m_Name = templateName.isEmpty() ? name : platform::Format("%s: %s", name, templateName);
  record.m_StationInterval = kStationInterval;
  record.m_horizAlignSpiralType = horizontal.spiralType;
  record.m_HAL_StartStation = horizontal.startStation;
  record.m_HAL_EndStation = horizontal.endStation;
  record.m_HAL_StartPoint_KeyinMethod = LnxStartKeyin::Coordinates;
  record.m_HAL_StartPoint = horizontal.startPoint;
  record.m_horizontalElements = horizontal.elements;
  record.m_verticalElements = vertical;
  // The profile's stations are written with the road, and a road file whose profile gives none is read without it: a
  // road exported and imported again would lose every elevation.
  GiveProfileItsStations(record);
  record.m_stationEquations = equations;
}

}  // namespace corvane
