/*
 * Moves one set of Rangemark settings between memory and two kinds of storage. Load and Save use
 * named entries of an instrument section, so a value is found by its key, whatever its place.
 * Write and Read use a byte sequence without names, thirteen 32-bit integers and then three
 * doubles, where position alone tells the values apart. A new setting therefore needs all four
 * methods, and its place in Write and Read must be the same.
 */
#include "instruments/drivers/rangemark/rangemark_settings.h"

#include <cstdint>

#include "platform/files/bytes.h"

namespace instruments {

// Each fallback comes from a default-constructed object, so the defaults stand only in the
// struct's member initialisers. Numbers are taken as stored, without a range check: an EdmMode2 of
// 9 passes through here, and the general page puts it back to 0 when it opens.
RangemarkSettings RangemarkSettings::Load(const InstrumentSection& section) {
  const RangemarkSettings defaults;
  RangemarkSettings settings;
  settings.m_trackLight = section.GetInt("TrackLight", defaults.m_trackLight);
  settings.m_edmMode2 = section.GetInt("EdmMode2", defaults.m_edmMode2);
  settings.m_prismDRMode2 = section.GetInt("PrismDRMode2", defaults.m_prismDRMode2);
  // Flags are kept as integers, and any value but 0 counts as set. The default true is passed as 1
  // and comes back as true through the same comparison.
  settings.m_turnMotor = section.GetInt("TurnMotor", defaults.m_turnMotor) != 0;
  settings.m_compensator = section.GetInt("Compensator", defaults.m_compensator) != 0;
  settings.m_horzRange = section.GetInt("HorzRange", defaults.m_horzRange);
  settings.m_vertRange = section.GetInt("VertRange", defaults.m_vertRange);
  settings.m_turnStep = section.GetInt("TurnStep", defaults.m_turnStep);
  settings.m_searchAfter1 = section.GetInt("SearchAfter1", defaults.m_searchAfter1);
  settings.m_searchAfter0 = section.GetInt("SearchAfter0", defaults.m_searchAfter0) != 0;
  settings.m_channelNumber = section.GetInt("ChannelNumber", defaults.m_channelNumber);
  settings.m_stationAddress2 = section.GetInt("StationAddress2", defaults.m_stationAddress2);
  settings.m_remoteAddress1 = section.GetInt("RemoteAddress1", defaults.m_remoteAddress1);
  settings.m_standardDeviation = section.GetDouble("StandardDeviation", defaults.m_standardDeviation);
  settings.m_drMinSearchRange = section.GetDouble("DRMinSearchRange", defaults.m_drMinSearchRange);
  settings.m_drMaxSearchRange = section.GetDouble("DRMaxSearchRange", defaults.m_drMaxSearchRange);
  return settings;
}

void RangemarkSettings::Save(const InstrumentSection& section) const {
  section.WriteInt("TrackLight", m_trackLight);
  section.WriteInt("EdmMode2", m_edmMode2);
  section.WriteInt("PrismDRMode2", m_prismDRMode2);
  section.WriteInt("TurnMotor", m_turnMotor);
  section.WriteInt("Compensator", m_compensator);
  section.WriteInt("HorzRange", m_horzRange);
  section.WriteInt("VertRange", m_vertRange);
  section.WriteInt("TurnStep", m_turnStep);
  section.WriteInt("SearchAfter1", m_searchAfter1);
  section.WriteInt("SearchAfter0", m_searchAfter0);
  section.WriteInt("ChannelNumber", m_channelNumber);
  section.WriteInt("StationAddress2", m_stationAddress2);
  section.WriteInt("RemoteAddress1", m_remoteAddress1);
  section.WriteDouble("StandardDeviation", m_standardDeviation);
  section.WriteDouble("DRMinSearchRange", m_drMinSearchRange);
  section.WriteDouble("DRMaxSearchRange", m_drMaxSearchRange);
}

// The order here is the stored format. Swapping two integers would still read without an error,
// but into the wrong fields.
void RangemarkSettings::Write(ByteWriter& out) const {
  for (const int value : {m_trackLight, m_edmMode2, m_prismDRMode2, static_cast<int>(m_turnMotor),
                          static_cast<int>(m_compensator), m_horzRange, m_vertRange, m_turnStep, m_searchAfter1,
                          static_cast<int>(m_searchAfter0), m_channelNumber, m_stationAddress2, m_remoteAddress1}) {
    // The fixed width keeps the format independent of the size of int, and flags go out as 0 or 1.
    out.Write<std::int32_t>(value);
  }
  for (const double value : {m_standardDeviation, m_drMinSearchRange, m_drMaxSearchRange}) out.Write<double>(value);
}

// Must mirror Write value for value, flags included: reading one as a narrower type would shift
// everything after it.
void RangemarkSettings::Read(ByteReader& in) {
  m_trackLight = in.Read<std::int32_t>();
  m_edmMode2 = in.Read<std::int32_t>();
  m_prismDRMode2 = in.Read<std::int32_t>();
  m_turnMotor = in.Read<std::int32_t>() != 0;
  m_compensator = in.Read<std::int32_t>() != 0;
  m_horzRange = in.Read<std::int32_t>();
  m_vertRange = in.Read<std::int32_t>();
  m_turnStep = in.Read<std::int32_t>();
  m_searchAfter1 = in.Read<std::int32_t>();
  m_searchAfter0 = in.Read<std::int32_t>() != 0;
  m_channelNumber = in.Read<std::int32_t>();
  m_stationAddress2 = in.Read<std::int32_t>();
  m_remoteAddress1 = in.Read<std::int32_t>();
  m_standardDeviation = in.Read<double>();
  m_drMinSearchRange = in.Read<double>();
  m_drMaxSearchRange = in.Read<double>();
}

}  // namespace instruments
