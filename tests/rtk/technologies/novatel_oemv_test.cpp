/*
 * Exercises the OEMV receiver driver against a scripted board, so that what it sends, what it
 * reads back and what it writes to disk can be checked without hardware. The fixture joins a fake
 * device on a serial port number, a script that answers command lines and binary commands, a port
 * provider and the driver itself. Commands go from the driver through the port to the script,
 * which records them from the device's thread; logs go the other way with Send and show up later
 * as parameters, flags or file contents. Because that path is asynchronous, tests wait for a
 * changed value before they assert. The fixtures run the shared clock at 20 times its speed and
 * set it back afterwards. Plain TEST cases feed the record parsers and file naming directly,
 * without a device.
 */
#include "rtk/technologies/novatel/novatel_oemv.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <numbers>
#include <thread>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "framework/comm/com_provider.h"
#include "platform/files/bytes.h"
#include "platform/system/clock.h"
#include "platform/system/computer_clock.h"
#include "rtk/records/correction_data_block.h"
#include "rtk/records/input_data.h"
#include "rtk/records/output_data.h"
#include "rtk/records/receiver_info.h"
#include "support/fake_device.h"
#include "support/rtk/oemv_messages.h"
#include "support/small_volume.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

using namespace std::chrono_literals;
using framework::ComResult;
using framework::Parity;
using Error = rtkReceiverError;

// Both ends use this number: the fake device is created on it and the fixture opens the provider's
// port with it. If the two differed, the driver would find nobody to talk to.
constexpr int kPort = 8;
// Message ids that the rover test expects: this one on the pieces of forwarded correction data,
// the next on the command that sets the network mode.
constexpr std::uint16_t kSendHexId = 178;
constexpr std::uint16_t kRtkNetworkId = 951;

// Gives a version log in which just the firmware version varies. The serial number is fixed, and
// other tests lean on it: Identify has to return DAB07170029 as the name, and the logging tests
// expect file names that begin with its last four characters, 0029.
QByteArray VersionLog(const QByteArray& software) {
  return AsciiLog(
      "VERSIONA,COM1,0,55.0,FINESTEERING,1500,100.000,00000000,3681,4000;1,GPSCARD,\"G2L\",\"DAB07170029\","
      "\"HW\",\"" +
      software + "\",\"B\",\"2010/01/01\",\"10:00:00\"");
}

/// A board that answers every command line "<OK" unless told otherwise, and every binary command with an OK reply.
/// It keeps the lines it was sent, and the ids and bodies of the binary commands. It answers at once, but a loaded
/// machine may pass its answer on after the link's time-out, and the link then sends the line again: the lines are
/// kept as the board would act on them, each once however often it came in a row.
class ScriptedBoard {
 public:
  // The responder captures this object's address, so the object has to stay where it is until the
  // destructor takes the responder back.
  explicit ScriptedBoard(::test::FakeDevice& device) : m_device(device) {
    m_device.SetResponder([this](QByteArray& input) { return Answer(input); });
  }
  // The device's thread answers until the device goes, after this board: the board takes its answers back first.
  ~ScriptedBoard() { m_device.SetResponder({}); }
  // The key is the command line without its CR LF and has to match exactly, number formatting
  // included; the reply carries its own line ends. Scripting the same line again replaces the
  // earlier answer.
  void Reply(const QByteArray& line, const QByteArray& reply) {
    const std::lock_guard lock(m_lock);
    m_replies[line] = reply;
  }
  // Returns a copy made under the lock, since the device's thread may add a line while the test is
  // still comparing.
  std::vector<QByteArray> Lines() const {
    const std::lock_guard lock(m_lock);
    return m_lines;
  }
  // Gives message id and body of the binary commands in the order they came. Unlike the text
  // lines, repeats are kept here, so a command that was sent twice counts twice.
  std::vector<std::pair<std::uint16_t, QByteArray>> BinaryCommands() const {
    const std::lock_guard lock(m_lock);
    return m_binary;
  }
  // Forgets what was received but keeps the scripted replies and logs. The next line is then
  // recorded even if it equals the last one before the call, because there is no previous line
  // left to fold it into.
  void Clear() {
    const std::lock_guard lock(m_lock);
    m_lines.clear();
    m_binary.clear();
  }
  /// A binary LOG command for that log is answered with these bytes behind its OK.
  void AnswerLog(std::uint16_t logId, const QByteArray& log) {
    const std::lock_guard lock(m_lock);
    // An empty array is a valid entry: the LOG command is then answered with its bare OK and no
    // log behind it, which is how a test makes the board withhold its first epoch.
    m_logs[logId] = log;
  }

 private:
  // Takes one complete command off the front of the input and returns its answer. While the
  // command is incomplete it returns nothing and leaves the input as it is, so that the rest can
  // be appended. It runs on the device's thread, hence the lock for the whole call.
  QByteArray Answer(QByteArray& input) {
    const std::lock_guard lock(m_lock);
    // Binary commands are told apart before any search for a line end: their bodies are arbitrary
    // bytes and may contain CR LF, at which a text reader would cut them in two.
    if (input.startsWith(kOemvBinarySync)) {
      // The decoded header is dereferenced without a check in the next statement, so the input has
      // to hold a full header first.
      if (input.size() < COemvHeader::kLength) return {};
      const COemvHeader header = *DecodeBinaryHeader(input);
      // The 4 is the CRC behind the body. With a 28-byte header and a 12-byte body the command is
      // complete at 28 + 12 + 4 = 44 bytes.
      const qsizetype length = header.headerLength + header.messageLength + 4;
      if (input.size() < length) return {};
      // Copied out before the command is removed from the input, as the body is still needed for
      // the record and for the log lookup below.
      const QByteArray body = input.mid(header.headerLength, header.messageLength);
      m_binary.emplace_back(header.messageId, body);
      input.remove(0, length);
      constexpr std::uint16_t kLogCommand = 1;
      // A LOG body names the requested log in its bytes 4 and 5, little-endian, so such a body
      // needs at least six bytes. Other commands go straight to the end iterator and get no log.
      const auto log = header.messageId == kLogCommand ? m_logs.find(qFromLittleEndian<std::uint16_t>(body.data() + 4))
                                                       : m_logs.end();
      // The OK goes first and the log follows in the same answer, so the driver finds the first
      // epoch directly behind the acknowledgement.
      return BinaryOk(header.messageId) + (log == m_logs.end() ? QByteArray() : log->second);
    }
    const qsizetype end = input.indexOf("\r\n");
    if (end < 0) return {};
    const QByteArray line = input.first(end);
    input.remove(0, end + 2);
    // Only the record is folded; a repeated line still gets its answer below. A test can therefore
    // not see from Lines() that the same line was sent twice in a row.
    if (m_lines.empty() || m_lines.back() != line) m_lines.push_back(line);
    const auto found = m_replies.find(line);
    // Lines without a script succeed, so a test scripts just the answers that it cares about.
    return found == m_replies.end() ? QByteArray("<OK\r\n") : found->second;
  }

  ::test::FakeDevice& m_device;
  // Guards the four containers below, which the test's thread reads and scripts while the device's
  // thread answers. It is mutable so that the const getters can lock it.
  mutable std::mutex m_lock;
  std::map<QByteArray, QByteArray> m_replies;
  std::vector<QByteArray> m_lines;
  std::vector<std::pair<std::uint16_t, QByteArray>> m_binary;
  std::map<std::uint16_t, QByteArray> m_logs;
};

/// An OEMV board whose post-processing files go to a folder of the test's own.
class FolderedOemv : public CNovatelOEMV {
 public:
  explicit FolderedOemv(QString folder) : m_folder(std::move(folder)) {}
  // Has to be called before logging starts to have an effect on that file's place: the test with
  // the small card moves the folder first and then calls StartLogging.
  void SetFolder(const QString& folder) { m_folder = folder; }

 protected:
  // Hands the driver the member as it stands at the time of the call, which is what lets SetFolder
  // take effect on a board that has already been built.
  QString PdcFolder() const override { return m_folder; }

 private:
  QString m_folder;
};

/// The value of a parameter once the board's log has been read, or none after two seconds.
template <typename Value>
std::optional<Value> AwaitParameter(CNovatelOEMV& board, RtkParameters key,
                                    const std::function<bool(const Value&)>& ready) {
  // The fixture runs the platform clock 20 times as fast, so 40 seconds on that clock are the two
  // real seconds promised above.
  const platform::Deadline deadline(2000ms * 20);
  while (!deadline.HasPassed()) {
    CRtkParameterContainer container;
    // Three things have to hold: the parameter can be read, it is held as a Value, and it
    // satisfies the condition. Value must be the type that the parameter is stored with, such as
    // int for SolutionType or std::uint32_t for TimeStamp; with another type the wait runs out and
    // gives nothing.
    if (board.GetParameter(key, container) == Error::Ok && container.Get<Value>() && ready(*container.Get<Value>()))
      return *container.Get<Value>();
    platform::Clock::Sleep(5ms);
  }
  return std::nullopt;
}

// Gives each test a driver that is already talking to a scripted board. A test scripts replies or
// sends logs through m_script and m_device and then looks at m_board; nothing carries over to the
// next test, since the fixture is built anew for it.
class NovatelOemvTest : public testing::Test {
 protected:
  // The clock is sped up before communication starts, so that the driver's waits run fast from the
  // beginning. The port has to be open and handed over before StartCommunication. EXPECT is used
  // because ASSERT returns from the function, which GoogleTest does not support in a constructor.
  NovatelOemvTest() {
    platform::Clock::SetSpeed(20);
    EXPECT_EQ(m_port.ConfigureSerial(kPort, 9600, Parity::None), ComResult::Ok);
    EXPECT_EQ(m_port.Open(), ComResult::Ok);
    m_board.SetComProvider(&m_port);
    EXPECT_EQ(m_board.StartCommunication(), Error::Ok);
  }
  // Communication stops first, while port, script and device are still there to serve it; after
  // that the device gets a responder that touches no member of the script.
  ~NovatelOemvTest() override {
    // The result is ignored because a test may have stopped communication itself, as the one that
    // disconnects while logging does.
    std::ignore = m_board.StopCommunication();
    // The device's thread answers no more once the script that it calls goes.
    m_device.SetResponder([](QByteArray& input) {
      // Consumes the input without an answer, so late bytes do not pile up while the members are
      // being destroyed.
      input.clear();
      return QByteArray();
    });
    // The clock is shared by the whole process: left at 20, it would also run fast for the plain
    // TEST cases, which have no fixture.
    platform::Clock::SetSpeed(1);
  }

  /// The position after the log, which its receive tick tells from the one before; none when it gives none.
  std::optional<LatLngHt> PositionAfter(const QByteArray& log) {
    CRtkParameterContainer before;
    // Read before the log is sent. Read afterwards, it could already be the new log's tick, and
    // the wait below would then look for a change that has happened. Before the first position
    // there is no tick, and 0 stands in for it.
    std::ignore = m_board.GetParameter(RtkParameters::TimeStamp, before);
    const std::uint32_t lastTick = before.Get<std::uint32_t>() ? *before.Get<std::uint32_t>() : 0;
    m_device.Send(log);
    // A log that gives no usable position is expected to move the tick as well. That is why this
    // helper can tell a log that was read and refused from one that has not arrived yet.
    EXPECT_TRUE(AwaitParameter<std::uint32_t>(m_board, RtkParameters::TimeStamp,
                                              [&](std::uint32_t tick) { return tick != lastTick; }));
    CRtkParameterContainer value;
    if (m_board.GetParameter(RtkParameters::Position, value) != Error::Ok || !value.Get<CRtkPosition>()->IsValid()) {
      return std::nullopt;
    }
    return value.Get<CRtkPosition>()->GetLatLngHt();
  }

  // The position is in radians: pi/4 is 45 degrees north, -pi/8 is 22.5 degrees west, at 100 m.
  // The base test expects the same point in degrees in its FIX POSITION line.
  static CRtkInputData Base(int stationIndex) {
    CRtkInputData input;
    input.m_basePosition = {std::numbers::pi / 4, -std::numbers::pi / 8, 100.0};
    input.m_stationIndex = stationIndex;
    return input;
  }

  // The order of these members matters, as they are built from top to bottom and destroyed in
  // reverse. The driver needs the folder's path when it is built and keeps a pointer to the port,
  // and the script refers to the device. So the driver goes first, then the port, the script, the
  // device and the folder.
  QTemporaryDir m_folder;
  ::test::FakeDevice m_device{kPort};
  ScriptedBoard m_script{m_device};
  framework::CComProvider m_port;
  FolderedOemv m_board{m_folder.path()};
};

