#include <cstring>
#include <limits>
#include <numbers>

#include <QComboBox>
#include <QFileInfo>
#include <QStringEncoder>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_pictures.h"
#include "corvane/document/job_point_store.h"
#include "corvane/exchange/remembered_ascii.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/pictures/picture_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/current_setup.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"
#include "platform/ui/theme.h"
#include "support/job_file_records.h"
#include "support/program/job_lines.h"
#include "support/program/running_program.h"

namespace corvane {
namespace {

constexpr ControlId kImport{32851};
constexpr DialogId kChooser{21381};
constexpr DialogId kFileChooser{15000};
constexpr DialogId kLayerDialog{2140};
constexpr DialogId kPreview{1862};
constexpr DialogId kExistingPoint{282};
constexpr DialogId kSummary{21110};
/// The messages that an import reports.
constexpr DialogId kMessages{20549};
constexpr DialogId kUnitConflict{2134};
constexpr ControlId kFileName{15003};
constexpr ControlId kMethods{3983};
constexpr ControlId kChooseFile{3984};
constexpr ControlId kBlank{1345};
constexpr ControlId kGrid{1358};
constexpr ControlId kMetres{1351};
constexpr ControlId kUsFeet{1353};
constexpr ControlId kSkipFirst{1383};
constexpr ControlId kUseDescription{1360};
constexpr ControlId kNorthing{438};
constexpr ControlId kPreviewButton{1189};
constexpr ControlId kSkipAll{471};
constexpr ControlId kOverwrite{1149};
constexpr ControlId kSkip{470};
constexpr ControlId kRename{1154};

/// The width a combo box needs to show its choice whole: the text, the padding at both sides, and the arrow.
int WidthToShow(const QComboBox& combo) {
  constexpr int kPaddingAndBorders = 2 * (9 + 1);
  constexpr int kArrowInset = 6;
  return combo.fontMetrics().horizontalAdvance(combo.currentText()) + kPaddingAndBorders + platform::kIconSide +
         kArrowInset;
}

class ImportWizard : public testing::Test {
 protected:
  void SetUp() override { program.StartWithNewJob("Site"); }

  /// Chooses the file by its method and takes the layer offered, with `after` answering what the import then shows.
  void ImportFile(const QString& method, const QString& file, const test::Surveyor::Script& after) {
    program.Expect(kChooser, [&] {
      program.Choose(kMethods, method);
      program.Expect(kFileChooser, [&] {
        program.Type(kFileName, file);
        program.Ok();
      });
      program.Expect(kLayerDialog, [&] { program.Ok(); });
      after();
      program.Click(kChooseFile);
    });
    program.RunCommand(kImport);
  }

  /// Goes through the chooser to the wizard's first page.
  void Import(const QString& method, const QString& file, const test::Surveyor::Script& wizard) {
    ImportFile(method, file, [&] { program.Expect(DialogId{215}, wizard); });
  }

  /// Imports a file of grid points in metres, giving the answer to the question about a name that the job has.
  void ImportGridCsv(const QString& file, ControlId answer) {
    Import("CSV file (*.csv)", file, [&] {
      program.Check(kMetres);
      program.Check(kGrid);
      program.Next();
      program.Expect(kExistingPoint, [&] { program.Click(answer); });
      program.Expect(kSummary, [&] { program.Cancel(); });
      program.Finish();
    });
  }

  /// Imports a file of grid points in metres, of names that the job lacks, and gives the lines of its summary.
  QStringList ImportGridCsvSummary(const QString& file) {
    QStringList summary;
    Import("CSV file (*.csv)", file, [&] {
      program.Check(kMetres);
      program.Check(kGrid);
      program.Next();
      program.Expect(kSummary, [&] {
        summary = program.Entries(ControlId{1187});
        program.Cancel();
      });
      program.Finish();
    });
    return summary;
  }

  /// Imports a DC file in the folder of the job, and gives the messages that the import shows; a refused file is
  /// then told as an import that failed.
  QStringList ImportDcFile(const QString& file, bool isRefused) {
    QStringList shown;
    ImportFile("DC file (*.dc)", file, [&] {
      program.Expect(kMessages, [&] {
        shown = program.Entries(ControlId{539});
        program.Cancel();
      });
      if (isRefused) program.ExpectMessage(TextId{3385});
    });
    return shown;
  }

  /// Merges the job on the card as the import command does, and gives the lines of its summary.
  QStringList MergeCard(const QString& card) { return MergeJob("Job (*.survey)", card); }

  /// Merges the job file of that method as the import command does, and gives the lines of its summary.
  QStringList MergeJob(const QString& method, const QString& file) {
    QStringList shown;
    program.Expect(kChooser, [&] {
      program.Choose(kMethods, method);
      program.Expect(kFileChooser, [&] {
        program.Type(kFileName, file);
        program.Ok();
      });
      program.Expect(kMessages, [&] {
        shown = program.Entries(ControlId{539});
        program.Cancel();
      });
      program.Click(kChooseFile);
    });
    program.RunCommand(kImport);
    return shown;
  }

  static QString Folder() { return QFileInfo(GetJobDocument()->GetJobFilePath()).path() + "/"; }
  static CPointRecord* Point(const QString& name) { return GetJobDocument()->GetPointDatabase().FindPointByName(name); }

