#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include <QRegularExpression>

#include "framework/angles.h"
#include "instruments/drivers/aspect/label_protocol.h"
#include "instruments/drivers/rangemark/rangemark.h"
#include "instruments/port_io.h"
#include "instruments/units.h"
#include "platform/text/format.h"

// How a Rangemark turns, tracks and searches, and sets its circle.
namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr char kEot = 0x04;
constexpr char kCr = '\r';
constexpr double kPi = std::numbers::pi;
constexpr auto kPortTimeout = 1000ms;
constexpr auto kAcknowledgeWait = 3000ms;
constexpr auto kTurnTimeout = 15'000ms;
constexpr auto kDefaultSearchTime = 180s;

/// Seconds that a search may take, by its width (rows) and height (columns) in degrees.
constexpr std::array kSearchRanges{2, 5, 10, 15, 30, 60, 90};
constexpr int kSearchSeconds[7][7] = {
    {7, 9, 14, 22, 41, 80, 140},    {8, 11, 16, 24, 43, 89, 143},   {10, 12, 18, 26, 45, 93, 152},
    {10, 11, 19, 27, 49, 98, 159},  {12, 17, 21, 30, 55, 110, 180}, {14, 20, 26, 39, 68, 133, 210},
    {19, 27, 33, 50, 83, 158, 200},
};

QString ParameterCommand(const QString& command) {
  return command + QChar(kEot);
}

/// The instrument speaks gons to five places in its turns, to four in its windows and orientation.
constexpr int kTurnDecimals = 5;
constexpr int kWindowDecimals = 4;

/// An angle moved by whole degrees, in gons: the arithmetic is done in degrees, within one turn.
double ShiftedGons(double radians, double degrees) {
  const double shifted = mod360(mod360(RadiansToDegrees(radians)) + degrees);
  return RadiansToGonsOfOneTurn(DegreesToRadians(shifted), kWindowDecimals);
}

/// The search's outcome codes, each on a line of its own in the instrument's reply.
constexpr QStringView kTargetFound = u"159";
constexpr QStringView kTargetNotFound = u"158";

/// Whether one line of the reply is wholly `code`: a damaged line such as "1590" or "-159" tells nothing.
bool HoldsOutcome(const QString& reply, QStringView code) {
  const QStringList lines = reply.split(QRegularExpression("[\r\n]"), Qt::SkipEmptyParts);
  return std::ranges::any_of(lines, [&](const QString& line) { return line.trimmed() == code; });
}

}  // namespace

std::chrono::milliseconds CRangemark::SearchTimeout(int horizontalRange, int verticalRange) {
  const auto row = std::ranges::find(kSearchRanges, horizontalRange);
  const auto column = std::ranges::find(kSearchRanges, verticalRange);
  if (row == kSearchRanges.end() || column == kSearchRanges.end()) return kDefaultSearchTime;
  return std::chrono::seconds(kSearchSeconds[row - kSearchRanges.begin()][column - kSearchRanges.begin()]);
}

void CRangemark::AutomaticTrackLight() {
  if (Settings().m_trackLight == RangemarkSettings::kAutomaticTrackLight) std::ignore = TrackLight(true);
}

bool CRangemark::Track() {
  AutomaticTrackLight();
  double zenith = 0;
  std::ignore = ReadAngles(&zenith, nullptr);
  const bool faceOne = zenith < kPi;
  QString command = ParameterCommand(faceOne ? "PV,15=1" : "PV,15=3");
  // The instrument's answer is not awaited; a command that never left the port is.
  std::ignore = rang600_cmd(command, '\0', 5000ms);
  if (!m_commandSent) return false;
  if (faceOne) m_autoSearch = true;
  return true;
}

bool CRangemark::Stop() {
  Clock::Sleep(250ms);
  QString stop = ParameterCommand("PV,0");
  // The instrument's answers are not awaited; a stop that never left the port is reported, as the instrument goes on.
  std::ignore = rang600_cmd(stop, '\0', 1000ms);
  const bool stopSent = m_commandSent;
  Clock::Sleep(250ms);
  QString untrack = ParameterCommand("PV,15=0");
  std::ignore = rang600_cmd(untrack, '\0', 1000ms);  // not awaited; the stop before it is what is reported
  const bool untrackSent = m_commandSent;
  m_locked = false;
  m_autoSearch = false;
  m_stepping = false;
  return stopSent && untrackSent;
}

