#include <cmath>

#include "framework/angles.h"
#include "framework/packed_angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/leica/leica.h"
#include "instruments/library_settings.h"
#include "instruments/port_io.h"
#include "instruments/units.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

// The shots of Leica total stations and levels, and setting the circle.
namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr TextId kNoDistanceMeasured{1268};
constexpr TextId kLevelNoReply{1398};
constexpr TextId kLevelNoStaff{1399};
constexpr TextId kLevelStaffUnreadable{1400};
constexpr TextId kLevelUnitUnknown{1395};
constexpr TextId kLevelInFeet{1396};
constexpr TextId kLevelInMetres{1397};

constexpr auto kClearingInterval = 1500ms;
constexpr auto kAfterMeasureCommand = 1500ms;
constexpr auto kDistanceReplyTimeout = 30'000ms;
constexpr auto kAnglesReplyTimeout = 5000ms;
constexpr auto kSilenceForOneAttempt = 30'000ms;
constexpr auto kRecentLockRead = 5000ms;
constexpr auto kLevelReplyTimeout = 45'000ms;
constexpr double kShortestRoboticDistance = 0.01;
constexpr int kMissesBeforeMeasuring = 3;

/// The last time that any Leica instrument had its distance cleared.
std::atomic<Clock::time_point> g_lastDistanceClearing{};

/// The modes in which a quick shot may read the running distance meter.
bool IsTrackingMode(int index) {
  return index == 2 || index == 3 || index == 6 || index == 8;
}

bool IsMeasureCommand(const QString& command) {
  return command == "GET/M/WI21/WI22/WI31" || command == "%R1Q,17017:2";
}

QString SwitchedCommand(const QString& command, int nextAttempt) {
  if (command == "GET/M/WI21/WI22/WI31") return "GET/I/WI21/WI22/WI31";
  if (command == "%R1Q,17017:2") return "%R1Q,17017:1";
  if (nextAttempt == 1 && command == "GET/I/WI21/WI22/WI31") return "GET/M/WI21/WI22/WI31";
  if (nextAttempt == 1 && command == "%R1Q,17017:1") return "%R1Q,17017:2";
  return command;
}

/// The letter that asks one of the retired models for a measurement.
QString RetiredModelRequest(int model, bool distance) {
  if (model == 1) return distance ? "O" : "P";
  if (model == 4) return distance ? "B" : "C";
  return distance ? "H" : "O";
}

/// The message waits for the shot to let the instrument go, so that nothing else waits for it to be closed.
void LevelFailure(CInstrument& level, TextId message) {
  PlayFeedbackSound(FeedbackSound::Error);
  level.TellWhenFree(message);
}

/// What a staff word's number is divided by to give its reading in the distance unit, told by the word's unit digit.
std::optional<double> StaffDivisor(QChar unit) {
  switch (unit.toLatin1()) {
    case '0':
    case '1':
      return 1'000;
    case '6':
    case '7':
      return 10'000;
    case '8':
      return 100'000;
    default:
      return {};
  }
}

}  // namespace

QString CLeica::MeasureCommand(bool angles, bool instant) const {
  if (UsesGsi()) {
    if (angles) return instant ? "GET/I/WI21/WI22" : "GET/M/WI21/WI22";
    return instant ? "GET/I/WI21/WI22/WI31" : "GET/M/WI21/WI22/WI31";
  }
  return angles || instant ? "%R1Q,17017:1" : "%R1Q,17017:2";
}

bool CLeica::ClearDistance() {
  if (IsCancelled()) return false;
  if (Clock::now() - g_lastDistanceClearing.load() < kClearingInterval) return true;

  const auto timeout = IsRobotic() ? 10'000ms : 3000ms;
  bool cleared = false;
  if (UsesGsi()) {
    cleared = SendCommand(ReadMode::UntilCr, "SET/160/0", timeout);
    if (cleared) Clock::Sleep(1000ms);
  } else {
    cleared = SendCommand(ReadMode::UntilMarker, "%R1Q,2008:3", timeout, nullptr, "%R1P,0,0:0\r", 3);
  }
  if (cleared && !IsCancelled()) g_lastDistanceClearing = Clock::now();
  PurgePort(*this);
  return cleared;
}

