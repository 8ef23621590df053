/*
 * Lists, opens and watches USB devices through libusb, and lets a replacement host take over from
 * the system's bus. Devices are known by a path built from bus number and address, so a name from
 * `PresentDevices` or a watcher's notice can be given to `Open`. An opened device claims an
 * interface in `SetConfiguration` and then moves data by bulk transfers that `Interrupt` can
 * cancel from another thread. Arrivals and removals are queued as notices under a lock, and the
 * watching thread hands them to the watcher.
 */
#include "platform/usb/usb_host.h"

#include <libusb.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {
namespace {

using namespace std::chrono_literals;

/// How long one round of the watching thread waits for the bus before it looks whether it should end.
constexpr auto kEventWait = 250ms;
/// Where the system cannot tell of arrivals and removals, the bus is looked at this often.
constexpr auto kPollInterval = 500ms;
constexpr auto kControlWait = 1000ms;
constexpr int kDirectionIn = LIBUSB_ENDPOINT_IN;

// Bus 1, address 5 gives /dev/bus/usb/001/005. Listing, opening and noticing must all build names
// here, since they are compared as text.
QString NodeName(libusb_device* device) {
  return QString::asprintf("/dev/bus/usb/%03d/%03d", libusb_get_bus_number(device), libusb_get_device_address(device));
}

/// libusb takes 0 for no limit, which only a wait without limit asks for.
unsigned int Milliseconds(std::chrono::milliseconds wait) {
  if (wait == kWaitWithoutLimit) return 0;
  // A wait of zero or less becomes 1 ms, because passing 0 on would turn the shortest wait into an
  // endless one.
  return static_cast<unsigned int>(
      std::clamp<std::chrono::milliseconds::rep>(wait.count(), 1, std::numeric_limits<unsigned int>::max()));
}

// `user_data` points at the `completed` variable of the `Transfer` call that is waiting.
void LIBUSB_CALL OnTransferDone(libusb_transfer* transfer) {
  *static_cast<int*>(transfer->user_data) = 1;
}

// Owns the libusb handle but only borrows the context, so it must be destroyed before the
// `SystemUsb` that opened it.
class LibusbDevice : public UsbDevice {
 public:
  LibusbDevice(libusb_context* context, libusb_device_handle* handle) : m_context(context), m_handle(handle) {}
  ~LibusbDevice() override {
    if (m_interface) libusb_release_interface(m_handle, *m_interface);
    libusb_close(m_handle);
  }
  LibusbDevice(const LibusbDevice&) = delete;
  LibusbDevice& operator=(const LibusbDevice&) = delete;

  // The request's value holds the type in its high byte and the index in its low byte: type 3,
  // index 2 gives 0x0302. The length field has 16 bits, which bounds `maxLength`. A shorter answer
  // is cut to what came; a failed request gives no value.
  std::optional<QByteArray> ReadDescriptor(std::uint8_t type, std::uint8_t index, std::uint16_t language,
                                           int maxLength) override {
    QByteArray bytes(maxLength, '\0');
    const int got = libusb_control_transfer(m_handle, kDirectionIn, LIBUSB_REQUEST_GET_DESCRIPTOR,
                                            static_cast<std::uint16_t>(type << 8 | index), language,
                                            reinterpret_cast<unsigned char*>(bytes.data()),
                                            static_cast<std::uint16_t>(maxLength), Milliseconds(kControlWait));
    if (got < 0) return {};
    bytes.truncate(got);
    return bytes;
  }

