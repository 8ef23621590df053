/*
 * Keeps the last service used on each caster in an INI file, one section per address and port, and
 * reads it back on request. Storing seals the password, writes the fields and saves the file;
 * reading looks the same keys up and opens the sealed password again. Each public method first
 * makes sure that the file is open, so callers need no set-up call. The functions at the end hand
 * out and destroy the one shared manager.
 */
#include "rtk/datalink/ntrip_manager.h"

#include <memory>

#include "platform/system/secrets.h"

namespace rtk {
namespace {

namespace key {
constexpr auto kMountPoint = "Mount Point";
constexpr auto kUser = "User";
constexpr auto kPassword = "Password";
constexpr auto kSavePassword = "Save Password";
constexpr auto kPasswordRequired = "Password Required";
constexpr auto kFormat = "Format";
constexpr auto kNetworkMode = "Network Mode";
constexpr auto kGga = "Send GGA";
constexpr auto kAuthentication = "Authentication";
constexpr auto kSolution = "Solution";
}  // namespace key

// Host "base" and port 2101 give "base:2101". The address is taken as text, so a caster reached
// once by name and once by number has two sections.
QString CasterSection(const QString& address, int port) {
  return address + ':' + QString::number(port);
}

// Returned by reference so that the functions below can fill and empty the same pointer; it is
// null until the first use.
std::unique_ptr<CNtripManager>& Manager() {
  static std::unique_ptr<CNtripManager> manager;
  return manager;
}

}  // namespace

// The order matters: a file already open is kept with its changes in memory, and an empty one is
// begun only when opening fails.
bool CNtripManager::OpenFile() {
  return m_file.IsOpen() || m_file.Open() || m_file.OpenEmpty();
}

bool CNtripManager::StoreService(const CNTRIPServiceData& service) {
  if (!OpenFile()) return false;
  const QString section = CasterSection(service.GetIPAddress(), service.GetPort());
  // Stays empty when the password is not to be kept, so the write below also replaces one stored
  // earlier.
  QString sealed;
  if (service.GetSavePassword()) {
    const std::optional<QString> secret = platform::SealSecret(service.GetPassword());
    if (!secret) return false;  // Rather no password kept than one in the clear.
    sealed = *secret;
  }
  // The enums are stored as their numbers, so renumbering them would change what existing files
  // mean. The first write that fails skips the rest and the save.
  bool written = m_file.WriteString(section, key::kMountPoint, service.GetServiceName()) &&
                 m_file.WriteString(section, key::kUser, service.GetUserNameW()) &&
                 m_file.WriteString(section, key::kPassword, sealed) &&
                 m_file.WriteBool(section, key::kSavePassword, service.GetSavePassword()) &&
                 m_file.WriteBool(section, key::kPasswordRequired, service.GetPasswordRequired()) &&
                 m_file.WriteInt(section, key::kFormat, static_cast<int>(service.GetCorrectionType())) &&
                 m_file.WriteInt(section, key::kNetworkMode, static_cast<int>(service.GetNetworkMode())) &&
                 m_file.WriteBool(section, key::kGga, service.GetGGARequired()) &&
                 m_file.WriteInt(section, key::kAuthentication, static_cast<int>(service.GetAuthType())) &&
                 m_file.WriteInt(section, key::kSolution, static_cast<int>(service.GetSolutionType()));
  return written && m_file.Save();
}

rtkReceiverError CNtripManager::GetLastService(const QString& address, int port, CNTRIPServiceData& service) {
  const QString section = CasterSection(address, port);
  // Checked before the first setter, so a failure leaves the caller's service untouched.
  if (!OpenFile() || !m_file.SectionExists(section)) return rtkReceiverError::Failed;
  service.SetIPAddress(address);
  service.SetPort(port);
  service.SetServiceName(m_file.GetString(section, key::kMountPoint, {}));
  service.SetUserName(m_file.GetString(section, key::kUser, {}));
  // A password that cannot be opened comes back empty, and the call still returns Ok with the
  // other fields.
  service.SetPassword(platform::OpenSecret(m_file.GetString(section, key::kPassword, {})).value_or(QString()));
  service.SetSavePassword(m_file.GetBool(section, key::kSavePassword, false));
  service.SetPasswordRequired(m_file.GetBool(section, key::kPasswordRequired, false));
  service.SetCorrectionType(
      static_cast<CorrectionFormat>(m_file.GetInt(section, key::kFormat, static_cast<int>(CorrectionFormat::Unset))));
  service.SetNetworkMode(static_cast<RoverNetworkMode>(m_file.GetInt(section, key::kNetworkMode, 0)));
  service.SetGGARequired(m_file.GetBool(section, key::kGga, false));
  service.SetAuthType(static_cast<rtkNTRIPAuthTypes>(
      m_file.GetInt(section, key::kAuthentication, static_cast<int>(rtkNTRIPAuthTypes::Unset))));
  service.SetSolutionType(static_cast<rtkNTRIPSolutionTypes>(
      m_file.GetInt(section, key::kSolution, static_cast<int>(rtkNTRIPSolutionTypes::Unset))));
  return rtkReceiverError::Ok;
}

// The mount point and the other settings stay, so GetLastService still finds the caster
// afterwards.
void CNtripManager::ForgetLogin(const QString& address, int port) {
  const QString section = CasterSection(address, port);
  if (!OpenFile() || !m_file.SectionExists(section)) return;
  // Cleared in memory, so that every later save of the file leaves the login out, even if this one fails.
  std::ignore = m_file.WriteString(section, key::kUser, {});
  std::ignore = m_file.WriteString(section, key::kPassword, {});  // in memory too, as the user: it cannot fail
  // A save that fails leaves the sealed login on disk until the next save of the file, which leaves it out; the
  // caster's last service, read from memory, no longer has it.
  std::ignore = m_file.Save();
}

// After a release this makes a new manager, which opens the file afresh.
CNtripManager& GetNtripManager() {
  if (!Manager()) Manager() = std::make_unique<CNtripManager>();
  return *Manager();
}

// References obtained from GetNtripManager are invalid after this.
void ReleaseNtripManager() {
  Manager().reset();
}

}  // namespace rtk
