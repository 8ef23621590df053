/*
 * Moves six whole numbers between the settings struct and two stores: named entries in an
 * instrument section, and a plain run of 32-bit values in a byte stream. Load and Save have to
 * agree on the key of each member, Write and Read on the order, since the stream carries no names.
 * Values pass through as they are found; the settings pages bring some of them into range.
 */
#include "instruments/drivers/sokkia_robotic/sokkia_robotic_settings.h"

#include <cstdint>

#include "platform/files/bytes.h"

namespace instruments {
namespace {

constexpr auto kEdmModeKey = "SokkiaRoboticEdmMode";
constexpr auto kDcConnectKey = "SokkiaRoboticDcConnect";
constexpr auto kTurnSpeedKey = "TurnSpeed";
constexpr auto kSearchMethodKey = "SearchMethod";
constexpr auto kHorizontalRangeKey = "HorizSearchRange";
constexpr auto kVerticalRangeKey = "VertSearchRange";

}  // namespace

SokkiaRoboticSettings SokkiaRoboticSettings::Load(const InstrumentSection& section) {
  // Supplies the fallback for each key, so the member initialisers in the header stay the one
  // place for defaults: without a TurnSpeed entry the speed is 16.
  const SokkiaRoboticSettings defaults;
  SokkiaRoboticSettings settings;
  settings.m_edmMode = section.GetInt(kEdmModeKey, defaults.m_edmMode);
  settings.m_dcConnect = section.GetInt(kDcConnectKey, defaults.m_dcConnect);
  settings.m_turnSpeed = section.GetInt(kTurnSpeedKey, defaults.m_turnSpeed);
  settings.m_searchMethod = section.GetInt(kSearchMethodKey, defaults.m_searchMethod);
  settings.m_horizontalRangeDegrees = section.GetInt(kHorizontalRangeKey, defaults.m_horizontalRangeDegrees);
  settings.m_verticalRangeDegrees = section.GetInt(kVerticalRangeKey, defaults.m_verticalRangeDegrees);
  return settings;
}

void SokkiaRoboticSettings::Save(const InstrumentSection& section) const {
  section.WriteInt(kEdmModeKey, m_edmMode);
  section.WriteInt(kDcConnectKey, m_dcConnect);
  section.WriteInt(kTurnSpeedKey, m_turnSpeed);
  section.WriteInt(kSearchMethodKey, m_searchMethod);
  section.WriteInt(kHorizontalRangeKey, m_horizontalRangeDegrees);
  section.WriteInt(kVerticalRangeKey, m_verticalRangeDegrees);
}

void SokkiaRoboticSettings::Write(ByteWriter& out) const {
  // Six values of four bytes, 24 in all, with no version ahead of them: a member added or moved
  // here changes the layout that Read expects.
  for (const int value :
       {m_edmMode, m_dcConnect, m_turnSpeed, m_searchMethod, m_horizontalRangeDegrees, m_verticalRangeDegrees}) {
    out.Write<std::int32_t>(value);
  }
}

void SokkiaRoboticSettings::Read(ByteReader& in) {
  for (int* value :
       {&m_edmMode, &m_dcConnect, &m_turnSpeed, &m_searchMethod, &m_horizontalRangeDegrees, &m_verticalRangeDegrees}) {
    *value = in.Read<std::int32_t>();
  }
}

}  // namespace instruments
