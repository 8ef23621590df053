/*
 * Writes a finished report to disk and finds out to whom it is mailed. The file the user chose is
 * written as UTF-16, a temporary one in the encoding asked for and under a generated name. A
 * failed open is translated from the file's error state, whereas a short write or a failed flush
 * is reported as a full disk.
 */
#include "diagreport/report_output.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "branding/branding_info.h"
#include "platform/system/registry.h"
#include "platform/text/format.h"

namespace diagreport {
namespace {

constexpr char kSettingsKey[] = "Software\\Morwick\\Diagnostic Report";
constexpr char kSupportNameValue[] = "SupportName";
constexpr char kSupportAddressValue[] = "SupportAddress";
/// 100-ns units from 1 January 1601 to 1 January 1970.
constexpr std::uint64_t kUnitsBefore1970 = 116444736000000000ull;
constexpr std::uint64_t kUnitsPerMillisecond = 10000;

QString TemporaryFolder() {
  QString folder = qEnvironmentVariable("TEMP");
  if (folder.isEmpty()) folder = qEnvironmentVariable("TMPDIR");
  // Not the current folder, where nothing would ever clear the files away.
  if (folder.isEmpty()) folder = QDir::tempPath();
  // The file name is appended directly to the folder, so the slash must be there.
  if (!folder.endsWith('/')) folder += '/';
  return folder;
}

// Puts the low byte first whatever the machine's own byte order: U+0041 becomes 41 00 and U+20AC
// becomes AC 20.
QByteArray LittleEndianText(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size() * 2);
  for (const QChar character : text) {
    bytes.append(static_cast<char>(character.unicode() & 0xFF));
    bytes.append(static_cast<char>(character.unicode() >> 8));
  }
  return bytes;
}

QByteArray Encoded(const QString& text, ReportEncoding encoding) {
  return encoding == ReportEncoding::Utf8 ? text.toUtf8() : LittleEndianText(text);
}

HResult ResultOfFile(const QFile& file) {
  switch (file.error()) {
    case QFile::NoError:
      return kOk;
    case QFile::PermissionsError:
      return kAccessDenied;
    case QFile::OpenError:
      // A general open error does not say why, so the parent folder decides: if it exists, access
      // was denied, otherwise the path is wrong.
      return QFileInfo(file.fileName()).dir().exists() ? kAccessDenied : kPathNotFound;
    default:
      return ResultOf(SystemError::AccessDenied);
  }
}

}  // namespace

HResult WriteReportFile(const QString& path, const QString& report) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return ResultOfFile(file);
  const QByteArray bytes = LittleEndianText(report);
  // Written bytes may still sit in the buffer, so the flush must succeed too.
  if (file.write(bytes) != bytes.size() || !file.flush()) return ResultOf(SystemError::DiskFull);
  file.close();
  return file.error() == QFile::NoError ? kOk : ResultOf(SystemError::DiskFull);
}

QString TemporaryReportFileName(std::uint32_t processId, const QDateTime& utc, int serial) {
  // The start of 1970 gives 116444736000000000, whose halves are 019db1de and d53e8000. With
  // process id 4660 and serial 1 the name is 00001234019db1ded53e800001.TXT.
  const std::uint64_t units =
      kUnitsBefore1970 + static_cast<std::uint64_t>(utc.toMSecsSinceEpoch()) * kUnitsPerMillisecond;
  return Format("%s%08x%08x%08x%02d%s", TemporaryFolder(), processId, static_cast<std::uint32_t>(units >> 32),
                static_cast<std::uint32_t>(units & 0xFFFFFFFF), serial, ".TXT");
}

std::variant<QString, TemporaryFileFailure> MakeTemporaryReportFile(const QString& report, int serial,
                                                                    ReportEncoding encoding) {
  const QString name =
      TemporaryReportFileName(static_cast<std::uint32_t>(::getpid()), QDateTime::currentDateTimeUtc(), serial);
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    return TemporaryFileFailure{TemporaryFileStep::Create, ResultOfFile(file)};
  }
  const QByteArray bytes = Encoded(report, encoding);
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    return TemporaryFileFailure{TemporaryFileStep::Write, ResultOf(SystemError::DiskFull)};
  }
  // The folder may come from the environment as a relative path; the absolute name holds whatever
  // the current folder of the program that opens it.
  return QFileInfo(name).absoluteFilePath();
}

SupportRecipient SupportMailRecipient() {
  const auto* branding = branding::CHvnBrandingInfo::Instance();
  QString host = branding->GetWebAddress();
  if (host.startsWith("www.")) host = host.mid(4);
  auto& settings = Registry::User();
  // Name and address fall back separately, so a configured name can go with the default address.
  return {settings.GetText(kSettingsKey, kSupportNameValue).value_or(branding->GetCompanyName() + " Support"),
          settings.GetText(kSettingsKey, kSupportAddressValue).value_or("support@" + host)};
}

}  // namespace diagreport
