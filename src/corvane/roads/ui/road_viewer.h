#pragma once

#include <memory>
#include <vector>

#include "corvane/document/job_handle.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/namespace.h"
#include "corvane/roads/ui/road_preview.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/controls/menu_button.h"
#include "framework/ui/dialog.h"
#include "framework/ui/easy_tab.h"

namespace corvane {

class CPolyRecord;
class CRoadRecord;
class CRoadTemplate;

/// The summary of a road: its plan and profile, where it starts, and the commands that list its alignments and
/// store its centre line as a polyline of the job.
class CViewRoadsTabView : public CEasyTabPage {
 public:
  explicit CViewRoadsTabView(const JobHandle& job);

  CRoadRecord* m_pRoad = nullptr;  ///< Borrowed from the opener.

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ShowStartPoint();
  void StoreAlignment();
  void ViewHorizontalAlignment();
  void ViewVerticalAlignment();

  CMiniHRoadPreviewMapCtrl m_plan;
  CMiniVRoadPreviewMapCtrl m_profile;
  CMenuButton m_menu;
  JobHandle m_job;
};

/// One row of the templates page: a station and the templates applied there, with their cross sections.
struct TemplatesRowData {
  double station = 0.0;
  const CRoadTemplate* left = nullptr;
  const CRoadTemplate* right = nullptr;
  std::unique_ptr<CPolyRecord> leftOutline;
  std::unique_ptr<CPolyRecord> rightOutline;
};

/// The stations at which templates are applied on each side, with a cross section of the row chosen.
class CViewRoadsTabTemplates : public CEasyTabPage {
 public:
  CViewRoadsTabTemplates();
  ~CViewRoadsTabTemplates() override;

  CRoadRecord* m_pRoad = nullptr;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnActivate(bool active) override;

 private:
  void FillRows();
  void AddRow(double station, const CRoadTemplate* left, const CRoadTemplate* right);
  [[nodiscard]] TemplatesRowData* SelectedRow() const;
  void ShowPreview(const TemplatesRowData& row);
  void OnRowChanged();
  void OpenTemplate(bool leftSide);

  CEasyListCtrl m_list;
  CMiniPreviewMapCtrl m_preview;
  std::vector<std::unique_ptr<TemplatesRowData>> m_rows;
  bool m_filled = false;
};

/// The road's station equations, with the zone on each side of them.
class CViewRoadsTabStnEq : public CEasyTabPage {
 public:
  CViewRoadsTabStnEq();

  CRoadRecord* m_pRoad = nullptr;

 protected:
  void OnInitDialog() override;
};

/// The road's additional points, which can be stored as points of the job.
class CViewRoadsTabAddPoints : public CEasyTabPage {
 public:
  explicit CViewRoadsTabAddPoints(const JobHandle& job);

  CRoadRecord* m_pRoad = nullptr;

 protected:
  void OnInitDialog() override;

 private:
  void StorePoints();
  JobHandle m_job;
};

/// A road of the job, page by page, without changing it. Set the road before running it.
class CViewRoadsDlg : public CDialogCE {
 public:
  explicit CViewRoadsDlg(const JobHandle& job, Window* owner = nullptr);
  ~CViewRoadsDlg() override;

  CRoadRecord* m_pRoad = nullptr;  ///< Borrowed; it must carry its road-XML record.

  /// The help of the page shown.
  [[nodiscard]] unsigned GetHelpId() const override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CEasyTab m_tabs;
  CViewRoadsTabView m_view;
  CViewRoadsTabTemplates m_templates;
  CViewRoadsTabStnEq m_equations;
  CViewRoadsTabAddPoints m_points;
};

}  // namespace corvane
