#pragma once

#include <cstdint>

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CBasemap;
class CBasemapRecord;
class CBasemapSet;

/// A job's base maps, the one drawn on top first: add a file, edit, delete, reorder and place them, and show or hide
/// one by tapping its second column. Every action is written to the job at once, so closing undoes nothing. Only one
/// list is open at a time.
class CBaseMapListDlg : public CDialogCE {
 public:
  /// Loads the base maps of the job that are not loaded yet.
  CBaseMapListDlg(const JobHandle& job, CBasemapSet& basemaps, Window* owner = nullptr);
  ~CBaseMapListDlg() override;

  /// How many lists exist.
  [[nodiscard]] static int GetOpenCount();

  /// Has the surveyor choose a file, copies it and its companions into the job's folder when asked, and loads it. The
  /// new base map's id, or 0 when nothing was loaded.
  std::int32_t AddBasemapFile();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  [[nodiscard]] int RowCount() const;
  /// The drawing position shown in the row.
  [[nodiscard]] int PositionOf(int row) const { return RowCount() - 1 - row; }
  [[nodiscard]] CBasemap* BasemapAt(int row) const;
  [[nodiscard]] CBasemapRecord* RecordAt(int row) const;
  [[nodiscard]] QString CellText(int row, int column) const;
  void Refill(int selectedRow);
  void UpdateButtons();

  void OnAdd();
  void OnEdit();
  void OnDelete();
  void OnMoveUp();
  void OnMoveDown();
  void OnOrient();
  void OnItemClick(int row, int column);

  JobHandle m_job;
  CBasemapSet& m_basemaps;
  CEasyListCtrl m_list;
};

}  // namespace corvane
