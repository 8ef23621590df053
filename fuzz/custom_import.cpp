// The surveyor's import definitions, and the text files that they read.
#include <QDir>
#include <QFile>
#include <QStringList>

#include "corvane/exchange/custom_import_definition.h"

namespace {

QString Place(const char* name, QByteArrayView bytes) {
  const QString path = QDir::temp().filePath(QString::fromLatin1(name));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes.data(), bytes.size()) != bytes.size())
    std::abort();
  return path;
}

}  // namespace

// The input is a definition, a zero byte and the file that it reads. A definition that loads reads every record of the
// file to its end, or refuses it: never a crash, and never a loop that does not end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const qsizetype split = input.indexOf('\0');
  if (split < 0) return 0;
  corvane::CIXLCustomImporter definition;
  QString error;
  if (!definition.LoadDefinition(Place("fuzzed.ixl", input.first(split)), error)) return 0;
  const QStringList lines = QString::fromLatin1(input.sliced(split + 1)).split(u'\n');
  corvane::CustomRecordReader reader(definition, lines);
  while (reader.ReadNextPointRecord()) {
  }
  return 0;
}
