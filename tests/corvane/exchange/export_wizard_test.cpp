#include <functional>
#include <map>
#include <optional>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include "corvane/document/job_document.h"
#include "corvane/document/job_layers.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_polylines.h"
#include "corvane/exchange/ascii_file.h"
#include "corvane/exchange/remembered_ascii.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/map/basemaps/basemap.h"
#include "corvane/map/basemaps/basemap_set.h"
#include "corvane/map/basemaps/job_basemap_store.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "geometry/elements/block.h"
#include "geometry/elements/shapes.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/projection_record.h"
#include "jobfile/survey_file.h"
#include "support/program/code_page.h"
#include "support/program/job_builder.h"
#include "support/program/running_program.h"
#include "support/small_volume.h"

namespace corvane {
namespace {

constexpr ControlId kExport{32855};
constexpr DialogId kFormatPage{1970};
constexpr DialogId kFileChooser{15000};
constexpr ControlId kFileName{15003};
constexpr ControlId kFormat{3989};
constexpr ControlId kPoints{987};
constexpr ControlId kPointsLabel{33372};
constexpr ControlId kNameBlocks{3833};
constexpr ControlId kTab{1348};
constexpr ControlId kHeaderLine{1383};
constexpr ControlId kGrid{1358};
constexpr ControlId kGeodeticDegrees{1391};
constexpr ControlId kEastingFirst{1380};
constexpr ControlId kLatitudeFirst{1381};
constexpr ControlId kImport{32851};
constexpr DialogId kImportChooser{21381};
constexpr DialogId kLayerDialog{2140};
constexpr DialogId kImportWizard{215};
constexpr DialogId kSummary{21110};
constexpr ControlId kMethods{3983};
constexpr ControlId kChooseFile{3984};
constexpr ControlId kMetres{1351};
constexpr ControlId kBlank{1345};

class ExportWizard : public testing::Test {
 protected:
  void SetUp() override {
    program.StartWithNewJob("Site");
    CNewKeyinPoint second(*GetJobDocument(), "2", "Pin", {2000, 3000, 10.5});
    ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(second));
  }

  void SaveAs(const QString& name) {
    program.Expect(kFileChooser, [&, name] {
      program.Type(kFileName, name);
      program.Ok();
    });
  }

  QString JobFolder() const { return QFileInfo(GetJobDocument()->GetJobFilePath()).path() + "/"; }

  /// Imports the file of the job's folder by the method through the import command, in metres and grid coordinates
  /// and without a header line; `page` chooses more on the wizard's first page.
  void ImportTextFile(const QString& method, const QString& file, const test::Surveyor::Script& page = {}) {
    program.Expect(kImportChooser, [&] {
      program.Choose(kMethods, method);
      SaveAs(file);
      program.Expect(kLayerDialog, [&] { program.Ok(); });
      program.Expect(kImportWizard, [&] {
        if (page) page();
        program.Check(kMetres);
        program.Check(kGrid);
        program.Check(kHeaderLine, false);
        program.Next();
        program.Expect(kSummary, [&] { program.Cancel(); });
        program.Finish();
      });
      program.Click(kChooseFile);
    });
    program.RunCommand(kImport);
  }

  /// The lines 23 and 3N of two points each, named for their ends.
  static void StoreLinesFrom2To3AndFrom3To(const char* last) {
    CPointDatabase& points = GetJobDocument()->GetPointDatabase();
    for (const auto& [from, to] : {std::pair{"2", "3"}, {"3", last}}) {
      CPolyRecord line(PolyKind::Polyline);
      line.SetName(QString(from) + to);
      ASSERT_TRUE(line.AppendPoint(*points.FindPointByName(from)));
      ASSERT_TRUE(line.AppendPoint(*points.FindPointByName(to)));
      ASSERT_TRUE(GetJobDocument()->Polylines().SavePolyline(line));
    }
  }

  /// The word after an export: what was written, and in which folder.
  void ExpectExported(const QString& what, const QString& name, const QString& after = ".") {
    const QString folder = QDir::toNativeSeparators(QDir(JobFolder()).absolutePath());
    program.ExpectMessage(QString("%1 exported to %2 in %3%4").arg(what, name, folder, after));
  }

  /// What an independent reader of drawings finds in the file, or nothing where none is installed.
  static std::optional<QString> ReadByOgr(const QString& path) {
    const QString ogrinfo = QStandardPaths::findExecutable("ogrinfo");
    if (ogrinfo.isEmpty()) return std::nullopt;
    QProcess process;
    process.start(ogrinfo, {"-ro", "-q", "-al", path});
    EXPECT_TRUE(process.waitForFinished(60000));
    return QString::fromUtf8(process.readAllStandardOutput());
  }

  test::RunningProgram program;
};

TEST_F(ExportWizard, WritesTheChosenPointsToATextFile) {
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "Text file");
    program.Picture("export_format");
    program.Type(kPoints, "2");
    program.Next();
    program.Check(kTab);
    // The kind of coordinates is remembered from the export before.
    program.Check(kGrid);
    program.Check(kHeaderLine);
    program.Picture("export_ascii_settings");
    program.Next();
    EXPECT_FALSE(program.IsEnabled(kLatitudeFirst));
    program.Check(kEastingFirst);
    program.Picture("export_ascii_columns");
    SaveAs("points");
    ExpectExported("The chosen points are", "points.txt");
    program.Finish();
  });
  program.RunCommand(kExport);
  EXPECT_EQ(test::ReadFile(JobFolder() + "points.txt"),
            "Name\tEast\tNorth\tElevation\tDescription\r\n2\t2000.000\t3000.000\t10.500\tPin\r\n");
}

