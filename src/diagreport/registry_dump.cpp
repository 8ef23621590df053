#include <variant>

#include "diagreport/report_text.h"
#include "diagreport/sections.h"
#include "platform/text/format.h"

namespace diagreport {
namespace {

constexpr char kMakerKey[] = "Software\\Morwick";
/// What one read of a value's name and data may hold; a larger one ends the key's listing with the system's error.
constexpr qsizetype kNameCapacity = 1024;
constexpr qsizetype kDataCapacity = 1024;
constexpr int kBytesPerLine = 10;

/// The system's kinds of value, as the dump names them.
enum class ValueType { Text = 1, Binary = 3, Number = 4, LargeNumber = 11 };

ValueType TypeOf(const RegistryValue& value) {
  if (std::holds_alternative<QString>(value)) return ValueType::Text;
  if (std::holds_alternative<QByteArray>(value)) return ValueType::Binary;
  const std::int64_t number = std::get<std::int64_t>(value);
  return number >= INT32_MIN && number <= UINT32_MAX ? ValueType::Number : ValueType::LargeNumber;
}

qsizetype DataSize(const RegistryValue& value) {
  if (const auto* text = std::get_if<QString>(&value)) return (text->size() + 1) * 2;
  if (const auto* bytes = std::get_if<QByteArray>(&value)) return bytes->size();
  return TypeOf(value) == ValueType::Number ? 4 : 8;
}

QString FormatValueData(const RegistryValue& value) {
  switch (TypeOf(value)) {
    case ValueType::Text:
      return Format("\"%s\"\r\n", std::get<QString>(value));
    case ValueType::Number: {
      const auto number = static_cast<std::uint32_t>(std::get<std::int64_t>(value));
      return Format("DWORD:0x%08x (%d)\r\n", number, static_cast<std::int32_t>(number));
    }
    case ValueType::Binary: {
      QString text = QStringLiteral("BINARY:\r\n");
      const QByteArray& bytes = std::get<QByteArray>(value);
      for (qsizetype at = 0; at < bytes.size(); ++at) {
        text += Format("%02x ", static_cast<unsigned>(static_cast<uchar>(bytes[at])));
        if ((at + 1) % kBytesPerLine == 0) text += kLineEnd;
      }
      return text + kLineEnd;
    }
    case ValueType::LargeNumber:
      break;
  }
  return Format("cannot display, value type - %d\r\n", static_cast<int>(ValueType::LargeNumber));
}

QString EnumerationError(const QString& path) {
  return Format(" ERROR: Cannot enumerate registry key: \"%s\"\r\n  - Win32 Error = \"%s\"\r\n", path,
                FormatErrorText(ResultOf(SystemError::MoreData)));
}

}  // namespace

QString DumpRegistryKey(const CReportBuilder& report, RegistryRoot root, const QString& label, const QString& keyPath,
                        bool& cancelled) {
  const RegistryKey key = Locate(root, keyPath);
  if (!key.registry->HasKey(key.path)) {
    return Format(" ERROR: Cannot open registry key: \"%s\"\r\n  - Win32 Error = \"%s\"\r\n", keyPath,
                  FormatErrorText(kFileNotFound));
  }
  report.ShowStatus(StatusText::Registry, keyPath);
  cancelled = report.IsCancelRequested();
  QString text = "\r\n[" + label + keyPath + "]\r\n";

  for (const QString& name : key.registry->ValueNames(key.path)) {
    if (cancelled) return text;
    const auto value = key.registry->Get(key.path, name);
    if (!value) continue;
    if (name.size() >= kNameCapacity || DataSize(*value) > kDataCapacity) return text + EnumerationError(keyPath);
    text += " \"" + (name.isEmpty() ? QStringLiteral("@") : name) + "\" = " + FormatValueData(*value);
  }
  for (const QString& subKey : key.registry->SubKeys(key.path)) {
    if (cancelled) break;
    text += DumpRegistryKey(report, root, label, keyPath + '\\' + subKey, cancelled);
  }
  return text;
}

QString AppendRegistryDump(const CReportBuilder& report, bool& cancelled) {
  QString text = QStringLiteral("\r\nRegistry Dump\r\n=============\r\n");
  text += DumpRegistryKey(report, RegistryRoot::LocalMachine, QStringLiteral("HKLM\\"), kMakerKey, cancelled);
  if (!cancelled) {
    text += DumpRegistryKey(report, RegistryRoot::CurrentUser, QStringLiteral("HKCU\\"), kMakerKey, cancelled);
  }
  return text;
}

QString AppendCommonFiles(const CReportBuilder& report, bool& cancelled) {
  QString text = QStringLiteral("\r\nMorwick Common Files\r\n====================\r\n");
  QString folder;
  if (const QString error = GetCommonFilesFolder(folder); !error.isEmpty()) return text + error;
  return text + report.ListFolderFiles(folder, cancelled, true);
}

}  // namespace diagreport
