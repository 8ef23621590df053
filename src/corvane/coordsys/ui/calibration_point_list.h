#pragma once

#include "corvane/namespace.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/data_exchange.h"

namespace corvane {

class CCorvaneDoc;
class CHvnLocalizer;

/// Posted to the list's parent after the surveyor changed a tick or the selection: the list's id for a change of the
/// selection, 0 otherwise.
inline constexpr MessageId kMsgCalibrationListChanged{0x8006};

/// The pairs of a site calibration, one row each in the calibration's order, with ticks for their horizontal and
/// vertical use and, if wanted, the residuals of the last solution. A point is ticked only when the job gives it the
/// coordinates that the use needs. The ticks go back into the calibration when the owning dialog saves. Set the options
/// before `DDX_LocalizationList` binds the list to a <list>; the calibration is borrowed.
class CLocalizationListCtrl : public CEasyListCtrl {
 public:
  CLocalizationListCtrl(CCorvaneDoc& job, CHvnLocalizer& calibration);

  void SetShowHorizontal(bool show) { m_showHorizontal = show; }
  void SetShowVertical(bool show) { m_showVertical = show; }
  void SetShowResiduals(bool show) { m_showResiduals = show; }
  /// Whether residuals are shown, and ticks may change, for that part.
  void SetHorizontalActive(bool active) { m_horizontalActive = active; }
  void SetVerticalActive(bool active) { m_verticalActive = active; }
  /// Names the columns as the GNSS control prompt does.
  void SetAlternativeCaptions(bool alternative) { m_alternativeCaptions = alternative; }

  /// Builds the rows from the calibration again.
  virtual void Refill();
  /// Writes the ticks into the calibration's pairs.
  virtual void StoreUseFlags();
  [[nodiscard]] bool IsModified() const { return m_horizontalChanged || m_verticalChanged; }
  [[nodiscard]] int GetHorizontalCount() const { return m_horizontalCount; }
  [[nodiscard]] int GetVerticalCount() const { return m_verticalCount; }
  [[nodiscard]] bool IsHorizontalTicked(int row) const { return IsTicked(row, m_horizontalColumn); }
  [[nodiscard]] bool IsVerticalTicked(int row) const { return IsTicked(row, m_verticalColumn); }

  void ToggleHorizontal();
  void ToggleVertical();
  /// Ticks every point that has the coordinates for it.
  void TickAll();
  void ClearAll();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  /// The row that the surveyor selects is the one a tap beside the rows selects again; the parent hears of it.
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

 private:
  friend void DDX_LocalizationList(CDataExchange& dx, ControlId id, CLocalizationListCtrl& list);
  struct Part;

  void CreateColumns();
  void InsertResidualHeadings();
  [[nodiscard]] bool IsTicked(int row, int column) const;
  void SetTick(int row, int column, bool ticked);
  [[nodiscard]] bool HasCoordinatesFor(int row, const Part& part) const;
  void Toggle(const Part& part);
  void OnTap(int row, int column);
  void OnDoubleTap(int row);
  void NotifyParent(Param what = 0);
  [[nodiscard]] Part HorizontalPart();
  [[nodiscard]] Part VerticalPart();

  CCorvaneDoc& m_job;
  CHvnLocalizer& m_calibration;
  bool m_showHorizontal = true;
  bool m_showVertical = false;
  bool m_showResiduals = false;
  bool m_horizontalActive = false;
  bool m_verticalActive = false;
  bool m_alternativeCaptions = false;
  int m_horizontalColumn = -1;
  int m_verticalColumn = -1;
  int m_northColumn = -1;
  int m_eastColumn = -1;
  int m_heightColumn = -1;
  int m_horizontalCount = 0;
  int m_verticalCount = 0;
  int m_lastSelected = 0;
  bool m_horizontalChanged = false;
  bool m_verticalChanged = false;
};

/// Creates the columns the first time; saving writes the ticks into the calibration.
void DDX_LocalizationList(CDataExchange& dx, ControlId id, CLocalizationListCtrl& list);

}  // namespace corvane
