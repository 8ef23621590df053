#pragma once

#include <memory>

#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CPolyRecord;
class CRoadTemplate;

/// One template of one side of a road as a cross section with its side slopes, and the values of one element at a
/// time: the arrows, the arrow keys or a tap on the drawing step from element to element.
class CViewRoadsTemplateView : public CDialogCE {
 public:
  explicit CViewRoadsTemplateView(Window* owner = nullptr);
  ~CViewRoadsTemplateView() override;

  const CRoadTemplate* m_template = nullptr;  ///< Borrowed.
  /// Borrowed; when none is given the view draws its own. The view leaves its current element highlighted.
  CPolyRecord* m_outline = nullptr;
  bool m_leftSide = false;
  int m_current = 0;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool PreTranslateMessage(const KeyEvent& key) override;

 private:
  void Step(bool outwards);
  void ShowCurrentElement();

  CPreviewMapCtrl m_map;
  std::unique_ptr<CPolyRecord> m_ownOutline;
  /// The map's copy of the outline, which shares its segments and is the line that a tap reports.
  const CPolyRecord* m_drawnOutline = nullptr;
};

}  // namespace corvane