TEST_F(ExportWizard, ACsvFileHasCommasAndKeepsTheRememberedSeparator) {
  // Latitudes and longitudes were exported last, but the job has no coordinate system, so its points have none:
  // the export offers only grid coordinates.
  RememberedAsciiLayout().importFormat = static_cast<int>(AsciiCoordinates::GeodeticDegrees);
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "CSV file");
    program.Type(kPoints, "nothing");
    program.ExpectMessage(TextId{2150});
    program.Next();
    program.Type(kPoints, "");
    program.Next();
    EXPECT_FALSE(program.IsEnabled(kTab));
    EXPECT_FALSE(program.IsEnabled(kGeodeticDegrees));
    EXPECT_TRUE(program.IsChecked(kGrid));
    program.Check(kHeaderLine, false);
    program.Next();
    EXPECT_FALSE(program.IsEnabled(kLatitudeFirst));
    SaveAs("points");
    ExpectExported("The chosen points are", "points.csv");
    program.Finish();
  });
  program.RunCommand(kExport);
  EXPECT_EQ(test::ReadFile(JobFolder() + "points.csv"),
            "1,5000.000,5000.000,100.000,Start\r\n2,3000.000,2000.000,10.500,Pin\r\n");
  EXPECT_EQ(RememberedAsciiLayout().importFormat, static_cast<int>(AsciiCoordinates::GeodeticDegrees));
}

TEST_F(ExportWizard, ACsvFileQuotesTheFieldsThatHoldCommasQuotesOrLineBreaksAndTheImportReadsThemBack) {
  const QString fence = R"(Fence, "old" post)";
  const QString gate = "Gate\r\nnorth side";
  CNewKeyinPoint fencePost(*GetJobDocument(), "3", fence, {10, 20, 30});
  CNewKeyinPoint gatePost(*GetJobDocument(), "4", gate, {11, 21, 31});
  ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(fencePost));
  ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(gatePost));
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "CSV file");
    program.Next();
    program.Check(kHeaderLine, false);
    program.Next();
    SaveAs("points");
    ExpectExported("The chosen points are", "points.csv");
    program.Finish();
  });
  program.RunCommand(kExport);
  // Fields without them are written as before.
  EXPECT_EQ(test::ReadFile(JobFolder() + "points.csv"),
            "1,5000.000,5000.000,100.000,Start\r\n2,3000.000,2000.000,10.500,Pin\r\n"
            "3,20.000,10.000,30.000,\"Fence, \"\"old\"\" post\"\r\n4,21.000,11.000,31.000,\"Gate\r\nnorth side\"\r\n");

  CPointDatabase& points = GetJobDocument()->GetPointDatabase();
  for (const QString name : {"3", "4"}) ASSERT_TRUE(GetJobDocument()->DeletePoint(points.FindPointByName(name)));
  ImportTextFile("CSV file (*.csv)", "points.csv");
  ASSERT_TRUE(points.FindPointByName("3"));
  EXPECT_EQ(points.FindPointByName("3")->GetDescription(), fence);
  ASSERT_TRUE(points.FindPointByName("4"));
  EXPECT_EQ(points.FindPointByName("4")->GetDescription(), gate);
  EXPECT_EQ(points.FindPointByName("4")->GetElevation(), 31);
}

// A description with a letter beyond Latin-1, as "€5" or "Łódź", was written to a text or CSV file as "?" without a
// word: a letter of the code page is written in it, and a file holding any other in UTF-8, which the import reads.
TEST_F(ExportWizard, ACsvFileKeepsEveryLetterOfItsDescriptions) {
  CPointDatabase& points = GetJobDocument()->GetPointDatabase();
  const struct {
    const char* file;
    int codePage;
    QString description;
  } files[] = {
      {"kerb", 1252, QString::fromUtf8("Kerb \u20ac5 Z\u00e4un")},
      {"lodz", 1252, QString::fromUtf8("\u0141\u00f3d\u017a")},
      // A description of the code page whose bytes pass for UTF-8, each line alone, came back as "ö" or "PêUNE".
      {"thai", 874, QString::fromUtf8("\u0E23\u0E16")},
      {"romanian", 1250, QString::fromUtf8("P\u0102\u015EUNE")},
  };
  for (const auto& [file, codePage, description] : files) {
    SCOPED_TRACE(file);
    const test::CodePageOfTheProgram language(codePage);
    CNewKeyinPoint post(*GetJobDocument(), "3", description, {10, 20, 30});
    ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(post));
    program.Expect(kFormatPage, [&] {
      program.Choose(kFormat, "CSV file");
      program.Type(kPoints, "3");
      program.Next();
      program.Check(kHeaderLine, false);
      program.Next();
      SaveAs(file);
      ExpectExported("The chosen points are", QString(file) + ".csv");
      program.Finish();
    });
    program.RunCommand(kExport);
    EXPECT_FALSE(test::ReadFile(JobFolder() + file + ".csv").contains('?'));

    ASSERT_TRUE(GetJobDocument()->DeletePoint(points.FindPointByName("3")));
    ImportTextFile("CSV file (*.csv)", QString(file) + ".csv");
    ASSERT_TRUE(points.FindPointByName("3"));
    EXPECT_EQ(points.FindPointByName("3")->GetDescription(), description);
    ASSERT_TRUE(GetJobDocument()->DeletePoint(points.FindPointByName("3")));
  }
}

