/*
 * Drives the routine that checks a known point through its dialog, with a scripted instrument, and
 * compares what it shows, notes and sounds with a shot whose miss is known. The script given to
 * Expect runs while the dialog is open, so it is registered before RunRoutine, which returns once
 * the script has cancelled the dialog. Whether a check was recorded is read from the job's notes,
 * by their text or by their number before and after.
 */
#include "corvane/routines/ui/check_point.h"

#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target.h"
#include "framework/system/main_window.h"
#include "routine_fixture.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kCheckPointCommand{33067};
constexpr ControlId kPoint{538};
constexpr ControlId kResults{695};
constexpr ControlId kMeasure{2569};
constexpr ControlId kTarget{2953};
constexpr TextId kSameShot{3900};

/// Stands in for the main window to hear the sounds that a routine plays; answers nothing else.
class SoundRecorder : public MessageTarget {
 public:
  // The window that was main is remembered before the recorder takes its place, since the
  // destructor puts it back. The handle has to be open first, because that is what is made main.
  SoundRecorder() : m_earlier(GetMainWindow()) {
    OpenHandle();
    std::ignore = SetMainWindow(GetHandle());
  }
  ~SoundRecorder() override { std::ignore = SetMainWindow(m_earlier); }

  std::vector<FeedbackSound> sounds;

 protected:
  Param WindowProc(const Message& message) override {
    if (message.id == kMsgFeedbackSound) sounds.push_back(message.wParam.As<FeedbackSound>());
    return {};
  }

 private:
  WindowHandle m_earlier;
};

/// The station on 1, oriented on 2, and point 5 to check.
class CheckPoint : public RoutineFixture {
 protected:
  CheckPoint() { job.AddPoint("5", {5030, 5040, 101}); }
};

TEST_F(CheckPoint, ShowsHowFarTheShotMissesAndNotesItWithThePoint) {
  // The shot lies 0.010 m east, 0.010 m south and 0.020 m above point 5. The height in the note
  // fits point less shot, 101 - 101.020 = -0.020; the text 0.010 matches a plan difference of
  // either sign.
  Sight({5030.010, 5039.990, 101.020});
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kPoint, "5");
    surveyor.Click(kMeasure);
    surveyor.Picture("check_point");
    // The target's height carries its unit, as every other distance on the page does.
    EXPECT_THAT(surveyor.Text(kTarget).toStdString(), testing::EndsWith("  1.800 m"));
    const QStringList lines = surveyor.Entries(kResults);
    ASSERT_FALSE(lines.isEmpty());
    surveyor.Cancel();
  });
  RunRoutine(kCheckPointCommand);

  // A check must leave the point alone: these are the coordinates that the fixture stored, not
  // those of the shot.
  EXPECT_THAT(job.Point("5").GetGridLocation(), IsAt({5030, 5040, 101}));
  const QStringList notes = job.Notes();
  ASSERT_FALSE(notes.isEmpty());
  EXPECT_THAT(notes.last().toStdString(), testing::HasSubstr("0.010"));
  EXPECT_THAT(notes.last().toStdString(), testing::HasSubstr("-0.020"));
}

TEST_F(CheckPoint, OpensOnTheFirstPointAndMeasuresNothingWithoutAShot) {
  const struct {
    InstError failure;
    const char* message;
  } cases[] = {
      {InstError::MeasurementRefused, "refused"},
      // A reply with a value that the instrument cannot have measured.
      {InstError::NoUsableValue, "values could not be used"},
  };
  for (const auto& [failure, message] : cases) {
    SCOPED_TRACE(message);
    instrument.QueueFailure(failure);
    surveyor.Expect(kSolutionDialog, [&] {
      EXPECT_EQ(surveyor.Text(kPoint), "1");
      // Expected before the click, because the message comes up while Measure is still being
      // handled.
      surveyor.ExpectMessage(message);
      surveyor.Click(kMeasure);
      surveyor.Cancel();
    });
    const qsizetype notesBefore = job.Notes().size();
    RunRoutine(kCheckPointCommand);
    EXPECT_EQ(job.Notes().size(), notesBefore);
  }
}

TEST_F(CheckPoint, AShotThatIsNotStoredLeavesNoCheck) {
  const SurveyingSettings surveying = GetSettings().m_surveying;
  GetSettings().m_surveying.detectDupShots = true;
  // Set inside the script, after the first shot, and compared once the routine has ended, so that
  // a note written for the repeated shot would be the difference.
  qsizetype notesAfterFirst = 0;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kPoint, "5");
    Sight({5030.010, 5039.990, 101.020});
    surveyor.Click(kMeasure);
    notesAfterFirst = job.Notes().size();
    // The same shot again, which the surveyor discards.
    Sight({5030.010, 5039.990, 101.020});
    surveyor.ExpectMessage(kSameShot, DialogResult::Yes);
    // Made only after the first shot, so that the sounds of a stored check are not among those
    // heard. It gives the main window back as the script ends.
    const SoundRecorder heard;
    surveyor.Click(kMeasure);
    EXPECT_THAT(heard.sounds, testing::Contains(FeedbackSound::Error));
    EXPECT_THAT(heard.sounds, testing::Not(testing::Contains(FeedbackSound::Success)));
    surveyor.Cancel();
  });
  RunRoutine(kCheckPointCommand);
  GetSettings().m_surveying = surveying;
  EXPECT_EQ(job.Notes().size(), notesAfterFirst);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The settings open over the routine, so their script is nested in the routine's and registered
// before the click. Each of the two screens needs its own Cancel.
TEST_F(CheckPoint, TheSettingsButtonOpensTheSurveyingSettings) {
  constexpr DialogId kProgramSettings{158};
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Expect(kProgramSettings, [&] {
      EXPECT_EQ(surveyor.Entries(ControlId{489}), QStringList({"Surveying"}));
      surveyor.Cancel();
    });
    surveyor.Click(kIdSettings);
    surveyor.Cancel();
  });
  RunRoutine(kCheckPointCommand);
}

}  // namespace
}  // namespace corvane