// The whole command sequence is compared, order included. The first four lines are common to the
// formats; the rest switch COM2 to the format, set the station's identifier and ask for its logs,
// observations at 1 s and station data at 10 s.
TEST_F(NovatelOemvTest, ABaseIsFixedAtItsMarkAndLogsItsFormatsCorrectionsOnTheDataPort) {
  // With a station index of -1 the QTR base is expected to send 29 as its identifier.
  CRtkInputData input = Base(-1);
  ASSERT_EQ(m_board.SetupBase(CorrectionFormat::Qtr, input), Error::Ok);
  const std::vector<QByteArray> expected{
      "UNDULATION USER 0.000000",
      "SBASCONTROL DISABLE AUTO",
      "FIX POSITION 45.00000000000 -22.50000000000 100.0000",
      "RTKDYNAMICS AUTO",
      "INTERFACEMODE COM2 NONE QTR OFF",
      "DGPSTXID QTR 29",
      "LOG COM2 QTROBS ONTIME 1.00 0.00",
      "LOG COM2 QTRGLOOBS ONTIME 1.00 0.00",
      "LOG COM2 QTRREF ONTIME 10.00 0.00",
      "LOG COM2 QTRDESC ONTIME 10.00 0.00",
  };
  EXPECT_EQ(m_script.Lines(), expected);
  EXPECT_EQ(m_board.GetBaseKind(), CNovatelOEMV::BaseKind::ThisReceiver);

  m_script.Clear();
  EXPECT_EQ(m_board.SetupBase(CorrectionFormat::Rtcm31Network, input), Error::NotSupported);
  EXPECT_EQ(m_script.Lines().size(), 4U) << "the format has no sequence after the common commands";

  m_script.Clear();
  // Leaves the base role, so that the refused set-up below starts from a board that is not acting
  // as a base.
  std::ignore = m_board.ResetToRover();
  // The line has to be spelled exactly as the driver formats it, 11 decimals for the angles and 4
  // for the height; otherwise the script would answer OK and the refusal would not be tested.
  m_script.Reply("FIX POSITION 45.00000000000 -22.50000000000 100.0000", "<ERROR:Invalid position\r\n");
  EXPECT_EQ(m_board.SetupBase(CorrectionFormat::Rtcm30, input), Error::CommandRefused);
  EXPECT_EQ(m_board.GetBaseKind(), CNovatelOEMV::BaseKind::None) << "a refused fix leaves no base";
  // The list also holds what ResetToRover sent, so just its end is compared. That the fix is the
  // last line shows that the driver sent nothing more after the refusal.
  EXPECT_EQ(m_script.Lines().back(), "FIX POSITION 45.00000000000 -22.50000000000 100.0000");
}

// Covers three states of the driver: no rover set up, a rover with a network mode, and a later
// set-up that is refused and must leave the earlier mode in force.
TEST_F(NovatelOemvTest, ARoverTakesItsNetworkModeAndOnlyThenForwardsCorrections) {
  CCorrectionDataBlock block;
  // 1000 bytes are more than one command carries, so the block has to be split: 700 + 300 further
  // below.
  block.m_count = 1000;
  block.m_data.fill(0x5A);
  // Sending without a configured rover reports Ok although nothing goes out, so the return value
  // alone does not tell a caller that the data reached the board.
  EXPECT_EQ(m_board.SendCorrectionData(block), Error::Ok);
  EXPECT_TRUE(m_script.BinaryCommands().empty()) << "no rover has been set up";

  CRtkInputData input = Base(12);
  input.m_networkMode = RoverNetworkMode::Vrs;
  // Set before SetupRover, because the level goes out as part of the set-up sequence: 1 appears
  // there as RTKQUALITYLEVEL NORMAL.
  m_board.SetRtkQualityLevel(1);
  ASSERT_EQ(m_board.SetupRover(CorrectionFormat::QtrPlus, input), Error::Ok);
  const std::vector<QByteArray> expected{
      "UNDULATION USER 0.000000",
      "SBASCONTROL DISABLE AUTO",
      "RTKQUALITYLEVEL NORMAL",
      "FIX NONE 0.000000",
      "RTKDYNAMICS AUTO",
      "RTKTIMEOUT 10",
      "INTERFACEMODE COM2 QTR GENERIC OFF",
      "RTKSOURCE QTR 12",
  };
  EXPECT_EQ(m_script.Lines(), expected);
  ASSERT_EQ(m_script.BinaryCommands().size(), 1U);
  EXPECT_EQ(m_script.BinaryCommands()[0].first, kRtkNetworkId);
  // The mode is the first 32-bit field, little-endian: VRS goes out as 5, and GetRtkNetworkMode
  // returns that same number.
  EXPECT_EQ(m_script.BinaryCommands()[0].second.first(4), QByteArray("\x05\0\0\0", 4));
  EXPECT_EQ(m_board.GetRtkNetworkMode(), 5);
  EXPECT_TRUE(m_board.IsRoverConfigured());

  m_script.Clear();
  EXPECT_EQ(m_board.SendCorrectionData(block), Error::Ok);
  const auto pieces = m_script.BinaryCommands();
  ASSERT_EQ(pieces.size(), 2U);
  for (const auto& [id, body] : pieces) EXPECT_EQ(id, kSendHexId);
  // A piece consists of 8 leading bytes, port and length as 32-bit numbers, and then the data. The
  // two make 700 + 300 = 1000 bytes, the whole block.
  EXPECT_EQ(pieces[0].second.size(), 8 + 700);
  EXPECT_EQ(pieces[1].second.size(), 8 + 300);
  // Little-endian, 2C 01 is 0x012C, which is 300: the last piece states its own length and not the
  // maximum.
  EXPECT_EQ(pieces[1].second.first(8), QByteArray("\x02\0\0\0\x2C\x01\0\0", 8)) << "COM2, 300 bytes";

  m_script.Clear();
  // A network mode that the driver refuses. The set-up must fail without a binary command, and the
  // mode from the earlier set-up, 5, has to remain.
  input.m_networkMode = RoverNetworkMode{7};
  EXPECT_EQ(m_board.SetupRover(CorrectionFormat::Rtcm30, input), Error::NotSupported);
  EXPECT_EQ(m_board.GetRtkNetworkMode(), 5);
  EXPECT_TRUE(m_script.BinaryCommands().empty());
}

// GLONASS is switched through its cut-off: 90 degrees hides all of its satellites, and the common
// cut-off shows them. The expected lines follow from that, both when flags are set and when they
// are read back.
TEST_F(NovatelOemvTest, SatelliteSystemsAndMasksFollowTheTrackingFlags) {
  // GLONASS without GPS is refused before anything is sent, so the receiver keeps its settings.
  EXPECT_EQ(m_board.SetSvTracking(CNovatelOEMV::kGlonassBit), Error::NotSupported);
  EXPECT_TRUE(m_script.Lines().empty());

  // GLONASS is not among the tracked systems at this point, so its cut-off goes out as 90 while
  // GPS and the RTK mask get the 10 degrees.
  ASSERT_EQ(m_board.SetElevationCutoff(10), Error::Ok);
  EXPECT_EQ(m_script.Lines(),
            (std::vector<QByteArray>{"ECUTOFF 10.000000", "GLOECUTOFF 90.000000", "RTKELEVMASK USER 10.000000"}));

  m_script.Clear();
  // Changing the tracked systems starts with asking the board for its present cut-off. The 15.0
  // answered here, not the 10 set above, has to come back in the three masks.
  m_script.Reply("LOG COM1 ECUTOFFA ONCE 0.00",
                 "<OK\r\n" + AsciiLog("ECUTOFFA,COM1,0,70.0,FINESTEERING,1500,1.000,00000000,0,4000;15.0"));
  ASSERT_EQ(m_board.SetSvTracking(CNovatelOEMV::kGpsBit | CNovatelOEMV::kGlonassBit | CNovatelOEMV::kSbasBit),
            Error::Ok);
  EXPECT_EQ(m_script.Lines(),
            (std::vector<QByteArray>{"LOG COM1 ECUTOFFA ONCE 0.00", "ECUTOFF 15.000000", "GLOECUTOFF 15.000000",
                                     "RTKELEVMASK USER 15.000000", "SBASCONTROL ENABLE AUTO"}));

  const QByteArray header = ",COM1,0,70.0,FINESTEERING,1500,1.000,00000000,0,4000;";
  // A cut-off that is no elevation is never written back as the receiver's mask.
  for (const char* damaged : {"nan", "inf", "1e9", "15.0x"}) {
    // From the second case on the query equals the last recorded line and would be folded into it.
    // Without this Clear the comparison below would hold even if no new query had been sent.
    m_script.Clear();
    m_script.Reply("LOG COM1 ECUTOFFA ONCE 0.00", "<OK\r\n" + AsciiLog("ECUTOFFA" + header + damaged));
    EXPECT_NE(m_board.SetSvTracking(CNovatelOEMV::kGpsBit), Error::Ok) << damaged;
    EXPECT_EQ(m_script.Lines(), std::vector<QByteArray>{"LOG COM1 ECUTOFFA ONCE 0.00"}) << damaged;
  }
  // Replies stay scripted until they are replaced, so the last damaged ECUTOFFA answer is still in
  // force. The mask is expected to come out all the same, from the GLONASS cut-off and the SBAS
  // control.
  m_script.Reply("LOG COM1 GLOECUTOFFA ONCE 0.00", "<OK\r\n" + AsciiLog("GLOECUTOFFA" + header + "90.0"));
  m_script.Reply("LOG COM1 SBASCONTROLA ONCE 0.00", "<OK\r\n" + AsciiLog("SBASCONTROLA" + header + "ENABLE,0,NONE,0"));
  unsigned mask = 0;
  ASSERT_EQ(m_board.GetSvTracking(mask), Error::Ok);
  EXPECT_EQ(mask, CNovatelOEMV::kGpsBit | CNovatelOEMV::kSbasBit) << "a GLONASS cut-off of 90 degrees tracks none";

  m_script.Clear();
  // The wanted state already exists when a satellite that is to be enabled was not locked out, so
  // this error has to count as success.
  m_script.Reply("UNLOCKOUT 38", "<ERROR:PRN not locked out\r\n");
  // GLONASS satellite 1 goes out as 38, that is 1 + 37, whereas the SBAS number 122 is sent
  // unchanged. Galileo is refused without a line, which is why the list below has two entries.
  EXPECT_EQ(m_board.EnableSv(rtkSvSystem::Glonass, 1), Error::Ok);
  EXPECT_EQ(m_board.DisableSv(rtkSvSystem::Sbas, 122), Error::Ok);
  EXPECT_EQ(m_board.EnableSv(rtkSvSystem::Galileo, 3), Error::NotSupported);
  EXPECT_EQ(m_script.Lines(), (std::vector<QByteArray>{"UNLOCKOUT 38", "LOCKOUT 122"}));
}

TEST_F(NovatelOemvTest, TheBoardIsIdentifiedByItsFirstComponentAndItsFirmwareDecidesTheNetworkFormat) {
  // No version log has been read yet, and without a known firmware the network format is not
  // offered.
  EXPECT_EQ(m_board.GetCompatibleCorrectionFormat(CorrectionFormat::Rtcm31Network), CorrectionFormat::Unset);
  m_script.Reply("LOG COM1 VERSIONA ONCE 0.00", "<OK\r\n" + VersionLog("3.800"));
  QString name;
  TechnologyModel model = TechnologyModel::None;
  int capabilities = 0;
  ASSERT_EQ(m_board.Identify(name, model, capabilities), Error::Ok);
  EXPECT_EQ(name, u"DAB07170029");
  EXPECT_EQ(model, TechnologyModel::NovatelOemv);

  // Pairs a wanted format with the one that the board should offer for it; Unset means that it has
  // none to offer.
  struct Case {
    CorrectionFormat wanted;
    CorrectionFormat compatible;
  };
  using enum CorrectionFormat;
  for (const auto [wanted, compatible] : {Case{Rtcm31Network, Rtcm31Network}, Case{Rtcm31, Rtcm31}, Case{QtrX, Unset},
                                          Case{Rtcm2Fkp, Unset}, Case{Velm, Unset}})
    EXPECT_EQ(m_board.GetCompatibleCorrectionFormat(wanted), compatible) << static_cast<int>(wanted);
  EXPECT_TRUE(m_board.IsCorrectionFormatUsable(Rtcm30, 3));
  EXPECT_FALSE(m_board.IsCorrectionFormatUsable(Rtcm30, 6));

  // The port comes from the header of the answer and not from its body, which lists 0 entries
  // here. It is counted from 0, so COM2 gives 1.
  m_script.Reply("LOG COM1 COMCONFIGA ONCE 0.00",
                 "<OK\r\n" + AsciiLog("COMCONFIGA,COM2,0,60.0,FINESTEERING,1500,2.000,00000000,0,4000;0"));
  int port = -1;
  ASSERT_EQ(m_board.GetConnectedPort(port), Error::Ok);
  EXPECT_EQ(port, 1) << "the log came out of COM2";

  // The same query now gives a firmware before 3.800. Reading the receiver info again has to
  // replace the remembered version, so the network format that was offered above is withdrawn.
  m_script.Reply("LOG COM1 VERSIONA ONCE 0.00", "<OK\r\n" + VersionLog("3.700.9"));
  CRtkReceiverInfo info;
  ASSERT_EQ(m_board.GetReceiverInfo(info), Error::Ok);
  EXPECT_EQ(info.m_firmware, u"3.700.9");
  EXPECT_TRUE(info.m_filled) << "a board that names its serial number and firmware has filled the record";
  EXPECT_EQ(m_board.GetCompatibleCorrectionFormat(Rtcm31Network), Unset);
  EXPECT_FALSE(m_board.IsCorrectionFormatUsable(Rtcm30, 5));
}

