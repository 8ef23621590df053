#include "framework/comm/com_provider.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/rangemark/rangemark.h"
#include "instruments/port_io.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

// Reaching a Rangemark by cable or through the radio modems, sending it its settings, and switching it off.
namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr char kEot = 0x04;
constexpr char kCr = '\r';
constexpr char kEm = 0x19;
constexpr auto kPortTimeout = 1000ms;
constexpr auto kModemTimeout = 3000ms;
constexpr auto kPowerOnPause = 10'000ms;
constexpr auto kBreakLength = 1010ms;
constexpr auto kProbeTimeout = 10'000ms;
constexpr auto kProbeDelay = 500ms;
constexpr auto kCarrierPause = 2000ms;
constexpr auto kCarrierReply = 250ms;
constexpr auto kDialPause = 1000ms;
/// How long the instrument takes to level itself in the compensator's procedure.
constexpr auto kCompensationTime = 20'000ms;
constexpr int kPowerTries = 3;
constexpr int kWakeUps = 10;
constexpr int kProbes = 10;
constexpr int kCarrierPasses = 5;
constexpr int kOldModemVersion = 4;
constexpr double kDirectLinkAnswer = 240;
constexpr double kRadioLinkAnswer = 4.6;
constexpr double kNewestAcceptedFirmware = 3.05;

constexpr TextId kFirmwareRefused{1576};
constexpr TextId kSettingUpRadio{1218};
constexpr TextId kOldModem{1333};
constexpr TextId kModemBusy{1123};
constexpr TextId kDialFailed{1120};
constexpr TextId kNoAnswerByRadio{1121};
constexpr TextId kCompensating{1224};
constexpr TextId kCompensatorRefused{1118};
constexpr TextId kCompensatorFailed{1167};

const QString kEotText(QChar::fromLatin1(kEot));
const QString kCrText(QChar::fromLatin1(kCr));

QString ParameterCommand(const char* command) {
  return QString::fromLatin1(command) + kEotText;
}

}  // namespace

bool CRangemark::AnswersStatusRequest() {
  const QString request = ParameterCommand("RG,32");
  Trace(Format("TestPowerOn::%s\n", request), LogKind::Out);
  const CWaitCursor waiting;
  SetPortTimeout(*this, kPortTimeout);
  for (int attempt = 0; attempt < kPowerTries; ++attempt) {
    if (!WriteToPort(*this, request)) return false;
    SetPortTimeout(*this, kPortTimeout);
    const PortReply reply = ReadMarkedReply(*this, kEotText, "32=");
    Trace(Format("TestPowerOn:: [%s]", reply.m_text), LogKind::In);
    if (reply && reply.m_text.contains("32=")) return true;
  }
  return false;
}

bool CRangemark::TestPowerOn() {
  m_firmwareRefused = false;
  if (!AnswersStatusRequest()) {
    Trace("TestPowerOn::off", LogKind::Note);
    return false;
  }
  Trace("TestPowerOn::on", LogKind::Note);
  return CheckFirmware();
}

// The settings accepted on the settings screen go to an instrument that answers; one that does not is given them
// before its next shot.
bool CRangemark::CheckCommunication() {
  if (!IsParameterModel()) return CInstrument::CheckCommunication();
  return AnswersStatusRequest();
}

bool CRangemark::CheckFirmware() {
  // Firmware that could not be asked for is not refused: the connection fails as the port does.
  if (!WriteToPort(*this, ParameterCommand("RG,201"))) return false;
  const PortReply reply = ReadFromPort(*this, kCrText, kPortTimeout);
  const QString& text = reply.m_text;
  const qsizetype dash = text.indexOf('-');
  const bool accepted = text.contains("628") || (text.contains("696") && dash >= 0 &&
                                                 ToDouble(QStringView(text).mid(dash + 1)) < kNewestAcceptedFirmware);
  m_firmwareRefused = !accepted;
  if (accepted) return true;

  PlayFeedbackSound(FeedbackSound::Warning);
  TellWhenFree(kFirmwareRefused);
  // The surveyor has just been told that this instrument is refused.
  std::ignore = SwitchOff();
  return false;
}