// A file parted by blanks is read with a run of blanks as one separator: the empty elevation of a point without one
// left its description in the elevation's column, where the import took "12.5" as the elevation and skipped "Kerb", and
// skipped the point without a description too.
TEST_F(ExportWizard, ATextFilePartedByBlanksReadsBackThePointsWithoutAnElevation) {
  const struct {
    const char* name;
    CLocation at;
    const char* description;
  } points[] = {
      {"3", {20, 10}, "12.5"},
      {"4", {21, 11}, "Kerb"},
      {"5", {22, 12}, ""},
      {"6", {23, 13, 14.25}, "Pin"},
  };
  CPointDatabase& job = GetJobDocument()->GetPointDatabase();
  for (const auto& point : points) {
    CNewKeyinPoint keyed(*GetJobDocument(), point.name, point.description, point.at);
    ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(keyed));
  }
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "Text file");
    program.Type(kPoints, "3-6");
    program.Next();
    program.Check(kBlank);
    program.Check(kGrid);
    program.Check(kHeaderLine, false);
    program.Next();
    SaveAs("blanks");
    ExpectExported("The chosen points are", "blanks.txt");
    program.Finish();
  });
  program.RunCommand(kExport);
  // An empty description at the end of its line is written as before.
  EXPECT_EQ(test::ReadFile(JobFolder() + "blanks.txt"),
            "3 10.000 20.000 \"\" 12.5\r\n4 11.000 21.000 \"\" Kerb\r\n5 12.000 22.000 \"\" \r\n"
            "6 13.000 23.000 14.250 Pin\r\n");

  for (const auto& point : points) ASSERT_TRUE(GetJobDocument()->DeletePoint(job.FindPointByName(point.name)));
  ImportTextFile("Text file (*.txt)", "blanks.txt", [&] { program.Check(kBlank); });
  for (const auto& point : points) {
    SCOPED_TRACE(point.name);
    const CPointRecord* read = job.FindPointByName(point.name);
    ASSERT_TRUE(read);
    EXPECT_THAT(read->GetGridLocation(), IsAt(point.at));
    EXPECT_EQ(read->GetDescription(), point.description);
  }
}

TEST_F(ExportWizard, LatitudesAndLongitudesAreOfferedWhereAPointHasThem) {
  constexpr double kLatitude = 0.8726646259971648;    // 50 degrees
  constexpr double kLongitude = 0.17453292519943295;  // 10 degrees
  CNewKeyinPoint geodetic(*GetJobDocument(), "G", "Mark", {kLatitude, kLongitude, 250.25}, CoordinateKind::Geodetic);
  ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(geodetic));
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "CSV file");
    program.Next();
    program.Check(kGeodeticDegrees);
    program.Next();
    EXPECT_TRUE(program.IsEnabled(kLatitudeFirst));
    SaveAs("points");
    ExpectExported("The chosen points are", "points.csv");
    program.Finish();
  });
  program.RunCommand(kExport);
  EXPECT_EQ(test::ReadFile(JobFolder() + "points.csv"),
            "1,,,,Start\r\n2,,,,Pin\r\nG,50.000000000,10.000000000,250.250,Mark\r\n");
}

TEST_F(ExportWizard, WritesALegacyCoordinateFileAndReadsItBack) {
  CNewKeyinPoint named(*GetJobDocument(), "A", {}, {1, 1, 1});
  ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(named));
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "Legacy coordinate file");
    program.Next();
    EXPECT_EQ(program.Text(ControlId{993}), "3");
    program.Picture("export_cr5");
    SaveAs("points");
    ExpectExported("The chosen points are", "points.cr5");
    program.Finish();
  });
  program.RunCommand(kExport);
  const QByteArray file = test::ReadFile(JobFolder() + "points.cr5");
  ASSERT_EQ(file.size(), 38 + 3 * 45);
  EXPECT_EQ(file.sliced(30, 8), QByteArray::fromHex("03000000 01000000"));

  // Into a new job, from a file that is said to be in feet.
  program.StartWithNewJob("Other");
  program.Expect(DialogId{21381}, [&] {
    program.Choose(ControlId{3983}, "Legacy coordinate file (*.cr5)");
    SaveAs("points.cr5");
    program.Expect(DialogId{2140}, [&] { program.Ok(); });
    program.Expect(DialogId{1954}, [&] {
      program.Check(ControlId{426});
      program.Picture("import_cr5");
      program.Expect(DialogId{2134}, [&] { program.Click(ControlId{1530}); });
      program.Ok();
    });
    program.Expect(DialogId{282}, [&] { program.Click(ControlId{470}); });
    program.Expect(DialogId{21110}, [&] { program.Cancel(); });
    program.Click(ControlId{3984});
  });
  program.RunCommand(ControlId{32851});
  EXPECT_NEAR(GetJobDocument()->GetPointDatabase().FindPointByName("2")->GetNorthing(), 3000 * 0.3048, 1e-6);
  EXPECT_FALSE(GetJobDocument()->GetPointDatabase().FindPointByName("A"));
}

// Names with leading zeros come after the others of their digits, "0007" after "10", and "0007" gives the number of
// "7": the page said the points without a number of their own began at 8, the last name's number and one, and the file
// numbered "0007" 11 without a word.
TEST_F(ExportWizard, ALegacyCoordinateFileNamesThePointsThatItNumbersAnew) {
  for (const char* name : {"10", "0007", "A1", "7"}) {
    CNewKeyinPoint point(*GetJobDocument(), name, name, {2000, 3000, 10});
    ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(point));
  }
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "Legacy coordinate file");
    program.Next();
    EXPECT_TRUE(program.IsVisible(ControlId{990}));
    EXPECT_EQ(program.Text(ControlId{993}), "11");
    SaveAs("numbers");
    ExpectExported("The chosen points are", "numbers.cr5");
    program.ExpectMessage("as the brackets say: 0007 (11).");
    program.Finish();
  });
  program.RunCommand(kExport);
  const QByteArray file = test::ReadFile(JobFolder() + "numbers.cr5");
  QStringList records;
  for (qsizetype at = 38; at + 45 <= file.size(); at += 45) {
    const auto number = qFromLittleEndian<std::int32_t>(file.constData() + at);
    if (number >= 0) records << QString("%1 %2").arg(number).arg(QString::fromLatin1(file.constData() + at + 28));
  }
  EXPECT_EQ(records, QStringList({"1 Start", "2 Pin", "7 7", "10 10", "11 0007", "12 A1"}));
}

