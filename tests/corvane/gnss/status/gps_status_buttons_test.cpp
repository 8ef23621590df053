/*
 * Checks the buttons that sum up a receiver's state, in two ways. Some tests run a collection
 * routine against the simulated receiver: they register a script for its screen first, and the
 * script waits for the button's texts to arrive. The others build a button alone, hand it a status
 * record through Update and read the texts at once. Many checks address a text by its index, so
 * they depend on the order in which a button lists its texts.
 */
#include "corvane/gnss/ui/status/gps_status_buttons.h"

#include "corvane/gnss/survey/gnss_survey_fixture.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/ui/survey/gps_control_collection.h"
#include "corvane/gnss/ui/survey/gps_data_collection.h"
#include "platform/ui/theme.h"

namespace corvane {
namespace {

using GnssStatusButton = GnssSurvey;

constexpr DialogId kSolutionDialog{1898};
constexpr DialogId kStatusScreen{1941};
constexpr ControlId kStatusButton{1114};

TEST_F(GnssStatusButton, TheDataCollectionSumsUpTheReceiverAndOpensTheStatusScreen) {
  surveyor.Expect(kSolutionDialog, [&] {
    const auto* button = dynamic_cast<const CGpsStatusNEZButton*>(surveyor.Find(kStatusButton));
    ASSERT_TRUE(button);
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return !button->GetTexts().front().isEmpty(); }));
    const QStringList texts = button->GetTexts();
    // The solution, the correction age, satellites; then the grid coordinates with their labels, the precisions and the
    // PDOP.
    ASSERT_EQ(texts.size(), 3 + 6 + 4);
    // The texts 0 to 2 come first, then three pairs of label and value at 3 to 8, then four more
    // at 9 to 12. The coordinate values are therefore at 4, 6 and 8.
    EXPECT_TRUE(texts[4].contains(',')) << "a northing in the job's grid: " << texts[4].toStdString();
    surveyor.Picture("gnss_data_collection_status");

    // The script for the status screen has to be in place before the click that opens it.
    // Cancelling that screen leaves the collection open, which then needs a Cancel of its own.
    surveyor.Expect(kStatusScreen, [&] { surveyor.Cancel(); });
    surveyor.Click(kStatusButton);
    EXPECT_TRUE(surveyor.IsOpen(kSolutionDialog)) << "the routine goes on";
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
}

// The data collection's strip names the unit of the grid coordinates, as the status screen's position tab does.
TEST_F(GnssStatusButton, InAJobInFeetTheStripsCoordinatesNameTheirUnit) {
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  surveyor.Expect(kSolutionDialog, [&] {
    const auto* button = dynamic_cast<const CGpsStatusNEZButton*>(surveyor.Find(kStatusButton));
    ASSERT_TRUE(button);
    // The size is tested first, so that index 4 is read only when it exists. More than 8 texts
    // also covers the indices 6 and 8 used below. The wait goes on while the first value is still
    // the placeholder.
    ASSERT_TRUE(
        ::test::Surveyor::WaitUntil([&] { return button->GetTexts().size() > 8 && button->GetTexts()[4] != "---"; }));
    const QStringList texts = button->GetTexts();
    for (const int value : {4, 6, 8}) EXPECT_TRUE(texts[value].endsWith(" usft")) << texts[value].toStdString();
    surveyor.Resize(kSmallestWindow);
    surveyor.Picture("gnss_data_collection_status_feet_small");
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
}

TEST_F(GnssStatusButton, TheSimulatedRoversDataLinkNamesTheFormatOfItsCorrections) {
  constexpr ControlId kTabs{489};
  constexpr ControlId kCorrectionFormat{828};
  ASSERT_EQ(rtkInitializeRover(receiver), rtkReceiverError::Ok);
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Expect(kStatusScreen, [&] {
      surveyor.Choose(kTabs, "Data link");
      // The format is waited for, as it need not be there as soon as the tab is chosen. On failure
      // the text last shown is printed.
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kCorrectionFormat) == "RTCM 3.0"; }))
          << surveyor.Text(kCorrectionFormat).toStdString();
      surveyor.Cancel();
    });
    surveyor.Click(kStatusButton);
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_EQ(rtkTurnReceiverToOffMode(receiver), rtkReceiverError::Ok);
}

