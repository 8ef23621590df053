#include <algorithm>
#include <numbers>

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/rangemark/rangemark.h"
#include "instruments/instruments.h"
#include "instruments/messages.h"
#include "instruments/port_io.h"
#include "platform/text/format.h"

// How a Rangemark measures, and its distance-meter modes.
namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr char kEot = 0x04;
constexpr double kPi = std::numbers::pi;
constexpr auto kRequestPause = 500ms;
constexpr auto kFreshDistance = 500ms;
constexpr auto kAutoSearchPause = 10'000ms;
constexpr int kNoMode = 999;
constexpr int kStandardCode = 100;
constexpr int kTrackingCode = 101;
constexpr int kLabelStandardCode = 800;
constexpr int kLabelTrackingCode = 801;
constexpr int kFirstLabelModeIndex = 5;
constexpr int kDirectReflexModeIndex = 4;
/// The value of "PV,3" for each of the parameter models' modes.
constexpr std::array kModeValues{0, 1, 2, 3, 7};
constexpr TextId kReplyStartsWithEight{1128};

/// The offset of the recheck's pointing is this distance, in metres, across the line of sight.
constexpr double kRecheckOffset = 0.117;

QString RequestText() {
  return QString("RG") + QChar(kEot);
}

QString ParameterCommand(const QString& command) {
  return command + QChar(kEot);
}

bool IsRechecking(InstRepetition repetition) {
  return repetition == InstRepetition::ChangingFace || repetition == InstRepetition::Automatic;
}

}  // namespace

int CRangemark::EdmModeCode(int index) const {
  const int modes = Model() == kDirectReflexModel ? 5 : Model() == kParameterModel ? 4 : 0;
  return index >= 0 && index < modes ? kStandardCode + index : kNoMode;
}

int CRangemark::EdmModeIndex(int code) {
  return code >= kStandardCode && code < kStandardCode + static_cast<int>(kModeValues.size()) ? code - kStandardCode
                                                                                              : -1;
}

CEdmMode CRangemark::ModeOfCode(int code) const {
  if (code == kLabelStandardCode) return m_edmModes[kFirstLabelModeIndex];
  if (code == kLabelTrackingCode) return m_edmModes[kFirstLabelModeIndex + 1];
  return m_edmModes[static_cast<std::size_t>(EdmModeIndex(code))];
}

bool CRangemark::IsTrackingMode() const {
  const int code = m_modeCode;
  return code == kTrackingCode || code == kLabelTrackingCode;
}

void CRangemark::SetResultTimeout() {
  m_resultTimeout = m_modeCode == kTrackingCode ? 2000ms : 20'000ms;
}

std::vector<CEdmMode> CRangemark::GetEdmModes() {
  std::vector<CEdmMode> modes;
  if (IsParameterModel()) {
    const bool directReflex = Model() == kDirectReflexModel && Settings().m_prismDRMode2 == 1;
    modes.assign(m_edmModes.begin(), m_edmModes.begin() + (directReflex ? 5 : 4));
  } else if (Model() >= 2) {
    modes.assign(m_edmModes.begin() + kFirstLabelModeIndex, m_edmModes.end());
  }
  return modes;
}

std::optional<CEdmMode> CRangemark::GetEdmMode() {
  // The screens ask without the instrument lock, also while a command holds the instrument, as a search waiting for its
  // prism: settings sent then would go out in the middle of that command, and each would take the other's answers.
  // Meanwhile the mode chosen is the answer, and the settings go with the next command or question once it is free.
  int code = m_modeCode;
  if (m_settingsDirty) {
    if (IsLockHeld()) {
      code = ChosenModeCode();
    } else {
      const CInstrumentLock lock(*this);
      SendSettingsDueBeforeCommand();
      code = m_modeCode;
    }
  }
  if (EdmModeIndex(code) < 0 && code != kLabelStandardCode && code != kLabelTrackingCode) return {};
  return ModeOfCode(code);
}

int CRangemark::ChosenModeCode() const {
  const int setting = Settings().m_edmMode2;
  if (Model() == kLabelModel) {
    if (setting == 0) return kLabelStandardCode;
    if (setting == 1) return kLabelTrackingCode;
    return m_modeCode;
  }
  if (!IsParameterModel()) return m_modeCode;
  // A mode that the model does not have is sent as tracking.
  const int code = EdmModeCode(setting);
  return EdmModeIndex(code) < 0 ? kTrackingCode : code;
}

