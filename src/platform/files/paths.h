#pragma once

#include <QString>

// Paths hold forward slashes, but jobs and settings come from field computers that write backslashes and ignore case.
namespace platform {

QString NormalizeSeparators(QString path);

QString JoinPath(const QString& folder, const QString& name);

/// The path of a file to be read, as the file system spells it. Each name that is not found is looked for again without
/// regard to case; one that is still not found stays as given.
QString ResolvePath(const QString& path);
/// The path of a file to be written: its folders are found as by ResolvePath(), but its own name stays as given, so
/// that writing "job.survey" never touches the different file "Job.survey".
QString ResolveOutputPath(const QString& path);

bool FileExists(const QString& path);
bool FolderExists(const QString& path);

/// Turns a name from a file or a peer into one that cannot leave the folder it is put in. Empty if nothing usable is
/// left.
QString PlainFileName(const QString& untrusted);

}  // namespace platform
