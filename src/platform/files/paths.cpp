#include "platform/files/paths.h"

#include <QDir>
#include <QFileInfo>

namespace platform {
namespace {

QString MatchIgnoringCase(const QString& folder, const QString& name) {
  if (QFileInfo::exists(folder + name)) return name;
  const auto everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
  for (const QString& entry : QDir(folder).entryList(everything, QDir::Name)) {
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return entry;
  }
  return name;
}

}  // namespace

QString NormalizeSeparators(QString path) {
  return path.replace(u'\\', u'/');
}

QString JoinPath(const QString& folder, const QString& name) {
  QString path = NormalizeSeparators(folder);
  if (!path.isEmpty() && !path.endsWith(u'/')) path += u'/';
  return path + NormalizeSeparators(name);
}

QString ResolvePath(const QString& path) {
  QString normalized = NormalizeSeparators(path);
  if (QFileInfo::exists(normalized)) return normalized;

  QString resolved;
  for (const QString& name : normalized.split(u'/')) {
    resolved += (name.isEmpty() ? name : MatchIgnoringCase(resolved, name)) + u'/';
  }
  resolved.chop(1);
  return resolved;
}

QString ResolveOutputPath(const QString& path) {
  const QString normalized = NormalizeSeparators(path);
  const qsizetype separator = normalized.lastIndexOf(u'/');
  if (separator <= 0) return normalized;
  return ResolvePath(normalized.left(separator)) + normalized.mid(separator);
}

bool FileExists(const QString& path) {
  return QFileInfo(ResolvePath(path)).isFile();
}

bool FolderExists(const QString& path) {
  return QFileInfo(ResolvePath(path)).isDir();
}

QString PlainFileName(const QString& untrusted) {
  QString name = NormalizeSeparators(untrusted).section(u'/', -1).section(u':', -1);
  name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
  name = name.trimmed();
  return name.count(u'.') == name.size() ? QString() : name;
}

}  // namespace platform
