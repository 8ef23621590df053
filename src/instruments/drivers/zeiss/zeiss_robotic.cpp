#include <array>

#include "framework/angles.h"
#include "framework/packed_angles.h"
#include "framework/system/main_window.h"
#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/zeiss/zeiss.h"
#include "instruments/port_io.h"
#include "instruments/units.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

// The status of a robotic Zeiss, its motors and the wait for its radio link.
namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr auto kLevelQueryInterval = 60'000ms;
constexpr auto kTrackQueryInterval = 5000ms;
constexpr auto kBatteryQueryInterval = 60'000ms;
constexpr std::uint32_t kTurnRepeatMs = 500;
constexpr auto kTrackPeriod = 45'000ms;
constexpr std::array kTurnSteps{2, 4, 5, 8, 10, 15, 20, 40, 50, 90};
/// The instrument's answers to a turn that has arrived, and to one that it refuses.
const QString kTurned = "$S00";
const QString kRefused = "$E";

enum TrackState { kNotTracking = 0, kLocked = 1, kTracking = 2 };
enum LevelState { kLevelUnknown = -1, kIsLevel = 0, kOutOfLevel = 2 };

// By level state (out of level, or level), then by track state.
constexpr TextId kStatusTexts[2][3] = {{TextId{1187}, TextId{1186}, TextId{1185}},
                                       {TextId{1201}, TextId{1189}, TextId{1188}}};
constexpr TextId kBattery{1179};
constexpr TextId kNoBattery{1182};
constexpr TextId kFound{1190};
constexpr TextId kNotFound{1191};
constexpr TextId kTrackingStarted{1192};
constexpr TextId kTrackingRefused{1193};
constexpr TextId kLockedText{1189};
constexpr TextId kStopped{1194};

LockState ToLockState(int trackState) {
  switch (trackState) {
    case kLocked:
      return LockState::Locked;
    case kTracking:
      return LockState::Predicting;
    case kNotTracking:
      return LockState::NotLocked;
    default:
      return LockState::Undetermined;
  }
}

}  // namespace

std::optional<int> CZeiss::SetTrackStateFrom(const QString& reply, bool sounds) {
  int state = -1;
  if (reply.contains("E10")) {
    state = kTracking;
    if (sounds) PlayFeedbackSound(FeedbackSound::Warning);
  } else if (reply.contains("S11")) {
    if (sounds && m_trackState == kTracking) PlayFeedbackSound(FeedbackSound::Success);
    state = kLocked;
  } else if (reply.contains("S10")) {
    state = kNotTracking;
  } else {
    return {};
  }
  SetTrackState(state);
  return state;
}

// The lock shown is the one the driver works by, whichever command learnt or changed it.
void CZeiss::SetTrackState(int state) {
  m_trackState = state;
  m_status.Update([state](CStatusData& status) { status.m_lockState = ToLockState(state); });
}

QString CZeiss::QueryStatus() {
  TakeUpForgottenReadings();
  m_lastStatusQuery = Clock::now();
  const auto setStatus = [this](const QString& text) {
    m_status.Update([&](CStatusData& status) { status.SetStatusData_Status(text); });
    return text;
  };
  if (const QString pending = m_pendingMessage.Update([](QString& message) { return std::exchange(message, {}); });
      !pending.isEmpty()) {
    return setStatus(pending);
  }
  if (!IsRemote()) return setStatus({});

  QString reply;
  if (m_lastLevelQuery == Clock::time_point{} || Clock::now() - m_lastLevelQuery > kLevelQueryInterval) {
    SendCommand("$GLEVSTAT");
    if (ReceiveReply(reply, 3000ms, "$LevStat", {}, 3)) {
      m_lastLevelQuery = Clock::now();
      if (reply.contains("$LevStat0")) {
        m_levelState = kOutOfLevel;
        PlayFeedbackSound(FeedbackSound::Warning);
      } else {
        m_levelState = reply.contains("$LevStat1") ? kIsLevel : kLevelUnknown;
      }
    }
    Clock::Sleep(1000ms);
  }
  if (Clock::now() - m_lastTrackQuery < kTrackQueryInterval && !m_lastStatusText.isEmpty()) {
    return setStatus(m_lastStatusText);
  }

  SendCommand("$GTRKSTATUS");
  // The text goes by the state that the instrument reported, which a reconnection beside this read may already have
  // forgotten again.
  const std::optional<int> trackState =
      ReceiveReply(reply, 3000ms, "$S", "$E", 3) ? SetTrackStateFrom(reply, true) : std::nullopt;
  if (!trackState) {
    m_pendingMessage.Set({});
    return setStatus({});
  }
  const QString text = LoadResourceString(kStatusTexts[m_levelState == kOutOfLevel ? 0 : 1][*trackState]);
  m_pendingMessage.Set(text);
  m_lastStatusText = text;
  m_lastTrackQuery = Clock::now();
  Clock::Sleep(250ms);
  return setStatus(text);
}

