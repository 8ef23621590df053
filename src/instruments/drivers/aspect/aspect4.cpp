#include "instruments/drivers/aspect/aspect4.h"

#include <cmath>
#include <utility>

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "instruments/drivers/aspect/aspect_common.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/nikon/nikon_frames.h"
#include "instruments/library_settings.h"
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

constexpr char kEtx = 0x03;
constexpr char kEot = 0x04;
constexpr char kAck = 0x06;
constexpr char kNak = 0x15;

constexpr std::int32_t kProfileVersion = 3;
constexpr int kSlowBaudRate = 4800;
constexpr int kFastBaudRate = 38400;
constexpr std::uint32_t kOneHourMs = 3'600'000;

constexpr auto kCommandTimeout = 10'000ms;
constexpr auto kByteTimeout = 100ms;
constexpr auto kReplyPieceTimeout = 100ms;
constexpr auto kReplyPortTimeout = 1000ms;
constexpr auto kSettle = 55ms;
constexpr auto kGuideLightSettle = 250ms;
constexpr auto kDistanceReplyTimeout = 30'000ms;
constexpr auto kAngleReplyTimeout = 6000ms;
constexpr auto kRecordReplyTimeout = 10'000ms;
constexpr auto kConditionQueryTimeout = 5000ms;
constexpr auto kConditionReplyTimeout = 7000ms;

constexpr TextId kStandardModeName{1381};
constexpr TextId kTrackingModeName{1162};
constexpr TextId kConnected{1182};
constexpr TextId kNoBattery{1168};
constexpr TextId kReflectorless{1617};

/// Replies that are no more than an acknowledgement are this short.
constexpr qsizetype kShortReply = 5;
constexpr qsizetype kShortDistanceReply = 12;
/// A tag is followed by one separator before its value.
constexpr qsizetype kValueOffset = 3;
/// In the condition record, the character after "CND" that marks the circle as kept, and the part sent back.
constexpr qsizetype kConditionMark = 16;
constexpr qsizetype kConditionStart = 4;
constexpr qsizetype kConditionLength = 20;
constexpr double kAngleDivisor = 100'000;

/// The number after a two-letter tag and its separator, blanks allowed before it; none when no digit starts it: an
/// instrument that has no value to give fills the field with dashes, which are no reading of 0. Digits that are not
/// wholly a number, as "2452x100" or "245 28100", are damaged.
NikonField ValueAt(const QString& reply, qsizetype tag) {
  QStringView field = QStringView(reply).mid(tag + kValueOffset).trimmed();
  const QStringView digits = field.startsWith(u'-') || field.startsWith(u'+') ? field.mid(1) : field;
  if (digits.isEmpty() || !digits.front().isDigit()) return {};
  return ReadNikonField(reply, tag, true);
}

bool IsAck(const QByteArray& text) {
  return text.startsWith(kAck) || text.startsWith(kNak);
}

/// A value in the instrument's integer unit, truncated; an unset value goes as nothing.
long long Truncated(double value) {
  constexpr double kLargest = 1e15;
  if (!IsSet(value) || !std::isfinite(value) || std::abs(value) > kLargest) return 0;
  return static_cast<long long>(std::trunc(value));
}

QString DistanceField(double metres, int width) {
  return NikonStakeoutField(IsSet(metres) && std::isfinite(metres) ? NikonStakeoutLength(metres) : 0, width);
}

}  // namespace

CAspect4::CAspect4(int brand, const QString& name) : CInstrument(brand, name, AspectModelNames()) {}

bool CAspect4::IsServedModel() const {
  const int model = Model();
  return model == aspect::kAspect4 || model == aspect::kAspect7 || model == aspect::kAspect9 ||
         model == aspect::kAspect3;
}

bool CAspect4::HasTargetCommand() const {
  return Model() == aspect::kAspect4 || Model() == aspect::kAspect7 || Model() == aspect::kAspect9;
}

