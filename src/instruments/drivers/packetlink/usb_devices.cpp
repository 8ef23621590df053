/*
 * Keeps the list of names on the bus current and answers which of them is an instrument.
 * Initialise first asks to be told of changes, then fills the list from a snapshot; from then on
 * DeviceArrived and DeviceRemoved edit it and pass the notice on. The list and the listener have a
 * lock each, and the two are not held together. FindMasterDevice goes through the list in slot
 * order and opens the devices themselves to read their descriptors.
 */
#include "instruments/drivers/packetlink/usb_devices.h"

#include "instruments/logs.h"

namespace instruments {
namespace {

constexpr std::uint8_t kDeviceDescriptor = 1;
constexpr int kDeviceDescriptorLength = 18;
constexpr qsizetype kVendorAt = 8;
constexpr qsizetype kProductAt = 10;
constexpr qsizetype kShortestName = 5;

bool IsTraced(const QString& name) {
  return name.contains("SNP");
}

// USB descriptors hold their 16-bit fields low byte first: 3E 2A reads as 0x3E | 0x2A << 8 =
// 0x2A3E. The casts keep a byte of 0x80 or more from being sign-extended over the high half. The
// caller makes sure that at + 1 is within the bytes.
std::uint16_t Word(const QByteArray& bytes, qsizetype at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1])
                                                                               << 8);
}

}  // namespace

void DeviceList::Add(const QString& name) {
  if (name.isNull()) return;
  for (std::size_t slot = 0; slot < kSlots; ++slot) {
    if (m_slots[slot]) continue;
    m_slots[slot] = name;
    if (IsTraced(name)) WriteTrafficLog("DeviceList::Add %s in slot %d\n", name, static_cast<int>(slot));
    return;
  }
}

void DeviceList::Remove(const QString& name) {
  for (std::size_t slot = 0; slot < kSlots; ++slot) {
    // An empty slot compares unequal to every name, so gaps are passed over. A name added twice
    // holds two slots, and one call empties only the first.
    if (m_slots[slot] != name) continue;
    m_slots[slot].reset();
    if (IsTraced(name)) WriteTrafficLog("DeviceList::Remove %s from slot %d\n", name, static_cast<int>(slot));
    return;
  }
}

std::optional<QString> DeviceList::At(std::size_t index) const {
  return index < kSlots ? m_slots[index] : std::nullopt;
}

void DeviceList::Clear() {
  m_slots.fill(std::nullopt);
}

USB& USB::Instance() {
  // Never destroyed: a driver's transport may still let go of it as the other statics of the process end.
  static USB* const usb = new USB;
  return *usb;
}

bool USB::Initialise() {
  const std::scoped_lock lock(m_initialiseLock);
  const std::uint64_t bus = platform::UsbHostGeneration();
  // Before the first watch m_watched is empty and equals no generation. A changed generation leads
  // to a new watch and a fresh list, and a failed watch leaves m_watched as it was, so the next
  // call tries again.
  if (m_watched == bus) return true;
  if (!platform::Usb().Watch(this)) {
    WriteTrafficLog("USB::Initialise: the USB bus cannot be watched\n");
    return false;
  }
  GetConnectedDevices();
  m_watched = bus;
  return true;
}

void USB::setListener(UsbDeviceListener* listener) {
  const std::scoped_lock lock(m_listenerLock);
  m_listener = listener;
}

void USB::RemoveListener(const UsbDeviceListener* listener) {
  const std::scoped_lock lock(m_listenerLock);
  // The comparison keeps a listener that ends late from removing the one set after it.
  if (m_listener == listener) m_listener = nullptr;
}

bool USB::IsDeviceName(const QString& name) {
  return name.size() >= kShortestName;
}

void USB::DeviceArrived(const QString& name) {
  if (!IsDeviceName(name)) return;
  WriteTrafficLog("USB: device arrived %s\n", name);
  {
    const std::scoped_lock lock(m_devicesLock);
    m_devices.Add(name);
  }
  // The list's lock is released by now, so the listener may call FindMasterDevice or DeviceAt from
  // its notice; that mutex is not recursive.
  const std::scoped_lock lock(m_listenerLock);
  if (m_listener) m_listener->DeviceArrived(name);
}

void USB::DeviceRemoved(const QString& name) {
  if (!IsDeviceName(name)) return;
  WriteTrafficLog("USB: device removed %s\n", name);
  {
    const std::scoped_lock lock(m_devicesLock);
    m_devices.Remove(name);
  }
  const std::scoped_lock lock(m_listenerLock);
  if (m_listener) m_listener->DeviceRemoved(name);
}

void USB::GetConnectedDevices() {
  std::vector<QString> present = platform::Usb().PresentDevices();
  if (present.size() > kDevicesListedAtStart) present.resize(kDevicesListedAtStart);
  const std::scoped_lock lock(m_devicesLock);
  m_devices.Clear();
  for (const QString& name : present) m_devices.Add(name);
}

bool USB::IsMorwickMaster(const QString& name) {
  const std::unique_ptr<platform::UsbDevice> device = platform::Usb().Open(name);
  if (!device) {
    WriteTrafficLog("USB::IsMorwickMaster: %s cannot be opened\n", name);
    return false;
  }
  const std::optional<QByteArray> descriptor = device->ReadDescriptor(kDeviceDescriptor, 0, 0, kDeviceDescriptorLength);
  // A short answer is refused here, as Word reads bytes 8 to 11 unchecked.
  if (!descriptor || descriptor->size() < kDeviceDescriptorLength) {
    WriteTrafficLog("USB::IsMorwickMaster: the descriptor of %s cannot be read\n", name);
    return false;
  }
  return Word(*descriptor, kVendorAt) == kMakerUsbVendorId &&
         Word(*descriptor, kProductAt) != kNotAnInstrumentProductId;
}

QString USB::FindMasterDevice() const {
  std::vector<QString> names;
  {
    // The devices are opened outside the lock, so that notices are not held up meanwhile.
    const std::scoped_lock lock(m_devicesLock);
    // Removals leave gaps between names, so every slot is looked at rather than stopping at the
    // first empty one.
    for (std::size_t slot = 0; slot < DeviceList::kSlots; ++slot) {
      if (const std::optional<QString> name = m_devices.At(slot)) names.push_back(*name);
    }
  }
  for (const QString& name : names) {
    if (IsMorwickMaster(name)) return name;
  }
  return {};
}

std::optional<QString> USB::DeviceAt(std::size_t index) const {
  const std::scoped_lock lock(m_devicesLock);
  return m_devices.At(index);
}

}  // namespace instruments
