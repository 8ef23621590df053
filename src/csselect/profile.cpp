/*
 * Reads and writes named text and number settings in the user's part of the registry. Every access
 * builds its key with SectionKey, so a value written under a section and name is read back under
 * the same pair.
 */
#include "csselect/profile.h"

#include "cscore/document/app_manager.h"
#include "platform/system/registry.h"

namespace csselect {

QString tLibraryProfile::SectionKey(const QString& section) {
  return QString::fromLatin1(kManagerSettingsKey) + u'\\' + section;
}

QString tLibraryProfile::GetString(const QString& section, const QString& name, const QString& fallback) {
  return platform::Registry::User().GetText(SectionKey(section), name).value_or(fallback);
}

// The fallback stands in only for a number that could not be had; a stored 0 is returned as 0.
std::int32_t tLibraryProfile::GetInt(const QString& section, const QString& name, std::int32_t fallback) {
  const auto number = platform::Registry::User().GetNumber(SectionKey(section), name);
  return number ? static_cast<std::int32_t>(*number) : fallback;
}

bool tLibraryProfile::WriteString(const QString& section, const QString& name, const QString& value) {
  return platform::Registry::User().Set(SectionKey(section), name, value);
}

bool tLibraryProfile::WriteInt(const QString& section, const QString& name, std::int32_t value) {
  return platform::Registry::User().Set(SectionKey(section), name, std::int64_t{value});
}

}  // namespace csselect
