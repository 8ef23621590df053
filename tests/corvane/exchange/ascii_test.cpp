#include <numbers>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/exchange/ascii_export.h"
#include "corvane/exchange/ascii_import.h"
#include "corvane/format/format_settings.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "support/program/code_page.h"
#include "support/program/coordinate_systems.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

AsciiImportOptions GridColumns(int count = 5) {
  AsciiImportOptions options;
  options.columnCount = count;
  for (int kind = 0; kind < count; ++kind) options.columns[kind] = kind + 1;
  return options;
}

AsciiImportOptions GeodeticColumns(AsciiCoordinates coordinates) {
  AsciiImportOptions options;
  options.coordinates = coordinates;
  options.columnCount = 5;
  ColumnOf(options.columns, AsciiField::Name) = 1;
  ColumnOf(options.columns, AsciiField::Latitude) = 2;
  ColumnOf(options.columns, AsciiField::Longitude) = 3;
  ColumnOf(options.columns, AsciiField::Height) = 4;
  ColumnOf(options.columns, AsciiField::Description) = 5;
  return options;
}

ExistingPointReply Reply(ExistingPointAnswer answer, bool forAll = false) {
  return {answer, {}, forAll};
}

TEST(AsciiExport, WritesTheChosenColumnsInTheJobsUnit) {
  JobBuilder job;
  job.AddPoint("1", {2000.12345, 5000.5, 100.25}, "Fence");
  job.AddPoint("2", {2001, 5001}, "Bare");
  AsciiExportOptions options{.headerLine = true, .columns = DefaultAsciiExportColumns(AsciiCoordinates::Grid)};
  const QString path = test::WriteFile("out.txt", "Old contents");
  ASSERT_TRUE(WriteAsciiFile(job, path, options));
  EXPECT_EQ(test::ReadFile(path),
            "Name,North,East,Elevation,Description\r\n"
            "1,5000.500,2000.123,100.250,Fence\r\n"
            "2,5001.000,2001.000,,Bare\r\n");

  job.SetUnits({DistanceUnit::UsSurveyFeet});
  options = {.separator = u' ', .columns = DefaultAsciiExportColumns(AsciiCoordinates::Grid)};
  PutAsciiColumnFirst(options.columns, AsciiField::Easting, AsciiField::Northing);
  EXPECT_EQ(FormatAsciiLine(job.Point("1"), options), "1 6562.072 16405.807 328.904 Fence");

  // A folder in place of the file: nothing is written, and the surveyor is told.
  const QString folder = test::WriteFile("folder/inside.txt", "x").section('/', 0, -2);
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{3447});
  EXPECT_FALSE(WriteAsciiFile(job, folder, options));

  // A disk too full for the whole file: the one there stays as it was, and the surveyor is told.
  const QByteArray before = test::ReadFile(path);
  {
    const test::FullDisk full(before.size() / 2);
    surveyor.ExpectMessage(TextId{2491});
    EXPECT_FALSE(WriteAsciiFile(job, path, options));
  }
  EXPECT_EQ(test::ReadFile(path), before);
}

TEST(AsciiExport, WritesGeodeticPositionsAsPackedOrDecimalDegrees) {
  JobBuilder job;
  const CLocation position{-(45 + 30.0 / 60 + 1.5 / 3600) * kRadiansPerDegree, -(120 + 15.0 / 60) * kRadiansPerDegree};
  job.AddGeodeticPoint("G", position);
  AsciiExportOptions options{.coordinates = AsciiCoordinates::GeodeticDms,
                             .columns = DefaultAsciiExportColumns(AsciiCoordinates::GeodeticDms)};
  EXPECT_EQ(FormatAsciiLine(job.Point("G"), options), "G,-45.300150000,-120.150000000,,");
  options.coordinates = AsciiCoordinates::GeodeticDegrees;
  PutAsciiColumnFirst(options.columns, AsciiField::Longitude, AsciiField::Latitude);
  EXPECT_EQ(FormatAsciiLine(job.Point("G"), options), "G,-120.250000000,-45.500416667,,");
}

TEST(AsciiImport, ReadsTheFieldsOfALine) {
  JobBuilder job;
  const AsciiImportOptions grid = GridColumns();
  struct Case {
    QString line;
    bool isPoint;
    CLocation location;
    QString name;
  };
  const Case cases[] = {
      {"1,5000,2000,100,Fence", true, {2000, 5000, 100}, "1"},
      {"1,5000,2000,100", true, {2000, 5000, 100}, "1"},  // the description column is the first without a field
      {"1,5000,2000", false, {}, ""},
      {"1,5000", false, {}, ""},
      {"1,North,2000,100", false, {}, ""},
      {"1, 12.5 ,2000,,x", true, {2000, 12.5}, "1"},
      {"1,12.5m,2000,,x", false, {}, ""},  // a number followed by text is not cut short
      {"1,5000,2000,1e400", false, {}, ""},
      {"A B,1,2,3", true, {2, 1, 3}, "A_B"},
      {"A$B,1,2,3", false, {}, ""},
      {"1,2e10,2000,100", false, {}, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.line.toStdString());
    const auto point = ReadAsciiPoint(test.line, grid);
    ASSERT_EQ(point != nullptr, test.isPoint);
    if (!point) continue;
    EXPECT_THAT(point->GetGridLocation(), IsAt(test.location));
    EXPECT_EQ(point->GetName(), test.name);
  }

  // Without a description column, the elevation may be left off.
  EXPECT_THAT(ReadAsciiPoint(u"1,5000,2000", GridColumns(4))->GetGridLocation(), IsAt({2000, 5000}));

  AsciiImportOptions feet = grid;
  feet.fileUnit = 2;
  feet.missingElevation = 0;
  EXPECT_THAT(ReadAsciiPoint(u"1,3937,1200,-1", feet)->GetGridLocation(), IsAt({1200 * 0.3048006096012192, 1200}));

  // Heights below the threshold are missing too, and the sign belongs to the whole angle.
  AsciiImportOptions geodetic = GeodeticColumns(AsciiCoordinates::GeodeticDms);
  geodetic.missingElevation = 0;
  const auto point = ReadAsciiPoint(u"G,-45.3000,-120.1500,-1,Pin", geodetic);
  ASSERT_TRUE(point);
  EXPECT_THAT(point->GetGeodeticPosition(), IsAt({-45.5 * kRadiansPerDegree, -120.25 * kRadiansPerDegree}, 1e-12));
  EXPECT_FALSE(ReadAsciiPoint(u"G,91,0,1", geodetic));
  // Minutes or seconds of 60 and more are no angle, nor read as the next degree or minute.
  for (const char16_t* line :
       {u"G,45.0099,10,1", u"G,45.6000,10,1", u"G,45.0060,10,1", u"G,-45.9959,10,1", u"G,45,10.0075,1"}) {
    QString notANumber;
    EXPECT_FALSE(ReadAsciiPoint(QString::fromUtf16(line), geodetic, &notANumber))
        << QString::fromUtf16(line).toStdString();
    EXPECT_FALSE(notANumber.isEmpty());
  }
  EXPECT_THAT(
      ReadAsciiPoint(u"G,45.5959999,10.0059,1", geodetic)->GetGeodeticPosition(),
      IsAt({(45 + 59 / 60.0 + 59.999 / 3600) * kRadiansPerDegree, (10 + 59 / 3600.0) * kRadiansPerDegree, 1}, 1e-12));
  EXPECT_EQ(SplitAsciiLine("  1   2 3", u' '), QStringList({"1", "2", "3"}));
  EXPECT_EQ(SplitAsciiLine(",a,,b,", u','), QStringList({"", "a", "", "b"})) << "none after the last separator";
  EXPECT_EQ(SplitAsciiLine(" 1 ;2", u','), QStringList({" 1 ;2"}));
  EXPECT_EQ(SplitAsciiLine("", u','), QStringList());
}

