/*
 * Measures and turns a motorised instrument through text replies in which labels mark the values
 * and an EOT character ends the message. A shot runs from Shoot through Measure, which hands
 * GetResults and ParseResults to the shared label exchange; record mode calls these two itself and
 * waits for what the instrument sends. Turning in steps and flipping the telescope first measure
 * the present angles and then go through TurnTo. The distance-meter mode lives in m_edmMode and is
 * taken from the settings only while m_refreshEdmMode is raised, so RefreshIfFlagged has to run
 * before the mode is read or changed.
 */
#include "instruments/drivers/aspect/aspect10.h"

#include <algorithm>
#include <array>
#include <numbers>

#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "instruments/drivers/aspect/aspect_common.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/logs.h"
#include "instruments/messages.h"
#include "instruments/port_io.h"
#include "instruments/units.h"
#include "instruments/worker.h"
#include "platform/files/bytes.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr char kEot = 0x04;
constexpr std::int32_t kProfileVersion = 1;
constexpr int kBaudRate = 9600;
constexpr auto kPortTimeout = 1000ms;
// The basic wait for one piece of a reply. It is short so that the loop in GetResults soon comes
// round to its checks for a cancel, the timeout and a closed port.
constexpr auto kPieceTimeout = 100ms;
constexpr auto kRecordReplyTimeout = 45'000ms;

constexpr TextId kStandardModeName{1084};
constexpr TextId kTrackingModeName{1085};
constexpr TextId kRecordModeInstructions{1219};

constexpr double kPi = std::numbers::pi;

/// Queries that the instrument answers yes to, which the program asks but no driver here gives a name yet.
constexpr std::array kUnnamedQueries{InstCaps{60}, InstCaps{62}, InstCaps{74}};

/// The angle of one step of a turn, by the step's number. The program's joystick turns by the default step, which is
/// the smallest: without it the instrument could not be turned from the remote control at all.
std::optional<double> StepAngle(InstTurnStep step) {
  switch (static_cast<int>(step)) {
    // The steps are 18 degrees for the default and 1, 45 for 2 and 90 for 3. Any other number
    // gives nothing, and Turn then fails before it measures.
    case static_cast<int>(InstTurnStep::Default):
    case 1:
      return 0.1 * kPi;
    case 2:
      return kPi / 4;
    case 3:
      return kPi / 2;
    default:
      return {};
  }
}

}  // namespace

CAspect10::CAspect10(int brand, const QString& name) : CInstrument(brand, name, AspectModelNames()) {}

// With another model chosen, the list of modes is empty, the settings are not sent and the mode
// stays as it is.
bool CAspect10::IsMotorised() const {
  return GetInstModel() == aspect::kMotorised;
}

std::uint32_t CAspect10::GetCaps(InstCaps query) const {
  // Asked before the switch, whose default would answer 0 to these.
  if (std::ranges::count(kUnnamedQueries, query) > 0) return 1;
  switch (query) {
    case InstCaps::DefaultBaudRate:
      return kBaudRate;
    case InstCaps::CanTurn:
      // The answer follows the setting for the motor, which TurnTo and FlipScope read directly.
      return Settings().m_turnMotor;
    case InstCaps::RecordMode:
    case InstCaps::RadioSettings:
    case InstCaps::PreparesRecordMode:
    case InstCaps::Reflectorless:
    case InstCaps::TurnsWhileKeyHeld:
    case InstCaps::KeepsEdmModeForStaking:
    case InstCaps::CalculatesPpm:
    case InstCaps::AppliesPpm:
      return 1;
    default:
      return 0;
  }
}

std::vector<ModelChoice> CAspect10::GetModelChoices() const {
  return AspectModelChoices(*this);
}

void CAspect10::LoadSettings() {
  m_settings.Set(Aspect10Settings::Load(Section()));
  InitCollimationCorrections();
}

// Changes the copy in memory and the stored one together. A new distance-meter mode among the
// settings is not taken up here: that waits until m_refreshEdmMode is raised.
void CAspect10::StoreSettings(const Aspect10Settings& settings) {
  m_settings.Set(settings);
  settings.Save(Section());
}

