// The Q-Series driver's link type and the channel and network of its radio link.

#include "instruments/drivers/robotic/qseries.h"
#include "instruments/logs.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;
using enum QSeriesConnectionState;

constexpr int kRadioParametersByte = 3;
constexpr int kLastLinkType = static_cast<int>(QSeriesLinkType::Bluetooth);
constexpr auto kBeforeErrorWait = 1000ms;
constexpr auto kInstrumentErrorWait = 10'000ms;

bool IsRadioState(QSeriesConnectionState state) {
  return state == MQX_CON_RADIO_CONNECTING || state == MQX_CON_RADIO_RECONNECTING || state == MQX_CON_RADIO_CONNECTED ||
         state == MQX_CON_RADIO_DISCONNECTED;
}

}  // namespace

std::optional<int> CMorwickQx::GetQxLinkType() {
  return Settings().m_link.m_iLinkType;
}

bool CMorwickQx::SetQxLinkType(int type) {
  if (type < 0 || type > kLastLinkType) return false;
  if (type == Settings().m_link.m_iLinkType) return true;
  (void)SetLinkTypeQuietly(type);
  ResetConnection(MQX_CON_UNKNOWN);
  return true;
}

bool CMorwickQx::ResetQxConnectionAndLinkType() {
  (void)SetLinkTypeQuietly(static_cast<int>(QSeriesLinkType::Cable));
  ResetConnection(MQX_CON_UNKNOWN);
  return true;
}

bool CMorwickQx::SetLinkTypeQuietly(int type) {
  if (type < 0 || type > kLastLinkType) return false;
  QSeriesSettings settings = Settings();
  settings.m_link.m_iLinkType = type;
  StoreSettings(settings);
  return true;
}

bool CMorwickQx::IsBluetoothConnected() const {
  return m_ConnectionState == MQX_CON_BLUETOOTH_CONNECTED && IsConnected();
}

bool CMorwickQx::GetRadioParameters(int& channel, int& networkId) {
  const QSeriesLinkSettings link = Settings().m_link;
  channel = link.m_radioChannel;
  networkId = link.m_radioNetworkId;
  if (!IsConnected()) return true;
  if (!m_capabilities.Get().Has(kRadioParametersByte)) return false;
  int readChannel = 0;
  int readNetwork = 0;
  if (!m_commands.qxGetRadioParameters(readChannel, readNetwork)) return false;
  SaveRadioSettings(readChannel, readNetwork);
  channel = readChannel;
  networkId = readNetwork;
  return true;
}

void CMorwickQx::SaveRadioSettings(int channel, int networkId) {
  QSeriesSettings settings = Settings();
  settings.m_link.m_radioChannel = channel;
  settings.m_link.m_radioNetworkId = networkId;
  StoreSettings(settings);
}

bool CMorwickQx::SendRadioParameters(int channel, int networkId) {
  // An error that the instrument reports from now on is its answer to these values.
  m_instrumentErrorEvent.reset();
  return m_commands.qxSetRadioParameters(channel, networkId);
}

bool CMorwickQx::ApplyRadioSettings(int channel, int networkId) {
  // The radio link cannot change its own channel while it carries the change.
  if (IsRadioState(m_ConnectionState)) return false;
  const QSeriesSettings kept = Settings();
  SaveRadioSettings(channel, networkId);
  if (!IsConnected() || ChangeInstrumentRadio(channel, networkId)) return true;
  // The instrument works on its old values, and so must the controller's radio when it next connects.
  StoreSettings(kept);
  return false;
}

bool CMorwickQx::ChangeInstrumentRadio(int channel, int networkId) {
  int oldChannel = 0;
  int oldNetwork = 0;
  if (!m_commands.qxGetRadioParameters(oldChannel, oldNetwork)) return false;
  if (!SendRadioParameters(channel, networkId)) return false;
  if (!InstrumentReportedError(kBeforeErrorWait + kInstrumentErrorWait)) return true;
  m_instrumentErrorEvent.reset();
  WriteTrafficLog("The instrument refused the radio parameters; sending the old ones back.");
  // The refusal stands and is reported; the old parameters are only a try to keep the link.
  (void)SendRadioParameters(oldChannel, oldNetwork);
  return false;
}

bool CMorwickQx::InstrumentReportedError(std::chrono::milliseconds wait) const {
  return WaitForFirstEvent({&m_instrumentErrorEvent},
                           std::chrono::duration_cast<std::chrono::milliseconds>(Clock::RealTime(wait)))
      .has_value();
}

}  // namespace instruments
