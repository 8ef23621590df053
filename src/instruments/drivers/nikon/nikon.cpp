#include "instruments/drivers/nikon/nikon.h"

#include <array>
#include <utility>

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/logs.h"
#include "instruments/messages.h"
#include "instruments/port_io.h"
#include "instruments/reply_parsing.h"
#include "instruments/units.h"
#include "instruments/worker.h"
#include "platform/files/bytes.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
constexpr char kEtx = 0x03;
constexpr char kEot = 0x04;
constexpr qsizetype kTagAndSeparator = 3;  // "AV:"

constexpr std::int32_t kProfileVersion = 3;
constexpr int kFastBaudRate = 38'400;
constexpr int kBaudRate = 4800;
constexpr std::uint32_t kOneHourMs = 3'600'000;

constexpr TextId kMeasureMode{1381};
constexpr TextId kTrackingMode{1162};
constexpr TextId kReflectorlessName{1617};
constexpr TextId kStatus{1182};
constexpr TextId kNoBattery{1168};

constexpr auto kPause = 55ms;
constexpr auto kPieceTimeout = 100ms;
constexpr auto kReplyTimeout = 30'000ms;
constexpr auto kAngleTimeout = 6000ms;

QStringList ModelNames() {
  return {"TOP GUN",
          "D50 / C100",
          LoadResourceString(TextId{1717}),
          LoadResourceString(TextId{1716}),
          LoadResourceString(TextId{1715}),
          "Nivo"};
}

QByteArray Bytes(char character) {
  return QByteArray(1, character);
}

}  // namespace

CNikon::CNikon(int brand, const QString& name) : CInstrument(brand, name, ModelNames()) {}

bool CNikon::ModelHasLaserPointer() const {
  return GetInstModel() == kLaserPointerModel || GetInstModel() == kNivo;
}

std::uint32_t CNikon::GetCaps(InstCaps query) const {
  const int model = GetInstModel();
  const NikonSettings settings = Settings();
  switch (query) {
    case InstCaps::DefaultBaudRate:
      return model == kNivo ? kFastBaudRate : kBaudRate;
    case InstCaps::RecordMode:
    case InstCaps::RecordModeInstructions:
      return 1;
    case InstCaps::GuideLightOnShots:
      return model != kLaserPointerModel && settings.m_guideLight;
    case InstCaps::ShowsStakeout:
      return settings.m_sendStakeout;
    case InstCaps::ContinuousShotIntervalMs:
    case InstCaps::KeepAliveIntervalMs:
    case InstCaps::BatteryCheckIntervalMs:
      return kOneHourMs;
    case InstCaps::Reflectorless:
      return model >= kReflectiveTarget && model <= kNivo;
    case InstCaps::LaserPointer:
      return model == kNivo;
    default:
      return 0;
  }
}

std::vector<ModelChoice> CNikon::GetModelChoices() const {
  std::vector<ModelChoice> choices;
  for (const int model : {kNivo, 2, 3, kLaserPointerModel, kTopGun, 1}) choices.push_back({GetModelName(model), model});
  return choices;
}

void CNikon::LoadSettings() {
  m_settings.Set(NikonSettings::Load(Section()));
  InitCollimationCorrections();
}

void CNikon::StoreSettings(const NikonSettings& settings) {
  m_settings.Set(settings);
  settings.Save(Section());
}

bool CNikon::SaveSettingsPages() {
  const bool prism = Settings().m_target == NikonTarget::Prism;
  PostInstrumentMessage(InstrumentEvent::EdmTypeChanged,
                        static_cast<Param>(prism ? TargetTypes::Prism : TargetTypes::Reflectorless));
  return true;
}

void CNikon::WriteProfile(ByteWriter& out) const {
  out.Write<std::int32_t>(kProfileVersion);
  Settings().Write(out);
}

bool CNikon::ReadProfile(ByteReader& in) {
  const auto version = in.Read<std::int32_t>();
  if (!in.Ok() || version > kProfileVersion) return false;
  NikonSettings settings = Settings();
  settings.Read(in, version);
  if (!in.Ok()) return false;
  StoreSettings(settings);
  return true;
}

void CNikon::OnDeactivate() {
  if (!m_laserPointerOn || !ModelHasLaserPointer() || !Port()) return;
  const CInstrumentLock lock(*this);
  LaserPointer(ICLaserPointer::Off);
}

