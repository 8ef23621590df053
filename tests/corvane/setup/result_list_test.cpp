/*
 * Fills result lists and checks them as text, first without a window, then through the dialogs
 * that show, export and log them. The tests without a window give lengths in metres and angles in
 * radians, and mostly read the lines back with Take, which also empties the list. Unless recording
 * is switched off, added values are remembered apart from their list, so a dialog can offer them
 * after the list is cleared. The dialog tests queue the surveyor's answers before the command that
 * asks for them.
 */
#include <QRegularExpression>

#include "corvane/format/format_settings.h"
#include "corvane/routines/ui/generic_results_dialog.h"
#include "corvane/routines/ui/past_results_dialog.h"
#include "corvane/setup/result_texts.h"
#include "corvane/setup/results/ground_values.h"
#include "corvane/setup/results/solution_type_text.h"
#include "corvane/setup/results/ui/view_results.h"
#include "framework/angles.h"
#include "framework/files/path_names.h"
#include "jobfile/records/job_records.h"
#include "platform/resources.h"
#include "support/program/job_builder.h"
#include "support/program/job_units.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

/// What result lines show of ground values while no job is open.
const GroundValues kNoJob{};

using testing::ContainsRegex;
using testing::ElementsAre;
using testing::IsSupersetOf;

constexpr ControlId kList{1187};
constexpr ControlId kExport{33254};
constexpr DialogId kFileChooser{15000};

/// A grid that is half the size of the ground.
struct HalfScale : GroundValues {
  ScaleMode GetScaleMode() const override { return ScaleMode::Projection; }
  std::optional<double> GridToGroundDistance(double distance, const CLocation& start, double) const override {
    // A start without a position has no ground distance, and the empty optional is what ends up as
    // "---" in the list.
    return start.HasPosition() ? std::optional(2 * distance) : std::nullopt;
  }
  bool UsesGroundCoordinates() const override { return true; }
  std::optional<CLocation> GridToGround(const CLocation& grid) const override { return grid.Scale(2); }
};

// The inputs are round in international feet: 30,480 m is 100,000 ft, the area is 43,560 square
// feet or 1 acre, and the volume is 27,000 cubic feet or 1,000 cubic yards. The US survey foot is
// slightly longer, so its numbers come out slightly smaller. A volume takes one line in metres but
// two in feet, which is why the lists differ in length.
TEST(ResultLines, ValuesFollowTheJobsUnit) {
  const struct {
    DistanceUnit unit;
    QStringList values;
  } kCases[] = {
      {DistanceUnit::Metres, {"30,480.000", "4,046.856", "0.405", "764.555"}},
      {DistanceUnit::InternationalFeet, {"100,000.000", "43,560.000", "1.000", "27,000.000", "1,000.000"}},
      {DistanceUnit::UsSurveyFeet, {"99,999.800", "43,559.826", "1.000", "26,999.838", "999.994"}},
  };
  test::JobUnitsScope job;
  for (const auto& [unit, expected] : kCases) {
    job.units.distance = unit;
    ResultLines lines(kNoJob);
    lines.AddDistanceLine("Length", 30480);
    lines.AddAreaLines("Lot", 4046.8564224);
    lines.AddVolumeLines("Cut", 764.554857984);
    QStringList values;
    for (const auto& line : lines.GetCache()) values << line.value;
    EXPECT_EQ(values, expected);
  }
}

TEST(ResultLines, OffsetsNameTheirSideAndAreRememberedInFull) {
  ResultLines lines(kNoJob);
  for (const double offset : {-2.51234, 0.0004, kUnset}) lines.AddSignedDistanceLine("Offset", offset);
  // Affects only what is added from here on: the offsets above are already remembered, the grade
  // below is not.
  lines.SetRecordPastResults(false);
  lines.AddPercentLine("Grade", 0.125);
  EXPECT_THAT(Take(lines), ElementsAre("Offset|2.512|m", "Side|Left|", "Offset|0.000|m", "Side|On line|",
                                       "Offset|---|m", "Side|---|", "Grade|12.500|%"));
  // Each offset is remembered once, without its Side line. The first keeps all its decimals but
  // loses its sign, since the side carries that.
  ASSERT_EQ(GetPastResults().GetResults().size(), 3U);
  EXPECT_EQ(GetPastResults().GetResults().front().value, "2.51234");
  EXPECT_EQ(GetPastResults().GetResults().back().value, "") << "an unset offset is remembered empty";
}

