/*
 * Fixes the guidance map's radii from the survey units at construction and clears a page's rod
 * state on reset. The derived resets run the base one first, then clear the wizard's own object
 * through its reference, so other holders see the change.
 */
#include "corvane/stakeout/polyline/stake_to_polyline_data.h"

#include "corvane/core/units.h"
#include "corvane/settings/settings.h"

namespace corvane {
namespace {

constexpr double kFarRadius = 3;
constexpr double kNearRadius = 0.3;
constexpr double kFarFeet = 10;
constexpr double kNearFeet = 1;

}  // namespace

CStakeToPolylineBaseData::CStakeToPolylineBaseData(StakeToPolylineValues& values) : m_values(values) {
  const double footInMetres = MetresPerUnit(GetSettings().GetSurveyUnits());
  const bool feet = GetSettings().GetSurveyUnits() != DistanceUnit::Metres;
  m_farRadius = feet ? kFarFeet * footInMetres : kFarRadius;
  m_nearRadius = feet ? kNearFeet * footInMetres : kNearRadius;
}

void CStakeToPolylineBaseData::Reset() {
  // The stake line is kept, so the next rod can be solved against it.
  m_values.m_rodLocation = m_values.m_lastShotLocation = m_values.m_linePoint = CLocation::InitNull();
  m_offsetFromLine = m_rodElevation = m_lineElevation = kUnset;
}

void CStakeToPolylineGunData::Reset() {
  CStakeToPolylineBaseData::Reset();
  m_shot.Invalidate();
}

void CStakeToPolylineGpsData::Reset() {
  CStakeToPolylineBaseData::Reset();
  m_stakePoint = CNewGpsStakeoutLinePoint(m_stakePoint.GetJob());
  // Set after the assignment, which replaces the whole builder and keeps only its job.
  m_stakePoint.m_kind = GnssPointKind::Stakeout;
}

}  // namespace corvane
