// The fuzzed bytes as a file, for readers that take a path.
#pragma once

#include <cstdlib>

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QString>

namespace corvane::fuzzing {

/// Writes the bytes to the named file in the temporary folder, which the fuzzer's run gives each process, and gives
/// its path. A file that cannot be written ends the run, as every input would then test nothing.
inline QString PlaceInTemporaryFile(const char* name, QByteArrayView bytes) {
  const QString path = QDir::temp().filePath(QString::fromLatin1(name));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes.data(), bytes.size()) != bytes.size())
    std::abort();
  return path;
}

}  // namespace corvane::fuzzing
