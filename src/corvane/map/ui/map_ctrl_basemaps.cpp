#include <algorithm>

#include "corvane/core/plan_extents.h"
#include "corvane/document/job_document.h"
#include "corvane/map/basemaps/basemap_database.h"
#include "corvane/map/basemaps/basemap_set.h"
#include "corvane/map/basemaps/job_basemap_store.h"
#include "corvane/map/basemaps/ui/basemap_list_dialog.h"
#include "corvane/map/basemaps/ui/job_basemaps.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/map/ui/map_tools.h"

namespace corvane {
namespace {

/// Posted by the base-map set's thread when this map's pass has drawn everything.
constexpr MessageId kMsgBasemapsDrawn{1124};
/// Posted to itself by a map that found base maps of the job not loaded yet, so that loading, with its progress boxes
/// and questions, happens outside painting.
constexpr MessageId kMsgLoadBasemaps{1126};

bool g_loadingBasemaps = false;

bool HasUnloadedBasemaps(const CCorvaneDoc& document) {
  return std::ranges::any_of(GetBasemapDatabase(document).Records(),
                             [](const CBasemapRecord* record) { return record->GetLoadedId() == 0; });
}

}  // namespace

void CMapCtrl::ListenForBasemaps() {
  OnMessage(kMsgLoadBasemaps, [this] {
    CCorvaneDoc* document = GetJob();
    if (g_loadingBasemaps || !document || !HasUnloadedBasemaps(*document)) return 0;
    g_loadingBasemaps = true;
    LoadJobBasemaps(*document);
    g_loadingBasemaps = false;
    // A map in its default view takes in what has been loaded.
    if (m_bDefaultView) ResetView();
    RedrawAll();
    return 0;
  });
  OnClick(map_tools::kBasemapList, [this] { ShowBasemapList(); });
  OnMessage(kMsgBasemapsDrawn, [this](platform::Param serial, platform::Param) {
    if (serial.As<int>() == m_basemapSerial) OnBasemapsDrawn();
    return 0;
  });
}

bool CMapCtrl::ShowBasemapList() {
  if (!m_pBasemaps || CBaseMapListDlg::GetOpenCount() > 0 || !GetJob()) return false;
  StopRender();
  {
    CBaseMapListDlg list(JobHandle::OpenJob(), *m_pBasemaps, this);
    (void)list.DoModal();  // the screen keeps or drops its own work either way
  }
  RedrawAll();
  return true;
}

void CMapCtrl::ZoomToLayer(std::int32_t basemapId) {
  m_pendingBasemapId = basemapId;
  if (m_bLaidOut && m_view.IsSet()) (void)ZoomToPendingBasemap();
}

bool CMapCtrl::ZoomToPendingBasemap() {
  const std::int32_t id = std::exchange(m_pendingBasemapId, 0);
  const CBasemap* basemap = m_pBasemaps && id != 0 ? m_pBasemaps->Find(id) : nullptr;
  geometry::CRect2D extents;
  if (!basemap || !basemap->GetExtents(extents)) return false;
  ZoomToExtents({extents.minX, extents.maxX, extents.maxY, extents.minY});
  return true;
}

void CMapCtrl::SetBasemapSet(CBasemapSet* basemaps) {
  StopBasemapPass();
  m_pBasemaps = basemaps;
  m_basemapLayer = {};
  m_bRedrawBasemaps = true;
  update();
}

bool CMapCtrl::ShowsBasemaps() const {
  return m_pBasemaps && m_options.showBasemaps && !m_bProfileView;
}

void CMapCtrl::StartBasemapPassIfDirty() {
  if (!m_bRedrawBasemaps || m_mapRect.isEmpty() || !m_view.IsSet() || HoldsJobLayers()) return;
  if (m_basemapSerial != 0 && m_pBasemaps && m_pBasemaps->IsDrawingPass(m_basemapSerial)) return;
  m_basemapSerial = 0;
  const CCorvaneDoc* document = GetJob();
  if (document && ShowsBasemaps() && m_pBasemaps == &corvane::GetBasemapSet(*document) && !g_loadingBasemaps &&
      HasUnloadedBasemaps(*document)) {
    PostMessage(kMsgLoadBasemaps);
  }
  geometry::CRect2D extents;
  if (!ShowsBasemaps() || !m_pBasemaps->GetExtents(extents, true)) {
    m_basemapLayer = {};
    m_bRedrawBasemaps = false;
    return;
  }
  // The picture covers the whole control, as the other layers do.
  const auto [west, north] = m_view.DeviceToWorld(0, 0);
  const auto [east, south] = m_view.DeviceToWorld(width(), height());
  const WindowHandle handle = GetHandle();
  m_basemapSerial = m_pBasemaps->Draw(size(), {west, east, south, north}, [handle](int serial) {
    platform::PostMessage(handle, kMsgBasemapsDrawn, platform::Param(serial));
  });
}

void CMapCtrl::OnBasemapsDrawn() {
  const BasemapPicture picture = m_pBasemaps ? m_pBasemaps->GetPicture() : BasemapPicture();
  if (picture.serial != m_basemapSerial) return;
  m_basemapSerial = 0;
  m_basemapLayer = picture.image;
  if (picture.complete) m_bRedrawBasemaps = false;
  update();
}

void CMapCtrl::StopBasemapPass() {
  // A pass that another map has displaced leaves this one to be drawn again.
  if (m_pBasemaps && m_basemapSerial != 0) m_pBasemaps->CancelPass(m_basemapSerial);
  m_basemapSerial = 0;
}

void CMapCtrl::AddBasemapExtents(PlanExtents& extents) const {
  geometry::CRect2D basemaps;
  if (!ShowsBasemaps() || !m_pBasemaps->GetExtents(basemaps, true)) return;
  extents.minEasting = std::min(extents.minEasting, basemaps.minX);
  extents.maxEasting = std::max(extents.maxEasting, basemaps.maxX);
  extents.minNorthing = std::min(extents.minNorthing, basemaps.minY);
  extents.maxNorthing = std::max(extents.maxNorthing, basemaps.maxY);
}

}  // namespace corvane
