/*
 * Shows warning boxes: the overload for a text id loads its string and hands it to the other.
 */
#include "csmanager/warnings.h"

#include "framework/ui/message_box.h"
#include "platform/resources.h"

namespace csmanager {

void ShowWarning(TextId text) {
  ShowWarning(platform::LoadResource(text));
}

void ShowWarning(const QString& text) {
  framework::MessageBoxTextType(text, framework::MessageStyle::Warning);
}

}  // namespace csmanager