bool CAspect10::SaveSettingsPages() {
  PostInstrumentMessage(InstrumentEvent::EdmTypeChanged, Param(static_cast<int>(m_edmType.load())));
  return true;
}

bool CAspect10::ApplyConnectionSettings() {
  if (IsMotorised()) RefreshEdmMode();
  // Raised after RefreshEdmMode, which clears it. The setting is thus read once more at the next
  // shot, turn or use of the mode.
  m_refreshEdmMode = true;
  return true;
}

bool CAspect10::SendSettingsToInstrument() {
  if (!IsMotorised()) return false;
  // Nothing goes out to the port here; the flag makes the next use of the mode start from the
  // setting.
  m_refreshEdmMode = true;
  return true;
}

void CAspect10::WriteProfile(ByteWriter& out) const {
  WriteSettingsProfile(out, kProfileVersion, Settings());
}

bool CAspect10::ReadProfile(ByteReader& in) {
  return ReadSettingsProfile(in, kProfileVersion, Settings(),
                             [this](const Aspect10Settings& settings) { StoreSettings(settings); });
}

// Distance-meter modes. The setting chooses the mode whenever the settings were sent or applied; in between the
// program may choose another.

CEdmMode CAspect10::StandardMode() const {
  return {LoadResourceString(kStandardModeName), false};
}

CEdmMode CAspect10::TrackingMode() const {
  return {LoadResourceString(kTrackingModeName), true};
}

void CAspect10::RefreshEdmMode() {
  if (IsMotorised()) {
    // A setting other than 0 or 1 leaves the mode as it was, which is None until one has been
    // chosen.
    const int setting = Settings().m_edmMode;
    if (setting == 0) m_edmMode = LabelEdmMode::Standard;
    if (setting == 1) m_edmMode = LabelEdmMode::Tracking;
  }
  m_refreshEdmMode = false;
}

void CAspect10::RefreshIfFlagged() {
  if (m_refreshEdmMode) RefreshEdmMode();
}

std::vector<CEdmMode> CAspect10::GetEdmModes() {
  if (!IsMotorised()) return {};
  return {StandardMode(), TrackingMode()};
}

std::optional<CEdmMode> CAspect10::GetEdmMode() {
  RefreshIfFlagged();
  switch (m_edmMode) {
    case LabelEdmMode::Standard:
      return StandardMode();
    case LabelEdmMode::Tracking:
      return TrackingMode();
    default:
      return {};
  }
}

bool CAspect10::SetEdmMode(const CEdmMode& mode) {
  // A refresh still pending must come first; left for later, it would put the setting's mode over
  // the one chosen here.
  RefreshIfFlagged();
  if (!IsMotorised()) return true;
  // The fast flag is compared on its own as well, so that a mode matches only when it is fast or
  // slow alike.
  if (mode == StandardMode() && mode.m_fast == StandardMode().m_fast) m_edmMode = LabelEdmMode::Standard;
  if (mode == TrackingMode() && mode.m_fast == TrackingMode().m_fast) m_edmMode = LabelEdmMode::Tracking;
  return true;
}

bool CAspect10::SetToFastEdmMode() {
  RefreshIfFlagged();
  if (IsMotorised()) m_edmMode = LabelEdmMode::Tracking;
  return true;
}

bool CAspect10::SetEdmType(TargetTypes type) {
  // The type is only remembered, for GetEdmType and the message of SaveSettingsPages; no command
  // is sent.
  m_edmType = type;
  return true;
}

std::optional<TargetTypes> CAspect10::GetEdmType() {
  return m_edmType.load();
}

std::optional<QString> CAspect10::GetMessage(InstMsg message) {
  if (message != InstMsg::RecordModeInstructions) return {};
  return LoadResourceString(kRecordModeInstructions);
}

// Measuring.

