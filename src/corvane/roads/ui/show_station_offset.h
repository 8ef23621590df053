#pragma once

#include <memory>

#include "corvane/controls/buttons/edm_mode_button.h"
#include "corvane/controls/lines/line_rows.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/namespace.h"
#include "corvane/roads/line_station_offset.h"
#include "corvane/roads/ui/robotic_offset_page.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/stakeout/ui/offset/offset_staking_wizard.h"
#include "framework/ui/wizard.h"
#include "instruments/shot_data.h"

namespace corvane {

/// The line to measure against, with its start station, and the station setup in force: offset staking's line page
/// on the routine's own line.
class CShowStationOffsetPickupLine : public COffsetStakingPickLine {
 public:
  CShowStationOffsetPickupLine();

  CPolyRecord* m_pLine = nullptr;  ///< The wizard's.

 protected:
  PageChoice OnWizardNext() override;
  [[nodiscard]] CPolyRecord& Line() const override;
  [[nodiscard]] const JobHandle& Job() const override;
};

/// Measures positions with a total station and shows each one's station and offset against the line.
class CShowStationOffsetGun : public CWizardCEPage {
 public:
  CShowStationOffsetGun();
  ~CShowStationOffsetGun() override;

  CPolyRecord* m_pLine = nullptr;  ///< The wizard's.

 protected:
  explicit CShowStationOffsetGun(DialogId layout);

  /// The job of the page's wizard.
  [[nodiscard]] const JobHandle& Job() const;

  void DoDataExchange(CDataExchange& dx) override;
  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardBack() override;
  void OnLeave() override;
  void OnDestroy() override;
  bool OnInstrumentMessage(Param code, Param value) override;
  bool CanCloseAll(bool opening) override;

  virtual void ResetResults();
  virtual void Measure();
  virtual void StoreResult();
  /// Continuous measuring, which only a robotic page does.
  virtual void StartMeasuring() {}
  virtual void StopMeasuring() {}
  void ComputePositionFromShot();
  void ReadEdmMode();

  CShotData m_shot;
  /// While set the page measures continuously and leaves the target row to the instrument.
  bool m_measuring = false;

 private:
  void UpdatePreviews();
  void OnEdmModeChosen(const CEdmMode& mode);
  void ReleaseMeasureKey();
  [[nodiscard]] bool HasShotDistance() const;

  CCompoundSmartTargetsCtrl m_targetRow;
  CMiniPreviewMapCtrl m_map;
  CEdmModeButton m_edmButton;
  CEdmMode m_edmMode;
  CLocation m_position = CLocation::InitNull();
  LineStationOffset m_result;
  QString m_horizontalAngle, m_zenith, m_slopeDistance;
  double m_shotTargetHeight = kUnset;
  double m_lastZoomDistance = 0.0;
  bool m_firstDrawDone = false;
  bool m_measureKeyRegistered = false;
  QStringList m_pendingNotes;
};

/// The measuring page with a robotic instrument: unless the surveyor measures on demand, it follows the prism and
/// shows the station and offset as the rod moves.
class CShowStationOffsetRemote : public RoboticOffsetPage<CShowStationOffsetGun> {
 public:
  /// Measures on the wizard's job.
  explicit CShowStationOffsetRemote(const JobHandle& job);

  bool IsPageAvailable(bool forward) override;

 protected:
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  TargetTypes m_lastTargetType{};
};

/// How much room the plan leaves round the position and its foot, as a part of their extent: the GNSS page, whose
/// position wanders more, leaves more.
enum class PlanRoom { Instrument, Gnss };

/// The line, the position with its own icon and the way from it to its foot on the line, zoomed to the foot. It adds
/// to what the map shows. The first drawing (`drawn` false, and then set) draws the job for the view it shows; after
/// that the job is drawn again only when the view changes.
void DrawStationOffsetPlan(CMiniPreviewMapCtrl& map, const CPolyRecord* line, const CLocation& position,
                           const LineStationOffset& result, PlanRoom room, double& lastZoomDistance, bool& drawn);

/// What the show-station-and-offset wizards share: the line page first, and the line, which the next run starts from.
class ShowStationOffsetWizardBase : public CWizardCE {
 public:
  explicit ShowStationOffsetWizardBase(const JobHandle& job);

  /// The job that the routine measures on.
  [[nodiscard]] const JobHandle& Job() const { return m_job; }
  ~ShowStationOffsetWizardBase() override;

 protected:
  /// Whether the measuring page hears that the surveyor confirmed the program's settings from the wizard's button.
  [[nodiscard]] virtual bool TellsPageOfConfirmedSettings() const { return false; }

  CPolyRecord m_line{PolyStorage::Temporary};
  CShowStationOffsetPickupLine m_linePage;

 private:
  JobHandle m_job;
};

/// The show-station-and-offset routine with a total station: the line, then the measurements, on the robotic page
/// when the instrument is remote controlled.
class CShowStationOffsetWizard : public ShowStationOffsetWizardBase {
 public:
  explicit CShowStationOffsetWizard(const JobHandle& job);
  ~CShowStationOffsetWizard() override;

 protected:
  [[nodiscard]] bool TellsPageOfConfirmedSettings() const override { return true; }

 private:
  std::unique_ptr<CShowStationOffsetGun> m_measure;
};

}  // namespace corvane
