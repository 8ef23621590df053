#include "corvane/gnss/ui/survey/gps_feature_collection.h"

#include "corvane/document/gnss_observation.h"
#include "corvane/features/drawn_lines.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/survey/remembered_gnss_values.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings.h"
#include "gnss_survey_fixture.h"
#include "support/program/coded_screens.h"

namespace corvane {
namespace {

constexpr DialogId kSolutionDialog{1898};
constexpr DialogId kOccupation{1932};
constexpr ControlId kPoint{538};
constexpr ControlId kMethod{531};
constexpr ControlId kDescription{456};
constexpr ControlId kParameter{520};
constexpr ControlId kStart{705};
constexpr TextId kAnotherLogging{7614};

class GnssFeatureCollection : public GnssSurvey {
 protected:
  /// A job whose GNSS numbering has not started, so that the collection starts after its last point name.
  GnssFeatureCollection() {
    job.AddPoint("ab", {500000, 5760010, 40});
    job.m_lastPointName = "ab";
    GetJobDocument()->NextNames().lastGnssPoint.clear();
  }
};

TEST_F(GnssFeatureCollection, LogsPointsByTimeAndShowsThemAfterwards) {
  RememberFeatureCollection({});
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(kPoint), "ab2") << "the start name keeps the case of the last";
    EXPECT_EQ(surveyor.Entries(kMethod).size(), 7U) << "a receiver without a level bubble has no level logging";
    surveyor.Type(kDescription, "Kerb");  // the first point asks for a description that is missing
    surveyor.Choose(kMethod, "Time interval");
    surveyor.Type(kParameter, "0");
    surveyor.ExpectMessage("from 1 to 9999");
    surveyor.Click(kStart);
    surveyor.Type(kParameter, "1");
    surveyor.Expect(kOccupation, [&] {
      WaitForPosition();
      surveyor.Click(kOccupationAccept);
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return job.GetPointDatabase().FindPointByName("ab3"); }));
      surveyor.Picture("gnss_feature_logging");
      surveyor.Cancel();
    });
    surveyor.Click(kStart);
    EXPECT_FALSE(GetGnssOccupationState().logging);
    EXPECT_FALSE(surveyor.Text(kPoint).isEmpty());
    surveyor.Picture("gnss_feature_collection");
    surveyor.Cancel();
  });
  RunGpsFeatureCollection(Job());
  for (const QString name : {"ab2", "ab3"})
    EXPECT_NE(dynamic_cast<const GnssObservationRecord*>(job.Point(name).GetHorizontalSourceRecord()), nullptr);
  EXPECT_EQ(RememberedFeatureCollection().timeInterval, 1) << "the interval is remembered";
}

// A line logged from a code that starts it is started at its first point alone, and its later points continue it.
TEST_F(GnssFeatureCollection, ALineLoggedWithItsStartIsOneLine) {
  constexpr DialogId kPointPrompt{2030};
  ASSERT_TRUE(LoadRoadEdgeLibrary(job));
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  RememberFeatureCollection({});
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kDescription, "EOP1 st");
    surveyor.Choose(kMethod, "Time interval");
    surveyor.Type(kParameter, "1");
    surveyor.Expect(kOccupation, [&] {
      WaitForPosition();
      // A code that draws lines brings up the prompt of the first point.
      surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
      surveyor.Click(kOccupationAccept);
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return job.GetPointDatabase().FindPointByName("ab4"); }));
      surveyor.Cancel();
    });
    surveyor.Click(kStart);
    surveyor.Cancel();
  });
  RunGpsFeatureCollection(Job());
  GetSettings().m_features.useKdlInsteadOfDesc = false;
  EXPECT_THAT(DrawnLines(job), testing::ElementsAre(testing::HasSubstr(": ab2 ab3 ab4")));
}

TEST_F(GnssFeatureCollection, RefusesToStartWhileAnotherScreenLogs) {
  GetGnssOccupationState().logging = true;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.ExpectMessage(kAnotherLogging);
    surveyor.Click(kStart);
    surveyor.Cancel();
  });
  RunGpsFeatureCollection(Job());
  EXPECT_FALSE(job.GetPointDatabase().FindPointByName("ab2"));
}

// Feature collection goes on with the job's GNSS points, as the data collection does, and not from a point staked or
// shot since that is last in name order.
TEST_F(GnssFeatureCollection, StartsAfterTheLastGnssPointAndNotAfterThePointLastInNameOrder) {
  job.AddPoint("G2", {500005, 5760010, 40});
  job.AddPoint("S3", {500010, 5760010, 40});
  job.m_lastPointName = "S4";
  GetJobDocument()->NextNames().lastGnssPoint = "G2";
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(kPoint), "G3");
    surveyor.Cancel();
  });
  RunGpsFeatureCollection(Job());
}

TEST_F(GnssFeatureCollection, AStartNameOfABaseGivesWayToTheFirstFreeNumber) {
  for (const char* last : {"base_7", "RTCM2"}) {
    job.m_lastPointName = last;
    surveyor.Expect(kSolutionDialog, [&] {
      EXPECT_EQ(surveyor.Text(kPoint), "1") << last;
      surveyor.Cancel();
    });
    RunGpsFeatureCollection(Job());
  }
}

}  // namespace
}  // namespace corvane
