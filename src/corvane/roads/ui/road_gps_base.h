#pragma once

#include <QStringList>

#include "corvane/controls/scroll_button.h"
#include "corvane/document/job_handle.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/stakeout/ui/gnss/gps_staking_wizard_page.h"

namespace corvane {

/// What the GNSS pages of the road routines share: the live position on the grid, a mode selector that occupies
/// the point about to be stored (with the receiver's 5 Hz output off) or streams positions, and the store of the
/// position as a staked point of a line, after the acceptance criteria and the notes that wait for it.
class CRoadGpsBaseClass : public CGpsStakingWizardPage {
 public:
  /// Measures on the wizard's job.
  CRoadGpsBaseClass(const JobHandle& job, DialogId layout);
  ~CRoadGpsBaseClass() override;

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardBack() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void ClearPosition(bool reset) override;
  /// The automatic accept of an occupation that has met its criteria: the point is stored as by Store.
  bool StorePosition() override;

  [[nodiscard]] const JobHandle& Job() const override { return m_job; }
  CLocation& GetCurrentLocation() override { return m_currentLocation; }
  void AbortStaking() override;
  void OnPosition(const CLocation& location, const CRtkPositionOutputData& position) override;
  void ComputeStaking() override { ComputeAndShow(); }

  // What the deriving page computes, draws and shows of each position.
  virtual void ComputeAndShow() {}
  virtual void UpdatePreviews() {}
  virtual void ShowTexts() {}
  virtual void ResetResults() {}
  /// Gives the builder the page's station, offset and line; the base stores it.
  virtual void FillStakePoint(CNewGpsStakeoutLinePoint& point) = 0;
  /// After a point was stored: the plan draws the job afresh with the next position.
  virtual void OnPointStored() {}

  JobHandle m_job;
  /// The staked point, which keeps its prompts from one point to the next.
  CNewGpsStakeoutLinePoint m_point;
  /// Offered for the stored point; the deriving page words it.
  QString m_description;
  /// Written to the job just before the next stored point.
  QStringList m_pendingNotes;

 private:
  [[nodiscard]] bool IsCollecting() const;
  [[nodiscard]] Param OnModeChanging(int item);
  [[nodiscard]] bool StartOccupation();
  void OnStore();
  /// False when the wizard has ended.
  [[nodiscard]] bool AcceptPosition();
  void StorePoint();

  CSimpleScrollButton m_modeSelector;
  bool m_pageActive = false;
  /// Updates stopped while the larger view of a small map covers the page, to start again when it closes.
  bool m_pausedUnderPreview = false;
};

}  // namespace corvane