  test::RunningProgram program;
};

TEST_F(ImportWizard, ReadsTheColumnsOfATextFileIntoTheJob) {
  test::WriteFile(Folder() + "points.txt", "Name N E Z\n1 10 20 30\n7 3937 1200 9\n8 abc 5 6\n");
  Import("Text file (*.txt)", "points.txt", [&] {
    program.Check(kBlank);
    program.Check(kGrid);
    program.Check(kUsFeet);
    program.Check(kSkipFirst);
    program.Picture("import_settings");
    program.Expect(kUnitConflict, [&] { program.Click(ControlId{1530}); });
    program.Next();
    program.Check(kUseDescription, false);
    program.ExpectMessage(TextId{1884}, DialogResult::Yes);
    program.Expect(kPreview, [&] {
      program.Picture("import_preview");
      program.Cancel();
    });
    program.Click(kPreviewButton);
    program.Picture("import_columns");
    program.ExpectMessage(TextId{1884}, DialogResult::Yes);
    program.Expect(kExistingPoint, [&] { program.Click(kSkipAll); });
    program.Expect(kSummary, [&] {
      program.Picture("import_summary");
      EXPECT_EQ(program.Title(), "ASCII File Imported");
      program.Cancel();
    });
    program.Finish();
  });
  QStringList notes;
  for (const auto* note : GetJobDocument()->GetRecordIndex().FindAll<CSurveyFileRecordNote>()) notes << note->m_text;
  EXPECT_THAT(notes, testing::Contains("Points imported from points.txt, in US survey feet"));
  ASSERT_TRUE(Point("7"));
  EXPECT_NEAR(Point("7")->GetNorthing(), 1200, 1e-9);
  EXPECT_NEAR(Point("7")->GetEasting(), 1200 * 1200 / 3937.0, 1e-9);
  EXPECT_FALSE(Point("8"));
  EXPECT_THAT(GetJobDocument()->GetPointDatabase().FindPointByName("1")->GetGridLocation().y, testing::Ne(10));
}

// The settings keep the unit last chosen; one that is none of a file's, as damaged settings give, checked no unit, and
// the file was read in the job's unit after a question about a unit of no name.
TEST_F(ImportWizard, ARememberedUnitThatNoFileHasOffersTheJobsOwn) {
  RememberedAsciiLayout().importUnit = 7;
  test::WriteFile(Folder() + "site.csv", "21,10,20,30\n");
  Import("CSV file (*.csv)", "site.csv", [&] {
    EXPECT_TRUE(program.IsChecked(kMetres));
    program.Check(kGrid);
    program.Next();
    program.Check(kUseDescription, false);
    program.Expect(kSummary, [&] { program.Cancel(); });
    program.Finish();
  });
  ASSERT_TRUE(Point("21"));
  EXPECT_NEAR(Point("21")->GetNorthing(), 10, 1e-9);
  EXPECT_EQ(RememberedAsciiLayout().importUnit, 0);
}

TEST_F(ImportWizard, RefusesColumnsThatTheFileDoesNotHave) {
  test::WriteFile(Folder() + "few.csv", "1,2\n3,4\n");
  Import("CSV file (*.csv)", "few.csv", [&] {
    EXPECT_FALSE(program.IsEnabled(kBlank));
    program.Check(kMetres);
    program.Check(kGrid);
    program.Check(kSkipFirst, false);
    program.Next();
    program.Type(kNorthing, "3");
    program.ExpectMessage(TextId{1200});
    program.Finish();
    program.Type(kNorthing, "1");
    program.Expect(kSummary, [&] { program.Cancel(); });
    program.Finish();
  });
  ASSERT_TRUE(Point("2"));
  EXPECT_EQ(Point("2")->GetNorthing(), 1);
  EXPECT_EQ(Point("3")->GetEasting(), 4);
}

// An empty file, or one of its headings alone, was said to have only one column with the separator chosen.
TEST_F(ImportWizard, AFileWithoutALineToImportSaysSo) {
  for (const auto& [file, contents, skipFirst] :
       {std::tuple{"empty.csv", "", false}, std::tuple{"blank.csv", "\r\n\r\n", false},
        std::tuple{"headings.csv", "Name,North,East\r\n", true}}) {
    SCOPED_TRACE(file);
    test::WriteFile(Folder() + file, contents);
    Import("CSV file (*.csv)", file, [&] {
      program.Check(kMetres);
      program.Check(kGrid);
      program.Check(kSkipFirst, skipFirst);
      program.ExpectMessage(
          "The file holds no line to import, or only the line that is skipped as its headings. Choose the file of the "
          "points.");
      program.Next();
      program.Cancel();
    });
  }
}

TEST_F(ImportWizard, TheColumnsPageReadsWholeAtEachSize) {
  test::WriteFile(Folder() + "fit.csv", "7,2,3,4,Pin\n");
  Import("CSV file (*.csv)", "fit.csv", [&] {
    program.Check(kMetres);
    program.Check(kGrid);
    program.Next();
    // The captions of the coordinates are the axes' names followed by a colon and a blank.
    EXPECT_EQ(program.Text(ControlId{380}), "North: ");
    EXPECT_EQ(program.Text(ControlId{512}), "East: ");
    const auto& names = dynamic_cast<const QComboBox&>(program.Find(ControlId{1363})->Widget());
    for (const QSize size : {platform::kUsualWindow, platform::kSmallestWindow}) {
      program.Resize(size);
      program.Picture(QString("import_columns_%1").arg(size.width()));
      EXPECT_EQ(program.CutTexts(), QStringList()) << size.width();
      EXPECT_GE(names.width(), WidthToShow(names)) << "the names' choice is cut at " << size.width();
    }
    program.Resize(platform::kUsualWindow);
    program.Expect(kSummary, [&] { program.Cancel(); });
    program.Finish();
  });
  ASSERT_TRUE(Point("7"));
  EXPECT_EQ(Point("7")->GetDescription(), "Pin");
}

TEST_F(ImportWizard, ImportsByADefinitionOfTheSurveyor) {
  test::WriteFile(GetProgramFolder() + "IXL/Levels.ixl",
                  "<ImportFormat><FileSpecification>*.lev</FileSpecification><FormatType>Fixed</FormatType><Fields>"
                  "<PointName><StartColumn>1</StartColumn><Length>4</Length></PointName>"
                  "<Elevation><StartColumn>5</StartColumn><Length>8</Length></Elevation></Fields></ImportFormat>");
  test::WriteFile(Folder() + "run.lev", "BM1 101.250\nBM2  99.125\n");
  program.Expect(kChooser, [&] {
    program.Picture("import_chooser");
    EXPECT_EQ(program.Entries(ControlId{3982}), QStringList({"Levels (*.lev)"}));
    program.Expect(kFileChooser, [&] {
      program.Type(kFileName, "run.lev");
      program.Ok();
    });
    program.Expect(kLayerDialog, [&] { program.Ok(); });
    program.Expect(kSummary, [&] { program.Cancel(); });
    program.Click(ControlId{3985});
  });
  program.RunCommand(kImport);
  ASSERT_TRUE(Point("BM2"));
  EXPECT_EQ(Point("BM2")->GetElevation(), 99.125);
  EXPECT_FALSE(Point("BM2")->HasHorizontal());
}

TEST_F(ImportWizard, ReadsThePointsOfADcFile) {
  const QString record =
      QString("69KI%1%2%3%4").arg("DC1", -16).arg(100.0, 16, 'f', 3).arg(200.0, 16, 'f', 3).arg(5.0, 16, 'f', 3);
  test::WriteFile(Folder() + "control.dc", (record + "\r\n").toLatin1());
  ImportFile("DC file (*.dc)", "control.dc", [&] {
    program.Expect(kMessages, [&] {
      for (const auto& [size, suffix] : {std::pair{QSize(480, 560), "_small"}, std::pair{QSize(900, 700), ""}}) {
        program.Resize(size);
        program.Picture(QString("import_messages") + suffix);
      }
      program.Cancel();
    });
  });
  ASSERT_TRUE(Point("DC1"));
  EXPECT_EQ(Point("DC1")->GetNorthing(), 100);
  EXPECT_EQ(Point("DC1")->GetEasting(), 200);
}

// A DC point with a latitude past the pole was stored with no place at all, and one with a north and no east with half
// of one, and the import said nothing.
TEST_F(ImportWizard, ADcFileWithAPointOfNoWholePlaceIsRefusedNamingItsLine) {
  const auto field = [](double value) { return QString::number(value, 'f', 3).rightJustified(16); };
  const QString good = QString("69KI%1%2%3").arg("G1", -16).arg(field(100)).arg(field(200));
  const struct {
    const char* file;
    QString record;
    QString message;
  } cases[] = {
      {"pole.dc", QString("66KI%1%2%3").arg("N1", -16).arg(field(95.5)).arg(field(151)),
       "Line 2 of the file holds \"95.5\" where a number belongs, or one far beyond any place or value that the field "
       "can hold. Correct the file and import it again."},
      {"half.dc", QString("69KI%1%2").arg("N1", -16).arg(field(5000)),
       "Line 2 of the file gives point N1 a north without an east, an east without a north, or a latitude without a "
       "longitude, which is only half a place. Give the point both, or neither for a point of elevation alone, then "
       "import the file again."},
  };
  for (const auto& [file, record, message] : cases) {
    SCOPED_TRACE(file);
    test::WriteFile(Folder() + file, (good + "\r\n" + record + "\r\n").toLatin1());
    const QStringList shown = ImportDcFile(file, /*isRefused=*/true);
    EXPECT_TRUE(shown.contains(message)) << shown.join(" / ").toStdString();
    EXPECT_FALSE(Point("G1"));
    EXPECT_FALSE(Point("N1"));
  }
}

// A DC file in US survey feet saved with the mark of UTF-8 had its header passed over and was read in metres, 3.28
// times too far; saved as UTF-16 or with its lines ended by CR alone, it gave no point and the summary only its name.
TEST_F(ImportWizard, ADcFileIsReadInTheUnitOfItsHeaderWhateverItsMarkAndLineEnds) {
  const auto line = [](const QString& header, const QString& name) {
    return QStringList{
        QString("00NM%1%2%3").arg("", 20).arg("V10.70", -16).arg(header),
        QString("69KI%1%2%3%4").arg(name, -16).arg("1000.000", 16).arg("2000.000", 16).arg("100.000", 16),
        QString("69KI%1%2%3").arg(name + "B", -16).arg("10.000", 16).arg("20.000", 16)};
  };
  const auto latin1 = [](const QStringList& lines, const char* end) { return (lines.join(end) + end).toLatin1(); };
  const QByteArray utf16 = QStringEncoder(QStringEncoder::Utf16LE,
                                          QStringEncoder::Flag::WriteBom)(line("13  1 ", "U").join("\r\n") + "\r\n");
  const struct {
    const char* file;
    const char* name;
    QByteArray bytes;
  } read[] = {
      {"marked.dc", "M", "\xEF\xBB\xBF" + latin1(line("13  1 ", "M"), "\r\n")},
      {"unicode.dc", "U", utf16},
      {"lone.dc", "L", latin1(line("13  1 ", "L"), "\r")},
  };
  constexpr double kUsFoot = 1200.0 / 3937;
  for (const auto& [file, name, bytes] : read) {
    SCOPED_TRACE(file);
    test::WriteFile(Folder() + file, bytes);
    ImportFile("DC file (*.dc)", file, [&] { program.Expect(kMessages, [&] { program.Cancel(); }); });
    ASSERT_TRUE(Point(name));
    EXPECT_NEAR(Point(name)->GetNorthing(), 1000 * kUsFoot, 1e-9);
    EXPECT_NEAR(Point(name)->GetEasting(), 2000 * kUsFoot, 1e-9);
    EXPECT_NEAR(Point(name)->GetElevation(), 100 * kUsFoot, 1e-9);
    EXPECT_TRUE(Point(QString(name) + "B"));
  }

  // A distance flag of no other code, or left blank, is metres, as the older collectors wrote it.
  const struct {
    const char* header;
    const char* name;
  } metres[] = {{"14  1 ", "Y"}, {"1   1 ", "Z"}};
  for (const auto& [header, name] : metres) {
    SCOPED_TRACE(name);
    const QString file = QString(name) + ".dc";
    test::WriteFile(Folder() + file, latin1(line(header, name), "\r\n"));
    ImportFile("DC file (*.dc)", file, [&] { program.Expect(kMessages, [&] { program.Cancel(); }); });
    ASSERT_TRUE(Point(name));
    EXPECT_DOUBLE_EQ(Point(name)->GetNorthing(), 1000);
    EXPECT_DOUBLE_EQ(Point(name)->GetEasting(), 2000);
  }

  // Lines of no record that the import reads, as a line moved a column on leaves them.
  test::WriteFile(Folder() + "shifted.dc", latin1({" " + line("11  1 ", "S")[1]}, "\r\n"));
  EXPECT_EQ(ImportDcFile("shifted.dc", /*isRefused=*/false),
            QStringList({"File: shifted.dc", "There are no points in the file."}));
}

// A DC point of a blank name, or of zeros alone, was stored as a point without a name, told as "renamed to" itself.
TEST_F(ImportWizard, ADcPointOfNoNameThatAPointCanHaveIsNumbered) {
  QByteArray file;
  for (const char* name : {"", "000", "01"})
    file += QString("69KI%1%2%3\r\n").arg(name, -16).arg("1000.000", 16).arg("2000.000", 16).toLatin1();
  test::WriteFile(Folder() + "blank.dc", file);
  EXPECT_EQ(ImportDcFile("blank.dc", /*isRefused=*/false),
            QStringList({"File: blank.dc", "Points stored: 3", "Point \"\" renamed to 01", "Point 000 renamed to 00001",
                         "Point 01 renamed to 0101"}));
  for (const char* name : {"01", "00001", "0101"}) EXPECT_TRUE(Point(name)) << name;
  EXPECT_FALSE(Point(""));
}

// An exchange-XML file that a second document followed, as two files joined in one, or that gave a second Reductions,
// was read to the end of the first and the rest passed over without a word; a name or description holding a reference
// to the character 0 was cut there ("1&#0;X" stood for the job's point 1), and one holding an entity of the file's own
// declarations kept its name ("&pin;"); a north of "5030<b>.5</b>" was 5030.
TEST_F(ImportWizard, AnExchangeFileIsReadWholeOrRefused) {
  const QByteArray sound = test::ReadFile(test::FixturePath("converter/data/three-points.qwf"));
  const QByteArray body = sound.mid(sound.indexOf("<JOBFile"));
  const QByteArray point =
      "<Point><Name>9</Name><Code/><Grid><North>1</North><East>2</East><Elevation>3</Elevation>"
      "</Grid></Point>";
  QByteArray joined = sound + body;
  joined.replace(joined.lastIndexOf("<Name>1</Name>"), 14, "<Name>9</Name>");
  QByteArray twice = sound;
  twice.replace("</Reductions>", "</Reductions><Reductions>" + point + "</Reductions>");
  QByteArray nul = sound;
  nul.replace("<Name>2</Name>", "<Name>2&#x0;X</Name>");
  QByteArray entity = sound;
  entity.replace("<JOBFile", "<!DOCTYPE JOBFile [<!ENTITY pin \"Iron pin\">]>\n<JOBFile");
  entity.replace(">Iron pin<", ">&pin;<");
  QByteArray wide = entity;
  wide.replace("pin", "p\xc3\xafn");
  const struct {
    const char* file;
    QByteArray bytes;
    const char* reason;
  } refused[] = {
      {"joined.qwf", joined, "QWF Loading Error line: 78 More than one root element"},
      {"twice.qwf", twice, "The QWF file has more than one Reductions element!"},
      {"nul.qwf", nul, "QWF Loading Error line: 18 Reference to the character 0, which XML does not allow"},
      {"entity.qwf", entity, "QWF Loading Error line: 10 Reference to the entity &pin;, which is not read"},
      {"wide.qwf", wide, "QWF Loading Error line: 10 Reference to the entity &p\xc3\xafn;, which is not read"},
  };
  const auto import = [&](const char* file, const test::Surveyor::Script& after) {
    program.Expect(kChooser, [&] {
      program.Choose(kMethods, "Exchange-XML job (*.qwf)");
      program.Expect(kFileChooser, [&] {
        program.Type(kFileName, file);
        program.Ok();
      });
      after();
      program.Click(kChooseFile);
    });
    program.RunCommand(kImport);
  };
  const int points = GetJobDocument()->GetPointDatabase().GetCount();
  for (const auto& [file, bytes, reason] : refused) {
    SCOPED_TRACE(file);
    test::WriteFile(Folder() + file, bytes);
    import(file, [&] {
      program.ExpectMessage(QString("The exchange-XML file could not be converted.\n\n") + reason);
      program.ExpectMessage(TextId{3385});
    });
    EXPECT_EQ(GetJobDocument()->GetPointDatabase().GetCount(), points);
  }

  // Elements may lie inside it as deep as the file is long.
  constexpr int kDepth = 200'000;
  QByteArray parted = sound;
  parted.replace("<North>5030.0000</North>", "<North>5030<b>.5</b></North>");
  // XML reads no reference inside a comment, a CDATA section or a processing instruction.
  parted.replace("<JOBFile", "<!-- &copy; Field office --><?note &pin;?>\n<JOBFile");
  parted.replace(">Iron pin<", "><![CDATA[Pin &pin; ]]>set<");
  parted.replace("<North>5000.0000</North>", "<North>" + QByteArray("<i>").repeated(kDepth) + "4999.5" +
                                                 QByteArray("</i>").repeated(kDepth) + "</North>");
  for (const char* name : {"1", "2", "3"}) parted.replace(QByteArray("<Name>") + name, QByteArray("<Name>Q") + name);
  test::WriteFile(Folder() + "parted.qwf", parted);
  import("parted.qwf", [&] { program.Expect(kMessages, [&] { program.Cancel(); }); });
  ASSERT_TRUE(Point("Q2"));
  EXPECT_EQ(Point("Q2")->GetNorthing(), 5030.5);
  ASSERT_TRUE(Point("Q1"));
  EXPECT_EQ(Point("Q1")->GetNorthing(), 4999.5);
  EXPECT_EQ(Point("Q1")->GetDescription(), "Pin &pin; set");
}

// Another program writes the WGS84 element it has nothing for with its values empty: the point came into the job with
// no position at all, its grid coordinates passed over.
TEST_F(ImportWizard, AnExchangeFilePointWhoseWgs84HoldsNothingIsPlacedByItsGrid) {
  QByteArray file = test::ReadFile(test::FixturePath("converter/data/three-points.qwf"));
  file.replace("<Classification>Normal</Classification>",
               "<Classification>Normal</Classification><WGS84><Latitude></Latitude><Longitude></Longitude>"
               "<Height></Height></WGS84>");
  for (const char* name : {"1", "2", "3"}) file.replace(QByteArray("<Name>") + name, QByteArray("<Name>Q") + name);
  test::WriteFile(Folder() + "office.qwf", file);
  program.Expect(kChooser, [&] {
    program.Choose(kMethods, "Exchange-XML job (*.qwf)");
    program.Expect(kFileChooser, [&] {
      program.Type(kFileName, "office.qwf");
      program.Ok();
    });
    program.Expect(kMessages, [&] { program.Cancel(); });
    program.Click(kChooseFile);
  });
  program.RunCommand(kImport);
  ASSERT_TRUE(Point("Q2"));
  EXPECT_EQ(Point("Q2")->GetNorthing(), 5030);
  EXPECT_EQ(Point("Q2")->GetEasting(), 1040);
  EXPECT_EQ(Point("Q2")->GetElevation(), 101.25);
}

// A point given by a latitude and longitude of the local site comes into a job that has no site to place it by: it was
// stored without a place and only counted, as if it stood on the map.
TEST_F(ImportWizard, AnExchangeFilePointOfTheLocalSiteThatTheJobCannotPlaceIsNamed) {
  QByteArray file = test::ReadFile(test::FixturePath("converter/data/three-points.qwf"));
  const QByteArray grid =
      "<Grid>\r\n\t\t\t\t<North>5030.0000</North>\r\n\t\t\t\t<East>1040.0000</East>\r\n"
      "\t\t\t\t<Elevation>101.2500</Elevation>\r\n\t\t\t</Grid>";
  file.replace(grid, "<Local><Latitude>45.5</Latitude><Longitude>7.25</Longitude><Height>300</Height></Local>");
  for (const char* name : {"1", "2", "3"}) file.replace(QByteArray("<Name>") + name, QByteArray("<Name>Q") + name);
  ASSERT_TRUE(file.contains("<Local>"));
  test::WriteFile(Folder() + "office.qwf", file);
  const QStringList shown = MergeJob("Exchange-XML job (*.qwf)", "office.qwf");
  ASSERT_TRUE(Point("Q2"));
  EXPECT_FALSE(Point("Q2")->HasHorizontal());
  EXPECT_TRUE(Point("Q1")->HasHorizontal());
  EXPECT_EQ(shown, QStringList({"File: office.qwf", "Points stored: 3",
                                FormatResourceStringValue(TextId{9981}, QString("Q2"))}));
}

// A job on a card whose point damage parted from its position, or from the record that placed it, or whose position it
// turned into no number, stopped the merge at that point, with the points before it in the job and "could not import"
// said, or took the point without a place or at none on the earth; one whose line damage left of no kind stopped it
// with every point in and no line. The point, and a line through it, or the line is left out and named, and the rest
// comes in.
TEST_F(ImportWizard, ACardJobDamagedInAPointMergesTheRestAndNamesWhatIsLeftOut) {
  static constexpr double kNorthOfC2 = 2002.75;
  // The bytes of the record of the type that holds north of C2.
  const auto recordOfC2 = [](const QByteArray& bytes, RecordType type) -> qsizetype {
    const QByteArray north(reinterpret_cast<const char*>(&kNorthOfC2), sizeof kNorthOfC2);
    for (const qsizetype start : test::RecordStarts(bytes)) {
      const std::optional<RecordHead> head = DecodeRecordHead(QByteArrayView(bytes).sliced(start));
      if (head->type == type && bytes.mid(start, head->GetRecordSize()).contains(north)) return start;
    }
    return -1;
  };
  const auto northAs = [&](double value) {
    return [=](QByteArray& bytes) {
      const qsizetype reduction = recordOfC2(bytes, RecordType::PointReduction);
      ASSERT_GT(reduction, 0);
      const qsizetype at = bytes.indexOf(QByteArrayView(reinterpret_cast<const char*>(&kNorthOfC2), 8), reduction);
      std::memcpy(bytes.data() + at, &value, sizeof value);
    };
  };
  // The top byte of a record number, as a flipped bit there gives a number that no record has.
  const auto renumbered = [&](RecordType type, qsizetype field) {
    return [=](QByteArray& bytes) {
      const qsizetype start = recordOfC2(bytes, type);
      ASSERT_GT(start, 0);
      bytes[start + field + 3] = char(bytes[start + field + 3] ^ 0x40);
    };
  };
  // After the north, east and elevation, and the point's flags.
  constexpr qsizetype kHorizontalSourceField = RecordHead::kSize + 3 * 8 + 2;
  // The first span of line Fence, whose flags give its kind, follows the name's length and letters, the start station,
  // the start point, the layer and the count of spans.
  const auto fenceOfNoKind = [](QByteArray& bytes) {
    const QString name = "Fence";
    const QByteArray letters(reinterpret_cast<const char*>(name.utf16()), 2 * name.size());
    const qsizetype at = bytes.indexOf(letters);
    ASSERT_GT(at, 0);
    constexpr qsizetype kAfterTheName = 8 + 4 + 4 + 4;
    std::memset(bytes.data() + at + letters.size() + kAfterTheName, 0, 4);
  };
  const struct {
    const char* damage;
    std::function<void(QByteArray&)> make;
    bool leavesOutC2;
  } cases[] = {
      {"its position record numbered anew", renumbered(RecordType::PointReduction, RecordHead::kNumberOffset), true},
      {"its key-in numbered anew", renumbered(RecordType::PointReduction, kHorizontalSourceField), true},
      {"its north no number", northAs(std::numeric_limits<double>::quiet_NaN()), true},
      {"its north infinite", northAs(-std::numeric_limits<double>::infinity()), true},
      {"its north off the earth", northAs(8e181), true},
      {"a span of its line of no kind", fenceOfNoKind, false},
  };
  const QString pointsLeftOut =
      "These points are left out, as their records in the job file do not hold together, as damage leaves them: C2. "
      "Check the file, and key each in where its place is known.";
  int job = 0;
  for (const auto& [damage, make, leavesOutC2] : cases) {
    SCOPED_TRACE(damage);
    program.StartWithNewJob(QString("Card %1").arg(++job));
    for (const auto& [name, place] :
         {std::pair{"C1", CLocation{1001, 2001, 31}}, std::pair{"C2", CLocation{1002, kNorthOfC2, 32}},
          std::pair{"C3", CLocation{1003, 2003, 33}}}) {
      CNewKeyinPoint point(*GetJobDocument(), name, {}, place);
      ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(point));
    }
    ASSERT_TRUE(test::StoreLine(*GetJobDocument(), "Fence", {"C2", "C3"}));
    ASSERT_TRUE(test::StoreLine(*GetJobDocument(), "Kerb", {"C1", "C3"}));
    const QString card = GetJobDocument()->GetJobFilePath();
    program.StartWithNewJob(QString("Office %1").arg(job));
    QByteArray bytes = test::ReadFile(card);
    make(bytes);
    test::WriteFile(card, bytes);

    const QStringList shown = MergeCard(card);
    EXPECT_EQ(shown.contains(pointsLeftOut), leavesOutC2) << shown.join(" / ").toStdString();
    EXPECT_TRUE(
        shown.contains("These lines are left out, as a point or the layer of each was not taken from the job "
                       "file, or damage left one that cannot be drawn: Fence."))
        << shown.join(" / ").toStdString();
    for (const bool reopened : {false, true}) {
      if (reopened) ASSERT_TRUE(JobLifeCycle(*GetJobDocument()).OpenJob(GetJobDocument()->GetJobFilePath()));
      ASSERT_TRUE(Point("C1") && Point("C3"));
      EXPECT_EQ(Point("C2") == nullptr, leavesOutC2);
      EXPECT_FALSE(test::FindLine(*GetJobDocument(), "Fence"));
      test::ExpectLine(*GetJobDocument(), "Kerb", {"C1", "C3"}, {{1001, 2001, 31}, {1003, 2003, 33}});
    }
  }
}

// A sound card, with a benchmark of elevation alone and a point at a northing far south on its grid, merges whole: no
// point or line is named as left out.
TEST_F(ImportWizard, ASoundCardJobMergesEveryPointAndLine) {
  program.StartWithNewJob("Card");
  CNewKeyinPoint south(*GetJobDocument(), "S1", {}, {500000.5, 9999000.125, 12});
  CNewKeyinPoint next(*GetJobDocument(), "S2", {}, {500010.75, 9999010.25, 13});
  CNewVerticalKeyinPoint benchmark(*GetJobDocument(), "BM1", {}, 101.234);
  ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(south) &&
              JobPointStore(*GetJobDocument()).StoreKeyinPoint(next) &&
              JobPointStore(*GetJobDocument()).StoreVerticalKeyinPoint(benchmark));
  ASSERT_TRUE(test::StoreLine(*GetJobDocument(), "Fence", {"S1", "S2"}));
  const QString card = GetJobDocument()->GetJobFilePath();
  program.StartWithNewJob("Office");

