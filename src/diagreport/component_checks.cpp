#include <QDirIterator>
#include <QFileInfo>

#include "diagreport/check_context.h"
#include "diagreport/file_version.h"
#include "diagreport/report_text.h"
#include "platform/text/format.h"

namespace diagreport {
namespace {

constexpr char kShareKey[] = "Software\\Morwick\\Share";
constexpr char kDataFolderValue[] = "CurrentGeoDataDirectory";
constexpr char kDatabaseFileValue[] = "CurrentVarnuFile";
constexpr char kDefaultDatabaseName[] = "current.zcf";

/// The data-transfer application and its two selection components.
struct DataTransferApplication {
  const char* title = "Morwick Data Transfer";
  const char* executable = "MorwXfer";
  const char* resourceLibrary = "libMorwXferRes.so";
  const char* folder = "Data Transfer";
  const char* surveyProgId = "Morwick.DataTransfer.SurveySelection";
  const char* surveyTitle = " Survey Data Selection";
  const char* gisProgId = "Morwick.DataTransfer.GISSelection";
  const char* gisTitle = " GIS Data Selection";
  const char* selectionKey = "Software\\Morwick\\Data Transfer\\Selection";
};
constexpr DataTransferApplication kDataTransfer;

/// Reads a shared setting, the user's before the machine's; returns 0 or the system error with its text.
std::uint32_t ReadSettingValue(const QString& valueName, QString& value, QString& errorText) {
  std::uint32_t result = 0;
  bool keyMissing = false;
  for (const RegistryRoot root : {RegistryRoot::CurrentUser, RegistryRoot::LocalMachine}) {
    result = OpenKey(root, kShareKey);
    keyMissing = result != 0;
    if (!keyMissing) result = ReadValueText(root, kShareKey, valueName, value);
    if (result != static_cast<std::uint32_t>(SystemError::FileNotFound)) break;
  }
  if (result == 0) return 0;
  const HResult code = ResultFromSystemError(result);
  errorText = keyMissing ? Format(" ERROR: Cannot find registry key: \"%s\"\r\n  - Win32 Error = \"%s\"\r\n", kShareKey,
                                  FormatErrorText(code))
                         : FormatRegistryValueNotRead(valueName, kShareKey, code);
  return result;
}

constexpr auto kNotFound = static_cast<std::uint32_t>(SystemError::FileNotFound);

}  // namespace

QString CCheckContext::CheckCoordinateSystemComponents() {
  QString text = CheckProgId("Coordinate System Selection (v2.x)", "Morwick.VARNU");
  if (!m_cancelled)
    text += kLineEnd + CheckProgId("Coordinate System Selection (v2.4 and later)", "Morwick.CSSel.Select");
  if (!m_cancelled) {
    text += kLineEnd + CheckLocalServerProgId("Coordinate System Manager (v2.x)", "Morwick.VARNUEditor.2");
  }
  if (Failed(m_lastResult) || m_cancelled) return text + kLineEnd;

  QString folder;
  QString folderError;
  QString file;
  QString fileError;
  const std::uint32_t folderResult = ReadSettingValue(kDataFolderValue, folder, folderError);
  const std::uint32_t fileResult = ReadSettingValue(kDatabaseFileValue, file, fileError);
  if (fileResult == kNotFound) {
    file = folderResult == 0 && !folder.isEmpty() ? folder + '/' + kDefaultDatabaseName : QString();
    if (file.isEmpty()) text += " Current Coordinate System Database is not defined\r\n";
  } else if (fileResult != 0) {
    text += fileError;
    file.clear();
  }
  if (!file.isEmpty()) {
    text += " Current Coordinate System Database = " + file + kLineEnd +
            DescribeAccess(file, AccessLabel::Labelled, PathKind::File);
  }

  if (folderResult == kNotFound) {
    text += " GeoData file location is not defined\r\n";
  } else if (folderResult != 0) {
    text += folderError;
  } else {
    text += " GeoData file location = " + folder + kLineEnd +
            DescribeAccess(folder + '/', AccessLabel::Labelled, PathKind::Folder);
    if (m_verbose) text += ListDataFolder(folder);
  }
  return text + kLineEnd;
}

QString CCheckContext::ListDataFolder(const QString& folder) {
  if (!QFileInfo(folder).isDir()) {
    return Format(" ERROR: Cannot find files: \"%s\"\r\n  - Win32 Error = \"%s\"\r\n", folder + "/*.*",
                  FormatErrorText(ResultFromErrno(ENOENT, folder + "/*.*")));
  }
  QString text = QStringLiteral("  File                  Date (DD/MM/YYYY)    Size        Allowed Access\r\n");
  for (QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System); files.hasNext();) {
    const QFileInfo entry = files.nextFileInfo();
    ShowItem(entry.fileName());
    if (CopyCancel()) break;
    text += Format("  %-20s  %-18s  %-10d  ", entry.fileName(), FormatFileTime(entry.lastModified().toUTC()),
                   static_cast<std::int32_t>(entry.size() & 0xFFFFFFFF)) +
            DescribeAccess(entry.filePath(), AccessLabel::Unlabelled, PathKind::File) + kLineEnd;
  }
  return text;
}