std::optional<QString> CNikon::GetReflectorlessName() {
  return LoadResourceString(kReflectorlessName);
}

std::vector<CEdmMode> CNikon::GetEdmModes() {
  return {{LoadResourceString(kMeasureMode), false}, {LoadResourceString(kTrackingMode), true}};
}

std::optional<CEdmMode> CNikon::GetEdmMode() {
  return EdmModeAtIndex(GetEdmModes(), Settings().m_edmMode);
}

bool CNikon::SetEdmMode(const CEdmMode& mode) {
  return SelectEdmMode(m_settings, GetEdmModes(), mode);
}

bool CNikon::SetToFastEdmMode() {
  m_settings.Update([](NikonSettings& settings) { settings.m_edmMode = 1; });
  return true;
}

bool CNikon::SetEdmType(TargetTypes type) {
  const int model = GetInstModel();
  if (type == TargetTypes::Prism) {
    m_settings.Update([](NikonSettings& settings) { settings.m_target = NikonTarget::Prism; });
    // Only the model that reports its pointer keeps it off a prism; the other model with a pointer has it for any
    // target, as its settings page has it.
    if (m_laserPointerOn && Has(InstCaps::LaserPointer)) LaserPointer(ICLaserPointer::Off);
    return true;
  }
  if (type != TargetTypes::Reflectorless || model < kReflectiveTarget || model > kNivo) return false;
  const NikonTarget target = model == kReflectiveTarget ? NikonTarget::ReflectiveTarget : NikonTarget::NonPrism;
  m_settings.Update([target](NikonSettings& settings) { settings.m_target = target; });
  return true;
}

std::optional<TargetTypes> CNikon::GetEdmType() {
  const int model = GetInstModel();
  if (model < kReflectiveTarget || model > kNivo) return {};
  return Settings().m_target == NikonTarget::Prism ? TargetTypes::Prism : TargetTypes::Reflectorless;
}

bool CNikon::ApplyConnectionSettings() {
  RefreshStatus();
  return true;
}

void CNikon::RefreshStatus() {
  m_status.Update([](CStatusData& status) {
    status.SetStatusData_Status(LoadResourceString(kStatus));
    status.SetBatteryNotReported(LoadResourceString(kNoBattery));
  });
}

bool CNikon::SendNikonCommand(const QByteArray& command, std::chrono::milliseconds timeout) {
  SetPortTimeout(*this, kPieceTimeout);
  if (!WritePortBuffer(*this, NikonFrame(command))) return false;
  if (command == Bytes(kAck) || command == Bytes(kNak)) {
    Clock::Sleep(kPause);
    return false;
  }
  // An acknowledgement whose frame carries NAK refuses the command: a circle or stake-out value that the instrument
  // refused has not been set.
  const Stopwatch sent;
  bool refused = false;
  for (;;) {
    if (IsCancelled()) return false;
    const std::optional<char> byte = ReadPortByte(*this);
    if (byte == kNak) refused = true;
    if (byte == '\n') break;
    // A port that has closed, its cable pulled, brings no acknowledgement however long it is waited for.
    if (!byte && (sent.Elapsed() > timeout || !IsPortOpen())) return false;
  }
  if (refused)
    LogCommTraffic(IsCommLogging(), Format("Command refused: %1\n", QString::fromLatin1(command)), LogKind::Note);
  Clock::Sleep(kPause);
  return !refused;
}

void CNikon::SendAck() {
  SendNikonCommand(Bytes(kAck));
}

void CNikon::SendNak() {
  SendNikonCommand(Bytes(kNak));
}

