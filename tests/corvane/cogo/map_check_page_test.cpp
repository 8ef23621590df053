#include "cogo_screens.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/rows/curve_rows.h"
#include "corvane/jobdata/point_record.h"

namespace corvane {
namespace {

using namespace test_cogo;
using testing::HasSubstr;

constexpr ControlId kMapCheck{32794};
constexpr ControlId kStart{631};
constexpr ControlId kKind{405};
constexpr ControlId kDirection{523};
constexpr ControlId kDistance{401};
constexpr ControlId kCurvature{595};
constexpr ControlId kExtent{596};
constexpr ControlId kTurn{633};
constexpr ControlId kAdd{476};
constexpr ControlId kRemoveLast{477};
constexpr ControlId kStore{551};
constexpr TextId kNoCourses{22328};

class MapCheckPage : public CogoTest {
 protected:
  void SetUp() override { job.AddPoint("A", {1000, 1000, 50}); }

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
    // A slip of the pen: the last course is 100.02, not 100.
    surveyor.Click(kRemoveLast);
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

}  // namespace
}  // namespace corvane