/// A position log of a board set up to give ellipsoidal heights, whose undulation is then 0.
QByteArray Bestpos(const QByteArray& type, const QByteArray& position, const QByteArray& undulation = "0.000") {
  // Several tests count on the fixed fields: deviations of 0.030, 0.040 and 0.120 m, a correction
  // age of 1.5 s, and 14 satellites tracked of which 12 are in the solution.
  return AsciiLog("BESTPOSA,COM1,0,60.0,FINESTEERING,1500,2.000,00000000,0,4000;SOL_COMPUTED," + type + "," + position +
                  "," + undulation + ",WGS84,0.030,0.040,0.120,\"12\",1.500,0.000,14,12,12,12");
}

// A board that lost its set-up, or never had it, gives heights above its own geoid: the position is the
// ellipsoid's all the same, where it was taken as the log's height, tens of metres off.
TEST_F(NovatelOemvTest, APositionLogsHeightAboveItsGeoidIsMadeTheEllipsoids) {
  // In the binary body, latitude, longitude and height are doubles at bytes 8, 16 and 24, and the
  // undulation is a float at byte 32. The next two lines overwrite the height and the undulation.
  QByteArray binary = BestposBody(50);
  qToLittleEndian(498.5, binary.data() + 24);
  qToLittleEndian(46.9F, binary.data() + 32);
  // The expected height is the log's height plus its undulation: -1.65 + 46.9 = 45.25 in the
  // second case, 498.5 + 46.9 = 545.4 in the binary one. An empty undulation counts as 0.
  const std::pair<QByteArray, double> cases[] = {
      {Bestpos("SINGLE", "51.5,-0.125,45.25"), 45.25},
      {Bestpos("SINGLE", "51.5,-0.125,-1.65", "46.900"), 45.25},
      {Bestpos("SINGLE", "51.5,-0.125,45.25", ""), 45.25},
      {BuildOemvBinaryCommand(COemvBestpos::kId, binary), 498.5 + 46.9F},
  };
  for (const auto& [log, expected] : cases) {
    const std::optional<LatLngHt> position = PositionAfter(log);
    ASSERT_TRUE(position) << log.toStdString();
    EXPECT_NEAR(position->height, expected, 1e-6) << log.toStdString();
  }
}

// Follows one driver through a fixed solution, an impossible position, a network rover and a
// reset. The order matters: the base position has to be missing before the station's log and again
// after the reset, and the network mode changes the kind of the same log.
TEST_F(NovatelOemvTest, StreamedPositionsGiveTheSolutionAndItsPrecision) {
  m_device.Send(Bestpos("NARROW_INT", "51.5,-0.125,45.25"));
  ASSERT_TRUE(AwaitParameter<int>(m_board, RtkParameters::SolutionType, [](int kind) { return kind == 5; }));
  CRtkParameterContainer value;
  ASSERT_EQ(m_board.GetParameter(RtkParameters::Position, value), Error::Ok);
  ASSERT_TRUE(value.Get<CRtkPosition>());
  EXPECT_NEAR(value.Get<CRtkPosition>()->GetLatLngHt().latitude, 51.5 * std::numbers::pi / 180, 1e-12);
  EXPECT_DOUBLE_EQ(value.Get<CRtkPosition>()->GetLatLngHt().height, 45.25);
  ASSERT_EQ(m_board.GetParameter(RtkParameters::HorizontalPrecision, value), Error::Ok);
  // The two horizontal deviations are combined as the root of the sum of their squares: sqrt(0.03²
  // + 0.04²) = 0.05.
  EXPECT_NEAR(*value.Get<double>(), 0.05, 1e-9);
  ASSERT_EQ(m_board.GetParameter(RtkParameters::SatellitesUsed, value), Error::Ok);
  EXPECT_EQ(*value.Get<int>(), 12);
  ASSERT_EQ(m_board.GetParameter(RtkParameters::ReceiverMode, value), Error::Ok);
  EXPECT_EQ(*value.Get<int>(), 2);
  EXPECT_FALSE(m_board.IsPositionStale());
  EXPECT_EQ(m_board.GetParameter(RtkParameters::BasePosition, value), Error::Failed) << "no reference station yet";

  // A height of -1000 km passes as a number but cannot be a position. The solution type still
  // changes to 2, which tells the test that the log has been read before it looks at the position.
  m_device.Send(Bestpos("SINGLE", "0.0,0.0,-1000000.0"));
  ASSERT_TRUE(AwaitParameter<int>(m_board, RtkParameters::SolutionType, [](int kind) { return kind == 2; }));
  EXPECT_FALSE(m_board.GetParameter(RtkParameters::Position, value) == Error::Ok &&
               value.Get<CRtkPosition>()->IsValid())
      << "inside the earth";

  // In VRS mode the kinds change: the NARROW_INT log that gave kind 5 above gives 9 further below.
  CRtkInputData input = Base(-1);
  input.m_networkMode = RoverNetworkMode::Vrs;
  ASSERT_EQ(m_board.SetupRover(CorrectionFormat::Rtcm30, input), Error::Ok);
  // The station's coordinates are geocentric and in metres. This point lies about 6360 km from the
  // earth's centre, so it passes as a place on the surface.
  m_device.Send(
      AsciiLog("REFSTATIONA,COM1,0,60.0,FINESTEERING,1500,2.000,00000000,0,4000;00000000,4069000.0,"
               "-10000.0,4888000.0,0,RTCMV3,\"7\""));
  ASSERT_TRUE(AwaitParameter<int>(m_board, RtkParameters::BaseType, [](int kind) { return kind == 2; }))
      << "a station heard in VRS mode";
  ASSERT_EQ(m_board.GetParameter(RtkParameters::BasePosition, value), Error::Ok);
  EXPECT_DOUBLE_EQ(value.Get<CRtkPosition>()->GetXYZ().x, 4069000.0);
  m_device.Send(Bestpos("NARROW_INT", "51.5,-0.125,45.25"));
  EXPECT_TRUE(AwaitParameter<int>(m_board, RtkParameters::SolutionType, [](int kind) { return kind == 9; }))
      << "a fixed network solution";

  // Forgets the station that was heard, so a base from before a reset cannot be taken for a
  // current one.
  m_board.ResetCachedData();
  EXPECT_EQ(m_board.GetParameter(RtkParameters::BasePosition, value), Error::Failed);
}

// Station logs carry no tick of their own that the test could wait for, so a sound position log
// rides behind each of them and its tick shows that both have been read.
TEST_F(NovatelOemvTest, AReferenceStationOffTheEarthOrWithControlCharactersInItsNameIsNoBase) {
  CRtkInputData input = Base(-1);
  ASSERT_EQ(m_board.SetupRover(CorrectionFormat::Rtcm30, input), Error::Ok);
  // A position log after the station's tells, by its receive tick, that the station's log has been read.
  const auto baseAfter = [&](const QByteArray& station) {
    CRtkParameterContainer before;
    std::ignore = m_board.GetParameter(RtkParameters::TimeStamp, before);
    const std::uint32_t lastTick = before.Get<std::uint32_t>() ? *before.Get<std::uint32_t>() : 0;
    // Sent as one block, the station's log in front: once the position's tick has changed, the
    // station's log has been dealt with too.
    m_device.Send(station + Bestpos("NARROW_INT", "51.5,-0.125,45.25"));
    EXPECT_TRUE(AwaitParameter<std::uint32_t>(m_board, RtkParameters::TimeStamp,
                                              [&](std::uint32_t tick) { return tick != lastTick; }));
    CRtkParameterContainer value;
    if (m_board.GetParameter(RtkParameters::BasePosition, value) != Error::Ok) return std::optional<Vector3>();
    return std::optional(value.Get<CRtkPosition>()->GetXYZ());
  };
  // Builds a station log from the raw text of its three coordinates and its name, so that damaged
  // values can be written in as they would arrive.
  const auto station = [](const char* position, const char* name) {
    return AsciiLog(QByteArray("REFSTATIONA,COM1,0,60.0,FINESTEERING,1500,2.000,00000000,0,4000;00000000,") + position +
                    ",0,RTCMV3,\"" + name + "\"");
  };
  for (const QByteArray& damaged :
       {station("2e7,0.0,0.0", "7"), station("0.0,0.0,0.0", "7"), station("4069000.0,-10000.0,nan", "7"),
        station("1e300,-10000.0,4888000.0", "7"), station("4169000.0,-10000.0,4988000.0", "7"),
        station("4069000.0,-10000.0,4888000.0", "7\x1b[2J"), station("4069000.0,-10000.0,4888000.0", "7\r")}) {
    // Without this, a station that was wrongly accepted in one case would still be remembered in
    // the next. The fifth case is about 6500 km from the earth's centre, some 140 km farther out
    // than the sound one: plausible numbers, but no place on the ground.
    m_board.ResetCachedData();
    EXPECT_FALSE(baseAfter(damaged)) << damaged.toStdString();
  }
  // The sound log at the end shows that the refusals came from the damage and not from the way the
  // test sends its logs.
  const std::optional<Vector3> heard = baseAfter(station("4069000.0,-10000.0,4888000.0", "7"));
  ASSERT_TRUE(heard);
  EXPECT_DOUBLE_EQ(heard->z, 4888000.0);
}