std::uint32_t CAspect4::GetCaps(InstCaps query) const {
  const int model = Model();
  const bool withLaser = model == aspect::kAspect7 || model == aspect::kAspect9;
  switch (query) {
    case InstCaps::DefaultBaudRate:
      return model == aspect::kAspect9 ? kFastBaudRate : kSlowBaudRate;
    case InstCaps::RecordMode:
      return model != aspect::kAspect9;
    case InstCaps::GuideLightOnShots:
      return withLaser && Settings().m_lumiGuide;
    case InstCaps::RecordModeInstructions:
      return 1;
    case InstCaps::ShowsStakeout:
      return model != aspect::kAspect3 && Settings().m_sendStakeout;
    case InstCaps::ContinuousShotIntervalMs:
    case InstCaps::KeepAliveIntervalMs:
    case InstCaps::BatteryCheckIntervalMs:
      return kOneHourMs;
    case InstCaps::Reflectorless:
      return IsServedModel();
    case InstCaps::LaserPointer:
      return withLaser;
    default:
      return 0;
  }
}

std::vector<ModelChoice> CAspect4::GetModelChoices() const {
  return AspectModelChoices(*this);
}

void CAspect4::LoadSettings() {
  m_settings.Set(Aspect4Settings::Load(Section()));
  InitCollimationCorrections();
}

void CAspect4::StoreSettings(const Aspect4Settings& settings) {
  m_settings.Set(settings);
  settings.Save(Section());
}

bool CAspect4::SaveSettingsPages() {
  const int target = Settings().m_target;
  if (target == 0 || target == 1) PostInstrumentMessage(InstrumentEvent::EdmTypeChanged, Param(target));
  return true;
}

void CAspect4::WriteProfile(ByteWriter& out) const {
  WriteSettingsProfile(out, kProfileVersion, Settings());
}

bool CAspect4::ReadProfile(ByteReader& in) {
  return ReadSettingsProfile(in, kProfileVersion, Settings(),
                             [this](const Aspect4Settings& settings) { StoreSettings(settings); });
}

CEdmMode CAspect4::StandardMode() const {
  return {LoadResourceString(kStandardModeName), false};
}

CEdmMode CAspect4::TrackingMode() const {
  return {LoadResourceString(kTrackingModeName), true};
}

std::vector<CEdmMode> CAspect4::GetEdmModes() {
  if (!IsServedModel()) return {};
  return {StandardMode(), TrackingMode()};
}

std::optional<CEdmMode> CAspect4::GetEdmMode() {
  if (!IsServedModel()) return {};
  switch (static_cast<AspectDistanceMode>(Settings().m_distMeasMode)) {
    case AspectDistanceMode::Standard:
      return StandardMode();
    case AspectDistanceMode::Tracking:
      return TrackingMode();
  }
  return {};
}

bool CAspect4::SetEdmMode(const CEdmMode& mode) {
  if (!IsServedModel()) return true;
  AspectDistanceMode chosen{};
  if (mode == StandardMode() && mode.m_fast == StandardMode().m_fast) {
    chosen = AspectDistanceMode::Standard;
  } else if (mode == TrackingMode() && mode.m_fast == TrackingMode().m_fast) {
    chosen = AspectDistanceMode::Tracking;
  } else {
    return false;
  }
  m_settings.Update([chosen](Aspect4Settings& settings) { settings.m_distMeasMode = static_cast<int>(chosen); });
  return true;
}

bool CAspect4::SetToFastEdmMode() {
  if (IsServedModel()) {
    m_settings.Update(
        [](Aspect4Settings& settings) { settings.m_distMeasMode = static_cast<int>(AspectDistanceMode::Tracking); });
  }
  return true;
}

bool CAspect4::SetEdmType(TargetTypes type) {
  switch (type) {
    case TargetTypes::Prism:
      m_settings.Update([](Aspect4Settings& settings) { settings.m_target = 0; });
      // The laser pointer is only for measuring without a prism. One that could not be switched off is still shown on.
      if (Has(InstCaps::LaserPointer) && m_laserPointerOn) std::ignore = LaserPointer(ICLaserPointer::Off);
      return true;
    case TargetTypes::Reflectorless:
      if (!IsServedModel()) return false;
      m_settings.Update([](Aspect4Settings& settings) { settings.m_target = 1; });
      return true;
    default:
      return false;
  }
}

std::optional<TargetTypes> CAspect4::GetEdmType() {
  if (!IsServedModel()) return {};
  const int target = Settings().m_target;
  if (target == 0) return TargetTypes::Prism;
  if (target == 1) return TargetTypes::Reflectorless;
  return {};
}

std::optional<QString> CAspect4::GetReflectorlessName() {
  return LoadResourceString(kReflectorless);
}

bool CAspect4::ApplyConnectionSettings() {
  RefreshStatus();
  return true;
}

