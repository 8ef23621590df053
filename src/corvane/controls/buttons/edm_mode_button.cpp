/*
 * Keeps a list of distance-meter modes, the index of the one on display and a menu built from the
 * list. The modes are read at construction and again by RefreshModes. A menu choice goes through
 * Choose, which changes the text and then sends the mode to the parent with Report; SetMode
 * changes the display without sending. DDX_EdmModeButton ties the button to a screen: it binds the
 * control, refreshes the list and then copies the mode in or out.
 */
#include "corvane/controls/buttons/edm_mode_button.h"

#include <chrono>

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "instruments/instruments.h"
#include "platform/system/clock.h"

namespace corvane {
namespace {

constexpr int kFirstCommand = 1001;
constexpr auto kFallbackPause = std::chrono::milliseconds(500);

ControlId CommandOf(int index) {
  return ControlId{kFirstCommand + index};
}

/// Modes are told apart by name; a list that differs only in a mode's flag is the same list.
bool SameModes(const std::vector<CEdmMode>& first, const std::vector<CEdmMode>& second) {
  return first == second;
}

}  // namespace

CEdmModeButton::CEdmModeButton() {
  // The commands are bound once for all 21 places, index 3 to 1004 for example. Choose ignores an
  // index past the list, so the list can be replaced without binding again.
  for (int index = 0; index < kMenuModes; ++index) OnClick(CommandOf(index), [this, index] { Choose(index); });
  if (const InstrumentHandle instrument = iGetInstrument()) {
    LoadModes(iGetEdmModes(instrument));
    if (!m_modes.empty()) SetWindowText(m_modes.front().m_name);
  }
}

void CEdmModeButton::LoadModes(std::vector<CEdmMode> modes) {
  m_modes = std::move(modes);
  m_menu.clear();
  for (std::size_t index = 0; index < m_modes.size(); ++index) {
    m_menu.AppendItem(CommandOf(static_cast<int>(index)), m_modes[index].m_name);
  }
  SetMenu(m_menu);
}

CEdmMode CEdmModeButton::GetMode() const {
  if (m_current < 0 || m_current >= std::ssize(m_modes)) return {};
  return m_modes[static_cast<std::size_t>(m_current)];
}

void CEdmModeButton::SetMode(const CEdmMode& mode) {
  const bool inside = m_current >= 0 && m_current < std::ssize(m_modes);
  // m_matched is false until a mode has been found once, so the first call sets the text even when
  // the mode is the one at index 0.
  if (inside && m_matched && m_modes[static_cast<std::size_t>(m_current)] == mode) return;
  m_current = 0;
  QString shown;
  for (std::size_t index = 0; index < m_modes.size(); ++index) {
    if (!(m_modes[index] == mode)) continue;
    m_current = static_cast<int>(index);
    m_matched = true;
    shown = m_modes[index].m_name;
  }
  SetWindowText(shown);
  update();
}

void CEdmModeButton::RefreshModes() {
  const InstrumentHandle instrument = iGetInstrument();
  if (!instrument || iGetCaps(instrument, InstCaps::EdmModesChange) == 0) return;
  std::vector<CEdmMode> modes = iGetEdmModes(instrument);
  if (!SameModes(modes, m_modes)) LoadModes(std::move(modes));
  if (m_current < std::ssize(m_modes) || m_modes.empty()) return;
  // The instrument has fewer modes than the one shown: the first takes its place, and the screen applies it.
  PlayFeedbackSound(FeedbackSound::KeyClick);
  platform::Clock::Sleep(kFallbackPause);
  m_current = 0;
  SetWindowText(m_modes.front().m_name);
  Report();
}

void CEdmModeButton::Choose(int index) {
  // Choosing the mode already current is silent: no sound and no message.
  if (index == m_current || index < 0 || index >= std::ssize(m_modes)) return;
  m_current = index;
  SetWindowText(m_modes[static_cast<std::size_t>(index)].m_name);
  update();
  PlayFeedbackSound(FeedbackSound::KeyClick);
  Report();
}

void CEdmModeButton::Report() {
  CEdmMode chosen = GetMode();
  SendToParent(kMsgEdmModeChanged, GetDlgCtrlID(), &chosen);
}

void DDX_EdmModeButton(CDataExchange& dx, ControlId id, CEdmModeButton& button, CEdmMode& mode) {
  DDX_Control(dx, id, button);
  // The button answers its own menu; it has its handle only once it stands in the layout.
  button.SetNotifyTarget(button);
  // Comes before the copy in either direction, so the mode is looked up in, or taken from, the
  // refreshed list.
  button.RefreshModes();
  if (dx.IsLoading()) {
    button.SetMode(mode);
  } else {
    mode = button.GetMode();
  }
}

CEdmMode TakeStandardModeForPrism(CEdmModeButton& button, TargetTypes target, const CEdmMode& previous) {
  constexpr TextId kStandardModeName{5162};
  constexpr TextId kReflectorlessModeName{5274};
  CEdmMode mode = button.GetMode();
  if (target != TargetTypes::Prism ||
      mode.m_name.compare(LoadResourceString(kReflectorlessModeName), Qt::CaseInsensitive) != 0) {
    return mode;
  }
  // The name is enough to find the standard mode, since modes are matched by name. The caller gets
  // the button's own entry, not this copy.
  mode.m_name = LoadResourceString(kStandardModeName);
  button.SetMode(mode);
  if (!iSetEdmMode(iGetInstrument(), mode)) {
    PlayFeedbackSound(FeedbackSound::Error);
    button.SetMode(previous);
  }
  return button.GetMode();
}

}  // namespace corvane
