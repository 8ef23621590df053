#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/angles.h"
#include "instruments/drivers/marlin_usb_fakes.h"
#include "platform/ports/port_table.h"

namespace instruments {
namespace {

using namespace marlin_fakes;
using namespace packetlink_fakes;

/// The Marlin driver as it runs, talking over the packet link that it connects, but watching only once it is told to.
class UsbMarlin : public CCvMarlin {
 public:
  using CCvMarlin::CCvMarlin;
  ~UsbMarlin() override { (void)SafeShutdown(); }
  bool ApplyConnectionSettings() override { return true; }
};

class MarlinOnUsb : public testing::Test {
 protected:
  MarlinOnUsb() : m_wire(brand::kMarlin, aspect::kMarlinModel) {
    // The watch for an instrument on its cable tries the first serial port after the bus: this computer's own port,
    // which another program may hold or a device answer, is no part of the test.
    EXPECT_TRUE(platform::AssignPort(1, "unplugged"));
  }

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

// The levelling screen ends the instrument's levelling mode as it closes; closed for a cable pulled meanwhile, the
// end cannot go, and an instrument that kept its power stays in the mode. It is ended as the cable is back, where the
// instrument stayed in it until levelled again. A screen still open as the cable is back puts an instrument that may
// have been restarted meanwhile in the mode again, where its bubble went without it.
TEST_F(MarlinOnUsb, ALevellingModeChangedOrLostWhileTheCableIsOutIsSentWhenItIsBack) {
  for (const bool screenOpen : {false, true}) {
    SCOPED_TRACE(screenOpen ? "the levelling screen still open" : "the levelling screen closed");
    const QString cable = screenOpen ? "/dev/bus/usb/003/007" : "/dev/bus/usb/003/005";
    m_bus.Plug(cable, UsbInstrument());
    (void)Driver().Initialize();
    ASSERT_TRUE(Driver().SmartConnect());
    ASSERT_TRUE(iStartLevelingData(&Driver()));
    m_bus.Unplug(cable);
    ASSERT_TRUE(test::Eventually([&] { return !Driver().IsConnected(); }));
    if (!screenOpen) EXPECT_TRUE(iStopLevelingData(&Driver()));

    // The instrument plugged in again notes the levelling modes it is given.
    struct Noted {
      std::mutex mutex;
      std::vector<QByteArray> levellingModes;
    };
    const auto noted = std::make_shared<Noted>();
    test::ScriptedUsbDevice instrument = UsbInstrument();
    instrument.m_answer = [answer = instrument.m_answer, noted](const QByteArray& transfer) {
      SNPMsg request;
      if (request.ReadMessage(transfer) && request.GetFlags() == kFunctionFlags) {
        FIMessage fi;
        fi.SetBytes(request.GetData());
        if (fi.GetIdentifier() == F_GSET_COMPENSATOR_LEVELLING_MODE) {
          const std::scoped_lock lock(noted->mutex);
          noted->levellingModes.push_back(fi.GetPayload().toByteArray());
        }
      }
      return answer(transfer);
    };
    const QString again = screenOpen ? "/dev/bus/usb/003/008" : "/dev/bus/usb/003/006";
    m_bus.Plug(again, instrument);
    ASSERT_TRUE(Driver().SmartConnect());
    ASSERT_TRUE(ConnectedByUsb());
    {
      const std::scoped_lock lock(noted->mutex);
      EXPECT_THAT(noted->levellingModes, testing::ElementsAre(QByteArray(1, screenOpen ? '\1' : '\0')));
    }
    if (screenOpen) EXPECT_TRUE(iStopLevelingData(&Driver()));
    m_bus.Unplug(again);
    ASSERT_TRUE(test::Eventually([&] { return !Driver().IsConnected(); }));
  }
}

// A pipe can fail, as one stalled, while the instrument stays on the bus: nothing announces a removal, and the
// failed pipe is what tells the link lost, once. The instrument is still there, and is connected again.
TEST_F(MarlinOnUsb, APipeThatFailsWhileTheInstrumentStaysPluggedInIsALostLinkThatIsMadeAgain) {
  const QString cable = "/dev/bus/usb/003/005";
  m_bus.Plug(cable, UsbInstrument());
  (void)Driver().Initialize();
  ASSERT_TRUE(test::Eventually([&] { return ConnectedByUsb(); }));

  m_bus.FailPipes(cable);
  EXPECT_TRUE(test::Eventually([&] { return !Driver().IsConnected(); }));
  EXPECT_EQ(iGetLastError(&Driver()), InstError::PortNotOpen);
  // The instrument is still on the bus: the driver connects to it again.
  EXPECT_TRUE(Driver().SmartConnect());
  EXPECT_TRUE(ConnectedByUsb());
}

// A response that the link delivers cut off after its header says nothing of the request: it failed, and the link
// stays.
TEST_F(MarlinOnUsb, AResponseCutOffBeforeItsStatusFailsItsRequest) {
  const QString cable = "/dev/bus/usb/003/005";
  const auto cutOff = std::make_shared<std::atomic<bool>>(false);
  test::ScriptedUsbDevice instrument = UsbInstrument();
  instrument.m_answer = [answer = instrument.m_answer, cutOff](const QByteArray& transfer) {
    SNPMsg request;
    if (*cutOff && request.ReadMessage(transfer) && request.GetFlags() == kFunctionFlags) {
      FIMessage fi;
      fi.SetBytes(request.GetData());
      if (fi.GetIdentifier() == F_STOP) return QList<QByteArray>{Transfer(Incoming(F_STOP | kResponseKind, {}))};
    }
    return answer(transfer);
  };
  m_bus.Plug(cable, instrument);
  (void)Driver().Initialize();
  ASSERT_TRUE(test::Eventually([&] { return ConnectedByUsb(); }));
  const DataEvents events(m_bus, cable, 0, false, IMSTATE_IDLE);
  ASSERT_TRUE(iStop(&Driver()));

  *cutOff = true;
  EXPECT_FALSE(iStop(&Driver()));
  EXPECT_TRUE(ConnectedByUsb());
  ASSERT_TRUE(Driver().GetServiceTime());
}

}  // namespace
}  // namespace instruments
