#pragma once

#include <QString>

#include "csmanager/namespace.h"

namespace csmanager {

/// Tells the surveyor, with a warning icon, and waits for OK.
void ShowWarning(TextId text);
void ShowWarning(const QString& text);

}  // namespace csmanager
