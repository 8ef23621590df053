#include "corvane/gnss/receivers/gnss_networks_manager.h"

#include <algorithm>
#include <memory>

#include <QFileInfo>

#include "framework/run_memory.h"
#include "framework/version.h"
#include "platform/system/secrets.h"
#include "rtk/records/ntrip_service.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr const char* kFileName = "Networks.ini";
constexpr const char* kVersionSection = "Version";
constexpr const char* kFileVersionKey = "FileVersion";
constexpr const char* kCreatorKey = "Corvane";
constexpr const char* kUnknownCreator = "Unknown";

constexpr const char* kSetupTypeKey = "SetupTypeBaseOrRover";
constexpr const char* kAddressKey = "Address";
constexpr const char* kPortKey = "Port";
constexpr const char* kMountPointKey = "MountPoint";
constexpr const char* kUserNameKey = "UserName";
constexpr const char* kPasswordKey = "Password";
constexpr const char* kModeKey = "Mode";
constexpr const char* kCorrectionFormatKey = "CorrectionFormat";
constexpr const char* kForcePasswordKey = "ForcePassword";
constexpr const char* kDetectedTypeKey = "DetectedNetworkType";

// What a section without the key reads as; a new record starts with the automatic format instead.
constexpr int kMissingSetupType = static_cast<int>(rtkSetupType::NetworkRover);
constexpr int kMissingPort = -1;
constexpr int kMissingCorrectionFormat = static_cast<int>(CorrectionFormat::QtrPlus);
constexpr int kMissingDetectedType = static_cast<int>(DetectedNetworkType::NotDetected);
/// Before the version section, a network without a port was read with port 0.
constexpr int kFirstFormatMissingPort = 0;

/// The networks file as read at the first use of the run, and the network chosen last in the run, which is not stored.
struct NetworksOfTheRun {
  std::unique_ptr<CGnssNetworksManager> manager;
  QString currentNetwork;
};

NetworksOfTheRun& TheRun() {
  static framework::RunMemory<NetworksOfTheRun> run;
  return *run;
}

/// The program's "FileVersion", its comma-separated parts trimmed and joined by full stops.
QString ProgramVersionText() {
  const QString version = GetVersionString("FileVersion").value_or(QString());
  QStringList parts = version.split(',');
  for (QString& part : parts) part = part.trimmed();
  return version.isEmpty() ? QString() : parts.join('.');
}

CGnssNetworkData ServiceBaseEntry() {
  CGnssNetworkData entry;
  entry.m_setupType = rtkSetupType::NetworkBase;
  entry.m_mode = GnssNetworkMode::ServiceBase;
  entry.m_detectedNetworkType = DetectedNetworkType::NotDetected;
  entry.m_correctionFormat = CorrectionFormat::Unset;
  entry.m_port = 0;
  return entry;
}

CGnssNetworkData ServiceRoverEntry() {
  CGnssNetworkData entry;
  entry.m_setupType = rtkSetupType::NetworkRover;
  entry.m_mode = GnssNetworkMode::ServiceRover;
  entry.m_detectedNetworkType = DetectedNetworkType::Caster;
  entry.m_correctionFormat = CorrectionFormat::Automatic;
  entry.m_port = 0;
  return entry;
}

}  // namespace

int BaseNetworkModeOf(GnssNetworkMode mode) {
  switch (mode) {
    case GnssNetworkMode::BasePortOnly:
      return 0;
    case GnssNetworkMode::BaseMountPoint:
      return 1;
    case GnssNetworkMode::BaseAddress:
      return 2;
    case GnssNetworkMode::ServiceBase:
      return 3;
    default:
      return -1;
  }
}

CGnssNetworksManager::CGnssNetworksManager() {
  Start();
}

CGnssNetworksManager::~CGnssNetworksManager() {
  // Each change was saved when it was made; this last try on the way out has no one left to tell.
  if (m_file.IsChanged()) static_cast<void>(m_file.Save());
  m_file.Close();
}

