#include "rtk/datalink/dial_up.h"

#include "framework/text/resource_strings.h"
#include "platform/ports/tcp_socket.h"

namespace rtk {
namespace {

constexpr TextId kExistingConnection{1435};
constexpr qsizetype kMostNameCharacters = 260;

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

RasConnectionState CRasConnection::GetState() const {
  // No handle that this system hands out is ever known to it.
  return RasConnectionState::Disconnected;
}

bool CRasConnection::HangUp() {
  if (m_handle == kNoHandle) return false;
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
  names = {ExistingConnectionEntry()};
}

bool CRasManager::HasEntry(const QString& name) const {
  QStringList names;
  GetEntryNames(names);
  return names.contains(name, Qt::CaseInsensitive);
}

bool CRasManager::GetDialParams(const QString& /*entryName*/, DialParameters& /*parameters*/,
                                bool& /*passwordSaved*/) const {
  return false;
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
  if (GetInternetConnectionName(current) && current == parameters.m_entryName) return true;
  // There is no phone book to dial from.
  connection.Attach(parameters.m_entryName, CRasConnection::kNoHandle, true);
  return false;
}

bool CRasManager::CreateEntry(QString& /*entryName*/) {
  return false;
}

bool CRasManager::FindActiveConnection(CRasConnection& connection) const {
  connection.Attach({}, CRasConnection::kNoHandle, false);
  return false;
}

CWindowsMobileInternet::~CWindowsMobileInternet() {
  if (m_held != 0) Release();
}

bool IsInternetConnected() {
  return platform::IsNetworkConnected();
}

bool GetInternetConnectionName(QString& name) {
  const bool connected = platform::IsNetworkConnected(&name);
  name.truncate(kMostNameCharacters);
  return connected;
}

}  // namespace rtk
