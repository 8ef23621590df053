/*
 * Carries the three Pentax settings between memory, the instrument's section and a binary profile.
 * Load and Save work by key, Write and Read by position alone. Flags travel as integers, and
 * nonzero reads back as true.
 */
#include "instruments/drivers/pentax/pentax_settings.h"

#include <cstdint>

#include "platform/files/bytes.h"

namespace instruments {
namespace {

constexpr auto kAveragingKey = "DistAverage";
constexpr auto kEdmModeKey = "DistMeasMode";
constexpr auto kLeaveCircleKey = "NotToSendReadCircle";

}  // namespace

PentaxSettings PentaxSettings::Load(const InstrumentSection& section) {
  const PentaxSettings defaults;
  PentaxSettings settings;
  settings.m_averaging = section.GetInt(kAveragingKey, defaults.m_averaging);
  settings.m_edmMode = section.GetInt(kEdmModeKey, defaults.m_edmMode);
  // A missing key yields the struct's default, here true, passed as 1.
  settings.m_leaveCircleAlone = section.GetInt(kLeaveCircleKey, defaults.m_leaveCircleAlone) != 0;
  return settings;
}

void PentaxSettings::Save(const InstrumentSection& section) const {
  section.WriteInt(kAveragingKey, m_averaging);
  section.WriteInt(kEdmModeKey, m_edmMode);
  section.WriteInt(kLeaveCircleKey, m_leaveCircleAlone);
}

void PentaxSettings::Write(ByteWriter& out) const {
  // Read must take these three 32-bit values in this same order; int{} gives the list one element
  // type.
  for (const int value : {m_averaging, m_edmMode, int{m_leaveCircleAlone}}) out.Write<std::int32_t>(value);
}

void PentaxSettings::Read(ByteReader& in) {
  m_averaging = in.Read<std::int32_t>();
  m_edmMode = in.Read<std::int32_t>();
  m_leaveCircleAlone = in.Read<std::int32_t>() != 0;
}

}  // namespace instruments
