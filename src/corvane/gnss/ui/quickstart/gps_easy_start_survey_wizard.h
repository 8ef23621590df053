#pragma once

#include <mutex>
#include <optional>

#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/document/job_handle.h"
#include "corvane/gnss/quickstart/easy_start_calibration.h"
#include "corvane/gnss/ui/quickstart/easy_start_nvq_page.h"
#include "corvane/gnss/ui/quickstart/easy_start_pages.h"
#include "corvane/gnss/ui/quickstart/easy_start_projection_pages.h"
#include "framework/ui/precise_timer.h"
#include "framework/ui/wizard.h"
#include "rtk/antennas/antenna.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/records/output_data.h"
#include "rtk/records/receiver_info.h"
#include "rtk/records/survey_settings.h"

namespace corvane {

class CGnssRefStnData;
class CMorwickProjectionRecord;
class CPointRecord;

/// How the active receiver is set up: as a base and then as a rover, as a rover only, or as a rover of the
/// correction service.
enum class EasyStartSetupMode { None = 0, BaseAndRover = 1, Rover = 2, CorrectionServiceRover = 7 };

/// How the wizard sets up a receiver of that set-up type: a base is followed by its rover.
[[nodiscard]] EasyStartSetupMode SetupModeForReceiver(rtkSetupType type);

/// Who starts the wizard, and so where it begins.
enum class EasyStartKind {
  Measure = 1,         ///< A GNSS routine, without a complete GNSS setup in the job.
  ContinueSurvey = 2,  ///< The job's GNSS setup is complete.
  StartSurvey = 3,     ///< The start-survey command otherwise.
  ProjectionResults = 4,
  KnownBase = 5,
  BaseSetup = 6,
};

/// Takes the surveyor from a connected receiver to a running RTK survey: sets the active receiver up as base and then
/// as rover, or as rover alone, names the base that the rover hears, stores the base point and records the base and
/// rover in the job's GNSS setup. The pages ask it where Next, Back and Finish lead. UI thread only; the status timer
/// ticks once a second while a page shows live receiver data.
class CGpsEasyStartSurveyWizard : public CWizardCE {
 public:
  static constexpr int kGoOn = 1;
  static constexpr int kRefused = 2;

  CGpsEasyStartSurveyWizard(const JobHandle& job, EasyStartSetupMode mode, EasyStartKind kind);
  /// Only the results of the job's calibration, from the coordinate-system screens.
  explicit CGpsEasyStartSurveyWizard(const JobHandle& job);
  /// The rover now hears a base at this position with this antenna, in place of the job's.
  CGpsEasyStartSurveyWizard(const JobHandle& job, const LatLngHt& basePosition, const CAntenna& baseAntenna);
  ~CGpsEasyStartSurveyWizard() override;
  /// A rover that goes on for a job is proposed the antenna that the job's rover last had, which its receiver may have
  /// forgotten, as after a restart. An antenna that is not set leaves the receiver's own.
  void ProposeRoverAntenna(const CAntenna& antenna);

  /// The job that the survey is set up on, which the pages work on too.
  [[nodiscard]] const JobHandle& Job() const { return m_job; }

  /// Whether a wizard is open; a second start is refused while one is.
  [[nodiscard]] static bool IsOpen();

  /// `kGoOn` when the survey may go on, `kRefused` when cancelled or refused. The argument is not used.
  int Run(int unused);

  bool QueryCancel() override;
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  void StartUpdates() override { std::ignore = StartStatusTimer(); }
  void StopUpdates() override { StopStatusTimer(); }
  [[nodiscard]] bool IsUpdating() const override { return m_timer.IsRunning(); }
  /// Polls the receiver's status each second; false when it cannot, or when there is no rover to measure with.
  bool StartStatusTimer();
  void StopStatusTimer();
  /// Whether the pages may measure with the connected receiver: always but in the results alone, where only the job's
  /// rover measures.
  [[nodiscard]] bool MeasuresWithRover() const { return m_measuresWithRover; }

  /// Reads the receiver's status, trying for up to a second; true when it carries no error.
  bool PollReceiverStatus();
  [[nodiscard]] const CRtkStatusOutputData& GetStatus() const { return m_status; }
  /// Held through a page's poll, which may move the wizard to a page that polls in turn.
  [[nodiscard]] std::recursive_mutex& GetStatusLock() { return m_statusLock; }

  // Where the pages' buttons lead.
  [[nodiscard]] PageChoice GetNextPageId();
  [[nodiscard]] PageChoice GetBackPageId();
  [[nodiscard]] bool FinishPage();