void CGnssNetworksManager::Start() {
  m_file.SetFileNextToProgram(kFileName);
  const bool existed = QFileInfo::exists(m_file.GetPath());
  // A file that cannot be made leaves the networks in memory for the run.
  if (!m_file.Open()) static_cast<void>(m_file.OpenEmpty());
  m_file.ListSectionNames();
  m_fileVersion = 0;
  m_creatorVersion.clear();
  if (!existed) {
    m_fileVersion = kFileVersion;
    m_file.WriteInt(kVersionSection, kFileVersionKey, kFileVersion);
    m_file.WriteString(kVersionSection, kCreatorKey, ProgramVersionText());
  } else if (m_file.SectionExists(kVersionSection)) {
    m_fileVersion = m_file.GetInt(kVersionSection, kFileVersionKey, 0);
    m_creatorVersion = m_file.GetString(kVersionSection, kCreatorKey, QString());
  } else {
    m_file.WriteString(kVersionSection, kCreatorKey, kUnknownCreator);
  }
  if (m_fileVersion == 0) UpgradeFromFirstFormat();
  // The version and the built-in entries are made again at the next start, and the next save takes them with it.
  static_cast<void>(m_file.Save());

  CGnssNetworkData existing;
  // A built-in entry that the file cannot take is kept in memory for the run and written again at the next start.
  if (!ReadNetwork(kServiceBase, existing)) static_cast<void>(WriteNetwork(kServiceBase, ServiceBaseEntry()));
  if (!ReadNetwork(kServiceRover, existing)) static_cast<void>(WriteNetwork(kServiceRover, ServiceRoverEntry()));
}

// Older files kept no login of their own: the receiver library's last service on each caster held it.
void CGnssNetworksManager::UpgradeFromFirstFormat() {
  m_fileVersion = kFileVersion;
  m_file.WriteInt(kVersionSection, kFileVersionKey, kFileVersion);
  for (const QString& name : m_file.GetSectionNames()) {
    if (name == kVersionSection) continue;
    const QString address = m_file.GetString(name, kAddressKey, QString());
    const int port = m_file.GetInt(name, kPortKey, kFirstFormatMissingPort);
    CNTRIPServiceData service;
    if (rtkGetLastNTRIPService(address, port, service) != rtkReceiverError::Ok) continue;
    if (!service.GetPasswordRequired() || !service.GetSavePassword()) continue;
    m_file.WriteString(name, kUserNameKey, service.GetUserNameW());
    // A password that cannot be sealed is left out, and the surveyor types it at the next connection.
    static_cast<void>(WritePassword(name, service.GetPassword()));
  }
}

