#include "cogo_screens.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/rows/curve_rows.h"
#include "corvane/jobdata/point_record.h"
#include "support/program/arc_direction_row.h"

namespace corvane {
namespace {

using namespace test_cogo;
using testing::HasSubstr;

constexpr ControlId kStart{631};
constexpr ControlId kKind{405};
constexpr ControlId kDirection{523};
constexpr ControlId kDistance{401};
constexpr ControlId kCurvature{595};
constexpr ControlId kExtent{596};
constexpr ControlId kTurn{633};
constexpr ControlId kAdd{476};
constexpr ControlId kRemoveLast{477};
constexpr ControlId kCourses{478};
constexpr TextId kNoCourses{22328};

class MapCheckPage : public CogoTest {
 protected:
  void SetUp() override {
    job.AddPoint("A", {1000, 1000, 50});
    surveyor.ActivateEachDialog();  // so that the page sees the focus leave a field
  }

  void AddLine(const QString& azimuth, const QString& distance) {
    surveyor.Click({kKind, ChoiceRow::kFirstChoice});
    surveyor.Type({kDirection, kRowEdit}, azimuth);
    surveyor.Type({kDistance, kRowEdit}, distance);
    surveyor.Click(kAdd);
  }

  /// Leaving along the azimuth, of that radius and central angle.
  void AddArc(const QString& azimuth, const QString& radius, const QString& delta, bool right) {
    surveyor.Click({kKind, ChoiceRow::kSecondChoice});
    EXPECT_FALSE(surveyor.IsVisible({kDistance, kRowEdit}));
    surveyor.Type({kDirection, kRowEdit}, azimuth);
    surveyor.Type({kCurvature, kRowEdit}, radius);
    surveyor.Type({kExtent, kRowEdit}, delta);
    surveyor.Click({kTurn, right ? ChoiceRow::kSecondChoice : ChoiceRow::kFirstChoice});
    surveyor.Click(kAdd);
  }
};

TEST_F(MapCheckPage, ATraverseThatRunsLongMissesByItsOverrunAndStoresItsCorners) {
  Run(kMapCheck, [&] {
    surveyor.Type({kStart, kRowEdit}, "A");
    surveyor.ExpectMessage(kNoCourses);
    surveyor.Click(kSolve);
    AddLine("0", "100");
    AddLine("90", "100");
    AddLine("180", "100");
    AddLine("270", "100");
    // The input page lists the courses as they are keyed, to be checked against the plan.
    EXPECT_EQ(surveyor.Text(kCourses),
              "4 added\n1. 0°00'00\", 100.000 m\n2. 90°00'00\", 100.000 m\n3. 180°00'00\", 100.000 m\n"
              "4. 270°00'00\", 100.000 m");
    // A slip of the pen: the last course is 100.02, not 100.
    surveyor.Click(kRemoveLast);
    EXPECT_EQ(surveyor.Text(kCourses).split('\n').size(), 4);
    EXPECT_THAT(Results(), testing::Not(HasSubstr("Course 4")));
    AddLine("270", "100.02");
    surveyor.Check({kStore, kRowCheckBox});
    surveyor.Type({kStore, kRowEdit}, "C1");
    surveyor.Click(kSolve);
    // 0.02 short of the start to the west; 400.02 / 0.02 = 20001.
    const std::string report = Results();
    EXPECT_THAT(report, HasSubstr("Misclosure 0.020 m"));
    EXPECT_THAT(report, HasSubstr("Azimuth of the misclosure 270°00'00\""));
    EXPECT_THAT(report, HasSubstr("Precision 1 : 20001"));
    EXPECT_THAT(report, HasSubstr("Perimeter 400.020 m"));
    EXPECT_THAT(report, HasSubstr("Area 10,000.000 m²"));
    EXPECT_THAT(report, HasSubstr("Course 4"));
    EXPECT_THAT(report, testing::Not(HasSubstr("Course 5")));
    TakePictures("map_check");
    surveyor.Cancel();
  });
  EXPECT_THAT(job.Point("C1").GetGridLocation(), IsAt({1000, 1100, kUnset}));
  EXPECT_THAT(job.Point("C3").GetGridLocation(), IsAt({1100, 1000, kUnset}));
  EXPECT_THAT(job.Point("C4").GetGridLocation(), IsAt({999.98, 1000, kUnset}));
  EXPECT_EQ(job.Point("C4").GetDescription(), "Map check corner");
}

TEST_F(MapCheckPage, AnArcCourseAddsItsBulgeAndTheFigureCloses) {
  Run(kMapCheck, [&] {
    surveyor.Type({kStart, kRowEdit}, "A");
    // North 100, a half circle of radius 50 to the right, south 100, west 100: the square and half a disc. The arc
    // is given by its chord, due east, half its central angle to the right of its tangent, due north.
    AddLine("0", "100");
    surveyor.Click({kKind, ChoiceRow::kSecondChoice});
    for (int click = 0; click < 4 && surveyor.Text({kDirection, kRowOptionButton}) != "Chord azimuth"; ++click)
      surveyor.Click({kDirection, kRowOptionButton});
    AddArc("90", "50", "180", true);
    // Keyed by its chord, the arc is listed by the tangent it leaves on.
    EXPECT_THAT(surveyor.Text({kCourses}).toStdString(),
                HasSubstr("2. 0°00'00\", an arc of radius 50.000 m through 180°00'00\" to the right"));
    AddLine("180", "100");
    AddLine("270", "100");
    surveyor.Click(kSolve);
    // 10000 + pi 50^2 / 2 = 13926.991; 300 + 50 pi = 457.080.
    const std::string report = Results();
    EXPECT_THAT(report, HasSubstr("Precision Closes exactly"));
    EXPECT_THAT(report, HasSubstr("Perimeter 457.080 m"));
    EXPECT_THAT(report, HasSubstr("Area 13,926.991 m²"));
    EXPECT_THAT(report, HasSubstr("Radius 50.000 m"));
    surveyor.Cancel();
  });
}

// The plan gives the arc's tangent; switched to the chord, the row shows this arc's chord and the course is the
// same arc. Radius 50 through 90 degrees to the left from a tangent due north: the chord runs 315 degrees.
TEST_F(MapCheckPage, AnArcKeyedByItsTangentShowsItsOwnChordWhenSwitched) {
  Run(kMapCheck, [&] {
    surveyor.Type({kStart, kRowEdit}, "A");
    surveyor.Click({kKind, ChoiceRow::kSecondChoice});
    surveyor.Type({kDirection, kRowEdit}, "0");
    surveyor.Type({kCurvature, kRowEdit}, "50");
    surveyor.Type({kExtent, kRowEdit}, "90");
    surveyor.Click({kTurn, ChoiceRow::kFirstChoice});
    for (int click = 0; click < 4 && surveyor.Text({kDirection, kRowOptionButton}) != "Chord azimuth"; ++click)
      surveyor.Click({kDirection, kRowOptionButton});
    EXPECT_EQ(surveyor.Text({kDirection, kRowEdit}).toStdString(), "315°00'00\"");
    surveyor.Click(kAdd);
    EXPECT_THAT(surveyor.Text({kCourses}).toStdString(),
                HasSubstr("1. 0°00'00\", an arc of radius 50.000 m through 90°00'00\" to the left"));
    surveyor.Click(kSolve);
    // The centre lies 50 west of the start, so the arc ends 50 west and 50 north of it.
    const std::string report = Results();
    EXPECT_THAT(report, HasSubstr("End Northing 1,050.000 m\nEnd Easting 950.000 m"));
    EXPECT_THAT(report, HasSubstr("Misclosure 70.711 m"));
    surveyor.Cancel();
  });
}

// The arc is keyed first and its direction last, as a plan may list them: switching the direction keyed last shows
// that direction's own chord, and a chord keyed last switches back to its own tangent. Radius 50 through 90 degrees to
// the right: the chord runs 45 degrees clockwise of the tangent.
TEST_F(MapCheckPage, ADirectionKeyedAfterItsArcSwitchesToItsOwnChordAndBack) {
  Run(kMapCheck, [&] {
    surveyor.Type({kStart, kRowEdit}, "A");
    surveyor.Click({kKind, ChoiceRow::kSecondChoice});
    surveyor.Type({kCurvature, kRowEdit}, "50");
    surveyor.Type({kExtent, kRowEdit}, "90");
    surveyor.Click({kTurn, ChoiceRow::kSecondChoice});
    surveyor.Type({kDirection, kRowEdit}, "10");
    const auto switchTo = [&](const char* option) {
      for (int click = 0; click < 4 && surveyor.Text({kDirection, kRowOptionButton}) != option; ++click)
        surveyor.Click({kDirection, kRowOptionButton});
    };
    switchTo("Chord azimuth");
    EXPECT_EQ(surveyor.Text({kDirection, kRowEdit}).toStdString(), "55°00'00\"");
    surveyor.Type({kDirection, kRowEdit}, "100");
    switchTo("Azimuth");
    EXPECT_EQ(surveyor.Text({kDirection, kRowEdit}).toStdString(), "55°00'00\"");
    surveyor.Click(kAdd);
    EXPECT_THAT(surveyor.Text({kCourses}).toStdString(),
                HasSubstr("1. 55°00'00\", an arc of radius 50.000 m through 90°00'00\" to the right"));
    surveyor.Cancel();
  });
}

// The direction row offers the tangent and the chord of the course keyed, whichever is typed, and last: an arc of 60
// degrees has its chord 30 degrees towards its turn, and a line's chord is the line.
TEST_F(MapCheckPage, TheDirectionTypedLastShowsAsTheTangentOrTheChordOfItsCourse) {
  using test::KeyedAs;
  const struct {
    const char* kind;
    bool line;
    bool right;
    KeyedAs keyed;
    test::TangentAndChord shown;
  } cases[] = {
      {"right, tangent typed", false, true, KeyedAs::Tangent, {"40°00'00\"", "70°00'00\""}},
      {"left, tangent typed", false, false, KeyedAs::Tangent, {"40°00'00\"", "10°00'00\""}},
      {"right, chord typed", false, true, KeyedAs::Chord, {"10°00'00\"", "40°00'00\""}},
      {"left, chord typed", false, false, KeyedAs::Chord, {"70°00'00\"", "40°00'00\""}},
      {"line, tangent typed", true, true, KeyedAs::Tangent, {"40°00'00\"", "40°00'00\""}},
      {"line, chord typed", true, true, KeyedAs::Chord, {"40°00'00\"", "40°00'00\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Run(kMapCheck, [&] {
      surveyor.Type({kStart, kRowEdit}, "A");
      // An arc keyed first leaves the row its chord, which a line after it must not keep.
      surveyor.Click({kKind, ChoiceRow::kSecondChoice});
      surveyor.Type({kCurvature, kRowEdit}, "50");
      surveyor.Type({kExtent, kRowEdit}, c.line ? "90" : "60");
      surveyor.Click({kTurn, c.right ? ChoiceRow::kSecondChoice : ChoiceRow::kFirstChoice});
      if (c.line) {
        surveyor.Type({kDirection, kRowEdit}, "0");
        surveyor.Click({kKind, ChoiceRow::kFirstChoice});
        surveyor.Type({kDistance, kRowEdit}, "100");
      }
      test::KeyAndSwitchArcDirection(surveyor, kDirection, c.keyed, "40", c.shown);
      surveyor.Click(kAdd);
      // The course leaves along its tangent, however it was shown when it was added.
      EXPECT_THAT(surveyor.Text({kCourses}).toStdString(), HasSubstr("1. " + c.shown.tangent));
      surveyor.Cancel();
    });
  }
}

// An angle typed in any form that the job reads shows, once the surveyor moves on, as the job shows angles: the job's
// unit and decimals, with the marks of degrees, minutes and seconds. Degrees and minutes typed with their marks are
// degrees in a gons job too ("45°30'" was taken as 45.3000 gon); typed apart without a mark they are read in gons.
TEST_F(MapCheckPage, ATypedDirectionShowsInTheJobsAngleFormatOnceLeft) {
  const struct {
    AngleUnit unit;
    const char* typed;
    const char* shown;
  } cases[] = {
      {AngleUnit::Degrees, "45", "45°00'00\""},
      {AngleUnit::Degrees, "45.3015", "45°30'15\""},
      {AngleUnit::Degrees, "45°30'15\"", "45°30'15\""},
      {AngleUnit::Degrees, "45 30 15", "45°30'15\""},
      {AngleUnit::Degrees, "45.5 deg", "45°30'00\""},
      {AngleUnit::Degrees, "45.5°", "45°30'00\""},
      {AngleUnit::Degrees, "50 gon", "45°00'00\""},
      {AngleUnit::Degrees, "N45.3015E", "45°30'15\""},
      {AngleUnit::Degrees, "S45W", "225°00'00\""},
      {AngleUnit::Degrees, "359.595999", "0°00'00\""},
      {AngleUnit::Gons, "50", "50.0000"},
      {AngleUnit::Gons, "50.12346", "50.1235"},
      {AngleUnit::Gons, "45 deg", "50.0000"},
      {AngleUnit::Gons, "45°", "50.0000"},
      {AngleUnit::Gons, "45°30'", "50.5556"},
      {AngleUnit::Gons, "45 30", "45.3000"},
      {AngleUnit::Gons, "N45°30'E", "50.5556"},
  };
  for (const auto& c : cases) {
    job.SetUnits({DistanceUnit::Metres, c.unit});
    Run(kMapCheck, [&] {
      surveyor.Type({kStart, kRowEdit}, "A");
      surveyor.Type({kDirection, kRowEdit}, c.typed);
      surveyor.Type({kDistance, kRowEdit}, "100");
      EXPECT_EQ(surveyor.Text({kDirection, kRowEdit}).toStdString(), c.shown) << c.typed;
      // Read back as shown, it is the same direction: the course lists it so.
      surveyor.Click(kAdd);
      EXPECT_EQ(surveyor.Text({kDirection, kRowEdit}).toStdString(), c.shown) << c.typed;
      surveyor.Choose(kTabs, "Report");
      EXPECT_THAT(Results(), HasSubstr(std::string("Azimuth ") + c.shown)) << c.typed;
      surveyor.Cancel();
    });
  }
}

// A direction holds what was typed, though the field shows it to the job's whole seconds; taking the shown text back
// does not round it.
TEST_F(MapCheckPage, ADirectionShownRoundedKeepsWhatWasTyped) {
  Run(kMapCheck, [&] {
    surveyor.Type({kStart, kRowEdit}, "A");
    // 0.4" at 1000 m moves the end 1.9 mm: 1000 sin(45°30'15.4") = 713.303 east of the start, 713.301 at 15".
    surveyor.Type({kDirection, kRowEdit}, "45.30154");
    surveyor.Type({kDistance, kRowEdit}, "1000");
    EXPECT_EQ(surveyor.Text({kDirection, kRowEdit}), "45°30'15\"");
    surveyor.Click(kAdd);
    surveyor.Type({kDistance, kRowEdit}, "1000");
    surveyor.Click(kAdd);
    surveyor.Click(kSolve);
    const std::string report = Results();
    EXPECT_THAT(report, HasSubstr("Easting 1,713.303 m"));
    EXPECT_THAT(report, HasSubstr("Easting 2,426.606 m"));
    surveyor.Cancel();
  });
}

// The row's tangent and chord are those of the arc on the page however it came there: keyed before the start point,
// or brought back by the next run. Radius 50 through 60 degrees to the right from a chord at N30E: the tangent lies
// 30 degrees back, due north. From the chord's bearing the next option is the tangent's azimuth.
TEST_F(MapCheckPage, AnArcKeyedBeforeItsStartOrBroughtBackSwitchesToItsOwnTangent) {
  Run(kMapCheck, [&] {
    surveyor.Click({kKind, ChoiceRow::kSecondChoice});
    surveyor.Type({kCurvature, kRowEdit}, "50");
    surveyor.Type({kExtent, kRowEdit}, "60");
    surveyor.Click({kTurn, ChoiceRow::kSecondChoice});
    test::ShowDirectionOption(surveyor, kDirection, "Chord bearing");
    surveyor.Type({kDirection, kRowEdit}, "N30E");
    EXPECT_EQ(test::ShowDirectionOption(surveyor, kDirection, "Azimuth"), "0°00'00\"");
    test::ShowDirectionOption(surveyor, kDirection, "Chord bearing");
    surveyor.Type({kStart, kRowEdit}, "A");
    surveyor.Click(kAdd);
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  Run(kMapCheck, [&] {
    ASSERT_EQ(surveyor.Text({kDirection, kRowOptionButton}), "Chord bearing");
    surveyor.Click({kDirection, kRowOptionButton});
    ASSERT_EQ(surveyor.Text({kDirection, kRowOptionButton}), "Azimuth");
    EXPECT_EQ(surveyor.Text({kDirection, kRowEdit}), "0°00'00\"");
    surveyor.Click(kAdd);
    EXPECT_THAT(surveyor.Text({kCourses}).toStdString(),
                HasSubstr("1. 0°00'00\", an arc of radius 50.000 m through 60°00'00\" to the right"));
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
