/*
 * Writes through a QSaveFile, so an existing file is replaced only by the final commit and
 * survives an earlier failed write.
 */
#include "csmanager/support_file_list.h"

#include <QSaveFile>

namespace csmanager {

bool SaveFileNameList(const QString& path, const QStringList& names) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (const QString& name : names) {
    const QByteArray line = name.toLatin1() + "\r\n";
    if (file.write(line) != line.size()) return false;
  }
  return file.commit();
}

}  // namespace csmanager
