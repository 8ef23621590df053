#pragma once

#include <QDateTime>
#include <QString>

#include "diagreport/error_codes.h"
#include "diagreport/registry_reader.h"

// The building blocks of the report's text: error texts, registry checks, the "is not installed correctly" messages,
// file version and date lines, access rights, the maker's folders and application paths, and version comparison. Each
// returns a text for the caller to append; none stops the report.
namespace diagreport {

/// Lines end with a carriage return and a line feed.
inline constexpr char kLineEnd[] = "\r\n";

/// "0x%08x " followed by the system's sentence for the code, or "(cannot find system error message)".
[[nodiscard]] QString FormatErrorText(HResult code);

[[nodiscard]] QString CheckClassesRootKey(const QString& subKey, bool verbose);
[[nodiscard]] QString CheckRegistryValue(RegistryRoot root, const QString& subKey, const QString& valueName,
                                         const QString& expected, bool verbose);
[[nodiscard]] QString CheckClassesRootValue(const QString& subKey, const QString& valueName, const QString& expected,
                                            bool verbose);
/// The error lines of a key that cannot be opened.
[[nodiscard]] QString FormatKeyNotFound(const QString& subKey, HResult code);
/// " ERROR: Cannot read registry key" and the system's reason.
[[nodiscard]] QString FormatRegistryKeyNotRead(const QString& subKey, HResult code);
/// " ERROR: Cannot read registry value" of the key, and the system's reason.
[[nodiscard]] QString FormatRegistryValueNotRead(const QString& valueName, const QString& subKey, HResult code);

[[nodiscard]] QString FormatNotInstalledCorrectly(const QString& name, const QString& what, HResult code);
[[nodiscard]] QString FormatClsidNotFound(const QString& name, HResult code);
[[nodiscard]] QString FormatClassNotCreated(const QString& name, HResult code);
[[nodiscard]] QString FormatDefaultValueNotRead(const QString& name, const QString& key, HResult code);
[[nodiscard]] QString FormatKeyNotOpened(const QString& name, const QString& key, HResult code);
[[nodiscard]] QString FormatUnexpectedFileName(const QString& name, const QString& expected, const QString& found);
[[nodiscard]] QString FormatVersionReadError(const QString& name, const QString& file, HResult code);
[[nodiscard]] QString FormatFileVersion(const QString& file, const QString& version, const QString& productVersion,
                                        const QString& trailer = {});
/// DD/MM/YYYY HH:MM:SS in local time, or "Invalid Date/Time  ".
[[nodiscard]] QString FormatFileTime(const QDateTime& utc);

enum class AccessLabel { Unlabelled, Labelled };
enum class PathKind { File, Folder };

/// The current user's rights on a file or folder and, labelled, its read-only attribute.
[[nodiscard]] QString DescribeAccess(const QString& path, AccessLabel label, PathKind kind);

/// The maker's common files folder, ending in "/", or the error text. The machine's "SharedFilesLocation" of
/// "Software\Morwick\Share" overrides the installed tree's shared files.
[[nodiscard]] QString GetCommonFilesFolder(QString& folder);
/// The maker's program folder, the installed tree's programs, ending in "/", or the error text.
[[nodiscard]] QString GetProgramFilesFolder(QString& folder);

/// Where the system finds a program by its file name: the installed tree's programs first, then the search path. With
/// the value name "Path", its folder. Empty when the program is not found.
inline constexpr char kAppPathFolderValue[] = "Path";
[[nodiscard]] QString GetAppPath(const QString& exeName, const QString& valueName = {});

/// -1, 0 or 1 as version1 is older, the same or newer, component by component compared as text; 2 when the two cannot
/// be compared.
[[nodiscard]] int CompareVersionStrings(const QString& version1, const QString& separator1, const QString& version2,
                                        const QString& separator2);

/// The folder of a path, up to and with its last "/", or empty when there is none after the first character.
[[nodiscard]] QString FolderOfPath(const QString& path);

}  // namespace diagreport
