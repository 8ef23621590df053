/*
 * Drives the intersection page from two known points, each with a side given as a direction or a
 * distance, and checks both the report and the point that ends up in the job. The fixture's
 * helpers fill in the rows, and the scripts then solve one or more times. A lone solution is
 * stored by the solve that finds it. Where there are two, a solve with new input only shows them,
 * and a further solve with the same input stores the chosen one. Stored positions are checked
 * mostly after the command has returned.
 */
#include "cogo_screens.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/rows/curve_rows.h"
#include "corvane/core/geometry_matchers.h"
#include "corvane/format/format_settings.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"

namespace corvane {
namespace {

using namespace test_cogo;
using testing::HasSubstr;
using testing::Not;

constexpr ControlId kFirstPoint{631};
// One row takes either the direction or the distance of its side; ShowAs turns it from one to the
// other.
constexpr ControlId kFirstSide{401};
constexpr ControlId kFirstOffset{402};
constexpr ControlId kSecondPoint{686};
constexpr ControlId kSecondSide{403};
constexpr ControlId kSolution{405};
constexpr TextId kNoIntersection{22301};

class IntersectionPage : public CogoTest {
 protected:
  // The base AB runs due east and is 100 long, which keeps the expected crossings easy to work out
  // by hand.
  void SetUp() override {
    job.AddPoint("A", {1000, 1000, 50});
    job.AddPoint("B", {1100, 1000, 60});
  }

  /// Turns the row's option to "Direction" or "Distance".
  void ShowAs(ControlId row, const QString& option) {
    // The button shows the option in force and each click changes it, so a row that already shows
    // the wanted option is left alone. The assertion ends only this helper, not the test that
    // called it.
    for (int click = 0; click < 2 && !surveyor.Text({row, kRowOptionButton}).contains(option); ++click)
      surveyor.Click({row, kRowOptionButton});
    ASSERT_THAT(surveyor.Text({row, kRowOptionButton}).toStdString(), HasSubstr(option.toStdString()));
  }

  void FromBothPoints() {
    surveyor.Type({kFirstPoint, kRowEdit}, "A");
    surveyor.Type({kSecondPoint, kRowEdit}, "B");
  }

  /// Solves, and comes back from the report to the input.
  void SolveAndReturn() {
    surveyor.Click(kSolve);
    surveyor.Choose(kTabs, "Input");
  }

  // Only ticks the box and names the point; storing waits for a later click on kSolve.
  void Store(const QString& name) {
    surveyor.Check({kStore, kRowCheckBox});
    surveyor.Type({kStore, kRowEdit}, name);
  }

