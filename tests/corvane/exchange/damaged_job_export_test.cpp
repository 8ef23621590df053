#include <QFile>
#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/exchange/exchange_xml_export.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "support/job_file_records.h"
#include "support/program/running_program.h"

// A job that a cut or damage has left with a point in part is still exported whole, as far as it was stored.
namespace corvane {
namespace {

constexpr TextId kJobWasDamaged{7061};
constexpr TextId kUnfinishedChange{9463};

class DamagedJobExport : public testing::Test {
 protected:
  void SetUp() override {
    program.StartWithNewJob("Site");
    path = GetJobDocument()->GetJobFilePath();
    for (const char* name : {"1", "2", "3"}) Store(name);
  }

  static void Store(const QString& name) {
    CNewKeyinPoint point(*GetJobDocument(), name, {}, {1000.0 + name.toDouble(), 2000, 30});
    ASSERT_TRUE(GetJobDocument()->StoreKeyinPoint(point));
  }

  /// Closes the job, lets `change` work on the bytes of its file and opens it again.
  void Reopen(auto change) {
    GetJobDocument()->DeleteContents();
    QByteArray bytes = test::ReadFile(path);
    change(bytes);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    ASSERT_TRUE(GetJobDocument()->OnOpenDocument(path));
  }

  /// Exports the job, which the converter says lacks the point.
  static QByteArray Exported(const QString& leftOut) {
    const QString exported = QFileInfo(GetJobDocument()->GetJobFilePath()).path() + "/Site.qwf";
    QStringList reasons;
    if (ExportExchangeXml(*GetJobDocument(), exported, &reasons) != ConverterExportResult::Written) {
      ADD_FAILURE() << "Not exported: " << reasons.join(" ").toStdString();
      return {};
    }
    EXPECT_EQ(reasons, QStringList{"Point " + leftOut + " is left out: part of it was lost from the survey file."});
    return test::ReadFile(exported);
  }

  test::RunningProgram program;
  QString path;
};

TEST_F(DamagedJobExport, AJobWhosePointWasCutOffInItsLastRecordTakesMoreAndExports) {
  // The last point's records were written in one go, and its last one did not reach the disk whole.
  program.ExpectMessage(kUnfinishedChange);
  Reopen([](QByteArray& bytes) { bytes.truncate(test::RecordStarts(bytes).back() + RecordHead::kSize + 4); });
  Store("4");
  const QByteArray file = Exported("3");
  for (const char* name : {"1", "2", "4"}) EXPECT_TRUE(file.contains(QByteArray("<Name>") + name + "</Name>"));
}

TEST_F(DamagedJobExport, AJobThatTheProgramRepairedExports) {
  // The type of point 2's first record is no type at all.
  program.ExpectMessage(kJobWasDamaged);
  Reopen([](QByteArray& bytes) {
    const std::vector<qsizetype> starts = test::RecordStarts(bytes);
    bytes[starts[starts.size() - 6]] = char(0xEE);
  });
  const QByteArray file = Exported("2");
  for (const char* name : {"1", "3"}) EXPECT_TRUE(file.contains(QByteArray("<Name>") + name + "</Name>"));
}

}  // namespace
}  // namespace corvane
