/*
 * Plays a USB bus in memory: the test plugs, feeds and unplugs devices through the host, and the
 * program reads and writes them through handles. A handle and the host share one Plugged record
 * for each device, and the host's one mutex guards that state, with m_changed waking blocked reads
 * after a change. A write passes its bytes to the device's answer function and queues the replies,
 * which later reads take from the front of the queue. Watchers and answer functions are called
 * with the mutex released, so they may call back into the host.
 */
#include "support/instruments/scripted_usb.h"

#include <algorithm>

namespace test {
namespace {

constexpr std::uint8_t kDeviceDescriptor = 1;
constexpr std::uint8_t kConfigurationDescriptor = 2;
constexpr std::uint8_t kDirectionIn = 0x80;

// Low byte first, as USB descriptors hold their words: 0x1234 becomes 0x34, then 0x12. The array
// must already reach at + 1.
void PutWord(QByteArray& bytes, qsizetype at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

// Fills in only the length, type, vendor, product and number of configurations, at their places in
// the standard layout; the other bytes stay zero.
QByteArray DeviceDescriptor(const ScriptedUsbDevice& device) {
  QByteArray bytes(18, '\0');
  bytes[0] = 18;
  bytes[1] = static_cast<char>(kDeviceDescriptor);
  PutWord(bytes, 8, device.m_vendor);
  PutWord(bytes, 10, device.m_product);
  bytes[17] = 1;
  return bytes;
}

/// A configuration, one interface, and an endpoint descriptor of seven bytes for each endpoint.
QByteArray ConfigurationDescriptor(const ScriptedUsbDevice& device) {
  QByteArray bytes;
  const auto put = [&](std::initializer_list<int> values) {
    for (const int value : values) bytes += static_cast<char>(value);
  };
  put({9, kConfigurationDescriptor, 0, 0, 1, 1, 0, 0x80, 50});
  // Interface 0 of the vendor's own class, 0xFF; its fifth byte must match the number of endpoint
  // descriptors that follow.
  put({9, 4, 0, 0, static_cast<int>(device.m_endpoints.size()), 0xFF, 0, 0, 0});
  for (const std::uint8_t endpoint : device.m_endpoints) put({7, 5, endpoint, 2, 0x40, 0, 0});
  // The total length is known only now, so the header went in with zeros at bytes 2 and 3. With
  // the two default endpoints it is 9 + 9 + 2 * 7 = 32.
  PutWord(bytes, 2, static_cast<std::uint16_t>(bytes.size()));
  return bytes;
}

}  // namespace

/// An open device. Its in pipe delivers one waiting transfer a read, and waits for one as long as it is asked to or
/// until it is interrupted.
class ScriptedUsbHandle : public platform::UsbDevice {
 public:
  ScriptedUsbHandle(ScriptedUsbHost& host, std::shared_ptr<ScriptedUsbHost::Plugged> device)
      : m_host(host), m_device(std::move(device)) {}

