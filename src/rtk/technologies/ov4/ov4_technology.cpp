#include "rtk/technologies/ov4/ov4_technology.h"

#include "framework/text/resource_strings.h"
#include "platform/unset.h"
#include "rtk/technologies/orvalis_precision_brand.h"

namespace rtk {
namespace {

/// What every operation that would talk to the board answers.
constexpr rtkReceiverError kNotKnown = rtkReceiverError::NotSupported;
constexpr TextId kGprsModemName{15244};
constexpr TextId kWiFiName{15245};
constexpr int kDefaultBaudRate = 115200;

}  // namespace

std::uint32_t COV4Technology::GetCaps(rtkReceiverCaps capability) const {
  switch (capability) {
    case rtkReceiverCaps::Alerts:
    case rtkReceiverCaps::AntiTheft:
    case rtkReceiverCaps::PasswordProtection:
    case rtkReceiverCaps::HasBackupLink:
      return 1;
    default:
      break;
  }
  if (capability == technology_caps::kDefaultBaudRate) return kDefaultBaudRate;
  return 0;
}

void COV4Technology::GetBaudRateList(std::vector<int>& baudRates, std::vector<int>& parities) const {
  baudRates = {kDefaultBaudRate};
  parities = {0};
}

rtkReceiverError COV4Technology::GetModemList(std::vector<int>& types) {
  types = {kInternalGprsModem, kWiFiModem};
  return rtkReceiverError::Ok;
}

QString COV4Technology::GetModemName(int modemType) const {
  if (modemType == kInternalGprsModem) return LoadResourceString(kGprsModemName);
  if (modemType == kWiFiModem) return LoadResourceString(kWiFiName);
  return {};
}

// Where the board's own links sit inside it is the board's business; the data collector sets no port for them.
rtkReceiverError COV4Technology::GetDefaultModemPortSettings(int /*modemType*/, int& port, int& baudRate, int& parity) {
  port = -1;
  baudRate = -1;
  parity = -1;
  return rtkReceiverError::Ok;
}

rtkReceiverError COV4Technology::GetModemPortSettings(int modemType, int& port, int& baudRate, int& parity) {
  return GetDefaultModemPortSettings(modemType, port, baudRate, parity);
}

double COV4Technology::AntennaHeightApc(const CAntenna& /*antenna*/) const {
  return platform::kUnset;
}
double COV4Technology::AntennaHeightBroadcastPc(const CAntenna& /*antenna*/) const {
  return platform::kUnset;
}
double COV4Technology::AntennaHeightRoverUsedPc(const CAntenna& /*antenna*/) const {
  return platform::kUnset;
}

// Everything below would talk to the board.

rtkReceiverError COV4Technology::SetupBase(CorrectionFormat /*format*/, CRtkInputData& /*input*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::SetupRover(CorrectionFormat /*format*/, CRtkInputData& /*input*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::ResetToRover() {
  return kNotKnown;
}
rtkReceiverError COV4Technology::SaveConfiguration() {
  return kNotKnown;
}
rtkReceiverError COV4Technology::SetElevationCutoff(double /*degrees*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::EnableSv(rtkSvSystem /*system*/, int /*prn*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::DisableSv(rtkSvSystem /*system*/, int /*prn*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::EnableAllSv() {
  return kNotKnown;
}
rtkReceiverError COV4Technology::GetSupportedSvTracking(unsigned& /*mask*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::GetSvTracking(unsigned& /*mask*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::SetSvTracking(unsigned /*mask*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::GetDefaultSvTracking(unsigned& /*mask*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::StartModemPassThrough() {
  return kNotKnown;
}
rtkReceiverError COV4Technology::StopModemPassThrough() {
  return kNotKnown;
}
rtkReceiverError COV4Technology::ReadModemData(std::uint8_t* /*buffer*/, std::uint32_t /*size*/, std::uint32_t& count) {
  count = 0;
  return kNotKnown;
}
rtkReceiverError COV4Technology::WriteModemData(const std::uint8_t* /*bytes*/, int /*count*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::SetInternalRadioPower(bool /*on*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::SetGgaOutput(int /*receiverPort*/, bool /*on*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::SendModemCommand(const QString& /*command*/, QString& /*reply*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::GetReceiverInfo(CRtkReceiverInfo& /*info*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::GetParameter(RtkParameters /*key*/, CRtkParameterContainer& /*value*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::GetParameters(const CRtkParameterList& /*keys*/, CRtkParameterBlock& /*block*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::StartDataCollection(CRtkInputData& /*input*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::StopDataCollection(CRtkInputData& /*input*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::ResetKalmanFilter() {
  return kNotKnown;
}
rtkReceiverError COV4Technology::StartLogging(CRtkInputData& /*input*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::StopLogging() {
  return kNotKnown;
}
rtkReceiverError COV4Technology::GetListOfRxFiles(std::vector<CRxFileInfo>& /*files*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::DownloadFile(const QString& /*name*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::DeleteFile(const QString& /*name*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::UndeleteFile(const QString& /*name*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::SendCorrectionData(CCorrectionDataBlock /*block*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::StartCommunication() {
  return kNotKnown;
}
rtkReceiverError COV4Technology::GetConnectedPort(int& port) {
  port = -1;
  return kNotKnown;
}
rtkReceiverError COV4Technology::Identify(QString& /*name*/, TechnologyModel& /*model*/, int& /*capabilities*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::DetectComSettings(int& /*port*/, int& /*baudRate*/, int& /*parity*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::SetPortBaudRate(int /*receiverPort*/, int& /*baudRate*/, int& /*parity*/) {
  return kNotKnown;
}
rtkReceiverError COV4Technology::ResetReceiver() {
  return kNotKnown;
}
rtkReceiverError COV4Technology::FactoryResetReceiver() {
  return kNotKnown;
}

void JoinOv4Models() {
  JoinTechnology(TechnologyModel::OV80, [] { return std::make_unique<COV80>(); });
  JoinTechnology(TechnologyModel::OV60, [] { return std::make_unique<COV60>(); });
}

}  // namespace rtk
