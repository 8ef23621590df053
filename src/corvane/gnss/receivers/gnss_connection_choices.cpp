/*
 * Translates a stored network into the link fields of a survey settings block, and holds the
 * connection choices of the run. Both fill functions copy the address and login whatever the mode,
 * then let the mode pick one of three roles: stream rover, caster rover or base. Fields that a
 * role does not set keep what the caller's block already held.
 */
#include "corvane/gnss/receivers/gnss_connection_choices.h"

namespace corvane {
namespace {

constexpr int kBaseGpsMode = 1;
constexpr int kStreamRoverGpsMode = 2;
constexpr int kNetworkRoverGpsMode = 6;

void TakeLink(const CGnssNetworkData& network, CSurveySettingsBlock& block) {
  block.m_linkText = network.m_address;
  block.m_linkValue = network.m_port;
  block.m_casterUser = network.m_userName;
  block.m_casterPassword = network.m_password;
}

// The only role that uses the caller's compatible format; a caster rover is set to Automatic, and
// a base leaves the format alone.
void SetStreamRover(CSurveySettingsBlock& block, CorrectionFormat compatibleFormat) {
  block.m_setupType = rtkSetupType::NetworkRover;
  block.m_gpsMode = kStreamRoverGpsMode;
  block.m_sendRoverGga = true;
  block.m_roverOptions = 0;
  block.m_correctionFormat = compatibleFormat;
}

// Leaves m_sendRoverGga as it was in the block, whereas the other two roles each set it.
void SetCasterRover(CSurveySettingsBlock& block) {
  block.m_setupType = rtkSetupType::NetworkRover;
  block.m_gpsMode = kNetworkRoverGpsMode;
  block.m_roverOptions = 0;
  block.m_correctionFormat = CorrectionFormat::Automatic;
}

void SetBase(CSurveySettingsBlock& block, int baseNetworkMode) {
  block.m_setupType = rtkSetupType::NetworkBase;
  block.m_gpsMode = kBaseGpsMode;
  block.m_baseNetworkMode = baseNetworkMode;
  block.m_sendRoverGga = false;
  block.m_roverOptions = 0;
}

void ClearStationIndex(CSurveySettingsBlock& block) {
  block.m_useStationIndex = false;
  block.m_stationIndex = kNetworkStationIndex;
}

}  // namespace

// Created at the first call and shared by every later one, so a change made through the reference
// is seen by all callers.
GnssConnectionChoices& GetGnssConnectionChoices() {
  static GnssConnectionChoices choices;
  return choices;
}

void FillNetworkSurveySettings(const CGnssNetworkData& network, CSurveySettingsBlock& block,
                               CorrectionFormat compatibleFormat) {
  TakeLink(network, block);
  switch (network.m_mode) {
    case GnssNetworkMode::RoverStream:
      SetStreamRover(block, compatibleFormat);
      ClearStationIndex(block);
      break;
    case GnssNetworkMode::BasePortOnly:
    case GnssNetworkMode::BaseAddress:
      SetBase(block, BaseNetworkModeOf(network.m_mode));
      break;
    case GnssNetworkMode::BaseMountPoint:
    case GnssNetworkMode::ServiceBase:
      SetBase(block, BaseNetworkModeOf(network.m_mode));
      // Only these two base modes carry a mount point over; the other base modes leave the block's
      // earlier one in place.
      block.m_casterBaseMountPoint = network.m_mountPoint;
      break;
    case GnssNetworkMode::RoverDetect:
    case GnssNetworkMode::RoverCaster:
    case GnssNetworkMode::ServiceRover:
      SetCasterRover(block);
      ClearStationIndex(block);
      break;
  }
}

void FillBackupNetworkSettings(const CGnssNetworkData& network, CSurveySettingsBlock& block,
                               CorrectionFormat compatibleFormat) {
  // Done before the mode is looked at, so the station index is cleared even for a mode that sets
  // no role below.
  ClearStationIndex(block);
  TakeLink(network, block);
  switch (network.m_mode) {
    case GnssNetworkMode::RoverDetect:
    case GnssNetworkMode::RoverCaster:
      SetCasterRover(block);
      break;
    case GnssNetworkMode::RoverStream:
      SetStreamRover(block, compatibleFormat);
      break;
    default:
      break;
  }
}

}  // namespace corvane
