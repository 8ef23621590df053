#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "instruments/drivers/packetlink/snp_comm.h"
#include "instruments/drivers/packetlink/usb_devices.h"
#include "instruments/drivers/packetlink/usb_stream.h"
#include "instruments/drivers/packetlink_fakes.h"
#include "support/instruments/instrument_kit.h"
#include "support/instruments/scripted_usb.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;
using namespace packetlink_fakes;

const QString kInstrument = "/dev/bus/usb/001/007";
const QString kKeyboard = "/dev/bus/usb/001/002";
const QString kMakersModem = "/dev/bus/usb/001/003";

/// An instrument's link layer on its USB cable: each transfer is one packet, and the link commands are answered, the
/// search for the function interface only by an instrument that has one.
test::ScriptedUsbDevice Instrument(QList<std::uint8_t> endpoints = {0x02, 0x81}, bool hasInterface = true) {
  const QList<QByteArray> interfaceFound = hasInterface ? QList<QByteArray>{Bytes({6, 2, 1})} : QList<QByteArray>{};
  return {.m_vendor = kMakerUsbVendorId,
          .m_product = 0x0203,
          .m_endpoints = std::move(endpoints),
          .m_answer = [interfaceFound](const QByteArray& transfer) {
            SNPMsg request;
            QList<QByteArray> replies;
            if (!request.ReadMessage(transfer) || request.GetDataLength() == 0 || request.GetFlags() != 0x0B) {
              return replies;
            }
            for (const QByteArray& data : LinkReplies(request.GetData(), 1, 5, interfaceFound)) {
              replies << Message(0x0B, data).Write();
            }
            return replies;
          }};
}

/// The link commands among the transfers, by their first byte.
QList<int> LinkCommands(const QList<QByteArray>& transfers) {
  QList<int> commands;
  for (const QByteArray& transfer : transfers) {
    SNPMsg message;
    if (message.ReadMessage(transfer) && message.GetFlags() == 0x0B) {
      commands << static_cast<std::uint8_t>(message.GetData()[0]);
    }
  }
  return commands;
}

struct Driver : SNPMessageConsumer, SNPHousekeepingEventConsumer {
  void OnSNPMessage(const SNPMsg& message) override {
    const std::scoped_lock lock(m_lock);
    m_messages << message.GetData();
  }
  QList<QByteArray> Messages() {
    const std::scoped_lock lock(m_lock);
    return m_messages;
  }
  void OnLyraDisconnected() override {
    ++disconnected;
    if (const std::function<void()> lost = WhenLost()) lost();
  }
  void OnLyraTempDisconnected() override {}
  void OnLyraReconnected(int) override {}
  /// Runs `lost` on the thread that tells the loss, before it goes on. A loss being told meanwhile runs what it took.
  void SetWhenLost(std::function<void()> lost) {
    const std::scoped_lock lock(m_lock);
    m_whenLost = std::move(lost);
  }
  std::atomic<int> disconnected = 0;

 private:
  std::function<void()> WhenLost() {
    const std::scoped_lock lock(m_lock);
    return m_whenLost;
  }

  std::mutex m_lock;
  std::function<void()> m_whenLost;
  QList<QByteArray> m_messages;
};

class UsbLinkTest : public testing::Test {
 protected:
  UsbLinkTest() {
    bus.Plug(kKeyboard, {.m_vendor = 0x0A12, .m_product = 0x0100});
    bus.Plug(kMakersModem, {.m_vendor = kMakerUsbVendorId, .m_product = kNotAnInstrumentProductId});
    EXPECT_TRUE(USB::Instance().Initialise());
    manager.SetConsumers(nullptr, &driver, nullptr, &driver);
  }

  bool ConnectUsb() { return manager.Connect(LinkType::SNP_USB); }

  const test::InstrumentLibrary library;
  test::ScriptedUsbHost bus;
  Driver driver;
  SNPComm manager;
};

TEST_F(UsbLinkTest, ConnectsToTheMakersInstrumentAndExchangesPacketsOverItsTwoPipes) {
  EXPECT_FALSE(ConnectUsb()) << "neither a keyboard nor the maker's product 0x0100 is an instrument";
  bus.Plug(kInstrument, Instrument());
  ASSERT_TRUE(ConnectUsb());
  EXPECT_EQ(LinkCommands(bus.Received(kInstrument)), (QList<int>{1, 11, 7, 9}));

  ASSERT_TRUE(manager.SendData(3, 1, 2, "FI"));
  EXPECT_TRUE(test::Eventually([&] {
    return bus.Received(kInstrument).back() == Bytes({0x03, 7, 0, 1, 2, 'F', 'I'});
  })) << "one transfer, without SLIP";
  bus.Send(kInstrument, Message(0x03, "ok").Write());
  ASSERT_TRUE(test::Eventually([&] { return driver.Messages().size() == 1; }));
  EXPECT_EQ(driver.Messages()[0], "ok");
}

TEST_F(UsbLinkTest, APulledCableIsALostLinkAtOnceAndTheInstrumentIsFoundAgainWhenPluggedIn) {
  bus.Plug(kInstrument, Instrument());
  ASSERT_TRUE(ConnectUsb());
  bus.Unplug(kKeyboard);
  EXPECT_EQ(driver.disconnected, 0) << "another device went";

  const auto pulled = std::chrono::steady_clock::now();
  bus.Unplug(kInstrument);  // while the in pipe waits for a transfer
  ASSERT_TRUE(test::Eventually([&] { return driver.disconnected == 1; }));
  EXPECT_LT(std::chrono::steady_clock::now() - pulled, 1s) << "heard from the bus, not from a time-out";

  // Plugged in again, the instrument has a new address on the bus.
  const QString again = "/dev/bus/usb/001/008";
  bus.Plug(again, Instrument({0x81, 0x02}));
  ASSERT_TRUE(ConnectUsb());
  EXPECT_EQ(LinkCommands(bus.Received(again)), (QList<int>{1, 11, 7, 9}));
  EXPECT_TRUE(manager.SendData(3, 1, 2, "FI"));
}