TEST(AsciiImport, AFieldInQuotesIsReadWholeAndAnyOtherAsItStands) {
  const struct {
    QString line;
    QChar separator;
    QStringList fields;
  } cases[] = {
      {R"(1,"Fence, north",x)", u',', {"1", "Fence, north", "x"}},
      {R"(1,"say ""hi""",x)", u',', {"1", R"(say "hi")", "x"}},
      {R"(1,"",x,"a",)", u',', {"1", "", "x", "a"}},
      {"1\t\"a\tb\"\tc", u'\t', {"1", "a\tb", "c"}},
      {R"(  1  "two words"  3 )", u' ', {"1", "two words", "3"}},
      // A quote that does not close its field where the field ends opened none, as files written before read it.
      {R"(1,6" pipe,x)", u',', {"1", R"(6" pipe)", "x"}},
      {R"(1,"big" tree,x)", u',', {"1", R"("big" tree)", "x"}},
      {R"(1,"open,x)", u',', {"1", R"("open)", "x"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.line.toStdString());
    EXPECT_EQ(SplitAsciiLine(test.line, test.separator), test.fields);
  }
}

TEST(AsciiImport, ALineBreakInAQuotedFieldBelongsToItsLine) {
  JobBuilder job;
  const AsciiImportOptions grid = GridColumns();
  const QString path = test::WriteFile("broken.csv",
                                       "1,1,2,3,\"first\r\nsecond\"\r\n"
                                       "2,4,5,6,\"Pin\"\r\n"
                                       "3,x,1,1,\"Nail\n\"\r\n"
                                       "4,7,8,9,\"unclosed\r\n"
                                       "5,1,1,1,Peg\r\n");
  AsciiPointReader reader(grid);
  ASSERT_TRUE(reader.Open(path));
  const auto points = reader.ReadPoints(-1);
  ASSERT_EQ(points.size(), 4U);
  EXPECT_EQ(points[0]->GetDescription(), "first\r\nsecond");
  EXPECT_EQ(points[1]->GetDescription(), "Pin");
  EXPECT_EQ(points[2]->GetDescription(), "\"unclosed");
  EXPECT_EQ(points[3]->GetName(), "5");
  // Lines are counted as the file has them, quoted line breaks too.
  ASSERT_EQ(reader.LinesWithText().size(), 1U);
  EXPECT_EQ(reader.LinesWithText()[0].line, 4);
}

TEST(AsciiImport, ScansTheColumnsOfTheFirstLines) {
  const QString path = test::WriteFile("scan.txt", "Name;N;E\r\n1;10;20;x\n2;abc;;y\n");
  const auto scan = ScanAsciiColumns(path, u';', /*skipFirst=*/true).value();
  EXPECT_EQ(scan.count, 4);
  EXPECT_EQ(scan.numeric, std::vector<bool>({true, false, true, false}));
  EXPECT_EQ(ScanAsciiColumns(path, u';', /*skipFirst=*/false)->numeric.at(0), false);
}

TEST(AsciiImport, SurvivesAnExportInBothKindsOfFeet) {
  for (const DistanceUnit unit : {DistanceUnit::InternationalFeet, DistanceUnit::UsSurveyFeet}) {
    JobBuilder job;
    job.SetUnits({unit});
    job.AddPoint("1", {2000.123, 5000.456, 100.789}, "Fence");
    job.AddPoint("2", {-2001.5, -5001.25}, "Bare");
    const QString path = test::WriteFile("points.csv", {});
    ASSERT_TRUE(WriteAsciiFile(job, path, {.columns = DefaultAsciiExportColumns(AsciiCoordinates::Grid)}));

    job.StartJob("Other");
    AsciiImportOptions options = GridColumns();
    options.fileUnit = static_cast<int>(unit);
    ImportCounts counts;
    ASSERT_TRUE(ImportAsciiPoints(job, path, options, job.GetLayerDatabase().GetDefaultLayerId(), {}, counts));
    EXPECT_EQ(counts.stored, 2);
    // Three decimals of a foot.
    EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({2000.123, 5000.456, 100.789}, 0.0002));
    EXPECT_THAT(job.Point("2").GetGridLocation(), IsAt({-2001.5, -5001.25}, 0.0002));
    EXPECT_EQ(job.Point("1").GetDescription(), "Fence");
  }
}

// The import reads a file line by line, and a line of the Thai code page's "รถ" passes for UTF-8's "ö" even where
// another line of the file, "ถนน", is of the code page alone: such a file is written in UTF-8 behind its mark.
TEST(AsciiImport, SurvivesAnExportWhoseOneLinePassesForUtf8) {
  const test::CodePageOfTheProgram thai(874);
  JobBuilder job;
  job.AddPoint("1", {1, 1, 1}, QStringLiteral("\u0E16\u0E19\u0E19"));
  job.AddPoint("2", {2, 2, 2}, QStringLiteral("\u0E23\u0E16"));
  const QString path = test::WriteFile("thai.csv", {});
  ASSERT_TRUE(WriteAsciiFile(job, path, {.columns = DefaultAsciiExportColumns(AsciiCoordinates::Grid)}));

  job.StartJob("Other");
  ImportCounts counts;
  ASSERT_TRUE(ImportAsciiPoints(job, path, GridColumns(), job.GetLayerDatabase().GetDefaultLayerId(), {}, counts));
  EXPECT_EQ(job.Point("1").GetDescription(), QStringLiteral("\u0E16\u0E19\u0E19"));
  EXPECT_EQ(job.Point("2").GetDescription(), QStringLiteral("\u0E23\u0E16"));
}

TEST(AsciiImport, AsksAboutNamesThatTheJobHas) {
  JobBuilder job;
  job.AddPoint("1", {1, 1, 1}, "Pin");
  job.AddPoint("2", {2, 2, 2});
  job.AddPoint("3", {3, 3, 3});
  const QString path = test::WriteFile("names.txt",
                                       "1,1,1,1,PIN\n"  // the same point
                                       "2,9,9,9,\n"     // renamed, and all later ones too
                                       "3,9,9,9,\n"
                                       "4,9,9,9,\n"  // a new name
                                       "bad line\n");
  int questions = 0;
  const AskAboutExistingPoint ask = [&](const CPointRecord& existing, const ImportedPoint&, bool isReferenced,
                                        const QString& proposed) {
    ++questions;
    EXPECT_EQ(existing.GetName(), "2");
    EXPECT_FALSE(isReferenced);
    EXPECT_EQ(proposed, "10");
    return Reply(ExistingPointAnswer::Rename, /*forAll=*/true);
  };
  AsciiImportOptions options = GridColumns();
  options.startName = "10";
  ImportCounts counts;
  ASSERT_TRUE(ImportAsciiPoints(job, path, options, job.GetLayerDatabase().GetDefaultLayerId(), ask, counts));
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(job.PointNames(), "1 2 3 4 10 11");
  EXPECT_THAT(job.Point("11").GetGridLocation(), IsAt({9, 9, 9}));
  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt({3, 3, 3}));
  EXPECT_EQ(counts.Describe("names.txt"),
            QStringList({"File: names.txt", "Points stored: 3", "Points already in the job: 1",
                         "Points stored under a new name: 2", "Points skipped: 1",
                         "Line 5 is skipped: it lacks one of the columns that the import reads. Check the separator "
                         "and the columns chosen."}));

  // Overwriting, then a cancel that keeps what was stored.
  const QString second = test::WriteFile("second.txt", "1,7,7,7\n2,8,8,8\n3,9,9,9\n");
  std::vector<ExistingPointAnswer> answers{ExistingPointAnswer::Overwrite, ExistingPointAnswer::Cancel};
  counts = {};
  ASSERT_TRUE(ImportAsciiPoints(
      job, second, GridColumns(4), job.GetLayerDatabase().GetDefaultLayerId(),
      [&](const CPointRecord&, const ImportedPoint&, bool, const QString&) {
        const ExistingPointAnswer answer = answers.front();
        answers.erase(answers.begin());
        return Reply(answer);
      },
      counts));
  EXPECT_EQ(counts.stored, 1);
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({7, 7, 7}));
  EXPECT_THAT(job.Point("2").GetGridLocation(), IsAt({2, 2, 2}));
}

/// Lines of points named from `first` to `last`, all at one place.
QByteArray NumberedPoints(int first, int last) {
  QByteArray text;
  for (int point = first; point <= last; ++point) text += QByteArray::number(point) + ",1,2,3,Pin\n";
  return text;
}

TEST(AsciiImport, PointsWrittenTogetherReachTheJobAllOrNone) {
  // More points than are written together, then two names that the file gave shortly before, whose points are not yet
  // written when they come again: one the same point, the other at another place, which is asked about.
  JobBuilder job;
  const QString path = test::WriteFile("many.csv", NumberedPoints(1, 100) + "90,1,2,3,Pin\n99,5,5,5,Pin\n");
  int questions = 0;
  const AskAboutExistingPoint skip = [&](const CPointRecord& existing, const ImportedPoint&, bool, const QString&) {
    ++questions;
    EXPECT_EQ(existing.GetName(), "99");
    return Reply(ExistingPointAnswer::Skip);
  };
  const CDbId layer = job.GetLayerDatabase().GetDefaultLayerId();
  ImportCounts counts;
  const std::int64_t empty = job.GetJobFile().GetSize();
  ASSERT_TRUE(ImportAsciiPoints(job, path, GridColumns(), layer, skip, counts));
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(counts.stored, 100);
  EXPECT_EQ(counts.identical, 1);
  EXPECT_EQ(counts.skipped, 1);
  job.Reopen();
  EXPECT_EQ(job.GetPointDatabase().GetCount(), 100);
  EXPECT_THAT(job.Point("100").GetGridLocation(), IsAt({2, 1, 3}));

  // A disk with room for some of the next points but not all that are written together: none of them is stored,
  // neither in the job nor in its file, and the import fails, also where the disk fills before the file's last line.
  const std::int64_t full = job.GetJobFile().GetSize();
  const std::int64_t bytesPerPoint = (full - empty) / 100;
  const QString more = test::WriteFile("more.csv", NumberedPoints(101, 230));
  {
    const test::FullDisk disk(full + 10 * bytesPerPoint);
    EXPECT_FALSE(ImportAsciiPoints(job, more, GridColumns(), layer, {}, counts));
  }
  EXPECT_EQ(job.GetPointDatabase().GetCount(), 100);
  EXPECT_EQ(job.GetJobFile().GetSize(), full);
  job.Reopen();
  EXPECT_EQ(job.GetPointDatabase().GetCount(), 100);
  ASSERT_TRUE(ImportAsciiPoints(job, more, GridColumns(), layer, {}, counts));
  EXPECT_EQ(job.PointNames().split(' ').size(), 230);
}

// A cancel ends the import with the points of the lines in hand, a few at most, and stores none after them.
TEST(AsciiImport, ACancelStopsTheImportWithinAFewLines) {
  JobBuilder job;
  job.AddPoint("5", {9, 9, 9});
  const QString path = test::WriteFile("cancelled.csv", NumberedPoints(1, 400));
  test::Surveyor surveyor;
  // The surveyor presses Cancel while the question about point 5 is open.
  const AskAboutExistingPoint cancel = [&](const CPointRecord&, const ImportedPoint&, bool, const QString&) {
    surveyor.Cancel();
    return Reply(ExistingPointAnswer::Skip);
  };
  ImportCounts counts;
  ASSERT_TRUE(ImportAsciiPoints(job, path, GridColumns(), job.GetLayerDatabase().GetDefaultLayerId(), cancel, counts));
  EXPECT_GE(counts.stored, 4);
  EXPECT_LT(counts.stored, 20);
  job.Reopen();
  EXPECT_EQ(job.GetPointDatabase().GetCount(), counts.stored + 1);
  EXPECT_THAT(job.Point("4").GetGridLocation(), IsAt({2, 1, 3}));
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("20"), nullptr);
}

TEST(AsciiImport, ALineWithTextWhereANumberBelongsIsSkippedAndNamedInTheSummary) {
  JobBuilder job;
  QByteArray text = "1,5000,2000,100\n2,5000abc,2000,100\n\n3,5000,2000,100.5.1\n4,5001,2001,101\n";
  for (int line = 0; line < 6; ++line) text += "9,nan,1,1\n";
  const QString path = test::WriteFile("text.csv", text);
  ImportCounts counts;
  ASSERT_TRUE(ImportAsciiPoints(job, path, GridColumns(), job.GetLayerDatabase().GetDefaultLayerId(), {}, counts));
  EXPECT_EQ(job.PointNames(), "1 4");
  EXPECT_EQ(counts.skipped, 8);
  EXPECT_EQ(
      counts.Describe("text.csv"),
      (QStringList{
          "File: text.csv",
          "Points stored: 2",
          "Points skipped: 8",
          "Line 2 is skipped: column 2, read as North, holds \"5000abc\", which is not a number that the field can "
          "hold.",
          "Line 4 is skipped: column 4, read as Elevation, holds \"100.5.1\", which is not a number that the field can "
          "hold.",
          "Line 6 is skipped: column 2, read as North, holds \"nan\", which is not a number that the field can hold.",
          "Line 7 is skipped: column 2, read as North, holds \"nan\", which is not a number that the field can hold.",
          "Line 8 is skipped: column 2, read as North, holds \"nan\", which is not a number that the field can hold.",
          "3 more lines are skipped for a text where a number belongs.",
      }));
}

// A grid file read with the columns of a decimal-degree import left from the last one: the summary says which column
// is read as what, so that the surveyor sees that the columns, not the file, are wrong.
TEST(AsciiImport, AGridFileReadAsLatitudesSaysWhichColumnIsReadAsWhat) {
  JobBuilder job;
  const QString path = test::WriteFile("grid.csv", "1,5373000.000,512000.000,100,kerb\n");
  ImportCounts counts;
  ASSERT_TRUE(ImportAsciiPoints(job, path, GeodeticColumns(AsciiCoordinates::GeodeticDegrees),
                                job.GetLayerDatabase().GetDefaultLayerId(), {}, counts));
  EXPECT_EQ(counts.stored, 0);
  EXPECT_THAT(counts.Describe("grid.csv"), testing::Contains("Line 1 is skipped: column 2, read as Latitude, holds "
                                                             "\"5373000.000\", which is not a number that the field "
                                                             "can hold."));
}

// The value that files write for none leaves a point without an elevation, but a point without a north or an east has
// no place: it was taken with half of one.
TEST(AsciiImport, ACoordinateFarBeyondTheEarthIsSkippedAndNamedWhileTheUnsetValueStaysNoElevation) {
  JobBuilder job;
  const QString path =
      test::WriteFile("far.csv",
                      "1,5000,2000,-100000000\n2,-1e308,2000,100\n3,5000,2000,-9.99e27\n4,5001,2001,101\n5,1e11,0,0\n"
                      "6,-9.99e27,2000,100\n7,5000,-9.99E+27,100\n");
  ImportCounts counts;
  ASSERT_TRUE(ImportAsciiPoints(job, path, GridColumns(), job.GetLayerDatabase().GetDefaultLayerId(), {}, counts));
  EXPECT_EQ(job.PointNames(), "3 4");
  EXPECT_FALSE(IsSet(job.Point("3").GetGridLocation().z));
  EXPECT_EQ(
      counts.Describe("far.csv"),
      (QStringList{
          "File: far.csv",
          "Points stored: 2",
          "Points skipped: 5",
          "Line 1 is skipped: column 4, read as Elevation, holds \"-100000000\", which is not a number that the field "
          "can hold.",
          "Line 2 is skipped: column 2, read as North, holds \"-1e308\", which is not a number that the field can "
          "hold.",
          "Line 5 is skipped: column 2, read as North, holds \"1e11\", which is not a number that the field can hold.",
          "Line 6 is skipped: column 2, read as North, holds \"-9.99e27\", which is not a number that the field can "
          "hold.",
          "Line 7 is skipped: column 3, read as East, holds \"-9.99E+27\", which is not a number that the field can "
          "hold.",
      }));
}

TEST(AsciiImport, ALineThatLacksAColumnIsNamedInTheSummaryToo) {
  JobBuilder job;
  // Written with another separator, the line is one field; one more misses its easting, one a northing.
  const QString path = test::WriteFile("short.csv", "1,5000,2000,100\n3020;1698530.00;3140830.00\n4,x,1,1\n5,6\n");
  ImportCounts counts;
  ASSERT_TRUE(ImportAsciiPoints(job, path, GridColumns(), job.GetLayerDatabase().GetDefaultLayerId(), {}, counts));
  EXPECT_EQ(job.PointNames(), "1");
  EXPECT_THAT(
      counts.Describe("short.csv"),
      testing::IsSupersetOf(
          {"Points skipped: 3",
           "Line 2 is skipped: it lacks one of the columns that the import "
           "reads. Check the separator and the columns chosen.",
           "Line 3 is skipped: column 2, read as North, holds \"x\", which is not a number that the field can hold.",
           "Line 4 is skipped: it lacks one of the columns that the import "
           "reads. Check the separator and the columns chosen."}));
}

// A line that has all its columns but leaves a north or an east empty, as the text export writes a benchmark of an
// elevation alone, was said to lack a column, which sent the surveyor to the separator and the columns chosen.
TEST(AsciiImport, ALineThatLeavesAColumnEmptyIsNamedByThatColumn) {
  JobBuilder job;
  const QString path = test::WriteFile("empty.csv", "1,5000,2000,100\n2,,2000,100\n3,5000,,100\nBM4,,,101.5\n5,6\n");
  ImportCounts counts;
  ASSERT_TRUE(ImportAsciiPoints(job, path, GridColumns(4), job.GetLayerDatabase().GetDefaultLayerId(), {}, counts));
  EXPECT_EQ(job.PointNames(), "1");
  EXPECT_THAT(counts.Describe("empty.csv"),
              testing::IsSupersetOf({
                  "Line 2 is skipped: column 2, read as North, is empty, and a point needs it there. Fill it in, or "
                  "check the columns chosen.",
                  "Line 3 is skipped: column 3, read as East, is empty, and a point needs it there. Fill it in, or "
                  "check the columns chosen.",
                  "Line 4 is skipped: column 2, read as North, is empty, and a point needs it there. Fill it in, or "
                  "check the columns chosen.",
                  "Line 5 is skipped: it lacks one of the columns that the import reads. Check the separator and the "
                  "columns chosen.",
              }));
}

// A line whose name no point can have has all its columns: the summary names the name, where it said that the line
// lacked a column and sent the surveyor to the separator.
TEST(AsciiImport, ALineWithANameThatNoPointCanHaveIsSkippedAndItsNameGiven) {
  JobBuilder job;
  const QString path = test::WriteFile("names.csv",
                                       "1,5000,2000,100\n"
                                       "P\x01Q,5000,2000,100\n"
                                       "0,5000,2000,100\n"
                                       "A[1],5000,2000,100\n"
                                       "123456789012345678901234567890123,5000,2000,100\n"
                                       ",5000,2000,100\n"
                                       "7,5001,2001,101\n");
  ImportCounts counts;
  ASSERT_TRUE(ImportAsciiPoints(job, path, GridColumns(), job.GetLayerDatabase().GetDefaultLayerId(), {}, counts));
  EXPECT_EQ(job.PointNames(), "1 7");
  const auto named = [](int line, const char* name) {
    return QString(
               "Line %1 is skipped: column 1 holds the name \"%2\", which no point can have. A point name has 1 "
               "to 32 characters, not only zeros, without any of $ % & [ \\ ] { } or control characters.")
        .arg(line)
        .arg(name);
  };
  EXPECT_EQ(counts.Describe("names.csv"),
            (QStringList{"File: names.csv", "Points stored: 2", "Points skipped: 5", named(2, "P\x01Q"), named(3, "0"),
                         named(4, "A[1]"), named(5, "123456789012345678901234567890123"),
                         "Line 6 is skipped: column 1, read as Name, is empty, and a point needs it there. Fill it in, "
                         "or check the columns chosen."}));
}

// A description holding a NUL, an escape or another control character would be stored as it stands and sent on to
// every screen and export; the line is skipped and said to be, as a bad number is, and the job keeps the others.
TEST(AsciiImport, ALineWhoseDescriptionHoldsAControlCharacterIsSkippedAndSaid) {
  JobBuilder job;
  QByteArray nul("2,5001,2001,101,Pe_g\n");
  nul[nul.indexOf('_')] = '\0';
  const QString path = test::WriteFile("described.csv", QByteArray("1,5000,2000,100,Peg\tkerb\n") + nul +
                                                            "3,5002,2002,102,\x1b[31mRed\n"
                                                            "4,5003,2003,103,Bell\x07\n"
                                                            "5,5004,2004,104,\"Nail\r\nin kerb\"\n"
                                                            "6,5005,2005,105,\xb0\n");
  ImportCounts counts;
  ASSERT_TRUE(ImportAsciiPoints(job, path, GridColumns(), job.GetLayerDatabase().GetDefaultLayerId(), {}, counts));
  EXPECT_EQ(job.PointNames(), "1 5 6");
  EXPECT_EQ(job.Point("1").GetDescription(), "Peg\tkerb");
  EXPECT_EQ(job.Point("5").GetDescription(), "Nail\r\nin kerb");
  EXPECT_EQ(job.Point("6").GetDescription(), QString(u'\u00b0'));
  const auto said = [](int line) {
    return QString(
               "Line %1 is skipped: the description in column 5 holds a control character, such as a NUL or an "
               "escape, which a description cannot hold. Delete the character from the file, then import it again.")
        .arg(line);
  };
  EXPECT_EQ(counts.Describe("described.csv"),
            (QStringList{"File: described.csv", "Points stored: 3", "Points skipped: 3", said(2), said(3), said(4)}));
}

TEST(AsciiImport, NamesPointsFromTheStartName) {
  JobBuilder job;
  job.AddPoint("100", {1, 1});
  const QString path = test::WriteFile("auto.txt", "N,E\n5,6\n7,8\n");
  AsciiImportOptions options;
  options.columnCount = 2;
  ColumnOf(options.columns, AsciiField::Northing) = 1;
  ColumnOf(options.columns, AsciiField::Easting) = 2;
  options.automaticNames = true;
  options.startName = "100";
  options.skipFirstLine = true;
  ImportCounts counts;
  ASSERT_TRUE(ImportAsciiPoints(job, path, options, job.GetLayerDatabase().GetDefaultLayerId(), {}, counts));
  EXPECT_EQ(job.PointNames(), "100 101 102");
  EXPECT_THAT(job.Point("102").GetGridLocation(), IsAt({8, 7}));
  EXPECT_EQ(counts.skipped, 0);
}

/// North, east and a description, each point named by number from 1.
AsciiImportOptions NumberedNorthEastDescription() {
  AsciiImportOptions options;
  options.columnCount = 3;
  ColumnOf(options.columns, AsciiField::Northing) = 1;
  ColumnOf(options.columns, AsciiField::Easting) = 2;
  ColumnOf(options.columns, AsciiField::Description) = 3;
  options.automaticNames = true;
  options.startName = "1";
  return options;
}

TEST(AsciiImport, AFileSavedWithTheUtf8MarkKeepsItsFirstPointAndItsLetters) {
  JobBuilder job;
  const QString path = test::WriteFile("marked.csv",
                                       "\xEF\xBB\xBF"
                                       "5,6,M\xC3\xBChle\r\n7,8,Weg\r\n");
  const AsciiImportOptions options = NumberedNorthEastDescription();
  ImportCounts counts;
  ASSERT_TRUE(ImportAsciiPoints(job, path, options, job.GetLayerDatabase().GetDefaultLayerId(), {}, counts));
  EXPECT_EQ(counts.skipped, 0);
  EXPECT_EQ(job.PointNames(), "1 2");
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({6, 5}));
  EXPECT_EQ(job.Point("1").GetDescription(), u"M\u00fchle");

  // The mark before letters of the code page, as an editor may save them: the letter was read as a replacement sign.
  JobBuilder marked("Marked");
  ImportCounts markedCounts;
  ASSERT_TRUE(ImportAsciiPoints(marked,
                                test::WriteFile("latin.csv",
                                                "\xEF\xBB\xBF"
                                                "5,6,M\xFChle\r\n"),
                                options, marked.GetLayerDatabase().GetDefaultLayerId(), {}, markedCounts));
  EXPECT_EQ(marked.Point("1").GetDescription(), u"M\u00fchle");
}

// Without a mark, a file whose letters are UTF-8 was read byte by byte ("CafÃ©"), and one written in the Western code
// page lost every line with a typographic quote or a euro sign, each read as a control character.
TEST(AsciiImport, AFileWithoutAMarkIsReadAsUtf8WhenItIsAndInTheCodePageOtherwise) {
  struct Case {
    QByteArray description;
    QString read;
  };
  const Case kCases[] = {
      {"Caf\xC3\xA9 \xE2\x80\x9C"
       "A\xE2\x80\x9D",
       u"Caf\u00e9 \u201cA\u201d"_qs},
      {"Caf\xE9 \x93"
       "A\x94 \x80"
       "5",
       u"Caf\u00e9 \u201cA\u201d \u20ac5"_qs},
      {"Caf\xC3", u"Caf\u00c3"_qs},
      {"Cafe", u"Cafe"_qs},
      // A UTF-8 line that holds one letter of the code page, or one damaged byte, keeps its UTF-8 letters, where it
      // was read in the code page whole ("CafÃ©").
      {"Caf\xC3\xA9 \xE2\x80\x9C"
       "A\xE2\x80\x9D Stra\xDF"
       "e",
       u"Caf\u00e9 \u201cA\u201d Stra\u00dfe"_qs},
      {"M\xC3\xBC\xFFhle Caf\xC3\xA9", u"M\u00fc\u00ffhle Caf\u00e9"_qs},
      // A line of the code page whose capital or sharp s stands before a quote mark holds a pair that passes for
      // UTF-8: it stays of the code page.
      {"\xAB"
       "CAF\xC9\xBB \x84"
       "Fu\xDF\x93",
       u"\u00abCAF\u00c9\u00bb \u201eFu\u00df\u201c"_qs},
  };
  const AsciiImportOptions options = NumberedNorthEastDescription();
  for (const Case& test : kCases) {
    JobBuilder job;
    ImportCounts counts;
    ASSERT_TRUE(ImportAsciiPoints(job, test::WriteFile("plain.csv", "5,6,Weg\r\n7,8," + test.description + "\r\n"),
                                  options, job.GetLayerDatabase().GetDefaultLayerId(), {}, counts));
    EXPECT_EQ(counts.skipped, 0) << test.description.toStdString();
    EXPECT_EQ(job.PointNames(), "1 2");
    EXPECT_EQ(job.Point("2").GetDescription(), test.read) << test.description.toStdString();
  }
}

// A file of the Vietnamese code page writes most letters as a letter and its tone mark apart ("ờ" as "ơ" and a grave),
// and its descriptions were stored so, other than the same words typed or read from UTF-8.
TEST(AsciiImport, AFileOfTheVietnameseCodePageGivesTheLettersAsTheyAreTyped) {
  const test::CodePageOfTheProgram vietnamese(1258);
  JobBuilder job;
  ImportCounts counts;
  ASSERT_TRUE(ImportAsciiPoints(job, test::WriteFile("roads.csv", "5,6,\xD0\xFD\xF5\xCCng\r\n"),
                                NumberedNorthEastDescription(), job.GetLayerDatabase().GetDefaultLayerId(), {},
                                counts));
  EXPECT_EQ(job.Point("1").GetDescription(), QStringLiteral("\u0110\u01B0\u1EDDng"));

  // Exported again, the word is written as the code page writes it, as the file had it, where the text file turned to
  // UTF-8 behind its mark, since the code page lacks "ờ" whole.
  const QByteArray asTheFileHadIt = "\xD0\xFD\xF5\xCCng";
  const QString text = HomePath("roads.txt");
  ASSERT_TRUE(WriteAsciiFile(job, text, {.columns = DefaultAsciiExportColumns(AsciiCoordinates::Grid)}));
  EXPECT_TRUE(test::ReadFile(text).endsWith("," + asTheFileHadIt + "\r\n"))
      << test::ReadFile(text).toHex(' ').toStdString();
}

// A thousands separator in a file parted by commas gives the line one column more than the file's lines hold, and
// each value after it lands in the column beyond: "5,000.5,6000,kerb" was stored at a north of 5 and an east of 0.5.
// A line whose description goes on past a comma, or whose attributes run past the first lines' columns, is a real
// file's and keeps its point. The import counts the columns as the wizard does, from the file's first lines.
TEST(AsciiImport, ALineOfMoreColumnsIsSkippedOnlyWhereAThousandsSeparatorShiftsIt) {
  QByteArray bytes;
  for (int line = 1; line <= 11; ++line) bytes += QByteArray::number(5000 + line) + ",6000,kerb\r\n";
  bytes +=
      "5,000.5,6000,kerb\r\n5020,6020,gate,\r\n5030,6030,kerb, north side\r\n5,040,6040,kerb\r\n"
      "5050,6050,tree,height,5\r\n";
  const QString path = test::WriteFile("shifted.csv", bytes);
  AsciiImportOptions options = NumberedNorthEastDescription();
  const std::optional<AsciiColumnScan> scan = ScanAsciiColumns(path, u',', false);
  ASSERT_TRUE(scan);
  options.columnCount = scan->count;
  JobBuilder job;
  ImportCounts counts;
  ASSERT_TRUE(ImportAsciiPoints(job, path, options, job.GetLayerDatabase().GetDefaultLayerId(), {}, counts));
  EXPECT_EQ(counts.stored, 14) << "an empty column at a line's end shifts nothing";
  EXPECT_EQ(counts.skipped, 2);
  EXPECT_THAT(counts.problems, testing::Contains(framework::FormatResourceStringValue(TextId{9783}, 12, 4)));
  EXPECT_THAT(counts.problems, testing::Contains(framework::FormatResourceStringValue(TextId{9783}, 15, 4)));
  EXPECT_THAT(job.Point("12").GetGridLocation(), IsAt({6020, 5020}));
  EXPECT_THAT(job.Point("13").GetGridLocation(), IsAt({6030, 5030}));
  EXPECT_EQ(job.Point("13").GetDescription(), "kerb");
  EXPECT_THAT(job.Point("14").GetGridLocation(), IsAt({6050, 5050}));
  EXPECT_EQ(job.Point("14").GetDescription(), "tree");
}

/// The file's points imported in the columns that its first lines give, as the wizard counts them.
ImportCounts ImportWithScannedColumns(JobBuilder& job, const QString& path, AsciiImportOptions options) {
  const std::optional<AsciiColumnScan> scan = ScanAsciiColumns(path, u',', false);
  EXPECT_TRUE(scan);
  options.columnCount = scan ? scan->count : 0;
  options.usualColumnCount = scan ? scan->usual : 0;
  if (scan) options.textColumns = scan->textOnly;
  if (scan) options.columnSpans = scan->spans;
  ImportCounts counts;
  EXPECT_TRUE(ImportAsciiPoints(job, path, options, job.GetLayerDatabase().GetDefaultLayerId(), {}, counts));
  return counts;
}

// The first lines of a real file may hold one with attributes: the widest of them set the columns past which a line
// was checked, so a later line parted at its thousands, "5,030.5,6030,kerb", was stored at a north of 5 and an east of
// 30.5 without a word. The lines that most of the first lines are give the count.
TEST(AsciiImport, ALineOfAttributesAmongTheFirstLetsNoLinePartedAtItsThousandsThrough) {
  QByteArray bytes;
  for (int line = 1; line <= 9; ++line) bytes += QByteArray::number(5000 + line) + ",6000,kerb\r\n";
  bytes += "5010,6010,tree,height,5\r\n5,030.5,6030,kerb\r\n5040,6040,tree,height,7\r\n";
  const QString path = test::WriteFile("attributes.csv", bytes);
  const std::optional<AsciiColumnScan> scan = ScanAsciiColumns(path, u',', false);
  ASSERT_TRUE(scan);
  EXPECT_EQ(scan->count, 5);
  EXPECT_EQ(scan->usual, 3);
  JobBuilder job;
  const ImportCounts counts = ImportWithScannedColumns(job, path, NumberedNorthEastDescription());
  EXPECT_EQ(counts.stored, 11);
  EXPECT_EQ(counts.problems, QStringList(framework::FormatResourceStringValue(TextId{9783}, 11, 4)));
  EXPECT_THAT(job.Point("10").GetGridLocation(), IsAt({6010, 5010}));
  EXPECT_THAT(job.Point("11").GetGridLocation(), IsAt({6040, 5040}));
}

// A file saved from a spreadsheet, whose whole numbers lose their decimals, with a description on few lines: the
// control point at 500, 500 is no north of 500,500 parted at its thousands, as that reading puts its description
// "CP" in the elevation's column, where the line was skipped. A line parted at its thousands is still skipped.
TEST(AsciiImport, AWholeNorthBeforeAnEastOfThreeDigitsIsNoNumberPartedAtItsThousandsWhereItsLineSaysSo) {
  const QByteArray bytes =
      "1,500,500,100,CP\r\n2,510.25,520.5,100.1\r\n3,530.5,540.25,100.2\r\n4,550.75,560.5,100.3\r\n"
      "5,570.5,580.25,100.4\r\n6,5,600.5,600.25,100.5\r\n";
  JobBuilder job;
  const ImportCounts counts = ImportWithScannedColumns(job, test::WriteFile("spreadsheet.csv", bytes), GridColumns());
  EXPECT_EQ(counts.stored, 5);
  EXPECT_EQ(counts.problems, QStringList(framework::FormatResourceStringValue(TextId{9783}, 6, 5)));
  ASSERT_NE(job.GetPointDatabase().FindPointByName("1"), nullptr);
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({500, 500, 100}));
  EXPECT_EQ(job.Point("1").GetDescription(), "CP");
}

// A number column's value of three digits may stand before a value of its own: only a second half of three digits
// inside the columns read, or one with a fraction, is taken for a number parted at its thousands.
TEST(AsciiImport, AnElevationBeforeACodeOfThreeDigitsIsNoNumberPartedAtItsThousands) {
  AsciiImportOptions options = GridColumns(4);
  EXPECT_THAT(ReadAsciiPoint(u"12,5010,6010,101,301", options)->GetGridLocation(), IsAt({6010, 5010, 101}));
  EXPECT_EQ(ReadAsciiPoint(u"12,5010,6010,101,301.5", options), nullptr);
  EXPECT_EQ(ReadAsciiPoint(u"12,5010,6,010,101", options), nullptr);
}

// A number written with a decimal comma in a file parted by commas parts into two columns, and each value after it
// lands in the column beyond: "9,5009,5,2009,100" was stored at an east of 5 and an elevation of 2009. Whole numbers,
// also a point far from the first ones whose elevation lies nearer their easts than its own east does, and
// attributes of digits past the description, are a real file's and keep their point: a line of no more fields than
// the usual gives no sign of a number parted.
TEST(AsciiImport, ALineWhoseNumberADecimalCommaPartsIsSkippedAndNamed) {
  const struct {
    int columns;
    QByteArray line;
    std::optional<QString> problem;  // none: the line's point is stored at `location`
    CLocation location;
  } cases[] = {
      {5, "9,5009,5,2009,100,kerb", framework::FormatResourceStringValue(TextId{9952}, 9, 2, 3, QString("5009,5"))},
      {5, "9,5009,25,2009,5,100,kerb", framework::FormatResourceStringValue(TextId{9952}, 9, 2, 3, QString("5009,25"))},
      {5, "9,5009.5,2009,75,100,kerb", framework::FormatResourceStringValue(TextId{9952}, 9, 3, 4, QString("2009,75"))},
      {4, "9,5009,4500,100", std::nullopt, {4500, 5009, 100}},
      {5, "9,5009,2009,100,CP", std::nullopt, {2009, 5009, 100}},
      {5, "9,5009,2009,100,kerb,301", std::nullopt, {2009, 5009, 100}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.line.toStdString());
    QByteArray bytes;
    for (int line = 1; line <= 8; ++line) {
      bytes += QByteArray::number(line) + "," + QByteArray::number(5000 + line) + ".125," +
               QByteArray::number(2000 + line) + ".25,100.5" + (test.columns == 5 ? ",kerb\r\n" : "\r\n");
    }
    JobBuilder job;
    const ImportCounts counts = ImportWithScannedColumns(
        job, test::WriteFile("decimal.csv", bytes + test.line + "\r\n"), GridColumns(test.columns));
    if (test.problem) {
      EXPECT_EQ(counts.stored, 8);
      EXPECT_EQ(counts.problems, QStringList(*test.problem));
      EXPECT_EQ(job.GetPointDatabase().FindPointByName("9"), nullptr);
    } else {
      EXPECT_EQ(counts.stored, 9);
      EXPECT_EQ(counts.problems, QStringList());
      ASSERT_NE(job.GetPointDatabase().FindPointByName("9"), nullptr);
      EXPECT_THAT(job.Point("9").GetGridLocation(), IsAt(test.location));
    }
  }
}

// A file put together from two: a line of UTF-8 in a file with another in the code page was read in the code page
// ("CafÃ©"), and the mark of a second file that began a line made it no point.
TEST(AsciiImport, AFileJoinedFromTwoReadsEachLineAsItsOwnBytesAre) {
  const AsciiImportOptions options = NumberedNorthEastDescription();
  for (const QByteArray& bytes :
       {QByteArray("5,6,Caf\xC3\xA9\r\n7,8,Caf\xE9\r\n"), QByteArray("5,6,Caf\xE9\n7,8,Caf\xC3\xA9\n"),
        QByteArray("\xEF\xBB\xBF"
                   "5,6,Caf\xC3\xA9\r\n\xEF\xBB\xBF"
                   "7,8,Caf\xE9\r\n")}) {
    SCOPED_TRACE(bytes.toStdString());
    JobBuilder job;
    ImportCounts counts;
    ASSERT_TRUE(ImportAsciiPoints(job, test::WriteFile("joined.csv", bytes), options,
                                  job.GetLayerDatabase().GetDefaultLayerId(), {}, counts));
    EXPECT_EQ(counts.skipped, 0);
    ASSERT_EQ(job.PointNames(), "1 2");
    EXPECT_THAT(job.Point("2").GetGridLocation(), IsAt({8, 7}));
    EXPECT_EQ(job.Point("1").GetDescription(), u"Caf\u00e9");
    EXPECT_EQ(job.Point("2").GetDescription(), u"Caf\u00e9");
  }
}

// Saved as "Unicode" without the mark, every line was skipped, each read with a zero byte beside every character.
TEST(AsciiImport, AFileSavedAsUnicodeIsReadSoWithTheMarkOfItsByteOrderOrWithout) {
  const QString text = u"5,6,M\u00fchle\r\n7,8,Weg\r\n"_qs;
  QByteArray little("\xFF\xFE");
  QByteArray big("\xFE\xFF");
  // UTF-32 too, whose little-endian mark begins as UTF-16's: each character was read with a zero beside it.
  QByteArray little32("\xFF\xFE\0\0", 4);
  QByteArray big32("\0\0\xFE\xFF", 4);
  for (const QChar character : text) {
    const char16_t unit = character.unicode();
    little.append(static_cast<char>(unit & 0xFF)).append(static_cast<char>(unit >> 8));
    big.append(static_cast<char>(unit >> 8)).append(static_cast<char>(unit & 0xFF));
    little32.append(static_cast<char>(unit & 0xFF)).append(static_cast<char>(unit >> 8)).append(2, '\0');
    big32.append(2, '\0').append(static_cast<char>(unit >> 8)).append(static_cast<char>(unit & 0xFF));
  }
  const AsciiImportOptions options = NumberedNorthEastDescription();
  for (const QByteArray& bytes : {little, big, little.sliced(2), big.sliced(2), little32, big32}) {
    JobBuilder job;
    ImportCounts counts;
    ASSERT_TRUE(ImportAsciiPoints(job, test::WriteFile("unicode.csv", bytes), options,
                                  job.GetLayerDatabase().GetDefaultLayerId(), {}, counts));
    EXPECT_EQ(counts.skipped, 0);
    EXPECT_EQ(job.PointNames(), "1 2");
    EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({6, 5}));
    EXPECT_EQ(job.Point("1").GetDescription(), u"M\u00fchle");
  }
}

// A file saved with a carriage return alone at each line's end, as some older programs write it: read as one line, its
// first point took the next line's name in its description and every later point was lost without a word.
TEST(AsciiImport, AFileWhoseLinesEndInACarriageReturnAloneIsReadLineByLine) {
  JobBuilder job;
  const QString path =
      test::WriteFile("cr.csv", "1,5000,2000,100,kerb\r2,5001,2001,101,\"tree\"\r\r3,5002,2002,102,wall\r");
  ImportCounts counts;
  ASSERT_TRUE(ImportAsciiPoints(job, path, GridColumns(), job.GetLayerDatabase().GetDefaultLayerId(), {}, counts));
  EXPECT_EQ(counts.skipped, 0);
  EXPECT_EQ(job.PointNames(), "1 2 3");
  EXPECT_EQ(job.Point("1").GetDescription(), u"kerb");
  EXPECT_EQ(job.Point("2").GetDescription(), u"tree");
  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt({2002, 5002, 102}));
}

/// Each point's name with its grid and geodetic positions, which must match to the last digit.
QStringList PlacesOfPoints(const CCorvaneDoc& job) {
  QStringList places;
  const auto text = [](const CLocation& at) {
    return QString("%1 %2 %3").arg(at.x, 0, 'g', 17).arg(at.y, 0, 'g', 17).arg(at.z, 0, 'g', 17);
  };
  for (const CPointRecord* point : job.GetPointDatabase().Points()) {
    places.append(point->GetName() + ": " + text(point->GetGridLocation()) + " / " +
                  text(point->GetGeodeticPosition()));
  }
  return places;
}

TEST(AsciiImport, NewPointsArePlacedAsARecalculationOfTheWholeJobPlacesThem) {
  // A job on a projection, with a setup and a shot, into which grid and geodetic points come under new names, one
  // renamed from a name that the job has.
  StationJob job;
  job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
      static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  job.AddPoint("1", {571666.4475, 5539109.8153, 400});
  job.AddPoint("2", {571766.4475, 5539209.8153, 401});
  job.Occupy("1", "2");
  job.Shoot("3", {571700, 5539150, 402});
  const QString grid =
      test::WriteFile("grid.csv", "10,5539300,571800,405,Pin\n3,5539310,571810,406,\n11,5539320,571820,,\n");
  const QString geodetic = test::WriteFile("geodetic.csv", "20,50.0001,10.0002,450,\n21,50.0003,10.0004,,Nail\n");
  const AskAboutExistingPoint rename = [](const CPointRecord&, const ImportedPoint&, bool, const QString&) {
    return Reply(ExistingPointAnswer::Rename);
  };
  const CDbId layer = job.GetLayerDatabase().GetDefaultLayerId();
  ImportCounts counts;
  AsciiImportOptions gridOptions = GridColumns();
  gridOptions.startName = "30";
  ASSERT_TRUE(ImportAsciiPoints(job, grid, gridOptions, layer, rename, counts));
  EXPECT_EQ(counts.stored, 3);
  EXPECT_EQ(counts.renamed, 1);
  ASSERT_TRUE(
      ImportAsciiPoints(job, geodetic, GeodeticColumns(AsciiCoordinates::GeodeticDegrees), layer, rename, counts));
  EXPECT_EQ(counts.stored, 2);
  EXPECT_EQ(job.PointNames(), "1 2 3 10 11 20 21 30");
  EXPECT_THAT(job.Point("30").GetGridLocation(), IsAt({571810, 5539310, 406}));
  EXPECT_TRUE(job.Point("21").HasHorizontal());

  const QStringList imported = PlacesOfPoints(job);
  job.ReduceAllRecords();
  EXPECT_EQ(PlacesOfPoints(job), imported);
  job.Reopen();
  EXPECT_EQ(PlacesOfPoints(job), imported);
}

TEST(AsciiImport, APointThatTheSetupUsesIsSkippedOrRenamedAndAnyOtherAnswerStopsTheImport) {
  // The occupied point comes first in the file and is asked about once; the point after it is new.
  struct Case {
    ExistingPointAnswer answer;
    const char* names;
    int stored;
  };
  const Case cases[] = {{ExistingPointAnswer::Skip, "1 2 3", 1},
                        {ExistingPointAnswer::Rename, "1 2 3 4", 2},
                        {ExistingPointAnswer::Overwrite, "1 2", 0},
                        {ExistingPointAnswer::Cancel, "1 2", 0}};
  for (const Case& test : cases) {
    SCOPED_TRACE(static_cast<int>(test.answer));
    StationJob job;
    job.AddPoint("1", {100, 200, 10});
    job.AddPoint("2", {150, 250, 11});
    job.Occupy("1", "2");
    const QString path = test::WriteFile("station.csv", "1,9,9,9,\n3,5,5,5,\n");
    int questions = 0;
    const AskAboutExistingPoint ask = [&](const CPointRecord& existing, const ImportedPoint&, bool isReferenced,
                                          const QString&) {
      ++questions;
      EXPECT_EQ(existing.GetName(), "1");
      EXPECT_TRUE(isReferenced);
      return ExistingPointReply{test.answer, "4"};
    };
    ImportCounts counts;
    ASSERT_TRUE(ImportAsciiPoints(job, path, GridColumns(), job.GetLayerDatabase().GetDefaultLayerId(), ask, counts));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(job.PointNames(), test.names);
    EXPECT_EQ(counts.stored, test.stored);
    EXPECT_EQ(counts.overwritten, 0);
    EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({100, 200, 10}));
  }
}

TEST(AsciiImport, AnEarlierStationIsNeverOverwrittenNotEvenByAnOverwriteOfAll) {
  // No setup is in force, but point 10 was worked out from a setup on 1: overwriting 1 would leave it nowhere.
  StationJob job;
  job.AddPoint("1", {100, 200, 10});
  job.AddPoint("2", {150, 250, 11});
  job.Occupy("1");
  job.Shoot("10", {130, 240, 11});
  job.GetCurrentSetup().ClearStationSetup();
  const QString path = test::WriteFile("again.csv", "2,8,8,8,\n1,9,9,9,\n");
  QStringList asked;
  const AskAboutExistingPoint ask = [&](const CPointRecord& existing, const ImportedPoint&, bool isReferenced,
                                        const QString&) {
    asked.append(existing.GetName() + (isReferenced ? " referenced" : ""));
    return Reply(ExistingPointAnswer::Overwrite, /*forAll=*/true);
  };
  ImportCounts counts;
  ASSERT_TRUE(ImportAsciiPoints(job, path, GridColumns(), job.GetLayerDatabase().GetDefaultLayerId(), ask, counts));
  EXPECT_EQ(asked, QStringList({"2", "1 referenced"}));
  EXPECT_EQ(counts.overwritten, 1);
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({100, 200, 10}));
  EXPECT_THAT(job.Point("10").GetGridLocation(), IsAt({130, 240, 11}, 0.001));
}

TEST(AsciiImport, ComparesGeodeticPositions) {
  CTemporaryPointRecord first("1", {}, CLocation::InitNull(), {0.5, 1.0, 10});
  CTemporaryPointRecord near("1", {}, CLocation::InitNull(), {0.5 + 1e-11, 1.0, kUnset});
  CTemporaryPointRecord far("1", {}, CLocation::InitNull(), {0.5 + 1e-9, 1.0, kUnset});
  CTemporaryPointRecord heightless("1", {}, CLocation::InitNull(), {0.5, 1.0, kUnset});
  EXPECT_TRUE(IsSameAsciiPoint(heightless, near, true));
  EXPECT_FALSE(IsSameAsciiPoint(heightless, far, true));
  EXPECT_FALSE(IsSameAsciiPoint(first, near, true));
  EXPECT_TRUE(IsSameAsciiPoint(first, first, true));
}

}  // namespace
}  // namespace corvane
