#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "converter/cvqwf.h"
#include "jobfile/records/projection_record.h"
#include "roadfmt/lnx_importer.h"
#include "roadfmt/lnx_road_reader.h"
#include "roadfmt/lnx_road_writer.h"

namespace {

QString Place(const char* name, const std::uint8_t* data, std::size_t size) {
  const QString path = QDir::temp().filePath(QString::fromLatin1(name));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
    std::abort();
  return path;
}

/// One conversion by the converter's entry, which tells the direction by the input; whether it was made.
bool Convert(const QString& input, const QString& output) {
  wchar_t** written = nullptr;
  wchar_t** said = nullptr;
  const bool isConverted = cvqwfConvertFilesWithoutLinework(input.toStdWString().c_str(), output.toStdWString().c_str(),
                                                            &written, &said, nullptr);
  cvqwfFreeAfterFileConvert(written, said);
  return isConverted;
}

QByteArray ContentsOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) std::abort();
  return file.readAll();
}

/// The file without its time stamps: a record whose time the exchange file does not give is stamped with the time of
/// reading, which may be a second later the next time.
QByteArray ContentsWithoutTimes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) std::abort();
  static const QRegularExpression kTimeStamp(R"( TimeStamp="[^"]*")");
  return QString::fromUtf8(file.readAll()).remove(kTimeStamp).toUtf8();
}

/// What was read is written back the same: the job that an exchange file made exports, and that export, read into a
/// job and exported again, gives the same file.
void CheckRoundTrip(const QString& job) {
  const QString exported = QDir::temp().filePath("exported.qwf");
  // The job's name goes into the export, so the job read again takes the same one.
  const QString reread = QDir::temp().filePath("reread/" + QFileInfo(job).fileName());
  const QString again = QDir::temp().filePath("exported again.qwf");
  if (!Convert(job, exported) || !Convert(exported, reread) || !Convert(reread, again)) std::abort();
  if (ContentsWithoutTimes(exported) != ContentsWithoutTimes(again)) std::abort();
}

}  // namespace

// A received road or exchange file, whatever it holds, is read or refused: never a crash. A road or an exchange file
// that reads must write and read again, the same: the road written from what it read is written again the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString road = Place("fuzzed.lnx", data, size);
  const roadfmt::LnxHost host{[](roadfmt::LnxText) { return QStringLiteral("%s %d"); }, nullptr};
  std::unique_ptr<roadfmt::CSurveyFileRecordLnxRoad> record;
  QStringList messages;
  if (roadfmt::LnxReadRoadFile(road, record, &messages, host) && record) {
    const QString again = QDir::temp().filePath("fuzzed again.lnx");
    const QString third = QDir::temp().filePath("fuzzed third.lnx");
    std::unique_ptr<roadfmt::CSurveyFileRecordLnxRoad> back;
    if (!roadfmt::CLnxRoadWriter(*record, again, false).Write() ||
        !roadfmt::LnxReadRoadFile(again, back, nullptr, host) || !back ||
        !roadfmt::CLnxRoadWriter(*back, third, false).Write() || ContentsOf(again) != ContentsOf(third))
      std::abort();
  }

  roadfmt::CSurveyFileRecordProjection projection;
  projection.SetId(roadfmt::CDbId(1));
  const roadfmt::LnxPointIndex points{{"1", roadfmt::CDbId(2)}};
  std::unique_ptr<roadfmt::CSurveyFileRecord> imported;
  QString error;
  (void)roadfmt::CLnxImporter(points, roadfmt::CDbId(3), projection).Import(road, imported, error);

  const QString exchange = Place("fuzzed.qwf", data, size);
  const QString job = QDir::temp().filePath("fuzzed.survey");
  if (Convert(exchange, job)) CheckRoundTrip(job);
  return 0;
}