bool CRangemark::WakeUp() {
  SetPortTimeout(*this, kModemTimeout);
  if (!WriteToPort(*this, "?\r\n")) return false;
  if (ReadMarkedReply(*this, kCrText, {})) return true;

  // A modem that sleeps wakes to a break.
  if (const auto port = Port()) {
    std::ignore = port->SetBreak();
    Clock::Sleep(kBreakLength);
    std::ignore = port->ClearBreak();
  }
  for (int attempt = 0; attempt < kWakeUps; ++attempt) {
    if (!WriteToPort(*this, "?\r\n")) return false;
    if (ReadMarkedReply(*this, kCrText, {})) return true;
  }
  return false;
}

bool CRangemark::ProbeLink(double& answer) {
  for (int attempt = 0; attempt < kProbes; ++attempt) {
    QString probe = QString("PV,17=1") + kCrText;
    answer = SendCommand(probe, kCr, kProbeTimeout, kProbeDelay);
    if (answer == kDirectLinkAnswer || answer == kRadioLinkAnswer) return true;
  }
  return false;
}

bool CRangemark::SetUpRadio() {
  const RangemarkSettings settings = Settings();
  SetPortTimeout(*this, kModemTimeout);
  if (!WriteToPort(*this, "?\r\n")) return false;
  const PortReply identity = ReadMarkedReply(*this, kCrText, "626-");
  if (!identity) return false;
  if (const qsizetype version = identity.m_text.indexOf("626-");
      version >= 0 && ToInt(QStringView(identity.m_text).mid(version + 4)) <= kOldModemVersion) {
    CWaitDialog note(kOldModem);
    Clock::Sleep(5000ms);
  }
  if (identity.m_text.contains("10.6")) SetMessageText(LoadResourceString(kModemBusy));

  QString command = Format("ATS51=%d\r", settings.m_stationAddress2);
  if (SendCommand(command, kCr, kModemTimeout) < 0) return false;
  if (command.contains("10.6")) SetMessageText(LoadResourceString(kModemBusy));
  for (const QString& line : {Format("ATS52=%d\r", settings.m_remoteAddress1 + 1), QString("ATS185=4\r"),
                              Format("AT$$C%d\r", settings.m_channelNumber + 1), QString("ATH0\r")}) {
    command = line;
    if (SendCommand(command, kCr, kModemTimeout) < 0) return false;
  }
  return true;
}

bool CRangemark::AwaitCarrier(bool& alreadyOn) {
  alreadyOn = false;
  SetPortTimeout(*this, kModemTimeout);
  const CWaitCursor waiting;
  for (int pass = 0; pass < kCarrierPasses; ++pass) {
    Clock::Sleep(kCarrierPause);
    const QString attention = "AT$$RATK5\r";
    Trace(Format("Turn On::%s\n", attention), LogKind::Out);
    if (!WriteToPort(*this, attention)) return false;
    Clock::Sleep(kCarrierReply);
    const PortReply reply = ReadFromPort(*this, kCrText, kModemTimeout);
    Trace(Format("TurnOn:: [%s]\n", reply.m_text), LogKind::In);
    if (reply.m_text.contains("0.6\r")) return true;
    if (!reply.m_text.contains("3.6\r")) continue;

    // The carrier was lost: the instrument may be on already.
    if (pass == 0) Trace("Init::Carrier-loss detected!", LogKind::Note);
    QString hangUp = "ATH1\r";
    // The modem's answers are only traced; the test below decides.
    std::ignore = SendCommand(hangUp, kCr, kModemTimeout);
    if (hangUp.contains("3.6\r")) Trace("Carrier-loss detected!", LogKind::Note);
    QString online = "ATO\r";
    std::ignore = SendCommand(online, kCr, kModemTimeout);  // as above: only traced, the test below decides
    const QString test = ParameterCommand("PV,0");
    Trace(Format("Test On::%s\n", test), LogKind::Out);
    SetPortTimeout(*this, kPortTimeout);
    if (!WriteToPort(*this, test)) return false;
    const PortReply on = ReadFromPort(*this, kEotText, kModemTimeout);
    Trace(Format("CheckIfItIsOn:: [%s]\n", on.m_text), LogKind::In);
    if (on && on.m_text.contains(QString("240\r\n") + kEotText)) {
      alreadyOn = true;
      return true;
    }
  }
  return false;
}