CNikon::Reply CNikon::ReadNikonReply(QString& reply, const QString& key, std::chrono::milliseconds timeout) {
  reply.clear();
  SetPortTimeout(*this, 1000ms);
  const Stopwatch started;
  const QString end(QChar::fromLatin1(kEot));
  const bool recordMode = Worker().IsOperationRunning(AsyncOperation::RecordMode);

  bool done = false;
  qsizetype at = 0;
  while (!done && !IsCancelled()) {
    const PortReply piece = ReadFromPort(*this, end, kPieceTimeout);
    if (piece.m_text.isEmpty()) {
      // A port that has closed, its cable pulled, brings no frame, in record mode as elsewhere.
      if (!IsPortOpen() || (!recordMode && started.Elapsed() > timeout)) return Reply::Nothing;
      continue;
    }
    reply += piece.m_text;
    at = key.isEmpty() ? 0 : reply.indexOf(key);
    done = at >= 0 && reply.indexOf(end, at) >= 0;
  }
  if (!done) return Reply::Nothing;

  const std::optional<QString> frame = CheckedNikonFrame(reply, at);
  if (!frame) {
    SendNak();
    return Reply::Rejected;
  }
  // The checked frame alone is the reply: one before it, as a late answer to an angle query, would lend its values to
  // the places of this one's.
  reply = *frame;
  PurgePort(*this);
  Clock::Sleep(kPause);
  SendAck();
  return Reply::Good;
}

std::optional<QString> CNikon::ReadGoodReply(const QString& key, std::chrono::milliseconds timeout) {
  // A frame that was answered with NAK is sent again; it is never taken as it came.
  const Deadline deadline(timeout);
  QString reply;
  while (!IsCancelled()) {
    switch (ReadNikonReply(reply, key, deadline.Remaining())) {
      case Reply::Good:
        return reply;
      case Reply::Nothing:
        return {};
      case Reply::Rejected:
        if (deadline.HasPassed()) return {};
        break;
    }
  }
  return {};
}

bool CNikon::ParseMeasurement(const QString& reply, CShotData& shot, std::uint32_t& wanted) {
  const NikonValues values = ReadNikonValues(reply);
  if (values.m_refused) {
    RefuseReply(reply);
    return false;
  }
  if (wanted & kShotSlopeDistance) {
    if (!IsSet(values.m_slopeDistance)) return false;
    shot.m_slopeDistance = values.m_slopeDistance;
  }
  bool complete = true;
  if (wanted & kShotHorizontalAngle) {
    if (IsSet(values.m_horizontalAngle)) {
      shot.m_horizontalAngle = values.m_horizontalAngle;
      wanted &= ~kShotHorizontalAngle;
    } else {
      complete = false;
    }
  }
  if (wanted & kShotZenithAngle) {
    if (IsSet(values.m_zenithAngle)) {
      shot.m_zenithAngle = values.m_zenithAngle;
      wanted &= ~kShotZenithAngle;
    } else {
      complete = false;
    }
  }
  return complete;
}

bool CNikon::SetTarget() {
  const int model = GetInstModel();
  if (model < kReflectiveTarget) return true;
  switch (Settings().m_target) {
    case NikonTarget::Prism:
      return SendNikonCommand("!TGTP");
    case NikonTarget::ReflectiveTarget:
      return model == kReflectiveTarget && SendNikonCommand("!TGTR");
    case NikonTarget::NonPrism:
      return model != kReflectiveTarget && SendNikonCommand("!TGTN");
  }
  return false;
}

void CNikon::SwitchGuideLightOn() {
  if (Has(InstCaps::LaserPointer)) LaserPointer(ICLaserPointer::Off);
  SendNikonCommand("$CON");
  Clock::Sleep(250ms);
}

bool CNikon::Shoot(CShotData& shot) {
  PurgePort(*this);
  if (ModelHasLaserPointer()) LaserPointer(PointerForShot());

  std::uint32_t wanted = shot.m_flags;
  int averaged = 1;
  if ((wanted & kShotSlopeDistance) && !MeasureDistance(shot, wanted, averaged)) return false;

  const bool distance = shot.Wants(kShotSlopeDistance);
  if (wanted & kShotHorizontalAngle) {
    if (distance && averaged >= 2) Clock::Sleep(kPause);
    if (!AskAngle("?HAN", "HA", shot, wanted)) return false;
  }
  if (wanted & kShotZenithAngle) {
    if (shot.Wants(kShotHorizontalAngle) || distance) Clock::Sleep(kPause);
    if (!AskAngle("?VAN", "VA", shot, wanted)) return false;
  }
  return true;
}

