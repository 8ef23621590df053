/*
 * Decides how a job's points follow when one coordinate system record replaces another, then runs
 * the point lists through the conversion. Evaluate compares the two records, files the difference
 * as a horizontal and a vertical case, and turns both into rule flags in m_dwFlags. ReadjustList
 * applies those flags to each point, drops the points that the rules refuse and converts the rest.
 * Records and mode have to be set before Evaluate, because the grid holds are derived from them
 * and the setters do not refresh them. The summaries and counts read the same cases and points.
 */
#include <algorithm>

#include "corvane/coordsys/calibration/readjust_transformer.h"
#include "corvane/coordsys/system_tolerances.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

using platform::IsSet;
using Flag = ReadjustFlag;
using Rule = ReadjustRule;
using Case = ReadjustCase;

// Notes that the rules leave on a point, except kRecordNotSet, which takes the place of a missing
// record's name in a summary.
constexpr TextId kCalibrationPointHeld{17014};
constexpr TextId kRecordNotSet{17018};
constexpr TextId kCalibrationHeldHorizontally{17068};
constexpr TextId kCalibrationHeldVertically{17069};
constexpr TextId kGroundScaleNote{17073};
constexpr TextId kInvalidKind{17074};
constexpr TextId kInvalidTargetKind{17086};
constexpr TextId kGridHeldHorizontally{17087};
constexpr TextId kGridHeldVertically{17210};
constexpr TextId kPointHeld{17088};

// The sentences from which Summary picks one for each case.
constexpr TextId kForcedChangeTo{17089};
constexpr TextId kChangedFromTo{17160};
constexpr TextId kAdjustmentChanged{17161};
constexpr TextId kGroundScaleChanged{17162};
constexpr TextId kGroundScaleChangedFull{17163};
constexpr TextId kForcedChangeB{17169};
constexpr TextId kForcedChangeA{17170};
constexpr TextId kNothingChanged{17171};

/// The bit of the kinds of datums that stand without a projection.
constexpr std::uint32_t kDatumKindBit = 0x200;
// The modes exclude each other, so the setters clear all three bits before setting one.
constexpr ReadjustRules kModes = Rule::ChangedOnlyMode | Rule::StandardMode | Rule::FullMode;
/// What every evaluation works out afresh.
constexpr ReadjustRules kEvaluatedRules = Rule::HoldGridHorizontal | Rule::HoldGridVertical | Rule::HorizontalReadjust |
                                          Rule::VerticalReadjust | Rule::HoldCalibrationHorizontal |
                                          Rule::HoldCalibrationVertical | Rule::HoldCalibrationPoints |
                                          Rule::HoldCurrentLayer;

bool IsDatumKind(const CMorwickProjectionRecord& record) {
  return (static_cast<std::uint32_t>(record.GetKind()) & kDatumKindBit) != 0;
}

// The elevation is not asked for, whereas a geodetic position needs its height as well.
bool HasGridPosition(const CGeoCalcConvertPoint& point) {
  return IsSet(point.m_dNorth) && IsSet(point.m_dEast);
}

// True for the cases in which marked points can keep their coordinates: the system is the same, or
// only its adjustment differs.
bool IsHoldingOrAdjusted(Case which) {
  return which == Case::Unchanged || which == Case::AdjustmentOnly;
}

}  // namespace

CProjectionReadjustTransformerRules::CProjectionReadjustTransformerRules() : m_dwFlags(Rule::StandardMode) {}

// Clears every flag, ComputeFactors included, and leaves the changed-only mode rather than the
// constructor's standard mode. A caller who wants another mode has to set it again.
void CProjectionReadjustTransformerRules::Reset() {
  ReleaseOldRecord();
  ReleaseNewRecord();
  m_points.clear();
  m_morePoints.clear();
  m_dwFlags = Rule::ChangedOnlyMode;
  m_nHorizontalCase = Case::NotEvaluated;
  m_nVerticalCase = Case::NotEvaluated;
}

// The cases and flags go on describing the previous records until Evaluate runs again.
bool CProjectionReadjustTransformerRules::SetOldRecord(const CMorwickProjectionRecord& record) {
  ReleaseOldRecord();
  m_oldRecord = record;
  return m_oldRecord.HasRecord();
}

