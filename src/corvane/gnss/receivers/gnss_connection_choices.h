#pragma once

#include <QString>

#include "corvane/gnss/receivers/gnss_networks_manager.h"
#include "rtk/records/survey_settings.h"

namespace corvane {

/// What the surveyor chose for the correction links in this run; not stored. User-interface thread only.
struct GnssConnectionChoices {
  /// The network last used by a network rover, and by a network base.
  QString lastRoverNetwork;
  QString lastBaseNetwork;
  /// Whether the NTRIP service last used on a caster is to be used again.
  bool useLastService = false;
};

[[nodiscard]] GnssConnectionChoices& GetGnssConnectionChoices();

/// The kinds of GNSS work for which the connection prompt chooses a receiver and its corrections.
enum class GnssConnectionKind : int {
  Any = 0,
  RtkSurvey = 1,
  RoverForJobBase = 2,
  Base = 3,
  PostProcessed = 4,
};

/// The station index that a rover on a network leaves unused.
inline constexpr int kNetworkStationIndex = 29;

/// The link settings that a network gives a receiver: its address and login, and its role and format by mode. A plain
/// stream takes the format that the receiver finds compatible with the network's.
void FillNetworkSurveySettings(const CGnssNetworkData& network, CSurveySettingsBlock& block,
                               CorrectionFormat compatibleFormat);
/// The same for a backup link, which only ever is a rover.
void FillBackupNetworkSettings(const CGnssNetworkData& network, CSurveySettingsBlock& block,
                               CorrectionFormat compatibleFormat);

}  // namespace corvane
