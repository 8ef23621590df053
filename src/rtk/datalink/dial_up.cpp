/*
 * Dial-up connections are handled by name through the network manager: dialling activates a
 * connection and hanging up deactivates it. A `CRasConnection` keeps the name, a handle that only
 * marks whether it holds a connection, and whether it owns it. `Dial` attaches what it activates
 * as owned, while `FindActiveConnection` attaches a running connection as not owned, and that flag
 * decides whether destruction hangs it up. States and entry names are asked for afresh on each
 * call.
 */
#include "rtk/datalink/dial_up.h"

#include "framework/text/resource_strings.h"
#include "platform/ports/tcp_socket.h"
#include "platform/system/network_manager.h"

namespace rtk {
namespace {

namespace nm = platform::network_manager;

constexpr TextId kExistingConnection{1435};
constexpr qsizetype kMostNameCharacters = 260;
/// A connection that the library opened is known by this handle while it is its own.
constexpr CRasConnection::Handle kOpenedHandle = 1;
/// Mobile broadband takes a while to register and get its address; hanging up is quicker.
constexpr auto kDialLimit = std::chrono::seconds(60);
constexpr auto kHangUpLimit = std::chrono::seconds(20);
/// Entries whose name begins so are the system's own, not the surveyor's.
constexpr QChar kHiddenEntryMark = u'`';

}  // namespace

CRasConnection::~CRasConnection() {
  if (m_owned) HangUp();
}

void CRasConnection::Attach(const QString& entryName, Handle handle, bool owned) {
  m_entryName = entryName;
  m_handle = handle;
  m_owned = owned;
}

bool CRasConnection::IsDialling() const {
  if (m_handle == kNoHandle) return false;
  const RasConnectionState state = GetState();
  return state != RasConnectionState::Connected && state != RasConnectionState::Disconnected;
}

// The handle only gates the question; the state itself is looked up by entry name, so a connection
// that dropped by itself reads as Disconnected while its handle is still set.
RasConnectionState CRasConnection::GetState() const {
  if (m_handle == kNoHandle) return RasConnectionState::Disconnected;
  switch (nm::StateOf(m_entryName)) {
    case nm::ConnectionState::Activated:
      return RasConnectionState::Connected;
    case nm::ConnectionState::Activating:
      return RasConnectionState::Dialling;
    default:
      return RasConnectionState::Disconnected;
  }
}

// True means that there was a handle to give up; the result of the deactivation is not passed on.
// Clearing the handle makes a second call return false.
bool CRasConnection::HangUp() {
  if (m_handle == kNoHandle) return false;
  std::ignore = nm::Deactivate(m_entryName, kHangUpLimit);
  m_handle = kNoHandle;
  m_owned = false;
  return true;
}

bool CRasConnection::GetLastError(unsigned& /*error*/) const {
  return false;
}

QString CRasManager::ExistingConnectionEntry() {
  return LoadResourceString(kExistingConnection);
}

void CRasManager::GetEntryNames(QStringList& names) const {
  // Replaces what the list held. With "", "`x" and "Home" from the network manager, the result is
  // the existing-connection entry followed by "Home".
  names = {ExistingConnectionEntry()};
  for (const QString& name : nm::DialUpConnections()) {
    if (!name.isEmpty() && !name.startsWith(kHiddenEntryMark)) names.append(name);
  }
}

bool CRasManager::IsPhoneBookAvailable() {
  return nm::IsRunning();
}

bool CRasManager::HasEntry(const QString& name) const {
  QStringList names;
  GetEntryNames(names);
  return names.contains(name, Qt::CaseInsensitive);
}

// The network manager keeps each connection's number, login and secrets itself.
bool CRasManager::GetDialParams(const QString& entryName, DialParameters& parameters, bool& passwordSaved) const {
  if (entryName == ExistingConnectionEntry() || !nm::DialUpConnections().contains(entryName)) return false;
  // Only the name is filled in, which is all that `Dial` reads.
  parameters = {.m_entryName = entryName};
  passwordSaved = true;
  return true;
}

bool CRasManager::SetDialParams(const QString& /*entryName*/, const DialParameters& /*parameters*/,
                                bool /*removePassword*/) {
  return false;
}

bool CRasManager::ConfigureEntry(const QString& /*entryName*/, const QString& /*settings*/) {
  return true;
}

bool CRasManager::Dial(const DialParameters& parameters, CRasConnection& connection) {
  if (parameters.m_entryName == ExistingConnectionEntry()) return IsInternetConnected();
  QString current;
  // Returns without attaching, so the caller's object does not come to own, and later hang up, a
  // connection that was already up.
  if (GetInternetConnectionName(current) && current == parameters.m_entryName) return true;
  const bool dialled = nm::Activate(parameters.m_entryName, kDialLimit);
  // After a failed dial the name is kept without a handle, so the state reads Disconnected and
  // destruction has nothing to hang up.
  connection.Attach(parameters.m_entryName, dialled ? kOpenedHandle : CRasConnection::kNoHandle, true);
  return dialled;
}

bool CRasManager::CreateEntry(QString& /*entryName*/) {
  return false;
}

bool CRasManager::FindActiveConnection(CRasConnection& connection) const {
  // Cleared first, so that a false return leaves no earlier connection in the object.
  connection.Attach({}, CRasConnection::kNoHandle, false);
  const QString active = nm::ActiveDialUpConnection();
  if (active.isEmpty() || active.startsWith(u'.') || active.startsWith(kHiddenEntryMark)) return false;
  connection.Attach(active, kOpenedHandle, false);
  return true;
}

CWindowsMobileInternet::~CWindowsMobileInternet() {
  if (m_held != 0) Release();
}

bool IsInternetConnected() {
  return platform::IsNetworkConnected();
}

bool GetInternetConnectionName(QString& name) {
  const bool connected = platform::IsNetworkConnected(&name);
  // A name of 300 characters comes back as its first 260; the result does not depend on the cut.
  name.truncate(kMostNameCharacters);
  return connected;
}

}  // namespace rtk
