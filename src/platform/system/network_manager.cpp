/*
 * Drives dial-up connections through D-Bus calls to NetworkManager. Public calls first check that
 * the service is registered, then find the stored connection by name and match its object path
 * against the active connections to learn its state. Nothing is cached between calls, so each one
 * asks the manager afresh. Activate and Deactivate send their request and then poll until the
 * state settles or the deadline passes. The only shared state is the bus address, guarded by a
 * mutex.
 */
#include "platform/system/network_manager.h"

#include <mutex>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QMap>
#include <QVariantMap>

// NetworkManager's interface on the bus, version 1: the settings service lists the stored connections, each with its
// settings by section; the manager activates and deactivates them and lists the active ones with their states.
namespace platform::network_manager {
namespace {

using Settings = QMap<QString, QVariantMap>;

constexpr auto kService = "org.freedesktop.NetworkManager";
constexpr auto kManagerPath = "/org/freedesktop/NetworkManager";
constexpr auto kManager = "org.freedesktop.NetworkManager";
constexpr auto kSettingsPath = "/org/freedesktop/NetworkManager/Settings";
constexpr auto kSettings = "org.freedesktop.NetworkManager.Settings";
constexpr auto kConnection = "org.freedesktop.NetworkManager.Settings.Connection";
constexpr auto kActive = "org.freedesktop.NetworkManager.Connection.Active";
// Passed both for the device and for the specific object, which leaves the choice of each to the
// manager.
constexpr auto kAnyDevice = "/";
/// A manager that is there answers at once; one that is not is not waited for long.
constexpr int kCallLimitMs = 5000;
// Pause between two looks at the active connections while Activate or Deactivate waits.
constexpr auto kStatePoll = std::chrono::milliseconds(100);
constexpr auto kTestBusName = "corvane-network-manager";

/// The connection types of mobile broadband, and Bluetooth, whose "dun" kind is dial-up.
constexpr auto kGsm = "gsm";
constexpr auto kCdma = "cdma";
constexpr auto kBluetooth = "bluetooth";
constexpr auto kDialUpNetworking = "dun";

// Guards g_busAddress and the opening and closing of the named test connection, so that a call in
// another thread sees either the old bus or the new one.
std::mutex g_busLock;
QString g_busAddress;

// connectToBus hands back the connection already open under that name, so repeated calls share
// one. UseBus therefore has to disconnect it before another address can take effect.
QDBusConnection Bus() {
  const std::scoped_lock lock(g_busLock);
  if (g_busAddress.isEmpty()) return QDBusConnection::systemBus();
  return QDBusConnection::connectToBus(g_busAddress, kTestBusName);
}

// The map type must be registered before a GetSettings reply can be read into it. The static
// initialiser does so once, even when several threads arrive together.
std::unique_ptr<QDBusInterface> Interface(const QString& path, const char* interface) {
  static const int registered = [] {
    qDBusRegisterMetaType<Settings>();
    return 0;
  }();
  std::ignore = registered;
  auto proxy = std::make_unique<QDBusInterface>(kService, path, interface, Bus());
  proxy->setTimeout(kCallLimitMs);
  return proxy;
}

/// A property read through the standard properties interface, which answers whether or not the object describes
/// itself to the bus.
QVariant Property(const QString& path, const char* interface, const char* name) {
  const QDBusReply<QDBusVariant> value = Interface(path, "org.freedesktop.DBus.Properties")
                                             ->call("Get", QString::fromLatin1(interface), QString::fromLatin1(name));
  return value.isValid() ? value.value().variant() : QVariant();
}

// A property's list of paths may arrive as the finished type or still packed in a QDBusArgument;
// both are unpacked here. An invalid variant, as from a failed read, gives an empty list.
QList<QDBusObjectPath> Paths(const QVariant& value) {
  if (value.canConvert<QList<QDBusObjectPath>>()) return value.value<QList<QDBusObjectPath>>();
  QList<QDBusObjectPath> paths;
  if (value.canConvert<QDBusArgument>()) value.value<QDBusArgument>() >> paths;
  return paths;
}

struct StoredConnection {
  QString path;
  QString name;
  bool dialUp = false;
};

std::vector<StoredConnection> StoredConnections() {
  std::vector<StoredConnection> connections;
  const QDBusReply<QList<QDBusObjectPath>> listed = Interface(kSettingsPath, kSettings)->call("ListConnections");
  if (!listed.isValid()) return connections;
  for (const QDBusObjectPath& path : listed.value()) {
    // One call for each stored connection. One whose settings cannot be read, for instance because
    // it was removed since the listing, is skipped and the rest still count.
    const QDBusReply<Settings> settings = Interface(path.path(), kConnection)->call("GetSettings");
    if (!settings.isValid()) continue;
    const QVariantMap connection = settings.value().value("connection");
    const QString type = connection.value("type").toString();
    // Bluetooth alone is not enough: the connection's own "bluetooth" section must also say "dun".
    // Type "gsm" or "cdma" counts without a further look.
    const bool bluetoothDialUp =
        type == kBluetooth && settings.value().value(kBluetooth).value("type").toString() == kDialUpNetworking;
    connections.push_back({.path = path.path(),
                           .name = connection.value("id").toString(),
                           .dialUp = type == kGsm || type == kCdma || bluetoothDialUp});
  }
  return connections;
}

// Names need not be unique, so the first dial-up connection in the manager's order wins.
// Connections of other types with the same name are passed over. Moving out of the list is fine,
// as it is discarded on return.
std::optional<StoredConnection> FindDialUp(const QString& name) {
  for (StoredConnection& each : StoredConnections()) {
    if (each.dialUp && each.name == name) return std::move(each);
  }
  return std::nullopt;
}

struct ActiveConnection {
  QString path;
  QString connectionPath;
  ConnectionState state = ConnectionState::Unknown;
};

// Reads two properties for every active connection, so an entry can vanish between the calls. Its
// failed reads then give an empty path, which matches no stored connection, and state 0, Unknown.
std::vector<ActiveConnection> ActiveConnections() {
  std::vector<ActiveConnection> active;
  const QVariant listed = Property(kManagerPath, kManager, "ActiveConnections");
  for (const QDBusObjectPath& path : Paths(listed)) {
    const QVariant connection = Property(path.path(), kActive, "Connection");
    const unsigned state = Property(path.path(), kActive, "State").toUInt();
    // The enum's order must follow the manager's numbers, as the state is cast straight across: 2
    // becomes Activated, while 5 lies above the highest, 4, and becomes Unknown.
    constexpr unsigned kHighestState = static_cast<unsigned>(ConnectionState::Deactivated);
    active.push_back(
        {.path = path.path(),
         .connectionPath = connection.value<QDBusObjectPath>().path(),
         .state = state <= kHighestState ? static_cast<ConnectionState>(state) : ConnectionState::Unknown});
  }
  return active;
}

std::optional<ActiveConnection> ActiveOf(const QString& connectionPath) {
  for (ActiveConnection& each : ActiveConnections()) {
    if (each.connectionPath == connectionPath) return std::move(each);
  }
  return std::nullopt;
}

}  // namespace

bool IsRunning() {
  const QDBusConnection bus = Bus();
  // The order matters: without a connection there is no bus interface to ask. A failed query reads
  // as false.
  return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService).value();
}