  // The configuration is chosen by its position among the descriptors, but the device is asked for
  // it by the value stored in the descriptor, so that is read first.
  bool SetConfiguration(int configurationIndex, int interfaceIndex, int alternateSetting) override {
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_config_descriptor(libusb_get_device(m_handle), static_cast<std::uint8_t>(configurationIndex),
                                     &config) != 0) {
      return false;
    }
    const int value = config->bConfigurationValue;
    libusb_free_config_descriptor(config);
    // A kernel driver that took the interface gives it back while this program holds it.
    std::ignore = libusb_set_auto_detach_kernel_driver(m_handle, 1);
    int active = 0;
    if (libusb_get_configuration(m_handle, &active) != 0) return false;
    // Left alone when already active, since setting the same configuration again makes the device
    // reset its state.
    if (active != value && libusb_set_configuration(m_handle, value) != 0) return false;
    if (libusb_claim_interface(m_handle, interfaceIndex) != 0) return false;
    // Noted as soon as the claim succeeds, so the destructor releases the interface even if
    // choosing the alternate setting then fails.
    m_interface = interfaceIndex;
    m_alternateSetting = alternateSetting;
    return alternateSetting == 0 || libusb_set_interface_alt_setting(m_handle, interfaceIndex, alternateSetting) == 0;
  }

  // Needs a claimed interface, and gives no value before that or if the active configuration lacks
  // the interface or setting. Endpoint zero is not in the count. The number is copied out before
  // the descriptor is freed.
  std::optional<int> PipeCount() override {
    if (!m_interface) return {};
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(libusb_get_device(m_handle), &config) != 0) return {};
    std::optional<int> count;
    if (*m_interface < config->bNumInterfaces) {
      const libusb_interface& claimed = config->interface[*m_interface];
      if (m_alternateSetting < claimed.num_altsetting) count = claimed.altsetting[m_alternateSetting].bNumEndpoints;
    }
    libusb_free_config_descriptor(config);
    return count;
  }

  std::optional<qsizetype> BulkRead(std::uint8_t endpoint, std::span<char> into,
                                    std::chrono::milliseconds wait) override {
    return Transfer(endpoint, reinterpret_cast<unsigned char*>(into.data()), std::ssize(into), wait);
  }

  std::optional<qsizetype> BulkWrite(std::uint8_t endpoint, QByteArrayView bytes,
                                     std::chrono::milliseconds wait) override {
    // libusb does not write through the pointer of an out transfer.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
    return Transfer(endpoint, data, bytes.size(), wait);
  }

  // Lasting: nothing clears the flag, so later transfers on this device return 0 at once.
  // Cancelling is only a request; each waiting `Transfer` still sees its own transfer finish and
  // takes it off the list.
  void Interrupt() override {
    const std::scoped_lock lock(m_transfersLock);
    m_interrupted = true;
    for (libusb_transfer* transfer : m_transfers) std::ignore = libusb_cancel_transfer(transfer);
  }

 private:
  /// A transfer that Interrupt can cancel: libusb's own synchronous transfer, whose wait nothing else can end.
  std::optional<qsizetype> Transfer(std::uint8_t endpoint, unsigned char* data, qsizetype length,
                                    std::chrono::milliseconds wait) {
    const std::unique_ptr<libusb_transfer, decltype(&libusb_free_transfer)> transfer(libusb_alloc_transfer(0),
                                                                                     &libusb_free_transfer);
    if (!transfer) return {};
    // libusb writes to this variable and to the caller's buffer until the callback has run, so
    // once the transfer is submitted the function must not return before then.
    int completed = 0;
    libusb_fill_bulk_transfer(transfer.get(), m_handle, endpoint, data, static_cast<int>(length), &OnTransferDone,
                              &completed, Milliseconds(wait));
    {
      // Testing the flag, submitting and listing happen under one lock. `Interrupt` therefore
      // comes either before, and is seen here, or after, and finds the transfer in the list.
      const std::scoped_lock lock(m_transfersLock);
      if (m_interrupted) return 0;
      if (libusb_submit_transfer(transfer.get()) != 0) return {};
      m_transfers.push_back(transfer.get());
    }
    // Whichever thread handles libusb's events, this one or the bus watcher's, completes the transfer.
    while (completed == 0) {
      // Passing the flag makes libusb return at once if another thread completed the transfer
      // after the loop's test.
      const int handled = libusb_handle_events_completed(m_context, &completed);
      // After an error the loop goes on, because even a cancelled transfer is libusb's until its
      // callback comes.
      if (handled < 0 && handled != LIBUSB_ERROR_INTERRUPTED) std::ignore = libusb_cancel_transfer(transfer.get());
    }
    {
      // Taken off the list before the pointer frees it, so that `Interrupt` cannot reach a freed
      // transfer.
      const std::scoped_lock lock(m_transfersLock);
      std::erase(m_transfers, transfer.get());
    }
    // A timeout or cancellation may come after part of the data: if 64 of 512 bytes had arrived,
    // the result is 64. Other endings, such as a stall or an unplugged device, give no value.
    switch (transfer->status) {
      case LIBUSB_TRANSFER_COMPLETED:
      case LIBUSB_TRANSFER_TIMED_OUT:
      case LIBUSB_TRANSFER_CANCELLED:
        return transfer->actual_length;
      default:
        return {};
    }
  }

  libusb_context* m_context;
  libusb_device_handle* m_handle;
  std::mutex m_transfersLock;
  std::vector<libusb_transfer*> m_transfers;
  bool m_interrupted = false;
  std::optional<int> m_interface;
  int m_alternateSetting = 0;
};

