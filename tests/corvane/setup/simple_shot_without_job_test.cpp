/*
 * Runs the whole program against a scripted instrument and checks the simple shot screen when no
 * job is open. Each test first lays down scripts for the screens it expects, then calls Start,
 * which plays them as those screens come up. The checks on the screen therefore stand inside the
 * lambdas, and the checks on how the program ended stand after Start. Messages, menus and further
 * screens have to be announced before the click that brings them up.
 */
#include <optional>

#include <QDirIterator>

#include "corvane/controls/prompters/prompter.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/ui/simple_shot.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "platform/files/home.h"
#include "platform/ui/theme.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr DialogId kWelcome{162};
constexpr ControlId kNewJob{558};
constexpr ControlId kMeasureWithoutJob{1537};
constexpr DialogId kJobNamePage{1906};
constexpr ControlId kJobName{559};
constexpr ControlId kCreateNow{709};

constexpr DialogId kScreen{20907};
constexpr ControlId kMeasure{2569};
constexpr ControlId kPoint{446};
constexpr ControlId kDescription{456};
constexpr ControlId kSetupText{465};
constexpr ControlId kTarget{2953};
constexpr ControlId kCircleButton{285};
constexpr ControlId kCircleFlyout{3506};
constexpr ControlId kStoreButton{308};  // A total station that cannot turn has the store commands there.
constexpr ControlId kMenu{57340};
// A path leads from the panel to a control inside it. The panel's controls are reached this way,
// while the screen's own controls need just their id.
const test::ControlPath kHorizontalAngle{ControlId{3510}, ControlId{564}};
const test::ControlPath kZenith{ControlId{3510}, ControlId{711}};
const test::ControlPath kSlopeDistance{ControlId{3510}, ControlId{556}};
const test::ControlPath kHorizontalDistance{ControlId{3510}, ControlId{401}};
const test::ControlPath kDisplayMode{ControlId{3510}, ControlId{2991}};

// These are commands, not controls: the tests compare them with what a button currently carries,
// or pick them from a menu.
constexpr ControlId kZeroCircle{57331};
constexpr ControlId kSetCircle{57330};
constexpr ControlId kOpenJob{57324};
constexpr ControlId kSwitchToStake{57321};
constexpr ControlId kMeasureAndStore{57320};
constexpr ControlId kAbout{57664};
constexpr DialogId kAboutBox{144};

constexpr TextId kZeroCircleQuestion{6148};
constexpr TextId kZenithAndSlope{6118};
constexpr TextId kHorizontalAndVertical{6119};
constexpr TextId kLeaveProgram{3110};

/// The prism at 30° on the circle, 50 m away and a little below the telescope.
const test::Sighting kPrism{.m_circle = DegreesToRadians(30), .m_zenith = DegreesToRadians(92), .m_distance = 50};

/// The program starts without a job, and the surveyor chooses to measure without one at the welcome screen.
class SimpleShotWithoutJob : public testing::Test {
 protected:
  // Only queues the two scripts, so nothing happens until Start is called. A test that starts the
  // program twice has to call this again before the second start.
  void MeasureWithoutJob(const test::Surveyor::Script& onScreen) {
    program.Expect(kWelcome, [this] {
      // The instrument is built once the program is already running and at the welcome screen. On
      // a second start, emplace destroys the earlier instrument and builds a fresh one, so its
      // pointing and counts begin anew.
      instrument.emplace();
      GetSettings().m_instrumentName = test::ScriptedInstrument::kName;
      instrument->AimAt(kPrism);
      program.Picture("welcome_without_job");
      program.Click(kMeasureWithoutJob);
    });
    program.Expect(kScreen, onScreen);
  }

  // The cast is to a reference, so it throws std::bad_cast if another screen is in front instead
  // of returning a null to check.
  CSimpleShotDlg& Screen() const { return dynamic_cast<CSimpleShotDlg&>(program.Front()); }

  // The answer is queued before Cancel because Cancel itself raises the question. Call it as the
  // last step of a script without a job.
  void Leave() {
    program.ExpectMessage(kLeaveProgram, DialogResult::Yes);
    program.Cancel();
  }