// A point of an elevation alone was written to the legacy coordinate file at the value for none, which another
// collector reads as a north and an east far off the earth, without a word.
// A point left out gives no number either: the page said the points without a number of their own began after it, at
// 91, where the file numbered them on from its highest number, 2.
TEST_F(ExportWizard, ALegacyCoordinateFileLeavesOutAndNamesAPointWithoutNorthAndEast) {
  CNewKeyinPoint level(*GetJobDocument(), "90", {}, {kUnset, kUnset, 12});
  ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(level));
  CNewKeyinPoint named(*GetJobDocument(), "A1", {}, {2000, 3000, 10});
  ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(named));
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "Legacy coordinate file");
    program.Next();
    EXPECT_EQ(program.Text(ControlId{993}), "3");
    SaveAs("points");
    ExpectExported("The chosen points are", "points.cr5");
    program.ExpectMessage("Left out of the file, as they have no north and east to place them by: 90.");
    program.Finish();
  });
  program.RunCommand(kExport);
  const QByteArray file = test::ReadFile(JobFolder() + "points.cr5");
  // Points 1 and 2, and A1 as 3.
  ASSERT_EQ(file.size(), 38 + 3 * 45);
  EXPECT_EQ(file.sliced(30, 8), QByteArray::fromHex("03000000 01000000"));
  EXPECT_EQ(qFromLittleEndian<std::int32_t>(file.constData() + 38 + 2 * 45), 3);
}

// A record holds 16 bytes of a description in the code page: a longer description was cut, and a letter of no form in
// it written as "?", without a word.
TEST_F(ExportWizard, ALegacyCoordinateFileNamesThePointsWhoseDescriptionsItCannotHoldWhole) {
  const std::pair<const char*, QString> points[] = {
      {"3", "Manhole cover east"}, {"4", QStringLiteral("\u0141\u00f3d\u017a")}, {"5", "Sixteen letters."}};
  for (const auto& [name, description] : points) {
    CNewKeyinPoint point(*GetJobDocument(), name, description, {10, 20, 30});
    ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(point));
  }
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "Legacy coordinate file");
    program.Next();
    SaveAs("points");
    ExpectExported("The chosen points are", "points.cr5");
    program.ExpectMessage(
        "the descriptions of these points are cut short there, or have a ? for a letter it lacks: 3, 4.");
    program.Finish();
  });
  program.RunCommand(kExport);
  const QByteArray file = test::ReadFile(JobFolder() + "points.cr5");
  ASSERT_EQ(file.size(), 38 + 5 * 45);
  EXPECT_EQ(file.sliced(38 + 2 * 45 + 28, 17), QByteArray("Manhole cover ea\0", 17));
  EXPECT_EQ(file.sliced(38 + 4 * 45 + 28, 17), QByteArray("Sixteen letters.\0", 17));
}

TEST_F(ExportWizard, WritesTheWholeJobAsExchangeXml) {
  // A new job has a coordinate system, with no projection, from the start.
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "Exchange XML job");
    EXPECT_FALSE(program.IsVisible(kPoints));
    SaveAs("site");
    ExpectExported("The job is", "site.QWF");
    program.Finish();
  });
  program.RunCommand(kExport);
  const QByteArray file = test::ReadFile(JobFolder() + "site.QWF");
  EXPECT_TRUE(file.startsWith("<?xml")) << file.left(200).toStdString();
  EXPECT_TRUE(file.contains("Pin"));

  // The converter states the job's coordinate system, so a job that has lost it writes nothing.
  for (CSurveyFileRecordProjection* projection :
       GetJobDocument()->GetRecordIndex().FindAll<CSurveyFileRecordProjection>()) {
    ASSERT_TRUE(GetJobDocument()->PurgeRecord(projection));
  }
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "Exchange XML job");
    SaveAs("none");
    program.ExpectMessage("coordinate system");
    program.Finish();
  });
  program.RunCommand(kExport);
  EXPECT_FALSE(QFileInfo::exists(JobFolder() + "none.QWF"));
}

TEST_F(ExportWizard, WritesTheChosenPointsAsANewJob) {
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "Job file");
    program.Type(kPoints, "2");
    SaveAs("part");
    ExpectExported("The chosen points and their lines are", "part.survey");
    program.Finish();
  });
  program.RunCommand(kExport);
  CSurveyFile exported;
  ASSERT_TRUE(exported.Open(JobFolder() + "part.survey", JobFileMode::Read));
  QStringList names;
  while (const std::unique_ptr<CSurveyFileRecord> record = exported.ReadRecord()) {
    if (const auto* point = RecordCast<CSurveyFileRecordPointMetaData>(record.get())) names.append(point->m_pointName);
  }
  EXPECT_THAT(names, testing::ElementsAre("2"));
}

TEST_F(ExportWizard, RefusesToWriteOverTheOpenJob) {
  // Named as the surveyor may type it, in other capitals.
  const QString job = GetJobDocument()->GetJobFilePath();
  const QByteArray before = test::ReadFile(job);
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "Job file");
    program.Type(kPoints, "2");
    program.Expect(kFileChooser, [&] {
      program.Type(kFileName, "SITE");
      program.ExpectMessage(TextId{15021}, DialogResult::Yes);
      program.Ok();
    });
    program.ExpectMessage(TextId{61310});
    program.Finish();
    // Still on the wizard, which writes the points elsewhere.
    SaveAs("part");
    ExpectExported("The chosen points and their lines are", "part.survey");
    program.Finish();
  });
  program.RunCommand(kExport);
  EXPECT_EQ(test::ReadFile(job), before);
  CNewKeyinPoint later(*GetJobDocument(), "3", "Nail", {1, 2, 3});
  ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(later));
  // What the job records later still reaches its file.
  EXPECT_GT(test::ReadFile(job).size(), before.size());
  EXPECT_TRUE(QFileInfo::exists(JobFolder() + "part.survey"));
}