bool CRangemark::StartAutoLocAndWait() {
  // A lock read before the wait may be one that the instrument has lost since, as a turn takes it off its prism: the
  // wait takes only a lock that the instrument reports to it.
  m_cachedStatusWord = -1;
  const TimePoint asked = Clock::now();
  while (!IsLockReportedSince(asked)) {
    // A port that has closed, as when the cable comes out, brings no lock however long it is waited for.
    if (!IsPortOpen()) return false;
    PassStatusToMessage();
    Clock::Sleep(1ms);
    if (IsCancelled()) return false;
  }
  return true;
}

bool CRangemark::Search(int /*option*/) {
  double zenith = 0;
  double horizontal = 0;
  if (!ReadAngles(&zenith, &horizontal)) {
    SetLastError(InstError::SearchFailed);
    return false;
  }
  AutomaticTrackLight();

  const RangemarkSettings settings = Settings();
  const double halfWidth = settings.m_horzRange / 2.0;
  const double halfHeight = settings.m_vertRange / 2.0;
  QString window = ParameterCommand(Format("PV,15=L%.4lfR%.4lfT%.4lfB%.4lf", ShiftedGons(horizontal, -halfWidth),
                                           ShiftedGons(horizontal, halfWidth), ShiftedGons(zenith, -halfHeight),
                                           ShiftedGons(zenith, halfHeight)));
  if (rang600_cmd(window, '\0', 5000ms) <= -1) {
    SetLastError(InstError::SearchFailed);
    return false;
  }

  QString search = ParameterCommand("PV,13");
  const int outcome = cmd5600_with_error_handling(search, "0\r\n", kAcknowledgeWait,
                                                  SearchTimeout(settings.m_horzRange, settings.m_vertRange), 0ms);
  constexpr int kCancelled = -2;
  constexpr int kTimedOut = -4;
  switch (outcome) {
    case 0:
      if (HoldsOutcome(search, kTargetFound)) {
        SetLastError(InstError::None);
        m_lastSearch = Clock::now();
        // Tracking switched on again, whose failure only leaves the instrument unlocked: the lock state it reports
        // shows it, and what this returns is the search's or turn's own outcome.
        std::ignore = Track();
        return true;
      }
      SetLastError(InstError::SearchFailed);
      // Tracking switched on again, whose failure only leaves the instrument unlocked: the lock state it reports shows
      // it, and what this returns is the search's or turn's own outcome.
      if (HoldsOutcome(search, kTargetNotFound)) std::ignore = Track();
      return false;
    case kCancelled: {
      QString stop = ParameterCommand("PV,0");
      std::ignore = rang600_cmd(stop, '\0', 5000ms);
      std::ignore = TurnTo(horizontal, zenith, 0);
      return false;
    }
    case kTimedOut:
      SetLastError(InstError::SearchFailed);
      // Tracking switched on again, whose failure only leaves the instrument unlocked: the lock state it reports shows
      // it, and what this returns is the search's or turn's own outcome.
      std::ignore = Track();
      return false;
    default:
      SetLastError(InstError::SearchFailed);
      return false;
  }
}

bool CRangemark::Turn(InstTurn direction, int /*speed*/, InstTurnStep /*step*/) {
  if (!Has(InstCaps::CanTurn)) return false;
  const double step = Settings().m_turnStep;
  const bool horizontalAxis = direction == InstTurn::IncreaseHorizontal || direction == InstTurn::DecreaseHorizontal;
  const double sign = direction == InstTurn::IncreaseHorizontal || direction == InstTurn::IncreaseZenith ? 1 : -1;
  double& target = horizontalAxis ? m_horizontalTarget : m_zenithTarget;

  if (!m_stepping) {
    AutomaticTrackLight();
    QString reply;
    const std::uint32_t flags = std::exchange(m_shot.m_flags, kShotAngles);
    std::ignore = RequestResults(reply);
    m_shot.m_flags = flags;
    if (!ParseAngles(reply, kShotAngles) || !ParseAngles(reply, kShotAngles)) return false;
    m_stepping = true;
    m_stepDirection = direction;
    const double start = horizontalAxis ? m_shot.m_horizontalAngle : m_shot.m_zenithAngle;
    target = DegreesToRadians(mod360(RadiansToDegrees(start) + sign * step));
  }
  QString command =
      Format("%s%.5lf", horizontalAxis ? "PV,7=" : "PV,7=#", RadiansToGonsOfOneTurn(target, kTurnDecimals)) +
      QChar(kEot);
  // A step's answer is not awaited; a step that never left the port fails.
  std::ignore = SendCommand(command, '\0', 4000ms);
  if (!m_commandSent) return false;
  target = DegreesToRadians(mod360(RadiansToDegrees(target) + sign * step));
  return true;
}

