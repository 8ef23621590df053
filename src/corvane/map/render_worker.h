#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <QImage>

#include "corvane/map/map_scene.h"

namespace corvane {

/// What a render has drawn so far: copies of the two layers, which the user-interface thread may keep and compose.
struct RenderedLayers {
  QImage records;
  QImage preview;
  bool recordsDone = false;  ///< the records pass ran to its end
  bool previewDone = false;
  int serial = 0;  ///< of the render that drew them
};

/// A map's render thread. It draws a scene into pictures of its own, hands out copies of them, and is cancelled
/// without delay. Start and Cancel are for the user-interface thread.
class RenderWorker {
 public:
  RenderWorker();
  RenderWorker(const RenderWorker&) = delete;
  RenderWorker& operator=(const RenderWorker&) = delete;
  /// Cancels and waits for the thread.
  ~RenderWorker();

  /// Begins drawing the scene; a render that is running is cancelled first. `finished` is called on the render
  /// thread when the render has drawn all it was to draw, and never after a cancel. Returns the render's serial.
  int Start(std::shared_ptr<const MapScene> scene, std::function<void()> finished);
  /// Returns once the thread has stopped drawing; what it drew so far stays.
  void Cancel();
  [[nodiscard]] bool IsRendering() const;

  /// The layers as they stand, partly drawn while a render runs.
  [[nodiscard]] RenderedLayers Snapshot() const;

 private:
  void Run();
  void Render(const MapScene& scene, int serial);
  void Publish(const QImage& records, const QImage& preview, bool recordsDone, bool previewDone, int serial);
  [[nodiscard]] bool KeepGoing() const;

  std::function<void()> m_finished;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::shared_ptr<const MapScene> m_next;
  RenderedLayers m_published;
  int m_serial = 0;
  bool m_rendering = false;
  bool m_cancel = false;
  bool m_quit = false;
  std::thread m_thread;  // last, so that it starts after the rest exists
};

}  // namespace corvane
