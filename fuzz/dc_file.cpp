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

/// What a conversion gave, to the last bit, for comparing two.
QByteArray Outcome(bool isConverted, const QStringList& messages,
                   const std::vector<std::unique_ptr<corvane::CTemporaryPointRecord>>& points) {
  QByteArray outcome = (isConverted ? "converted\n" : "refused\n") + messages.join('\n').toUtf8();
  for (const auto& point : points) {
    const auto location = point->GetGridLocation();
    outcome += '\n' + point->GetName().toUtf8() + '\t' + point->GetDescription().toUtf8() + '\t';
    for (const double value : {location.x, location.y, location.z})
      outcome.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  return outcome;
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

// A DC file, whatever it holds, converts or stops with a message: never a crash. The same file converted again gives
// the same points and messages, to the last bit: nothing of one conversion stays for the next, and nothing is read
// from beyond the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString path = Place("fuzzed.dc", {reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)});
  QByteArray first;
  for (int round = 0; round < 2; ++round) {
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
    const QByteArray outcome = Outcome(isConverted, messages, points);
    if (round == 0)
      first = outcome;
    else if (outcome != first)
      std::abort();
  }
  return 0;
}
