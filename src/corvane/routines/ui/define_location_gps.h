#pragma once

#include "corvane/routines/ui/define_location_wizard.h"
#include "corvane/stakeout/ui/gnss/stake_gun_gps.h"

namespace corvane {

/// The GNSS stake page of the defined location; with a location handed over it stakes that alone, with no way back.
class CStakeGpsForDefineLocation : public CStakeGunGps {
 public:
  bool m_singleShot = false;

 protected:
  void OnInitDialog() override;
};

/// Stakes a location defined from a job point with a GNSS receiver, from command 32929. Each stored point gets a note
/// of the definition.
class CStakeGpsDefineLocationWizard : public CStakeWizardBaseClass {
 public:
  explicit CStakeGpsDefineLocationWizard(const JobHandle& job);

  /// Starts on the stake page with a location handed over, and ends after one stored point.
  void StakeLocation(const CLocation& location);

  LocationDefinition m_definition;

 protected:
  void OnGnssPointStored(CNewGpsStakeoutPoint& measured) override;

 private:
  CDefLocationSetup m_setupPage{Job(), m_definition};
  CStakeGpsForDefineLocation m_gpsPage;
};

}  // namespace corvane
