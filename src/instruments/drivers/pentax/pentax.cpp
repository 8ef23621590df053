#include "instruments/drivers/pentax/pentax.h"

#include <algorithm>
#include <numbers>

#include <QRegularExpression>

#include "framework/angles.h"
#include "framework/lengths.h"
#include "framework/packed_angles.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/model_names.h"
#include "instruments/port_io.h"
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
constexpr std::int32_t kProfileVersion = 4;
constexpr int kBaudRate = 1200;
constexpr std::uint32_t kOneHourMs = 3'600'000;

constexpr TextId kMeasureMode{1159};
constexpr TextId kTrackingMode{1156};
constexpr TextId kStatus{1182};
constexpr TextId kNoBattery{1168};
constexpr TextId kPressAnglesKey{1226};
constexpr TextId kAveraging{1227};
constexpr TextId kPressDistanceKey{1228};
constexpr TextId kTrackingFailed{1229};
constexpr TextId kInstrumentError{1230};

constexpr qsizetype kUnitOffset = 2;
constexpr int kMinutesPerDegree = 60;
constexpr double kDegreesPerCircle = 360;
constexpr double kGradsPerCircle = 400;
constexpr double kMilsPerCircle = 6400;
/// Centesimal minutes and seconds of a grad.
constexpr int kCentesimalParts = 100;
constexpr qsizetype kValueOffset = 4;

/// Whether what follows a field's value is the next tag or the line's end: "SAF 1 0.000" or "HHD 123.45.0 6" is a value
/// split on the line, whose first digits are no reading.
bool EndsTheValue(QStringView rest) {
  const auto lineEnd = [](QChar c) { return c == '\r' || c == '\n'; };
  while (!rest.isEmpty() && rest.front() == ' ') rest = rest.sliced(1);
  return rest.isEmpty() || (rest.front() >= 'A' && rest.front() <= 'Z') || std::ranges::all_of(rest, lineEnd);
}

/// The unit letter and value text of a tagged field: "SAF 10.000" gives 'F' and "10.000". The blank after the unit
/// letter must be there: "SAF10.000", a byte lost on the line, would otherwise read as 0.000 m. A tag given twice, as
/// two replies run together on the line bring it, tells no one reading.
std::optional<std::pair<QChar, QString>> TaggedField(const QString& reply, const QString& tag) {
  const qsizetype at = reply.indexOf(tag);
  if (at < 0 || reply.indexOf(tag, at + tag.size()) >= 0) return {};
  if (at + kValueOffset >= reply.size() || reply[at + kValueOffset - 1] != ' ') return {};
  const QString value = reply.mid(at + kValueOffset).section(QRegularExpression("[ \r\n]"), 0, 0);
  if (!EndsTheValue(QStringView(reply).sliced(at + kValueOffset + value.size()))) return {};
  return std::pair(reply[at + kUnitOffset], value);
}

/// The reading in radians of a tagged angle field, or none for a unit that is not known, a damaged value or one
/// beyond a circle, which no instrument reads and which wrapped would stand for another direction.
std::optional<double> TaggedAngle(const QString& reply, const QString& tag) {
  const auto field = TaggedField(reply, tag);
  if (!field) return {};
  const auto& [unit, text] = *field;
  // The reading in its unit, and the unit's circle.
  std::optional<double> reading;
  double circle = kDegreesPerCircle;
  switch (unit.toLatin1()) {
    case 'C':
      reading = ReadWholeDouble(text);
      break;
    case 'D':
      if (const auto packed = ParseDottedAngle(text, kMinutesPerDegree)) reading = DmsToDegreesUnreduced(*packed);
      break;
    case 'G':
      reading = ParseDottedAngle(text, kCentesimalParts);
      circle = kGradsPerCircle;
      break;
    case 'M':
      reading = ReadWholeDouble(text);
      circle = kMilsPerCircle;
      break;
    default:
      break;
  }
  if (!reading || !(*reading >= 0 && *reading <= circle)) return {};
  return mod2PI(*reading / circle * 2 * std::numbers::pi);
}

bool IsDigits(QStringView text) {
  return !text.isEmpty() && std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

/// Digits with, perhaps, a point between them.
bool IsSeconds(QStringView text) {
  const qsizetype point = text.indexOf(u'.');
  return point < 0 ? IsDigits(text) : IsDigits(text.first(point)) && IsDigits(text.sliced(point + 1));
}

/// Whether the reply holds the tag of a value that the shot wants.
bool HoldsWantedTag(const QString& reply, std::uint32_t shotFlags) {
  const CShotData request(shotFlags);
  return (request.Wants(kShotSlopeDistance) && (reply.contains("SA") || reply.contains("SL"))) ||
         (request.Wants(kShotZenithAngle) && reply.contains("VV")) ||
         (request.Wants(kShotHorizontalAngle) && reply.contains("HH"));
}

}  // namespace