void CAspect4::RefreshStatus() {
  const QString text = LoadResourceString(kConnected);
  m_status.Update([&](CStatusData& status) { status.SetStatusData_Status(text); });
  // The instrument reports no battery, which the screens that show one say as they show its status.
  std::ignore = GetBatteryStatus();
}

QString CAspect4::GetBatteryStatus() {
  const QString text = LoadResourceString(kNoBattery);
  m_status.Update([&](CStatusData& status) { status.SetBatteryNotReported(text); });
  return text;
}

void CAspect4::OnDeactivate() {
  // Nobody is left to tell as the instrument is put away.
  if (m_laserPointerOn && Has(InstCaps::LaserPointer)) std::ignore = LaserPointer(ICLaserPointer::Off);
}

bool CAspect4::InRecordMode() const {
  return Worker().IsOperationRunning(AsyncOperation::RecordMode);
}

// The packet protocol.

bool CAspect4::SendPacket(const QByteArray& text, Milliseconds timeout) {
  return WritePacket(text) && AwaitAcknowledgement(text, timeout);
}

bool CAspect4::SendWithinShot(const QByteArray& text) {
  if (!WritePacket(text)) return false;
  std::ignore = AwaitAcknowledgement(text, kCommandTimeout);
  return true;
}

bool CAspect4::WritePacket(const QByteArray& text) {
  SetPortTimeout(*this, kByteTimeout);
  return WritePortBuffer(*this, NikonFrame(text));
}

bool CAspect4::AwaitAcknowledgement(const QByteArray& text, Milliseconds timeout) {
  if (IsAck(text)) {
    Clock::Sleep(kSettle);
    return false;
  }
  // The instrument's acknowledgement ends with a line feed. One whose frame carries NAK refuses the command: a circle
  // or stake-out value that it refused has not been set.
  const Stopwatch sent;
  bool refused = false;
  for (;;) {
    if (IsCancelled()) return false;
    if (const std::optional<char> byte = ReadPortByte(*this)) {
      if (*byte == kNak) refused = true;
      if (*byte == '\n') break;
    } else if (sent.Elapsed() > timeout || !IsPortOpen()) {
      // A port that has closed, its cable pulled, brings no acknowledgement however long it is waited for.
      return false;
    }
  }
  if (refused)
    LogCommTraffic(IsCommLogging(), Format("Command refused: %1\n", QString::fromLatin1(text)), LogKind::Note);
  Clock::Sleep(kSettle);
  return !refused;
}

void CAspect4::SendAck() {
  // An acknowledgement is never answered, so SendPacket calls it failed; the reply it acknowledges is in hand.
  std::ignore = SendPacket(QByteArray(1, kAck), kCommandTimeout);
}

void CAspect4::SendNak() {
  // Never answered either; the reply it refuses has failed already.
  std::ignore = SendPacket(QByteArray(1, kNak), kCommandTimeout);
}

bool CAspect4::ReadReply(QString& reply, const QString& tag, Milliseconds timeout) {
  reply.clear();
  m_damagedReply.clear();
  SetPortTimeout(*this, kReplyPortTimeout);
  const Stopwatch started;
  const QString eot(QChar::fromLatin1(kEot));

  bool complete = false;
  qsizetype at = 0;
  while (!complete && !IsCancelled()) {
    const PortReply piece = ReadFromPort(*this, eot, kReplyPieceTimeout);
    reply += piece.m_text;
    if (piece) {
      at = tag.isEmpty() ? 0 : reply.indexOf(tag);
      complete = tag.isEmpty() || (at >= 0 && reply.indexOf(eot, at) >= 0);
    } else if (!IsPortOpen() || (started.Elapsed() > timeout && !InRecordMode())) {
      // Record mode waits for the surveyor's key for as long as it takes, but not on a port whose cable is out.
      break;
    }
  }
  // A frame cut short has no check character to bear its values out, and one that a cancel cut off is no reading
  // either: what it holds must not be taken for a value.
  if (!complete) {
    m_damagedReply = std::exchange(reply, QString()).trimmed();
    return false;
  }

  const std::optional<QString> frame = CheckedNikonFrame(reply, at);
  if (!frame) {
    // What a damaged frame says must not be taken for a value.
    m_damagedReply = std::exchange(reply, QString()).trimmed();
    SendNak();
    return false;
  }
  // The checked frame alone is the reply: one before it, as a late answer to an angle query, would lend its values to
  // the places of this one's.
  reply = *frame;
  PurgePort(*this);
  Clock::Sleep(kSettle);
  SendAck();
  return true;
}

