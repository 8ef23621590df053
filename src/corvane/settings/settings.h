#pragma once

#include "corvane/core/job_context.h"
#include "corvane/settings/gnss_criteria.h"
#include "corvane/settings/prompt_group.h"
#include "corvane/settings/settings_groups.h"
#include "corvane/settings/travel_tracker.h"

namespace corvane {

/// The coordinate order as the profile and the units page number it. Screens go by GetCoordinateDisplayOrder(), whose
/// codes 1 and 2 are the other way round.
enum class CoordOrder { NorthEast = 0, EastNorthByAxis = 1, EastNorth = 2, NorthEastByAxis = 3 };

/// The options that the surveyor sets once and that hold across jobs and runs. Screens read and change the members
/// directly, on the UI thread; nothing reaches the profile before a save.
class CSettings {
 public:
  /// Writes every stored setting to the profile, or reads those that the profile holds.
  void LoadSave(bool save);

  void SetCoordOrder(CoordOrder order);
  [[nodiscard]] CoordOrder GetCoordOrder() const;

  // These belong to the open job. Without one they read as metres, degrees and no correction.
  void SetSurveyUnits(DistanceUnit unit);
  [[nodiscard]] DistanceUnit GetSurveyUnits() const;
  void SetAngleUnits(AngleUnit unit);
  [[nodiscard]] AngleUnit GetAngleUnits() const;
  void SetEarthCurvatureRefraction(CurvatureRefraction correction);
  [[nodiscard]] CurvatureRefraction GetEarthCurvatureRefraction() const;

  /// Switching to the NMEA receiver remembers the surveyor's own as the user receiver.
  void SetActiveReceiverName(const QString& name);
  [[nodiscard]] QString GetActiveReceiverName() const { return m_receiverName; }
  [[nodiscard]] QString GetUserReceiverName() const { return m_userReceiverName; }

  /// How a job that follows these settings shows its lengths in feet.
  [[nodiscard]] FeetInchesDisplay GetFeetInchesDisplay() const;

  /// Whether a total station is in use, with or without GNSS beside it.
  [[nodiscard]] bool IsConventionalMode() const;

  /// Whether a receiver of the surveyor's own is active, and not none or the library's stand-in.
  [[nodiscard]] bool IsRealReceiverActive() const;
  /// Whether the total station is assisted by a real receiver.
  [[nodiscard]] bool IsGnssSurveyActive() const { return m_gnssAssistOn && IsRealReceiverActive(); }

  UnitSettings m_units;
  GeneralSettings m_general;
  SurveyingSettings m_surveying;
  RepetitionSettings m_repetition;
  FileSettings m_files;
  DxfExportSettings m_dxfExport;
  FeatureSettings m_features;
  DescriptionSettings m_descriptions;
  RawDataViewerSettings m_rawDataViewer;
  DataOutSettings m_dataOut;
  LevelSettings m_level;
  LevelGridSettings m_levelGrid;
  StillPictureSettings m_stillPictures;
  StakeSettings m_stake;
  VideoScanSettings m_videoScan;
  SmartTargetSettings m_smartTargets;
  GnssCriteriaSettings m_gnssCriteria;
  PostProcessSettings m_postProcess;
  TransferSettings m_transfer;
  SimpleShotSettings m_simpleShot;
  StationSetupSettings m_stationSetup;
  CompassSettings m_compass;
  QString m_instrumentName;  ///< Of the active total station.
  bool m_useLastNtripService = false;
  /// The caster of the global correction service that a correction-service rover is sent to.
  QString m_correctionServiceHost = "corrections.stravik.net";

  // For this run only.
  bool m_logInstrumentCommunication = false;
  bool m_gnssAssistOn = false;
  bool m_gnssAssistOption = false;
  bool m_receiverSupports5Hz = true;
  CLocation m_lastTravelLocation = CLocation::InitNull();  ///< Where a position was last added to the track.
  TravelLocationsObject m_travelLocations;

 private:
  QString m_receiverName;
  QString m_userReceiverName;
};

[[nodiscard]] CSettings& GetSettings();

}  // namespace corvane
