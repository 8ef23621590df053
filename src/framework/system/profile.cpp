#include "framework/system/profile.h"

#include <cmath>
#include <utility>

#include <QtEndian>

#include "branding/branding_info.h"
#include "platform/system/registry.h"

namespace framework {

QString GetProfileKey(const QString& section) {
  const auto* brand = branding::CHvnBrandingInfo::Instance();
  const QString profile = "Software\\" + brand->GetCompanyName() + '\\' + brand->GetAppNameInt();
  return section.isEmpty() ? profile : profile + '\\' + section;
}

int GetProfileInt(const QString& section, const QString& entry, int fallback) {
  const std::optional<std::int64_t> number = Registry::User().GetNumber(GetProfileKey(section), entry);
  // One that an int cannot hold was never written as one.
  return number && std::in_range<int>(*number) ? static_cast<int>(*number) : fallback;
}

QString GetProfileString(const QString& section, const QString& entry, const QString& fallback) {
  return Registry::User().GetText(GetProfileKey(section), entry).value_or(fallback);
}

double GetProfileDouble(const QString& section, const QString& entry, double fallback) {
  const auto bytes = GetProfileBinary(section, entry);
  if (!bytes || bytes->size() != sizeof(double)) return fallback;
  // Not a number or an infinity is no setting's value.
  const double value = qFromLittleEndian<double>(bytes->constData());
  return std::isfinite(value) ? value : fallback;
}

std::optional<QByteArray> GetProfileBinary(const QString& section, const QString& entry) {
  return Registry::User().GetBinary(GetProfileKey(section), entry);
}

bool WriteProfileInt(const QString& section, const QString& entry, int value) {
  return Registry::User().Set(GetProfileKey(section), entry, std::int64_t{value});
}

bool WriteProfileString(const QString& section, const QString& entry, const QString& value) {
  return Registry::User().Set(GetProfileKey(section), entry, value);
}

bool WriteProfileDouble(const QString& section, const QString& entry, double value) {
  if (!std::isfinite(value)) return false;
  QByteArray bytes(sizeof value, '\0');
  qToLittleEndian(value, bytes.data());
  return WriteProfileBinary(section, entry, bytes);
}

bool WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& value) {
  return Registry::User().Set(GetProfileKey(section), entry, value);
}

bool DeleteProfileSection(const QString& section) {
  return Registry::User().DeleteKey(GetProfileKey(section));
}

}  // namespace framework
