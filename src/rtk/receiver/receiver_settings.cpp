// The settings of a receiver that are written at once, one key at a time, and the station index of its corrections.

#include "framework/settings/ini_file.h"
#include "framework/system/profile.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/receiver/settings_keys.h"

namespace rtk {
namespace {

using namespace settings_key;

constexpr auto kOldReceiverSection = "Receiver";
constexpr auto kOldReceiverKey = "OldRx";
constexpr auto kProfileBrandKey = "Brand";
/// Always reported; the extended capabilities add the next bit.
constexpr unsigned kBasicCapabilities = 3;
constexpr unsigned kExtendedCapability = 4;
constexpr int kDefaultBaudRate = 9600;

}  // namespace

rtkReceiverError CRtkReceiver::SetElevationCutoff(int degrees) {
  m_settings.m_cutoffDegrees = degrees;
  if (CIniFile* file = GetHeaderIni()) file->WriteInt(Section(), kCutoff, degrees);
  return rtkReceiverError::Ok;
}

void CRtkReceiver::SetRoverGga(bool send) {
  m_settings.m_sendRoverGga = send;
  if (CIniFile* file = GetHeaderIni()) file->WriteInt(Section(), kRoverGga, send ? 1 : 0);
}

rtkReceiverError CRtkReceiver::SaveAlertLevel(int level) {
  m_settings.m_alertLevel = level;
  if (CIniFile* file = GetHeaderIni()) file->WriteInt(Section(), kAlertLevel, level);
  return rtkReceiverError::Ok;
}

void CRtkReceiver::SetAntiTheftAuto(bool automatic) {
  m_settings.m_antiTheftAuto = automatic;
  if (CIniFile* file = GetHeaderIni()) file->WriteBool(Section(), kAntiTheftAuto, automatic);
}

void CRtkReceiver::SaveNvqDatum(int datum) {
  m_settings.m_nvqDatum = datum;
  if (CIniFile* file = GetHeaderIni()) file->WriteInt(Section(), kNvqDatum, datum);
}

// The brand is that of the active receiver as the program last kept it. Without one nothing counts as old, since
// an empty mark would otherwise match every receiver file that has none.
bool CRtkReceiver::IsOldReceiver() const {
  const CIniFile* file = GetHeaderIni();
  const CRtkReceiver* active = ReceiverLibrary().ActiveReceiver();
  if (!file || !active) return false;
  const QString brand = GetProfileString(SectionName(active->GetUserAssignedName()), kProfileBrandKey);
  return !brand.isEmpty() && file->GetString(kOldReceiverSection, kOldReceiverKey, {}) == brand;
}

rtkReceiverError CRtkReceiver::GetCurrentCapabilities(unsigned& capabilities) {
  capabilities = kBasicCapabilities;
  if (GetCaps(rtkReceiverCaps::ExtendedCapabilities) != 0) capabilities += kExtendedCapability;
  m_storedCapabilities = static_cast<int>(capabilities);
  return rtkReceiverError::Ok;
}

bool CRtkReceiver::IsStationIndexUsed() const {
  return SupportsStationIndex(m_settings.m_setupType, m_settings.m_correctionFormat) && m_settings.m_useStationIndex;
}

rtkReceiverError CRtkReceiver::GetStationIndex(int& index) const {
  index = -1;
  if (!IsStationIndexUsed()) return rtkReceiverError::NotSupported;
  int low = 0;
  int high = -1;
  // A format without station indices gives an empty range, which the check below refuses as out of range.
  std::ignore = GetStationIndexRange(m_settings.m_correctionFormat, low, high);
  if (m_settings.m_stationIndex < low || m_settings.m_stationIndex > high) {
    return rtkReceiverError::StationIndexOutOfRange;
  }
  index = m_settings.m_stationIndex;
  return rtkReceiverError::Ok;
}

rtkReceiverError CRtkReceiver::SetStationIndex(bool use, int index) {
  if (!SupportsStationIndex(m_settings.m_setupType, m_settings.m_correctionFormat)) {
    return rtkReceiverError::NotSupported;
  }
  int low = 0;
  int high = -1;
  // A format without station indices gives an empty range, which the check below refuses as out of range.
  std::ignore = GetStationIndexRange(m_settings.m_correctionFormat, low, high);
  if (use && (index < low || index > high)) return rtkReceiverError::StationIndexOutOfRange;
  m_settings.m_useStationIndex = use;
  m_settings.m_stationIndex = use ? index : low;
  if (CIniFile* file = GetHeaderIni()) {
    file->WriteInt(Section(), kUseStationIndex, use ? 1 : 0);
    file->WriteInt(Section(), kStationIndex, m_settings.m_stationIndex);
  }
  return rtkReceiverError::Ok;
}

void CRtkReceiver::ResetModemToSetupDefault() {
  ResetModemToDefault(GetDefaultModem(m_settings.m_setupType));
}

// A missing key takes the default of the type being loaded, which is what the link of that type starts with.
bool CRtkReceiver::LoadModemCommSettings(int type) {
  int port = 0;
  int baudRate = kDefaultBaudRate;
  int parity = 0;
  GetModemCommDefaults(type, port, baudRate, parity);
  if (const CIniFile* file = GetHeaderIni()) {
    const QString key = GetModemKey(type);
    port = file->GetInt(Section(), key + kPortSuffix, port);
    baudRate = file->GetInt(Section(), key + kBaudSuffix, baudRate);
    parity = file->GetInt(Section(), key + kParitySuffix, parity);
  }
  SetModemPort(port);
  m_modem.m_baudRate = baudRate;
  m_modem.m_parity = parity;
  return true;
}

bool CRtkReceiver::SaveModemCommSettings(int type) {
  CIniFile* file = GetHeaderIni();
  if (!file) return false;
  const QString key = GetModemKey(type);
  const bool port = file->WriteInt(Section(), key + kPortSuffix, GetModemPort());
  const bool baud = file->WriteInt(Section(), key + kBaudSuffix, GetModemBaudRate());
  const bool parity = file->WriteInt(Section(), key + kParitySuffix, GetModemParity());
  return port && baud && parity;
}

}  // namespace rtk