QString CCheckContext::CheckSelectionRegistration(const QString& progId, const QString& valueName) {
  QString classId;
  if (Failed(ClassIdFromProgramId(progId, classId))) return {};
  return CheckRegistryValue(RegistryRoot::LocalMachine, kDataTransfer.selectionKey, valueName, ClassIdText(classId),
                            m_verbose);
}

QString CCheckContext::CheckDataTransferApplication() {
  QString text = QString::fromLatin1(kDataTransfer.title) + kLineEnd;
  QString selection = CheckProgId(kDataTransfer.surveyTitle, kDataTransfer.surveyProgId);
  bool found = false;
  if (!Failed(m_lastResult)) {
    found = true;
    selection += CheckSelectionRegistration(kDataTransfer.surveyProgId, "Survey Selection");
  }
  selection += CheckProgId(kDataTransfer.gisTitle, kDataTransfer.gisProgId);
  if (!Failed(m_lastResult)) {
    found = true;
    selection += CheckSelectionRegistration(kDataTransfer.gisProgId, "GIS Selection");
  }
  const QString selectionBlock = found ? selection : QString();

  QString executable = GetAppPath(kDataTransfer.executable);
  if (executable.isEmpty()) {
    if (!m_expectedServerPath.isEmpty()) {
      executable = FolderOfPath(m_expectedServerPath) + kDataTransfer.executable;
    } else {
      QString common;
      if (const QString error = GetCommonFilesFolder(common); !error.isEmpty()) {
        text += error;
      } else {
        executable = common + kDataTransfer.folder + '/' + kDataTransfer.executable;
      }
    }
  }
  if (executable.isEmpty()) return text + selectionBlock + kLineEnd;

  QString version;
  QString productVersion;
  m_lastResult = GetFileVersionText(executable, version, productVersion);
  if (!Failed(m_lastResult)) {
    text += FormatFileVersion(executable, version, productVersion);
    if (m_verbose) text += " App Path = \"" + GetAppPath(kDataTransfer.executable, kAppPathFolderValue) + "\"\r\n";
    if (const QString folder = FolderOfPath(executable); !folder.isEmpty()) {
      const QString library = folder + kDataTransfer.resourceLibrary;
      if (!QFileInfo::exists(library)) {
        text += " cannot find \"" + library + "\"\r\n";
      } else {
        QString libraryVersion;
        QString libraryProduct;
        const HResult result = GetFileVersionText(library, libraryVersion, libraryProduct);
        text += Failed(result) ? FormatVersionReadError({}, library, result)
                               : FormatFileVersion(library, libraryVersion, libraryProduct);
      }
    } else {
      text += " Invalid File Path: \"" + executable + "\"\r\n";
    }
    text += selectionBlock;
  } else if (m_lastResult == kFileNotFound || m_lastResult == kPathNotFound) {
    text +=
        found ? " cannot find \"" + executable + "\"\r\n" + selectionBlock : QStringLiteral(" is not installed\r\n");
  } else {
    text += FormatVersionReadError({}, executable, m_lastResult) + selectionBlock;
  }
  return text + kLineEnd;
}

}  // namespace diagreport
