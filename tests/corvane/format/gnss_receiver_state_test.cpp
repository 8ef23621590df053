/*
 * Checks what the GNSS routines conclude from the active receiver: whether it logs or surveys,
 * which measuring mode is the default, and how a wait for a position ends. The fixture makes a
 * receiver active with chosen capabilities, and the routines then find it through the receiver
 * library instead of being handed it. The antenna texts need no receiver and work from a CAntenna
 * alone.
 */
#include "corvane/format/gnss_receiver_state.h"

#include <QTimer>

#include "corvane/format/gnss_receiver_fixture.h"
#include "corvane/format/ui/gnss_position_wait.h"
#include "framework/ui/dialog_shared.h"

namespace corvane {
namespace {

constexpr TextId kVentrixNotice{2748};

class GnssReceiverState : public GnssReceiverFixture {};

TEST_F(GnssReceiverState, TheMeasuringModeFollowsWhatTheReceiverCanDo) {
  // Before a receiver is active the answers are plain defaults, not errors.
  EXPECT_FALSE(ReceiverSupportsSurvey());
  EXPECT_FALSE(IsReceiverLoggingActive());
  EXPECT_EQ(GetDefaultGnssMeasureMode(), 0);

  struct Case {
    std::map<rtkReceiverCaps, std::uint32_t> caps;
    bool logs;
    bool surveys;
    int mode;
  };
  // PostProcessing alone turns on both logging and surveying. MeasureModeChoice leaves those two
  // as they are but changes the mode, from 0 to 1 without PostProcessing and from 3 to 2 with it.
  const Case cases[] = {
      {{}, false, false, 0},
      {{{rtkReceiverCaps::Surveys, 1}}, false, true, 0},
      {{{rtkReceiverCaps::MeasureModeChoice, 1}}, false, false, 1},
      {{{rtkReceiverCaps::PostProcessing, 1}, {rtkReceiverCaps::MeasureModeChoice, 1}}, true, true, 2},
      {{{rtkReceiverCaps::PostProcessing, 1}}, true, true, 3},
  };
  for (int index = 0; const Case& test : cases) {
    // A new name for each case, since Activate expects the registration to succeed. The index has
    // moved on by the time it is printed, so a failure that reports 1 concerns R0.
    Activate(QString("R%1").arg(index++), test.caps);
    EXPECT_EQ(IsReceiverLoggingActive(), test.logs) << index;
    EXPECT_EQ(ReceiverSupportsSurvey(), test.surveys) << index;
    EXPECT_EQ(GetDefaultGnssMeasureMode(), test.mode) << index;
  }
}

TEST_F(GnssReceiverState, AWaitForAPositionNeedsFourSatellitesAndShowsItsDialogOnlyAfterASecond) {
  constexpr DialogId kCancelDialog{15036};
  CRtkPositionOutputData position;
  EXPECT_FALSE(WaitForGnssPosition(position)) << "no receiver";

  CapableReceiver& receiver = Activate("Rover");
  unsigned mask = 0;
  // The update mode is read before and after the wait, because the wait must leave it as it found
  // it.
  ASSERT_EQ(rtkGetAsyncUpdateMode(rtkGetInstrument({}), mask), rtkReceiverError::Ok);
  EXPECT_TRUE(WaitForGnssPosition(position));
  EXPECT_EQ(position.m_satellitesUsed, 4);
  EXPECT_TRUE(surveyor.Messages().isEmpty());
  unsigned after = 0;
  ASSERT_EQ(rtkGetAsyncUpdateMode(rtkGetInstrument({}), after), rtkReceiverError::Ok);
  EXPECT_EQ(after, mask) << "what the receiver updated before";

  // One satellite short, so this wait can end only without a position.
  receiver.m_satellites = 3;
  const ::test::FastClock fast;
  // The dialog is modeless: the surveyor cancels it once the wait shows it.
  QString shownText;
  // Declared after shownText, so the timer is destroyed first and its handler never writes to a
  // dead string.
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    const auto& open = CDialogCEShared::GetDialogStack();
    // The timer ticks from the start of the wait, when the dialog is not open yet; such ticks do
    // nothing. They arrive only because the wait lets events be processed.
    if (open.empty() || open.back()->GetLayoutId() != kCancelDialog) return;
    shownText = surveyor.Text(ControlId{15037});
    surveyor.Cancel();
  });
  cancel.start(std::chrono::milliseconds(10));
  EXPECT_FALSE(WaitForGnssPosition(position));
  EXPECT_THAT(shownText.toStdString(), testing::HasSubstr("four satellites"));
}

TEST(GnssAntennaTexts, TellHowTheHeightIsMeasured) {
  CAntenna antenna;
  QString text;
  // The result says whether the offset is known; the text is filled in either way.
  EXPECT_FALSE(GetAntennaOffsetText(antenna, text));
  EXPECT_EQ(text, "Measured vertically; the antenna's offset is not known.");
  antenna.m_verticalOffset = 0.0345;
  EXPECT_TRUE(GetAntennaOffsetText(antenna, text));
  EXPECT_EQ(text, "Measured vertically, 0.035 m to the antenna's phase centre.");

  antenna.m_typeIndex = 1;
  antenna.m_slantRadius = 0.09;
  EXPECT_TRUE(GetAntennaOffsetText(antenna, text));
  EXPECT_EQ(text, "Measured slant: radius 0.090 m, offset 0.035 m.");
  // The antenna file's values for the type are part of the offset that heights are reduced with.
  antenna.m_phaseCentreOffset = 0.06;
  antenna.m_fileOffset = 0.0105;
  // The offsets add up: 0.0345 + 0.06 + 0.0105 = 0.105 m.
  EXPECT_TRUE(GetAntennaOffsetText(antenna, text));
  EXPECT_EQ(text, "Measured slant: radius 0.090 m, offset 0.105 m.");
  // Without a radius the height is described as vertical, although the type is still set.
  antenna.m_slantRadius = kUnset;
  EXPECT_TRUE(GetAntennaOffsetText(antenna, text));
  EXPECT_EQ(text, "Measured vertically, 0.105 m to the antenna's phase centre.");
  antenna.m_slantRadius = 0.09;
  antenna.m_verticalOffset = kUnset;
  // The vertical offset decides the result: the radius and the file's values are set, yet it is
  // false.
  EXPECT_FALSE(GetAntennaOffsetText(antenna, text));
  EXPECT_EQ(text, "Slant height: the antenna's radius and offset are not known.");

  EXPECT_EQ(GetPostProcessKindName(1), "Base");
  EXPECT_EQ(GetPostProcessKindName(3), "");
  EXPECT_EQ(MapGnssSolutionKind(1), 9);
  EXPECT_EQ(MapGnssSolutionKind(7), 6);
}

TEST_F(GnssReceiverState, OnlyAVentrixReceiverShowsItsNotice) {
  CapableReceiver& receiver = Activate("Rover");
  // Called before the flag is set, with no message expected for it.
  ShowVentrixReceiverNotice();
  receiver.m_ventrix = true;
  surveyor.ExpectMessage(kVentrixNotice);
  ShowVentrixReceiverNotice();
}

}  // namespace
}  // namespace corvane
