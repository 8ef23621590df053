/*
 * Drives the inverse screens through a simulated surveyor and compares their reports with geometry
 * worked out by hand. The tests put points in the job, then act inside the callback given to Run:
 * they type into rows by control id, press kSolve, read Results() and leave with Cancel. Anything
 * read there goes into a variable outside the callback when it is checked after the screen closes.
 * Expected messages, menus and dialogs have to be announced before the click that brings them up.
 * The sections reopen one unnamed namespace, so a later one can use an earlier one's constants.
 */
#include <QHeaderView>
#include <QTest>

#include "cogo_screens.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/rows/location_row.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/setup/current_setup.h"
#include "support/program/coordinate_systems.h"

namespace corvane {
namespace {

using namespace test_cogo;
using testing::HasSubstr;

constexpr ControlId kBetweenPoints{32781};
constexpr ControlId kFrom{631};
constexpr ControlId kTo{686};

class Inverse : public CogoTest {
 protected:
  void SetUp() override {
    // A 3-4-5 triangle in plan, rising 10 m.
    job.AddPoint("A", {1000, 2000, 50});
    // Locations are easting, northing, elevation: B lies 30 m east and 40 m north of A. That gives
    // the plan distance of 50 m, and the grade of 10 / 50 = 20 %.
    job.AddPoint("B", {1030, 2040, 60});
  }

