/*
 * Checks the network side of the data links: the socket port, the caster client and the list of
 * dial-up connections. The socket tests talk over the loopback address to a small server that runs
 * on a thread of its own and gives one prepared reply. The test of connection timeouts runs on a
 * speeded-up clock. The dial-up tests use the connection manager and the shared receiver library,
 * whose modem list is unloaded before and after use.
 */
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "framework/ui/controls/combo_box.h"
#include "rtk/datalink/dial_up.h"
#include "rtk/datalink/ntrip_client.h"
#include "rtk/datalink/socket_port.h"
#include "rtk/drivers/demo/demo_receiver.h"
#include "rtk/library/receiver_library.h"
#include "rtk/rtk.h"
#include "support/rtk/loopback.h"
#include "support/test_kit.h"
#include "support/window_pauses.h"

namespace rtk::test {
namespace {

using namespace std::chrono_literals;
using platform::Clock;

/// A correction server on the loopback address that answers whatever it gets with its reply, once.
class LocalServer {
 public:
  explicit LocalServer(QByteArray reply) : m_reply(std::move(reply)) {
    const LoopbackListener listener = ListenOnLoopback(2);
    m_listener = listener.descriptor;
    m_port = listener.port;
    // Started last, because Serve uses the listening socket as soon as it runs.
    m_thread = std::thread([this] { Serve(); });
  }
  // Shutting the listener down wakes a Serve that is still waiting in accept, which then returns.
  // Without that, the join would wait for ever if no client had connected.
  ~LocalServer() {
    ::shutdown(m_listener, SHUT_RDWR);
    ::close(m_listener);
    m_thread.join();
  }

  [[nodiscard]] int Port() const { return m_port; }
  [[nodiscard]] QByteArray Received() const {
    // The server's thread may be appending at the same moment, so the bytes are copied under the
    // lock.
    const std::scoped_lock lock(m_lock);
    return m_received;
  }

 private:
  void Serve() {
    const int client = ::accept(m_listener, nullptr, nullptr);
    if (client < 0) return;
    char buffer[256];
    // A single read of at most 256 bytes, so Received holds just the first piece of what a client
    // sends.
    const ssize_t got = ::read(client, buffer, sizeof buffer);
    if (got > 0) {
      const std::scoped_lock lock(m_lock);
      m_received.append(buffer, got);
    }
    std::ignore = ::write(client, m_reply.constData(), m_reply.size());
    // The peer reads before the connection goes.
    char rest = 0;
    // Waits until the client closes or sends one more byte, which keeps the connection open while
    // the test tries reads that find no data.
    std::ignore = ::read(client, &rest, 1);
    ::close(client);
  }

