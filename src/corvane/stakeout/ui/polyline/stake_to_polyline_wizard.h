#pragma once

#include <memory>

#include "corvane/controls/lines/line_rows.h"
#include "corvane/controls/rows/point_or_direction_row.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/controls/scroll_button.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/stakeout/polyline/stake_to_polyline_data.h"
#include "corvane/stakeout/ui/wizard/stake_wizard_base.h"

namespace corvane {

class JobHandle;

class CStakeToPolylineGps;
class CStakeToPolylineGun;
class CStakeToPolylineRemote;

/// The first page of staking to a polyline: a polyline or alignment of the job, or a straight line from a point to
/// another or along a direction, and the station of the line's start.
class CStakeToPolylineSetup : public CWizardCEPage {
 public:
  /// The layout is that of the line-and-offset setup, whose controls are the same.
  static constexpr DialogId kPageId{20672};
  enum class Mode { Polyline = 0, StraightLine = 1 };

  /// Works on the wizard's job and values.
  CStakeToPolylineSetup(const JobHandle& job, StakeToPolylineValues& values);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

  Mode m_mode = Mode::Polyline;
  QString m_startPointName;
  QString m_secondPointName;
  double m_direction = 0;
  bool m_secondPointGiven = true;
  double m_startStation = 0;
  DialogId m_nextPageId;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ShowModeControls();
  void OnSetup();
  void RefreshSetupText();
  [[nodiscard]] bool TakePolyline();
  [[nodiscard]] bool BuildStraightLine();
  void Remember();

  JobHandle m_job;
  CStakeToPolylineBaseData m_data;
  QString m_setupText;
  bool m_controlsReady = false;
  CSimpleScrollButton m_modeButton;
  CCompoundLineControl m_lineRow;
  CCompoundExistingPointControl m_startRow;
  CCompoundPointOrDirectionControl m_secondRow;
  CCompoundStationControl m_stationRow;
  CPolyRecord m_chosenLine;
};

/// Staking to a polyline: the setup page and a measuring page, which share the wizard's values.
class CStakeToPolylineWizardBaseClass : public CStakeWizardBaseClass, public StakeToPolylineValues {
 public:
  explicit CStakeToPolylineWizardBaseClass(const JobHandle& job);
  ~CStakeToPolylineWizardBaseClass() override;

  [[nodiscard]] CStakeToPolylineSetup& GetSetupPage() { return m_setup; }
  /// The map's pick: stakes that polyline with its own stations, from the measuring page.
  void PresetPolyline(const CPolyRecord& polyline);
  /// The map's pick of two points: the line through them from station 0, from the measuring page.
  void PresetTwoPoints(CPointRecord& first, CPointRecord& second);

 protected:
  virtual void StartOnMeasuringPage() = 0;

  CStakeToPolylineSetup m_setup;
};

/// With a total station: the conventional measuring page, or the robotic one for an instrument operated remotely.
class CStakeToPolylineGunWizard : public CStakeToPolylineWizardBaseClass {
 public:
  explicit CStakeToPolylineGunWizard(const JobHandle& job);
  ~CStakeToPolylineGunWizard() override;

  CShotData m_shot{kShotEverything};

  [[nodiscard]] CWizardCEPage& GetMeasuringPage();

 protected:
  void StartOnMeasuringPage() override;

 private:
  std::unique_ptr<CStakeToPolylineGun> m_gun;
  std::unique_ptr<CStakeToPolylineRemote> m_remote;
};

/// With a GNSS receiver: the GNSS measuring page, with the level bubble of a receiver that has a tilt sensor.
class CStakeToPolylineGpsWizard : public CStakeToPolylineWizardBaseClass {
 public:
  explicit CStakeToPolylineGpsWizard(const JobHandle& job);
  ~CStakeToPolylineGpsWizard() override;

  /// The staked point; it keeps its own prompts from one point to the next.
  CNewGpsStakeoutLinePoint m_stakePoint;

  [[nodiscard]] CWizardCEPage& GetMeasuringPage();

 protected:
  void StartOnMeasuringPage() override;

 private:
  std::unique_ptr<CStakeToPolylineGps> m_gps;
};

/// The main frame's command, with the wizard of the operating mode; the map's pick of a polyline or of two points
/// presets the wizard.
void RunStakeToPolyline(const JobHandle& job);

}  // namespace corvane
