/*
 * Puts up the two screens of a tracker collimation: the prompt to aim, and the offsets found. Two
 * base classes do the work, and the driver-specific classes only settle whether a key may turn the
 * telescope and how many decimals are shown. Neither screen measures or stores anything: each ends
 * with OK or Cancel, and its caller acts on that.
 */
#include "instruments/drivers/robotic/ui/tracker_collimation_dialogs.h"

#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/robotic/marlin.h"
#include "instruments/exports/commands.h"
#include "instruments/units.h"
#include "instruments/value_format.h"

namespace instruments {
namespace {

constexpr DialogId kMeasureLayout{5077};
constexpr ControlId kPrompt{5187};
constexpr ControlId kMeasure{5095};
constexpr ControlId kCancel{5138};

constexpr DialogId kResultLayout{20195};
constexpr ControlId kStore{5139};
// These are in the order of the offsets array, X and Y at the start and then X and Y at the end,
// since both are walked with one index.
constexpr std::array kOffsetValues{ControlId{5140}, ControlId{5141}, ControlId{5142}, ControlId{5143}};

constexpr TextId kTurningTelescope{1239};
constexpr TextId kLeaveWithoutResult{1432};

constexpr int kMarlinDecimals = 5;
constexpr int kQSeriesDecimals = 4;

}  // namespace

// The instrument is only pointed to, not owned, so it must outlive the dialog; it may be null.
TrackerCollimationMeasureDlg::TrackerCollimationMeasureDlg(CRoboticInstrument* turning, QString prompt, Window* parent)
    : CDialogCEShared(kMeasureLayout, parent), m_turning(turning), m_prompt(std::move(prompt)) {
  OnClick(kMeasure, [this] { EndDialog(DialogResult::Ok); });
  OnClick(kCancel, [this] { EndDialog(DialogResult::Cancel); });
  OnMessage(InstrumentAutoMessage(), &TrackerCollimationMeasureDlg::OnInstrumentKey);
}

void TrackerCollimationMeasureDlg::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  SetDlgItemText(kPrompt, m_prompt);
  // The claim needs the window's handle, so it is made here and not in the constructor.
  m_eventClaim.emplace(GetHandle());
}

void TrackerCollimationMeasureDlg::OnDestroy() {
  // The claim is given up before the base class handles the destruction, so that it does not
  // outlast the window it names.
  m_eventClaim.reset();
  CDialogCEShared::OnDestroy();
}

void TrackerCollimationMeasureDlg::OnInstrumentKey(Param event, Param) {
  if (event == InstrumentEvent::MeasureKey) return EndDialog(DialogResult::Ok);
  // Turning leaves the prompt open, as the surveyor still has to aim and measure. The null check
  // comes first because TurnTelescope uses the pointer unchecked.
  if (event == InstrumentEvent::ChangeFaceKey && m_turning) TurnTelescope();
}

void TrackerCollimationMeasureDlg::TurnTelescope() {
  if (!m_turning->Has(InstCaps::CanTurn)) return PlayFeedbackSound(FeedbackSound::Error);
  // This is declared outside the block so that the wait dialog is gone before the sound tells the
  // outcome.
  bool turned = false;
  {
    const CWaitDialog wait(kTurningTelescope);
    // The prompt is up with the instrument free, between the collimation's exchanges.
    turned = Run(m_turning, &CInstrument::FlipScope);
  }
  PlayFeedbackSound(turned ? FeedbackSound::SecondError : FeedbackSound::Error);
}

CCvMarlinTrackerCollimationMeasureDlg::CCvMarlinTrackerCollimationMeasureDlg(CCvMarlin& instrument, QString prompt,
                                                                             Window* parent)
    : TrackerCollimationMeasureDlg(&instrument, std::move(prompt), parent) {}

CMorwickQxTrackerCollimationMeasureDlg::CMorwickQxTrackerCollimationMeasureDlg(QString prompt, Window* parent)
    : TrackerCollimationMeasureDlg(nullptr, std::move(prompt), parent) {}

TrackerCollimationDlg::TrackerCollimationDlg(int decimals, const std::array<double, 4>& offsets, Window* parent)
    : CDialogCEShared(kResultLayout, parent), m_decimals(decimals), m_offsets(offsets) {
  OnClick(kStore, [this] { EndDialog(DialogResult::Ok); });
  OnClick(kCancel, [this] { OnLeave(); });
}

void TrackerCollimationDlg::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  for (std::size_t i = 0; i < m_offsets.size(); ++i) {
    // The offsets are kept in radians and converted only for display.
    SetDlgItemText(kOffsetValues[i], FormatAngleValue(RadiansToSignedAngleUnit(m_offsets[i]), TextStyle::Display,
                                                      m_decimals, Localize::Yes));
  }
}

// Both the Cancel button and the window's own Close arrive here. Answering No keeps the screen
// open with its offsets, so they can still be stored; Yes ends it with Cancel, and the caller then
// skips storing.
void TrackerCollimationDlg::OnLeave() {
  PlayFeedbackSound(FeedbackSound::SecondError);
  if (MessageBoxByIdType(kLeaveWithoutResult, MessageStyle::YesNo | MessageStyle::Warning) == DialogResult::Yes) {
    EndDialog(DialogResult::Cancel);
  }
}

CCvMarlinTrackerCollimationDlg::CCvMarlinTrackerCollimationDlg(const std::array<double, 4>& offsets, Window* parent)
    : TrackerCollimationDlg(kMarlinDecimals, offsets, parent) {}

CMorwickQxTrackerCollimationDlg::CMorwickQxTrackerCollimationDlg(const std::array<double, 4>& offsets, Window* parent)
    : TrackerCollimationDlg(kQSeriesDecimals, offsets, parent) {}

}  // namespace instruments
