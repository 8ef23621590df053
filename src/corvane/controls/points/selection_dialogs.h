#pragma once

#include <vector>

#include "corvane/controls/points/point_list_control.h"
#include "corvane/controls/points/select_points_row.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/jobdata/selection.h"
#include "framework/ui/dialog.h"

// Small dialogs that choose points. Run one, and read its members after OK.
namespace corvane {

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

}  // namespace corvane
