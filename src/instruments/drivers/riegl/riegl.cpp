#include "instruments/drivers/riegl/riegl.h"

#include <cmath>

#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "instruments/library_settings.h"
#include "instruments/port_io.h"
#include "instruments/reply_parsing.h"
#include "instruments/units.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr char kCan = 0x18;
constexpr char kEm = 0x19;
constexpr char kFormFeed = 0x0C;
constexpr char kDle = 0x10;
constexpr int kBaudRate = 9600;
constexpr auto kCommandPause = 100ms;
constexpr double kDegreesToTheVertical = 90;
constexpr double kGonsToTheVertical = 100;
constexpr auto kSettingReply = 1000ms;

constexpr RangefinderRecordForm kCommaRecord{.m_fields = {1, 2, 9, 10, 11, 12},
                                             .m_vertical = VerticalAngle::Zenith,
                                             .m_horizontalReversed = true,
                                             .m_distanceUnitRequired = false};

/// The whole hundredths of a degree in 0 to 360 degrees. Degrees worked out of radians fall a hair short of a whole
/// hundredth as often as not (10.1 comes out as 10.0999…), which a plain truncation would take for one hundredth less.
long long WholeHundredths(double degrees) {
  constexpr double kHundredthsPerDegree = 100;
  constexpr double kHundredthsPerTurn = 36'000;
  constexpr double kRoundingTolerance = 1e-6;
  const double hundredths = std::floor(degrees * kHundredthsPerDegree + kRoundingTolerance);
  return static_cast<long long>(std::fmod(hundredths, kHundredthsPerTurn));
}

/// The value after the last `letter` of a tagged reply, up to a blank, the end or the other letter; nothing without the
/// letter. A value that is not wholly a number, such as "12,5" or "12x", reads as damaged, and so does one that a blank
/// split, "123 .457", whose first part would be 123 m.
struct TaggedValue {
  bool m_tagged = false;
  std::optional<double> m_value;
};

TaggedValue ValueAfterLast(const QString& reply, QChar letter) {
  constexpr QStringView kTags = u"ri";
  const qsizetype at = reply.lastIndexOf(letter);
  if (at < 0) return {};
  qsizetype end = at + 1;
  while (end < reply.size() && !reply[end].isSpace() && !kTags.contains(reply[end])) ++end;
  qsizetype next = end;
  while (next < reply.size() && reply[next] == ' ') ++next;
  const bool split = next > end && next < reply.size() &&
                     (reply[next].isDigit() || reply[next] == '.' || reply[next] == '-' || reply[next] == '+');
  if (split) return {true, std::nullopt};
  return {true, ReadWholeDouble(QStringView(reply).sliced(at + 1, end - at - 1))};
}

}  // namespace

CRiegl::CRiegl(int brand, const QString& name)
    : CLaserRangefinder(brand, name, {LoadResourceString(TextId{1601}), LoadResourceString(TextId{1602})},
                        InstType::LaserRangefinder) {}

std::uint32_t CRiegl::GetCaps(InstCaps query) const {
  switch (query) {
    case InstCaps::DefaultBaudRate:
      return kBaudRate;
    case InstCaps::CircleCannotBeSet:
      return GetInstModel() != kWithAngles;
    case InstCaps::AcceptsNoHorizontalAngle:
      return GetInstModel() != kWithAngles || !Settings().m_rejectWithoutHorizontalAngle;
    default:
      return CLaserRangefinder::GetCaps(query);
  }
}

void CRiegl::SelectModel(int model) {
  SetInstModel(model);
  SetType(model == kWithAngles ? InstType::TotalStation : InstType::LaserRangefinder);
}

bool CRiegl::ReadReplyLine(QString& reply, std::chrono::milliseconds timeout) {
  return ReadRecord(reply, timeout, '\r');
}

