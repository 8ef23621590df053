#pragma once

#include <functional>

#include "instruments/ui/settings_screen.h"

namespace instruments {

/// A page of a driver's settings screen. It edits a copy of the instrument's settings, taken when the screen opens,
/// and hands them back in `Save`.
template <class Instrument, class Settings>
class DriverSettingsPage : public InstrumentSettingsPage {
 public:
  DriverSettingsPage(DialogId layout, Instrument& instrument)
      : InstrumentSettingsPage(layout), m_instrument(instrument), m_settings(instrument.Settings()) {}

 protected:
  Instrument& m_instrument;
  Settings m_settings;
};

}  // namespace instruments

namespace instruments {

/// Runs one command of a settings page under the instrument's lock. An instrument that is not connected has its port
/// opened for the command and given back afterwards.
void RunWithPortOpen(CInstrument& instrument, const std::function<void()>& command);

}  // namespace instruments
