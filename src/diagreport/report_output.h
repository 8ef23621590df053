#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include <QDateTime>
#include <QString>

#include "diagreport/error_codes.h"

// Writing the report to files: the file that the user chose, and the temporary files that printing and mailing hand
// on. The report is written as UTF-16 little-endian text without byte-order mark, except for the print program, which
// reads UTF-8.
namespace diagreport {

enum class ReportEncoding { Utf16LittleEndian, Utf8 };

/// Replaces or creates the file with the report; kOk or the code of the failure.
[[nodiscard]] HResult WriteReportFile(const QString& path, const QString& report);

/// The name of a temporary report file: the folder of "TEMP" (this system's "TMPDIR" when that is not set, and its
/// temporary folder when neither is), then the process id, the time as the high and low halves of 100-ns units since
/// 1601 in hexadecimal, the serial and ".TXT".
[[nodiscard]] QString TemporaryReportFileName(std::uint32_t processId, const QDateTime& utc, int serial);

/// Counts the uses of temporary files, 1 to 99 and then 0 again, so that two within one tick of the clock differ.
class TemporaryFileSerial {
 public:
  [[nodiscard]] int Next() {
    m_serial = (m_serial + 1) % kCycle;
    return m_serial;
  }

 private:
  static constexpr int kCycle = 100;
  int m_serial = 0;
};

/// What a failed step of making the temporary file was.
enum class TemporaryFileStep { Create, Write };

struct TemporaryFileFailure {
  TemporaryFileStep step;
  HResult code;
};

/// Writes the report to a new temporary file; its name, or the step that failed. The file is left for the program
/// that prints or mails it.
[[nodiscard]] std::variant<QString, TemporaryFileFailure> MakeTemporaryReportFile(
    const QString& report, int serial, ReportEncoding encoding = ReportEncoding::Utf16LittleEndian);

/// The maker's support, to whom the report is mailed: a setting of the program, by default the maker's address.
struct SupportRecipient {
  QString name;
  QString address;
};
[[nodiscard]] SupportRecipient SupportMailRecipient();

}  // namespace diagreport
