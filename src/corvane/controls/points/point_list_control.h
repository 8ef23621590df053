#pragma once

#include <vector>

#include "corvane/controls/points/point_icons.h"
#include "corvane/namespace.h"
#include "framework/ui/controls/list_ctrl.h"

namespace corvane {

class CPointRecord;
class CRecord;
class CSelection;

/// The list of points that screens embed: icon, name, description, the coordinates in the surveyor's order,
/// elevation, layer and whether the point is control. It shows a selection in the job's order, a list that
/// its owner keeps, or else every listed point of the job in name order, and never sorts. Its menu opens a point's
/// details, raw data and map and, with kAllowDeleting, deletes and restores points.
///
/// The rows are looked up once per UpdateItemCount, which the owner calls whenever its source changes; the sources
/// must outlive the list.
class CPointListControl : public CEasyListCtrl {
 public:
  static constexpr int kAllowDeleting = 0x1;
  /// Sent to the parent after the list deleted, restored or renamed a point: wParam is the row of a renamed point and
  /// -1 otherwise, lParam the CPointRecord.
  static constexpr MessageId kMsgPointChanged{0xFD10};

  explicit CPointListControl(int options = 0);
  ~CPointListControl() override;

  /// Once the window exists. A selection wins over a list; with neither the job's listed points are shown.
  void Setup(CSelection* selection, const std::vector<CPointRecord*>* points = nullptr);
  void UpdateItemCount();
  /// The point of a row; null for a row of another kind of record, or none.
  [[nodiscard]] CPointRecord* GetItem(int row) const;

  [[nodiscard]] QString GetItemText(int row, int column) const override;
  [[nodiscard]] int GetItemImage(int row) const override;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void OnDestroy() override;

 private:
  void AddColumns();
  [[nodiscard]] QString CoordinateText(const CPointRecord& point, int column) const;
  void DeletePoint(CPointRecord& point, int row);
  void DeleteRange(int row);
  void DeletePoints(const std::vector<CPointRecord*>& points, int focusRow);
  void RestorePoint(CPointRecord& point, int row);
  void ShowOnMap(const CPointRecord& point);
  void NotifyChanged(int row, CPointRecord* point);

  int m_options;
  CSelection* m_selection = nullptr;
  const std::vector<CPointRecord*>* m_points = nullptr;
  std::vector<CRecord*> m_rows;
  PointIconImages m_icons;
  bool m_eastFirst = false;
};

}  // namespace corvane
