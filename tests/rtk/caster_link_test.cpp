#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include <QCryptographicHash>
#include <QFile>

#include "rtk/datalink/collector_modems.h"
#include "rtk/datalink/ntrip_protocol.h"
#include "rtk/technologies/orvalis_precision_brand.h"
#include "support/fake_device.h"
#include "support/rtk/casters.h"
#include "support/rtk/correction_frames.h"
#include "support/rtk/loopback.h"
#include "support/rtk/test_receiver.h"
#include "support/rtk/wired_receiver.h"

// The data collector's caster link against casters on the loopback address: str2str of RTKLIB, a real NTRIP 1
// caster, and a stand-in of the test's own for version 2 and for what str2str cannot do.
namespace rtk::test {
namespace {

using namespace std::chrono_literals;
using Feature = enumRtkDataModemFeature;

constexpr auto kLoopback = "127.0.0.1";
/// How long the stand-in waits for its client, in real time.
constexpr auto kPatience = 10s;
constexpr auto kPollStep = 20ms;

bool WaitFor(const std::function<bool()>& condition) {
  return WaitForLoopback(condition);
}

/// A receiver that keeps the corrections its link hands on.
class CollectingReceiver : public WiredReceiver {
 public:
  ~CollectingReceiver() override { HangUpLinks(); }
  CollectingReceiver(const CollectingReceiver&) = delete;
  CollectingReceiver& operator=(const CollectingReceiver&) = delete;

  CollectingReceiver() : WiredReceiver("Wired") {
    m_position.m_error = rtkReceiverError::Ok;
    m_position.m_position = {0.8, 0.2, 512.25};
    m_position.m_solutionType = SolutionType::Fixed;
    m_position.m_satellitesUsed = 9;
    m_position.m_hdop = 0.8;
  }

  rtkReceiverError WriteCorrectionData(const CCorrectionDataBlock& block) override {
    m_corrections.Append(block);
    return rtkReceiverError::Ok;
  }
  [[nodiscard]] QByteArray Received() const { return m_corrections.Bytes(); }
  [[nodiscard]] std::vector<CorrectionFormat> Formats() const { return m_corrections.Formats(); }

 private:
  CollectedCorrections m_corrections;
};

/// The data collector's network link to a caster on this machine, with a login, as a link of its own.
template <class Link = CWindowsNetwork>
std::unique_ptr<Link> LinkTo(CRtkReceiver& receiver, int port, const QString& user, const QString& password) {
  auto link = std::make_unique<Link>(&receiver);
  std::ignore = link->SetFeatureText(Feature::ServerAddress, kLoopback);
  std::ignore = link->SetFeatureChoice(Feature::ServerPort, port);
  std::ignore = link->SetFeatureText(Feature::CasterUser, user);
  std::ignore = link->SetFeatureText(Feature::CasterPassword, password);
  return link;
}

/// The same link as the receiver's primary one, set up as the program sets up a network rover.
CWindowsNetwork& UseCaster(CollectingReceiver& receiver, int port, const QString& user, const QString& password) {
  receiver.m_testLinkTypes.clear();
  EXPECT_EQ(receiver.ChangeCurrentModem(CWindowsNetwork::kType), rtkReceiverError::Ok);
  CSurveySettingsBlock block;
  block.m_setupType = rtkSetupType::NetworkRover;
  block.m_gpsMode = 6;
  block.m_correctionFormat = CorrectionFormat::Automatic;
  block.m_linkText = kLoopback;
  block.m_linkValue = port;
  block.m_casterUser = user;
  block.m_casterPassword = password;
  EXPECT_EQ(receiver.SetSurveySettings(block), rtkReceiverError::Ok);
  return dynamic_cast<CWindowsNetwork&>(*receiver.GetDataModem());
}

/// A caster of the test's own for one connection: it answers the request with its script, then reads what the
/// client sends. When it hears a GGA sentence it sends what follows it, and closes.
class StandInCaster {
 public:
  enum class Speaks { WhenAsked, First };

  enum class After { Listens, HangsUp };

  explicit StandInCaster(QByteArray answer, QByteArray afterPosition = {}, Speaks speaks = Speaks::WhenAsked,
                         After after = After::Listens, std::chrono::milliseconds afterPositionDelay = {})
      : m_answer(std::move(answer)),
        m_afterPosition(std::move(afterPosition)),
        m_speaks(speaks),
        m_after(after),
        m_afterPositionDelay(afterPositionDelay) {
    const LoopbackListener listener = ListenOnLoopback(1);
    m_listener = listener.descriptor;
    m_port = listener.port;
    m_thread = std::thread([this] { Serve(); });
  }
  ~StandInCaster() {
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
  }

  [[nodiscard]] int Port() const { return m_port; }
  [[nodiscard]] QByteArray Heard() const {
    const std::scoped_lock lock(m_lock);
    return m_heard;
  }

 private:
  /// Some bytes, or none within a poll step; false once the peer has gone or the test is over.
  bool ReadSome(int client) {
    pollfd ready{client, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(kPollStep.count())) <= 0) return !m_stop;
    char buffer[512];
    const ssize_t got = ::read(client, buffer, sizeof buffer);
    if (got <= 0) return false;
    const std::scoped_lock lock(m_lock);
    m_heard.append(buffer, got);
    return true;
  }

  void Serve() {
    pollfd waiting{m_listener, POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!m_stop && std::chrono::steady_clock::now() < end && ::poll(&waiting, 1, 20) == 0) {
    }
    if (m_stop || (waiting.revents & POLLIN) == 0) return;
    const int client = ::accept(m_listener, nullptr, nullptr);
    while (m_speaks == Speaks::WhenAsked && !Heard().contains("\r\n\r\n") && std::chrono::steady_clock::now() < end &&
           ReadSome(client)) {
    }
    std::ignore = ::write(client, m_answer.constData(), m_answer.size());
    while (m_after == After::Listens && !m_stop && std::chrono::steady_clock::now() < end && ReadSome(client)) {
      if (!m_afterPosition.isEmpty() && Heard().contains("$GPGGA")) {
        std::this_thread::sleep_for(m_afterPositionDelay);
        std::ignore = ::write(client, m_afterPosition.constData(), m_afterPosition.size());
        break;
      }
    }
    ::close(client);
  }

