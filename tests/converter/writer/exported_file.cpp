/*
 * Takes a saved job through load, write and read-back, so that tests can check the resulting XML.
 * ExportJob fills an ExportedFile, whose lookups then search the parsed document by ID or name,
 * while Text and Number read the value at a path below a node. A lookup that finds nothing gives a
 * null node, and pugixml answers further queries on that with empty results.
 */
#include "exported_file.h"

#include <QFile>
#include <QProcess>

#include "converter/document/survey_file_document.h"
#include "converter/library/converter_paths.h"
#include "converter/writer/qwf_writer.h"
#include "platform/files/file.h"

namespace converter::test {

pugi::xml_node ExportedFile::Record(const QString& id) const {
  for (const pugi::xml_node& record : FieldBook().children()) {
    if (QString::fromUtf8(record.attribute("ID").value()) == id) return record;
  }
  return {};
}

std::vector<pugi::xml_node> ExportedFile::PointRecords(const QString& name) const {
  std::vector<pugi::xml_node> found;
  for (const pugi::xml_node& record : FieldBook().children("PointRecord")) {
    if (Text(record, "Name") == name) found.push_back(record);
  }
  return found;
}

pugi::xml_node ExportedFile::Reduction(const QString& name) const {
  for (const pugi::xml_node& point : Root().child("Reductions").children("Point")) {
    if (Text(point, "Name") == name) return point;
  }
  return {};
}

QString ExportedFile::RecordNames() const {
  QStringList names;
  for (const pugi::xml_node& record : FieldBook().children()) names.append(QString::fromUtf8(record.name()));
  return names.join(u' ');
}

void ExportJob(const ExchangeJob& job, ExportedFile& exported, bool linework) {
  CSurveyFileDocument document;
  ASSERT_TRUE(document.Load(job.Path()));
  exported.path = RemoveExtension(job.Path()) + ".qwf";
  {
    // The writer lives in a block of its own, so its destructor has run before the file is read
    // back.
    CQwfJobWriter writer(document, exported.messages, nullptr);
    writer.SetLinework(linework);
    ASSERT_TRUE(writer.Open(exported.path, OpenMode::Create));
    exported.written = writer.Write();
    if (exported.written) {
      writer.KeepOutput();
      writer.AddAssociatedFiles(exported.associatedFiles);
    }
  }
  QFile file(exported.path);
  // If the file can't be opened, bytes and document stay empty, and the caller has to judge by the
  // written flag.
  if (!file.open(QIODevice::ReadOnly)) return;
  exported.bytes = file.readAll();
  const pugi::xml_parse_result parsed =
      exported.document.load_buffer(exported.bytes.constData(), exported.bytes.size());
  EXPECT_TRUE(parsed) << parsed.description();
}

QString Text(const pugi::xml_node& node, const char* path) {
  return QString::fromUtf8(node.first_element_by_path(path).text().get());
}

double Number(const pugi::xml_node& node, const char* path) {
  const pugi::xml_node element = node.first_element_by_path(path);
  // A missing element fails the test here, while one without text passes this check and comes back
  // as kUnset.
  EXPECT_TRUE(element) << path;
  return element.text().as_double(kUnset);
}

QString GetFolderOrEmptyOf(const QString& path) {
  return GetFolderOrEmpty(path);
}

bool IsWellFormed(const QString& path) {
  QProcess lint;
  lint.start("xmllint", {"--noout", path});
  // A process that doesn't start or runs longer than 30 seconds also counts as not well formed.
  return lint.waitForFinished(30000) && lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}

}  // namespace converter::test
