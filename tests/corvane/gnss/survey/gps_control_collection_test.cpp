/*
 * Drives the control points page by scripts, with a simulated rover that has no base. Each script
 * or message is queued before the call or click that brings it up, as the page runs inside
 * RunGpsControlCollection. What was stored is then read from the job and the profile.
 */
#include "corvane/gnss/ui/survey/gps_control_collection.h"

#include "framework/system/profile.h"
#include "gnss_survey_fixture.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr DialogId kSolutionDialog{1898};
constexpr DialogId kCheckScreen{1955};
constexpr ControlId kControlPoint{538};
constexpr ControlId kMeasure{462};
constexpr ControlId kCheck{817};
constexpr ControlId kStore{807};
constexpr TextId kNoBase{7002};

class GnssControlCollection : public GnssSurvey {
 protected:
  GnssControlCollection() { job.AddPoint("CP1", {500010, 5760020, 41}, "Bolt"); }

  // Waits for the page to show the typed name and settle, as the button clicked next works on the
  // point chosen.
  void ChoosePoint(const QString& name) {
    surveyor.Type(kControlPoint, name);
    ::test::Surveyor::WaitUntil([&] { return surveyor.Text(kControlPoint) == name; });
    ::test::Surveyor::Settle();
  }
};

TEST_F(GnssControlCollection, MeasuringNeedsABase) {
  surveyor.Expect(kSolutionDialog, [&] {
    ChoosePoint("CP1");
    surveyor.ExpectMessage(kNoBase);
    surveyor.Click(kMeasure);
    surveyor.Picture("gnss_control_collection");
    surveyor.Cancel();
  });
  RunGpsControlCollection(Job());
  EXPECT_FALSE(job.Point("CP1").IsCalibrationPoint());
}

TEST_F(GnssControlCollection, APostProcessedOccupationNeedsALoggingInterval) {
  surveyor.Expect(kSolutionDialog, [&] {
    ChoosePoint("CP1");
    surveyor.ExpectMessage(TextId{5454});
    surveyor.Click(ControlId{1503});
    EXPECT_TRUE(surveyor.IsOpen(kSolutionDialog));
    surveyor.Cancel();
  });
  RunGpsControlCollection(Job());
  EXPECT_TRUE(job.Notes().filter("occupation").isEmpty());
}

TEST_F(GnssControlCollection, ACheckIsStoredBesideThePointWhichThePageOffersNextTime) {
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(kControlPoint), "") << "no control point was used yet";
    ChoosePoint("CP1");
    surveyor.Expect(kCheckScreen, [&] {
      // Store is enabled once there is a position to accept, so the click has to wait for it.
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
      surveyor.Click(kStore);
    });
    surveyor.Click(kCheck);
    surveyor.Cancel();
  });
  RunGpsControlCollection(Job());

  EXPECT_EQ(job.Point("CP1").GetGridLocation().y, 5760020) << "a check moves nothing";
  const auto notes = job.GetRecordIndex().FindAll<CSurveyFileRecordNote>();
  EXPECT_TRUE(std::ranges::any_of(notes, [](const auto* note) { return note->m_text.startsWith("Check of CP1: "); }));
  EXPECT_EQ(GetProfileString("Control Point", "Last Point"), "CP1");
  // The page opened with an empty name above, so this one comes from the check just stored.
  EXPECT_EQ(CGpsControlCollection::LoadLastControlPoint(job), "CP1");
}

TEST_F(GnssControlCollection, ALastPointThatIsGoneIsNotOffered) {
  // The name goes straight into the profile while the job has no such point, which shows that a
  // remembered name is offered only if the job still holds it.
  ASSERT_TRUE(WriteProfileString("Control Point", "Last Point", "Gone"));
  EXPECT_EQ(CGpsControlCollection::LoadLastControlPoint(job), "");
}

}  // namespace
}  // namespace corvane