bool CAspect4::ParseDistance(const QString& reply, CShotData& shot) {
  const qsizetype tag = reply.indexOf("SD");
  if (tag < 0) return false;
  const bool tenthsOfMillimetre =
      GetLibrarySettings().m_distanceUnit == DistanceUnit::Metres || Model() == aspect::kAspect3;
  constexpr double kTenths = 10'000;
  constexpr double kThousandths = 1000;
  const NikonField value = ValueAt(reply, tag);
  if (value.m_damaged) RefuseReply(reply.trimmed());
  if (!value.m_number) return false;
  shot.m_slopeDistance = DistanceToMetres(*value.m_number / (tenthsOfMillimetre ? kTenths : kThousandths));
  return true;
}

bool CAspect4::ParseAngles(const QString& reply, std::uint32_t& flags, CShotData& shot, bool* refused) {
  // A reading just short of zero comes signed and a full turn stands for none; beyond the turn, or with minutes or
  // seconds of 60 or more, the reading is refused with the reply named.
  const auto angle = [&](qsizetype tag, double& radians) {
    const NikonField field = tag < 0 ? NikonField{} : ValueAt(reply, tag);
    if (!field.m_number && !field.m_damaged) return false;
    constexpr double kDegreesPerTurn = 360;
    constexpr double kGonsPerTurn = 400;
    const double magnitude = std::abs(field.m_number.value_or(0));
    const bool fullTurn = magnitude == (UsesGons() ? kGonsPerTurn : kDegreesPerTurn) * kAngleDivisor;
    if (field.m_damaged || (!fullTurn && !AngleStepsToRadians(magnitude, kAngleDivisor))) {
      RefuseReply(reply.trimmed());
      if (refused) *refused = true;
      return false;
    }
    radians = AngleToRadians(*field.m_number / kAngleDivisor);
    return true;
  };
  bool parsed = true;
  if (flags & kShotHorizontalAngle) {
    qsizetype tag = reply.indexOf("HA");
    if (tag < 0) tag = reply.indexOf("HR");
    if (angle(tag, shot.m_horizontalAngle)) {
      flags &= ~kShotHorizontalAngle;
    } else {
      parsed = false;
    }
  }
  if (flags & kShotZenithAngle) {
    if (!angle(reply.indexOf("VA"), shot.m_zenithAngle)) return false;
    flags &= ~kShotZenithAngle;
  }
  return parsed;
}

bool CAspect4::ParseReply(const QString& reply, std::uint32_t& flags, CShotData& shot) {
  if ((flags & kShotSlopeDistance) && !ParseDistance(reply, shot)) return false;
  return ParseAngles(reply, flags, shot);
}

// Measuring.

bool CAspect4::SendTargetType() {
  if (!HasTargetCommand()) return true;
  switch (Settings().m_target) {
    case 0:
      return SendPacket("!TGTP", kCommandTimeout);
    case 1:
      return SendPacket("!TGTN", kCommandTimeout);
    default:
      return false;
  }
}

bool CAspect4::SendMeasureCommand() {
  const bool tracking = Settings().m_distMeasMode == static_cast<int>(AspectDistanceMode::Tracking);
  return SendPacket(tracking ? "$TRK" : "$MSR", kCommandTimeout);
}

// The acknowledgements of a shot's sends are not tested: the replies that follow decide, and fail on a closed port.
void CAspect4::StartGuideLight() {
  if (Has(InstCaps::LaserPointer)) std::ignore = LaserPointer(ICLaserPointer::Off);
  std::ignore = SendPacket("$CON", kCommandTimeout);  // The distance's reply decides.
  Clock::Sleep(kGuideLightSettle);
}

std::optional<int> CAspect4::AskAveragingCount() {
  // The reply decides; a closed port leaves the count at 0.
  std::ignore = SendPacket("?AVE", kCommandTimeout);
  QString reply;
  do {
    std::ignore = ReadReply(reply, "AV", kDistanceReplyTimeout);
  } while (reply.size() <= kShortReply && !reply.isEmpty() && !IsCancelled());
  // An instrument that does not answer averages nothing; one whose count came cut short or damaged has a count that
  // cannot be read, as one that is not wholly a count.
  if (reply.isEmpty() && !m_damagedReply.isEmpty() && !IsCancelled()) {
    RefuseReply(m_damagedReply);
    return std::nullopt;
  }
  const qsizetype tag = reply.indexOf("AV");
  if (tag < 0) return 0;
  const std::optional<int> count = ReadAveragingCount(reply, tag + kValueOffset);
  if (!count) RefuseReply(reply);
  return count;
}

