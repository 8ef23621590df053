/*
 * Keeps the Nikon settings in two stores. In the instrument section each value is found by its
 * key, so the order of calls is free. In the binary profile only position identifies a value, so
 * writing and reading must follow the same order.
 */
#include "instruments/drivers/nikon/nikon_settings.h"

#include <cstdint>

#include "platform/files/bytes.h"

namespace instruments {
namespace {

constexpr auto kAverageKey = "DistAverage";
constexpr auto kEdmModeKey = "DistMeasMode";
constexpr auto kGuideLightKey = "LumiGuide";
constexpr auto kTargetKey = "Target";
constexpr auto kStakeoutKey = "Send Stakeout";
constexpr auto kShotAverageKey = "ShotAverage";

// A profile below version 2 holds four values, version 2 five and version 3 six.
constexpr int kFirstVersionWithStakeout = 2;
constexpr int kFirstVersionWithShotAverage = 3;

}  // namespace

NikonSettings NikonSettings::Load(const InstrumentSection& section) {
  // The member initialisers supply the fallback for each key, so defaults are changed there.
  const NikonSettings defaults;
  NikonSettings settings;
  settings.m_averageDistances = section.GetInt(kAverageKey, defaults.m_averageDistances) != 0;
  settings.m_edmMode = section.GetInt(kEdmModeKey, defaults.m_edmMode);
  settings.m_guideLight = section.GetInt(kGuideLightKey, defaults.m_guideLight) != 0;
  settings.m_target = section.GetChoice(kTargetKey, defaults.m_target);
  settings.m_sendStakeout = section.GetInt(kStakeoutKey, defaults.m_sendStakeout) != 0;
  settings.m_shotAverage = section.GetInt(kShotAverageKey, defaults.m_shotAverage);
  return settings;
}

void NikonSettings::Save(const InstrumentSection& section) const {
  section.WriteInt(kAverageKey, m_averageDistances);
  section.WriteInt(kEdmModeKey, m_edmMode);
  section.WriteInt(kGuideLightKey, m_guideLight);
  section.WriteChoice(kTargetKey, m_target);
  section.WriteInt(kStakeoutKey, m_sendStakeout);
  section.WriteInt(kShotAverageKey, m_shotAverage);
}

void NikonSettings::Write(ByteWriter& out) const {
  // Six 32-bit values, flags as 0 or 1. No version is written here: the caller of Read has to
  // supply it.
  for (const int value : {int{m_averageDistances}, m_edmMode, int{m_guideLight}, static_cast<int>(m_target),
                          int{m_sendStakeout}, m_shotAverage}) {
    out.Write<std::int32_t>(value);
  }
}

void NikonSettings::Read(ByteReader& in, int version) {
  m_averageDistances = in.Read<std::int32_t>() != 0;
  m_edmMode = in.Read<std::int32_t>();
  m_guideLight = in.Read<std::int32_t>() != 0;
  m_target = static_cast<NikonTarget>(in.Read<std::int32_t>());
  // Without these checks an older profile's reader would run past its last setting.
  if (version >= kFirstVersionWithStakeout) m_sendStakeout = in.Read<std::int32_t>() != 0;
  if (version >= kFirstVersionWithShotAverage) m_shotAverage = in.Read<std::int32_t>();
}

}  // namespace instruments