bool CRangemark::TurnOn() {
  if (TestPowerOn()) return true;
  // An instrument whose firmware was refused has just been switched off; it is not woken again.
  if (m_firmwareRefused) return false;
  const auto port = Port();
  if (!port || !port->IsPortOpen()) return false;

  {
    const CWaitCursor waiting;
    if (!PauseWhilePortOpen(*this, kPowerOnPause)) return false;
  }
  std::ignore = WakeUp();
  double answer = 0;
  std::ignore = ProbeLink(answer);

  if (answer != kDirectLinkAnswer) {
    const CWaitDialog note(kSettingUpRadio);
    if (!SetUpRadio()) return false;
    bool alreadyOn = false;
    const bool connected = AwaitCarrier(alreadyOn);
    SetPortTimeout(*this, kPortTimeout);
    if (alreadyOn) return true;
    if (!connected) return false;

    for (const char* line : {"ATK8\r", "ATS30=28\r", "AT$$RATS30=28\r"}) {
      QString command = line;
      if (SendCommand(command, kCr, kModemTimeout) < 0) return false;
      if (QByteArrayView(line) == "ATK8\r") Clock::Sleep(kCarrierPause);
    }
    QString dial = Format("ATD%d\r", Settings().m_stationAddress2);
    if (SendCommand(dial, kEm, kModemTimeout) < 0) {
      PlayFeedbackSound(FeedbackSound::Error);
      TellWhenFree(kDialFailed, MessageStyle::Error);
      return false;
    }
    Clock::Sleep(kDialPause);
    QString probe = ParameterCommand("PV,17=1");
    if (SendCommand(probe, '\0', kProbeTimeout) != kDirectLinkAnswer) {
      PlayFeedbackSound(FeedbackSound::Error);
      TellWhenFree(kNoAnswerByRadio, MessageStyle::Error);
      return false;
    }
  }

  if (!CheckFirmware()) return false;
  QString established = ParameterCommand("PV,17=3");
  // Neither answer is awaited; a link whose last steps never left the port is not made.
  std::ignore = SendCommand(established, '\0', kModemTimeout);
  if (!m_commandSent) return false;
  SetPortTimeout(*this, kPortTimeout);
  return WriteToPort(*this, ParameterCommand("PV,1=0"));
}

