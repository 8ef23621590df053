#include "rtk/drivers/demo/demo_receiver.h"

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
constexpr double kDilution = 1.5;
constexpr double kHorizontalPrecisionMetres = 3;
constexpr double kVerticalPrecisionMetres = 5;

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
  position.m_hdop = position.m_vdop = position.m_pdop = kDilution;
  position.m_horizontalPrecision = kHorizontalPrecisionMetres;
  position.m_verticalPrecision = kVerticalPrecisionMetres;
  position.m_satellitesUsed = 0;
  position.m_satellitesTracked = 0;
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
  satellites.m_error = rtkReceiverError::Ok;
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
