/*
 * Checks that shots triggered on the instrument itself are stored while the page is recording,
 * with the right names, positions and feature codes. The first tests press the measure key of a
 * simulated instrument with readings computed from a known mark; the last runs a Leica driver over
 * a scripted cable. A shot arrives in its own time, so the tests wait for its point to appear in
 * the job before they go on. Prompts are expected before the press that raises them.
 */
#include "corvane/routines/ui/record_mode.h"

#include <gtest/gtest.h>

#include "corvane/features/job_features.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/routines/routine_fixture.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "instruments/drivers/leica/leica.h"
#include "instruments/instrument.h"
#include "instruments/messages.h"
#include "support/instruments/instrument_kit.h"
#include "support/program/coded_screens.h"
#include "support/program/job_builder.h"
#include "support/test_kit.h"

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

  // Turns the mark into the angles and slope distance that the station would read to it and
  // delivers them as a key press, so the stored point should come out at the mark again.
  void Press(const CLocation& mark) {
    const CShotData shot = job.Sight(mark);
    instrument.PressMeasureKey({shot.m_horizontalAngle, shot.m_zenithAngle, shot.m_slopeDistance});
  }

  /// Waits until the page has stored a point of that name.
  bool Stored(const QString& name) {
    return test::Surveyor::WaitUntil([&] { return job.GetPointDatabase().FindPointByName(name) != nullptr; });
  }

  // Copied before the constructor's body changes the prompts, because member initialisers run
  // first; the destructor puts this copy back for the tests that follow.
  SurveyingSettings m_surveying = GetSettings().m_surveying;
  const CLocation first{5030, 5040, 101};
  const CLocation second{4980, 5060, 99.5};
};

TEST_F(RecordMode, ShotsRecordedOnTheInstrumentAreStoredAsTheyArrive) {
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kStartStop);
    EXPECT_EQ(surveyor.Text(kStartStop), LoadResourceString(kStop));
    // The station setup is closed to the surveyor from start to stop, and opens again once
    // recording ends.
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
    // The page is looked up while it is in front, because its window handle is needed later from
    // inside the prompt.
    const CSolutionInput& page = InputPage();
    surveyor.Click(kStartStop);
    surveyor.Expect(kPointPrompt, [&] {
      // A second shot arrives before the first is stored, as the library may deliver it.
      const CShotData shot = job.Sight(second);
      // SendMessage returns only when the page has handled the message, so the check after it sees
      // what the page did with the second shot, and the local shot outlives the call.
      std::ignore = SendMessage(page.GetHandle(), RecordShotMessage(), &shot);
      EXPECT_EQ(job.GetPointDatabase().FindPointByName("3"), nullptr);
      surveyor.Ok();
    });
    // The second shot gets a prompt of its own. Only one key press follows, for the first mark,
    // since the second shot is delivered from inside the first prompt.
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

TEST_F(RecordMode, ALineCodeInTheDescriptionRowIsStoredWithItsAttributesAndDrawsTheLine) {
  constexpr ControlId kDescription{456};
  ASSERT_TRUE(LoadFenceLibrary(job));
  CodedScreens<PromptScreens> coded;
  job.SetScreens(&coded);
  GetSettings().m_surveying.promptLayer = GetSettings().m_surveying.promptStillPicture = false;
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kDescription, "FENCE");
    surveyor.Click(kStartStop);
    // A code that draws lines brings up the point prompt, though nothing else is prompted.
    surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
    Press(first);
    EXPECT_TRUE(Stored("3"));
    surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
    Press(second);
    EXPECT_TRUE(Stored("4"));
    EXPECT_EQ(surveyor.Text(kDescription), "FENCE") << "the row keeps the code for the next point";
    surveyor.Click(kStartStop);
    surveyor.Cancel();
  });
  RunRoutine(kRecordModeCommand, "3");
  // The fixture's destructor restores the surveying settings alone, so the feature setting is put
  // back here.
  GetSettings().m_features.useKdlInsteadOfDesc = false;
  // The local screens end with this test while the job lives on in the fixture, so the job is
  // pointed back at the fixture's own.
  job.SetScreens(&screens);

  for (const char* name : {"3", "4"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(job.Point(name).GetCodesText(), "FENCE");
    CKdlAttributeBuffer stored;
    EXPECT_EQ(job.FeatureRecords().LoadFeatureAttributes(name, "FENCE", stored), 1);
    // Both points hold the same attributes though they are asked for once: point 4 takes over the
    // answer given at point 3.
    EXPECT_EQ(stored, coded.answer);
    EXPECT_TRUE(job.Features().OpenLines().LineworkPointListContains(job.Point(name).GetMetaDataId()))
        << "the point draws the fence";
  }
  EXPECT_THAT(coded.edited, testing::ElementsAre("FENCE FENCE")) << "a line's attributes are asked at its first point";
}