  const QStringList shown = MergeCard(card);
  EXPECT_FALSE(shown.join('\n').contains("left out")) << shown.join('\n').toStdString();
  for (const bool reopened : {false, true}) {
    if (reopened) ASSERT_TRUE(JobLifeCycle(*GetJobDocument()).OpenJob(GetJobDocument()->GetJobFilePath()));
    test::ExpectLine(*GetJobDocument(), "Fence", {"S1", "S2"},
                     {{500000.5, 9999000.125, 12}, {500010.75, 9999010.25, 13}});
    const CPointRecord* level = Point("BM1");
    ASSERT_TRUE(level);
    EXPECT_FALSE(level->HasHorizontal());
    EXPECT_NEAR(level->GetElevation(), 101.234, 1e-9);
  }
}

// An overwritten point keeps its place in the lines through it, which then run through its new position, in the job
// and in the job file; a point skipped or stored under another name leaves them as they were.
TEST_F(ImportWizard, TheLinesThroughAnOverwrittenPointFollowItsNewPosition) {
  const struct {
    ControlId answer;
    CLocation vertex;
  } cases[] = {{kOverwrite, {300, 400, 5}}, {kSkip, {100, 200, 1}}, {kRename, {100, 200, 1}}};
  for (const auto& [answer, vertex] : cases) {
    SCOPED_TRACE(static_cast<int>(answer));
    program.StartWithNewJob(QString("Kerbs %1").arg(static_cast<int>(answer)));
    CNewKeyinPoint first(*GetJobDocument(), "20", {}, {100, 200, 1});
    CNewKeyinPoint second(*GetJobDocument(), "21", {}, {150, 250, 2});
    ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(first) &&
                JobPointStore(*GetJobDocument()).StoreKeyinPoint(second));
    ASSERT_TRUE(test::StoreLine(*GetJobDocument(), "Kerb", {"20", "21"}));
    test::WriteFile(Folder() + "office.csv", "20,400,300,5\n");
    ImportGridCsv("office.csv", answer);
    test::ExpectLine(*GetJobDocument(), "Kerb", {"20", "21"}, {vertex, {150, 250, 2}});
    ASSERT_TRUE(JobLifeCycle(*GetJobDocument()).OpenJob(GetJobDocument()->GetJobFilePath()));
    test::ExpectLine(*GetJobDocument(), "Kerb", {"20", "21"}, {vertex, {150, 250, 2}});
  }
}