  // Searches the home folder and the folders below it, so a job file created in a subfolder is
  // found too. An empty list means that no job was written.
  static QStringList JobFiles() {
    QStringList found;
    for (QDirIterator files(HomePath({}), {"*.survey"}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();)
      found << files.next();
    return found;
  }

  // Members are destroyed in reverse order, so the instrument goes before the program. It is
  // optional because it exists only from the welcome script onwards.
  test::RunningProgram program;
  std::optional<test::ScriptedInstrument> instrument;
};

TEST_F(SimpleShotWithoutJob, ShowsWhatItMeasuresStoresNothingAndLeavingEndsTheProgram) {
  MeasureWithoutJob([this] {
    // The setting that stores every measurement at once has nothing to store into.
    GetSettings().m_simpleShot.measureKey = 1;
    // Without a job the two buttons offer the circle and opening a job. The same two positions
    // carry staking and storing once a job is open, as the job test below checks.
    EXPECT_EQ(Screen().GetButtonCommand(0), kZeroCircle);
    EXPECT_EQ(Screen().GetButtonCommand(1), kOpenJob);
    EXPECT_FALSE(program.IsEnabled(kPoint));
    EXPECT_FALSE(program.IsVisible(kDescription));
    EXPECT_FALSE(program.IsVisible(kSetupText));
    EXPECT_TRUE(program.IsVisible(kTarget));

    program.Click(kMeasure);
    // The expected text goes through the program's own formatter, so the check holds whatever
    // angle format is set.
    EXPECT_EQ(program.Text(kHorizontalAngle), FormatAngleDefault(kPrism.m_circle));
    EXPECT_EQ(program.Text(kZenith), FormatAngleDefault(kPrism.m_zenith));
    EXPECT_EQ(program.Text(kSlopeDistance), "50.000") << "as measured: there is no job, and so no target, to reduce it";
    program.Picture("simple_shot_no_job");
    program.Resize(kSmallestWindow);
    program.Picture("simple_shot_no_job_small");

    // The first Cancel is answered No and must leave the screen open. Leave then cancels again
    // with Yes, which lets the script end.
    program.ExpectMessage(kLeaveProgram, DialogResult::No);
    program.Cancel();
    EXPECT_TRUE(program.IsOpen(kScreen)) << "the surveyor stays";
    Leave();
  });
  // Start returns false when the surveyor leaves without a job, and true when the program goes on
  // to the home screen.
  EXPECT_FALSE(program.Start());
  EXPECT_EQ(JobFiles(), QStringList{});
}

TEST_F(SimpleShotWithoutJob, TheModeButtonTurnsThePanelToDistancesAndTheNextOpeningKeepsIt) {
  MeasureWithoutJob([this] {
    program.Click(kMeasure);
    ASSERT_EQ(program.Text(kSlopeDistance), "50.000");
    program.Click(kDisplayMode);
    // The button is labelled with the mode now shown, not with the one that a press would bring.
    EXPECT_EQ(program.Text(kDisplayMode), LoadResourceString(kHorizontalAndVertical));
    // 50 sin 92° and 50 cos 92°: the prism lies below the telescope.
    EXPECT_TRUE(program.WaitUntil([this] { return program.IsVisible(kHorizontalDistance); }));
    // 50 × sin 92° = 49.9695, shown as 49.970, and 50 × cos 92° = -1.74497, shown as -1.745. The
    // minus sign says that the prism is below the telescope.
    EXPECT_EQ(program.Text(kHorizontalDistance), "49.970");
    EXPECT_EQ(program.Text(kSlopeDistance), "-1.745") << "the vertical distance in its place";
    EXPECT_FALSE(program.IsVisible(kZenith));
    program.Picture("simple_shot_distances");
    program.Click(kMeasure);
    EXPECT_EQ(program.Text(kHorizontalDistance), "49.970") << "a new shot shows in the chosen mode";
    program.Resize(kSmallestWindow);
    program.Picture("simple_shot_distances_small");
    Leave();
  });
  EXPECT_FALSE(program.Start());

  // The second start checks that the mode outlives the screen: the label is already right before
  // anything is measured or clicked.
  MeasureWithoutJob([this] {
    EXPECT_EQ(program.Text(kDisplayMode), LoadResourceString(kHorizontalAndVertical));
    program.Click(kMeasure);
    EXPECT_EQ(program.Text(kSlopeDistance), "-1.745");
    EXPECT_FALSE(program.IsVisible(kZenith));
    program.Click(kDisplayMode);
    EXPECT_TRUE(program.WaitUntil([this] { return program.IsVisible(kZenith); }));
    EXPECT_EQ(program.Text(kDisplayMode), LoadResourceString(kZenithAndSlope));
    EXPECT_EQ(program.Text(kSlopeDistance), "50.000");
    program.Click(kDisplayMode);
    EXPECT_TRUE(program.WaitUntil([this] { return program.IsVisible(kHorizontalDistance); }))
        << "the screen keeps looking at the button after taking up a mode";
    Leave();
  });
  EXPECT_FALSE(program.Start());
}

TEST_F(SimpleShotWithoutJob, OpensAJobAndGoesOnMeasuringInIt) {
  MeasureWithoutJob([this] {
    // Both scripts are queued ahead of the click on the store button, which without a job carries
    // the command to open one. The welcome screen opens over the shot screen, and its new job
    // button leads to the name page.
    program.Expect(kWelcome, [this] {
      EXPECT_EQ(program.Title(), "Open or New Job");
      EXPECT_FALSE(program.IsVisible(kMeasureWithoutJob)) << "the screen is measuring without a job already";
      program.Click(kNewJob);
    });
    program.Expect(kJobNamePage, [this] {
      program.Type(kJobName, "North Road");
      program.Click(kCreateNow);
    });
    program.Click(kStoreButton);

    ASSERT_TRUE(GetJobDocument()->HasJob());
    EXPECT_EQ(Screen().GetButtonCommand(0), kSwitchToStake);
    EXPECT_EQ(Screen().GetButtonCommand(1), kMeasureAndStore);
    EXPECT_TRUE(program.IsEnabled(kPoint));
    EXPECT_EQ(program.Text(kPoint), "2") << "the new job holds point 1";
    EXPECT_TRUE(program.IsVisible(kDescription));
    EXPECT_TRUE(program.IsVisible(kSetupText));
    // No question is queued here, unlike in Leave: with a job open, closing the screen does not
    // ask whether to leave the program.
    program.CloseWindow();
  });
  ASSERT_TRUE(program.Start()) << "with a job, closing the screen leads to the home screen";
  EXPECT_EQ(program.Title(), "North Road - Corvane");
}

TEST_F(SimpleShotWithoutJob, SetsTheCircleAndOpensTheMenusScreensOverItself) {
  MeasureWithoutJob([this] {
    program.ExpectMessage(kZeroCircleQuestion, DialogResult::Cancel);
    program.Click(kCircleButton);
    // Cancelling the question must keep the command from reaching the instrument at all, so the
    // calls are counted rather than the angle compared.
    EXPECT_EQ(instrument->Count("SetCircle"), 0);

    program.ExpectMessage(kZeroCircleQuestion, DialogResult::Ok);
    program.Click(kCircleButton);
    program.Click(kMeasure);
    // The telescope still points at the prism, which stood at 30° on the circle. It reads zero now
    // because the circle was turned under it.
    EXPECT_EQ(program.Text(kHorizontalAngle), FormatAngleDefault(0));

    program.ExpectMenu(kSetCircle);
    program.Expect(CPrompter::kLayout, [this] {
      program.Type(CPrompter::kValue, "123.4500");
      program.Ok();
    });
    program.Click(kCircleFlyout);
    program.Click(kMeasure);
    // The typed 123.4500 is read as degrees, minutes and seconds: 123° 45' 00" is 123 + 45/60 =
    // 123.75 degrees.
    EXPECT_EQ(program.Text(kHorizontalAngle), FormatAngleDefault(DegreesToRadians(123.75)));

    program.ExpectMenu(kAbout);
    program.Expect(kAboutBox, [this] { program.Cancel(); });
    program.Click(kMenu);
    EXPECT_FALSE(program.IsOpen(kAboutBox));
    EXPECT_FALSE(Screen().AreAllClosableTogether()) << "once the menu's screen is done, nothing else may cover it";
    Leave();
  });
  EXPECT_FALSE(program.Start());
}

}  // namespace
}  // namespace corvane
