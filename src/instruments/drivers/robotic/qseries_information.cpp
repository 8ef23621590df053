/*
 * Answers questions about the instrument from what is already held, sending a command only to
 * restart it, clear its display or read its service date. TakeCapabilities stores the capability
 * reply, which GetCaps, the air pressure, the precisions and the ppm calculation then draw on, so
 * their answers about a connected instrument depend on it having run. Much of the code branches on
 * IsConnected, and the offline answer differs by method: mostly 1 for a capability, kUnset for the
 * pressure, an empty text for the battery.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <QDate>

#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "instruments/drivers/robotic/qseries.h"
#include "instruments/logs.h"
#include "instruments/stored_settings.h"
#include "platform/text/format.h"

namespace instruments {
namespace {

constexpr TextId kLinkLost{1509};
constexpr TextId kLinkConnected{1564};
constexpr TextId kLinkConnecting{1559};
constexpr TextId kLinkWaiting{1544};
constexpr TextId kLinkNone{1540};
constexpr TextId kReflectorlessName{1615};
constexpr TextId kHoursOverdue{1686};
constexpr TextId kHoursLeft{1685};

// The capability bytes, counted from 1 as the instrument counts them.
constexpr int kTracksByte = 3;
constexpr int kAutoLockByte = 4;
constexpr int kAirPressureByte = 6;
constexpr int kLongRangePrismByte = 7;
constexpr int kSearchesFirstByte = 11;

// The precision bytes among the capability reply's single bytes.
constexpr std::size_t kDistancePrecisionByte = 12;
// Used as whole ppm, with no scaling, unlike its two neighbours.
constexpr std::size_t kPpmPrecisionByte = 13;
constexpr std::size_t kAnglePrecisionByte = 14;
/// The angle precision comes in 0.0001 gon.
constexpr double kRadiansPerAngleStep = std::numbers::pi / 2'000'000;
constexpr double kMillimetresPerMetre = 1000;

// Either bit is enough: a word of 0x4 passes, 0x2 does not.
constexpr std::uint32_t kReflectorlessBits = 0x1 | 0x4;
constexpr std::uint32_t kLongRangePrismBit = 0x8;
constexpr std::uint32_t kSplitVisionFlag = 0x800;
constexpr std::uint32_t kSecondPrismKindFlag = 1U << 26;
// Same value as kTargetIdBit, but tested in a different byte, so the two are not interchangeable.
constexpr std::uint8_t kAutoLockBit = 0x2;
constexpr std::uint8_t kTargetIdBit = 0x2;
// These three index caps.bytes from 0, whereas the numbers given to Has() count from 1.
constexpr std::size_t kFirstByteAfterWordB = 0;
constexpr std::size_t kSecondByteAfterWordB = 1;
constexpr std::size_t kThirdByteAfterWordB = 2;

constexpr std::uint32_t kDefaultBaudRate = 9600;
constexpr std::uint32_t kContinuousShotIntervalMs = 1;
constexpr std::uint32_t kKeepAliveIntervalMs = 250;
constexpr std::uint32_t kBatteryCheckIntervalMs = 10'000;
constexpr std::uint32_t kFace2RowStep = 12;
constexpr std::uint32_t kFace2LineWidth = 18;

/// The numbers that the Q-Series instruments always answer with 1.
constexpr std::array kAlwaysTrue{5, 9, 10, 26, 27, 38, 40, 41, 42, 49, 50, 51, 59, 67, 74, 75, 77, 87, 95, 97};

/// A service year beyond this means that the instrument keeps no service date.
constexpr int kLastServiceYear = 2100;

}  // namespace

bool CMorwickQx::OffersSplitVision() const {
  return (m_capabilities.Get().capabilityFlags & kSplitVisionFlag) != 0;
}

// The result is a flag for some queries and a quantity for others, such as a baud rate or an
// interval. The connection state and the capabilities are each read once at the top, so one answer
// cannot mix two states of either.
std::uint32_t CMorwickQx::GetCaps(InstCaps query) const {
  const bool connected = IsConnected();
  const FICapabilities caps = m_capabilities.Get();
  // Offline, the stored capabilities are ignored and the answer is 1, so a feature counts as
  // present until a connected instrument denies it.
  const auto whenConnected = [connected](bool value) -> std::uint32_t { return connected ? value : 1; };
  switch (query) {
    case InstCaps::DefaultBaudRate:
      return kDefaultBaudRate;
    // Hands back the byte itself, so a connected instrument may give more than 1; test for
    // nonzero. AutoLock looks at bit 0x2 of the same byte: a value of 1 means CanTurn but no
    // AutoLock.
    case InstCaps::CanTurn:
      return connected ? caps.bytes[kThirdByteAfterWordB] : 1;
    case InstCaps::Tracks:
      return whenConnected(caps.Has(kTracksByte));
    case InstCaps::AutoLock:
      return whenConnected(caps.Has(kAutoLockByte) && (caps.bytes[kThirdByteAfterWordB] & kAutoLockBit) != 0);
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
    case InstCaps::ReflectorlessScanRange:
      return whenConnected((caps.wordA & kReflectorlessBits) != 0);
    case InstCaps::LongRangePrism:
      return whenConnected(caps.Has(kLongRangePrismByte) && (caps.wordA & kLongRangePrismBit) != 0);
    case InstCaps::TargetIds:
      return whenConnected(caps.Has(kAutoLockByte) && (caps.bytes[kFirstByteAfterWordB] & kTargetIdBit) != 0 &&
                           caps.bytes[kSecondByteAfterWordB] > 0);
    case InstCaps::SplitVision:
      return whenConnected(OffersSplitVision());
    case InstCaps::SecondPrismKind:
      return whenConnected((caps.capabilityFlags & kSecondPrismKindFlag) != 0);
    // Asking clears the flag, so a query made merely to probe uses up the notice. The exchange is
    // a single step, so two threads asking together cannot both get 1.
    case InstCaps::NoticeAfterLevelling:
      // A service warning is told once.
      return m_serviceWarning.exchange(false) ? 1 : 0;
    case InstCaps::SearchesFirst:
      return whenConnected(caps.Has(kSearchesFirstByte));
    // Offline this is 0, unlike the queries that go through whenConnected.
    case InstCaps::TracksBySearching:
      return connected && Settings().m_search.m_snapToTargetOff;
    case InstCaps::Face2RowStep:
      return kFace2RowStep;
    case InstCaps::Face2LineWidth:
      return kFace2LineWidth;
    case InstCaps::ReportsAirPressure:
      return whenConnected(caps.Has(kAirPressureByte));
    // A query without a case gets 1 if its number is in kAlwaysTrue and 0 otherwise, connected or
    // not. A number given its own case above no longer consults the table.
    default:
      return std::ranges::find(kAlwaysTrue, static_cast<int>(query)) != kAlwaysTrue.end() ? 1 : 0;
  }
}

double CMorwickQx::GetInstrumentsAirPressure() {
  if (!IsConnected() || !m_capabilities.Get().Has(kAirPressureByte)) return kUnset;
  // Before the first record of this connection there is none to read: not the 0 hPa of an empty record, nor the
  // pressure of the records before, perhaps of another instrument.
  const RoboticDataRecord record = GetLatestDataRecord();
  return record.m_noData ? kUnset : record.m_pressure;
}

// The extension value replaces the first one only when it is set and its flag is present; a value
// without the flag is ignored. Connection is not checked.
double CMorwickQx::CalculatePpm(double celsius, double millibars) {
  const FICapabilities caps = CapabilityRecord();
  const bool extension = IsSet(caps.extensionValue) && (caps.extendedFlags & FICapabilities::kHasExtension) != 0;
  const double refraction = extension ? caps.extensionValue : caps.first;
  return AtmosphericPpm(refraction, celsius, millibars);
}

CInstrumentPrecisions CMorwickQx::GetInstrumentPrecisionValues() const {
  CInstrumentPrecisions precisions;
  if (!IsConnected()) return precisions;
  const FICapabilities caps = CapabilityRecord();
  // A byte of 10 means 0.001 gon, about 0.0000157 radians; both angles get the same figure.
  const double angle = caps.singleBytes[kAnglePrecisionByte] * kRadiansPerAngleStep;
  precisions.m_horizontalAngle = angle;
  precisions.m_verticalAngle = angle;
  // Millimetres to metres: a byte of 2 gives 0.002.
  precisions.m_distance = caps.singleBytes[kDistancePrecisionByte] / kMillimetresPerMetre;
  precisions.m_distancePpm = caps.singleBytes[kPpmPrecisionByte];
  // Comes from the stored settings of this instrument's section, not from its reply.
  precisions.m_centeringError = PrecisionSettings::Load(Section()).m_centeringErrorMillimetres / kMillimetresPerMetre;
  return precisions;
}

// The order decides which text wins: a temporary loss is tested first, so it hides a state that
// still reads connected. Only the radio and Bluetooth states can give the connected text.
QString CMorwickQx::GetLinkStatus() {
  using enum QSeriesConnectionState;
  const QSeriesConnectionState state = m_ConnectionState;
  if (IsTemporarilyDisconnected()) return LoadResourceString(kLinkLost);
  if ((state == MQX_CON_RADIO_CONNECTED || state == MQX_CON_BLUETOOTH_CONNECTED) && IsConnected()) {
    return LoadResourceString(kLinkConnected);
  }
  if (IsConnecting()) return LoadResourceString(kLinkConnecting);
  if (IsWaiting()) return LoadResourceString(kLinkWaiting);
  return LoadResourceString(kLinkNone);
}

// Offline, this also wipes both stored levels and the stored text, so an old reading does not
// outlast the connection.
QString CMorwickQx::GetBatteryStatus() {
  if (IsConnected()) return GetStatusMsgData().GetStatusData_BatteryStatus();
  m_status.Update([](CStatusData& status) {
    status.m_batteryLevel = CStatusData::kNoLevel;
    status.m_externalPowerLevel = CStatusData::kNoLevel;
    status.SetStatusData_BatteryStatus({});
  });
  return {};
}

std::optional<QString> CMorwickQx::GetReflectorlessName() {
  return LoadResourceString(kReflectorlessName);
}

// The restart is sent only over a radio link; false means either no such link or a failed command.
bool CMorwickQx::HandleInstrumentCriticalErrorForRemote() {
  return IsRadioConnected() && m_commands.qxFlashRestart();
}

bool CMorwickQx::DisplayFace2TextMultiLines(int newLines) {
  // Lines are drawn by the display thread; only clearing them all is sent here.
  if (newLines != 0) return true;
  (void)m_commands.qxClearDisplay(0);   // drawn again with the next data
  (void)m_commands.qxUpdateDisplay(0);  // drawn again with the next data
  // True even if the clearing failed, so the result says nothing about delivery.
  return true;
}

// Both holders must get the same reply, or methods reading different ones would disagree about the
// instrument.
void CMorwickQx::TakeCapabilities(const FICapabilities& capabilities) {
  m_capabilities.Set(capabilities);
  m_capabilityRecord.Set(capabilities);
}

void CMorwickQx::QueryServiceTime() {
  const QDate today = QDate::currentDate();
  // The text read at an earlier connection, perhaps of another instrument, is not this one's.
  m_serviceText.Set({});
  FIServiceTime service;
  // A failed query leaves the service text empty, as it was cleared just before.
  if (!m_commands.qxGetServiceTime(today.year(), today.month(), today.day(), service)) return;
  WriteTrafficLog("nextServiceYear=%d", service.year);
  WriteTrafficLog("nextServiceMonth=%d", service.month);
  WriteTrafficLog("nextServiceDate=%d", service.day);
  WriteTrafficLog("runTimeHoursLeft=%d", service.runTimeHoursLeft);
  // 2100 itself still passes; from 2101 on the text stays empty, though the values have been
  // logged.
  if (service.year > kLastServiceYear) return;
  // The date goes in month first, as in 3-15-2030, with the separator named so that it can be
  // split.
  const QString date = GetLocaleSettings().LocalizeDate(Format("%d-%d-%d", service.month, service.day, service.year),
                                                        QLatin1Char('-'), true);
  // The sign only picks the label, and the number is shown without it: -12 becomes 12 with the
  // overdue text, while 0 still counts as hours left.
  const TextId hours = service.runTimeHoursLeft < 0 ? kHoursOverdue : kHoursLeft;
  m_serviceText.Set(
      date + " " +
      Format("(%ld %s)", static_cast<long>(std::abs(service.runTimeHoursLeft)), LoadResourceString(hours)));
}

}  // namespace instruments
