#include "platform/ui/wait_cursor.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <QGuiApplication>
#include <QTimer>

namespace platform {
namespace {

using namespace std::chrono_literals;

// Counted from when the event loop runs again: long enough to drain its queue, too short for a finger.
constexpr auto kDrainTime = 20ms;

int g_waits = 0;
int g_pausedWaits = 0;
int g_drains = 0;
bool g_cursorShown = false;

bool HasWindows() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void RefreshCursor() {
  const bool wanted = g_waits > g_pausedWaits;
  if (std::exchange(g_cursorShown, wanted) == wanted) return;
  if (wanted) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

}  // namespace

void AdjustWaitCursor(int delta) {
  if (!HasWindows()) return;
  // Direct on the user-interface thread, queued from any other.
  QMetaObject::invokeMethod(qApp, [delta] {
    g_waits = std::max(0, g_waits + delta);
    RefreshCursor();
    if (!g_cursorShown) DiscardPendingInput();
  });
}

int GetWaitCursorCount() {
  return g_waits;
}

void DiscardPendingInput() {
  if (!HasWindows()) return;
  ++g_drains;
  const auto drain = [] { QTimer::singleShot(kDrainTime, qApp, [] { --g_drains; }); };
  QMetaObject::invokeMethod(qApp, drain, Qt::QueuedConnection);
}

bool IsDiscardingInput() {
  return g_drains > 0;
}

WaitCursorPause::WaitCursorPause() : m_outerPaused(std::exchange(g_pausedWaits, g_waits)) {
  RefreshCursor();
}

WaitCursorPause::~WaitCursorPause() {
  g_pausedWaits = m_outerPaused;
  RefreshCursor();
}

}  // namespace platform
