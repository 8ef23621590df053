#pragma once

#include <QString>
#include <QStringList>

#include "platform/system/clock.h"

// The system's network manager, asked over its message bus: the connections that it keeps for mobile broadband and
// for dial-up over Bluetooth stand as the phone book of dial-up connections; activating and deactivating one dials it
// and hangs it up. Any thread may call; each call waits for the manager's answer, at most a few seconds.
namespace platform::network_manager {

/// How far an activation has come, as the manager reports it.
enum class ConnectionState { Unknown, Activating, Activated, Deactivating, Deactivated };

/// Whether a network manager answers on the bus.
[[nodiscard]] bool IsRunning();
/// The names of the dial-up connections, in the manager's order; none without a manager.
[[nodiscard]] QStringList DialUpConnections();
/// Asks the manager to activate the connection of that name, and waits until it is active, fails or the limit has
/// passed. False when there is no such connection or no manager, or it did not come up.
[[nodiscard]] bool Activate(const QString& name, Clock::duration limit);
/// Deactivates the connection where it is active, and waits until it has gone or the limit has passed.
bool Deactivate(const QString& name, Clock::duration limit);
/// Deactivated for a connection that is not active, and without a manager.
[[nodiscard]] ConnectionState StateOf(const QString& name);
/// The first dial-up connection that is active; empty when there is none.
[[nodiscard]] QString ActiveDialUpConnection();

/// For tests: the manager is asked on the bus at that address instead of the system bus; empty gives it back.
void UseBus(const QString& address);

}  // namespace platform::network_manager