/// The system's bus through libusb. A thread of its own hears of arrivals and removals, by the system's hot-plug
/// notices where it gives them and else by looking at the bus, and tells the watcher outside libusb's callback, in
/// which no device may be opened or closed.
class SystemUsb : public UsbHost {
 public:
  // The thread uses the context, so it is joined before the context goes.
  ~SystemUsb() override {
    StopWatching();
    if (m_context) libusb_exit(m_context);
  }

  std::vector<QString> PresentDevices() override {
    std::vector<QString> names;
    if (!Context()) return names;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(m_context, &list);
    for (ssize_t index = 0; index < count; ++index) names.push_back(NodeName(list[index]));
    // Also drops the list's reference to each device; a negative count means that there is no list
    // to free.
    if (count >= 0) libusb_free_device_list(list, 1);
    return names;
  }

  std::unique_ptr<UsbDevice> Open(const QString& name) override {
    if (!Context()) return nullptr;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(m_context, &list);
    libusb_device_handle* handle = nullptr;
    for (ssize_t index = 0; index < count && !handle; ++index) {
      // If the named device cannot be opened the search ends, and the null handle becomes a null
      // result.
      if (NodeName(list[index]) == name && libusb_open(list[index], &handle) != 0) break;
    }
    if (count >= 0) libusb_free_device_list(list, 1);
    return handle ? std::make_unique<LibusbDevice>(m_context, handle) : nullptr;
  }