void CZeiss::RefreshStatus() {
  // The status has been handed out; a message waiting for it is not shown again.
  m_pendingMessage.Set({});
  // Nothing can be read through a port that has closed, its cable pulled: the lock last read is no longer known.
  if (!IsPortOpen()) ForgetTheLock();
}

void CZeiss::ForgetTheLock() {
  // What the screens show of the lock goes at once: the status no longer says it, as no text says a lock not known,
  // nor may a search take it as held once the cable is back.
  SetTrackState(-1);
  m_status.Update([](CStatusData& status) { status.SetStatusData_Status({}); });
  // The readings behind the status and the battery belong to the steps under the instrument lock, and a reconnection
  // may be made on another thread beside one of them: the next of them forgets them.
  m_readingsForgotten = true;
  ForgetTheBattery();
}

void CZeiss::ForgetTheBattery() {
  if (!IsElta()) return;
  // Another battery may have been put in meanwhile, or the instrument be another: the one read before is shown no
  // longer, and the next shot asks for it again.
  m_status.Update([](CStatusData& status) { status.SetStatusData_BatteryStatus({}); });
  m_batteryForgotten = true;
}

void CZeiss::TakeUpForgottenReadings() {
  if (m_readingsForgotten.exchange(false)) {
    // Nor may the status say the lock read before: neither the text kept for the next reads, nor the one still
    // waiting to be shown, which a screen that reads the status without taking it, as the remote control, leaves
    // waiting.
    m_lastStatusText.clear();
    m_pendingMessage.Set({});
    // Nor is the level known: the instrument may have been levelled, or knocked, while nothing could be read from
    // it. The next status asks for it again.
    m_levelState = kLevelUnknown;
    m_lastLevelQuery = {};
  }
  if (m_batteryForgotten.exchange(false)) {
    m_batteryText.clear();
    m_lastBatteryQuery = {};
    m_lastBatteryCheck = {};
  }
}

void CZeiss::ForgetTheStatus() {
  SetTrackState(-1);
  m_lastStatusText.clear();
  m_pendingMessage.Set({});
  m_status.Update([](CStatusData& status) { status.SetStatusData_Status({}); });
}

void CZeiss::ShowBatteryNotReported() {
  const QString text = LoadResourceString(kNoBattery);
  m_status.Update([&](CStatusData& status) { status.SetBatteryNotReported(text); });
}

QString CZeiss::GetBatteryStatus() {
  TakeUpForgottenReadings();
  m_lastBatteryCheck = Clock::now();
  // A model that reports no battery says it is connected, where the surveyor looks for the battery.
  if (!IsElta()) m_batteryText = LoadResourceString(kNoBattery);
  const bool recent = Clock::now() - m_lastBatteryQuery <= kBatteryQueryInterval;
  if (IsElta() && (m_batteryText.isEmpty() || !recent)) {
    SendCommand("$GBATT0");
    QString reply;
    if (ReceiveReply(reply, 3000ms, "$Battery", {}, 3) && reply.contains("$Battery")) {
      const qsizetype at = reply.indexOf("$Battery") + QLatin1StringView("$Battery").size();
      // A damaged charge, such as "8x", is no reading of 8 %, nor is one beyond 0 to 100 %: the battery is asked
      // again at the next shot.
      constexpr double kFullBattery = 100;
      if (const auto value = ReadZeissNumber(reply, at);
          value && value->m_value >= 0 && value->m_value <= kFullBattery) {
        m_lastBatteryQuery = Clock::now();
        m_batteryText = Format("%s%3.lf %%", LoadResourceString(kBattery), value->m_value);
      }
    }
  }
  m_status.Update([this](CStatusData& status) { status.SetStatusData_BatteryStatus(m_batteryText); });
  return m_batteryText;
}

