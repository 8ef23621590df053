/*
 * Projects a measured point onto a road's alignment and turns the place found into offsets, height
 * differences, display texts, cross sections and a preview window, gathered in one
 * StationOffsetResult. ComputeStationOffset clears most of that result, settles the centreline's
 * design elevation, has ComputeCrossSection compare the point with the templates at the station,
 * and lets ShowSide finish. That order counts: the section code works with the offset as
 * projected, and ShowSide then replaces a small one by 0. ComputeStationOffsetWithDitch may run
 * the whole computation a second time with ditches included. The additional points are handled
 * separately.
 */
#include "corvane/roads/road_station_offset.h"

#include <cmath>
#include <numbers>

#include "corvane/core/plan_extents.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/roads/road_record.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/road_records.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr TextId kElementNumbered{7586};
constexpr TextId kElement{1487};
constexpr TextId kRight{1728};
constexpr TextId kLeft{1407};
constexpr TextId kOnCentreline{2832};
constexpr TextId kNoSide{1575};
constexpr TextId kBeyondEnds{1796};
constexpr TextId kCrown{7066};
constexpr TextId kAboveTemplate{1729};
constexpr TextId kBelowTemplate{1408};
constexpr TextId kToTemplate{1242};
constexpr TextId kAboveDesign{2094};
constexpr TextId kBelowDesign{1409};
constexpr TextId kToDesign{2369};
constexpr TextId kGradeToCentreline{7065};
constexpr TextId kAboveEdge{1246};
constexpr TextId kBelowEdge{1574};
constexpr TextId kToEdge{3481};
constexpr TextId kOClock{7587};
constexpr TextId kDistance{3606};
constexpr TextId kMeasuredBelow{3120};
constexpr TextId kMeasuredAbove{2276};

const QString kNoValue = "---";
/// A measured value this much above or below the design counts as above or below it.
constexpr double kLevel = 0.001;
constexpr int kGradeDecimals = 2;
constexpr double kPerCent = 100.0;
// A cut ditch narrower than this counts as no ditch.
constexpr double kNoDitch = 0.001;
/// Additional points farther away are not described.
constexpr double kFarthestAdditionalPoint = 50.0;
/// On the cross section, additional points farther from its line are left out.
constexpr double kNearestToSection = 1.0;
// One clock hour is a twelfth of a full turn, 30 degrees.
constexpr double kHourAngle = std::numbers::pi / 6;

[[nodiscard]] QString Text(TextId id) {
  return framework::LoadResourceString(id);
}

/// The label of a measured value against a design value; unchanged when level with it.
void LabelBySign(double difference, TextId above, TextId below, QString& label) {
  // The limits themselves count: 0.001 is above and -0.001 below, while 0.0005 keeps the neutral
  // label that ResetStationOffsetTexts has set before.
  if (difference >= kLevel) label = Text(above);
  if (difference <= -kLevel) label = Text(below);
}

/// The grade from the point to the centreline, or a sign and the word for the crown on the centreline.
[[nodiscard]] QString CrownText(double measuredLessDesign) {
  // The sign is that of the way from the point to the centreline: a point above the design has to
  // go down, hence the minus. An exact match gets the plus.
  return (measuredLessDesign > 0 ? "-" : "+") + Text(kCrown);
}

// Gives -1 when no element holds the offset. The offset is counted outwards from the centreline on
// either side, so callers pass it without its sign.
[[nodiscard]] int ElementIndexAt(const CRoadTemplate& roadTemplate, double offset) {
  const std::optional<TemplateOffset> found = roadTemplate.LocateOffset(offset);
  return found ? found->index : -1;
}

