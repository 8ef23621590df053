/*
 * Checks what ResolveExistingPointName asks, and what it answers, when an incoming point bears the
 * name of one in the job. Each test stores the existing point, builds the incoming one without
 * storing it, announces the dialog with its script and then calls the function, which plays the
 * script and returns the choice. The new name and the wish to be asked again come back through
 * reference arguments. An ordinary point brings up the replace dialog, while a station that is
 * occupied or that other points rest on brings up the critical one.
 */
#include "corvane/editors/ui/point_name_conflicts.h"

#include "corvane/format/format_settings.h"
#include "corvane/setup/current_setup.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kReplace{282};
constexpr DialogId kCritical{2034};
constexpr DialogId kCompare{1886};
constexpr ControlId kNewName{688};
constexpr ControlId kOverwrite{1149};
constexpr ControlId kSkip{470};
constexpr ControlId kSkipAll{471};
constexpr ControlId kRename{1154};
constexpr ControlId kCompareButton{656};
constexpr ControlId kCriticalRename{1231};
constexpr ControlId kCriticalSkip{1230};
constexpr ControlId kComparison{539};

class PointNameConflicts : public testing::Test {
 protected:
  StationJob job;
  test::Surveyor surveyor;
};

TEST_F(PointNameConflicts, AnOrdinaryPointCanBeOverwrittenSkippedOrRenamed) {
  job.AddPoint("100", {2000, 5000, 100});
  // Only built and never stored, so the job keeps its one point 100 and the question can be put
  // again for each button.
  const CNewKeyinPoint incoming(job, "100", "Import", {2001, 5001, kUnset});
  struct Case {
    ControlId button;
    PointNameResolution expected;
    // The value askAgain should have after the call. It goes in as true, and of these three
    // buttons only Skip All turns it off.
    bool asksAgain;
  };
  const Case cases[] = {
      {kOverwrite, PointNameResolution::Overwrite, true},
      {kSkipAll, PointNameResolution::Skip, false},
      {kRename, PointNameResolution::Rename, true},
  };
  for (const auto& [button, expected, asksAgain] : cases) {
    QString name;
    bool askAgain = true;
    surveyor.Expect(kReplace, [&] {
      // No name is passed in, so the proposal counts on from the existing point: 100 gives 101.
      EXPECT_EQ(surveyor.Text(kNewName), "101");
      surveyor.Click(button);
    });
    EXPECT_EQ(ResolveExistingPointName(job, job.Point("100"), &incoming, name, /*skipAllowed=*/true, askAgain),
              expected);
    EXPECT_EQ(askAgain, asksAgain);
    if (expected == PointNameResolution::Rename) EXPECT_EQ(name, "101");
  }
}

TEST_F(PointNameConflicts, WithoutSkippingAndWithATakenProposal) {
  job.AddPoint("100", {2000, 5000, 100});
  job.AddPoint("200", {2000, 5000, 100});
  const CNewKeyinPoint incoming(job, "100", "Import", {2001, 5001, kUnset}, CoordinateKind::Grid);
  // The caller proposes 200, which is taken as well, so the dialog counts on from there to 201 and
  // not from 100 to 101.
  QString name = "200";
  bool askAgain = true;
  surveyor.Expect(kReplace, [&] {
    EXPECT_FALSE(surveyor.IsVisible(kSkip));
    EXPECT_EQ(surveyor.Text(kNewName), "201");
    // The comparison opens on top of the question, so it is announced from within the question's
    // script. Closing it leads back to the question, which then needs a Cancel of its own.
    surveyor.Expect(kCompare, [&] {
      surveyor.Picture("compare_coordinates");
      EXPECT_EQ(surveyor.Entries(kComparison).size(), 5);
      surveyor.Cancel();
    });
    surveyor.Click(kCompareButton);
    surveyor.Cancel();
  });
  EXPECT_EQ(ResolveExistingPointName(job, job.Point("100"), &incoming, name, /*skipAllowed=*/false, askAgain),
            PointNameResolution::Cancel);
}

TEST_F(PointNameConflicts, TheComparisonListsTheCoordinatesInTheRegionalOrder) {
  job.AddPoint("100", {2000, 5000, 100});
  const CNewKeyinPoint incoming(job, "100", "Import", {2001, 5001, 101});
  struct Case {
    CoordinateDisplayOrder order;
    QStringList labels;
  };
  const Case cases[] = {
      {CoordinateDisplayOrder::NorthEast, {"Northing", "Easting", "Elevation"}},
      {CoordinateDisplayOrder::EastNorth, {"Easting", "Northing", "Elevation"}},
      {CoordinateDisplayOrder::EastNorthByAxis, {"Y", "X", "Z"}},
      {CoordinateDisplayOrder::NorthEastByAxis, {"X", "Y", "Z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.order));
    SetCoordinateDisplayOrder(c.order);
    QString name;
    bool askAgain = true;
    surveyor.Expect(kReplace, [&] {
      surveyor.Expect(kCompare, [&] {
        // The comparison has five entries; mid(2, 3) passes over the first two and takes the three
        // coordinates.
        EXPECT_EQ(surveyor.Entries(kComparison).mid(2, 3), c.labels);
        surveyor.Cancel();
      });
      surveyor.Click(kCompareButton);
      surveyor.Cancel();
    });
    std::ignore = ResolveExistingPointName(job, job.Point("100"), &incoming, name, /*skipAllowed=*/true, askAgain);
  }
  // The order is set outside the job and the fixture, so it is put back here lest later tests run
  // with that of the last case.
  SetCoordinateDisplayOrder(CoordinateDisplayOrder::NorthEast);
}

TEST_F(PointNameConflicts, TheOccupiedStationIsNeverOverwritten) {
  job.AddPoint("1", {5000, 2000, 100});
  job.Occupy("1");
  const CNewKeyinPoint incoming(job, "1", "", {1, 1, 1});
  QString name;
  bool askAgain = true;
  surveyor.Expect(kCritical, [&] {
    surveyor.Picture("critical_point");
    // The critical dialog has no such button at all, hence the check for a null pointer instead of
    // for visibility.
    EXPECT_EQ(surveyor.Find(kOverwrite), nullptr);
    surveyor.Type(kNewName, "1A");
    surveyor.Click(kCriticalRename);
  });
  EXPECT_EQ(ResolveExistingPointName(job, job.Point("1"), &incoming, name, true, askAgain),
            PointNameResolution::Rename);
  EXPECT_EQ(name, "1A");
}

TEST_F(PointNameConflicts, AnEarlierStationThatPointsWereWorkedOutFromIsNeverOverwritten) {
  // Overwriting would take the station out from under the shot, and the shot's point would lose its place.
  job.AddPoint("1", {5000, 2000, 100});
  job.Occupy("1");
  job.Shoot("10", {5030, 2040, 101});
  // With the setup cleared the station is no longer occupied, so only the shot to 10 that rests on
  // it can still make it critical.
  job.GetCurrentSetup().ClearStationSetup();
  const CNewKeyinPoint incoming(job, "1", "", {1, 1, 1});
  QString name;
  bool askAgain = true;
  surveyor.Expect(kCritical, [&] {
    EXPECT_EQ(surveyor.Find(kOverwrite), nullptr);
    surveyor.Click(kCriticalSkip);
  });
  EXPECT_EQ(ResolveExistingPointName(job, job.Point("1"), &incoming, name, true, askAgain), PointNameResolution::Skip);
}

}  // namespace
}  // namespace corvane
