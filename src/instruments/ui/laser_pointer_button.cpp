/*
 * Keeps the button's icon in step with its stored pointer state, and on a toggle works out the new
 * state from the instrument's answer before sending it.
 */
#include "instruments/ui/laser_pointer_button.h"

#include "instruments/exports/commands.h"

namespace instruments {
namespace {

constexpr IconId kLaserOff{146};
constexpr IconId kLaserOn{165};
constexpr QSize kIconSize{48, 22};

}  // namespace

CLaserPtrIconButton::CLaserPtrIconButton() {
  SetState(ICLaserPointer::Off);
}

void CLaserPtrIconButton::SetState(ICLaserPointer state) {
  m_state = state;
  SetIconId(state == ICLaserPointer::On ? kLaserOn : kLaserOff);
  setIconSize(kIconSize);
}

void CLaserPtrIconButton::ToggleLaserPointer() {
  Run(m_instrument, [this](CInstrument& instrument) {
    const std::optional<ICLaserPointer> present = instrument.GetLaserPointerState();
    // An empty answer never equals Off, so it gives Off. Without a confirmed pointer, m_state is
    // sent unchanged.
    if (!present || instrument.HasLaserPointer().value_or(false)) {
      SetState(present == ICLaserPointer::Off ? ICLaserPointer::On : ICLaserPointer::Off);
    }
    instrument.LaserPointer(m_state);
  });
}

}  // namespace instruments
