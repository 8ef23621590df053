#include <array>
#include <optional>

#include "framework/comm/com_provider.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "platform/system/clock.h"
#include "rtk/datalink/modem_packet.h"
#include "rtk/library/receiver_library.h"
#include "rtk/library/receiver_messages.h"
#include "rtk/receiver/rtk_receiver.h"

// The internal radio of a receiver, set up through the receiver's port. A command goes out as 0x01, its bytes and a
// check byte of 255 less their sum; a reply is a start byte, the reply bytes and a check byte made the same way.
namespace rtk {
namespace {

using namespace std::chrono_literals;

constexpr TextId kProgrammingRadio{1070};
constexpr TextId kChannelNotSet{1039};
constexpr TextId kChannelNotOffered{1015};
constexpr TextId kChannelNotAllowed{1069};
constexpr TextId kSensitivityNotSet{1123};
constexpr TextId kSettingsNotStored{1085};
constexpr TextId kKeepModeWhileRover{1124};
constexpr TextId kKeepModeWhileOther{1112};
constexpr TextId kKeepModeYes{1288};
constexpr TextId kKeepModeNo{15030};

constexpr std::uint8_t kFrameStart = 0x01;
constexpr qsizetype kReplyCapacity = 10;
/// The smallest reply that carries a code and a value.
constexpr qsizetype kUsableReply = 3;
constexpr std::uint8_t kAcknowledgedBit = 128;

namespace command {
constexpr std::uint8_t kReadSensitivity = 42;
constexpr std::uint8_t kReadChannel = 4;
constexpr std::uint8_t kReadLinkRate = 2;
constexpr std::uint8_t kReadLinkMode = 23;
constexpr std::uint8_t kSetChannel = 3;
constexpr std::uint8_t kSetSensitivity = 41;
constexpr std::uint8_t kStoreSettings = 30;
}  // namespace command

/// What GetRadioCommandDelay is asked for before the reads and before the settings.
constexpr int kReadDelayKind = 3;
constexpr int kSettingDelayKind = 4;

constexpr auto kBeforeCommands = 250ms;
constexpr auto kBeforeProgramming = 1500ms;
constexpr auto kBluetoothExtra = 100ms;
constexpr auto kCommandTimeout = 5000ms;
constexpr auto kStoreTimeout = 6000ms;

constexpr int kHighestSensitivity = 3;
constexpr int kHighestChannel = 15;
constexpr int kHighestRateCode = 8;
constexpr int kHighestModeCode = 2;
/// The radio's codes of its link rates: 0 to 3 and 8; 4 to 7 are all the slowest.
constexpr std::array kLinkRates{19200, 9600, 4800, 2400, 1200, 1200, 1200, 1200, 38400};
/// The radio's codes of its link modes, as the receiver numbers them.
constexpr std::array kLinkModes{0, 2, 1};

std::uint8_t ReplyByte(const QByteArray& reply, qsizetype index) {
  return static_cast<std::uint8_t>(reply.at(index));
}

/// The reply acknowledges the settings command.
bool IsAcknowledged(const QByteArray& reply, std::uint8_t sent) {
  return reply.size() >= kUsableReply && ReplyByte(reply, 1) == sent + kAcknowledgedBit && ReplyByte(reply, 2) == 0;
}

void Show(TextId text, const QString& suffix = {}) {
  const QString message = suffix.isEmpty() ? LoadResourceString(text) : LoadResourceString(text) + "\n" + suffix;
  framework::MessageBoxText(message);
}

}  // namespace

rtkReceiverError CRtkReceiver::SendRadioCommand(QByteArrayView command, std::chrono::milliseconds timeout,
                                                QByteArray& reply, int flags) {
  framework::CComProvider& port = ReceiverLibrary().ReceiverPort();
  std::ignore = port.Purge();  // a port that is gone fails the write below, which reports it
  const std::chrono::milliseconds oldTimeout = port.GetTimeout();
  port.SetTimeout(timeout);
  QByteArray frame(1, static_cast<char>(kFrameStart));
  frame.append(command.data(), command.size());
  frame.append(static_cast<char>(ModemPacketCheck(command)));
  if (port.Write(frame) != ComResult::Ok) {
    port.SetTimeout(oldTimeout);
    return rtkReceiverError::SendFailed;
  }
  Clock::Sleep(std::chrono::milliseconds(GetRadioCommandDelay(flags)) +
               (GetComPort() == kBluetoothPort ? kBluetoothExtra : 0ms));
  // Only what has come by now is the reply; the radio is not waited for.
  reply = QByteArray(kReplyCapacity, '\0');
  if (port.ReadAvailable(reply) != ComResult::Ok) reply.clear();
  port.SetTimeout(oldTimeout);
  if (reply.size() < 2) return rtkReceiverError::Ok;
  const QByteArrayView checked = QByteArrayView(reply).sliced(1, reply.size() - 2);
  return ModemPacketCheck(checked) == ReplyByte(reply, reply.size() - 1) ? rtkReceiverError::Ok
                                                                         : rtkReceiverError::BadChecksum;
}

rtkReceiverError CRtkReceiver::QueryRadioSettings(bool& sensitivityRead, bool& channelRead, bool& rateRead,
                                                  bool& modeRead) {
  Clock::Sleep(kBeforeCommands);
  sensitivityRead = channelRead = rateRead = modeRead = false;
  struct Query {
    std::uint8_t command;
    int highest;
    bool& read;
    std::function<void(int)> store;
  };
  const Query queries[] = {
      {command::kReadSensitivity, kHighestSensitivity, sensitivityRead,
       [this](int value) { m_modem.m_radioSensitivity = value; }},
      {command::kReadChannel, kHighestChannel, channelRead, [this](int value) { m_modem.m_radioChannel = value; }},
      {command::kReadLinkRate, kHighestRateCode, rateRead,
       [this](int value) { m_modem.m_radioLinkRate = kLinkRates[value]; }},
      {command::kReadLinkMode, kHighestModeCode, modeRead,
       [this](int value) { m_modem.m_radioLinkMode = kLinkModes[value]; }},
  };
  rtkReceiverError result = rtkReceiverError::Ok;
  for (const Query& query : queries) {
    Clock::Sleep(std::chrono::milliseconds(GetRadioCommandDelay(kReadDelayKind)));
    QByteArray reply;
    const char sent = static_cast<char>(query.command);
    result = SendRadioCommand(QByteArrayView(&sent, 1), kCommandTimeout, reply);
    // A command that could not go out means the port is gone; the later ones would fail alike.
    if (result == rtkReceiverError::SendFailed) return result;
    if (result != rtkReceiverError::Ok || reply.size() < kUsableReply) continue;
    // The radio answers a query under its command's code; another code is the answer to something else, such as the
    // query before, come late.
    if (ReplyByte(reply, 1) != query.command + kAcknowledgedBit) continue;
    const int value = ReplyByte(reply, 2);
    if (value > query.highest) continue;
    query.store(value);
    query.read = true;
  }
  return result;
}

rtkReceiverError CRtkReceiver::ProgramRadio(bool& channelSet, bool& sensitivitySet) {
  Clock::Sleep(kBeforeCommands);
  channelSet = sensitivitySet = false;
  framework::MessageBoxById(kProgrammingRadio);
  const auto settingDelay = [this] {
    Clock::Sleep(std::chrono::milliseconds(GetRadioCommandDelay(kSettingDelayKind)));
  };
  const auto send = [this](std::initializer_list<std::uint8_t> bytes, std::chrono::milliseconds timeout,
                           QByteArray& reply) {
    const QByteArray command(reinterpret_cast<const char*>(std::data(bytes)), static_cast<qsizetype>(bytes.size()));
    return SendRadioCommand(command, timeout, reply);
  };
  QByteArray reply;
  rtkReceiverError result = rtkReceiverError::Ok;
  {
    platform::CWaitCursor cursor;
    Clock::Sleep(kBeforeProgramming);
    settingDelay();
    result = send({command::kSetChannel, static_cast<std::uint8_t>(m_modem.m_radioChannel)}, kCommandTimeout, reply);
  }
  // A command that did not go out is the port's failure, not the radio's refusal: the caller reports it.
  if (result == rtkReceiverError::SendFailed) return result;
  // Only a reply whose check byte holds is the radio's answer: a refusal damaged on the way may read as an
  // acknowledgement.
  channelSet = result == rtkReceiverError::Ok && IsAcknowledged(reply, command::kSetChannel);
  if (!channelSet) {
    QString reason;
    const bool answered = result == rtkReceiverError::Ok && reply.size() >= kUsableReply;
    if (answered && ReplyByte(reply, 2) == 1) reason = LoadResourceString(kChannelNotOffered);
    if (answered && ReplyByte(reply, 2) == 2) reason = LoadResourceString(kChannelNotAllowed);
    Show(kChannelNotSet, reason);
  }
  settingDelay();
  result =
      send({command::kSetSensitivity, static_cast<std::uint8_t>(m_modem.m_radioSensitivity)}, kCommandTimeout, reply);
  if (result == rtkReceiverError::SendFailed) {
    channelSet = false;
    return result;
  }
  sensitivitySet = result == rtkReceiverError::Ok && IsAcknowledged(reply, command::kSetSensitivity);
  if (!sensitivitySet) Show(kSensitivityNotSet);
  settingDelay();
  result = send({command::kStoreSettings}, kStoreTimeout, reply);
  if (result == rtkReceiverError::SendFailed) {
    channelSet = sensitivitySet = false;
    return result;
  }
  if (result != rtkReceiverError::Ok || !IsAcknowledged(reply, command::kStoreSettings)) {
    Show(kSettingsNotStored);
    channelSet = sensitivitySet = false;
  }
  if (channelSet || sensitivitySet) return rtkReceiverError::Ok;
  // A radio that acknowledged nothing has not been programmed, even when every command went out.
  return result == rtkReceiverError::Ok ? rtkReceiverError::NoIdentity : result;
}

rtkReceiverError CRtkReceiver::SetRadioParameters(int first, int second) {
  if (!m_dataModem) return rtkReceiverError::NoModemSelected;
  framework::MessageBoxById(kProgrammingRadio);
  const platform::CWaitCursor cursor;
  CRtkDataModem& modem = *m_dataModem;
  if (const rtkReceiverError result = modem.SetFeatureChoice(enumRtkDataModemFeature::Channel, first);
      result != rtkReceiverError::Ok) {
    return result;
  }
  if (modem.Features().size() > 1) {
    if (const rtkReceiverError result = modem.SetFeatureChoice(modem.Features()[1], second);
        result != rtkReceiverError::Ok) {
      return result;
    }
  }
  if (const rtkReceiverError result = modem.ApplySettings(); result != rtkReceiverError::Ok) return result;
  std::ignore = modem.SaveOwnSettings();  // the radio is programmed; only the remembered copy would be stale
  return rtkReceiverError::Ok;
}

rtkReceiverError CRtkReceiver::BeginRadioConfiguration(bool ask) {
  if (!m_dataModem) return rtkReceiverError::NoModemSelected;
  const platform::CWaitCursor cursor;
  if (ask) AskRadioModeChange(m_settings.m_gpsMode == 2);
  if (const rtkReceiverError result = PowerOnInternalModem(); result != rtkReceiverError::Ok) return result;
  if (SetPortBaudRate(m_modem.m_port, m_modem.m_baudRate, m_modem.m_parity) != rtkReceiverError::Ok)
    return rtkReceiverError::BaudRateNotChanged;
  return m_dataModem->BeginRadioSession();
}

rtkReceiverError CRtkReceiver::EndRadioConfiguration() {
  if (!m_dataModem) return rtkReceiverError::NoModemSelected;
  return m_dataModem->EndRadioSession() ? rtkReceiverError::Ok : rtkReceiverError::ModemNotConfigured;
}

rtkReceiverError CRtkReceiver::SetRadioOption(int option, int value) {
  if (!m_dataModem) return rtkReceiverError::NoModemSelected;
  return m_dataModem->SupportsRadioOption() ? m_dataModem->SetRadioOption(option, value)
                                            : rtkReceiverError::NotSupported;
}

void CRtkReceiver::FillRadioOptions(CRtkRadioOptions& options) const {
  if (!m_dataModem) return;
  for (const enumRtkDataModemFeature feature : m_dataModem->Features()) {
    options.AddOption(m_dataModem->GetFeatureName(feature), m_dataModem->GetParams().GetText(feature));
  }
}

void CRtkReceiver::AskRadioModeChange(bool inRoverMode) {
  const platform::WaitCursorPause asking;
  const framework::DialogResult answer =
      framework::MessageBoxTextWithLabels(LoadResourceString(inRoverMode ? kKeepModeWhileRover : kKeepModeWhileOther),
                                          framework::MessageStyle::YesNo | framework::MessageStyle::Question,
                                          LoadResourceString(kKeepModeYes), LoadResourceString(kKeepModeNo));
  if (answer != framework::DialogResult::No) return;
  const platform::CWaitCursor cursor;
  std::ignore = SetReceiverMode(rtkReceiverMode::Off);
  PostAutoMessage(ReceiverEvent::RadioModeChanged);
}

}  // namespace rtk
