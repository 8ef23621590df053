/*
 * Reads the radio's channel and network into a dialog, then sends them, stores them for the next
 * connection or puts the old ones back, as the connection state at that moment requires.
 * OnInitDialog keeps a second copy of both values, which Changed compares with and Restore goes
 * back to. OnOK and OnSendNow first pull the controls into the members through UpdateData, so the
 * checks after it see what was typed. When the dialog ends with kStoredForNextConnection,
 * ShowRadioSettings shuts the driver down and initializes it again.
 */
#include "instruments/drivers/robotic/ui/qseries_radio_settings.h"

#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/robotic/qseries.h"
#include "instruments/ui/field_exchange.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;
using enum QSeriesConnectionState;

constexpr DialogId kLayout{20194};
constexpr ControlId kChannel{5177};
constexpr ControlId kNetwork{5178};
constexpr ControlId kSendNow{5179};
constexpr int kSendNowTimer = 1;
// The connection can change while the dialog is open, so the button is brought up to date four
// times a second.
constexpr auto kSendNowCheck = 250ms;
constexpr int kHighestChannel = 30;
constexpr int kHighestNetwork = 255;
constexpr auto kInstrumentErrorWait = 10'000ms;
constexpr auto kRestartPause = 3000ms;

constexpr TextId kAlreadyOnRadio{1523};
constexpr TextId kStoreForRadio{1532};
constexpr TextId kNotTakenStoreAnyway{1570};
constexpr TextId kBluetoothWillDrop{1580};
constexpr TextId kBluetoothNotChanged{1571};
constexpr TextId kCableWillSwitch{1555};
constexpr TextId kSwitchToRadio{1574};
constexpr TextId kCableNotChanged{1516};

// Covers a radio link that is being made or was lost, as well as a working one, because OnOK
// stores the values in all four states instead of applying them at once.
bool IsRadioState(QSeriesConnectionState state) {
  return state == MQX_CON_RADIO_CONNECTING || state == MQX_CON_RADIO_RECONNECTING || state == MQX_CON_RADIO_CONNECTED ||
         state == MQX_CON_RADIO_DISCONNECTED;
}

constexpr MessageStyle kAskStyle = MessageStyle::OkCancel | MessageStyle::Warning;

}  // namespace

CMorwickQxRadioSettings::CMorwickQxRadioSettings(CMorwickQx& instrument, Window* parent)
    : CDialogCEShared(kLayout, parent), m_instrument(instrument) {
  ShowOkCancelButtons();
  OnClick(kSendNow, [this] { OnSendNow(); });
}

void CMorwickQxRadioSettings::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  ExchangeWholeNumber(dx, kChannel, m_channel, 1, kHighestChannel);
  ExchangeWholeNumber(dx, kNetwork, m_networkId, 1, kHighestNetwork);
}

void CMorwickQxRadioSettings::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  if (m_instrument.Has(InstCaps::Tracks)) {
    (void)m_instrument.GetRadioParameters(m_channel, m_networkId);
  } else {
    m_channel = 1;
    m_networkId = 1;
  }
  // Taken after the read or the defaults, so that Changed compares with what the dialog first
  // showed.
  m_openedChannel = m_channel;
  m_openedNetworkId = m_networkId;
  LoadControls();
  EnableSendNow();
  SetTimer(kSendNowTimer, kSendNowCheck, [this] { EnableSendNow(); });
}

void CMorwickQxRadioSettings::EnableSendNow() {
  const QSeriesConnectionState state = m_instrument.GetConnectionState();
  const bool byWire =
      state == MQX_CON_USB_CONNECTED || state == MQX_CON_SERIAL_CONNECTED || state == MQX_CON_BLUETOOTH_CONNECTED;
  EnableDlgItem(kSendNow, byWire && m_instrument.IsConnected());
}

bool CMorwickQxRadioSettings::Changed() const {
  return m_channel != m_openedChannel || m_networkId != m_openedNetworkId;
}

// The controls are loaded again too; otherwise the next UpdateData would read the rejected entries
// back into the members.
void CMorwickQxRadioSettings::Restore() {
  m_channel = m_openedChannel;
  m_networkId = m_openedNetworkId;
  LoadControls();
}

bool CMorwickQxRadioSettings::Applied() {
  const CWaitCursor wait;
  return m_instrument.ApplyRadioSettings(m_channel, m_networkId);
}

