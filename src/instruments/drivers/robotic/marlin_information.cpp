/*
 * Answers the program's questions about the instrument: what it can do, how precise it is, its
 * temperature and refraction, and the state of its link and battery. SetCapabilities stores the
 * instrument's capability reply, and the queries read that stored reply instead of asking the
 * instrument again. The reply counts only while there is a connection; without one, each query has
 * its own fallback, such as 1, kUnset or an empty text. Two methods at the end send commands: one
 * restarts the instrument, the other clears its face-two display.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/text/resource_strings.h"
#include "instruments/drivers/robotic/marlin.h"
#include "instruments/logs.h"
#include "instruments/stored_settings.h"

namespace instruments {
namespace {

constexpr TextId kLinkLost{1509};
constexpr TextId kLinkConnected{1564};
constexpr TextId kLinkConnecting{1559};
constexpr TextId kLinkWaiting{1544};
constexpr TextId kLinkNone{1540};
constexpr TextId kReflectorlessName{1638};

// The capability bytes, counted from 1 as the instrument counts them.
constexpr int kTracksByte = 3;
constexpr int kAutoLockByte = 4;
constexpr int kTemperatureByte = 5;
constexpr int kLongRangePrismByte = 7;
constexpr int kSearchesFirstByte = 11;

// The precision bytes among the capability reply's single bytes.
constexpr std::size_t kDistancePrecisionByte = 12;
constexpr std::size_t kPpmPrecisionByte = 13;
constexpr std::size_t kAnglePrecisionByte = 14;
/// The angle precision comes in 0.0001 gon.
constexpr double kRadiansPerAngleStep = std::numbers::pi / 2'000'000;
constexpr double kMillimetresPerMetre = 1000;

constexpr std::uint32_t kReflectorlessBits = 0x1 | 0x4;
constexpr std::uint32_t kSexagesimalFace2Bit = 0x8;
constexpr std::uint8_t kAutoLockBit = 0x2;
// An index from 0 into the reply's `bytes`, unlike the numbers given to Has(), which count from 1.
constexpr std::size_t kAutoLockByteAfterWordB = 2;

constexpr std::uint32_t kDefaultBaudRate = 9600;
constexpr std::uint32_t kContinuousShotIntervalMs = 50;
constexpr std::uint32_t kKeepAliveIntervalMs = 250;
constexpr std::uint32_t kBatteryCheckIntervalMs = 10'000;
constexpr std::uint32_t kFace2RowStep = 12;
constexpr std::uint32_t kFace2LineWidth = 18;

/// The numbers that the Marlin instruments always answer with 1.
constexpr std::array kAlwaysTrue{5,  8,  9,  10, 26, 27, 38, 40, 41, 42, 49, 50, 51, 59, 67,
                                 72, 74, 75, 77, 79, 80, 81, 82, 85, 86, 87, 94, 95, 97};

/// The refraction constant of a Marlin instrument is in hundredths; a Morwick model gives it whole.
constexpr double kRefractionScale = 100;

}  // namespace

std::uint32_t CCvMarlin::GetCaps(InstCaps query) const {
  const bool connected = IsConnected();
  const FICapabilities caps = m_capabilities.Get();
  // Without a connection the stored reply says nothing about the present instrument, so the
  // capability is taken as there.
  const auto whenConnected = [connected](bool value) -> std::uint32_t { return connected ? value : 1; };
  switch (query) {
    case InstCaps::DefaultBaudRate:
      return kDefaultBaudRate;
    case InstCaps::CanTurn:
      // The raw byte, not 0 or 1: a byte of 3 answers 3, so callers may only compare it with zero.
      // AutoLock tests bit 0x2 of the same byte.
      return connected ? caps.bytes[kAutoLockByteAfterWordB] : 1;
    case InstCaps::Tracks:
      return whenConnected(caps.Has(kTracksByte));
    case InstCaps::AutoLock:
      return whenConnected(caps.Has(kAutoLockByte) && (caps.bytes[kAutoLockByteAfterWordB] & kAutoLockBit) != 0);
    case InstCaps::Collimates:
      return 1;
    case InstCaps::ContinuousShotIntervalMs:
      return kContinuousShotIntervalMs;
    case InstCaps::KeepAliveIntervalMs:
      return kKeepAliveIntervalMs;
    case InstCaps::BatteryCheckIntervalMs:
      return kBatteryCheckIntervalMs;
    case InstCaps::OperatedFromRod:
      return IsRadioConnected();
    case InstCaps::Reflectorless:
      // Either of the two bits is enough.
      return whenConnected((caps.wordA & kReflectorlessBits) != 0);
    case InstCaps::LongRangePrism:
      return whenConnected(caps.Has(kLongRangePrismByte));
    case InstCaps::SearchesFirst:
      return whenConnected(caps.Has(kSearchesFirstByte));
    case InstCaps::QuickDistanceMeterStop:
      // Follows the mode the instrument last accepted. Before the first one the target is -1, so
      // the answer is 0.
      return LastSentModes().m_target == TM_IM_DR;
    case InstCaps::TracksBySearching:
      // Depends on the user's search settings, not on the reply, and is 0 without a connection,
      // unlike the capabilities that go through whenConnected.
      return connected && !Settings().m_search.m_snapToTarget;
    case InstCaps::Face2RowStep:
      return kFace2RowStep;
    case InstCaps::Face2LineWidth:
      return kFace2LineWidth;
    case InstCaps::Face2Sexagesimal:
      return connected && (caps.wordB & kSexagesimalFace2Bit) != 0;
    case InstCaps::ReportsTemperature:
      return whenConnected(caps.Has(kTemperatureByte));
    default:
      // The list holds the numeric values of InstCaps, so renumbering that enum changes the
      // answers here. A number in neither the cases nor the list gives 0, and a query with its own
      // case never reaches the list.
      return std::ranges::find(kAlwaysTrue, static_cast<int>(query)) != kAlwaysTrue.end() ? 1 : 0;
  }
}

double CCvMarlin::GetInstrumentsTemperature() {
  if (!IsConnected() || !m_capabilities.Get().Has(kTemperatureByte)) return kUnset;
  // Before the first record of this connection there is none to read: not the 0 °C of an empty record, nor the
  // temperature of the records before, perhaps of another instrument.
  const RoboticDataRecord record = CurrentRecord();
  return record.m_noData ? kUnset : record.m_temperature;
}

// Without a connection the refraction constant passed on is 0. The division is done in floating
// point, so hundredths survive: a reply of 27950 becomes 279.5, while a Morwick model's value is
// used as it comes.
double CCvMarlin::CalculatePpm(double celsius, double millibars) {
  double refraction = 0;
  if (IsConnected()) {
    refraction = m_capabilities.Get().first;
    if (!m_commands.IsMorwickModel()) refraction /= kRefractionScale;
  }
  return AtmosphericPpm(refraction, celsius, millibars);
}

// Without a connection the result is a default-constructed CInstrumentPrecisions.
CInstrumentPrecisions CCvMarlin::GetInstrumentPrecisionValues() const {
  CInstrumentPrecisions precisions;
  if (!IsConnected()) return precisions;
  const FICapabilities caps = m_capabilities.Get();
  // One precision serves both angles. A byte of 10 means 0.001 gon, which is about 0.0000157
  // radians.
  const double angle = caps.singleBytes[kAnglePrecisionByte] * kRadiansPerAngleStep;
  precisions.m_horizontalAngle = angle;
  precisions.m_verticalAngle = angle;
  // The byte is in millimetres and the result in metres: 2 gives 0.002. The ppm part needs no
  // scaling.
  precisions.m_distance = caps.singleBytes[kDistancePrecisionByte] / kMillimetresPerMetre;
  precisions.m_distancePpm = caps.singleBytes[kPpmPrecisionByte];
  // The centering error comes from the stored precision settings of this driver's section, not
  // from the instrument.
  precisions.m_centeringError = PrecisionSettings::Load(Section()).m_centeringErrorMillimetres / kMillimetresPerMetre;
  return precisions;
}

QString CCvMarlin::GetLinkStatus() {
  using enum MarlinConnectionState;
  // Read once, as the link's callbacks can change the state meanwhile; all the tests below then
  // judge the same value.
  const MarlinConnectionState state = m_ConnectionState;
  if (IsTemporarilyDisconnectedState(state)) return LoadResourceString(kLinkLost);
  if (state == CVM_CON_RADIO_CONNECTED || state == CVM_CON_BLUETOOTH_CONNECTED) {
    return LoadResourceString(kLinkConnected);
  }
  if (IsConnectingState(state)) return LoadResourceString(kLinkConnecting);
  if (IsWaitingState(state)) return LoadResourceString(kLinkWaiting);
  return LoadResourceString(kLinkNone);
}

QString CCvMarlin::GetBatteryStatus() {
  if (IsConnected()) return GetStatusMsgData().GetStatusData_BatteryStatus();
  // Asking without a connection also wipes the stored levels and text, so that the last
  // connection's battery state does not linger in the status.
  m_status.Update([](CStatusData& status) {
    status.m_batteryLevel = CStatusData::kNoLevel;
    status.m_externalPowerLevel = CStatusData::kNoLevel;
    status.SetStatusData_BatteryStatus({});
  });
  return {};
}

std::optional<QString> CCvMarlin::GetReflectorlessName() {
  return LoadResourceString(kReflectorlessName);
}

// The restart is sent only over a radio connection; otherwise nothing goes out and the result is
// false.
bool CCvMarlin::HandleInstrumentCriticalErrorForRemote() {
  return IsRadioConnected() && m_commands.qxFlashRestart();
}

// The result is true even when nothing was sent or a command failed, so it does not tell whether
// the display was cleared.
bool CCvMarlin::DisplayFace2TextMultiLines(int newLines) {
  // Lines are drawn by the display thread; only clearing them all is sent here.
  if (newLines != 0 || !IsConnected()) return true;
  (void)m_commands.qxClearDisplay(0);                      // drawn again with the next data
  // The link can go while the clear command runs, so the connection is checked again before the
  // second command.
  if (IsConnected()) (void)m_commands.qxUpdateDisplay(0);  // drawn again with the next data
  return true;
}

void CCvMarlin::SetCapabilities(const FICapabilities& capabilities) {
  m_capabilities.Set(capabilities);
}

}  // namespace instruments
