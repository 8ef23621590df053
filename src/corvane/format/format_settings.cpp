#include "corvane/format/format_settings.h"

#include "corvane/settings/profile_exchange.h"
#include "framework/run_memory.h"

namespace corvane {

void CFormatSettings::LoadSave(bool save) {
  const ProfileExchange profile(save);
  const ProfileSection format = profile.Section("Format");
  format.Exchange("NorthingEasting", m_northingEasting);
  format.Exchange("Elevation", m_elevation);
  format.Exchange("Distance", m_distance);
  format.Exchange("Angle", m_angle);
  format.Exchange("LargeArea", m_largeArea);
  format.Exchange("SmallArea", m_smallArea);
  format.Exchange("Volume", m_volume);
  format.Exchange("StationFormat", m_stationFormat);
  format.Exchange("UseThousandsSeparators", m_useThousandsSeparators);
}

CFormatSettings& GetFormatSettings() {
  static framework::RunMemory<CFormatSettings> settings;
  return *settings;
}

}  // namespace corvane
