#pragma once

#include "corvane/settings/coordinate_display_order.h"

namespace corvane {

enum class StationStyle {
  Hundreds = 0,   ///< 12+34.567
  Thousands = 1,  ///< 1+234.567
  Plain = 2,      ///< 1234.567
};

/// How many decimals each kind of value shows, how stations are written and whether digits are grouped.
/// The formatters read it at every call, so a change shows at once.
struct CFormatSettings {
  /// Writes the settings to the profile, or reads those that the profile holds.
  void LoadSave(bool save);

  int m_northingEasting = 3;
  int m_elevation = 3;
  int m_distance = 3;  ///< Also offsets, percentages and stations.
  int m_angle = 0;     ///< Decimals of the seconds; grads show four more.
  int m_largeArea = 3;
  int m_smallArea = 3;
  int m_volume = 3;
  StationStyle m_stationFormat = StationStyle::Hundreds;
  bool m_useThousandsSeparators = true;
};

[[nodiscard]] CFormatSettings& GetFormatSettings();

}  // namespace corvane
