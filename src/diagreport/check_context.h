#pragma once

#include <vector>

#include <QString>

#include "diagreport/error_codes.h"
#include "diagreport/report_builder.h"

// The checks of the system's components, each reached the way a program reaches it: its program identifier names a
// class, the class's registration names its server file, the file's version is read once per component, and the
// class is made once to prove that its server works.
namespace diagreport {

/// One class identifier, as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
[[nodiscard]] QString ClassIdText(const QString& classId);

/// The class identifier that a program identifier names in the classes root, following "CurVer" to the current
/// version. kInvalidClassString when the identifier or its class is not registered.
[[nodiscard]] HResult ClassIdFromProgramId(const QString& progId, QString& classId);

struct ShellExtension;

/// What one section of the report keeps between its component checks; one per section or routine, on the worker
/// thread.
class CCheckContext {
 public:
  CCheckContext(const CReportBuilder& builder) : m_builder(builder), m_verbose(builder.IsDetailed()) {}

  void AddExpectedServer(const QString& progId, const QString& path);
  void ClearExpectedServers();

  /// One in-process class. `redirected` tells whether the class was found among the expected servers.
  [[nodiscard]] QString CheckComClass(const QString& classIdText, const QString& progId, bool& redirected);
  /// One component: a title (none continues the component before) and its program identifiers.
  [[nodiscard]] QString CheckProgIdList(const QString& title, const std::vector<QString>& progIds,
                                        bool reportNotInstalled);
  [[nodiscard]] QString CheckProgId(const QString& title, const QString& progId);
  /// A program that serves classes from its own process.
  [[nodiscard]] QString CheckLocalServerProgId(const QString& title, const QString& progId);

  // Checks of their own (component_checks.cpp, device_manager_check.cpp).

  /// The coordinate-system selection components, the manager program, and the current database and data folder.
  [[nodiscard]] QString CheckCoordinateSystemComponents();
  /// The application's selection setting must name the component's class.
  [[nodiscard]] QString CheckSelectionRegistration(const QString& progId, const QString& valueName);
  /// The data-transfer application: its selection components, program and resource library.
  [[nodiscard]] QString CheckDataTransferApplication();
  /// A file-type extension of the desktop: its class and the file type's keys.
  [[nodiscard]] QString CheckShellExtension(const ShellExtension& extension);

  [[nodiscard]] HResult LastResult() const { return m_lastResult; }
  void SetLastResult(HResult result) { m_lastResult = result; }
  [[nodiscard]] const QString& ExpectedServerPath() const { return m_expectedServerPath; }
  void SetExpectedServerPath(const QString& path) { m_expectedServerPath = path; }
  [[nodiscard]] bool IsVerbose() const { return m_verbose; }
  [[nodiscard]] bool IsCancelled() const { return m_cancelled; }
  /// Copies the dialog's cancel request and says it.
  bool CopyCancel();
  [[nodiscard]] double ComponentVersion() const { return m_componentVersion; }
  [[nodiscard]] const CReportBuilder& Builder() const { return m_builder; }

 private:
  struct ExpectedServer {
    QString progId;
    QString path;
  };

  /// The coordinate-system data folder's files, without its subfolders.
  QString ListDataFolder(const QString& folder);
  /// Reads the server file of a class registration key; appends the failure and answers false when it cannot.
  bool ReadServerPath(const QString& classLine, const QString& key, QString& value, QString& serverPath, QString& text);
  /// The version lines of a server file read through its registered value, or the failure; sets lastResult.
  QString ReadServerVersion(const QString& classLine, const QString& value, const QString& serverPath,
                            const QString& trailer, QString& version);
  void ShowItem(const QString& progId) const { m_builder.ShowStatus(StatusText::SharedComponents, progId); }

  const CReportBuilder& m_builder;
  HResult m_lastResult = kOk;
  QString m_expectedServerPath;
  bool m_verbose;
  bool m_cancelled = false;
  double m_componentVersion = 0;
  std::vector<ExpectedServer> m_expectedServers;
};

/// The desktop's property pages of the data collector's files and its menu for raw data files.
[[nodiscard]] QString CheckDataCollectorShellExtension(CCheckContext& check);
[[nodiscard]] QString CheckRawDataShellExtension(CCheckContext& check);

/// The maker's device manager, its components and its device drivers, in a context of their own.
[[nodiscard]] QString CheckDeviceManager(CCheckContext& check);

/// The two results of a program-identifier lookup that mean the component is not installed at all.
[[nodiscard]] constexpr bool IsNotRegistered(HResult code) {
  return code == kClassNotRegistered || code == kInvalidClassString;
}

/// The class line: " " + progId + " = " + class id + line end.
[[nodiscard]] QString ClassLine(const QString& progId, const QString& classIdText);

}  // namespace diagreport
