#include <array>
#include <cmath>

#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/system/tick_count.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/leica/leica.h"
#include "instruments/drivers/leica/leica_replies.h"
#include "instruments/logs.h"
#include "instruments/port_io.h"
#include "instruments/units.h"
#include "instruments/value_format.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

// The motors of Leica total stations, and the lock of the robotic ones.
namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr TextId kLockLost{1134};
constexpr TextId kLocked{1236};
constexpr TextId kLockNotKnown{1240};
constexpr TextId kTurning{1239};
constexpr TextId kNotLocked{1235};

constexpr std::array kJoystickSteps{1, 3, 5, 8, 10, 15, 20, 30, 40, 75, 90};
constexpr double kSpeedPerStep = 0.036;
constexpr std::uint32_t kJoystickRepeatMs = 2000;
constexpr auto kSilenceForOneTry = 30'000ms;
constexpr auto kLockAfterSearch = 5000ms;
constexpr auto kTrackPeriod = 30'000ms;
constexpr auto kLockPoll = 100ms;
/// One minute of arc, within which a turn to where the telescope points is not needed.
constexpr double kTurnTolerance = 0.01 / 0.6 * std::numbers::pi / 180;
/// A lock word that is not a number: no state the instrument gives, and so the lock is not known.
constexpr int kNoLockState = -1;

/// The state in a GSI lock word, the text after "177/" to the line's end: `177/1x` is no word of the instrument's, and
/// its leading 1 would read as locked.
int GsiLockValue(QStringView word) {
  const auto end = std::ranges::find_if(word, [](QChar character) { return character == '\r' || character == '\n'; });
  const std::optional<std::int64_t> value = ReadWholeInteger(word.first(end - word.begin()));
  return value && *value >= 0 && *value <= std::numeric_limits<int>::max() ? static_cast<int>(*value) : kNoLockState;
}

}  // namespace

CLeica::LockRead CLeica::ReadLockStatus(QString* measurement) {
  if (!IsRobotic()) return LockRead::NotRobotic;
  if (IsCancelled()) return LockRead::Cancelled;

  std::optional<int> value;
  if (UsesGsi()) {
    QString reply;
    SendCommand(ReadMode::UntilMarker, "CONF/177", 3000ms, &reply, "177/", 3);
    if (reply.contains("22.") && reply.contains("21.")) {
      if (measurement) *measurement = reply;
      return LockRead::Measurement;
    }
    qsizetype start = reply.indexOf("177/");
    if (start < 0) {
      if (reply.contains("W127")) return LockRead::Refused;
      start = reply.indexOf("179/");
    }
    if (start >= 0 && start + 4 < reply.size()) value = GsiLockValue(QStringView(reply).mid(start + 4));
  } else {
    value = ReadGeoComLockValue();
  }
  if (IsCancelled()) return LockRead::Cancelled;
  if (!value) return LockRead::NoAnswer;

  const Lock previous = m_lock;
  switch (*value) {
    case 0:
      if (previous == Lock::Locked) PlayFeedbackSound(FeedbackSound::Warning);
      SetLockStatus(Lock::NotLocked, LockState::NotLocked);
      SetStatusText(kLockLost);
      return LockRead::Read;
    case 1:
      if (previous == Lock::NotLocked || previous == Lock::Predicting) PlayFeedbackSound(FeedbackSound::Success);
      SetLockStatus(Lock::Locked, LockState::Locked);
      SetStatusText(kLocked);
      return LockRead::Read;
    case 2:
      PlayFeedbackSound(FeedbackSound::Warning);
      SetLockStatus(Lock::Predicting, LockState::Predicting);
      SetStatusText(kLockLost);
      return LockRead::Read;
    default:
      SetLockStatus(Lock::Unknown, LockState::Undetermined);
      SetStatusText(kLockNotKnown);
      return LockRead::NoAnswer;
  }
}

std::optional<int> CLeica::ReadGeoComLockValue() {
  const QString values = "%R1P,0,0:0,";
  constexpr qsizetype kLockReplyLength = 14;

  PurgePort(*this);
  const int tries = SilentFor(kSilenceForOneTry) ? 1 : 3;
  for (int attempt = 0; attempt < tries && !IsCancelled(); ++attempt) {
    QString reply;
    if (!SendCommand(ReadMode::UntilMarker, "%R1Q,6021:", 3000ms, &reply, values)) continue;
    const QString answer = reply.mid(reply.indexOf(values), kLockReplyLength);
    for (const int state : {0, 1, 2}) {
      if (answer.contains("\r\n") && answer.contains(Format("%s%d\r", values, state))) return state;
    }
  }
  return {};
}

