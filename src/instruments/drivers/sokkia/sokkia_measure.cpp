#include <cmath>

#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/sokkia/sokkia.h"
#include "instruments/library_settings.h"
#include "instruments/port_io.h"
#include "instruments/units.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

// The shots of Sokkia total stations and of the laser module.
namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr char kNul = 0x00;
constexpr char kAck = 0x06;
constexpr char kDc1 = 0x11;
constexpr auto kQuickPeriod = 1500ms;
/// A period index that no shot has: the values in hand serve no period.
constexpr long long kNoQuickPeriod = -1;
/// The period that begins with a full measurement, whose values serve it.
constexpr long long kFirstQuickPeriod = 0;
constexpr int kWarnEvery = 3;

constexpr TextId kChecksumsFail{1356};
constexpr TextId kTooManyFields{1006};
constexpr TextId kBothUnitsDiffer{1003};
constexpr TextId kDistanceUnitDiffers{1004};
constexpr TextId kAngleUnitDiffers{1005};
constexpr TextId kStatusWarning{1008};
constexpr TextId kSecondStatusWarning{1233};

constexpr std::pair<const char*, TextId> kLaserErrors[] = {
    {"LM E411", TextId{1401}}, {"LM E430", TextId{1403}}, {"LM E431", TextId{1404}},
    {"LM E432", TextId{1405}}, {"LM E440", TextId{1406}},
};
constexpr TextId kLaserOtherError{1402};

}  // namespace