// A pipe that fails, the instrument staying on the bus, is told by the stream's own thread. The driver resets the
// link at once, from a thread of its own, while that thread is still ending: the loss is told once.
TEST_F(UsbLinkTest, APipeThatFailsIsALostLinkToldOnceThoughTheDriverResetsTheLinkAtOnce) {
  bus.Plug(kInstrument, Instrument());
  ASSERT_TRUE(ConnectUsb());
  driver.SetWhenLost([] { std::this_thread::sleep_for(200ms); });

  bus.FailPipes(kInstrument);
  ASSERT_TRUE(test::Eventually([&] { return driver.disconnected == 1; }));
  manager.ResetActiveConnection();
  EXPECT_EQ(driver.disconnected, 1);

  // The instrument is still there: the link connects to it again.
  driver.SetWhenLost(nullptr);
  EXPECT_TRUE(ConnectUsb());
}

// The cable pulled while the link waits for the instrument's function interface, 15 s at most: the connect gives up
// at once, and the next one, the instrument plugged in again, is made. The transfer of the search is still under way as
// the cable goes, so the stream's thread ends late, and both the loss and the failed connect wait for it to close the
// stream.
TEST_F(UsbLinkTest, ACablePulledWhileTheLinkIsMadeEndsTheConnectAtOnce) {
  constexpr int kInterfaceSearch = 7;
  constexpr auto kInterfaceSearchWait = 15s;
  constexpr auto kStalledTransfer = 300ms;
  test::ScriptedUsbDevice instrument = Instrument({0x02, 0x81}, false);
  instrument.m_answer = [answer = instrument.m_answer, kInterfaceSearch, kStalledTransfer](const QByteArray& transfer) {
    if (LinkCommands({transfer}).contains(kInterfaceSearch)) std::this_thread::sleep_for(kStalledTransfer);
    return answer(transfer);
  };
  bus.Plug(kInstrument, instrument);
  std::atomic<bool> connected = true;
  std::atomic<bool> done = false;
  std::thread connecting([&] {
    connected = ConnectUsb();
    done = true;
  });
  ASSERT_TRUE(test::Eventually([&] { return LinkCommands(bus.Received(kInstrument)).contains(kInterfaceSearch); }));
  const auto pulled = std::chrono::steady_clock::now();
  bus.Unplug(kInstrument);
  EXPECT_TRUE(test::Eventually([&] { return done.load(); }));
  EXPECT_LT(std::chrono::steady_clock::now() - pulled, kInterfaceSearchWait / 2) << "ended by the pulled cable";
  connecting.join();
  EXPECT_FALSE(connected);
  EXPECT_EQ(driver.disconnected, 1);

  const QString again = "/dev/bus/usb/001/008";
  bus.Plug(again, Instrument());
  EXPECT_TRUE(ConnectUsb());
}

TEST_F(UsbLinkTest, TheStreamTakesTheTwoPipesInEitherOrderAndRefusesAnotherCount) {
  struct Case {
    QList<std::uint8_t> endpoints;
    bool opens;
  };
  for (const Case& c :
       {Case{{0x81, 0x02}, true}, Case{{0x02, 0x81}, true}, Case{{0x81}, false}, Case{{0x81, 0x02, 0x83}, false}}) {
    bus.Plug(kInstrument, Instrument(c.endpoints));
    USBStream stream;
    EXPECT_EQ(stream.Open(kInstrument), c.opens) << c.endpoints.size() << " pipes";
    if (c.opens) {
      EXPECT_EQ(stream.InEndpoint(), 0x81);
      EXPECT_EQ(stream.OutEndpoint(), 0x02);
    }
    bus.Unplug(kInstrument);
  }
  USBStream stream;
  EXPECT_FALSE(stream.Open(kInstrument)) << "a device that has gone";
}

TEST_F(UsbLinkTest, TheListTakesTwentyDevicesAtTheStartAndEveryArrivalAfterThatUpToAHundred) {
  for (int device = 10; device < 35; ++device)
    bus.Plug(QString("/dev/bus/usb/002/%1").arg(device, 3, 10, QChar('0')), {});
  bus.Plug(kInstrument, Instrument());
  bus.Unplug(kInstrument);  // what the bus tells is all kept up to date
  USB& usb = USB::Instance();
  usb.GetConnectedDevices();
  ASSERT_TRUE(usb.DeviceAt(USB::kDevicesListedAtStart - 1));
  EXPECT_FALSE(usb.DeviceAt(USB::kDevicesListedAtStart)) << "of 27 present";

  bus.Plug(kInstrument, Instrument());
  EXPECT_EQ(usb.DeviceAt(USB::kDevicesListedAtStart), kInstrument);
  EXPECT_EQ(usb.FindMasterDevice(), kInstrument);
  usb.DeviceArrived("usb");
  EXPECT_FALSE(usb.DeviceAt(USB::kDevicesListedAtStart + 1)) << "a name of four characters or fewer";

  DeviceList list;
  for (std::size_t slot = 0; slot <= DeviceList::kSlots; ++slot) list.Add(QString("device %1").arg(slot));
  EXPECT_EQ(list.At(DeviceList::kSlots - 1), "device 99");
  list.Remove("device 5");
  list.Add("device 100");
  EXPECT_EQ(list.At(5), "device 100") << "the 101st came only once a slot was free";
}

}  // namespace
}  // namespace instruments
