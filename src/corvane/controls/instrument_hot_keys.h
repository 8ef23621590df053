#pragma once

#include "corvane/namespace.h"

namespace corvane {

/// What the instrument keys of the main window and the quick picks do with the active instrument. The numbers are
/// those the command table gives them.
enum class HotKeyAction {
  InstrumentSettings = 0,
  Compensator = 1,
  Search = 2,
  SearchWhenIdle = 3,  ///< only when the instrument can search and nothing is running
  Stop = 4,
  TrackLightOn = 5,
  TrackLightOff = 6,
  /// The compensator at the instrument's own call: when the level cannot open, the call is made again a second later.
  CompensatorOnCall = 7,
};

/// Runs the action at once, with the messages and sounds that tell the surveyor how it went.
void RunHotKeyAction(HotKeyAction action);

}  // namespace corvane