QStringList DialUpConnections() {
  QStringList names;
  if (!IsRunning()) return names;
  for (const StoredConnection& each : StoredConnections()) {
    if (each.dialUp) names.append(each.name);
  }
  return names;
}

// A valid reply means only that the manager accepted the request, so the outcome is read from the
// active connections afterwards. The limit starts to run after that reply and does not cover the
// lookups before it.
bool Activate(const QString& name, Clock::duration limit) {
  if (!IsRunning()) return false;
  const std::optional<StoredConnection> connection = FindDialUp(name);
  if (!connection) return false;
  const QDBusReply<QDBusObjectPath> activated =
      Interface(kManagerPath, kManager)
          ->call("ActivateConnection", QVariant::fromValue(QDBusObjectPath(connection->path)),
                 QVariant::fromValue(QDBusObjectPath(kAnyDevice)), QVariant::fromValue(QDBusObjectPath(kAnyDevice)));
  if (!activated.isValid()) return false;
  const Deadline deadline(limit);
  for (;;) {
    // The state is looked at before the deadline, so even a limit of zero gets one look, and a
    // connection that comes up at the last moment still counts. Missing from the list means that
    // the attempt has ended; Unknown, Activating and Deactivating keep the loop going.
    const std::optional<ActiveConnection> active = ActiveOf(connection->path);
    if (active && active->state == ConnectionState::Activated) return true;
    if (!active || active->state == ConnectionState::Deactivated || deadline.HasPassed()) return false;
    Clock::Sleep(kStatePoll);
  }
}

bool Deactivate(const QString& name, Clock::duration limit) {
  if (!IsRunning()) return false;
  const std::optional<StoredConnection> connection = FindDialUp(name);
  if (!connection) return false;
  const std::optional<ActiveConnection> active = ActiveOf(connection->path);
  // Already inactive counts as success, whereas an unknown name or a missing manager gives false
  // above.
  if (!active) return true;
  const QDBusMessage answer = Interface(kManagerPath, kManager)
                                  ->call("DeactivateConnection", QVariant::fromValue(QDBusObjectPath(active->path)));
  if (answer.type() == QDBusMessage::ErrorMessage) return false;
  const Deadline deadline(limit);
  // Waits until the entry has left the active list; a state of Deactivated alone does not end the
  // wait.
  while (ActiveOf(connection->path)) {
    if (deadline.HasPassed()) return false;
    Clock::Sleep(kStatePoll);
  }
  return true;
}

ConnectionState StateOf(const QString& name) {
  if (!IsRunning()) return ConnectionState::Deactivated;
  const std::optional<StoredConnection> connection = FindDialUp(name);
  if (!connection) return ConnectionState::Deactivated;
  const std::optional<ActiveConnection> active = ActiveOf(connection->path);
  return active ? active->state : ConnectionState::Deactivated;
}

QString ActiveDialUpConnection() {
  if (!IsRunning()) return {};
  // Read once before the loop, since each reading costs a bus call per stored connection. The
  // result follows the order of the active list, not that of the stored connections.
  const std::vector<StoredConnection> stored = StoredConnections();
  for (const ActiveConnection& active : ActiveConnections()) {
    if (active.state != ConnectionState::Activated) continue;
    for (const StoredConnection& each : stored) {
      if (each.dialUp && each.path == active.connectionPath) return each.name;
    }
  }
  return {};
}

void UseBus(const QString& address) {
  const std::scoped_lock lock(g_busLock);
  // The name must be freed first, or the next Bus() would get the connection to the old address.
  // An empty old address means the system bus was in use, which stays connected.
  if (!g_busAddress.isEmpty()) QDBusConnection::disconnectFromBus(kTestBusName);
  g_busAddress = address;
}

}  // namespace platform::network_manager