bool CNikon::AskAngle(const QByteArray& request, const QString& key, CShotData& shot, std::uint32_t& wanted) {
  std::optional<QString> reply;
  for (int attempt = 0; attempt < 2 && !reply && !IsCancelled(); ++attempt) {
    if (SendNikonCommand(request)) reply = ReadGoodReply({}, kAngleTimeout);
    if (reply && IsMeasurementFrame(*reply)) {
      LogCommTraffic(IsCommLogging(), Format("Reply to a measurement passed over: %1\n", reply->trimmed()),
                     LogKind::Note);
      reply.reset();
    }
  }
  const std::uint32_t angle = key == "HA" ? kShotHorizontalAngle : kShotZenithAngle;
  std::uint32_t asked = wanted & angle;
  if (!reply || !ParseMeasurement(*reply, shot, asked)) return false;
  wanted &= ~angle;
  return true;
}

bool CNikon::MeasureDistance(CShotData& shot, std::uint32_t& wanted, int& averaged) {
  const NikonSettings settings = Settings();
  const bool guideLight = GuideLightOn();
  const QByteArray start = settings.m_edmMode == 1 ? "$TRK" : "$MSR";
  if (guideLight) SwitchGuideLightOn();

  const auto finish = [&](bool measured) {
    Clock::Sleep(guideLight ? 750ms : 250ms);
    SendNikonCommand("$DOF");
    if (guideLight) {
      Clock::Sleep(250ms);
      SendNikonCommand("$COF");
      Clock::Sleep(250ms);
    }
    return measured;
  };

  if (!SendNikonCommand("$DNX")) return finish(false);
  std::optional<QString> averagedReply;
  if (settings.m_averageDistances) {
    if (GetInstModel() == kNivo) {
      if (!SendNikonCommand(Format("!AVE%02d", settings.m_shotAverage).toLatin1())) return finish(false);
      averaged = settings.m_shotAverage;
    } else {
      const std::optional<QString> count = SendNikonCommand("?AVE") ? ReadGoodReply("AV", kReplyTimeout) : std::nullopt;
      if (!count) return finish(false);
      const std::optional<int> instruments = ReadAveragingCount(*count, count->indexOf("AV") + kTagAndSeparator);
      if (!instruments) {
        RefuseReply(*count);
        return finish(false);
      }
      averaged = *instruments;
    }
    if (averaged >= 2) {
      if (!SetTarget() || !SendNikonCommand(start)) return finish(false);
      for (int left = averaged; left > 0 && !IsCancelled() && IsPortOpen();) {
        if (std::optional<QString> reply = ReadGoodReply("SD", kReplyTimeout)) {
          averagedReply = std::move(reply);
          --left;
        }
      }
      Clock::Sleep(kPause);
    }
  }

  PurgePort(*this);
  const bool requested = averaged < 2 ? SetTarget() && SendNikonCommand(start) : SendNikonCommand("?SDS");
  const std::optional<QString> reply = requested ? ReadGoodReply("SD", kReplyTimeout) : std::nullopt;
  if (IsCancelled() || !reply) return finish(false);
  if (averagedReply && !ParseMeasurement(*averagedReply, shot, wanted)) return finish(false);
  return finish(ParseMeasurement(*reply, shot, wanted));
}

bool CNikon::ShootRecordMode(CShotData& shot) {
  PurgePort(*this);
  const bool guideLight = GuideLightOn();
  if (guideLight) SwitchGuideLightOn();
  SendNikonCommand("$DNX");

  std::optional<QString> reply;
  while (!reply && !IsCancelled() && IsPortOpen()) reply = ReadGoodReply("SD", 10'000ms);
  std::uint32_t wanted = shot.m_flags;
  const bool parsed = reply && !IsCancelled() && ParseMeasurement(*reply, shot, wanted);
  SendNikonCommand("$DOF");
  const bool recorded = parsed && !IsCancelled();
  // The light stays lit from one recorded shot to the next, and goes out with the shot that ends record mode.
  if (guideLight && !recorded) {
    Clock::Sleep(250ms);
    SendNikonCommand("$COF");
  }
  m_recordLightLit = guideLight && recorded;
  return recorded;
}

void CNikon::EndRecordMode() {
  // The run was ended between two shots, the light still lit by the last.
  if (std::exchange(m_recordLightLit, false)) SendNikonCommand("$COF");
}

bool CNikon::SetCircle(double horizontalAngle) {
  PurgePort(*this);
  const QByteArray value = Format("%07.0lf", AngleUnitSteps(horizontalAngle)).toLatin1();
  if (!SendNikonCommand("!HAN" + value)) return false;
  Clock::Sleep(250ms);
  if (!SendNikonCommand("$HAN")) return false;

  // The condition record must allow the circle to be set; its flag is put right when it does not.
  constexpr qsizetype kFlagOffset = 16;
  constexpr qsizetype kRecordOffset = 4;
  constexpr qsizetype kRecordLength = 20;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!SendNikonCommand("?CND", 5000ms)) continue;
    const std::optional<QString> reply = ReadGoodReply("CND", 7000ms);
    if (!reply) continue;
    const qsizetype at = reply->indexOf("CND");
    // The record ends with the frame: what lies beyond it is the frame's own end, never part of the record, and a
    // record cut short, written back, would fill the instrument's conditions with whatever stood in its place.
    if (reply->indexOf(QChar::fromLatin1(kEtx), at) < at + kRecordOffset + kRecordLength) return false;
    if (reply->at(at + kFlagOffset) == 'V') return true;

    Clock::Sleep(250ms);
    QString record = reply->mid(at + kRecordOffset, kRecordLength);
    record[kFlagOffset - kRecordOffset] = 'V';
    bool written = false;
    for (int write = 0; write < 2 && !written; ++write) written = SendNikonCommand("!CND" + record.toLatin1());
    return written;
  }
  return false;
}

