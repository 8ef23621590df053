#include "rtk/ui/tabs/radio_tabs.h"

#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "rtk/datalink/data_modem.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/ui/radio/modem_settings_dialog.h"
#include "rtk/ui/radio/receiver_comm_dialog.h"

namespace rtk {
namespace {

constexpr DialogId kSeacliffLayout{1021};
constexpr DialogId kQuokkaLayout{1041};
constexpr DialogId kNexaInternalLayout{1026};
constexpr ControlId kPortButton{1131};
constexpr ControlId kRadioButton{1132};

constexpr TextId kDataCollectorPort{1081};
constexpr TextId kRadioNotSetUp{1324};
constexpr TextId kTakeRadioSettings{1034};
constexpr TextId kPortNowAt{1060};
/// The receiver's own answer that the user has already been told.
constexpr rtkReceiverError kToldAlready = rtkReceiverError::AlreadyReported;
constexpr auto kShowCodeText = static_cast<rtkReceiverError>(101);
/// The internal Harrier micro radio is set up without the power question.
constexpr int kHarrierMicroType = 62;

}  // namespace

CGpsModemTabSeacliff::CGpsModemTabSeacliff(const QString& receiverName, int /*type*/, CSettingsModemBase& host)
    : CGpsModemTabSeacliff(kSeacliffLayout, receiverName, host, {}) {}

CGpsModemTabSeacliff::CGpsModemTabSeacliff(DialogId layout, const QString& receiverName, CSettingsModemBase& host,
                                           RadioProcedure procedure)
    : CGpsModemTabBase(layout, receiverName, host), m_procedure(procedure), m_hasPort(layout == kSeacliffLayout) {
  OnClick(kPortButton, [this] { ChoosePortSettings(Host().GetModemType()); });
  OnClick(kRadioButton, [this] { ConfigureRadio(); });
}

void CGpsModemTabSeacliff::OnActivate(bool active) {
  CGpsModemTabBase::OnActivate(active);
  if (active) ShowSettings();
}

void CGpsModemTabSeacliff::ShowSettings() {
  if (m_hasPort) ShowPortSettings(true);
  ShowChannelAndSensitivity();
}

void CGpsModemTabSeacliff::ShowBeginFailure(rtkReceiverError result) const {
  if (result == kToldAlready) return;
  if (m_procedure.showsErrorCode) {
    std::ignore = MessageBoxText(rtkGetErrorString(rtkReceiverError::ModemSessionNotStarted));
  } else if (result == kShowCodeText) {
    std::ignore = MessageBoxTextType(rtkGetErrorString(result), MessageStyle::Error);
  } else {
    std::ignore = MessageBoxById(kRadioNotSetUp);
  }
}

void CGpsModemTabSeacliff::ConfigureRadio() {
  if (!HaveReceiver()) return;
  CRtkReceiver* receiver = Receiver();
  if (!Host().IsReceiverConnected()) {
    if (!m_procedure.editsOffline) return;
    CSeacliffRadioSettingsDlg offline(receiver, false, this);
    std::ignore = offline.DoModal();
    return;
  }
  Host().ReselectModem();
  if (m_procedure.checksPort) {
    const CWaitCursor wait;
    int dataCollectorPort = -1;
    if (receiver->GetPort(dataCollectorPort) == rtkReceiverError::Ok && dataCollectorPort == receiver->GetModemPort()) {
      std::ignore = MessageBoxById(kDataCollectorPort);
      return;
    }
  }
  if (Host().ActivateModemType(Host().GetModemType()) != rtkReceiverError::Ok) return;
  const bool ask = m_procedure.powerPrompt && Host().GetModemType() != kHarrierMicroType;
  if (const rtkReceiverError begun = receiver->BeginRadioConfiguration(ask); begun != rtkReceiverError::Ok) {
    ShowBeginFailure(begun);
    ShowSettings();
    return;
  }
  CBaseclassModemSettingsDlg dialog(receiver, true, this);
  const DialogResult result = dialog.DoModal();
  ShowSettings();
  std::ignore = receiver->EndRadioConfiguration();
  if (result != CBaseclassModemSettingsDlg::kNothingShown && m_procedure.followsPort) FollowRadioPortSettings();
  ShowSettings();
}

void CGpsModemTabSeacliff::FollowRadioPortSettings() {
  CRtkReceiver* receiver = Receiver();
  const CRtkDataModem* modem = receiver->GetDataModem();
  ModemSettings settings = receiver->GetModemSettings();
  if (!modem || !modem->CanReadPortSettings() || settings.m_radioBaudRate < 0) return;
  if (settings.m_radioBaudRate == settings.m_baudRate && settings.m_radioParity == settings.m_parity) return;
  if (MessageBoxByIdType(kTakeRadioSettings, MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes) {
    return;
  }
  settings.m_baudRate = settings.m_radioBaudRate;
  settings.m_parity = settings.m_radioParity;
  receiver->SetModemSettings(settings);
  const int type = Host().GetModemType();
  receiver->SaveModemCommSettings(type);
  if (receiver->SetPortBaudRate(settings.m_port, settings.m_baudRate, settings.m_parity) != rtkReceiverError::Ok) {
    std::ignore = MessageBoxText(rtkGetErrorString(rtkReceiverError::BaudRateNotChanged));
  } else {
    std::ignore =
        MessageBoxText(Format(LoadResourceString(kPortNowAt), settings.m_baudRate, ParityName(settings.m_parity)));
    receiver->SaveModemCommSettings(type);
  }
  ShowPortSettings(true);
}

CGpsModemTabQuokka::CGpsModemTabQuokka(const QString& receiverName, int /*type*/, CSettingsModemBase& host)
    : CGpsModemTabSeacliff(kQuokkaLayout, receiverName, host,
                           {.checksPort = false, .showsErrorCode = true, .followsPort = false}) {}

CGpsModemTabOrvalisNexaInt::CGpsModemTabOrvalisNexaInt(const QString& receiverName, int /*type*/,
                                                       CSettingsModemBase& host)
    : CGpsModemTabSeacliff(kNexaInternalLayout, receiverName, host, {.checksPort = false, .followsPort = false}) {}

}  // namespace rtk
