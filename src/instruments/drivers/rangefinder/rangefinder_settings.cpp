/*
 * Carries the rangefinder settings between memory, the instrument's section and a binary profile.
 * Load and Save use one key for each value, so a missing key costs only that value, which takes
 * its default. Write and Read rely on position alone and must change together. Both ways out round
 * the declination as the page shows it, leaving the member itself untouched.
 */
#include "instruments/drivers/rangefinder/rangefinder_settings.h"

#include <cstdint>

#include "instruments/value_format.h"
#include "platform/files/bytes.h"

namespace instruments {
namespace {

constexpr auto kRejectDistanceKey = "RejectWithoutSlopeDistance";
constexpr auto kRejectZenithKey = "RejectWithoutZenith";
constexpr auto kRejectHorizontalKey = "RejectWithoutHorizAngle";
constexpr auto kUseDeclinationKey = "MagneticDeclination";
constexpr auto kDeclinationKey = "MagneticDeclinationValue";
constexpr auto kAutoTriggerKey = "AutoTrigger";

}  // namespace

RangefinderSettings RangefinderSettings::Load(const InstrumentSection& section) {
  const RangefinderSettings defaults;
  RangefinderSettings settings;
  settings.m_rejectWithoutDistance = section.GetInt(kRejectDistanceKey, defaults.m_rejectWithoutDistance) != 0;
  settings.m_rejectWithoutZenith = section.GetInt(kRejectZenithKey, defaults.m_rejectWithoutZenith) != 0;
  settings.m_rejectWithoutHorizontalAngle =
      section.GetInt(kRejectHorizontalKey, defaults.m_rejectWithoutHorizontalAngle) != 0;
  settings.m_useDeclination = section.GetInt(kUseDeclinationKey, defaults.m_useDeclination) != 0;
  // No unit is stored with the number: GetMagneticDeclination reads it by the library's current
  // angle unit, so 10 in gons becomes 9 degrees.
  settings.m_declination = section.GetDouble(kDeclinationKey, defaults.m_declination);
  settings.m_autoTrigger = section.GetInt(kAutoTriggerKey, defaults.m_autoTrigger) != 0;
  return settings;
}

void RangefinderSettings::Save(const InstrumentSection& section) const {
  section.WriteInt(kRejectDistanceKey, m_rejectWithoutDistance);
  section.WriteInt(kRejectZenithKey, m_rejectWithoutZenith);
  section.WriteInt(kRejectHorizontalKey, m_rejectWithoutHorizontalAngle);
  section.WriteInt(kUseDeclinationKey, m_useDeclination);
  section.WriteDouble(kDeclinationKey, RoundAngleForDisplay(m_declination));
  section.WriteInt(kAutoTriggerKey, m_autoTrigger);
}

void RangefinderSettings::Write(ByteWriter& out) const {
  // The profile holds four 32-bit flags, the declination as a double, then the trigger flag. A
  // change to this order needs a new profile version, or older profiles would be misread.
  for (const bool flag :
       {m_rejectWithoutDistance, m_rejectWithoutZenith, m_rejectWithoutHorizontalAngle, m_useDeclination}) {
    out.Write<std::int32_t>(flag);
  }
  out.Write<double>(RoundAngleForDisplay(m_declination));
  out.Write<std::int32_t>(m_autoTrigger);
}

// Doesn't test the reader itself; CLaserRangefinder::ReadProfile fills a copy, and stores it only
// if the reader is still Ok afterwards.
void RangefinderSettings::Read(ByteReader& in) {
  m_rejectWithoutDistance = in.Read<std::int32_t>() != 0;
  m_rejectWithoutZenith = in.Read<std::int32_t>() != 0;
  m_rejectWithoutHorizontalAngle = in.Read<std::int32_t>() != 0;
  m_useDeclination = in.Read<std::int32_t>() != 0;
  m_declination = in.Read<double>();
  m_autoTrigger = in.Read<std::int32_t>() != 0;
}

}  // namespace instruments