  [[nodiscard]] bool IsSettingUpBase() const;
  [[nodiscard]] bool IsGridAvailable() const;
  [[nodiscard]] bool IsBaseReady();
  /// As `IsBaseReady`, but waits out the delay after which the receiver knows the base's antenna.
  [[nodiscard]] bool WaitForBasePosition();
  [[nodiscard]] bool HasBasePosition() const;
  /// After the base changed under a page: reads where the base now is and takes it as the one that the rover hears.
  /// False, after telling the surveyor and closing the wizard, when the receiver does not say.
  [[nodiscard]] bool RereadChangedBase();
  [[nodiscard]] bool CheckBaseLocation();
  [[nodiscard]] bool IdentifyBase();
  [[nodiscard]] bool IsBaseAntennaConfirmed() const;
  /// The known station that the base at the position is: the job's base at the point, or the one station that the
  /// identification found there.
  [[nodiscard]] const CGnssRefStnData* FindReferenceStationAt(const QString& pointName, const LatLngHt& position) const;
  /// Only one known station stands where the base is, and no job point.
  [[nodiscard]] bool HasSingleStationCandidate() const;
  void AdoptIdentifiedBase();
  void CloseWithCancel();

  // The job's coordinate system (gps_easy_start_projection.cpp).
  [[nodiscard]] EasyStartCalibrationCounts CountCalibrationPoints() const;
  [[nodiscard]] int RequiredHorizontalPoints() const;
  [[nodiscard]] int RequiredVerticalPoints() const;
  [[nodiscard]] bool IsBaseNotCalibrated() const;
  /// The projection page that follows the receiver pages; stays when a calibration cannot be solved.
  [[nodiscard]] PageChoice ChooseProjectionPage();
  /// Solves the wizard's calibration from the job's pairs, and says why when it cannot.
  [[nodiscard]] bool SolveCalibration();
  [[nodiscard]] bool FinishCalibrationCheck();
  [[nodiscard]] bool HasCalibrationChanged() const;
  void ApplyCalibrationPointUse();
  [[nodiscard]] bool SolveOnePointCalibration();
  [[nodiscard]] bool CreateSiteProjectionAtBase();
  [[nodiscard]] bool FitSiteHeightsToTheBase();
  /// The job's coordinate system with the wizard's calibration in it.
  [[nodiscard]] bool BuildCalibrationRecord(CMorwickProjectionRecord& record) const;
  [[nodiscard]] bool StoreCalibration();
  /// False while the job's datum is still to come with the correction stream.
  [[nodiscard]] bool IsProjectionComplete() const;
  [[nodiscard]] CProjectionTransformer& GetCalibrationTransformer() { return m_calibration.GetTransformer(); }

  [[nodiscard]] int GetBaseLoggingInterval() const { return m_basePage.m_loggingInterval; }

  [[nodiscard]] EasyStartKind GetStartKind() const { return m_kind; }
  [[nodiscard]] EasyStartSetupMode GetSetupMode() const { return m_mode; }

  // The shared data of the pages.
  CAntenna m_baseAntenna;
  CAntenna m_knownBaseAntenna;
  CAntenna m_roverAntenna;
  LatLngHt m_basePagePosition;
  LatLngHt m_receivedBasePosition;
  LatLngHt m_baseSetupPosition;
  QString m_basePointName;
  /// 0 a new point at the base's position, 1 a known job point.
  int m_basePointKind = 0;
  bool m_baseChanged = false;
  bool m_baseFoundInJob = false;
  bool m_baseSearchSkipped = false;
  bool m_networkBase = false;
  QStringList m_matchingPoints;
  QStringList m_matchingStations;

 protected:
  void OnInitDialog() override;

 private:
  void OnStatusTick();
  /// The settings of the page shown: the calibration's, or the GNSS settings on the correction-service page.
  void OnSettingsCommand();
  /// True when the settings stored a calibration that settles the job's coordinate system.
  [[nodiscard]] bool ApplySettingsOfPage();
  [[nodiscard]] CGpsEasyStartSurveyWizardPage* CurrentPage() const;
  friend class CLeaveEasySetup_HandleDetectChangeOfBase;

  // Receiver set-up steps.
  [[nodiscard]] bool SetUpBase();
  [[nodiscard]] bool WarnBaseChange();
  [[nodiscard]] bool ResolveBaseLocation();
  /// Asks for the mount point of a base that sends to the correction service, and gives it to the receiver.
  [[nodiscard]] bool ChooseQbsnMountPoint();
  [[nodiscard]] bool SetUpBaseReceiver();
  [[nodiscard]] bool ConnectRoverAfterBase();
  [[nodiscard]] bool InitializeRover();
  /// Back from the rover page: stops the rover, after asking, and goes back to the base receiver.
  [[nodiscard]] PageChoice LeaveRoverPage();
  [[nodiscard]] bool ReturnToBaseReceiver();
  /// The steps that wait for a base's first data: a verdict, or none when the antenna delay decides. With
  /// `qtrXNamesNoBase`, a virtual base heard in QTR X is taken at once, as one heard in RTCM is.
  [[nodiscard]] std::optional<bool> CheckFirstBaseData(bool qtrXNamesNoBase);
  [[nodiscard]] bool SetUpRover();
  [[nodiscard]] bool SetUpRoverReceiver();
  /// Sets the receiver up as a rover of the correction service and records it in the job.
  [[nodiscard]] bool SetUpCorrectionServiceRover();
  [[nodiscard]] bool TakeBasePointName(CGpsEasyStartSurveySelectBasePointPage& page);
  [[nodiscard]] bool TakeRoverBaseAntenna();

