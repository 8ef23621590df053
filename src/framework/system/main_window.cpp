#include "framework/system/main_window.h"

#include <atomic>

#include <QCoreApplication>

#include "platform/system/ui_thread.h"

namespace framework {
namespace {

std::atomic<WindowHandle> g_mainWindow = WindowHandle::None;

WindowHandle LiveMainWindow() {
  WindowHandle window = g_mainWindow;
  if (IsWindow(window)) return window;
  g_mainWindow.compare_exchange_strong(window, WindowHandle::None);
  return WindowHandle::None;
}

}  // namespace

bool SetMainWindow(WindowHandle window) {
  const bool exists = IsWindow(window);
  g_mainWindow = exists ? window : WindowHandle::None;
  return exists;
}

WindowHandle GetMainWindow() {
  return g_mainWindow;
}

bool IsMainThread() {
  return IsUiThread();
}

Param SendToMainWindow(MessageId id, Param wParam, Param lParam) {
  const WindowHandle window = LiveMainWindow();
  return IsMainThread() ? SendMessage(window, id, wParam, lParam) : Param{};
}

bool PostToMainWindow(MessageId id, Param wParam, Param lParam) {
  return PostMessage(LiveMainWindow(), id, wParam, lParam);
}

bool AskMainWindow(MainWindowQuestion question) {
  return SendToMainWindow(kMsgAskSetting, question).As<bool>();
}

QString GetCurrentJobFolder() {
  QString folder;
  SendToMainWindow(kMsgGetJobFolder, &folder);
  return folder;
}

void PlayFeedbackSound(FeedbackSound sound) {
  if (IsMainThread()) {
    SendToMainWindow(kMsgFeedbackSound, sound);
  } else {
    PostToMainWindow(kMsgFeedbackSound, sound);
  }
}

void PumpPendingMessages() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace framework
