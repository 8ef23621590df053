#include "instruments/port_pool.h"

#include "framework/comm/com_provider.h"

namespace instruments {
namespace {

bool Open(CComProvider& port, const Connection& connection, bool firstUse) {
  port.SetBaudRate(connection.m_baudRate);
  port.SetParity(connection.m_parity);
  if (connection.m_port != kBluetoothPort) {
    port.ConfigureSerial(connection.m_port, connection.m_baudRate, connection.m_parity);
    return port.Open() == ComResult::Ok;
  }

  // A device that has been reached before may have a virtual COM port by now. Most have none, and take the socket.
  if (!firstUse) {
    port.ConfigureBluetoothComPort(connection.m_bluetoothAddress, connection.m_bluetoothPin);
    // Each request opens its instrument's port again, which makes a dropped link anew; one that drops under a reply is
    // closed, so that the wait for the reply ends there and the surveyor learns that the instrument has gone.
    port.SetCloseOnHangUp(true);
    if (port.Open() == ComResult::Ok) return true;
  }
  port.ConfigureBluetoothSocket(connection.m_bluetoothAddress, connection.m_bluetoothPin);
  return port.Open() == ComResult::Ok;
}

}  // namespace

PortPool::Port PortPool::OpenPort(const Connection& connection) {
  const bool firstUse = !IsPortInUse(connection.m_port);
  const Port port = GetPooledPort(connection.m_port);
  if (port->IsPortOpen()) return port;

  // Opening can take seconds, so it happens under the port's own lock and not the pool's.
  const auto lock = port->Lock();
  if (port->IsPortOpen() || Open(*port, connection, firstUse)) {
    m_ports.Update([&](auto& ports) { ports[connection.m_port] = port; });
    return port;
  }
  if (firstUse) Forget(connection.m_port);
  return nullptr;
}

bool PortPool::ClosePort(int number) {
  const Port port = FindPooledPortByNumber(number);
  if (!port) return false;
  if (!port->IsPortOpen()) return true;
  if (port->Close() != ComResult::Ok) return false;
  Forget(number);
  return true;
}

void PortPool::CloseAll() {
  for (const auto& [number, port] : m_ports.Get()) port->Close();
  m_ports.Set({});
}

PortPool::Port PortPool::GetPooledPort(int number) {
  return m_ports.Update([&](auto& ports) {
    Port& port = ports[number];
    if (!port) {
      port = std::make_shared<CComProvider>();
      port->SetPortNumber(number);
    }
    return port;
  });
}

PortPool::Port PortPool::FindPooledPortByNumber(int number) const {
  const std::map<int, Port> ports = m_ports.Get();
  const auto found = ports.find(number);
  return found == ports.end() ? nullptr : found->second;
}

PortPool::Port PortPool::FindPooledPort(const Connection& connection) const {
  const Port port = FindPooledPortByNumber(connection.m_port);
  if (!port) return nullptr;
  const CComSettings settings = port->GetSettings();
  return settings.baudRate == connection.m_baudRate && settings.parity == connection.m_parity ? port : nullptr;
}

bool PortPool::IsPortOpen(int number) const {
  const Port port = FindPooledPortByNumber(number);
  return port && port->IsPortOpen();
}

bool PortPool::IsPortCompatible(const Connection& connection) const {
  return !IsPortInUse(connection.m_port) || FindPooledPort(connection);
}

void PortPool::Forget(int number) {
  m_ports.Update([&](auto& ports) { ports.erase(number); });
}

}  // namespace instruments