bool CSokkia::Shoot(CShotData& shot) {
  if (Model() == kLaserModule) return MeasureWithLaserModule(shot);
  TakeUpReopenedPort();
  ApplyPendingSettings();
  // Only the "*" protocol reports the battery; the reading is taken at most once a minute.
  if (IsMotorisedLink()) GetBatteryStatus();

  const Clock::time_point start = Clock::now();
  if (const std::optional<bool> quick = TakeQuickShot(shot, start)) return *quick;

  const bool distance = shot.Wants(kShotSlopeDistance);
  const bool quick = shot.Wants(kShotDistanceOptional);
  const int model = Model();
  const SokkiaSettings settings = Settings();
  QString resend;
  QString reply;
  bool alreadyRead = false;
  bool fromStream = false;

  if (model != kMotorised) {
    Clock::Sleep(50ms);
    PurgePort(*this);
  } else if (!m_tracking && PortBytesAvailable(*this) > 0) {
    // Only a tracking stream's lines are waited for: anything else on the port is a reply that came after its shot
    // had given up, whose values were measured for the point before.
    PurgePort(*this);
  }
  if (!distance) {
    if (IsMotorisedLink() && m_tracking) StopTracking();
    if (!WritePortChar(*this, kNul)) return false;
    m_lastRequest = Request::Angles;
  } else {
    m_lastRequest = Request::Distance;
    if (model == kEa) {
      resend = "Ea\r\n";
      if (!WriteToPort(*this, resend)) return false;
    } else if (model == kMotorised) {
      bool send = true;
      if (m_tracking) {
        send = false;
        if (PortBytesAvailable(*this) == 0) {
          bool came = false;
          // A port that has closed, its cable pulled, streams nothing however long it is waited for.
          for (int wait = 0; wait < 3 && !came && !IsCancelled() && IsPortOpen(); ++wait) {
            Clock::Sleep(1000ms);
            came = PortBytesAvailable(*this) > 0;
          }
          if (!came) {
            StopTracking();
            if (quick && !WritePortChar(*this, kNul)) return false;
            // A stream that has stopped, as after the instrument was switched off and on, brings no distance: it is
            // measured as when the instrument does not track, where nothing was asked and the shot waited in vain.
            send = !quick && !IsCancelled();
          } else if (PortBytesAvailable(*this) == 0) {
            SendCommand("Ea", false, false, "\r\n", "\r\n", false, 5000ms, 0);
          }
        }
      }
      fromStream = !send && m_tracking;
      if (send) {
        if (HasFastEdmMode()) {
          SendCommand("Ea", false, false, "\r\n", "\r\n", false, 5000ms, 0);
        } else {
          alreadyRead = true;
          if (!RequestMeasurement("Ea", reply, 5000ms, 30'000ms, 5)) {
            // A status line that came in place of the values, cut off or refused, still leaves the instrument
            // sending its status until it is told to stop.
            EndStatusMode(reply);
            return false;
          }
        }
        if (m_lastEdmSent == 2) m_tracking = true;
      }
    } else {
      const char request = model == 6 || model == 7 ? '6' : model == 8 ? kNul : kDc1;
      resend = QString(QChar::fromLatin1(request));
      if (!WritePortChar(*this, request)) return false;
      if (model == kSet) {
        Clock::Sleep(55ms);
        if (!WritePortChar(*this, request)) return false;
      }
    }
  }

  auto timeout = 2000ms;
  if (distance) timeout = model == kMotorised ? (quick ? 2000ms : 30'000ms) : (quick ? 10'000ms : 60'000ms);

  if (model != kMotorised) {
    if (!GetResults(reply, timeout, '\n', resend)) return false;
  } else {
    const bool read = fromStream ? ReadNewestStreamLine(reply, "*ST1 2", "Ea ", timeout)
                                 : alreadyRead || ReadMarkedReply(reply, "*ST1 2", "Ea ", timeout);
    if (!read) {
      EndStatusMode(reply);
      return false;
    }
    EndStatusMode(reply);
  }

  if ((model != kMotorised && model != kEa) || !distance) {
    if (!ParseBasicReply(reply, shot) && !ParseEaReply(reply, shot)) {
      EndStatusMode(reply);
      return false;
    }
  } else {
    if (!CheckEaReply(reply)) {
      EndStatusMode(reply);
      if (!quick || !ParseBasicReply(reply, shot)) return false;
    } else if (!ParseEaReply(reply, shot) && (!quick || !ParseBasicReply(reply, shot))) {
      return false;
    }
  }

  m_lastFullMeasurement = start;
  m_cached = {shot.m_slopeDistance, shot.m_zenithAngle, shot.m_horizontalAngle};
  // The periods count from this measurement: what a quick shot read under the one before serves none of them.
  m_quickPeriod = kFirstQuickPeriod;
  if (distance && IsMotorisedLink() && settings.m_updateRateSeconds > 9 && m_tracking) StopTracking();
  return true;
}

std::optional<bool> CSokkia::TakeQuickShot(CShotData& shot, Clock::time_point start) {
  const bool distance = shot.Wants(kShotSlopeDistance);
  const auto updateRate = std::chrono::seconds(Settings().m_updateRateSeconds);
  const bool applies = IsMotorisedLink() && shot.Wants(kShotDistanceOptional) && HasFastEdmMode() &&
                       (!distance || m_lastRequest == Request::Distance) &&
                       (!m_tracking || PortBytesAvailable(*this) == 0) && start < m_lastFullMeasurement + updateRate;
  if (!applies) return {};

  const long long period = (start - m_lastFullMeasurement) / kQuickPeriod;
  if (period == m_quickPeriod) {
    shot.m_horizontalAngle = m_cached.m_horizontalAngle;
    shot.m_zenithAngle = m_cached.m_zenithAngle;
    if (distance) shot.m_slopeDistance = m_cached.m_slopeDistance;
    return true;
  }
  // The values serve the rest of the period only once they have come: a shot of the period after a failed one asks
  // again.
  m_quickPeriod = kNoQuickPeriod;
  if (!m_tracking && !WritePortChar(*this, kNul)) return false;

  QString reply;
  if (!GetResults(reply, 3000ms, '\n', {})) {
    EndStatusMode(reply);
    return false;
  }
  EndStatusMode(reply);
  if (!ParseBasicReply(reply, shot)) {
    ParseEaReply(reply, shot);
    return false;
  }
  m_quickPeriod = period;
  m_cached.m_horizontalAngle = shot.m_horizontalAngle;
  m_cached.m_zenithAngle = shot.m_zenithAngle;
  if (distance) shot.m_slopeDistance = m_cached.m_slopeDistance;
  return true;
}

bool CSokkia::ParseBasicReply(const QString& reply, CShotData& shot) {
  constexpr qsizetype kShortestChecked = 28;
  constexpr qsizetype kChecksumSpan = 26;
  if (IsMotorisedLink() && !reply.contains("*ST") && !reply.contains("Ea ")) {
    if (reply.size() < kShortestChecked) {
      m_linkHistory.Record(false);
      if (++m_shortReplies % kWarnEvery == 0) TellWhenFree(kChecksumsFail, MessageStyle::Warning);
      return false;
    }
    const qsizetype cr = reply.lastIndexOf('\r');
    if (cr < kChecksumSpan) {
      m_linkHistory.Record(false);
      return false;
    }
    if (!VerifyChecksum(reply, cr - kChecksumSpan, cr - 3)) return false;
  }
  const std::optional<SokkiaValues> values = ParseSokkiaBasicReply(reply, shot.m_flags, Model());
  if (!values) return false;
  if (values->m_refused) {
    RefuseReply(reply);
    return false;
  }
  m_shortReplies = 0;
  if (shot.Wants(kShotSlopeDistance)) shot.m_slopeDistance = values->m_slopeDistance;
  if (shot.Wants(kShotZenithAngle) || Model() == 8) shot.m_zenithAngle = values->m_zenithAngle;
  if (shot.Wants(kShotHorizontalAngle) || Model() == 8) shot.m_horizontalAngle = values->m_horizontalAngle;
  return true;
}

bool CSokkia::ParseEaReply(const QString& reply, CShotData& shot) {
  const std::optional<SokkiaValues> values = ParseSokkiaEaReply(reply, shot.m_flags);
  if (!values) return false;
  if (values->m_refused) {
    RefuseReply(reply);
    return false;
  }
  if (shot.Wants(kShotSlopeDistance)) shot.m_slopeDistance = values->m_slopeDistance;
  if (shot.Wants(kShotZenithAngle)) shot.m_zenithAngle = values->m_zenithAngle;
  if (shot.Wants(kShotHorizontalAngle)) shot.m_horizontalAngle = values->m_horizontalAngle;
  // The values are in hand; a closed port fails the next command.
  if (Model() != kMotorised || !m_tracking) std::ignore = WriteToPort(*this, QString(QChar(kAck)));
  return true;
}

bool CSokkia::CheckEaReply(const QString& reply) {
  constexpr int kChecksummedCommas = 7;
  const qsizetype start = reply.indexOf("Ea ");
  if ((Model() == kEa || Model() == kMotorised) && start >= 0) {
    qsizetype seventh = -1;
    int commas = 0;
    for (qsizetype at = start; at < reply.size(); ++at) {
      if (reply[at] == ',' && ++commas == kChecksummedCommas) seventh = at;
    }
    if (Model() == kEa && commas > kChecksummedCommas - 1) TellWhenFree(kTooManyFields, MessageStyle::Warning);
    if (Model() == kMotorised && commas == kChecksummedCommas && !VerifyChecksum(reply, start, seventh)) return false;
    // On the checksummed link every reply carries its checksum: one without, as a comma lost on the line leaves it,
    // would move each value into the place of the one before it, the zenith read as the distance and the checksum as
    // the horizontal angle. A comma more is a field more, which the reading of the fields refuses.
    if (IsMotorisedLink() && commas < kChecksummedCommas) return NoteChecksumFailure();

    const QString flags = reply.mid(start + 3, 4);
    if (flags.size() == 4) {
      const LibrarySettings library = GetLibrarySettings();
      const QChar distanceUnit = library.m_distanceUnit == DistanceUnit::Metres ? '0' : '1';
      const QChar angleUnit = library.m_angleUnit == AngleUnit::Gons ? '1' : '0';
      const bool distanceDiffers = flags[0] != distanceUnit;
      const bool angleDiffers = flags[1] != angleUnit;
      if (distanceDiffers && angleDiffers) {
        TellWhenFree(kBothUnitsDiffer, MessageStyle::Warning);
      } else if (distanceDiffers) {
        TellWhenFree(kDistanceUnitDiffers, MessageStyle::Warning);
      } else if (angleDiffers) {
        TellWhenFree(kAngleUnitDiffers, MessageStyle::Warning);
      }
      if (flags[2] != '0') TellWhenFree(kStatusWarning, MessageStyle::Warning);
      if (flags[3] != '0') TellWhenFree(kSecondStatusWarning, MessageStyle::Warning);
    }
  }

  constexpr qsizetype kFromEnd = 5;
  const qsizetype space = reply.indexOf(' ');
  const qsizetype comma = reply.indexOf(',');
  for (const qsizetype mark : {space, comma}) {
    if (mark >= 0 && mark == reply.size() - kFromEnd && !HasSokkiaChecksum(reply, 0, mark)) return false;
  }
  return reply.contains("Ea");
}

bool CSokkia::ShootRecordMode(CShotData& shot) {
  // A tracking stream that the last shot left running would be read as the surveyor's measurements, or cut into
  // lines that end the recording: only the lines of the instrument's measure key are recorded.
  if (m_tracking) StopTracking();
  PurgePort(*this);
  QString reply;
  // The line ends in CR LF: reading to the LF leaves nothing of it in front of the next one.
  while (!GetResults(reply, 5000ms, '\n', {})) {
    if (IsCancelled() || !IsPortOpen()) return false;
    reply.clear();
  }
  if (CheckEaReply(reply)) return ParseEaReply(reply, shot);
  return ParseBasicReply(reply, shot);
}

bool CSokkia::MeasureWithLaserModule(CShotData& shot) {
  PurgePort(*this);
  if (!WriteToPort(*this, "LM\r\n")) return false;
  QString reply;
  if (!GetResults(reply, 45'000ms, '\n', "LM\r\n") || !reply.contains("LM")) return false;

  for (const auto& [code, message] : kLaserErrors) {
    if (reply.contains(code)) {
      PlayFeedbackSound(FeedbackSound::Error);
      TellWhenFree(message);
      return false;
    }
  }
  if (const qsizetype error = reply.indexOf("LM E"); error >= 0) {
    PlayFeedbackSound(FeedbackSound::Error);
    const QString code = reply.mid(error + 4).section('\r', 0, 0);
    TellWhenFree(Format(LoadResourceString(kLaserOtherError), code), MessageStyle::Ok);
    return false;
  }

  // Each distance is wholly a number: "LM 1,234,5.678" or "LM 1.2x4,5.678" is a reply damaged or in another form,
  // whose leading digits would give another reading.
  constexpr qsizetype kValuesOffset = 3;
  const QString line = reply.mid(reply.indexOf("LM")).section('\r', 0, 0).section('\n', 0, 0);
  const qsizetype comma = line.indexOf(',');
  if (comma < 0) return false;
  const auto vertical = ReadWholeDouble(line.mid(kValuesOffset, comma - kValuesOffset).trimmed());
  const auto horizontal = ReadWholeDouble(line.mid(comma + 1).trimmed());
  if (!vertical || !horizontal) {
    RefuseReply(line);
    return false;
  }

  const double up = DistanceToMetres(*vertical);
  const double across = DistanceToMetres(*horizontal);
  shot.m_verticalDistance = up;
  shot.m_horizontalDistance = across;
  shot.m_horizontalAngle = 0;
  // From the zenith: a reading with no horizontal distance is one straight up or down, not a level one.
  shot.m_zenithAngle = std::atan2(across, up);
  shot.m_slopeDistance = std::hypot(across, up);
  // The values are in hand; a closed port fails the next command.
  std::ignore = WriteToPort(*this, QString(QChar(kAck)) + "\r\n");
  return true;
}

bool CSokkia::RadioWait() {
  const auto ask = [this] {
    const CWaitCursor wait;
    SetPortTimeout(*this, 1000ms);
    QString reply;
    return WritePortChar(*this, kNul) && GetResults(reply, 2000ms, '\n', {}) && reply.size() > 3;
  };
  const bool back = AwaitThreeAnswers(
      *this, ask, [this](bool answered) { m_linkHistory.Record(answered); }, 0ms);
  NoteDataReceived();
  return back;
}

}  // namespace instruments
