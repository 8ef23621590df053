#pragma once

#include "framework/ui/message_box.h"
#include "instruments/namespace.h"

namespace instruments {

/// Shows the message on the user-interface thread once it is free, without waiting for the surveyor's answer. For a
/// message that an exchange gives while it holds the instrument or its link, which would otherwise stand still, and
/// with it the shots, the live readings and the replies behind it, until the surveyor closed the box. A message that
/// is already waiting to be shown, or is up, is not shown again meanwhile. From any thread.
void ShowMessageLater(TextId text, MessageStyle style);

}  // namespace instruments