// A job that another program has open, on a card or a shared folder, is not replaced under it: it would go on writing
// its shots to a file that had lost its name. The surveyor is told, and the wizard stays for another name.
TEST_F(ExportWizard, RefusesToWriteOverAJobThatAnotherProgramHasOpen) {
  const QString held = JobFolder() + "held.survey";
  CSurveyFile other;
  ASSERT_TRUE(other.Create(held));  // open, and so locked, as the other program holds it
  const QByteArray before = test::ReadFile(held);
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "Job file");
    program.Type(kPoints, "2");
    program.Expect(kFileChooser, [&] {
      program.Type(kFileName, "held");
      program.ExpectMessage(TextId{15021}, DialogResult::Yes);
      program.Ok();
    });
    program.ExpectMessage(TextId{2491});
    program.Finish();
    program.Cancel();
  });
  program.RunCommand(kExport);
  EXPECT_EQ(test::ReadFile(held), before);
  EXPECT_TRUE(other.IsOpen());
  EXPECT_THAT(QDir(JobFolder()).entryList({"temp[0-9]*"}), testing::IsEmpty());
}

// A card whose lock is slid shut, holding an earlier export: the chooser asks to replace it, the export that cannot
// even begin its copy there says so, and the card keeps what it held.
TEST_F(ExportWizard, AnExportToAReadOnlyCardIsToldAndTheCardKeepsItsFile) {
  test::SmallVolume card("Card", 256 * 1024);
  if (!card.IsMounted()) GTEST_SKIP() << card.WhyNotMounted().toStdString();
  const QString earlier = test::WriteFile("Card/earlier.survey", "an earlier export");
  const QString earlierCsv = test::WriteFile("Card/earlier.csv", "an earlier export");
  ASSERT_TRUE(card.MakeReadOnly());
  struct Case {
    const char* format;
    int pages;  // after the format's
    QString refusal;
  };
  const Case cases[] = {{"Job file", 0, LoadResourceString(TextId{2491})},
                        {"CSV file", 2, FormatResourceStringValue(TextId{3447}, earlierCsv)}};
  for (const Case& each : cases) {
    SCOPED_TRACE(each.format);
    program.Expect(kFormatPage, [&] {
      program.Choose(kFormat, each.format);
      program.Type(kPoints, "2");
      for (int page = 0; page < each.pages; ++page) program.Next();
      program.Expect(kFileChooser, [&] {
        program.Type(kFileName, card.Path() + "earlier");
        program.ExpectMessage(TextId{15021}, DialogResult::Yes);
        program.Ok();
      });
      program.ExpectMessage(each.refusal);
      program.Finish();
      program.Cancel();
    });
    program.RunCommand(kExport);
  }
  EXPECT_EQ(test::ReadFile(earlier), "an earlier export");
  EXPECT_EQ(test::ReadFile(earlierCsv), "an earlier export");
  EXPECT_THAT(QDir(card.Path()).entryList(QDir::Files | QDir::Hidden),
              testing::UnorderedElementsAre("earlier.survey", "earlier.csv"));
}

TEST_F(ExportWizard, WritesTheWholeJobAsRawBesideALegacyJob) {
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "RAW data file");
    EXPECT_FALSE(program.IsVisible(kPoints));
    SaveAs("site");
    ExpectExported("The job is", "site.RAW", ", with its settings in site.job.");
    program.Next();
  });
  program.RunCommand(kExport);
  EXPECT_TRUE(test::ReadFile(JobFolder() + "site.RAW").contains("Pin"));
  EXPECT_TRUE(QFileInfo::exists(JobFolder() + "site.job"));
}

// A description of two lines, as an exchange file or another program's editor leaves it, keeps both in the RAW file:
// its first line ends the point's line and the second is a comment line, whichever line break it was stored with.
TEST_F(ExportWizard, ARawFileKeepsBothLinesOfADescriptionWhateverItsLineBreak) {
  const struct {
    const char* name;
    const char* description;
    QStringList following;  // the comment lines after the point's line
  } cases[] = {{"3", "kerb\rtop", {"--top"}},
               {"4", "kerb\r\ntop", {"--top"}},
               {"5", "kerb\ntop", {"--top"}},
               {"6", "kerb\r\rtop", {"--", "--top"}}};
  for (const auto& [name, description, following] : cases) {
    CNewKeyinPoint point(*GetJobDocument(), name, description, {2010, 3010, 10.5});
    ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(point));
  }
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "RAW data file");
    SaveAs("site");
    ExpectExported("The job is", "site.RAW", ", with its settings in site.job.");
    program.Next();
  });
  program.RunCommand(kExport);

  const QByteArray written = test::ReadFile(JobFolder() + "site.RAW");
  EXPECT_EQ(written.count('\r'), written.count("\r\n")) << "a CR only ever ends a line";
  const QStringList lines = QString::fromUtf8(written).split(QStringLiteral("\r\n"));
  for (const auto& [name, description, following] : cases) {
    SCOPED_TRACE(name);
    const QString point = QString("SP,PN%1,N 3010.000000,E 2010.000000,EL10.500,--kerb").arg(name);
    const qsizetype at = lines.indexOf(point);
    ASSERT_GE(at, 0) << written.toStdString();
    EXPECT_EQ(lines.mid(at + 1, following.size()), following);
  }
}