TEST_F(NovatelOemvTest, APositionLogWithACoordinateThatIsNoNumberOrOutOfRangeGivesNoPosition) {
  // Builds the same kind of log in binary, where NaN and infinity arrive as bit patterns and no
  // text parser stands in the way.
  const auto binary = [](double latitude, double longitude, double height) {
    QByteArray body = BestposBody(50);
    const std::array coordinates{latitude, longitude, height};
    for (std::size_t index = 0; index < coordinates.size(); ++index) {
      // The three doubles lie one behind the other from byte 8: latitude at 8, longitude at 16,
      // height at 24.
      qToLittleEndian(coordinates[index], body.data() + 8 + index * sizeof(double));
    }
    return BuildOemvBinaryCommand(COemvBestpos::kId, body);
  };
  // The limits themselves are valid: 90 and -180 here and -90 and 180 in the binary log below have
  // to give positions, while 91 and 180.5 must not.
  const QByteArray whole = Bestpos("NARROW_INT", "90.0,-180.0,0.0");
  const std::optional<LatLngHt> pole = PositionAfter(whole);
  ASSERT_TRUE(pole);
  EXPECT_DOUBLE_EQ(pole->latitude, std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(pole->longitude, -std::numbers::pi);
  ASSERT_TRUE(PositionAfter(binary(-90, 180, 0)));

  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  for (const QByteArray& damaged :
       {Bestpos("NARROW_INT", "nan,-0.125,45.25"), Bestpos("NARROW_INT", "51.5,inf,45.25"),
        Bestpos("NARROW_INT", "91.0,-0.125,45.25"), Bestpos("NARROW_INT", "51.5,180.5,45.25"),
        Bestpos("NARROW_INT", "1e308,-0.125,45.25"), Bestpos("NARROW_INT", "51.5,-0.125,1e308"),
        Bestpos("NARROW_INT", "51.5x,-0.125,45.25"), Bestpos("NARROW_INT", "51.5,-0.125,nan"),
        Bestpos("NARROW_INT", "51.5,-0.125,"), binary(kNan, -0.125, 45.25), binary(51.5, kInfinity, 45.25),
        binary(91, -0.125, 45.25), binary(51.5, -0.125, 1e308), binary(51.5, -0.125, -kInfinity)}) {
    EXPECT_FALSE(PositionAfter(damaged)) << damaged.toStdString();
    // A sound position between the damaged ones gives the next case something to lose. Without it,
    // a position that was lost once would make the cases after it pass unseen.
    ASSERT_TRUE(PositionAfter(whole));
  }

  // An undulation that is no number, or no geoid's, would leave the log's height above the geoid taken for the
  // ellipsoid's, or put the point kilometres up: the position is none. An empty one is 0, as the set-up makes it.
  QByteArray noGeoid = BestposBody(50);
  constexpr qsizetype kUndulationAt = 32;
  qToLittleEndian(std::numeric_limits<float>::quiet_NaN(), noGeoid.data() + kUndulationAt);
  QByteArray farGeoid = BestposBody(50);
  qToLittleEndian(50000.0F, farGeoid.data() + kUndulationAt);
  for (const QByteArray& damaged :
       {Bestpos("NARROW_INT", "51.5,-0.125,45.25", "-17.0x"), Bestpos("NARROW_INT", "51.5,-0.125,45.25", "nan"),
        Bestpos("NARROW_INT", "51.5,-0.125,45.25", "50000.0"), Bestpos("NARROW_INT", "51.5,-0.125,45.25", "-1200.0"),
        BuildOemvBinaryCommand(COemvBestpos::kId, noGeoid), BuildOemvBinaryCommand(COemvBestpos::kId, farGeoid)}) {
    EXPECT_FALSE(PositionAfter(damaged)) << damaged.toHex().toStdString();
    ASSERT_TRUE(PositionAfter(whole));
  }
  // The lowest undulation that has to be accepted: 152.25 - 107.0 = 45.25 m. The refused -1200 and
  // 50000 lie far outside what a geoid reaches.
  const std::optional<LatLngHt> deepest = PositionAfter(Bestpos("NARROW_INT", "51.5,-0.125,152.25", "-107.0"));
  ASSERT_TRUE(deepest) << "the geoid's deepest, south of India";
  EXPECT_NEAR(deepest->height, 45.25, 1e-9);

  // A solution of more satellites than the board tracks, which passed every count of satellites that a survey asks.
  QByteArray moreUsedThanTracked = BestposBody(50);
  constexpr qsizetype kSatellitesInSolutionAt = 65;
  // 255 is the largest count that the byte can hold. The text log beside it is the narrow case: 15
  // satellites used of 14 tracked.
  moreUsedThanTracked[kSatellitesInSolutionAt] = static_cast<char>(255);
  for (const QByteArray& damaged :
       {BuildOemvBinaryCommand(COemvBestpos::kId, moreUsedThanTracked),
        AsciiLog("BESTPOSA,COM1,0,60.0,FINESTEERING,1500,2.000,00000000,0,4000;SOL_COMPUTED,NARROW_INT,51.5,-0.125,"
                 "45.25,0.000,WGS84,0.030,0.040,0.120,\"12\",1.500,0.000,14,15,12,12")}) {
    EXPECT_FALSE(PositionAfter(damaged)) << damaged.toHex().toStdString();
    ASSERT_TRUE(PositionAfter(whole));
  }

  // The position stands, but its precision is unknown. The sign has to be checked before the
  // deviations are combined: squared, -0.040 would give the same 0.05 as a sound log.
  ASSERT_TRUE(PositionAfter(
      AsciiLog("BESTPOSA,COM1,0,60.0,FINESTEERING,1500,2.000,00000000,0,4000;SOL_COMPUTED,NARROW_INT,51.5,-0.125,45.25,"
               "-17.0,WGS84,0.030,-0.040,0.120,\"12\",1.500,0.000,14,12,12,12")));
  CRtkParameterContainer value;
  ASSERT_EQ(m_board.GetParameter(RtkParameters::HorizontalPrecision, value), Error::Ok);
  EXPECT_EQ(*value.Get<double>(), kUnset) << "a negative deviation";

  // A finite number is not enough either. The height deviation has to be plausible to count as a
  // precision, and the position is kept without it.
  ASSERT_TRUE(PositionAfter(
      AsciiLog("BESTPOSA,COM1,0,60.0,FINESTEERING,1500,2.000,00000000,0,4000;SOL_COMPUTED,NARROW_INT,51.5,-0.125,45.25,"
               "-17.0,WGS84,0.030,0.040,1e308,\"12\",1.500,0.000,14,12,12,12")));
  ASSERT_EQ(m_board.GetParameter(RtkParameters::VerticalPrecision, value), Error::Ok);
  EXPECT_EQ(*value.Get<double>(), kUnset) << "a height deviation of 1e308 m";
}

// A dilution of 0 or below, which would pass any limit that a survey sets for it, is none.
TEST_F(NovatelOemvTest, ADilutionOfPrecisionOfNoneIsNoValue) {
  // The wanted PDOP is the second field; the others stay sound, so that the PDOP alone decides how
  // the log is read.
  const auto dops = [](const QByteArray& pdop) {
    return AsciiLog("RTKDOPA,COM1,0,60.0,FINESTEERING,1500,2.000,00000000,0,4000;2.5," + pdop +
                    ",1.2,1.9,1.0,10.0,2,3,40");
  };
  // The dilutions here come in the RTK log, so the solution is made an RTK one first. The test of
  // shortened binary logs pairs PSRDOP with an autonomous solution in the same way.
  m_device.Send(Bestpos("NARROW_INT", "51.5,-0.125,45.25"));
  for (const char* pdop : {"-1.5", "0.0"}) {
    // A good value is set before each bad one: the wait for kUnset then sees a change and not what
    // the previous case left behind.
    m_device.Send(dops("2.0"));
    ASSERT_TRUE(AwaitParameter<double>(m_board, RtkParameters::Pdop, [](double value) { return value == 2.0; }));
    m_device.Send(dops(pdop));
    EXPECT_TRUE(AwaitParameter<double>(m_board, RtkParameters::Pdop, [](double value) { return value == kUnset; }))
        << pdop;
  }
}

TEST_F(NovatelOemvTest, EveryPositionTypeGivesItsSolutionKindAndReceiverMode) {
  // One row holds a position type, its kind without and with a network, and the receiver mode.
  // Type 33 lies between the float types 32 and 34 but is expected as autonomous with mode 3, so
  // the types cannot be handled as one range.
  struct Case {
    std::uint32_t positionType;
    int kind;
    int networkKind;
    int mode;
  };
  // Kinds: 1 no position, 2 autonomous, 4 float, 5 fixed, 8 and 9 the same from a network, 13 SBAS.
  // Modes: 1 a fixed position, 2 RTK, 3 anything else.
  constexpr std::array kCases{Case{0, 1, 1, 3},    Case{1, 2, 2, 1},  Case{16, 2, 2, 3}, Case{17, 2, 2, 3},
                              Case{18, 13, 13, 3}, Case{32, 4, 8, 2}, Case{34, 4, 8, 2}, Case{55, 4, 8, 2},
                              Case{48, 5, 9, 2},   Case{50, 5, 9, 2}, Case{56, 5, 9, 2}, Case{33, 2, 2, 3}};
  // The plain pass has to come first: setting up the network rover changes the kinds of the later
  // logs, and nothing in this test takes it back.
  for (const bool network : {false, true}) {
    if (network) {
      CRtkInputData input = Base(-1);
      input.m_networkMode = RoverNetworkMode::Vrs;
      ASSERT_EQ(m_board.SetupRover(CorrectionFormat::Rtcm30, input), Error::Ok);
    }
    for (const auto [positionType, kind, networkKind, mode] : kCases) {
      CRtkParameterContainer before;
      std::ignore = m_board.GetParameter(RtkParameters::TimeStamp, before);
      const std::uint32_t lastTick = before.Get<std::uint32_t>() ? *before.Get<std::uint32_t>() : 0;
      m_device.Send(BuildOemvBinaryCommand(COemvBestpos::kId, BestposBody(positionType)));
      // The receive tick tells this position from the one before it.
      ASSERT_TRUE(AwaitParameter<std::uint32_t>(m_board, RtkParameters::TimeStamp, [&](std::uint32_t tick) {
        return tick != lastTick;
      })) << positionType;
      CRtkParameterContainer value;
      // Asserted rather than awaited: once the tick has changed, kind and mode have to belong to
      // the same log as the tick.
      ASSERT_EQ(m_board.GetParameter(RtkParameters::SolutionType, value), Error::Ok);
      EXPECT_EQ(*value.Get<int>(), network ? networkKind : kind) << positionType << (network ? " from a network" : "");
      ASSERT_EQ(m_board.GetParameter(RtkParameters::ReceiverMode, value), Error::Ok);
      EXPECT_EQ(*value.Get<int>(), mode) << positionType;
    }
  }
  CRtkParameterContainer value;
  ASSERT_EQ(m_board.GetParameter(RtkParameters::VerticalPrecision, value), Error::Ok);
  EXPECT_NEAR(*value.Get<double>(), 0.12, 1e-6) << "the binary log's precisions";
  ASSERT_EQ(m_board.GetParameter(RtkParameters::CorrectionAge, value), Error::Ok);
  EXPECT_DOUBLE_EQ(*value.Get<double>(), 1.5);
}

// A binary log whose length damage made larger takes in the logs behind it before its CRC fails: they are looked
// for again behind its start, where they were thrown away with it and the position they held never came.
TEST_F(NovatelOemvTest, ALogWhoseLengthGrewLeavesTheLogsBehindIt) {
  // Place of the body's length in the binary header. Just its low byte is raised, so the length
  // plus 40 has to stay below 256 for the sum not to wrap.
  constexpr qsizetype kMessageLengthAt = 8;
  // The grown log is an autonomous one, which would give kind 2. A kind of 5 can therefore come
  // only from the log behind it.
  constexpr std::uint32_t kSingle = 16;
  for (const bool behindIsBinary : {false, true}) {
    SCOPED_TRACE(behindIsBinary ? "a binary log behind" : "a text log behind");
    QByteArray grown = BuildOemvBinaryCommand(COemvBestpos::kId, BestposBody(kSingle));
    grown[kMessageLengthAt] = static_cast<char>(grown[kMessageLengthAt] + 40);
    const QByteArray behind = behindIsBinary ? BuildOemvBinaryCommand(COemvBestpos::kId, BestposBody(50))
                                             : Bestpos("NARROW_INT", "51.5,-0.125,45.25");
    // Sent in one piece, so that the 40 bytes too many are taken from the start of the log behind.
    m_device.Send(grown + behind);
    EXPECT_TRUE(AwaitParameter<int>(m_board, RtkParameters::SolutionType, [](int kind) { return kind == 5; }));
    // Brings the kind back to 2. Otherwise the second pass would find the 5 of the first one and
    // succeed without reading its own logs.
    m_device.Send(Bestpos("SINGLE", "51.5,-0.125,45.25"));
    ASSERT_TRUE(AwaitParameter<int>(m_board, RtkParameters::SolutionType, [](int kind) { return kind == 2; }));
  }
}

// A binary log whose length stops short of its fields, with a CRC that holds over what it says, is cut short: the
// fields it lacks are not read from its CRC, which gave a position 133 satellites in its solution, or a dilution log
// a satellite that no board named.
TEST_F(NovatelOemvTest, ABinaryLogShorterThanItsFieldsIsNotReadFromItsCrc) {
  constexpr qsizetype kSatelliteCounts = 4;
  const QByteArray whole = BuildOemvBinaryCommand(COemvBestpos::kId, BestposBody(50));
  // The builder computes length and CRC over the shortened body, so the message is sound in itself
  // and can be refused only because fields are missing.
  const QByteArray cut = BuildOemvBinaryCommand(COemvBestpos::kId, BestposBody(50).chopped(kSatelliteCounts));
  ASSERT_TRUE(PositionAfter(whole));
  EXPECT_FALSE(PositionAfter(cut)) << "a position log without its satellite counts";

  // Dilutions 2.5, 2.0, 1.2, 1.9, 1.0, a cut-off of 10° and three satellites, of which only two came, to an
  // autonomous solution.
  constexpr std::uint32_t kSingle = 16;
  ASSERT_TRUE(PositionAfter(BuildOemvBinaryCommand(COemvBestpos::kId, BestposBody(kSingle))));
  // Six floats and the count are followed by room for three satellites, 24 + 4 + 12 = 40 bytes.
  // The first log carries the third one, 0x28 = 40; the second is 4 bytes short and must take the
  // PDOP of 2.0 away again.
  QByteArray dops;
  for (const float value : {2.5F, 2.0F, 1.2F, 1.9F, 1.0F, 10.0F}) Append(dops, value);
  Append<std::uint32_t>(dops, 3);
  for (const std::uint32_t satellite : {2U, 3U}) Append(dops, satellite);
  m_device.Send(BuildOemvBinaryCommand(COemvPsrdop::kPsrdopId, dops + QByteArray("\x28\0\0\0", 4)));
  ASSERT_TRUE(AwaitParameter<double>(m_board, RtkParameters::Pdop, [](double pdop) { return pdop == 2.0; }));
  m_device.Send(BuildOemvBinaryCommand(COemvPsrdop::kPsrdopId, dops));
  EXPECT_TRUE(AwaitParameter<double>(m_board, RtkParameters::Pdop, [](double pdop) { return pdop == kUnset; }))
      << "a dilution log short of a satellite it counts";
}

// A text log whose week or seconds of the week are no such number gives the epoch no time, where a week of 70000 was
// taken as week 4464, and seconds of "nan" or 1e30 as the week's start.
TEST_F(NovatelOemvTest, ALogHeaderWithoutATimeOfTheWeekGivesNoTime) {
  // Week and seconds are passed as text, so that numbers out of range and text that is no number
  // can stand in the header of an otherwise sound log.
  const auto positionAt = [](const QByteArray& week, const QByteArray& seconds) {
    return AsciiLog("BESTPOSA,COM1,0,60.0,FINESTEERING," + week + "," + seconds +
                    ",00000000,0,4000;SOL_COMPUTED,NARROW_INT,51.5,-0.125,45.25,0.000,WGS84,0.030,0.040,0.120,\"12\","
                    "1.500,0.000,14,12,12,12");
  };
  const auto time = [&] {
    CRtkParameterContainer value;
    return m_board.GetParameter(RtkParameters::GpsTime, value) == Error::Ok ? std::optional(*value.Get<CGpsTime>())
                                                                            : std::nullopt;
  };
  ASSERT_TRUE(PositionAfter(positionAt("2100", "345600.500")));
  ASSERT_TRUE(time());
  EXPECT_EQ(time()->GetWeek(), 2100);
  // The fraction is cut off, not rounded up: 345600.500 gives 345600.
  EXPECT_EQ(time()->GetSeconds(), 345600U);
  // 604800 is the number of seconds in a week and so the first value that is too large; the last
  // valid whole second is 604799. A week of 70000 does not fit into 16 bits, where it would become
  // 70000 - 65536 = 4464.
  for (const auto& [week, seconds] : std::initializer_list<std::pair<QByteArray, QByteArray>>{{"70000", "2.000"},
                                                                                              {"-1", "2.000"},
                                                                                              {"15x0", "2.000"},
                                                                                              {"2100", "nan"},
                                                                                              {"2100", "1e30"},
                                                                                              {"2100", "-5.000"},
                                                                                              {"2100", "604800.000"},
                                                                                              {"2100", ""}}) {
    // The position has to survive: a damaged time makes the epoch undated but not useless.
    ASSERT_TRUE(PositionAfter(positionAt(week, seconds)));
    // The text after the check is evaluated only when the check fails, and then there is a time to
    // dereference.
    EXPECT_FALSE(time()) << week.toStdString() << " " << seconds.toStdString() << ": week " << time()->GetWeek() << ", "
                         << time()->GetSeconds() << " s";
    // A sound time in between, so that the next case has to remove one and does not just find it
    // missing.
    ASSERT_TRUE(PositionAfter(positionAt("2100", "345600.500")));
    ASSERT_TRUE(time());
  }
}

// Satellites in view come from the GSV sentences, which of them are used from the dilution log,
// and the link's quality from two port logs. The driver has to join the three sources.
TEST_F(NovatelOemvTest, DopsSatellitesAndTheDataLinkComeFromTheirOwnLogs) {
  const QByteArray header = ",COM1,0,60.0,FINESTEERING,1500,2.500,00000000,0,4000;";
  m_device.Send(AsciiLog("PSRDOPA" + header + "2.5,2.0,1.2,1.9,1.0,10.0,2,3,40"));
  // Satellite 3 is also named in the dilution log and so counts as used; satellite 7 is not, and
  // its empty signal field has to read as 0.
  m_device.Send(Nmea("GPGSV,2,1,03,03,45,090,40,07,10,180,"));
  m_device.Send(Nmea("GLGSV,2,2,03,67,80,270,35"));
  ASSERT_TRUE(AwaitParameter<int>(m_board, RtkParameters::SatellitesTracked, [](int count) { return count > 0; }));
  CRtkParameterContainer value;
  ASSERT_EQ(m_board.GetParameter(RtkParameters::SatellitesTracked, value), Error::Ok);
  EXPECT_EQ(*value.Get<int>(), 2) << "GLONASS is not tracked";
  ASSERT_EQ(m_board.GetParameter(RtkParameters::Satellites, value), Error::Ok);
  const CRtkSvOutputData& list = *value.Get<CRtkSvOutputData>();
  EXPECT_EQ(list.m_error, Error::Ok);
  ASSERT_EQ(list.m_satellites.size(), 2U);
  EXPECT_EQ(list.m_satellites[0].m_number, 3);
  EXPECT_TRUE(list.m_satellites[0].m_used);
  EXPECT_NEAR(list.m_satellites[0].m_direction, 0, 1e-12) << "an azimuth of 90 degrees points east";
  // The zenith distance is 90 degrees less the elevation: 90 - 45 = 45 degrees, pi/4.
  EXPECT_NEAR(list.m_satellites[0].m_zenithDistance, std::numbers::pi / 4, 1e-12);
  EXPECT_FALSE(list.m_satellites[1].m_used);
  EXPECT_EQ(list.m_satellites[1].m_signal, 0) << "a satellite without a signal";
  ASSERT_EQ(m_board.GetParameter(RtkParameters::Vdop, value), Error::Ok);
  // The logs carry no VDOP, so it is derived from PDOP and HDOP: sqrt(2.0² - 1.2²) = sqrt(2.56) =
  // 1.6.
  EXPECT_NEAR(*value.Get<double>(), 1.6, 1e-9);
  ASSERT_EQ(m_board.GetParameter(RtkParameters::GpsTime, value), Error::Ok);
  EXPECT_EQ(value.Get<CGpsTime>()->GetWeek(), 1500);
  EXPECT_EQ(value.Get<CGpsTime>()->GetSeconds(), 2U);

  // The data port's characters received grow by 1000, its parity errors by 10.
  const QByteArray ports = AsciiLog("PORTSTATSA" + header + "2,COM1,5,5,5,0,0,0,0,0,0,COM2,1000,0,0,0,0,0,20,0,0");
  // Counters are totals, so one log alone gives no quality. From this log to the next, 1000
  // characters and 10 parity errors are added, and (1000 - 10) / 1000 gives 99 percent.
  m_device.Send(ports);
  m_device.Send(AsciiLog("PORTSTATSA" + header + "1,COM2,2000,0,0,0,0,0,30,0,0"));
  ASSERT_TRUE(AwaitParameter<int>(m_board, RtkParameters::LinkQuality, [](int quality) { return quality == 99; }));
  ASSERT_EQ(m_board.GetParameter(RtkParameters::ReceivingCorrections, value), Error::Ok);
  EXPECT_TRUE(*value.Get<bool>());
  m_device.Send(AsciiLog("PORTSTATSA" + header + "1,COM1,9,9,9,0,0,0,0,0,0"));
  EXPECT_TRUE(AwaitParameter<int>(m_board, RtkParameters::LinkQuality, [](int quality) { return quality == 0; }))
      << "the data port is missing";

  // Whole percents stay whole, although their quotients fall just short of them in binary.
  for (const auto& [parityErrors, percent] :
       std::initializer_list<std::pair<int, int>>{{430, 57}, {420, 58}, {710, 29}}) {
    // The log of zeros gives the interval a known start. With 430 errors the share is 570 / 1000 =
    // 0.57, and 0.57 * 100 is slightly less than 57 as a double: cutting off its fraction would
    // give 56.
    m_device.Send(AsciiLog("PORTSTATSA" + header + "1,COM2,0,0,0,0,0,0,0,0,0"));
    m_device.Send(
        AsciiLog("PORTSTATSA" + header + "1,COM2,1000,0,0,0,0,0," + QByteArray::number(parityErrors) + ",0,0"));
    EXPECT_TRUE(
        AwaitParameter<int>(m_board, RtkParameters::LinkQuality, [&](int quality) { return quality == percent; }))
        << parityErrors << " parity errors in 1000 characters";
  }
}

// A dilution log that is refused as damaged leaves no list of the satellites the solution used: how many it used is
// then unknown, where the satellites in view were counted as none used.
TEST_F(NovatelOemvTest, ADamagedDilutionLogLeavesTheCountOfSatellitesUsedUnknown) {
  const QByteArray header = ",COM1,0,60.0,FINESTEERING,1500,2.500,00000000,0,4000;";
  // Returns -2 while there is no list at all, to keep that apart from -1, which the list itself
  // gives for an unknown count.
  const auto used = [&] {
    CRtkParameterContainer value;
    if (m_board.GetParameter(RtkParameters::Satellites, value) != Error::Ok) return -2;
    return value.Get<CRtkSvOutputData>()->m_satellitesUsed;
  };
  m_device.Send(Nmea("GPGSV,1,1,02,03,45,090,40,07,10,180,35"));
  m_device.Send(AsciiLog("PSRDOPA" + header + "2.5,2.0,1.2,1.9,1.0,10.0,2,3,7"));
  ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return used() == 2; }));
  // Announces eight satellites but names two, so the log has to be refused as a whole; the count
  // of 2 from the log before must not live on.
  m_device.Send(AsciiLog("PSRDOPA" + header + "2.5,2.0,1.2,1.9,1.0,10.0,8,3,7"));
  EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return used() == -1; })) << used();
}

