#include "corvane/routines/ui/record_mode.h"

#include <gtest/gtest.h>

#include "corvane/jobdata/point_database.h"
#include "corvane/routines/routine_fixture.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "instruments/messages.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

constexpr ControlId kRecordModeCommand{32835};
constexpr ControlId kStartStop{705};
constexpr ControlId kStationSetup{351};
constexpr DialogId kPointPrompt{1858};
constexpr TextId kStop{3354};

class RecordMode : public RoutineFixture {
 protected:
  RecordMode() {
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_surveying.promptHR = false;
  }
  ~RecordMode() override { GetSettings().m_surveying = m_surveying; }

  void Press(const CLocation& mark) {
    const CShotData shot = job.Sight(mark);
    instrument.PressMeasureKey({shot.m_horizontalAngle, shot.m_zenithAngle, shot.m_slopeDistance});
  }

  /// Waits until the page has stored a point of that name.
  bool Stored(const QString& name) {
    return test::Surveyor::WaitUntil([&] { return job.GetPointDatabase().FindPointByName(name) != nullptr; });
  }

  SurveyingSettings m_surveying = GetSettings().m_surveying;
  const CLocation first{5030, 5040, 101};
  const CLocation second{4980, 5060, 99.5};
};

TEST_F(RecordMode, ShotsRecordedOnTheInstrumentAreStoredAsTheyArrive) {
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kStartStop);
    EXPECT_EQ(surveyor.Text(kStartStop), LoadResourceString(kStop));
    EXPECT_FALSE(surveyor.IsEnabled(kStationSetup));
    Press(first);
    EXPECT_TRUE(Stored("3"));
    Press(second);
    EXPECT_TRUE(Stored("4"));
    surveyor.Picture("record_mode");
    surveyor.Click(kStartStop);
    EXPECT_TRUE(surveyor.IsEnabled(kStationSetup));
    surveyor.Cancel();
  });
  RunRoutine(kRecordModeCommand, "3");
  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt(first));
  EXPECT_THAT(job.Point("4").GetGridLocation(), IsAt(second));
}

TEST_F(RecordMode, AShotRecordedWhileThePointPromptIsOpenWaitsForItsOwnName) {
  GetSettings().m_surveying.promptDesc = true;
  surveyor.Expect(kSolutionDialog, [&] {
    const CSolutionInput& page = InputPage();
    surveyor.Click(kStartStop);
    surveyor.Expect(kPointPrompt, [&] {
      // A second shot arrives before the first is stored, as the library may deliver it.
      const CShotData shot = job.Sight(second);
      std::ignore = SendMessage(page.GetHandle(), RecordShotMessage(), &shot);
      EXPECT_EQ(job.GetPointDatabase().FindPointByName("3"), nullptr);
      surveyor.Ok();
    });
    surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
    Press(first);
    EXPECT_TRUE(Stored("4"));
    surveyor.Click(kStartStop);
    surveyor.Cancel();
  });
  RunRoutine(kRecordModeCommand, "3");
  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt(first));
  EXPECT_THAT(job.Point("4").GetGridLocation(), IsAt(second));
}

}  // namespace
}  // namespace corvane
