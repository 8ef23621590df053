/*
 * Keeps a receiver's settings and antenna, and runs the update thread that fills a cache of its
 * position, status and satellites. StartAsyncUpdate starts RunUpdates, which calls UpdateOnce for
 * each round; that reads the results named by the update mask into the cache, and the ReadCached
 * methods hand out copies. A round holds m_receiverLock, each of its reads holds the library's
 * lock, m_cacheLock guards the cached records, and m_stopLock guards the flags that wake or stop
 * the thread. Settings go to and from the registration file's memory, and reach the disk when the
 * file is saved.
 */
#include "rtk/receiver/rtk_receiver.h"

#include <cmath>

#include "framework/system/tick_count.h"
#include "platform/system/computer_clock.h"
#include "rtk/antennas/antenna_ini_file.h"
#include "rtk/datalink/data_modem.h"
#include "rtk/decoders/correction_decoders.h"
#include "rtk/library/receiver_library.h"
#include "rtk/library/receiver_messages.h"
#include "rtk/receiver/correction_detection.h"
#include "rtk/receiver/settings_keys.h"

namespace rtk {
namespace {

using namespace std::chrono_literals;

/// A cached result older than these is stale: for most receivers, for slow ones and for those that say when they
/// have data.
constexpr std::uint32_t kFreshnessMs = 10000;
constexpr std::uint32_t kSlowReceiverFreshnessMs = 5000;
constexpr std::uint32_t kDataReadyFreshnessMs = 1500;
// The periods are waits between rounds, so the time that a round takes comes on top of them.
constexpr auto kReceiverPeriod = 50ms;
constexpr auto kDemoPeriod = 1000ms;
constexpr auto kSlowReceiverPeriod = 5000ms;
// For a receiver that says when it has data, this is how long the thread waits for word before it
// marks the cache as having none.
constexpr auto kDataReadyPeriod = 1500ms;
// Long enough to outlast a short exchange by another thread; after it the round is given up as
// busy.
constexpr auto kReceiverLockWait = 100ms;
constexpr auto kReceiverLockRetry = 1ms;
/// The capability of a slow receiver, which the update thread asks every five seconds.
constexpr auto kSlowUpdates = static_cast<rtkReceiverCaps>(72);
constexpr auto kStreamRestartPause = 1000ms;
constexpr unsigned kRtcmBaseAntennaDelayMs = 12000;
// The value of m_gpsMode that makes the receiver a base; any other counts as a rover in
// GetCorrectionFormat.
constexpr int kBaseMode = 1;
/// The satellite systems of a receiver that names none: GPS alone.
constexpr unsigned kGpsTracking = 1;
constexpr int kNoModem = -1;
/// Links whose options are read again once the settings are loaded.
constexpr int kReloadedLinks[] = {13, 19, 28, 34};
// The antenna entry fallen back on when a name is not in the antenna file.
constexpr auto kManualAntenna = "Manual";

namespace key {
using namespace settings_key;

// Existing registration files hold these spellings, so a renamed key would make the stored value
// read as missing.
constexpr auto kAntennaBrand = "AntennaBrand";
constexpr auto kAntennaName = "AntennaName";
constexpr auto kAntennaMeasureToName = "AntennaMeasureToName";
constexpr auto kAntennaMeasureToMark = "AntennaMeasureToMark";
constexpr auto kAntennaNotch = "AntennaNotch";
constexpr auto kAntennaMeasured = "AntennaMeasured";
constexpr auto kAntennaOffset = "AntennaOffset";
constexpr auto kAntennaRadius = "AntennaRadius";
constexpr auto kAntennaTrueVerticalHeight = "AntennaTrueVertHt";
constexpr auto kAntennaRtcmArp = "AntennaRtcmArp";
constexpr auto kAntennaL1Offset = "AntennaL1Offset";
constexpr auto kAntennaL2Offset = "AntennaL2Offset";
constexpr auto kAntennaCharacterCode = "AntennaCharCode";
constexpr auto kAntennaIniIndex = "AntennaIniIndex";
constexpr auto kAntennaSerialNumber = "AntennaSerialNumber";
}  // namespace key

// An unset addend is a marker and not a length; adding it would spoil the height.
double AddIfSet(double value, double addend) {
  return IsSet(addend) ? value + addend : value;
}

/// Station numbers that each family of formats can carry.
struct StationIndexRange {
  // Both ends belong to the range, and membership goes by the order of the enumerators. A format
  // inserted between two others can therefore fall into a row without the table being touched.
  CorrectionFormat first;
  CorrectionFormat last;
  int high;
};
// The lowest number is 0 for each row, and the first row that fits is used.
constexpr StationIndexRange kStationIndexRanges[] = {
    {CorrectionFormat::Qtr, CorrectionFormat::SQtrX, 31},
    {CorrectionFormat::Rtcm21, CorrectionFormat::Rtcm23, 1023},
    {CorrectionFormat::Rtcm30, CorrectionFormat::Rtcm30, 4095},
    {CorrectionFormat::Rtcm31, CorrectionFormat::Rtcm31, 4095},
    {CorrectionFormat::Velm, CorrectionFormat::Rtcm32, 4095},
};

}  // namespace

// Sets the name and the kind of instrument; the stored settings come later, through LoadSettings.
CRtkReceiver::CRtkReceiver(const QString& name) {
  SetUserAssignedName(name);
  SetType(InstType::GnssReceiver);
}

/// While a rover looks for the format of its corrections: decoders that keep what they have been given.
struct CRtkReceiver::CorrectionDetection {
  static constexpr qsizetype kBufferSize = 2048;

