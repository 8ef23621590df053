#pragma once

#include <memory>
#include <vector>

#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/namespace.h"
#include "corvane/roads/road_template.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CRoadRecord;
class CTemporaryPointRecord;

/// A station at which the road applies templates, with the template in force on each side there.
struct TemplateStationListData {
  double station = 0.0;
  const CRoadTemplate* left = nullptr;  ///< The road's own, or one of the preview's interpolated ones.
  const CRoadTemplate* right = nullptr;
};

/// A walk through a road's template stations and, at each, over the edges of the template elements, shown in plan
/// or in cross section. The road keeps where the walk stopped.
class CViewRoadsPreview : public CDialogCE {
 public:
  CViewRoadsPreview(bool crossSection, Window* owner);
  ~CViewRoadsPreview() override;

  CRoadRecord* m_pRoad = nullptr;  ///< Borrowed; set before the run.
  [[nodiscard]] CPreviewMapCtrl& GetMap() { return m_map; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool PreTranslateMessage(const KeyEvent& key) override;
  /// What does not change while stepping.
  virtual void BuildPreview() = 0;
  /// The current point and the text lines.
  virtual void ShowCurrentPoint() = 0;

  [[nodiscard]] const TemplateStationListData* Current() const;
  [[nodiscard]] const CRoadTemplate* TemplateOnSide(int element) const;
  /// The station line and the element line, which ends in `edgeValue` when one is given, with `extra` after them.
  void ShowTextLines(const QString& edgeValue, const QStringList& extra);
  [[nodiscard]] double ProfileElevation(double station) const;

  CPreviewMapCtrl m_map;
  std::vector<TemplateStationListData> m_stations;
  std::size_t m_current = 0;

 private:
  void BuildTemplateStations();
  void StepElement(int direction);
  void StepStation(int direction);
  /// The template station and element edge nearest a tap in the plan; none outside the tap's box.
  void PickNearest(const CLocation& tap, double halfWidth, double halfHeight);

  std::vector<std::unique_ptr<CRoadTemplate>> m_madeTemplates;
};

/// The road in plan with a line across it at every template station.
class CViewRoadsHorizontalPreview final : public CViewRoadsPreview {
 public:
  explicit CViewRoadsHorizontalPreview(Window* owner = nullptr) : CViewRoadsPreview(false, owner) {}

 protected:
  void BuildPreview() override;
  void ShowCurrentPoint() override;
};

/// The two templates at the current station in cross section.
class CViewRoadsVerticalPreview final : public CViewRoadsPreview {
 public:
  explicit CViewRoadsVerticalPreview(Window* owner = nullptr) : CViewRoadsPreview(true, owner) {}

 protected:
  void BuildPreview() override;
  void ShowCurrentPoint() override;
};

/// The small plan of the road viewer: a tap opens the plan preview.
class CMiniHRoadPreviewMapCtrl final : public CMiniPreviewMapCtrl {
 public:
  CRoadRecord* m_pRoad = nullptr;
  bool OpenPreviewDialog() override;
};

/// The small profile of the road viewer: a tap opens the cross-section preview.
class CMiniVRoadPreviewMapCtrl final : public CMiniPreviewMapCtrl {
 public:
  CRoadRecord* m_pRoad = nullptr;
  bool OpenPreviewDialog() override;
};

}  // namespace corvane