// An overwritten point is the same mark: its pictures, with their notes, stay with it in the job and after reopening.
// Its old records are the replaced point's history and are not filed twice.
TEST_F(ImportWizard, AnOverwrittenPointKeepsItsPictures) {
  CCorvaneDoc& job = *GetJobDocument();
  CNewKeyinPoint gate(job, "20", {}, {100, 200, 1});
  ASSERT_TRUE(JobPointStore(job).StoreKeyinPoint(gate));
  const CPicture_Property hinge{PictureNamingKind::JobAndMarker, PictureState::New, "20", "Hinge", "Hinge side"};
  ASSERT_TRUE(JobPictures(job).StorePictureProperty(hinge, "20", Point("20")->GetMetaDataId(), /*writeNotes=*/true));
  const CDbId oldPoint = Point("20")->GetMetaDataId();
  const QString file = job.GetPictureDatabase().GetPictureFileName(hinge.namingKind, hinge.pictureName);
  const PictureNotes taken = job.GetPictureNotes("20", file);
  ASSERT_FALSE(taken.note.isEmpty());

  test::WriteFile(Folder() + "office.csv", "20,400,300,5\n");
  ImportGridCsv("office.csv", kOverwrite);
  const auto expectPictureWithNewPoint = [&] {
    ASSERT_TRUE(Point("20"));
    EXPECT_NE(Point("20")->GetMetaDataId(), oldPoint);
    EXPECT_EQ(Point("20")->GetNorthing(), 400);
    ASSERT_EQ(job.GetPictureDatabase().Pictures().size(), 1U);
    EXPECT_TRUE(job.GetPictureDatabase().Find("Hinge", "20"));
    const CSurveyFileRecordExternalFile* record = job.FindPictureFileRecord("20", file);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->m_linkedRecord, Point("20")->GetMetaDataId());
    const PictureNotes notes = job.GetPictureNotes("20", file);
    EXPECT_EQ(notes.note, taken.note);
    EXPECT_EQ(notes.description, "Hinge side");
    EXPECT_EQ(Point("20")->GetPictures().m_entries.size(), 1U);
  };
  expectPictureWithNewPoint();
  ASSERT_TRUE(JobLifeCycle(job).OpenJob(job.GetJobFilePath()));
  expectPictureWithNewPoint();
}

