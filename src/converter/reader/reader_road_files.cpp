#include <QDir>
#include <QFileInfo>

#include "converter/library/converter_paths.h"
#include "converter/library/file_types.h"
#include "converter/library/road_texts.h"
#include "converter/reader/survey_file_writer.h"
#include "jobfile/records/road_records.h"
#include "platform/text/format.h"
#include "roadfmt/lnx_importer.h"
#include "roadfmt/lnx_road_reader.h"
#include "roadfmt/xml_file.h"

namespace converter {
namespace {

constexpr int kFileStage = 1;

/// The file that a name of the list stands for, when it lies in the exchange file's folder or below it. A name that
/// climbs out of that folder, or names a place of its own, stands for nothing: a received file does not choose what
/// this machine opens.
std::optional<QString> PathInFolder(const QString& folder, const QString& name) {
  if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(u'\\') || name.contains(u':'))
    return std::nullopt;
  const QString base = QDir::cleanPath(QFileInfo(folder.isEmpty() ? QStringLiteral(".") : folder).absoluteFilePath());
  const QString path = QDir::cleanPath(base + u'/' + QString(name).replace(u'\\', u'/'));
  if (!path.startsWith(base + u'/')) return std::nullopt;
  return path;
}

}  // namespace

bool CSurveyFileWriter::ReadAssociatedFiles(const Element& root, const QString& inputFolder) {
  const Element environment = root.child("Environment");
  if (!environment) return Fail("No Environment element in QWF file!");
  const Element jobLineFiles = environment.child("AssociatedFiles").child("JobLineFiles");
  if (!jobLineFiles) return true;
  if (!ReadAssociatedFileList(jobLineFiles, inputFolder)) return Fail("Error reading JobLineFiles!");
  return true;
}

bool CSurveyFileWriter::ReadAssociatedFileList(const Element& jobLineFiles, const QString& inputFolder) {
  for (const Element& file : jobLineFiles.children()) {
    // Another kind of element among the files is passed over, and the files after it are read.
    if (file.type() != pugi::node_element || std::strcmp(file.name(), "File") != 0) continue;
    if (!ReportProgress(kFileStage, false)) return false;

    const auto path = PathInFolder(inputFolder, roadfmt::TextOf(file));
    if (!path || !FileExists(*path)) return Fail("Associated file not found!");
    if (GetFileType(*path) != FileType::LnxRoadFile) continue;

    std::unique_ptr<CSurveyFileRecord> record = ReadLnxFile(*path);
    if (!record) return Fail(Format("Failed to read file %s", GetFileName(*path)));
    if (record->GetTypeId() == RecordType::LnxRoad) {
      std::unique_ptr<CSurveyFileRecordLnxRoad> road;
      // Among the job's road files, the one that cannot be read is named, as any other file of the list is.
      if (!LnxReadRoadFile(*path, road, &m_messages, ConverterRoadHost(), m_projection.IsSouthAzimuth()) || !road)
        return Fail(Format("Failed to read file %s", GetFileName(*path)));
      record = std::move(road);
    } else if (record->GetTypeId() != RecordType::Polyline && record->GetTypeId() != RecordType::Alignment) {
      return false;
    }
    record->SetId(CDbId());
    if (!WriteOrSay(*record)) return false;
  }
  return true;
}

std::unique_ptr<CSurveyFileRecord> CSurveyFileWriter::ReadLnxFile(const QString& path) {
  if (!FileExists(path)) {
    m_messages.append("LNX file not found");
    return nullptr;
  }
  CLnxImporter importer(m_pointNames, m_jobLayer, m_projection);
  std::unique_ptr<CSurveyFileRecord> record;
  QString error;
  if (importer.Import(path, record, error)) return record;
  m_messages.append(error);
  return nullptr;
}

}  // namespace converter
