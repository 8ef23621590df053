#include "corvane/frame/clock_controls.h"
#include "corvane/frame/dialogs/loading_job.h"
#include "corvane/frame/dialogs/unit_conflict_dialog.h"
#include "corvane/frame/dialogs/zoom_to_point.h"
#include "corvane/frame/feedback_sounds.h"
#include "corvane/settings/settings.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

TEST(LoadingJob, FollowsTheBytesOfALargeJobAndReportsACancel) {
  test::Surveyor surveyor;
  CLoadingJob progress("/jobs/Large.survey", {});
  progress.SetTotals({.points = 10}, 3'000'000'000);
  EXPECT_TRUE(progress.SetDone({.points = 5, .polylines = 7}, 2'970'000'000));
  surveyor.Picture("loading");
  EXPECT_EQ(progress.Item<ProgressBar>(ControlId{1356}).value(), 99);
  EXPECT_EQ(progress.Item<ProgressBar>(ControlId{1350}).value(), 50);
  EXPECT_EQ(surveyor.Text(ControlId{1362}), "7");

  surveyor.Cancel();
  EXPECT_FALSE(progress.SetDone({.points = 10}, 3'000'000'000));
}

TEST(UnitConflict, NamesBothUnits) {
  test::Surveyor surveyor;
  CUnitConflictDlg dialog("control.dc", DistanceUnit::UsSurveyFeet);
  const DialogResult result = surveyor.Run(dialog, [&] {
    surveyor.Picture("unit_conflict");
    EXPECT_EQ(surveyor.Text(ControlId{1528}), "US survey feet");
    EXPECT_EQ(surveyor.Text(ControlId{1529}), "Metres");
    surveyor.Click(ControlId{1530});
  });
  EXPECT_EQ(result, DialogResult::Ok);
}

TEST(ZoomToPoint, GivesTheNameOfAPointOfTheJob) {
  JobBuilder job;
  job.AddPoint("7", {1, 2, 3});
  test::Surveyor surveyor;
  CZoomToPoint dialog;
  surveyor.Run(dialog, [&] {
    surveyor.Type(ControlId{538}, "7");
    surveyor.Picture("zoom_to_point");
    surveyor.Ok();
  });
  EXPECT_EQ(dialog.m_pointName, "7");
}

TEST(TimeControl, StartsTickingOncePainted) {
  CTimeControl time;
  time.show();
  test::Surveyor::WaitUntil([&] { return time.GetWindowText().count(':') == 2; });
}

TEST(FeedbackSounds, ASoundWaitsForTheOneBeforeAndAKeyClickGivesWay) {
  const test::FastClock fast(4);
  GetSettings().m_general.doBeeps = true;
  std::vector<FeedbackSound> heard;
  FeedbackSounds sounds([&](FeedbackSound sound) { heard.push_back(sound); });

  const Stopwatch watch;
  sounds.Play(FeedbackSound::Success);
  sounds.Play(FeedbackSound::Error);
  sounds.Play(FeedbackSound::KeyClick);
  EXPECT_GE(watch.Elapsed(), 690ms);
  EXPECT_EQ(heard, (std::vector{FeedbackSound::Success, FeedbackSound::Error}));
}

}  // namespace
}  // namespace corvane