  QByteArray m_reply;
  int m_listener = -1;
  int m_port = 0;
  mutable std::mutex m_lock;
  QByteArray m_received;
  std::thread m_thread;
};

TEST(SocketPort, AddressesAreDottedTextsOrNames) {
  constexpr std::uint32_t kNone = 0xFFFFFFFF;
  EXPECT_EQ(CSocketPort::ResolveAddress(""), kNone);
  // A well-formed address, but its number equals the value for failure, so it can't be told from
  // one.
  EXPECT_EQ(CSocketPort::ResolveAddress("255.255.255.255"), kNone);
  EXPECT_EQ(CSocketPort::ResolveAddress("10.1.2.3"), 0x0A010203U);
  EXPECT_EQ(CSocketPort::ResolveAddress("localhost"), 0x7F000001U);
}

TEST(SocketPort, TalksToACasterLikeASerialPort) {
  LocalServer caster("ICY 200 OK\r\n");
  CSocketPort port;
  ASSERT_TRUE(port.Connect("127.0.0.1", caster.Port()));
  EXPECT_TRUE(port.IsOpen());
  EXPECT_EQ(port.GetHost(), "127.0.0.1");
  ASSERT_TRUE(port.WriteText("GET /VRS32 HTTP/1.1\r\n"));
  // Takes "ICY " with its space, so the next six bytes are "200 OK".
  EXPECT_TRUE(port.ReadUntil(' ', std::chrono::seconds(5)));
  char reply[32]{};
  qsizetype got = 0;
  EXPECT_TRUE(port.Read(std::span(reply, 0), got)) << "nothing asked for is there at once";
  ASSERT_TRUE(port.Read(std::span(reply, 6), got));
  EXPECT_EQ(QByteArray(reply, got), "200 OK");
  // The server stores the request before it replies, so once the reply is here the request is
  // complete to compare.
  EXPECT_EQ(caster.Received(), "GET /VRS32 HTTP/1.1\r\n");

  QByteArray array(4, '\0');
  // Only the CR and LF of the reply are left, too few to fill four bytes.
  EXPECT_FALSE(port.ReadArray(array));
  EXPECT_EQ(port.GetBytes('\n', std::chrono::milliseconds(10)), -1);
  // The calls meant for a serial line succeed on a socket too, so code written for a serial port
  // can use either.
  EXPECT_TRUE(port.Purge() && port.SetBreak() && port.ClearBreak());

  EXPECT_TRUE(port.Close());
  EXPECT_FALSE(port.Close());
  QString text;
  std::uint8_t byte = 0;
  // Once closed, even a read of zero bytes fails, although the same read succeeded while the port
  // was open.
  EXPECT_FALSE(port.ReadText(text) || port.ReadByte(byte) || port.Write("x") || port.Read(std::span(reply, 0), got));
  EXPECT_EQ(port.GetBytesAvailable(), 0);
}

TEST(SocketPort, AServerThatNeverAnswersIsGivenUpAfterHalfAMinuteAndOneThatRefusesAtOnce) {
  ::test::FastClock fast(100);
  const UnansweringLoopbackPort silent;
  struct Case {
    const char* name;
    int port;
    // Limits in program time. The silent server must use up the whole connect timeout and be given
    // up within 35 seconds, while the closed port must fail within one.
    Clock::duration shortest;
    Clock::duration longest;
  };
  for (const Case& test :
       {Case{"silent", silent.Port(), CSocketPort::kConnectTimeout, 35s}, Case{"closed", FreeLoopbackPort(), 0s, 1s}}) {
    CSocketPort port;
    const ::test::ProgramStopwatch connecting;
    EXPECT_FALSE(port.Connect("127.0.0.1", test.port)) << test.name;
    const Clock::duration waited = connecting.Elapsed();
    const Clock::duration stalled = connecting.Stalled();
    EXPECT_GE(waited, test.shortest) << test.name;
    // A stall of the process, which the fast clock counts a hundred times over, only ends the wait sooner.
    EXPECT_LE(waited - stalled, test.longest)
        << test.name << ", of which the process stood still " << stalled.count() << " ms";
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.Open()) << "it reconnects to the same server";
  }
}

TEST(NtripClient, ASourceTableTooLongToReadIsSaidSoAndNotTakenForAnotherServer) {
  QByteArray table = "SOURCETABLE 200 OK\r\nContent-Type: text/plain\r\n\r\n";
  // Repeated until the table is longer than the client's limit, so the closing ENDSOURCETABLE line
  // lies beyond what it will read.
  const QByteArray record = "STR;MOUNT;Somewhere;RTCM 3.2;1004(1);2;GPS;NET;DEU;48.1;11.5;0;0;x;none;B;N;9600;\r\n";
  while (table.size() <= CNtripClient::kLargestSourceTable) table += record;
  LocalServer caster(table + "ENDSOURCETABLE\r\n");
  CNtripClient client;
  CNTRIPServiceList services;
  EXPECT_EQ(client.FetchSourceTable({.host = "127.0.0.1", .port = caster.Port()}, services),
            rtkReceiverError::CasterCommandFailed);
  // The returned code is a general one. The reason has to be asked for separately, and its text
  // names the limit.
  EXPECT_EQ(client.LastProblem(), CasterProblem::TableTooLong);
  EXPECT_TRUE(client.LastProblemText().contains("4 MB")) << client.LastProblemText().toStdString();
}

TEST(DialUp, TheExistingConnectionIsTheOnlyEntryAndIsNeverDialled) {
  CRasManager manager;
  QStringList names;
  manager.GetEntryNames(names);
  EXPECT_EQ(names, QStringList{"Existing internet connection"});
  // Entry names are compared without regard to case.
  EXPECT_TRUE(manager.HasEntry("EXISTING INTERNET CONNECTION"));
  CRasConnection connection;
  // Nothing is dialled, so the result just says whether the computer is online. Comparing it with
  // IsInternetConnected lets the test pass on a machine without a network.
  EXPECT_EQ(manager.Dial({.m_entryName = names.first()}, connection), IsInternetConnected());
  EXPECT_EQ(connection.GetHandle(), CRasConnection::kNoHandle);
  EXPECT_FALSE(manager.Dial({.m_entryName = "Office GPRS"}, connection));
  EXPECT_EQ(connection.GetState(), RasConnectionState::Disconnected);
  EXPECT_FALSE(connection.IsDialling());
  EXPECT_FALSE(connection.HangUp());
  EXPECT_FALSE(manager.FindActiveConnection(connection));

  EXPECT_EQ(rtkLoadRasServices(nullptr, nullptr), rtkReceiverError::NoReceiver);
  framework::CCustomComboBox box;
  box.AddString("old");
  // A null receiver is accepted and only the missing box is an error. The box is emptied first, so
  // "old" is gone.
  EXPECT_EQ(rtkLoadRasServices(nullptr, &box), rtkReceiverError::Ok);
  EXPECT_EQ(box.count(), 1);
  EXPECT_EQ(box.itemText(0), names.first());
}

TEST(DialUp, TheLinkSettingsListTheConnectionsAndTheSurveyorsModems) {
  ::test::WriteFile("HVNModem.ini",
                    "[Office]\r\nModem Type=14\r\n\r\n[Caster]\r\nModem Type=29\r\n\r\n"
                    "[Van]\r\nModem Type=14\r\n\r\n");
  // The list belongs to the shared library object, so it is dropped first to make the load read
  // the file just written.
  ReceiverLibrary().ExternalIpModems().UnloadExternalIpModems();
  ASSERT_EQ(ReceiverLibrary().ExternalIpModems().LoadExternalIpModems(), rtkReceiverError::Ok);
  const CDemoReceiver receiver("Demo");
  framework::CCustomComboBox box;
  EXPECT_EQ(receiver.FillDialUpCombo(nullptr), rtkReceiverError::NoReceiver);
  ASSERT_EQ(receiver.FillDialUpCombo(&box), rtkReceiverError::Ok);
  EXPECT_EQ(box.count(), 1);
  // Lists only the modems of the type asked for: "Office" and "Van" have type 14, "Caster" has 29.
  // The count of 2 also shows that the connection added before was cleared.
  receiver.FillExternalIpModemCombo(14, box);
  ASSERT_EQ(box.count(), 2);
  EXPECT_EQ(box.itemText(0), "Office");
  EXPECT_EQ(box.itemText(1), "Van");
  // Leaves the shared list empty, so these modems do not turn up in other tests.
  ReceiverLibrary().ExternalIpModems().UnloadExternalIpModems();
}

}  // namespace
}  // namespace rtk::test