/// The vertical differences that need only the centreline's design elevation.
void ShowDesignDifference(const CLocation& measured, double onLine, StationOffsetResult& result) {
  const double designElevation = result.foot.z;
  // Leaving here keeps sectionMeasured.y unset, which in turn makes ShowWithinTemplate skip the
  // template difference.
  if (!measured.HasPosition3D() || !IsSet(designElevation)) return;
  const double difference = measured.z - designElevation;
  // The section is built around a base of zero elevation, so the measured height is moved into
  // that frame. Measured 101.25 against a design of 100.00, with the origin at 0.10, gives 1.35.
  result.sectionMeasured.y = difference + result.origin.z;
  result.texts.designDifference = FormatVerticalDistance(std::abs(difference));
  LabelBySign(difference, kAboveDesign, kBelowDesign, result.texts.designLabel);
  // A point on the centreline itself has no grade to it, also where no tolerance makes it count as on it.
  if (std::abs(result.offset) >= onLine && result.offset != 0) {
    // Positive when the way to the centreline goes up. With the design at 100.00, the point at
    // 99.50 and an offset of -5, this is 0.50 / 5 * 100 = 10.00 per cent; the absolute offset
    // makes both sides read alike.
    result.texts.grade =
        FormatNumber((designElevation - measured.z) / std::abs(result.offset) * kPerCent, kGradeDecimals);
  } else {
    result.texts.grade = CrownText(difference);
  }
  // Puts the measured point in the preview window. The functions that follow only widen this box
  // by the sections, except on the centreline, where the sides are cut to their middle.
  result.viewBox.Extend(result.offset, result.sectionMeasured.y);
}

/// The outer edge of the template on the side, and how far the measured point lies above or below it.
void ShowTemplateEdge(CRoadRecord& road, const CLocation& measured, bool leftSide, StationOffsetResult& result) {
  const CRoadTemplate& roadTemplate = leftSide ? result.leftTemplate : result.rightTemplate;
  // The number of elements is also the number of the outermost break point, passed as negative for
  // the left side: four elements give -4 on the left and 4 on the right. Without elements there is
  // no edge, and templateEdge stays null.
  const int lastPoint = roadTemplate.GetSegmentCount();
  if (lastPoint == 0) return;
  // The last break point of the road as built there: widened, superelevated, and raised or lowered with the centreline
  // by an outer-edge rotation on either side.
  const std::optional<StationPoint> outerEdge =
      road.GetTemplatePointLocation(result.station, leftSide ? -lastPoint : lastPoint);
  if (!outerEdge) return;
  // Stored before the elevation test, so the edge is known also for a point measured without
  // elevation.
  result.templateEdge = outerEdge->location;
  if (!measured.HasPosition3D() || !IsSet(result.templateEdge.z)) return;
  const double difference = measured.z - result.templateEdge.z;
  result.texts.edgeDifference = FormatVerticalDistance(std::abs(difference));
  LabelBySign(difference, kAboveEdge, kBelowEdge, result.texts.edgeLabel);
}

/// The template, its element and the template difference of a point that lies within a template.
void ShowWithinTemplate(CRoadRecord& road, const CLocation& measured, double onLine, StationOffsetResult& result) {
  const double offset = result.offset;
  const bool right = offset >= onLine;
  const bool left = offset <= -onLine;
  // A point on the centreline belongs to neither template, so it gets no element, no template
  // difference and no edge. Its templateEdge therefore stays null, which also keeps
  // ComputeStationOffsetWithDitch from computing again.
  if (!right && !left) {
    result.side = PointSide::Centre;
    SectionViewBox other;
    if (result.rightSection) result.viewBox.ExtendByProfile(*result.rightSection);
    if (result.leftSection) other.ExtendByProfile(*result.leftSection);
    // The centreline lies between the two sides, each of which the box shows to its middle.
    result.viewBox.top = std::max(result.viewBox.top, other.top);
    result.viewBox.bottom = std::min(result.viewBox.bottom, other.bottom);
    // This has to come before the left limit is replaced, because it still needs the old one. A
    // right section from 0 to 8 and a left one from -6 to 0 give a window from -3 to 4.
    result.viewBox.right = (result.viewBox.left + result.viewBox.right) / 2;
    // Without a left section the other box is still empty, and its two opposite limits cancel to
    // 0.
    result.viewBox.left = (other.left + other.right) / 2;
    return;
  }
  result.side = right ? PointSide::Right : PointSide::Left;
  const CRoadTemplate& roadTemplate = right ? result.rightTemplate : result.leftTemplate;
  // Only a view; the result goes on owning the section. It is null for a template without
  // elements, and the template's name and element are then not shown.
  const CPolyRecord* section = right ? result.rightSection.get() : result.leftSection.get();
  if (section) {
    result.texts.roadTemplate = roadTemplate.GetName();
    const int index = ElementIndexAt(roadTemplate, std::abs(offset));
    // A point exactly on the outer edge has a design point but no element, since LocateOffset
    // leaves out an element's outer end. Its element text then stays at the placeholder. Otherwise
    // the shown number counts from one, so index 2 reads #3.
    if (index >= 0) {
      result.texts.element = roadTemplate.GetSegment(index)->GetName();
      result.texts.elementLabel = QString("%1(#%2):").arg(Text(kElementNumbered)).arg(index + 1);
    }
    result.viewBox.ExtendByProfile(*section);
  }
  // Both heights are in the section's frame, so their difference is the true one. Either can be
  // unset: the measured one without a centreline design, the design one where the side has no
  // section.
  if (measured.HasPosition3D() && IsSet(result.sectionMeasured.y) && IsSet(result.sectionDesign.y)) {
    const double difference = result.sectionMeasured.y - result.sectionDesign.y;
    result.texts.templateDifference = FormatVerticalDistance(std::abs(difference));
    LabelBySign(difference, kAboveTemplate, kBelowTemplate, result.texts.templateLabel);
  }
  ShowTemplateEdge(road, measured, left, result);
}