bool CZeiss::Search(int option) {
  if (!IsRemote()) return false;
  if (m_trackState == kLocked) {
    PlayFeedbackSound(FeedbackSound::Success);
    return true;
  }
  // A search that was never sent, its cable pulled, is not waited for.
  if (!SendCommand(option == 1 ? "$DQLK1" : "$DQLK0")) return false;
  PauseForInstrument(3000ms);
  PurgePort(*this);
  QString reply;
  if (!ReceiveReply(reply, 30'000ms)) return false;
  if (reply.contains("$S05")) {
    m_pendingMessage.Set(LoadResourceString(kFound));
    SendCommand("$DFLCK");
    ReceiveReply(reply, 3000ms);
    Track();
    return true;
  }
  if (reply.contains("$E01")) m_pendingMessage.Set(LoadResourceString(kNotFound));
  return false;
}

bool CZeiss::Track() {
  if (!IsRemote()) return false;
  QString reply;
  SendCommand("$GTRKSTATUS");
  if (ReceiveReply(reply, 3000ms, "$S", "$E", 3) && reply.contains("S11")) {
    SetTrackState(kLocked);
    m_pendingMessage.Set(LoadResourceString(kLockedText));
    return true;
  }
  SendCommand("$DTRKON");
  if (!ReceiveReply(reply, 3000ms, "$S00", "$E01", 3)) return false;
  if (!reply.contains("$S00")) {
    // Refused, the instrument does not track: the lock stays as it was read, and the caller is told.
    m_pendingMessage.Set(LoadResourceString(kTrackingRefused));
    return false;
  }
  SetTrackState(kTracking);
  m_pendingMessage.Set(LoadResourceString(kTrackingStarted));
  return true;
}

bool CZeiss::Stop() {
  if (GetInstModel() != kRobotic) return false;
  QString reply;
  // The answers are not awaited for the outcome; a stop that was never sent is reported, as the instrument goes on.
  const bool distanceStopped = SendCommand("$STDISTOFF");
  ReceiveReply(reply, 3000ms, "$S", "E", 3);
  m_distanceTracking = -1;
  SetTrackState(kNotTracking);
  const bool trackingStopped = SendCommand("$DTRKOFF");
  ReceiveReply(reply, 3000ms, "$S", "E", 3);
  if (reply.contains("$S01")) m_pendingMessage.Set(LoadResourceString(kStopped));
  return distanceStopped && trackingStopped;
}

bool CZeiss::Turn(InstTurn direction, int /*speed*/, InstTurnStep /*step*/) {
  if (!HasMotor()) return false;
  TurnSpeed speed = m_turnSpeed.Get();
  const std::uint32_t now = GetTickCountNoWrap();
  if (speed.m_step > 0 && now - speed.m_lastTick < kTurnRepeatMs) return true;

  constexpr int kTopStep = static_cast<int>(kTurnSteps.size()) - 1;
  const double step = kTurnSteps[std::min(speed.m_step, kTopStep)];
  QString command;
  switch (direction) {
    case InstTurn::IncreaseHorizontal:
      command = Format("$MHZR Hz%+010.5lf", step);
      break;
    case InstTurn::DecreaseHorizontal:
      command = Format("$MHZR Hz%+010.5lf", -step);
      break;
    case InstTurn::DecreaseZenith:
      command = Format("$MHVR Hz%+010.5lf V1%+010.5lf", 0.0, -step / 2);
      break;
    case InstTurn::IncreaseZenith:
      command = Format("$MHVR Hz%+010.5lf V1%+010.5lf", 0.0, step / 2);
      break;
  }
  // A step that never left the port, its cable pulled, did not turn the instrument.
  if (!SendCommand(command)) return false;
  QString reply;
  if (ReceiveReply(reply, 3000ms, "$S")) {
    speed.m_lastTick = GetTickCountNoWrap();
    ++speed.m_step;
    m_turnSpeed.Set(speed);
  }
  return true;
}

QString CZeiss::AngleText(double radians) const {
  const double reduced = mod2PI(radians);
  const double value =
      UsesGons() ? RadiansToGonsOfOneTurn(reduced, 5) : RoundPackedDms(DegreesToDms(RadiansToDegrees(reduced)), 1);
  return Format("%+010.5lf", value);
}

// Over the cable a reply is any line, which a refusal or another answer is as well: only the instrument's success says
// that it turned, and a line before it is passed over, as frames are by radio.
bool CZeiss::AnsweredAsTurned(std::chrono::milliseconds timeout) {
  const Deadline answer(timeout);
  while (!IsCancelled()) {
    QString reply;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(answer.Remaining());
    if (left <= 0ms || !ReceiveReply(reply, left, kTurned)) return false;
    if (reply.contains(kTurned)) return true;
    if (reply.contains(kRefused)) return false;
  }
  return false;
}

bool CZeiss::TurnTo(double horizontalAngle, double zenithAngle, int /*option*/) {
  if (!HasMotor()) return false;
  TellChangedUnits();
  for (int attempt = 0; attempt < 3 && !IsCancelled(); ++attempt) {
    Clock::Sleep(500ms);
    if (m_trackState == kLocked) SetTrackState(kTracking);
    // A line that came before the turn answers no part of it.
    PurgePort(*this);
    const bool sent = SendCommand("$MHVA Hz" + AngleText(horizontalAngle) + " V1" + AngleText(zenithAngle));
    const bool turned = sent && AnsweredAsTurned(18'000ms);
    // A port that has closed, its cable pulled, takes no further attempt: the instrument is gone, not slow.
    if (!turned && !IsPortOpen()) return false;
    Clock::Sleep(500ms);
    if (turned) return true;
    PlayFeedbackSound(FeedbackSound::Warning);
    Clock::Sleep(1000ms);
  }
  return false;
}

bool CZeiss::FlipScope() {
  if (!HasMotor()) return false;
  if (m_trackState == kLocked) SetTrackState(kTracking);
  SendCommand("$DI<>II");
  QString reply;
  ReceiveReply(reply, 15'000ms, "$S");
  Clock::Sleep(500ms);
  // Silence may mean the face is still changing; a refusal means it will not, and so does a port that closed under
  // the change, as a pulled cable closes it: the command never reached the instrument, or nothing more can.
  return IsPortOpen() && !reply.contains("$E");
}

bool CZeiss::StartAutoLocAndWait() {
  auto period = Clock::now().time_since_epoch() / kTrackPeriod;
  while (!IsCancelled()) {
    // A port that has closed, as when the cable comes out, brings no lock however long it is waited for.
    if (!IsPortOpen()) return false;
    QueryStatus();
    // Only a lock that the instrument reported lately counts: one whose read went unanswered, as over a radio that has
    // dropped, is the lock of before.
    if (m_trackState == kLocked && Clock::now() - m_lastTrackQuery < kTrackQueryInterval) return true;
    Clock::Sleep(1000ms);
    if (const auto now = Clock::now().time_since_epoch() / kTrackPeriod; now != period) {
      period = now;
      Track();
    }
  }
  return false;
}

bool CZeiss::RadioWait() {
  const CWaitCursor wait;
  const auto ask = [this] {
    SetPortTimeout(*this, 1000ms);
    SendCommand("$GTRKSTATUS");
    QString reply;
    return ReceiveReply(reply, 2000ms) && SetTrackStateFrom(reply, false);
  };
  const bool back = AwaitThreeAnswers(
      *this, ask, [this](bool answered) { RecordLinkResult(answered); }, 0ms);
  NoteDataReceived();
  return back;
}

}  // namespace instruments
