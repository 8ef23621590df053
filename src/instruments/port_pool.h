#pragma once

#include <map>
#include <memory>

#include "devices/inst_header.h"
#include "instruments/guarded.h"
#include "instruments/namespace.h"

namespace framework {
class CComProvider;
}

namespace instruments {

/// The one provider of each port number, shared by the instruments that name it. Any thread may use it. A provider
/// that is taken out of the pool is closed, but lives for as long as a driver still holds it.
class PortPool {
 public:
  using Port = std::shared_ptr<CComProvider>;

  /// A port that is open already keeps its baud rate and parity. Null when it cannot be opened.
  [[nodiscard]] Port OpenPort(const Connection& connection);
  /// Closes an open port and forgets it; a closed one stays. False for an unknown port and one that will not close.
  bool ClosePort(int number);
  void CloseAll();

  /// Adds a closed provider when there is none.
  [[nodiscard]] Port GetPooledPort(int number);
  [[nodiscard]] Port FindPooledPortByNumber(int number) const;
  /// The provider of the port, if it also has that baud rate and parity.
  [[nodiscard]] Port FindPooledPort(const Connection& connection) const;

  [[nodiscard]] bool IsPortInUse(int number) const { return FindPooledPortByNumber(number) != nullptr; }
  [[nodiscard]] bool IsPortOpen(int number) const;
  [[nodiscard]] bool IsPortCompatible(const Connection& connection) const;

 private:
  void Forget(int number);

  Guarded<std::map<int, Port>> m_ports;
};

}  // namespace instruments