// The quality is a share, 0 to 1, of the characters that came between two logs: counters that began again from 0, as
// a restarted port's do, counted round the long way, and damaged counters read as 0, gave a quality of -100 % or of
// four hundred million per cent below nothing, or corrections received where none came.
TEST_F(NovatelOemvTest, TheDataLinkQualityIsAShareOfWhatCameHoweverTheCountersWent) {
  const QByteArray header = ",COM1,0,60.0,FINESTEERING,1500,2.500,00000000,0,4000;";
  // One entry for COM2, with the received characters and the parity errors as text, so that
  // damaged and oversized counters can be written too.
  const auto ports = [&](const QByteArray& received, const QByteArray& parityErrors) {
    return AsciiLog("PORTSTATSA" + header + "1,COM2," + received + ",0,0,0,0,0," + parityErrors + ",0,0");
  };
  // Waited for in real time, however slowly the machine takes the logs in.
  const auto awaitQuality = [&](int percent) {
    return ::test::Surveyor::WaitUntil(
        [&] {
          CRtkParameterContainer value;
          return m_board.GetParameter(RtkParameters::LinkQuality, value) == Error::Ok && value.Get<int>() &&
                 *value.Get<int>() == percent;
        },
        30s);
  };
  struct Interval {
    const char* what;
    std::vector<QByteArray> logs;  // after a log of 0 characters and 0 parity errors
    int percent;
    bool receiving;
  };
  // Counters that fall are counted from 0: 2000 to 1000 characters means 1000 new ones, and 100
  // errors leave 90 percent. In the refused cases the log of zeros stays the start, which gives
  // 90; had the damaged log with 500 characters been used, 500 and 100 would have given 80.
  const Interval intervals[] = {
      {"more parity errors than characters", {ports("1000", "2000")}, 0, false},
      {"the characters began again", {ports("2000", "0"), ports("1000", "100")}, 90, true},
      {"the parity errors began again", {ports("1000", "100"), ports("2000", "50")}, 95, true},
      {"a damaged counter, refused", {ports("500", "1x0"), ports("1000", "100")}, 90, true},
      {"a counter past 32 bits, refused", {ports("5000000000", "0"), ports("1000", "100")}, 90, true},
      {"a port count past its entries, refused",
       {AsciiLog("PORTSTATSA" + header + "2,COM2,500,0,0,0,0,0,0,0,0"), ports("1000", "100")},
       90,
       true},
  };
  for (const Interval& interval : intervals) {
    SCOPED_TRACE(interval.what);
    // From a known quality of 50 %, so that each interval's own is seen to come.
    m_device.Send(ports("0", "0"));
    // 1000 characters with 500 parity errors make the known 50 percent.
    m_device.Send(ports("1000", "500"));
    ASSERT_TRUE(awaitQuality(50));
    // Sets the counters back to 0, the start that the numbers in the table count from.
    m_device.Send(ports("0", "0"));
    for (const QByteArray& log : interval.logs) m_device.Send(log);
    EXPECT_TRUE(awaitQuality(interval.percent));
    CRtkParameterContainer value;
    ASSERT_EQ(m_board.GetParameter(RtkParameters::ReceivingCorrections, value), Error::Ok);
    EXPECT_EQ(*value.Get<bool>(), interval.receiving);
  }
}

/// Waits, in real time, until the board's latest logs satisfy the condition.
bool AwaitLogs(const CNovatelOEMV& board, const std::function<bool(const OemvLatestLogs&)>& condition) {
  // Measured with the steady clock because the platform clock runs 20 times as fast under the
  // fixture, which would shrink the ten seconds to half a second.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition(board.LatestLogs())) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST_F(NovatelOemvTest, VelocityBaselineVisibilityTrackingAndTheNmeaCourseAreReadAsTheyStream) {
  const QByteArray header = ",COM1,0,60.0,FINESTEERING,1500,2.500,00000000,0,4000;";
  m_device.Send(AsciiLog("BESTVELA" + header + "SOL_COMPUTED,RTKFIXED,0.250,1.000,0.4321,270.125,-0.0103,0.0"));
  m_device.Send(
      AsciiLog("BSLNXYZA" + header +
               "SOL_COMPUTED,NARROW_INT,-1.2345,678.9012,-3.4567,0.0011,0.0022,0.0033,\"AAAA\",12,10,10,9,0,01,0,33"));
  // Satellite 7 appears twice and the later entry wins, so three entries give two satellites. In
  // the tracking log below it is the other way round: the first channel of satellite 5 is kept,
  // and the channel with number 0 is empty.
  m_device.Send(
      AsciiLog("SATVISA" + header +
               "TRUE,TRUE,3,7,0,0,45.5,120.25,-512.3,-510.1,12,0,0,10.0,300.0,88.1,90.2,7,0,0,46.0,121.0,-1.0,-1.0"));
  m_device.Send(AsciiLog("TRACKSTATA" + header +
                         "SOL_COMPUTED,NARROW_INT,10.0,3,"
                         "5,0,0810BC04,21000000.125,-1234.5,48.5,1000.0,0.12,GOOD,0.9,"
                         "5,0,01303C0B,21000001.0,-1234.6,40.0,900.0,0.5,GOOD,0.5,"
                         "0,0,00000000,0.0,0.0,0.0,0.0,0.0,NA,0.0"));
  // The sentences of the two systems are collected into one list: satellites 5 and 12 from GPS and
  // 67 from GLONASS make the count of 3 that is waited for below.
  m_device.Send(Nmea("GPGSA,A,3,05,12,,,,,,,,,,,1.9,1.2,1.5"));
  m_device.Send(Nmea("GLGSA,A,3,67,,,,,,,,,,,,1.9,1.2,1.5"));
  m_device.Send(Nmea("GPVTG,54.7,T,34.4,M,5.5,N,10.2,K,A"));
  // Logs are read in the order in which they were sent, so the tracking log's arrival covers the
  // baseline and visibility logs in front of it, which the condition does not name.
  ASSERT_TRUE(AwaitLogs(m_board, [](const OemvLatestLogs& logs) {
    return logs.bestvel.m_received != platform::Clock::time_point{} && logs.vtg.HasReceived() &&
           logs.trackstat.m_channelCount == 3 && logs.gsa.m_count == 3;
  }));
  // One copy for the checks, so that they look at a single state of the logs.
  const OemvLatestLogs logs = m_board.LatestLogs();
  EXPECT_EQ(logs.bestvel.m_velocityType, oemv_position::kRtkFixed);
  EXPECT_DOUBLE_EQ(logs.bestvel.m_horizontalSpeed, 0.4321);
  EXPECT_DOUBLE_EQ(logs.bestvel.m_trackOverGround, 270.125);
  EXPECT_DOUBLE_EQ(logs.bestvel.m_verticalSpeed, -0.0103);
  EXPECT_DOUBLE_EQ(logs.bestvel.m_latency, 0.25);

  EXPECT_EQ(logs.bslnxyz.m_baselineType, oemv_position::kNarrowInteger);
  EXPECT_DOUBLE_EQ(logs.bslnxyz.m_y, 678.9012);
  EXPECT_DOUBLE_EQ(logs.bslnxyz.m_zSigma, 0.0033);
  EXPECT_EQ(logs.bslnxyz.m_stationId, "AAAA");
  EXPECT_EQ(logs.bslnxyz.m_l1L2InSolution, 9);

  EXPECT_TRUE(logs.satvis.m_visibilityValid);
  ASSERT_EQ(logs.satvis.m_satellites.size(), 2U);
  EXPECT_DOUBLE_EQ(logs.satvis.m_satellites.at(7).m_elevation, 46.0) << "the later entry of satellite 7";
  EXPECT_DOUBLE_EQ(logs.satvis.m_satellites.at(12).m_azimuth, 300.0);

  ASSERT_EQ(logs.trackstat.m_satellites.size(), 1U) << "the first channel of satellite 5, and no empty channel";
  const COemvTrackstat_Satellite& five = logs.trackstat.m_satellites.at(5);
  EXPECT_EQ(five.m_trackingStatus, 0x0810BC04U);
  EXPECT_DOUBLE_EQ(five.m_carrierToNoise, 48.5);
  EXPECT_EQ(five.m_reject, 0);

  EXPECT_EQ(logs.gsa.m_fixType, 3);
  EXPECT_EQ((std::vector<int>(logs.gsa.m_satellites.begin(), logs.gsa.m_satellites.begin() + 3)),
            (std::vector<int>{5, 12, 40}))
      << "GLONASS 67 is satellite 40 in the library's numbering";
  EXPECT_DOUBLE_EQ(logs.gsa.m_vdop, 1.5);
  EXPECT_DOUBLE_EQ(logs.vtg.m_trueTrack, 54.7);
  EXPECT_DOUBLE_EQ(logs.vtg.m_kilometresPerHour, 10.2);
  EXPECT_EQ(logs.vtg.m_mode, u'A');
}

