/*
 * Keeps two links for one receiver, a primary in m_dataModem and a backup in m_backupModem, and
 * answers questions about either through GetLinkModem. The primary is replaced at once by
 * ChangeCurrentModem, while the backup is built on demand when GetBackupModem finds that none
 * exists or that its type differs from m_backupModemType. A link's stored values sit in the
 * receiver's section of the registration file under a prefix made from the type number, so types
 * do not share them. Most questions read a link that does not exist as a plain no.
 */
#include "framework/settings/ini_file.h"
#include "framework/ui/message_box.h"
#include "rtk/datalink/external_ip_modem.h"
#include "rtk/datalink/modem_catalogue.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/rtk_receiver.h"

// A receiver's data links: making them by type, switching between them, and what the program asks of them.
namespace rtk {
namespace {

constexpr TextId kLinkStillReceives{1457};
constexpr auto kModemKeyPrefix = "Data Modem";
constexpr auto kBackupModemTypeKey = "BrtkModemType";
constexpr int kNoModem = -1;
/// The line that a data modem's receiver port starts again from.
constexpr int kModemResetBaudRate = 9600;
/// Radio sensitivities run from 0 to 4; another stored value reads as the middle one.
constexpr int kLowestRadioSensitivity = 0;
constexpr int kHighestRadioSensitivity = 4;
constexpr int kMiddleRadioSensitivity = 2;

namespace caps = modem_usage;

/// The bit that each setup type needs of a link; the last setup type takes either of two.
constexpr unsigned kCapsOfSetupType[] = {caps::kRover, caps::kBase, caps::kNetworkRover, caps::kNetworkBase};

/// The network modes of a base, and the link types that can serve each.
constexpr int kStaticBaseMode = 0;
// Modes 1 to 3 are served by the caster links, and the highest of them also needs a capability of
// the receiver.
constexpr int kHighestCasterMode = 3;
// Type 64 stands in both lists, so it can serve mode 0 as well as the caster modes.
constexpr int kStaticBaseLinks[] = {0, 40, 55, 56, 64};
constexpr int kCasterBaseLinks[] = {48, 63, 64};

bool Contains(std::span<const int> types, int type) {
  return std::ranges::find(types, type) != types.end();
}

}  // namespace

// The namespace qualifier is needed: inside the class the bare name finds this member first and
// hides the free function.
std::unique_ptr<CRtkDataModem> CRtkReceiver::CreateDataModem(int type) {
  return rtk::CreateDataModem(type, this);
}

// Looks the type up by its number as text in the list that FillModemTypeList gives. A type that is
// not in that list gives a null string.
QString CRtkReceiver::GetModemName(int type) const {
  std::vector<CRtkOptionPair> types;
  FillModemTypeList(types);
  const auto found = std::ranges::find(types, QString::number(type), &CRtkOptionPair::m_value);
  return found == types.end() ? QString() : found->m_name;
}

// Type 13 gives "Data Modem13", and callers add a suffix such as "Port". Files already written
// hold these names, so a change here would lose their values.
QString CRtkReceiver::GetModemKey(int type) {
  return kModemKeyPrefix + QString::number(type);
}

// Changes the setting alone; the link in use stays until ChangeCurrentModem is called. Without a
// registration file the type is still kept in memory.
void CRtkReceiver::SaveCurrentDataModem(int type) {
  m_settings.m_currentDataModem = type;
  if (CIniFile* file = GetHeaderIni()) file->WriteInt(Section(), "Current Data Modem", type);
}

// A correction service rover is satisfied by either of two bits, so it is tested apart. Any other
// setup type is looked up by its number in kCapsOfSetupType.
bool CRtkReceiver::IsModemTypeAllowed(int type, rtkSetupType setupType) const {
  const unsigned bits = GetModemCaps(type);
  if (setupType == rtkSetupType::CorrectionServiceRover) {
    return (bits & (caps::kNetworkRover | caps::kCorrectionService)) != 0;
  }
  const auto index = static_cast<int>(setupType);
  // LoadSettings casts the stored number to a setup type unchecked, so a value outside the table
  // can arrive here and must not index it.
  if (index < 0 || index >= static_cast<int>(std::size(kCapsOfSetupType))) return false;
  return (bits & kCapsOfSetupType[index]) != 0;
}

bool CRtkReceiver::IsNetworkModem() const {
  return (GetCurrentModemCaps() & caps::kNetworkRover) != 0;
}

// Ends with m_dataModem of the wanted type or empty. The old link is gone before the new one is
// made, so an error after that point leaves no link, although the setting already names the new
// type.
rtkReceiverError CRtkReceiver::ChangeCurrentModem(int type) {
  if (m_dataModem) {
    // An external IP modem is rebuilt even for the same type, because its definition is chosen by
    // name and the name can differ while the type does not.
    if (m_dataModem->GetModemType() == type && !IsExternalIpModemType(type)) return rtkReceiverError::Ok;
    // The surveyor is asked only while corrections are coming in. Any answer but yes returns
    // before the link or the setting has been touched.
    if (IsModemConnectedWithCorrections(RTKMODEM_SELECTION::Primary)) {
      if (framework::MessageBoxByIdType(kLinkStillReceives,
                                        framework::MessageStyle::YesNo | framework::MessageStyle::Question) !=
          framework::DialogResult::Yes) {
        return rtkReceiverError::Cancelled;
      }
      std::ignore = m_dataModem->Disconnect();
    }
    m_dataModem.reset();
  }
  m_settings.m_currentDataModem = type;
  if (type == kNoModem) return rtkReceiverError::Ok;
  std::unique_ptr<CRtkDataModem> modem = CreateDataModem(type);
  if (modem && IsExternalIpModemType(type)) {
    CExternalIpModemList& list = ReceiverLibrary().ExternalIpModems();
    std::ignore = list.LoadExternalIpModems();
    // The name must already be in m_modem; LoadSettings therefore calls LoadModemSettings before
    // it changes the link.
    const CExternalIpModem* definition = list.FindExternalIpModem(m_modem.m_ipModemName);
    if (!definition) return rtkReceiverError::ModemUnavailable;
    // The cast relies on CreateDataModem making a CExternalIpModem for each type that
    // IsExternalIpModemType accepts.
    static_cast<CExternalIpModem&>(*modem).CopyDefinition(*definition);
  }
  if (!modem) return rtkReceiverError::Failed;
  std::ignore = modem->LoadOwnSettings();
  m_dataModem = std::move(modem);
  return rtkReceiverError::Ok;
}

void CRtkReceiver::ResetModemToDefault(int type) {
  SaveCurrentDataModem(type);
  ModemSettings defaults;
  int port = 0;
  int baudRate = defaults.m_baudRate;
  int parity = 0;
  GetModemCommDefaults(type, port, baudRate, parity);
  SetModemPort(port);
  m_modem.m_baudRate = baudRate;
  m_modem.m_parity = parity;
  // Into the registration file's memory, for its next save.
  std::ignore = SaveModemCommSettings(type);
  std::ignore = ChangeCurrentModem(type);
}

// Asking for the backup can create or replace it, which is why this is not const. The receiver
// keeps ownership, so a caller must not hold the pointer across a change of link.
CRtkDataModem* CRtkReceiver::GetLinkModem(RTKMODEM_SELECTION link) {
  switch (link) {
    case RTKMODEM_SELECTION::Primary:
      return m_dataModem.get();
    case RTKMODEM_SELECTION::Backup:
      return GetBackupModem();
  }
  return nullptr;
}

// Brings the link in line with m_backupModemType: one of another type is disconnected and dropped,
// then a new one is made. If none can be made the result is null, and the next call tries again.
CRtkDataModem* CRtkReceiver::GetBackupModem() {
  if (m_backupModem && m_backupModem->GetModemType() != m_backupModemType) {
    if (m_backupModem->IsConnected()) std::ignore = m_backupModem->Disconnect();
    m_backupModem.reset();
  }
  if (!m_backupModem) {
    m_backupModem = CreateDataModem(m_backupModemType);
    if (m_backupModem) {
      // The link is told that it is the backup before it loads its settings.
      m_backupModem->SetLinkSelection(RTKMODEM_SELECTION::Backup);
      std::ignore = m_backupModem->LoadOwnSettings();
    }
  }
  return m_backupModem.get();
}

// Leaves the link object alone; GetBackupModem notices the new type at its next call and replaces
// it.
void CRtkReceiver::SetBackupModemType(int type) {
  if (type == m_backupModemType) return;
  m_backupModemType = type;
  CIniFile* file = GetHeaderIni();
  if (!file) return;
  file->WriteInt(Section(), kBackupModemTypeKey, type);
  // The defaults of the backup's own type, as loading the settings takes them.
  BackupModemPort defaults;
  GetModemCommDefaults(type, defaults.m_port, defaults.m_baudRate, defaults.m_parity);
  const QString key = GetModemKey(type);
  // What was stored earlier for this type wins over the defaults, so returning to a type brings
  // its own line back.
  m_backupPort.m_port = file->GetInt(Section(), key + "Port", defaults.m_port);
  m_backupPort.m_baudRate = file->GetInt(Section(), key + "Baud", defaults.m_baudRate);
  m_backupPort.m_parity = file->GetInt(Section(), key + "Parity", defaults.m_parity);
}

bool CRtkReceiver::IsACellModem(RTKMODEM_SELECTION link) {
  const CRtkDataModem* modem = GetLinkModem(link);
  return modem && modem->IsCellModem();
}

bool CRtkReceiver::IsCellModemOnline(RTKMODEM_SELECTION link) {
  const CRtkDataModem* modem = GetLinkModem(link);
  return modem && modem->IsOnline();
}

bool CRtkReceiver::ModemSupportsCorrectionPiping(RTKMODEM_SELECTION link) {
  const CRtkDataModem* modem = GetLinkModem(link);
  return modem && modem->CheckCorrectionPiping() == rtkReceiverError::Ok;
}

bool CRtkReceiver::IsABluetoothModem(RTKMODEM_SELECTION link) {
  const CRtkDataModem* modem = GetLinkModem(link);
  return modem && modem->IsBluetoothModem();
}

// On NotSupported neither output is written, so the caller must set them beforehand or look at the
// result first.
rtkReceiverError CRtkReceiver::GetBluetoothModemState(RTKMODEM_SELECTION link, bool& connected, QString& device) {
  CRtkDataModem* modem = GetLinkModem(link);
  if (!modem || !modem->IsBluetoothModem()) return rtkReceiverError::NotSupported;
  return modem->GetBluetoothState(connected, device);
}

// The idle test takes no link: it speaks for the receiver's correction input as a whole, not for
// the link asked about.
bool CRtkReceiver::IsModemConnectedWithCorrections(RTKMODEM_SELECTION link) {
  const CRtkDataModem* modem = GetLinkModem(link);
  return modem && modem->IsConnected() && !IsCorrectionInputIdle();
}

// With no link the number waits in m_modem, from where SaveSettings writes it.
void CRtkReceiver::SetCellPhoneNumber(const QString& number) {
  if (!m_dataModem) {
    m_modem.m_cellPhoneNumber = number;
    return;
  }
  // Cannot fail: it only keeps the value in the modem's settings.
  std::ignore = m_dataModem->SetFeatureText(enumRtkDataModemFeature::PhoneNumber, number);
  // Into the registration file's memory, for its next save.
  std::ignore = m_dataModem->SaveOwnSettings();
}

// Copies the link's number back into m_modem first, so that SaveSettings, which writes from there,
// stores the one in use.
QString CRtkReceiver::GetCellPhoneNumber() {
  if (m_dataModem && m_dataModem->SupportsFeature(enumRtkDataModemFeature::PhoneNumber)) {
    m_modem.m_cellPhoneNumber = m_dataModem->GetFeatureText(enumRtkDataModemFeature::PhoneNumber);
  }
  return m_modem.m_cellPhoneNumber;
}

// The link must have the network base bit, then the mode must suit its type. Type 48 is refused
// for mode 0 but taken for 1 and 2; for mode 3 it also needs the ThirdBaseNetworkMode capability.
rtkReceiverError CRtkReceiver::VerifyBaseNetworkMode(int mode) const {
  if ((GetCurrentModemCaps() & caps::kNetworkBase) == 0) return rtkReceiverError::NotSupported;
  const int type = GetCurrentModemType();
  if (mode == kStaticBaseMode && Contains(kStaticBaseLinks, type)) return rtkReceiverError::Ok;
  if (mode > kStaticBaseMode && mode <= kHighestCasterMode && Contains(kCasterBaseLinks, type) &&
      (mode < kHighestCasterMode || GetCaps(rtkReceiverCaps::ThirdBaseNetworkMode) != 0)) {
    return rtkReceiverError::Ok;
  }
  return rtkReceiverError::NotSupported;
}

bool CRtkReceiver::UsesNetworkRoverMode(RTKMODEM_SELECTION link) const {
  const int options = link == RTKMODEM_SELECTION::Backup ? m_backupSettings.m_roverOptions : m_settings.m_roverOptions;
  return options >= 1 && options <= 5;
}

// Out of range is not clamped to the nearest end: a stored 5 gives 2, not 4. The stored number
// itself is left as it is.
int CRtkReceiver::GetRadioSensitivity() const {
  const int sensitivity = m_modem.m_radioSensitivity;
  const bool known = sensitivity >= kLowestRadioSensitivity && sensitivity <= kHighestRadioSensitivity;
  return known ? sensitivity : kMiddleRadioSensitivity;
}

// Depends on SetPortBaudRate, which in this class answers NotSupported.
rtkReceiverError CRtkReceiver::ResetModemPortBaud() {
  return SetPortBaudRate(GetModemPort(), kModemResetBaudRate, GetModemParity());
}

rtkReceiverError CRtkReceiver::NvqSubscriptionDaysLeft(int& days) {
  days = 0;
  return rtkReceiverError::Ok;
}

}  // namespace rtk