QString CAspect4::ReadAveragedReadings(int count) {
  QString last;
  int counted = 0;
  while (counted < count && !IsCancelled()) {
    QString reply;
    std::ignore = ReadReply(reply, "SD", kDistanceReplyTimeout);
    // An instrument that falls silent ends the averaging, rather than holding the shot until it is cancelled.
    if (reply.isEmpty()) break;
    if (!reply.contains("SD")) continue;
    ++counted;
    last = reply;
  }
  return last;
}

QString CAspect4::ReadDistanceReply() {
  QString reply;
  do {
    std::ignore = ReadReply(reply, "SD", kDistanceReplyTimeout);
  } while (reply.size() <= kShortDistanceReply && !reply.isEmpty() && !IsCancelled());
  return reply;
}

bool CAspect4::MeasureDistance(std::uint32_t& flags, CShotData& shot) {
  const bool guideLight = Has(InstCaps::GuideLightOnShots);
  if (guideLight) StartGuideLight();
  if (!SendWithinShot("$DNX")) return false;

  const Aspect4Settings settings = Settings();
  const bool averaging = settings.m_distAverage == 1;
  int count = 1;
  QString averaged;
  if (averaging) {
    if (Model() == aspect::kAspect9) {
      count = settings.m_shotAverage;
      // The distance meter was started, and the guide light with it: they go off with the refused shot.
      if (!SendPacket(Format("!AVE%02d", count).toLatin1(), kCommandTimeout)) return EndDistance(guideLight, false);
    } else {
      const std::optional<int> asked = AskAveragingCount();
      // A count that cannot be read would average other readings than the instrument's own.
      if (!asked) return EndDistance(guideLight, false);
      count = *asked;
    }
    // The replies read next decide.
    std::ignore = SendTargetType();
    std::ignore = SendMeasureCommand();  // as above: the reply read next decides
    if (count < 2) {
      count = 1;
    } else {
      averaged = ReadAveragedReadings(count);
    }
    Clock::Sleep(kSettle);
  }

  PurgePort(*this);
  // The reply read next decides.
  if (count < 2) {
    std::ignore = SendTargetType();      // as above: the reply read next decides
    std::ignore = SendMeasureCommand();  // as above: the reply read next decides
  } else {
    std::ignore = SendPacket("?SDS", kCommandTimeout);  // as above: the reply read next decides
  }
  const QString reply = ReadDistanceReply();
  // The cancel ends the shot whatever the instrument makes of it.
  if (IsCancelled()) std::ignore = SendPacket("$DOF", kCommandTimeout);

  bool parsed = !averaging || count < 2 || ParseDistance(averaged, shot);
  parsed = parsed && ParseDistance(reply, shot);
  // A reply that carries the angles too clears their bits, so that they are not asked for again. One whose angle no
  // circle reads is damaged, and its distance is not taken either, as the angles asked for next would let it be.
  bool refused = false;
  if (parsed && !ParseAngles(reply, flags, shot, &refused) && refused) parsed = false;

  return EndDistance(guideLight, parsed);
}

bool CAspect4::EndDistance(bool guideLight, bool measured) {
  Clock::Sleep(guideLight ? 3 * kGuideLightSettle : kGuideLightSettle);
  // The distance meter and the guide light go off whether or not the reply was good. The shot stands either way; a
  // closed port fails the next command.
  std::ignore = SendPacket("$DOF", kCommandTimeout);
  if (guideLight) {
    Clock::Sleep(kGuideLightSettle);
    std::ignore = SendPacket("$COF", kCommandTimeout);  // as above: a closed port fails the next command
    Clock::Sleep(kGuideLightSettle);
  }
  return measured;
}

bool CAspect4::MeasureAngle(std::uint32_t bit, const char* query, const char* tag, std::uint32_t& flags,
                            CShotData& shot) {
  constexpr int kTries = 2;
  QString reply;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (!SendWithinShot(query)) return false;
    const bool read = ReadReply(reply, tag, kAngleReplyTimeout);
    if (read && IsMeasurementFrame(reply)) {
      LogCommTraffic(IsCommLogging(), Format("Reply to a measurement passed over: %1\n", reply.trimmed()),
                     LogKind::Note);
      reply.clear();
      continue;
    }
    if (read || reply.contains(tag)) break;
  }
  std::uint32_t only = bit;
  if (!ParseReply(reply, only, shot)) return false;
  flags &= ~bit;
  return true;
}