void CProjectionReadjustTransformerRules::ReleaseOldRecord() {
  m_oldRecord.ReleaseRecord();
}

bool CProjectionReadjustTransformerRules::SetNewRecord(const CMorwickProjectionRecord& record) {
  ReleaseNewRecord();
  m_newRecord = record;
  return m_newRecord.HasRecord();
}

void CProjectionReadjustTransformerRules::ReleaseNewRecord() {
  m_newRecord.ReleaseRecord();
}

// A missing record on either side is accepted and simply stays released; only a record that cannot
// be taken over makes this fail. The mode must already be chosen, since the evaluation at the end
// reads it.
bool CProjectionReadjustTransformerRules::Setup(const CMorwickProjectionRecord& oldRecord,
                                                const CMorwickProjectionRecord& newRecord) {
  ReleaseOldRecord();
  ReleaseNewRecord();
  if (oldRecord.HasRecord() && !SetOldRecord(oldRecord)) return false;
  if (newRecord.HasRecord() && !SetNewRecord(newRecord)) {
    ReleaseOldRecord();
    ReleaseNewRecord();
    return false;
  }
  return Evaluate(ReadjustEvaluation::Standard);
}

// The list owns the point. The reference outlives growth of the list, but not Reset, nor a
// ReadjustList run that drops the point.
CGeoCalcConvertPoint& CProjectionReadjustTransformerRules::AddPoint(std::unique_ptr<CGeoCalcConvertPoint> point) {
  return *m_points.emplace_back(std::move(point));
}

// Tests run from the smallest difference to the largest, and the first that fits wins. With no
// record on either side the case is Unchanged even in a forced evaluation.
Case CProjectionReadjustTransformerRules::EvaluateHorizontalCase() const {
  if (!m_oldRecord.HasRecord() && !m_newRecord.HasRecord()) return Case::Unchanged;
  if (Has(Rule::ForcedChangeA) || Has(Rule::ForcedChangeB)) return Case::Forced;
  const bool oldFull = IsFullSystem(m_oldRecord);
  const bool newFull = IsFullSystem(m_newRecord);
  if (oldFull && newFull) {
    // Names, geoid and vertical part are left out, so a change in those alone is no horizontal
    // change.
    const RecordComparison horizontalOnly{.names = false, .geoid = false, .horizontal = true, .vertical = false};
    if (m_oldRecord.IsEquivalent(m_newRecord, horizontalOnly)) return Case::Unchanged;
    if (!IsDatumKind(m_oldRecord) && !IsDatumKind(m_newRecord) && m_oldRecord.DiffersOnlyInGroundScale(m_newRecord)) {
      return Case::GroundScale;
    }
    if (m_oldRecord.DiffersOnlyInAdjustment(m_newRecord)) return Case::AdjustmentOnly;
    return Case::Changed;
  }
  // Gaining or losing a full system is a change; with none on either side there is nothing to
  // convert between.
  return oldFull != newFull ? Case::Changed : Case::Unchanged;
}

Case CProjectionReadjustTransformerRules::EvaluateVerticalCase() const {
  if (Has(Rule::ForcedChangeA) || Has(Rule::ForcedChangeB)) return Case::Forced;
  const bool oldFull = IsFullSystem(m_oldRecord);
  const bool newFull = IsFullSystem(m_newRecord);
  if (!oldFull && !newFull) return Case::Unchanged;
  if (oldFull != newFull) {
    const CMorwickProjectionRecord& full = oldFull ? m_oldRecord : m_newRecord;
    // When only one side is a full system, heights are affected only if that system has a geoid or
    // a vertical adjustment.
    return full.HasGeoid() || full.HasVerticalAdjustment() ? Case::Changed : Case::Unchanged;
  }
  const bool oldGeoid = m_oldRecord.HasGeoid();
  const bool newGeoid = m_newRecord.HasGeoid();
  if (oldGeoid && newGeoid) {
    // Names that differ only in case are the same geoid, and the sites then decide.
    if (!EqualsIgnoringCase(m_oldRecord.GetGeoidName(), m_newRecord.GetGeoidName())) return Case::Changed;
    const SiteEquivalence site = m_oldRecord.IsEquivalentSite(m_newRecord);
    if (site.equivalent) return Case::Unchanged;
    return site.heightsAffected ? Case::AdjustmentOnly : Case::Changed;
  }
  // Here at most one side has a geoid, so a difference means that it was gained or lost.
  if (oldGeoid != newGeoid) return Case::Changed;
  return m_oldRecord.DiffersOnlyInHorizontalAdjustment(m_newRecord) ? Case::AdjustmentOnly : Case::Unchanged;
}