// Leaving the wizard or the question about a name that the job has is the surveyor's choice, not a failed import:
// the chooser closes with no message.
TEST_F(ImportWizard, ACancelledImportSaysNothingOfAFailure) {
  test::WriteFile(Folder() + "fit.csv", "7,2,3,4,Pin\n");
  Import("CSV file (*.csv)", "fit.csv", [&] { program.Cancel(); });
  EXPECT_FALSE(Point("7"));

  const QString record =
      QString("69KI%1%2%3%4").arg("1", -16).arg(100.0, 16, 'f', 3).arg(200.0, 16, 'f', 3).arg(5.0, 16, 'f', 3);
  test::WriteFile(Folder() + "moved.dc", (record + "\r\n").toLatin1());
  ASSERT_TRUE(Point("1"));
  const CLocation before = Point("1")->GetGridLocation();
  ImportFile("DC file (*.dc)", "moved.dc", [&] { program.Expect(kExistingPoint, [&] { program.Cancel(); }); });
  EXPECT_EQ(Point("1")->GetGridLocation().y, before.y);
}

// A copy cut short inside its last point imported the points before it and said nothing of the one that it lost.
// One line of attributes among the first lines widened the columns that the wizard counts, and a later line that a
// thousands separator parted was stored at a north of 5 and an east of 30.5.
TEST_F(ImportWizard, ALinePartedAtItsThousandsAfterALineOfAttributesIsSkippedAndNamed) {
  QByteArray file;
  for (int point = 1; point <= 9; ++point)
    file += "K" + QByteArray::number(point) + ",500" + QByteArray::number(point) + ",6000,100.000,kerb\n";
  file += "K10,5010,6010,100.000,tree,height,5\nK11,5,030.5,6030,100.000,kerb\nK12,5040,6040,100.000,kerb\n";
  test::WriteFile(Folder() + "attributes.csv", file);
  const QStringList summary = ImportGridCsvSummary("attributes.csv");
  EXPECT_THAT(summary, testing::Contains(framework::FormatResourceStringValue(TextId{9783}, 11, 6)));
  EXPECT_FALSE(Point("K11"));
  ASSERT_TRUE(Point("K12"));
  EXPECT_NEAR(Point("K12")->GetNorthing(), 5040, 1e-9);
}