TEST_F(ExportWizard, ARawFileThatFailsLeavesTheLegacyJobAlone) {
  const QString legacy = test::WriteFile(JobFolder().mid(GetProgramFolder().size()) + "none.job", "old");
  for (CSurveyFileRecordProjection* projection :
       GetJobDocument()->GetRecordIndex().FindAll<CSurveyFileRecordProjection>()) {
    ASSERT_TRUE(GetJobDocument()->PurgeRecord(projection));
  }
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "RAW data file");
    program.Expect(kFileChooser, [&] {
      program.Type(kFileName, "none");
      program.ExpectMessage(TextId{15021}, DialogResult::Yes);
      program.Ok();
    });
    program.ExpectMessage(TextId{3884});
    program.Next();
    program.Cancel();
  });
  program.RunCommand(kExport);
  EXPECT_EQ(test::ReadFile(legacy), "old");
  EXPECT_FALSE(QFileInfo::exists(JobFolder() + "none.RAW"));
}

// An earlier export whose name differs in case, from another program or an older version, is the file that the
// surveyor agrees to replace: it takes the export, and no second file beside it differs from it only in case.
TEST_F(ExportWizard, AnExportOverAFileOfAnotherCaseReplacesIt) {
  const QString folder = JobFolder().mid(GetProgramFolder().size());
  test::WriteFile(folder + "site.qwf", "earlier exchange file");
  test::WriteFile(folder + "site.raw", "earlier RAW file");
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "Exchange XML job");
    program.Expect(kFileChooser, [&] {
      program.Type(kFileName, "site");
      program.ExpectMessage("already exists", DialogResult::Yes);
      program.Ok();
    });
    ExpectExported("The job is", "site.qwf");
    program.Finish();
  });
  program.RunCommand(kExport);
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "RAW data file");
    SaveAs("site");
    program.ExpectMessage(TextId{15021}, DialogResult::Yes);
    ExpectExported("The job is", "site.raw", ", with its settings in site.job.");
    program.Next();
  });
  program.RunCommand(kExport);

  EXPECT_TRUE(test::ReadFile(JobFolder() + "site.qwf").startsWith("<?xml"));
  EXPECT_TRUE(test::ReadFile(JobFolder() + "site.raw").contains("Pin"));
  QStringList sites = QDir(JobFolder()).entryList(QDir::Files);
  sites = sites.filter(QRegularExpression("^site\\."));
  EXPECT_THAT(sites, testing::UnorderedElementsAre("site.qwf", "site.raw", "site.job"));
}

// A file that the disk cannot take is told of, and the files of an earlier export of that name stay as they were.
TEST_F(ExportWizard, AFullDiskKeepsTheEarlierExchangeXmlAndRawFiles) {
  const QString folder = JobFolder().mid(GetProgramFolder().size());
  const QString xml = test::WriteFile(folder + "site.QWF", "earlier exchange file");
  const QString raw = test::WriteFile(folder + "site.RAW", "earlier RAW file");
  const QString legacy = test::WriteFile(folder + "site.job", "earlier legacy job");
  const auto exportAs = [&](const QString& format, bool raw) {
    program.Expect(kFormatPage, [&] {
      program.Choose(kFormat, format);
      program.Expect(kFileChooser, [&] {
        program.Type(kFileName, "site");
        program.ExpectMessage("already exists", DialogResult::Yes);
        program.Ok();
      });
      if (raw) program.ExpectMessage(TextId{15021}, DialogResult::Yes);
      program.ExpectMessage(TextId{3884});
      if (!raw) return program.Finish();
      program.Next();
      program.Cancel();
    });
    const test::FullDisk disk(100);
    program.RunCommand(kExport);
  };
  exportAs("Exchange XML job", false);
  exportAs("RAW data file", true);

  EXPECT_EQ(test::ReadFile(xml), "earlier exchange file");
  EXPECT_EQ(test::ReadFile(raw), "earlier RAW file");
  EXPECT_EQ(test::ReadFile(legacy), "earlier legacy job");
  EXPECT_THAT(QDir(JobFolder()).entryList({"temp[0-9]*"}), testing::IsEmpty());
}

TEST_F(ExportWizard, ALandXmlFileTakesTheEarlierOnesPlaceOnlyWhenWrittenWhole) {
  const QString folder = JobFolder().mid(GetProgramFolder().size());
  const QString earlier = test::WriteFile(folder + "site.xml", "earlier LandXML file");
  // Over the earlier file, and then what the wizard says.
  const auto exportOverIt = [&](const std::function<void()>& told) {
    program.Expect(kFormatPage, [&] {
      program.Choose(kFormat, "LandXML file");
      program.Next();
      program.Expect(kFileChooser, [&] {
        program.Type(kFileName, "site");
        program.ExpectMessage("already exists", DialogResult::Yes);
        program.Ok();
      });
      told();
    });
    program.RunCommand(kExport);
  };
  {
    const test::FullDisk disk(100);
    exportOverIt([&] {
      program.ExpectMessage("Could not write");
      program.Finish();
      program.Cancel();
    });
  }
  EXPECT_EQ(test::ReadFile(earlier), "earlier LandXML file");
  EXPECT_THAT(QDir(JobFolder()).entryList({"site.xml.*"}), testing::IsEmpty()) << "nothing is left beside it";

  // With room on the card the file takes the earlier one's place.
  exportOverIt([&] {
    ExpectExported("The job is", "site.xml");
    program.Finish();
  });
  const QByteArray written = test::ReadFile(earlier);
  EXPECT_TRUE(written.contains("<CgPoint\r\n name=\"2\"\r\n desc=\"Pin\"\r\n>\r\r\n3000.000000 2000.000000 10.500000"))
      << written.toStdString();
  EXPECT_TRUE(written.endsWith("</LandXML>\r\n"));
}