void CGnssNetworksManager::GetNetworkNames(QStringList& names) const {
  names.clear();
  for (const QString& name : m_file.GetSectionNames()) {
    if (name != kVersionSection) names.append(name);
  }
  // Stable, so that names equal but for case keep the file's order.
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

bool CGnssNetworksManager::NetworkExists(const QString& name, bool ignoreCase) const {
  QStringList names;
  GetNetworkNames(names);
  return names.contains(name, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// The file's own version section is no network: one of that name would vanish from the list, its keys among the
// version's.
bool CGnssNetworksManager::IsValidNewNetworkName(const QString& name) const {
  return !name.isEmpty() && name != kVersionSection && !name.contains('[') && !name.contains(']') &&
         !NetworkExists(name, true);
}

bool CGnssNetworksManager::WriteNetwork(const QString& name, const CGnssNetworkData& network) {
  const bool written =
      m_file.WriteInt(name, kSetupTypeKey, static_cast<int>(network.m_setupType)) &&
      m_file.WriteString(name, kAddressKey, network.m_address) && m_file.WriteInt(name, kPortKey, network.m_port) &&
      m_file.WriteString(name, kMountPointKey, network.m_mountPoint) &&
      m_file.WriteString(name, kUserNameKey, network.m_userName) && WritePassword(name, network.m_password) &&
      m_file.WriteInt(name, kModeKey, static_cast<int>(network.m_mode)) &&
      m_file.WriteInt(name, kCorrectionFormatKey, static_cast<int>(network.m_correctionFormat)) &&
      m_file.WriteInt(name, kForcePasswordKey, network.m_forcePassword ? 1 : 0) &&
      m_file.WriteInt(name, kDetectedTypeKey, static_cast<int>(network.m_detectedNetworkType));
  return written && SaveChanges();
}

bool CGnssNetworksManager::SaveChanges() {
  return !m_file.IsChanged() || m_file.Save();
}

bool CGnssNetworksManager::ReadNetwork(const QString& name, CGnssNetworkData& network) const {
  if (!Exists(name)) return false;
  network.m_setupType = static_cast<rtkSetupType>(m_file.GetInt(name, kSetupTypeKey, kMissingSetupType));
  network.m_address = m_file.GetString(name, kAddressKey, QString());
  network.m_port = m_file.GetInt(name, kPortKey, kMissingPort);
  network.m_mode = static_cast<GnssNetworkMode>(m_file.GetInt(name, kModeKey, 0));
  network.m_correctionFormat =
      static_cast<CorrectionFormat>(m_file.GetInt(name, kCorrectionFormatKey, kMissingCorrectionFormat));
  network.m_forcePassword = m_file.GetInt(name, kForcePasswordKey, 0) != 0;
  network.m_detectedNetworkType =
      static_cast<DetectedNetworkType>(m_file.GetInt(name, kDetectedTypeKey, kMissingDetectedType));
  network.m_mountPoint = m_file.GetString(name, kMountPointKey, QString());
  network.m_userName = m_file.GetString(name, kUserNameKey, QString());
  network.m_password = ReadPassword(name);
  return true;
}

bool CGnssNetworksManager::SetDetectedNetworkType(const QString& name, DetectedNetworkType type) {
  return Exists(name) && m_file.WriteInt(name, kDetectedTypeKey, static_cast<int>(type));
}

bool CGnssNetworksManager::SetCorrectionFormat(const QString& name, CorrectionFormat format) {
  return Exists(name) && m_file.WriteInt(name, kCorrectionFormatKey, static_cast<int>(format));
}

bool CGnssNetworksManager::GetCorrectionFormat(const QString& name, CorrectionFormat& format) const {
  if (!Exists(name)) return false;
  const std::optional<int> stored = m_file.GetInt(name, kCorrectionFormatKey);
  if (!stored) return false;
  format = static_cast<CorrectionFormat>(*stored);
  return true;
}

bool CGnssNetworksManager::SetNetworkLogin(const QString& name, const QString& userName, const QString& password) {
  return Exists(name) && m_file.WriteString(name, kUserNameKey, userName) && WritePassword(name, password);
}

bool CGnssNetworksManager::GetNetworkLogin(const QString& name, QString& userName, QString& password) const {
  if (!Exists(name)) return false;
  const std::optional<QString> storedUser = m_file.GetString(name, kUserNameKey);
  if (!storedUser) return false;
  userName = *storedUser;
  if (!m_file.GetString(name, kPasswordKey)) return false;
  password = ReadPassword(name);
  return true;
}

bool CGnssNetworksManager::RenameNetwork(const QString& oldName, const QString& newName) {
  if (newName == kVersionSection || !Exists(oldName) || !m_file.RenameSection(oldName, newName)) return false;
  // Written at once, as a whole network is: the surveyor sees the list change and takes it as done.
  if (SaveChanges()) return true;
  m_file.RenameSection(newName, oldName);  // back to what the file on disk still has
  return false;
}

bool CGnssNetworksManager::DeleteNetwork(const QString& name) {
  if (!Exists(name)) return false;
  const QString address = m_file.GetString(name, kAddressKey, QString());
  const int port = m_file.GetInt(name, kPortKey, kMissingPort);
  m_file.DeleteSection(name);
  rtkForgetNTRIPServerLogin(address, port);
  return SaveChanges();
}

QString CGnssNetworksManager::GetCurrentNetwork() const {
  if (!TheRun().currentNetwork.isEmpty() && !Exists(TheRun().currentNetwork)) TheRun().currentNetwork.clear();
  return TheRun().currentNetwork;
}

bool CGnssNetworksManager::SetCurrentNetwork(const QString& name) {
  if (name.isEmpty()) {
    TheRun().currentNetwork.clear();
    return true;
  }
  if (!Exists(name)) return false;
  TheRun().currentNetwork = name;
  return true;
}

// The password never reaches the file in the clear: one that cannot be sealed is not written at all.
bool CGnssNetworksManager::WritePassword(const QString& name, const QString& password) {
  const std::optional<QString> sealed = platform::SealSecret(password);
  return sealed && m_file.WriteString(name, kPasswordKey, *sealed);
}

// A value that does not open is taken as a password written in the clear, by hand or by an older version.
QString CGnssNetworksManager::ReadPassword(const QString& name) const {
  const QString stored = m_file.GetString(name, kPasswordKey, QString());
  return platform::OpenSecret(stored).value_or(stored);
}

CGnssNetworksManager& GetGnssNetworksManager() {
  std::unique_ptr<CGnssNetworksManager>& manager = TheRun().manager;
  if (!manager) manager = std::make_unique<CGnssNetworksManager>();
  return *manager;
}

void ReleaseGnssNetworksManager() {
  TheRun().manager.reset();
}

}  // namespace corvane
