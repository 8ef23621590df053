/*
 * Keeps the loaded base maps in drawing order and paints them into an image on a thread of its
 * own. Draw posts one pass, Run picks it up, DrawPass paints the maps from first to last and
 * stores the picture, and the callback of a completed pass announces it. The mutex guards the pass
 * state and the picture but not the list of maps, which the render thread reads without it. For
 * that reason each change of the list first stops the drawing with CancelDrawAndWait, and such
 * changes and Draw belong on one thread.
 */
#include "corvane/map/basemaps/basemap_set.h"

#include <algorithm>
#include <atomic>

#include <QPainter>

#include "corvane/map/basemaps/basemap_plugins.h"
#include "geometry/view_transformer.h"
#include "platform/system/thread_priority.h"

namespace corvane {
namespace {

using platform::ColorRef;
using platform::MakeColor;

// Each new base map takes the next of these colours, so that two drawings laid one over the other can be told apart.
constexpr ColorRef kLineColours[] = {MakeColor(0, 0, 0),   MakeColor(0, 0, 128),  MakeColor(128, 0, 0),
                                     MakeColor(0, 128, 0), MakeColor(192, 0, 0),  MakeColor(0, 0, 192),
                                     MakeColor(0, 192, 0), MakeColor(128, 128, 0)};
constexpr ColorRef kFillColours[] = {MakeColor(192, 192, 192), MakeColor(0, 0, 192),   MakeColor(192, 0, 0),
                                     MakeColor(0, 192, 0),     MakeColor(255, 0, 0),   MakeColor(0, 0, 255),
                                     MakeColor(0, 255, 0),     MakeColor(192, 192, 0), MakeColor(0, 192, 192)};

// Shared by all sets. The first id is 1, which leaves 0 to mean no base map; a failed load uses up
// its id.
std::atomic<std::int32_t> g_lastBasemapId{0};

// The tables have 8 and 9 entries, so ids 1 and 9 share a line colour but differ in fill, and a
// pair of colours returns only after 72 ids.
BasemapDisplaySettings DefaultStyle(std::int32_t id) {
  BasemapDisplaySettings style;
  style.lineColor = kLineColours[(id - 1) % std::size(kLineColours)];
  style.fillColor = kFillColours[(id - 1) % std::size(kFillColours)];
  return style;
}

}  // namespace

// The plug-ins are looked for when a base map is first loaded or the file filter first asked for.
CBasemapSet::CBasemapSet() = default;

// The thread has to be joined before the maps go, since it may still be painting one; m_quit makes
// KeepGoing return false, which lets that pass end early.
CBasemapSet::~CBasemapSet() {
  {
    const std::scoped_lock lock(m_mutex);
    m_quit = m_cancel = true;
    m_next.reset();
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
  m_basemaps.clear();
}

const QString& CBasemapSet::GetFileFilter() {
  return BasemapPlugins::Get().GetFileFilter();
}

// The file is read before drawing is stopped, so a slow load leaves the current pass running. A
// file that loads but holds neither elements nor a raster also gives 0, with the status still
// Loaded.
std::int32_t CBasemapSet::LoadBasemap(const QString& path, double scale, BasemapStatus& status) {
  const std::int32_t id = ++g_lastBasemapId;
  std::unique_ptr<CBasemap> basemap(new CBasemap(*this, id, path, scale));
  basemap->m_style = DefaultStyle(id);
  status = path.isEmpty() ? BasemapStatus::Failed : basemap->Load(m_progress, m_toGrid);
  if (status != BasemapStatus::Loaded || !(basemap->HasElements() || basemap->IsRaster())) return 0;
  CancelDrawAndWait();
  m_basemaps.push_back(std::move(basemap));
  return id;
}

std::int32_t CBasemapSet::AddPlaceholder(const QString& path, double scale) {
  const std::int32_t id = ++g_lastBasemapId;
  std::unique_ptr<CBasemap> basemap(new CBasemap(*this, id, path, scale));
  basemap->m_style = DefaultStyle(id);
  CancelDrawAndWait();
  m_basemaps.push_back(std::move(basemap));
  return id;
}

CBasemap* CBasemapSet::Find(std::int32_t id) const {
  const int index = IndexOf(id);
  return index < 0 ? nullptr : m_basemaps[index].get();
}

int CBasemapSet::IndexOf(std::int32_t id) const {
  for (std::size_t i = 0; i < m_basemaps.size(); ++i) {
    if (m_basemaps[i]->GetId() == id) return static_cast<int>(i);
  }
  return -1;
}

bool CBasemapSet::Unload(std::int32_t id) {
  const int index = IndexOf(id);
  if (index < 0) return false;
  CancelDrawAndWait();
  m_basemaps.erase(m_basemaps.begin() + index);
  return true;
}

void CBasemapSet::UnloadAll() {
  CancelDrawAndWait();
  m_basemaps.clear();
}

std::vector<std::int32_t> CBasemapSet::GetIds() const {
  std::vector<std::int32_t> ids;
  for (const auto& basemap : m_basemaps) ids.push_back(basemap->GetId());
  return ids;
}

// A map later in the list is painted later and so lies on top. The ends are checked before drawing
// is stopped, so a move that changes nothing does not disturb a pass.
bool CBasemapSet::MoveUp(std::int32_t id) {
  const int index = IndexOf(id);
  if (index < 0 || index + 1 >= GetCount()) return false;
  CancelDrawAndWait();
  std::swap(m_basemaps[index], m_basemaps[index + 1]);
  return true;
}

bool CBasemapSet::MoveDown(std::int32_t id) {
  const int index = IndexOf(id);
  if (index <= 0) return false;
  CancelDrawAndWait();
  std::swap(m_basemaps[index], m_basemaps[index - 1]);
  return true;
}

bool CBasemapSet::GetExtents(geometry::CRect2D& extents, bool visibleOnly) const {
  extents.SetRectEmpty();
  for (const auto& basemap : m_basemaps) {
    geometry::CRect2D own;
    if ((!visibleOnly || basemap->IsVisible()) && basemap->GetExtents(own)) extents.UnionRect(extents, own);
  }
  return !extents.IsRectNull();
}

std::vector<CBasemapSet::Element> CBasemapSet::CollectElementsInRect(const geometry::CRect2D& grid) const {
  std::vector<Element> found;
  for (const auto& basemap : m_basemaps) {
    std::vector<int> indices;
    if (!basemap->IsVisible() || !basemap->FindElementsInRect(grid, indices)) continue;
    // Sorted and made unique, so that no element of a map is reported twice.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (const int index : indices) {
      const geometry::CCADElement* element = basemap->GetElement(index);
      const auto layer = basemap->Layers().find(element->GetLayerName());
      if (layer != basemap->Layers().end() && layer->second.IsSelectable()) found.push_back({basemap.get(), index});
    }
  }
  return found;
}

bool CBasemapSet::DrawElement(QPainter& painter, const geometry::CGeomTransformer& view,
                              const geometry::CCADElement& element, bool highlighted) const {
  return std::ranges::any_of(m_basemaps, [&](const std::unique_ptr<CBasemap>& basemap) {
    return basemap->DrawElementHighlighted(painter, view, element, highlighted);
  });
}

int CBasemapSet::CountLineElements() const {
  int count = 0;
  for (const auto& basemap : m_basemaps) {
    for (const auto& [name, layer] : basemap->Layers()) {
      if (layer.IsSelectable()) count += layer.GetLineCount();
    }
  }
  return count;
}

// Drawing

int CBasemapSet::Draw(QSize size, const geometry::CRect2D& world, DrawnCallback drawn, std::int32_t onlyId) {
  // The old pass must be over before m_cancel is lowered below, or it would run on.
  CancelDrawAndWait();
  std::unique_lock lock(m_mutex);
  const int serial = ++m_serial;
  m_next = Pass{size, world, std::move(drawn), serial, onlyId};
  m_cancel = false;
  // Set here and not by the thread, so that a query or a wait right after this call already sees
  // the pass.
  m_drawing = true;
  m_runningSerial = serial;
  if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
  lock.unlock();
  m_wake.notify_all();
  return serial;
}

bool CBasemapSet::IsDrawing() const {
  const std::scoped_lock lock(m_mutex);
  return m_drawing;
}

bool CBasemapSet::WaitDrawn(std::chrono::milliseconds time) const {
  std::unique_lock lock(m_mutex);
  return m_idle.wait_for(lock, time, [this] { return !m_drawing; });
}

void CBasemapSet::CancelDraw() {
  const std::scoped_lock lock(m_mutex);
  if (m_drawing) m_cancel = true;
}

// Must not be called from the drawn callback, nor may the callback wait for a thread that is in
// here: m_drawing stays true until the callback returns, so the wait would never end.
void CBasemapSet::CancelDrawAndWait() {
  std::unique_lock lock(m_mutex);
  if (!m_drawing) return;
  m_cancel = true;
  // A pass not yet begun is dropped; Run then wakes for the cancel alone and reports idle.
  m_next.reset();
  m_wake.notify_all();
  m_idle.wait(lock, [this] { return !m_drawing; });
}

bool CBasemapSet::IsDrawingPass(int serial) const {
  const std::scoped_lock lock(m_mutex);
  return m_drawing && m_runningSerial == serial;
}

// A serial that is finished or replaced does nothing, so a late cancel cannot stop a newer pass.
// The lock is let go before CancelDrawAndWait, which takes it itself.
void CBasemapSet::CancelPass(int serial) {
  {
    const std::scoped_lock lock(m_mutex);
    if (!m_drawing || m_runningSerial != serial) return;
  }
  CancelDrawAndWait();
}

BasemapPicture CBasemapSet::GetPicture() const {
  const std::scoped_lock lock(m_mutex);
  return m_picture;
}

bool CBasemapSet::KeepGoing() const {
  const std::scoped_lock lock(m_mutex);
  return !m_cancel && !m_quit;
}

void CBasemapSet::Run() {
  platform::LowerCurrentThreadPriority();
  std::unique_lock lock(m_mutex);
  while (true) {
    m_wake.wait(lock, [this] { return m_quit || m_next.has_value() || (m_drawing && m_cancel); });
    if (m_quit) break;
    if (!m_next) {  // cancelled before it began
      m_drawing = false;
      m_runningSerial = 0;
      m_idle.notify_all();
      continue;
    }
    const Pass pass = std::move(*m_next);
    m_next.reset();
    // Painting runs unlocked, because KeepGoing takes the mutex and other threads must be able to
    // cancel meanwhile.
    lock.unlock();
    DrawPass(pass);
    lock.lock();
    m_drawing = false;
    m_runningSerial = 0;
    m_idle.notify_all();
  }
  m_drawing = false;
  m_idle.notify_all();
}

void CBasemapSet::DrawPass(const Pass& pass) {
  QImage image(pass.size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  bool complete = true;
  // An empty size gives a null image: nothing is painted, but the pass still counts as complete
  // and its callback runs.
  if (!image.isNull()) {
    geometry::CGeomTransformer view;
    view.Reset(platform::CRect(0, 0, pass.size.width(), pass.size.height()), pass.world);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const auto& basemap : m_basemaps) {
      // A map asked for by id is drawn even when it is hidden.
      if (pass.onlyId != 0 ? basemap->GetId() != pass.onlyId : !basemap->IsVisible()) continue;
      if (!basemap->Draw(painter, view, [this] { return KeepGoing(); })) {
        complete = false;
        break;
      }
    }
    complete = complete && KeepGoing();
  }
  {
    // A stopped pass replaces the picture too, marked as incomplete, but its callback is not
    // called.
    const std::scoped_lock lock(m_mutex);
    m_picture = {image, pass.serial, complete};
  }
  // Runs on the render thread with the lock released, so the callback can call GetPicture.
  if (complete && pass.drawn) pass.drawn(pass.serial);
}

}  // namespace corvane