// A benchmark known by its elevation alone has no north and east, which a LandXML point must give: it is left out and
// named, where its place was written as -9.99e27 m twice over.
TEST_F(ExportWizard, ALandXmlFileLeavesOutAndNamesAPointWithoutNorthAndEast) {
  CNewKeyinPoint benchmark(*GetJobDocument(), "BM1", "benchmark", {kUnset, kUnset, 98.5});
  ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(benchmark));
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "LandXML file");
    program.Next();
    SaveAs("site");
    ExpectExported("The job is", "site.xml");
    program.ExpectMessage(
        "Left out of the LandXML file, as they have no north and east, which every point of the file has, or a "
        "coordinate off the earth, as only damage to the job makes one: BM1.");
    program.Finish();
  });
  program.RunCommand(kExport);
  const QByteArray written = test::ReadFile(JobFolder() + "site.xml");
  EXPECT_TRUE(written.contains("3000.000000 2000.000000 10.500000")) << written.toStdString();
  EXPECT_FALSE(written.contains("BM1"));
  EXPECT_FALSE(written.contains("-999")) << written.toStdString();
}

TEST_F(ExportWizard, DrawsThePointsAndLabelsThemWithTheRememberedSizes) {
  constexpr ControlId kDescriptions{3834};
  constexpr ControlId kTextHeight{3835};
  constexpr ControlId kLineSpacing{3008};
  // Plain points need no sizes, though they start at zero.
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "DXF drawing");
    program.Next();
    EXPECT_FALSE(program.IsEnabled(kTextHeight));
    EXPECT_FALSE(program.IsEnabled(kDescriptions));
    program.Picture("export_dxf");
    SaveAs("plain");
    ExpectExported("The chosen points and their lines are", "plain.dxf");
    program.Finish();
  });
  program.RunCommand(kExport);
  const QByteArray plain = test::ReadFile(JobFolder() + "plain.dxf");
  EXPECT_TRUE(plain.contains("\r\nPOINT\r\n"));
  EXPECT_FALSE(plain.contains("POINTNAMEBLOCK"));

  program.Expect(kFormatPage, [&] {
    EXPECT_EQ(program.Text(kFormat), "DXF drawing");
    program.Next();
    program.Check(kNameBlocks);
    EXPECT_TRUE(program.IsEnabled(kTextHeight));
    program.ExpectMessage("0.01");
    program.Finish();
    program.Type(kTextHeight, "2.5");
    program.Type(kLineSpacing, "1");
    SaveAs("named");
    ExpectExported("The chosen points and their lines are", "named.dxf");
    program.Finish();
  });
  program.RunCommand(kExport);
  EXPECT_TRUE(test::ReadFile(JobFolder() + "named.dxf").contains("POINTNAMEBLOCK"));

  // A drawing that cannot be written is told of, leaves the old file and keeps the wizard open.
  test::WriteFile(JobFolder().mid(GetProgramFolder().size()) + "full.dxf", "old");
  program.Expect(kFormatPage, [&] {
    program.Next();
    EXPECT_TRUE(program.IsChecked(kNameBlocks));
    EXPECT_EQ(program.Text(kTextHeight), "2.5");
    program.Expect(kFileChooser, [&] {
      program.Type(kFileName, "full");
      program.ExpectMessage("already exists", DialogResult::Yes);
      program.Ok();
    });
    program.ExpectMessage(TextId{2491});
    const test::FullDisk disk(100);
    program.Finish();
    EXPECT_TRUE(program.IsVisible(kTextHeight));
    program.Cancel();
  });
  program.RunCommand(kExport);
  EXPECT_EQ(test::ReadFile(JobFolder() + "full.dxf"), "old");
}

// A release 12 drawing holds its texts in the code page its header names, Western where it names none: the drawing was
// written in UTF-8, which another reader takes letter by letter, so that "Ü1" on "Böschung" was labelled "Ãœ1" on
// "BÃ¶schung". A letter beyond the code page is written as the drawing format gives it.
TEST_F(ExportWizard, ADrawingKeepsEveryLetterOfItsNamesAndLayers) {
  const struct {
    const char* name;
    QString layer;
  } cases[] = {{"\u00dc1", "B\u00f6schung"}, {"\u00c71", "\u0141\u00f3d\u017a"}};
  for (const auto& [name, layer] : cases) {
    CNewKeyinPoint point(*GetJobDocument(), QString::fromUtf8(name), {}, {2000, 3000, 10});
    ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(point));
    const CDbId layerId = JobLayers(*GetJobDocument()).AddLayer(layer);
    ASSERT_TRUE(
        JobPointStore(*GetJobDocument())
            .SetPointLayer(*GetJobDocument()->GetPointDatabase().FindPointByName(QString::fromUtf8(name)), layerId));
  }
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "DXF drawing");
    program.Next();
    program.Check(kNameBlocks);
    program.Type(ControlId{3835}, "2.5");
    program.Type(ControlId{3008}, "1");
    SaveAs("letters");
    ExpectExported("The chosen points and their lines are", "letters.dxf");
    program.Finish();
  });
  program.RunCommand(kExport);
  const QString path = JobFolder() + "letters.dxf";
  const QByteArray drawing = test::ReadFile(path);
  EXPECT_TRUE(drawing.contains("$DWGCODEPAGE\r\n3\r\nANSI_1252\r\n")) << drawing.left(200).toStdString();
  EXPECT_TRUE(
      drawing.contains("\r\n\\U+0141\xf3"
                       "d\\U+017A\r\n"));

  const std::optional<QString> read = ReadByOgr(path);
  if (!read) GTEST_SKIP() << "ogrinfo is not installed";
  const QString& report = *read;
  for (const auto& [name, layer] : cases) {
    EXPECT_TRUE(report.contains("Text (String) = " + QString::fromUtf8(name))) << report.toStdString();
  }
  EXPECT_TRUE(report.contains(QString::fromUtf8("Layer (String) = B\u00f6schung"))) << report.toStdString();
}