TEST(ResultLines, GroundValuesScaleOnlyWhatIsHorizontal) {
  const HalfScale scale;
  const CLocation here(10, 20, 5);
  ResultLines lines(kNoJob);
  lines.SetGroundValues(scale);
  // The vertical part stays as it is: 2.5 along the slope with 2 of height is 1.5 horizontally,
  // doubled to 3 on the ground, and the root of 9 + 4 is 3.606.
  lines.AddSlopeDistanceWithGroundLines("Slope", 2.5, here, 2);
  // Both horizontal dimensions double and the height does not, so 30 becomes 4 times 30, or 120.
  lines.AddVolumeWithGroundLines("Cut", 10, 3, here);
  lines.AddGridGroundDistanceLine("Lost", 1, CLocation::InitNull());
  EXPECT_THAT(Take(lines), ElementsAre("Slope|2.500|m", "Slope Ground|3.606|m", "Cut|30.000|m³",
                                       "Cut Ground|120.000|m³", "Lost|1.000|m", "Lost Ground|---|"));
  lines.AddCoordinatesLines("End", here);
  EXPECT_THAT(Take(lines), IsSupersetOf({"End Northing|20.000|m", "End Ground Northing|40.000|m"}));
}

// The point has easting 1 and northing 2. In the orders by axis, X labels the northing and Y the
// easting, so X shows 2 although the location's own x is 1.
TEST(ResultLines, CoordinatesComeInTheSurveyorsOrder) {
  const std::pair<CoordinateDisplayOrder, QStringList> kCases[] = {
      {CoordinateDisplayOrder::NorthEast, {"Northing|2.000|m", "Easting|1.000|m", "Elevation|3.000|m"}},
      {CoordinateDisplayOrder::EastNorth, {"Easting|1.000|m", "Northing|2.000|m", "Elevation|3.000|m"}},
      {CoordinateDisplayOrder::EastNorthByAxis, {"Y|1.000|m", "X|2.000|m", "Z|3.000|m"}},
      {CoordinateDisplayOrder::NorthEastByAxis, {"X|2.000|m", "Y|1.000|m", "Z|3.000|m"}},
  };
  for (const auto& [order, expected] : kCases) {
    SetCoordinateDisplayOrder(order);
    ResultLines lines(kNoJob);
    lines.AddCoordinatesLines({}, {1, 2, 3});
    EXPECT_EQ(Take(lines), expected);
  }
}

TEST(ResultLines, AnAngleIsAlsoGivenFromTheStraight) {
  ResultLines lines(kNoJob);
  // 270° to the right leaves 360 - 270 = 90° to the left, and is 270 - 180 = 90° past the
  // straight.
  lines.AddAngleBetweenLinesReport({.angleRight = 1.5 * kPi});
  EXPECT_THAT(Take(lines),
              IsSupersetOf({"Angle right|270°00'00\"|", "Angle left|90°00'00\"|", "Angle right - 180°|90°00'00\"|"}));
}

TEST(SolutionTypeText, MarksWhatLacksItsBase) {
  EXPECT_EQ(GetSolutionTypeText(rtk::SolutionType::NetworkFixed, false), "~Network Fixed");
  EXPECT_EQ(GetSolutionTypeShortText(rtk::SolutionType::NetworkFixed, true), "Net Fixed");
  // An autonomous solution uses no base, so it gets no mark even when the flag is false.
  EXPECT_EQ(GetSolutionTypeText(rtk::SolutionType::Autonomous, false), "Autonomous");
}

TEST(ResultList, ShowsAnInverseAndOffersItsValuesAgain) {
  test::Surveyor surveyor;
  JobBuilder job;
  const CPointRecord& from = job.AddPoint("1", {100, 100, 10});
  const CPointRecord& to = job.AddPoint("2", {103, 104, 22});
  CGenericResultsDlg results;
  // The points differ by 3 east, 4 north and 12 up: 5 horizontally, 13 along the slope, and a
  // grade of 12 / 5 = 240%.
  results.GetList().AddInverseLines(from, to, from.GetGridLocation().InverseTo3D(to.GetGridLocation()));
  surveyor.Run(results, [&] {
    surveyor.Picture("results");
    EXPECT_EQ(results.GetList().GetItemCount(), 11);
    surveyor.Cancel();
  });
  EXPECT_THAT(Take(results.GetList()),
              IsSupersetOf({"From 1 to|2|", "Azimuth|36°52'12\"|", "Horizontal distance|5.000|m",
                            "Slope distance|13.000|m", "Grade|240.000|%"}));

  const DialogId entryLayout{90040};
  DefineResource(entryLayout, R"(<dialog id="90040"><edit id="100"/></dialog>)");
  // Past results are opened over another dialog because the chosen value is written into an edit
  // of the dialog beneath, here the only one it has.
  CDialogCE entry(entryLayout);
  surveyor.Run(entry, [&] {
    CPastResultsDlg past;
    surveyor.Run(past, [&] {
      surveyor.Choose(kList, "Slope distance");
      surveyor.Picture("past_results");
      surveyor.Ok();
    });
    EXPECT_EQ(surveyor.Text(ControlId{100}), "13.0");
    surveyor.Cancel();
  });
}