bool CAspect4::Shoot(CShotData& shot) {
  ForgetEarlierShotReason();
  const std::uint32_t requested = shot.m_flags;
  std::uint32_t flags = requested;
  PurgePort(*this);
  shot.m_horizontalAngle = 0;
  shot.m_zenithAngle = 0;
  shot.m_slopeDistance = 0;

  if (Model() == aspect::kAspect3) m_settings.Update([](Aspect4Settings& settings) { settings.m_distAverage = 0; });
  // The state is sent again only in case the instrument lost it; the shot's own replies decide. A pointer that was
  // asked to go off, for a prism or from the settings, while its cable was out is still shown on until this switches
  // it off: sending what is shown would switch it on again for the shot.
  if (Has(InstCaps::LaserPointer)) {
    const bool on = m_laserPointerOn && !m_laserPointerOffOwed;
    std::ignore = LaserPointer(on ? ICLaserPointer::On : ICLaserPointer::Off);
  }

  const bool averaged = Settings().m_distAverage == 1;
  if ((flags & kShotSlopeDistance) && !MeasureDistance(flags, shot)) {
    // A shot that may go without its distance, as while the beam is off the prism, still brings the angles.
    if (!shot.Wants(kShotDistanceOptional) || IsCancelled()) {
      SetFailedShotError(requested & (kShotSlopeDistance | kShotAngles));
      return false;
    }
    shot.m_slopeDistance = 0;
  }
  if (flags & kShotHorizontalAngle) {
    if ((requested & kShotSlopeDistance) && averaged) Clock::Sleep(kSettle);
    if (!MeasureAngle(kShotHorizontalAngle, "?HAN", "HA", flags, shot)) {
      SetFailedShotError(kShotHorizontalAngle);
      return false;
    }
  }
  if (flags & kShotZenithAngle) {
    if (requested & (kShotHorizontalAngle | kShotSlopeDistance)) Clock::Sleep(kSettle);
    if (!MeasureAngle(kShotZenithAngle, "?VAN", "VA", flags, shot)) {
      SetFailedShotError(kShotZenithAngle);
      return false;
    }
  }
  return true;
}

bool CAspect4::ShootRecordMode(CShotData& shot) {
  std::uint32_t flags = shot.m_flags;
  PurgePort(*this);
  const bool guideLight = Has(InstCaps::GuideLightOnShots);
  if (guideLight) StartGuideLight();
  // The measurement comes from the surveyor's key; its reply decides.
  std::ignore = SendPacket("$DNX", kCommandTimeout);

  QString reply;
  bool read = false;
  while (!read && !IsCancelled() && IsPortOpen()) read = ReadReply(reply, "SD", kRecordReplyTimeout);
  const bool parsed = read && !IsCancelled() && ParseReply(reply, flags, shot);
  // The shot is in hand; a closed port fails the next command.
  std::ignore = SendPacket("$DOF", kCommandTimeout);
  const bool recorded = parsed && !IsCancelled();
  // The light stays lit from one recorded shot to the next, and goes out with the shot that ends record mode.
  if (guideLight && !recorded) {
    Clock::Sleep(kGuideLightSettle);
    std::ignore = SendPacket("$COF", kCommandTimeout);  // as above: a closed port fails the next command
  }
  m_recordLightLit = guideLight && recorded;
  return recorded;
}

void CAspect4::EndRecordMode() {
  // The run was ended between two shots, the light still lit by the last.
  if (std::exchange(m_recordLightLit, false)) std::ignore = SendPacket("$COF", kCommandTimeout);
}

// The circle, the laser pointer and stake-out.

