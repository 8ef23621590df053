#include "platform/ports/bluetooth.h"

#include <bluetooth/bluetooth.h>
#include <bluetooth/rfcomm.h>
#include <bluetooth/sdp.h>
#include <bluetooth/sdp_lib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include "platform/ports/port_table.h"

namespace platform {
namespace {

bdaddr_t ToKernelAddress(BluetoothAddress address) {
  bdaddr_t octets{};
  for (std::uint8_t& octet : octets.b) {
    octet = static_cast<std::uint8_t>(address);
    address >>= CHAR_BIT;
  }
  return octets;
}

/// 0 when the service does not run over RFCOMM.
int ChannelOfService(const sdp_record_t* service) {
  sdp_list_t* protocols = nullptr;
  if (sdp_get_access_protos(service, &protocols) != 0) return 0;
  const int channel = sdp_get_proto_port(protocols, RFCOMM_UUID);
  sdp_list_free(protocols, [](void* stack) { sdp_list_free(static_cast<sdp_list_t*>(stack), nullptr); });
  return channel;
}

/// Asks the device on which channel it offers the Serial Port Profile.
std::optional<std::uint8_t> FindSerialChannel(const bdaddr_t& device) {
  const bdaddr_t anyAdapter{};
  sdp_session_t* connection = sdp_connect(&anyAdapter, &device, SDP_RETRY_IF_BUSY);
  if (connection == nullptr) return std::nullopt;

  sdp_list_t* services = nullptr;
  const auto release = qScopeGuard([&] {
    sdp_list_free(services, [](void* service) { sdp_record_free(static_cast<sdp_record_t*>(service)); });
    sdp_close(connection);
  });

  uuid_t serviceClass{};
  sdp_uuid16_create(&serviceClass, SERIAL_PORT_SVCLASS_ID);
  std::uint16_t attribute = SDP_ATTR_PROTO_DESC_LIST;
  const sdp_list_t classes{.next = nullptr, .data = &serviceClass};
  const sdp_list_t attributes{.next = nullptr, .data = &attribute};
  if (sdp_service_search_attr_req(connection, &classes, SDP_ATTR_REQ_INDIVIDUAL, &attributes, &services) != 0) {
    return std::nullopt;
  }
  for (const sdp_list_t* entry = services; entry != nullptr; entry = entry->next) {
    const int channel = ChannelOfService(static_cast<const sdp_record_t*>(entry->data));
    if (channel > 0) return static_cast<std::uint8_t>(channel);
  }
  return std::nullopt;
}

std::optional<BluetoothAddress> AddressBoundTo(const QString& devicePath) {
  QFile binding("/sys/class/tty/" + QFileInfo(devicePath).fileName() + "/address");
  if (!binding.open(QIODevice::ReadOnly)) return std::nullopt;
  return binding.readAll().trimmed().replace(":", "").toULongLong(nullptr, 16);
}

class SystemBluetooth : public BluetoothStack {
 public:
  bool IsRadioAvailable() override { return !QDir("/sys/class/bluetooth").entryList({"hci*"}).isEmpty(); }

  std::optional<int> ConnectSerialService(BluetoothAddress address) override {
    const bdaddr_t device = ToKernelAddress(address);
    const auto channel = FindSerialChannel(device);
    if (!channel) return std::nullopt;

    const int descriptor = ::socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_CLOEXEC, BTPROTO_RFCOMM);
    if (descriptor < 0) return std::nullopt;
    const sockaddr_rc peer{.rc_family = AF_BLUETOOTH, .rc_bdaddr = device, .rc_channel = *channel};
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) return descriptor;
    ::close(descriptor);
    return std::nullopt;
  }

  std::optional<int> BoundPort(BluetoothAddress address) override {
    for (const auto& [number, devicePath] : SerialPortTable()) {
      if (AddressBoundTo(devicePath) == address) return number;
    }
    return std::nullopt;
  }
};

std::atomic<BluetoothStack*> g_standIn = nullptr;

}  // namespace

BluetoothStack& Bluetooth() {
  static SystemBluetooth system;
  BluetoothStack* const standIn = g_standIn;
  return standIn != nullptr ? *standIn : system;
}

void ReplaceBluetooth(BluetoothStack* standIn) {
  g_standIn = standIn;
}

bool RfcommSocket::Connect(BluetoothAddress address) {
  const auto descriptor = Bluetooth().ConnectSerialService(address);
  if (descriptor) Adopt(*descriptor, Kind::Socket);
  return descriptor.has_value();
}

}  // namespace platform