// The simulated rover's fix has one word on the compact button of the control collection and on the larger one of
// the data collection, the word of the status screen.
TEST_F(GnssStatusButton, AFixHasOneWordOnEveryButton) {
  // The rover is started once and runs through both collections, so both buttons describe the same
  // receiver. It is turned off only after the second.
  ASSERT_EQ(rtkInitializeRover(receiver), rtkReceiverError::Ok);
  const QString fixed = GetSolutionTypeText(SolutionType::Fixed);
  // The button may say that it waits before the first position arrives; the solution follows.
  const auto solutionOn = [&](auto* button) {
    ::test::Surveyor::WaitUntil([&] { return button && button->GetTexts().front().contains("Fix"); });
    // The result of the wait is not checked here. After a timeout the text last shown is returned,
    // and a button that was not found gives an empty string, so either case surfaces in the
    // comparisons at the end.
    return button ? button->GetTexts().front() : QString();
  };
  QString compact;
  QString large;
  surveyor.Expect(kSolutionDialog, [&] {
    // Both collections use the same dialog and control numbers; what differs is the button class
    // that the cast asks for.
    compact = solutionOn(dynamic_cast<const CGpsStatusButton*>(surveyor.Find(ControlId{1114})));
    surveyor.Cancel();
  });
  RunGpsControlCollection(Job());
  surveyor.Expect(kSolutionDialog, [&] {
    large = solutionOn(dynamic_cast<const CGpsStatusNEZButton*>(surveyor.Find(kStatusButton)));
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_EQ(compact, fixed);
  EXPECT_EQ(large, fixed);
  EXPECT_EQ(rtkTurnReceiverToOffMode(receiver), rtkReceiverError::Ok);
}

/// The buttons as a screen builds them.
template <class Button>
struct Built : Button {
  template <typename... Arguments>
  explicit Built(Arguments... arguments) : Button(arguments...) {
    // Button is a dependent base, so the call needs "this->" for the compiler to look the name up
    // there.
    this->BuildLayout();
  }
};

/// The face as the screen paints it, at the size of a status row.
QImage Face(QWidget& button) {
  // Images of different sizes compare as unequal, so each face is brought to one size before it is
  // grabbed. The grab renders the widget without it having to be on the screen.
  constexpr QSize kRow{400, 48};
  button.resize(kRow);
  return button.grab().toImage();
}

TEST_F(GnssStatusButton, TheTextsThatTheButtonsHoldAreDrawnOnTheirFaces) {
  CRtkStatusOutputData status;
  status.m_error = rtkReceiverError::Ok;
  status.m_solutionType = SolutionType::Fixed;
  status.m_horizontalPrecision = 0.012;
  status.m_satellitesUsed = 11;
  status.m_logging = true;
  status.m_loggingIntervalSeconds = 1;
  status.m_pdop = 1.6;

  Built<CGpsStatusButton> rtk(false);
  // The face before Update is the reference. Holding texts does not prove that they are painted,
  // so the images are compared as well.
  const QImage blankRtk = Face(rtk);
  rtk.Update(status, GnssCriteriaMode::Topo);
  ASSERT_FALSE(rtk.GetTexts().join("").isEmpty());
  EXPECT_NE(Face(rtk), blankRtk) << "the solution, age, precision and satellites are painted";

  Built<CGpsPPStatusButton> postProcessing;
  const QImage blankPostProcessing = Face(postProcessing);
  postProcessing.Update(status, 0, false, 0, 0);
  ASSERT_FALSE(postProcessing.GetTexts().join("").isEmpty());
  EXPECT_NE(Face(postProcessing), blankPostProcessing) << "the interval, counter, satellites and PDOP are painted";
}

TEST_F(GnssStatusButton, InAJobInFeetThePrecisionsNameTheirUnit) {
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  CRtkStatusOutputData status;
  status.m_error = rtkReceiverError::Ok;
  status.m_solutionType = SolutionType::Fixed;
  // 12 and 20 mm, in US survey feet of 1200/3937 m.
  status.m_horizontalPrecision = 0.012;
  // 0.012 x 3937 / 1200 is 0.03937, shown as 0.039, and 0.020 gives 0.0656, shown as 0.066.
  // International feet would round to the same digits, so only the suffix tells the units apart.
  status.m_verticalPrecision = 0.020;
  Built<CGpsStatusButton> compact(false);
  compact.Update(status, GnssCriteriaMode::Topo);
  EXPECT_THAT(compact.GetTexts(), testing::Contains(QString("0.039 usft")));
  Built<CGpsStatusNEZButton> large(true);
  large.Update(status, GnssCriteriaMode::Topo);
  EXPECT_THAT(large.GetTexts(), testing::IsSupersetOf({QString("0.039 usft"), QString("0.066 usft")}));
}

TEST_F(GnssStatusButton, ThePostProcessingButtonShowsTheIntervalAsARateOrInSeconds) {
  Built<CGpsPPStatusButton> button;
  CRtkStatusOutputData status;
  status.m_error = rtkReceiverError::Ok;
  status.m_logging = true;
  // An interval of 0.2 s is shown as a rate, 1 / 0.2 = 5 epochs per second, while 1 s is shown in
  // seconds. Zero yields no rate and falls back to the placeholder.
  status.m_loggingIntervalSeconds = 0.2;
  status.m_loggingText = "????";
  button.Update(status, 0, false, 0, 0);
  EXPECT_EQ(button.GetTexts().front(), "5 epochs per second");
  EXPECT_EQ(button.GetTexts()[1], "---") << "no site and no timed occupation";
  status.m_loggingIntervalSeconds = 1;
  status.m_loggingText = "P1";
  button.Update(status, 0, false, 0, 0);
  EXPECT_EQ(button.GetTexts().front(), "Every 1 s");
  EXPECT_EQ(button.GetTexts()[1], "???");
  status.m_loggingIntervalSeconds = 0;
  button.Update(status, 0, false, 0, 0);
  EXPECT_EQ(button.GetTexts().front(), "---") << "a receiver that logs without telling its interval";

  // Only the error changes; the record still says that it is logging at P1. The blank texts
  // therefore follow from m_error alone, and they are empty rather than "---".
  status.m_error = rtkReceiverError::Busy;
  button.Update(status, 0, false, 0, 0);
  EXPECT_TRUE(button.GetTexts().join("").isEmpty()) << "a record without data blanks the button";
}

TEST_F(GnssStatusButton, WithoutACoordinateSystemTheGridShowsNothingButThePrecisionsStand) {
  job.GetCurrentSetup().GetProjectionEngine().Reset();
  Built<CGpsStatusNEZButton> button(true);
  CRtkStatusOutputData status;
  status.m_error = rtkReceiverError::Ok;
  // A position is supplied, so the dashes below come from the missing conversion to the grid and
  // not from a missing fix. The precision at index 9 needs no conversion and is still shown.
  status.m_position = {0.9, 0.15, 120};
  status.m_solutionType = SolutionType::Fixed;
  status.m_horizontalPrecision = 0.012;
  button.Update(status, GnssCriteriaMode::Topo);
  const QStringList texts = button.GetTexts();
  EXPECT_EQ(texts[4], "---");
  EXPECT_EQ(texts[6], "---");
  EXPECT_EQ(texts[8], "---");
  EXPECT_NE(texts[9], "---");
  // The button still holds the texts of the Update above, so a wait of 1 has to clear them. With 2
  // the first text is filled again.
  button.ShowWaiting(1);
  EXPECT_TRUE(button.GetTexts().join("").isEmpty());
  button.ShowWaiting(2);
  EXPECT_FALSE(button.GetTexts().front().isEmpty());
}

}  // namespace
}  // namespace corvane
