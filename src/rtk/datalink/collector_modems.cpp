#include "rtk/datalink/collector_modems.h"

#include <algorithm>
#include <array>

#include "framework/text/resource_strings.h"

namespace rtk {
namespace {

using Feature = enumRtkDataModemFeature;

constexpr std::array kNetworkOptions{Feature::DialUpConnection, Feature::ServerAddress, Feature::ServerPort,
                                     Feature::AccessPointName,  Feature::SimPin,        Feature::CasterUser,
                                     Feature::CasterPassword};
constexpr std::array kHarrierBluetoothOptions{Feature::Channel,       Feature::Sensitivity,
                                              Feature::RadioMode,     Feature::OspreyOption1,
                                              Feature::OspreyOption2, Feature::BluetoothAddress};
constexpr int kDefaultServerPort = 80;
constexpr RadioFirmware kHarrierFirmware{1, 0, 0};
constexpr std::uint8_t kHarrierTypeCode = 'A';

bool Contains(std::span<const Feature> features, Feature feature) {
  return std::ranges::find(features, feature) != features.end();
}

}  // namespace

bool CSeacliffHarrierRover2_BT::SupportsFeature(Feature feature) const {
  return Contains(kHarrierBluetoothOptions, feature);
}

bool CSeacliffHarrierRover2_BT::IsExpectedRadioType(std::uint8_t code) const {
  return code == kHarrierTypeCode;
}

RadioFirmware CSeacliffHarrierRover2_BT::GetMinimumExtendedFirmware() const {
  return kHarrierFirmware;
}

CWindowsNetwork::CWindowsNetwork(CRtkReceiver* receiver) : CatalogueModem(receiver) {
  m_params.SetValue(Feature::ServerPort, kDefaultServerPort);
  m_params.SetText(Feature::ServerAddress, {});
  m_params.SetText(Feature::DialUpConnection, {});
}

bool CWindowsNetwork::SupportsFeature(Feature feature) const {
  return Contains(kNetworkOptions, feature);
}

std::span<const Feature> CWindowsNetwork::StoredFeatures() const {
  return kNetworkOptions;
}

rtkReceiverError CWindowsNetwork::Dial() {
  const QString entry = GetFeatureText(Feature::DialUpConnection);
  if (entry.isEmpty() || entry == CRasManager::ExistingConnectionEntry()) {
    return IsInternetConnected() ? rtkReceiverError::Ok : rtkReceiverError::NotOnline;
  }
  std::ignore = m_ras.ConfigureEntry(entry, GetFeatureText(Feature::AccessPointName));
  DialParameters parameters;
  bool passwordSaved = false;
  if (!m_ras.GetDialParams(entry, parameters, passwordSaved)) return rtkReceiverError::NoDialParameters;
  return m_ras.Dial(parameters, m_connection) ? rtkReceiverError::Ok : rtkReceiverError::NotOnline;
}

void CWindowsNetwork::HangUp() {
  std::ignore = m_connection.HangUp();
  m_mobileInternet.Release();
}

rtkReceiverError CWindowsNetwork::Connect() {
  if (const rtkReceiverError dialled = Dial(); dialled != rtkReceiverError::Ok) return dialled;
  if (!m_socket.Connect(GetFeatureText(Feature::ServerAddress), GetFeatureChoice(Feature::ServerPort))) {
    HangUp();
    return rtkReceiverError::NoResponseCheckConnection;
  }
  SetOnline(true);
  return rtkReceiverError::Ok;
}

rtkReceiverError CWindowsNetwork::Disconnect() {
  m_socket.Close();
  HangUp();
  SetOnline(false);
  return rtkReceiverError::Ok;
}

rtkReceiverError CLBandDummyModem::ReadPortSettings(int& baudRate, int& parity) {
  baudRate = parity = ModemPortSettings::kOpen;
  return rtkReceiverError::Ok;
}

rtkReceiverError CLBandDummyModem::GetNTRIPServices(CNTRIPServiceList& services) {
  services.RemoveAllServices();
  return rtkReceiverError::Ok;
}

rtkReceiverError CLBandDummyModem::SetNTRIPService(const CNTRIPServiceData& service) {
  m_service = service;
  return rtkReceiverError::Ok;
}

}  // namespace rtk
