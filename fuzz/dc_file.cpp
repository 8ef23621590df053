// DC data files of older data collectors: their points and coordinate system.
#include "corvane/exchange/dc_file.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include "held_progress.h"

namespace {

QString Place(const char* name, QByteArrayView bytes) {
  const QString path = QDir::temp().filePath(QString::fromLatin1(name));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes.data(), bytes.size()) != bytes.size())
    std::abort();
  return path;
}

}  // namespace

// The conversion shows its progress, which needs the application. It is kept to the end of the process: destroyed
// among the exit handlers, after Qt's own, it would crash.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QApplication* const application = new QApplication(*argc, *argv);
  std::ignore = application;
  corvane::fuzzing::HoldProgressOpen();
  return 0;
}

// A DC file, whatever it holds, converts or stops with a message: never a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString path = Place("fuzzed.dc", {reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)});
  corvane::CConvDcFile converter([](const QString& name) -> std::optional<corvane::DatumGridFiles> {
    if (name.isEmpty()) return std::nullopt;
    return corvane::DatumGridFiles{name + ".las", name + ".los", name + ".gsb"};
  });
  QStringList messages;
  std::vector<std::unique_ptr<corvane::CTemporaryPointRecord>> points;
  corvane::CSurveyFileRecordProjection projection;
  const bool isConverted = converter.Convert(path, messages, &points, projection);
  corvane::fuzzing::CloseProgressFirstAtExit();
  if (!isConverted && messages.isEmpty()) std::abort();
  return 0;
}