// Works in a fixed order: the forced flags first, because both case methods read them, then the
// cases, and last the rules that follow from the cases. It always returns true.
bool CProjectionReadjustTransformerRules::Evaluate(ReadjustEvaluation mode) {
  m_dwFlags.setFlag(Rule::ForcedChangeA, mode == ReadjustEvaluation::ForcedA);
  m_dwFlags.setFlag(Rule::ForcedChangeB, mode == ReadjustEvaluation::ForcedB);
  m_nHorizontalCase = EvaluateHorizontalCase();
  m_nVerticalCase = EvaluateVerticalCase();
  // Without this, holds and readjust bits of an earlier evaluation would survive into this one.
  m_dwFlags &= ~kEvaluatedRules;

  switch (m_nHorizontalCase) {
    case Case::GroundScale:
      m_dwFlags |= Rule::HorizontalReadjust;
      break;
    case Case::Forced:
    case Case::Changed:
    case Case::AdjustmentOnly:
      m_dwFlags |= Rule::HorizontalReadjust;
      m_dwFlags.setFlag(Rule::HoldGridHorizontal, !WantsHorizontal());
      break;
    default:
      break;
  }
  if (m_nVerticalCase == Case::Forced || m_nVerticalCase == Case::Changed || m_nVerticalCase == Case::AdjustmentOnly) {
    m_dwFlags |= Rule::VerticalReadjust;
    m_dwFlags.setFlag(Rule::HoldGridVertical, !WantsVertical());
  }
  // A change of adjustment alone keeps calibration points in place in that direction, as they are
  // what the adjustment was fitted to.
  m_dwFlags.setFlag(Rule::HoldCalibrationHorizontal, m_nHorizontalCase == Case::AdjustmentOnly);
  m_dwFlags.setFlag(Rule::HoldCalibrationVertical, m_nVerticalCase == Case::AdjustmentOnly);
  // Both directions have to agree before a marked point is held as a whole. Horizontal
  // AdjustmentOnly with vertical Changed leaves this false, and only the horizontal hold above
  // applies.
  const bool holdsMarkedPoints = IsHoldingOrAdjusted(m_nHorizontalCase) && IsHoldingOrAdjusted(m_nVerticalCase);
  m_dwFlags.setFlag(Rule::HoldCalibrationPoints, holdsMarkedPoints);
  m_dwFlags.setFlag(Rule::HoldCurrentLayer, holdsMarkedPoints);

  const bool horizontal = WantsHorizontal();
  const bool vertical = WantsVertical();
  if (!horizontal && !vertical) return true;
  // This overrides the grid holds set above. In standard mode with horizontal AdjustmentOnly and
  // vertical Unchanged, horizontal is not wanted and vertical is: a Standard evaluation holds the
  // grid horizontally only, and an Opposite one vertically only. Forced evaluations keep the holds
  // from above.
  if (mode == ReadjustEvaluation::Standard || mode == ReadjustEvaluation::Opposite) {
    const bool hold = mode == ReadjustEvaluation::Standard;
    m_dwFlags.setFlag(Rule::HoldGridHorizontal, hold ? !horizontal : horizontal);
    m_dwFlags.setFlag(Rule::HoldGridVertical, hold ? !vertical : vertical);
  }
  return true;
}

bool CProjectionReadjustTransformerRules::IsGroundScaleOnly() const {
  return !IsFullMode() && m_nHorizontalCase == Case::GroundScale;
}

