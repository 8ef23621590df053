#pragma once

#include "corvane/stakeout/ui/gnss/stake_gun_gps.h"
#include "corvane/stakeout/ui/offset/offset_staking_wizard.h"
#include "corvane/stakeout/ui/pages/curve_offset_setup.h"
#include "corvane/stakeout/ui/pages/line_offset_setup.h"
#include "corvane/stakeout/ui/pages/skew_line_setup.h"
#include "corvane/stakeout/ui/pages/spiral_offset_setup.h"

namespace corvane {

class JobHandle;

// The GNSS forms of station-and-offset staking along lines, skew lines, curves and spirals: the input pages of their
// conventional twins, then the GNSS stake page, which comes back to the station page after each stored or skipped
// point. The line is the wizard's; the wizards only build and link the pages, and scale the pages' distances at the
// line's reference point as their twins do.

class CStakeLineAndOffsetGpsWizard : public CStakeWizardOffsetBaseClass {
 public:
  explicit CStakeLineAndOffsetGpsWizard(const JobHandle& job);
  bool GetLineReferencePoint(CLocation& location, QString& name) override {
    return m_setupPage.GetReferencePoint(location, name);
  }

 private:
  CStakeToLineAndOffsetSetup m_setupPage;
  CPickStationAndOffset m_stationPage;
  CStakeGunGps m_gpsPage;
};

/// The base line is back in the wizard's place once it ends, as in the conventional wizard.
class CStakeSkewLineGpsWizard : public CStakeWizardOffsetBaseClass {
 public:
  explicit CStakeSkewLineGpsWizard(const JobHandle& job);
  ~CStakeSkewLineGpsWizard() override;
  bool GetLineReferencePoint(CLocation& location, QString& name) override {
    return m_setupPage.GetReferencePoint(location, name);
  }

 private:
  CStakeToSkewLineSetup m_setupPage;
  CStakeToSkewLineDefine m_definePage;
  CPickStationAndOffset m_stationPage;
  CStakeGunGps m_gpsPage;
};

class CStakeCurveAndOffsetGpsWizard : public CStakeWizardOffsetBaseClass {
 public:
  explicit CStakeCurveAndOffsetGpsWizard(const JobHandle& job);
  bool GetLineReferencePoint(CLocation& location, QString& name) override {
    return m_setupPage.GetReferencePoint(location, name);
  }

 private:
  CStakeCurveSetup m_setupPage;
  CPickStationAndOffset m_stationPage;
  CStakeGunGps m_gpsPage;
};

/// Stations are checked against the whole spiral.
class CStakeSpiralAndOffsetGpsWizard : public CStakeWizardOffsetBaseClass {
 public:
  explicit CStakeSpiralAndOffsetGpsWizard(const JobHandle& job);
  bool GetLineReferencePoint(CLocation& location, QString& name) override {
    return m_setupPage.GetReferencePoint(location, name);
  }

 private:
  CStakeSpiralSetup m_setupPage;
  CStakeSpiralAndOffsetPickStation m_stationPage;
  CStakeGunGps m_gpsPage;
};

/// Offset staking: the line and its cross section, then the station and section point, staked on the GNSS page.
class COffsetStakingGpsWizard : public COffsetStakingWizardBaseClass {
 public:
  explicit COffsetStakingGpsWizard(const JobHandle& job);

 private:
  COffsetStakingPickStation m_stationPage;
  CStakeGunGps m_gpsPage;
};

// The commands of station-and-offset staking. Each runs the conventional wizard with a total station and otherwise,
// once the GNSS survey has started, the GNSS one; nothing is staked when the survey cannot start.
void RunLineAndOffsetStaking(const JobHandle& job);
void RunSkewLineStaking(const JobHandle& job);
void RunCurveAndOffsetStaking(const JobHandle& job);
void RunSpiralAndOffsetStaking(const JobHandle& job);
void RunOffsetStaking(const JobHandle& job);

}  // namespace corvane
