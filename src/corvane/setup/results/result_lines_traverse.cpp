// Reports on the shots of a total station, once they are stored.
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/feature_code_info.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/results/ground_values.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kZenithAngle{1214};
constexpr TextId kAngleRight{1376};
constexpr TextId kHorizontalDistance{1699};
constexpr TextId kSlopeDistance{2063};
constexpr TextId kDescription{2065};
constexpr TextId kAzimuth{2338};
constexpr TextId kGround{2383};
constexpr TextId kVerticalDistance{2805};
constexpr TextId kCheckShot{2807};
constexpr TextId kPoint{2950};
constexpr TextId kShot{3929};
constexpr TextId kAverage{4974};
constexpr TextId kCodes{4987};
constexpr TextId kElevation{5929};
constexpr TextId kAveragedPoint{6797};
constexpr TextId kDifferences{6812};
constexpr TextId kKnownLessMeasured{6813};

// Ground values may come without settings, and the angle is then labelled as an angle right, as it
// is when true azimuths are off.
TextId HorizontalAngleLabel(const GroundValues& ground) {
  const CSettings* settings = ground.Settings();
  return settings && settings->m_surveying.trueAz ? kAzimuth : kAngleRight;
}

// Goes by what the shot was asked to measure, not by whether a distance value is present.
bool HasDistance(const CShotData& shot) {
  return shot.Wants(kShotSlopeDistance);
}

// Known less observed, so 105.20 known and 105.23 observed give -0.03. If either is unset the
// result is unset too, which keeps the marker value out of the arithmetic.
double Difference(double known, double observed) {
  return IsSet(known) && IsSet(observed) ? known - observed : kUnset;
}

}  // namespace

// A point without a name gets no title. When both flags are set, the check shot takes precedence
// over averaging.
void ResultLines::AddShotTitleLine(const CPointRecord& point, const CNewTrssPoint& builder) {
  if (point.GetName().isEmpty()) return;
  const TextId title =
      builder.m_storeAsCheckShot ? kCheckShot : (builder.m_averageWithExistingPoint ? kAveragedPoint : kPoint);
  AddNamedObjectLine(title, &point);
}

void ResultLines::AddDescriptionAndCodesLines(const CPointRecord& point) {
  if (!point.GetDescription().isEmpty()) AddLine(kDescription, point.GetDescription());
  const QString codes = point.GetCodesText();
  if (!codes.isEmpty()) AddLine(LoadResourceString(kCodes) + ':', codes);
}

// Each ordinate is compared on its own, so a missing height leaves the horizontal differences
// intact.
void ResultLines::AddCheckDifferenceLines(const CPointRecord& point, const CLocation& observed) {
  const CLocation known = point.GetGridLocation();
  AddCoordinateDifferenceLines(Difference(known.x, observed.x), Difference(known.y, observed.y),
                               Difference(known.z, observed.z));
}

// Shows the reduced angles and distance, and adds nothing for a null shot. The slope distance
// appears only if the shot asked for one.
void ResultLines::AddShotAngleLines(const CShotData* shot) {
  if (!shot) return;
  AddAngleLine(HorizontalAngleLabel(GetGroundValues()), shot->m_reducedHorizontalAngle);
  AddAngleLine(kZenithAngle, shot->m_reducedZenithAngle);
  if (HasDistance(*shot)) AddDistanceLine3(kSlopeDistance, shot->m_reducedSlopeDistance);
}

// Puts the shot's angles first and the point after them. A check shot leaves out the elevation
// line and ends with the differences between the stored point and the observed location; any other
// shot stops after the codes.
void ResultLines::AddTraversePointLines(const CPointRecord& point, const CNewTrssPoint& builder,
                                        const CLocation& observed) {
  AddShotAngleLines(&builder.m_shot);
  if (!builder.m_storeAsCheckShot && point.HasElevation()) AddConvertedDistanceLine(kElevation, point.GetElevation());
  AddShotTitleLine(point, builder);
  AddDescriptionAndCodesLines(point);
  if (!builder.m_storeAsCheckShot) return;
  AddBlankLine();
  AddCheckDifferenceLines(point, observed);
}