TEST(OemvRecordsTest, VelocityVisibilityAndTrackingAreReadInBinaryAndACountPastTheBodyIsRefused) {
  platform::ByteWriter velocity(std::endian::little);
  velocity.Write<std::uint32_t>(0);
  velocity.Write<std::uint32_t>(oemv_position::kRtkFloat);
  velocity.Write<float>(0.25F);
  velocity.Write<float>(1.0F);
  // Horizontal speed, track over ground and vertical speed, in this order.
  for (const double value : {1.5, 90.0, -0.25}) velocity.Write<double>(value);
  velocity.Write<float>(0);
  COemvBestvel bestvel;
  ASSERT_TRUE(bestvel.ReadBinary(velocity.Bytes()));
  EXPECT_EQ(bestvel.m_velocityType, oemv_position::kRtkFloat);
  EXPECT_DOUBLE_EQ(bestvel.m_trackOverGround, 90.0);
  // Twenty bytes end in the middle of the first double, which starts at byte 16; a cut log must
  // not be read in part.
  EXPECT_FALSE(bestvel.ReadBinary(velocity.Bytes().first(20)));

  platform::ByteWriter tracking(std::endian::little);
  tracking.Write<std::uint32_t>(0);
  tracking.Write<std::uint32_t>(oemv_position::kSingle);
  tracking.Write<float>(10.0F);
  tracking.Write<std::uint32_t>(2);
  // Both channels carry satellite 9 with equal values, so one entry remains. A channel takes 40
  // bytes, and with the 16 bytes in front the body has 96; one byte less and the second channel is
  // incomplete.
  for (const std::int16_t number : {std::int16_t{9}, std::int16_t{9}}) {
    tracking.Write<std::int16_t>(number);
    tracking.Write<std::int16_t>(0);
    tracking.Write<std::uint32_t>(0x1234);
    tracking.Write<double>(2.0e7);
    for (const float value : {-10.0F, 45.0F, 100.0F, 0.5F}) tracking.Write<float>(value);
    tracking.Write<std::uint32_t>(0);
    tracking.Write<float>(1.0F);
  }
  COemvTrackstat trackstat;
  ASSERT_TRUE(trackstat.ReadBinary(tracking.Bytes()));
  EXPECT_EQ(trackstat.m_satellites.size(), 1U);
  EXPECT_DOUBLE_EQ(trackstat.m_satellites.at(9).m_carrierToNoise, 45.0);
  EXPECT_FALSE(trackstat.ReadBinary(tracking.Bytes().first(tracking.Bytes().size() - 1)))
      << "two channels that the body does not hold";

  platform::ByteWriter visibility(std::endian::little);
  visibility.Write<std::uint32_t>(1);
  visibility.Write<std::uint32_t>(0);
  // The body ends right after this count, so it promises 100000 satellites and holds none.
  visibility.Write<std::uint32_t>(100000);
  COemvSatvis satvis;
  EXPECT_FALSE(satvis.ReadBinary(visibility.Bytes())) << "a count that no body of the log holds";
}

// Checks the NMEA parts on their own: the order within a group, the numbering, the closing of a
// group and the fields of a fix.
TEST(NmeaRecordsTest, SatellitesInViewAreOrderedAndTheGroupClosesAfterAPause) {
  CNmeaGSV group;
  // The group comes in two sentences and out of order. It has to be sorted by number with
  // duplicates kept, and equal numbers stay in order of arrival: the 5 with elevation 20 comes
  // before the one with 50.
  ASSERT_TRUE(group.Read("$GPGSV,2,1,05,12,10,100,30,05,20,200,31,30,30,300,32*00"));
  ASSERT_TRUE(group.Read("$GPGSV,2,2,05,07,40,010,33,05,50,020,*00"));
  std::vector<int> numbers;
  for (const CNmeaGSV_Satellite& satellite : group.m_satellites) numbers.push_back(satellite.m_number);
  EXPECT_EQ(numbers, (std::vector<int>{5, 5, 7, 12, 30}));
  EXPECT_EQ(group.m_satellites[0].m_elevation, 20) << "the first 5 first";
  EXPECT_FALSE(platform::IsSet(group.m_satellites[1].m_snr));

  // Three ranges are renumbered: 1 to 32 stay, 33 to 64 get 87 added (33 gives 120), and 65 to 96
  // get 27 taken off (65 gives 38). What lies outside gives -1. The pairs are the ends of the
  // ranges.
  for (const auto& [nmea, number] : std::initializer_list<std::pair<int, int>>{
           {1, 1}, {32, 32}, {33, 120}, {64, 151}, {65, 38}, {96, 69}, {97, -1}, {0, -1}})
    EXPECT_EQ(NmeaSatelliteNumber(nmea), number) << nmea;

  // With the clock held, time moves only by the Advance calls, so the pause is exact: 200 ms must
  // leave the group open and 260 ms must close it.
  platform::Clock::Hold();
  CNmeaGSV inProgress;
  CNmeaGSV complete;
  ASSERT_TRUE(inProgress.Read("$GPGSV,1,1,01,03,45,090,40*00"));
  platform::Clock::Advance(200ms);
  CompleteNmeaGroup(inProgress, complete);
  EXPECT_FALSE(complete.HasReceived());
  platform::Clock::Advance(60ms);
  CompleteNmeaGroup(inProgress, complete);
  // Lets the clock run at its normal speed again; it is shared with the tests that follow.
  platform::Clock::SetSpeed(1);
  EXPECT_EQ(complete.m_satellites.size(), 1U);
  EXPECT_FALSE(inProgress.HasReceived()) << "the next group starts empty";

  CNmeaGGA fix;
  // The time field is split by digits: 123519.25 is 12 h, 35 min and 19.25 s. The latitude stays
  // in the sentence's form of degrees and minutes, 4807.038, and is not converted here.
  ASSERT_TRUE(fix.Read("$GPGGA,123519.25,4807.038,N,01131.000,W,4,08,0.9,545.4,M,46.9,M,1.5,0012*47"));
  EXPECT_EQ(fix.m_hours, 12);
  EXPECT_EQ(fix.m_minutes, 35);
  EXPECT_DOUBLE_EQ(fix.m_seconds, 19.25);
  EXPECT_DOUBLE_EQ(fix.m_latitude, 4807.038);
  EXPECT_EQ(fix.m_longitudeHemisphere, u'W');
  EXPECT_EQ(fix.m_fixQuality, 4);
  EXPECT_DOUBLE_EQ(fix.m_differentialAge, 1.5);
  EXPECT_EQ(fix.m_stationId, 12);
  EXPECT_FALSE(fix.Read("$GPGSV,1,1,01*00"));
}

TEST(OemvRecordsTest, DopsAndPortCountersAreReadInBothForms) {
  COemvPsrdop dop;
  ASSERT_TRUE(dop.ReadAscii(u"2.0,1.5,1.5,1.4,1.0,5.0,3,1,2,40"_qs.split(u',')));
  // The VDOP is the root of PDOP² - HDOP²; with both at 1.5 it is exactly 0.
  EXPECT_EQ(dop.m_vdop, 0) << "PDOP equals HDOP";
  EXPECT_TRUE(dop.Uses(40));
  EXPECT_FALSE(dop.Uses(4));
  QByteArray body;
  for (const float value : {2.5F, 2.0F, 1.2F, 1.9F, 1.0F, 10.0F}) Append(body, value);
  // The count says two, but one satellite follows at first. The log is refused until the second is
  // appended, and then the same bytes are accepted.
  Append<std::uint32_t>(body, 2);
  Append<std::uint32_t>(body, 7);
  EXPECT_FALSE(dop.ReadBinary(body)) << "a count beyond the bytes there are";
  Append<std::uint32_t>(body, 9);
  ASSERT_TRUE(dop.ReadBinary(body));
  EXPECT_EQ(dop.m_satellites, (std::vector<std::uint32_t>{7, 9}));
  EXPECT_NEAR(dop.m_vdop, 1.6, 1e-6);

  COemvPortstats before;
  QByteArray ports;
  Append<std::uint32_t>(ports, 1);
  Append<std::uint32_t>(ports, 96);
  // The counters run 0, 100, 200 and so on: 0 received characters come first, and the parity
  // errors, as the seventh, are 600.
  for (std::uint32_t counter = 0; counter < 9; ++counter) Append<std::uint32_t>(ports, counter * 100);
  ASSERT_TRUE(before.ReadBinary(ports));
  COemvPortstats after;
  ASSERT_TRUE(after.ReadAscii(u"1,COM3,1000,0,0,0,0,0,700,0,0"_qs.split(u',')));
  // (1000 - 100) / 1000 = 0.9, since the parity errors grew from 600 to 700. Port 96 of the binary
  // form and COM3 of the text form have to be recognised as the same port.
  EXPECT_DOUBLE_EQ(OemvDataLinkQuality(before, after, 96), 0.9) << "1000 more received, 100 more parity errors";
  EXPECT_EQ(OemvDataLinkQuality(before, after, 64), 0);
  // Nothing was added between the logs, so the share has no divisor; the answer has to be 0 and
  // not a NaN.
  EXPECT_EQ(OemvDataLinkQuality(after, after, 96), 0) << "nothing received";
}

// UNLOGALL goes first, so that earlier requests on this port do not keep streaming beside the new
// ones. The position is the one log in this list that is asked for in binary, BESTPOSB.
TEST_F(NovatelOemvTest, TheStreamIsAskedForOnTheControllersPort) {
  ASSERT_EQ(m_board.StartStreamingLogs(), Error::Ok);
  const std::vector<QByteArray> expected{
      "UNLOGALL COM1 TRUE",
      "LOG COM1 GPGGARTK ONTIME 0.20 0.00",
      "LOG COM1 PORTSTATSA ONTIME 1.00 0.00",
      "LOG COM1 REFSTATIONA ONNEW 0.00 0.00",
      "LOG COM1 GPGSV ONTIME 2.00 1.00",
      "LOG COM1 PSRDOPA ONTIME 2.00 0.00",
      "LOG COM1 RTKDOPA ONTIME 2.00 0.00",
      "LOG COM1 BESTPOSB ONTIME 0.20 0.00",
  };
  EXPECT_EQ(m_script.Lines(), expected);
}

TEST(OemvRecordsTest, BinaryLogsAreReadFieldByField) {
  const QByteArray body = BestposBody(50, 61, 10);
  COemvBestpos best;
  ASSERT_TRUE(best.ReadBinary(body));
  EXPECT_EQ(best.m_positionType, 50);
  EXPECT_DOUBLE_EQ(best.m_longitude, -0.125);
  EXPECT_FLOAT_EQ(static_cast<float>(best.m_heightSigma), 0.12F);
  EXPECT_EQ(best.m_stationId, u"AB");
  EXPECT_EQ(best.m_satellitesInSolution, 12);
  EXPECT_EQ(best.m_l1L2InSolution, 10);
  // One missing byte is enough to refuse the body, and the fields read by the earlier call must
  // not remain.
  EXPECT_FALSE(best.ReadBinary(body.chopped(1)));
  EXPECT_EQ(best.m_positionType, -1) << "a short log leaves the record reset";

  COemvRefstation station;
  // The first field is a hexadecimal status. The record is read completely even though the station
  // is not valid, so a caller has to ask IsValid before using the coordinates.
  ASSERT_TRUE(station.ReadAscii(u"00000001,4069000.0,-10000.0,4888000.0,0,RTCM,\"7\""_qs.split(u',')));
  EXPECT_FALSE(station.IsValid()) << "bit 0 of the status marks the position unusable";
  EXPECT_DOUBLE_EQ(station.m_z, 4888000.0);
  EXPECT_EQ(station.m_stationType, 1);
}

