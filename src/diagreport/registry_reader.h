#pragma once

#include <optional>

#include <QString>

#include "diagreport/error_codes.h"
#include "platform/system/registry.h"

// The report reads the system registry through three roots: the classes root, which is "Software\Classes" of the
// user's registry where it has the key and of the machine's otherwise, the current user's and the machine's.
namespace diagreport {

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine };

/// "HKCR", "HKCU" or "HKLM".
[[nodiscard]] QString RootLabel(RegistryRoot root);

/// A key of the registry as the platform's registry names it.
struct RegistryKey {
  Registry* registry;
  QString path;
};

[[nodiscard]] RegistryKey Locate(RegistryRoot root, const QString& subKey);

/// The characters that a value read as text may hold, with its terminating zero.
inline constexpr int kValueTextCapacity = 260;

/// Opening a key: 0, or the system error number (2 when the key is missing).
[[nodiscard]] std::uint32_t OpenKey(RegistryRoot root, const QString& subKey);

/// A value read as text whatever its kind: numbers in decimal, binary data as UTF-16 text. An empty name reads the
/// key's default value. Returns 0 or the system error: 2 for a missing key or value, 234 when the text and its
/// terminating zero need more than `capacity` characters.
[[nodiscard]] std::uint32_t ReadValueText(RegistryRoot root, const QString& subKey, const QString& name, QString& text,
                                          int capacity = kValueTextCapacity);

/// A text value, or nothing when it is missing or of another kind.
[[nodiscard]] std::optional<QString> ReadTextValue(RegistryRoot root, const QString& subKey, const QString& name);

}  // namespace diagreport