// Switching off always leads to the changed-only mode, even if the full mode was the one in force.
void CProjectionReadjustTransformerRules::SetStandardMode(bool on) {
  m_dwFlags &= ~kModes;
  m_dwFlags |= on ? Rule::StandardMode : Rule::ChangedOnlyMode;
}

void CProjectionReadjustTransformerRules::SetFullMode(bool on) {
  m_dwFlags &= ~kModes;
  m_dwFlags |= on ? Rule::FullMode : Rule::ChangedOnlyMode;
}

// The cases stay as they are, so in full mode an Unchanged case still counts as readjusted in
// ReadjustOn.
void CProjectionReadjustTransformerRules::ClearReadjust() {
  m_dwFlags &= ~ReadjustRules(Rule::HorizontalReadjust | Rule::VerticalReadjust);
}

// An Unchanged case has no readjust bit, so the full mode alone decides. The other cases need the
// new record and the bit that Evaluate set.
bool CProjectionReadjustTransformerRules::ReadjustOn(Case which, Rule readjust) const {
  if (which == Case::Unchanged) return IsFullMode();
  return m_newRecord.HasRecord() && Has(readjust);
}

bool CProjectionReadjustTransformerRules::HorizontalReadjustOn() const {
  return ReadjustOn(m_nHorizontalCase, Rule::HorizontalReadjust);
}

bool CProjectionReadjustTransformerRules::VerticalReadjustOn() const {
  return ReadjustOn(m_nVerticalCase, Rule::VerticalReadjust);
}

// Tells whether grid coordinates may be recomputed in this case; Evaluate turns the answer into
// the grid holds. Of the two forced evaluations only ForcedB says yes.
bool CProjectionReadjustTransformerRules::Wants(Case which) const {
  switch (which) {
    case Case::Unchanged:
      return IsStandardMode() || IsFullMode();
    case Case::Forced:
      return Has(Rule::ForcedChangeB);
    case Case::Changed:
      // With an old record a change is wanted in every mode; without one, the changed-only mode
      // declines.
      return m_oldRecord.HasRecord() || IsStandardMode() || IsFullMode();
    case Case::AdjustmentOnly:
    case Case::GroundScale:
      return IsFullMode();
    default:
      return false;
  }
}

bool CProjectionReadjustTransformerRules::WantsHorizontal() const {
  return Wants(m_nHorizontalCase);
}

bool CProjectionReadjustTransformerRules::WantsVertical() const {
  // A change of the ground scale is a horizontal matter.
  return m_nVerticalCase != Case::GroundScale && Wants(m_nVerticalCase);
}

bool CProjectionReadjustTransformerRules::ComputesFactors() const {
  return Has(Rule::ComputeFactors) && (m_nHorizontalCase != Case::AdjustmentOnly || IsFullMode());
}

// Goes by the readjust bits alone, without asking for a new record.
bool CProjectionReadjustTransformerRules::HasReadjustWork() const {
  return (Has(Rule::HorizontalReadjust) || Has(Rule::VerticalReadjust)) && (!m_points.empty() || !m_morePoints.empty());
}

// Stricter than HasReadjustWork: both cases must be evaluated and at least one must differ. In
// full mode with nothing changed this is false, although the readjust questions say yes.
bool CProjectionReadjustTransformerRules::HasWork() const {
  return !IsNotEvaluated() && !IsUnchanged() && (HorizontalReadjustOn() || VerticalReadjustOn()) &&
         (!m_points.empty() || !m_morePoints.empty());
}

// One localization record on either side is enough, but a WGS 1984 datum on either side rules it
// out.
bool CProjectionReadjustTransformerRules::IsLocalization() const {
  const auto isWgs84 = [](const CMorwickProjectionRecord& record) {
    return record.GetKind() == components::RecordKind::Wgs84Datum;
  };
  return !isWgs84(m_oldRecord) && !isWgs84(m_newRecord) &&
         (m_oldRecord.IsLocalizationModeRecord() || m_newRecord.IsLocalizationModeRecord());
}

