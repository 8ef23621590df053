#pragma once

#include "instruments/codes.h"
#include "instruments/namespace.h"
#include "platform/ui/controls.h"

namespace instruments {

class CInstrument;

/// A button, for a driver's settings page, that shows an instrument's laser pointer. The page toggles it on a click.
class CLaserPtrIconButton : public PushButton {
 public:
  CLaserPtrIconButton();

  void SetInstrument(CInstrument* instrument) { m_instrument = instrument; }
  [[nodiscard]] ICLaserPointer GetState() const { return m_state; }
  void SetState(ICLaserPointer state);
  /// Switches the pointer over, or off when the instrument does not say how it stands.
  void ToggleLaserPointer();

 private:
  CInstrument* m_instrument = nullptr;
  ICLaserPointer m_state = ICLaserPointer::Off;
};

}  // namespace instruments
