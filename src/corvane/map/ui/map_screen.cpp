#include "corvane/map/ui/map_screen.h"

#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/editors/ui/point_details_dialog.h"
#include "corvane/map/pick_mask.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{146};
constexpr ControlId kMap{536};
constexpr TextId kAboutMapScreen{6970};

}  // namespace

CViewMap::CViewMap() : CDialogCE(kLayout), m_map(this) {
  ShowCloseButton();
  m_map.SetPickMask(map_pick::kNotifyOnly | map_pick::kBasemapPoints | map_pick::kBasemapLines | map_pick::kPoints |
                    map_pick::kPolylines | map_pick::kAlignments);
  m_map.SetRememberView(true);
  m_map.SetContextMenu(true);
  m_map.SetOfferSnapping(true);
  OnMessage(CMapCtrl::kMsgMapNotify, [this](Param notify, Param) {
    OnMapNotify(*notify.As<const CMapCtrl::MapNotify*>());
    return 0;
  });
}

CViewMap::~CViewMap() = default;

void CViewMap::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kMap, m_map);
}

void CViewMap::OnInitDialog() {
  CDialogCE::OnInitDialog();
  if (const CCorvaneDoc* job = GetJobDocument(); job && job->HasJob()) {
    SetWindowText(GetWindowText() + " - " + QFileInfo(job->GetJobFilePath()).completeBaseName());
  }
  m_map.ChooseSource();
  std::ignore = m_map.StartTracking();
}

void CViewMap::OnDestroy() {
  m_map.StopTracking();
  CDialogCE::OnDestroy();
}

void CViewMap::OnMapNotify(const CMapCtrl::MapNotify& notify) {
  if (notify.code == CMapCtrl::PickCode::Point) {
    // The details may ask the instrument nothing, but a dialog over the map should not leave it measuring.
    m_map.StopTracking();
    CPointDetails details(AsPoint(notify.record), this);
    std::ignore = details.DoModal();
    std::ignore = m_map.StartTracking();
  }
  // TODO(editors): a tapped line opens the polyline editor on a copy of it, an alignment the alignment editor.
}

void RunMapScreen() {
  std::ignore = MessageBoxOptional(kAboutMapScreen);
  CViewMap screen;
  std::ignore = screen.DoModal();
}

}  // namespace corvane
