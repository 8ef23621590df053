#pragma once

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/jobdata/selection.h"
#include "corvane/map/ui/preview_map_ctrl.h"

namespace corvane {

/// The row in which the surveyor builds a set of points, or of lines and points, for a routine that works on many:
/// on the map, by a typed list or range, by layer, description, code or distance from a point, or all of them. It shows
/// how many are chosen and a small map of them. Exchange it with DDX_CompoundSelection.
class CCompoundSelectPointsControl : public CCompoundControl {
 public:
  CCompoundSelectPointsControl();

  /// Lines picked into the set count through their points, and the map picks lines too.
  void SetIncludeLines(bool include);
  /// Shows the count and the map of the set as it stands; after every change.
  void RefreshSelection();
  [[nodiscard]] CSelection& GetSelection() { return m_selection; }

  /// Whether the exchange asks before points that other data depends on are changed.
  bool m_bCheckCriticalPoints = true;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void PrepareMenu(Menu& menu) override;

 private:
  void ClearAfterAsking();
  void SelectByLayer();
  void AddPointsOfLines();

  CSelection m_selection;
  CMiniPreviewMapCtrl m_map;
  bool m_bIncludeLines = false;
};

/// Adds the stored points of a layer that the surveyor chooses; false when none was added, which with `reportNone` is
/// said. `offerReservedLayer` lets the reference layer be chosen too.
bool SelectPointsOfLayer(bool reportNone, CSelection& set, bool offerReservedLayer);

/// What the transform screens check before they move a set: points that other data was worked out from refuse the
/// move; points without a position are taken out, which is said. The reference point itself may be such a point.
[[nodiscard]] bool CheckTransformPointSet(CSelection& set, const QString& referencePointName);

/// The selection shares the row's selection bit after a save, so both hold the same records.
void DDX_CompoundSelection(CDataExchange& dx, ControlId id, CCompoundSelectPointsControl& row, CSelection& selection);

}  // namespace corvane