// Reads everything from the builder, so it needs no point record. The title follows the same
// precedence as AddShotTitleLine, but is added even when the name is empty.
void ResultLines::AddTrssPreviewLines(const CNewTrssPoint& builder, bool withShot) {
  const TextId title =
      builder.m_storeAsCheckShot ? kCheckShot : (builder.m_averageWithExistingPoint ? kAveragedPoint : kPoint);
  AddLine(title, builder.m_name);
  if (!builder.m_description.isEmpty()) AddLine(kDescription, builder.m_description);
  if (const QStringList codes = UserCodesOf(builder.m_attributes); !codes.isEmpty())
    AddLine(LoadResourceString(kCodes) + ':', codes.join(' '));
  if (withShot) AddShotAngleLines(&builder.m_shot);
}

// The caller chooses between reduced and raw angles and slope distance, which lets both
// observation reports share these lines. The horizontal, ground and vertical distances come from
// the shot itself and are the same in either report.
void ResultLines::AddShotDistanceLines(const CShotData& shot, double horizontalAngle, double zenithAngle,
                                       double slopeDistance) {
  AddAngleLine(HorizontalAngleLabel(GetGroundValues()), horizontalAngle);
  AddAngleLine(kZenithAngle, zenithAngle);
  if (!HasDistance(shot)) return;
  AddDistanceLine3(kSlopeDistance, slopeDistance);
  AddDistanceLine(kHorizontalDistance, shot.m_horizontalDistance);
  // The ground distance gets a line of its own only when a scale applies.
  if (HasScale()) {
    AddDistanceLine(LoadResourceString(kGround) + ' ' + LoadResourceString(kHorizontalDistance),
                    shot.m_groundHorizontalDistance);
  }
  AddDistanceLine2(kVerticalDistance, shot.m_verticalDistance);
}

// The checks run in the same order as in the title, so the body matches it: a check shot shows
// differences only, an averaged point shows its coordinates, the differences and then the single
// shot, and a plain point shows its coordinates. The compact form drops just the blank line before
// the shot's distances.
void ResultLines::AddTraverseObservationReport(const CPointRecord& point, const CNewTrssPoint& builder,
                                               const CLocation& observed, bool compact) {
  AddShotTitleLine(point, builder);
  const CShotData& shot = builder.m_shot;
  if (builder.m_storeAsCheckShot) {
    AddDescriptionAndCodesLines(point);
    AddBlankLine();
    AddCheckDifferenceLines(point, observed);
  } else if (builder.m_averageWithExistingPoint) {
    AddDescriptionAndCodesLines(point);
    AddBlankLine();
    AddLine(kAverage);
    AddCoordinatesLines({}, point.GetGridLocation(), /*colon=*/true);
    AddLine(kDifferences, LoadResourceString(kKnownLessMeasured));
    // The known side here is the point's grid location, the same one listed under the average
    // heading, so the differences tell how far this shot lies from it.
    AddCheckDifferenceLines(point, observed);
    AddBlankLine();
    AddLine(kShot);
    AddCoordinatesLines(QStringLiteral(" "), observed, /*colon=*/true);
  } else {
    AddCoordinatesLines({}, point.GetGridLocation(), /*colon=*/true);
    AddDescriptionAndCodesLines(point);
  }
  if (!compact) AddBlankLine();
  AddShotDistanceLines(shot, shot.m_reducedHorizontalAngle, shot.m_reducedZenithAngle, shot.m_reducedSlopeDistance);
}

// Passes on the angles and slope distance before reduction. Neither coordinates nor differences
// are shown, even for a check shot or an averaged point; the title alone tells these apart.
void ResultLines::AddRawTraverseObservationReport(const CPointRecord& point, const CNewTrssPoint& builder,
                                                  bool compact) {
  AddShotTitleLine(point, builder);
  AddDescriptionAndCodesLines(point);
  if (!compact) AddBlankLine();
  const CShotData& shot = builder.m_shot;
  AddShotDistanceLines(shot, shot.m_horizontalAngle, shot.m_zenithAngle, shot.m_slopeDistance);
}

}  // namespace corvane
