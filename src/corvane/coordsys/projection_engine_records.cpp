/*
 * Carries the engine's primary record and modes into job and survey file records, and hands out
 * records for work on zones and calibrations. Most methods report through the engine's error
 * state, by ClearError, Fail or ResultFrom. A primary record that cannot be converted for a job or
 * survey file is not kept: ResetRecords runs before the failure is returned.
 */
#include <cmath>

#include "corvane/coordsys/projection_engine.h"
#include "corvane/coordsys/records/job_record_conversion.h"

namespace corvane {

namespace {

/// The option of a job record that no database record has given one.
constexpr std::uint16_t kDefaultJobOption = 1;
/// Marks a zone group of a localization in the screens' record.
constexpr auto kLocalizationGroupSuffix = "_5";

}  // namespace

bool CProjectionEngine::FillJobProjectionRecord(CCvanProjectionRecord& job) {
  job.SetDefaults();
  std::uint16_t option = m_primary.HasRecord() ? m_primary.m_wRecordOption : kDefaultJobOption;
  const auto setModes = [&] {
    // Set to a map projection even when the engine is in a localization, which shows in this
    // record only by the suffix on the zone group name.
    job.m_wHvnProjectionH = HorizontalProjectionMode::MapProjection;
    job.m_wHvnProjectionV = static_cast<VerticalProjectionMode>(m_verticalMode);
  };
  // Needed for the return without a record just below, which hands the job defaults, these modes
  // and the default option.
  setModes();
  if (!m_primary.HasRecord()) {
    job.SetOption(option);
    return ClearError();
  }
  // This refusal leaves the engine's records in place, unlike the failed copy below, which resets
  // them.
  if (m_primary.HasRtdReference()) return Fail(ProjectionErrorKind::RecordNotCopiedToJob);
  if (!m_primary.IsZoneOrSite() || Failed(CopyToJobRecord(m_primary, job))) {
    ResetRecords();
    return Fail(ProjectionErrorKind::RecordNotBuilt);
  }
  // The copy carries the record's own modes; the job's are the engine's.
  setModes();
  if (m_primary.m_bRecordFlag) option |= CCvanProjectionRecord::kMapRecordFlag;
  if (m_horizontalMode == static_cast<int>(HorizontalProjectionMode::Localization)) {
    // Has to follow the copy, which brings the record's own values: a group "Site" becomes
    // "Site_5".
    job.m_strZoneGroupName += kLocalizationGroupSuffix;
  }
  job.SetOption(option);
  return ClearError();
}

// The modes, and with a record its option and flag, are written before the copy is tried, so after
// a false return the target is partly filled.
bool CProjectionEngine::StoreToProjectionRecord(CSurveyFileRecordProjection& record) {
  record.m_horizontalProjectionMode = static_cast<HorizontalProjectionMode>(m_horizontalMode);
  record.m_verticalProjectionMode = static_cast<VerticalProjectionMode>(m_verticalMode);
  if (!m_primary.HasRecord()) {
    // The engine's own orientation flags are written only when there is no primary record to copy
    // from.
    record.m_flags.setFlag(ProjectionFlag::SouthAzimuth, m_bSouthAzimuth);
    record.m_flags.setFlag(ProjectionFlag::SouthGrid, m_bSouthGrid);
    record.m_flags.setFlag(ProjectionFlag::WestGrid, m_bWestGrid);
    return ClearError();
  }
  // The unsigned option keeps its 16 bits but not its sign: 40000 is stored as -25536, and a
  // reader has to cast it back.
  record.m_option = static_cast<std::int16_t>(m_primary.m_wRecordOption);
  record.m_flags.setFlag(ProjectionFlag::DatabaseRecordFlag, m_primary.m_bRecordFlag);
  if (m_primary.IsZoneOrSite() && Succeeded(CopyToJobFileRecord(m_primary, record))) return ClearError();
  ResetRecords();
  return Fail(ProjectionErrorKind::RecordNotBuilt);
}

// Outside a localization, or without withLocalization, this is the primary record as it stands.
// Otherwise it is rebuilt from the inner record, or empty while the localization has no
// adjustment, so callers must test HasRecord.
CMorwickProjectionRecord CProjectionEngine::GetProjectionRecord(bool withLocalization) const {
  if (m_horizontalMode != static_cast<int>(HorizontalProjectionMode::Localization) || !withLocalization) {
    return m_primary;
  }
  return HasLocalizationAdjustment() ? CMorwickProjectionRecord(m_primary.GetRecord()) : CMorwickProjectionRecord();
}

bool CProjectionEngine::GetSecondaryZoneRecords(CMorwickProjectionRecord& first, CMorwickProjectionRecord& second) {
  if (!m_secondary.HasRecord()) return Fail();
  first = m_secondary.GetZoneRecord();
  second = m_secondary.GetZoneRecord();
  return first.HasRecord() && second.HasRecord() ? ClearError() : Fail();
}

bool CProjectionEngine::DropVerticalAdjustment() {
  // False here means there was nothing to drop, and the error state is left as it was.
  if (!m_primary.HasVerticalAdjustment()) return false;
  return ResultFrom(m_primary.ClearVerticalAdjustment());
}

bool CProjectionEngine::SetGroundParameters(const geodesy::GroundSetup& ground) {
  // Ground parameters are refused in a localization before the primary record is touched; removing
  // them follows the same rule.
  if (m_horizontalMode == static_cast<int>(HorizontalProjectionMode::Localization)) return Fail();
  return ResultFrom(m_primary.SetGroundSetup(ground));
}

bool CProjectionEngine::RemoveGroundParameters() {
  if (m_horizontalMode == static_cast<int>(HorizontalProjectionMode::Localization)) return Fail();
  return ResultFrom(m_primary.ClearGroundSetup());
}

std::optional<Coordinates> CProjectionEngine::GetLocalizationOrigin() {
  const auto zone = m_horizontalMode == static_cast<int>(HorizontalProjectionMode::Localization) && HasRecord()
                        ? m_primary.GetZoneParameters(GridFileCheck::Off)
                        : std::nullopt;
  if (!zone) {
    Fail();
    return std::nullopt;
  }
  ClearError();
  // Turns the zone's scale into the height that causes it, h = N·k − N, as GetGroundHeightOffset
  // does. On the equator N is 6378137 m, so a scale of 1.0001 gives about 637.8 m, and a scale of
  // 1 gives 0. The latitude is in radians.
  const double radius = PrimeVerticalRadiusWgs84(std::sin(zone->latitude));
  return Coordinates{zone->latitude, zone->longitude, radius * zone->scaleFactor - radius};
}

// Each output gets its own GetZoneRecord call. CalibrateOnPoint relies on the pair: it reads the
// names from the first and sets the new adjustments in the second. On failure either output may
// already have been replaced.
bool CProjectionEngine::GetZoneRecords(CMorwickProjectionRecord& first, CMorwickProjectionRecord& second) {
  if (!m_primary.HasRecord()) return Fail();
  first = m_primary.GetZoneRecord();
  second = m_primary.GetZoneRecord();
  return first.HasRecord() && second.HasRecord() ? ClearError() : Fail();
}

}  // namespace corvane