/// The texts of a point that lies beyond the templates, where only the centreline's design applies.
void ShowOutsideTemplate(CRoadRecord& road, const CLocation& measured, double onLine, StationOffsetResult& result) {
  // Beyond the templates the side reads Centre whatever the sign of the offset; the signed offset
  // and the label from ShowSide still tell left from right.
  result.side = PointSide::Centre;
  SectionViewBox other;
  if (result.rightSection) result.viewBox.ExtendByProfile(*result.rightSection);
  if (result.leftSection) other.ExtendByProfile(*result.leftSection);
  // Both sections are shown whole here, together with the measured point, so each limit is the
  // outermost of the two boxes. A side without a section has an empty box, which changes nothing.
  result.viewBox.top = std::max(result.viewBox.top, other.top);
  result.viewBox.bottom = std::min(result.viewBox.bottom, other.bottom);
  result.viewBox.left = std::min(result.viewBox.left, other.left);
  result.viewBox.right = std::max(result.viewBox.right, other.right);
  if (result.offset >= onLine) {
    result.texts.roadTemplate = result.rightTemplate.GetName();
    ShowTemplateEdge(road, measured, false, result);
  } else if (result.offset <= -onLine) {
    result.texts.roadTemplate = result.leftTemplate.GetName();
    const int index = ElementIndexAt(result.leftTemplate, std::abs(result.offset));
    if (index >= 0) result.texts.element = result.leftTemplate.GetSegment(index)->GetName();
    ShowTemplateEdge(road, measured, true, result);
  }
}

/// The cross sections at the station and, when the point falls within a template, its design point on them.
void ComputeCrossSection(CRoadRecord& road, const CLocation& measured, double onLine, StationOffsetResult& result) {
  // The templates at this station come back in the result along with the sections. The base at
  // zero makes the sections a local frame, with offsets across and heights relative to the
  // centreline.
  std::optional<CLegacyRoadRecord::CrossSections> sections =
      road.GetCrossSections(result.station, result.leftTemplate, result.rightTemplate, CLocation(0.0, 0.0, 0.0));
  if (!sections) return;
  // A point on the template's outer edge itself lies on the template.
  const std::optional<StationPoint> design =
      CLegacyRoadRecord::LocationOnCrossSections(*sections, result.leftTemplate, result.rightTemplate, result.offset);
  // The design point above is taken from these sections, so they may be moved into the result only
  // after it.
  result.leftSection = std::move(sections->left);
  result.rightSection = std::move(sections->right);
  result.origin = sections->base;
  // Only the offset is known yet; ShowDesignDifference supplies the height.
  result.sectionMeasured = CLocation(result.offset, kUnset, kUnset);
  const bool hasSection = result.offset < 0 ? result.leftSection != nullptr : result.rightSection != nullptr;
  // Needs the origin set above, and has to run before ShowWithinTemplate, which reads the measured
  // height it stores.
  ShowDesignDifference(measured, onLine, result);
  if (!design) {
    ShowOutsideTemplate(road, measured, onLine, result);
    return;
  }
  if (hasSection) {
    const double elevation = design->location.z;
    // The height goes into y, the upward axis of the drawing, as well as into z.
    result.sectionDesign = CLocation(result.offset, elevation, elevation);
  }
  ShowWithinTemplate(road, measured, onLine, result);
}

