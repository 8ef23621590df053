#include <functional>

#include "corvane/document/job_document.h"
#include "corvane/format/raw_logging_interval.h"
#include "corvane/gnss/survey/remembered_gnss_values.h"
#include "corvane/gnss/ui/offset/gps_offset_prompt.h"
#include "corvane/setup/ui/setup_commands.h"
#include "gnss_survey_fixture.h"

namespace corvane {
namespace {

constexpr ControlId kGnssDataCollection{32848};
constexpr ControlId kGnssQuickCodes{33193};
constexpr ControlId kGnssOffset{32854};
constexpr DialogId kSolutionDialog{1898};
constexpr DialogId kOffsetPrompt{21446};
constexpr DialogId kPointPrompt{2030};
constexpr ControlId kPoint{538};
constexpr ControlId kOffset{505};
constexpr ControlId kMeasureReference{1162};
constexpr ControlId kKeyIn{505};
constexpr ControlId kStoreOffset{4111};
constexpr ControlId kDirection{523};
constexpr ControlId kSlopeDistance{354};
constexpr TextId kDescriptionsHint{6120};

/// The job as the quick start leaves it: the base stored as "BASE_1", beside a point "1", and the base's name the
/// last one that both the GNSS screens and the other routines number on from. The next free name after it is another
/// base's name; the screens start again after 1.
class GnssNamesAfterABase : public GnssSurvey {
 protected:
  GnssNamesAfterABase() {
    job.AddPoint("1", {500010, 5760010, 40});
    job.AddPoint("BASE_1", {500020, 5760020, 40});
    job.m_lastPointName = "BASE_2";  // as opening the job numbers on from its last point in name order
    GetJobDocument()->NextNames().lastGnssPoint = GetJobDocument()->NextNames().currentPoint = "BASE_1";
    RememberedGnssValues() = {};
  }

  static void Run(ControlId command) {
    CommandTable commands;
    RegisterGnssCommands(commands);
    EXPECT_TRUE(commands.Run(command));
  }

  /// On the offset page: a reference measured at the rover and a sight of 10 m keyed in.
  void KeyInAnOffset() {
    surveyor.Click(kMeasureReference);
    surveyor.Expect(kOffsetPrompt, [&] {
      surveyor.Type(kDirection, "90");
      surveyor.Type(kSlopeDistance, "10");
      surveyor.Ok();
    });
    surveyor.Click(kKeyIn);
  }

  /// The name that the prompt proposes as the action opens it; the prompt is cancelled.
  QString Proposed(DialogId prompt, ControlId name, const std::function<void()>& action) {
    QString proposed;
    surveyor.Expect(prompt, [&] {
      proposed = surveyor.Text(name);
      surveyor.Cancel();
    });
    action();
    return proposed;
  }
};

TEST_F(GnssNamesAfterABase, QuickCodesOpenOnTheNextNameAfterOne) {
  surveyor.ExpectMessage(kDescriptionsHint);
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(kPoint), "2");
    surveyor.Cancel();
  });
  Run(kGnssQuickCodes);
}

TEST_F(GnssNamesAfterABase, AnOffsetPointIsProposedTheNextNameAfterOne) {
  QString proposed;
  surveyor.Expect(kSolutionDialog, [&] {
    KeyInAnOffset();
    proposed = Proposed(kPointPrompt, kPoint, [&] { surveyor.Click(kStoreOffset); });
    surveyor.Cancel();
  });
  Run(kGnssOffset);
  EXPECT_EQ(proposed, "2");
}

// The new point starts where the last one stored lies, the base here, under a name of its own.
TEST_F(GnssNamesAfterABase, AReferencePointKeyedInFromTheMenuIsProposedTheNextNameAfterOne) {
  constexpr ControlId kReferenceMenu{1163};
  constexpr ControlId kNewPoint{279};
  constexpr DialogId kPointEditor{1857};
  constexpr ControlId kEditorName{559};
  QString proposed;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.ExpectMenu(kNewPoint);
    proposed = Proposed(kPointEditor, kEditorName, [&] { surveyor.Click(kReferenceMenu); });
    surveyor.Cancel();
  });
  Run(kGnssOffset);
  EXPECT_EQ(proposed, "2");
}

// The offset routine from data collection stores nothing here: the page goes on with the name it offered.
TEST_F(GnssNamesAfterABase, DataCollectionBackFromAnOffsetOffersTheNextNameAfterOne) {
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });  // the offset's
    surveyor.Click(kOffset);
    EXPECT_EQ(surveyor.Text(kPoint), "2");
    surveyor.Cancel();
  });
  Run(kGnssDataCollection);
}

TEST_F(GnssNamesAfterABase, APostProcessedOccupationWithoutAControlPointIsProposedTheNextNameAfterOne) {
  constexpr ControlId kGnssControlPoints{32849};
  constexpr ControlId kPostProcessedOccupation{1503};
  constexpr DialogId kRoverOccupation{20844};
  RawLoggingInterval::Set(5);
  QString proposed;
  surveyor.Expect(kSolutionDialog, [&] {
    ASSERT_EQ(surveyor.Text(kPoint), "") << "no control point is chosen";
    surveyor.Expect(kRoverOccupation, [&] {
      proposed = surveyor.Text(kPoint);
      // The simulated receiver cannot abandon an occupation, which the screen's Cancel asks of it.
      dynamic_cast<CDialogCE&>(surveyor.Front()).EndDialog(DialogResult::Cancel);
    });
    surveyor.Click(kPostProcessedOccupation);
    surveyor.Cancel();
  });
  Run(kGnssControlPoints);
  RawLoggingInterval::Set(RawLoggingInterval::kNoLogging);
  EXPECT_EQ(proposed, "2");
}

TEST_F(GnssNamesAfterABase, AStationMeasuredFromAnEmptyRowTakesTheNextNameAfterOne) {
  constexpr ControlId kStationSetup{33233};
  constexpr DialogId kSetupTypePage{21006};
  constexpr ControlId kStation{427};
  constexpr ControlId kRowMenuButton{473};
  constexpr ControlId kMeasureWithGnss{33454};
  GetSettings().m_general.operatingMode = OperatingMode::Conventional;
  CommandTable commands;
  RegisterSetupCommands(commands);
  QString proposed;
  surveyor.Expect(kSetupTypePage, [&] {
    surveyor.Type(kStation, "");
    proposed = Proposed(kPointPrompt, kPoint, [&] {
      surveyor.ExpectMenu(kMeasureWithGnss);
      surveyor.Click({kStation, kRowMenuButton});
    });
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kStationSetup));
  EXPECT_EQ(proposed, "2");
}

}  // namespace
}  // namespace corvane
