#pragma once

#include "corvane/controls/clever_edit.h"
#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/small_icon.h"

namespace corvane {

class CRoadRecord;

/// A line for a routine: one through points of the job, a stored polyline or alignment, or one picked on the map. It
/// shows the line in plan and profile, marks whether it is stored, and its menu builds, stores, reverses and clears
/// it. The row shares its line's data with the record it was given. Exchange it with DDX_CompoundLine.
class CCompoundLineControl : public CCompoundControl {
 public:
  CCompoundLineControl();
  ~CCompoundLineControl() override;

  /// The row takes the line's data as it is, not a copy.
  void SetLine(const CPolyRecord& line);
  [[nodiscard]] const CPolyRecord& GetLine() const { return m_line; }
  /// Whether the line is held by the job.
  [[nodiscard]] bool IsStored() const;
  /// Turns the line round; false, with the error sound, when it cannot be.
  bool Reverse();

  /// Whether the exchange asks before the points of a polyline that other data depends on are used.
  bool m_bCheckLinePoints = true;

 protected:
  CCompoundLineControl(DialogId layout, MenuId menu);

  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  void PrepareMenu(Menu& menu) override;

  /// Shows the line in both previews, and whether it is stored.
  void RefreshLine();
  /// Tells the screen that the surveyor gave the row another line.
  void NotifyLineChanged();
  void TakeLine(const CPolyRecord& line, bool clearReversed);
  void StoreOrDelete(bool isPolylineRow);
  void DeleteStoredLine();
  [[nodiscard]] virtual bool IsPolylineRow() const { return false; }

  CPolyRecord m_line;
  /// The road whose centre line the row shows; none in a plain line row.
  CRoadRecord* m_pRoad = nullptr;

 private:
  void EditAsSet();
  void EditAlignment();
  void ChoosePolyline();
  void ChooseAlignment();
  void PickOnMap();
  void BuildFromList();
  void PickPoints();
  void Clear();

  CMiniPreviewMapCtrl m_previewFit;
  CMiniPreviewMapCtrl m_previewProfile;
  framework::CSmallIcon m_iconStored;
};

/// A polyline through points of the job, for the traverse adjustment and the surface layers.
class CCompoundPolyLineControl : public CCompoundLineControl {
 public:
  CCompoundPolyLineControl();

 protected:
  [[nodiscard]] bool IsPolylineRow() const override { return true; }

 private:
  void PickPolyline();
};

/// The job's roads by name, with the road records as item data. A road without a name cannot be chosen, so it is not
/// listed.
class CRoadComboBox : public CCustomComboBox {
 public:
  /// Lists the roads as they are now; the selection keeps its place.
  void Refill();
};

/// A road of the job, chosen from its list or picked on the map; the row shows its centre line. Choosing a road makes
/// it the program's current road. Exchange it with DDX_CompoundRoadChoice.
class CCompoundRoadControl : public CCompoundLineControl {
 public:
  CCompoundRoadControl();

  /// None shows an empty line.
  void SetRoad(CRoadRecord* road);
  [[nodiscard]] CRoadRecord* GetRoad() const { return m_pRoad; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CRoadComboBox m_cboRoad;
  /// A row without a road takes the first of the job's, while the job has one.
  void SelectRoadInList();
  void OnRoadChosen();
  void PickRoad();
  void ViewRoad();
  void Remember();
};

/// Loads the row with the road, and reads back the one chosen while the row is enabled.
void DDX_CompoundRoadChoice(CDataExchange& dx, ControlId id, CCompoundRoadControl& row, CRoadRecord*& road);

/// The screen's line comes to share the row's. An empty line, or one whose geometry is not valid, fails the exchange.
void DDX_CompoundLine(CDataExchange& dx, ControlId id, CCompoundLineControl& row, CPolyRecord& line);

/// The name of a line that is about to be stored; it offers the name given last.
class CSaveLinePrompt : public CDialogCE {
 public:
  CSaveLinePrompt();

  QString m_strName;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

 private:
  CCleverEditDescription m_name;
};

}  // namespace corvane