// The data port is lent to the modem in three steps: read its settings, switch it to plain bytes,
// and have the received bytes logged. Stopping has to undo the last two in reverse.
TEST_F(NovatelOemvTest, ThePassThroughCarriesTheModemsBytesAndRestoresTheDataPort) {
  m_script.Reply(
      "LOG COM1 COMCONFIGA ONCE 0.00",
      "<OK\r\n" + AsciiLog("COMCONFIGA,COM1,0,60.0,FINESTEERING,1500,2.000,00000000,0,4000;1,COM1,9600,N,8,1,"
                           "N,OFF,ON,NOVATEL,NOVATEL,ON"));
  ASSERT_EQ(m_board.StartModemPassThrough(), Error::Ok);
  EXPECT_TRUE(m_board.GetStatusFlag(TechnologyStatus::PassThroughOpen));
  const std::vector<QByteArray> started{"LOG COM1 COMCONFIGA ONCE 0.00", "INTERFACEMODE COM2 GENERIC GENERIC OFF",
                                        "LOG COM1 PASSCOM2A ONNEW 0.00 0.00"};
  EXPECT_EQ(m_script.Lines(), started);

  const QByteArray header = "PASSCOM2A,COM2,0,60.0,FINESTEERING,1500,2.000,00000000,0,4000;";
  // The second log decodes to six bytes: O, K, \x0D as a carriage return, the double backslash as
  // one backslash, the comma, and 0 for the unknown escape. The comma belongs to the data and must
  // not end the field.
  m_device.Send(AsciiLog(header + "81," + QByteArray(81, 'z')) + AsciiLog(header + "6,OK\\x0D\\\\,\\q"));
  std::array<std::uint8_t, 6> bytes{};
  std::uint32_t count = 0;
  m_board.SetModemReadTimeout(20000);
  ASSERT_EQ(m_board.ReadModemData(bytes.data(), bytes.size(), count), Error::Ok);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()), 6), QByteArray("OK\r\\,", 5) + QByteArray(1, 0))
      << "a log of more than 80 bytes is dropped; a lone backslash gives a zero byte";

  // A short wait for the read that has to come back empty; the long one above was for data still
  // on its way.
  m_board.SetModemReadTimeout(100);
  EXPECT_EQ(m_board.ReadModemData(bytes.data(), 1, count), Error::NoFreshData);
  EXPECT_EQ(count, 0U);

  m_script.Clear();
  ASSERT_EQ(m_board.StopModemPassThrough(), Error::Ok);
  // The forwarding ends before the port changes its mode. Since the settings answer listed only
  // COM1, the driver has nothing to restore for COM2 and uses NOVATEL in both directions.
  EXPECT_EQ(m_script.Lines(),
            (std::vector<QByteArray>{"UNLOG COM1 PASSCOM2A", "INTERFACEMODE COM2 NOVATEL NOVATEL ON"}))
      << "the settings log had no entry for the data port";
  EXPECT_FALSE(m_board.GetStatusFlag(TechnologyStatus::PassThroughOpen));
}

TEST(NovatelOemvVersionTest, FirmwareVersionsAreComparedPartByPart) {
  for (const auto& [version, later] : std::initializer_list<std::pair<const char*, bool>>{{"3.800", true},
                                                                                          {"3.800.0", true},
                                                                                          {"3.801", true},
                                                                                          {"4", true},
                                                                                          {"3.799.99", false},
                                                                                          {"3", false},
                                                                                          {"", false}})
    EXPECT_EQ(IsOemvFirmware3800OrLater(QString::fromLatin1(version)), later) << version;
}

}  // namespace
}  // namespace rtk::test

namespace rtk::test {
namespace {

/// A binary log as the board sends it, stamped with a GPS time.
QByteArray BinaryLog(std::uint16_t id, std::uint16_t week, std::uint32_t secondsOfWeek,
                     const QByteArray& body = QByteArray(12, '\x5a')) {
  // Byte positions in the binary header of the GPS week and of the milliseconds of the week, both
  // little-endian.
  constexpr qsizetype kWeekAt = 14;
  constexpr qsizetype kMillisecondsAt = 16;
  QByteArray message = BuildOemvBinaryCommand(id, body);
  // Stamping the header makes the builder's CRC wrong, so it is taken off here and a new one is
  // computed over the stamped message.
  message.chop(4);
  qToLittleEndian(week, message.data() + kWeekAt);
  // A full week is 604 800 000 ms, which fits into the 32 bits.
  qToLittleEndian(secondsOfWeek * 1000, message.data() + kMillisecondsAt);
  std::array<char, 4> crc{};
  qToLittleEndian(OemvCrc32(message), crc.data());
  return message + QByteArray(crc.data(), 4);
}

using ::test::Surveyor;

// Ids of the binary LOG and UNLOG commands, by which LoggedIds sorts what the driver sent.
constexpr std::uint16_t kLogId = 1;
constexpr std::uint16_t kUnlogId = 36;
constexpr std::uint16_t kRangeCmp = 140;
constexpr std::uint16_t kWeek = 1500;
// Time of the first epoch, from which the driver counts. It leaves 404 800 s to the week's end, so
// a test can go back before it and also step into the next week.
constexpr std::uint32_t kFirstSecond = 200'000;

// Adds what logging needs to the running driver: a known serial number and firmware, and a board
// that answers the LOG requests for 37, 101 and the epochs with a first log.
class OemvLoggingTest : public NovatelOemvTest {
 protected:
  // The receiver info has to be read before logging starts, as the expected file names contain
  // digits of the serial number. The logs are scripted here, so a StartLogging in a test finds its
  // first epoch without further steps.
  OemvLoggingTest() {
    m_script.Reply("LOG COM1 VERSIONA ONCE 0.00", "<OK\r\n" + VersionLog("3.800"));
    CRtkReceiverInfo info;
    EXPECT_EQ(m_board.GetReceiverInfo(info), Error::Ok);
    m_script.AnswerLog(37, BinaryLog(37, kWeek, kFirstSecond));
    m_script.AnswerLog(101, BinaryLog(101, kWeek, kFirstSecond));
    m_script.AnswerLog(kRangeCmp, BinaryLog(kRangeCmp, kWeek, kFirstSecond));
  }
  // Runs before the base fixture's destructor, so logging ends while communication is still up.
  // The result is ignored because many tests have ended logging by then.
  ~OemvLoggingTest() override { std::ignore = m_board.StopLogging(); }

  static CRtkInputData Logging(CollectionMode mode, int interval) {
    CRtkInputData input;
    input.m_collectionMode = mode;
    input.m_loggingIntervalSeconds = interval;
    input.m_elevationCutoffDegrees = 10;
    input.m_siteName = u"MARK1"_qs;
    // An antenna that is in no list, with a height of 1.5; the group definition in the file then
    // names its type NONE.
    input.m_collectionAntenna.SetUnknownAntenna(1.5);
    return input;
  }

  /// The logs asked for with binary LOG commands, and those ended with UNLOG, in order.
  std::vector<std::uint16_t> LoggedIds(std::uint16_t command) const {
    // LOG and UNLOG both hold the id of the log in bytes 4 and 5 of the body, so one reader serves
    // the two.
    std::vector<std::uint16_t> ids;
    for (const auto& [id, body] : m_script.BinaryCommands())
      if (id == command) ids.push_back(qFromLittleEndian<std::uint16_t>(body.data() + 4));
    return ids;
  }

  // Waits for exactly this count: a counter that jumps past it lets the wait run out, so counting
  // an epoch twice shows up as a failure.
  bool AwaitEpochCounter(int count) {
    return Surveyor::WaitUntil([&] { return m_board.GetEpochCounter() == count; });
  }