bool CRangemark::SetEdmMode(const CEdmMode& mode) {
  SendSettingsDueBeforeCommand();
  if (!IsParameterModel()) {
    if (mode == m_edmModes[kFirstLabelModeIndex]) m_modeCode = kLabelStandardCode;
    if (mode == m_edmModes[kFirstLabelModeIndex + 1]) m_modeCode = kLabelTrackingCode;
    return true;
  }
  const auto found = std::find(m_edmModes.begin(), m_edmModes.begin() + kDirectReflexModeIndex + 1, mode);
  const int index = static_cast<int>(found - m_edmModes.begin());
  return ChooseEdmMode(index <= kDirectReflexModeIndex ? kStandardCode + index : 0);
}

bool CRangemark::SetToFastEdmMode() {
  SendSettingsDueBeforeCommand();
  if (!IsParameterModel()) {
    m_modeCode = kLabelTrackingCode;
    return true;
  }
  return ChooseEdmMode(kTrackingCode);
}

bool CRangemark::ChooseEdmMode(int code) {
  const int before = m_modeCode;
  const bool sent = SelectEdmMode(code);
  if (!sent) {
    // What did not reach the instrument is sent again before the next shot.
    m_settingsDirty = true;
    // A mode that never left the port leaves the instrument measuring in the one it had, so that is the one kept.
    if (!m_commandSent && EdmModeIndex(before) >= 0) {
      m_modeCode = before;
      m_settings.Update([before](RangemarkSettings& settings) { settings.m_edmMode2 = EdmModeIndex(before); });
    }
  }
  SetResultTimeout();
  return sent;
}

bool CRangemark::SelectEdmMode(int code) {
  const int settingBefore = Settings().m_edmMode2;
  const bool targetSent = Model() != kDirectReflexModel || SendTargetType();
  const int index = EdmModeIndex(code);
  if (index < 0) code = kTrackingCode;
  QString command = ParameterCommand(Format("PV,3=%d", kModeValues[static_cast<std::size_t>(EdmModeIndex(code))]));
  // The instrument's answer to a mode is not awaited; only a command that never left the port fails.
  std::ignore = rang600_cmd(command, '\0', 3000ms);
  const bool modeSent = m_commandSent;
  Clock::Sleep(100ms);
  m_modeCode = code;
  // A mode stored meanwhile, as the connection settings are applied on another thread beside a shot, is kept: it
  // marked the settings due, and goes with the next command.
  m_settings.Update([code, settingBefore](RangemarkSettings& settings) {
    if (settings.m_edmMode2 == settingBefore) settings.m_edmMode2 = EdmModeIndex(code);
  });
  return targetSent && modeSent;
}

bool CRangemark::ApplyEdmAndLightSettings() {
  if (!CheckOpenCom()) return false;
  const RangemarkSettings settings = Settings();
  if (Model() == kLabelModel) {
    if (settings.m_edmMode2 == 0) m_modeCode = kLabelStandardCode;
    if (settings.m_edmMode2 == 1) m_modeCode = kLabelTrackingCode;
  } else if (IsParameterModel()) {
    bool sent = SelectEdmMode(EdmModeCode(settings.m_edmMode2));
    // The wait for a shot's values is the mode's, as when a screen chooses it: until then it had no end, and a shot
    // of an instrument that stayed silent waited for the surveyor's cancel.
    SetResultTimeout();
    if (settings.m_trackLight != RangemarkSettings::kAutomaticTrackLight) {
      sent = TrackLight(settings.m_trackLight > 0) && sent;
    }
    // Settings that did not all reach the instrument are sent again before the next shot.
    if (!sent) return false;
  }
  return true;
}

void CRangemark::SendSettingsDueBeforeCommand() {
  // Settings that could not be sent stay due and go again with the next call; the command itself fails on a closed
  // port.
  if (m_settingsDirty) std::ignore = SendDueSettings();
}

bool CRangemark::SendDueSettings() {
  // The mark is taken before the settings are read: settings applied on another thread while these go, without the
  // instrument lock, mark them due again rather than being forgotten when these have gone.
  m_settingsDirty = false;
  bool sent = ApplyEdmAndLightSettings();
  // So is the mark of the direct-reflex values, which take seconds to go: values accepted meanwhile go again.
  if (m_drSettingsDue.exchange(false)) {
    const bool drSent = IsPortOpen() && SendDrSettings();
    if (!drSent) m_drSettingsDue = true;
    sent = drSent && sent;
  }
  if (!sent) m_settingsDirty = true;
  return sent;
}

