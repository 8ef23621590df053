#include "rtk/technologies/rtk_brand.h"

#include "framework/comm/com_provider.h"
#include "framework/settings/ini_file.h"
#include "platform/text/format.h"
#include "platform/ui/wait_cursor.h"
#include "rtk/datalink/modem_catalogue.h"
#include "rtk/library/receiver_library.h"
#include "rtk/library/receiver_messages.h"

// The brand-level receiver: its technology, the port, identification, the brand options and the plain forwards.
namespace rtk {
namespace {

constexpr auto kBrandOptionKey = "RtkBrandOption_%s";
constexpr auto kCacheDataKey = "CacheData%d";
constexpr int kScreenOptionCount = 5;
constexpr int kInitialCorrectionFormat = static_cast<int>(CorrectionFormat::Qtr);

/// The usage bit of each setup type that a board names a default link for.
constexpr std::pair<rtkSetupType, unsigned> kUsageOfSetupType[] = {
    {rtkSetupType::Rover, modem_usage::kRover},
    {rtkSetupType::Base, modem_usage::kBase},
    {rtkSetupType::NetworkRover, modem_usage::kNetworkRover},
    {rtkSetupType::NetworkBase, modem_usage::kNetworkBase},
    {rtkSetupType::CorrectionServiceRover, modem_usage::kCorrectionService},
};

framework::CComProvider& Port() {
  return ReceiverLibrary().ReceiverPort();
}

}  // namespace

CRtkBrand::CRtkBrand(const QString& name) : CRtkReceiver(name) {
  ReceiverSettings settings = GetSettings();
  settings.m_correctionFormat = static_cast<CorrectionFormat>(kInitialCorrectionFormat);
  SetSettings(settings);
}

CRtkBrand::~CRtkBrand() {
  // The data collector's links hand their corrections to the technology, so they stop before it goes.
  HangUpLinks();
  ReplaceTechnology(nullptr);
}

void CRtkBrand::ReplaceTechnology(std::unique_ptr<CRtkTechnology> technology) {
  // No correction may be on its way to the technology while its port is taken from it.
  const std::unique_lock swap(m_technologySwap);
  if (m_technology) {
    std::ignore = m_technology->StopReaderThread();
    m_technology->SetComProvider(nullptr);
  }
  m_technology = std::move(technology);
  if (m_technology) m_technology->SetNotifier([this](TechnologyNotice notice) { OnTechnologyNotice(notice); });
}

void CRtkBrand::OnTechnologyNotice(TechnologyNotice notice) {
  constexpr int kLowBatteryEvent = 6;
  constexpr int kLowMemoryEvent = 7;
  switch (notice) {
    case TechnologyNotice::SolutionComplete:
      SignalDataReady();
      break;
    case TechnologyNotice::DatumParameters:
      SignalDatumParametersReceived();
      break;
    case TechnologyNotice::ResidualGrid:
      SignalResidualGridReceived();
      break;
    case TechnologyNotice::LowBattery:
      PostAutoMessage(ReceiverEvent{kLowBatteryEvent});
      break;
    case TechnologyNotice::LowMemory:
      PostAutoMessage(ReceiverEvent{kLowMemoryEvent});
      break;
  }
}

rtkReceiverError CRtkBrand::SwitchTechnology(TechnologyModel model, bool& changed) {
  changed = false;
  if (m_technology && m_technology->GetModelNumber() == model) return rtkReceiverError::Ok;
  ReplaceTechnology(nullptr);
  changed = true;
  const int index = ModelIndexOf(model);
  std::unique_ptr<CRtkTechnology> technology = index < 0 ? nullptr : CreateTechnologyForModel(model);
  if (!technology) return rtkReceiverError::NotSupported;
  SetInstModel(index);
  ReplaceTechnology(std::move(technology));
  {
    const std::unique_lock swap(m_technologySwap);
    m_technology->SetComProvider(&Port());
  }
  std::ignore = m_technology->StartCommunication();
  return rtkReceiverError::Ok;
}

// Connection. The base opens the library's port; the technology is handed it once it is open and loses it before it
// closes.

rtkReceiverError CRtkBrand::OpenPort(bool quiet) {
  const platform::CWaitCursor wait;
  const std::lock_guard lock(m_brandLock);
  if (PortIsOpen() && m_technology) return rtkReceiverError::Ok;
  m_identified = false;
  if (!m_technology) SetModel(GetInstModel());
  if (!m_technology) return rtkReceiverError::NoReceiver;
  if (CRtkReceiver::OpenPort(quiet) != rtkReceiverError::Ok) return rtkReceiverError::PortNotOpened;
  return rtkReceiverError::Ok;
}

rtkReceiverError CRtkBrand::PrepareOpenedPort() {
  if (!m_technology) return rtkReceiverError::NoReceiver;
  {
    const std::unique_lock swap(m_technologySwap);
    m_technology->SetComProvider(&Port());
  }
  if (const rtkReceiverError started = m_technology->StartCommunication(); started != rtkReceiverError::Ok) {
    return started;
  }
  if (GetCurrentModemType() == -1) SaveCurrentDataModem(GetDefaultModem(GetSetupType()));
  std::ignore = ChangeCurrentModem(GetCurrentModemType());
  return rtkReceiverError::Ok;
}

rtkReceiverError CRtkBrand::PrepareClosePort() {
  if (CRtkDataModem* modem = GetDataModem(); modem && modem->IsConnected()) std::ignore = modem->Disconnect();
  if (CRtkDataModem* backup = GetLinkModem(RTKMODEM_SELECTION::Backup); backup && backup->IsConnected()) {
    std::ignore = backup->Disconnect();
  }
  if (m_technology) {
    const std::unique_lock swap(m_technologySwap);
    std::ignore = m_technology->StopCommunication();
    m_technology->SetComProvider(nullptr);
  }
  m_identified = false;
  m_radioBatteryTick = 0;
  return rtkReceiverError::Ok;
}

// Identification: the board says what it is, and a board of another model gets its own technology.

rtkReceiverError CRtkBrand::IdentifyBoard(CRtkReceiverInfo& info) {
  const std::lock_guard lock(m_brandLock);
  if (!m_technology) return rtkReceiverError::NoReceiver;
  if (const rtkReceiverError error = IdentifyAndSwitch(); error != rtkReceiverError::Ok) return error;
  if (const rtkReceiverError error = m_technology->GetReceiverInfo(info); error != rtkReceiverError::Ok) return error;
  if (m_technology->GetCaps(technology_caps::kReportsAntennaName) != 0) {
    QString antennaName;
    if (const rtkReceiverError error = m_technology->GetReportedAntennaName(antennaName);
        error != rtkReceiverError::Ok) {
      return error;
    }
    CAntenna reported;
    reported.m_name = antennaName;
    if (!antennaName.isEmpty() && ReceiverLibrary().AntennaFile().LookupAntenna(reported) == rtkReceiverError::Ok) {
      CAntenna antenna = GetDefaultAntennaParameters();
      antenna.m_name = antennaName;
      FillAntennaParameters(antenna);
      std::ignore = SetReceiverAntenna(antenna);
    }
  }
  SetSerialNumber(info.m_serialNumber);
  SetStoredCapabilities(info.m_capabilities);
  m_receiverInfo = info;
  m_identified = true;
  return rtkReceiverError::Ok;
}

rtkReceiverError CRtkBrand::IdentifyAndSwitch() {
  QString name;
  TechnologyModel model = TechnologyModel::None;
  int capabilities = 0;
  if (const rtkReceiverError error = m_technology->Identify(name, model, capabilities); error != rtkReceiverError::Ok) {
    return error;
  }
  bool changed = false;
  return SwitchTechnology(model, changed);
}

rtkReceiverError CRtkBrand::GetReceiverInfoQuiet(CRtkReceiverInfo& info) {
  return IdentifyBoard(info);
}

unsigned CRtkBrand::BoardCapabilities() {
  CRtkReceiverInfo info;
  std::ignore = IdentifyBoard(info);
  SetStoredCapabilities(info.m_capabilities);
  return static_cast<unsigned>(info.m_capabilities);
}

// A locked or password-protected board is identified once more after the surveyor has unlocked it.
rtkReceiverError CRtkBrand::GetReceiverInfo(CRtkReceiverInfo& info) {
  const platform::CWaitCursor wait;
  const rtkReceiverError error = IdentifyBoard(info);
  if (error != rtkReceiverError::AntiTheftLocked && error != rtkReceiverError::PasswordProtected) return error;
  if (!AskToUnlock(error)) return error;
  return IdentifyBoard(info);
}

// Brand options and cache texts, kept in the receiver's settings section.

void CRtkBrand::LoadDriverSettings() {
  const CIniFile* file = GetHeaderIni();
  if (!m_technology || !file) return;
  for (int i = 0; i < m_technology->GetBrandOptionCount(); ++i) {
    const QString key = platform::Format(kBrandOptionKey, m_technology->GetBrandOptionName(i));
    m_technology->SetBrandOptionValue(i, file->GetInt(Section(), key, m_technology->GetBrandOptionDefault(i)));
  }
  for (int i = 0; i < m_technology->GetCacheDataCount(); ++i) {
    m_technology->SetCacheData(i, file->GetString(Section(), platform::Format(kCacheDataKey, i), QString()));
  }
}

void CRtkBrand::SaveDriverSettings() {
  CIniFile* file = GetHeaderIni();
  if (!m_technology || !file) return;
  for (int i = 0; i < m_technology->GetBrandOptionCount(); ++i) {
    const QString key = platform::Format(kBrandOptionKey, m_technology->GetBrandOptionName(i));
    file->WriteInt(Section(), key, m_technology->GetBrandOptionValue(i));
  }
  for (int i = 0; i < m_technology->GetCacheDataCount(); ++i) {
    file->WriteString(Section(), platform::Format(kCacheDataKey, i), m_technology->GetCacheData(i));
  }
}

bool CRtkBrand::HasBrandOption(int index) const {
  return m_technology && m_technology->GetBrandOptionCount() > index;
}

QString CRtkBrand::BrandOptionLabel(int index) const {
  return m_technology ? m_technology->GetBrandOptionName(index) + ":" : QString();
}

void CRtkBrand::SetReceiverOptionValues(const std::array<int, 5>& values) {
  if (!m_technology) return;
  for (int i = 0; i < kScreenOptionCount; ++i) m_technology->SetBrandOptionValue(i, values[i]);
}

void CRtkBrand::GetReceiverOptionValues(std::array<int, 5>& values) const {
  if (!m_technology) return;
  for (int i = 0; i < kScreenOptionCount; ++i) values[i] = m_technology->GetBrandOptionValue(i);
}

// Capabilities and features.

std::uint32_t CRtkBrand::GetCaps(rtkReceiverCaps query) const {
  return m_technology ? m_technology->GetCaps(query) : 0;
}

bool CRtkBrand::HasFeature(TechnologyFeature feature) const {
  return m_technology && m_technology->HasFeature(feature);
}

rtkReceiverError CRtkBrand::FeatureCheck(TechnologyFeature feature) const {
  if (!m_technology) return rtkReceiverError::NoReceiver;
  return m_technology->HasFeature(feature) ? rtkReceiverError::Ok : rtkReceiverError::NotSupported;
}

bool CRtkBrand::StatusFlag(TechnologyStatus which) const {
  return m_technology && m_technology->GetStatusFlag(which);
}

bool CRtkBrand::StandaloneBase() const {
  return m_technology && m_technology->StandaloneBase(GetCurrentModemType());
}

bool CRtkBrand::RtkBridgeEnabled() const {
  return GetCaps(technology_caps::kRtkBridge) != 0 && StatusFlag(TechnologyStatus::RtkBridge);
}

// Correction formats.

CorrectionFormat CRtkBrand::GetDefaultCorrectionFormat() const {
  return GetDefaultCorrectionFormatOfBoard();
}

CorrectionFormat CRtkBrand::GetDefaultCorrectionFormatOfBoard() const {
  return m_technology ? m_technology->GetDefaultCorrectionFormat() : CorrectionFormat::Unset;
}

CorrectionFormat CRtkBrand::GetCompatibleCorrectionFormat(CorrectionFormat format) const {
  return m_technology ? m_technology->GetCompatibleCorrectionFormat(format) : CorrectionFormat::Unset;
}

rtkReceiverError CRtkBrand::GetCorrectionFormatList(std::vector<CorrectionFormat>& formats) {
  formats.clear();
  if (!m_technology) return rtkReceiverError::NoReceiver;
  m_technology->GetCorrectionFormatList(formats);
  return rtkReceiverError::Ok;
}

bool CRtkBrand::SupportsCorrectionFormat(CorrectionFormat format, int networkMode) const {
  return m_technology && m_technology->IsCorrectionFormatUsable(format, networkMode);
}

bool CRtkBrand::SupportsStationIndex(rtkSetupType setupType, CorrectionFormat format) const {
  return m_technology && m_technology->SupportsStationId(setupType, format);
}

// Link settings.

int CRtkBrand::GetMinBaudRate() const {
  if (!m_technology) return -1;
  std::vector<int> baudRates;
  std::vector<int> parities;
  m_technology->GetBaudRateList(baudRates, parities);
  return baudRates.empty() ? -1 : baudRates.front();
}

int CRtkBrand::GetMaxBaudRate() const {
  if (!m_technology) return -1;
  std::vector<int> baudRates;
  std::vector<int> parities;
  m_technology->GetBaudRateList(baudRates, parities);
  return baudRates.empty() ? -1 : baudRates.back();
}

int CRtkBrand::GetReceiverPortCount() const {
  if (!m_technology) return -1;
  QStringList names;
  m_technology->GetPortNameList(names);
  return static_cast<int>(names.size());
}

QString CRtkBrand::GetReceiverPortName(int index) const {
  if (!m_technology) return {};
  QStringList names;
  m_technology->GetPortNameList(names);
  return index >= 0 && index < names.size() ? names[index] : QString();
}

rtkReceiverError CRtkBrand::GetPort(int& port) {
  return m_technology ? m_technology->GetConnectedPort(port) : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::SetPortBaudRate(int receiverPort, int baudRate, int parity) {
  return m_technology ? m_technology->SetPortBaudRate(receiverPort, baudRate, parity) : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::SaveConfiguration() {
  return m_technology ? m_technology->SaveConfiguration() : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::SetModemPortComms(int port, int baudRate, int parity) {
  if (!m_technology) return rtkReceiverError::NoReceiver;
  m_technology->SetModemPort(port);
  return m_technology->SetPortBaudRate(port, baudRate, parity);
}

rtkReceiverError CRtkBrand::GetReceiverMode(rtkReceiverMode& mode) {
  mode = m_receiverMode;
  return rtkReceiverError::Ok;
}

rtkReceiverError CRtkBrand::EnableGgaOutput(bool on, int receiverPort) {
  return m_technology ? m_technology->SetGgaOutput(receiverPort, on) : rtkReceiverError::NoReceiver;
}

bool CRtkBrand::CanLogRawData() const {
  constexpr int kLogsRawData = 0x10;
  return (GetStoredCapabilities() & kLogsRawData) != 0;
}

rtkReceiverError CRtkBrand::CheckAndCorrectRxSettings(int& value) {
  if (value > 0 && !CanLogRawData()) value = 0;
  return rtkReceiverError::Ok;
}

// Data modems.

int CRtkBrand::GetDefaultModem(rtkSetupType setupType) const {
  return m_technology ? m_technology->GetDefaultModem(setupType) : -1;
}

QString CRtkBrand::GetCurrentModemName() const {
  return m_technology ? m_technology->GetModemName(GetCurrentModemType()) : QString();
}

int CRtkBrand::GetModemConnectionKind(int type) const {
  return m_technology ? m_technology->GetModemConnectionKind(type) : 0;
}

rtkReceiverError CRtkBrand::GetModemList(std::vector<int>& types) {
  types.clear();
  return m_technology ? m_technology->GetModemList(types) : rtkReceiverError::NoReceiver;
}

void CRtkBrand::FillModemTypeList(std::vector<CRtkOptionPair>& types) const {
  types.clear();
  std::vector<int> links;
  if (!m_technology || m_technology->GetModemList(links) != rtkReceiverError::Ok) return;
  for (const int type : links) {
    types.push_back({m_technology->GetModemName(type), QString::number(type)});
  }
}

unsigned CRtkBrand::GetModemCaps(int type) const {
  std::vector<int> links;
  if (!m_technology || m_technology->GetModemList(links) != rtkReceiverError::Ok) return 0;
  if (std::ranges::find(links, type) == links.end()) return 0;
  unsigned usage = ModemUsage(type);
  for (const auto& [setupType, bit] : kUsageOfSetupType) {
    if (m_technology->GetDefaultModem(setupType) == type) usage |= bit;
  }
  return usage;
}

void CRtkBrand::GetModemCommDefaults(int type, int& port, int& baudRate, int& parity) const {
  if (m_technology) std::ignore = m_technology->GetDefaultModemPortSettings(type, port, baudRate, parity);
}

rtkReceiverError CRtkBrand::GetModemPortSettings(int type, int& port, int& baudRate, int& parity) {
  return m_technology ? m_technology->GetModemPortSettings(type, port, baudRate, parity) : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::GetDefaultModemPortSettings(int type, int& port, int& baudRate, int& parity) {
  return m_technology ? m_technology->GetDefaultModemPortSettings(type, port, baudRate, parity)
                      : rtkReceiverError::NoReceiver;
}

void CRtkBrand::SetModemPort(int port) {
  CRtkReceiver::SetModemPort(port);
  if (m_technology) m_technology->SetModemPort(port);
}

rtkReceiverError CRtkBrand::SelectDataModem(int type) {
  if (!m_technology) return rtkReceiverError::NoReceiver;
  ModemSettings modem = GetModemSettings();
  const rtkReceiverError error =
      m_technology->GetModemPortSettings(type, modem.m_port, modem.m_baudRate, modem.m_parity);
  SetModemSettings(modem);
  m_technology->SetModemPort(modem.m_port);
  return error;
}

rtkReceiverError CRtkBrand::PowerOnInternalModem() {
  return m_technology ? m_technology->SetInternalRadioPower(true) : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::StartModemPassThrough() {
  const std::lock_guard lock(m_brandLock);
  if (!m_technology) return rtkReceiverError::NoReceiver;
  std::ignore = SelectDataModem(GetCurrentModemType());
  return m_technology->StartModemPassThrough();
}

rtkReceiverError CRtkBrand::StopModemPassThrough() {
  const std::lock_guard lock(m_brandLock);
  return m_technology ? m_technology->StopModemPassThrough() : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::SendBoardModemCommand(const QString& command, QString& reply) {
  return m_technology ? m_technology->SendModemCommand(command, reply) : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::WriteCorrectionData(const CCorrectionDataBlock& block) {
  const std::shared_lock swap(m_technologySwap);
  return m_technology ? m_technology->SendCorrectionData(block) : rtkReceiverError::NoReceiver;
}

// Satellites.

rtkReceiverError CRtkBrand::EnableSv(rtkSvSystem system, int number) {
  return m_technology ? m_technology->EnableSv(system, number) : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::DisableSv(rtkSvSystem system, int number) {
  return m_technology ? m_technology->DisableSv(system, number) : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::EnableAllSv() {
  return m_technology ? m_technology->EnableAllSv() : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::GetSupportedSvTracking(unsigned& mask) {
  return m_technology ? m_technology->GetSupportedSvTracking(mask) : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::GetSvTracking(unsigned& mask) {
  return m_technology ? m_technology->GetSvTracking(mask) : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::SetSvTracking(unsigned mask) {
  return m_technology ? m_technology->SetSvTracking(mask) : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::GetDefaultSvTracking(unsigned& mask) {
  return m_technology ? m_technology->GetDefaultSvTracking(mask) : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::SetElevationCutoffAngleLive(int degrees) {
  if (!m_technology) return rtkReceiverError::NoReceiver;
  if (const rtkReceiverError error = m_technology->SetElevationCutoff(degrees); error != rtkReceiverError::Ok) {
    return error;
  }
  return SetElevationCutoff(degrees);
}

// Occupations.

rtkReceiverError CRtkBrand::ResetKalmanFilter() {
  return m_technology ? m_technology->ResetKalmanFilter() : rtkReceiverError::NoReceiver;
}

QString CRtkBrand::FormatEpochCounter(int first, int second, bool flag) const {
  return m_technology ? m_technology->FormatEpochCounter(first, second, flag) : QString();
}

QString CRtkBrand::EpochCounterTag(bool flag) const {
  return m_technology ? m_technology->EpochCounterTag(flag) : QString();
}

bool CRtkBrand::PPIntervalSupported(int interval) {
  return m_technology && m_technology->PPIntervalSupported(interval);
}

rtkReceiverError CRtkBrand::StartPostProcessDataCollection(CRtkInputData& input, bool /*flag*/) {
  return m_technology ? m_technology->StartDataCollection(input) : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::StopPostProcessDataCollection(CRtkInputData input) {
  return m_technology ? m_technology->StopDataCollection(input) : rtkReceiverError::NoReceiver;
}

// Receiver files.

rtkReceiverError CRtkBrand::GetListOfRxFiles(std::vector<CRxFileInfo>& files) {
  const std::lock_guard lock(m_brandLock);
  files.clear();
  return m_technology ? m_technology->GetListOfRxFiles(files) : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::DownloadFile(const QString& name) {
  const std::lock_guard lock(m_brandLock);
  return m_technology ? m_technology->DownloadFile(name) : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::DeleteFile(const QString& name) {
  return m_technology ? m_technology->DeleteFile(name) : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::UndeleteFile(const QString& name) {
  return m_technology ? m_technology->UndeleteFile(name) : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::CopyFileFromInternalToExternal(const QString& name) {
  return m_technology ? m_technology->CopyFileFromInternalToExternal(name) : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::GetFileStoreLocation(RtkFileStoreLocation& location) {
  return m_technology ? m_technology->GetFileStoreLocation(location) : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::SetFileStoreLocation(RtkFileStoreLocation location) {
  return m_technology ? m_technology->SetFileStoreLocation(location) : rtkReceiverError::NoReceiver;
}

rtkReceiverError CRtkBrand::GetListOfStoreLocations(std::vector<RtkFileStoreLocation>& locations) {
  locations.clear();
  return m_technology ? m_technology->GetListOfStoreLocations(locations) : rtkReceiverError::NoReceiver;
}

// Antennas.

double CRtkBrand::AntennaHeightApc(const CAntenna& antenna) const {
  const double height = m_technology ? m_technology->AntennaHeightApc(antenna) : kUnset;
  return platform::IsSet(height) ? height : CRtkReceiver::AntennaHeightApc(antenna);
}

double CRtkBrand::AntennaHeightBroadcastPc(const CAntenna& antenna) const {
  const double height = m_technology ? m_technology->AntennaHeightBroadcastPc(antenna) : kUnset;
  return platform::IsSet(height) ? height : CRtkReceiver::AntennaHeightBroadcastPc(antenna);
}

double CRtkBrand::AntennaHeightRoverUsedPc(const CAntenna& antenna) const {
  const double height = m_technology ? m_technology->AntennaHeightRoverUsedPc(antenna) : kUnset;
  return platform::IsSet(height) ? height : CRtkReceiver::AntennaHeightRoverUsedPc(antenna);
}

// Alerts and protection: without a technology these answer Failed, as there is nothing to protect.

rtkReceiverError CRtkBrand::GetAlertsContacts(std::vector<CAlertsContact>& contacts) {
  contacts.clear();
  return m_technology ? m_technology->GetAlertContacts(contacts) : rtkReceiverError::Failed;
}

rtkReceiverError CRtkBrand::SaveAlertsContact(const CAlertsContact& contact) {
  return m_technology ? m_technology->SetAlertContacts({contact}) : rtkReceiverError::Failed;
}

rtkReceiverError CRtkBrand::TestAlertContact(const CAlertsContact& contact) {
  return m_technology ? m_technology->TestAlertContact(contact) : rtkReceiverError::Failed;
}

rtkReceiverError CRtkBrand::DeleteAlertContact(const CAlertsContact& contact) {
  return m_technology ? m_technology->DeleteAlertContact(contact) : rtkReceiverError::Failed;
}

rtkReceiverError CRtkBrand::SaveAlertLevel(int level) {
  if (const rtkReceiverError saved = CRtkReceiver::SaveAlertLevel(level); saved != rtkReceiverError::Ok) return saved;
  return m_technology ? m_technology->SetAlertLevel(level) : rtkReceiverError::Failed;
}

rtkReceiverError CRtkBrand::GetEmailSettings(CEmailSettings& settings) {
  return m_technology ? m_technology->GetEmailSettings(settings) : rtkReceiverError::Failed;
}

rtkReceiverError CRtkBrand::SetEmailSettings(CEmailSettings settings) {
  return m_technology ? m_technology->SetEmailSettings(std::move(settings)) : rtkReceiverError::Failed;
}

rtkReceiverError CRtkBrand::GetAntiTheftStatus(bool& on) {
  return m_technology ? m_technology->GetAntiTheftStatus(on) : rtkReceiverError::Failed;
}

rtkReceiverError CRtkBrand::EnableAntiTheft(const QString& /*password*/) {
  return m_technology ? m_technology->EnableAntiTheft() : rtkReceiverError::Failed;
}

rtkReceiverError CRtkBrand::DisableAntiTheft(const QString& password) {
  return m_technology ? m_technology->DisableAntiTheft(password) : rtkReceiverError::Failed;
}

rtkReceiverError CRtkBrand::GetAntiTheftPassword(QString& password) {
  return m_technology ? m_technology->GetAntiTheftPassword(password) : rtkReceiverError::Failed;
}

rtkReceiverError CRtkBrand::ChangeAntiTheftPassword(const QString& password) {
  return m_technology ? m_technology->SetAntiTheftPassword(password) : rtkReceiverError::Failed;
}

rtkReceiverError CRtkBrand::TestAntiTheft() {
  return m_technology ? m_technology->TestAntiTheft() : rtkReceiverError::Failed;
}

rtkReceiverError CRtkBrand::GetPasswordProtectionState(RTK_PASSWORD_PROTECTION_STATE& state) {
  if (!m_technology) return rtkReceiverError::Failed;
  int mode = 0;
  const rtkReceiverError error = m_technology->GetLockMode(mode);
  state = static_cast<RTK_PASSWORD_PROTECTION_STATE>(mode);
  return error;
}

rtkReceiverError CRtkBrand::SetPasswordProtection(const QString& password, RTK_PASSWORD_PROTECTION_STATE state) {
  return m_technology ? m_technology->SetLockMode(password, static_cast<int>(state)) : rtkReceiverError::Failed;
}

rtkReceiverError CRtkBrand::GetPasswordProtectionPassword(QString& password) {
  return m_technology ? m_technology->GetLockPassword(password) : rtkReceiverError::Failed;
}

// Level bubble and terminal.

bool CRtkBrand::ToggleElectronLevelBubble(bool on) {
  return m_technology && m_technology->ToggleElectronLevelBubble(on);
}

bool CRtkBrand::ElectronicLevelBubbleGetInfo(int& first, int& second, int& third, int& fourth) {
  return m_technology && m_technology->ElectronicLevelBubbleGetInfo(first, second, third, fourth);
}

bool CRtkBrand::ElectronicLevelBubbleCalibStatus(RxLevelBubbleCalibStatus& status) {
  return m_technology && m_technology->ElectronicLevelBubbleCalibStatus(status);
}

int CRtkBrand::GetElectronicLevelBubbleCalibStatus() {
  return m_technology ? m_technology->GetElectronicLevelBubbleCalibStatus() : 0;
}

bool CRtkBrand::ElectronicLevelBubbleSetAgeLimit(int limit) {
  return m_technology && m_technology->ElectronicLevelBubbleSetAgeLimit(limit);
}

bool CRtkBrand::ElectronicLevelBubbleAutoNullCalib() {
  return m_technology && m_technology->ElectronicLevelBubbleAutoNullCalib();
}

bool CRtkBrand::ElectronicLevelBubbleRotateCalib_Start() {
  return m_technology && m_technology->ElectronicLevelBubbleRotateCalib_Start();
}

bool CRtkBrand::ElectronicLevelBubbleRotateCalib_GetStatus(QString& progress, RotateCalibStatus& status) {
  return m_technology && m_technology->ElectronicLevelBubbleRotateCalib_GetStatus(progress, status);
}

bool CRtkBrand::ElectronicLevelBubbleRotateCalib_Abort() {
  return m_technology && m_technology->ElectronicLevelBubbleRotateCalib_Abort();
}

void CRtkBrand::TerminalWindow_ToggleMode(bool on) {
  if (m_technology) m_technology->TerminalWindow_ToggleMode(on);
}

void CRtkBrand::TerminalWindow_SendString(const QString& text) {
  if (m_technology) m_technology->TerminalWindow_SendString(text);
}

QString CRtkBrand::TerminalWindow_Receive(std::chrono::milliseconds timeout) {
  return m_technology ? m_technology->TerminalWindow_Receive(static_cast<std::uint32_t>(timeout.count())) : QString();
}

bool CRtkBrand::TerminalWindow_IsInTerminalWindowMode() const {
  return m_technology && m_technology->TerminalWindow_IsInTerminalWindowMode();
}

// The correction service.

rtkReceiverError CRtkBrand::StartNvqQuickStart(double latitude, double longitude, double height,
                                               const CAntenna& antenna) {
  return m_technology ? m_technology->StartNvqQuickStart(latitude, longitude, height, antenna)
                      : rtkReceiverError::Failed;
}

rtkReceiverError CRtkBrand::StopNvqQuickStart() {
  return m_technology ? m_technology->StopNvqQuickStart() : rtkReceiverError::Failed;
}

rtkReceiverError CRtkBrand::CancelNvqQuickStart() {
  return m_technology ? m_technology->CancelNvqQuickStart() : rtkReceiverError::Failed;
}

rtkReceiverError CRtkBrand::NvqSubscriptionDaysLeft(int& days) {
  return m_technology ? m_technology->NvqSubscriptionDaysLeft(days) : rtkReceiverError::Failed;
}

void CRtkBrand::SaveNvqDatum(int datum) {
  CRtkReceiver::SaveNvqDatum(datum);
  // Kept on the receiver above; no board family selects it on the board, each answering that it is not supported.
  if (m_technology) std::ignore = m_technology->SetNvqDatum(datum);
}

// The base that the board reports.

rtkReceiverError CRtkBrand::GetBaseType(rtkBaseType& type) const {
  type = rtkBaseType::Unknown;
  if (!m_technology) return rtkReceiverError::NoReceiver;
  CRtkParameterContainer value;
  const rtkReceiverError error = m_technology->GetParameter(RtkParameters::BaseType, value);
  if (error != rtkReceiverError::Ok) return error;
  const int* number = value.Get<int>();
  if (!number) return rtkReceiverError::Failed;
  type = static_cast<rtkBaseType>(*number);
  return rtkReceiverError::Ok;
}

QString CRtkBrand::GetBaseId() const {
  if (!m_technology) return {};
  CRtkParameterContainer value;
  if (m_technology->GetParameter(RtkParameters::BaseName, value) != rtkReceiverError::Ok) return {};
  const QString* name = value.Get<QString>();
  return name ? *name : QString();
}

rtkReceiverError CRtkBrand::ReturnRTCMDatumParameters(CDatumRTCMParameters& parameters) {
  if (!m_technology) return rtkReceiverError::Failed;
  CRtkParameterContainer value;
  const rtkReceiverError error = m_technology->GetParameter(RtkParameters::DatumParameters, value);
  if (const auto* found = value.Get<CDatumRTCMParameters>()) parameters = *found;
  return error;
}

rtkReceiverError CRtkBrand::ReturnRTCMDatumResGrid(CDatumRTCMResGrid& grid) {
  if (!m_technology) return rtkReceiverError::Failed;
  CRtkParameterContainer value;
  const rtkReceiverError error = m_technology->GetParameter(RtkParameters::DatumResidualGrid, value);
  if (const auto* found = value.Get<CDatumRTCMResGrid>()) grid = *found;
  return error;
}

// Resets.

rtkReceiverError CRtkBrand::AfterReset(rtkReceiverError result) {
  // The receiver is restarting and has dropped the link; the restart is what is reported.
  if (result == rtkReceiverError::ReceiverRestarted) std::ignore = CloseCom();
  return result;
}

rtkReceiverError CRtkBrand::ResetReceiver() {
  const platform::CWaitCursor wait;
  if (!m_technology) return rtkReceiverError::NoReceiver;
  return AfterReset(m_technology->ResetReceiver());
}

rtkReceiverError CRtkBrand::FactoryResetReceiver() {
  const platform::CWaitCursor wait;
  if (!m_technology) return rtkReceiverError::NoReceiver;
  return AfterReset(m_technology->FactoryResetReceiver());
}

}  // namespace rtk
