#include "rtk/drivers/demo/demo_receiver.h"

#include <array>
#include <cmath>
#include <mutex>
#include <numbers>
#include <optional>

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

// A fixed solution over a baseline of half a kilometre, as a good radio link gives it.
constexpr double kFixedHorizontalPrecisionMetres = 0.010;
constexpr double kFixedVerticalPrecisionMetres = 0.020;
constexpr double kHeardCorrectionAgeSeconds = 1;
constexpr int kHeardLinkQualityPercent = 100;
/// The simulated base's mark from the rover's: north, east and up, in metres.
constexpr double kBaseNorthMetres = 300;
constexpr double kBaseEastMetres = 400;
constexpr double kBaseUpMetres = -1.25;
constexpr double kBaseAntennaHeightMetres = 2;
// GRS 80, for turning metres into angles.
constexpr double kSemiMajorAxisMetres = 6'378'137;
constexpr double kEccentricitySquared = 0.00669438002290;

/// The place that far north, east and up of `from`, in metres, through the radii of curvature at `from`: good to a
/// few centimetres over half a kilometre, which is all a simulation needs.
LatLngHt Moved(const LatLngHt& from, double north, double east, double up) {
  const double sine = std::sin(from.latitude);
  const double w = std::sqrt(1 - kEccentricitySquared * sine * sine);
  const double primeVertical = kSemiMajorAxisMetres / w;
  const double meridian = kSemiMajorAxisMetres * (1 - kEccentricitySquared) / (w * w * w);
  return {from.latitude + north / meridian, from.longitude + east / (primeVertical * std::cos(from.latitude)),
          from.height + up};
}

/// The base that simulated rovers hear: where a simulated receiver was last set up as one.
struct SimulatedAir {
  std::mutex lock;
  std::optional<LatLngHt> base;
  CAntenna antenna;
};

CAntenna DefaultBaseAntenna() {
  CAntenna antenna;
  antenna.SetUnknownAntenna(kBaseAntennaHeightMetres);
  return antenna;
}

/// Where the simulated base broadcasts from before a simulated receiver is set up as a base: at its antenna.
LatLngHt DefaultBasePosition() {
  const LatLngHt mark = Moved(CDemoReceiver::SimulatedPosition(), kBaseNorthMetres, kBaseEastMetres, kBaseUpMetres);
  // An antenna of unknown make is measured to the point it broadcasts from.
  return {mark.latitude, mark.longitude, mark.height + kBaseAntennaHeightMetres};
}

SimulatedAir& Air() {
  static SimulatedAir air;
  return air;
}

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

rtkReceiverError CDemoReceiver::GetCorrectionFormatList(std::vector<CorrectionFormat>& formats) {
  formats = {CorrectionFormat::Rtcm30};
  return rtkReceiverError::Ok;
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
  // The antenna stays where it was put up over the simulated mark, as a rover's does while the surveyor types a new
  // height: the mark reported then lies the new height below it, and moves.
  if (const double told = AntennaHeightApc(GetReceiverAntenna()); IsSet(told)) {
    double unset = kUnset;
    m_antennaAboveMark.compare_exchange_strong(unset, told);
    position.m_position.height += m_antennaAboveMark.load() - told;
  }
  position.m_hdop = kHorizontalDilution;
  position.m_vdop = kVerticalDilution;
  position.m_pdop = kPositionDilution;
  position.m_horizontalPrecision = kHorizontalPrecisionMetres;
  position.m_verticalPrecision = kVerticalPrecisionMetres;
  position.m_satellitesUsed = kSatellitesInView;
  position.m_satellitesTracked = kSatellitesInView;
  position.m_solutionType = SolutionType::Autonomous;
}

LatLngHt CDemoReceiver::HeardBasePosition() {
  SimulatedAir& air = Air();
  const std::scoped_lock lock(air.lock);
  return air.base.value_or(DefaultBasePosition());
}

CAntenna CDemoReceiver::HeardBaseAntenna() {
  SimulatedAir& air = Air();
  const std::scoped_lock lock(air.lock);
  return air.base ? air.antenna : DefaultBaseAntenna();
}