void CRangemark::RunCompensatorProcedure() {
  const CWaitDialog note(kCompensating);
  Clock::Sleep(2000ms);
  QString start = ParameterCommand("PV,20=0");
  // An unanswered start fails the finish below, which tells the surveyor.
  std::ignore = rang600_cmd(start, '\0', 10'000ms);
  if (start.contains("233")) {
    PlayFeedbackSound(FeedbackSound::Warning);
    TellWhenFree(kCompensatorRefused, MessageStyle::Error);
  }
  // The instrument levels itself meanwhile; a port that has closed, its cable pulled, will not hear it finish.
  std::ignore = PauseWhilePortOpen(*this, kCompensationTime);
  QString finish = ParameterCommand("PV,20=4");
  if (rang600_cmd(finish, '\0', 500ms, 100ms) < 1) {
    PlayFeedbackSound(FeedbackSound::Warning);
    TellWhenFree(kCompensatorFailed, MessageStyle::Error);
  }
}

bool CRangemark::ConnectAndSendSettings(bool interactive) {
  if (!IsParameterModel()) return true;
  // Settings that a pulled cable cuts off, here or in the connection before, go once it is back in.
  m_settingsDirty = true;
  if (Model() == kDirectReflexModel) m_drSettingsDue = true;
  if (!TurnOn()) return false;
  Clock::Sleep(2000ms);
  const bool sent = SendDueSettings();
  if (Settings().m_compensator && interactive) RunCompensatorProcedure();
  return sent;
}

bool CRangemark::SwitchOff() {
  if (!IsParameterModel()) return false;
  QString off = ParameterCommand("PV,21=1");
  // Its answer is not awaited; an instrument that was never told to switch off is reported below.
  std::ignore = rang600_cmd(off, '\0', 5000ms);
  const bool sent = m_commandSent;
  Clock::Sleep(1000ms);
  PurgePort(*this);
  Trace("Port purge...\n", LogKind::Note);
  Clock::Sleep(100ms);

  const QString escape = "+++";
  Trace(Format("MyPortWrite::%s\n", escape), LogKind::Out);
  Trace(Format("Skytalk turn to command mode::%s\n", escape), LogKind::Out);
  SetPortTimeout(*this, kPortTimeout);
  Clock::Sleep(300ms);
  // A cable has no modem to answer these, so their outcome says nothing of the instrument.
  std::ignore = WriteToPort(*this, escape);
  Clock::Sleep(300ms);
  const QString modemOff = QString("ATK4") + kEotText + kCrText;
  Trace(Format("switch Skytalk off::%s\n", modemOff), LogKind::Out);
  std::ignore = WriteToPort(*this, modemOff);  // as above: it says nothing of the instrument
  const PortReply reply = ReadPendingText(*this);
  Trace(Format("MyPortRead::%s\n", reply.m_text), LogKind::In);
  return sent;
}

bool CRangemark::RadioWait() {
  const QString request = ParameterCommand("RG,32");
  const auto ask = [&] {
    const CWaitCursor waiting;
    SetPortTimeout(*this, kPortTimeout);
    // An unsent request goes unanswered; the wait goes on while the port stands.
    std::ignore = WriteToPort(*this, request);
    Clock::Sleep(500ms);
    return ReadPendingText(*this).m_text.contains("32=");
  };
  constexpr int kConfirmations = 2;
  // A port that has closed under the wait, its cable pulled, stays closed until the next request opens it again:
  // nothing can answer before then.
  while (!IsCancelled() && IsPortOpen()) {
    if (!ask()) {
      RecordLinkResult(false);
      continue;
    }
    RecordLinkResult(true);
    bool confirmed = true;
    for (int confirmation = 0; confirmation < kConfirmations && confirmed; ++confirmation) {
      confirmed = ask();
      RecordLinkResult(confirmed);
    }
    if (confirmed && !IsCancelled()) {
      NoteDataReceived();
      PlayFeedbackSound(FeedbackSound::Success);
      return true;
    }
  }
  NoteDataReceived();
  return false;
}

bool CRangemark::SettingsSendCommand(const QString& command, bool report) {
  SetPortTimeout(*this, 250ms);
  Trace("Port purge...\n", LogKind::Note);
  PurgePort(*this);
  Clock::Sleep(50ms);
  Trace(Format("SettingsSendCommand::%s\n", command), LogKind::Out);
  SetPortTimeout(*this, kPortTimeout);
  if (!WriteToPort(*this, command)) {
    if (report) PlayFeedbackSound(FeedbackSound::Error);
    return false;
  }
  Clock::Sleep(2000ms);
  const PortReply reply = ReadPendingText(*this);
  Trace(Format("SettingsSendCommand::%s\n", reply.m_text), LogKind::In);
  if (report) PlayFeedbackSound(reply.m_text.isEmpty() ? FeedbackSound::Error : FeedbackSound::Success);
  return true;
}

}  // namespace instruments
