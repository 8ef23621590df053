#include "rtk/datalink/external_ip_modem.h"

#include <array>

#include "framework/settings/ini_file.h"

namespace rtk {
namespace {

namespace key {
constexpr auto kName = "Modem Name";
constexpr auto kType = "Modem Type";
constexpr auto kConnectString = "ConnectString";
constexpr auto kDisconnectString = "DissconnectString";  // Spelt as existing files have it.
}  // namespace key

using Feature = enumRtkDataModemFeature;
constexpr std::array kFeatures{Feature::ServerAddress, Feature::ServerPort};

}  // namespace

CExternalIpModem::CExternalIpModem(CRtkReceiver* receiver)
    : CatalogueModem(receiver),
      m_resultWords{"OK", "CONNECT", "ERROR", "NO DIALTONE", "BUSY", "NO ANSWER", "NO CARRIER", "HOST NOT FOUND"} {
  SetFeatureList(kFeatures);
  m_params.SetValue(Feature::ServerPort, kDefaultServerPort);
}

bool CExternalIpModem::LoadFromFile(const framework::CIniFile& file) {
  if (!file.SectionExists(GetName())) return false;
  m_connectString = file.GetString(GetName(), key::kConnectString, {});
  m_disconnectString = file.GetString(GetName(), key::kDisconnectString, {});
  return true;
}

bool CExternalIpModem::SaveToFile(framework::CIniFile& file) const {
  const QString& section = GetName();
  return !section.isEmpty() && file.WriteString(section, key::kName, section) &&
         file.WriteInt(section, key::kType, GetModemType()) &&
         file.WriteString(section, key::kConnectString, m_connectString) &&
         file.WriteString(section, key::kDisconnectString, m_disconnectString);
}

void CExternalIpModem::CopyDefinition(const CExternalIpModem& other) {
  SetName(other.GetName());
  m_connectString = other.m_connectString;
  m_disconnectString = other.m_disconnectString;
}

}  // namespace rtk