  // An unknown name gives a null location, so a script can also use this to check that nothing has
  // been stored yet.
  [[nodiscard]] CLocation Stored(const QString& name) {
    const CPointRecord* point = job.GetPointDatabase().FindPointByName(name);
    return point ? point->GetGridLocation() : CLocation::InitNull();
  }
};

TEST_F(IntersectionPage, ASideTurnedToADistanceShowsAZeroAsTheJobShowsDistances) {
  // Set before the page opens; the two decimals are why the zero below reads 0.00 m.
  GetFormatSettings().m_distance = 2;
  Run(kIntersection, [&] {
    EXPECT_EQ(surveyor.Text({kSecondSide, kRowEdit}), "") << "nothing given yet";
    ShowAs(kFirstSide, "Distance");
    EXPECT_EQ(surveyor.Text({kFirstSide, kRowEdit}), "0.00 m") << "as the offset row shows its zero";
    surveyor.Type({kFirstSide, kRowEdit}, "60.5");
    // Turning the row to a direction and back must not lose the distance already typed.
    ShowAs(kFirstSide, "Direction");
    ShowAs(kFirstSide, "Distance");
    EXPECT_EQ(surveyor.Text({kFirstSide, kRowEdit}), "60.5") << "what was typed comes back";
    surveyor.Cancel();
  });
}

TEST_F(IntersectionPage, TwoDirectionsWithAnOffsetStoreTheirCrossing) {
  Run(kIntersection, [&] {
    FromBothPoints();
    ShowAs(kFirstSide, "Direction");
    ShowAs(kSecondSide, "Direction");
    EXPECT_TRUE(surveyor.IsEnabled({kFirstOffset, kRowEdit}));
    surveyor.Type({kFirstSide, kRowEdit}, "45");
    surveyor.Type({kSecondSide, kRowEdit}, "315");
    SolveAndReturn();
    // The apex of the right isosceles triangle on AB, 70.711 from each end.
    EXPECT_THAT(Results(), HasSubstr("Distance from A 70.711 m"));
    EXPECT_THAT(Results(), HasSubstr("Azimuth from B 315°00'00\""));
    EXPECT_FALSE(surveyor.IsEnabled({kSolution, ChoiceRow::kFirstChoice})) << "one solution only";
    // Moved 10 to the right of its azimuth, A's line meets B's at 1050 + 5 sqrt 2, 1050 - 5 sqrt 2.
    surveyor.Type({kFirstOffset, kRowEdit}, "10");
    Store("X1");
    // There is one solution and nothing to choose, so this single solve stores X1.
    surveyor.Click(kSolve);
    TakePictures("intersection_directions");
    // Parallel lines never meet.
    surveyor.Type({kSecondSide, kRowEdit}, "225");
    surveyor.ExpectMessage(kNoIntersection);
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  // The failed solve that followed left the stored point as it was.
  EXPECT_THAT(Stored("X1"), LiesAt(1057.0711, 1042.9289));
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("X1")->GetDescription(), "Intersection");
}

TEST_F(IntersectionPage, TwoCirclesOfferBothPointsAndStoreTheOnePicked) {
  Run(kIntersection, [&] {
    FromBothPoints();
    ShowAs(kFirstSide, "Distance");
    ShowAs(kSecondSide, "Distance");
    EXPECT_FALSE(surveyor.IsEnabled({kFirstOffset, kRowEdit})) << "a circle has no offset";
    // 60 and 80 on a base of 100: the 3-4-5 triangle, 36 along AB and 48 either side of it.
    surveyor.Type({kFirstSide, kRowEdit}, "60");
    surveyor.Type({kSecondSide, kRowEdit}, "80");
    SolveAndReturn();
    const std::string report = Results();
    EXPECT_THAT(report, HasSubstr("Solution 1"));
    EXPECT_THAT(report, HasSubstr("Northing 1,048.000 m"));
    EXPECT_THAT(report, HasSubstr("Northing 952.000 m"));
    EXPECT_THAT(report, HasSubstr("Easting 1,036.000 m"));
    TakePictures("intersection_circles");
    surveyor.Click({kSolution, ChoiceRow::kSecondChoice});
    Store("S");
    // Both solutions have been shown and the distances are unchanged, so this solve stores the
    // second one, at 1000 - 48 = 952.
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  EXPECT_THAT(Stored("S"), LiesAt(1036, 952));
}

TEST_F(IntersectionPage, ADirectionAndADistanceTakeTheNearerCrossingFirst) {
  Run(kIntersection, [&] {
    FromBothPoints();
    ShowAs(kFirstSide, "Direction");
    ShowAs(kSecondSide, "Distance");
    // Due east from A, 50 from B: the circle about B cuts the line at 1050 and 1150; 1050 comes first.
    surveyor.Type({kFirstSide, kRowEdit}, "90");
    surveyor.Type({kSecondSide, kRowEdit}, "50");
    Store("D");
    // The box is already ticked, yet this first solve only shows the two crossings.
    SolveAndReturn();
    EXPECT_FALSE(Stored("D").HasPosition()) << "both are shown before one is stored";
    surveyor.Click(kSolve);
    EXPECT_THAT(Results(), HasSubstr("Stored as D"));
    surveyor.Cancel();
  });
  // No choice was made, so the first solution is stored, the one nearer to A at 1100 - 50.
  EXPECT_THAT(Stored("D"), LiesAt(1050, 1000));
}

TEST_F(IntersectionPage, WithStoreTickedBeforeTheFirstSolveOnlyThePointChosenAfterIsStored) {
  const int pointsBefore = job.GetPointDatabase().GetCount();
  Run(kIntersection, [&] {
    FromBothPoints();
    ShowAs(kFirstSide, "Distance");
    ShowAs(kSecondSide, "Distance");
    surveyor.Type({kFirstSide, kRowEdit}, "60");
    surveyor.Type({kSecondSide, kRowEdit}, "80");
    Store("S");
    SolveAndReturn();
    EXPECT_THAT(Results(), HasSubstr("nothing is stored yet"));
    EXPECT_THAT(Results(), Not(HasSubstr("Stored as")));
    EXPECT_EQ(job.GetPointDatabase().GetCount(), pointsBefore);
    TakePictures("intersection_choose_then_store");
    // Other distances give other solutions, which must be seen again before one is stored.
    surveyor.Type({kSecondSide, kRowEdit}, "70");
    surveyor.Click({kSolution, ChoiceRow::kSecondChoice});
    SolveAndReturn();
    EXPECT_EQ(job.GetPointDatabase().GetCount(), pointsBefore);
    // Going back to 80 counts as a change too: the next solve shows the solutions again, and only
    // the one after it stores.
    surveyor.Type({kSecondSide, kRowEdit}, "80");
    SolveAndReturn();
    EXPECT_EQ(job.GetPointDatabase().GetCount(), pointsBefore);
    surveyor.Click(kSolve);
    const std::string report = Results();
    // The report lists the solutions first and the stored point after them.
    EXPECT_LT(report.find("Solution 2"), report.find("Stored as S"));
    surveyor.Cancel();
  });
  // Four solves with the box ticked add exactly one point. It is the second solution, so the
  // choice made while the distance was 70 has outlasted the change back to 80.
  EXPECT_EQ(job.GetPointDatabase().GetCount(), pointsBefore + 1);
  EXPECT_THAT(Stored("S"), LiesAt(1036, 952));
}

}  // namespace
}  // namespace corvane
