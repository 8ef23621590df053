#pragma once

#include <utility>
#include <vector>

#include <QWidget>

#include "framework/system/main_window.h"
#include "framework/ui/dialog_messages.h"

namespace corvane {

/// Stands in for the main window while it lives: hears the commands posted to it, and lets any screen open.
class CommandRecorder : public QWidget, public Window {
 public:
  CommandRecorder() : Window(this), m_earlier(GetMainWindow()) {
    Attach();
    std::ignore = SetMainWindow(GetHandle());
    OnMessage(kMsgMayCover, [] { return true; });
  }
  ~CommandRecorder() override { std::ignore = SetMainWindow(m_earlier); }

  bool OnCommand(const Command& command) override {
    commands.emplace_back(command.id, command.code);
    return true;
  }

  std::vector<std::pair<ControlId, Notification>> commands;

 private:
  WindowHandle m_earlier;
};

}  // namespace corvane
