#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/controls/stakeout/stakeout_direction.h"
#include "corvane/core/location.h"
#include "corvane/document/job_handle.h"
#include "corvane/gnss/navigator/nmea_guidance.h"
#include "corvane/map/ui/track_map_ctrl.h"
#include "framework/ui/dialog.h"
#include "framework/ui/easy_tab.h"
#include "framework/ui/precise_timer.h"

namespace corvane {

class CCorvaneDoc;
class CHvnLocalizer;
class CNmeaNavigator;
class CPointRecord;

/// A page of the navigator; the navigator refreshes the page that is shown once a second.
class CNmeaNavigatorTabPage : public CEasyTabPage {
 public:
  CNmeaNavigatorTabPage(CNmeaNavigator& navigator, DialogId layout);

  virtual void UpdatePage() {}

 protected:
  CNmeaNavigator& m_navigator;
};

/// A map that follows the receiver's position, with the target drawn.
class CNmeaNavigatorTabPageMap : public CNmeaNavigatorTabPage {
 public:
  explicit CNmeaNavigatorTabPageMap(CNmeaNavigator& navigator);

  void OnActivate(bool active) override;
  CTrackMapCtrl& GetMap() { return m_map; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  /// A point tapped on the map shows its details.
  void OnMapPick(CRecord* record);
  /// A line tapped on the map opens for viewing.
  void OnMapEdit(CRecord* record);

  CTrackMapCtrl m_map;
};

/// The way to the target: north and east offsets, or direction and distance, with an arrow that turns as the surveyor
/// walks.
class CNmeaNavigatorTabPageTarget : public CNmeaNavigatorTabPage {
 public:
  enum class Display { NorthEast = 0, DirectionDistance = 1 };

  explicit CNmeaNavigatorTabPageTarget(CNmeaNavigator& navigator);
  ~CNmeaNavigatorTabPageTarget() override;

  void UpdatePage() override;
  [[nodiscard]] Display GetDisplay() const { return m_display; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnShowNorthEast();
  void OnShowDirection();
  void ShowTargetLine();
  void ShowOffsets(const TargetGuidance& guidance);
  void ShowDirectionAndDistance(const TargetGuidance& guidance);

  CStakeoutDirectionCtrl m_indicator;
  Display m_display;
  TargetGuide m_guide;
};

/// The receiver's position, geodetic or on the grid.
class CNmeaNavigatorTabPagePosition : public CNmeaNavigatorTabPage {
 public:
  enum class Kind { Geodetic = 0, Grid = 1 };

  explicit CNmeaNavigatorTabPagePosition(CNmeaNavigator& navigator);

  void OnActivate(bool active) override;
  void UpdatePage() override;
  void UpdateCoordinateLabels();
  [[nodiscard]] Kind GetKind() const { return m_kind; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void OnShowGeodetic();
  void OnShowGrid();
  void OnShowStatus();
  void ShowValues(const QString& first, const QString& second, const QString& third);

  Kind m_kind = Kind::Geodetic;
};

/// Asks for the point to navigate to; the second button navigates to none.
class CNmeaGpsPointPrompt : public CDialogCE {
 public:
  explicit CNmeaGpsPointPrompt(Window* parent = nullptr);

  QString m_name;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnClearTarget();

  CCompoundExistingPointControl m_pointRow;
};

/// The working screen of a receiver that gives positions only: a map that follows it, the way to a target point and
/// the position itself, read once a second; it stores the current position as a GNSS point. In a job without a
/// projection it measures control points, averaged over ten positions, and calibrates the job on them. The target's
/// name is remembered in the program profile. UI thread only.
class CNmeaNavigator : public CDialogCE {
 public:
  static constexpr std::chrono::milliseconds kUpdateEvery{1000};

  explicit CNmeaNavigator(const JobHandle& job, Window* parent = nullptr);
  ~CNmeaNavigator() override;

  [[nodiscard]] const JobHandle& Job() const { return m_job; }

  void StartUpdates() override;
  void StopUpdates() override;
  [[nodiscard]] bool IsUpdating() const override { return m_timer.IsRunning(); }

  [[nodiscard]] const CLocation& GetTargetLocation() const { return m_targetLocation; }
  [[nodiscard]] const QString& GetTargetName() const { return m_targetName; }
  /// The receiver's position on the grid, quietly; none without a position or a way to the grid.
  [[nodiscard]] std::optional<CLocation> ReadGridPosition(bool& hasPosition);
  /// Opens the receiver status; false when the receiver's port closed meanwhile, which ends the navigator.
  bool ShowReceiverStatus();
  CNmeaNavigatorTabPageMap& GetMapPage() { return m_mapPage; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;

 private:
  void OnTimerTick();
  void OnSelectTarget();
  void OnStorePoint();
  /// Takes the point of the name as the target; clears the target when there is none with a grid position.
  void TakeTarget(const QString& name);
  [[nodiscard]] bool ReadPositionToStore(CRtkPositionOutputData& position);
  /// Whether a read checks the job's GNSS base, which the surveyor may let go meanwhile.
  [[nodiscard]] bool WatchesBase() const;

  // The control measurement (nmea_control_point.cpp).
  enum class ControlMeasurement { Complete, Cancelled, NavigatorClosed };
  void OnMeasureControl();
  /// Averages ten positions that agree into the record; the navigator closes when the job loses its GNSS base.
  [[nodiscard]] ControlMeasurement MeasureControlPosition(CRtkPositionOutputData& position);
  /// Pairs the control point of the name, when there is one, with a GNSS point of the position, and solves the
  /// navigator's calibration again with the localizer.
  void StoreControlPoint(CHvnLocalizer& localizer, const QString& controlName, const CRtkPositionOutputData& position);
  /// Stores the GNSS point of the position in place of the control point's old partner; the new point's name is set
  /// when one was stored. False when there is nothing more to do.
  [[nodiscard]] bool PairWithControl(const QString& controlName, const CRtkPositionOutputData& position,
                                     QString& gnssName);
  [[nodiscard]] CPointRecord* StoreControlGnssPoint(CPointRecord& control, CRtkPositionOutputData position);
  void ReportCalibration(CCorvaneDoc& document);

  JobHandle m_job;
  CEasyTab m_tabs;
  CNmeaNavigatorTabPageMap m_mapPage;
  CNmeaNavigatorTabPageTarget m_targetPage;
  CNmeaNavigatorTabPagePosition m_positionPage;
  CPreciseTimer m_timer;
  QString m_targetName;
  CLocation m_targetLocation = CLocation::InitNull();
};

/// The navigator command: runs the navigator while the receiver's updates run, otherwise says why it cannot.
void RunNmeaNavigator(const JobHandle& job);

/// Whether the job can put GNSS positions on the grid.
[[nodiscard]] bool CanPutPositionsOnGrid(const JobHandle& job);

}  // namespace corvane
