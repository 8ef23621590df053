/*
 * Relates one measured position to a design surface and a centre line and turns the outcome into
 * display texts. SolveSurface has to run once m_measured is set and before BuildTexts, which only
 * formats the stored design elevation and cut or fill. The centre line is different: BuildTexts
 * solves it itself. A solve that fails resets its own results, so numbers of an earlier position
 * do not linger.
 */
#include "corvane/stakeout/surface/surface_stake_solution.h"

#include <cmath>

#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/number_format.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/settings/settings.h"
#include "corvane/surfaces/dtm.h"
#include "instruments/shot_data.h"
#include "platform/resources.h"

namespace corvane {
namespace {

constexpr TextId kFill{1408};
constexpr TextId kCut{1729};
constexpr TextId kRightOfLine{3871};
constexpr TextId kLeftOfLine{3959};
constexpr TextId kGnssRightOfLine{2652};
constexpr TextId kGnssLeftOfLine{2971};
constexpr TextId kOnLine{2506};
constexpr TextId kNoFootPoint{1575};
constexpr TextId kBeyondTheLine{1796};

/// Below this the surface and the ground are level.
constexpr double kLevel = 0.001;

// The two labels are left out, because they hold a wording rather than a value; BuildTexts gives
// them their defaults.
void SetAllUnset(SurfaceStakeTexts& texts) {
  const QString unset = FormatUnset();
  for (QString* text : {&texts.horizontalAngle, &texts.zenith, &texts.slopeDistance, &texts.firstCoordinate,
                        &texts.secondCoordinate, &texts.measuredElevation, &texts.designElevation, &texts.cutFill,
                        &texts.station, &texts.offset, &texts.segmentKind}) {
    *text = unset;
  }
}

// The sign goes into the label and the text shows the size: -0.25 reads as 0.25 with the cut
// label, 0.25 as the same figure with the fill label. Unset and level values keep the fill label
// set first.
void SetCutFillTexts(double cutFill, SurfaceStakeTexts& texts) {
  texts.cutFillLabel = LoadResource(kFill);
  if (!IsSet(cutFill)) {
    texts.cutFill = FormatVerticalDistance(kUnset, kWithUnit);
  } else if (std::abs(cutFill) < kLevel) {
    // A literal zero keeps a small negative such as -0.0004 from being formatted with its sign.
    texts.cutFill = FormatVerticalDistance(0.0, kWithUnit);
  } else if (cutFill < 0) {
    texts.cutFill = FormatVerticalDistance(-cutFill, kWithUnit);
    texts.cutFillLabel = LoadResource(kCut);
  } else {
    texts.cutFill = FormatVerticalDistance(cutFill, kWithUnit);
  }
}

// Positive offsets lie right of the line. With a tolerance of 0.05, -0.12 reads as 0.12 left,
// while 0.03 counts as on the line and shows no distance. An offset equal to the tolerance is
// already off the line.
void SetOffsetTexts(double offset, SurfaceStakePage page, SurfaceStakeTexts& texts) {
  const bool gnss = page == SurfaceStakePage::Gnss;
  const double tolerance = GetSettings().m_stake.GetLineTolerance();
  if (offset >= tolerance) {
    texts.offset = FormatDistance(offset, kWithUnit);
    texts.offsetLabel = LoadResource(gnss ? kGnssRightOfLine : kRightOfLine);
  } else if (offset <= -tolerance) {
    texts.offset = FormatDistance(-offset, kWithUnit);
    texts.offsetLabel = LoadResource(gnss ? kGnssLeftOfLine : kLeftOfLine);
  } else {
    texts.offset = FormatDistance(kUnset);
    texts.offsetLabel = LoadResource(kOnLine);
  }
}

}  // namespace

bool IsCentreLineInUse(const CPolyRecord* line) {
  return line && line->GetPointCount() > 0;
}

void CStakeDTMSolution::Clear() {
  m_measured = CLocation::InitNull();
  m_designElevation = m_cutFill = kUnset;
  m_triangle = nullptr;
  ClearCentreLine();
}

bool CStakeDTMSolution::SolveSurface(const CDtm* surface) {
  // The surface writes into locals, so the members change only once the lookup has succeeded.
  double elevation = kUnset;
  const DTM_TRIANGLE* triangle = nullptr;
  if (surface && m_measured.HasPosition() && surface->GetElevation(m_measured, &elevation, &triangle)) {
    m_designElevation = elevation;
    // A position without an elevation still gets its design elevation, but no cut or fill. With
    // design 102.50 and measured 102.20 the result is 0.30, a fill.
    m_cutFill = m_measured.HasElevation() ? elevation - m_measured.z : kUnset;
    m_triangle = triangle;
    return true;
  }
  m_designElevation = m_cutFill = kUnset;
  m_triangle = nullptr;
  return false;
}

void CStakeDTMSolution::SolveCentreLine(const CPolyRecord& line) {
  // Clearing first means that both early returns below leave no foot, station or offset of the
  // previous position.
  ClearCentreLine();
  if (!m_measured.HasPosition()) return;
  const std::optional<Projection> projection = line.FindNearestPlace(m_measured);
  if (!projection || !projection->foot.HasPosition()) return;
  m_foot = projection->foot;
  m_station = projection->station;
  m_offset = projection->offset;
  m_segment = projection->segment;
}

void CStakeDTMSolution::ClearCentreLine() {
  m_foot = CLocation::InitNull();
  m_station = m_offset = kUnset;
  m_segment = nullptr;
}

SurfaceStakeTexts CStakeDTMSolution::BuildTexts(const instruments::CShotData* shot, const CPolyRecord* centreLine,
                                                SurfaceStakePage page) {
  SurfaceStakeTexts texts;
  SetAllUnset(texts);
  texts.offsetLabel = LoadResource(kRightOfLine);
  texts.cutFillLabel = LoadResource(kFill);
  // Without a position the default labels stand beside unset texts.
  if (!m_measured.HasPosition()) return texts;

  if (shot) {
    texts.horizontalAngle = FormatAngle(shot->m_reducedHorizontalAngle, kSettingsDecimals);
    texts.zenith = FormatAngleDefault(shot->m_reducedZenithAngle);
    texts.slopeDistance = FormatOffsetDistance(shot->m_reducedSlopeDistance, kWithUnit);
  }
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  // For a position with x 500 and y 2000, the first coordinate is 500 in the two east-first orders
  // and 2000 in the others.
  const bool eastingFirst =
      order == CoordinateDisplayOrder::EastNorth || order == CoordinateDisplayOrder::EastNorthByAxis;
  texts.firstCoordinate = FormatCoordinate(eastingFirst ? m_measured.x : m_measured.y, kWithUnit);
  texts.secondCoordinate = FormatCoordinate(eastingFirst ? m_measured.y : m_measured.x, kWithUnit);
  texts.measuredElevation = FormatElevation(m_measured.z, kWithUnit);
  texts.designElevation = FormatElevation(m_designElevation, kWithUnit);
  // Where no foot is found the label still follows the sign of what is shown.
  SetCutFillTexts(m_cutFill, texts);

  if (!IsCentreLineInUse(centreLine)) {
    // A line that is no longer in use must not leave its last station and offset in the solution.
    ClearCentreLine();
    return texts;
  }
  SolveCentreLine(*centreLine);
  // SolveCentreLine returns nothing, so the foot tells whether it succeeded. The message takes the
  // label's place while station and offset stay unset.
  if (!m_foot.HasPosition()) {
    texts.offsetLabel = LoadResource(kNoFootPoint);
    return texts;
  }
  texts.station = FormatStation(m_station);
  texts.segmentKind = m_segment ? m_segment->GetTypeName() : LoadResource(kBeyondTheLine);
  SetOffsetTexts(m_offset, page, texts);
  return texts;
}

}  // namespace corvane