/// The record mode's page with a real driver: a Leica on its cable, on the routines' station.
class RecordModeWithALeica : public testing::Test {
 protected:
  static constexpr DialogId kSolutionDialog{1898};

  RecordModeWithALeica() {
    // The description prompt must come up here, since the test does its work while that prompt is
    // open.
    GetSettings().m_surveying.promptDesc = true;
    GetSettings().m_surveying.promptHR = false;
    instruments::iSetSurveyUnits(DistanceUnit::Metres);
    instruments::iSetAngleUnits(AngleUnit::Degrees);
    job.SetScreens(&screens);
    OccupyStation(job);
    RegisterRoutineCommands(commands);
  }
  ~RecordModeWithALeica() override {
    // The screens are declared after the job and so are destroyed before it; the job has to let go
    // of them first.
    job.SetScreens(nullptr);
    GetSettings().m_surveying = m_surveying;
  }

  SurveyingSettings m_surveying = GetSettings().m_surveying;
  const test::FastClock clock{20};
  test::WiredInstrument leica{
      instruments::brand::kLeica, instruments::CLeica::kTotalStation, {"SendAckInRecordMode=1"}};
  StationJob job;
  PromptScreens screens;
  test::Surveyor surveyor;
  CommandTable commands;
};

// The point prompt of a shot recorded on the instrument is up with the instrument free: what the surveyor does there
// reaches it, where the instrument was held until the prompt closed, and a command to it waited on the prompt that
// waited on the instrument.
TEST_F(RecordModeWithALeica, ThePointPromptOfARecordedShotLeavesTheInstrumentFree) {
  const instruments::InstrumentHandle instrument = instruments::iGetInstrument();
  ASSERT_EQ(instrument, static_cast<instruments::InstrumentHandle>(leica));
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.ExpectMessage(instruments::iGetMessage(instrument, InstMsg::RecordModeInstructions).value_or(""));
    surveyor.Click(kStartStop);
    surveyor.Expect(kPointPrompt, [&] {
      EXPECT_FALSE(instrument->IsLockHeld()) << "the instrument is held while the prompt is up";
      // A failed expectation does not end the script, so the shot is tried only when the lock is
      // free; otherwise it could wait on a prompt that cannot close until the shot returns.
      if (!instrument->IsLockHeld()) {
        // The reply has to be in place before the shot below sends its request.
        leica.On("GET/M/WI21/WI22/WI31\r\n", "21.324+24528100 22.324+09015300 31..00+00100000 \r\n");
        CShotData meanwhile(kShotEverything);
        EXPECT_TRUE(instruments::iTakeShot(instrument, meanwhile)) << "a shot asked while the prompt is up";
      }
      surveyor.Ok();
    });
    int presses = 0;
    // The counter rises with each poll, so the reading is sent on polls 0, 100, 200 and so on
    // until point 3 is in the job. It is the same reading each time, so it does not matter which
    // of them is recorded.
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] {
      // The driver may still be emptying the port when the first key press comes, so the surveyor presses again.
      if (presses++ % 100 == 0) leica.Send("21.324+24528100 22.324+09015300 31..00+00123457 \r\n");
      return job.GetPointDatabase().FindPointByName("3") != nullptr;
    }));
    surveyor.Click(kStartStop);
    surveyor.Cancel();
  });
  // This fixture does not derive from RoutineFixture, so the test sets the next point name and
  // runs the command itself.
  GetJobDocument()->NextNames().currentPoint = "3";
  EXPECT_TRUE(commands.Run(kRecordModeCommand));
  ASSERT_NE(job.GetPointDatabase().FindPointByName("3"), nullptr);
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("4"), nullptr) << "the shot asked meanwhile was not recorded";
}

}  // namespace
}  // namespace corvane