bool CLeica::IsLocked() {
  if (UsesGsi()) return m_lock == Lock::Locked;
  return ReadGeoComLockValue() == 1;
}

void CLeica::LockOff() {
  if (UsesGsi()) {
    SendCommand(ReadMode::UntilCr, "SET/179/0", 3000ms);
  } else {
    SendCommand(ReadMode::UntilMarker, "%R1Q,9018:0", 3000ms, nullptr, "%R1P,0,0:0\r", 3);
  }
}

void CLeica::SwitchLockOn() {
  if (UsesGsi()) {
    SendCommand(ReadMode::SendOnly, "c", 0ms);
    SendAccessWord(ReadMode::UntilMarker, 5000ms, 3);
    Clock::Sleep(500ms);
    SendCommand(ReadMode::UntilMarker, "SET/178/1", 3000ms, nullptr, "?", 3);
    SendCommand(ReadMode::UntilMarker, "SET/179/1", 3000ms, nullptr, "?", 3);
  } else {
    SendCommand(ReadMode::UntilMarker, "%R1Q,9018:1", 3000ms, nullptr, "%R1P,0,0:", 3);
    Clock::Sleep(50ms);
    SendCommand(ReadMode::UntilMarker, "%R1Q,9020:1", 3000ms, nullptr, "%R1P,0,0:", 3);
  }
}

void CLeica::RestartTrackingMeasurement(bool wait) {
  if (m_lock != Lock::Locked && m_lastProgram != 6 && m_lastProgram != 2) return;
  const QString command = MeasureCommand(false, false);
  if (wait) {
    SendCommand(ReadMode::UntilMarker, command, m_measurementTimeout, nullptr, UsesGsi() ? "31.." : "%R1P,0,0:", 2);
  } else {
    SendCommand(ReadMode::SendOnly, command, 0ms);
  }
}

bool CLeica::CommandsCouldGo() const {
  // The motors' answers are mostly not looked at: a motion counts as made once its command has gone. One whose port
  // closed under it, as a pulled cable closes it, never went, and the instrument did not move.
  return IsPortOpen();
}

bool CLeica::StartAutoLocAndWait() {
  LogCommTraffic(IsCommLogging(), "Waiting for lock...", LogKind::Note);
  auto period = Clock::now().time_since_epoch() / kTrackPeriod;
  while (!IsCancelled()) {
    // A port that has closed, as when the cable comes out, brings no lock however long it is waited for.
    if (!IsPortOpen()) break;
    const LockRead read = ReadLockStatus();
    // The lock kept from before is no answer: a read that found the port closed has read nothing.
    if (!IsPortOpen()) break;
    // Nor is it where the read went unanswered, as over a radio that has dropped: only the instrument says locked.
    if (read == LockRead::Read && m_lock == Lock::Locked) {
      LogCommTraffic(IsCommLogging(), "************************************* Lock... ************", LogKind::Note);
      return true;
    }
    Clock::Sleep(1000ms);
    if (const auto now = Clock::now().time_since_epoch() / kTrackPeriod; now != period) {
      period = now;
      Track();
    }
  }
  LogCommTraffic(IsCommLogging(), "Failed to wait lock", LogKind::Note);
  return false;
}

bool CLeica::RadioWait() {
  const auto ask = [this] {
    const CWaitCursor wait;
    SetPortTimeout(*this, 1000ms);
    return ReadLockStatus() == LockRead::Read;
  };
  const bool back = AwaitThreeAnswers(
      *this, ask, [this](bool answered) { RecordLinkResult(answered); }, 500ms);
  NoteDataReceived();
  // The link that is back is judged by its own exchanges, not by those that went unanswered while it was away.
  if (back) m_linkHistory.Update([](LinkHistory& history) { history.Reset(); });
  return back;
}

