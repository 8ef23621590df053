#pragma once

#include <memory>

#include "corvane/document/job_handle.h"
#include "corvane/roads/ui/road_gps_base.h"
#include "corvane/roads/ui/road_offset_screens.h"

namespace corvane {

class JobHandle;

/// Measures the rover's station and offset against a road as it moves, on the same plan, cross-section and data pages
/// as with a total station, and stores the position as a staked point of the road's alignment.
class CRoadStationOffsetGps : public CRoadGpsBaseClass {
 public:
  static constexpr DialogId kPageId{228};

  explicit CRoadStationOffsetGps(const JobHandle& job);
  ~CRoadStationOffsetGps() override;

  bool IsPageAvailable(bool forward) override;

  /// The pick-road page's road, which the wizard points this at.
  CRoadRecord** m_roadSlot = nullptr;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void ComputeAndShow() override;
  void UpdatePreviews() override;
  void ShowTexts() override;
  void ResetResults() override;
  /// Without a usable position the previews show nothing, not the last position's foot and section.
  void ClearPosition(bool reset) override;
  void FillStakePoint(CNewGpsStakeoutLinePoint& point) override;
  void OnPointStored() override { m_view.m_previewStarted = false; }

 private:
  [[nodiscard]] CRoadRecord* Road() const { return m_roadSlot ? *m_roadSlot : nullptr; }

  RoadOffsetView m_view;
  QString m_setupText;
};

/// The road station and offset routine with a GNSS receiver: the road, then the rover's station and offset.
class CRoadStationOffsetGpsWizard : public CWizardCE {
 public:
  explicit CRoadStationOffsetGpsWizard(const JobHandle& job);
  ~CRoadStationOffsetGpsWizard() override;

 private:
  JobHandle m_job;
  CPickRoadPage m_pickRoad{m_job};
  CRoadStationOffsetGps m_measure{m_job};
};

/// The main frame's command, with the wizard of the operating mode.
void RunRoadStationOffset(const JobHandle& job);

}  // namespace corvane