std::optional<double> ParseDottedAngle(const QString& text, int partsPerUnit) {
  constexpr qsizetype kMinuteDigits = 2;
  constexpr double kMinuteScale = 100;
  constexpr double kSecondScale = 10'000;
  const qsizetype first = text.indexOf(u'.');
  if (first < 0 || text.indexOf(u'.', first + 1) != first + 1 + kMinuteDigits) return {};
  const QStringView whole = QStringView(text).first(first);
  const QStringView minutes = QStringView(text).sliced(first + 1, kMinuteDigits);
  const QStringView seconds = QStringView(text).sliced(first + 2 + kMinuteDigits);
  // Seconds are digits of no fixed width, with tenths after a point: "45.0e56" or "45.06." is a field damaged, not 0
  // or 6 seconds.
  if (!IsDigits(whole) || !IsDigits(minutes) || !IsSeconds(seconds)) return {};
  const std::optional<double> units = ReadWholeDouble(whole);
  const std::optional<double> minuteValue = ReadWholeDouble(minutes);
  const std::optional<double> secondValue = ReadWholeDouble(seconds);
  if (!units || !minuteValue || !secondValue || *minuteValue >= partsPerUnit || *secondValue >= partsPerUnit) return {};
  return *units + *minuteValue / kMinuteScale + *secondValue / kSecondScale;
}

std::optional<PentaxValues> ParsePentaxReply(const QString& reply, std::uint32_t shotFlags) {
  const CShotData request(shotFlags);
  PentaxValues values;
  if (request.Wants(kShotSlopeDistance)) {
    // The slope distance is tagged "SA" or, without it, "SL": a reply that gives "SA", however it reads, is not read
    // for "SL".
    const auto field = TaggedField(reply, reply.contains("SA") ? "SA" : "SL");
    if (!field) return {};
    const std::optional<double> number = ReadWholeDouble(field->second);
    if (!number) return {};
    if (field->first == 'F') {
      values.m_slopeDistance = *number * kMetresPerInternationalFoot;
    } else if (field->first == 'M') {
      values.m_slopeDistance = *number;
    } else {
      return {};
    }
  }
  if (request.Wants(kShotZenithAngle)) {
    const auto zenith = TaggedAngle(reply, "VV");
    if (!zenith) return {};
    values.m_zenithAngle = *zenith;
  }
  if (request.Wants(kShotHorizontalAngle)) {
    const auto horizontal = TaggedAngle(reply, "HH");
    if (!horizontal) return {};
    values.m_horizontalAngle = *horizontal;
  }
  return values;
}

CPentax::CPentax(int brand, const QString& name) : CInstrument(brand, name, {kRetiredModelName, "PTS-III", "PCS"}) {}

std::uint32_t CPentax::GetCaps(InstCaps query) const {
  switch (query) {
    case InstCaps::DefaultBaudRate:
      return kBaudRate;
    case InstCaps::CircleCannotBeSet:
      return GetInstModel() != kPtsIii || Settings().m_leaveCircleAlone;
    case InstCaps::ContinuousShotIntervalMs:
    case InstCaps::KeepAliveIntervalMs:
    case InstCaps::BatteryCheckIntervalMs:
      return kOneHourMs;
    case InstCaps::Reflectorless:
      return 1;
    default:
      return 0;
  }
}

std::vector<ModelChoice> CPentax::GetModelChoices() const {
  return {{GetModelName(kPtsIii), kPtsIii}, {GetModelName(kPcs), kPcs}};
}

void CPentax::LoadSettings() {
  m_settings.Set(PentaxSettings::Load(Section()));
  InitCollimationCorrections();
}

void CPentax::StoreSettings(const PentaxSettings& settings) {
  m_settings.Set(settings);
  settings.Save(Section());
}

void CPentax::WriteProfile(ByteWriter& out) const {
  WriteSettingsProfile(out, kProfileVersion, Settings());
}

bool CPentax::ReadProfile(ByteReader& in) {
  return ReadSettingsProfile(in, kProfileVersion, Settings(),
                             [this](const PentaxSettings& settings) { StoreSettings(settings); });
}

std::vector<CEdmMode> CPentax::GetEdmModes() {
  return {{LoadResourceString(kMeasureMode), false}, {LoadResourceString(kTrackingMode), true}};
}

std::optional<CEdmMode> CPentax::GetEdmMode() {
  return EdmModeAtIndex(GetEdmModes(), Settings().m_edmMode);
}

bool CPentax::SetEdmMode(const CEdmMode& mode) {
  return SelectEdmMode(m_settings, GetEdmModes(), mode);
}

bool CPentax::SetToFastEdmMode() {
  m_settings.Update([](PentaxSettings& settings) { settings.m_edmMode = 1; });
  return true;
}

bool CPentax::ApplyConnectionSettings() {
  RefreshStatus();
  return true;
}

void CPentax::RefreshStatus() {
  m_status.Update([](CStatusData& status) {
    status.SetStatusData_Status(LoadResourceString(kStatus));
    status.SetBatteryNotReported(LoadResourceString(kNoBattery));
  });
}

