/*
 * Clears the measured state of a point slope run and decides whether its last solution can be
 * staked. The base class asks for a valid solution and a 3D rod position, then for the virtual
 * HasStakeableMeasurement, through which a gun run demands a shot distance and a GNSS run a
 * position. Each derived Reset runs the base one first and then drops its own measurement.
 */
#include "corvane/stakeout/slope/point_slope_values.h"

#include "platform/resources.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr TextId kDescriptionOfHinge{4248};

}  // namespace

QString CPointSlopeStakingBaseData::FormatDescription(const QString& caption) const {
  return platform::Format(LoadResource(kDescriptionOfHinge), caption, m_values.m_designPointName);
}

void CPointSlopeStakingBaseData::Reset() {
  for (CLocation* location : {&m_values.m_currentPosition, &m_values.m_trackedPosition, &m_values.m_previousPosition,
                              &m_values.m_lastPosition, &m_values.m_trackedSection, &m_values.m_sectionPosition}) {
    location->SetNull();
  }
  m_values.m_solutionValid = false;
  m_values.m_sectionHistory.clear();
}

bool CPointSlopeStakingBaseData::GetStakedPosition(CLocation& location) const {
  if (m_values.m_solutionValid && m_values.m_currentPosition.HasPosition3D() && HasStakeableMeasurement()) {
    location = m_values.m_currentPosition;
    return true;
  }
  location.SetNull();
  return false;
}

void CPointSlopeStakingGunData::Reset() {
  CPointSlopeStakingBaseData::Reset();
  ShotData().Invalidate();
}

bool CPointSlopeStakingGunData::HasStakeableMeasurement() const {
  const double distance = Values().m_shotData.m_reducedSlopeDistance;
  // A distance of zero is refused like an unset one.
  return IsSet(distance) && distance > 0;
}

bool CPointSlopeStakingGunData::GetStakedPosition(CLocation& location, instruments::CShotData& shot) const {
  // The qualified name picks the one-argument form that this overload hides; its check still
  // reaches the gun's HasStakeableMeasurement.
  if (!CPointSlopeStakingBaseData::GetStakedPosition(location)) {
    shot.Invalidate();
    return false;
  }
  shot = Values().m_shotData;
  return true;
}

void CPointSlopeStakingGpsData::Reset() {
  CPointSlopeStakingBaseData::Reset();
  Values().m_gnssPosition.InitData();
  // A new builder for the same job replaces the old one, so nothing entered for the previous point
  // carries over.
  Values().m_gnssPoint = CNewGpsStakeoutPoint(Values().m_gnssPoint.GetJob());
  Values().m_presetPointName.clear();
}

bool CPointSlopeStakingGpsData::HasStakeableMeasurement() const {
  return Values().m_gnssPosition.m_solutionType != rtk::SolutionType::NoPosition;
}

}  // namespace corvane
