#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/usb/usb_host.h"

namespace test {

/// One device on a ScriptedUsbHost, as its descriptors describe it and as it answers on its pipes.
struct ScriptedUsbDevice {
  std::uint16_t m_vendor = 0;
  std::uint16_t m_product = 0;
  /// Endpoints of its one interface, in the order that its configuration lists them.
  QList<std::uint8_t> m_endpoints{0x81, 0x02};
  /// Given each transfer on the out pipe; gives the transfers that then come on the in pipe.
  std::function<QList<QByteArray>(const QByteArray& transfer)> m_answer;
};

/// A USB bus that the test plugs devices into and pulls them out of. It tells the watcher at once, on the test's
/// thread. A device that is pulled out fails every transfer, the one in progress too.
class ScriptedUsbHost : public platform::UsbHost {
 public:
  ScriptedUsbHost();
  ~ScriptedUsbHost() override;

  void Plug(const QString& name, const ScriptedUsbDevice& device);
  void Unplug(const QString& name);
  /// The pipes of the device's open handles fail, the transfer in progress too, as a stalled pipe does, while the
  /// device stays on the bus and nothing is announced. A handle opened after that works.
  void FailPipes(const QString& name);
  /// The device sends a transfer of its own on its in pipe.
  void Send(const QString& name, const QByteArray& transfer);
  /// What went out to the device, one transfer each.
  [[nodiscard]] QList<QByteArray> Received(const QString& name) const;

  std::vector<QString> PresentDevices() override;
  std::unique_ptr<platform::UsbDevice> Open(const QString& name) override;
  bool Watch(platform::UsbWatcher* watcher) override;

  /// What one plugged-in device holds; shared with its open handles, which outlive its removal.
  struct Plugged {
    ScriptedUsbDevice m_device;
    bool m_present = true;
    /// Goes up at each FailPipes; a handle opened before fails.
    int m_pipeFailures = 0;
    std::deque<QByteArray> m_toHost;
    QList<QByteArray> m_received;
  };

 private:
  friend class ScriptedUsbHandle;

  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  /// Reads waiting for a transfer, which the host lets finish before it goes.
  int m_waitingReads = 0;
  std::map<QString, std::shared_ptr<Plugged>> m_devices;
  QList<QString> m_order;
  platform::UsbWatcher* m_watcher = nullptr;
};

}  // namespace test
