/*
 * Turns one receiver measurement into an observation record for the job. MakeGnssObservation first
 * settles which antenna record applies, then lets either MakeVector or MakePosition create the
 * record, and last fills what both kinds share: antenna, survey method, classification and quality
 * figures. The two conversion functions map the receiver's solution and the kind of point to the
 * values that the job stores.
 */
#include "corvane/document/gnss_observation.h"

#include <algorithm>

#include "corvane/setup/gnss_setup.h"
#include "corvane/setup/setup_values.h"

namespace corvane {
namespace {

// Two codes that receivers report and that have no name of their own in SolutionType.
constexpr SolutionType kOtherCodeSolution{6};
constexpr SolutionType kWaasSolution{7};

// The base record is dereferenced at once, so the setup must be complete before this is called;
// MakeGnssObservation checks that.
std::unique_ptr<GnssObservationRecord> MakeVector(const CBaseLineRecord& baseline, const GnssSetup& setup) {
  auto vector = std::make_unique<CSurveyFileRecordGpsObservation>();
  vector->m_GpsBase = setup.GetBaseRecord()->GetId();
  vector->m_DeltaX = baseline.m_delta.x;
  vector->m_DeltaY = baseline.m_delta.y;
  vector->m_DeltaZ = baseline.m_delta.z;
  vector->m_PostProcessFlags.setFlag(PostProcessFlag::PostProcess, setup.HasRoverNote());
  vector->m_ErrorScale = baseline.m_varianceFactor;
  // The covariances are matched by position alone: the variances xx, yy, zz first, then xy, xz,
  // yz. A change of order on one side would still compile and would store values under the wrong
  // axes.
  std::tie(vector->m_VCVxx, vector->m_VCVyy, vector->m_VCVzz, vector->m_VCVxy, vector->m_VCVxz, vector->m_VCVyz) =
      std::tuple_cat(baseline.m_covariance);
  return vector;
}

std::unique_ptr<GnssObservationRecord> MakePosition(const LatLngHt& mark, const CSurveyFileRecordGpsAntenna* antenna) {
  auto position = std::make_unique<CSurveyFileRecordGpsObservationCoordinate>();
  position->m_Latitude = mark.latitude;
  position->m_Longitude = mark.longitude;
  position->m_Height = mark.height;
  if (antenna) {
    const HeightOfTarget phaseCentre(antenna->m_Measured, antenna->m_PhaseCenterOffset, antenna->m_SlantRadius);
    // Raises the mark's height to the antenna: a mark at 100.0 under an antenna height of 2.0 is
    // stored as 102.0. An unset antenna height adds nothing.
    position->m_Height += ZeroIfUnset(phaseCentre.GetHeight());
  }
  return position;
}

void FillQuality(const CRtkPositionOutputData& measurement, GnssObservationRecord& record) {
  const CQualityControl& quality = measurement.m_qualityControl;
  record.m_HorizontalPrecision = measurement.m_horizontalPrecision;
  record.m_VerticalPrecision = measurement.m_verticalPrecision;
  // A negative count becomes 0 first, since the cast to 16 unsigned bits would turn -1 into 65535.
  record.m_MinimumSvsTracked = static_cast<std::uint16_t>(std::max(quality.m_minimumSatellites, 0));
  // For each of the three DOP values, the figure from quality control wins, and the measurement's
  // own is the fallback when that one is unset.
  record.m_MaximumPdop = IsSet(quality.m_pdop) ? quality.m_pdop : measurement.m_pdop;
  record.m_MaximumHdop = IsSet(quality.m_hdop) ? quality.m_hdop : measurement.m_hdop;
  record.m_MaximumVdop = IsSet(quality.m_vdop) ? quality.m_vdop : measurement.m_vdop;
  record.m_ScalarRms = quality.m_rmsMillicycles;
  record.m_PositionsInSolution = quality.m_epochCount;
  record.m_GpsStartWeek = quality.m_startWeek;
  record.m_GpsStartSecond = quality.m_startSeconds;
  record.m_GpsEndWeek = quality.m_stopWeek;
  record.m_GpsEndSecond = quality.m_stopSeconds;
  record.m_LevelTiltX = measurement.m_tilt[0];
  record.m_LevelTiltY = measurement.m_tilt[1];
}

}  // namespace

GnssSurveyMethod ToStoredSurveyMethod(SolutionType solution) {
  // Without these two checks both codes would reach the default below and be stored as None.
  if (solution == kOtherCodeSolution) return GnssSurveyMethod::Code;
  if (solution == kWaasSolution) return GnssSurveyMethod::Waas;
  switch (solution) {
    case SolutionType::Autonomous:
      return GnssSurveyMethod::Autonomous;
    case SolutionType::Differential:
    case SolutionType::CodeDifferential:
    case SolutionType::Sbas:
      return GnssSurveyMethod::Code;
    case SolutionType::Float:
    case SolutionType::WideLaneFixed:
      return GnssSurveyMethod::Float;
    case SolutionType::Fixed:
      return GnssSurveyMethod::Fixed;
    case SolutionType::NetworkFloat:
      return GnssSurveyMethod::NetworkFloat;
    case SolutionType::NetworkFixed:
      return GnssSurveyMethod::NetworkFixed;
    case SolutionType::CorrectionService:
      return GnssSurveyMethod::Nvq;
    default:
      return GnssSurveyMethod::None;
  }
}

GnssClassification ToStoredGnssClassification(GnssPointKind kind) {
  if (kind == GnssPointKind::Check) return GnssClassification::Check;
  return kind == GnssPointKind::Stakeout ? GnssClassification::Stakeout : GnssClassification::Normal;
}

std::unique_ptr<GnssObservationRecord> MakeGnssObservation(const CRtkPositionOutputData& measurement,
                                                           GnssPointKind kind, GnssSetup& setup, bool isPostProcessed) {
  const CSurveyFileRecordGpsAntenna* antenna =
      isPostProcessed ? setup.GetGnssStaticAntennaRecord() : setup.GetGnssRoverAntennaRecord();
  // A missing antenna record stops the measurement only when the rover setup is complete. With an
  // incomplete one the record is still made, without an antenna id and, for a position, with the
  // mark's height unchanged.
  if (!antenna && setup.IsGnssRoverSetupComplete()) return nullptr;

  const bool isVector = measurement.m_baseline.IsBaselineValid() && setup.IsGnssSetupComplete();
  std::unique_ptr record =
      isVector ? MakeVector(measurement.m_baseline, setup) : MakePosition(measurement.m_position, antenna);
  if (antenna) record->m_RoverAntenna = antenna->GetId();
  record->m_SurveyMethod = ToStoredSurveyMethod(measurement.m_solutionType);
  record->m_Classification = ToStoredGnssClassification(kind);
  FillQuality(measurement, *record);
  return record;
}

}  // namespace corvane
