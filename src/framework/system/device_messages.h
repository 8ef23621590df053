#pragma once

#include "framework/namespace.h"
#include "platform/system/messages.h"

// The messages that the instrument and receiver libraries post: wParam is the library's event and lParam its value.
namespace framework {

[[nodiscard]] inline MessageId InstrumentAutoMessage() {
  return RegisterWindowMessage("HvnInstrumentsAutoMessage");
}

[[nodiscard]] inline MessageId ReceiverAutoMessage() {
  return RegisterWindowMessage("HvnRtkAutoMessage");
}

}  // namespace framework