// Older collectors, and a copy made in text mode, end a file with the end-of-file mark: right after the last point it
// was read as a control character of its description, and the point was skipped; after the last line, as a line of
// no point.
TEST_F(ImportWizard, TheEndOfFileMarkOfAnOlderCollectorIsNoPartOfTheLastLine) {
  for (const QByteArray& end : {QByteArray("\x1A"), QByteArray("\r\n\x1A"), QByteArray("\r\n\x1A\x1A\r\n")}) {
    SCOPED_TRACE(end.toHex().toStdString());
    test::WriteFile(Folder() + "old.csv", "E1,5000,6000,100,kerb\r\nE2,5010,6010,101,gate" + end);
    EXPECT_EQ(ImportGridCsvSummary("old.csv"), QStringList({"File: old.csv", "Points stored: 2"}));
    ASSERT_TRUE(Point("E2"));
    EXPECT_EQ(Point("E2")->GetDescription(), "gate");
    for (const char* name : {"E1", "E2"}) ASSERT_TRUE(GetJobDocument()->DeletePoint(Point(name)));
  }
}

// Where most of the first lines carry attributes, a line parted at its thousands without them, or one without its
// description, holds no more columns than the usual lines and was stored at a north of 5 and an east of 30.5. Read as
// it stands, such a line puts its elevation where the first lines hold their codes.
TEST_F(ImportWizard, ALinePartedAtItsThousandsThatLacksItsAttributesOrItsCodeIsSkippedAndNamed) {
  QByteArray file;
  for (int point = 1; point <= 10; ++point) {
    file += "K" + QByteArray::number(point) + ",500" + QByteArray::number(point) + ".5,6000.5,100.000,";
    file += point <= 7 ? "tree,height,5\n" : "kerb\n";
  }
  file += "K11,5,030.5,6030.5,100.000,kerb\nK12,5,040,6040,100.000\nK13,5040.5,6040.5,100.000,kerb\n";
  file += "K14,500,600,100,CP\n";
  test::WriteFile(Folder() + "attributes.csv", file);
  const QStringList summary = ImportGridCsvSummary("attributes.csv");
  EXPECT_THAT(summary, testing::Contains(framework::FormatResourceStringValue(TextId{9961}, 11, "100.000", 5)));
  EXPECT_THAT(summary, testing::Contains(framework::FormatResourceStringValue(TextId{9961}, 12, "100.000", 5)));
  EXPECT_FALSE(Point("K11"));
  EXPECT_FALSE(Point("K12"));
  ASSERT_TRUE(Point("K13"));
  EXPECT_NEAR(Point("K13")->GetNorthing(), 5040.5, 1e-9);
  ASSERT_TRUE(Point("K14")) << "a whole north before an east of three digits is no number parted at its thousands";
  EXPECT_NEAR(Point("K14")->GetEasting(), 600, 1e-9);
}