bool CRangemark::SendTargetType() {
  const int type = Settings().m_prismDRMode2;
  if (type != 0 && type != 1) return true;
  QString command = ParameterCommand(type == 1 ? "PV,4=3" : "PV,4=2");
  // Only a target type that never left the port fails; the answer is not awaited.
  std::ignore = rang600_cmd(command, '\0', 3000ms);
  if (!m_commandSent) return false;
  PostInstrumentMessage(InstrumentEvent::EdmTypeChanged, Param(type));
  return true;
}

bool CRangemark::SendDrSettings() {
  const RangemarkSettings settings = Settings();
  const bool deviationSent =
      SettingsSendCommand(ParameterCommand(Format("PV,4=4#%.3lf", settings.m_standardDeviation)), false);
  Clock::Sleep(1000ms);
  const bool rangeSent =
      SettingsSendCommand(ParameterCommand(Format("PV,4=5#%d#%d", static_cast<int>(settings.m_drMinSearchRange),
                                                  static_cast<int>(settings.m_drMaxSearchRange))),
                          false);
  Clock::Sleep(1000ms);
  return deviationSent && rangeSent;
}

bool CRangemark::TrackLight(bool on) {
  int value = 0;
  if (on) {
    value = Settings().m_trackLight;
    if (value == RangemarkSettings::kAutomaticTrackLight) value = 1;
  }
  QString command = ParameterCommand(Format("PV,8=%d", value));
  // Only a light that never left the port fails; the answer is not awaited.
  std::ignore = rang600_cmd(command, '\0', 3000ms);
  return m_commandSent;
}

bool CRangemark::SetEdmType(TargetTypes type) {
  const int mode = type == TargetTypes::Reflectorless ? 1 : 0;
  m_settings.Update([mode](RangemarkSettings& settings) { settings.m_prismDRMode2 = mode; });
  if (type != TargetTypes::Prism && type != TargetTypes::Reflectorless) return false;
  // The label model is sent no target type, and its mode is the program's, which the type leaves as it was chosen.
  if (IsParameterModel()) m_settingsDirty = true;
  return true;
}

std::optional<TargetTypes> CRangemark::GetEdmType() {
  const int mode = Settings().m_prismDRMode2;
  if (mode == 0) return TargetTypes::Prism;
  if (mode == 1) return TargetTypes::Reflectorless;
  return {};
}

std::optional<ReflectorlessRange> CRangemark::GetDRMinMaxScanRange() {
  const RangemarkSettings settings = Settings();
  return ReflectorlessRange{settings.m_drMinSearchRange, settings.m_drMaxSearchRange};
}

std::optional<double> CRangemark::GetDRStandardDeviation() {
  return Settings().m_standardDeviation;
}

bool CRangemark::TriggerEdm() {
  constexpr int kTries = 3;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    QString command = ParameterCommand("PV,4=1");
    if (rang600_cmd(command, '\0', 1000ms) != -1) {
      Clock::Sleep(m_modeCode == kTrackingCode ? 500ms : 2250ms);
      return true;
    }
  }
  return false;
}

// The shot.

bool CRangemark::Shoot(CShotData& shot) {
  ForgetEarlierShotReason();
  m_shot = shot;
  const bool measured = ShootNow();
  shot.m_horizontalAngle = m_shot.m_horizontalAngle;
  shot.m_zenithAngle = m_shot.m_zenithAngle;
  shot.m_slopeDistance = m_shot.m_slopeDistance;
  if (!measured) SetFailedShotError(shot.m_flags & (kShotAngles | kShotSlopeDistance));
  return measured;
}

bool CRangemark::ShootWithLabels(CShotData& shot) {
  const int code = m_modeCode;
  const LabelEdmMode mode = code == kLabelStandardCode   ? LabelEdmMode::Standard
                            : code == kLabelTrackingCode ? LabelEdmMode::Tracking
                                                         : LabelEdmMode::None;
  const LabelExchange exchange{
      [this](QString& reply, std::chrono::milliseconds timeout) { return GetResults(reply, timeout, kEot); },
      [this](const QString& reply) { return ParseResults(reply); },
  };
  return MeasureWithLabels(*this, shot.Wants(kShotSlopeDistance), mode, exchange);
}

bool CRangemark::IsLocked() const {
  const int word = m_statusWord;
  return word == 4 || word == 5 || word == 12 || word == 13;
}

bool CRangemark::IsLockReportedSince(TimePoint since) const {
  return IsLocked() && m_lastStatusQuery >= since;
}

