#include "rtk/drivers/demo/demo_receiver.h"

#include <array>
#include <cmath>
#include <numbers>

#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "rtk/datalink/data_modem.h"
#include "rtk/datalink/radio_modems.h"

namespace rtk {
namespace {

constexpr TextId kBrandName{1091};
constexpr TextId kGenericLinkName{15241};
/// A device set up by hand serves a base or a rover; the network set-ups want a link that the library controls.
constexpr unsigned kBaseAndRover = 0x1 | 0x2;

constexpr double kLatitudeDegrees = 52;
constexpr double kLongitudeDegrees = 5;
constexpr double kHeightMetres = 50;
// A plausible autonomous fix: PDOP squared is HDOP squared plus VDOP squared.
constexpr double kHorizontalDilution = 0.9;
constexpr double kVerticalDilution = 1.2;
constexpr double kPositionDilution = 1.5;
constexpr double kHorizontalPrecisionMetres = 3;
constexpr double kVerticalPrecisionMetres = 5;

/// A GPS satellite of the simulated sky, placed as a sky plot shows it.
struct SimulatedSatellite {
  int number;
  double azimuthDegrees;  ///< Clockwise from north.
  double elevationDegrees;
  double signalDbHz;
};

/// Eight satellites spread over the sky, every one used in the fix.
constexpr std::array kSky{
    SimulatedSatellite{2, 40, 65, 47},   SimulatedSatellite{5, 95, 30, 42},   SimulatedSatellite{12, 150, 48, 45},
    SimulatedSatellite{15, 205, 22, 39}, SimulatedSatellite{18, 260, 55, 46}, SimulatedSatellite{21, 310, 15, 36},
    SimulatedSatellite{25, 350, 38, 43}, SimulatedSatellite{29, 120, 78, 49},
};
constexpr int kSatellitesInView = static_cast<int>(kSky.size());

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

/// A bearing clockwise from north, in degrees, as the records hold directions: counter-clockwise from east.
double DirectionFromAzimuth(double degrees) {
  const double angle = std::fmod(std::numbers::pi / 2 - degrees * kRadiansPerDegree, 2 * std::numbers::pi);
  return angle < 0 ? angle + 2 * std::numbers::pi : angle;
}

}  // namespace

CDemoReceiver::CDemoReceiver(const QString& name) : CRtkReceiver(name) {
  SetInstBrand(kBrand);
  SetInstModel(kModel);
  SetModelNames({GetInstBrandName()});
}

QString CDemoReceiver::GetInstBrandName() const {
  return LoadResourceString(kBrandName);
}

// It has one model, named as the brand.
QString CDemoReceiver::GetInstModelName() const {
  return GetInstBrandName();
}

// It reports the capabilities it is registered with: the basic ones and the extended bit.
std::uint32_t CDemoReceiver::GetCaps(rtkReceiverCaps query) const {
  return query == rtkReceiverCaps::NeedsNoPort || query == rtkReceiverCaps::ExtendedCapabilities ? 1 : 0;
}

rtkReceiverError CDemoReceiver::CheckAndCorrectRxSettings(int& /*value*/) {
  return rtkReceiverError::Ok;
}

rtkReceiverError CDemoReceiver::GetReceiverInfo(CRtkReceiverInfo& info) {
  info.InitData();
  info.m_serialNumber = GetSerialNumber();
  info.m_capabilities = GetStoredCapabilities();
  info.m_filled = true;
  return rtkReceiverError::Ok;
}

int CDemoReceiver::GetDefaultModem(rtkSetupType /*setupType*/) const {
  return CGenericModem::kType;
}

void CDemoReceiver::FillModemTypeList(std::vector<CRtkOptionPair>& types) const {
  types = {{LoadResourceString(kGenericLinkName), QString::number(CGenericModem::kType)}};
}

unsigned CDemoReceiver::GetModemCaps(int type) const {
  return type == CGenericModem::kType ? kBaseAndRover : 0;
}

rtkReceiverError CDemoReceiver::OpenPort(bool /*quiet*/) {
  m_open = true;
  return rtkReceiverError::Ok;
}

rtkReceiverError CDemoReceiver::CloseCom() {
  m_open = false;
  return rtkReceiverError::Ok;
}

LatLngHt CDemoReceiver::SimulatedPosition() {
  return {DegreesToRadians(kLatitudeDegrees), DegreesToRadians(kLongitudeDegrees), kHeightMetres};
}

void CDemoReceiver::FillPosition(CRtkPositionOutputData& position) const {
  position.InitData();
  position.m_error = rtkReceiverError::Ok;
  position.m_timeStamp = GetTickCountNoWrap();
  position.m_position = SimulatedPosition();
  position.m_hdop = kHorizontalDilution;
  position.m_vdop = kVerticalDilution;
  position.m_pdop = kPositionDilution;
  position.m_horizontalPrecision = kHorizontalPrecisionMetres;
  position.m_verticalPrecision = kVerticalPrecisionMetres;
  position.m_satellitesUsed = kSatellitesInView;
  position.m_satellitesTracked = kSatellitesInView;
  position.m_solutionType = SolutionType::Autonomous;
}

rtkReceiverError CDemoReceiver::ReturnGpsPosition(CRtkPositionOutputData& position) {
  FillPosition(position);
  return rtkReceiverError::Ok;
}

rtkReceiverError CDemoReceiver::ReturnReceiverStatus(CRtkStatusOutputData& status) {
  status.InitData();
  FillPosition(status);
  return rtkReceiverError::Ok;
}

rtkReceiverError CDemoReceiver::ReturnSatInfo(CRtkSvOutputData& satellites) {
  satellites = {};
  for (const SimulatedSatellite& simulated : kSky) {
    CSvInfo satellite;
    satellite.m_number = simulated.number;
    satellite.m_system = rtkSvSystem::Gps;
    satellite.m_direction = DirectionFromAzimuth(simulated.azimuthDegrees);
    satellite.m_zenithDistance = (90 - simulated.elevationDegrees) * kRadiansPerDegree;
    satellite.m_signal = simulated.signalDbHz;
    satellite.m_used = true;
    satellites.AddSatellite(satellite);
  }
  satellites.m_satelliteCount = kSatellitesInView;
  satellites.m_satellitesUsed = kSatellitesInView;
  satellites.m_error = rtkReceiverError::Ok;
  return rtkReceiverError::Ok;
}

rtkReceiverError CDemoReceiver::ReturnPostProcessStatus(CRtkStatusOutputData& status) {
  // It logs nothing, and has no battery or memory to report.
  status.InitData();
  FillPosition(status);
  return rtkReceiverError::Ok;
}

rtkReceiverError CDemoReceiver::StartDataCollection(CRtkInputData /*input*/) {
  return rtkReceiverError::Ok;
}

rtkReceiverError CDemoReceiver::StopDataCollection(CRtkRawOutputData& /*raw*/, CRtkPositionOutputData& position) {
  FillPosition(position);
  return rtkReceiverError::Ok;
}

}  // namespace rtk
