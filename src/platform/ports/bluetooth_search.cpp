#include "platform/ports/bluetooth_search.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QEventLoop>
#include <QTimer>

#include "platform/system/clock.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

constexpr auto kSearchTime = 15s;
constexpr auto kPairingTime = 60s;
constexpr auto kPollInterval = 100ms;

void WaitUntil(Clock::time_point end, const std::function<bool()>& isDone) {
  while (!isDone() && Clock::now() < end) {
    QEventLoop loop;
    QTimer::singleShot(kPollInterval, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
}

/// While it lives, it gives the Bluetooth service the PIN for one device, which Qt has no way to do.
class PinAgent : public QDBusVirtualObject {
 public:
  PinAgent(const QBluetoothAddress& device, QString pin)
      : m_deviceSuffix("/dev_" + device.toString().replace(':', '_')), m_pin(std::move(pin)) {
    QDBusConnection::systemBus().registerVirtualObject(kPath, this);
    CallManager("RegisterAgent", {"KeyboardOnly"});
  }

  ~PinAgent() override {
    CallManager("UnregisterAgent", {});
    QDBusConnection::systemBus().unregisterObject(kPath);
  }

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& request, const QDBusConnection& bus) override {
    return bus.send(ReplyTo(request));
  }

 private:
  static constexpr char kPath[] = "/corvane/pin_agent";
  static constexpr char kService[] = "org.bluez";

  static void CallManager(const QString& method, QVariantList arguments) {
    auto call = QDBusMessage::createMethodCall(kService, "/org/bluez", "org.bluez.AgentManager1", method);
    arguments.prepend(QVariant::fromValue(QDBusObjectPath(kPath)));
    call.setArguments(arguments);
    QDBusConnection::systemBus().call(call);
  }

  QDBusMessage ReplyTo(const QDBusMessage& request) const {
    const bool isOurDevice = request.arguments().value(0).value<QDBusObjectPath>().path().endsWith(m_deviceSuffix);
    if (!isOurDevice) return request.createErrorReply("org.bluez.Error.Rejected", "Not being paired");
    if (request.member() == "RequestPinCode") return request.createReply(m_pin);
    if (request.member() == "RequestPasskey") return request.createReply(m_pin.toUInt());
    return request.createReply();
  }

  const QString m_deviceSuffix;
  const QString m_pin;
};

bool IsSwitchedOn(const QBluetoothLocalDevice& radio) {
  return radio.isValid() && radio.hostMode() != QBluetoothLocalDevice::HostPoweredOff;
}

class SystemSearch : public BluetoothSearch {
 public:
  bool Begin() override {
    if (!Bluetooth().IsRadioAvailable() || !IsSwitchedOn(QBluetoothLocalDevice())) return false;
    m_agent = std::make_unique<QBluetoothDeviceDiscoveryAgent>();
    m_agent->start(QBluetoothDeviceDiscoveryAgent::ClassicMethod);
    m_end = Clock::now() + kSearchTime;
    m_reported = 0;
    return m_agent->error() == QBluetoothDeviceDiscoveryAgent::NoError;
  }

  std::optional<FoundBluetoothDevice> Next() override {
    if (!m_agent) return std::nullopt;
    const auto hasNews = [this] { return m_agent->discoveredDevices().size() > m_reported; };
    WaitUntil(m_end, [&] { return hasNews() || !m_agent->isActive(); });
    if (!hasNews()) return std::nullopt;
    const QBluetoothDeviceInfo device = m_agent->discoveredDevices().at(m_reported++);
    return FoundBluetoothDevice{device.name(), device.address().toUInt64()};
  }

  void End() override { m_agent.reset(); }

  bool Pair(BluetoothAddress address, const QString& pin) override {
    if (!Bluetooth().IsRadioAvailable()) return false;
    std::optional<bool> paired;
    QBluetoothLocalDevice radio;
    if (!IsSwitchedOn(radio)) return false;
    const QBluetoothAddress device(static_cast<quint64>(address));
    const PinAgent agent(device, pin);
    QObject::connect(&radio, &QBluetoothLocalDevice::errorOccurred, [&] { paired = false; });
    QObject::connect(&radio, &QBluetoothLocalDevice::pairingFinished,
                     [&](const QBluetoothAddress&, QBluetoothLocalDevice::Pairing result) {
                       paired = result != QBluetoothLocalDevice::Unpaired;
                     });
    radio.requestPairing(device, QBluetoothLocalDevice::Paired);
    WaitUntil(Clock::now() + kPairingTime, [&] { return paired.has_value(); });
    return paired.value_or(false);
  }

 private:
  std::unique_ptr<QBluetoothDeviceDiscoveryAgent> m_agent;
  Clock::time_point m_end;
  qsizetype m_reported = 0;
};

BluetoothSearch* g_standIn = nullptr;

}  // namespace

BluetoothSearch& GetBluetoothSearch() {
  static SystemSearch system;
  return g_standIn ? *g_standIn : system;
}

void ReplaceBluetoothSearch(BluetoothSearch* standIn) {
  g_standIn = standIn;
}

}  // namespace platform