/// The side, the offset and where the point lies within its element.
void ShowSide(double offset, double onLine, StationOffsetFlavour flavour, StationOffsetResult& result) {
  const bool gnss = flavour == StationOffsetFlavour::Gnss;
  // Shows how far into its element the point lies, against the element's width. With elements 3.5
  // and 1.5 wide, an offset of 4.2 lies 0.7 into the second, so the text holds 0.7 and 1.5. Beyond
  // the last element the text stays empty.
  const auto position = [&](const CRoadTemplate& roadTemplate) {
    if (const std::optional<TemplateOffset> found = roadTemplate.LocateOffset(std::abs(offset))) {
      result.texts.elementPosition =
          QString(gnss ? "%1 / %2" : "%1/%2")
              .arg(FormatDistance(std::abs(found->offsetInSegment)), FormatDistance(std::abs(found->segmentWidth)));
    }
  };
  if (offset >= onLine) {
    position(result.rightTemplate);
    result.offset = offset;
    result.texts.sideLabel = Text(kRight);
  } else if (offset <= -onLine) {
    position(result.leftTemplate);
    result.offset = offset;
    result.texts.sideLabel = Text(kLeft);
  } else {
    // From here on a point within the tolerance counts as exactly on the centreline;
    // ComputeStationOffsetWithDitch relies on this 0 to leave such points out.
    result.offset = 0.0;
    result.texts.sideLabel = Text(kOnCentreline);
  }
  // An offset of -2.5 keeps its sign for the instrument and loses it for the receiver.
  result.texts.offset = FormatDistance(gnss ? std::abs(result.offset) : result.offset);
}

/// How far the point lies before or behind the cross section at the station: from the line square to the alignment
/// there, which runs through the measured point too, and stays a line when the measured point is on the centreline.
[[nodiscard]] std::optional<double> OffsetFromSectionLine(const CRoadRecord& road, const CLocation& point,
                                                          double station) {
  const std::optional<StationPoint> onAlignment = road.AlignmentPointAt(station);
  // No line can be drawn off the alignment, and the caller then passes over the point.
  if (!onAlignment) return std::nullopt;
  return onAlignment->DistanceAhead(point);
}

}  // namespace

void SectionViewBox::Extend(double offset, double elevation) {
  // An unset coordinate must not reach the minima and maxima, so the point is dropped whole.
  if (!IsSet(offset) || !IsSet(elevation)) return;
  top = std::max(top, elevation);
  bottom = std::min(bottom, elevation);
  left = std::min(left, offset);
  right = std::max(right, offset);
}

void SectionViewBox::ExtendByProfile(const CPolyRecord& section) {
  PlanExtents extents;
  section.AddProfileExtents(extents);
  if (extents.IsEmpty()) return;
  // In a profile's extents the easting holds the offset and the northing the elevation, so two
  // opposite corners widen the box to the full section.
  Extend(extents.minEasting, extents.minNorthing);
  Extend(extents.maxEasting, extents.maxNorthing);
}

void ResetStationOffsetTexts(StationOffsetTexts& texts) {
  // This clears additionalPoint as well. Since ComputeStationOffset starts with this reset, a
  // description of the nearest additional point has to be stored after the computation.
  texts = {};
  texts.station = texts.roadTemplate = texts.element = texts.offset = texts.alignmentElement = kNoValue;
  texts.templateDifference = texts.designDifference = texts.grade = texts.edgeDifference = kNoValue;
  texts.elevation = kNoValue;
  texts.elementLabel = Text(kElement);
  texts.sideLabel = Text(kNoSide);
  texts.templateLabel = Text(kToTemplate);
  texts.designLabel = Text(kToDesign);
  texts.gradeLabel = Text(kGradeToCentreline);
  texts.edgeLabel = Text(kToEdge);
}

