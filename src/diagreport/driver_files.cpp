/*
 * Checks the libraries that a device driver needs and returns report lines about them.
 * CheckDriverFiles picks one check by the kind of library; the check works out where the library
 * should be, from the driver's folder, its version or a registry setting, and then tests that the
 * file exists. The support, converter and file-transfer checks go on to read the library's version
 * and print it, while the communications check stays silent when the file is there. An empty text
 * therefore means that there is nothing to report, not that a version was read.
 */
#include "diagreport/driver_files.h"

#include <QDir>
#include <QFileInfo>

#include "diagreport/file_version.h"
#include "diagreport/report_text.h"
#include "platform/text/format.h"

namespace diagreport {
namespace {

/// The data-transfer program, whose libraries the drivers share.
constexpr char kDataTransferProgram[] = "MorwXfer";
/// Beside the programs of an installed tree.
constexpr char kLibraryFolderOfPrograms[] = "/../lib/";
/// Drivers after this version talk through the newer communications library.
constexpr char kNewerCommunicationsFrom[] = "1.0.0.17";
constexpr char kNewerCommunicationsLibrary[] = "libHvnInstruments.so";
constexpr char kOlderCommunicationsLibrary[] = "libHvnDevices.so";
constexpr char kSupportLibrary[] = "libHvnPlatform.so";
/// Drivers from this version find the converter in the device manager's converter folder.
constexpr char kConverterFolderFrom[] = "2.3";
constexpr char kConverterLibrary[] = "libCVConvertQWF.so";
constexpr char kConverterKey[] = "Software\\Morwick\\Device Manager\\Converter";
constexpr char kConverterFolderValue[] = "Directory";
constexpr char kFileTransferLibrary[] = "libHvnKermit.so";
constexpr char kFileTransferPathValue[] = "DllPath";
constexpr char kVersionSeparator[] = ".";

// The outcome of one version query. The two texts are meaningful only when `result` is not a
// failure, so callers test that first.
struct FileVersion {
  HResult result = kOk;
  QString version;
  QString productVersion;
};

FileVersion VersionOf(const QString& path) {
  FileVersion file;
  file.result = GetFileVersionText(path, file.version, file.productVersion);
  return file;
}

// Tells a file that is gone from one that exists but gives no version, which GetFileVersionText
// reports with other codes.
bool IsMissing(HResult result) {
  return result == kFileNotFound || result == kPathNotFound;
}

// The caller passes the indent because the support check sets its lines in by two spaces and the
// others by one.
QString InvalidFilePath(const QString& indent, const QString& driverFile) {
  return indent + "Invalid File Path: \"" + driverFile + "\"\r\n";
}

QString CheckCommunicationsLibrary(const QString& driverFile) {
  const QString programFolder = GetAppPath(kDataTransferProgram, kAppPathFolderValue);
  if (programFolder.isEmpty()) {
    return Format(" Communications library path from the App Path of \"%s\" not found\r\n", kDataTransferProgram);
  }
  const FileVersion driver = VersionOf(driverFile);
  // Without a driver version there is no way to choose between the two libraries, so the check
  // ends with no line at all.
  if (Failed(driver.result)) return {};
  const bool newer =
      CompareVersionStrings(driver.version, kVersionSeparator, kNewerCommunicationsFrom, kVersionSeparator) == 1;
  // cleanPath resolves the ".." in the text and drops the final slash, hence the '/' added after
  // it: "/opt/x/bin" becomes "/opt/x/bin/../lib/", then "/opt/x/lib" and "/opt/x/lib/".
  const QString library = QDir::cleanPath(programFolder + kLibraryFolderOfPrograms) + '/' +
                          (newer ? kNewerCommunicationsLibrary : kOlderCommunicationsLibrary);
  return QFileInfo::exists(library) ? QString() : " Cannot find file: \"" + library + "\"\r\n";
}

QString CheckSupportLibrary(const QString& driverFile) {
  const QString folder = FolderOfPath(driverFile);
  if (folder.isEmpty()) return InvalidFilePath("  ", driverFile);
  // The name is joined without a separator, so this relies on FolderOfPath giving a folder that
  // ends with one.
  const QString library = folder + kSupportLibrary;
  if (!QFileInfo::exists(library)) return Format("  Cannot find %s: \"%s\"\r\n", kSupportLibrary, library);
  const FileVersion version = VersionOf(library);
  // Every failure to read the version gets this one sentence, whatever its code; the converter and
  // file-transfer checks print more detail.
  if (Failed(version.result)) return Format("  %s does not contain version information\r\n", kSupportLibrary);
  return FormatFileVersion(library, version.version, version.productVersion);
}

/// The folder that the device manager's converter setting names, or the error lines.
QString ConverterFolder(QString& folder) {
  // The key is opened before its value is read so that a missing key and a missing value give
  // different lines. An error number 2 is shown as the result 0x80070002.
  if (const auto error = OpenKey(RegistryRoot::LocalMachine, kConverterKey); error != 0) {
    return FormatRegistryKeyNotRead(kConverterKey, ResultFromSystemError(error));
  }
  if (const auto error = ReadValueText(RegistryRoot::LocalMachine, kConverterKey, kConverterFolderValue, folder);
      error != 0) {
    return FormatRegistryValueNotRead(kConverterFolderValue, kConverterKey, ResultFromSystemError(error));
  }
  // The caller appends the library name directly, so the folder has to end with a slash. The empty
  // text returned next signals success, with the answer in `folder`.
  if (!folder.endsWith('/')) folder += '/';
  return {};
}

QString CheckConverterLibrary(const QString& driverFile) {
  const FileVersion driver = VersionOf(driverFile);
  if (Failed(driver.result)) return {};
  QString folder;
  if (CompareVersionStrings(driver.version, kVersionSeparator, kConverterFolderFrom, kVersionSeparator) == -1) {
    folder = FolderOfPath(driverFile);
    if (folder.isEmpty()) return InvalidFilePath(" ", driverFile);
  } else if (const QString error = ConverterFolder(folder); !error.isEmpty()) {
    return error;
  }
  const QString library = folder + kConverterLibrary;
  if (!QFileInfo::exists(library)) return " Cannot find converter: \"" + library + "\"\r\n";
  const FileVersion version = VersionOf(library);
  return Failed(version.result) ? FormatVersionReadError({}, library, version.result)
                                : FormatFileVersion(library, version.version, version.productVersion);
}

QString CheckFileTransferLibrary(const QString& driverFile, const QString& deviceKey) {
  const FileVersion driver = VersionOf(driverFile);
  if (Failed(driver.result)) return {};
  QString library;
  // The setting names the library file itself, not its folder, so it is used as it stands. A value
  // that cannot be read and an empty one both lead to the library beside the driver, without an
  // error line.
  if (ReadValueText(RegistryRoot::CurrentUser, deviceKey, kFileTransferPathValue, library) != 0 || library.isEmpty()) {
    const QString folder = FolderOfPath(driverFile);
    if (folder.isEmpty()) return InvalidFilePath(" ", driverFile);
    library = folder + kFileTransferLibrary;
  }
  if (!QFileInfo::exists(library)) return Format(" Cannot find %s: \"%s\"\r\n", kFileTransferLibrary, library);
  const FileVersion version = VersionOf(library);
  if (!Failed(version.result)) return FormatFileVersion(library, version.version, version.productVersion);
  // The file existed a moment ago, so a missing result here means that it went away between the
  // two looks at it.
  if (IsMissing(version.result)) {
    return Format("Error ** Could not check %s version information\r\n", kFileTransferLibrary);
  }
  return FormatVersionReadError({}, library, version.result);
}

}  // namespace

QString CheckDriverFiles(DriverFiles files, const QString& driverFile, const QString& deviceKey) {
  switch (files) {
    case DriverFiles::Communications:
      return CheckCommunicationsLibrary(driverFile);
    case DriverFiles::Support:
      return CheckSupportLibrary(driverFile);
    case DriverFiles::Converter:
      return CheckConverterLibrary(driverFile);
    case DriverFiles::FileTransfer:
      return CheckFileTransferLibrary(driverFile, deviceKey);
    case DriverFiles::None:
      // None gives the same empty text as a check with nothing to say.
      break;
  }
  return {};
}

}  // namespace diagreport
