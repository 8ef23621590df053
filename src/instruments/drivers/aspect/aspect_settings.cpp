#include "instruments/drivers/aspect/aspect_settings.h"

#include <cstdint>

#include "platform/files/bytes.h"

namespace instruments {
namespace {

constexpr auto kDistAverageKey = "DistAverage";
constexpr auto kDistMeasModeKey = "DistMeasMode";
constexpr auto kTargetKey = "Target";
constexpr auto kSendStakeoutKey = "Send Stakeout";
constexpr auto kLumiGuideKey = "LumiGuide";
constexpr auto kShotAverageKey = "ShotAverage";
constexpr auto kEdmModeKey = "EdmMode";
constexpr auto kTurnMotorKey = "TurnMotor";

}  // namespace

Aspect4Settings Aspect4Settings::Load(const InstrumentSection& section) {
  const Aspect4Settings defaults;
  Aspect4Settings settings;
  settings.m_distAverage = section.GetInt(kDistAverageKey, defaults.m_distAverage);
  settings.m_distMeasMode = section.GetInt(kDistMeasModeKey, defaults.m_distMeasMode);
  settings.m_target = section.GetInt(kTargetKey, defaults.m_target);
  settings.m_sendStakeout = section.GetInt(kSendStakeoutKey, defaults.m_sendStakeout) != 0;
  settings.m_lumiGuide = section.GetInt(kLumiGuideKey, defaults.m_lumiGuide) != 0;
  settings.m_shotAverage = section.GetInt(kShotAverageKey, defaults.m_shotAverage);
  return settings;
}

void Aspect4Settings::Save(const InstrumentSection& section) const {
  section.WriteInt(kDistAverageKey, m_distAverage);
  section.WriteInt(kDistMeasModeKey, m_distMeasMode);
  section.WriteInt(kTargetKey, m_target);
  section.WriteInt(kSendStakeoutKey, m_sendStakeout);
  section.WriteInt(kLumiGuideKey, m_lumiGuide);
  section.WriteInt(kShotAverageKey, m_shotAverage);
}

void Aspect4Settings::Write(ByteWriter& out) const {
  for (const int value : {m_distAverage, m_distMeasMode, m_target, static_cast<int>(m_sendStakeout),
                          static_cast<int>(m_lumiGuide), m_shotAverage}) {
    out.Write<std::int32_t>(value);
  }
}

void Aspect4Settings::Read(ByteReader& in) {
  m_distAverage = in.Read<std::int32_t>();
  m_distMeasMode = in.Read<std::int32_t>();
  m_target = in.Read<std::int32_t>();
  m_sendStakeout = in.Read<std::int32_t>() != 0;
  m_lumiGuide = in.Read<std::int32_t>() != 0;
  m_shotAverage = in.Read<std::int32_t>();
}

Aspect10Settings Aspect10Settings::Load(const InstrumentSection& section) {
  const Aspect10Settings defaults;
  Aspect10Settings settings;
  settings.m_edmMode = section.GetInt(kEdmModeKey, defaults.m_edmMode);
  settings.m_turnMotor = section.GetInt(kTurnMotorKey, defaults.m_turnMotor) != 0;
  return settings;
}

void Aspect10Settings::Save(const InstrumentSection& section) const {
  section.WriteInt(kEdmModeKey, m_edmMode);
  section.WriteInt(kTurnMotorKey, m_turnMotor);
}

void Aspect10Settings::Write(ByteWriter& out) const {
  out.Write<std::int32_t>(m_edmMode);
  out.Write<std::int32_t>(m_turnMotor);
}

void Aspect10Settings::Read(ByteReader& in) {
  m_edmMode = in.Read<std::int32_t>();
  m_turnMotor = in.Read<std::int32_t>() != 0;
}

}  // namespace instruments
