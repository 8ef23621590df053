/*
 * Makes the pieces of text that the sections put together, and finds the folders and programs they
 * report on. The check functions open a key, read a value and return either error lines or, if
 * verbose, a confirmation; an empty result means success with nothing to say. System errors are
 * turned into result codes and then pass through FormatErrorText. The folder getters work the
 * other way round from what their names suggest: they return the error text and hand the folder
 * back through the parameter.
 */
#include "diagreport/report_text.h"

#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "diagreport/local_time.h"
#include "platform/files/home.h"
#include "platform/text/format.h"

namespace diagreport {
namespace {

constexpr char kShareKey[] = "Software\\Morwick\\Share";
constexpr char kSharedFilesValue[] = "SharedFilesLocation";
// Begins with the quote that closes the key name, because the formats it is joined to end inside
// an open quote.
constexpr char kSystemErrorLine[] = "\"\r\n  - Win32 Error = \"%s\"\r\n";

// An empty folder stays empty instead of becoming "/", so callers can still recognise a failure.
QString WithSlash(QString folder) {
  if (!folder.isEmpty() && !folder.endsWith('/')) folder += '/';
  return folder;
}

// The parent of the library folder: "/opt/app/lib" gives "/opt/app/".
QString InstalledTree() {
  return WithSlash(QDir::cleanPath(LibraryFolder() + "/.."));
}

struct Rights {
  bool read = false;
  bool write = false;
  bool append = false;
};

/// What the current user may do; a folder is listed when it can be read and searched, and takes files and subfolders
/// when it can also be written. The system grants writing and appending together.
Rights RightsOf(const QByteArray& path, PathKind kind) {
  // access() succeeds only if every right in the mask is granted, so a folder that can be read but
  // not searched counts as unreadable.
  const int read = kind == PathKind::Folder ? R_OK | X_OK : R_OK;
  const int write = kind == PathKind::Folder ? W_OK | X_OK : W_OK;
  Rights rights;
  rights.read = ::access(path.constData(), read) == 0;
  // Writing counts only together with reading; a file that can be written but not read is reported
  // as denied.
  rights.write = rights.read && ::access(path.constData(), write) == 0;
  rights.append = rights.write;
  return rights;
}

QString RightsText(const Rights& rights, AccessLabel label, PathKind kind) {
  const bool folder = kind == PathKind::Folder;
  QString granted;
  if (rights.append) {
    granted = folder ? "LIST FOLDER/CREATE FILES/CREATE SUB-FOLDERS" : "READ/WRITE/APPEND";
  } else if (rights.write) {
    granted = folder ? "LIST FOLDER/CREATE FILES" : "READ/WRITE";
  } else {
    granted = folder ? "LIST FOLDER ONLY" : "READ ONLY";
  }
  // The comma leads on to the attribute text that DescribeAccess adds to a labelled description.
  return label == AccessLabel::Labelled ? "  Permission = " + granted + ',' : granted;
}

QStringList SplitVersion(const QString& version, QChar separator) {
  return version.split(separator);
}

// Accepts digits and single separators, with no separator in front. With ".", "1.2" passes while
// ".1", "1..2" and "1.2a" do not; "1.2." passes, and its empty last component later counts as 0.
bool IsComparable(const QString& version, const QString& separator) {
  if (separator.size() != 1 || separator[0].isDigit() || version.isEmpty()) return false;
  if (version.startsWith(separator) || version.contains(separator + separator)) return false;
  for (const QChar character : version) {
    if (character != separator[0] && !(character >= '0' && character <= '9')) return false;
  }
  return true;
}

}  // namespace

QString FormatErrorText(HResult code) {
  QString text = Format("0x%08x ", code);
  QString message = SystemMessage(code).left(255);
  // A line end inside the message would break the quoted error line that callers build around it.
  if (message.endsWith(kLineEnd)) message.chop(2);
  return text + (message.isEmpty() ? QStringLiteral("(cannot find system error message)") : message);
}

QString FormatKeyNotFound(const QString& subKey, HResult code) {
  return Format(QString(" ERROR: Cannot find registry key: \"%s") + kSystemErrorLine, subKey, FormatErrorText(code));
}

QString CheckClassesRootKey(const QString& subKey, bool verbose) {
  if (const auto error = OpenKey(RegistryRoot::ClassesRoot, subKey); error != 0) {
    return FormatKeyNotFound(subKey, ResultFromSystemError(error));
  }
  return verbose ? Format(" [HKCR\\%s] exists\r\n", subKey) : QString();
}

QString CheckRegistryValue(RegistryRoot root, const QString& subKey, const QString& valueName, const QString& expected,
                           bool verbose) {
  // The key is opened first because reading gives error 2 for a missing key and a missing value
  // alike; this step tells the two apart.
  if (const auto error = OpenKey(root, subKey); error != 0)
    return FormatKeyNotFound(subKey, ResultFromSystemError(error));
  QString found;
  if (const auto error = ReadValueText(root, subKey, valueName, found); error != 0) {
    return Format(QString(" ERROR: Failed to read value \"%s\" for registry key \"%s") + kSystemErrorLine, valueName,
                  subKey, FormatErrorText(ResultFromSystemError(error)));
  }
  // Upper and lower case count as equal, so a path spelled in another case is no mismatch.
  if (found.compare(expected, Qt::CaseInsensitive) != 0) {
    return Format(
        " ERROR: Registry value is not as expected\r\n Key = \"%s\"\r\n Value Name = \"%s\"\r\n  Expected: \"%s\"\r\n  "
        "Found: \"%s\"\r\n",
        subKey, valueName, expected, found);
  }
  if (!verbose) return {};
  // The key's default value has an empty name and is shown as "@".
  return Format(" [%s\\%s]\r\n  \"%s\" = \"%s\"\r\n", RootLabel(root), subKey,
                valueName.isEmpty() ? QStringLiteral("@") : valueName, found);
}

QString CheckClassesRootValue(const QString& subKey, const QString& valueName, const QString& expected, bool verbose) {
  return CheckRegistryValue(RegistryRoot::ClassesRoot, subKey, valueName, expected, verbose);
}

// The common frame of the four messages below, which differ only in the reason they pass as
// `what`.
QString FormatNotInstalledCorrectly(const QString& name, const QString& what, HResult code) {
  return name + " is not installed correctly\r\n  " + what + "\r\n  - Win32 Error = \"" + FormatErrorText(code) +
         "\"\r\n";
}

QString FormatClsidNotFound(const QString& name, HResult code) {
  return FormatNotInstalledCorrectly(name, QStringLiteral("Failed to find CLSID"), code);
}

QString FormatClassNotCreated(const QString& name, HResult code) {
  return FormatNotInstalledCorrectly(name, QStringLiteral("Failed to create CLSID"), code);
}

QString FormatDefaultValueNotRead(const QString& name, const QString& key, HResult code) {
  return FormatNotInstalledCorrectly(name, "Failed to read default value for registry key \"" + key + '"', code);
}

QString FormatKeyNotOpened(const QString& name, const QString& key, HResult code) {
  return FormatNotInstalledCorrectly(name, "Failed to open registry key \"" + key + '"', code);
}

QString FormatUnexpectedFileName(const QString& name, const QString& expected, const QString& found) {
  return Format("%s Unexpected File Name\r\n  Expected: \"%s\"\r\n  Found: \"%s\"\r\n", name, expected, found);
}

QString FormatRegistryKeyNotRead(const QString& subKey, HResult code) {
  return Format(" ERROR: Cannot read registry key \"%s\"\r\n  - Win32 Error = \"%s\"\r\n", subKey,
                FormatErrorText(code));
}

QString FormatRegistryValueNotRead(const QString& valueName, const QString& subKey, HResult code) {
  return Format(" ERROR: Cannot read registry value: \"%s\" for key \"%s\"\r\n  - Win32 Error = \"%s\"\r\n", valueName,
                subKey, FormatErrorText(code));
}

QString FormatVersionReadError(const QString& name, const QString& file, HResult code) {
  return name + " File: " + file + kLineEnd + " Failed to extract version info from file\r\n  - Win32 Error = \"" +
         FormatErrorText(code) + "\"\r\n";
}

QString FormatFileVersion(const QString& file, const QString& version, const QString& productVersion,
                          const QString& trailer) {
  return " File: " + file + kLineEnd + " Version: " + version + "   (Product Version: " + productVersion + ")\r\n" +
         trailer;
}

QString FormatFileTime(const QDateTime& utc) {
  const auto local = UtcFileTimeToLocalSystemTime(utc);
  // The two trailing spaces bring the text to 19 characters, the width of a formatted date and
  // time, so that columns stay aligned.
  if (!local) return QStringLiteral("Invalid Date/Time  ");
  const QDate date = local->date();
  const QTime time = local->time();
  return Format("%02d/%02d/%04d %02d:%02d:%02d", date.day(), date.month(), date.year(), time.hour(), time.minute(),
                time.second());
}

// Gives one of three descriptions: the path is missing, reading is denied, or the rights are
// listed. The last two may be followed by the attribute.
QString DescribeAccess(const QString& path, AccessLabel label, PathKind kind) {
  const bool labelled = label == AccessLabel::Labelled;
  const QFileInfo info(path);
  QString text;
  if (!info.exists()) {
    // exists() gives no reason for its answer, so the error is always the one for a missing file.
    // A link whose target is gone ends up here too.
    text = Format(" - ERROR: Cannot read file attributes for file \"%s\"\r\n  - Win32 Error = \"%s\"", path,
                  FormatErrorText(ResultFromErrno(ENOENT, path)));
  } else {
    const Rights rights = RightsOf(QFile::encodeName(path), kind);
    if (!rights.read) {
      text = Format(labelled ? "  Permission Denied - %s" : "  Denied - %s", FormatErrorText(kAccessDenied));
    } else {
      text = RightsText(rights, label, kind);
    }
    // A file that nobody may write is what the system calls read-only.
    const bool readOnly = !(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    // This looks at the write bits of owner, group and others, not at the current user's rights. A
    // file of mode 0644 that belongs to someone else can therefore show the permission READ ONLY
    // beside the attribute READ/WRITE.
    if (readOnly) {
      text += "  Attributes = READ ONLY";
    } else if (labelled) {
      text += "  Attributes = READ/WRITE";
    }
  }
  // Unlabelled text is left without a line end, since it closes a table row that the caller ends
  // itself.
  if (labelled) text += kLineEnd;
  return text;
}

QString GetCommonFilesFolder(QString& folder) {
  folder.clear();
  // The configured folder is taken as it stands, without a check that it exists.
  if (const auto shared = ReadTextValue(RegistryRoot::LocalMachine, kShareKey, kSharedFilesValue)) {
    folder = WithSlash(*shared);
    return {};
  }
  folder = WithSlash(QDir::cleanPath(ShippedPath(QString())));
  if (folder.isEmpty()) return QStringLiteral(" Failed to find location of Morwick Common Files\r\n");
  return {};
}

QString GetProgramFilesFolder(QString& folder) {
  folder = InstalledTree();
  // Added only to a tree that was found; otherwise "bin/" alone would hide the failure from the
  // next test.
  if (!folder.isEmpty()) folder += "bin/";
  if (folder.isEmpty()) return QStringLiteral(" Failed to find location of Morwick Program Files\r\n");
  return {};
}

QString GetAppPath(const QString& exeName, const QString& valueName) {
  // Given a list of folders, findExecutable looks only there, so the search path needs the second
  // call.
  QString found = QStandardPaths::findExecutable(exeName, {InstalledTree() + "bin"});
  if (found.isEmpty()) found = QStandardPaths::findExecutable(exeName);
  if (found.isEmpty()) return {};
  // This folder comes without a closing slash, unlike those from the two getters above.
  if (valueName.compare(kAppPathFolderValue, Qt::CaseInsensitive) == 0) return QFileInfo(found).absolutePath();
  return found;
}

// Splits both versions and compares the first components that differ, or the last ones if none do.
// "1.2" against "1.2.0" passes two equal components, then compares "0" with "0" and gives 0; "1.3"
// against "1.2.5" is decided at the second component and gives 1. The separators may differ, so
// "1,2" and "1.2" can be compared.
int CompareVersionStrings(const QString& version1, const QString& separator1, const QString& version2,
                          const QString& separator2) {
  constexpr int kNotComparable = 2;
  if (!IsComparable(version1, separator1) || !IsComparable(version2, separator2)) return kNotComparable;
  const QStringList parts1 = SplitVersion(version1, separator1[0]);
  const QStringList parts2 = SplitVersion(version2, separator2[0]);
  const auto component = [](const QStringList& parts, qsizetype index) {
    // The shorter version is filled up with zeros.
    if (index >= parts.size() || parts[index].isEmpty()) return QStringLiteral("0");
    return parts[index];
  };
  qsizetype step = 0;
  // Goes on while either version has components left, but stops on the last index, so the
  // comparison below always has a pair to judge.
  while (component(parts1, step) == component(parts2, step) && (step + 1 < parts1.size() || step + 1 < parts2.size())) {
    ++step;
  }
  const int order = component(parts1, step).compare(component(parts2, step));
  return order > 0 ? 1 : (order < 0 ? -1 : 0);
}

// "/usr/lib/a.so" gives "/usr/lib/". Both "a.so" and "/a.so" give an empty text, because a slash
// at index 0 does not count.
QString FolderOfPath(const QString& path) {
  const qsizetype slash = path.lastIndexOf('/');
  return slash > 0 ? path.left(slash + 1) : QString();
}

}  // namespace diagreport
