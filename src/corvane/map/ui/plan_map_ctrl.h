#pragma once

#include "corvane/map/plan_selection.h"
#include "corvane/map/ui/preview_map_ctrl.h"

namespace corvane {

/// A preview map on which the surveyor picks points, corners and segments of polylines, by tapping or by dragging a
/// rectangle. The picks are the plan selection, which the map draws and tells its parent of; the pick mask's mode bits
/// say whether a pick replaces the selection, toggles, or keeps at most two or three picks.
class CPlanMapCtrl : public CPreviewMapCtrl {
 public:
  enum PickKind : int { kPickPoints = 1, kPickCorners = 2, kPickSegments = 4 };

  CPlanMapCtrl(int pickKinds, bool drawSelection, bool hideLastToolButton = false);

  void SetPickKinds(int kinds) { m_pickKinds = kinds; }
  void SetDrawSelection(bool draw) { m_bDrawSelection = draw; }
  void SetAllowSetupPoints(bool allow) { m_bAllowSetupPoints = allow; }
  [[nodiscard]] const CPlanSelectionList& GetPlanSelection() const { return m_planSelection; }
  /// Keeps those of the items that still exist.
  void RestoreSelection(const CPlanSelectionList& items);

  void ClearSelectionAndNotify() override;
  void GetPreviewExtents(PlanExtents& extents) const override;

 protected:
  bool OnTapRecord(QPoint pixel) override;
  bool OnSelectRect(const QRect& rect) override;
  void DrawMap(QPainter& painter) override;
  void AddToolbarButtons() override;
  /// Tells the parent of one item.
  virtual void NotifySelection(const CPlanSelection& item);

 private:
  using Candidates = std::vector<std::unique_ptr<CPlanSelection>>;

  [[nodiscard]] bool IsSetupPoint(const CPointRecord& point) const;
  void CollectCandidates(QPoint pixel, Candidates& pointsAndCorners, Candidates& segments) const;
  void ToggleCandidates(const Candidates& candidates);
  void ReplaceWithCandidate(const Candidates& candidates);
  void AddCandidateBounded(const Candidates& candidates, int most);
  [[nodiscard]] const CPlanSelection* ChooseOne(const Candidates& candidates);
  void DrawPlanSelection(QPainter& painter);

  int m_pickKinds;
  bool m_bDrawSelection;
  bool m_bAllowSetupPoints = false;
  CPlanSelectionList m_planSelection;

  static constexpr int kPlanPickRadius = 6;
};

}  // namespace corvane