// Sets the point's readjust flags and kinds, then takes flags away again for each hold that
// applies. False tells ReadjustList to drop the point from its list.
bool CProjectionReadjustTransformerRules::ApplyPointRules(CGeoCalcConvertPoint& point) const {
  const bool geodetic = point.HasGeodeticPosition();
  point.SetFlag(Flag::HorizontalReadjust, HorizontalReadjustOn() && (geodetic || HasGridPosition(point)));
  point.SetFlag(Flag::VerticalReadjust, VerticalReadjustOn() && (geodetic || IsSet(point.m_dElevation)));

  // The full mode returns before the holds below, so exclusion, layer and calibration marks do not
  // stop a point here.
  if (IsFullMode()) {
    if (point.m_nSourceKind == CGeoCalcConvertPoint::kNoKind || point.m_nTargetKind == CGeoCalcConvertPoint::kNoKind) {
      // The point stays in the list so that its error can be shown.
      point.SetError(LoadResourceString(kInvalidKind) + ' ' + LoadResourceString(kInvalidTargetKind));
      return true;
    }
    // Both directions must be held for the grid to count as held. In full mode an Opposite
    // evaluation with unforced cases sets both holds, and points with a grid source are then
    // dropped.
    const bool holdsGrid = Has(Rule::HoldGridHorizontal) && Has(Rule::HoldGridVertical);
    if (!IsDatumKind(m_oldRecord) && point.m_nSourceKind == CGeoCalcConvertPoint::kWgs84 && !holdsGrid) {
      point.m_nSourceKind = CGeoCalcConvertPoint::kGrid;
    } else if (point.m_nSourceKind == CGeoCalcConvertPoint::kGrid && holdsGrid) {
      return false;
    }
    point.m_nTargetKind = m_nFullModeTargetKind;
    return true;
  }

  // ForcedB turns the direction round, from the grid to WGS 1984, whatever kinds the point had.
  // Otherwise only missing kinds are filled in.
  if (Has(Rule::ForcedChangeB)) {
    point.m_nSourceKind = CGeoCalcConvertPoint::kGrid;
    point.m_nTargetKind = CGeoCalcConvertPoint::kWgs84;
  } else {
    if (point.m_nSourceKind == CGeoCalcConvertPoint::kNoKind) {
      // A point with latitude and longitude but no height is taken from the grid.
      point.m_nSourceKind = geodetic ? CGeoCalcConvertPoint::kWgs84 : CGeoCalcConvertPoint::kGrid;
    }
    if (point.m_nTargetKind == CGeoCalcConvertPoint::kNoKind) point.m_nTargetKind = CGeoCalcConvertPoint::kGrid;
  }

  const auto hold = [&point](bool horizontal, bool vertical, TextId note) {
    if (horizontal) point.SetFlag(Flag::HorizontalReadjust, false);
    if (vertical) point.SetFlag(Flag::VerticalReadjust, false);
    point.AddMessage(LoadResourceString(note));
  };
  // These points are held entirely, and returning here leaves them with a single note.
  if (point.HasFlag(Flag::Excluded) || (point.HasFlag(Flag::OnCurrentLayer) && Has(Rule::HoldCurrentLayer))) {
    hold(true, true, kPointHeld);
    return true;
  }
  if (point.HasFlag(Flag::Calibration)) {
    if (Has(Rule::HoldCalibrationPoints)) {
      hold(true, true, kCalibrationPointHeld);
    } else {
      if (point.HasFlag(Flag::CalibrationHorizontal) && Has(Rule::HoldCalibrationHorizontal)) {
        hold(true, false, kCalibrationHeldHorizontally);
      }
      if (point.HasFlag(Flag::CalibrationVertical) && Has(Rule::HoldCalibrationVertical)) {
        hold(false, true, kCalibrationHeldVertically);
      }
    }
  }
  // A point with only grid coordinates has no geodetic position to recompute the grid from, so it
  // keeps its values. Its note joins that of a calibration hold, if there was one.
  if (Has(Rule::HoldGridHorizontal) && !geodetic) hold(true, false, kGridHeldHorizontally);
  if (Has(Rule::HoldGridVertical) && !geodetic) hold(false, true, kGridHeldVertically);
  return true;
}

