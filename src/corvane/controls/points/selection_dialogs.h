#pragma once

#include <vector>

#include "corvane/controls/points/point_list_control.h"
#include "corvane/controls/points/select_points_row.h"
#include "corvane/controls/rows/layer_row.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/selection.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "framework/ui/dialog.h"

// Small dialogs that choose points. Run one, and read its members after OK.
namespace corvane {

class CRoadRecord;

/// A centre point and a distance from it. The distance starts from the one given last in a job of the same unit.
class CSelectByDistanceDlg : public CDialogCE {
 public:
  explicit CSelectByDistanceDlg(Window* parent = nullptr);

  double m_distance;  ///< Metres.
  QString m_centre;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

 private:
  CCompoundExistingPointControl m_centreRow;
};

/// The points of a selection, of the owner's list or of the job, with their descriptions, to look at.
class CDescribePoints : public CDialogCE {
 public:
  explicit CDescribePoints(Window* parent = nullptr);

  CSelection* m_selection = nullptr;
  const std::vector<CPointRecord*>* m_points = nullptr;
  /// Empty for the layout's.
  QString m_title;

 protected:
  CDescribePoints(DialogId layout, Window* parent);
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

  CPointListControl m_list;
};

/// A point chosen from the list of the job's points by its description.
class CSelectPointByDescription : public CDescribePoints {
 public:
  explicit CSelectPointByDescription(Window* parent = nullptr);

  QString m_chosenName;

 protected:
  void OnOK() override;
};

/// A range of points, built with a select-points row.
class CSelectPointRange : public CDialogCE {
 public:
  CSelectPointRange();

  CSelection m_selection;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  CCompoundSelectPointsControl m_row;
};

/// A layer, with a check box that the opener may name and show.
class CSelectLayerDlg : public CDialogCE {
 public:
  explicit CSelectLayerDlg(Window* parent = nullptr);

  CDbId m_layerId;
  QString m_prompt;
  QString m_checkText;
  bool m_showCheck = false;
  bool m_checked = false;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CCompoundLayerControl m_layerRow;
};

/// A line of the job, chosen from a list of lines by name with a map of the one selected.
class CSelectLineByDescription : public CDialogCE {
 public:
  /// Without a selection, every line of the job is listed.
  explicit CSelectLineByDescription(CSelection* selection = nullptr, Window* parent = nullptr);

  QString m_title;
  CPolyRecord* m_chosen = nullptr;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void Fill();
  void Preview();
  [[nodiscard]] CPolyRecord* SelectedLine() const;

  CSelection* m_selection;
  std::vector<CPolyRecord*> m_lines;
  CMiniPreviewMapCtrl m_map;
};

/// The roads of a selection, with a plan of the chosen one with its template edges and one of its centre line, to
/// choose one.
class CSelectRoadByDescription : public CDialogCE {
 public:
  explicit CSelectRoadByDescription(CSelection& selection, Window* parent = nullptr);

  QString m_title;
  CRoadRecord* m_chosen = nullptr;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void Fill();
  void Preview();
  [[nodiscard]] CRoadRecord* SelectedRoad() const;

  CSelection& m_selection;
  std::vector<CRoadRecord*> m_roads;
  CMiniPreviewMapCtrl m_outline;
  CMiniPreviewMapCtrl m_centreLine;
};

}  // namespace corvane