  // Runs the whole screen once and hands back its report, so a test must set the job's scale
  // before calling this. The report is read before Cancel, while the screen is still up.
  std::string InverseAToB() {
    std::string report;
    Run(kBetweenPoints, [&] {
      surveyor.Type({kFrom, kRowEdit}, "A");
      surveyor.Type({kTo, kRowEdit}, "B");
      surveyor.Click(kSolve);
      report = Results();
      surveyor.Cancel();
    });
    return report;
  }
};

TEST_F(Inverse, BetweenPointsReportsTheDirectionDistancesGradeAndZenith) {
  Run(kBetweenPoints, [&] {
    surveyor.Type({kFrom, kRowEdit}, "A");
    surveyor.Type({kTo, kRowEdit}, "B");
    surveyor.Click(kSolve);
    // atan(3/4) = 36°52'11.6"; the slope is hypot(50, 10) = 50.990; atan(50/10) = 78°41'24.2".
    const std::string report = Results();
    // Each line is looked for separately, so the report may hold other lines and order them
    // freely.
    for (const char* line :
         {"Azimuth 36°52'12\"", "Horizontal distance 50.000 m", "Vertical distance 10.000 m", "Slope distance 50.990 m",
          "North 40.000 m", "East 30.000 m", "Grade 20.000 %", "Zenith angle 78°41'24\""}) {
      EXPECT_THAT(report, HasSubstr(line));
    }
    // Without a scale there is no ground distance, and no factor.
    EXPECT_THAT(report, testing::Not(HasSubstr("Scale factor")));
    TakePictures("inverse_points");
    // A name that is not in the job is refused.
    surveyor.Type({kTo, kRowEdit}, "Q");
    surveyor.ExpectMessage(QString("Q"));
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
}

TEST_F(Inverse, BetweenPointsGivesTheGroundDistanceOfAFixedScale) {
  // Grid = ground x factor, so 50 m on the grid is 50 / 0.9996 = 50.020 m on the ground.
  job.GetCurrentSetup().SetScaleMode(ScaleMode::Fixed, 0.9996, kUnset, kUnset, kUnset);
  const std::string report = InverseAToB();
  // The factor leaves the grid distance as it was and shows only in the ground lines.
  EXPECT_THAT(report, HasSubstr("Horizontal distance 50.000 m"));
  EXPECT_THAT(report, HasSubstr("Horizontal distance Ground 50.020 m"));
  EXPECT_THAT(report, HasSubstr("Scale factor 0.99960000"));
}

TEST_F(Inverse, BetweenFarPointsOnAProjectionGivesTheFactorOfTheirLine) {
  // Held by reference, because the same engine is asked further down for the expected factors. The
  // test thus compares the report with the job's own projection and not with fixed numbers.
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  job.GetCurrentSetup().SetScaleMode(ScaleMode::Projection, kUnset, 0.87, 0.21, 600);
  // 9 km eastwards, some 240 km east of the meridian, where the grid's scale grows by 7 ppm a kilometre.
  const CLocation start(740000, 5540000, 600);
  const CLocation end(749000, 5540000, 640);
  job.AddPoint("E1", start);
  job.AddPoint("E2", end);
  const double line = engine.GetLineCombinedScaleFactor(start, end, 40).value();
  const double atStart = engine.GetCombinedScaleFactor(start, 40).value();
  // Guards the test itself. Over 9 km the scale grows by about 63 ppm, so the line's factor lies
  // some 30 ppm above the one at its start. With less than 20 ppm between them, a report that
  // wrongly took the start's factor would be harder to tell apart.
  ASSERT_GT(line - atStart, 2e-5);
  std::string report;
  Run(kBetweenPoints, [&] {
    surveyor.Type({kFrom, kRowEdit}, "E1");
    surveyor.Type({kTo, kRowEdit}, "E2");
    surveyor.Click(kSolve);
    report = Results();
    surveyor.Cancel();
  });
  EXPECT_THAT(report, HasSubstr(QString("Scale factor %1").arg(line, 0, 'f', 8).toStdString()));
  // The ground lines of the same report take the same factor.
  const QString ground = QLocale(QLocale::English).toString(9000 / line, 'f', 3);
  EXPECT_THAT(report, HasSubstr(QString("Horizontal distance Ground %1 m").arg(ground).toStdString()));
  EXPECT_THAT(report, HasSubstr(QString("East Ground %1 m").arg(ground).toStdString()));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

using namespace test_cogo;
using testing::HasSubstr;

constexpr ControlId kByLine{32787};
constexpr ControlId kCornerAngle{32792};
// These ids mean something only within their own screen: 631 is also kFrom above. The test of many
// points at the end uses kFirst too.
constexpr ControlId kFirst{631};
constexpr ControlId kSecond{632};
constexpr ControlId kThird{633};

// Two commands share the same three rows, and the command decides what they mean: point, line
// start and line end for kByLine, but back point, corner and point ahead for kCornerAngle.
class ThreePoints : public CogoTest {
 protected:
  /// The report, after a message with the text of `refusal` where one is given.
  std::string Solve(ControlId command, const char* first, const char* second, const char* third,
                    std::optional<TextId> refusal = {}, bool pictures = false) {
    std::string report;
    Run(command, [&] {
      surveyor.Type({kFirst, kRowEdit}, first);
      surveyor.Type({kSecond, kRowEdit}, second);
      surveyor.Type({kThird, kRowEdit}, third);
      if (refusal) surveyor.ExpectMessage(*refusal);
      surveyor.Click(kSolve);
      // Read even after a refusal, so that a test can check that the report stayed empty.
      report = Results();
      // The command's number in the name keeps the pictures of the two screens apart.
      if (pictures) TakePictures(QString("cogo_%1").arg(static_cast<int>(command)));
      surveyor.Cancel();
    });
    return report;
  }
};

TEST_F(ThreePoints, APointLiesAgainstTheLineThroughTwoOthers) {
  // The line runs due east from S and rises 1 m in 10; P stands 10 m north of it, 40 m along, 16 m above its foot.
  job.AddPoint("S", {1000, 1000, 100});
  job.AddPoint("E", {1100, 1000, 110});
  job.AddPoint("P", {1040, 1010, 120});
  job.AddPoint("Q", {1120, 990, 120});
  const std::string left = Solve(kByLine, "P", "S", "E", {}, /*pictures=*/true);
  // The offset has no sign and leaves that to the side, while the horizontal distance is negative
  // on the left and positive on the right. Azimuth and vertical distance run from P to its foot:
  // due south, and 104 - 120 = -16 m.
  for (const char* line :
       {"Station 0+40.000", "Offset 10.000 m", "Side Left", "Azimuth 180°00'00\"", "Horizontal distance -10.000 m",
        "Vertical distance -16.000 m", "Foot Northing 1,000.000 m", "Foot Easting 1,040.000 m",
        "Foot Elevation 104.000 m", "Along from the start 40.000 m", "Back from the end 60.000 m"}) {
    EXPECT_THAT(left, HasSubstr(line));
  }
  // Beyond the end and to the right.
  const std::string beyond = Solve(kByLine, "Q", "S", "E");
  // The foot may fall outside the line: 120 m along a line of 100 m leaves 100 - 120 = -20 m from
  // the end. Heading east, Q's northing of 990 puts it 10 m to the right.
  for (const char* line : {"Offset 10.000 m", "Side Right", "Horizontal distance 10.000 m",
                           "Along from the start 120.000 m", "Back from the end -20.000 m"}) {
    EXPECT_THAT(beyond, HasSubstr(line));
  }
  // A line of no length.
  EXPECT_EQ(Solve(kByLine, "P", "S", "S", TextId{22114}), "");
}

TEST_F(ThreePoints, TheCornerAngleIsTurnedClockwiseFromTheBackPoint) {
  // From due north round to north-east is 45° right, 315° left, and a walk through the corner turns by 135°.
  job.AddPoint("B", {1000, 1100});
  job.AddPoint("C", {1000, 1000});
  job.AddPoint("A", {1100, 1100});
  const std::string report = Solve(kCornerAngle, "B", "C", "A", {}, /*pictures=*/true);
  // The distance ahead is hypot(100, 100) = 141.421 m. The azimuth is that of the leg ahead, and
  // equals the angle right only because the back point lies due north.
  for (const char* line : {"Angle right 45°00'00\"", "Angle left 315°00'00\"", "180° - angle right 135°00'00\"",
                           "Distance back 100.000 m", "Distance ahead 141.421 m", "Azimuth 45°00'00\""}) {
    EXPECT_THAT(report, HasSubstr(line));
  }
  // With the third point on the corner there is no direction ahead. This refusal is text in the
  // report, so no message is expected.
  EXPECT_THAT(Solve(kCornerAngle, "B", "C", "C"), HasSubstr("A point lies on the corner"));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

using namespace test_cogo;
using testing::HasSubstr;

constexpr ControlId kByCoordinates{32795};
constexpr ControlId kFromLocation{646};
constexpr ControlId kToLocation{647};
constexpr ControlId kKeyInTo{702};
constexpr DialogId kCoordinateKeyIn{1915};
// The same number as kFromLocation, but in the key-in dialog; which row it reaches depends on the
// screen that is up.
constexpr ControlId kKeyInLocation{646};
constexpr ControlId kKeyInName{728};
constexpr ControlId kKeyInDescription{336};

// QString::number keeps six significant digits by default, so give it short values: 1000.123 would
// be typed as 1000.12.
void TypeLocation(test::Surveyor& surveyor, ControlId row, const CLocation& location) {
  surveyor.Type({row, CCompoundLocationControl::kNorthing}, QString::number(location.y));
  surveyor.Type({row, CCompoundLocationControl::kEasting}, QString::number(location.x));
  surveyor.Type({row, CCompoundLocationControl::kElevation}, QString::number(location.z));
}

TEST_F(CogoTest, AnInverseByCoordinatesNamesWhatWasKeyedInOnItsOwnScreenAndStoresNothing) {
  job.AddPoint("A", {1000, 2000, 50});
  const int points = job.GetPointDatabase().GetCount();
  Run(kByCoordinates, [&] {
    TypeLocation(surveyor, kFromLocation, {1000, 2000, 50});
    // Only announces what to do in the dialog; the click on kKeyInTo below opens it.
    surveyor.Expect(kCoordinateKeyIn, [&] {
      TypeLocation(surveyor, kKeyInLocation, {1030, 2040, 60});
      surveyor.Type({kKeyInName, kRowEdit}, "Gate");
      surveyor.Type(kKeyInDescription, "Gate post");
      surveyor.Ok();
    });
    surveyor.Click(kKeyInTo);
    EXPECT_EQ(surveyor.Text({kToLocation, CCompoundLocationControl::kNorthing}), "2040.000 m");
    surveyor.Click(kSolve);
    const std::string report = Results();
    // The start was typed without a name and appears as "Start", while the end carries the name
    // from the dialog.
    for (const char* line : {"From Start to Gate", "Azimuth 36°52'12\"", "Horizontal distance 50.000 m",
                             "Slope distance 50.990 m", "Zenith angle 78°41'24\""}) {
      EXPECT_THAT(report, HasSubstr(line));
    }
    TakePictures("inverse_coordinates");
    // Without a position there is nothing to inverse.
    surveyor.Type({kFromLocation, CCompoundLocationControl::kNorthing}, "");
    surveyor.ExpectMessage(QString("Enter a number."));
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  // Neither end became a point of the job, although one was given a name and a description.
  EXPECT_EQ(job.GetPointDatabase().GetCount(), points);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

using namespace test_cogo;

constexpr ControlId kToManyPoints{32813};
constexpr ControlId kTargets{1401};
constexpr ControlId kAllPoints{32840};
constexpr ControlId kTargetList{1500};
constexpr ControlId kExport{703};

TEST_F(CogoTest, TheInverseToManyPointsListsEachTargetAndSortsByAColumn) {
  job.AddPoint("O", {1000, 1000, 100});
  job.AddPoint("N", {1000, 1030, 103});  // 30 m north, 3 m up
  job.AddPoint("E", {1010, 1000, 99});   // 10 m east, 1 m down
  job.AddPoint("SW", {980, 980, 100});   // 20 √2 = 28.284 m south-west
  const auto column = [&](int index) {
    // Looked up afresh on each call, so the cells come in the order now shown. If the list is not
    // found the result is an empty string, which fails the comparison without a crash.
    const auto* list = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kTargetList));
    QStringList cells;
    for (int row = 0; list && row < list->GetItemCount(); ++row) cells << list->GetItemText(row, index);
    return cells.join(' ');
  };
  Run(kToManyPoints, [&] {
    surveyor.Type({kFirst, kRowEdit}, "O");
    surveyor.ExpectMenu(kAllPoints);
    surveyor.Click({kTargets, kRowMenuButton});
    EXPECT_FALSE(surveyor.IsEnabled(kExport));
    surveyor.Click(kSolve);
    // The point itself is left out, and the others come in the job's order.
    EXPECT_EQ(column(0), "N E SW");
    EXPECT_EQ(column(1), "0°00'00\" 90°00'00\" 225°00'00\"");
    EXPECT_EQ(column(2), "30.000 10.000 28.284");
    EXPECT_EQ(column(3), "3.000 -1.000 0.000");
    // The slope joins the two columns before it: hypot(30, 3) = 30.150 and hypot(10, -1) = 10.050.
    EXPECT_EQ(column(4), "30.150 10.050 28.284");
    TakePictures("inverse_many", {"Input", "Map"});
    auto* list = dynamic_cast<CEasyListCtrl*>(surveyor.Find(kTargetList));
    ASSERT_TRUE(list);
    const auto tapHeading = [&](int section) {
      QHeaderView* header = list->horizontalHeader();
      // Section positions are relative to the header's viewport, so the click goes there too. The
      // middle keeps clear of the section's edges, where a press can start a resize.
      const QPoint middle(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                          header->height() / 2);
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
      test::Surveyor::Settle();
    };
    tapHeading(2);
    EXPECT_EQ(column(0), "E SW N");
    // A second tap on the same heading turns the order round: 30.000, 28.284, 10.000.
    tapHeading(2);
    EXPECT_EQ(column(0), "N SW E");
    // Another heading starts again in ascending order, though the last sort was descending.
    tapHeading(0);
    EXPECT_EQ(column(0), "E N SW");
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
