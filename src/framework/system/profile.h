#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "framework/namespace.h"

// The program profile: the user's settings by section and entry, under the maker's and product's key of the user
// registry. A missing entry, or one of another kind, reads as the fallback. Hold a Registry::Batch round many writes.
namespace framework {

/// The registry key of a section, or of the whole profile.
[[nodiscard]] QString GetProfileKey(const QString& section = {});

[[nodiscard]] int GetProfileInt(const QString& section, const QString& entry, int fallback);
[[nodiscard]] QString GetProfileString(const QString& section, const QString& entry, const QString& fallback = {});
[[nodiscard]] double GetProfileDouble(const QString& section, const QString& entry, double fallback);
[[nodiscard]] std::optional<QByteArray> GetProfileBinary(const QString& section, const QString& entry);

[[nodiscard]] bool WriteProfileInt(const QString& section, const QString& entry, int value);
[[nodiscard]] bool WriteProfileString(const QString& section, const QString& entry, const QString& value);
/// Stored as its eight bytes, least significant first.
[[nodiscard]] bool WriteProfileDouble(const QString& section, const QString& entry, double value);
[[nodiscard]] bool WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& value);

[[nodiscard]] bool DeleteProfileSection(const QString& section);

/// Answers to the messages that the surveyor has switched off, by text id.
inline constexpr char kOptionalMessagesSection[] = "Optional Messages";
/// Remembered choices of optional prompts, by dialog id.
inline constexpr char kOptionalDialogPromptsSection[] = "Optional Dialog Prompts";

/// These forget the remembered answers, so that the messages and prompts are shown again.
inline bool ResetOptionalMessages() {
  return DeleteProfileSection(kOptionalMessagesSection);
}
inline bool ResetOptionalDialogPrompts() {
  return DeleteProfileSection(kOptionalDialogPromptsSection);
}

}  // namespace framework