  // A null watcher only stops the telling: the thread runs on and drops its notices. A later
  // watcher is taken up by the same thread, without a new registration.
  bool Watch(UsbWatcher* watcher) override {
    m_watcher = watcher;
    if (!watcher || m_thread.joinable()) return watcher == nullptr || m_thread.joinable();
    if (!Context()) return false;
    m_stopping = false;
    if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0) {
      // No flags are passed, so devices already plugged in are not announced; `PresentDevices`
      // tells of those.
      const int registered = libusb_hotplug_register_callback(
          m_context,
          static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
          static_cast<libusb_hotplug_flag>(0), LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
          LIBUSB_HOTPLUG_MATCH_ANY, &SystemUsb::OnHotplug, this, &m_hotplug);
      if (registered != 0) return false;
      m_thread = std::thread([this] { HandleEvents(); });
    } else {
      m_thread = std::thread([this] { LookAtTheBus(); });
    }
    return true;
  }

 private:
  struct Notice {
    QString m_name;
    bool m_arrived;
  };

  // Starts libusb at first need. A failure is remembered and not tried again, and the lock keeps
  // two threads from both starting it.
  bool Context() {
    const std::scoped_lock lock(m_contextLock);
    if (!m_context && !m_initialiseFailed) m_initialiseFailed = libusb_init(&m_context) != 0;
    return m_context != nullptr;
  }

  // The flag must be set before the join, or the loop would not end. The thread looks at it once a
  // round, so this can block for about one wait. A zero handle means that no callback was
  // registered, as when the bus is polled.
  void StopWatching() {
    m_stopping = true;
    if (m_hotplug != 0) libusb_hotplug_deregister_callback(m_context, m_hotplug);
    if (m_thread.joinable()) m_thread.join();
  }

  // Runs on whichever thread is handling libusb's events, which may be one inside `Transfer`. It
  // therefore only queues the name, under the lock.
  static int LIBUSB_CALL OnHotplug(libusb_context*, libusb_device* device, libusb_hotplug_event event, void* self) {
    auto& usb = *static_cast<SystemUsb*>(self);
    const std::scoped_lock lock(usb.m_noticesLock);
    usb.m_notices.push_back({NodeName(device), event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED});
    return 0;  // keeps the callback registered
  }

  void HandleEvents() {
    while (!m_stopping) {
      timeval wait{0, static_cast<suseconds_t>(std::chrono::microseconds(kEventWait).count())};
      libusb_handle_events_timeout_completed(m_context, &wait, nullptr);
      // Called even when the wait ran out, to pick up notices that another thread queued while
      // handling events.
      Deliver();
    }
  }

  // Compares each look with the one before. If 004 and 005 were there and now 005 and 006 are, it
  // queues the removal of 004 and then the arrival of 006. What was present at the first look is
  // not announced.
  void LookAtTheBus() {
    std::vector<QString> before = PresentDevices();
    while (!m_stopping) {
      std::this_thread::sleep_for(kPollInterval);
      std::vector<QString> now = PresentDevices();
      {
        const std::scoped_lock lock(m_noticesLock);
        for (const QString& name : before) {
          if (std::ranges::find(now, name) == now.end()) m_notices.push_back({name, false});
        }
        for (const QString& name : now) {
          if (std::ranges::find(before, name) == before.end()) m_notices.push_back({name, true});
        }
      }
      before = std::move(now);
      Deliver();
    }
  }

  // The queue is swapped out so that the watcher is called without the lock. It may then open
  // devices, and a hot-plug callback on this same thread can still queue its notice.
  void Deliver() {
    std::deque<Notice> notices;
    {
      const std::scoped_lock lock(m_noticesLock);
      notices.swap(m_notices);
    }
    for (const Notice& notice : notices) {
      // Read afresh for each notice, so a change of watcher takes effect within a batch.
      UsbWatcher* const watcher = m_watcher;
      if (!watcher) continue;
      if (notice.m_arrived) {
        watcher->DeviceArrived(notice.m_name);
      } else {
        watcher->DeviceRemoved(notice.m_name);
      }
    }
  }

  std::mutex m_contextLock;
  libusb_context* m_context = nullptr;
  bool m_initialiseFailed = false;
  std::atomic<UsbWatcher*> m_watcher = nullptr;
  std::atomic<bool> m_stopping = false;
  libusb_hotplug_callback_handle m_hotplug = 0;
  std::thread m_thread;
  std::mutex m_noticesLock;
  std::deque<Notice> m_notices;
};

std::atomic<UsbHost*> g_standIn = nullptr;
std::atomic<std::uint64_t> g_generation = 0;

}  // namespace

// The system host is built on the first call even if a replacement is set, but libusb is not
// started until that host is used.
UsbHost& Usb() {
  static SystemUsb system;
  UsbHost* const standIn = g_standIn;
  return standIn != nullptr ? *standIn : system;
}

// The caller keeps ownership, and null brings back the system's bus. The pointer changes before
// the count, so whoever sees the new generation also gets the new host.
void ReplaceUsb(UsbHost* standIn) {
  g_standIn = standIn;
  ++g_generation;
}

// A caller can keep this number and compare it later to learn that the host was replaced and its
// open devices belong to an earlier one.
std::uint64_t UsbHostGeneration() {
  return g_generation;
}

}  // namespace platform
