#pragma once

#include "corvane/setup/station_setup_parameters.h"
#include "corvane/setup/ui/instrument_wizard.h"
#include "corvane/setup/ui/station_setup_backsight.h"
#include "corvane/setup/ui/station_setup_backsight_check.h"
#include "corvane/setup/ui/station_setup_ppm.h"
#include "corvane/setup/ui/station_setup_resection.h"
#include "corvane/setup/ui/station_setup_type.h"

namespace corvane {

enum class StationSetupMode {
  Full = 0,          ///< From the choice of how the station is known.
  OnGivenPoint = 1,  ///< The instrument has moved on to a point that the caller names, as in a traverse.
  SetupExists = 2,   ///< A setup with a backsight is in force: check it, or start anew.
};

/// A point that the job holds only in memory or in its reference file is stored in it through the point editor, and
/// `name` becomes the name it is stored under. False, with `name` kept, when the surveyor cancelled.
[[nodiscard]] bool StoreUnstoredPoint(const JobHandle& job, QString& name);

/// Sets a conventional instrument up over a station: how the station is known, the backsight on which the circle is
/// oriented, and a check of that backsight. The pages share the working values below and reach the job only through
/// the current setup and the four storing operations.
///
/// Run it with `SetAutoDelete` and `DoModal`; only one runs at a time.
class CStationSetupWizard : public CInstrumentWizard {
 public:
  /// Sets up on `job`; `proposedName` is offered for a point that a resection creates, as `m_stationName`.
  CStationSetupWizard(const JobHandle& job, const QString& proposedName, StationSetupMode mode);
  /// With `OnGivenPoint`, on the point the instrument has moved to; an unset height keeps that of the setup in force.
  CStationSetupWizard(const JobHandle& job, StationSetupMode mode, const QString& occupiedName,
                      double instrumentHeight = kUnset);
  ~CStationSetupWizard() override;

  // The storing operations (station_setup_storing.cpp). Each tells the surveyor why it fails.

  /// Puts the working values in force as the job's setup. A failure leaves the previous setup in force.
  [[nodiscard]] bool StoreSetup();
  /// Sets the instrument's circle to the working circle, and stores.
  [[nodiscard]] bool SetCircleAndStore();
  /// Reads the instrument's circle into the working circle, and stores. Refuses the manual instrument silently.
  [[nodiscard]] bool ReadCircleAndStore();
  /// Whether the station exists and has what the horizontal-only choice needs; may make the station horizontal only.
  [[nodiscard]] bool CheckOccupiedPoint();

  /// The station, instrument height and corrections of the working values, as every setup and solver takes them.
  [[nodiscard]] StationSetupParameterBlock MakeParameterBlock() const;
  [[nodiscard]] const JobHandle& Job() const { return m_job; }
  [[nodiscard]] StationSetupMode GetMode() const { return m_mode; }
  [[nodiscard]] CStationSetupBacksight& GetBacksightPage() { return m_backsightPage; }
  [[nodiscard]] CStationSetupType& GetTypePage() { return m_typePage; }

  // The working values.

  QString m_occupiedName;
  double m_instrumentHeight = kUnset;  ///< Vertical, in metres.
  bool m_horizontalOnly = false;
  bool m_typeChosen = false;
  bool m_setupStored = false;
  bool m_setupChanged = false;
  QString m_backsightName;             ///< Empty for a backsight given as an azimuth.
  double m_backsightAzimuth = kUnset;  ///< Counter-clockwise from grid east.
  double m_backsightCircle = 0;        ///< The reading on the backsight.
  double m_circleAtStart = 0;
  bool m_backsightDone = false;  ///< The circle is oriented, and the setup stored, for the backsight as it stands.
  BacksightType m_backsightType = BacksightType::Point;
  bool m_useBacksightTarget = false;  ///< The backsight takes a target of its own.
  QString m_backsightTargetName;
  CSmartTarget m_savedBacksightTarget;  ///< As the setup had it when the wizard started.
  QString m_foresightTargetName;
  SetupType m_setupType = SetupType::KnownPoint;
  /// As the instrument gave them when the wizard started, and as the PPM page leaves them.
  PpmValues m_ppmValues;
  /// The PPM page asks for the weather to be booked with the setup.
  bool m_bookPpm = false;
  // Of a resection or multiple backsights.
  int m_shotsPerSet = 1;
  int m_reverseOption = 0;  ///< 0 both faces, 1 face 1 only.
  QString m_stationName;    ///< Of the station that a resection stores.
  QString m_stationDescription;
  QString m_reservedName;  ///< Kept from other screens until the wizard ends.
  /// The station's elevation measured on the setup type page, which the stored setup takes as its own.
  CDbId m_remoteElevationId;
  QString m_remoteElevationPoint;  ///< The station it was measured for.

  /// Gives a setup on a known point a backsight that is not its station: where the one given is the station itself,
  /// and with `whereNoneIsGiven` where none is, the station that the setup in force occupies, or else the first
  /// keyed-in point of the job.
  void ProposeBacksight(bool whereNoneIsGiven);

 protected:
  void OnInitDialog() override;
  void OnCancel() override;
  bool QueryCancel() override;

 private:
  /// The instrument menu of the tool bar: commands that the main window runs over the wizard.
  void ShowInstrumentMenu();
  void RememberTargets();
  void AddPages();
  /// The PPM page, when the surveyor is to be asked for the weather; true when it was added.
  bool AddPpmPage();
  void SendPpm() const;
  /// With "TrueAz", the circle must read the backsight's azimuth.
  [[nodiscard]] bool CheckTrueAzimuth() const;
  [[nodiscard]] bool CheckBacksightGeometry() const;
  [[nodiscard]] std::optional<double> BacksightDirection() const;

  JobHandle m_job;
  StationSetupMode m_mode;
  QString m_stationLeft;  ///< The station of the setup in force when a traverse step began.
  CStationSetupPpm m_ppmPage{*this};
  CStationSetupType m_typePage{*this};
  CStationSetupBacksight m_backsightPage{*this};
  CStationSetupBacksightCheck m_checkPage{m_job, this};
  CStationSetupBacksightCheckOrStart m_checkOrStartPage{m_job, this};
  CStationSetupResectionObs m_observationsPage{*this};
  CStationSetupResectionSolved m_solutionPage{*this};
};

}  // namespace corvane
