#include "diagreport/check_context.h"

#include <QFileInfo>
#include <QLibrary>
#include <QUuid>

#include "diagreport/file_version.h"
#include "diagreport/registry_reader.h"
#include "diagreport/report_text.h"

namespace diagreport {
namespace {

constexpr char kInProcessServerKey[] = "InProcServer32";
constexpr char kLocalServerKey[] = "LocalServer32";
/// How many "CurVer" links a lookup follows before it gives up on a loop.
constexpr int kMostVersionLinks = 8;

/// Making an instance of an in-process class loads its server library, as the system would to make one.
HResult CreateInProcessInstance(const QString& serverPath) {
  QLibrary server(serverPath);
  if (server.load()) return kOk;
  return ResultOf(QFileInfo::exists(serverPath) ? SystemError::BadExecutableFormat : SystemError::ModuleNotFound);
}

/// A server program must be there and runnable. It is not started: that would open its window on the surveyor's
/// screen.
HResult CheckServerProgram(const QString& path) {
  const QFileInfo program(path);
  if (!program.exists()) return kFileNotFound;
  return program.isExecutable() ? kOk : kServerStartFailed;
}

QString ClassKey(const QString& classIdText, const char* server) {
  return "CLSID\\" + classIdText + '\\' + server;
}

/// The first two fields of a version text as a number: 3.0 for "3.0.1.2".
double LeadingVersion(const QString& version) {
  const QStringList fields = version.split('.');
  return fields.size() >= 2 ? (fields[0] + '.' + fields[1]).toDouble() : version.toDouble();
}

}  // namespace

QString ClassIdText(const QString& classId) {
  const QUuid id(classId);
  return id.isNull() ? classId : id.toString(QUuid::WithBraces).toUpper();
}

HResult ClassIdFromProgramId(const QString& progId, QString& classId) {
  QString current = progId;
  for (int link = 0; link < kMostVersionLinks && !current.isEmpty(); ++link) {
    if (const auto id = ReadTextValue(RegistryRoot::ClassesRoot, current + "\\CLSID", QString())) {
      if (QUuid(*id).isNull()) return kInvalidClassString;
      classId = *id;
      return kOk;
    }
    current = ReadTextValue(RegistryRoot::ClassesRoot, current + "\\CurVer", QString()).value_or(QString());
  }
  return kInvalidClassString;
}

QString ClassLine(const QString& progId, const QString& classIdText) {
  return ' ' + progId + " = " + classIdText + kLineEnd;
}

void CCheckContext::AddExpectedServer(const QString& progId, const QString& path) {
  m_expectedServers.push_back({progId, path});
}

void CCheckContext::ClearExpectedServers() {
  m_expectedServers.clear();
}

bool CCheckContext::CopyCancel() {
  m_cancelled = m_builder.IsCancelRequested();
  return m_cancelled;
}

bool CCheckContext::ReadServerPath(const QString& classLine, const QString& key, QString& value, QString& serverPath,
                                   QString& text) {
  if (const auto error = OpenKey(RegistryRoot::ClassesRoot, key); error != 0) {
    m_lastResult = ResultFromSystemError(error);
    text += FormatKeyNotOpened(classLine, key, m_lastResult);
    return false;
  }
  if (const auto error = ReadValueText(RegistryRoot::ClassesRoot, key, QString(), value); error != 0) {
    m_lastResult = ResultFromSystemError(error);
    text += FormatDefaultValueNotRead(classLine, key, m_lastResult);
    return false;
  }
  m_lastResult = GetLongPathText(value, serverPath);
  if (Failed(m_lastResult)) serverPath = value;
  return true;
}

QString CCheckContext::ReadServerVersion(const QString& classLine, const QString& value, const QString& serverPath,
                                         const QString& trailer, QString& version) {
  QString productVersion;
  m_lastResult = GetFileVersionText(value, version, productVersion);
  if (Failed(m_lastResult)) return FormatVersionReadError(classLine, serverPath, m_lastResult);
  return FormatFileVersion(serverPath, version, productVersion, trailer);
}

QString CCheckContext::CheckComClass(const QString& classIdText, const QString& progId, bool& redirected) {
  ShowItem(progId);
  if (CopyCancel()) return {};
  redirected = false;
  const QString classLine = ClassLine(progId, classIdText);
  QString text;
  QString value;
  QString serverPath;
  if (!ReadServerPath(classLine, ClassKey(classIdText, kInProcessServerKey), value, serverPath, text)) return text;

  bool listed = false;
  for (const ExpectedServer& expected : m_expectedServers) {
    if (expected.progId != progId) continue;
    listed = true;
    redirected = true;
    if (expected.path.compare(serverPath, Qt::CaseInsensitive) == 0) {
      if (m_verbose) text += ' ' + progId + " Redirected to " + expected.path + kLineEnd;
    } else {
      text += FormatUnexpectedFileName(classLine, expected.path, serverPath);
      redirected = false;
    }
  }
  if (listed) return text;

  if (!m_expectedServerPath.isEmpty()) {
    if (m_expectedServerPath.compare(serverPath, Qt::CaseInsensitive) != 0) {
      text += FormatUnexpectedFileName(classLine, m_expectedServerPath, serverPath);
    }
  } else {
    QString version;
    text += ReadServerVersion(classLine, value, serverPath, {}, version);
    if (!Failed(m_lastResult)) m_componentVersion = LeadingVersion(version);
    m_expectedServerPath = serverPath;
  }
  if (Failed(m_lastResult)) return text;

  m_lastResult = CreateInProcessInstance(serverPath);
  if (Failed(m_lastResult)) {
    text += FormatClassNotCreated(classLine, m_lastResult);
  } else if (m_verbose) {
    text += classLine;
  }
  return text;
}

QString CCheckContext::CheckProgIdList(const QString& title, const std::vector<QString>& progIds,
                                       bool reportNotInstalled) {
  QString text;
  if (!title.isEmpty()) {
    m_lastResult = kOk;
    m_expectedServerPath.clear();
    text = title + kLineEnd;
  }
  int notRegistered = 0;
  int total = 0;
  for (const QString& progId : progIds) {
    if (m_cancelled) break;
    if (Failed(m_lastResult) && !IsNotRegistered(m_lastResult)) break;
    QString classId;
    m_lastResult = ClassIdFromProgramId(progId, classId);
    if (!Failed(m_lastResult)) {
      bool redirected = false;
      text += CheckComClass(ClassIdText(classId), progId, redirected);
      if (redirected) ++notRegistered;
    } else if (IsNotRegistered(m_lastResult)) {
      ++notRegistered;
      text += ' ' + progId + "\r\n   is not registered\r\n";
    } else {
      text += FormatClsidNotFound(' ' + progId, m_lastResult);
    }
    ++total;
  }
  if (notRegistered == total && reportNotInstalled && IsNotRegistered(m_lastResult)) {
    text = title + "\r\n is not installed\r\n";
  }
  return text;
}

QString CCheckContext::CheckProgId(const QString& title, const QString& progId) {
  return CheckProgIdList(title, {progId}, true);
}

QString CCheckContext::CheckLocalServerProgId(const QString& title, const QString& progId) {
  QString text = title + kLineEnd;
  m_lastResult = kOk;
  m_expectedServerPath.clear();
  ShowItem(progId);
  if (CopyCancel()) return text;

  QString classId;
  m_lastResult = ClassIdFromProgramId(progId, classId);
  if (IsNotRegistered(m_lastResult)) {
    text += " is not installed\r\n";
    if (m_verbose) text += ' ' + progId + " is not a valid ProgId\r\n";
    return text;
  }
  if (Failed(m_lastResult)) return text + FormatClsidNotFound(' ' + progId, m_lastResult);

  const QString classIdText = ClassIdText(classId);
  const QString classLine = ClassLine(progId, classIdText);
  QString value;
  QString serverPath;
  // A registration that cannot be read is said, and the version step then says that there is no file to read.
  if (!ReadServerPath(classLine, ClassKey(classIdText, kLocalServerKey), value, serverPath, text)) serverPath = value;

  QString version;
  text += ReadServerVersion(classLine, value, serverPath, m_verbose ? classLine : QString(), version);
  if (!Failed(m_lastResult)) m_expectedServerPath = serverPath;
  if (!Failed(m_lastResult)) {
    m_lastResult = CheckServerProgram(serverPath);
    if (Failed(m_lastResult)) text += FormatClassNotCreated(classLine, m_lastResult);
  }
  return text;
}

}  // namespace diagreport