// The station, the offset and the templates are not cleared here and are filled only as the
// computation gets to them. After a return of false they say nothing about this point.
bool ComputeStationOffset(CRoadRecord& road, const CLocation& measured, double onLine, StationOffsetResult& result,
                          StationOffsetFlavour flavour) {
  ResetStationOffsetTexts(result.texts);
  if (measured.HasPosition3D()) result.texts.elevation = FormatElevation(measured.z);
  result.side = PointSide::Centre;
  result.beyondEnds = false;
  result.leftSection.reset();
  result.rightSection.reset();
  result.leftDitchSection.reset();
  result.rightDitchSection.reset();
  result.origin = CLocation(0.0, 0.0, 0.0);
  result.templateEdge = CLocation::InitNull();
  result.sectionDesign = CLocation::InitNull();
  result.sectionMeasured = CLocation::InitNull();
  result.viewBox = {};

  const CPolyRecord& alignment = road.GetAlignment();
  const std::optional<Projection> projection = alignment.FindNearestPlace(measured);
  result.foot = projection ? projection->foot : CLocation::InitNull();
  // A projection without a segment lies on an extension of the alignment: station and offset are
  // still shown, but there is no cross section.
  result.beyondEnds = !projection || !projection->segment;
  // The receiver's screen takes the centreline's design from the profile alone: off the profile there is none.
  const bool profileOnly = flavour == StationOffsetFlavour::Gnss;
  // For the instrument, a place beyond the ends or outside the profile keeps the foot as
  // projected. For the receiver the branch is always taken, so a missing profile clears the foot
  // and the computation ends with false.
  if (projection && (profileOnly || (!result.beyondEnds && alignment.IsStationInProfile(projection->station)))) {
    const std::optional<ProfilePoint> profile = alignment.IsStationInProfile(projection->station)
                                                    ? alignment.ElevationAtStation(projection->station)
                                                    : std::nullopt;
    if (profile) {
      result.foot.z = profile->elevation;
    } else {
      result.foot = CLocation::InitNull();
    }
  }
  if (!result.foot.HasPosition()) return false;

  // A foot with a position implies a projection, because without one the foot was set to null.
  result.station = projection->station;
  result.offset = projection->offset;
  result.texts.alignmentElement = projection->segment ? projection->segment->GetTypeName() : Text(kBeyondEnds);
  result.texts.station = FormatStationWithZone(&road, result.station);
  if (!result.beyondEnds) ComputeCrossSection(road, measured, onLine, result);
  // Comes last because it uses the templates that ComputeCrossSection fills in and because it may
  // set the offset to 0, while the section needs the offset as projected.
  ShowSide(projection->offset, onLine, flavour, result);
  return true;
}

bool ComputeStationOffsetWithDitch(CRoadRecord& road, const CLocation& measured, double onLine,
                                   StationOffsetResult& result, StationOffsetFlavour flavour) {
  if (!ComputeStationOffset(road, measured, onLine, result, flavour)) return false;
  const auto hasDitch = [](const CRoadTemplate& roadTemplate) {
    // An unset width counts as a ditch too; the second computation then shows whether the section
    // gets longer.
    const double width = roadTemplate.GetCutDitchWidth();
    return !IsSet(width) || std::abs(width) >= kNoDitch;
  };
  // In cut means that the ground is above the template's outer edge: an edge at 100.0 and a point
  // at 100.4 qualify. Only elevations are compared, and an edge never found leaves z unset and
  // ends the work here.
  const bool inCut = result.offset != 0 && measured.HasPosition3D() && IsSet(result.templateEdge.z) &&
                     result.templateEdge.z < measured.z;
  if (!inCut || !(hasDitch(result.leftTemplate) || hasDitch(result.rightTemplate))) return true;
  // Taken out first, since the second computation resets the sections in the result.
  std::unique_ptr<CPolyRecord> left = std::move(result.leftSection);
  std::unique_ptr<CPolyRecord> right = std::move(result.rightSection);
  // The switch belongs to the road, not to this call, so it is turned off again before the outcome
  // is looked at. Otherwise a failed second pass would leave ditches in later computations.
  road.SetIncludeDitch(true);
  const bool computed = ComputeStationOffset(road, measured, onLine, result, flavour);
  road.SetIncludeDitch(false);
  if (!computed) return false;
  // The sections drawn are the template's; where the ditch made a side's section longer, that section is kept apart.
  const auto keepDitch = [](std::unique_ptr<CPolyRecord>& normal, std::unique_ptr<CPolyRecord>& computedSection,
                            std::unique_ptr<CPolyRecord>& ditch) {
    // A side with four elements and a ditch has five the second time, and 5 > 4 keeps that
    // section. A side without a ditch has equal counts, and its second section is dropped.
    if (normal && computedSection && computedSection->GetVerticalSegmentCount() > normal->GetVerticalSegmentCount()) {
      ditch = std::move(computedSection);
    }
    // Done for both outcomes, so the template's own section is back in its place, while the texts,
    // the edge and the view box remain those of the second pass.
    computedSection = std::move(normal);
  };
  keepDitch(left, result.leftSection, result.leftDitchSection);
  keepDitch(right, result.rightSection, result.rightDitchSection);
  return true;
}