// A spreadsheet's whole numbers lose their decimals, and a code may be a number: "K20,500,500,100,5" in a file of
// norths near 500 and codes of letters is no north of 500,500 whose code is missing, where the line was skipped as
// parted at its thousands. A line whose joined number lies nearer the first lines' is still skipped: an east of
// 1,520.5.
TEST_F(ImportWizard, AWholeNorthNearTheFilesBeforeANumberInATextColumnIsNoNumberPartedAtItsThousands) {
  QByteArray file;
  for (int point = 1; point <= 10; ++point)
    file += "K" + QByteArray::number(point) + "," + QByteArray::number(510 + point) + ".25,1520.5,100.1,CP\n";
  file += "K20,500,500,100,5\nK21,500,600,100.5,12\nK22,515.25,1,520.5,100.5\n";
  test::WriteFile(Folder() + "numbered codes.csv", file);
  const QStringList summary = ImportGridCsvSummary("numbered codes.csv");
  EXPECT_THAT(summary, testing::Contains(framework::FormatResourceStringValue(TextId{9961}, 13, "100.5", 5)));
  EXPECT_FALSE(Point("K22"));
  for (const auto& [name, north, east, code] : {std::tuple{"K20", 500, 500, "5"}, std::tuple{"K21", 500, 600, "12"}}) {
    ASSERT_TRUE(Point(name)) << name;
    EXPECT_NEAR(Point(name)->GetNorthing(), north, 1e-9) << name;
    EXPECT_NEAR(Point(name)->GetEasting(), east, 1e-9) << name;
    EXPECT_EQ(Point(name)->GetDescription(), code) << name;
  }
}

TEST_F(ImportWizard, ALegacyCoordinateFileCutInsideAPointSaysSoInItsSummary) {
  QByteArray file = QByteArray("CVCE").leftJustified(30, '\0');
  const auto append = [&file](auto value) { file.append(reinterpret_cast<const char*>(&value), sizeof value); };
  for (const std::int32_t number : {22, -1}) append(number);
  for (const std::int32_t number : {21, 22}) {
    append(number);
    for (const double value : {3000.0 + number, 4000.0, 50.0}) append(value);
    file.append(QByteArray("Pin").leftJustified(17, '\0'));
  }
  constexpr int kRecordSize = 45;
  for (const int cut : {1, 4, 28, kRecordSize - 1}) {
    SCOPED_TRACE(cut);
    test::WriteFile(Folder() + "cut.cr5", file.first(file.size() - kRecordSize + cut));
    QStringList summary;
    program.Expect(kChooser, [&] {
      program.Choose(kMethods, "Legacy coordinate file (*.cr5)");
      program.Expect(kFileChooser, [&] {
        program.Type(kFileName, "cut.cr5");
        program.Ok();
      });
      program.Expect(kLayerDialog, [&] { program.Ok(); });
      program.Expect(DialogId{1954}, [&] { program.Ok(); });
      program.Expect(kSummary, [&] {
        summary = program.Entries(ControlId{1187});
        program.Cancel();
      });
      program.Click(kChooseFile);
    });
    program.RunCommand(kImport);
    EXPECT_EQ(summary, QStringList({"File: cut.cr5", "Points stored: 1",
                                    QString("The file ends in %1 bytes that make no whole point, as a copy cut short "
                                            "does: a point that they began is not in the job. If a point is missing, "
                                            "copy the file again from where it came and import it again.")
                                        .arg(cut)}));
    ASSERT_TRUE(Point("21"));
    EXPECT_FALSE(Point("22"));
    ASSERT_TRUE(GetJobDocument()->DeletePoint(Point("21")));
  }
}

// A file that cannot be read is said so and the chooser closes, as after any import; one that is read leaves the job
// compacted.
TEST_F(ImportWizard, ReadsALegacyCoordinateFileAndCompactsTheJobAfterIt) {
  CCorvaneDoc& job = *GetJobDocument();
  ASSERT_TRUE(job.PurgeRecord(job.AddNoteRecord(NoteType::User, QString(500, u'x'))));
  ASSERT_GT(GetJobFileStats(job).deadBytes, 0);

  // A header of 30 bytes of label, the last number and the first, then records of a number, northing, easting,
  // elevation and 17 bytes of description.
  QByteArray file = QByteArray("CVCE").leftJustified(30, '\0');
  const auto append = [&file](auto value) { file.append(reinterpret_cast<const char*>(&value), sizeof value); };
  for (const std::int32_t number : {7, 7, 7}) append(number);
  for (const double value : {3000.0, 4000.0, 50.0}) append(value);
  file.append(QByteArray("Pin").leftJustified(17, '\0'));
  test::WriteFile(Folder() + "good.cr5", file);
  test::WriteFile(Folder() + "bad.cr5", "CVCE");
  // Point 5, then a number below the first, where the import stops.
  QByteArray stops = QByteArray("CVCE").leftJustified(30, '\0');
  for (const std::int32_t number : {6, 5}) stops.append(reinterpret_cast<const char*>(&number), sizeof number);
  for (const std::int32_t number : {5, 4}) {
    stops.append(reinterpret_cast<const char*>(&number), sizeof number);
    for (const double value : {1000.0 + number, 2000.0, 50.0}) stops.append(reinterpret_cast<const char*>(&value), 8);
    stops.append(QByteArray(17, '\0'));
  }
  test::WriteFile(Folder() + "stops.cr5", stops);

  const auto importFile = [&](const QString& name, const test::Surveyor::Script& after) {
    bool chooserOpen = true;
    program.Expect(kChooser, [&] {
      program.Choose(kMethods, "Legacy coordinate file (*.cr5)");
      program.Expect(kFileChooser, [&] {
        program.Type(kFileName, name);
        program.Ok();
      });
      program.Expect(kLayerDialog, [&] { program.Ok(); });
      program.Expect(DialogId{1954}, [&] { program.Ok(); });
      after();
      program.Click(kChooseFile);
      chooserOpen = program.IsOpen(kChooser);
      if (chooserOpen) program.Cancel();
    });
    program.RunCommand(kImport);
    EXPECT_FALSE(chooserOpen) << name.toStdString();
  };
  importFile("bad.cr5", [&] { program.ExpectMessage(TextId{1974}); });
  importFile("stops.cr5", [&] {
    program.ExpectMessage(TextId{3430});
    program.ExpectMessage(TextId{1974});
  });
  // The point before the stop stays, and the job is brought in line after it as after any import.
  EXPECT_TRUE(Point("5"));
  EXPECT_EQ(GetJobFileStats(job).deadBytes, 0);
  importFile("good.cr5", [&] { program.Expect(kSummary, [&] { program.Cancel(); }); });

  ASSERT_TRUE(Point("7"));
  EXPECT_EQ(Point("7")->GetNorthing(), 3000);
  EXPECT_EQ(Point("7")->GetEasting(), 4000);
  EXPECT_EQ(GetJobFileStats(job).deadBytes, 0);
}

