#include "rtk/library/receiver_library.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "framework/bluetooth/known_devices.h"
#include "framework/comm/com_provider.h"
#include "framework/comm/device_text.h"
#include "framework/system/usage_log.h"
#include "framework/text/resource_strings.h"
#include "platform/files/file.h"
#include "platform/files/paths.h"
#include "platform/system/registry.h"
#include "rtk/datalink/gsm_modems.h"
#include "rtk/datalink/ntrip_manager.h"
#include "rtk/drivers/demo/demo_receiver.h"
#include "rtk/drivers/kept/kept_receivers.h"
#include "rtk/drivers/nmea/nmea_receiver.h"
#include "rtk/technologies/orvalis_precision_brand.h"

namespace rtk {
namespace {

constexpr TextId kNmeaReceiverName{1116};
constexpr auto kRegistrationFileName = "Receivers.ini";
constexpr auto kMisspeltRegistrationFileName = "Recievers.ini";
constexpr auto kVersionSection = "FileVersion";
constexpr auto kVersionKey = "Version";
constexpr auto kModifiedKey = "Modified";
constexpr int kCurrentFileVersion = 2;
constexpr auto kOldNmeaReceiverName = "The NMEA Receiver";
constexpr auto kTemporaryReceiverName = "__TEMP_RECEIVER";
/// The usage event of each receiver made the active one, with its brand and model.
constexpr auto kReceiverUsageEvent = "Receiver";
constexpr auto kFileVersionText = "1.0";

/// Where the program's profile keeps what the library writes.
const QString kProfileKey = R"(Software\Halvor Data Systems\HvnRtk)";
constexpr auto kProfileBrand = "Brand";
constexpr auto kProfileModel = "Model";
constexpr auto kProfilePort = "Port";

const QString kGpsMultiplexerKey = R"(System\CurrentControlSet\GPS Intermediate Driver)";
const QString kGpsMultiplexerDeviceKey = kGpsMultiplexerKey + R"(\Multiplexer\ActiveDevice)";
constexpr auto kGpsMultiplexerEnabled = "IsEnabled";
constexpr auto kGpsMultiplexerIndex = "Index";
constexpr auto kMultiplexedReceiverSerial = "0000000000";

/// A 32-bit unsigned value of the machine's registry, as the system keeps its switches.
std::optional<std::uint32_t> ReadMachineWord(const QString& key, const QString& name) {
  const auto value = platform::Registry::Machine().GetNumber(key, name);
  if (!value || *value < 0 || *value > std::numeric_limits<std::uint32_t>::max()) return {};
  return static_cast<std::uint32_t>(*value);
}

QString ProfileSection(const QString& receiverName) {
  return kProfileKey + '\\' + CInstHeader::SectionName(receiverName);
}

bool SameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

/// Section names hold no brackets and no line breaks.
bool IsSectionNameSafe(const QString& name) {
  return !name.contains(u'[') && !name.contains(u']') && !name.contains(u'\r') && !name.contains(u'\n');
}

CRxSettingsBlock DefaultReceiverBlock(const QString& name) {
  return {.m_name = name,
          .m_brand = CDemoReceiver::kBrand,
          .m_model = CDemoReceiver::kModel,
          .m_type = InstType::GnssReceiver,
          .m_capabilities = CDemoReceiver::kRegisteredCapabilities,
          .m_serialNumber = CDemoReceiver::kSerialNumber,
          .m_port = 1,
          .m_baudRate = 9600,
          .m_parity = Parity::None};
}

/// A section's entry, when it is complete and describes a GNSS receiver.
std::optional<CRxSettingsBlock> ReadBlock(const CIniFile& file, const QString& section, const QString& name) {
  const auto type = file.GetInt(section, header_key::kType);
  const auto brand = file.GetInt(section, header_key::kBrand);
  const auto model = file.GetInt(section, header_key::kModel);
  const auto port = file.GetInt(section, header_key::kPort);
  const auto baud = file.GetInt(section, header_key::kBaudRate);
  const auto parity = file.GetInt(section, header_key::kParity);
  const auto address = file.GetString(section, header_key::kBluetoothAddress);
  const auto capabilities = file.GetInt(section, "DeviceCapabilities");
  const auto serial = file.GetString(section, "SerialNumber");
  if (!type || !brand || !model || !port || !baud || !parity || !address || !capabilities || !serial) return {};
  if (*type != static_cast<int>(InstType::GnssReceiver)) return {};
  return CRxSettingsBlock{.m_name = name,
                          .m_brand = *brand,
                          .m_model = *model,
                          .m_type = InstType::GnssReceiver,
                          .m_capabilities = *capabilities,
                          .m_serialNumber = *serial,
                          .m_port = *port,
                          .m_baudRate = *baud,
                          .m_parity = static_cast<Parity>(*parity),
                          .m_bluetoothAddress = *address};
}

/// Makes the Bluetooth device of a receiver brought from another data collector known here, as the connection
/// settings offer only known devices. A device known already keeps the name it has.
void RememberBluetoothDevice(const QString& deviceText) {
  const std::optional<framework::BluetoothEndpoint> endpoint = framework::ParseBluetoothAddress(deviceText);
  if (!endpoint) return;
  framework::CBluetoothDevice device{
      .name = framework::GetDeviceName(deviceText),
      .address = endpoint->address,
      .serialPortChannel = endpoint->channel.value_or(framework::CBluetoothDevice::kNoChannel)};
  // A device not remembered is found again by a search; the receiver's own registration is what the import reports.
  if (!framework::IsKnownBluetoothDevice(device)) std::ignore = framework::StoreKnownBluetoothDevice(device);
}

const QString kSectionPrefix = CInstHeader::SectionName({});

/// A brand whose receivers are kept with their settings, without a driver to talk to them.
template <class Kept>
std::pair<const int, ReceiverFactory> KeptBrand() {
  return {Kept::kBrand, [](int /*model*/, const QString& name) { return std::make_unique<Kept>(name); }};
}

/// The drivers that the library is built with, by brand, the simulated receiver first. The maker's own receivers
/// (brand 9) are driven through their boards' technologies; brands 1, 2, 3 and 6 have no driver, and their receivers
/// are kept registered with their settings but cannot be connected.
const std::map<int, ReceiverFactory>& BuiltInBrands() {
  static const std::map<int, ReceiverFactory> brands = [] {
    JoinBoardFamilies();
    return std::map<int, ReceiverFactory>{
        {CDemoReceiver::kBrand,
         [](int /*model*/, const QString& name) { return std::make_unique<CDemoReceiver>(name); }},
        KeptBrand<CMorwick>(),
        KeptBrand<CVentrix>(),
        KeptBrand<CJavad>(),
        KeptBrand<CNovatel>(),
        {CNMEA::kBrand, [](int /*model*/, const QString& name) { return std::make_unique<CNMEA>(name); }},
        {COrvalisPrecisionBrand::kBrand,
         [](int model, const QString& name) { return std::make_unique<COrvalisPrecisionBrand>(name, model); }}};
  }();
  return brands;
}

/// The drivers that the library starts with: its own, and those joined since.
std::map<int, ReceiverFactory>& Brands() {
  static std::map<int, ReceiverFactory> brands = BuiltInBrands();
  return brands;
}

}  // namespace

CHVNRTKApp::CHVNRTKApp() : m_port(std::make_unique<framework::CComProvider>()) {}

CHVNRTKApp::~CHVNRTKApp() {
  ShutdownLibrary();
}

void CHVNRTKApp::StartLibrary() {
  ShutdownLibrary();
  m_debugOptions = DebugOptions::Read();
  CIniFile misspelt(kMisspeltRegistrationFileName);
  m_registrationFile.SetFileNextToProgram(kRegistrationFileName);
  if (FileExists(misspelt.GetPath()) && !FileExists(m_registrationFile.GetPath()) &&
      !MoveFileOver(misspelt.GetPath(), m_registrationFile.GetPath())) {
    // A file that cannot be renamed is used where it is, so that its receivers are not left behind for good; the
    // rename is tried again at the next start.
    m_registrationFile.SetPath(misspelt.GetPath());
  }
  if (!m_registrationFile.Open()) std::ignore = m_registrationFile.OpenEmpty();
  UpgradeRegistrationFile();
  m_active = nullptr;
  m_activeProfile = {};
  std::ignore = m_antennaFile.Load();
  std::ignore = m_baseTypeFile.Load();
  CreatePrototypes();
  ReadActiveReceiverProfile();
  LoadRegisteredReceivers();
}

void CHVNRTKApp::ShutdownLibrary() {
  if (m_active) DeactivateReceiverObject(m_active);
  DetachAllReceivers();
  m_registered.clear();
  // The library is going; a port that does not close cleanly is let go all the same.
  std::ignore = m_port->Close();
  m_externalIpModems.UnloadExternalIpModems();
  ReleaseGsmManager();
  ReleaseNtripManager();
  // The trace is for diagnosis only, and nothing is left to tell of it.
  if (m_debugOptions.m_modemLogFile) std::ignore = m_debugOptions.m_modemLogFile->Close();
  m_debugOptions = {};
  m_prototypes.clear();
  for (CIniFile* file : {static_cast<CIniFile*>(&m_registrationFile), static_cast<CIniFile*>(&m_antennaFile),
                         static_cast<CIniFile*>(&m_baseTypeFile)}) {
    while (file->IsOpen()) file->Close();
  }
}

IconId CHVNRTKApp::GetModemIcon(unsigned flags) {
  constexpr unsigned kNetworkBits = 0x4 | 0x8 | 0x40;
  constexpr unsigned kSending = 0x1;
  constexpr unsigned kReceiving = 0x2;
  if ((flags & kNetworkBits) != 0) return IconId{15047};
  if ((flags & kSending) != 0 && (flags & kReceiving) != 0) return IconId{15053};
  if ((flags & kSending) != 0) return IconId{15052};
  if ((flags & kReceiving) != 0) return IconId{15051};
  return IconId{15050};
}

bool CHVNRTKApp::IsGpsIntermediateDriverEnabled() {
  return ReadMachineWord(kGpsMultiplexerKey, kGpsMultiplexerEnabled).value_or(0) != 0;
}

bool CHVNRTKApp::GetGpsIntermediateDriverIndex(int& index) {
  const auto device = ReadMachineWord(kGpsMultiplexerDeviceKey, kGpsMultiplexerIndex);
  if (!device || *device > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) return false;
  index = static_cast<int>(*device);
  return true;
}

void CHVNRTKApp::ReadActiveReceiverProfile() {
  for (const auto& [brand, prototype] : m_prototypes) prototype->LoadSettings();
  if (!m_active) return;
  platform::Registry& profile = platform::Registry::User();
  const QString section = ProfileSection(m_active->GetUserAssignedName());
  m_activeProfile = {.m_port = static_cast<int>(profile.GetNumber(section, kProfilePort).value_or(1)),
                     .m_brand = profile.GetText(section, kProfileBrand).value_or(QString()),
                     .m_model = profile.GetText(section, kProfileModel).value_or(QString())};
}

void CHVNRTKApp::WriteActiveReceiverProfile() const {
  if (!m_active) return;
  platform::Registry& profile = platform::Registry::User();
  const platform::Registry::Batch batch(profile);
  const QString section = ProfileSection(m_active->GetUserAssignedName());
  // Into the profile's memory, which the batch saves at its end.
  std::ignore = profile.Set(section, kProfileBrand, m_activeProfile.m_brand);
  std::ignore = profile.Set(section, kProfileModel, m_activeProfile.m_model);
  std::ignore = profile.Set(section, kProfilePort, std::int64_t{m_activeProfile.m_port});
}

bool CHVNRTKApp::SaveRegistrationFile() {
  return m_registrationFile.Save();
}

void JoinReceiverBrand(int brand, ReceiverFactory factory) {
  Brands()[brand] = std::move(factory);
}

void LeaveReceiverBrand(int brand) {
  // A brand that the library has a driver of its own for, the simulated receiver's among them, gets that driver back.
  const auto builtIn = BuiltInBrands().find(brand);
  if (builtIn != BuiltInBrands().end()) {
    Brands()[brand] = builtIn->second;
  } else {
    Brands().erase(brand);
  }
}

void CHVNRTKApp::CreatePrototypes() {
  m_prototypes.clear();
  for (const auto& [brand, factory] : Brands()) {
    // The NMEA prototype bears the generic receiver's name.
    const QString name = brand == CNMEA::kBrand ? CNMEA::kGenericReceiverName : QString();
    if (auto prototype = factory(0, name)) m_prototypes[brand] = std::move(prototype);
  }
}

CRtkReceiver* CHVNRTKApp::Prototype(int brand) const {
  const auto found = m_prototypes.find(brand);
  return found == m_prototypes.end() ? nullptr : found->second.get();
}

QString CHVNRTKApp::DefaultReceiverName() const {
  const CRtkReceiver* demo = Prototype(CDemoReceiver::kBrand);
  return demo ? demo->GetInstBrandName() : CDemoReceiver(QString()).GetInstBrandName();
}

bool CHVNRTKApp::IsDefaultName(const QString& name) const {
  return name == DefaultReceiverName();
}

void CHVNRTKApp::UpgradeRegistrationFile() {
  CIniFile& file = m_registrationFile;
  int version = file.GetInt(kVersionSection, kVersionKey, 0);
  if (version == 0) {
    for (const QString& section : file.GetSectionNames()) file.DeleteSection(section);
    version = 1;
  }
  if (version == 1) {
    const QString oldSection = CInstHeader::SectionName(kOldNmeaReceiverName);
    if (file.SectionExists(oldSection)) {
      const QString base = LoadResourceString(kNmeaReceiverName);
      QString name = base;
      for (int suffix = 2; file.SectionExists(CInstHeader::SectionName(name)); ++suffix) {
        name = base + QString::number(suffix);
      }
      file.RenameSection(oldSection, CInstHeader::SectionName(name));
      file.WriteString(CInstHeader::SectionName(name), header_key::kName, name);
    }
  }
  file.WriteInt(kVersionSection, kVersionKey, kCurrentFileVersion);
  file.WriteString(kVersionSection, kModifiedKey, kFileVersionText);
}

void CHVNRTKApp::LoadRegisteredReceivers() {
  m_registered.clear();
  bool anyFromFile = false;
  for (const QString& section : m_registrationFile.GetSectionNames()) {
    if (m_registrationFile.GetInt(section, header_key::kType, -1) != static_cast<int>(InstType::GnssReceiver)) continue;
    const CIniFile& file = m_registrationFile;
    CRxSettingsBlock block{.m_name = file.GetString(section, header_key::kName, {}),
                           .m_brand = file.GetInt(section, header_key::kBrand, 0),
                           .m_model = file.GetInt(section, header_key::kModel, 0),
                           .m_type = InstType::GnssReceiver,
                           .m_capabilities = file.GetInt(section, "DeviceCapabilities", 0),
                           .m_serialNumber = file.GetString(section, "SerialNumber", {}),
                           .m_port = file.GetInt(section, header_key::kPort, 1),
                           .m_baudRate = file.GetInt(section, header_key::kBaudRate, 9600),
                           .m_parity = static_cast<Parity>(file.GetInt(section, header_key::kParity, 0)),
                           .m_bluetoothAddress = file.GetString(section, header_key::kBluetoothAddress, {})};
    if (block.m_name.isEmpty() || block.m_name == kTemporaryReceiverName) continue;
    const Connection line =
        Connection{.m_port = block.m_port, .m_baudRate = block.m_baudRate, .m_parity = block.m_parity}.WithUsableLine();
    block.m_port = line.m_port;
    block.m_baudRate = line.m_baudRate;
    block.m_parity = line.m_parity;
    // The only receiver of brand 0 is the default receiver.
    if (block.m_brand == CDemoReceiver::kBrand && !IsDefaultName(block.m_name)) continue;
    // An entry that names no driver of this build stays in the file as it is.
    std::ignore = AddReceiver(block);
    anyFromFile = true;
  }
  RegisterDefaultReceiver();
  if (!anyFromFile) RegisterMultiplexedReceiver();
  // A file that cannot be written keeps what it held; the receivers work from memory, and the settings dialog says
  // so when the surveyor's own changes cannot be saved.
  std::ignore = SaveRegistrationFile();
}

void CHVNRTKApp::RegisterDefaultReceiver() {
  if (!FindRegisteredReceiver(DefaultReceiverName()))
    std::ignore = AddReceiver(DefaultReceiverBlock(DefaultReceiverName()));
}

void CHVNRTKApp::KeepStoredBluetoothPin(CRtkReceiver& receiver) const {
  // The registration record has no PIN, and the receiver's header is written back with the one it holds.
  const QString section = CInstHeader::SectionName(receiver.GetUserAssignedName());
  receiver.SetBluetoothPin(Connection::Load(m_registrationFile, section).m_bluetoothPin);
}

void CHVNRTKApp::RegisterMultiplexedReceiver() {
  int port = 0;
  if (!IsGpsIntermediateDriverEnabled() || !GetGpsIntermediateDriverIndex(port)) return;
  std::ignore = AddReceiver({.m_name = LoadResourceString(kNmeaReceiverName),
                             .m_brand = CNMEA::kBrand,
                             .m_model = 0,
                             .m_type = InstType::GnssReceiver,
                             .m_capabilities = 0,
                             .m_serialNumber = kMultiplexedReceiverSerial,
                             .m_port = port,
                             .m_baudRate = 9600,
                             .m_parity = Parity::None});
}

std::unique_ptr<CRtkReceiver> CHVNRTKApp::CreateReceiverDriver(int brand, int model, const QString& name) const {
  const auto found = Brands().find(brand);
  if (!Prototype(brand) || found == Brands().end()) return nullptr;
  return found->second(model, name);
}

bool CHVNRTKApp::RegisterReceiver(const CRxSettingsBlock& block) {
  if (FindReceiver(block.m_name)) return IsDefaultName(block.m_name);
  const QString section = CInstHeader::SectionName(block.m_name);
  const bool hadSection = m_registrationFile.SectionExists(section);
  if (!AddReceiver(block)) return false;
  if (SaveRegistrationFile()) return true;
  // A receiver that the file does not keep would be gone at the next start, so the registration is undone and fails.
  TakeRegisteredReceiver(block.m_name);
  if (!hadSection) m_registrationFile.DeleteSection(section);
  return false;
}

bool CHVNRTKApp::CanAddReceiver(const CRxSettingsBlock& block) const {
  if (block.m_name.isEmpty() || !IsSectionNameSafe(block.m_name)) return false;
  const std::unique_ptr<CRtkReceiver> receiver = CreateReceiverDriver(block.m_brand, block.m_model, block.m_name);
  return receiver && receiver->IsValidModel(block.m_model);
}

bool CHVNRTKApp::AddReceiver(const CRxSettingsBlock& block) {
  if (FindReceiver(block.m_name)) return IsDefaultName(block.m_name);
  if (!CanAddReceiver(block)) return false;
  std::unique_ptr<CRtkReceiver> receiver = CreateReceiverDriver(block.m_brand, block.m_model, block.m_name);
  receiver->SetHeaderIni(&m_registrationFile);
  receiver->SetCommParams(block.m_port, block.m_baudRate, block.m_parity);
  receiver->SetModel(block.m_model);
  receiver->SetBluetoothAddress(block.m_bluetoothAddress);
  KeepStoredBluetoothPin(*receiver);
  receiver->SetActive(InstStates::Registered);
  receiver->SetStoredCapabilities(block.m_capabilities);
  receiver->SetSerialNumber(block.m_serialNumber);
  receiver->LoadSettings();
  receiver->SetType(InstType::GnssReceiver);
  receiver->SetStoredCapabilities(block.m_capabilities);
  receiver->SetSerialNumber(block.m_serialNumber);
  receiver->SaveReceiverHeader();
  InsertRegisteredReceiver(std::move(receiver));
  return true;
}

bool CHVNRTKApp::EditRegisteredReceiver(const CRxSettingsBlock& block) {
  CRtkReceiver* existing = FindRegisteredReceiver(block.m_name);
  if (!existing) return false;
  if (existing->GetInstBrand() != block.m_brand) {
    // The new driver is made first, so that a failed edit loses nothing.
    std::unique_ptr<CRtkReceiver> replacement = CreateReceiverDriver(block.m_brand, block.m_model, block.m_name);
    if (!replacement || !replacement->IsValidModel(block.m_model)) return false;
    const bool wasActive = existing == m_active;
    if (wasActive) DeactivateReceiverObject(existing);
    DetachReceiver(existing);
    TakeRegisteredReceiver(block.m_name);
    replacement->SetHeaderIni(&m_registrationFile);
    replacement->SetActive(InstStates::Registered);
    replacement->SetCommParams(block.m_port, block.m_baudRate, block.m_parity);
    replacement->SetBluetoothAddress(block.m_bluetoothAddress);
    KeepStoredBluetoothPin(*replacement);
    replacement->SetModel(block.m_model);
    replacement->LoadSettings();
    existing = replacement.get();
    InsertRegisteredReceiver(std::move(replacement));
    existing->SetStoredCapabilities(block.m_capabilities);
    existing->SetSerialNumber(block.m_serialNumber);
    existing->SetType(InstType::GnssReceiver);
    existing->SaveReceiverHeader();
    if (wasActive) SetActiveReceiver(block.m_name);
    return SaveRegistrationFile();
  }
  if (!existing->IsValidModel(block.m_model)) return false;
  const bool linkChanged =
      existing->GetComPort() != block.m_port || existing->GetBluetoothAddress() != block.m_bluetoothAddress;
  const bool reopen = existing == m_active && linkChanged && existing->PortIsOpen();
  if (reopen) existing->CloseCom();
  existing->SetModel(block.m_model);
  existing->SetCommParams(block.m_port, block.m_baudRate, block.m_parity);
  existing->SetBluetoothAddress(block.m_bluetoothAddress);
  if (reopen) std::ignore = existing->OpenPort(true);
  existing->SetStoredCapabilities(block.m_capabilities);
  existing->SetSerialNumber(block.m_serialNumber);
  existing->SetType(InstType::GnssReceiver);
  existing->SaveReceiverHeader();
  return SaveRegistrationFile();
}

bool CHVNRTKApp::DeleteRegisteredReceiver(const QString& name) {
  CRtkReceiver* receiver = FindRegisteredReceiver(name);
  if (!receiver) return false;
  // An active or attached receiver is let go first, so that nothing is left pointing at it.
  if (receiver == m_active) DeactivateReceiverObject(receiver);
  DetachReceiver(receiver);
  const QString section = CInstHeader::SectionName(receiver->GetUserAssignedName());
  const auto entries = m_registrationFile.GetSectionEntries(section);
  std::unique_ptr<CRtkReceiver> taken = TakeRegisteredReceiver(name);
  m_registrationFile.DeleteSection(section);
  if (SaveRegistrationFile()) return true;
  // The file still holds the receiver, so it stays registered, as it would be at the next start.
  for (const auto& entry : entries.value_or(std::vector<CSectionObject::Entry>{})) {
    m_registrationFile.WriteString(section, entry.key, entry.value);
  }
  InsertRegisteredReceiver(std::move(taken));
  return false;
}

bool CHVNRTKApp::RenameRegisteredReceiver(const QString& oldName, const QString& newName) {
  std::unique_ptr<CRtkReceiver> receiver = TakeRegisteredReceiver(oldName);
  if (!receiver) return false;
  const QString registeredName = receiver->GetUserAssignedName();
  const auto rename = [&](const QString& from, const QString& to) {
    m_registrationFile.RenameSection(CInstHeader::SectionName(from), CInstHeader::SectionName(to));
    receiver->SetUserAssignedName(to);
    // Both write into the registration file's memory, which the save below puts on disk.
    std::ignore = receiver->SaveSettings();
    receiver->SaveReceiverHeader();
  };
  rename(registeredName, newName);
  const bool saved = SaveRegistrationFile();
  // The file keeps the old name, so the receiver does too, rather than lose the new one at the next start.
  if (!saved) rename(newName, registeredName);
  InsertRegisteredReceiver(std::move(receiver));
  return saved;
}

bool CHVNRTKApp::IsValidReceiverName(const QString& name) const {
  return IsSectionNameSafe(name) && !FindRegisteredReceiver(name);
}

CRtkReceiver* CHVNRTKApp::FindRegisteredReceiver(const QString& name) const {
  const auto found = std::ranges::find_if(
      m_registered, [&](const auto& receiver) { return SameName(receiver->GetUserAssignedName(), name); });
  return found == m_registered.end() ? nullptr : found->get();
}

CRtkReceiver* CHVNRTKApp::FindReceiver(const QString& name) const {
  if (name.isEmpty()) return m_active;
  for (CRtkReceiver* receiver : m_attached) {
    if (SameName(receiver->GetUserAssignedName(), name)) return receiver;
  }
  return FindRegisteredReceiver(name);
}

CRtkReceiver* CHVNRTKApp::FindReceiverBySerialNumber(const QString& serial) const {
  const auto matches = [&](const CRtkReceiver* receiver) {
    return receiver->GetUserAssignedName() != kTemporaryReceiverName && SameName(receiver->GetSerialNumber(), serial);
  };
  for (CRtkReceiver* receiver : m_attached) {
    if (matches(receiver)) return receiver;
  }
  for (const auto& receiver : m_registered) {
    if (matches(receiver.get())) return receiver.get();
  }
  return nullptr;
}

CRtkReceiver* CHVNRTKApp::RegisteredAt(int index) const {
  if (index == -1) return m_registered.empty() ? nullptr : m_registered.back().get();
  if (index < 0 || index >= RegisteredCount()) return nullptr;
  return m_registered[static_cast<std::size_t>(index)].get();
}

void CHVNRTKApp::InsertRegisteredReceiver(std::unique_ptr<CRtkReceiver> receiver) {
  if (IsDefaultName(receiver->GetUserAssignedName())) {
    m_registered.push_back(std::move(receiver));
    return;
  }
  const QString name = receiver->GetUserAssignedName();
  auto position = std::ranges::find_if(m_registered, [&](const auto& entry) {
    return name.compare(entry->GetUserAssignedName(), Qt::CaseInsensitive) < 0;
  });
  if (position == m_registered.end() && !m_registered.empty() &&
      IsDefaultName(m_registered.back()->GetUserAssignedName())) {
    position = std::prev(m_registered.end());
  }
  m_registered.insert(position, std::move(receiver));
}

std::unique_ptr<CRtkReceiver> CHVNRTKApp::TakeRegisteredReceiver(const QString& name) {
  const auto found = std::ranges::find_if(
      m_registered, [&](const auto& receiver) { return SameName(receiver->GetUserAssignedName(), name); });
  if (found == m_registered.end()) return nullptr;
  std::unique_ptr<CRtkReceiver> receiver = std::move(*found);
  m_registered.erase(found);
  return receiver;
}

bool CHVNRTKApp::IsAttached(const CRtkReceiver* receiver) const {
  return std::ranges::find(m_attached, receiver) != m_attached.end();
}

CRtkReceiver* CHVNRTKApp::AttachReceiver(const QString& name) {
  CRtkReceiver* receiver = FindRegisteredReceiver(name);
  if (!receiver) return nullptr;
  if (!IsAttached(receiver)) {
    receiver->SetActive(InstStates::Attached);
    receiver->SaveReceiverHeader();
    // Only the state would be lost, and it is written again with the next change.
    std::ignore = SaveRegistrationFile();
    m_attached.push_back(receiver);
  }
  return receiver;
}

bool CHVNRTKApp::DetachReceiver(CRtkReceiver* receiver) {
  if (!receiver || !IsAttached(receiver) || receiver == m_active) return false;
  receiver->CloseAllLinks();
  receiver->CloseCom();
  receiver->SetActive(InstStates::Registered);
  receiver->SaveReceiverHeader();
  // Only the state would be lost, and it is written again with the next change.
  std::ignore = SaveRegistrationFile();
  std::erase(m_attached, receiver);
  return true;
}

bool CHVNRTKApp::DetachReceiverByName(const QString& name) {
  const auto found = std::ranges::find_if(
      m_attached, [&](const CRtkReceiver* receiver) { return SameName(receiver->GetUserAssignedName(), name); });
  return found != m_attached.end() && DetachReceiver(*found);
}

bool CHVNRTKApp::DetachAllReceivers() {
  // The active receiver cannot be detached, so it is let go first.
  if (m_active) DeactivateReceiverObject(m_active);
  while (!m_attached.empty()) {
    if (!DetachReceiver(m_attached.back())) m_attached.pop_back();
  }
  return true;
}

CRtkReceiver* CHVNRTKApp::SetActiveReceiver(const QString& name) {
  if (m_active && SameName(m_active->GetUserAssignedName(), name)) return m_active;
  if (name.isEmpty()) return nullptr;
  if (m_active) DeactivateReceiverObject(m_active);
  CRtkReceiver* receiver = AttachReceiver(name);
  if (!receiver) return nullptr;
  m_active = receiver;
  receiver->SetActive(InstStates::Active);
  receiver->SaveReceiverHeader();
  // Only the state would be lost, and it is written again with the next change.
  std::ignore = SaveRegistrationFile();
  SetActiveAntennaHeightRules(receiver);
  std::ignore = receiver->StartAsyncUpdate(UpdateMask::None);
  framework::GetTumblerLog()->LogEvent(
      kReceiverUsageEvent, {{"Brand", receiver->GetInstBrandName()}, {"Model", receiver->GetInstModelName()}});
  return receiver;
}

bool CHVNRTKApp::DeactivateReceiver(const QString& name) {
  if (!m_active) return true;
  if (name.isEmpty() || !SameName(m_active->GetUserAssignedName(), name)) return false;
  CRtkReceiver* receiver = m_active;
  receiver->SetActive(InstStates::Attached);
  receiver->SaveReceiverHeader();
  std::ignore = receiver->StopAsyncUpdate();
  receiver->CloseCom();
  SetActiveAntennaHeightRules(nullptr);
  m_active = nullptr;
  DetachReceiver(receiver);
  return true;
}

bool CHVNRTKApp::DeactivateReceiverObject(const CRtkReceiver* receiver) {
  return !receiver || DeactivateReceiver(receiver->GetUserAssignedName());
}

bool CHVNRTKApp::ListReceiversInFile(const QString& path, QStringList& names) const {
  names.clear();
  CIniFile file;
  if (!FileExists(path) || !file.Open(path) || file.GetInt(kVersionSection, kVersionKey, 0) != kCurrentFileVersion) {
    return false;
  }
  for (const QString& section : file.GetSectionNames()) {
    const qsizetype start = section.indexOf(kSectionPrefix);
    if (start < 0) continue;
    const QString name = section.mid(section.indexOf(u'\\') + 1);
    if (ReadBlock(file, section, name)) names << name;
  }
  return true;
}

bool CHVNRTKApp::CanImport(const CIniFile& file, const QStringList& sources, const QStringList& targets) const {
  for (qsizetype i = 0; i < sources.size(); ++i) {
    const QString source = CInstHeader::SectionName(sources[i]);
    const QString target = CInstHeader::SectionName(targets[i]);
    const bool isTwice =
        std::ranges::any_of(targets.first(i), [&](const QString& earlier) { return SameName(earlier, targets[i]); });
    const std::optional<CRxSettingsBlock> block =
        file.SectionExists(source) ? ReadBlock(file, source, targets[i]) : std::nullopt;
    if (isTwice || !block || m_registrationFile.SectionExists(target) || FindReceiver(targets[i]) ||
        !CanAddReceiver(*block)) {
      return false;
    }
  }
  return true;
}

bool CHVNRTKApp::ImportReceivers(const QString& path, const QStringList& sources, const QStringList& targets) {
  CIniFile file;
  if (!FileExists(path) || sources.size() != targets.size() || !file.Open(path) ||
      file.GetInt(kVersionSection, kVersionKey, 0) != kCurrentFileVersion) {
    return false;
  }
  // Every profile is checked before any is copied: one that cannot be registered stopped the import with those before
  // it imported, while the surveyor was told that the profiles could not be.
  if (!CanImport(file, sources, targets)) return false;
  for (qsizetype i = 0; i < sources.size(); ++i) {
    const QString target = CInstHeader::SectionName(targets[i]);
    if (m_registrationFile.SectionExists(target) ||
        !m_registrationFile.CopySectionFrom(file, CInstHeader::SectionName(sources[i]), target)) {
      return false;
    }
    const std::optional<CRxSettingsBlock> block = ReadBlock(m_registrationFile, target, targets[i]);
    // A registration that fails leaves no section behind and is reported.
    if (!block || !AddReceiver(*block)) {
      m_registrationFile.DeleteSection(target);
      // The import answers false already; the pairs before this one stay imported, as far as the file keeps them.
      std::ignore = SaveRegistrationFile();
      return false;
    }
    if (block->m_port == kBluetoothPort && !block->m_bluetoothAddress.isEmpty()) {
      RememberBluetoothDevice(block->m_bluetoothAddress);
    }
  }
  return SaveRegistrationFile();
}

QStringList CHVNRTKApp::ListReceiversForExport() const {
  QStringList names;
  for (const auto& receiver : m_registered) {
    const QString name = receiver->GetUserAssignedName();
    if (receiver->GetInstBrand() != CDemoReceiver::kBrand && name != kOldNmeaReceiverName &&
        name != kTemporaryReceiverName) {
      names << name;
    }
  }
  return names;
}

bool CHVNRTKApp::ExportReceivers(const QString& path, const QStringList& names) {
  CIniFile file;
  file.SetPath(path);
  if (!file.OpenEmpty() || !file.CopySectionFrom(m_registrationFile, kVersionSection, kVersionSection)) return false;
  for (const QString& name : names) {
    const CRtkReceiver* receiver = FindRegisteredReceiver(name);
    if (!receiver) return false;
    const QString section = CInstHeader::SectionName(receiver->GetUserAssignedName());
    if (!file.CopySectionFrom(m_registrationFile, section, section)) return false;
  }
  return file.Save();
}

CHVNRTKApp& ReceiverLibrary() {
  static CHVNRTKApp library;
  return library;
}

QString CHVNRTKApp::GetOption(const QString& key, const QString& fallback) const {
  return m_registrationFile.GetString("Options", key, fallback);
}

bool SaveReceiverSettingsFile() {
  return ReceiverLibrary().SaveRegistrationFile();
}

}  // namespace rtk
