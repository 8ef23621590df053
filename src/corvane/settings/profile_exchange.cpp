#include "corvane/settings/profile_exchange.h"

#include <limits>
#include <tuple>

#include "framework/system/profile.h"
#include "platform/system/secrets.h"

// Writes are held back by the ProfileExchange. A profile that cannot be written costs only remembered choices, so the
// surveyor is not troubled with it.

namespace corvane {

void ProfileSection::Exchange(const QString& key, int& value) const {
  if (m_save) {
    // Remembered choices only, as above.
    std::ignore = WriteProfileInt(m_name, key, value);
  } else {
    value = GetProfileInt(m_name, key, value);
  }
}

void ProfileSection::Exchange(const QString& key, int& value, int lowest, int highest) const {
  int stored = value;
  Exchange(key, stored);
  if (stored >= lowest && stored <= highest) value = stored;
}

void ProfileSection::Exchange(const QString& key, double& value, double lowest, double highest) const {
  double stored = value;
  Exchange(key, stored);
  if (stored >= lowest && stored <= highest) value = stored;
}

void ProfileSection::Exchange(const QString& key, bool& value) const {
  int number = value ? 1 : 0;
  Exchange(key, number);
  value = number != 0;
}

void ProfileSection::Exchange(const QString& key, double& value) const {
  if (m_save) {
    // Remembered choices only, as above.
    std::ignore = WriteProfileDouble(m_name, key, value);
  } else {
    value = GetProfileDouble(m_name, key, value);
  }
}

void ProfileSection::Exchange(const QString& key, QString& value) const {
  if (m_save) {
    // Remembered choices only, as above.
    std::ignore = WriteProfileString(m_name, key, value);
  } else {
    value = GetProfileString(m_name, key, value);
  }
}

void ProfileSection::Exchange(const QString& key, QChar& value) const {
  // A character of code 0 ends no field and none is above 0xFFFF; a number that was cut to one would be another.
  constexpr int kFirstCharacter = 1;
  int code = value.unicode();
  Exchange(key, code, kFirstCharacter, std::numeric_limits<char16_t>::max());
  value = static_cast<char16_t>(code);
}

void ProfileSection::ExchangeSecret(const QString& key, QString& value) const {
  if (m_save) {
    // A secret that cannot be sealed is asked for again rather than stored in the clear.
    QString sealed = SealSecret(value).value_or(QString());
    Exchange(key, sealed);
  } else {
    value = OpenSecret(GetProfileString(m_name, key, value)).value_or(QString());
  }
}

}  // namespace corvane
