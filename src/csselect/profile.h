#pragma once

#include <cstdint>

#include <QString>

#include "csselect/namespace.h"

namespace csselect {

/// The library's own settings: the user's key "Software\Morwick\VARNU", in the section that each call names (the
/// calling program's section for what the wizard remembers, "Settings" for the library's own choices).
class tLibraryProfile {
 public:
  static constexpr char kSettingsSection[] = "Settings";

  /// The key under which a section's values lie.
  static QString SectionKey(const QString& section);

  static QString GetString(const QString& section, const QString& name, const QString& fallback = {});
  static std::int32_t GetInt(const QString& section, const QString& name, std::int32_t fallback);
  /// False when the value could not be stored.
  static bool WriteString(const QString& section, const QString& name, const QString& value);
  static bool WriteInt(const QString& section, const QString& name, std::int32_t value);
};

}  // namespace csselect