bool CLeica::Search(int direction) {
  TakeUpConnection();
  const bool gsi = UsesGsi();
  const LeicaSettings settings = Settings();
  if (IsTotalStation() && settings.m_powerSearch) {
    if (IsLocked()) Stop();
    // The search's answer is its return code alone. What stands on the port before it, or comes with values ahead of
    // it, answers the lock read or the stop before, as a link that gives a reply twice brings it: taken for the
    // search's, it ended the search as not found while the instrument went on searching.
    PurgePort(*this);
    QString reply;
    SendCommand(ReadMode::UntilReturnCode, direction == 1 ? "%R1Q,9051:1,1" : "%R1Q,9051:-1,1", 30'000ms, &reply, {},
                3);
    if (reply.contains("%R1P,0,0:0\r")) return Track();
    if (!reply.contains("%R1P,0,0:8710")) PlayFeedbackSound(FeedbackSound::Error);
    return false;
  }

  // The prism was just measured, so the area need not be searched: tracking it again is the whole search, and one
  // whose port closed under it, its cable pulled, found nothing.
  if (m_lastDistanceValid) {
    Track();
    return CommandsCouldGo();
  }
  SwitchLockOn();
  Clock::Sleep(1000ms);
  PurgePort(*this);

  QString reply;
  if (gsi) {
    SendCommand(ReadMode::UntilMarker,
                Format("POSIT/S/%d/%d", settings.m_horizontalRangeDegrees, settings.m_verticalRangeDegrees), 20'000ms,
                &reply, "\r", 3);
  } else {
    const auto range = [](int degrees) { return std::abs(mod2PI(DegreesToRadians(degrees))); };
    SendCommand(ReadMode::UntilMarker,
                Format("%%R1Q,9029:%.6lf,%.6lf,0", range(settings.m_horizontalRangeDegrees),
                       range(settings.m_verticalRangeDegrees)),
                20'000ms, &reply, "%R1P,0,0:0\r", 3);
  }
  SetLockStatus(Lock::NotLocked, LockState::NotLocked);

  const bool found = gsi ? (!reply.isEmpty() && !reply.contains('E') && !reply.contains('W')) || reply.contains('?')
                         : reply.contains("%R1P,0,0:0\r");
  if (!found) return false;

  SendCommand(ReadMode::UntilMarker, MeasureCommand(false, false), m_measurementTimeout, nullptr,
              gsi ? "31.." : "%R1P,0,0:", 2);
  // The prism was found; the lock is given a moment to come, but a port that closed meanwhile leaves nothing to lock.
  const Deadline lockWait(kLockAfterSearch);
  while (!lockWait.HasPassed() && !IsCancelled() && CommandsCouldGo()) {
    if (IsLocked()) return true;
    Clock::Sleep(kLockPoll);
  }
  return CommandsCouldGo();
}

bool CLeica::Track() {
  if (!Settings().m_remote) return false;
  if (!IsTotalStation()) return true;

  const bool gsi = UsesGsi();
  const QString measure = MeasureCommand(false, false);
  if (IsLocked()) {
    SendCommand(ReadMode::UntilMarker, measure, m_measurementTimeout, nullptr, gsi ? "31.." : "R1P,0,0:0", 2);
    return CommandsCouldGo();
  }

  bool answered = false;
  if (gsi) {
    SendCommand(ReadMode::SendOnly, "c", 0ms);
    SendAccessWord(ReadMode::UntilMarker, 5000ms, 3);
    Clock::Sleep(500ms);
    SendCommand(ReadMode::UntilMarker, "SET/178/1", 3000ms, nullptr, "?", 3);
    SendCommand(ReadMode::UntilMarker, "SET/179/1", 3000ms, nullptr, "?", 3);
    answered = SendCommand(ReadMode::UntilMarker, measure, m_measurementTimeout, nullptr, "31..", 2);
  } else {
    SendCommand(ReadMode::UntilMarker, "%R1Q,9020:1", 3000ms, nullptr, "%R1P,0,0:0\r", 2);
    answered = SendCommand(ReadMode::UntilMarker, measure, m_measurementTimeout, nullptr, "%R1P,0,0:0", 1);
  }
  if (answered && !IsCancelled()) ReadLockStatus();
  return CommandsCouldGo();
}

bool CLeica::Stop() {
  TakeUpConnection();
  SetLockStatus(Lock::NotLocked, LockState::NotLocked);
  if (m_motorControllerRunning) {
    SendCommand(ReadMode::UntilMarker, "%R1Q,6002:0", 3000ms, nullptr, "%R1P,0,0:0\r", 3);
    // A stop that never reached the instrument, its cable pulled, leaves the motors turning: the next stop stops them.
    m_motorControllerRunning = !CommandsCouldGo();
  } else if (UsesGsi()) {
    SendCommand(ReadMode::UntilMarker, "c", 5000ms, nullptr, "?", 3);
    SendAccessWord(ReadMode::UntilMarker, 5000ms, 3);
    Clock::Sleep(500ms);
    if (!SendCommand(ReadMode::UntilMarker, "SET/179/0", 3000ms, nullptr, "?", 3)) {
      SendCommand(ReadMode::UntilMarker, "%R1Q,9018:0", 3000ms, nullptr, "%R1P,0,0:0\r", 3);
    }
  } else {
    SendCommand(ReadMode::UntilMarker, "%R1Q,9018:0", 3000ms, nullptr, "%R1P,0,0:0\r", 3);
  }
  // A stop that never reached the instrument is reported, as the instrument goes on.
  return CommandsCouldGo();
}

bool CLeica::Turn(InstTurn direction, int /*speed*/, InstTurnStep /*step*/) {
  TakeUpConnection();
  SetLockStatus(Lock::Turning, LockState::NotLocked);
  const bool gsi = UsesGsi();
  const LeicaTurnType turnType = Settings().m_turnType;
  const bool relativeSteps = gsi && turnType == LeicaTurnType::RelativeSteps;
  // Set to motor speed, the program sends a turn with every repeat of the key, so the speed rises at most every two
  // seconds and stays at the top; a GeoCOM instrument set to steps turns by speed too, with each turn the program
  // sends, as the program spaces them itself.
  const bool heldBySpeed = turnType == LeicaTurnType::MotorSpeed;
  TurnSpeed speed = m_turnSpeed.Get();

  if (relativeSteps) {
    SendCommand(ReadMode::UntilCr, "c", 3000ms);
    m_motorControllerRunning = false;
  } else {
    if (speed.m_step == 0) {
      if (IsLocked()) {
        if (gsi) {
          SendCommand(ReadMode::SendOnly, "c", 0ms);
          SendCommand(ReadMode::UntilMarker, "SET/179/0", 3000ms, nullptr, "?", 3);
        } else {
          SendCommand(ReadMode::UntilMarker, "%R1Q,9018:0", 3000ms, nullptr, "%R1P,0,0:0\r", 3);
        }
      }
      SendCommand(ReadMode::UntilMarker, "%R1Q,6002:0", 3000ms, nullptr, "%R1P,0,0:", 3);
      m_motorControllerRunning = true;
      SendCommand(ReadMode::UntilMarker, "%R1Q,6001:1", 3000ms, nullptr, "\r", 3);
    }
    const std::uint32_t now = GetTickCountNoWrap();
    if (heldBySpeed && speed.m_step > 0 && now - speed.m_lastTick < kJoystickRepeatMs) return true;
  }

  constexpr int kTopStep = static_cast<int>(kJoystickSteps.size()) - 1;
  const int step = kJoystickSteps[std::min(speed.m_step, kTopStep)];
  if (heldBySpeed && speed.m_step > kTopStep + 1) return true;

  QString command;
  if (relativeSteps) {
    static constexpr std::array kSteps{"POSIT/R/%02d/0", "POSIT/R/-%02d/0", "POSIT/R/0/-%02d", "POSIT/R/0/%02d"};
    command = Format(kSteps[static_cast<int>(direction) & 3], step);
  } else {
    static constexpr std::array kSpeeds{"%%R1Q,6004:%.2lf,0", "%%R1Q,6004:-%.2lf,0", "%%R1Q,6004:0,-%.2lf",
                                        "%%R1Q,6004:0,%.2lf"};
    command = Format(kSpeeds[static_cast<int>(direction) & 3], step * kSpeedPerStep);
  }
  QString reply;
  SendCommand(ReadMode::UntilMarker, command, 5000ms, &reply, "\r", 2);

  speed.m_lastTick = GetTickCountNoWrap();
  ++speed.m_step;
  m_turnSpeed.Set(speed);
  SetLockStatus(Lock::NotLocked, LockState::NotLocked);
  return CommandsCouldGo() && !(gsi && !relativeSteps && !reply.contains("%R1P,0,0:0\r"));
}

bool CLeica::TurnTo(double horizontalAngle, double zenithAngle, int /*option*/) {
  if (!HasMotor()) return false;

  CShotData pointing(kShotAngles);
  if (TakeShot(pointing) && m_lastHorizontalAngle > -1 && m_lastZenithAngle > -1 &&
      AngleWithinTolerance(m_lastHorizontalAngle, horizontalAngle, kTurnTolerance) &&
      AngleWithinTolerance(m_lastZenithAngle, zenithAngle, kTurnTolerance)) {
    return true;
  }

  const bool robotic = IsRobotic();
  const bool gsi = UsesGsi();
  const bool wasLocked = robotic && IsLocked();
  if (gsi) {
    SendCommand(ReadMode::SendOnly, "c", 0ms);
    SendAccessWord(ReadMode::UntilCr, 5000ms, 1);
    Clock::Sleep(500ms);
  }
  if (wasLocked) LockOff();
  SetLockStatus(Lock::Turning, LockState::NotLocked);
  SetStatusText(kTurning);

  QString command;
  QString marker = "\r";
  if (gsi) {
    command = UsesGons() ? Format("POSIT/A/%.4lf/%.4lf", RadiansToGonsOfOneTurn(horizontalAngle, 4),
                                  RadiansToGonsOfOneTurn(zenithAngle, 4))
                         : Format("POSIT/A/%s/%s", FormatDmsFromRadians(horizontalAngle, 0, Localize::No),
                                  FormatDmsFromRadians(zenithAngle, 0, Localize::No));
  } else {
    command = Format("%%R1Q,9027:%.15lf,%.15lf,0,0,0", horizontalAngle, zenithAngle);
  }
  Clock::Sleep(100ms);
  PurgePort(*this);
  QString reply;
  // A GeoCOM turn is answered by its return code alone: a line with values ahead of it, as a copy of the angles read
  // before the turn that the radio gave again, answers another request.
  SendCommand(gsi ? ReadMode::UntilMarker : ReadMode::UntilReturnCode, command, 20'000ms, &reply, marker, 3);
  // An instrument that never answered the turn has not said that it turned.
  const bool refused = !CommandsCouldGo() || reply.isEmpty() || CheckReplyError(reply) != 0 ||
                       (!gsi && LastGeoComReturnCode(reply) != 0);

  SetLockStatus(Lock::NotLocked, LockState::NotLocked);
  SetStatusText(kNotLocked);
  ClearDistance();
  if (wasLocked) {
    Track();
  } else {
    RestartTrackingMeasurement(/*wait=*/false);
  }
  return !refused;
}

bool CLeica::FlipScope() {
  if (!HasMotor()) return false;
  const bool gsi = UsesGsi();
  if (gsi) SendAccessWord(ReadMode::UntilCr, 3000ms, 1);
  Clock::Sleep(250ms);

  const bool robotic = IsRobotic();
  const bool wasLocked = robotic && IsLocked();
  if (wasLocked) LockOff();
  SetLockStatus(Lock::Turning, LockState::NotLocked);
  SetStatusText(kTurning);

  QString reply;
  if (gsi) {
    SendCommand(ReadMode::UntilCr, "CFACE", 120'000ms, &reply);
  } else {
    // As with a turn, the face change's answer is its return code alone: the lock-off's answer that the radio gave
    // twice, still on the port, reported the face changed at once.
    PurgePort(*this);
    SendCommand(ReadMode::UntilReturnCode, "%R1Q,9028:1,0,0", 12'000ms, &reply);
  }
  // As with a turn: a face change that the instrument never answered has not been made.
  const bool refused = !CommandsCouldGo() || reply.isEmpty() || CheckReplyError(reply) != 0 ||
                       (!gsi && LastGeoComReturnCode(reply) != 0);

  SetLockStatus(Lock::NotLocked, LockState::NotLocked);
  SetStatusText(kNotLocked);
  if (robotic) ClearDistance();
  if (wasLocked) Track();
  return !refused;
}

}  // namespace instruments
