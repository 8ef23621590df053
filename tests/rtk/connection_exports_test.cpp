#include "framework/comm/com_provider.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

using ::test::Surveyor;

/// A receiver whose mode, receiver port and answer to new port settings a test sets. Like a real driver it takes
/// accepted port settings into its header.
struct LineReceiver : TestReceiver {
  LineReceiver() : TestReceiver("Line") {}

  rtkReceiverError GetReceiverInfoQuiet(CRtkReceiverInfo& info) override {
    ++m_quietReads;
    return GetReceiverInfo(info);
  }
  rtkReceiverError GetReceiverMode(rtkReceiverMode& mode) override {
    mode = m_mode;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError GetPort(int& port) override {
    port = kDataCollectorOnPortB;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError ConfigureReceiverPort(int receiverPort, int baudRate, int parity) override {
    m_configuredPort = receiverPort;
    SetBaudRate(baudRate);
    SetParity(static_cast<Parity>(parity));
    return m_refuses ? rtkReceiverError::Failed : rtkReceiverError::Ok;
  }
  rtkReceiverError AutoDetect(int dataCollectorPortIndex, int /*unused*/) override {
    m_backgroundDuringSearch = HasBackgroundService();
    m_searchedPort = dataCollectorPortIndex;
    m_openDuringSearch = PortIsOpen();
    return rtkReceiverError::NotDetected;
  }

  static constexpr int kDataCollectorOnPortB = 1;
  rtkReceiverMode m_mode = rtkReceiverMode::Rover;
  bool m_refuses = false;
  int m_configuredPort = -1;
  int m_quietReads = 0;
  int m_searchedPort = -1;
  bool m_backgroundDuringSearch = true;
  bool m_openDuringSearch = false;
};

using ConnectionExports = ReceiverLibraryTest;

TEST_F(ConnectionExports, AQuietIdentityThatDoesNotComeClosesThePort) {
  LineReceiver receiver;
  CRtkReceiverInfo info;
  EXPECT_EQ(rtkGetReceiverInfoQuiet(&receiver, info), rtkReceiverError::Ok);
  EXPECT_EQ(receiver.m_quietReads, 1);
  EXPECT_TRUE(rtkPortIsOpen(&receiver)) << "opened for the request and left open";

  receiver.m_answer = rtkReceiverError::NoResponseCheckConnection;
  EXPECT_EQ(rtkGetReceiverInfoQuiet(&receiver, info), rtkReceiverError::NoIdentity);
  EXPECT_FALSE(rtkPortIsOpen(&receiver));

  receiver.m_portFails = true;
  EXPECT_EQ(rtkGetReceiverInfoQuiet(&receiver, info), rtkReceiverError::PortNotOpened);
  EXPECT_EQ(receiver.m_quietReads, 2);
  EXPECT_EQ(rtkGetReceiverInfoQuiet(nullptr, info), rtkReceiverError::NoReceiver);
  EXPECT_FALSE(rtkPortIsOpen(nullptr));
}

TEST_F(ConnectionExports, TheBaudRateSearchHasTheLineToItselfAndClosesThePortAfterwards) {
  LineReceiver receiver;
  receiver.SetBackgroundService(true);
  int result = 0;
  EXPECT_EQ(rtkAutoDetect(&receiver, 4, result), rtkReceiverError::NotDetected);
  EXPECT_EQ(receiver.GetComPort(), 4);
  EXPECT_EQ(receiver.m_searchedPort, 4);
  EXPECT_TRUE(receiver.m_openDuringSearch);
  EXPECT_FALSE(receiver.m_backgroundDuringSearch);
  EXPECT_TRUE(receiver.HasBackgroundService()) << "given back afterwards";
  EXPECT_FALSE(receiver.PortIsOpen());

  receiver.m_portFails = true;
  receiver.m_searchedPort = -1;
  EXPECT_EQ(rtkAutoDetect(&receiver, 5, result), rtkReceiverError::PortNotOpened);
  EXPECT_EQ(receiver.m_searchedPort, -1);
  EXPECT_TRUE(receiver.HasBackgroundService());
  EXPECT_EQ(rtkAutoDetect(nullptr, 5, result), rtkReceiverError::NoReceiver);
}

TEST_F(ConnectionExports, NewPortSettingsNeedAReadyReceiverAndARefusalKeepsTheOldLine) {
  ASSERT_TRUE(Add("Rover 1"));
  TestReceiver* registered = Find("Rover 1");
  ASSERT_NE(registered, nullptr);
  // The registered receiver has no mode to report; the settings are refused before it is asked.
  Surveyor surveyor;
  surveyor.ExpectMessage("not ready for new port settings");
  EXPECT_EQ(rtkSetReceiverComms(registered, 38400, Parity::Even), rtkReceiverError::Failed);
  EXPECT_FALSE(registered->PortIsOpen());
  EXPECT_EQ(registered->GetBaudRate(), 9600);

  LineReceiver receiver;
  receiver.SetBaudRate(9600);
  receiver.SetParity(Parity::None);
  receiver.m_refuses = true;
  surveyor.ExpectMessage("refused the new port settings");
  EXPECT_EQ(rtkSetReceiverComms(&receiver, 38400, Parity::Even), rtkReceiverError::Failed);
  EXPECT_EQ(receiver.m_configuredPort, LineReceiver::kDataCollectorOnPortB);
  EXPECT_EQ(receiver.GetBaudRate(), 9600) << "the old line is kept";
  EXPECT_EQ(receiver.GetParity(), Parity::None);
  EXPECT_FALSE(receiver.PortIsOpen());

  receiver.m_refuses = false;
  EXPECT_EQ(rtkSetReceiverComms(&receiver, 38400, Parity::Even), rtkReceiverError::Ok);
  EXPECT_EQ(receiver.GetBaudRate(), 38400);
  EXPECT_EQ(receiver.GetParity(), Parity::Even);
  EXPECT_FALSE(receiver.PortIsOpen());

  receiver.m_portFails = true;
  EXPECT_EQ(rtkSetReceiverComms(&receiver, 9600, Parity::None), rtkReceiverError::NoReceiver);
  EXPECT_EQ(rtkSetReceiverComms(nullptr, 9600, Parity::None), rtkReceiverError::NoReceiver);
}

TEST_F(ConnectionExports, AcceptedPortSettingsAreKeptInTheRegistration) {
  ASSERT_TRUE(Add("Rover 2"));
  TestReceiver* registered = Find("Rover 2");
  ASSERT_NE(registered, nullptr);
  registered->SetBaudRate(19200);
  registered->ApplyReceiverComms();
  rtkSaveInstrumentSettingsToIniFile();
  EXPECT_EQ(Stored("Rover 2", "BaudRate"), "19200");
}

TEST_F(ConnectionExports, TheDataCollectorsSideOfTheLineAndTheReceiverPortInUse) {
  LineReceiver receiver;
  EXPECT_EQ(rtkSetDCCommParams(&receiver, 3, 57600, Parity::Odd), rtkReceiverError::Ok);
  EXPECT_EQ(receiver.GetComPort(), 3);
  EXPECT_EQ(receiver.GetBaudRate(), 57600);
  EXPECT_EQ(receiver.GetParity(), Parity::Odd);
  const framework::CComSettings line = ReceiverLibrary().ReceiverPort().GetSettings();
  EXPECT_EQ(line.portNumber, 3);
  EXPECT_EQ(line.baudRate, 57600);
  EXPECT_EQ(line.parity, Parity::Odd);
  EXPECT_EQ(rtkSetDCCommParams(nullptr, 3, 57600, Parity::Odd), rtkReceiverError::NoReceiver);

  int port = -1;
  EXPECT_EQ(rtkGetPort(&receiver, port), rtkReceiverError::Ok);
  EXPECT_EQ(port, LineReceiver::kDataCollectorOnPortB);
  EXPECT_TRUE(receiver.PortIsOpen()) << "left open";
  receiver.m_portFails = true;
  std::ignore = receiver.CloseCom();
  EXPECT_EQ(rtkGetPort(&receiver, port), rtkReceiverError::PortNotOpened);
  EXPECT_EQ(rtkGetPort(nullptr, port), rtkReceiverError::NoReceiver);
}

}  // namespace
}  // namespace rtk::test
