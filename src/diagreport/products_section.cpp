#include <functional>
#include <type_traits>
#include <variant>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "diagreport/file_version.h"
#include "diagreport/report_text.h"
#include "diagreport/sections.h"
#include "platform/text/format.h"

namespace diagreport {
namespace {

constexpr char kInstalledFolderValue[] = "Last Full System directory";
constexpr char kCurrentVersionValue[] = "CurrentVersion";
/// How much of a versioned copy's folder name must equal the product's folder.
constexpr qsizetype kVersionedFolderPrefix = 17;

/// A program found through its application path, else at its place in the maker's program folder.
struct Application {
  const char* title;
  const char* executable;
  const char* relativePath;
};
/// A program found through the folder that its installation recorded, and its copies in versioned folders.
struct InstalledFolderProduct {
  const char* title;
  const char* installationKey;
  const char* executable;
  const char* folderName;
};
/// A plug-in that lies beside a host program.
struct HostPlugIn {
  const char* title;
  const char* hostExecutable;
  const char* relativePath;
};
/// A program with a library that lies beside it.
struct ApplicationWithLibrary {
  const char* title;
  const char* executable;
  const char* libraryTitle;
  const char* library;
};
/// A program whose executable's name depends on its version.
struct VersionedApplication {
  const char* title;
  const char* versionKey;
  const char* executable;
  const char* olderExecutable;
};

using Product =
    std::variant<Application, InstalledFolderProduct, HostPlugIn, ApplicationWithLibrary, VersionedApplication>;

const std::vector<Product>& Products() {
  static const std::vector<Product> products{
      Application{"Corvane Field Software\r\n", "corvane", "corvane"},
      Application{"Coordinate System Manager\r\n", "VARNUxx", "VARNUxx"},
      Application{"Diagnostic Report\r\n", "MorwRpt", "MorwRpt"},
      InstalledFolderProduct{"Morwick Office\r\n", "Software\\Morwick\\Office", "MorwOffice", "Office"},
      Application{"Survey Data Converter\r\n", nullptr, "../lib/libCVConvertQWF.so"},
      HostPlugIn{"Raster Base Map Plug-in\r\n", "corvane", "../lib/libHvnImaging.so"},
      ApplicationWithLibrary{"Coordinate System Manager Library\r\n", "VARNUxx", " Coordinate System Core",
                             "../lib/libHvnCsCore.so"},
      VersionedApplication{"Morwick Office Tools\r\n", "Software\\Morwick\\Office Tools", "MorwTools", "MorwTools1"},
  };
  return products;
}

bool IsMissingFile(HResult result) {
  return result == kFileNotFound || result == kPathNotFound;
}

/// The version lines of a file, " is not installed" for a missing one, or its read failure.
QString VersionLines(const QString& file) {
  QString version;
  QString productVersion;
  const HResult result = GetFileVersionText(file, version, productVersion);
  if (!Failed(result)) return FormatFileVersion(file, version, productVersion);
  return IsMissingFile(result) ? QStringLiteral(" is not installed\r\n") : FormatVersionReadError({}, file, result);
}

QString AppPathLine(const QString& executable) {
  return " App Path = \"" + GetAppPath(executable, kAppPathFolderValue) + "\"\r\n";
}

class ProductsSection {
 public:
  ProductsSection(const CReportBuilder& report, QString programFolder)
      : m_report(report), m_programFolder(std::move(programFolder)) {}

  QString Check(const Product& product) {
    return std::visit(
        [this](const auto& entry) {
          using Kind = std::decay_t<decltype(entry)>;
          if constexpr (std::is_same_v<Kind, Application>)
            return CheckApplication(entry.executable, ProgramPath(entry), entry.title);
          if constexpr (std::is_same_v<Kind, InstalledFolderProduct>) return CheckInstalledFolderProduct(entry);
          if constexpr (std::is_same_v<Kind, HostPlugIn>) return CheckHostPlugIn(entry);
          if constexpr (std::is_same_v<Kind, ApplicationWithLibrary>) return CheckApplicationWithLibrary(entry);
          if constexpr (std::is_same_v<Kind, VersionedApplication>) return CheckVersionedApplication(entry);
        },
        product);
  }

  /// The files of the program folder and of the folders that products were found in.
  QString ListFolders(bool& cancelled) const {
    QString text = QStringLiteral("\r\nMorwick Files\r\n====================\r\n") +
                   m_report.ListFolderFiles(m_programFolder, cancelled, false);
    for (const QString& folder : m_extraFolders) {
      if (cancelled) break;
      text += m_report.ListFolderFiles(folder, cancelled, false);
    }
    return text;
  }

