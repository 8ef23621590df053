#pragma once

#include <memory>
#include <vector>

#include "corvane/document/job_handle.h"
#include "corvane/routines/solar/sun_azimuth.h"
#include "corvane/routines/ui/solution_input.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CCorvaneDoc;

/// What both pages of one solar observation work on.
struct SolarObservationRun {
  SolarObservation observation;
  int setsIndex = 0;  ///< The number of sets less one.
  bool bothFaces = false;
  std::vector<SolarShotEntry> shots;
  SolarResults results;
};

/// The base of the solar observation's two pages: the routine's title and settings.
class CSolarObservation : public CSolutionInput {
 public:
  CSolarObservation(DialogId layout, SolarObservationRun& run);

  [[nodiscard]] QString GetTitle() const override;
  [[nodiscard]] PagePlace<CPreviewMapCtrl> GetOwnMapCtrl() override { return PagePlace<CPreviewMapCtrl>::None(); }

 protected:
  /// The page being left keeps what was typed on it, which the other page computes with.
  void OnInitDialog() override;

  SolarObservationRun& m_run;
};

/// The station's position, the almanac's values for the day and the edge of the sun pointed at.
class CSolarObservationInput : public CSolarObservation {
 public:
  explicit CSolarObservationInput(SolarObservationRun& run);

  [[nodiscard]] QString GetTabTitle() const override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnCorrections();
  void ShowCorrections();
};

/// The timed readings to the backsight and the sun, set by set, and the backsight azimuth that each sun reading gives.
class CSolarObservationShots : public CSolarObservation {
 public:
  /// Writes its notes into the job.
  CSolarObservationShots(const JobHandle& job, SolarObservationRun& run);

  [[nodiscard]] QString GetTabTitle() const override;
  /// Writes the observation and its results to the job as notes.
  [[nodiscard]] bool QueryCancel() override;

  void BuildLines();
  void Recompute(bool refreshList);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;

 private:
  [[nodiscard]] int Selected() const;
  [[nodiscard]] bool IsLastLine(int line) const { return line + 1 == static_cast<int>(m_run.shots.size()); }
  [[nodiscard]] bool AskToLoseReadings();
  void OnChoiceChanged();
  void OnMeasure();
  void OnStartOver();
  void OnMeasureAgain();
  void OnUse();
  void OnSelection();
  void OnCheck();
  void RefreshList();
  void ShowLine(int line);
  void WriteNotes();

  JobHandle m_job;
  int m_current = 0;
  bool m_allMeasured = false;
  int m_shownSetsIndex = 0;
  bool m_shownBothFaces = false;
};

/// One reading: the moment and the horizontal angle, measured or keyed in.
class CSolarObservationShotDlg : public CDialogCE {
 public:
  /// The shot is prompted for under the job's next free point name.
  CSolarObservationShotDlg(const CCorvaneDoc& job, SolarShotEntry& entry, SolarObservation& observation,
                           bool mayMeasure);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  void OnOK() override;

 private:
  void OnMeasure();
  void OnNow();
  void TakeMoment(const CObservationTime& moment);

  const CCorvaneDoc& m_job;
  SolarShotEntry& m_entry;
  SolarObservation& m_observation;
  SolarShotEntry m_copy;
  bool m_mayMeasure;
  bool m_measured = false;
  bool m_angleFromShot = false;
  int m_month = 1, m_day = 1, m_year = 2000, m_hour = 0, m_minute = 0, m_second = 0, m_millisecond = 0;
  int m_zoneIndex = 12;
};

/// The corrections of the mean: the declination's curve over the day and the grid convergence.
class CSolarObservationCorrection : public CDialogCE {
 public:
  explicit CSolarObservationCorrection(SolarCorrectionSettings& settings);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void EnableFields();

  SolarCorrectionSettings& m_target;
  SolarCorrectionSettings m_settings;
};

/// The main frame's command: both pages in the solution dialog.
void RunSolarObservation(const JobHandle& job);

}  // namespace corvane