TEST(ResultList, ExportsAppendsAndReplaces) {
  test::Surveyor surveyor;
  JobBuilder job;
  // The default file name comes from the window title, whose slash cannot stand in a file name and
  // turns into an underscore.
  const QString path = GetFolderFromPath(job.GetJobFilePath()) + "Test - In_Out.txt";
  // A pattern rather than plain text: [^\r]+ stands for the part of the heading that varies. The
  // degree sign is the single Latin-1 byte B0, so the file has to be read as Latin-1 too.
  const std::string block = "\r\nResults\tIn/Out\t[^\r]+\r\n\r\nAngle\t90\xB0\t\r\n\t\t\r\n";
  const auto recordCount = [&] { return job.GetRecordIndex().FindAll<CSurveyFileRecordExternalFile>().size(); };
  const auto contents = [&] { return QString::fromLatin1(test::ReadFile(path)); };
  const auto holdsBlocks = [&](int count) {
    const QString pattern = QString::fromLatin1(block.c_str()).repeated(count);
    // Anchored at both ends, so the file must hold exactly this many blocks and nothing else.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(contents()).hasMatch();
  };
  CGenericResultsDlg results;
  results.SetWindowText("In/Out");
  results.GetList().AddLine("Angle", "90°");
  results.GetList().AddBlankLine();
  const auto exportAnswering = [&](std::optional<DialogResult> answer) {
    surveyor.Expect(kFileChooser, [&] { surveyor.Ok(); });
    if (answer) surveyor.ExpectMessage(TextId{6458}, *answer);
    results.GetList().SendCommand(kExport);
  };
  surveyor.Run(results, [&] {
    // No file exists yet, so no question is expected. From the second export on, Yes appends and
    // No replaces.
    exportAnswering(std::nullopt);
    exportAnswering(DialogResult::Yes);
    EXPECT_TRUE(holdsBlocks(2)) << contents().toStdString();
    EXPECT_EQ(recordCount(), 2U);
    exportAnswering(DialogResult::No);
    EXPECT_TRUE(holdsBlocks(1));
    // Appending added a second record for the same file; replacing leaves just one.
    EXPECT_EQ(recordCount(), 1U);

    const test::FullDisk disk(10);
    surveyor.Expect(kFileChooser, [&] { surveyor.Ok(); });
    surveyor.ExpectMessage(TextId{6458}, DialogResult::Yes);
    surveyor.ExpectMessage(TextId{1356});
    results.GetList().SendCommand(kExport);
    surveyor.Cancel();
  });
}

TEST(ResultList, TheViewerShowsFirstLinesAndTheLogTracesThem) {
  test::Surveyor surveyor;
  test::WriteFile("Logger.ini", "[Results]\r\nOutputLists=1\r\n");
  // Text already in the log shows that the trace is appended and does not overwrite it.
  test::WriteFile("Jobs/In_Out.xml", "earlier\r\n");
  {
    CViewResults viewer;
    viewer.m_title = "In/Out";
    // Only the part before the line break may appear, both in the list and in the logged first
    // column.
    viewer.m_messages = {"Line 3: N < 0\r\nsecond line"};
    surveyor.Run(viewer, [&] {
      surveyor.Picture("view_results");
      surveyor.Cancel();
    });
  }
  EXPECT_THAT(test::ReadFile("Jobs/In_Out.xml").toStdString(),
              ContainsRegex("^earlier\r\n<Routine version=[^\r]*lang=\"en-US\">\r\n<Line no=\"0\">\r\n"
                            "\t<Col1>\"Line 3: N < 0\"</Col1>\r\n\t<Col2>\"\"</Col2>\r\n\t<Col3>\"\"</Col3>\r\n"
                            "</Line>\r\n\r\n\r\n</Routine>\r\n$"));
}

}  // namespace
}  // namespace corvane