bool CRiegl::Shoot(CShotData& shot) {
  m_missing = 0;
  if (Settings().m_autoTrigger) {
    // A record that waits on the port was fired on the device before this shot, as at the point before: the shot's
    // own is the one its trigger brings.
    PurgePort(*this);
    if (!WritePortChar(*this, shot.Wants(kShotSlopeDistance) ? kCan : kEm)) return false;
    Clock::Sleep(kCommandPause);
  }
  QString reply;
  if (!ReadReplyLine(reply, 30'000ms)) return false;
  if (ParseReply(reply, shot)) return true;
  SetMissingValueError(m_missing);
  return false;
}

bool CRiegl::ShootRecordMode(CShotData& shot) {
  QString reply;
  return ReadReplyLine(reply, 10'000ms) && ParseReply(reply, shot);
}

bool CRiegl::ParseReply(const QString& reply, CShotData& shot) {
  m_missing = 0;
  if (GetInstModel() != kWithAngles) return ParseTaggedReply(reply, shot);
  const QString sentence = FirstWholeNmeaSentence(reply);
  if (!VerifyNmeaChecksum(sentence)) {
    SetLastError(InstError::NoUsableValue);
    return false;
  }
  return TakeReading(ReadRangefinderRecord(sentence, kCommaRecord, shot.m_flags, Settings()), shot);
}

bool CRiegl::ParseTaggedReply(QString reply, CShotData& shot) {
  const RangefinderSettings settings = Settings();
  RangefinderReading reading;
  if (!reply.contains('r') && !ReadReplyLine(reply, 10'000ms)) return false;

  const TaggedValue distance = ValueAfterLast(reply, 'r');
  const TaggedValue inclination = ValueAfterLast(reply, 'i');
  if ((distance.m_tagged && !distance.m_value) || (inclination.m_tagged && !inclination.m_value)) {
    reading.m_refused = reply;
  }
  if (distance.m_value) {
    reading.m_slopeDistance = DistanceToMetres(*distance.m_value);
  } else if (settings.m_rejectWithoutDistance) {
    reading.m_missing |= kShotSlopeDistance;
  }
  if (inclination.m_value) {
    // From the horizon up or down to the vertical: beyond it the zenith would be one that the device never read.
    const double quarterTurn = UsesGons() ? kGonsToTheVertical : kDegreesToTheVertical;
    if (std::abs(*inclination.m_value) > quarterTurn) reading.m_refused = reply;
    reading.m_zenithAngle =
        UsesGons() ? GradsToRadians(100 - *inclination.m_value) : DegreesToRadians(90 - *inclination.m_value);
  } else if (settings.m_rejectWithoutZenith) {
    reading.m_missing |= kShotZenithAngle;
  }
  // A refused reply is named as such, not as one that lacks a value.
  if (!reading.m_refused.isEmpty()) reading.m_missing = 0;
  return TakeReading(reading, shot);
}

bool CRiegl::Exchange(const QByteArray& command, std::chrono::milliseconds timeout) {
  if (!WritePortBuffer(*this, command)) return false;
  Clock::Sleep(kCommandPause);
  return ReadPortUntil(*this, '\r', timeout);
}

bool CRiegl::SendSetting(const QByteArray& command) {
  if (!WritePortBuffer(*this, command)) return false;
  Clock::Sleep(kCommandPause);
  // The answer is only taken off the port, so that it does not stand before the next reply; it is not checked.
  std::ignore = ReadPortUntil(*this, '\r', kSettingReply);
  return true;
}

bool CRiegl::SendSettings(std::initializer_list<QByteArray> commands) {
  bool sent = true;
  for (const QByteArray& command : commands) sent = SendSetting(command) && sent;
  return sent;
}

bool CRiegl::SetCircle(double horizontalAngle) {
  if (GetInstModel() != kWithAngles) return false;
  const bool listening = Exchange(QByteArray(1, kFormFeed), 3000ms);
  // The shot below fails on a closed port.
  std::ignore = SendSettings({"EH0\r", "W\r", "Q\r"});

  CShotData pointing(kShotAngles);
  if (!TakeShot(pointing) || !listening) return false;

  // The rangefinder keeps an offset to its own circle, in whole hundredths of a degree.
  const double offset = mod2PI(kTwoPi - (horizontalAngle - pointing.m_horizontalAngle));
  const long long hundredths = WholeHundredths(DmsToDegrees(DegreesToDms(RadiansToDegrees(offset))));
  const bool listened = Exchange(QByteArray(1, kFormFeed), 3000ms);
  // The rangefinder does not answer the offset, but one that was never sent is not set.
  const bool set = SendSettings({Format("EH%ld\r", hundredths).toLatin1(), "W\r", "Q\r"}) && listened;
  PlayFeedbackSound(set ? FeedbackSound::Success : FeedbackSound::Error);
  return set;
}

bool CRiegl::Configure() {
  const bool feet = GetLibrarySettings().m_distanceUnit != DistanceUnit::Metres;
  const char* unit = feet ? "U1\r" : "U0\r";
  bool sent = true;
  if (GetInstModel() == kWithAngles) {
    // Only the answer to the second part's call tells whether the rangefinder listens.
    std::ignore = Exchange(QByteArray(1, kFormFeed), 3000ms);
    sent = SendSettings({"CB6\r", "CP0\r", "SM2\r", unit, "W\r", "Q\r"});
  }
  const bool answered = Exchange(QByteArray(1, kDle), 3000ms);
  sent = SendSettings({"F17\r", "CB6\r", "CP0\r", unit, "W\r", "Q\r"}) && sent;
  return answered && sent;
}

}  // namespace instruments
