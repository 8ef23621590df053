#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "corvane/controls/buttons/edm_mode_button.h"
#include "corvane/controls/lines/line_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/namespace.h"
#include "corvane/roads/road_station_offset.h"
#include "corvane/roads/ui/robotic_offset_page.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/settings/ui/program_settings.h"
#include "framework/ui/easy_tab.h"
#include "framework/ui/wizard.h"
#include "instruments/shot_data.h"

namespace corvane {

class CRoadRecord;

/// The help of the pick-road page of the measure-station-and-offset wizards.
inline constexpr unsigned kStationOffsetPickRoadHelp = 2105;
/// The settings pages that those wizards' settings button opens.
inline constexpr std::uint32_t kStationOffsetSettings =
    settings_pages::kStakeout | settings_pages::kPointNaming | settings_pages::kCompass;

/// The first page of the road wizards: the road to work on, with the station setup in force.
class CPickRoadPage : public CWizardCEPage {
 public:
  /// Picks a road of the wizard's job.
  explicit CPickRoadPage(const JobHandle& job);

  void SetNextPage(DialogId page) { m_nextPage = page; }
  /// None before the surveyor has chosen; the job owns it.
  CRoadRecord* m_pRoad = nullptr;
  /// Where a wizard wants to start on the road: told the start station of another road that the surveyor picks.
  std::function<void(double)> m_onRoadStart;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

 private:
  void OnRoadChosen();
  void ShowRoad();

  JobHandle m_job;
  CCompoundRoadControl m_roadRow;
  DialogId m_nextPage;
  QString m_setupText;
  QString m_name;
  QString m_startStation;
  QString m_endStation;
};

/// The texts that the result pages show, all owned by the measuring page.
struct RoadOffsetTexts {
  StationOffsetTexts result;
  QString horizontalAngle, zenith, slopeDistance;
  QString horizontalAngleLabel, zenithLabel, slopeDistanceLabel;
  QString firstCoordinate, secondCoordinate, elevation;
  QString firstCoordinateLabel, secondCoordinateLabel, elevationLabel;
};

/// A result page with a small map: drawn again once shown, as a hidden map cannot be drawn. The opening and closing
/// of the map's larger view go on to the measuring page, which pauses under it.
class RoadOffsetMapPage : public CEasyTabPage {
 public:
  explicit RoadOffsetMapPage(DialogId layout);

  RoadOffsetTexts* m_texts = nullptr;
  CMiniPreviewMapCtrl m_map;
  std::function<void()> m_onShown;
  /// The measuring page; none until it sets itself.
  Window* m_owner = nullptr;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnActivate(bool active) override;
};

/// The plan page of the results: where the point lies on the road, and the template and element there.
class CRoadStationOffsetHPage : public RoadOffsetMapPage {
 public:
  CRoadStationOffsetHPage();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

/// The cross-section page: the template at the station and the point's height against it.
class CRoadStationOffsetVPage : public RoadOffsetMapPage {
 public:
  CRoadStationOffsetVPage();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

/// The data page: the measurement and the measured point's coordinates.
class CRoadStationOffsetDataPage : public CEasyTabPage {
 public:
  CRoadStationOffsetDataPage();

  RoadOffsetTexts* m_texts = nullptr;
  /// The instrument's angles and distance head the page; a receiver has none, and its coordinates come first.
  bool m_showsReadings = true;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
};

/// The results of one measured position against a road, on the plan, cross-section and data pages, which the
/// total-station and GNSS pages share.
class RoadOffsetView {
 public:
  /// `road` gives the road that the page measures against. The total-station pages draw the setup on the plan and
  /// give each additional point in the cross section its distance from it; the receiver's page names the points only.
  void Init(Window& owner, std::function<const CRoadRecord*()> road, StationOffsetFlavour flavour);
  void Reset();
  /// The measured point, with its coordinates in the surveyor's order.
  void SetMeasured(const CLocation& measured);
  /// Station, offset, template and the nearest additional point, seen from `reference` when there is one. False when
  /// the point lies off the road and off both its extensions.
  [[nodiscard]] bool Compute(CRoadRecord& road, double onLine, std::optional<double> referenceDirection,
                             StationOffsetFlavour flavour = StationOffsetFlavour::Instrument);
  void UpdatePreviews();
  void UpdatePlanPreview();
  void UpdateSectionPreview();
  /// The code of a point stored at the result: the element or the alignment element it lies on.
  [[nodiscard]] QString StakeCode() const;

  CEasyTab m_tabs;
  CRoadStationOffsetHPage m_planPage;
  CRoadStationOffsetVPage m_sectionPage;
  CRoadStationOffsetDataPage m_dataPage;
  RoadOffsetTexts m_texts;
  StationOffsetResult m_result;
  std::vector<AdditionalPoint> m_additionalPoints;
  CLocation m_measured = CLocation::InitNull();
  double m_lastZoomDistance = 0.0;
  bool m_previewStarted = false;

 private:
  std::function<const CRoadRecord*()> m_road;
  StationOffsetFlavour m_flavour = StationOffsetFlavour::Instrument;
};

/// Measures points near a road with a total station, and shows and stores each one's station and offset against the
/// road's design.
class CRoadStationOffsetGun : public CWizardCEPage {
 public:
  CRoadStationOffsetGun();
  ~CRoadStationOffsetGun() override;

  /// The pick-road page's road, which the wizard points this at.
  CRoadRecord** m_roadSlot = nullptr;

 protected:
  explicit CRoadStationOffsetGun(DialogId layout);

  /// The job of the page's wizard.
  [[nodiscard]] const JobHandle& Job() const;

  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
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
  [[nodiscard]] bool ComputePositionFromShot();
  void ReadEdmMode();

  CShotData m_shot;
  /// While set the page measures continuously and leaves the target row to the instrument.
  bool m_measuring = false;
  RoadOffsetView m_view;

 private:
  [[nodiscard]] CRoadRecord* Road() const { return m_roadSlot ? *m_roadSlot : nullptr; }
  [[nodiscard]] bool ComputeAndShow();
  void OnEdmModeChosen(const CEdmMode& mode);
  void ReleaseMeasureKey();
  [[nodiscard]] bool HasShotDistance() const;

  CCompoundSmartTargetsCtrl m_targetRow;
  CEdmModeButton m_edmButton;
  CEdmMode m_edmMode;
  double m_shotTargetHeight = kUnset;
  bool m_measureKeyRegistered = false;
  QStringList m_pendingNotes;
};

/// The measuring page with a robotic instrument: unless the surveyor measures on demand, it follows the prism and
/// shows the station and offset of each shot as it comes.
class CRoadStationOffsetRemote : public RoboticOffsetPage<CRoadStationOffsetGun> {
 public:
  CRoadStationOffsetRemote();
};

/// The road station and offset routine with a total station: the road, then the measurements, on the robotic page
/// when the instrument is remote controlled.
class CRoadStationOffsetWizard : public CWizardCE {
 public:
  explicit CRoadStationOffsetWizard(const JobHandle& job);
  ~CRoadStationOffsetWizard() override;

  /// The job that the routine measures on.
  [[nodiscard]] const JobHandle& Job() const { return m_job; }

 private:
  void OnSettings();

  JobHandle m_job;
  CPickRoadPage m_pickRoad{m_job};
  std::unique_ptr<CRoadStationOffsetGun> m_measure;
};

}  // namespace corvane