 private:
  static QString CheckApplication(const char* executable, const QString& defaultPath, const QString& title) {
    QString text = title;
    QString file = defaultPath;
    bool fromAppPath = false;
    if (executable) {
      if (const QString appPath = GetAppPath(executable); !appPath.isEmpty()) {
        file = appPath;
        fromAppPath = true;
      }
    }
    QString version;
    QString productVersion;
    const HResult result = GetFileVersionText(file, version, productVersion);
    if (!Failed(result)) {
      text += FormatFileVersion(file, version, productVersion);
      if (fromAppPath) text += AppPathLine(executable);
    } else {
      text +=
          IsMissingFile(result) ? QStringLiteral(" is not installed\r\n") : FormatVersionReadError({}, file, result);
    }
    return text + kLineEnd;
  }

  QString ProgramPath(const Application& entry) const { return QDir::cleanPath(m_programFolder + entry.relativePath); }

  QString CheckInstalledFolderProduct(const InstalledFolderProduct& entry) {
    QString text = entry.title;
    QString folder;
    if (OpenKey(RegistryRoot::LocalMachine, entry.installationKey) != 0) return text + " is not installed\r\n\r\n";
    if (const auto error =
            ReadValueText(RegistryRoot::LocalMachine, entry.installationKey, kInstalledFolderValue, folder);
        error != 0) {
      return text +
             FormatRegistryValueNotRead(kInstalledFolderValue, entry.installationKey, ResultFromSystemError(error)) +
             " is not installed\r\n\r\n";
    }
    if (!folder.endsWith('/')) folder += '/';
    m_extraFolders << folder;
    const QString installed = folder + entry.executable;
    text += CheckApplication(entry.executable, installed, {});
    const QString prefix = QString::fromLatin1(entry.folderName).left(kVersionedFolderPrefix);
    for (QDirIterator folders(m_programFolder, QDir::Dirs | QDir::NoDotAndDotDot); folders.hasNext();) {
      const QString name = folders.nextFileInfo().fileName();
      if (!name.startsWith(prefix)) continue;
      const QString versioned = m_programFolder + name + '/';
      if (versioned + entry.executable == installed) continue;
      m_extraFolders << versioned;
      text += CheckApplication(nullptr, versioned + entry.executable, {});
    }
    return text;
  }

  QString CheckHostPlugIn(const HostPlugIn& entry) {
    QString text = entry.title;
    const QString folder = FolderOfPath(GetAppPath(entry.hostExecutable));
    if (folder.isEmpty()) return text + " is not installed\r\n\r\n";
    const QString file = QFileInfo(folder + entry.relativePath).absoluteFilePath();
    return text + VersionLines(file) + kLineEnd;
  }

  QString CheckApplicationWithLibrary(const ApplicationWithLibrary& entry) {
    QString text = entry.title;
    const QString appPath = GetAppPath(entry.executable);
    if (appPath.isEmpty()) return text + " is not installed\r\n\r\n";
    const QString lines = VersionLines(appPath);
    text += lines;
    if (lines.startsWith(" File: ")) text += AppPathLine(entry.executable);
    text += kLineEnd + QString::fromLatin1(entry.libraryTitle) + kLineEnd;
    const QString folder = FolderOfPath(appPath);
    text += folder.isEmpty() ? QStringLiteral(" is not installed\r\n")
                             : VersionLines(QFileInfo(folder + entry.library).absoluteFilePath());
    return text + kLineEnd;
  }

  QString CheckVersionedApplication(const VersionedApplication& entry) {
    QString text = entry.title;
    QString currentVersion;
    if (ReadValueText(RegistryRoot::LocalMachine, entry.versionKey, kCurrentVersionValue, currentVersion, 16) != 0) {
      return text + " is not installed\r\n";
    }
    QString executable = entry.executable;
    QString appPath = GetAppPath(executable);
    if (appPath.isEmpty()) {
      executable = entry.olderExecutable;
      appPath = GetAppPath(executable);
    }
    if (appPath.isEmpty()) return text + " is not installed\r\n";
    QString version;
    QString productVersion;
    const HResult result = GetFileVersionText(appPath, version, productVersion);
    if (IsMissingFile(result)) return text + " is not installed\r\n";
    if (Failed(result)) version = productVersion = currentVersion;
    return text + FormatFileVersion(appPath, version, productVersion) + AppPathLine(executable);
  }

  const CReportBuilder& m_report;
  QString m_programFolder;
  QStringList m_extraFolders;
};

}  // namespace

QString AppendProductsSection(const CReportBuilder& report, bool& cancelled) {
  QString text = QStringLiteral("\r\nMorwick Products\r\n================\r\n");
  QString programFolder;
  if (const QString error = GetProgramFilesFolder(programFolder); !error.isEmpty()) return text + error;
  ProductsSection section(report, programFolder);
  for (const Product& product : Products()) text += section.Check(product);
  if (report.IsDetailed()) text += section.ListFolders(cancelled);
  return text;
}

}  // namespace diagreport