  // Base point and records.
  [[nodiscard]] bool StoreBasePoint(bool withReceiver);
  [[nodiscard]] CPointRecord* StoreBaseAsKeyedPoint(const QString& name, bool quiet);
  [[nodiscard]] CPointRecord* StoreBaseAsNamed(const QString& name, bool quiet);
  [[nodiscard]] CPointRecord* StoreBaseAsConfirmedPoint(const QString& name, bool onVirtualBaseLayer,
                                                        std::optional<TextId> reason);
  [[nodiscard]] CDbId VirtualBaseLayer() const;
  /// The name from which a new base point's name is sought: this one, or "1" where the job's names are numbers.
  [[nodiscard]] QString FirstNameOfKind(const QString& name) const;
  /// The kind of base that the rover hears; false when the surveyor gives up asking, or the receiver does not know.
  [[nodiscard]] bool ReadBaseType(rtkBaseType& type);
  [[nodiscard]] CPointRecord* StoreBaseAsGnssPoint(const QString& name, bool quiet);
  [[nodiscard]] CPointRecord* StoreBaseAsNewPoint(const QString& name, bool quiet);
  [[nodiscard]] CPointRecord* StoreBaseWithPrompt(const QString& name);
  [[nodiscard]] bool IsCalibrationBase() const;
  [[nodiscard]] bool NeedsGnssCompanion(const CPointRecord& point) const;
  void RecordLogFilesOnCollector(bool withReceiver);
  const CPointRecord* TakeIntoJobForPairing(const CPointRecord& point);
  [[nodiscard]] CPointRecord* StoreGnssCompanion(const CPointRecord& known);
  [[nodiscard]] bool RecordBaseSetup();
  [[nodiscard]] bool RecordBaseAtKnownPoint();
  [[nodiscard]] bool RecordBaseReceiver();
  /// The receiver file manager, for a receiver whose memory is full; the set-up is not done.
  bool OfferReceiverFiles();

  // The job's coordinate system.
  [[nodiscard]] bool AskHowToSetUpCoordinates();
  [[nodiscard]] int RunForHeardBase();
  [[nodiscard]] bool CanWaitForBroadcastDatum() const;
  [[nodiscard]] bool TakeKnownBasePosition(const LatLngHt& known, const LatLngHt& candidate);
  void AddProjectionPages();

  JobHandle m_job;
  EasyStartSetupMode m_mode;
  EasyStartKind m_kind;
  /// Declared before the results page, which shows it.
  CHvnLocalizer m_calibration;
  CGpsEasyStartSurveySetBasePage m_basePage;
  CGpsEasyStartSurveySetRoverPage m_roverPage;
  CGpsEasyStartSurveySetBaseSelectBasePointPage m_basePointPage;
  CGpsEasyStartSurveySetRoverSelectBasePointPage m_roverBasePointPage;
  CGpsEasyStartSurveySetNvqPage m_nvqPage;
  CGpsEasyStartSurveyProjectionStatusPage m_statusPage;
  CGpsEasyStartSurveyProjectionCheckPage m_checkPage;
  CGpsEasyStartSurveyProjectionResultsPage m_resultsPage;

  CPreciseTimer m_timer;
  unsigned m_savedUpdateMode = 0;
  CRtkStatusOutputData m_status;
  std::recursive_mutex m_statusLock;
  bool m_jobHadBasePoint = false;
  bool m_measuresWithRover = true;
  /// The receiver said that the base whose point was stored is a virtual one.
  bool m_storedVirtualBase = false;
  QString m_baseReceiverName;
  CRtkReceiverInfo m_baseReceiverInfo;
  QString m_baseLoggingName;
  bool m_baseLogsToCollector = false;
  /// The base stands where this wizard set it up, so its point gets the position as a GNSS measurement.
  bool m_storeAsGnssPoint = false;
  QString m_roverReceiverName;
  CRtkReceiverInfo m_roverReceiverInfo;
  QString m_loggingName;
  std::uint32_t m_roverStartTime = 0;
};

/// Lets the receiver reads run the wizard over a base that the rover hears in place of the job's.
void InstallNewBaseSurvey();

}  // namespace corvane
