#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QDir>
#include <QFile>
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

}  // namespace

// A received road or exchange file, whatever it holds, is read or refused: never a crash. A road that reads must write
// and read again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString road = Place("fuzzed.lnx", data, size);
  const roadfmt::LnxHost host{[](roadfmt::LnxText) { return QStringLiteral("%s %d"); }, nullptr};
  std::unique_ptr<roadfmt::CSurveyFileRecordLnxRoad> record;
  QStringList messages;
  if (roadfmt::LnxReadRoadFile(road, record, &messages, host) && record) {
    const QString again = QDir::temp().filePath("fuzzed again.lnx");
    std::unique_ptr<roadfmt::CSurveyFileRecordLnxRoad> back;
    if (!roadfmt::CLnxRoadWriter(*record, again, false).Write() ||
        !roadfmt::LnxReadRoadFile(again, back, nullptr, host))
      std::abort();
  }

  roadfmt::CSurveyFileRecordProjection projection;
  projection.SetId(roadfmt::CDbId(1));
  const roadfmt::LnxPointIndex points{{"1", roadfmt::CDbId(2)}};
  std::unique_ptr<roadfmt::CSurveyFileRecord> imported;
  QString error;
  (void)roadfmt::CLnxImporter(points, roadfmt::CDbId(3), projection).Import(road, imported, error);

  const QString job = Place("fuzzed.qwf", data, size);
  const QString output = QDir::temp().filePath("fuzzed.survey");
  wchar_t** written = nullptr;
  wchar_t** said = nullptr;
  (void)cvqwfConvertFilesWithoutLinework(job.toStdWString().c_str(), output.toStdWString().c_str(), &written, &said,
                                         nullptr);
  cvqwfFreeAfterFileConvert(written, said);
  return 0;
}