  QByteArray m_answer;
  QByteArray m_afterPosition;
  Speaks m_speaks;
  After m_after;
  /// How long the caster takes to answer the position, as one over a slow mobile link does.
  std::chrono::milliseconds m_afterPositionDelay;
  int m_listener = -1;
  int m_port = 0;
  std::atomic<bool> m_stop = false;
  mutable std::mutex m_lock;
  QByteArray m_heard;
  std::thread m_thread;
};

/// The bytes in chunks of a version 2 caster, `size` bytes each, and the last chunk.
QByteArray Chunked(const QByteArray& bytes, qsizetype size) {
  QByteArray chunked;
  for (qsizetype at = 0; at < bytes.size(); at += size) {
    const QByteArray piece = bytes.mid(at, size);
    chunked += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
  }
  return chunked + "0\r\n\r\n";
}

TEST(NtripAnswers, AreToldApartByTheirHeads) {
  const std::tuple<const char*, CasterAnswer, bool> answers[] = {
      {"ICY 200 OK\r\n\xD3", CasterAnswer::Stream, false},
      {"SOURCETABLE 200 OK\r\nContent-Length: 20\r\n\r\nSTR;", CasterAnswer::SourceTable, false},
      {"HTTP/1.1 200 OK\r\nContent-Type: gnss/sourcetable\r\n\r\n", CasterAnswer::SourceTable, false},
      {"HTTP/1.1 200 OK\r\ncontent-type: gnss/data\r\ntransfer-encoding: Chunked\r\n\r\n", CasterAnswer::Stream, true},
      {"HTTP/1.0 401 Unauthorized\r\n", CasterAnswer::LoginRefused, false},
      {"ERROR - Bad Password\r\n", CasterAnswer::LoginRefused, false},
      {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n", CasterAnswer::UnknownMountPoint, false},
      {"HTTP/1.1 500 Internal Server Error\r\n", CasterAnswer::NotACaster, false},
      {"SSH-2.0-OpenSSH_9.2\r\n", CasterAnswer::NotACaster, false},
      {"ICY 20", CasterAnswer::Incomplete, false},
      {"HTTP/1.1 200 OK\r\nContent-Type: gnss/data\r\n", CasterAnswer::Incomplete, false},
      {"HTTP/1.1 200 OK\r\nContent-Type: Gnss/Data; x=1\r\n\r\n", CasterAnswer::Stream, false},
      {"HTTP/1.1 200 OK\r\nServer: Caster\r\n\r\n\xD3", CasterAnswer::Stream, false},
      // A 200 that is no caster's: a web page, a hotspot's login page, an error in JSON.
      {"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<html>", CasterAnswer::NotACaster, false},
      {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n{\"error\":1}", CasterAnswer::NotACaster, false},
      // Chunks in a coding that cannot be read, or said twice: their sizes must not pass as corrections.
      {"HTTP/1.1 200 OK\r\nContent-Type: gnss/data\r\nTransfer-Encoding: gzip, chunked\r\n\r\n",
       CasterAnswer::NotACaster, false},
      {"HTTP/1.1 200 OK\r\nContent-Type: gnss/data\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n",
       CasterAnswer::NotACaster, false},
      {"HTTP/1.1 200 OK\r\nContent-Type: gnss/data\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n",
       CasterAnswer::NotACaster, false},
      {"HTTP/1.1 200 OK\r\nContent-Type: gnss/sourcetable\r\nTransfer-Encoding:  Chunked \r\n\r\n",
       CasterAnswer::SourceTable, true},
      {"HTTP/1.1 200 OK\r\nContent-Type: gnss/data\r\nContent-Type: gnss/data\r\n\r\n", CasterAnswer::Stream, false},
      {"HTTP/1.1 200 OK\r\nContent-Type:\r\n gnss/sourcetable\r\n\r\n", CasterAnswer::SourceTable, false},
      {"HTTP/1.1 200 OK\r\nContent-Type: gnss/sourcetable\r\nContent-Encoding: gzip\r\n\r\n", CasterAnswer::NotACaster,
       false},
      {"HTTP/1.1 200 OK\r\nContent-Type: gnss/data\r\nContent-Encoding: identity\r\n\r\n", CasterAnswer::Stream, false},
  };
  for (const auto& [text, answer, chunked] : answers) {
    const CasterReply reply = ReadCasterReply(text);
    EXPECT_EQ(reply.answer, answer) << text;
    EXPECT_EQ(reply.chunked, chunked) << text;
  }
  EXPECT_EQ(ReadCasterReply("ICY 200 OK\r\n\xD3\x00").headLength, 12) << "the stream follows the status line";
}

// Some version 1 casters send header lines after their status line; the stream follows the empty line after them.
TEST(NtripAnswers, AVersionOneStreamStartsAfterItsHeaderLines) {
  struct Case {
    QByteArray received;
    CasterAnswer answer;
    qsizetype headLength;
  };
  const QByteArray headers = "ICY 200 OK\r\nServer: Caster/1.0\r\nDate: Thu, 31 Dec 2026\r\n\r\n";
  const std::vector<Case> cases{
      {headers + "\xD3\x00\x13", CasterAnswer::Stream, headers.size()},
      {"ICY 200 OK\r\n\r\n\xD3", CasterAnswer::Stream, 14},
      {"ICY 200 OK\r\n", CasterAnswer::Stream, 12},
      {"ICY 200 OK\r\nServer: Caster/1.0\r\n", CasterAnswer::Incomplete, 0},
      {"ICY 200 OK\r\nServ", CasterAnswer::Incomplete, 0},
      {"ICY 200 OK\r\nYfXa]Ybq", CasterAnswer::Stream, 12},
      {"ICY 200 OK\r\nContent-Type: gnss/data\r\n\r\n\xD3", CasterAnswer::Stream, 39},
      {"ICY 200 OK\r\nContent-Type: audio/aacp\r\n\r\n\xFF", CasterAnswer::NotACaster, 0},
      {"ICY 200 OK\r\nContent-Type: text/plain\r\n\r\n\xD3", CasterAnswer::Stream, 40},
  };
  for (const Case& test : cases) {
    const CasterReply reply = ReadCasterReply(test.received);
    EXPECT_EQ(reply.answer, test.answer) << test.received.toStdString();
    if (test.answer == CasterAnswer::Stream)
      EXPECT_EQ(reply.headLength, test.headLength) << test.received.toStdString();
  }
}

TEST(NtripSourceTable, GivesEachMountPointWithWhatItsRecordSays) {
  const QByteArray table =
      "CAS;caster.example;2101;Example;Agency;0;DEU;48.1;11.6;0.0.0.0;0;http://example\r\n"
      "NET;NET1;Agency;B;N;none;none;none;\r\n"
      "STR;VRS32;Munich;RTCM 3.2;1004(1),1012(1);2;GPS+GLO+GAL;NET1;DEU;48.13;11.53;1;1;sNTRIP;none;B;Y;9600;\r\n"
      "STR;OPEN;Pullach;RTCM 2.3;1(1),3(10);0;GPS;NET1;DEU;48.06;11.52;0;0;Trimble;none;N;N;2400;\r\n"
      "STR;MAC31;Bavaria;RTCM 3.1;1004(1);2;GPS;NET1;DEU;48.5;11.5;0;1;x;none;D;N;0;\r\n"
      "STR;CMR1;Munich;CMR+;;2;GPS;NET1;DEU;48.1;11.5;0;0;x;none;B;N;0;\r\n"
      "STR;SHORT\r\n"
      "ENDSOURCETABLE\r\n";
  CNTRIPServiceList services;
  ParseSourceTable(table, {.host = "caster.example", .port = 2101}, services);
  std::vector<CNTRIPServiceData> list(services.begin(), services.end());
  ASSERT_EQ(list.size(), 4U);

  EXPECT_EQ(list[0].GetServiceName(), "VRS32");
  EXPECT_EQ(list[0].GetIPAddress(), "caster.example");
  EXPECT_EQ(list[0].GetPort(), 2101);
  EXPECT_EQ(list[0].GetCorrectionType(), CorrectionFormat::Rtcm32);
  EXPECT_EQ(list[0].GetSystemType(), "GPS+GLO+GAL");
  EXPECT_EQ(list[0].GetNetworkDescription(), "NET1");
  EXPECT_TRUE(list[0].GetGGARequired());
  EXPECT_EQ(list[0].GetSolutionType(), rtkNTRIPSolutionTypes::Network);
  EXPECT_EQ(list[0].GetNetworkMode(), RoverNetworkMode::Vrs);
  EXPECT_EQ(list[0].GetAuthType(), rtkNTRIPAuthTypes::Basic);
  EXPECT_TRUE(list[0].GetPasswordRequired());
  EXPECT_TRUE(list[0].GetPayService());
  EXPECT_TRUE(list[0].IsValid());

  EXPECT_EQ(list[1].GetCorrectionType(), CorrectionFormat::Rtcm23);
  EXPECT_EQ(list[1].GetSolutionType(), rtkNTRIPSolutionTypes::SingleBase);
  EXPECT_EQ(list[1].GetNetworkMode(), RoverNetworkMode::SingleBase);
  EXPECT_FALSE(list[1].GetGGARequired());
  EXPECT_EQ(list[1].GetAuthType(), rtkNTRIPAuthTypes::None);
  EXPECT_FALSE(list[1].GetPasswordRequired());
  EXPECT_TRUE(list[1].IsValid()) << "valid without a login";

  EXPECT_EQ(list[2].GetCorrectionType(), CorrectionFormat::Rtcm31Network);
  EXPECT_EQ(list[2].GetNetworkMode(), RoverNetworkMode::SingleBase) << "a network that broadcasts";
  EXPECT_EQ(list[2].GetAuthType(), rtkNTRIPAuthTypes::Digest);
  EXPECT_EQ(list[3].GetCorrectionType(), CorrectionFormat::Unset) << "a format the library does not know";
  EXPECT_FALSE(list[3].IsValid());
}

TEST(NtripSourceTable, EndsOnlyAtItsOwnLine) {
  const std::pair<const char*, bool> tables[] = {
      {"STR;A;ENDSOURCETABLE;RTCM 3.2\r\n", false},
      {"STR;A;B\r\nENDSOURCETABLES\r\n", false},
      {"STR;A;B\r\nENDSOURCETABLE\r\n", true},
      {"STR;A;B\nENDSOURCETABLE\n", true},
      {"STR;A;ENDSOURCETABLE;x\r\nENDSOURCETABLE", true},
      {"ENDSOURCETABLE\r\n", true},
  };
  for (const auto& [table, complete] : tables) EXPECT_EQ(IsSourceTableComplete(table), complete) << table;
}

TEST(NtripSourceTable, NamesTheFormatsInTheirUsualSpellings) {
  const std::tuple<const char*, bool, CorrectionFormat> formats[] = {
      {"RTCM 3.3", false, CorrectionFormat::Rtcm32}, {"RTCM3.2", false, CorrectionFormat::Rtcm32},
      {"rtcm 3", false, CorrectionFormat::Rtcm30},   {"RTCM 3.0", true, CorrectionFormat::Rtcm30},
      {"RTCM 3.1", false, CorrectionFormat::Rtcm31}, {"RTCM_2.2", false, CorrectionFormat::Rtcm22},
      {"RTCM 2", false, CorrectionFormat::Rtcm21},   {"RTCA", false, CorrectionFormat::Rtca},
      {"RAW", false, CorrectionFormat::Unset},       {"", false, CorrectionFormat::Unset},
  };
  for (const auto& [name, network, format] : formats) EXPECT_EQ(SourceTableFormat(name, network), format) << name;
}

TEST(NtripRequests, CarryTheLoginEncodedAndRefuseNamesThatWouldChangeThem) {
  const CasterAddress caster{.host = "caster.example", .port = 2101, .user = "user", .password = "password"};
  const std::optional<QByteArray> request = StreamRequest(caster, "MOUNT");
  ASSERT_TRUE(request);
  EXPECT_TRUE(request->startsWith("GET /MOUNT HTTP/1.1\r\n"));
  EXPECT_TRUE(request->contains("\r\nHost: caster.example:2101\r\n"));
  EXPECT_TRUE(request->contains("\r\nNtrip-Version: Ntrip/2.0\r\n"));
  EXPECT_TRUE(request->contains("\r\nUser-Agent: NTRIP "));
  // "user:password" in Base64, worked by hand.
  EXPECT_TRUE(request->contains("\r\nAuthorization: Basic dXNlcjpwYXNzd29yZA==\r\n"));
  EXPECT_TRUE(request->endsWith("\r\n\r\n"));
  EXPECT_FALSE(request->contains("password"));

  const std::optional<QByteArray> table = SourceTableRequest({.host = "caster.example", .port = 2101});
  ASSERT_TRUE(table);
  EXPECT_TRUE(table->startsWith("GET / HTTP/1.1\r\n"));
  EXPECT_FALSE(table->contains("Authorization"));
  EXPECT_FALSE(SourceTableRequest({.host = "caster.example\r\nX: 1", .port = 2101}));
  for (const char* name : {"", "MO UNT", "MOUNT\r\nX-Injected: 1", "M\x7FOUNT"})
    EXPECT_FALSE(StreamRequest(caster, name)) << name;
  EXPECT_FALSE(StreamRequest({.host = "caster.example\r\nX: 1", .port = 2101}, "MOUNT"));
}

TEST(NtripChunks, AreJoinedWhateverTheirPiecesAndABadSizeStopsThem) {
  const QByteArray stream = "4\r\nabcd\r\n3;name=value\r\nefg\r\nA\r\n0123456789\r\n0\r\n\r\n";
  for (const qsizetype piece : {qsizetype{1}, qsizetype{5}, stream.size()}) {
    ChunkDecoder decoder;
    QByteArray data;
    for (qsizetype at = 0; at < stream.size(); at += piece) ASSERT_TRUE(decoder.Feed(stream.mid(at, piece), data));
    EXPECT_EQ(data, "abcdefg0123456789") << piece;
  }
  for (const char* bad :
       {"zz\r\nabc", "3\r\nabcX\r\n", "3\nabc\r\n", "0x3\r\nabc", "+3\r\nabc", "-0\r\n\r\n", "\r\nabc"}) {
    ChunkDecoder decoder;
    QByteArray data;
    EXPECT_FALSE(decoder.Feed(bad, data)) << bad;
    EXPECT_FALSE(decoder.Feed("1\r\na\r\n", data)) << "takes no more";
  }
}

using RealCaster = ReceiverLibraryTest;
using CasterLink = ReceiverLibraryTest;

TEST_F(RealCaster, ListsItsMountPointAndDeliversItsFramesByteForByteUntilItStops) {
  Str2StrCaster caster;
  CollectingReceiver receiver;
  const ReceiverHandle handle = &receiver;
  CWindowsNetwork& link = UseCaster(receiver, caster.Port(), "user", "password");

  CNTRIPServiceList services;
  ASSERT_EQ(rtkGetNTRIPServices(handle, services, RTKMODEM_SELECTION::Primary), rtkReceiverError::Ok);
  ASSERT_EQ(services.GetServiceCount(), 1);
  const CNTRIPServiceData service = *services.begin();
  EXPECT_EQ(service.GetServiceName(), Str2StrCaster::kMountPoint);
  EXPECT_EQ(service.GetCorrectionType(), CorrectionFormat::Rtcm32);
  EXPECT_EQ(service.GetSystemType(), "GPS+GLO");
  EXPECT_TRUE(service.GetPasswordRequired());

  ASSERT_EQ(rtkSetNTRIPService(handle, &service, RTKMODEM_SELECTION::Primary), rtkReceiverError::Ok);
  EXPECT_TRUE(link.IsConnected());
  EXPECT_TRUE(link.IsReading());
  EXPECT_TRUE(rtkIsCellModemOnline(handle, RTKMODEM_SELECTION::Primary));
  ASSERT_EQ(rtkGetNTRIPServices(handle, services, RTKMODEM_SELECTION::Primary), rtkReceiverError::Ok);
  EXPECT_TRUE(link.IsReading()) << "the stream goes on while the table is read again";
  const QString file = ::test::WriteFile("frames.rtcm3", SampleRtcm3Stream());
  QFile frames(file);
  ASSERT_TRUE(frames.open(QIODevice::ReadOnly));
  caster.Feed(frames.readAll());
  ASSERT_TRUE(WaitFor([&] { return receiver.Received().size() >= SampleRtcm3Stream().size(); }))
      << receiver.Received().size() << " of " << SampleRtcm3Stream().size();
  EXPECT_EQ(receiver.Received(), SampleRtcm3Stream());
  EXPECT_EQ(receiver.Formats().front(), CorrectionFormat::Rtcm32);
  EXPECT_TRUE(link.IsDataFlowing());

  caster.Stop();
  ASSERT_TRUE(WaitFor([&] { return !link.IsReading(); })) << "the dropped stream is seen";
  EXPECT_FALSE(rtkIsCellModemOnline(handle, RTKMODEM_SELECTION::Primary));
  EXPECT_EQ(rtkGetLinkErrorString(handle, rtkReceiverError::CasterCommandFailed, RTKMODEM_SELECTION::Primary),
            "The NTRIP caster at 127.0.0.1 stopped sending the corrections of mount point MOUNT.");
}

TEST_F(RealCaster, RefusesAWrongPasswordAndAMountPointItDoesNotHaveInWords) {
  Str2StrCaster caster;
  CollectingReceiver receiver;
  const ReceiverHandle handle = &receiver;
  CNTRIPServiceData service;
  service.SetServiceName(Str2StrCaster::kMountPoint);
  service.SetCorrectionType(CorrectionFormat::Rtcm32);
  const auto words = [&](rtkReceiverError error) {
    return rtkGetLinkErrorString(handle, error, RTKMODEM_SELECTION::Primary);
  };

  const CWindowsNetwork& link = UseCaster(receiver, caster.Port(), "user", "guessed");
  const rtkReceiverError refused = rtkSetNTRIPService(handle, &service, RTKMODEM_SELECTION::Primary);
  EXPECT_EQ(refused, rtkReceiverError::CasterCommandFailed);
  EXPECT_EQ(words(refused),
            "The NTRIP caster at 127.0.0.1 refused the user name or password. Check the login of the network and try "
            "again.");
  EXPECT_FALSE(link.IsConnected());

  std::ignore = UseCaster(receiver, caster.Port(), "user", "password");
  service.SetServiceName("ELSEWHERE");
  const rtkReceiverError unknown = rtkSetNTRIPService(handle, &service, RTKMODEM_SELECTION::Primary);
  EXPECT_EQ(unknown, rtkReceiverError::CasterCommandFailed);
  EXPECT_EQ(words(unknown),
            "The NTRIP caster at 127.0.0.1 has no mount point ELSEWHERE. Choose one from its list again.");
  EXPECT_FALSE(rtkIsCellModemOnline(handle, RTKMODEM_SELECTION::Primary));
  EXPECT_EQ(words(rtkReceiverError::NoModemSelected), rtkGetErrorString(rtkReceiverError::NoModemSelected))
      << "an error of another kind keeps the library's text";
}

TEST_F(CasterLink, AVersion2CasterHearsTheRoversPositionAndThenStreamsInChunks) {
  const QByteArray frames = SampleRtcm3Stream();
  StandInCaster caster(
      "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\nContent-Type: gnss/data\r\nTransfer-Encoding: chunked\r\n\r\n",
      Chunked(frames, 300));
  CollectingReceiver receiver;
  const auto link = LinkTo(receiver, caster.Port(), "surveyor", "s3cret:x");
  CNTRIPServiceData service;
  service.SetServiceName("VRS32");
  service.SetGGARequired(true);
  service.SetCorrectionType(CorrectionFormat::Rtcm32);

  ASSERT_EQ(link->SetNTRIPService(service), rtkReceiverError::Ok);
  ASSERT_TRUE(WaitFor([&] { return receiver.Received().size() >= frames.size(); }))
      << receiver.Received().size() << " bytes; the caster heard " << caster.Heard().toStdString();
  EXPECT_EQ(receiver.Received(), frames) << "without the chunks' sizes";
  const QByteArray heard = caster.Heard();
  EXPECT_TRUE(heard.startsWith("GET /VRS32 HTTP/1.1\r\n"));
  // "surveyor:s3cret:x" in Base64, worked by hand.
  EXPECT_TRUE(heard.contains("Authorization: Basic c3VydmV5b3I6czNjcmV0Ong=\r\n"));
  const qsizetype gga = heard.indexOf("$GPGGA,");
  ASSERT_GE(gga, 0);
  EXPECT_TRUE(heard.indexOf("\r\n", gga) > gga) << "the sentence ends its line";
  // 0.8 rad is 45 degrees 50.19741663 minutes north, 0.2 rad 11 degrees 27.54935416 minutes east.
  EXPECT_TRUE(heard.mid(gga).contains(",4550.19741663,N,01127.54935416,E,4,9,")) << heard.mid(gga).toStdString();
  ASSERT_TRUE(WaitFor([&] { return !link->IsReading(); })) << "the caster closes after the last chunk";
}

// An older server folds a long header onto the next line: the value is read from both, so that a folded chunked
// coding is still unchunked and a folded web page's type is still no stream; a head giving two types is no caster's.
TEST_F(CasterLink, AFoldedOrTwiceGivenHeaderIsReadWhole) {
  const QByteArray frames = SampleRtcm3Stream();
  StandInCaster caster("HTTP/1.1 200 OK\r\nContent-Type: gnss/data\r\nTransfer-Encoding:\r\n chunked\r\n\r\n",
                       Chunked(frames, 300));
  CollectingReceiver receiver;
  CNTRIPServiceData service;
  service.SetServiceName("VRS32");
  service.SetGGARequired(true);
  service.SetCorrectionType(CorrectionFormat::Rtcm32);
  const auto link = LinkTo(receiver, caster.Port(), "surveyor", "password");
  ASSERT_EQ(link->SetNTRIPService(service), rtkReceiverError::Ok);
  ASSERT_TRUE(WaitFor([&] { return receiver.Received().size() >= frames.size(); })) << receiver.Received().size();
  EXPECT_TRUE(receiver.Received() == frames) << "without the chunks' sizes";

  for (const char* answer :
       {"HTTP/1.1 200 OK\r\nContent-Type:\r\n\ttext/html\r\n\r\n<html><body>Log in</body></html>",
        "HTTP/1.1 200 OK\r\nContent-Type: gnss/data\r\ncontent-type: text/html\r\n\r\n<html></html>"}) {
    StandInCaster page(answer);
    CollectingReceiver nothing;
    const auto refused = LinkTo(nothing, page.Port(), "surveyor", "password");
    EXPECT_EQ(refused->SetNTRIPService(service), rtkReceiverError::CasterCommandFailed) << answer;
    EXPECT_TRUE(
        refused->GetErrorText(rtkReceiverError::CasterCommandFailed).contains("did not answer as an NTRIP caster does"))
        << answer;
    EXPECT_TRUE(nothing.Received().isEmpty()) << answer;
  }
}

// A version 1 caster that waits for the rover's position sends its status line alone, and may send its header lines
// only with the stream: they are still its head, and an internet radio's still says that no corrections follow. Over a
// slow link they come after reads that found nothing yet.
TEST_F(CasterLink, AVersionOneHeadWhoseHeaderLinesComeAfterThePositionIsStillReadAsAHead) {
  const QByteArray frames = SampleRtcm3Stream();
  const std::pair<QByteArray, QByteArray> streams[] = {
      {"Server: Caster/1.0\r\nContent-Type: gnss/data\r\n\r\n" + frames, frames},
      {"\r\n" + frames, frames},
      {frames, frames},
      {"icy-name: Radio One\r\nContent-Type: audio/mpeg\r\n\r\n\xFF\xFB\x90\x64", {}},
      {"Content-Type: text/html\r\n\r\n<html><body>Log in</body></html>", {}},
  };
  CNTRIPServiceData service;
  service.SetServiceName("VRS32");
  service.SetGGARequired(true);
  constexpr std::chrono::milliseconds kAnswerDelays[] = {std::chrono::milliseconds(0), std::chrono::milliseconds(900)};
  for (const auto delay : kAnswerDelays) {
    for (const auto& [afterPosition, corrections] : streams) {
      StandInCaster caster("ICY 200 OK\r\n", afterPosition, StandInCaster::Speaks::WhenAsked,
                           StandInCaster::After::Listens, delay);
      CollectingReceiver receiver;
      const auto link = LinkTo(receiver, caster.Port(), "surveyor", "password");
      ASSERT_EQ(link->SetNTRIPService(service), rtkReceiverError::Ok) << "the caster has begun its stream";
      ASSERT_TRUE(WaitFor([&] { return !link->IsReading(); })) << afterPosition.left(30).toStdString();
      EXPECT_TRUE(receiver.Received() == corrections)
          << afterPosition.left(30).toStdString() << " after " << delay.count()
          << " ms: " << receiver.Received().left(30).toStdString();
      if (corrections.isEmpty()) {
        EXPECT_TRUE(link->GetErrorText(rtkReceiverError::CasterCommandFailed)
                        .contains("did not answer as an NTRIP caster does"))
            << link->GetErrorText(rtkReceiverError::CasterCommandFailed).toStdString();
      }
    }
  }
}

TEST_F(CasterLink, TheRoversPositionGoesToTheCasterEveryTenSeconds) {
  const ::test::FastClock fast;
  StandInCaster caster("ICY 200 OK\r\n");
  CollectingReceiver receiver;
  const auto link = LinkTo(receiver, caster.Port(), "user", "password");
  CNTRIPServiceData service;
  service.SetServiceName("VRS32");
  service.SetGGARequired(true);
  ASSERT_EQ(link->SetNTRIPService(service), rtkReceiverError::Ok);
  const auto sentences = [&] { return caster.Heard().count("$GPGGA,"); };
  ASSERT_TRUE(WaitFor([&] { return sentences() == 1; })) << "at once";
  const Clock::time_point first = Clock::now();
  ASSERT_TRUE(WaitFor([&] { return sentences() == 2; }));
  // The test looks every 20 ms of real time, a little under half a second on the fast clock. Under the thread
  // sanitizer it sees the first sentence late by more than the bound's second, so that preset leaves this test out.
  const auto between = Clock::now() - first;
  EXPECT_GE(between, CWindowsNetwork::kGgaInterval - 1s);
  EXPECT_LE(between, 2 * CWindowsNetwork::kGgaInterval);
  link->StopDataStream();
}

TEST_F(CasterLink, ACasterThatFallsSilentIsTakenAsGoneAndIsDialledAgain) {
  constexpr double kHalfMinuteInHalfASecond = 60;
  const ::test::FastClock fast(kHalfMinuteInHalfASecond);
  StandInCaster caster("ICY 200 OK\r\n");
  CollectingReceiver receiver;
  const auto link = LinkTo(receiver, caster.Port(), "user", "password");
  CNTRIPServiceData service;
  service.SetServiceName("QUIET");
  ASSERT_EQ(link->SetNTRIPService(service), rtkReceiverError::Ok);
  const Clock::time_point opened = Clock::now();
  ASSERT_TRUE(WaitFor([&] { return !link->IsReading(); }));
  EXPECT_GE(Clock::now() - opened, CDataCollectorModem::kSilenceLimit);
  EXPECT_FALSE(link->IsConnected());
  EXPECT_TRUE(link->GetErrorText(rtkReceiverError::CasterCommandFailed).contains("stopped sending"));

  // Dialling again takes the mount point up again, at the caster where the link now points.
  StandInCaster again("ICY 200 OK\r\n");
  std::ignore = link->SetFeatureChoice(Feature::ServerPort, again.Port());
  ASSERT_EQ(link->Connect(), rtkReceiverError::Ok);
  EXPECT_TRUE(link->IsReading());
  EXPECT_TRUE(again.Heard().startsWith("GET /QUIET HTTP/1.1\r\n"));
  link->StopDataStream();
}

// A caster that stops before the end line of its table has not listed every mount point: the surveyor is told and
// offered none, where the records that had come whole were listed as if they were all the caster has.
TEST_F(CasterLink, ASourceTableCutShortIsToldAndListsNothing) {
  const QByteArray whole = "STR;WHOLE;Munich;RTCM 3.2;1004(1);2;GPS;NET1;DEU;48.1;11.5;1;1;x;none;B;N;0;\r\n";
  const QByteArray cut = "STR;CUT;Munich;RTCM 3.2;1004(1);2;GPS;NET1;DEU;48.1;11.5;1";
  for (const QByteArray& head : {QByteArray("SOURCETABLE 200 OK\r\n\r\n"),
                                 QByteArray("HTTP/1.1 200 OK\r\nContent-Type: gnss/sourcetable\r\n\r\n")}) {
    // In the middle of the second record, before its solution and NMEA fields, and between two records.
    for (const QByteArray& table : {whole + cut, whole}) {
      StandInCaster caster(head + table, {}, StandInCaster::Speaks::WhenAsked, StandInCaster::After::HangsUp);
      CollectingReceiver receiver;
      const auto link = LinkTo(receiver, caster.Port(), "user", "password");
      CNTRIPServiceList services;
      EXPECT_EQ(link->GetNTRIPServices(services), rtkReceiverError::CasterCommandFailed) << head.constData();
      EXPECT_TRUE(link->GetErrorText(rtkReceiverError::CasterCommandFailed)
                      .contains("stopped sending its list of mount points before the list's end"));
      EXPECT_EQ(services.GetServiceCount(), 0) << head.constData();
    }
  }
  StandInCaster caster("SOURCETABLE 200 OK\r\n\r\n" + whole + "ENDSOURCETABLE\r\n", {},
                       StandInCaster::Speaks::WhenAsked, StandInCaster::After::HangsUp);
  CollectingReceiver receiver;
  const auto link = LinkTo(receiver, caster.Port(), "user", "password");
  CNTRIPServiceList services;
  ASSERT_EQ(link->GetNTRIPServices(services), rtkReceiverError::Ok);
  ASSERT_EQ(services.GetServiceCount(), 1);
  EXPECT_EQ(services.begin()->GetServiceName(), "WHOLE");
  EXPECT_EQ(services.begin()->GetNetworkMode(), RoverNetworkMode::Vrs);
}

TEST_F(CasterLink, AFieldHoldingASemicolonInQuotationMarksLeavesTheFieldsAfterItInTheirPlaces) {
  const QByteArray table =
      "STR;QUOTED;\"Munich; Bavaria\";RTCM 3.2;1004(1);2;GPS;NET1;DEU;48.13;11.53;1;1;\"a;b\";none;N;Y;9600;\r\n"
      "STR;ANTENNA;Pole 2\" high;RTCM 3.1;1004(1);2;GPS;NET1;DEU;48.1;11.5;1;1;x;none;N;Y;0;\r\n"
      "STR;OPEN;\"not closed;RTCM 3.1;1004(1);2;GPS;NET1;DEU;48.1;11.5;1;1;x;none;N;Y;0;\r\n"
      "STR;LAST;Munich;RTCM 3.2;1004(1);2;GPS;NET1;DEU;48.1;11.5;1;1;x;none;N;Y;0;\"misc; last\"\r\n"
      "ENDSOURCETABLE\r\n";
  StandInCaster caster("HTTP/1.1 200 OK\r\nContent-Type: gnss/sourcetable\r\n\r\n" + table, {},
                       StandInCaster::Speaks::WhenAsked, StandInCaster::After::HangsUp);
  CollectingReceiver receiver;
  const auto link = LinkTo(receiver, caster.Port(), "user", "password");
  CNTRIPServiceList services;
  ASSERT_EQ(link->GetNTRIPServices(services), rtkReceiverError::Ok);
  const std::vector<CNTRIPServiceData> list(services.begin(), services.end());
  ASSERT_EQ(list.size(), 4U);
  const std::tuple<const char*, CorrectionFormat, const char*> expected[] = {
      {"QUOTED", CorrectionFormat::Rtcm32, "a;b"},
      {"ANTENNA", CorrectionFormat::Rtcm31Network, "x"},
      {"OPEN", CorrectionFormat::Rtcm31Network, "x"},
      {"LAST", CorrectionFormat::Rtcm32, "x"},
  };
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& [name, format, generator] = expected[i];
    const CNTRIPServiceData& service = list[i];
    EXPECT_EQ(service.GetServiceName(), name);
    EXPECT_EQ(service.GetCorrectionType(), format) << name;
    EXPECT_EQ(service.GetGenerator(), generator) << name;
    EXPECT_EQ(service.GetSystemType(), "GPS") << name;
    EXPECT_EQ(service.GetNetworkDescription(), "NET1") << name;
    EXPECT_TRUE(service.GetGGARequired()) << name;
    EXPECT_EQ(service.GetNetworkMode(), RoverNetworkMode::Vrs) << name;
    EXPECT_EQ(service.GetAuthType(), rtkNTRIPAuthTypes::None) << name;
    EXPECT_TRUE(service.GetPayService()) << name;
  }
}

TEST_F(CasterLink, TheListOffersTheMountPointsThatItsTableNamesUpToItsEnd) {
  const auto record = [](const char* mountPoint) {
    return "STR;" + QByteArray(mountPoint) + ";Munich;RTCM 3.2;1004(1);2;GPS;NET1;DEU;48.1;11.5;1;1;x;none;B;N;0;\r\n";
  };
  struct Case {
    const char* what;
    QByteArray answer;
    QStringList mountPoints;
    const char* refusal;
  };
  const Case cases[] = {
      {"a blank mount point",
       "SOURCETABLE 200 OK\r\n\r\n" + record("A") + record(" ") + "ENDSOURCETABLE\r\n",
       {"A"},
       ""},
      {"a second table behind the first",
       "SOURCETABLE 200 OK\r\n\r\n" + record("A") + "ENDSOURCETABLE\r\n" + record("B") + "ENDSOURCETABLE\r\n",
       {"A"},
       ""},
      {"no list at all", "HTTP/1.1 404 Not Found\r\n\r\n", {}, "did not answer as an NTRIP caster does"},
  };
  for (const Case& each : cases) {
    StandInCaster caster(each.answer, {}, StandInCaster::Speaks::WhenAsked, StandInCaster::After::HangsUp);
    CollectingReceiver receiver;
    const auto link = LinkTo(receiver, caster.Port(), "user", "password");
    CNTRIPServiceList services;
    const rtkReceiverError error = link->GetNTRIPServices(services);
    QStringList offered;
    for (const CNTRIPServiceData& service : services) offered.append(service.GetServiceName());
    EXPECT_EQ(offered, each.mountPoints) << each.what;
    if (*each.refusal == '\0') {
      EXPECT_EQ(error, rtkReceiverError::Ok) << each.what;
    } else {
      EXPECT_TRUE(link->GetErrorText(error).contains(each.refusal))
          << each.what << ": " << link->GetErrorText(error).toStdString();
    }
  }
}

TEST_F(CasterLink, EachRefusalOfACasterOrOfNoCasterIsToldInItsOwnWords) {
  const std::pair<const char*, const char*> refusals[] = {
      {"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"/VRS32\"\r\n\r\n", "refused the user name"},
      {"HTTP/1.1 404 Not Found\r\n\r\n", "has no mount point VRS32"},
      {"HTTP/1.1 200 OK\r\nContent-Type: gnss/sourcetable\r\n\r\nSTR;OTHER;\r\nENDSOURCETABLE\r\n",
       "has no mount point VRS32"},
      {"SSH-2.0-OpenSSH_9.2\r\n", "did not answer as an NTRIP caster does"},
      {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>Log in to the hotspot</body></html>",
       "did not answer as an NTRIP caster does"},
      // A stream compressed on its way, a type hidden behind a blank as though it continued the status line, and a
      // status that is not three digits: none of their bytes are corrections.
      {"HTTP/1.1 200 OK\r\nContent-Type: gnss/data\r\nContent-Encoding: gzip\r\n\r\n\x1F\x8B\x08",
       "did not answer as an NTRIP caster does"},
      {"HTTP/1.1 200 OK\r\n Content-Type: text/html\r\n\r\n<html>", "did not answer as an NTRIP caster does"},
      {"HTTP/1.1 +200 OK\r\nContent-Type: gnss/data\r\n\r\n\xD3", "did not answer as an NTRIP caster does"},
      {"HTTP/1.1 0200 OK\r\nContent-Type: gnss/data\r\n\r\n\xD3", "did not answer as an NTRIP caster does"},
      // An internet radio answers with the status of a version 1 caster; its head, or a web server's behind the same
      // status, says that the body is audio, a page or compressed.
      {"ICY 200 OK\r\nicy-name: Radio One\r\nContent-Type: audio/mpeg\r\n\r\n\xFF\xFB\x90\x64",
       "did not answer as an NTRIP caster does"},
      {"ICY 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>Log in</body></html>",
       "did not answer as an NTRIP caster does"},
      {"ICY 200 OK\r\nContent-Encoding: gzip\r\n\r\n\x1F\x8B\x08", "did not answer as an NTRIP caster does"},
  };
  CollectingReceiver receiver;
  CNTRIPServiceData service;
  service.SetServiceName("VRS32");
  for (const auto& [answer, words] : refusals) {
    StandInCaster caster(answer);
    const auto link = LinkTo(receiver, caster.Port(), "user", "password");
    EXPECT_EQ(link->SetNTRIPService(service), rtkReceiverError::CasterCommandFailed) << answer;
    EXPECT_TRUE(link->GetErrorText(rtkReceiverError::CasterCommandFailed).contains(words))
        << link->GetErrorText(rtkReceiverError::CasterCommandFailed).toStdString();
  }
  const auto nobody = LinkTo(receiver, FreeLoopbackPort(), "user", "password");
  EXPECT_EQ(nobody->SetNTRIPService(service), rtkReceiverError::NoResponseCheckConnection);
  EXPECT_TRUE(nobody->GetErrorText(rtkReceiverError::NoResponseCheckConnection).contains("could not be reached"));
  CNTRIPServiceList services;
  EXPECT_EQ(nobody->GetNTRIPServices(services), rtkReceiverError::NoResponseCheckConnection);
}

TEST(NtripDigest, AnswersTheChallengesOfTheStandardsExample) {
  // RFC 7616, section 3.9.1: the same challenge with either algorithm, and the responses that the standard gives.
  const QByteArray challenge =
      "realm=\"http-auth@example.org\", qop=\"auth, auth-int\", "
      "nonce=\"7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v\", "
      "opaque=\"FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS\"\r\n";
  const QByteArray head = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest algorithm=MD5, " + challenge +
                          "WWW-Authenticate: Digest algorithm=SHA-256, " + challenge;
  const CasterAddress mufasa{.host = "example.org", .port = 80, .user = "Mufasa", .password = "Circle of Life"};
  const QByteArray clientNonce = "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ";

  const std::optional<DigestChallenge> preferred = ReadDigestChallenge(head);
  ASSERT_TRUE(preferred);
  EXPECT_EQ(preferred->algorithm, DigestChallenge::Algorithm::Sha256) << "the stronger of the two offered";
  EXPECT_EQ(DigestAuthorization(*preferred, mufasa, "/dir/index.html", clientNonce, 1),
            "Digest username=\"Mufasa\", realm=\"http-auth@example.org\", uri=\"/dir/index.html\", algorithm=SHA-256, "
            "nonce=\"7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v\", nc=00000001, "
            "cnonce=\"f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ\", qop=auth, "
            "response=\"753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1\", "
            "opaque=\"FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS\"");
  const std::optional<DigestChallenge> md5 =
      ReadDigestChallenge("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest algorithm=MD5, " + challenge);
  ASSERT_TRUE(md5);
  EXPECT_TRUE(DigestAuthorization(*md5, mufasa, "/dir/index.html", clientNonce, 1)
                  .contains("response=\"8ca523f5e9506fed4657c9700eebdbec\""));

  // What cannot be answered is no challenge: another scheme, an algorithm not known, a protection other than "auth".
  for (const char* refusal : {"WWW-Authenticate: Basic realm=\"x\"",
                              "WWW-Authenticate: Digest realm=\"x\", nonce=\"n\", algorithm=SHA-512-256",
                              "WWW-Authenticate: Digest realm=\"x\", nonce=\"n\", qop=\"auth-int\"",
                              "WWW-Authenticate: Digest realm=\"x\""}) {
    EXPECT_FALSE(ReadDigestChallenge(QByteArray("HTTP/1.1 401 Unauthorized\r\n") + refusal)) << refusal;
  }
  // Without a quality of protection, the response of RFC 2069: MD5(HA1:nonce:HA2). The scheme's name has no case,
  // where a challenge that wrote it in small letters was not read and the login went unanswered.
  const std::optional<DigestChallenge> plain =
      ReadDigestChallenge("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: digest realm=\"r\", nonce=\"n\"");
  ASSERT_TRUE(plain);
  const QByteArray header = DigestAuthorization(*plain, {.user = "u", .password = "p"}, "/M", "c", 1);
  EXPECT_FALSE(header.contains("qop"));
  const auto md5Hex = [](const QByteArray& text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
  };
  EXPECT_TRUE(header.contains("response=\"" + md5Hex(md5Hex("u:r:p") + ":n:" + md5Hex("GET:/M")) + '"'));
}

TEST_F(CasterLink, ACasterThatAsksForDigestIsAnsweredInDigestAndItsStreamComes) {
  const QByteArray frames = SampleRtcm3Stream();
  for (const bool md5Only : {false, true}) {
    SCOPED_TRACE(md5Only ? "MD5 alone" : "SHA-256 and MD5");
    DigestCaster caster(frames, md5Only);
    CollectingReceiver receiver;
    CWindowsNetwork& link = UseCaster(receiver, caster.Port(), DigestCaster::kUser, DigestCaster::kPassword);
    CNTRIPServiceList services;
    ASSERT_EQ(link.GetNTRIPServices(services), rtkReceiverError::Ok)
        << link.GetErrorText(rtkReceiverError::CasterCommandFailed).toStdString();
    ASSERT_EQ(services.GetServiceCount(), 1);
    const CNTRIPServiceData service = services.GetServiceAt(services.GetHeadServicePosition());
    EXPECT_EQ(service.GetAuthType(), rtkNTRIPAuthTypes::Digest);

    ASSERT_EQ(rtkSetNTRIPService(&receiver, &service, RTKMODEM_SELECTION::Primary), rtkReceiverError::Ok);
    ASSERT_TRUE(WaitFor([&] { return receiver.Received().size() >= frames.size(); }));
    EXPECT_EQ(receiver.Received(), frames);
    EXPECT_EQ(caster.Admitted(), (std::vector<QByteArray>{md5Only ? "MD5" : "SHA-256", md5Only ? "MD5" : "SHA-256"}));
    const std::vector<QByteArray> requests = caster.Requests();
    ASSERT_EQ(requests.size(), 4U) << "the table and the stream, each asked again with the answer";
    EXPECT_FALSE(requests[2].contains("Authorization")) << "the table said Digest, so no login goes in the clear";
    std::ignore = link.Disconnect();
  }
}

TEST_F(CasterLink, AWrongPasswordForADigestCasterIsARefusedLogin) {
  DigestCaster caster(SampleRtcm3Stream());
  CollectingReceiver receiver;
  CWindowsNetwork& link = UseCaster(receiver, caster.Port(), DigestCaster::kUser, "guessed");
  CNTRIPServiceList services;
  EXPECT_EQ(link.GetNTRIPServices(services), rtkReceiverError::CasterCommandFailed);
  EXPECT_TRUE(link.GetErrorText(rtkReceiverError::CasterCommandFailed).contains("refused the user name"));
  EXPECT_TRUE(caster.Admitted().empty());
  EXPECT_EQ(caster.Requests().size(), 2U) << "asked once more, with the answer, and no further";
}

TEST_F(CasterLink, AMountPointNameThatCannotBeSentIsRefusedAndToldOnOneLine) {
  JoinBoardFamilies();
  COrvalisPrecisionBrand rover("Rover", /*Meridia 25*/ 0);
  StandInCaster caster("ICY 200 OK\r\n");
  const auto link = LinkTo(rover, caster.Port(), "user", "password");
  CNTRIPServiceData service;
  service.SetServiceName("VRS32\r\nX-Forwarded-For: 10.0.0.1\r\n");
  EXPECT_EQ(link->SetNTRIPService(service), rtkReceiverError::CasterCommandFailed);
  EXPECT_EQ(link->GetErrorText(rtkReceiverError::CasterCommandFailed),
            "The NTRIP caster at 127.0.0.1 has no mount point VRS32  X-Forwarded-For: 10.0.0.1. Choose one from its "
            "list again.");
  EXPECT_TRUE(caster.Heard().isEmpty()) << "nothing of the name reached the caster";
}

TEST_F(CasterLink, ADirectNetworkSendsTheCorrectionsOutOnTheDataCollectorsSerialPort) {
  const QByteArray frames = SampleRtcm3Stream();
  StandInCaster caster("ICY 200 OK\r\n" + frames);
  CollectingReceiver receiver;
  CNTRIPServiceData service;
  service.SetServiceName("DIRECT");
  {
    ::test::FakeDevice unplugged(CDirectWindowNetwork::kOutputPort);
    unplugged.Unplug();
    const auto link = LinkTo<CDirectWindowNetwork>(receiver, caster.Port(), "user", "password");
    EXPECT_EQ(link->SetNTRIPService(service), rtkReceiverError::PortNotOpened);
    EXPECT_FALSE(link->IsConnected()) << "a stream with nowhere to go is not kept open";
  }
  StandInCaster again("ICY 200 OK\r\n" + frames);
  ::test::FakeDevice cable(CDirectWindowNetwork::kOutputPort);
  const auto link = LinkTo<CDirectWindowNetwork>(receiver, again.Port(), "user", "password");
  ASSERT_EQ(link->SetNTRIPService(service), rtkReceiverError::Ok);
  EXPECT_TRUE(cable.WaitFor(frames)) << "the bytes that came with the caster's answer lead the stream";
  EXPECT_EQ(cable.Received(), frames);
  EXPECT_EQ(cable.BaudRate(), CDirectWindowNetwork::kOutputBaudRate);
  EXPECT_TRUE(receiver.Received().isEmpty()) << "nothing through the receiver's own link";
}

// The data collector's line to the receiver may be a Bluetooth serial line, which drops now and then: once it is back,
// the corrections go on reaching the receiver.
TEST_F(CasterLink, ADirectNetworksSerialLineThatDropsIsConnectedAgain) {
  const QByteArray frames = SampleRtcm3Stream();
  Str2StrCaster caster;
  CollectingReceiver receiver;
  CNTRIPServiceData service;
  service.SetServiceName(Str2StrCaster::kMountPoint);
  ::test::FakeDevice cable(CDirectWindowNetwork::kOutputPort);
  const auto link =
      LinkTo<CDirectWindowNetwork>(receiver, caster.Port(), Str2StrCaster::kUser, Str2StrCaster::kPassword);
  ASSERT_EQ(link->SetNTRIPService(service), rtkReceiverError::Ok);
  caster.Feed(frames);
  ASSERT_TRUE(cable.WaitFor(frames));

  cable.Unplug();
  cable.PlugBackIn();
  cable.ClearReceived();
  // The first bytes after the drop may be lost with it; those that follow reach the receiver.
  EXPECT_TRUE(WaitFor([&] {
    caster.Feed(frames);
    return cable.Received().contains(frames);
  })) << "after the line came back";
  std::ignore = link->Disconnect();
}

TEST_F(CasterLink, APlainCorrectionServersFormatIsToldAndItsStreamReachesTheBoardWhole) {
  const ::test::FastClock fast;
  const QByteArray frames = SampleRtcm3Stream();
  StandInCaster server(frames, {}, StandInCaster::Speaks::First);
  CollectingReceiver receiver;
  CWindowsNetwork& link = UseCaster(receiver, server.Port(), {}, {});
  rtkNetworkType type = rtkNetworkType::NotYetKnown;
  ASSERT_EQ(receiver.DecodeNetworkConnection(type, RTKMODEM_SELECTION::Primary), rtkReceiverError::Ok);
  EXPECT_EQ(type, rtkNetworkType::Streaming);
  EXPECT_EQ(receiver.GetNetworkCorrectionFormat(), CorrectionFormat::Rtcm30);
  EXPECT_TRUE(link.IsReading());
  ASSERT_TRUE(WaitFor([&] { return receiver.Received().size() >= frames.size(); }));
  EXPECT_EQ(receiver.Received(), frames) << "what was read to tell the format leads the stream";
  EXPECT_EQ(receiver.Formats().back(), CorrectionFormat::Rtcm30);
}

}  // namespace
}  // namespace rtk::test
