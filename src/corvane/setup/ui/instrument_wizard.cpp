#include "corvane/setup/ui/instrument_wizard.h"

#include <utility>

#include "framework/system/main_window.h"
#include "framework/ui/dialog_messages.h"
#include "instruments/codes.h"

namespace corvane {
namespace {

/// The level bubble, which the main window opens for a tilted or newly connected instrument.
constexpr ControlId kCompensatorCommand{33162};

}  // namespace

CInstrumentWizard::CInstrumentWizard() {
  // The wizard answers for its page, unless a screen was asked for over it.
  OnMessage(kMsgMayCover, [this] { return CanCloseAll(true); });
}

bool CInstrumentWizard::OnInstrumentMessage(Param code, Param /*value*/) {
  const auto event = static_cast<InstrumentEvent>(code.As<int>());
  if (event != InstrumentEvent::OverTilt && event != InstrumentEvent::Connected) return false;
  AllowCoverOnce();
  if (Window* main = Window::FromHandle(GetMainWindow()))
    main->PostCommand({kCompensatorCommand, Notification::HardwareKey});
  return true;
}

bool CInstrumentWizard::CanCloseAll(bool opening) {
  if (std::exchange(m_coverAllowed, false)) return true;
  if (CWizardCEPage* page = GetCurrentPage())
    return static_cast<bool>(page->SendMessage(opening ? kMsgMayCover : kMsgUncovered));
  return CWizardCE::CanCloseAll(opening);
}

}  // namespace corvane
