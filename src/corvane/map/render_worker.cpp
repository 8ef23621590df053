/*
 * Paints map scenes on one thread of its own and publishes copies of the two layers as they fill.
 * Start ends any running render, then leaves a scene for Run, which renders it and calls the
 * finished callback unless the render was cancelled. The mutex guards the state that both sides
 * share, and painting goes on outside it.
 */
#include "corvane/map/render_worker.h"

#include <chrono>

#include <QPainter>

#include "corvane/map/scene_painter.h"

namespace corvane {
namespace {

/// How often a render hands out what it has drawn, so that the map fills in as it goes.
constexpr auto kPublishInterval = std::chrono::milliseconds(100);

QImage BlankLayer(const MapScene& scene) {
  // Sized in device pixels: 400 by 300 at a ratio of 2 gives 800 by 600, still painted in scene
  // coordinates. A new QImage is uninitialised, hence the fill.
  QImage image(scene.size * scene.pixelRatio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scene.pixelRatio);
  image.fill(Qt::transparent);
  return image;
}

}  // namespace

// The thread may enter Run at once, so the members that Run uses must be constructed before
// m_thread.
RenderWorker::RenderWorker() : m_thread([this] { Run(); }) {}

RenderWorker::~RenderWorker() {
  {
    const std::scoped_lock lock(m_mutex);
    m_quit = true;
    m_cancel = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

int RenderWorker::Start(std::shared_ptr<const MapScene> scene, std::function<void()> finished) {
  // Must come before the lock, since Cancel takes the same mutex.
  Cancel();
  std::unique_lock lock(m_mutex);
  m_next = std::move(scene);
  m_finished = std::move(finished);
  // Set here rather than by the thread, so that a Cancel straight after Start already waits for
  // this render.
  m_rendering = true;
  m_cancel = false;
  const int serial = ++m_serial;
  lock.unlock();
  m_wake.notify_all();
  return serial;
}

void RenderWorker::Cancel() {
  std::unique_lock lock(m_mutex);
  if (!m_rendering) return;
  m_cancel = true;
  m_idle.wait(lock, [this] { return !m_rendering; });
}

bool RenderWorker::IsRendering() const {
  const std::scoped_lock lock(m_mutex);
  return m_rendering;
}

RenderedLayers RenderWorker::Snapshot() const {
  const std::scoped_lock lock(m_mutex);
  return m_published;
}

bool RenderWorker::KeepGoing() const {
  const std::scoped_lock lock(m_mutex);
  return !m_cancel;
}

void RenderWorker::Run() {
  std::unique_lock lock(m_mutex);
  while (true) {
    m_wake.wait(lock, [this] { return m_quit || m_next; });
    if (m_quit) return;
    // The move empties m_next, so the wait above sleeps until the next Start.
    const std::shared_ptr<const MapScene> scene = std::move(m_next);
    const int serial = m_serial;
    lock.unlock();
    Render(*scene, serial);
    lock.lock();
    m_rendering = false;
    m_idle.notify_all();
    if (m_finished && !m_cancel) {
      const std::function<void()> finished = m_finished;
      // Called without the lock, so the callback may use Snapshot or Start. m_rendering is already
      // false, so a Start from here does not wait for itself.
      lock.unlock();
      finished();
      lock.lock();
    }
  }
}

void RenderWorker::Render(const MapScene& scene, int serial) {
  RenderedLayers start = Snapshot();
  // A layer that is not redrawn keeps its last image if the size still fits; its done flag stays
  // false all the same.
  QImage records =
      scene.drawRecords || start.records.size() != scene.size * scene.pixelRatio ? BlankLayer(scene) : start.records;
  QImage preview =
      scene.drawPreview || start.preview.size() != scene.size * scene.pixelRatio ? BlankLayer(scene) : start.preview;
  records.detach();
  preview.detach();
  auto lastPublished = std::chrono::steady_clock::now();
  bool recordsDone = false;
  bool previewDone = false;
  int counter = 0;
  const auto keepGoing = [&] {
    constexpr int kItemsBetweenLooks = 256;
    // The clock is read at every 256th call, while cancelling is checked at each one.
    if (++counter % kItemsBetweenLooks == 0 && std::chrono::steady_clock::now() - lastPublished > kPublishInterval) {
      Publish(records, preview, false, false, serial);
      lastPublished = std::chrono::steady_clock::now();
    }
    return KeepGoing();
  };
  // The painters end before a layer is handed out whole, so that its copy holds everything drawn.
  if (scene.drawRecords) {
    QPainter painter(&records);
    painter.setClipRect(scene.mapRect);
    recordsDone = ScenePainter(painter, scene).Paint(scene.records, keepGoing);
  }
  if (scene.drawPreview && KeepGoing()) {
    QPainter painter(&preview);
    painter.setClipRect(scene.mapRect);
    previewDone = ScenePainter(painter, scene).Paint(scene.preview, keepGoing);
  }
  Publish(records, preview, recordsDone, previewDone, serial);
}

void RenderWorker::Publish(const QImage& records, const QImage& preview, bool recordsDone, bool previewDone,
                           int serial) {
  // Deep copies, because painting goes on in the originals; made before the lock, so that Snapshot
  // waits only for the hand-over.
  QImage recordsCopy = records.copy();
  QImage previewCopy = preview.copy();
  const std::scoped_lock lock(m_mutex);
  m_published = {std::move(recordsCopy), std::move(previewCopy), recordsDone, previewDone, serial};
}

}  // namespace corvane