void CDemoReceiver::FixOnHeardBase(CRtkPositionOutputData& position) const {
  if (m_mode != rtkReceiverMode::Rover) return;
  position.m_solutionType = SolutionType::Fixed;
  position.m_horizontalPrecision = kFixedHorizontalPrecisionMetres;
  position.m_verticalPrecision = kFixedVerticalPrecisionMetres;
  position.m_basePosition = HeardBasePosition();
  position.m_baseAntenna = HeardBaseAntenna();
  // The vector runs from the base that the rover was set up over, once it has been, to the rover's antenna, the
  // antenna's height above the mark that the position gives, as a real rover's does.
  if (!GetBasePosition().IsValid()) return;
  CRtkPositionOutputData atAntenna = position;
  if (const double antennaHeight = AntennaHeightApc(GetReceiverAntenna()); IsSet(antennaHeight)) {
    atAntenna.m_position.height += antennaHeight;
  }
  if (ComputeBaselineVector(atAntenna) == rtkReceiverError::Ok) position.m_baseline = atAntenna.m_baseline;
}

rtkReceiverError CDemoReceiver::ReturnGpsPosition(CRtkPositionOutputData& position) {
  FillPosition(position);
  FixOnHeardBase(position);
  return rtkReceiverError::Ok;
}

rtkReceiverError CDemoReceiver::ReturnReceiverStatus(CRtkStatusOutputData& status) {
  status.InitData();
  FillPosition(status);
  FixOnHeardBase(status);
  status.m_receiverMode = m_mode;
  status.m_receivingCorrections = m_mode == rtkReceiverMode::Rover;
  if (status.m_receivingCorrections) {
    // The simulated base broadcasts once a second, and every message arrives.
    status.m_correctionAgeSeconds = kHeardCorrectionAgeSeconds;
    status.m_linkQualityPercent = kHeardLinkQualityPercent;
  }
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
  FixOnHeardBase(position);
  return rtkReceiverError::Ok;
}

// A base broadcasts from where it is set up, at its antenna; the rovers hear it there.
rtkReceiverError CDemoReceiver::ReceiverSet(rtkReceiverMode mode, CRtkInputData& input,
                                            CRtkPositionOutputData& position) {
  if (mode == rtkReceiverMode::Base) {
    const double antennaHeight = AntennaHeightBroadcastPc(input.m_baseAntenna);
    if (!IsSet(input.m_basePosition.height) || !IsSet(antennaHeight)) return rtkReceiverError::Failed;
    SimulatedAir& air = Air();
    const std::scoped_lock lock(air.lock);
    air.base = LatLngHt{input.m_basePosition.latitude, input.m_basePosition.longitude,
                        input.m_basePosition.height + antennaHeight};
    air.antenna = input.m_baseAntenna;
  }
  m_mode = mode;
  PutUpAntenna();
  FillPosition(position);
  return rtkReceiverError::Ok;
}

rtkReceiverError CDemoReceiver::InitializeRover() {
  m_mode = rtkReceiverMode::Rover;
  PutUpAntenna();
  return rtkReceiverError::Ok;
}

rtkReceiverError CDemoReceiver::PresetRover() {
  return rtkReceiverError::Ok;
}

rtkReceiverError CDemoReceiver::RoverReceiverSet(CRtkInputData& input) {
  // A rover works with the antenna it is set up with, as the makers' receivers do; one without a measured height
  // leaves the antenna it had.
  const CAntenna& antenna = input.m_collectionAntenna;
  if (antenna.HasMeasured() && antenna.IsSet()) std::ignore = SetReceiverAntenna(antenna);
  SetBaseFromInput(input);
  m_mode = rtkReceiverMode::Rover;
  PutUpAntenna();
  return rtkReceiverError::Ok;
}

void CDemoReceiver::PutUpAntenna() {
  m_antennaAboveMark = AntennaHeightApc(GetReceiverAntenna());
}

rtkReceiverError CDemoReceiver::TurnReceiverToOffMode() {
  m_mode = rtkReceiverMode::Off;
  return rtkReceiverError::Ok;
}

rtkReceiverError CDemoReceiver::GetReceiverMode(rtkReceiverMode& mode) {
  mode = m_mode;
  return rtkReceiverError::Ok;
}

}  // namespace rtk