bool CAspect10::GetResults(QString& reply, std::chrono::milliseconds timeout) {
  // Gathers pieces until one ends with EOT. After a failure the text may still hold an unfinished
  // reply, so a caller must go by the returned value.
  reply.clear();
  SetPortTimeout(*this, kPortTimeout);
  const Stopwatch started;
  const QString eot(QChar::fromLatin1(kEot));
  const bool recordMode = Worker().IsOperationRunning(AsyncOperation::RecordMode);
  LineStartWatch lineStart(kPortTimeout);
  while (!IsCancelled()) {
    // What came before a pause in the reply has left the port: it is the start of the reply, unless in record mode
    // its end never came.
    if (recordMode && !reply.isEmpty() && lineStart.EndNeverCame()) reply.clear();
    const auto wait = lineStart.PieceTimeout(kPieceTimeout, recordMode && !reply.isEmpty());
    const PortReply piece = ReadFromPort(*this, eot, wait);
    lineStart.Note(piece, wait);
    reply += piece.m_text;
    if (piece) {
      LogCommTraffic(IsCommLogging(), Format("GetResults() From gun: [%s]\n", reply), LogKind::In);
      return true;
    }
    // Tested after the read, so a reply completed by the last piece still counts, and even a
    // timeout of 0 allows one read. Record mode has no such limit, as the surveyor may take any
    // time to press the key.
    if (started.Elapsed() > timeout && !recordMode) {
      LogCommTraffic(IsCommLogging(), "GetResults::timeout.\n", LogKind::Note);
      return false;
    }
    // A port that has closed, its cable pulled, brings no reply, in record mode as elsewhere.
    if (!IsPortOpen()) return false;
  }
  LogCommTraffic(IsCommLogging(), "GetResults::Canceled\n", LogKind::Note);
  // Drops what has arrived of the cancelled reply, which could otherwise be read as the start of
  // the next one.
  PurgePort(*this);
  LogCommTraffic(IsCommLogging(), "GetResults::Purge\n", LogKind::Note);
  return false;
}

// Reads just the values that the flags ask for. On failure the shot may be partly filled, as the
// zenith angle is stored before the horizontal angle is looked for.
bool CAspect10::ParseResults(const QString& reply, std::uint32_t flags, CShotData& shot) {
  // An angle beyond the circle, or with minutes or seconds of 60 or more, is no reading of one.
  const auto angle = [&](const QString& label, double& radians) {
    const std::optional<double> value = LabelValue(reply, label);
    if (!value) return false;
    const std::optional<double> reading = CircleReadingToRadians(*value);
    if (!reading) {
      RefuseReply(reply.trimmed());
      return false;
    }
    radians = *reading;
    return true;
  };
  if ((flags & kShotZenithAngle) && !angle("8=", shot.m_zenithAngle)) return false;
  if ((flags & kShotHorizontalAngle) && !angle("7=", shot.m_horizontalAngle)) return false;
  if (flags & (kShotSlopeDistance | kShotDistanceOptional)) {
    const LabelReading slope = ReadLabel(reply, "9=");
    // A distance that is there but cannot be read fails the shot even when the distance is
    // optional.
    if (slope.m_found && !slope.m_value) return false;
    shot.m_slopeDistance = slope.m_value ? DistanceToMetres(*slope.m_value) : 0;
    // Without a "9=" label the distance is 0: that is good with kShotDistanceOptional set and a
    // failure with kShotSlopeDistance alone.
    if (!slope.m_value) return (flags & kShotDistanceOptional) != 0;
  }
  return true;
}

bool CAspect10::Measure(CShotData& shot) {
  const LabelExchange exchange{
      [this](QString& reply, std::chrono::milliseconds timeout) { return GetResults(reply, timeout); },
      [this, &shot](const QString& reply) { return ParseResults(reply, shot.m_flags, shot); },
  };
  // The mode is taken as it stands, so Shoot, Turn and FlipScope call RefreshIfFlagged before they
  // measure.
  return MeasureWithLabels(*this, shot.Wants(kShotSlopeDistance), m_edmMode, exchange);
}

