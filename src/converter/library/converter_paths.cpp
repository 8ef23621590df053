/*
 * Cuts and joins paths as plain text at the last separator or the last dot, without normalising
 * them.
 */
#include "converter/library/converter_paths.h"

#include <QFileInfo>

namespace converter {
namespace {

constexpr qsizetype kThreeLetterExtension = 4;  // The dot and three letters.

// Gives -1 when there is no separator, so callers that add one land on 0: GetFileName then keeps
// the whole text and GetFolderOrEmpty gives an empty one.
qsizetype LastSeparator(const QString& path) {
  return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
}

}  // namespace

QString GetFileName(const QString& path) {
  return path.mid(LastSeparator(path) + 1);
}

QString GetFolder(const QString& path) {
  const qsizetype separator = LastSeparator(path);
  return separator < 0 ? path : path.left(separator + 1);
}

QString GetFolderOrEmpty(const QString& path) {
  return path.left(LastSeparator(path) + 1);
}

QString RemoveExtension(const QString& path) {
  const qsizetype dot = path.lastIndexOf(u'.');
  return dot < 0 ? path : path.left(dot);
}

QString GetExtension(const QString& path) {
  const qsizetype dot = path.lastIndexOf(u'.');
  return dot < 0 ? path : path.mid(dot);
}

void ChangeExtension(QString& path, const QString& extension) {
  if (extension.isEmpty()) return;
  const qsizetype dot = path.lastIndexOf(u'.');
  // The length runs from the dot to the end: "road.xml" has 8 - 4 = 4 and is cut, "road.data" has
  // 9 - 4 = 5 and is kept whole.
  if (dot >= 0 && path.size() - dot == kThreeLetterExtension) path.truncate(dot);
  if (!extension.startsWith(u'.')) path += u'.';
  path += extension;
}

bool FileExists(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  return info.exists() && !info.isDir();
}

bool FolderExists(const QString& path) {
  return !path.isEmpty() && QFileInfo(path).isDir();
}

}  // namespace converter
