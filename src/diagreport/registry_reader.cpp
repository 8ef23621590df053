#include "diagreport/registry_reader.h"

#include <variant>

namespace diagreport {
namespace {

constexpr char kClassesKey[] = "Software\\Classes";

QString AsText(const RegistryValue& value) {
  if (const auto* text = std::get_if<QString>(&value)) return *text;
  if (const auto* number = std::get_if<std::int64_t>(&value)) return QString::number(*number);
  const QByteArray& bytes = std::get<QByteArray>(value);
  QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
  if (const qsizetype end = text.indexOf(QChar(0)); end >= 0) text.truncate(end);
  return text;
}

}  // namespace

QString RootLabel(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::ClassesRoot:
      return QStringLiteral("HKCR");
    case RegistryRoot::CurrentUser:
      return QStringLiteral("HKCU");
    case RegistryRoot::LocalMachine:
      return QStringLiteral("HKLM");
  }
  return QStringLiteral("????");
}

RegistryKey Locate(RegistryRoot root, const QString& subKey) {
  switch (root) {
    case RegistryRoot::ClassesRoot: {
      // The user's own class registrations stand over the machine's.
      const QString path = subKey.isEmpty() ? QString(kClassesKey) : QString(kClassesKey) + '\\' + subKey;
      Registry& user = Registry::User();
      return {user.HasKey(path) ? &user : &Registry::Machine(), path};
    }
    case RegistryRoot::CurrentUser:
      return {&Registry::User(), subKey};
    case RegistryRoot::LocalMachine:
      break;
  }
  return {&Registry::Machine(), subKey};
}

std::uint32_t OpenKey(RegistryRoot root, const QString& subKey) {
  const RegistryKey key = Locate(root, subKey);
  return key.registry->HasKey(key.path) ? 0 : static_cast<std::uint32_t>(SystemError::FileNotFound);
}

std::uint32_t ReadValueText(RegistryRoot root, const QString& subKey, const QString& name, QString& text,
                            int capacity) {
  const RegistryKey key = Locate(root, subKey);
  const auto value = key.registry->Get(key.path, name);
  if (!value) return static_cast<std::uint32_t>(SystemError::FileNotFound);
  QString read = AsText(*value);
  if (read.size() + 1 > capacity) return static_cast<std::uint32_t>(SystemError::MoreData);
  text = std::move(read);
  return 0;
}

std::optional<QString> ReadTextValue(RegistryRoot root, const QString& subKey, const QString& name) {
  const RegistryKey key = Locate(root, subKey);
  return key.registry->GetText(key.path, name);
}

}  // namespace diagreport
