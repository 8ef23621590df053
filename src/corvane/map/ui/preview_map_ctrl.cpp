/*
 * Runs the maps of routine screens, both the full preview map and the small one that opens it in a
 * dialog. The view mode, plan, profile or section, and the display flags decide which buttons the
 * toolbar holds, so the methods that change the mode rebuild it. Profile maps pass their vertical
 * exaggeration on through the shared view state: it is read on entering profile view and written
 * back on destruction. The small map first asks its parent, then shares its preview items and
 * surface with the dialog's map.
 */
#include "corvane/map/ui/preview_map_ctrl.h"

#include <QPainter>

#include "corvane/jobdata/point_record.h"
#include "corvane/map/map_view_state.h"
#include "corvane/map/ui/map_tools.h"
#include "corvane/map/ui/preview_dialog.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/screen_metrics.h"

namespace corvane {
namespace {

using namespace map_tools;

constexpr IconId kExpandIcon{185};

constexpr TextId kProfileCaption{2717};
constexpr TextId kPlanCaption{3172};

constexpr ColorRef kPreviewLabelBack = 0xE0E0E0;

// What a small map asks of and tells its parent about the larger map. A zero answer to the first refuses it.
constexpr MessageId kMsgMayOpenPreview{42792};
constexpr MessageId kMsgPreviewDone{42793};
constexpr MessageId kMsgOpenPreview{42786};

constexpr int kCaptionInset = 4;
constexpr int kCaptionAboveBottom = 15;

}  // namespace

CPreviewMapCtrl::CPreviewMapCtrl(bool hideLastToolButton) : m_bHideLastToolButton(hideLastToolButton) {
  m_bRememberView = false;
  SetLabelBackground(kPreviewLabelBack);
  OnClick(kZoomToPreview, [this] { ZoomToPreviewExtents(false); });
  OnClick(kRaiseExaggeration, [this] { RaiseExaggeration(); });
  OnClick(kLowerExaggeration, [this] { LowerExaggeration(); });
  AddToolbarButtons();
}

CPreviewMapCtrl::~CPreviewMapCtrl() {
  // A fixed exaggeration belongs to one map and must not overwrite the value that others take up.
  if (m_bProfileView && !m_bFixedExaggeration) GetMapViewState().profileExaggeration = m_dExaggeration;
}

void CPreviewMapCtrl::AddToolbarButtons() {
  ClearToolbar();
  if (m_bShowJobData) AddToolbarButton(kResetView, kResetViewIcon, kResetViewTip);
  AddToolbarButton(kZoomToPreview, kZoomToPreviewIcon, kZoomToPreviewTip);
  AddToolbarButton(kZoomIn, kZoomInIcon, kZoomInTip);
  AddToolbarButton(kZoomOut, kZoomOutIcon, kZoomOutTip);
  AddToolbarButton(kZoomWindow, kZoomWindowIcon, kZoomWindowTip);
  if (!m_bProfileView && !m_bSectionView) AddToolbarButton(kZoomToPoint, kZoomToPointIcon, kZoomToPointTip);
  // The request to hide the last button applies outside profile view only; a profile that shows
  // job data keeps its options button.
  if (m_bShowJobData && !(m_bHideLastToolButton && !m_bProfileView)) {
    AddToolbarButton(kMapOptions, kMapOptionsIcon, kMapOptionsTip);
  }
  if (m_bProfileView) {
    AddToolbarButton(kRaiseExaggeration, kRaiseIcon, kRaiseTip);
    AddToolbarButton(kLowerExaggeration, kLowerIcon, kLowerTip);
  }
  AddSnappingButtons();
}

void CPreviewMapCtrl::LinkToDocumentScale(bool previewOnly) {
  m_bProfileView = true;
  m_bShowNorthArrow = false;
  m_options.showBasemaps = false;
  if (!m_bFixedExaggeration) SetExaggeration(GetMapViewState().profileExaggeration);
  if (previewOnly) ShowPreviewOnly();
  AddToolbarButtons();
}

void CPreviewMapCtrl::ShowPreviewOnly() {
  m_bShowJobData = false;
  m_options.showBasemaps = false;
  AddToolbarButtons();
}

void CPreviewMapCtrl::ShowSectionPlane() {
  m_bSectionView = true;
  m_bShowNorthArrow = false;
  ShowPreviewOnly();
}

void CPreviewMapCtrl::SetFixedScale(double exaggeration) {
  // Set before LinkToDocumentScale, which would otherwise replace the given value with the
  // remembered one. The value is clamped first, so 40 becomes 25.
  m_bFixedExaggeration = true;
  SetExaggeration(std::clamp(exaggeration, kLeastExaggeration, kMostExaggeration));
  LinkToDocumentScale(true);
}

void CPreviewMapCtrl::SetExaggeration(double exaggeration) {
  m_dExaggeration = exaggeration;
  m_view.SetExaggeration(exaggeration);
}

void CPreviewMapCtrl::RaiseExaggeration() {
  if (m_dExaggeration >= kMostExaggeration) return;
  SetExaggeration(m_dExaggeration + 1.0);
  // Applies the same visible window again, so that the new exaggeration takes effect in the view.
  ApplyView(m_view.GetVisibleWindow());
}

void CPreviewMapCtrl::LowerExaggeration() {
  if (m_dExaggeration <= kLeastExaggeration) return;
  SetExaggeration(m_dExaggeration - 1.0);
  ApplyView(m_view.GetVisibleWindow());
}

// Tries the choices in order of precedence: a pending base map, a remembered view, then a reset or
// a zoom to the previews, as the flag says.
void CPreviewMapCtrl::RestoreLastView() {
  if (ZoomToPendingBasemap()) return;
  if (const MapViewState& state = GetMapViewState(); state.HasRememberedView()) {
    ZoomToExtents(state.rememberedView);
  } else if (m_bResetRatherThanZoom) {
    ResetView();
  } else {
    ZoomToPreviewExtents(false);
  }
}

bool CPreviewMapCtrl::IsRecordShown(const CRecord& record) const {
  // A point that a preview shows is drawn by the preview alone.
  const auto& points = m_previews.points;
  // Matches by address, so a preview point hides just the job record it was made from, not others
  // at the same place.
  if (record.GetType() == RecordKind::Point &&
      std::ranges::any_of(points, [&](const auto& point) { return point->m_pRecord == &record; })) {
    return false;
  }
  return CMapCtrl::IsRecordShown(record);
}

CMiniPreviewMapCtrl::CMiniPreviewMapCtrl() {
  m_bShowNorthArrow = false;
  m_bShowScaleBar = false;
  m_bMouseNavigation = false;
  m_bPreviewPointLabels = true;
  m_bShowToolbar = false;
  OnMessage(kMsgOpenPreview, [this] { OpenPreviewDialog(); });
}

void CMiniPreviewMapCtrl::SetDisplayFlags(bool showJobRecords, bool showJobRecordsWhenEnlarged) {
  m_bShowJobData = showJobRecords;
  m_bShowJobRecordsWhenEnlarged = showJobRecordsWhenEnlarged;
}

// The whole map, or with the expand icon just the part of the icon that shows. For a width of 200
// and an icon of 48, that is columns 169 to 199 and rows 0 to 31.
QRect CMiniPreviewMapCtrl::TapArea() const {
  if (!m_bExpandIcon) return rect();
  const QSize icon = framework::GetMediumIconSize();
  const int left = width() - 2 * icon.width() / 3 + 1;
  return QRect(QPoint(left, 0), QPoint(width() - 1, 2 * icon.height() / 3 - 1));
}

void CMiniPreviewMapCtrl::DrawMap(QPainter& painter) {
  CPreviewMapCtrl::DrawMap(painter);
  // The caption and icon must appear whatever clip region the base drawing has left.
  painter.setClipping(false);
  if (m_bCaption) {
    const QString caption = framework::LoadResourceString(m_bProfileView ? kProfileCaption : kPlanCaption);
    painter.setFont(framework::CreateFontByName("Tahoma", QFont::Normal, framework::FontSize::Small).value_or(font()));
    const QSize size = painter.fontMetrics().size(Qt::TextSingleLine, caption);
    const QRect place(width() - kCaptionInset - size.width(), height() - kCaptionAboveBottom, size.width(),
                      size.height());
    painter.fillRect(place, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(place, Qt::TextSingleLine, caption);
  }
  if (m_bExpandIcon) {
    const QPixmap icon = framework::LoadMediumIcon(kExpandIcon);
    const QSize size = framework::GetMediumIconSize();
    // Starts at the same column as TapArea, so about a third of the icon runs off the right edge.
    // Change the two together.
    painter.drawPixmap(width() - 2 * size.width() / 3 + 1, 0, icon);
  }
}

void CMiniPreviewMapCtrl::OnTap(QPoint pixel) {
  setFocus();
  if (TapArea().contains(pixel)) {
    // Posted, not called, so the tap is finished before the modal dialog opens.
    PostMessage(kMsgOpenPreview, this);
  } else {
    Defer([this] { Notify(Notification::Clicked); });
  }
}

// The parent can refuse with a zero answer, before a dialog is made. Otherwise it hears of the
// opening before the dialog runs, and of the closing while the dialog object still exists.
bool CMiniPreviewMapCtrl::OpenPreviewDialog() {
  if (SendToParent(kMsgMayOpenPreview, this).As<int>() == 0) {
    PlayFeedbackSound(FeedbackSound::Error);
    return false;
  }
  CPreviewDialog dialog;
  CPreviewMapCtrl& map = dialog.GetMap();
  SendToParent(kMsgPreviewOpening, this, &dialog);
  map.SetRememberView(false);
  map.SetResetRatherThanZoom(false);
  if (m_bProfileView) {
    map.LinkToDocumentScale(true);
  } else if (m_bSectionPlane) {
    map.ShowSectionPlane();
  } else {
    map.SetShowJobData(m_bShowJobRecordsWhenEnlarged);
  }
  // Must come before DoModal, because the dialog zooms to the preview extents as it initialises.
  map.SharePreviewItems(*this);
  map.SetSurface(m_pSurface);
  dialog.DoModal();
  SendToParent(kMsgPreviewClosed, this, &dialog);
  if (!m_bProfileView) m_options = map.GetDisplayOptions();
  SendToParent(kMsgPreviewDone, this);
  RedrawAll();
  return true;
}

}  // namespace corvane
