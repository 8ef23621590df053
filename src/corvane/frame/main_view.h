#pragma once

#include "corvane/frame/home/grid_menu.h"
#include "corvane/frame/home/grid_tool_bar.h"

namespace corvane {

/// What fills the main window between screens: the grid menu, and the tool bar along its bottom or right edge.
class CCorvaneView : public QWidget, public Window {
 public:
  explicit CCorvaneView(const CommandTable& table);

  void Create(Window& frame);
  /// Brings the survey menu, the home screen and the tool bar in line with the operating mode and the instrument.
  void UpdateForOperatingMode();
  /// Marks the tool bar while the laser pointer is on. In GNSS mode it switches the pointer off.
  void UpdateLaserPointerMark();

  [[nodiscard]] CHomeMenu& GetHomeMenu() { return m_home; }
  [[nodiscard]] CGridMenu& GetGridMenu() { return m_grid; }

 protected:
  bool OnCommand(const Command& command) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  const CommandTable& m_commands;
  CHomeMenu m_home;
  CGridMenu m_grid;
  CGridToolBar m_toolBar;
};

/// Brings the open program's main view in line with the job and its modes, after a screen changed them. Nothing
/// without a main window.
void RefreshMainView();

}  // namespace corvane
