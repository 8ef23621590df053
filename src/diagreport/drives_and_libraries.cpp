/*
 * Writes two sections of the report: the space left on each drive and the table of system
 * libraries. Both build their text from a CReportBuilder, whose detailed setting widens the drive
 * mask and replaces the short list of library patterns by one that matches them all. The library
 * section also shows its progress through the builder and asks it about cancelling at each file.
 */
#include <array>

#include <QDirIterator>
#include <QFileInfo>

#include "diagreport/drive_list.h"
#include "diagreport/file_version.h"
#include "diagreport/report_text.h"
#include "diagreport/sections.h"
#include "platform/text/format.h"

namespace diagreport {
namespace {

/// The libraries that the maker's programs load from the system, looked for in a standard report.
constexpr std::array kStandardLibraries{"libc.so.*",          "libm.so.*",       "libstdc++.so.*", "libgcc_s.so.*",
                                        "libz.so.*",          "libQt6Core.so.*", "libQt6Gui.so.*", "libQt6Widgets.so.*",
                                        "libQt6Network.so.*", "libsodium.so.*"};
/// Every library of the system folder, in a detailed report.
constexpr char kEveryLibrary[] = "*.so*";

}  // namespace

QString AppendDriveSpace(const CReportBuilder& report) {
  QString text = kLineEnd;
  DriveList drives;
  // Enumerate returns kOk in every case, so its result carries nothing to act on; with no drives
  // the section is just its blank lines.
  std::ignore = drives.Enumerate(report.IsDetailed() ? kDetailedDrives : kStandardDrives);
  for (const DriveEntry& drive : drives.Drives()) {
    std::uint64_t available = 0;
    if (Failed(drive.GetFreeSpace(&available, nullptr, nullptr))) {
      text += "Failed to find available space on drive " + drive.DisplayName() + kLineEnd;
    } else {
      // The shift divides by 1024 and drops the remainder: 1536000 bytes print as 1500.
      text += Format("Available space on drive %s = %llu Kb\r\n", drive.DisplayName(), available >> 10);
    }
  }
  return text + kLineEnd;
}

QString AppendSystemLibraries(const CReportBuilder& report, bool& cancelled) {
  QString text = QStringLiteral("System DLLs\r\n==================\r\n\r\n");
  const QString folder = SystemLibraryFolder();
  // `cancelled` is written only once a file has matched. On this return, or with no match, it
  // keeps the caller's value, so the caller must set it beforehand.
  if (folder.isEmpty()) return text + "Failed to find Windows System Directory\r\n";
  text += "File                  Version         Date (DD/MM/YYYY)    Size\r\n";

  QStringList patterns;
  if (report.IsDetailed()) {
    patterns << kEveryLibrary;
  } else {
    for (const char* name : kStandardLibraries) patterns << name;
  }
  for (const QString& pattern : patterns) {
    // Links are left out so that a library is listed under its real file, such as libz.so.1.2.13,
    // and not again for each link to it.
    for (QDirIterator matches(folder, {pattern}, QDir::Files | QDir::NoSymLinks); matches.hasNext();) {
      const QFileInfo file = matches.nextFileInfo();
      report.ShowStatus(StatusText::SystemFiles, file.fileName());
      cancelled = report.IsCancelRequested();
      // The text so far is returned, without a row for the file just announced.
      if (cancelled) return text;
      QString version;
      QString productVersion;
      // A file without a readable version keeps its row, with that column blank.
      if (Failed(GetFileVersionText(file.filePath(), version, productVersion))) version.clear();
      text += Format("%-20s  %-14s  %-18s  %d\r\n", file.fileName(), version,
                     FormatFileTime(file.lastModified().toUTC()), static_cast<std::int32_t>(file.size() & 0xFFFFFFFF));
    }
  }
  return text;
}

}  // namespace diagreport
