#pragma once

#include <chrono>

#include "framework/namespace.h"
#include "platform/system/messages.h"

namespace framework {

/// Posts the message when the delay has passed. Any thread; the user-interface thread's event loop keeps the time.
void PostDelayedMessage(WindowHandle window, const Message& message, std::chrono::milliseconds delay);

/// Drops every message with that id and first parameter that is still waiting for its time. Any thread.
void CancelDelayedMessages(MessageId id, Param wParam);

}  // namespace framework
