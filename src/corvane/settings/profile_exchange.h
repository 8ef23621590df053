#pragma once

#include <type_traits>

#include <QString>

#include "corvane/namespace.h"
#include "platform/system/registry.h"

namespace corvane {

/// Moves members to or from one section of the program profile, so that a single list of keys serves both directions.
/// Loading leaves a member alone when its key is missing or holds another kind of value.
class ProfileSection {
 public:
  ProfileSection(QString name, bool save) : m_name(std::move(name)), m_save(save) {}

  [[nodiscard]] bool IsSaving() const { return m_save; }

  void Exchange(const QString& key, int& value) const;
  void Exchange(const QString& key, bool& value) const;
  void Exchange(const QString& key, double& value) const;
  void Exchange(const QString& key, QString& value) const;
  void Exchange(const QString& key, QChar& value) const;

  template <typename Enum>
    requires std::is_enum_v<Enum>
  void Exchange(const QString& key, Enum& value) const {
    auto code = static_cast<int>(value);
    Exchange(key, code);
    value = static_cast<Enum>(code);
  }

  /// As Exchange(), but loading takes only a number from `lowest` to `highest`, those that the setting can be: one
  /// beyond them, from a damaged or hand-edited profile, leaves the member as it is, as a missing key does.
  void Exchange(const QString& key, int& value, int lowest, int highest) const;

  /// The same for a real number from `lowest` to `highest`.
  void Exchange(const QString& key, double& value, double lowest, double highest) const;

  template <typename Enum>
    requires std::is_enum_v<Enum>
  void Exchange(const QString& key, Enum& value, Enum lowest, Enum highest) const {
    auto code = static_cast<int>(value);
    Exchange(key, code, static_cast<int>(lowest), static_cast<int>(highest));
    value = static_cast<Enum>(code);
  }

  /// A text that the profile holds sealed. A plain one from an older profile is still read.
  void ExchangeSecret(const QString& key, QString& value) const;

 private:
  QString m_name;
  bool m_save;
};

/// One load or save of a settings object. Whatever is written while it lives reaches the disk in one atomic write.
class ProfileExchange {
 public:
  explicit ProfileExchange(bool save) : m_save(save), m_batch(Registry::User()) {}

  [[nodiscard]] ProfileSection Section(const QString& name) const { return {name, m_save}; }

 private:
  bool m_save;
  Registry::Batch m_batch;
};

}  // namespace corvane