bool CAspect10::Shoot(CShotData& shot) {
  ForgetEarlierShotReason();
  RefreshIfFlagged();
  if (Measure(shot)) return true;
  // Only values that can be missing are named; kShotDistanceOptional is a condition of the shot
  // and is masked out.
  SetFailedShotError(shot.m_flags & (kShotAngles | kShotSlopeDistance));
  return false;
}

bool CAspect10::ShootRecordMode(CShotData& shot) {
  // Sends nothing. A reply that does not parse is dropped and the wait begins again, until a good
  // one comes, the run is cancelled or the port closes.
  while (!IsCancelled() && IsPortOpen()) {
    QString reply;
    if (GetResults(reply, kRecordReplyTimeout) && ParseResults(reply, shot.m_flags, shot)) return true;
  }
  return false;
}

std::optional<CShotData> CAspect10::MeasureAngles() {
  CShotData angles(kShotAngles);
  if (!Measure(angles)) return {};
  return angles;
}

// Motion.

bool CAspect10::SetCircle(double horizontalAngle) {
  return WriteLabelCircle(*this, horizontalAngle);
}

bool CAspect10::Stop() {
  // Forgets where the turn in steps began, so that the next step measures a new start and may go
  // in another direction.
  m_stepTurn.Set({});
  return true;
}

bool CAspect10::TurnTo(double horizontalAngle, double zenithAngle, int /*option*/) {
  if (!Settings().m_turnMotor) return false;
  return TurnWithLabels(*this, horizontalAngle, zenithAngle);
}

bool CAspect10::Turn(InstTurn direction, int /*speed*/, InstTurnStep step) {
  if (!Has(InstCaps::CanTurn)) return false;
  RefreshIfFlagged();
  const std::optional<double> stepAngle = StepAngle(step);
  if (!stepAngle) return false;

  StepTurn turn = m_stepTurn.Get();
  if (!turn.m_active) {
    const std::optional<CShotData> start = MeasureAngles();
    if (!start) return false;
    // Only the first step measures. Later ones count from this start, so that small errors in
    // pointing do not add up.
    turn = {true, direction, 1, start->m_horizontalAngle, start->m_zenithAngle};
  } else if (turn.m_direction == direction) {
    ++turn.m_steps;
  } else {
    // A turn under way keeps its direction; Stop has to come before a step in another one.
    return false;
  }
  m_stepTurn.Set(turn);

  // The whole way from the start, not from the last step: the third default step is 3 * 18 = 54
  // degrees. The count is multiplied by the angle of the present step, so the sum holds for steps
  // of one size.
  const double offset = turn.m_steps * *stepAngle;
  double horizontal = turn.m_horizontalAngle;
  double zenith = turn.m_zenithAngle;
  switch (direction) {
    case InstTurn::IncreaseHorizontal:
      horizontal = mod2PI(horizontal + offset);
      break;
    case InstTurn::DecreaseHorizontal:
      // Wraps below zero: from 10 degrees, one step of 18 goes to 352.
      horizontal = mod2PI(horizontal - offset);
      break;
    case InstTurn::DecreaseZenith:
      zenith = mod2PI(zenith - offset);
      break;
    case InstTurn::IncreaseZenith:
      zenith = mod2PI(zenith + offset);
      break;
  }
  // The turn's replies are not checked, so it fails only when it could not be sent. The instrument then points where
  // it did, or nobody knows where, and the next step starts again from what it measures.
  if (TurnTo(horizontal, zenith, 0)) return true;
  m_stepTurn.Set({});
  return false;
}

bool CAspect10::FlipScope() {
  if (!Settings().m_turnMotor) return false;
  RefreshIfFlagged();
  const std::optional<CShotData> angles = MeasureAngles();
  if (!angles) return false;
  // The same direction on the other face: 30 degrees horizontal and 80 zenith become 210 and 280.
  return TurnTo(mod2PI(angles->m_horizontalAngle + kPi), mod2PI(2 * kPi - angles->m_zenithAngle), 0);
}

}  // namespace instruments
