#pragma once

#include "corvane/controls/electronic_level_bubble.h"
#include "corvane/document/job_handle.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/roads/line_station_offset.h"
#include "corvane/roads/ui/road_gps_base.h"
#include "corvane/roads/ui/show_station_offset.h"

namespace corvane {

class JobHandle;

/// Shows the station and offset of the rover against the line as it moves, or its coordinates, and stores the
/// position as a staked point of the line.
class CShowStationOffsetGps : public CRoadGpsBaseClass {
 public:
  static constexpr DialogId kPageId{234};
  /// The page of a receiver with a tilt sensor, with its level bubble.
  static constexpr DialogId kBubblePageId{223};

  CShowStationOffsetGps(const JobHandle& job, DialogId layout);

  bool IsPageAvailable(bool forward) override;

  CPolyRecord* m_pLine = nullptr;  ///< The wizard's.

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void DrawLevelBubble() override;
  void ComputeAndShow() override;
  void UpdatePreviews() override;
  void ShowTexts() override;
  void ResetResults() override;
  /// Without a usable position the plan shows the line alone, not the last position's rover and foot.
  void ClearPosition(bool reset) override;
  void FillStakePoint(CNewGpsStakeoutLinePoint& point) override;
  void OnPointStored() override { m_firstDrawDone = false; }

 private:
  enum class View { StationOffset = 0, Coordinates = 1 };

  void ShowView(View view);

  CMiniPreviewMapCtrl m_map;
  CSimpleScrollButton m_viewSelector;
  C3dLevelBubbleCtrl m_levelBubble;
  QString m_bubbleText;
  LineStationOffset m_result;
  double m_lastZoomDistance = 0.0;
  bool m_firstDrawDone = false;
  View m_view = View::StationOffset;
  bool m_controlsReady = false;
};

/// The show-station-and-offset routine with a GNSS receiver: the line, then the rover's station and offset.
class CShowStationOffsetGpsWizard : public ShowStationOffsetWizardBase {
 public:
  explicit CShowStationOffsetGpsWizard(const JobHandle& job);
  ~CShowStationOffsetGpsWizard() override;

 private:
  std::unique_ptr<CShowStationOffsetGps> m_measure;
};

/// The main frame's command, with the wizard of the operating mode.
void RunShowStationOffset(const JobHandle& job);

}  // namespace corvane
