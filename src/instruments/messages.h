#pragma once

#include "framework/system/device_messages.h"
#include "instruments/codes.h"
#include "instruments/namespace.h"

namespace instruments {

/// "HvnInstrumentsRecordShot": wParam points to a CShotData, for the time of the message only. The worker holds the
/// instrument lock meanwhile, so the receiver must not give the instrument a command.
[[nodiscard]] MessageId RecordShotMessage();

/// Where the events go unless a screen has claimed them.
void SetInstrumentEventTarget(WindowHandle application);

/// Posts InstrumentAutoMessage to the field program, or to the screen that has claimed the events. Any thread.
void PostInstrumentMessage(InstrumentEvent event, Param value = {});

/// The same after a second, for the events that concern the link and the target; others are ignored.
void PostDelayedInstrumentMessage(InstrumentEvent event, Param value = {});
void CancelDelayedInstrumentMessages(InstrumentEvent event);

/// While it lives, the instruments' events go to one of the library's own screens and not to the field program.
class InstrumentEventClaim {
 public:
  explicit InstrumentEventClaim(WindowHandle window);
  ~InstrumentEventClaim();
  InstrumentEventClaim(const InstrumentEventClaim&) = delete;
  InstrumentEventClaim& operator=(const InstrumentEventClaim&) = delete;

 private:
  WindowHandle m_previous;
};

}  // namespace instruments
