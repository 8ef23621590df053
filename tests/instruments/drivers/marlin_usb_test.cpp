#include <thread>

#include "framework/angles.h"
#include "instruments/drivers/marlin_fakes.h"
#include "instruments/drivers/packetlink/usb_devices.h"
#include "instruments/drivers/packetlink_fakes.h"
#include "support/instruments/scripted_usb.h"

namespace instruments {
namespace {

using namespace marlin_fakes;
using namespace packetlink_fakes;

constexpr std::uint8_t kLinkFlags = 0x0B;
constexpr std::uint8_t kFunctionFlags = 0x03;
constexpr std::uint8_t kLinkStateCommand = 9;
constexpr std::uint32_t kQuarterCircle = 1'000'000;
constexpr std::uint8_t kNewAngles = 0x04;

/// The Marlin driver as it runs, talking over the packet link that it connects, but watching only once it is told to.
class UsbMarlin : public CCvMarlin {
 public:
  using CCvMarlin::CCvMarlin;
  ~UsbMarlin() override { (void)SafeShutdown(); }
  bool ApplyConnectionSettings() override { return true; }
};

/// The function-interface message as one transfer on the instrument's in pipe.
QByteArray Transfer(const FIMessage& message) {
  return Message(kFunctionFlags, message.GetData()).Write();
}

/// A Marlin on its USB cable: its link layer answers the link commands and says it is ready once the link is up; its
/// function interface answers as the instrument does while the driver connects, and every other request with TS_OK.
test::ScriptedUsbDevice UsbInstrument() {
  return {.m_vendor = kMakerUsbVendorId, .m_product = 0x0203, .m_answer = [](const QByteArray& transfer) {
            SNPMsg request;
            QList<QByteArray> replies;
            if (!request.ReadMessage(transfer) || request.GetDataLength() == 0) return replies;
            if (request.GetFlags() == kLinkFlags) {
              for (const QByteArray& data : LinkReplies(request.GetData(), 1, 5, {Bytes({6, 2, 1})})) {
                replies << Message(kLinkFlags, data).Write();
              }
              if (request.GetData()[0] == kLinkStateCommand) replies << Transfer(kInstrumentReady);
              return replies;
            }
            FIMessage fi;
            fi.SetBytes(request.GetData());
            const std::uint16_t function = fi.GetIdentifier();
            const InstrumentRecords records;
            if (function == F_GET_CAPABILITIES) {
              replies << Transfer(Incoming(function | kResponseKind, CapabilityReply(records)));
            } else if (function == F_GET_CONFIGURATION) {
              replies << Transfer(Incoming(function | kResponseKind, ConfigurationReply(records)));
            } else if (function == F_GET_SERVICE_TIME) {
              replies << Transfer(
                  Incoming(function | kResponseKind, QByteArray("\x00\xEB\x07\x06\x1E\x10\x00\x00\x00", 9)));
            } else {
              replies << Transfer(Response(function, TS_OK));
            }
            return replies;
          }};
}

/// The instrument's data events on its in pipe, several times a second, while the test runs: it points a quarter
/// circle round and level.
class DataEvents {
 public:
  DataEvents(test::ScriptedUsbHost& bus, const QString& device)
      : m_thread([&bus, device](std::stop_token stop) {
          CompactEvent event;
          event.m_state = IMSTATE_MEASURE;
          event.m_flags = kNewAngles;
          event.m_angles = {kQuarterCircle, kQuarterCircle, kQuarterCircle, kQuarterCircle};
          while (!stop.stop_requested()) {
            bus.Send(device, Transfer(event.Message()));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}

 private:
  std::jthread m_thread;
};

class MarlinOnUsb : public testing::Test {
 protected:
  MarlinOnUsb() : m_wire(brand::kMarlin, aspect::kMarlinModel) {}

  CCvMarlin& Driver() const { return dynamic_cast<CCvMarlin&>(*iGetInstrument(test::WiredInstrument::kName)); }
  bool ConnectedByUsb() const { return Driver().GetConnectionState() == State::CVM_CON_USB_CONNECTED; }

  const test::FastClock m_clock{10};
  test::ScriptedUsbHost m_bus;

 private:
  test::InstrumentLibrary m_library;
  test::TestDriver m_driver{brand::kMarlin, MakeDriver<UsbMarlin>};
  test::WiredInstrument m_wire;
};

TEST_F(MarlinOnUsb, ConnectsOverTheCableMeasuresIsLostWhenItIsPulledAndIsFoundAgainWhenItIsBack) {
  const QString cable = "/dev/bus/usb/003/005";
  m_bus.Plug(cable, UsbInstrument());
  (void)Driver().Initialize();
  ASSERT_TRUE(test::Eventually([&] { return ConnectedByUsb(); }));
  EXPECT_EQ(Driver().GetConnectionStatus(), "Connected to Rover by cable");
  EXPECT_EQ(iGetLastError(&Driver()), InstError::None);
  // What the instrument answers reaches the driver over the two pipes.
  ASSERT_TRUE(Driver().GetServiceTime());
  EXPECT_EQ(Driver().GetServiceTime()->m_year, 2027);
  {
    const DataEvents events(m_bus, cable);
    CShotData shot(kShotAngles);
    ASSERT_TRUE(iTakeShot(&Driver(), shot));
    EXPECT_NEAR(shot.m_horizontalAngle, kPi / 2, 1e-12);
    EXPECT_NEAR(shot.m_zenithAngle, kPi / 2, 1e-12);
  }

  m_bus.Unplug(cable);
  EXPECT_TRUE(test::Eventually([&] { return !Driver().IsConnected(); }));
  EXPECT_EQ(iGetLastError(&Driver()), InstError::PortNotOpen);

  // Plugged in again, the instrument comes back at another address, and the driver finds it there.
  m_bus.Plug("/dev/bus/usb/003/006", UsbInstrument());
  EXPECT_TRUE(Driver().SmartConnect());
  EXPECT_TRUE(ConnectedByUsb());
}

}  // namespace
}  // namespace instruments
