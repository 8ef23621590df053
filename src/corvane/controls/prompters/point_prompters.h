#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/controls/rows/string_row.h"
#include "corvane/jobdata/polylines/poly_types.h"
#include "corvane/settings/settings_groups.h"

// Small dialogs that ask about points. Run one, and read its members after OK.
namespace corvane {

/// A list of point names and ranges. It opens with the list that was accepted last.
class CPointList : public CDialogCE {
 public:
  static constexpr ControlId kList{539};

  explicit CPointList(Window* owner = nullptr);

  QString m_strText;
  /// Explains how the list makes a line.
  bool m_bShowHints = false;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

/// The message that says why a point list made no line: `result` is any but `PointListResult::Built`.
TextId PointListFault(PointListResult result);

/// The name of a point that is about to be stored.
class CStorePointPrompter : public CDialogCE {
 public:
  static constexpr ControlId kPoint{538};

  /// An empty label or title leaves the usual one.
  CStorePointPrompter(Window* owner, QString pointName, QString label = {}, const QString& title = {});

  QString m_strPointName;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  QString m_label;
  CCompoundStorePointNoOptionControl m_point;
};

enum class FindPointBy { Name = 0, Description = 1, Code = 2 };

/// A text to look for in a list of points.
class CFindPointPrompter : public CDialogCE {
 public:
  static constexpr ControlId kKind{3945};
  static constexpr ControlId kText{3947};

  explicit CFindPointPrompter(FindPointBy kind = FindPointBy::Description, Window* owner = nullptr);

  FindPointBy m_nKind;
  QString m_strText;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void ExplainKind(FindPointBy kind);
};

/// A point or a text to search the raw data for. The answer is left in the settings of the raw-data viewer.
class CExistingPointAndStringPrompter : public CDialogCE {
 public:
  static constexpr ControlId kByPoint{2540};
  static constexpr ControlId kByText{2541};
  static constexpr ControlId kPoint{538};
  static constexpr ControlId kText{4024};

  explicit CExistingPointAndStringPrompter(Window* owner = nullptr, const QString& title = {});

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void EnableChosenSearch();

  RawDataViewerSettings m_search;
  CCompoundExistingPointControl m_point;
  CCompoundStringControl m_text;
};

}  // namespace corvane