// A point without an elevation is drawn in plan alone, where it stood at 0: another program reads it without a height,
// and the drawing opened as a base map gives it none, where a point picked there was given an elevation of 0 m. A
// point drawn as a name block keeps its elevation there too, where the block's point lay at 0 m whatever its insert's.
// (A name block's point lies at the block's origin, which a drawing gives an elevation, so a point without one is
// drawn at 0 m as a name block.)
TEST_F(ExportWizard, ADrawingGivesEachPointItsElevationOrNone) {
  CNewKeyinPoint flat(*GetJobDocument(), "3", "Tree", CLocation(2010, 3010));
  ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(flat));
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "name blocks" : "points");
    const QString file = named ? "named" : "plain";
    program.Expect(kFormatPage, [&] {
      program.Choose(kFormat, "DXF drawing");
      program.Next();
      program.Check(kNameBlocks, named);
      if (named) {
        program.Type(ControlId{3835}, "2.5");
        program.Type(ControlId{3008}, "1");
      }
      SaveAs(file);
      ExpectExported("The chosen points and their lines are", file + ".dxf");
      program.Finish();
    });
    program.RunCommand(kExport);
    const QString path = JobFolder() + file + ".dxf";

    BasemapStatus status;
    const std::int32_t id = GetBasemapSet(*GetJobDocument()).LoadBasemap(path, 1, status);
    ASSERT_NE(id, 0);
    const CBasemap& basemap = *GetBasemapSet(*GetJobDocument()).Find(id);
    std::map<double, double> elevationByEast;
    for (int i = 0; i < basemap.GetElementCount(); ++i) {
      const auto* block = dynamic_cast<const geometry::CCADBlock*>(basemap.GetElement(i));
      const auto* point = block ? block->GetNearestPointElement({0, 0})
                                : dynamic_cast<const geometry::CCADPoint*>(basemap.GetElement(i));
      if (point) elevationByEast[point->m_Point.x()] = point->m_Point.z();
    }
    EXPECT_THAT(elevationByEast, testing::Contains(testing::Pair(2000, 10.5)));
    ASSERT_TRUE(elevationByEast.contains(2010));
    if (!named) EXPECT_FALSE(IsSet(elevationByEast[2010])) << elevationByEast[2010];

    const std::optional<QString> read = ReadByOgr(path);
    if (!read) GTEST_SKIP() << "ogrinfo is not installed";
    EXPECT_TRUE(read->contains("POINT Z (2000 3000 10.5)")) << read->toStdString();
    if (!named) EXPECT_TRUE(read->contains("POINT (2010 3010)")) << read->toStdString();
  }
}

// A line through a point that has no north and east, as one whose setup a damaged job lost, cannot be drawn: it is
// left out and named, and the rest drawn, where the whole drawing failed with a word of a full disk.
TEST_F(ExportWizard, ADrawingLeavesOutAndNamesALineThroughAPointWithoutNorthAndEast) {
  for (const auto& [name, place] : {std::pair{"3", CLocation{2010, 3000, 10}}, {"5", CLocation{kUnset, kUnset, 12}}}) {
    CNewKeyinPoint point(*GetJobDocument(), name, {}, place);
    ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(point));
  }
  StoreLinesFrom2To3AndFrom3To("5");
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "DXF drawing");
    program.Next();
    program.Check(kNameBlocks, false);
    SaveAs("site");
    ExpectExported("The chosen points and their lines are", "site.dxf");
    program.ExpectMessage("Left out of the file, as they have no north and east to place them by: 5.");
    program.ExpectMessage(
        "Left out of the drawing, as each runs through a point that has no north and east, or a place off the earth: "
        "35.");
    program.Finish();
  });
  program.RunCommand(kExport);
  const QByteArray drawing = test::ReadFile(JobFolder() + "site.dxf");
  EXPECT_EQ(drawing.count("\r\nPOLYLINE\r\n"), 1);
  EXPECT_FALSE(drawing.contains("e+27")) << drawing.toStdString();
}

TEST_F(ExportWizard, TakesTheLinesBetweenTheChosenPointsIntoADrawingAndAllLinesIntoAJob) {
  for (const auto& [name, east] : {std::pair{"3", 2010.0}, {"4", 2020.0}}) {
    CNewKeyinPoint point(*GetJobDocument(), name, {}, {east, 3000, 10});
    ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(point));
  }
  StoreLinesFrom2To3AndFrom3To("4");
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "DXF drawing");
    EXPECT_EQ(program.Text(kPointsLabel), "Points, with the lines between them");
    program.Type(kPoints, "2,3");
    program.Next();
    // The page keeps an earlier export's choice for the run: plain points are counted here.
    program.Check(kNameBlocks, false);
    SaveAs("two");
    ExpectExported("The chosen points and their lines are", "two.dxf");
    program.Finish();
  });
  program.RunCommand(kExport);
  const QByteArray drawing = test::ReadFile(JobFolder() + "two.dxf");
  EXPECT_EQ(drawing.count("\r\nPOLYLINE\r\n"), 1);
  EXPECT_EQ(drawing.count("\r\nPOINT\r\n"), 2);

  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "Job file");
    SaveAs("all");
    ExpectExported("The chosen points and their lines are", "all.survey");
    program.Finish();
  });
  program.RunCommand(kExport);
  CSurveyFile exported;
  ASSERT_TRUE(exported.Open(JobFolder() + "all.survey", JobFileMode::Read));
  int lines = 0;
  while (const std::unique_ptr<CSurveyFileRecord> record = exported.ReadRecord()) {
    lines += record->GetTypeId() == RecordType::Polyline && !record->IsDeleted();
  }
  EXPECT_EQ(lines, 2);
}

}  // namespace
}  // namespace corvane
