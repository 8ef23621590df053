#pragma once

#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/stakeout/ui/pages/stake_solved.h"
#include "corvane/stakeout/ui/wizard/stake_gun.h"
#include "corvane/stakeout/ui/wizard/stake_wizard_base.h"

namespace corvane {

/// A location defined on the spot from a job point: an azimuth, an angle turned clockwise from it, a horizontal and
/// a vertical distance. Metres and radians; the azimuth is held as a direction counter-clockwise from grid east.
struct LocationDefinition {
  QString basePoint;
  double azimuth = 0;
  double angle = 0;
  double horizontalDistance = 0;
  double verticalDistance = 0;

  /// The direction from the base point to the location.
  [[nodiscard]] double Direction() const { return azimuth - angle; }
  /// The location from the base point's; without an elevation there, the location has none either.
  [[nodiscard]] CLocation LocationFrom(const CLocation& base) const;
};

/// The definition page, which the GNSS wizard of the routine shares: Next works out the location and hands it to
/// the stake pages.
class CDefLocationSetup : public CWizardCEPage {
 public:
  static constexpr DialogId kPageId{240};

  CDefLocationSetup(const JobHandle& job, LocationDefinition& definition);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  [[nodiscard]] CStakeWizardBaseClass* Wizard() const;
  void RefreshSetupText();
  void OnSetup();

  JobHandle m_job;
  LocationDefinition& m_definition;
  QString m_setupText;
  CCompoundSmartTargetsCtrl m_targetRow;
  CCompoundExistingPointControl m_basePointRow;
  CCompoundDirectionControl m_azimuthRow;
  CCompoundAngleControl m_angleRow;
  CCompoundHorizontalDistanceControl m_horizontalRow;
  CCompoundVerticalDistanceControl m_verticalRow;
};

/// The turning data to the defined location, with the base point on the map.
class CDefineLocationSolved : public CStakeSolved {
 public:
  static constexpr unsigned kHelpId = 33346;

  explicit CDefineLocationSolved(const LocationDefinition& definition);

  bool IsPageAvailable(bool forward) override;
  void RefreshMap() override;

  bool m_singleShot = false;

 private:
  const LocationDefinition& m_definition;
};

/// The staking page of a defined location, which has no design distance to store at. Staking a location handed
/// over stores one point and ends the wizard, with nothing to skip to or go back to.
class CStakeGunForDefineLocation : public CStakeGun {
 public:
  bool m_singleShot = false;

 protected:
  void OnInitDialog() override;
};

/// Stakes a location defined from a job point with a total station, from command 32929. Each stored point gets a
/// note of the definition.
class CDefineLocationWizard : public CStakeWizardBaseClass {
 public:
  explicit CDefineLocationWizard(const JobHandle& job);

  /// Starts on the stake pages with a location handed over, and ends after one stored point.
  void StakeLocation(const CLocation& location);

  LocationDefinition m_definition;

 protected:
  void OnPointStored(CNewStakeoutPoint& measured) override;

 private:
  CDefLocationSetup m_setupPage{Job(), m_definition};
  CDefineLocationSolved m_solvedPage{m_definition};
  CStakeGunForDefineLocation m_gunPage;
  bool m_singleShot = false;
};

/// The title, captions and first values that both wizards of the routine start with.
void SetUpDefinitionWizard(CStakeWizardBaseClass& wizard, LocationDefinition& definition);
/// The note of a point staked at a defined location, linked to the point.
void NoteDefinition(CCorvaneDoc& job, const LocationDefinition& definition, const CDbId& storedPoint);

/// Command 32929, with the wizard of the operating mode, on the location the map handed over when it did.
void RunDefineLocation();

}  // namespace corvane
