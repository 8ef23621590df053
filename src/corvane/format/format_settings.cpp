#include "corvane/format/format_settings.h"

#include "corvane/settings/profile_exchange.h"
#include "framework/run_memory.h"

namespace corvane {

void CFormatSettings::LoadSave(bool save) {
  const ProfileExchange profile(save);
  // The decimals that the settings page offers: a damaged profile's 2^31 would have every value written out to them.
  constexpr int kMostLengthDecimals = 6;
  constexpr int kMostAngleDecimals = 2;
  constexpr int kMostAreaDecimals = 4;
  const ProfileSection format = profile.Section("Format");
  format.Exchange("NorthingEasting", m_northingEasting, 0, kMostLengthDecimals);
  format.Exchange("Elevation", m_elevation, 0, kMostLengthDecimals);
  format.Exchange("Distance", m_distance, 0, kMostLengthDecimals);
  format.Exchange("Angle", m_angle, 0, kMostAngleDecimals);
  format.Exchange("LargeArea", m_largeArea, 0, kMostAreaDecimals);
  format.Exchange("SmallArea", m_smallArea, 0, kMostAreaDecimals);
  // The page always gives volumes 3; an older profile's count is kept as far as lengths go.
  format.Exchange("Volume", m_volume, 0, kMostLengthDecimals);
  format.Exchange("StationFormat", m_stationFormat, StationStyle::Hundreds, StationStyle::Plain);
  format.Exchange("UseThousandsSeparators", m_useThousandsSeparators);
}

CFormatSettings& GetFormatSettings() {
  static framework::RunMemory<CFormatSettings> settings;
  return *settings;
}

}  // namespace corvane
