#pragma once

#include <vector>

#include <QString>

#include "corvane/core/location.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/stakeout/wizard/stake_target.h"
#include "instruments/shot_data.h"
#include "platform/unset.h"
#include "rtk/records/output_data.h"

namespace corvane {

/// The values that the pages of one point slope staking run share: the hinge, the slope section through it and
/// the measured rod positions reduced into that section. Angles are radians counter-clockwise from grid east,
/// lengths metres; a slope is horizontal run per unit of rise or fall.
struct PointSlopeValues {
  /// The GNSS stake is built for the job.
  explicit PointSlopeValues(const CJobFileDoc& job) : m_gnssPoint(job) {}

  // The design, set by the setup page; it survives a reset of the measured state.
  QString m_designPointName;
  CLocation m_designLocation = CLocation::InitNull();
  double m_slopeDirection = 0;
  double m_cutSlope = 0;
  double m_fillSlope = 0;

  // The measured state.
  CLocation m_currentPosition = CLocation::InitNull();
  /// x is the signed horizontal distance from the hinge along the slope direction, y the rod's elevation.
  CLocation m_sectionPosition = CLocation::InitNull();
  CLocation m_previousPosition = CLocation::InitNull();  ///< The earlier of the two distinct positions remembered.
  CLocation m_lastPosition = CLocation::InitNull();      ///< The later of them.
  CLocation m_trackedPosition = CLocation::InitNull();   ///< A live position while tracking; not a measurement.
  CLocation m_trackedSection = CLocation::InitNull();
  double m_lineOffset = 0;  ///< Positive left of the slope line, looking from the hinge along the slope.
  double m_lineAngle = 0;
  double m_referenceDistance = 0;
  bool m_solutionValid = false;
  StakeTargetRecord m_result;
  std::vector<CLocation> m_sectionHistory;

  // The last measurement of a conventional or robotic run.
  instruments::CShotData m_shotData;

  // The last accepted or occupied position of a GNSS run, the staked point's builder, and the name under which an
  // occupation stored its measurement (empty when none did).
  rtk::CRtkPositionOutputData m_gnssPosition;
  CNewGpsStakeoutPoint m_gnssPoint;
  QString m_presetPointName;
};

/// A page's access to the point slope values of its wizard, which it borrows.
class CPointSlopeStakingBaseData {
 public:
  explicit CPointSlopeStakingBaseData(PointSlopeValues& values) : m_values(values) {}
  virtual ~CPointSlopeStakingBaseData() = default;

  [[nodiscard]] PointSlopeValues& Values() { return m_values; }
  [[nodiscard]] const PointSlopeValues& Values() const { return m_values; }

  /// A default description of a stored point: the caption with the hinge's name.
  [[nodiscard]] QString FormatDescription(const QString& caption) const;
  /// Forgets the measured positions and the solution; the design stays.
  virtual void Reset();
  /// The rod position when the last solution can be staked; otherwise unset and false.
  [[nodiscard]] bool GetStakedPosition(CLocation& location) const;

 protected:
  [[nodiscard]] virtual bool HasStakeableMeasurement() const { return true; }

 private:
  PointSlopeValues& m_values;
};

/// The access of a conventional or robotic run, which stakes with the shot of its last measurement.
class CPointSlopeStakingGunData : public CPointSlopeStakingBaseData {
 public:
  using CPointSlopeStakingBaseData::CPointSlopeStakingBaseData;

  [[nodiscard]] instruments::CShotData& ShotData() { return Values().m_shotData; }
  void Reset() override;
  /// The rod position with a copy of the shot; the shot is invalidated when nothing can be staked.
  [[nodiscard]] bool GetStakedPosition(CLocation& location, instruments::CShotData& shot) const;

 protected:
  [[nodiscard]] bool HasStakeableMeasurement() const override;
};

/// The access of a GNSS run, which stakes the position that was accepted or occupied last.
class CPointSlopeStakingGpsData : public CPointSlopeStakingBaseData {
 public:
  using CPointSlopeStakingBaseData::CPointSlopeStakingBaseData;

  [[nodiscard]] rtk::CRtkPositionOutputData& GnssPosition() { return Values().m_gnssPosition; }
  [[nodiscard]] CNewGpsStakeoutPoint& GnssPoint() { return Values().m_gnssPoint; }
  [[nodiscard]] QString& PresetPointName() { return Values().m_presetPointName; }
  void Reset() override;

 protected:
  /// Any position but none at all.
  [[nodiscard]] bool HasStakeableMeasurement() const override;
};

}  // namespace corvane