void CMorwickQxRadioSettings::KeepForRadio() {
  m_instrument.SaveRadioSettings(m_channel, m_networkId);
  (void)m_instrument.SetLinkTypeQuietly(static_cast<int>(QSeriesLinkType::Radio));
}

void CMorwickQxRadioSettings::OnOK() {
  // When the exchange fails, as for a channel of 31 against the highest of 30, the dialog stays
  // open and nothing is sent.
  if (!UpdateData()) return;
  if (!Changed()) return EndDialog(DialogResult::Ok);
  const QSeriesConnectionState state = m_instrument.GetConnectionState();
  if (!IsRadioState(state)) {
    // The link type changes only after the values were applied. The other way round, a refusal
    // would leave the driver set to radio with values that the instrument does not have.
    if (!Applied()) return Restore();
    (void)m_instrument.SetLinkTypeQuietly(static_cast<int>(QSeriesLinkType::Radio));
    m_instrument.ResetConnectionForRadio();
    return EndDialog(DialogResult::Ok);
  }
  if (MessageBoxByIdType(kStoreForRadio, kAskStyle) != DialogResult::Ok) return Restore();
  // Over the radio the change cuts the link before any answer; the settings are kept for the next connection.
  if (state == MQX_CON_RADIO_CONNECTED) (void)m_instrument.SendRadioParameters(m_channel, m_networkId);
  // Runs in all four radio states, while the sending above needs a connected radio.
  m_instrument.SaveRadioSettings(m_channel, m_networkId);
  EndDialog(kStoredForNextConnection);
}

void CMorwickQxRadioSettings::OnSendNow() {
  if (!UpdateData()) return;
  // The button's state can be a timer tick old, so the connection is looked at afresh here.
  const bool onRadio = m_instrument.IsRadioConnected();
  if (onRadio && Changed()) {
    if (MessageBoxByIdType(kStoreForRadio, kAskStyle) != DialogResult::Ok) return Restore();
    // Over the radio the change cuts the link before any answer; the settings are kept for the next connection.
    (void)m_instrument.SendRadioParameters(m_channel, m_networkId);
    m_instrument.SaveRadioSettings(m_channel, m_networkId);
    return EndDialog(kStoredForNextConnection);
  }
  if (onRadio) {
    PlayFeedbackSound(FeedbackSound::Warning);
    MessageBoxByIdType(kAlreadyOnRadio, MessageStyle::Warning);
    return EndDialog(DialogResult::Ok);
  }
  if (!m_instrument.IsConnected()) {
    // An instrument that the server cannot reach may still be on the cable: the values go to it there.
    bool taken = false;
    {
      const CWaitCursor wait;
      // The wait for an error starts only if the sending succeeded; a failed sending goes straight
      // to the question whether to store anyway.
      taken = m_instrument.SendRadioParameters(m_channel, m_networkId) &&
              !m_instrument.InstrumentReportedError(kInstrumentErrorWait);
    }
    if (taken) {
      KeepForRadio();
    } else {
      PlayFeedbackSound(FeedbackSound::Warning);
      if (MessageBoxByIdType(kNotTakenStoreAnyway, kAskStyle) == DialogResult::Ok) {
        KeepForRadio();
      } else {
        Restore();
      }
    }
    return EndDialog(DialogResult::Ok);
  }
  const bool bluetooth = m_instrument.IsBluetoothConnected();
  // A refusal keeps the dialog open with the typed values still in the controls.
  if (MessageBoxByIdType(bluetooth ? kBluetoothWillDrop : kCableWillSwitch, kAskStyle) != DialogResult::Ok) return;
  if (Applied()) {
    if (!bluetooth) MessageBoxById(kSwitchToRadio);
    (void)m_instrument.SetLinkTypeQuietly(static_cast<int>(QSeriesLinkType::Radio));
    m_instrument.ResetConnectionForRadio();
    return EndDialog(DialogResult::Ok);
  }
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxByIdType(bluetooth ? kBluetoothNotChanged : kCableNotChanged, MessageStyle::Error);
  Restore();
}

bool CMorwickQx::ShowRadioSettings() {
  CMorwickQxRadioSettings dialog(*this);
  if (dialog.DoModal() == CMorwickQxRadioSettings::kStoredForNextConnection) {
    const CWaitCursor wait;
    // Always true: the link and its threads end whatever the instrument answers, and the communications log has what it
    // met.
    (void)SafeShutdown();
    // Holds the caller for three seconds between the shutdown and the new start.
    Clock::Sleep(kRestartPause);
    (void)Initialize();
  }
  return true;
}

}  // namespace instruments
