#include "instruments/drivers/packetlink/snp_usb.h"

#include "instruments/logs.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kDriverOfTheLink = 2;
constexpr int kUsbLink = 2;
constexpr SNPTimeouts kUsbTimeouts{1000ms, 500ms, 1000ms, 15'000ms};

}  // namespace

SNPUSB::SNPUSB() : SNPNonSlip(kUsbTimeouts) {}

SNPUSB::~SNPUSB() {
  // A stream that is not open could carry no deregistration: it would only wait out its time.
  if (m_stream.IsOpen()) std::ignore = DeregisterDriverCommand(kDriverOfTheLink, kUsbTimeouts.m_deregister);
  USB::Instance().RemoveListener(this);
  m_stream.Close();
}

QString SNPUSB::DeviceName() const {
  const std::scoped_lock lock(m_nameLock);
  return m_deviceName;
}

QString SNPUSB::TakeDeviceName() {
  const std::scoped_lock lock(m_nameLock);
  return std::exchange(m_deviceName, QString());
}

void SNPUSB::SetDeviceName(const QString& name) {
  const std::scoped_lock lock(m_nameLock);
  m_deviceName = name.left(kLongestDeviceName);
}

bool SNPUSB::Connect() {
  WriteTrafficLog("SNP Internal: Connect [SNPUSB]\n");
  USB::Instance().setListener(this);
  const QString device = USB::Instance().FindMasterDevice();
  if (device.isEmpty()) return false;
  // This transport serves every connection over the cable; a drop of the one before ended only that one's waits.
  ClearAbort();
  m_stream.setEventSink(this);
  if (!m_stream.Open(device)) {
    m_stream.setEventSink(nullptr);
    WriteTrafficLog("SNP Internal: Failed [SNPUSB | Open] [deviceName =%s] \n", device);
    return false;
  }
  SetDeviceName(device);
  if (!SNP::Connect(kUsbLink, m_stream)) {
    m_stream.setEventSink(nullptr);
    m_stream.Close();
    SetDeviceName({});
    WriteTrafficLog("SNP Internal: Failed [SNPUSB | Connect]\n");
    return false;
  }
  WriteTrafficLog("SNP Internal: Started [SNPUSB]\n");
  return true;
}

void SNPUSB::onConnDrop(AbstractStream& /*stream*/) {
  // A device pulled out fails its pipes as the bus announces its removal: the link is lost once.
  if (TakeDeviceName().isEmpty()) return;
  // A connection being made gives up at once: nothing more can be answered.
  AbortConnection();
  m_stream.Close();
  if (SNPHousekeepingEventConsumer* consumer = m_housekeepingConsumer) consumer->OnLyraDisconnected();
  WriteTrafficLog("SNP Internal: Disconnect [SNPUSB | Drop]\n");
}

void SNPUSB::DeviceRemoved(const QString& name) {
  WriteTrafficLog("SNPUSB::DeviceRemoved...\n");
  const QString current = DeviceName();
  if (current.isEmpty() || name.compare(current, Qt::CaseInsensitive) != 0) return;
  WriteTrafficLog("SNPUSB::DeviceRemoved  calling onConnDrop()...\n");
  onConnDrop(m_stream);
}

void SNPUSB::ResetActiveConnection() {
  WriteTrafficLog("SNPUSB::ResetActiveConnection...\n");
  // A link that has dropped was reported lost already, also while its stream is still ending after a failed pipe:
  // told again, the driver would start over while it connects. Whichever takes the device's name reports the loss.
  if (!m_stream.IsOpen() || TakeDeviceName().isEmpty()) return;
  // The link is closed next, whatever the answer.
  std::ignore = DeregisterDriverCommand(kDriverOfTheLink, kUsbTimeouts.m_deregister);
  m_stream.Close();
  if (SNPHousekeepingEventConsumer* consumer = m_housekeepingConsumer) consumer->OnLyraDisconnected();
  WriteTrafficLog("SNP Internal: Disconnect [SNPUSB | Reset]\n");
}

}  // namespace instruments