void CRangemark::AutoSearchIfDue() {
  const RangemarkSettings settings = Settings();
  const auto lostFor = std::chrono::duration_cast<std::chrono::seconds>(m_unlockTime - m_lockTime);
  const bool due = m_lockTimeSet && lostFor.count() >= settings.m_searchAfter1 && !IsLocked() &&
                   Clock::now() - m_lastSearch > kAutoSearchPause && m_autoSearch && settings.m_searchAfter0 &&
                   ZenithOfShot() < kPi;
  if (due && !Search(0)) m_lastSearch = Clock::now();
}

bool CRangemark::RechecksFaceTwo() const {
  return m_usingRemoteTarget && ZenithOfShot() > kPi && IsRechecking(iGetRepStatus());
}

bool CRangemark::RequestOnceMore(Milliseconds pause) {
  Clock::Sleep(pause);
  if (!RequestMeasuredValues()) return false;
  QString reply;
  return GetResults(reply, m_resultTimeout, kEot) && ParseResults(reply);
}

bool CRangemark::ShootNow() {
  SendSettingsDueBeforeCommand();
  if (Model() == kLabelModel) return ShootWithLabels(m_shot);
  if (IsCancelled()) return false;

  if (!IsSilenceInProgress()) {
    const auto now = Clock::now();
    if (now - m_lastStatusQuery >= std::chrono::milliseconds(GetCaps(InstCaps::KeepAliveIntervalMs))) {
      PassStatusToMessage();
    }
    if (now - m_lastBatteryQuery.load() >= std::chrono::milliseconds(GetCaps(InstCaps::BatteryCheckIntervalMs))) {
      std::ignore = GetBatteryStatus();
    }
  }
  AutoSearchIfDue();

  if (!m_shot.Wants(kShotSlopeDistance)) {
    QString reply;
    const bool requested = RequestResults(reply);
    if (requested && RechecksFaceTwo()) return ShootWithDistance();
    return requested;
  }
  // Values that came after an earlier shot, such as a reply given twice over the radio or one to a shot that gave up,
  // answer no request of this one; a tracking mode sends no trigger, whose exchange would take them off the port.
  PurgePort(*this);
  const int code = m_modeCode;
  if (!IsTrackingMode() && (code == 100 || code == 102 || code == 103) && !TriggerEdm()) {
    Trace("Shoot::Trigger EDM failed\n", LogKind::Out);
    PlayFeedbackSound(FeedbackSound::Error);
    return false;
  }
  return ShootWithParameters();
}

bool CRangemark::ShootWithParameters() {
  const bool continuous = m_shot.Wants(kShotDistanceOptional);
  const auto succeed = [this] {
    if (RechecksFaceTwo() && !m_recheckRunning) return RecheckFaceTwo();
    return true;
  };

  for (int tries = 0; !IsCancelled();) {
    Trace(Format("Shoot() Write::%s\n", RequestText()), LogKind::Out);
    if (!RequestMeasuredValues()) return false;
    QString reply;
    if (!GetResults(reply, m_resultTimeout, kEot)) RecordLinkResult(false);

    if (!IsCancelled() && !reply.contains("9=")) {
      const bool longReply = reply.size() > 6;
      if (continuous && ParseResults(reply)) {
        ++m_continuousShots;
        if (m_continuousShots > 5 && (m_continuousShots - 5) % 3 == 0) {
          SelectEdmMode(EdmModeCode(Settings().m_edmMode2));
          // The next request's reply says whether it was triggered.
          if (m_modeCode != kTrackingCode) std::ignore = TriggerEdm();
        }
        if (Clock::now() - m_lastSlope.m_time < kFreshDistance) m_shot.m_slopeDistance = m_lastSlope.m_value;
        for (int again = 0; again < 2 && !IsCancelled() && IsTrackingMode() && m_continuousShots == 1; ++again) {
          Clock::Sleep(kRequestPause);
          // The reply in hand already holds the shot.
          if (!RequestMeasuredValues()) return true;
          QString next;
          if (GetResults(next, m_resultTimeout, kEot) && ParseResults(next) && next.contains("9=")) return true;
        }
        return true;
      }
      if ((continuous || IsTrackingMode()) && longReply) {
        const int again = continuous ? 2 : 3;
        for (int attempt = 0; attempt < again; ++attempt) {
          if (RequestOnceMore(attempt == 0 ? 0ms : kRequestPause)) return continuous ? true : succeed();
        }
        return false;
      }
      Trace(Format("MyPortWrite::%s\n", RequestText()), LogKind::Out);
      if (!RequestMeasuredValues()) return false;
      Clock::Sleep(kRequestPause);
      bool startsWithEight = false;
      if (GetResults(reply, m_resultTimeout, kEot) && !IsCancelled() && ParseResults(reply, &startsWithEight)) {
        if (startsWithEight) SetMessageText(LoadResourceString(kReplyStartsWithEight));
        if (continuous) m_continuousShots = 0;
        return succeed();
      }
      if (IsCancelled()) return false;
      PassStatusToMessage();
      AutoSearchIfDue();
    } else if (!IsCancelled() && reply.contains("9=")) {
      m_continuousShots = 0;
    }

    if (ParseResults(reply)) return succeed();
    ++tries;
    // The next request's reply says whether it was triggered.
    if (m_modeCode == kTrackingCode && tries == 5) std::ignore = TriggerEdm();
    constexpr int kTries = 6;
    constexpr int kTrackingTries = 20;
    if (tries > kTries && !(m_modeCode == kTrackingCode && !IsCancelled() && tries < kTrackingTries)) return false;
  }
  return false;
}

