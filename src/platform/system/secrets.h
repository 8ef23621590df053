#pragma once

#include <optional>

#include <QString>

// Passwords and PINs in settings files. They are sealed with a key that lies in the home, readable by its owner only,
// so a settings file can be copied or sent to support without giving them away.
namespace platform {

/// One line of printable text, or nothing if the key can be neither read nor made. An empty secret stays empty.
[[nodiscard]] std::optional<QString> SealSecret(const QString& secret);

/// Nothing if it was sealed with another key or has been damaged. Text that was never sealed, as in an older or
/// hand-written settings file, is returned as it is.
[[nodiscard]] std::optional<QString> OpenSecret(const QString& stored);

}  // namespace platform