// The counterpart of ApplyPointRules for a change of ground scale. It never drops a point, and
// apart from exclusion its holds touch the height only, because the plane coordinates have to
// follow the new scale.
void CProjectionReadjustTransformerRules::ApplyGroundScaleRules(CGeoCalcConvertPoint& point) const {
  const auto hold = [&point](bool horizontal, TextId note) {
    if (horizontal) point.SetFlag(Flag::HorizontalReadjust, false);
    point.SetFlag(Flag::VerticalReadjust, false);
    point.AddMessage(LoadResourceString(note));
  };
  if (point.HasFlag(Flag::Excluded)) {
    hold(true, kPointHeld);
    return;
  }
  const bool geodetic = point.HasGeodeticPosition();
  point.SetFlag(Flag::HorizontalReadjust, geodetic || HasGridPosition(point));
  point.SetFlag(Flag::VerticalReadjust, m_nVerticalCase != Case::Unchanged);
  point.m_nSourceKind = geodetic ? CGeoCalcConvertPoint::kWgs84 : CGeoCalcConvertPoint::kGrid;
  point.m_nTargetKind = CGeoCalcConvertPoint::kGrid;
  point.AddMessage(LoadResourceString(kGroundScaleNote));

  // With the vertical case Unchanged the height flag is already off, so no note about held heights
  // is wanted.
  if (!VerticalReadjustOn()) return;
  if (point.HasFlag(Flag::OnCurrentLayer) && Has(Rule::HoldCurrentLayer)) {
    hold(false, kPointHeld);
    return;
  }
  // With vertical AdjustmentOnly a vertical calibration point keeps its height while its easting
  // and northing still follow the scale.
  if (point.HasFlag(Flag::Calibration) && point.HasFlag(Flag::CalibrationVertical) &&
      (Has(Rule::HoldCalibrationVertical) || Has(Rule::HoldCalibrationPoints))) {
    hold(false, kCalibrationHeldVertically);
  }
  if (Has(Rule::HoldGridVertical) && !geodetic) hold(false, kGridHeldVertically);
}

// Fails before touching any point when nothing was evaluated or there is no new record. Otherwise
// the rules run over the whole list first, so that only the remaining points are converted.
bool CProjectionReadjustTransformerRules::ReadjustList(ReadjustPointList& points) {
  if (IsNotEvaluated() || !m_newRecord.HasRecord()) return false;
  const CWaitCursor wait;
  const bool groundScale = IsGroundScaleOnly();
  std::erase_if(points, [&](std::unique_ptr<CGeoCalcConvertPoint>& point) {
    // Clears the notes and error of an earlier run, which would otherwise pile up or keep
    // withholding the results.
    point->ClearMessages();
    if (groundScale) {
      ApplyGroundScaleRules(*point);
      return false;
    }
    return !ApplyPointRules(*point);
  });
  if (groundScale) return ReadjustGroundScale(points);
  bool allConverted = true;
  // ConvertPoint stands before the && so that the remaining points are still converted after one
  // fails.
  for (const auto& point : points) allConverted = ConvertPoint(*point) && allConverted;
  return allConverted;
}

// Both lists are run before the results are combined, so a failure in the first does not skip the
// second.
bool CProjectionReadjustTransformerRules::ReadjustPoints() {
  const bool first = ReadjustList(m_points);
  const bool more = ReadjustList(m_morePoints);
  return first && more;
}

// Flagged points without results count as changed, so the number is meaningful only after the
// conversion. A point that moved both ways is counted here and in CountVerticalChanges.
int CProjectionReadjustTransformerRules::CountHorizontalChanges() const {
  const auto changed = [](const auto& point) { return point->HorizontalChanged(); };
  return static_cast<int>(std::ranges::count_if(m_points, changed) + std::ranges::count_if(m_morePoints, changed));
}

int CProjectionReadjustTransformerRules::CountVerticalChanges() const {
  const auto changed = [](const auto& point) { return point->VerticalChanged(); };
  return static_cast<int>(std::ranges::count_if(m_points, changed) + std::ranges::count_if(m_morePoints, changed));
}

