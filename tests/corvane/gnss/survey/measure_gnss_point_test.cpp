#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/setup/ui/setup_commands.h"
#include "gnss_survey_fixture.h"

namespace corvane {
namespace {

constexpr ControlId kStationSetup{33233};
constexpr DialogId kSetupTypePage{21006};
constexpr ControlId kStation{427};
constexpr ControlId kRowMenuButton{473};
constexpr ControlId kMeasureWithGnss{33454};
constexpr ControlId kStationNorthing{380};
constexpr DialogId kPointPrompt{2030};
constexpr ControlId kName{538};
constexpr DialogId kOccupation{1932};

/// The station setup of a total station beside the rover, which may measure the station's mark.
class MeasureForRow : public GnssSurvey {
 protected:
  MeasureForRow() {
    GetSettings().m_general.operatingMode = OperatingMode::Conventional;
    job.AddPoint("7", {500100, 5760100, 41});
    job.AddPoint("8", {500200, 5760200, 42});
    GetJobDocument()->NextNames().lastGnssDescription = "Mark";
    RegisterSetupCommands(commands);
  }

  /// Opens the station setup from its command with `typed` in the station's row, and measures the station with GNSS
  /// from the row's menu; `prompt` answers the point's prompt, `occupy` the occupation, and `after` looks at the
  /// setup type page before the wizard is cancelled.
  void MeasureStation(const QString& typed, const ::test::Surveyor::Script& prompt,
                      const ::test::Surveyor::Script& occupy, const ::test::Surveyor::Script& after = {}) {
    surveyor.Expect(kSetupTypePage, [&] {
      surveyor.Type(kStation, typed);
      surveyor.Expect(kPointPrompt, prompt);
      if (occupy) surveyor.Expect(kOccupation, occupy);
      surveyor.ExpectMenu(kMeasureWithGnss);
      surveyor.Click({kStation, kRowMenuButton});
      if (after) after();
      surveyor.Cancel();
    });
    commands.Run(kStationSetup);
  }

  void Accept() {
    WaitForPosition();
    surveyor.Click(kOccupationAccept);
  }

  CommandTable commands;
};

TEST_F(MeasureForRow, TheStationIsMeasuredUnderTheNextFreeNameAfterTheRowsAndShownOnThePage) {
  // "7" and "8" are taken; an empty row goes on from the last GNSS point, "99".
  const struct {
    QString typed;
    QString proposed;
  } cases[] = {{"7", "9"}, {"S1", "S1"}, {"", "100"}};
  for (const auto& [typed, proposed] : cases) {
    SCOPED_TRACE(typed.toStdString());
    GetJobDocument()->NextNames().lastGnssPoint = "99";
    QString offered, shown, northing;
    MeasureStation(
        typed,
        [&] {
          offered = surveyor.Text(kName);
          surveyor.Ok();
        },
        [&] { Accept(); },
        [&] {
          shown = surveyor.Text(kStation);
          northing = surveyor.Text(kStationNorthing);
          for (const auto& [size, suffix] : {std::pair{QSize(480, 560), "_small"}, std::pair{QSize(900, 700), ""}}) {
            surveyor.Resize(size);
            surveyor.Picture(QString("station_measured_with_gnss") + suffix);
          }
        });
    EXPECT_EQ(offered, proposed);
    ASSERT_NE(job.GetPointDatabase().FindPointByName(proposed), nullptr);
    EXPECT_EQ(job.Point(proposed).GetDescription(), "Mark") << "the description of the last point measured";
    EXPECT_TRUE(job.Point(proposed).GetGridLocation().HasPosition());
    EXPECT_EQ(shown, proposed);
    EXPECT_EQ(northing, FormatCoordinate(job.Point(proposed).GetGridLocation().y, kWithUnit));
    EXPECT_EQ(GetJobDocument()->NextNames().lastGnssPoint, proposed);
  }
}

TEST_F(MeasureForRow, ACancelledOccupationStoresNothingAndLeavesTheRow) {
  QString shown;
  MeasureStation(
      "S1", [&] { surveyor.Ok(); }, [&] { surveyor.Cancel(); }, [&] { shown = surveyor.Text(kStation); });
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("S1"), nullptr);
  EXPECT_EQ(shown, "S1");
  EXPECT_EQ(GetJobDocument()->NextNames().lastGnssPoint, "99");
}

}  // namespace
}  // namespace corvane