  // Cuts the descriptor to maxLength, so a caller can read the nine-byte configuration header
  // first and learn the full length from it. The index and language are ignored.
  std::optional<QByteArray> ReadDescriptor(std::uint8_t type, std::uint8_t, std::uint16_t, int maxLength) override {
    const std::scoped_lock lock(m_host.m_lock);
    if (!m_device->m_present) return {};
    if (type == kDeviceDescriptor) return DeviceDescriptor(m_device->m_device).left(maxLength);
    if (type == kConfigurationDescriptor) return ConfigurationDescriptor(m_device->m_device).left(maxLength);
    return {};
  }
  bool SetConfiguration(int, int, int) override {
    const std::scoped_lock lock(m_host.m_lock);
    return m_device->m_present;
  }
  std::optional<int> PipeCount() override {
    const std::scoped_lock lock(m_host.m_lock);
    return static_cast<int>(m_device->m_device.m_endpoints.size());
  }
  // Gives nothing when the transfer fails, 0 when the wait runs out or is interrupted, and
  // otherwise the size of one transfer.
  std::optional<qsizetype> BulkRead(std::uint8_t endpoint, std::span<char> into,
                                    std::chrono::milliseconds wait) override {
    std::unique_lock lock(m_host.m_lock);
    if (!HasEndpoint(endpoint) || (endpoint & kDirectionIn) == 0) return {};
    // Counted under the lock, since the host's destructor waits for this to come back to zero.
    ++m_host.m_waitingReads;
    const auto ended = [&] { return m_interrupted || !Works() || !m_device->m_toHost.empty(); };
    if (wait == platform::kWaitWithoutLimit) {
      m_host.m_changed.wait(lock, ended);
    } else {
      m_host.m_changed.wait_for(lock, wait, ended);
    }
    --m_host.m_waitingReads;
    // Wakes a host that is being destroyed. As the lock is still held, the host cannot go on
    // before this read has finished with its members.
    m_host.m_changed.notify_all();
    if (m_interrupted) return 0;
    // Tested before the queue, so a device that has been pulled out fails the read even with
    // transfers still waiting.
    if (!Works()) return {};
    if (m_device->m_toHost.empty()) return 0;
    const QByteArray transfer = m_device->m_toHost.front();
    // A transfer too long for the buffer fails the read and stays in the queue, as it is taken off
    // only after this test.
    if (transfer.size() > std::ssize(into)) return {};
    m_device->m_toHost.pop_front();
    std::ranges::copy(transfer, into.begin());
    return transfer.size();
  }
  std::optional<qsizetype> BulkWrite(std::uint8_t endpoint, QByteArrayView bytes, std::chrono::milliseconds) override {
    std::function<QList<QByteArray>(const QByteArray&)> answer;
    {
      const std::scoped_lock lock(m_host.m_lock);
      if (m_interrupted) return 0;
      if (!Works() || !HasEndpoint(endpoint) || (endpoint & kDirectionIn) != 0) return {};
      m_device->m_received << bytes.toByteArray();
      // Copied so that it can be called without the lock: an answer function that calls Send would
      // otherwise deadlock on the mutex.
      answer = m_device->m_device.m_answer;
    }
    const QList<QByteArray> replies = answer ? answer(bytes.toByteArray()) : QList<QByteArray>{};
    {
      const std::scoped_lock lock(m_host.m_lock);
      for (const QByteArray& reply : replies) m_device->m_toHost.push_back(reply);
    }
    m_host.m_changed.notify_all();
    return bytes.size();
  }
  // Lasts for the life of the handle, as nothing clears the flag: later reads of an in endpoint
  // and later writes return 0 at once.
  void Interrupt() override {
    {
      const std::scoped_lock lock(m_host.m_lock);
      m_interrupted = true;
    }
    m_host.m_changed.notify_all();
  }

 private:
  /// Under the host's lock.
  [[nodiscard]] bool Works() const { return m_device->m_present && m_device->m_pipeFailures == m_pipeFailuresAtOpen; }
  [[nodiscard]] bool HasEndpoint(std::uint8_t endpoint) const {
    return m_device->m_device.m_endpoints.contains(endpoint);
  }

