#include "framework/system/delayed_messages.h"

#include <map>
#include <mutex>

#include <QCoreApplication>
#include <QTimer>

#include "platform/system/clock.h"

namespace framework {
namespace {

struct CDelayedMessage {
  WindowHandle window;
  Message message;
};

std::mutex g_lock;
std::map<std::uint64_t, CDelayedMessage> g_pending;
std::uint64_t g_lastTicket = 0;

void PostIfStillPending(std::uint64_t ticket) {
  const std::scoped_lock lock(g_lock);
  if (const auto entry = g_pending.extract(ticket)) {
    const auto& [window, message] = entry.mapped();
    PostMessage(window, message.id, message.wParam, message.lParam);
  }
}

}  // namespace

void PostDelayedMessage(WindowHandle window, const Message& message, std::chrono::milliseconds delay) {
  const std::scoped_lock lock(g_lock);
  const std::uint64_t ticket = ++g_lastTicket;
  g_pending[ticket] = {window, message};

  // A worker has no event loop, so the timer is started on the user-interface thread.
  const auto realDelay = std::chrono::ceil<std::chrono::milliseconds>(Clock::RealTime(delay));
  const auto startTimer = [=] { QTimer::singleShot(realDelay, qApp, [ticket] { PostIfStillPending(ticket); }); };
  QMetaObject::invokeMethod(qApp, startTimer, Qt::QueuedConnection);
}

void CancelDelayedMessages(MessageId id, Param wParam) {
  const std::scoped_lock lock(g_lock);
  std::erase_if(g_pending, [&](const auto& entry) {
    return entry.second.message.id == id && entry.second.message.wParam == wParam;
  });
}

}  // namespace framework
