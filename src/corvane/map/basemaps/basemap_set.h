#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QImage>

#include "corvane/map/basemaps/basemap.h"
#include "geometry/rect.h"

namespace corvane {

/// What a drawing pass of the set has drawn so far, for the map that asked for it.
struct BasemapPicture {
  QImage image;           ///< transparent where no base map lies
  int serial = 0;         ///< of the pass that drew it
  bool complete = false;  ///< the pass ran to its end
};

/// The job's loaded base maps in drawing order: the first is drawn first. The set draws on a thread of its own, one
/// pass at a time, since neither the drawing elements nor the raster plug-in may draw twice at once; a new pass stops
/// the one running, and the map whose pass was stopped stays to be drawn. Everything but drawing happens on the
/// user-interface thread, and every change waits for the running pass to stop first.
class CBasemapSet {
 public:
  /// Per cent; false stops the load.
  using ProgressCallback = std::function<bool(int percent)>;
  /// Told on the drawing thread when a pass has drawn all it was to draw.
  using DrawnCallback = std::function<void(int serial)>;

  CBasemapSet();
  CBasemapSet(const CBasemapSet&) = delete;
  CBasemapSet& operator=(const CBasemapSet&) = delete;
  /// Stops the thread, then unloads every base map.
  ~CBasemapSet();

  /// The file filter of every installed format plug-in, for the file dialog.
  [[nodiscard]] static const QString& GetFileFilter();

  /// Loads the file, its units scaled by `scale` metres per unit, and appends it. The new base map's id, or 0 with the
  /// status (Loaded after a cancelled load).
  std::int32_t LoadBasemap(const QString& path, double scale, BasemapStatus& status);
  /// An empty base map that keeps a place in the drawing order for one whose load was cancelled; its id.
  std::int32_t AddPlaceholder(const QString& path, double scale);
  void SetProgressCallback(ProgressCallback callback) { m_progress = std::move(callback); }
  /// What turns longitude and latitude into the job's grid; none while the job has no coordinate system.
  void SetGeodeticConverter(GeodeticToGrid toGrid) { m_toGrid = std::move(toGrid); }

  [[nodiscard]] CBasemap* Find(std::int32_t id) const;
  [[nodiscard]] int IndexOf(std::int32_t id) const;
  bool Unload(std::int32_t id);
  void UnloadAll();
  [[nodiscard]] int GetCount() const { return static_cast<int>(m_basemaps.size()); }
  [[nodiscard]] std::vector<std::int32_t> GetIds() const;
  /// Swaps with the next position, which is drawn later. False at the end and with fewer than two.
  bool MoveUp(std::int32_t id);
  /// Swaps with the previous position.
  bool MoveDown(std::int32_t id);

  /// The union of the base maps' extents, of the visible ones only when asked. False, and empty, when there are none.
  bool GetExtents(geometry::CRect2D& extents, bool visibleOnly) const;
  /// The elements of visible base maps, on visible and selectable layers, that meet the grid rectangle.
  struct Element {
    CBasemap* basemap;
    int index;
  };
  [[nodiscard]] std::vector<Element> CollectElementsInRect(const geometry::CRect2D& grid) const;
  /// Draws the element, highlighted or plain, by the base map that holds it, on a painter whose view is of the grid.
  /// For marking what was picked over the set's picture; false when no base map holds it.
  bool DrawElement(QPainter& painter, const geometry::CGeomTransformer& view, const geometry::CCADElement& element,
                   bool highlighted) const;
  /// Line elements on the visible and selectable layers of every base map.
  [[nodiscard]] int CountLineElements() const;

  /// Starts drawing the visible base maps, or only the one of `onlyId`, shown or not, the world rectangle fitted into a
  /// picture of the size, and stops a pass that runs. Returns the pass's serial.
  int Draw(QSize size, const geometry::CRect2D& world, DrawnCallback drawn = {}, std::int32_t onlyId = 0);
  [[nodiscard]] bool IsDrawing() const;
  /// True when the pass is over within the time.
  bool WaitDrawn(std::chrono::milliseconds time) const;
  void CancelDraw();
  void CancelDrawAndWait();
  /// Whether the pass of that serial waits or runs; one that a later pass displaced does neither.
  [[nodiscard]] bool IsDrawingPass(int serial) const;
  /// Stops the pass of that serial, if it is the one running or waiting, and waits for it.
  void CancelPass(int serial);
  /// The picture of the latest pass, as far as it got.
  [[nodiscard]] BasemapPicture GetPicture() const;

 private:
  friend class CBasemap;

  struct Pass {
    QSize size;
    geometry::CRect2D world;
    DrawnCallback drawn;
    int serial = 0;
    std::int32_t onlyId = 0;
  };

  void Run();
  void DrawPass(const Pass& pass);
  [[nodiscard]] bool KeepGoing() const;

  std::vector<std::unique_ptr<CBasemap>> m_basemaps;
  ProgressCallback m_progress;
  GeodeticToGrid m_toGrid;
  std::mutex m_indexMutex;  ///< the search trees may be asked from both threads

  mutable std::mutex m_mutex;
  mutable std::condition_variable m_wake;
  mutable std::condition_variable m_idle;
  std::optional<Pass> m_next;
  BasemapPicture m_picture;
  int m_serial = 0;
  int m_runningSerial = 0;  ///< of the pass that is waiting or running, 0 for none
  bool m_drawing = false;
  bool m_cancel = false;
  bool m_quit = false;
  std::thread m_thread;  // started with the first pass
};

}  // namespace corvane