  ScriptedUsbHost& m_host;
  std::shared_ptr<ScriptedUsbHost::Plugged> m_device;
  bool m_interrupted = false;  ///< Under the host's lock.
  // Read from m_device, which must therefore stay declared above. Open holds the host's lock while
  // this runs.
  int m_pipeFailuresAtOpen = m_device->m_pipeFailures;
};

ScriptedUsbHost::ScriptedUsbHost() {
  platform::ReplaceUsb(this);
}

ScriptedUsbHost::~ScriptedUsbHost() {
  // A bus that goes takes its devices with it, and whoever watches it is told so, as of a plug pulled: an instrument
  // still connected is not left waiting out the answers that will never come.
  QList<QString> plugged;
  {
    const std::scoped_lock lock(m_lock);
    plugged = m_order;
  }
  // Goes through a copy of the names, because Unplug takes the lock itself and removes each name
  // from m_order.
  for (const QString& name : plugged) Unplug(name);
  platform::ReplaceUsb(nullptr);
  // An instrument still connected may be waiting in a read: its device goes, and the read ends, before the host does.
  std::unique_lock lock(m_lock);
  for (const auto& [name, device] : m_devices) device->m_present = false;
  m_changed.notify_all();
  // Waiting releases the mutex, which the woken reads need in order to count themselves out.
  m_changed.wait(lock, [this] { return m_waitingReads == 0; });
}

void ScriptedUsbHost::Plug(const QString& name, const ScriptedUsbDevice& device) {
  platform::UsbWatcher* watcher = nullptr;
  {
    const std::scoped_lock lock(m_lock);
    // Plugging a name in again gives it a fresh record and moves it to the end of the order;
    // handles opened earlier keep the old record.
    m_devices[name] = std::make_shared<Plugged>(Plugged{.m_device = device});
    m_order.removeAll(name);
    m_order << name;
    watcher = m_watcher;
  }
  if (watcher) watcher->DeviceArrived(name);
}

void ScriptedUsbHost::Unplug(const QString& name) {
  platform::UsbWatcher* watcher = nullptr;
  {
    const std::scoped_lock lock(m_lock);
    const auto found = m_devices.find(name);
    if (found == m_devices.end()) return;
    // Open handles still hold the record after it leaves the map, and this flag is how they learn
    // that the device has gone.
    found->second->m_present = false;
    m_devices.erase(found);
    m_order.removeAll(name);
    watcher = m_watcher;
  }
  // Reads are woken before the watcher is told, so a watcher that waits for its reading thread to
  // end is not held up by a blocked read.
  m_changed.notify_all();
  if (watcher) watcher->DeviceRemoved(name);
}

void ScriptedUsbHost::FailPipes(const QString& name) {
  {
    const std::scoped_lock lock(m_lock);
    const auto found = m_devices.find(name);
    if (found == m_devices.end()) return;
    // A handle opened at count 0 fails once this makes it 1, while one opened afterwards starts
    // from 1 and works.
    ++found->second->m_pipeFailures;
  }
  m_changed.notify_all();
}

// The transfer waits in the queue until some handle reads it, even if none is open yet. An unknown
// name is ignored.
void ScriptedUsbHost::Send(const QString& name, const QByteArray& transfer) {
  {
    const std::scoped_lock lock(m_lock);
    const auto found = m_devices.find(name);
    if (found == m_devices.end()) return;
    found->second->m_toHost.push_back(transfer);
  }
  m_changed.notify_all();
}

QList<QByteArray> ScriptedUsbHost::Received(const QString& name) const {
  const std::scoped_lock lock(m_lock);
  const auto found = m_devices.find(name);
  if (found == m_devices.end()) return {};
  // A copy that shares nothing with the list that the driver's thread goes on adding to: Qt's shared data counts its
  // users with atomics that order nothing for the thread sanitizer.
  QList<QByteArray> copy;
  for (const QByteArray& transfer : found->second->m_received)
    copy << QByteArray(transfer.constData(), transfer.size());
  return copy;
}

std::vector<QString> ScriptedUsbHost::PresentDevices() {
  const std::scoped_lock lock(m_lock);
  return {m_order.begin(), m_order.end()};
}

std::unique_ptr<platform::UsbDevice> ScriptedUsbHost::Open(const QString& name) {
  const std::scoped_lock lock(m_lock);
  const auto found = m_devices.find(name);
  if (found == m_devices.end()) return nullptr;
  return std::make_unique<ScriptedUsbHandle>(*this, found->second);
}

// Holds one watcher at a time, and null ends the watching. Devices already plugged in are not
// announced; PresentDevices lists them.
bool ScriptedUsbHost::Watch(platform::UsbWatcher* watcher) {
  const std::scoped_lock lock(m_lock);
  m_watcher = watcher;
  return true;
}

}  // namespace test