bool CProjectionReadjustTransformerRules::HasGeodeticPoint(const ReadjustPointList& points) {
  return std::ranges::any_of(points, [](const auto& point) { return point->HasGeodeticPosition(); });
}

// Updates the first point in m_points whose name matches regardless of case; m_morePoints is not
// searched. Unset coordinates keep the stored values, while the four flags are always overwritten.
// Readjust flags and results stay until the next run.
bool CProjectionReadjustTransformerRules::UpdatePoint(const QString& name, double easting, double northing,
                                                      double elevation, bool calibration, bool horizontal,
                                                      bool vertical, bool onCurrentLayer) {
  const auto found =
      std::ranges::find_if(m_points, [&name](const auto& point) { return EqualsIgnoringCase(point->m_strName, name); });
  if (found == m_points.end()) return false;
  CGeoCalcConvertPoint& point = **found;
  if (IsSet(easting)) point.m_dEast = easting;
  if (IsSet(northing)) point.m_dNorth = northing;
  if (IsSet(elevation)) point.m_dElevation = elevation;
  point.SetFlag(Flag::Calibration, calibration);
  point.SetFlag(Flag::CalibrationHorizontal, horizontal);
  point.SetFlag(Flag::CalibrationVertical, vertical);
  point.SetFlag(Flag::OnCurrentLayer, onCurrentLayer);
  return true;
}

bool CProjectionReadjustTransformerRules::IsHorizontalInStandardMode() const {
  return m_nHorizontalCase != Case::NotEvaluated && IsStandardMode();
}

bool CProjectionReadjustTransformerRules::IsVerticalInStandardMode() const {
  return m_nVerticalCase != Case::NotEvaluated && m_nVerticalCase != Case::GroundScale && IsStandardMode();
}

// One direction without a case is enough to count as not evaluated, whereas IsUnchanged needs both
// directions unchanged.
bool CProjectionReadjustTransformerRules::IsNotEvaluated() const {
  return m_nHorizontalCase == Case::NotEvaluated || m_nVerticalCase == Case::NotEvaluated;
}

bool CProjectionReadjustTransformerRules::IsUnchanged() const {
  return m_nHorizontalCase == Case::Unchanged && m_nVerticalCase == Case::Unchanged;
}

// A missing record gives a text that says so, but a record without a geoid gives an empty string
// when the geoid name is asked for.
QString CProjectionReadjustTransformerRules::QuotedName(const CMorwickProjectionRecord& record, bool geoidName) {
  if (!record.HasRecord()) return LoadResourceString(kRecordNotSet);
  if (!geoidName) return record.GetName();
  return record.HasGeoid() ? record.GetGeoidName() : QString();
}

// Words one case for the user. The geoidNames switch marks the vertical summary, which names
// geoids where the horizontal one names systems. A case not yet evaluated gives an empty string.
QString CProjectionReadjustTransformerRules::Summary(Case which, bool geoidNames) const {
  switch (which) {
    case Case::Unchanged:
      return LoadResourceString(kNothingChanged);
    case Case::Forced:
      if (Has(Rule::ForcedChangeB)) return LoadResourceString(kForcedChangeB);
      if (Has(Rule::ForcedChangeA)) return LoadResourceString(kForcedChangeA);
      return FormatResourceStringValue(kForcedChangeTo, QuotedName(m_newRecord, geoidNames));
    case Case::Changed:
      return FormatResourceStringValue(kChangedFromTo, QuotedName(m_oldRecord, geoidNames),
                                       QuotedName(m_newRecord, geoidNames));
    case Case::AdjustmentOnly:
      return LoadResourceString(kAdjustmentChanged);
    case Case::GroundScale:
      // Only the horizontal summary has a separate sentence for the full mode.
      return LoadResourceString(!geoidNames && IsFullMode() ? kGroundScaleChangedFull : kGroundScaleChanged);
    default:
      return {};
  }
}

QString CProjectionReadjustTransformerRules::GetHorizontalSummary() const {
  return Summary(m_nHorizontalCase, false);
}

QString CProjectionReadjustTransformerRules::GetVerticalSummary() const {
  return Summary(m_nVerticalCase, true);
}

}  // namespace corvane
