#include "instruments/drivers/robotic/marlin.h"
#include "instruments/logs.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

/// The capability byte of an instrument with a radio whose channel and network can be read and set.
constexpr int kRadioByte = 3;
/// The bridge is used only with this radio type.
constexpr int kBridgeRadioType = 1;

/// How long the instrument is given to take new radio values before it is asked whether it failed.
constexpr auto kSettleAfterRadioChange = 1000ms;
constexpr auto kRadioChangeErrorWait = 5000ms;

bool IsLinkType(int type) {
  return type >= static_cast<int>(MarlinLinkType::Cable) && type <= static_cast<int>(MarlinLinkType::Bluetooth);
}

bool IsRadioState(MarlinConnectionState state) {
  using enum MarlinConnectionState;
  return state == CVM_CON_RADIO_CONNECTING || state == CVM_CON_RADIO_RECONNECTING || state == CVM_CON_RADIO_CONNECTED ||
         state == CVM_CON_RADIO_DISCONNECTED;
}

}  // namespace

bool CCvMarlin::IsUsingWithMorwickBridge() {
  const MarlinLinkSettings link = Settings().m_link;
  return link.m_useBridge && !link.m_bridgeAddress.isEmpty() && link.m_radioType == kBridgeRadioType;
}

std::optional<int> CCvMarlin::GetQxLinkType() {
  return Settings().m_link.m_iLinkType;
}

bool CCvMarlin::SetQxLinkType(int type) {
  if (!IsLinkType(type)) return false;
  if (type == Settings().m_link.m_iLinkType) return true;
  SetLinkTypeQuietly(type);
  WriteTrafficLog("CCvMarlin::SetQxLinkType(%d)...", type);
  ResetConnection(MarlinConnectionState::CVM_CON_UNKNOWN);
  return true;
}

bool CCvMarlin::ResetQxConnectionAndLinkType() {
  WriteTrafficLog("CCvMarlin::ResetQxConnectionAndLinkType...");
  // Back on the cable, so that choosing the link again starts the connection over with what was chosen with it.
  (void)SetLinkTypeQuietly(static_cast<int>(MarlinLinkType::Cable));
  ResetConnection(MarlinConnectionState::CVM_CON_UNKNOWN);
  return true;
}

bool CCvMarlin::SetLinkTypeQuietly(int type) {
  if (!IsLinkType(type)) return false;
  MarlinSettings settings = Settings();
  settings.m_link.m_iLinkType = type;
  StoreSettings(settings);
  return true;
}

bool CCvMarlin::GetRadioParameters(MarlinLinkSettings& link) {
  if (IsConnected()) {
    if (!m_capabilities.Get().Has(kRadioByte)) {
      link = Settings().m_link;
      return false;
    }
    int channel = 0;
    int network = 0;
    if (!m_commands.qxGetRadioParameters(channel, network)) {
      link = Settings().m_link;
      return false;
    }
    // What the instrument holds is written at once, so that the controller's radio finds it after a restart too.
    MarlinSettings settings = Settings();
    settings.m_link.m_radioChannel = channel;
    settings.m_link.m_radioNetworkId = network;
    StoreSettings(settings);
  }
  link = Settings().m_link;
  return true;
}

bool CCvMarlin::ApplyRadioSettings(const MarlinLinkSettings& link) {
  if (IsRadioState(m_ConnectionState)) return false;
  const MarlinSettings kept = Settings();
  MarlinSettings settings = kept;
  settings.m_link = link;
  StoreSettings(settings);
  if (!IsConnected() || ChangeInstrumentRadio(link)) return true;
  // The instrument works on its old values, and so must the controller's radio when it next connects.
  StoreSettings(kept);
  return false;
}

bool CCvMarlin::ChangeInstrumentRadio(const MarlinLinkSettings& link) {
  int oldChannel = 0;
  int oldNetwork = 0;
  if (!m_commands.qxGetRadioParameters(oldChannel, oldNetwork)) return false;
  m_instrumentErrorEvent.reset();
  if (!m_commands.qxSetRadioParameters(link.m_radioChannel, link.m_radioNetworkId)) return false;

  // An instrument that cannot work on the new values says so with an error event; it then gets its old ones back.
  Clock::Sleep(kSettleAfterRadioChange);
  const auto errorWait = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::RealTime(kRadioChangeErrorWait));
  if (!WaitForFirstEvent({&m_instrumentErrorEvent}, errorWait)) return true;
  m_instrumentErrorEvent.reset();
  (void)m_commands.qxSetRadioParameters(oldChannel, oldNetwork);
  return false;
}

}  // namespace instruments