bool CPentax::WriteCommand(const QString& text, std::chrono::milliseconds pause) {
  SetPortTimeout(*this, 100ms);
  if (!WriteToPort(*this, text)) return false;
  Clock::Sleep(pause);
  return true;
}

bool CPentax::ReadReply(QString& reply, std::chrono::milliseconds timeout) {
  reply.clear();
  SetPortTimeout(*this, 1000ms);
  const Stopwatch started;
  while (!IsCancelled()) {
    const PortReply piece = ReadFromPort(*this, "\n", 100ms);
    reply += piece.m_text;
    if (piece) {
      if (!reply.startsWith('j')) return true;
      // The instrument reports an error in place of the values.
      if (Settings().m_edmMode == 1) {
        TellWhenFree(kTrackingFailed);
      } else {
        TellWhenFree(kInstrumentError, MessageStyle::Error);
      }
      return false;
    }
    // A port that has closed, its cable pulled, brings no reply however long it is waited for.
    if (!IsPortOpen()) return false;
    if (!Worker().IsOperationRunning(AsyncOperation::RecordMode) && started.Elapsed() > timeout) return false;
  }
  return false;
}

bool CPentax::Shoot(CShotData& shot) {
  PurgePort(*this);
  const PentaxSettings settings = Settings();
  const bool distance = shot.Wants(kShotSlopeDistance);
  if (!distance) {
    if (GetInstModel() == 0) MessageBoxById(kPressAnglesKey);
    if (!WritePortChar(*this, 'e')) return false;
    Clock::Sleep(500ms);
  } else {
    if (settings.m_averaging == 1) {
      MessageBoxById(kAveraging);
    } else if (GetInstModel() == 0 && settings.m_edmMode == 0) {
      MessageBoxById(kPressDistanceKey);
    }
    // A request that never left the port has nothing to wait a minute for.
    if (!WriteCommand(GetInstModel() == kPcs ? "l" : "a", 0ms)) return false;
    Clock::Sleep(500ms);
  }

  QString reply;
  if (!ReadReply(reply, distance ? 60'000ms : 3000ms)) return false;
  if (distance && ParsePentaxReply(reply, kShotSlopeDistance)) {
    // The instrument is told that its distance has been taken, also when an angle beside it cannot be read. The
    // values are in hand; a closed port fails the next command.
    std::ignore = WritePortChar(*this, 'h');
    // The answer is only taken off the port, so that it does not stand before the next reply; it is not checked.
    std::ignore = ReadPortUntil(*this, '\n', 1000ms);
  }
  const std::optional<PentaxValues> values = ParsePentaxReply(reply, shot.m_flags);
  if (!values) {
    // A field that came but cannot be read is a damaged reply, named in the communications log; one that did not
    // come is a value missing.
    if (HoldsWantedTag(reply, shot.m_flags)) {
      RefuseReply(reply.trimmed());
    } else {
      SetMissingValueError(shot.m_flags & (kShotAngles | kShotSlopeDistance));
    }
    return false;
  }
  if (distance) shot.m_slopeDistance = values->m_slopeDistance;
  if (shot.Wants(kShotZenithAngle)) shot.m_zenithAngle = values->m_zenithAngle;
  if (shot.Wants(kShotHorizontalAngle)) shot.m_horizontalAngle = values->m_horizontalAngle;
  return true;
}

bool CPentax::SetCircle(double horizontalAngle) {
  if (GetInstModel() != kPtsIii) return false;
  PurgePort(*this);
  constexpr double kStepsPerUnit = 10'000;
  const QString number = Format("%09.4lf", AngleUnitSteps(horizontalAngle) / kStepsPerUnit);
  constexpr qsizetype kThroughMinutes = 7;
  const QString dotted = number.left(kThroughMinutes) + '.' + number.right(2);
  const QString command = "HHD +" + dotted + QChar(kEtx);

  if (!WritePortChar(*this, 'l') || ReadPortBytes(*this, '\n', 3000ms) != 'm') return false;
  WriteCommand("p60", 0ms);
  // The answer is only taken off the port, so that it does not stand before the next reply; it is not checked.
  std::ignore = ReadPortUntil(*this, '\n', 1000ms);
  for (const char request : {'l', 'q'}) {
    // The circle's own command below fails on a closed port.
    std::ignore = WritePortChar(*this, request);
    // The answer is only taken off the port, so that it does not stand before the next reply; it is not checked.
    std::ignore = ReadPortUntil(*this, '\n', 1000ms);
  }
  if (!WriteCommand(command, 0ms) || ReadPortBytes(*this, '\n', 3000ms) != 'i') return false;
  // The last answer read below fails on a closed port.
  std::ignore = WritePortChar(*this, 'l');
  // The answer is only taken off the port, so that it does not stand before the next reply; it is not checked.
  std::ignore = ReadPortUntil(*this, '\n', 1000ms);
  WriteCommand("p;0", 0ms);
  return ReadPortUntil(*this, '\n', 1000ms);
}

}  // namespace instruments
