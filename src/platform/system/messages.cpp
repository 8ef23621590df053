/*
 * Maps handles to living targets, and names to message numbers, in one directory under a mutex.
 * Posted and sent messages carry the handle rather than a pointer, and Deliver() looks it up again
 * when their turn comes, so a target closed in between is passed over. The mutex is released
 * before WindowProc() runs, so a handler may itself send messages or open and close handles.
 */
#include "platform/system/messages.h"

#include <map>
#include <mutex>
#include <unordered_map>

#include <QCoreApplication>

#include "platform/system/ui_thread.h"

namespace platform {
namespace {

constexpr std::uint32_t kFirstRegisteredMessage = 0xC000;

struct Directory {
  std::mutex lock;
  std::uint64_t lastHandle = 0;
  std::unordered_map<WindowHandle, MessageTarget*> targets;
  std::map<QString, MessageId> names;
};

// Never destroyed, because targets with static storage close their handles during exit.
Directory& TheDirectory() {
  static auto* const directory = new Directory;
  return *directory;
}

Param Deliver(WindowHandle handle, const Message& message) {
  MessageTarget* target = MessageTarget::FromHandle(handle);
  return target ? target->SendMessage(message.id, message.wParam, message.lParam) : Param{};
}

}  // namespace

MessageTarget::~MessageTarget() {
  // Takes the entry out of the directory, so that a handle kept elsewhere finds null and not a
  // dangling pointer.
  CloseHandle();
}

MessageTarget* MessageTarget::FromHandle(WindowHandle handle) {
  Directory& directory = TheDirectory();
  const std::scoped_lock lock(directory.lock);
  const auto found = directory.targets.find(handle);
  return found == directory.targets.end() ? nullptr : found->second;
}

Param MessageTarget::SendMessage(MessageId id, Param wParam, Param lParam) {
  return IsWindow() ? WindowProc({id, wParam, lParam}) : Param{};
}

bool MessageTarget::PostMessage(MessageId id, Param wParam, Param lParam) {
  return platform::PostMessage(m_handle, id, wParam, lParam);
}

void MessageTarget::OpenHandle() {
  if (IsWindow()) return;
  Directory& directory = TheDirectory();
  const std::scoped_lock lock(directory.lock);
  // Raised before use, so the first handle is 1 and 0 remains for None.
  m_handle = WindowHandle{++directory.lastHandle};
  directory.targets.emplace(m_handle, this);
}

void MessageTarget::CloseHandle() {
  if (!IsWindow()) return;
  Directory& directory = TheDirectory();
  const std::scoped_lock lock(directory.lock);
  directory.targets.erase(m_handle);
  m_handle = WindowHandle::None;
}

bool IsWindow(WindowHandle handle) {
  return MessageTarget::FromHandle(handle) != nullptr;
}

bool PostMessage(WindowHandle handle, MessageId id, Param wParam, Param lParam) {
  if (!IsWindow(handle) || !QCoreApplication::instance()) return false;
  // Copies its values, because it runs from the event loop after this function has returned.
  const auto deliver = [=] { Deliver(handle, {id, wParam, lParam}); };
  return QMetaObject::invokeMethod(QCoreApplication::instance(), deliver, Qt::QueuedConnection);
}

Param SendMessage(WindowHandle handle, MessageId id, Param wParam, Param lParam) {
  Param answer;
  if (IsWindow(handle)) CallOnUiThread([&] { answer = Deliver(handle, {id, wParam, lParam}); });
  return answer;
}

MessageId RegisterWindowMessage(const QString& name) {
  Directory& directory = TheDirectory();
  const std::scoped_lock lock(directory.lock);
  // The first name gets 0xC000 and the second 0xC001. Names are not removed, so the count gives no
  // number twice; for a known name try_emplace() ignores `next` and returns the earlier number.
  const MessageId next{kFirstRegisteredMessage + static_cast<std::uint32_t>(directory.names.size())};
  return directory.names.try_emplace(name, next).first->second;
}

}  // namespace platform