  framework::CCircularBuffer buffer{kBufferSize, framework::CCircularBuffer::WhenFull::OverwriteOldest};
  CKpatDecoder kpat{1044};
  CRtcm2Decoder rtcm2{660};
  CRtcm3Decoder rtcm3{4116};
};

CRtkReceiver::~CRtkReceiver() {
  // Never destroyed under its own threads.
  EndUpdateThread();
  // These threads run functions that hold a pointer to this receiver, so they are stopped before
  // its members go.
  m_workerThread.Stop();
  m_pollThread.Stop();
  m_waitThread.Stop();
  // Comes last, when the threads that could still be using the links have been told to end.
  HangUpLinks();
}

// Goes to the members directly rather than through GetBackupModem, which could create a backup
// link just to hang it up.
void CRtkReceiver::HangUpLinks() {
  for (CRtkDataModem* modem : {m_dataModem.get(), m_backupModem.get()}) {
    if (!modem) continue;
    if (modem->IsConnected()) std::ignore = modem->Disconnect();
    modem->SetOnline(false);
  }
}

// Tells whether a backup is configured and possible, not whether its link exists. An Unset setup
// type, which LoadSettings gives when none is stored, reads as no backup.
bool CRtkReceiver::BackupRtkEnabled() const {
  const rtkSetupType setup = m_backupSettings.m_setupType;
  return GetCaps(rtkReceiverCaps::HasBackupLink) != 0 &&
         (setup == rtkSetupType::NetworkRover || setup == rtkSetupType::CorrectionServiceRover);
}

// Does not touch the link. If its type does not suit the new setup type, LoadSettings puts the
// default in its place the next time it runs.
void CRtkReceiver::SetSetupType(rtkSetupType setupType) {
  m_settings.m_setupType = setupType;
  if (CIniFile* file = GetHeaderIni()) file->WriteInt(Section(), key::kSetupType, static_cast<int>(setupType));
}

// LoadSettings takes this answer without asking IsModemTypeAllowed about it.
int CRtkReceiver::GetDefaultModem(rtkSetupType /*setupType*/) const {
  return 1;
}

// While this says no, IsStationIndexUsed is false, and both GetStationIndex and SetStationIndex
// refuse with NotSupported.
bool CRtkReceiver::SupportsStationIndex(rtkSetupType /*setupType*/, CorrectionFormat /*format*/) const {
  return false;
}

rtkReceiverError CRtkReceiver::GetSupportedSvTracking(unsigned& mask) {
  mask = kGpsTracking;
  return rtkReceiverError::Ok;
}

rtkReceiverError CRtkReceiver::GetDefaultSvTracking(unsigned& mask) {
  mask = kGpsTracking;
  return rtkReceiverError::Ok;
}

rtkReceiverError CRtkReceiver::GetSvTracking(unsigned& mask) {
  mask = kGpsTracking;
  return rtkReceiverError::Ok;
}

// The mask must be exactly the GPS bit: an empty mask is refused as well as one with further
// systems.
rtkReceiverError CRtkReceiver::SetSvTracking(unsigned mask) {
  return mask == kGpsTracking ? rtkReceiverError::Ok : rtkReceiverError::NotSupported;
}

// Rtcm23 gives 0 to 1023 and Rtcm31 gives 0 to 4095. A format in no row gives 0 to -1, a range
// that no index can lie in, so callers may ignore the result and let their range check refuse.
rtkReceiverError CRtkReceiver::GetStationIndexRange(CorrectionFormat format, int& low, int& high) {
  low = 0;
  for (const StationIndexRange& range : kStationIndexRanges) {
    if (format >= range.first && format <= range.last) {
      high = range.high;
      return rtkReceiverError::Ok;
    }
  }
  high = -1;
  return rtkReceiverError::NotSupported;
}

// Fills the block from memory, then lets the link's own values replace the receiver's where the
// link has such a feature.
void CRtkReceiver::GetSurveySettings(CSurveySettingsBlock& block) {
  const ReceiverSettings& s = m_settings;
  block.m_setupType = s.m_setupType;
  block.m_gpsMode = s.m_gpsMode;
  block.m_roverOptions = s.m_roverOptions;
  block.m_sendRoverGga = s.m_sendRoverGga;
  block.m_correctionFormat = s.m_correctionFormat;
  block.m_useStationIndex = s.m_useStationIndex;
  block.m_stationIndex = s.m_stationIndex;
  block.m_baseNetworkMode = s.m_baseNetworkMode;
  block.m_casterBaseMountPoint = s.m_casterBaseMountPoint;
  block.m_casterUser = m_casterUser;
  block.m_casterPassword = m_casterPassword;
  // Reading can therefore create the link. With none in place, ChangeCurrentModem has no old link
  // to ask the surveyor about.
  if (!m_dataModem) std::ignore = ChangeCurrentModem(s.m_currentDataModem);
  // Without a link the caster name and password are those of the receiver, and the link's text and
  // value stay as the caller passed them.
  if (!m_dataModem) return;
  // An unsupported feature leaves the text alone, so what was put into the block above survives.
  const auto take = [this](enumRtkDataModemFeature feature, QString& text) {
    if (m_dataModem->SupportsFeature(feature)) text = m_dataModem->GetFeatureText(feature);
  };
  take(enumRtkDataModemFeature::ServerAddress, block.m_linkText);
  if (m_dataModem->SupportsFeature(enumRtkDataModemFeature::ServerPort)) {
    block.m_linkValue = m_dataModem->GetFeatureChoice(enumRtkDataModemFeature::ServerPort);
  }
  take(enumRtkDataModemFeature::CasterUser, block.m_casterUser);
  take(enumRtkDataModemFeature::CasterPassword, block.m_casterPassword);
}

// Checks the station index, takes the block into memory, passes the link's part on to the link,
// and then writes everything to the registration file.
rtkReceiverError CRtkReceiver::SetSurveySettings(const CSurveySettingsBlock& block) {
  // Comes before the first assignment, so a refused block changes nothing. Index 1024 with Rtcm23
  // is refused, but the same number passes when the block does not use an index.
  if (block.m_useStationIndex) {
    int low = 0;
    int high = -1;
    // A format without station indices gives an empty range, which the check below refuses as out of range.
    std::ignore = GetStationIndexRange(block.m_correctionFormat, low, high);
    if (block.m_stationIndex < low || block.m_stationIndex > high) return rtkReceiverError::StationIndexOutOfRange;
  }
  ReceiverSettings& s = m_settings;
  s.m_setupType = block.m_setupType;
  s.m_gpsMode = block.m_gpsMode;
  s.m_roverOptions = block.m_roverOptions;
  s.m_sendRoverGga = block.m_sendRoverGga;
  s.m_correctionFormat = block.m_correctionFormat;
  s.m_useStationIndex = block.m_useStationIndex;
  s.m_stationIndex = block.m_stationIndex;
  s.m_baseNetworkMode = block.m_baseNetworkMode;
  s.m_casterBaseMountPoint = block.m_casterBaseMountPoint;
  m_casterUser = block.m_casterUser;
  m_casterPassword = block.m_casterPassword;
  // The block names no link type, so the one in the settings is used.
  if (!m_dataModem) std::ignore = ChangeCurrentModem(s.m_currentDataModem);
  // By now the settings in memory are already those of the block; what is skipped is the link's
  // part and the writing to the file.
  if (!m_dataModem) return rtkReceiverError::NoModemSelected;
  const auto give = [this](enumRtkDataModemFeature feature, const QString& text) {
    // Cannot fail: it only keeps the value in the modem's settings.
    if (m_dataModem->SupportsFeature(feature)) std::ignore = m_dataModem->SetFeatureText(feature, text);
  };
  // Has to precede SaveOwnSettings below, which stores what the link holds at that moment.
  give(enumRtkDataModemFeature::ServerAddress, block.m_linkText);
  if (m_dataModem->SupportsFeature(enumRtkDataModemFeature::ServerPort)) {
    // Cannot fail: it only keeps the value in the modem's settings.
    std::ignore = m_dataModem->SetFeatureChoice(enumRtkDataModemFeature::ServerPort, block.m_linkValue);
  }
  give(enumRtkDataModemFeature::CasterUser, block.m_casterUser);
  give(enumRtkDataModemFeature::CasterPassword, block.m_casterPassword);
  // These write into the registration file's memory. The receiver works with the settings whether or not the file
  // reaches the disk, so a full card does not stop a survey; the settings dialog's save is what tells the surveyor.
  std::ignore = SaveSettings();
  std::ignore = m_dataModem->SaveOwnSettings();  // the same: the dialog's save reports it
  // As the settings: used from memory, and the settings dialog's save reports a failure.
  if (CIniFile* file = GetHeaderIni()) std::ignore = file->Save();
  return rtkReceiverError::Ok;
}

// Keeps the whole block, unlike the primary's settings, which are taken field by field. The link
// gets just its server address and port.
rtkReceiverError CRtkReceiver::SetBackupRtkSettings(const CSurveySettingsBlock& block) {
  m_backupSettings = block;
  // Tests the member rather than calling GetBackupModem, so no link is made merely to receive its
  // settings.
  if (m_backupModem) {
    if (m_backupModem->SupportsFeature(enumRtkDataModemFeature::ServerAddress)) {
      // Cannot fail: it only keeps the value in the modem's settings.
      std::ignore = m_backupModem->SetFeatureText(enumRtkDataModemFeature::ServerAddress, block.m_linkText);
    }
    if (m_backupModem->SupportsFeature(enumRtkDataModemFeature::ServerPort)) {
      // Cannot fail: it only keeps the value in the modem's settings.
      std::ignore = m_backupModem->SetFeatureChoice(enumRtkDataModemFeature::ServerPort, block.m_linkValue);
    }
    // As for the primary link: used from memory, and reported by the settings dialog's save.
    std::ignore = m_backupModem->SaveOwnSettings();
  }
  // As for the primary link: used from memory, and reported by the settings dialog's save.
  std::ignore = SaveSettings();
  // As the settings: used from memory, and the settings dialog's save reports a failure.
  if (CIniFile* file = GetHeaderIni()) std::ignore = file->Save();
  return rtkReceiverError::Ok;
}

bool CRtkReceiver::IsDefaultInstrument() const {
  return GetUserAssignedName() == ReceiverLibrary().DefaultReceiverName();
}

// The serial number also serves as the antenna's brand, so both are changed together, in memory
// and in the file.
void CRtkReceiver::SetSerialNumber(const QString& serial) {
  m_serialNumber = serial;
  m_antenna.m_brand = serial;
  CIniFile* file = GetHeaderIni();
  // A temporary receiver keeps the number in memory without leaving an entry in the file.
  if (!file || GetUserAssignedName() == kTemporaryName) return;
  // Only the brand of the antenna: the registry sets the number before it loads the settings, and the antenna in
  // memory would then write over the stored one.
  file->WriteString(Section(), key::kAntennaBrand, serial);
  file->WriteString(Section(), key::kSerialNumber, serial);
}

// Rate and parity go through this class's setters, which pass them on at once if the port is open.
void CRtkReceiver::SetCommParams(int port, int baudRate, Parity parity) {
  SetComPort(port);
  SetBaudRate(baudRate);
  SetParity(parity);
}

// Reads everything back from the registration file, and without one changes nothing. The order
// counts: the setup type decides which link types are allowed, the link's settings must be there
// before the link is made, and the serial number before the antenna that falls back on it.
void CRtkReceiver::LoadSettings() {
  const CIniFile* file = GetHeaderIni();
  if (!file) return;
  const QString section = Section();
  const ReceiverSettings defaults;
  ReceiverSettings& s = m_settings;
  s.m_setupType = static_cast<rtkSetupType>(
      file->GetInt(section, key::kSetupType, static_cast<int>(GetCaps(rtkReceiverCaps::DefaultSetupType))));
  s.m_currentDataModem = file->GetInt(section, key::kCurrentDataModem, kNoModem);
  // A stored type can be missing, or no longer fit the setup type that is stored beside it; either
  // way the default replaces it.
  if (s.m_currentDataModem == kNoModem || !IsModemTypeAllowed(s.m_currentDataModem, s.m_setupType)) {
    s.m_currentDataModem = GetDefaultModem(s.m_setupType);
  }
  LoadModemSettings(*file, s.m_currentDataModem);
  // A missing key keeps the value in memory here and for the serial number, where most others fall
  // back on a default.
  m_storedCapabilities = file->GetInt(section, key::kCapabilities, m_storedCapabilities);
  m_serialNumber = file->GetString(section, key::kSerialNumber, m_serialNumber);
  s.m_correctionFormat = static_cast<CorrectionFormat>(
      file->GetInt(section, key::kCorrectionFormat, static_cast<int>(GetDefaultCorrectionFormat())));
  s.m_roverOptions = file->GetInt(section, key::kRoverOptions, defaults.m_roverOptions);
  s.m_sendRoverGga = file->GetInt(section, key::kRoverGga, 0) != 0;
  s.m_useStationIndex = file->GetInt(section, key::kUseStationIndex, 0) != 0;
  s.m_stationIndex = file->GetInt(section, key::kStationIndex, defaults.m_stationIndex);
  // The default receiver keeps the mode it has.
  if (!IsDefaultInstrument()) s.m_gpsMode = file->GetInt(section, key::kGpsMode, 0);
  s.m_cutoffDegrees = file->GetInt(section, key::kCutoff, defaults.m_cutoffDegrees);
  s.m_baseNetworkMode = file->GetInt(section, key::kBaseNetworkMode, defaults.m_baseNetworkMode);
  s.m_antiTheftAuto = file->GetBool(section, key::kAntiTheftAuto, false);
  s.m_alertLevel = file->GetInt(section, key::kAlertLevel, 0);
  s.m_casterBaseMountPoint = file->GetString(section, key::kCasterBaseMountPoint, {});
  s.m_nvqDatum = file->GetInt(section, key::kNvqDatum, 0);
  LoadDriverSettings();
  std::ignore = ReceiverLibrary().ExternalIpModems().LoadExternalIpModems();
  // Follows the serial number, which is the brand of an antenna stored without one.
  std::ignore = LoadGpsAntennaFromRegistry();
  // If the type is unchanged and not an external IP modem, the link in use is kept rather than
  // rebuilt.
  std::ignore = ChangeCurrentModem(s.m_currentDataModem);
  // A link kept by ChangeCurrentModem has not read its options again, so for these types it is
  // done here.
  if (m_dataModem && std::ranges::find(kReloadedLinks, s.m_currentDataModem) != std::end(kReloadedLinks)) {
    CRtkDataModemParams fresh;
    std::ignore = m_dataModem->LoadSettings(fresh);
    std::ignore = m_dataModem->LoadOwnSettings();
  }
  m_backupSettings.m_setupType =
      static_cast<rtkSetupType>(file->GetInt(section, key::kBackupSetupType, static_cast<int>(rtkSetupType::Unset)));
  m_backupModemType = file->GetInt(section, key::kBackupModemType, kNoModem);
  m_backupPort = {};
  // Dropped so that GetBackupModem below builds the link from what has just been read, even if the
  // type is the same.
  m_backupModem.reset();
  if (m_backupModemType != kNoModem) {
    BackupModemPort backupDefaults;
    // The defaults of the backup's type stand in for each key that was never stored. The line is
    // complete before the link is made.
    GetModemCommDefaults(m_backupModemType, backupDefaults.m_port, backupDefaults.m_baudRate, backupDefaults.m_parity);
    const QString k2 = GetModemKey(m_backupModemType);
    m_backupPort.m_port = file->GetInt(section, k2 + key::kPortSuffix, backupDefaults.m_port);
    m_backupPort.m_baudRate = file->GetInt(section, k2 + key::kBaudSuffix, backupDefaults.m_baudRate);
    m_backupPort.m_parity = file->GetInt(section, k2 + key::kParitySuffix, backupDefaults.m_parity);
    std::ignore = GetBackupModem();
  }
}

// Each key starts with the prefix of the type, so switching from one type to another and back
// finds the earlier values again.
void CRtkReceiver::LoadModemSettings(const CIniFile& file, int type) {
  const QString section = Section();
  const QString k = GetModemKey(type);
  ModemSettings defaults;
  // The type's own line defaults replace the general ones, and are then used for the keys that are
  // missing.
  GetModemCommDefaults(type, defaults.m_port, defaults.m_baudRate, defaults.m_parity);
  ModemSettings& m = m_modem;
  m.m_baudRate = file.GetInt(section, k + key::kBaudSuffix, defaults.m_baudRate);
  m.m_parity = file.GetInt(section, k + key::kParitySuffix, defaults.m_parity);
  m.m_port = file.GetInt(section, k + key::kPortSuffix, defaults.m_port);
  m.m_radioChannel =
      file.GetInt(section, k + "Channel", static_cast<int>(GetCaps(rtkReceiverCaps::DefaultRadioChannel)));
  m.m_radioMode = file.GetInt(section, k + "RadioMode", defaults.m_radioMode);
  m.m_radioProtocol = file.GetInt(section, k + "RadioProtocol", defaults.m_radioProtocol);
  m.m_radioSensitivity =
      file.GetInt(section, k + "Sens", static_cast<int>(GetCaps(rtkReceiverCaps::DefaultRadioSensitivity)));
  m.m_cellPhoneNumber = file.GetString(section, k + "Cell phone", {});
  m.m_cellPhoneName = file.GetString(section, k + "Cell phone Name", {});
  // ChangeCurrentModem finds the definition of an external IP modem by this name.
  m.m_ipModemName = file.GetString(section, k + "IP Modem Name", {});
}

// Writes into the file's memory and does not save it to disk; callers that need that call Save
// themselves. No registration file counts as success, as there is nothing to write to.
rtkReceiverError CRtkReceiver::SaveSettings() {
  CIniFile* file = GetHeaderIni();
  if (!file) return rtkReceiverError::Ok;
  const QString section = Section();
  const ReceiverSettings& s = m_settings;
  file->WriteInt(section, key::kSetupType, static_cast<int>(s.m_setupType));
  file->WriteInt(section, key::kCorrectionFormat, static_cast<int>(s.m_correctionFormat));
  file->WriteInt(section, key::kGpsMode, s.m_gpsMode);
  file->WriteInt(section, key::kCutoff, s.m_cutoffDegrees);
  file->WriteInt(section, key::kRoverOptions, s.m_roverOptions);
  file->WriteInt(section, key::kRoverGga, s.m_sendRoverGga ? 1 : 0);
  file->WriteInt(section, key::kUseStationIndex, s.m_useStationIndex ? 1 : 0);
  file->WriteInt(section, key::kStationIndex, s.m_stationIndex);
  file->WriteInt(section, key::kCapabilities, m_storedCapabilities);
  file->WriteString(section, key::kSerialNumber, m_serialNumber);
  file->WriteBool(section, key::kAntiTheftAuto, s.m_antiTheftAuto);
  file->WriteInt(section, key::kAlertLevel, s.m_alertLevel);
  file->WriteInt(section, key::kBaseNetworkMode, s.m_baseNetworkMode);
  file->WriteString(section, key::kCasterBaseMountPoint, s.m_casterBaseMountPoint);
  file->WriteInt(section, key::kNvqDatum, s.m_nvqDatum);
  file->WriteInt(section, key::kCurrentDataModem, s.m_currentDataModem);
  // The link's values go under the prefix of the type in the settings, the same one that
  // LoadModemSettings reads.
  const QString k = GetModemKey(s.m_currentDataModem);
  file->WriteString(section, k + "Cell phone", m_modem.m_cellPhoneNumber);
  file->WriteInt(section, k + key::kBaudSuffix, m_modem.m_baudRate);
  file->WriteInt(section, k + key::kParitySuffix, m_modem.m_parity);
  file->WriteInt(section, k + key::kPortSuffix, m_modem.m_port);
  SaveDriverSettings();
  // Into memory only, which cannot fail; the file's save reports.
  std::ignore = WriteGpsAntennaToRegistry();
  file->WriteInt(section, key::kBackupSetupType, static_cast<int>(m_backupSettings.m_setupType));
  file->WriteInt(section, key::kBackupModemType, m_backupModemType);
  // With no backup the type is -1, and the line goes under "Data Modem-1", which LoadSettings does
  // not read back.
  const QString k2 = GetModemKey(m_backupModemType);
  file->WriteInt(section, k2 + key::kPortSuffix, m_backupPort.m_port);
  file->WriteInt(section, k2 + key::kBaudSuffix, m_backupPort.m_baudRate);
  file->WriteInt(section, k2 + key::kParitySuffix, m_backupPort.m_parity);
  return rtkReceiverError::Ok;
}

// Stops at the first write that fails, so a false result does not tell which of the values were
// written.
bool CRtkReceiver::SaveReceiverHeader() const {
  CIniFile* file = GetHeaderIni();
  if (!SaveInstHeader() || !file) return false;
  const QString section = Section();
  return file->WriteInt(section, key::kCapabilities, m_storedCapabilities) &&
         file->WriteString(section, key::kSerialNumber, m_serialNumber);
}

// Needs a registration file, which is not checked here; LoadSettings has returned before this call
// if there is none.
rtkReceiverError CRtkReceiver::LoadGpsAntennaFromRegistry() {
  const CIniFile& file = *GetHeaderIni();
  const QString section = Section();
  CAntenna a;
  a.m_brand = file.GetString(section, key::kAntennaBrand, m_serialNumber);
  a.m_name = file.GetString(section, key::kAntennaName, {});
  a.m_measureToName = file.GetString(section, key::kAntennaMeasureToName, {});
  // Only the phase centre lies below the first mark; a lower index would reach outside the type's marks.
  a.m_measureToIndex =
      std::max(file.GetInt(section, key::kAntennaMeasureToMark, CAntenna::kPhaseCentre), CAntenna::kPhaseCentre);
  a.m_notch = file.GetInt(section, key::kAntennaNotch, 1);
  // A height or offset that was not stored must read as unset and not as zero, since zero is a
  // valid length.
  a.m_measuredHeight = file.GetDouble(section, key::kAntennaMeasured, kUnset);
  a.m_verticalOffset = file.GetDouble(section, key::kAntennaOffset, kUnset);
  a.m_slantRadius = file.GetDouble(section, key::kAntennaRadius, kUnset);
  a.m_trueVerticalHeight = file.GetDouble(section, key::kAntennaTrueVerticalHeight, kUnset);
  a.m_rtcmReferencePoint = file.GetInt(section, key::kAntennaRtcmArp, 0) != 0;
  a.m_l1Offset = file.GetDouble(section, key::kAntennaL1Offset, kUnset);
  a.m_l2Offset = file.GetDouble(section, key::kAntennaL2Offset, kUnset);
  a.m_characterCode = file.GetString(section, key::kAntennaCharacterCode, {});
  a.m_typeIndex = file.GetInt(section, key::kAntennaIniIndex, 0);
  a.m_serialNumber = file.GetString(section, key::kAntennaSerialNumber, {});
  // The settings keep the antenna's name, mark and height, not the offsets of its type: those are the antenna file's,
  // without which every height would be off by them. A type that the file no longer holds keeps what was stored, and
  // a manual antenna its own offset.
  if (!a.m_name.isEmpty() && !a.IsManual()) std::ignore = ReceiverLibrary().AntennaFile().LookupAntenna(a);
  // An antenna without a name, or one whose height cannot be reduced, is replaced as a whole by
  // the default and not repaired field by field.
  m_antenna = (a.m_name.isEmpty() || !a.IsValidToReduce()) ? GetDefaultAntennaParameters() : a;
  return rtkReceiverError::Ok;
}

// Needs a registration file, as SaveSettings and SetReceiverAntenna make sure before they call.
// The phase centre and file offsets that AntennaHeightApc adds are not among the stored values.
rtkReceiverError CRtkReceiver::WriteGpsAntennaToRegistry() const {
  CIniFile& file = *GetHeaderIni();
  const QString section = Section();
  const CAntenna& a = m_antenna;
  file.WriteString(section, key::kAntennaBrand, a.m_brand);
  file.WriteString(section, key::kAntennaName, a.m_name);
  file.WriteString(section, key::kAntennaMeasureToName, a.m_measureToName);
  file.WriteInt(section, key::kAntennaMeasureToMark, a.m_measureToIndex);
  file.WriteInt(section, key::kAntennaNotch, a.m_notch);
  file.WriteDouble(section, key::kAntennaMeasured, a.m_measuredHeight);
  file.WriteDouble(section, key::kAntennaOffset, a.m_verticalOffset);
  file.WriteDouble(section, key::kAntennaRadius, a.m_slantRadius);
  file.WriteDouble(section, key::kAntennaTrueVerticalHeight, a.m_trueVerticalHeight);
  file.WriteInt(section, key::kAntennaRtcmArp, a.m_rtcmReferencePoint ? 1 : 0);
  file.WriteDouble(section, key::kAntennaL1Offset, a.m_l1Offset);
  file.WriteDouble(section, key::kAntennaL2Offset, a.m_l2Offset);
  file.WriteString(section, key::kAntennaCharacterCode, a.m_characterCode);
  file.WriteInt(section, key::kAntennaIniIndex, a.m_typeIndex);
  file.WriteString(section, key::kAntennaSerialNumber, a.m_serialNumber);
  return rtkReceiverError::Ok;
}

// Takes the type's data from the antenna file by name. An unknown name turns into the manual
// antenna; if the file lacks that too, the name is changed and the other fields stay as they were.
void CRtkReceiver::FillAntennaParameters(CAntenna& antenna) const {
  const CAntennaIniFile& file = ReceiverLibrary().AntennaFile();
  std::optional<CAntennaIniAntenna> entry = file.ReadAntenna(antenna.m_name);
  if (!entry) {
    antenna.m_name = kManualAntenna;
    entry = file.ReadAntenna(kManualAntenna);
  }
  if (entry) antenna.SetupFromAntennaIniAntenna(*entry);
}

CorrectionFormat CRtkReceiver::GetCorrectionFormat() const {
  // A rover that detects the format, or takes it from a network, uses the one found on its link.
  const bool isBase = m_settings.m_gpsMode == kBaseMode;
  // Two cases look at the link's format: automatic detection, and a network link whatever the
  // configured format says.
  const bool found = m_settings.m_correctionFormat == CorrectionFormat::Automatic || IsNetworkModem();
  // A base set to Automatic still gets its configured value back, because the found format is for
  // rovers.
  return !isBase && found ? m_networkCorrectionFormat : m_settings.m_correctionFormat;
}

// 12 seconds for any RTCM format and none for the others, judged by the format in use and not just
// the configured one.
unsigned CRtkReceiver::GetBaseAntennaDelay() const {
  return IsRtcmCorrections(GetCorrectionFormat()) ? kRtcmBaseAntennaDelayMs : 0;
}

// The model's own list wins over the brand's, and the two are not merged. The result has at least
// one name, which GetDefaultAntennaParameters relies on when it takes the first.
QStringList CRtkReceiver::GetAntennaList() const {
  const CAntennaIniFile& file = ReceiverLibrary().AntennaFile();
  for (const QString& group : {GetInstModelName(), GetInstBrandName()}) {
    if (QStringList antennas = file.ReadGroups(group); !antennas.isEmpty()) return antennas;
  }
  return {kManualAntenna};
}

// Unlike FillAntennaParameters, it leaves an antenna with a known name entirely alone. The result
// is Ok even after a replacement, so a caller who needs to know must compare the name.
rtkReceiverError CRtkReceiver::CheckAndCorrectAntennaIndices(CAntenna& antenna) const {
  const CAntennaIniFile& file = ReceiverLibrary().AntennaFile();
  if (file.ReadAntenna(antenna.m_name)) return rtkReceiverError::Ok;
  antenna.m_name = kManualAntenna;
  if (const std::optional<CAntennaIniAntenna> manual = file.ReadAntenna(kManualAntenna)) {
    antenna.SetupFromAntennaIniAntenna(*manual);
  }
  return rtkReceiverError::Ok;
}

// The name has to be set before FillAntennaParameters, which looks the type up by it. The height
// is zero rather than unset.
CAntenna CRtkReceiver::GetDefaultAntennaParameters() const {
  CAntenna antenna;
  antenna.m_name = GetAntennaList().constFirst();
  antenna.m_brand = m_serialNumber;
  antenna.m_measureToIndex = 0;
  antenna.m_measuredHeight = 0.0;
  FillAntennaParameters(antenna);
  return antenna;
}

// An antenna that is not set is refused and the present one stays. Without a registration file the
// new one is still used from memory.
rtkReceiverError CRtkReceiver::SetReceiverAntenna(const CAntenna& antenna) {
  if (!antenna.IsSet()) return rtkReceiverError::AntennaNotSet;
  m_antenna = antenna;
  // Into the file's memory, which cannot fail; its next save puts it on disk.
  if (GetHeaderIni()) std::ignore = WriteGpsAntennaToRegistry();
  return rtkReceiverError::Ok;
}

// Goes by the configured format, not by the one that GetCorrectionFormat may take from the link.
bool CRtkReceiver::CarriesAntennaInformation() const {
  return FormatCarriesAntennaInfo(m_settings.m_correctionFormat);
}

double CRtkReceiver::AntennaHeightApc(const CAntenna& antenna) const {
  if (!antenna.IsValidToReduce()) return kUnset;
  const double vertical = antenna.IsSlant() ? std::sqrt(antenna.m_measuredHeight * antenna.m_measuredHeight -
                                                        antenna.m_slantRadius * antenna.m_slantRadius)
                                            : antenna.m_measuredHeight;
  return AddIfSet(AddIfSet(vertical + antenna.m_verticalOffset, antenna.m_phaseCentreOffset), antenna.m_fileOffset);
}

// When the format carries antenna information and the antenna is flagged for the reference point,
// the true vertical height is taken off: 1.50 less 1.40 leaves 0.10. If either length is unset,
// the full height is given instead of a difference with a marker.
double CRtkReceiver::AntennaHeightBroadcastPc(const CAntenna& antenna) const {
  const double height = antenna.AntennaHeightReferencePc();
  if (CarriesAntennaInformation() && antenna.m_rtcmReferencePoint && IsSet(height) &&
      IsSet(antenna.m_trueVerticalHeight)) {
    return height - antenna.m_trueVerticalHeight;
  }
  return height;
}

// With antenna information in the corrections the full reduction with the type's offsets is used;
// otherwise the height of the reference phase centre.
double CRtkReceiver::AntennaHeightRoverUsedPc(const CAntenna& antenna) const {
  return CarriesAntennaInformation() ? AntennaHeightApc(antenna) : antenna.AntennaHeightReferencePc();
}

// Can be called while updates are running: the old thread is ended first, and the new one starts
// with an empty cache and the new mask.
rtkReceiverError CRtkReceiver::StartAsyncUpdate(UpdateMask mask) {
  // Also needed by the language: assigning to a std::thread that is still joinable ends the
  // program.
  EndUpdateThread();
  ClearCache();
  // Zero means that no round has run, so IsAsyncDataFresh says no until the first one.
  m_lastUpdateTick = 0;
  {
    const std::scoped_lock lock(m_cacheLock);
    m_cachedDatumParameters.InitData();
    m_cachedResidualGrid.InitData();
    m_datumParametersReceived = m_residualGridReceived = false;
  }
  // Must come after the old thread has been ended, or that thread could miss its request to stop.
  m_stopRequested = false;
  m_updateThreadEnded = false;
  m_updateMask = static_cast<std::uint32_t>(mask);
  m_updateThreadFinished = false;
  try {
    // The pace is worked out here, on the caller's thread, and stays the same for the life of the
    // new one. A change of capability takes effect at the next start.
    m_updateThread = std::thread([this, pace = CurrentUpdatePace()] {
      RunUpdates(pace);
      // Set as the last act of the thread; EndUpdateThread passes this flag on when it waits for
      // the end.
      m_updateThreadFinished = true;
    });
  } catch (const std::system_error&) {
    // The std::thread constructor throws when the system cannot give a thread.
    return rtkReceiverError::ThreadNotStarted;
  }
  if (Has(mask, UpdateMask::Status) && ReceiverLibrary().ActiveReceiver()) m_statusOutputWanted = true;
  return rtkReceiverError::Ok;
}

// Ends the thread before closing the port, so that no round is reading from it meanwhile.
rtkReceiverError CRtkReceiver::StopAsyncUpdate() {
  // A round that has not yet read the mask then does nothing more; one that has read it finishes
  // with the old value.
  m_updateMask = 0;
  EndUpdateThread();
  // The updates have stopped either way; a port that will not close is reported at the next open.
  std::ignore = CloseCom();
  // The update thread only notes a lost link, and the handling is done here on the caller's
  // thread. The exchange clears the note in the same step, so one loss is handled once.
  if (m_connectionLost.exchange(false)) HandleConnectionLost();
  return rtkReceiverError::Ok;
}

// Does nothing if no thread was started or it has already been joined. It is meant for other
// threads: EndOnLostLink, which runs on the update thread, closes the port without calling it.
void CRtkReceiver::EndUpdateThread() {
  if (!m_updateThread.joinable()) return;
  {
    // Set under the lock, so that it cannot fall between the thread's test of the flag and its
    // going to sleep, where the wake-up would be lost.
    const std::scoped_lock lock(m_stopLock);
    m_stopRequested = true;
  }
  m_stopSignal.notify_all();
  std::ignore = EndThreadWithin(m_updateThread, m_updateThreadFinished, kThreadStopLimit);
}

UpdateMask CRtkReceiver::GetUpdateMask() const {
  return static_cast<UpdateMask>(m_updateMask.load());
}

void CRtkReceiver::ClearCache() {
  const std::scoped_lock lock(m_cacheLock);
  m_cachedPosition.InitData();
  m_cachedStatus.InitData();
  m_cachedSatellites = {};
}

// Changes the errors and leaves the data, for all three records at once, whether or not the mask
// asks for them.
void CRtkReceiver::MarkCache(rtkReceiverError error) {
  const std::scoped_lock lock(m_cacheLock);
  m_cachedPosition.m_error = m_cachedStatus.m_error = m_cachedSatellites.m_error = error;
}

void CRtkReceiver::ResetCachedBaseData() {
  m_cachedPosition.InitBase();
  m_cachedStatus.InitBase();
  m_cachedSatellites.m_basePosition = {};
  m_cachedSatellites.m_baseAntenna.InitData();
  m_cachedSatellites.m_baseName.clear();
}

void CRtkReceiver::ChangeAsyncUpdateDataToUpdate(UpdateMask mask) {
  // The same mask again keeps the cache, so repeated calls do not blank the results. The exchange
  // compares and replaces in one step.
  if (m_updateMask.exchange(static_cast<std::uint32_t>(mask)) == static_cast<std::uint32_t>(mask)) return;
  ClearCache();
  // The thread may have just read with the old mask, and would otherwise keep the cache empty for a whole period.
  SignalDataReady();
}

// The first match wins: the simulated receiver goes before any capability, and slow updates go
// before data-ready ones. CurrentUpdatePace and IsAsyncDataFresh also put slow updates first.
std::chrono::milliseconds CRtkReceiver::UpdatePeriod() const {
  if (IsDemoReceiver()) return kDemoPeriod;
  if (GetCaps(kSlowUpdates) != 0) return kSlowReceiverPeriod;
  if (GetCaps(rtkReceiverCaps::UpdatesOnDataReady) != 0) return kDataReadyPeriod;
  return kReceiverPeriod;
}

// With the general limit of 10000 ms, a round begun 9999 ms ago is fresh and one begun 10000 ms
// ago is not.
bool CRtkReceiver::IsAsyncDataFresh() const {
  std::uint32_t limit = kFreshnessMs;
  if (GetCaps(kSlowUpdates) != 0) {
    limit = kSlowReceiverFreshnessMs;
  } else if (GetCaps(rtkReceiverCaps::UpdatesOnDataReady) != 0) {
    limit = kDataReadyFreshnessMs;
  }
  // Copied once, so that the test for zero and the difference use the same value even if the
  // update thread writes a new one in between.
  const std::uint32_t last = m_lastUpdateTick;
  return last != 0 && GetTickCountNoWrap() - last < limit;
}

CRtkReceiver::UpdatePace CRtkReceiver::CurrentUpdatePace() const {
  // Such a receiver is asked only when it says that it has something; its cache has no data in between.
  const bool onlyWhenReady =
      !IsDemoReceiver() && GetCaps(kSlowUpdates) == 0 && GetCaps(rtkReceiverCaps::UpdatesOnDataReady) != 0;
  return {.period = UpdatePeriod(), .onlyWhenReady = onlyWhenReady};
}

// The lock is held while the flags are tested and during the wait, which releases it as it sleeps,
// and is let go for the round itself. The first round starts at once and the waiting comes after
// it.
void CRtkReceiver::RunUpdates(UpdatePace pace) {
  // Starts as false, so even a receiver that is asked only on word of data is asked once at the
  // start.
  bool timedOut = false;
  std::unique_lock stop(m_stopLock);
  while (!m_stopRequested) {
    // Cleared before the round and not after it: word that arrives during the round stays set, and
    // the next wait returns at once.
    m_dataReady = false;
    stop.unlock();
    UpdateDatum();
    // A whole period without word means there is nothing to read, so the receiver is left alone
    // and the cache says so.
    if (timedOut && pace.onlyWhenReady) {
      MarkCache(rtkReceiverError::NoFreshData);
    } else if (!UpdateOnce()) {
      // The thread ends by itself here, with the lock already released; the reason has been dealt
      // with by EndOnLostLink.
      m_updateThreadEnded = true;
      return;
    }
    stop.lock();
    // With a condition given, wait_for returns that condition's last value, so false means that
    // the whole period passed with nothing to do. Waiting datum parameters or a residual grid also
    // cut the wait short, for UpdateDatum at the top of the loop.
    timedOut = !m_stopSignal.wait_for(stop, Clock::RealTime(pace.period), [this] {
      return m_stopRequested || m_dataReady || m_datumParametersPending || m_residualGridPending;
    });
  }
}

// Sets the flag under the lock for the same reason as EndUpdateThread: the thread cannot miss it
// just before it sleeps.
void CRtkReceiver::SignalDataReady() {
  {
    const std::scoped_lock lock(m_stopLock);
    m_dataReady = true;
  }
  m_stopSignal.notify_all();
}

// Reads one result and puts it into the cache. False means that the link is lost and the thread
// must end; a failed read that is merely recorded still returns true.
template <class Record, class Read>
bool CRtkReceiver::UpdateCached(Record& cached, Read read, ReceiverEvent event) {
  // Filled apart from the cache, so readers neither wait for the exchange with the receiver nor
  // see a half-filled record.
  Record fresh;
  rtkReceiverError result = rtkReceiverError::Failed;
  {
    const std::scoped_lock library(ReceiverLibrary().LibraryLock());
    result = read(fresh);
  }
  if (result != rtkReceiverError::Ok) {
    // With this flag set, one failed read counts as a lost link. Without it the old data stays in
    // the cache under the error Failed, whatever the read's own error was.
    if (m_stopOnLostLink) return false;
    const std::scoped_lock lock(m_cacheLock);
    cached.m_error = rtkReceiverError::Failed;
    return true;
  }
  {
    const std::scoped_lock lock(m_cacheLock);
    cached = fresh;
  }
  // Records that are not built on the position record skip this at compile time, so they need no
  // solution type.
  if constexpr (std::is_base_of_v<CRtkPositionOutputData, Record>) {
    UpdateEpochCounter(fresh.m_solutionType);
    NotifySolutionState(static_cast<int>(fresh.m_solutionType));
  }
  // Posted after the new record is in the cache and its lock is free, so whoever reacts to the
  // event can read it.
  PostAutoMessage(event);
  return true;
}

// Runs on the update thread. It leaves a note for StopAsyncUpdate, which does the rest of the
// handling on its caller's thread.
void CRtkReceiver::EndOnLostLink() {
  m_updateMask = 0;
  m_connectionLost = true;
  // The link is gone already, and the lost connection is what the surveyor is told.
  std::ignore = CloseCom();
}

// Does one round and returns false only when the link is lost. A busy receiver is no failure: the
// cache is marked and the next round tries again.
bool CRtkReceiver::UpdateOnce() {
  // The worker has the receiver to itself.
  if (IsWorkerRunning()) {
    MarkCache(rtkReceiverError::Busy);
    return true;
  }
  std::unique_lock receiver(m_receiverLock, std::defer_lock);
  // Once taken, the lock is held to the end of the round, which keeps the worker's steps out,
  // since they try for the same one.
  if (!TakeReceiverLock(receiver)) {
    MarkCache(rtkReceiverError::Busy);
    return true;
  }
  // Comes before the mask is looked at, so averaging goes on even when no result is wanted.
  if (m_averaging) std::ignore = UpdatePositionAverage();
  // Read once, so that a change of mask during the round does not mix two selections.
  const UpdateMask mask = GetUpdateMask();
  if (mask == UpdateMask::None) return true;
  // A stream that needs it is restarted before anything is read, and the pause gives it time to
  // deliver again.
  if (NeedsStreamRestart()) {
    std::ignore = StopWaitThread();
    std::ignore = StartWaitThread();
    Clock::Sleep(kStreamRestartPause);
  }
  // Taken before the reads, so the age of a result counts from the start of its round. It is set
  // even if every read fails; the records' errors tell that.
  m_lastUpdateTick = GetTickCountNoWrap();
  if (GetCaps(rtkReceiverCaps::LogsWithCollection) != 0) std::ignore = ServiceReceiverLogging();

  // A position goes out with the averaged one in its place, once there is one.
  const auto withAverage = [this](auto read) {
    // A failed read returns before the averaging, so an average is not laid over a record without
    // a result.
    return [this, read](auto& record) {
      const rtkReceiverError result = read(record);
      if (result != rtkReceiverError::Ok) return result;
      return ApplyPositionAverage(record);
    };
  };
  // Each result the mask asks for in turn; a lost link ends the round and the thread.
  const auto update = [&](UpdateMask bit, auto& cached, auto read, ReceiverEvent event, bool tellDriver) {
    // A result that is not asked for counts as kept, so the chain below goes on to the next.
    if (!Has(mask, bit)) return true;
    if (!UpdateCached(cached, read, event)) return false;
    // The driver is told after the cache has been updated, and its answer does not end the round.
    if (tellDriver) std::ignore = OnAsyncDataUpdated(0);
    return true;
  };
  // The && stops at the first lost link, so nothing more is asked of it. Status and
  // post-processing status share one record: when both are asked for, the later one is what stays
  // in the cache.
  const bool kept = update(UpdateMask::Position, m_cachedPosition,
                           withAverage([this](CRtkPositionOutputData& r) { return ReturnGpsPosition(r); }),
                           ReceiverEvent::NewPosition, false) &&
                    update(UpdateMask::Status, m_cachedStatus,
                           withAverage([this](CRtkStatusOutputData& r) { return ReturnReceiverStatus(r); }),
                           ReceiverEvent::NewStatus, true) &&
                    update(
                        UpdateMask::Satellites, m_cachedSatellites,
                        [this](CRtkSvOutputData& r) { return ReturnSatInfo(r); }, ReceiverEvent::NewSatellites, true) &&
                    update(UpdateMask::PostProcessingStatus, m_cachedStatus,
                           withAverage([this](CRtkStatusOutputData& r) { return ReturnPostProcessStatus(r); }),
                           ReceiverEvent::NewPostProcessingStatus, true);
  if (!kept) EndOnLostLink();
  return kept;
}

/// Tries for a while rather than waiting on a timed lock, which not every thread checker can follow.
bool CRtkReceiver::TakeReceiverLock(std::unique_lock<std::mutex>& lock) {
  // At least one try is made, and after that one about every millisecond until 100 ms have passed.
  const Deadline deadline(kReceiverLockWait);
  while (!lock.try_lock()) {
    if (deadline.HasPassed()) return false;
    Clock::Sleep(kReceiverLockRetry);
  }
  return true;
}

// Hands out a copy, with its error as the result. The copy is made even on an error, so the data
// in it counts only when the result is Ok.
template <class Record>
rtkReceiverError CRtkReceiver::ReadCached(Record& out, Record& cached) {
  const bool fresh = IsAsyncDataFresh();
  const std::scoped_lock lock(m_cacheLock);
  // A stale record says so itself, also the first time it is handed out.
  if (cached.m_error == rtkReceiverError::Ok && !fresh) cached.m_error = rtkReceiverError::NoFreshData;
  out = cached;
  // Done on the copy, so the cache keeps the solution type as the receiver gave it.
  out.CheckAndCorrectSolutionType();
  return out.m_error;
}

rtkReceiverError CRtkReceiver::ReadCachedPosition(CRtkPositionOutputData& position) {
  return ReadCached(position, m_cachedPosition);
}

rtkReceiverError CRtkReceiver::ReadCachedStatus(CRtkStatusOutputData& status) {
  return ReadCached(status, m_cachedStatus);
}

rtkReceiverError CRtkReceiver::ReadCachedPostProcessStatus(CRtkStatusOutputData& status) {
  // Logging status comes slowly, so it is never taken as stale.
  const std::scoped_lock lock(m_cacheLock);
  // The same record as the ordinary status, so it holds whichever of the two was read last.
  status = m_cachedStatus;
  status.CheckAndCorrectSolutionType();
  return status.m_error;
}

// Has no test of age of its own: an error shows here only if the update thread or a clearing of
// the cache put it there.
rtkReceiverError CRtkReceiver::ReadCachedSatellites(CRtkSvOutputData& satellites) {
  const std::scoped_lock lock(m_cacheLock);
  satellites = m_cachedSatellites;
  return satellites.m_error;
}

// Takes the position from the cache if the update thread is keeping one, and otherwise asks the
// receiver itself. The time in the sentence is the computer's in UTC, not that of the position.
rtkReceiverError CRtkReceiver::BuildGgaSentence(QString& sentence) {
  CRtkPositionOutputData position;
  if (Has(GetUpdateMask(), UpdateMask::Position)) {
    const std::scoped_lock lock(m_cacheLock);
    position = m_cachedPosition;
  } else {
    // Asked of the receiver under the library's lock, as every exchange with it is, so that no other caller talks on
    // the port meanwhile; tried rather than waited for, as the caller is a link's thread that a holder of the lock
    // may be waiting to stop. Busy then, and the next interval asks again.
    const std::unique_lock library(ReceiverLibrary().LibraryLock(), std::try_to_lock);
    // Returns before the sentence is written, so on Busy the caller's text is unchanged.
    if (!library) return rtkReceiverError::Busy;
    if (const rtkReceiverError result = ReturnGpsPosition(position); result != rtkReceiverError::Ok) return result;
  }
  std::optional<GgaPositionOverride> place;
  // With this option on, the sentence is given the coordinates from the debug options in place of
  // the receiver's; otherwise no override is passed.
  if (const DebugOptions& debug = ReceiverLibrary().GetDebugOptions(); debug.m_spoofGga) {
    place = GgaPositionOverride{debug.m_spoofedLatitude, debug.m_spoofedLongitude};
  }
  return FormatGgaSentence(position, platform::GetComputerClock().Now().toUTC().time(), sentence, place);
}

// A second start without a stop is refused. The decoders are made after the daisy chain is on, so
// their presence means that it was switched on and must be switched off again.
rtkReceiverError CRtkReceiver::StartCorrectionDetection() {
  if (m_detection) return rtkReceiverError::Failed;
  if (const rtkReceiverError result = EnableDaisyChain(); result != rtkReceiverError::Ok) return result;
  m_detection = std::make_unique<CorrectionDetection>();
  return rtkReceiverError::Ok;
}

// Can be called when nothing is running. The decoders go first, so detection is over even if
// switching off the daisy chain fails.
rtkReceiverError CRtkReceiver::StopCorrectionDetection() {
  if (!m_detection) return rtkReceiverError::Ok;
  m_detection.reset();
  return DisableDaisyChain();
}

rtkReceiverError CRtkReceiver::DetectCorrectionFormatInBuffer(const framework::CCircularBuffer& buffer,
                                                              CorrectionFormat& format) {
  // Set before the first return, so the output has a defined value on failure too.
  format = CorrectionFormat::Unset;
  if (!m_detection) return rtkReceiverError::NotSupported;
  // The bytes are left uninitialised, as the peek fills them, and the array is then cut to what
  // was really copied. If the peek gives nothing it ends up empty.
  QByteArray bytes(buffer.GetCount(), Qt::Uninitialized);
  bytes.truncate(buffer.Peek(std::span(bytes.data(), static_cast<std::size_t>(bytes.size()))).value_or(0));
  const auto holds = [&](CMessageDecoder& decoder) { return FindsFrame(decoder, bytes); };
  // The first decoder that finds a frame decides, and those after it are not given these bytes.
  // The result names a family rather than a version: any frame of the third decoder's kind is
  // reported as Rtcm30, and of the second's as Rtcm21.
  if (holds(m_detection->kpat))
    format = CorrectionFormat::Qtr;
  else if (holds(m_detection->rtcm3))
    format = CorrectionFormat::Rtcm30;
  else if (holds(m_detection->rtcm2))
    format = CorrectionFormat::Rtcm21;
  return format == CorrectionFormat::Unset ? rtkReceiverError::NotSupported : rtkReceiverError::Ok;
}

}  // namespace rtk
