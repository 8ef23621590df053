#include "framework/bluetooth/known_devices.h"

#include "framework/system/host_device.h"
#include "platform/ports/bluetooth_search.h"
#include "platform/system/registry.h"

namespace framework {
namespace {

const QString kStoreKey = R"(Software\Halvor Data Systems\Corvane\Bluetooth\Device)";

struct Service {
  const char* uuid;
  const char* name;
  int CBluetoothDevice::*channel;
};

constexpr Service kServices[] = {
    {"00001101-0000-1000-8000-00805f9b34fb", "Serial Port", &CBluetoothDevice::serialPortChannel},
    {"00001103-0000-1000-8000-00805f9b34fb", "Dialup Networking", &CBluetoothDevice::dialupChannel},
};

bool g_inquiryRunning = false;

QString DeviceKey(const QString& addressText) {
  return kStoreKey + '\\' + addressText;
}

QString ServiceKey(const QString& deviceKey, const Service& service) {
  return deviceKey + R"(\Services\)" + service.uuid;
}

CBluetoothDevice ReadDevice(const QString& addressText) {
  const QString key = DeviceKey(addressText);
  CBluetoothDevice device{.name = Registry::User().GetText(key, "name").value_or(QString())};
  device.SetAddressFromText(addressText);
  for (const Service& service : kServices) {
    if (const auto channel = Registry::User().GetNumber(ServiceKey(key, service), "channel")) {
      device.*service.channel = static_cast<std::uint8_t>(*channel);
    }
  }
  return device;
}

bool WriteService(const QString& deviceKey, const Service& service, int channel) {
  Registry& registry = Registry::User();
  const QString key = ServiceKey(deviceKey, service);
  return channel < 0 || (registry.Set(key, "name", QString(service.name)) && registry.Set(key, "channel", channel) &&
                         registry.Set(key, "enabled", std::int64_t{0}));
}

}  // namespace

bool LoadKnownBluetoothDevices(CBluetoothDeviceList& devices) {
  devices.clear();
  for (const QString& addressText : Registry::User().SubKeys(kStoreKey)) {
    CBluetoothDevice device = ReadDevice(addressText);
    if (!device.name.isEmpty() && device.HasSerialPortChannel()) devices.push_back(std::move(device));
  }
  std::ranges::stable_sort(devices, [](const CBluetoothDevice& left, const CBluetoothDevice& right) {
    return left.name.compare(right.name, Qt::CaseInsensitive) < 0;
  });
  return !devices.empty();
}

bool ListKnownDeviceDescriptions(QStringList& descriptions) {
  descriptions.clear();
  CBluetoothDeviceList devices;
  LoadKnownBluetoothDevices(devices);
  for (const CBluetoothDevice& device : devices) descriptions << device.GetDescription();
  return !descriptions.isEmpty();
}

bool IsKnownBluetoothDevice(const CBluetoothDevice& device) {
  return Registry::User().HasKey(DeviceKey(device.GetAddressText()));
}

bool StoreKnownBluetoothDevice(const CBluetoothDevice& device) {
  if (!device.IsNamedAndAddressed()) return false;
  Registry& registry = Registry::User();
  Registry::Batch batch(registry);
  const QString key = DeviceKey(device.GetAddressText());
  const auto write = [&](const Service& service) { return WriteService(key, service, device.*service.channel); };
  return registry.Set(key, "name", device.name) && registry.Set(key, "trusted", 1) && registry.Set(key, "class", 1) &&
         std::ranges::all_of(kServices, write) && batch.Commit();
}

bool RenameKnownBluetoothDevice(CBluetoothDevice& device, const QString& name) {
  // A device without a name would vanish from every list, and could not even be removed.
  if (!device.IsNamedAndAddressed() || name.isEmpty()) return false;
  if (name == device.name) return true;
  if (!IsKnownBluetoothDevice(device) || !Registry::User().Set(DeviceKey(device.GetAddressText()), "name", name)) {
    return false;
  }
  device.name = name;
  return true;
}

bool RemoveKnownBluetoothDevice(const CBluetoothDevice& device) {
  if (!device.IsNamedAndAddressed()) return false;
  RevokeDevicePin(device.GetDescription());
  return Registry::User().DeleteKey(DeviceKey(device.GetAddressText()));
}

bool AuthenticateBluetoothDevice(const CBluetoothDevice& device, const QString& pin) {
  return GetBluetoothSearch().Pair(device.address, pin);
}

bool BeginBluetoothInquiry() {
  if (g_inquiryRunning) return false;
  g_inquiryRunning = GetBluetoothSearch().Begin();
  return g_inquiryRunning;
}

bool NextBluetoothInquiryResult(CBluetoothDevice& device, const QStringList& nameFilter) {
  if (!g_inquiryRunning) return false;
  device.Reset();
  const auto found = GetBluetoothSearch().Next();
  if (!found) return false;
  const auto isInName = [&](const QString& part) { return found->name.contains(part); };
  if (!found->name.isEmpty() && (nameFilter.isEmpty() || std::ranges::any_of(nameFilter, isInName))) {
    device = {.name = found->name, .address = found->address};
  }
  return true;
}

void EndBluetoothInquiry() {
  GetBluetoothSearch().End();
  g_inquiryRunning = false;
}

}  // namespace framework
