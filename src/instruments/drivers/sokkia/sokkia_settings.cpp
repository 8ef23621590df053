/*
 * Carries the Sokkia settings to and from two stores: the instrument's section, where Load and
 * Save find each value by its key, and the profile block, where Write and Read go by position
 * alone.
 */
#include "instruments/drivers/sokkia/sokkia_settings.h"

#include <cstdint>

#include "platform/files/bytes.h"

namespace instruments {
namespace {

// Load and Save share these keys; changing one leaves values already stored under the old name
// unread.
constexpr auto kMotorsKey = "EnableMotors";
constexpr auto kEdmModeKey = "SokkiaEdmMode";
constexpr auto kUpdateRateKey = "UpdateRate";
constexpr auto kHorizontalSpeedKey = "HorzSpeed";
constexpr auto kVerticalSpeedKey = "VertSpeed";
constexpr auto kLeaveCircleKey = "NotToSendReadCircle";

}  // namespace

SokkiaSettings SokkiaSettings::Load(const InstrumentSection& section) {
  const SokkiaSettings defaults;
  SokkiaSettings settings;
  settings.m_motors = section.GetChoice(kMotorsKey, defaults.m_motors);
  settings.m_edmMode = section.GetInt(kEdmModeKey, defaults.m_edmMode);
  settings.m_updateRateSeconds = section.GetInt(kUpdateRateKey, defaults.m_updateRateSeconds);
  settings.m_horizontalSpeed = section.GetInt(kHorizontalSpeedKey, defaults.m_horizontalSpeed);
  settings.m_verticalSpeed = section.GetInt(kVerticalSpeedKey, defaults.m_verticalSpeed);
  // Stored as an integer: anything but 0 reads as true, and Save writes 0 or 1.
  settings.m_leaveCircleAlone = section.GetInt(kLeaveCircleKey, defaults.m_leaveCircleAlone) != 0;
  return settings;
}

void SokkiaSettings::Save(const InstrumentSection& section) const {
  section.WriteChoice(kMotorsKey, m_motors);
  section.WriteInt(kEdmModeKey, m_edmMode);
  section.WriteInt(kUpdateRateKey, m_updateRateSeconds);
  section.WriteInt(kHorizontalSpeedKey, m_horizontalSpeed);
  section.WriteInt(kVerticalSpeedKey, m_verticalSpeed);
  section.WriteInt(kLeaveCircleKey, m_leaveCircleAlone);
}

void SokkiaSettings::Write(ByteWriter& out) const {
  // The order is the format: Read takes the same five 32-bit integers in this sequence.
  // m_leaveCircleAlone is not among them.
  for (const int value :
       {static_cast<int>(m_motors), m_edmMode, m_updateRateSeconds, m_horizontalSpeed, m_verticalSpeed}) {
    out.Write<std::int32_t>(value);
  }
}

void SokkiaSettings::Read(ByteReader& in) {
  // The enum's numbers are stored as they are, 2 for Off, so renumbering SokkiaMotors would change
  // what existing profiles mean.
  m_motors = static_cast<SokkiaMotors>(in.Read<std::int32_t>());
  m_edmMode = in.Read<std::int32_t>();
  m_updateRateSeconds = in.Read<std::int32_t>();
  m_horizontalSpeed = in.Read<std::int32_t>();
  m_verticalSpeed = in.Read<std::int32_t>();
}

}  // namespace instruments