// A DC file's coordinate system held a scale of 0, an ellipsoid of no size or an origin past the pole, and the job
// took it: its points stood nowhere, or the system silently did not come. A good one is asked for and taken.
TEST_F(ImportWizard, ADcFileWhoseCoordinateSystemCannotBeIsRefusedNamingItsLine) {
  const auto field = [](double value) { return QString::number(value, 'g', 12).rightJustified(16); };
  const auto fields = [&](std::initializer_list<double> values) {
    QString text;
    for (const double value : values) text += field(value);
    return text;
  };
  const QString header = QString("00NM%1%2%3111111").arg("", 16).arg("0000").arg("V10.70", -16);
  const auto projection = [&](double latitude, double scale) {
    return "64KI3" + fields({latitude, 9, 0, 0, 500000, 0, scale, 0, 0});
  };
  const auto datum = [&](double rotation, double ppm) { return "49KI2" + fields({rotation, 0, 0, 0, 0, 0, ppm}); };
  const auto ellipsoid = [&](double a, double inverseFlattening) { return "65KI" + fields({a, inverseFlattening}); };
  const QString name = QString("C8KI1%1%2%3").arg("Trial", -32).arg("Zone 9", -32).arg("Trial datum", -32);
  const QString point = QString("69KI%1").arg("DC1", -16) + fields({5500000, 500000, 5});
  const auto file = [&](const QString& zone, const QString& shift, const QString& figure, const QString& ground) {
    QStringList lines{header, zone, shift, name, figure, point};
    if (!ground.isEmpty()) lines.insert(5, ground);
    return (lines.join("\r\n") + "\r\n").toLatin1();
  };
  const QString goodZone = projection(0, 0.9996);
  const QString goodShift = datum(0, 0);
  const QString goodFigure = ellipsoid(6378137, 298.257223563);
  const auto groundScale = [&](double scale) { return "D5KI" + fields({50, 9, 0, scale, 0, 0}); };
  const struct {
    QByteArray bytes;
    int line;
    const char* value;
  } cases[] = {
      {file(projection(0, 0), goodShift, goodFigure, {}), 2, "0"},
      {file(projection(0, -1), goodShift, goodFigure, {}), 2, "-1"},
      {file(projection(200, 0.9996), goodShift, goodFigure, {}), 2, "200"},
      {file(projection(0, std::numeric_limits<double>::quiet_NaN()), goodShift, goodFigure, {}), 2, "nan"},
      {file(goodZone, datum(400, 0), goodFigure, {}), 3, "400"},
      {file(goodZone, datum(0, -1e6), goodFigure, {}), 3, "-1000000"},
      {file(goodZone, goodShift, ellipsoid(-6378137, 298.257223563), {}), 5, "-6378137"},
      {file(goodZone, goodShift, ellipsoid(0, 298.257223563), {}), 5, "0"},
      {file(goodZone, goodShift, ellipsoid(6378137, 0.5), {}), 5, "0.5"},
      {file(goodZone, goodShift, ellipsoid(6378137, 0), {}), 5, "0"},
      {file(goodZone, goodShift, goodFigure, groundScale(0)), 6, "0"},
      // No scale field of the program takes these: every point would lie on one spot or far off the earth.
      {file(projection(0, 1e-300), goodShift, goodFigure, {}), 2, "1e-300"},
      {file(goodZone, goodShift, goodFigure, groundScale(1e-10)), 6, "1e-10"},
      {file(goodZone, goodShift, goodFigure, groundScale(1e300)), 6, "1e+300"},
  };
  CHvnProjection& engine = GetJobDocument()->GetCurrentSetup().GetProjectionEngine();
  int count = 0;
  const auto importFile = [&](const QByteArray& bytes, const test::Surveyor::Script& script) {
    const QString fileName = QString("system%1.dc").arg(++count);
    test::WriteFile(Folder() + fileName, bytes);
    ImportFile("DC file (*.dc)", fileName, script);
  };
  for (const auto& [bytes, line, value] : cases) {
    SCOPED_TRACE(bytes.toStdString());
    QStringList shown;
    importFile(bytes, [&] {
      program.Expect(kMessages, [&] {
        shown = program.Entries(ControlId{539});
        program.Cancel();
      });
      program.ExpectMessage(TextId{3385});
    });
    EXPECT_THAT(shown, testing::Contains(QString("Line %1 of the file holds \"%2\" where a number belongs, or one far "
                                                 "beyond any place or value that the field can hold. Correct the file "
                                                 "and import it again.")
                                             .arg(line)
                                             .arg(value)));
    EXPECT_FALSE(Point("DC1"));
    EXPECT_FALSE(engine.HasProjection());
  }

  importFile(file(goodZone, goodShift, goodFigure, groundScale(1)), [&] {
    program.ExpectMessage("The imported job has a coordinate system", DialogResult::Yes);
    program.Expect(kMessages, [&] { program.Cancel(); });
  });
  EXPECT_TRUE(engine.IsTransformerReady());
  ASSERT_TRUE(Point("DC1"));
  ASSERT_TRUE(Point("DC1")->HasGeodeticPosition());
  // Five and a half million metres up the central meridian at 0.9996: the meridian arc of 49.6525° on that ellipsoid.
  EXPECT_NEAR(Point("DC1")->GetLatitude() * 180 / std::numbers::pi, 49.6525, 1e-4);
  EXPECT_NEAR(Point("DC1")->GetLongitude() * 180 / std::numbers::pi, 9, 1e-9);
}

// A DC file whose coordinate system lacks the names of its zone and datum, or the record of its datum, describes a
// system that cannot be made: the import dropped it without a word, and geodetic points came without a place.
TEST_F(ImportWizard, ADcFileWhoseCoordinateSystemLacksItsNamesOrARecordIsSaidSo) {
  const auto fields = [](std::initializer_list<double> values) {
    QString text;
    for (const double value : values) text += QString::number(value, 'g', 12).rightJustified(16);
    return text;
  };
  const QString header = QString("00NM%1%2%3111111").arg("", 16).arg("0000").arg("V10.70", -16);
  const QString zone = "64KI3" + fields({0, 9, 0, 0, 500000, 0, 0.9996, 0, 0});
  const QString shift = "49KI2" + fields({0, 0, 0, 0, 0, 0, 0});
  const QString figure = "65KI" + fields({6378137, 298.257223563});
  const QString noNames = QString("C8KI1%1").arg("", 96);
  const struct {
    QStringList system;
    const char* point;
  } cases[] = {
      {{zone, shift, noNames, figure}, "DC1"},
      {{zone, shift, figure}, "DC2"},
      {{zone, QString("C8KI1%1%2%3").arg("Trial", -32).arg("Zone 9", -32).arg("Trial datum", -32), figure}, "DC3"},
  };
  int count = 0;
  for (const auto& [system, name] : cases) {
    SCOPED_TRACE(system.join('|').toStdString());
    const QString fileName = QString("nameless%1.dc").arg(++count);
    const QStringList lines =
        QStringList{header} + system + QStringList{QString("69KI%1").arg(name, -16) + fields({5500000, 500000, 5})};
    test::WriteFile(Folder() + fileName, (lines.join("\r\n") + "\r\n").toLatin1());
    QStringList shown;
    ImportFile("DC file (*.dc)", fileName, [&] {
      program.ExpectMessage(framework::FormatResourceStringValue(TextId{9782}, QString("imported job")));
      program.Expect(kMessages, [&] {
        shown = program.Entries(ControlId{539});
        program.Cancel();
      });
    });
    EXPECT_THAT(shown, testing::Contains(QString("Points stored: 1")));
    ASSERT_TRUE(Point(name));
    EXPECT_DOUBLE_EQ(Point(name)->GetGridLocation().y, 5500000) << "the grid point is kept as the file gives it";
    EXPECT_FALSE(GetJobDocument()->GetCurrentSetup().GetProjectionEngine().HasProjection());
  }
}

}  // namespace
}  // namespace corvane