bool CLeica::Shoot(CShotData& shot) {
  ForgetEarlierShotReason();
  const bool measured = GetInstModel() == kLevel ? MeasureLevel(shot) : ShootTotalStation(shot);
  if (measured) {
    SetLastError(InstError::None);
  } else {
    SetFailedShotError(shot.m_flags & kShotEverything);
  }
  return measured;
}

bool CLeica::ShootTotalStation(CShotData& shot) {
  if (m_portReopened.exchange(false)) {
    // Switched off and on meanwhile, the instrument may measure in a program of its own, its distance meter no longer
    // runs, and its battery may have been changed: the settings go with this shot, which measures anew, asks for
    // the battery and counts its misses afresh.
    m_settingsPending = true;
    m_lastShotEdmIndex = -1;
    ForgetTheBattery();
    ForgetTheMisses();
  }
  SendSettings(/*onlyWhenPending=*/true);
  SetMeasureProgram(/*forced=*/false);

  if (IsRobotic() && !IsSilenceInProgress()) {
    if (Clock::now() - m_lastStatusQuery.load() > std::chrono::milliseconds(GetCaps(InstCaps::KeepAliveIntervalMs))) {
      RefreshStatus();
    }
    if (Clock::now() - m_lastBatteryQuery > std::chrono::milliseconds(GetCaps(InstCaps::BatteryCheckIntervalMs))) {
      GetBatteryStatus();
    }
  }

  const bool distance = shot.Wants(kShotSlopeDistance);
  const bool quick = shot.Wants(kShotDistanceOptional);
  auto replyTimeout = 1000ms;
  QString command;

  if (IsRetiredModel()) {
    m_lastShotEdmIndex = -1;
    return ShootRetiredModel(shot, distance ? 60'000ms : replyTimeout);
  }
  if (!IsTotalStation()) return false;

  if (distance) {
    if (IsRobotic()) {
      m_lastLockReadForShot = Clock::now();
      ReadLockStatus();
      if (!IsFastMode()) ClearDistance();
      return ShootRobotic(shot);
    }
    const int index = EdmIndex();
    if (IsTrackingMode(index)) {
      command = MeasureCommand(false, m_lastShotEdmIndex == index && quick);
      m_lastShotEdmIndex = index;
    } else {
      command = MeasureCommand(false, false);
      m_lastShotEdmIndex = -1;
    }
  } else {
    m_lastShotEdmIndex = -1;
    if (m_lastProgram != 6 && m_lastProgram != 2) ClearDistance();
    if (!IsRobotic()) {
      command = MeasureCommand(true, false);
    } else if (Clock::now() - m_lastLockReadForShot < kRecentLockRead) {
      command = MeasureCommand(true, true);
    } else {
      m_lastLockReadForShot = Clock::now();
      ReadLockStatus();
      command = MeasureCommand(true, false);
    }
    replyTimeout = kAnglesReplyTimeout;
  }

  if (shot.Wants(kShotAngles | kShotSlopeDistance | kShotNewMeasurement)) ClearDistance();
  // A clearing within its pause sends nothing and so takes nothing off the port: a reply that the link gave twice, or
  // one that came after an earlier shot had given up, answers no request of this one.
  PurgePort(*this);

  const int attempts = IsFastMode() ? 3 : 5;
  for (int attempt = 0, last = attempts; attempt < last && !IsCancelled(); ++attempt) {
    if (SilentFor(kSilenceForOneAttempt)) last = attempt + 1;
    const auto timeout = distance ? kDistanceReplyTimeout : replyTimeout;
    QString reply;
    if (UsesGsi()) {
      if (!SendCommand(ReadMode::SendOnly, command, 0ms)) break;
      if (command == "GET/M/WI21/WI22/WI31") Clock::Sleep(kAfterMeasureCommand);
      WaitForLine(reply, timeout, "\r");
    } else {
      // Over a port that has closed, its cable pulled, no attempt can reach the instrument.
      if (!SendCommand(ReadMode::UntilMarker, command, timeout, &reply, "%R1P,0,0:0", 2) && !IsPortOpen()) break;
      if (command == "%R1Q,17017:2") Clock::Sleep(kAfterMeasureCommand);
    }
    if (reply.isEmpty()) continue;

    if (ParseMeasurement(reply, shot) == kLeicaDecoded) {
      if (distance && !quick && !UsesGsi()) ClearDistance();
      return true;
    }
    command = SwitchedCommand(command, attempt + 1);
  }
  SetLockStatus(Lock::NotLocked, LockState::NotLocked);
  return false;
}

bool CLeica::ShootRetiredModel(CShotData& shot, std::chrono::milliseconds period) {
  const QString request = RetiredModelRequest(GetInstModel(), shot.Wants(kShotSlopeDistance));
  constexpr int kMostRequests = 5;
  // These models clear no distance, whose purge would take it: a reply that came after an earlier shot had given up
  // answers no request of this one.
  PurgePort(*this);

  // A request that never left the port is not waited for, nor sent again for minutes.
  if (!SendCommand(ReadMode::SendOnly, request, 0ms)) return false;
  const Stopwatch started;
  for (int sent = 1;;) {
    if (started.Elapsed() > sent * period) {
      if (sent >= kMostRequests || !SendCommand(ReadMode::SendOnly, request, 0ms)) return false;
      ++sent;
    }
    // Nothing more can come through a port that has closed, its cable pulled.
    if (IsCancelled() || !IsPortOpen()) return false;
    QString reply;
    if (WaitForLine(reply, period, "\r") && ParseMeasurement(reply, shot) == kLeicaDecoded) return true;
  }
}

std::chrono::milliseconds CLeica::GetRoboticShotTimeout() const {
  if (!IsTotalStation()) return 10'000ms;
  if (!IsFastMode()) return 60'000ms;
  switch (EdmIndex()) {
    case 1:
      return 5000ms;
    case 2:
      return 3000ms;
    case 3:
      return 2000ms;
    default:
      return 10'000ms;
  }
}

bool CLeica::ShootRobotic(CShotData& shot) {
  const bool fast = IsFastMode();
  const bool gsi = UsesGsi();
  const bool quick = shot.Wants(kShotDistanceOptional);
  QString command = MeasureCommand(false, false);
  if (fast) {
    if (m_misses >= kMissesBeforeMeasuring) {
      m_misses = m_instantReads = 0;
    } else if (quick || m_lock == Lock::Locked) {
      command = MeasureCommand(false, true);
      ++m_instantReads;
    } else {
      m_misses = m_instantReads = 0;
    }
  }

  const bool longTimeout = m_measurementTimeout == kLongMeasurementTimeout;
  const auto pauseAfter = [&](const QString& sent) {
    if (!IsMeasureCommand(sent)) return 50ms;
    if (gsi) return longTimeout ? 5000ms : 1500ms;
    return longTimeout ? 1500ms : 500ms;
  };
  if (!fast) {
    if (!SendCommand(ReadMode::SendOnly, command, 0ms) && !IsPortOpen()) return false;
    PauseUnlessCancelled(pauseAfter(command));
  }

  const auto allowed = GetRoboticShotTimeout();
  const Stopwatch started;
  const int passes = (gsi ? 7 : 4) + 3;
  int partialReplies = 0;
  for (int pass = 0; pass < passes && !IsCancelled(); ++pass) {
    // A port that closed, its cable pulled, is no missed target: the shot ends, and no search starts.
    if (!IsPortOpen()) return false;
    if (!fast && started.Elapsed() > allowed) break;
    if (partialReplies % 2 == 1) {
      partialReplies = 0;
    } else if (fast) {
      if (!SendCommand(ReadMode::SendOnly, command, 0ms) && !IsPortOpen()) return false;
      if (gsi && IsMeasureCommand(command)) {
        PauseUnlessCancelled(pauseAfter(command));
        command = MeasureCommand(false, true);
      }
    } else if (pass >= 2) {
      SendCommand(ReadMode::SendOnly, MeasureCommand(false, true), 0ms);
    }

    const bool shortWait = m_lastProgram == 6 || m_lastProgram == 2 || m_lastProgram == 3;
    QString line;
    if (WaitForLine(line, shortWait ? 6000ms : 30'000ms, "\r")) {
      if (line.contains("%R1P,0,0:8710,")) return false;
      const int result = ParseMeasurement(line, shot);
      if (result > 0) continue;
      if (result < 0) {
        if (line.contains("%R1P,0,0:")) ++partialReplies;
      } else {
        const double slope = IsSet(shot.m_slopeDistance) ? shot.m_slopeDistance : 0;
        if (slope > kShortestRoboticDistance) {
          m_misses = 0;
          m_automaticSearchStarted = false;
          return true;
        }
        if (quick || !shot.Wants(kShotSlopeDistance)) {
          ++m_misses;
          return true;
        }
        if (pass == 0 && !fast) SendCommand(ReadMode::SendOnly, command, 0ms);
      }
    } else if (SilentFor(30'000ms) || line.contains("%R1P,0,0:8710,")) {
      return false;
    }
    const CWaitCursor wait;
    Clock::Sleep(500ms);
  }

  if (!IsCancelled()) NoteRoboticMiss();
  return false;
}

void CLeica::ForgetTheMisses() {
  // Shots that miss from now on count afresh: the search-after time runs from the first of them, and a search made
  // for the prism lost before keeps none from being made for them.
  m_misses = m_instantReads = 0;
  m_firstMiss = {};
  m_automaticSearchStarted = false;
}

void CLeica::NoteRoboticMiss() {
  PlayFeedbackSound(FeedbackSound::Warning);
  m_pendingMessage.Update([](QString& message) {
    if (message.isEmpty()) message = LoadResourceString(kNoDistanceMeasured);
  });
  if (++m_misses == 1) m_firstMiss = Clock::now();
  const auto searchAfter = std::chrono::seconds(Settings().m_searchAfterSeconds);
  if (!m_automaticSearchStarted && Clock::now() - m_firstMiss >= searchAfter) {
    Search(0);
    m_automaticSearchStarted = true;
  }
}

bool CLeica::ShootRecordMode(CShotData& shot) {
  TakeUpConnection();
  PurgePort(*this);
  for (;;) {
    QString line;
    if (WaitForLine(line, 1000ms, "\r")) {
      const int result = ParseMeasurement(line, shot);
      if (IsTotalStation() && !Settings().m_acknowledgeRecordMode) {
        Clock::Sleep(400ms);
      } else {
        SendCommand(ReadMode::SendOnly, "?", 0ms);
        Clock::Sleep(400ms);
      }
      if (result == kLeicaDecoded) return true;
    } else if (IsCancelled() || !IsPortOpen()) {
      return false;
    }
  }
}

bool CLeica::MeasureLevel(CShotData& shot) {
  // A line that hung up while nothing read it, its cable pulled, is found before the level is asked. Plugged back in,
  // it is opened again and the reading asked over it; a level is sent nothing else at a connection. Still out, the
  // reading fails at once with its message.
  if (PortClosedUnder(*this) && !CheckOpenCom()) {
    if (!IsCancelled()) LevelFailure(*this, kLevelNoReply);
    return false;
  }
  PurgePort(*this);
  SendCommand(ReadMode::SendOnly, "GET/M/WI32/WI330", 0ms);
  QString reply;
  if (!WaitForLine(reply, kLevelReplyTimeout, "\r")) {
    if (!IsCancelled()) LevelFailure(*this, kLevelNoReply);
    return false;
  }
  if (reply.contains("@E439")) {
    LevelFailure(*this, kLevelNoStaff);
    return false;
  }
  if (reply.contains("@E458")) {
    LevelFailure(*this, kLevelStaffUnreadable);
    return false;
  }
  if (reply.contains("W127")) return false;

  Clock::Sleep(250ms);
  SendCommand(ReadMode::SendOnly, "?", 0ms);

  const bool libraryInMetres = GetLibrarySettings().m_distanceUnit == DistanceUnit::Metres;
  if (reply.contains("32..01")) {
    if (libraryInMetres) {
      LevelFailure(*this, kLevelInFeet);
      return false;
    }
  } else if (!reply.contains("32..00")) {
    LevelFailure(*this, kLevelUnitUnknown);
    return false;
  } else if (!libraryInMetres) {
    LevelFailure(*this, kLevelInMetres);
    return false;
  }

  // Each value is a whole GSI word, so that a digit lost or damaged on the line, or a reply run into the next, is no
  // reading; the staff word's own unit digit gives its decimals.
  const std::optional<GsiWord> distanceWord = ReadGsiWordAt(reply, reply.indexOf("32."));
  const qsizetype staffWord = reply.indexOf(" 330");
  const std::optional<GsiWord> staffReading = ReadGsiWordAt(reply, staffWord < 0 ? -1 : staffWord + 1);
  const std::optional<double> divisor = staffReading ? StaffDivisor(staffReading->m_unit) : std::nullopt;
  if (!distanceWord || !staffReading || !divisor) {
    RefuseReply(reply.trimmed());
    return false;
  }

  constexpr double kMillimetres = 1'000;
  const double distance = DistanceToMetres(distanceWord->m_number / kMillimetres);
  const double staff = DistanceToMetres(staffReading->m_number / *divisor);
  shot.m_horizontalDistance = distance;
  shot.m_verticalDistance = staff;
  shot.m_horizontalAngle = 0;
  shot.m_zenithAngle = distance <= 0 ? kHalfPi : kHalfPi - std::atan(staff / distance);
  shot.m_slopeDistance = std::hypot(distance, staff);
  return true;
}

bool CLeica::SetCircle(double horizontalAngle) {
  PurgePort(*this);
  // The retired models want the circle in an alphabet of their own, which is not known here.
  if (!IsTotalStation()) return false;

  const bool gsi = UsesGsi();
  const int index = EdmIndex();
  if (IsRobotic() && index != 5 && index != 6 && index != 7 && index != kNoProgramMode) {
    if (IsLocked()) {
      gsi ? SendCommand(ReadMode::UntilCr, "POSIT/R/0/0", 3000ms)
          : SendCommand(ReadMode::UntilMarker, "%R1Q,9037:", 3000ms, nullptr, "%R1P,0,0:", 2);
    } else if (gsi) {
      SendCommand(ReadMode::UntilMarker, "SET/179/1", 3000ms, nullptr, "?");
      SendCommand(ReadMode::UntilMarker, "GET/M/WI31", m_measurementTimeout, nullptr, "31..", 2);
      SendCommand(ReadMode::UntilMarker, "SET/179/1", 3000ms, nullptr, "179/0001");
      SendCommand(ReadMode::UntilCr, "POSIT/R/0/0", 3000ms);
    } else {
      SendCommand(ReadMode::UntilMarker, "%R1Q,9020:1", 3000ms, nullptr, "%R1P,0,0:0\r", 3);
      SendCommand(ReadMode::UntilMarker, "%R1Q,17017:2", m_measurementTimeout, nullptr, "%R1P,0,0:0", 2);
      SendCommand(ReadMode::UntilMarker, "%R1Q,9037:", 3000ms, nullptr, "%R1P,0,0:", 2);
    }
  }
  ClearDistance();

  QString reply;
  bool set = false;
  if (gsi) {
    // The word carries ten-thousandths of a gon, or packed degrees to the second.
    const QString word = UsesGons() ? "PUT/21...2+%07.0lf0 " : "PUT/21...4+%07.0lf0 ";
    set = SendCommand(ReadMode::UntilCr, Format(word, AngleUnitSteps(horizontalAngle)), 3000ms, &reply);
  } else {
    set = SendCommand(ReadMode::UntilMarker, Format("%%R1Q,2113:%.15lf", horizontalAngle), 3000ms, &reply,
                      "%R1P,0,0:0\r", 3);
  }
  // A refusal is answered too, and must not pass for a set circle.
  if (set && CheckReplyError(reply) != 0) set = false;

  const bool beeped = gsi ? SendCommand(ReadMode::UntilCr, "BEEP/0", 3000ms)
                          : SendCommand(ReadMode::UntilMarker, "%R1Q,11003:", 3000ms, nullptr, "%R1P,0,0:");
  return set && beeped;
}

}  // namespace instruments