bool CRangemark::TurnToWithParameters(double horizontalAngle, double zenithAngle) {
  const bool wasLocked = m_locked;
  // A status that came with the last reply tells of the pointing before the turn, not of the one it leads to.
  m_cachedStatusWord = -1;
  QString command = ParameterCommand(Format("PV,7=%.5lf#%.5lf", RadiansToGonsOfOneTurn(horizontalAngle, kTurnDecimals),
                                            RadiansToGonsOfOneTurn(zenithAngle, kTurnDecimals)));
  // The instrument comes out of a turn with its distance meter reset; a mode is chosen again only if one was chosen.
  const bool modeChosen = EdmModeIndex(m_modeCode) >= 0;
  // What waits on the port answers no part of this turn: values that came after a shot, as a radio that gives a reply
  // twice brings them, would end it at once with a "240" among their digits.
  PurgePort(*this);
  const bool arrived = cmd5600_with_error_handling(command, "0\r\n", kAcknowledgeWait, kTurnTimeout, 0ms) == 0 &&
                       !command.contains("160\r\n240") && command.contains("240");
  if (!arrived) {
    // A turn cancelled on its way or never reported may have reset the distance meter all the same: the mode goes
    // again before the next shot, which would otherwise measure in the instrument's own (a refused one costs only
    // that).
    if (modeChosen) m_settingsDirty = true;
    return false;
  }
  // One that could not be sent goes again before the next shot.
  if (modeChosen && !SelectEdmMode(m_modeCode)) m_settingsDirty = true;
  Clock::Sleep(500ms);
  // The turn has arrived; the next shot shows whether the distance meter and tracking followed.
  if (m_modeCode != 101) std::ignore = TriggerEdm();
  // Tracking switched on again, whose failure only leaves the instrument unlocked: the lock state it reports shows it,
  // and what this returns is the search's or turn's own outcome.
  if (wasLocked && zenithAngle < kPi) std::ignore = Track();
  return true;
}

bool CRangemark::TurnTo(double horizontalAngle, double zenithAngle, int /*option*/) {
  if (!Settings().m_turnMotor) return false;
  AutomaticTrackLight();
  if (IsParameterModel()) return TurnToWithParameters(horizontalAngle, zenithAngle);
  return TurnWithLabels(*this, horizontalAngle, zenithAngle);
}

bool CRangemark::FlipScope() {
  if (!Settings().m_turnMotor) return false;
  double horizontal = 0;
  double zenith = 0;
  const bool wasLocked = m_locked;
  if (IsParameterModel()) {
    // Without the pointing there is no other face to turn to: one made of nothing would point at the zenith.
    if (!ReadAngles(&zenith, &horizontal)) return false;
  } else {
    const std::uint32_t flags = m_shot.m_flags;
    m_shot.m_flags = kShotAngles;
    const bool measured = ShootWithLabels(m_shot);
    m_shot.m_flags = flags;
    if (!measured) return false;
    horizontal = m_shot.m_horizontalAngle;
    zenith = m_shot.m_zenithAngle;
  }
  const double newZenith = mod2PI(2 * kPi - zenith);
  const bool turned = TurnTo(mod2PI(horizontal + kPi), newZenith, 0);
  // A turn that was refused or never reported its arrival may still have taken the instrument off its prism, so
  // tracking is switched on again either way; the flip is reported as it went.
  if (IsParameterModel() && wasLocked && newZenith < kPi) {
    Clock::Sleep(1000ms);
    // Tracking switched on again, whose failure only leaves the instrument unlocked: the lock state it reports shows
    // it, and what this returns is the search's or turn's own outcome.
    std::ignore = Track();
  }
  return turned;
}

bool CRangemark::SetCircle(double horizontalAngle) {
  if (!IsParameterModel()) return WriteLabelCircle(*this, horizontalAngle);
  Clock::Sleep(500ms);
  PurgePort(*this);
  const auto labelValue = [this](const char* query, const QString& label) -> std::optional<double> {
    QString command = ParameterCommand(query);
    if (rang600_cmd(command, kCr, 1000ms) <= -1) return {};
    // A label whose number was lost on the way says no more than a missing one: a 0 in its place would set the circle
    // wrong.
    return LabelValue(command, label);
  };
  const std::optional<double> correction = labelValue("RG,102", "102=");
  if (!correction) return false;
  const std::optional<double> reading = labelValue("RG,7", "7=");
  if (!reading) return false;
  const double orientation = GonsOfOneTurn(horizontalAngle / kRadiansPerGon + *correction - *reading, kWindowDecimals);
  SetPortTimeout(*this, kPortTimeout);
  // The instrument does not answer this write, but a circle that never left the port is not set.
  return WriteToPort(*this, ParameterCommand(Format("WG,102=%.4lf", orientation)));
}

}  // namespace instruments