  static QString TodaysName(char sequence) {
    // The name is 0029 from the serial number, the day of the year in three digits, and the
    // sequence character: day 45 with the first sequence gives 00290450.PDC.
    return u"0029%1%2.PDC"_qs.arg(platform::GetComputerClock().Now().date().dayOfYear(), 3, 10, QChar(u'0'))
        .arg(QChar::fromLatin1(sequence));
  }
};

TEST(PdcFileNameTest, TheFirstFreeSequenceCharacterIsTakenAndThenTheNextDay) {
  QTemporaryDir folder;
  // Creates an empty file, which is enough to occupy a name. The ASSERT leaves only this lambda,
  // not the test.
  const auto touch = [&](const QString& name) {
    QFile file(QDir(folder.path()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  };
  EXPECT_TRUE(NextPdcFileName(folder.path(), u"DAB07170029"_qs, 45)
                  .endsWith(u"/0029045"
                            "0.PDC"));
  // With 0 to 3 taken, 4 is the next free one. The loop after that fills 4 to 9 and A to Z, which
  // completes the 36 names of day 45.
  for (const char c : QByteArray("0123")) touch(u"0029045%1.PDC"_qs.arg(QChar::fromLatin1(c)));
  EXPECT_TRUE(NextPdcFileName(folder.path(), u"DAB07170029"_qs, 45).endsWith(u"/00290454.PDC"));
  for (const char c : QByteArray("456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
    touch(u"0029045%1.PDC"_qs.arg(QChar::fromLatin1(c)));
  // The day in the name moves on to 046 and the sequence starts again at 0, so no file of the day
  // is overwritten.
  EXPECT_TRUE(NextPdcFileName(folder.path(), u"DAB07170029"_qs, 45).endsWith(u"/00290460.PDC"))
      << "all 36 of the day are taken";
}

// The receiver names its serial number: what in it is no letter or digit does not reach the file's name, which would
// otherwise be written outside the job's folder or fail to open.
TEST(PdcFileNameTest, OnlyTheSerialNumbersLettersAndDigitsNameTheFileInTheJobsFolder) {
  QTemporaryDir folder;
  // The characters are filtered before the last four are taken: cut first, SN01/../ would leave
  // /../ and then nothing, where SN01 is expected. A serial number without a letter or digit gives
  // a name of day and sequence alone.
  const std::pair<QString, QString> cases[] = {
      {u"SN01/../"_qs, u"SN01"_qs}, {u"SN01..\\"_qs, u"SN01"_qs}, {u"AB:C/D"_qs, u"ABCD"_qs},
      {u"12\n\r34"_qs, u"1234"_qs}, {u"*?<>|\""_qs, QString()},
  };
  for (const auto& [serial, tail] : cases) {
    const QFileInfo file(NextPdcFileName(folder.path(), serial, 45));
    // Compares the directory itself: a name with ../ in it would resolve to another one.
    EXPECT_EQ(file.absolutePath(), QDir(folder.path()).absolutePath()) << serial.toStdString();
    EXPECT_EQ(file.fileName(), tail + u"0450.PDC"_qs) << serial.toStdString();
  }
}

TEST_F(OemvLoggingTest, ContinuousLoggingWritesTheStreamIntoOneOccupationUntilItStops) {
  CRtkInputData input = Logging(CollectionMode::Static, 5);
  ASSERT_EQ(m_board.StartLogging(input), Error::Ok);
  EXPECT_EQ(input.m_fileName, TodaysName('0'));
  // The epochs are asked for last, so the last command recorded is the one for the range log,
  // which the next lines take apart.
  EXPECT_EQ(LoggedIds(kLogId), (std::vector<std::uint16_t>{37, 101, 8, 719, 41, 723, kRangeCmp}));
  const auto commands = m_script.BinaryCommands();
  const QByteArray rangeLog = commands.back().second;
  // In a LOG body the trigger is a 32-bit number at byte 8 and the period a double at byte 12.
  EXPECT_EQ(qFromLittleEndian<std::uint32_t>(rangeLog.data() + 8), 2u) << "ONTIME";
  EXPECT_EQ(qFromLittleEndian<double>(rangeLog.data() + 12), 5.0) << "every logging interval";
  EXPECT_TRUE(m_board.GetStatusFlag(TechnologyStatus::Logging));
  EXPECT_TRUE(m_board.GetStatusFlag(TechnologyStatus::Occupying));

  // Epochs are counted from the first one by the board's own time.
  m_device.Send(BinaryLog(kRangeCmp, kWeek, kFirstSecond + 125));
  EXPECT_TRUE(AwaitEpochCounter(25));
  // 25 epochs of 5 seconds are 125 seconds, shown as 2:05.
  EXPECT_EQ(m_board.FormatEpochCounter(0, 25, false), u"2:05");

  CRtkInputData none;
  EXPECT_EQ(m_board.StopDataCollection(none), Error::Ok);
  EXPECT_TRUE(m_board.GetStatusFlag(TechnologyStatus::Occupying)) << "continuous logging keeps its occupation";

  m_script.Clear();
  // A second start must fail before it touches the board, or it would disturb the stream that the
  // open file is being fed from.
  CRtkInputData again = Logging(CollectionMode::Static, 5);
  EXPECT_EQ(m_board.StartLogging(again), Error::Failed) << "a file is open";
  EXPECT_TRUE(m_script.BinaryCommands().empty());
  EXPECT_TRUE(m_script.Lines().empty());

  ASSERT_EQ(m_board.StopLogging(), Error::Ok);
  // 37 and 101 are missing here although they were asked for: they are not ended with UNLOG,
  // unlike the five logs that stream.
  EXPECT_EQ(LoggedIds(kUnlogId), (std::vector<std::uint16_t>{8, 719, 41, 723, kRangeCmp}));
  EXPECT_FALSE(m_board.GetStatusFlag(TechnologyStatus::Logging));
  EXPECT_FALSE(m_board.GetStatusFlag(TechnologyStatus::Occupying));

  QFile file(QDir(m_folder.path()).filePath(TodaysName('0')));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Read after StopLogging, so the file is complete and its end can be checked as well.
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith(CPdcFile::kMagic.toByteArray()));
  // The first G in the file is taken as the start of the group definition, so what stands in front
  // of it must not contain that letter. The antenna's type is then found by a fixed distance from
  // there.
  const qsizetype group = bytes.indexOf("G");
  ASSERT_GT(group, 0);
  EXPECT_EQ(bytes.mid(group + 5 + 12 + 8 + 16, 4), "NONE") << "the group definition names the antenna type";
  EXPECT_TRUE(bytes.contains(TodaysName('0').toLatin1())) << "and the file";
  EXPECT_TRUE(bytes.contains("MARK1")) << "the occupation is the site";
  // The whole message, header and CRC included, has to stand in the file byte for byte.
  EXPECT_TRUE(bytes.contains(BinaryLog(kRangeCmp, kWeek, kFirstSecond + 125))) << "the epochs are written as sent";
  EXPECT_EQ(bytes.back(), '\0') << "the file ends with the site's end";
  // The closing record is an E and four more bytes, the last of them 0, so the letter stands five
  // bytes before the end.
  EXPECT_EQ(bytes.at(bytes.size() - 5), 'E');
}

// A board that was reset, or whose clock was set back, stamps its epochs before the occupation's first: they are
// logged, but the occupation has not lasted longer for them, where the count ran into hundreds of millions.
TEST_F(OemvLoggingTest, AnEpochStampedBeforeTheFirstLeavesTheOccupationsLength) {
  CRtkInputData input = Logging(CollectionMode::Static, 5);
  ASSERT_EQ(m_board.StartLogging(input), Error::Ok);
  m_device.Send(BinaryLog(kRangeCmp, kWeek, kFirstSecond + 125));
  ASSERT_TRUE(AwaitEpochCounter(25));

  // The stamp of one more epoch and the count expected after it. The rows build on each other,
  // since the count carries over from one to the next.
  struct Stamp {
    std::uint16_t week;
    std::uint32_t second;
    int epochs;
    const char* what;
  };
  // The first epoch stays the reference throughout: 130 / 5 = 26, and across the week's end (604
  // 800 - 200 000) / 5 = 80 960. The two stamps from before it must leave 25 as it is.
  const Stamp stamps[] = {
      {kWeek, kFirstSecond - 5, 25, "five seconds before the first"},
      {0, 10, 25, "a board reset that has no time yet"},
      {kWeek, kFirstSecond + 130, 26, "the board's time again"},
      {kWeek + 1, 0, static_cast<int>((604'800 - kFirstSecond) / 5), "across the week's end"},
  };
  int before = 25;
  for (const Stamp& stamp : stamps) {
    m_device.Send(BinaryLog(kRangeCmp, stamp.week, stamp.second));
    if (stamp.epochs == before) {
      // Nothing tells that an epoch was not counted: the count is watched for as long as counting one takes.
      for (const auto end = std::chrono::steady_clock::now() + 500ms;
           std::chrono::steady_clock::now() < end && m_board.GetEpochCounter() == before;)
        std::this_thread::sleep_for(5ms);
    } else {
      EXPECT_TRUE(AwaitEpochCounter(stamp.epochs)) << stamp.what;
    }
    EXPECT_EQ(m_board.GetEpochCounter(), stamp.epochs) << stamp.what;
    CRtkParameterContainer value;
    ASSERT_EQ(m_board.GetParameter(RtkParameters::LoggedEpochs, value), Error::Ok);
    EXPECT_EQ(*value.Get<int>(), stamp.epochs) << stamp.what;
    before = stamp.epochs;
  }
}

// Kinematic logging separates the file from the occupation: StartLogging opens the file, and
// StartDataCollection opens the occupation, once it has an antenna and an epoch.
TEST_F(OemvLoggingTest, OccupationsNeedAnAntennaAndOpenOnTheFirstEpoch) {
  CRtkInputData input = Logging(CollectionMode::Kinematic, 1);
  ASSERT_EQ(m_board.StartLogging(input), Error::Ok);
  EXPECT_FALSE(m_board.GetStatusFlag(TechnologyStatus::Occupying));

  // Both antennas lose their names, so there is none to fall back on. The call fails on that
  // before it waits for an epoch.
  CRtkInputData bare;
  bare.m_baseAntenna.m_name.clear();
  bare.m_collectionAntenna.m_name.clear();
  EXPECT_EQ(m_board.StartDataCollection(bare), Error::AntennaNotInFile);

  CRtkInputData occupation = Logging(CollectionMode::Kinematic, 1);
  // The epoch that answered the LOG request belongs to StartLogging. An occupation needs one that
  // arrives later, and until the stream below starts there is none.
  EXPECT_EQ(m_board.StartDataCollection(occupation), Error::NoFirstEpoch) << "the board sends no more epochs";
  EXPECT_FALSE(m_board.GetStatusFlag(TechnologyStatus::Occupying));

  m_device.Stream(BinaryLog(kRangeCmp, kWeek, kFirstSecond + 1));
  EXPECT_EQ(m_board.StartDataCollection(occupation), Error::Ok);
  EXPECT_TRUE(m_board.GetStatusFlag(TechnologyStatus::Occupying));
  CRtkParameterContainer value;
  ASSERT_EQ(m_board.GetParameter(RtkParameters::Logging, value), Error::Ok);
  EXPECT_TRUE(*value.Get<bool>());
  ASSERT_EQ(m_board.GetParameter(RtkParameters::LoggingInterval, value), Error::Ok);
  EXPECT_EQ(*value.Get<double>(), 1);
  ASSERT_EQ(m_board.GetParameter(RtkParameters::LoggingFile, value), Error::Ok);
  // The parameter gives the name of the site under occupation and not the file's name on disk; it
  // is empty when no occupation is open.
  EXPECT_EQ(*value.Get<QString>(), u"MARK1") << "the occupation's site";
  ASSERT_EQ(m_board.GetParameter(RtkParameters::FreeMemory, value), Error::Ok);
  EXPECT_GT(*value.Get<std::int64_t>(), 0) << "the free bytes of the file's disk";
  // 4294967295 is the largest 32-bit number: the free space is reported no higher than that,
  // however large the disk is.
  EXPECT_LE(*value.Get<std::int64_t>(), 4294967295);
  EXPECT_EQ(m_board.StopDataCollection(occupation), Error::Ok);
  EXPECT_FALSE(m_board.GetStatusFlag(TechnologyStatus::Occupying));
  EXPECT_EQ(m_board.GetEpochCounter(), 0);
  ASSERT_EQ(m_board.GetParameter(RtkParameters::LoggingFile, value), Error::Ok);
  EXPECT_EQ(*value.Get<QString>(), u"") << "no occupation";
  m_device.Stream({});
}

TEST_F(OemvLoggingTest, WithoutAFirstEpochLoggingDoesNotStartAndLeavesNoFileOpen) {
  // Makes the board acknowledge the request for epochs but send none, so the wait for the first
  // epoch runs out.
  m_script.AnswerLog(kRangeCmp, {});
  CRtkInputData input = Logging(CollectionMode::Static, 1);
  EXPECT_EQ(m_board.StartLogging(input), Error::NoFirstEpoch);
  EXPECT_FALSE(m_board.GetStatusFlag(TechnologyStatus::Logging));
  EXPECT_TRUE(m_board.GetPdcFileName().isEmpty());
  m_script.AnswerLog(kRangeCmp, BinaryLog(kRangeCmp, kWeek, kFirstSecond));
  CRtkInputData next = Logging(CollectionMode::Static, 1);
  EXPECT_EQ(m_board.StartLogging(next), Error::Ok) << "it can be started again";
  // The failed start left its file behind, closed, so the name with sequence 0 is taken and the
  // new file gets 1.
  EXPECT_EQ(next.m_fileName, TodaysName('1'));
}

TEST_F(OemvLoggingTest, AStalledStreamEndsLoggingAndTellsTheSurveyorWhen) {
  Surveyor surveyor;
  CRtkInputData input = Logging(CollectionMode::Static, 5);
  // Announced before logging starts, so that the message is expected whenever the driver shows it.
  surveyor.ExpectMessage("connection to the receiver was lost");
  ASSERT_EQ(m_board.StartLogging(input), Error::Ok);
  // Sixteen seconds on the fast clock are more than three intervals of 5 seconds, yet logging has
  // to go on: for short intervals the limit is a fixed time and not a multiple of the interval.
  platform::Clock::Sleep(16s);
  EXPECT_FALSE(m_board.IsPdcLoggingStalled()) << "three intervals are not yet 26 seconds";
  EXPECT_TRUE(m_board.GetStatusFlag(TechnologyStatus::Logging));
  // An occupation never outlasts its logging, whenever the two are asked.
  bool occupiedWithoutLogging = false;
  ASSERT_TRUE(Surveyor::WaitUntil(
      [&] {
        const bool occupying = m_board.GetStatusFlag(TechnologyStatus::Occupying);
        const bool logging = m_board.GetStatusFlag(TechnologyStatus::Logging);
        occupiedWithoutLogging = occupiedWithoutLogging || (occupying && !logging);
        return !logging;
      },
      60s));
  EXPECT_FALSE(occupiedWithoutLogging);
  EXPECT_FALSE(m_board.GetStatusFlag(TechnologyStatus::Occupying));
  // Waited for on its own, because the flag may fall before the message has reached the surveyor.
  ASSERT_TRUE(Surveyor::WaitUntil([&] { return !surveyor.Messages().isEmpty(); }, 60s));
}

TEST_F(OemvLoggingTest, AnEpochThatCannotBeWrittenEndsLoggingAndSaysSo) {
  const ::test::SmallVolume card("Card", 16 * 1024);
  // Skipped where the small volume cannot be mounted, since the test depends on a disk that really
  // fills up.
  if (!card.IsMounted()) GTEST_SKIP() << card.WhyNotMounted().toStdString();
  // Has to come before StartLogging, which opens the file in the folder that it finds then.
  m_board.SetFolder(card.Path());
  Surveyor surveyor;
  surveyor.ExpectMessage("post-processing file could not be written");
  CRtkInputData input = Logging(CollectionMode::Static, 1);
  ASSERT_EQ(m_board.StartLogging(input), Error::Ok);
  ASSERT_TRUE(m_board.GetStatusFlag(TechnologyStatus::Logging));

  // Epochs of 6 KB each, one at a time, as the board's buffer holds only two: the card takes two of them.
  const QByteArray body(6 * 1024, '\x5a');
  // Two epochs take 12 KB of the 16 KB card; the third would bring the file to 18 KB and so cannot
  // be written. At an interval of 1 second the count equals the seconds since the first epoch.
  for (std::uint32_t second = 1; second <= 2; ++second) {
    m_device.Send(BinaryLog(kRangeCmp, kWeek, kFirstSecond + second, body));
    ASSERT_TRUE(AwaitEpochCounter(static_cast<int>(second)));
  }
  m_device.Send(BinaryLog(kRangeCmp, kWeek, kFirstSecond + 3, body));
  // The failed write has to end logging by itself, and the empty file name below shows that the
  // file has been given up as well.
  ASSERT_TRUE(Surveyor::WaitUntil([&] { return !m_board.GetStatusFlag(TechnologyStatus::Logging); }, 60s))
      << "epochs that are not kept are not counted on";
  EXPECT_TRUE(m_board.GetPdcFileName().isEmpty());
  ASSERT_TRUE(Surveyor::WaitUntil([&] { return !surveyor.Messages().isEmpty(); }, 60s));
}

TEST_F(OemvLoggingTest, DisconnectingWhileLoggingEndsTheFileAndSaysSo) {
  Surveyor surveyor;
  CRtkInputData input = Logging(CollectionMode::Static, 1);
  ASSERT_EQ(m_board.StartLogging(input), Error::Ok);
  surveyor.ExpectMessage(TextId{1103});
  // Stopping communication has to end logging on the way, while the port still carries commands:
  // the five streaming logs are ended with UNLOG and the file is closed.
  EXPECT_EQ(m_board.StopCommunication(), Error::Ok);
  EXPECT_FALSE(m_board.GetStatusFlag(TechnologyStatus::Logging));
  EXPECT_TRUE(m_board.GetPdcFileName().isEmpty());
  EXPECT_EQ(LoggedIds(kUnlogId).size(), 5u);
}

}  // namespace
}  // namespace rtk::test
