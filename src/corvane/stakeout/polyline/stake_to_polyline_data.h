#pragma once

#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/stakeout/polyline/stake_line.h"
#include "instruments/shot_data.h"

namespace corvane {

/// The values of staking to a polyline that every page and the solution share; the wizard holds them.
struct StakeToPolylineValues {
  CLocation m_rodLocation = CLocation::InitNull();
  CLocation m_lastShotLocation = CLocation::InitNull();
  CLocation m_linePoint = CLocation::InitNull();  ///< The rod's foot on the line, with the line's elevation.
  CStakeLine m_stakeLine;
  double m_lineStation = 0;
  bool m_leftOfLine = false;
};

/// A page's view of those values, with its own solution and the guidance map's radii. Metres.
class CStakeToPolylineBaseData {
 public:
  explicit CStakeToPolylineBaseData(StakeToPolylineValues& values);
  virtual ~CStakeToPolylineBaseData() = default;
  CStakeToPolylineBaseData(const CStakeToPolylineBaseData&) = delete;
  CStakeToPolylineBaseData& operator=(const CStakeToPolylineBaseData&) = delete;

  /// Forgets the rod, its line point and the solution.
  virtual void Reset();

  int m_sideCode = 0;  ///< 0 on the line, 1 right of it, 2 left.
  double m_offsetFromLine = kUnset;
  double m_rodElevation = kUnset;
  double m_lineElevation = kUnset;
  StakeToPolylineValues& m_values;
  double m_farRadius;   ///< 3 m, or 10 feet.
  double m_nearRadius;  ///< 0.3 m, or 1 foot.
};

/// With the conventional wizard's shot.
class CStakeToPolylineGunData : public CStakeToPolylineBaseData {
 public:
  CStakeToPolylineGunData(StakeToPolylineValues& values, CShotData& shot)
      : CStakeToPolylineBaseData(values), m_shot(shot) {}

  void Reset() override;

  CShotData& m_shot;
};

/// With the GNSS wizard's builder of the staked point, which keeps its own prompts.
class CStakeToPolylineGpsData : public CStakeToPolylineBaseData {
 public:
  CStakeToPolylineGpsData(StakeToPolylineValues& values, CNewGpsStakeoutLinePoint& stakePoint)
      : CStakeToPolylineBaseData(values), m_stakePoint(stakePoint) {}

  void Reset() override;

  CNewGpsStakeoutLinePoint& m_stakePoint;
};

}  // namespace corvane
