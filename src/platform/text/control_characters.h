#pragma once

#include <QStringView>

namespace platform {

/// Whether a text from a file holds a NUL, an escape or another control character, which would be stored as it stands
/// and sent on to whatever shows or exports it; a tab and a line break are text.
[[nodiscard]] bool HoldsControlCharacter(QStringView text);

}  // namespace platform