bool CAspect4::ReadCondition(bool& result) {
  if (!SendPacket("?CND", kConditionQueryTimeout)) return false;
  QString reply;
  if (!ReadReply(reply, "CND", kConditionReplyTimeout)) {
    result = false;
    return false;
  }
  const qsizetype tag = reply.indexOf("CND");
  // The record ends with the frame; what lies beyond it is the frame's own bytes, never part of the record.
  const qsizetype end = reply.indexOf(QChar::fromLatin1(kEtx), tag);
  if (end < tag + kConditionStart + kConditionLength) {
    // Written back, a record cut short would fill the instrument's conditions with whatever stood in its place.
    result = false;
    return false;
  }
  if (reply[tag + kConditionMark] == 'V') {
    result = true;
    return true;
  }
  // The instrument keeps the circle that was set only while this mark stands in its condition record.
  Clock::Sleep(kGuideLightSettle);
  reply[tag + kConditionMark] = 'V';
  const QByteArray record = "!CND" + reply.mid(tag + kConditionStart, kConditionLength).toLatin1();
  constexpr int kSends = 2;
  for (int attempt = 0; attempt < kSends; ++attempt) {
    result = SendPacket(record, kCommandTimeout);
    if (result) break;
  }
  return true;
}

bool CAspect4::SetCircle(double horizontalAngle) {
  PurgePort(*this);
  const QString digits = Format("%07.0lf", AngleUnitSteps(horizontalAngle));
  if (!SendPacket("!HAN" + digits.toLatin1(), kCommandTimeout)) return false;
  Clock::Sleep(kGuideLightSettle);
  if (!SendPacket("$HAN", kCommandTimeout)) return false;
  if (Model() == aspect::kAspect3) return true;

  bool result = true;
  constexpr int kTries = 2;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (ReadCondition(result)) break;
  }
  return result;
}

bool CAspect4::LaserPointer(ICLaserPointer state) {
  if (!Has(InstCaps::LaserPointer)) return false;
  const bool on = state == ICLaserPointer::On;
  const QByteArray command = Format("$LPT%d", on ? 1 : 0).toLatin1();
  // A laser that was never told stays as it is, and is shown so; one asked to go off is switched off with the next
  // shot.
  if (!WritePacket(command)) {
    m_laserPointerOffOwed = !on;
    return false;
  }
  m_laserPointerOffOwed = false;
  // The instrument's acknowledgement is not needed: the laser follows the command.
  std::ignore = AwaitAcknowledgement(command, kCommandTimeout);
  m_laserPointerOn = on;
  m_status.Update([on](CStatusData& status) { status.m_laserPointer = on ? SwitchState::On : SwitchState::Off; });
  PostInstrumentMessage(InstrumentEvent::StatusChanged, Param(0));
  return true;
}

std::optional<ICLaserPointer> CAspect4::GetLaserPointerState() {
  if (!Has(InstCaps::LaserPointer)) return {};
  return m_laserPointerOn ? ICLaserPointer::On : ICLaserPointer::Off;
}

bool CAspect4::ZeroStakeoutData() {
  PurgePort(*this);
  return SendPacket("!S-O00000000", kCommandTimeout);
}

InstStakeout CAspect4::SendStakeoutData(const CStakeoutData& data) {
  if (!IsServedModel()) {
    PlayFeedbackSound(FeedbackSound::Error);
    return InstStakeout::NotSent;
  }
  constexpr int kHeightWidth = 7;
  constexpr int kCoordinateWidth = 12;
  constexpr int kDistanceWidth = 9;
  PurgePort(*this);
  const QByteArray height = "*!H-T" + DistanceField(data.m_reflectorHeight, kHeightWidth).toLatin1();

  bool sent = false;
  if (data.OnlyHasHR()) {
    sent = SendPacket(height, kCommandTimeout);
  } else {
    const QString station = Format("*!BSE%s %s %s %s", DistanceField(data.m_instrumentHeight, kHeightWidth),
                                   DistanceField(data.m_stationEasting, kCoordinateWidth),
                                   DistanceField(data.m_stationNorthing, kCoordinateWidth),
                                   DistanceField(data.m_stationElevation, kCoordinateWidth));
    const long long angle = IsSet(data.m_horizontalAngle) ? Truncated(AngleUnitSteps(data.m_horizontalAngle)) : 0;
    const QString target =
        Format("!SOD%s %s %s", DistanceField(data.m_verticalDistance, kDistanceWidth),
               QString::number(angle).rightJustified(8, '0'), DistanceField(data.m_horizontalDistance, kDistanceWidth));
    sent = SendPacket(station.toLatin1(), kCommandTimeout) && SendPacket(height, kCommandTimeout) &&
           SendPacket(target.toLatin1(), kCommandTimeout);
  }
  PlayFeedbackSound(sent ? FeedbackSound::Success : FeedbackSound::Error);
  return sent ? InstStakeout::Sent : InstStakeout::NotSent;
}

}  // namespace instruments