bool CRangemark::ShootWithDistance() {
  if (ZenithOfShot() < kPi) return true;
  const std::uint32_t flags = m_shot.m_flags;
  m_shot.m_flags |= kShotSlopeDistance;
  const bool measured = ShootNow();
  m_shot.m_flags = flags;
  return measured;
}

bool CRangemark::RecheckFaceTwo() {
  if (!m_usingRemoteTarget) {
    SetLastError(InstError::NeedsRemoteTarget);
    return false;
  }
  if (ZenithOfShot() < kPi || !m_shot.Wants(kShotSlopeDistance) || m_recheckRunning) return true;
  // The pointing is turned off the target by its width at the measured distance; a continuous shot that came without
  // one stands as measured, as one that asked for none.
  if (!(m_shot.m_slopeDistance > 0)) return true;
  const InstRepetition repetition = iGetRepStatus();
  // The face is changed once; the routine goes on as though it had never asked for it.
  if (repetition == InstRepetition::ChangingFace) iSetRepStatus(InstRepetition::Running);
  if (!IsRechecking(repetition)) return true;

  const double horizontal = m_shot.m_horizontalAngle;
  const double zenith = m_shot.m_zenithAngle;
  const double offset = kRecheckOffset / m_shot.m_slopeDistance;
  std::ignore = TurnTo(horizontal, zenith - offset, 0);
  const TimePoint turnedAway = Clock::now();
  // A port that has closed, its cable pulled, brings the lock back on no pass: the pauses end with it.
  std::ignore = PauseWhilePortOpen(*this, 1000ms);
  // Tracking switched on again, whose failure only leaves the instrument unlocked, as the shot that follows shows.
  std::ignore = Track();
  std::ignore = PauseWhilePortOpen(*this, 3000ms);
  const CWaitCursor waiting;

  // The turn took the instrument off the target: only a lock reported since then is the target found again.
  constexpr int kPasses = 10;
  constexpr int kTrackAgainPass = 4;
  for (int pass = 0; pass < kPasses && !IsCancelled() && IsPortOpen(); ++pass) {
    if (!IsLockReportedSince(turnedAway)) {
      PassStatusToMessage();
    }
    if (IsLockReportedSince(turnedAway)) {
      QString reply;
      std::ignore = RequestResults(reply);
      if (ParseAngles(reply, kShotAngles)) {
        std::ignore = TurnTo(m_shot.m_horizontalAngle, m_shot.m_zenithAngle + offset, 0);
        Clock::Sleep(1000ms);
        m_recheckRunning = true;
        const bool measured = ShootNow();
        m_recheckRunning = false;
        return measured;
      }
    } else if (pass == kTrackAgainPass) {
      // Tracking switched on again, whose failure only leaves the instrument unlocked, as the shot that follows shows.
      std::ignore = Track();
      std::ignore = PauseWhilePortOpen(*this, 3000ms);
    }
    std::ignore = PauseWhilePortOpen(*this, 1500ms);
  }
  std::ignore = TurnTo(horizontal, zenith, 0);
  return false;
}

bool CRangemark::ShootRecordMode(CShotData& shot) {
  m_shot = shot;
  const auto timeout = Model() <= kLabelModel ? 15'000ms : 1250ms;
  while (!IsCancelled() && IsPortOpen()) {
    QString reply;
    if (GetResults(reply, timeout, kEot) && ParseResults(reply)) {
      shot.m_horizontalAngle = m_shot.m_horizontalAngle;
      shot.m_zenithAngle = m_shot.m_zenithAngle;
      shot.m_slopeDistance = m_shot.m_slopeDistance;
      return true;
    }
  }
  return false;
}

}  // namespace instruments