std::optional<CLocation> LocateAdditionalPoint(const CRoadRecord& road, const CSurveyFileLnxAdditionalPoint& entry) {
  if (!IsSet(entry.m_Station) || !IsSet(entry.m_Offset)) return std::nullopt;
  const std::optional<StationPoint> onAlignment = road.AlignmentPointAt(entry.m_Station);
  if (!onAlignment) return std::nullopt;
  CLocation location = onAlignment->AtOffset(entry.m_Offset);
  // The point's own elevation replaces that of the alignment. It may be unset, and the point is
  // still placed.
  location.z = entry.m_Elevation;
  return location;
}

std::vector<AdditionalPoint> PlaceAdditionalPoints(const CRoadRecord& road) {
  std::vector<AdditionalPoint> points;
  const CSurveyFileRecordLnxRoad* data = road.GetLnxRecord();
  if (!data) return points;
  for (const CSurveyFileLnxAdditionalPoint& entry : data->m_additionalPoints) {
    // Points that cannot be placed are left out, so an index in this list need not match one in
    // the road's data.
    if (const std::optional<CLocation> location = LocateAdditionalPoint(road, entry)) {
      points.push_back({.location = *location, .code = entry.m_Code});
    }
  }
  return points;
}

QString DescribeNearestAdditionalPoint(const CRoadRecord& road, const CLocation& measured,
                                       const NearestPointSearch& search, std::vector<AdditionalPoint>& candidates) {
  candidates.clear();
  const CSurveyFileRecordLnxRoad* data = road.GetLnxRecord();
  if (!data || data->m_additionalPoints.empty() || !measured.HasPosition()) return {};
  struct Nearest {
    QString code;
    int hour = 0;
    double vertical = kUnset;
    QString label;
  };
  std::optional<Nearest> nearest;
  double best = std::numeric_limits<double>::max();
  for (const CSurveyFileLnxAdditionalPoint& entry : data->m_additionalPoints) {
    const std::optional<CLocation> point = LocateAdditionalPoint(road, entry);
    if (!point) continue;
    const Inverse3D inverse = measured.InverseTo3D(*point);
    const double distance = inverse.distance;
    // Written as negated comparisons so that a distance that is not a number is passed over as
    // well. At equal distance the point met first stays, and one at exactly 50 m is left out.
    if (!(distance < best) || !(distance < kFarthestAdditionalPoint)) continue;
    double sectionDistance = kUnset;
    // This filter comes before best is updated, so a close point away from the section cannot hide
    // a farther one that lies on it.
    if (IsSet(search.crossSectionStation)) {
      const std::optional<double> fromLine = OffsetFromSectionLine(road, *point, search.crossSectionStation);
      if (!fromLine) continue;
      if (IsSet(*fromLine) && std::abs(*fromLine) > kNearestToSection) continue;
      sectionDistance = *fromLine;
    }
    Nearest found{.code = entry.m_Code};
    if (IsSet(point->z) && measured.HasElevation()) {
      found.vertical = measured.z - point->z;
      found.label = Text(found.vertical <= 0 ? kMeasuredBelow : kMeasuredAbove);
    }
    // Hours run clockwise from the reference direction, and a half hour rounds up.
    const double hours = framework::mod2PI(search.referenceDirection - inverse.direction) / kHourAngle;
    // With the reference due north and the point due east, the angle between them is 90 degrees,
    // which gives 3 o'clock; 2.5 hours also give 3.
    found.hour = static_cast<int>(hours) + (hours - std::floor(hours) >= 0.5 ? 1 : 0);
    AdditionalPoint candidate{.location = *point, .code = entry.m_Code};
    // Only a point tied to a cross section carries its design offset, so an unset one tells the
    // preview not to draw it there.
    if (IsSet(sectionDistance)) {
      candidate.designOffset = entry.m_Offset;
      candidate.sectionDistance = sectionDistance;
    }
    // The list grows only when a nearer point turns up: distances of 30, 40 and 12 m leave the
    // first and the third in it.
    candidates.push_back(candidate);
    nearest = found;
    best = distance;
  }
  if (!nearest) return {};
  const QString start = QString("'%1' %2%3 %4:%5")
                            .arg(nearest->code)
                            .arg(nearest->hour)
                            .arg(Text(kOClock), Text(kDistance), FormatDistance(best));
  // The height part is added only when both the additional point and the measured point have an
  // elevation.
  if (!IsSet(nearest->vertical)) return start;
  return start + QString(" %1:%2").arg(nearest->label, FormatVerticalDistance(std::abs(nearest->vertical)));
}

}  // namespace corvane
