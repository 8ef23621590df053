/*
 * Turns the instrument's binary data events into RoboticDataRecord values in radians, metres and
 * tenths resolved to units. The full and the compact reader each work on a copy of the message and
 * take its fields strictly in wire order, since every read moves the position for the next. They
 * differ in their heads and in the widths of their tails, and share the state bytes and the four
 * angles between. Shortness is judged once, after the last field, and a short event yields no
 * record. Two further helpers apply the same test to other events, and the last decides whether a
 * record deserves a trace line.
 */
#include "instruments/drivers/robotic/robotic_data_record.h"

#include <array>
#include <numbers>

#include "framework/angles.h"
#include "instruments/drivers/packetlink/fi_message.h"
#include "instruments/logs.h"

namespace instruments {
namespace {

/// Angles on the wire are counts of centesimal seconds: 4,000,000 to the circle.
constexpr double kRadiansPerCount = 2 * std::numbers::pi / 4'000'000;
/// Distances are counts of 0.01 mm.
constexpr double kMetresPerCount = 1e-5;
/// Temperature and pressure come in tenths.
constexpr double kTenths = 10;
constexpr double kFullCircle = 2 * std::numbers::pi;

// Layout of the compact event's first byte: bits 5 and 6 hold the lock state, bit 4 the laser
// pointer, bits 0 to 2 the tilt level. For example 0x73 gives lock state 3, pointer on, tilt level
// 3.
constexpr std::uint8_t kPackedLockShift = 5;
constexpr std::uint8_t kPackedLockMask = 0x3;
constexpr std::uint8_t kPackedLaserPointer = 0x10;
constexpr std::uint8_t kPackedTiltMask = 0x7;
constexpr std::uint8_t kLaserPointerOn = 1;

enum DataFlag : std::uint8_t {
  kMeasurementComplete = 0x01,
  kNewIdleAngles = 0x02,
  kNewAngles = 0x04,
  kNewDistance = 0x08,
  kNewIdleTilt = 0x10,
  kNewTilt = 0x20,
  kNewPredictedDistance = 0x40,
  kNewPredictedAngles = 0x80,
};

/// A count beyond the full circle is a fault of the instrument, read as 0 and noted in `damaged`.
double Angle(std::uint32_t count, const char* warning, bool& damaged) {
  // A quarter circle, 1,000,000 counts, gives pi/2; 4,000,001 counts is already beyond the circle
  // and is refused.
  const double radians = count * kRadiansPerCount;
  if (radians <= kFullCircle) return radians;
  WriteTrafficLog(QString::fromLatin1(warning));
  // Only ever set, never cleared, so that one flag can serve both angles of a pair: a good zenith
  // angle does not hide a bad horizontal one.
  damaged = true;
  return 0;
}

// Common to both event layouts, so a change in the order of these reads shifts every later field
// of both.
void ReadStateBytes(FIMessage& in, FIDriver driver, RoboticDataRecord& record) {
  record.m_instrumentState = in.ReadU8();
  record.m_requestStatus = in.ReadU8();
  // The status of the last long command is traced as a response's is, for as long as the records carry it.
  for (const QString& line : StatusTrace(driver, record.m_requestStatus)) WriteTrafficLog(line + QLatin1Char('\n'));
  record.m_measurementMode = in.ReadU8();
  record.m_workingMode = in.ReadU8();
  record.m_targetMode = in.ReadU8();
  record.m_spareValue = in.ReadU8();
  record.m_externalPower = in.ReadU8();
  record.m_batteryLevel = in.ReadU8();
  const std::uint8_t flags = in.ReadU8();
  record.m_measurementComplete = (flags & kMeasurementComplete) != 0;
  record.m_newIdleAngles = (flags & kNewIdleAngles) != 0;
  record.m_newAngles = (flags & kNewAngles) != 0;
  record.m_newDistance = (flags & kNewDistance) != 0;
  record.m_newIdleTilt = (flags & kNewIdleTilt) != 0;
  record.m_newTilt = (flags & kNewTilt) != 0;
  record.m_newPredictedDistance = (flags & kNewPredictedDistance) != 0;
  record.m_newPredictedAngles = (flags & kNewPredictedAngles) != 0;
}

void ReadAngles(FIMessage& in, RoboticDataRecord& record, double circleAdjustment) {
  bool& damaged = record.m_anglesDamaged;
  bool& idleDamaged = record.m_idleAnglesDamaged;
  // The adjustment is added after the check, so a damaged horizontal angle ends as the adjustment
  // itself, not as 0: with 0.5 rad it reads 0.5. Only the damaged flag tells it from a real
  // reading. The wrap brings a sum such as 6.0 + 0.5 back to about 0.217.
  record.m_horizontalAngle = mod2PI(Angle(in.ReadU32(), "SNP IM: WARNING: Bad HA Angle", damaged) + circleAdjustment);
  record.m_zenithAngle = Angle(in.ReadU32(), "SNP IM: WARNING: Bad ZA Angle", damaged);
  record.m_idleHorizontalAngle =
      mod2PI(Angle(in.ReadU32(), "SNP IM: WARNING: Bad HA Idle Angle", idleDamaged) + circleAdjustment);
  record.m_idleZenithAngle = Angle(in.ReadU32(), "SNP IM: WARNING: Bad ZA Idle Angle", idleDamaged);
}

// Must follow the last read, because an overrun shows only once a read has gone past the end.
std::optional<RoboticDataRecord> Complete(const FIMessage& in, const RoboticDataRecord& record) {
  if (!in.IsOverrun()) return record;
  WriteTrafficLog("SNP IM: WARNING: Short data event");
  return std::nullopt;
}

// The caller's message is const and reading moves the position, so decoding runs on a copy,
// rewound to its start.
FIMessage AtPayload(const FIMessage& message) {
  FIMessage copy;
  copy.SetBytes(message);
  copy.Rewind();
  return copy;
}

}  // namespace

std::optional<RoboticDataRecord> ReadDataEvent(const FIMessage& message, double circleAdjustment, FIDriver driver) {
  FIMessage in = AtPayload(message);
  RoboticDataRecord record;
  record.m_leadingByte = in.ReadU8();
  record.m_lockState = in.ReadU8();
  record.m_extraWord = in.ReadU16();
  record.m_laserPointerOn = in.ReadU8() == kLaserPointerOn;
  record.m_tiltLevel = in.ReadU8();
  ReadStateBytes(in, driver, record);
  ReadAngles(in, record, circleAdjustment);
  // Tilts are signed: the word 0xFFFFFFFF is one count to the negative side, not four thousand
  // million counts.
  for (double& tilt : record.m_tilts) tilt = static_cast<std::int32_t>(in.ReadU32()) * kRadiansPerCount;
  record.m_slopeDistance = in.ReadU32() * kMetresPerCount;
  record.m_secondDistance = in.ReadU32() * kMetresPerCount;
  // Read as the compact event reads it: below freezing the word is negative, which unsigned would make thousands of
  // degrees.
  record.m_temperature = static_cast<std::int16_t>(in.ReadU16()) / kTenths;
  record.m_pressure = in.ReadU16() / kTenths;
  record.m_locked = record.m_lockState == RoboticDataRecord::kLockedFine;
  return Complete(in, record);
}

std::optional<RoboticDataRecord> ReadCompactDataEvent(const FIMessage& message, double circleAdjustment,
                                                      FIDriver driver) {
  FIMessage in = AtPayload(message);
  RoboticDataRecord record;
  const std::uint8_t packed = in.ReadU8();
  record.m_lockState = (packed >> kPackedLockShift) & kPackedLockMask;
  record.m_laserPointerOn = (packed & kPackedLaserPointer) != 0;
  record.m_tiltLevel = packed & kPackedTiltMask;
  ReadStateBytes(in, driver, record);
  ReadAngles(in, record, circleAdjustment);
  // Sixteen signed bits hold at most 32,767 counts, so a compact tilt reaches about 0.051 rad
  // either way.
  for (double& tilt : record.m_tilts) tilt = static_cast<std::int16_t>(in.ReadU16()) * kRadiansPerCount;
  record.m_slopeDistance = in.ReadU32() * kMetresPerCount;
  // Sixteen bits here against thirty-two in the full event, so this distance cannot exceed 0.65535
  // m.
  record.m_secondDistance = in.ReadU16() * kMetresPerCount;
  record.m_temperature = static_cast<std::int16_t>(in.ReadU16()) / kTenths;
  record.m_locked = record.m_lockState == RoboticDataRecord::kLockedFine;
  return Complete(in, record);
}

bool IsShortEvent(const FIMessage& event, const char* warning) {
  if (!event.IsOverrun()) return false;
  WriteTrafficLog(QString::fromLatin1(warning));
  return true;
}

double ReadPointingDistance(FIMessage& event) {
  (void)event.ReadU8();  // a byte that no driver uses: nothing is lost
  // Read before the shortness test, which looks at what the reads have done. A complete event with
  // a count of 0 still gives 0 m, distinct from unset.
  const double distance = event.ReadU32() * kMetresPerCount;
  return IsShortEvent(event, "SNP IM: WARNING: Short measure-correction event, it gives no distance") ? kUnset
                                                                                                      : distance;
}

bool DiffersFrom(const RoboticDataRecord& record, const RoboticDataRecord& previous) {
  const auto state = [](const RoboticDataRecord& r) {
    return std::array{r.m_lockState,       r.m_tiltLevel,     static_cast<int>(r.m_laserPointerOn),
                      r.m_instrumentState, r.m_requestStatus, r.m_measurementMode,
                      r.m_workingMode,     r.m_targetMode,    r.m_batteryLevel};
  };
  // The flags are not compared with the previous record: a new measurement counts even when it
  // repeats the old one. Fresh idle angles, idle tilt or predictions alone do not count.
  return state(record) != state(previous) || record.m_measurementComplete || record.m_newAngles ||
         record.m_newDistance || record.m_newTilt;
}

}  // namespace instruments
