/*
 * Lays out the grid menu and the tool bar that fill the main window, and keeps both in step with
 * the operating mode and the laser pointer. Create attaches the windows, adds the buttons and ends
 * in UpdateForOperatingMode, which is called again after a change of job, mode or device. Commands
 * that the view does not handle itself go on to its parent, the main frame.
 */
#include "corvane/frame/main_view.h"

#include "corvane/frame/application.h"
#include "corvane/frame/command_ids.h"
#include "corvane/frame/command_table.h"
#include "corvane/frame/main_frame.h"
#include "corvane/settings/settings.h"
#include "framework/system/main_window.h"
#include "framework/ui/dialog_messages.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr ControlId kView{59648};
constexpr ControlId kToolBar{0xFFFF};
constexpr IconId kLaserMark{20935};
/// The overlay of the mode button that marks a laser pointer that is on.
constexpr std::size_t kLaserMarkSlot = 0;
constexpr int kBarHeight = 64;
constexpr int kBarWidth = 96;

struct Face {
  IconId icon;
  TextId caption;
};

constexpr Face kTotalStationFace{IconId{20882}, TextId{3986}};
constexpr Face kGnssFace{IconId{20883}, TextId{3988}};
constexpr Face kLevelFace{IconId{2062}, TextId{3887}};

// The mode button's face here is only a start value; UpdateForOperatingMode replaces it before
// Create returns.
constexpr std::pair<ControlId, Face> kButtons[] = {
    {commands::kMap, {IconId{198}, TextId{61304}}}, {commands::kModeMenu, kTotalStationFace},
    {kIdSettings, {IconId{2043}, TextId{61305}}},   {commands::kQuickPickMenu, {IconId{20659}, TextId{61306}}},
    {kIdHelp, {IconId{1751}, TextId{61307}}},
};

Face FaceOf(OperatingMode mode) {
  if (mode == OperatingMode::Gnss) return kGnssFace;
  // Every mode but GNSS and levelling shows the total station's face.
  return mode == OperatingMode::Levelling ? kLevelFace : kTotalStationFace;
}

}  // namespace

CCorvaneView::CCorvaneView(const CommandTable& table) : Window(this), m_commands(table), m_grid(m_home, table) {
  m_grid.setParent(this);
  m_toolBar.setParent(this);
  m_toolBar.SetClickSound(true);
  OnClick(kIdHelp, [this] { SendToMainWindow(kMsgHelp, m_grid.GetHelpId()); });
}

void CCorvaneView::Create(Window& frame) {
  Attach(frame, kView);
  m_toolBar.Attach(*this, kToolBar);
  for (const auto& [command, face] : kButtons) {
    // Help is answered by the view's own click handler, so its button stays enabled without an
    // entry in the table. The state of the others is fixed here, from what the table holds at this
    // moment.
    m_toolBar.AddButton(command, face.icon, face.caption).EnableWindow(command == kIdHelp || m_commands.Has(command));
  }
  m_home.Load();
  m_grid.Create(*this);
  UpdateForOperatingMode();
}

void CCorvaneView::UpdateForOperatingMode() {
  const Face face = FaceOf(GetSettings().m_general.operatingMode);
  std::ignore = m_toolBar.SetButtonIcon(commands::kModeMenu, face.icon, face.caption);
  m_grid.OnMainMenuChanged();
  UpdateLaserPointerMark();
}

void CCorvaneView::UpdateLaserPointerMark() {
  const InstrumentHandle instrument = iGetInstrument();
  // A function rather than a stored value, because the pointer may be switched off between the two
  // uses and the mark has to show the state after that. The capability is asked first, so an
  // instrument without a laser pointer is not asked for its state.
  const auto isOn = [&] { return iGetCaps(instrument, InstCaps::LaserPointer) && iIsLaserPointerOn(instrument); };
  if (GetSettings().m_general.operatingMode == OperatingMode::Gnss && isOn())
    iLaserPointer(instrument, ICLaserPointer::Off);
  std::ignore = m_toolBar.SetButtonOverlay(commands::kModeMenu, kLaserMarkSlot, isOn() ? kLaserMark : IconId());
}

bool CCorvaneView::OnCommand(const Command& command) {
  // The view's own handlers come first; the parent gets the command only when none of them took
  // it.
  return Window::OnCommand(command) || GetParent()->SendCommand(command);
}

void CCorvaneView::resizeEvent(QResizeEvent*) {
  // At 480 by 800 the grid takes 480 by 736 and the bar lies below it, from y = 736. At 800 by 480
  // the grid takes 704 by 480 and the bar stands to its right, from x = 704. A square window
  // counts as landscape.
  const bool isPortrait = width() < height();
  const QRect grid = isPortrait ? rect().adjusted(0, 0, 0, -kBarHeight) : rect().adjusted(0, 0, -kBarWidth, 0);
  m_grid.setGeometry(grid);
  m_toolBar.SetVertical(!isPortrait);
  m_toolBar.setGeometry(isPortrait ? QRect(0, grid.height(), width(), kBarHeight)
                                   : QRect(grid.width(), 0, kBarWidth, height()));
}

void RefreshMainView() {
  if (CCorvaneApp* app = GetApp()) app->GetMainFrame().GetView().UpdateForOperatingMode();
}

}  // namespace corvane