InstStakeout CNikon::SendStakeoutData(const CStakeoutData& data) {
  PurgePort(*this);
  const int model = GetInstModel();
  const auto field = [](double metres, int width) { return NikonStakeoutField(NikonStakeoutLength(metres), width); };
  const auto send = [this](const QString& command) { return SendNikonCommand(command.toLatin1()); };
  // Like a length, a circle reading that is not given goes as 0.
  const long long circle =
      IsSet(data.m_horizontalAngle) ? static_cast<long long>(AngleUnitSteps(data.m_horizontalAngle)) : 0;

  bool sent = model >= kReflectiveTarget && model <= kNivo;
  if (sent && data.OnlyHasHR()) {
    sent = send("*!H-T" + field(data.m_reflectorHeight, 7));
  } else if (sent) {
    sent =
        send(Format("*!BSE%s %s %s %s", field(data.m_instrumentHeight, 7), field(data.m_stationEasting, 12),
                    field(data.m_stationNorthing, 12), field(data.m_stationElevation, 12))) &&
        send("*!H-T" + field(data.m_reflectorHeight, 7)) &&
        send(Format("!SOD%s %08d %s", field(data.m_verticalDistance, 9), circle, field(data.m_horizontalDistance, 9)));
  }
  PlayFeedbackSound(sent ? FeedbackSound::Success : FeedbackSound::Error);
  return sent ? InstStakeout::Sent : InstStakeout::NotSent;
}

bool CNikon::ZeroStakeoutData() {
  PurgePort(*this);
  return SendNikonCommand("!S-O00000000");
}

ICLaserPointer CNikon::PointerForShot() const {
  // The model that keeps its pointer off a prism has it off for one, also when the switch that the prism asked for
  // could not reach the instrument: the pointer is then shown on, as it still is, until this shot switches it off.
  const bool offForPrism = Has(InstCaps::LaserPointer) && Settings().m_target == NikonTarget::Prism;
  return m_laserPointerOn && !offForPrism ? ICLaserPointer::On : ICLaserPointer::Off;
}

bool CNikon::LaserPointer(ICLaserPointer state) {
  if (!ModelHasLaserPointer()) return false;
  const bool on = state == ICLaserPointer::On;
  // A pointer whose command was not acknowledged, its cable pulled, stays as it was, and is shown so.
  if (!SendNikonCommand(on ? "$LPT1" : "$LPT0")) return false;
  m_laserPointerOn = on;
  if (GetInstModel() == kNivo) {
    m_status.Update([on](CStatusData& status) { status.m_laserPointer = on ? SwitchState::On : SwitchState::Off; });
    PostInstrumentMessage(InstrumentEvent::StatusChanged, 0);
  }
  return true;
}

std::optional<ICLaserPointer> CNikon::GetLaserPointerState() {
  if (!ModelHasLaserPointer()) return {};
  return m_laserPointerOn ? ICLaserPointer::On : ICLaserPointer::Off;
}

}  // namespace instruments
