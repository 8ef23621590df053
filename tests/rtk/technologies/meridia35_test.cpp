/*
 * Drives two receiver technologies, CMeridia35 and CMeridia35_1_0, against a scripted device on a
 * serial port, and checks both the commands they write and the values they read back. A shared
 * fixture connects device, script, port and board, and runs the clock twenty times as fast. Most
 * tests set a reply or send a log, call the board, and compare the recorded lines or binary
 * writes. Logs sent without a command arrive on another thread, so their effects are polled for.
 * The record of writes grows through a test, so it is cleared before a step that counts or lists
 * its own commands.
 */
#include "rtk/technologies/novatel/meridia35.h"

#include <gtest/gtest.h>

#include <numbers>

#include <QTemporaryDir>
#include <QtEndian>

#include "framework/comm/com_provider.h"
#include "framework/text/resource_strings.h"
#include "platform/system/clock.h"
#include "platform/system/computer_clock.h"
#include "rtk/records/correction_data_block.h"
#include "rtk/records/input_data.h"
#include "rtk/records/receiver_info.h"
#include "rtk/technologies/novatel/meridia35_1_0.h"
#include "support/fake_device.h"
#include "support/rtk/meridia_board.h"
#include "support/rtk/oemv_messages.h"
#include "support/surveyor.h"
#include "support/window_pauses.h"

namespace rtk::test {
namespace {

using namespace std::chrono_literals;
using framework::ComResult;
using framework::Parity;
using ::test::Surveyor;
using Error = rtkReceiverError;

// The fake device and the port under test must name the same number, or neither hears the other.
constexpr int kPort = 8;

/// A binary narrow-integer BESTPOS whose datum field, 10, puts a line feed into the body.
QByteArray BinaryBestpos() {
  constexpr std::uint32_t kLineFeedDatum = 10;
  return BuildOemvBinaryCommand(COemvBestpos::kId, BestposBody(50, kLineFeedDatum));
}

/// A Meridia 35 whose files go to a folder of the test's own, with its command link open to the test.
template <class Technology>
class TestMeridia : public Technology {
 public:
  explicit TestMeridia(QString folder) : m_folder(std::move(folder)) {}
  using CNovatelOEMV::Link;

 protected:
  // Takes the place of the technology's own folder, so that files land in the temporary directory
  // and go with it.
  QString PdcFolder() const override { return m_folder; }

 private:
  QString m_folder;
};

// The order of the members carries weight: the line is built on the device and the board reads the
// folder's path while it is constructed. Destruction runs the other way, so the board goes before
// the port it was given, and the script before its device.
template <class Technology>
class MeridiaTest : public testing::Test {
 protected:
  MeridiaTest() {
    // Set before communication starts, so that the waits of the start are shortened too: 1000 ms
    // on this clock pass in 50 ms of real time.
    platform::Clock::SetSpeed(20);
    // The script must be in place before the port opens and the board starts, since
    // StartCommunication is expected to succeed against it.
    m_line.AnswerAsAMeridia35();
    EXPECT_EQ(m_port.ConfigureSerial(kPort, 57600, Parity::None), ComResult::Ok);
    EXPECT_EQ(m_port.Open(), ComResult::Ok);
    m_board.SetComProvider(&m_port);
    EXPECT_EQ(m_board.StartCommunication(), Error::Ok);
  }
  // Communication is stopped first, while the script can still answer the closing commands. The
  // script's responder is replaced next, before the members are destroyed.
  ~MeridiaTest() override {
    std::ignore = m_board.StopCommunication();
    // The device's thread answers no more once the script that it calls goes.
    m_device.SetResponder([](QByteArray& input) {
      input.clear();
      return QByteArray();
    });
    // The speed belongs to the clock and not to the fixture, so without this it would carry over
    // into the next test of the process.
    platform::Clock::SetSpeed(1);
  }

  QTemporaryDir m_folder;
  ::test::FakeDevice m_device{kPort};
  MeridiaLine m_line{m_device};
  framework::CComProvider m_port;
  TestMeridia<Technology> m_board{m_folder.path()};
};

using Meridia35Test = MeridiaTest<CMeridia35>;

TEST_F(Meridia35Test, BinaryCommandsReachTheBoardWithEveryDollarByteDoubled) {
  // An unanswered attempt runs out the whole time; an answered one must be read back within it, through the device's
  // thread and the link's reader, which a busy machine may keep waiting for tens of milliseconds: a tenth of a second
  // of real time.
  constexpr auto kAnswerTime = 2000ms;
  // The UNLOG command's own id and the id of the log it ends, 36 both, are "$" bytes.
  const QByteArray unlog = OemvBinaryUnlogCommand(kOemvCom1, kOemvUnlogId);
  ASSERT_EQ(unlog.count('$'), 2);
  // One ignored write forces a second attempt, which shows that a repeat doubles the original
  // bytes and not the doubled ones: two "$" bytes become four, not eight.
  m_line.IgnoreBinary(1);
  ASSERT_EQ(m_board.Link().SendBinaryCommand(unlog, 1, kAnswerTime), Error::Ok);
  const std::vector<QByteArray> writes = m_line.BinaryWrites();
  ASSERT_EQ(writes.size(), 2U) << "the first attempt went unanswered";
  QByteArray doubled = unlog;
  // The replacement does not look again at what it inserted, so each "$" becomes exactly two and
  // the message grows by 2 bytes.
  doubled.replace("$", "$$");
  EXPECT_EQ(writes[0], doubled);
  EXPECT_EQ(writes[0].size(), unlog.size() + 2);
  EXPECT_EQ(writes[1], writes[0]) << "every attempt writes the same bytes";

  m_line.Clear();
  // The counterpart: a message without the byte must pass unchanged. The assertion below looks at
  // the whole built message, since a "$" in its header or checksum would be doubled as well.
  const QByteArray plain = BuildOemvBinaryCommand(kOemvLogId, QByteArray(8, '\x01'));
  ASSERT_EQ(plain.count('$'), 0);
  ASSERT_EQ(m_board.Link().SendBinaryCommand(plain, 0, kAnswerTime), Error::Ok);
  EXPECT_EQ(m_line.BinaryWrites(), std::vector<QByteArray>{plain});
  EXPECT_TRUE(m_line.Lines().empty()) << "text commands are written as they are";
}

TEST_F(Meridia35Test, ALineThatBrokeIntoABinaryMessageIsCutOutAndTheMessageMended) {
  const QByteArray bestpos = BinaryBestpos();
  // The search begins behind the header, because a byte of value 10 in there is not the one the
  // datum field put into the body. A result of -1 would mean that the body has none.
  const qsizetype lineFeed = bestpos.indexOf('\n', COemvHeader::kLength);
  ASSERT_GT(lineFeed, 0);

  // The reply to a command arrives inside a position, behind one of its line feeds.
  QByteArray broken = bestpos;
  // The first lineFeed + 1 bytes of the position stay in front, then come the 5 bytes of the
  // reply, then the rest of the position.
  broken.insert(lineFeed + 1, "<OK\r\n");
  // The whole broken position is the answer to SAVECONFIG, so the command can succeed only if the
  // reply is found inside it, and the position can be read only if the reply is taken out.
  m_line.Reply("SAVECONFIG", broken);
  EXPECT_EQ(m_board.SaveConfiguration(), Error::Ok);
  EXPECT_EQ(m_line.Lines(), std::vector<QByteArray>{"SAVECONFIG"}) << "the OK was seen at the first attempt";
  EXPECT_TRUE(Surveyor::WaitUntil([&] { return m_board.GetSolutionKind() == 5; })) << "the position was mended";

  // A status line that did not begin behind a line feed is no line: the message stays broken and is dropped.
  std::ignore = m_board.StartCommunication();
  QByteArray unmendable = bestpos;
  // One byte into the body, so the byte in front of the status line belongs to the message and is
  // no line feed.
  unmendable.insert(COemvHeader::kLength + 1, "STATUS,1,1,0,0,1,1,0,0,1,1,0\r\n");
  m_device.Send(unmendable);
  // Nothing announces a dropped message, so there is no condition to poll for and a set time must
  // pass: 50 ms of real time at the fixture's speed.
  platform::Clock::Sleep(1000ms);
  // The kind was 5 before communication was started again, so 0 shows both that the earlier
  // solution was forgotten and that the broken message gave no new one.
  EXPECT_EQ(m_board.GetSolutionKind(), 0);
  EXPECT_EQ(m_board.GetPowerLevel(), -1) << "the status inside the message was not taken";
}

TEST_F(Meridia35Test, TheDeviceFirmwareTellsTheTwoLinesApartAndARefusingDeviceIsNoReceiver) {
  struct Case {
    const char* firmware;
    TechnologyModel model;
  };
  // The zero in 1.10 does not make it a 1.0: it goes with 1.1 to the later line, and of these
  // three 1.0.5 alone gives the Version10 model.
  for (const auto [firmware, expected] :
       {Case{"1.0.5", TechnologyModel::Meridia35Version10}, Case{"1.1", TechnologyModel::Meridia35},
        Case{"1.10", TechnologyModel::Meridia35}}) {
    m_line.SetDevice(QByteArray("\"SN1235678\",") + firmware + ",A,B,C,D");
    QString name;
    TechnologyModel model = TechnologyModel::None;
    int capabilities = 0;
    ASSERT_EQ(m_board.Identify(name, model, capabilities), Error::Ok) << firmware;
    EXPECT_EQ(model, expected) << firmware;
    EXPECT_EQ(name, u"SN1235678");
    EXPECT_EQ(capabilities, 79);
  }
  m_line.Clear();
  // Ten values and a trailing comma make eleven fields, the last of them empty. An empty flag
  // reads as -1, which is not zero and so counts as set, and the device is refused before
  // $GET_DEVICE is written.
  m_line.SetStatus("12.0,7.0,0,0,1,2,0,0,3,4,");
  QString name;
  TechnologyModel model = TechnologyModel::None;
  int capabilities = 0;
  EXPECT_EQ(m_board.Identify(name, model, capabilities), Error::NoIdentity) << "an empty last flag counts as set";
  EXPECT_EQ(m_line.Lines(), std::vector<QByteArray>{"$STATUS,ONCE"});
}

// The two supplies have scales of their own: 10.75 on the first and 7.25 on the second both give
// 50 per cent. The first decides whenever it has a value, so 5.0 gives 0 although the second reads
// 8.0, and with neither the level is -1.
TEST_F(Meridia35Test, ThePowerLevelComesFromTheFirstSupplyElseTheSecond) {
  struct Case {
    const char* voltages;
    int level;
  };
  for (const auto [voltages, level] :
       {Case{"10.75,7.0", 50}, Case{"15.0,", 100}, Case{"5.0,8.0", 0}, Case{",7.25", 50}, Case{",", -1},
        // Far beyond either end, limited as any other, where the count of per cent passed what an int holds.
        Case{"1e308,", 100}, Case{"3e9,", 100}, Case{",1e300", 100}}) {
    // The two voltages and these nine values fill the eleven fields of a status line.
    m_line.SetStatus(QByteArray(voltages) + ",0,0,1,2,0,0,3,4,0");
    CKv318Status status;
    // With true the device is asked anew. With false, as further down, a recent report is enough,
    // and every case after the first would be judged by the report of an earlier one.
    ASSERT_EQ(m_board.GetDeviceStatus(status, true), Error::Ok) << voltages;
    EXPECT_EQ(m_board.GetPowerLevel(), level) << voltages;
  }
  m_line.Clear();
  CKv318Status status;
  ASSERT_EQ(m_board.GetDeviceStatus(status, false), Error::Ok);
  EXPECT_TRUE(m_line.Lines().empty()) << "a recent report is served without asking";

  // The command is acknowledged but no STATUS line follows, and an acknowledgement alone is no
  // report. The record was still empty at this point, so the four lines counted below all come
  // from this one query.
  m_line.Reply("$STATUS,ONCE", "<OK\r\n");
  EXPECT_EQ(m_board.QueryStatus(status), Error::NoFreshData) << "no report came";
  EXPECT_EQ(m_line.Lines().size(), 4U);
}

// Asks the same device twice. The first time there is no position and the module is unknown, so
// the stream is started and COM3 is tested; the second time both are settled and two commands are
// enough.
TEST_F(Meridia35Test, TheReceiverInfoComesFromTheDeviceAndTheNetworkModuleIsFoundByItsEcho) {
  EXPECT_FALSE(m_board.IsReceivingData());
  m_line.SetEcho(true);
  CRtkReceiverInfo info;
  ASSERT_EQ(m_board.GetReceiverInfo(info), Error::Ok);
  EXPECT_EQ(info.m_serialNumber, u"SN1235678");
  EXPECT_EQ(info.m_firmware, u"1.2.0");
  EXPECT_EQ(info.m_capabilities, 79);
  EXPECT_TRUE(info.m_filled) << "the record is the device's";
  ASSERT_NE(info.GetOption(1), nullptr);
  EXPECT_EQ(info.GetOption(0)->m_name, u"Bluetooth NRTK:");
  EXPECT_EQ(info.GetOption(0)->m_value, LoadResourceString(TextId{1537}));
  EXPECT_EQ(info.GetOption(1)->m_value, u"3.800") << "the board card's firmware, not the first component's";
  EXPECT_TRUE(m_board.HasNrtkModule());
  std::vector<int> modems;
  ASSERT_EQ(m_board.GetModemList(modems), Error::Ok);
  EXPECT_EQ(modems, (std::vector<int>{0, 19, 36, 38, 40, 37}));
  EXPECT_EQ(m_board.GetDataPort(), 64) << "the data port is COM2 again after the test on COM3";

  const std::vector<QByteArray> lines = m_line.Lines();
  const std::vector<QByteArray> stream{"UNLOGALL COM1 TRUE", "$STATUS,ON,10", "NMEATALKER AUTO",
                                       "LOG COM1 GPGGARTK ONTIME 0.20 0.00"};
  // The slice below reaches to the seventh line, so a shorter record has to end the test here.
  ASSERT_GE(lines.size(), 8U);
  EXPECT_EQ(lines.front(), "$GET_DEVICE");
  EXPECT_EQ(std::vector<QByteArray>(lines.begin() + 3, lines.begin() + 7), stream)
      << "no position yet, so the stream is asked for behind the tracking queries";
  EXPECT_NE(std::ranges::find(lines, "INTERFACEMODE COM3 GENERIC GENERIC OFF"), lines.end());
  EXPECT_EQ(lines.back(), "LOG COM1 VERSIONA ONCE 0.00");

  // The same device again: its module is not looked for again.
  m_line.Clear();
  // With the echo gone a new search would fail, so the module still being reported further down
  // proves that the first result was kept.
  m_line.SetEcho(false);
  // A fresh position is what keeps GetReceiverInfo from asking for the stream again. The wait
  // below is needed because the log is read on another thread, and a call made too early would
  // still find the position stale.
  m_device.Send(
      AsciiLog("BESTPOSA,COM1,0,60.0,FINESTEERING,1500,2.000,00000000,0,4000;SOL_COMPUTED,SINGLE,"
               "51.5,-0.125,45.25,-17.0,WGS84,0.030,0.040,0.120,\"12\",1.500,0.000,14,12,12,12"));
  ASSERT_TRUE(Surveyor::WaitUntil([&] { return !m_board.IsPositionStale(); }));
  ASSERT_EQ(m_board.GetReceiverInfo(info), Error::Ok);
  EXPECT_EQ(m_line.Lines(), (std::vector<QByteArray>{"$GET_DEVICE", "LOG COM1 VERSIONA ONCE 0.00"}));
  EXPECT_TRUE(m_board.HasNrtkModule());
  EXPECT_TRUE(m_board.IsReceivingData());

  // The name is made of the last four digits of the serial number, the day of the year in three
  // digits, and a 0. On 5 February, day 36, it ends in /56780360.CV2.
  const QString day = u"%1"_qs.arg(platform::GetComputerClock().Now().date().dayOfYear(), 3, 10, QChar(u'0'));
  const QString name = m_board.MakePdcFileName();
  EXPECT_TRUE(name.endsWith(u"/5678"_qs + day + u"0.CV2"_qs)) << name.toStdString();
}

// Two ignored binary writes make the loopback test fail. Whatever the outcome, the pass-through
// log must be ended and COM3 returned to the board's own mode, or the port would stay cut off from
// it.
TEST_F(Meridia35Test, ALoopbackTestThatCannotBeSentStillGivesThePortBackToTheBoard) {
  m_line.IgnoreBinary(2);
  EXPECT_EQ(m_board.DetectNrtkModule(), Error::NoFreshData);
  EXPECT_FALSE(m_board.HasNrtkModule());
  const std::vector<QByteArray> lines = m_line.Lines();
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(std::vector<QByteArray>(lines.end() - 2, lines.end()),
            (std::vector<QByteArray>{"UNLOG COM1 PASSCOM3A", "INTERFACEMODE COM3 NOVATEL NOVATEL ON"}));
  EXPECT_EQ(m_board.GetDataPort(), 64);
  EXPECT_FALSE(m_board.GetStatusFlag(TechnologyStatus::PassThroughOpen));
}

// A factory reset ends with the device switched off and the port closed, whatever the board
// replied. A plain reset leaves the port open and asks for the stream again straight behind the
// RESET.
TEST_F(Meridia35Test, ResetsRestartTheStreamAndAFactoryResetSwitchesTheBoardOff) {
  m_line.Reply("FRESET STANDARD", "<ERROR:Invalid message\r\n");
  EXPECT_EQ(m_board.FactoryResetReceiver(), Error::ReceiverRestarted) << "even though the board refused";
  EXPECT_EQ(m_line.Lines().back(), "$GPS_OFF");
  EXPECT_FALSE(m_port.IsPortOpen());

  // The factory reset closed the port, so it has to be opened again before the next command can be
  // written.
  ASSERT_EQ(m_port.Open(), ComResult::Ok);
  m_line.Clear();
  ASSERT_EQ(m_board.ResetReceiver(), Error::Ok);
  const std::vector<QByteArray> lines = m_line.Lines();
  ASSERT_GE(lines.size(), 3U);
  EXPECT_EQ(std::vector<QByteArray>(lines.begin(), lines.begin() + 3),
            (std::vector<QByteArray>{"RESET 0", "UNLOGALL COM1 TRUE", "$STATUS,ON,10"}));

  m_line.Clear();
  int baud = 57600;
  int parity = 0;
  EXPECT_EQ(m_board.SetPortBaudRate(0, baud, parity), Error::Ok);
  EXPECT_TRUE(m_line.Lines().empty()) << "the controller's port keeps the device's speed";
  EXPECT_EQ(m_board.SetPortBaudRate(1, baud, parity), Error::Ok);
  EXPECT_EQ(m_line.Lines(), std::vector<QByteArray>{"COM COM2 57600 N 8 1 N OFF ON"});

  CAntenna antenna;
  float height = 0;
  QString type;
  // For an unknown antenna the board supplies its own type name and passes the height through
  // without an offset: 1.5 in, 1.5 out.
  antenna.SetUnknownAntenna(1.5);
  ASSERT_EQ(m_board.GetAntennaTypeAndHeight(antenna, height, type), Error::Ok);
  EXPECT_EQ(type, u"MERIDIA35_VERT");
  EXPECT_FLOAT_EQ(height, 1.5F) << "the height as measured";
}

// Needs no device: the two line readers are called directly, so what is checked here is how fields
// are split and converted.
TEST(CompanionLinesTest, FieldsAreReadWithTheirQuotesAndTheLastLosesItsLeadingBlanks) {
  CKv318GetDevice device;
  // The comma between the quotes does not split, so the fields are SN,1 then 1.0.5, x, an empty
  // one, y and last. That makes the fourth text empty and puts the blanks to be removed in front
  // of the sixth.
  ReadGetDeviceReply("$GET_DEVICE,\"SN,1\",1.0.5,x,,y,   last\r\n", device);
  EXPECT_TRUE(device.HasReceived());
  EXPECT_EQ(device.m_serialNumber, u"SN,1");
  EXPECT_EQ(device.m_firmwareVersion, u"1.0.5");
  EXPECT_EQ(device.m_deviceText4, u"");
  EXPECT_EQ(device.m_deviceText6, u"last");

  CKv318Status status;
  // The fields are two voltages, two flags, two counts, two flags, two counts and a flag. The 3 in
  // eighth place therefore lands in m_flag4, where any value but zero is true, and the empty sixth
  // leaves m_count2 at -1.
  ReadStatusReply("STATUS,12.5,,0,,7,,0,3,,9,1\r\n", status);
  EXPECT_DOUBLE_EQ(status.m_voltage1, 12.5);
  EXPECT_FALSE(platform::IsSet(status.m_voltage2));
  EXPECT_FALSE(status.m_flag1);
  EXPECT_TRUE(status.m_flag2) << "an empty flag reads as -1";
  EXPECT_EQ(status.m_count1, 7);
  EXPECT_EQ(status.m_count2, -1);
  EXPECT_TRUE(status.m_flag4);
  EXPECT_EQ(status.m_count4, 9);
  EXPECT_TRUE(status.m_flag5);

  // Voltages that are no finite number are none, where infinity gave an empty battery.
  ReadStatusReply("STATUS,inf,nan,0,,7,,0,3,,9,1\r\n", status);
  // The record is the one filled above, so this also shows that a voltage that cannot be read
  // wipes the earlier 12.5 and does not leave it standing.
  EXPECT_FALSE(platform::IsSet(status.m_voltage1));
  EXPECT_FALSE(platform::IsSet(status.m_voltage2));
  EXPECT_EQ(CompanionPowerLevel(status), -1);
}

using Meridia35Version10Test = MeridiaTest<CMeridia35_1_0>;

// Gives nothing when the board refuses the key or when the container holds another type than
// Value. An empty optional equals no value, so a polling condition that compares the result simply
// goes on waiting.
template <typename Value>
std::optional<Value> Parameter(CRtkTechnology& board, RtkParameters key) {
  CRtkParameterContainer container;
  if (board.GetParameter(key, container) != Error::Ok || !container.Get<Value>()) return std::nullopt;
  return *container.Get<Value>();
}

// Unlike the later line, this one writes no $STATUS,ONCE to identify itself, and it sets up its
// whole stream with text commands.
TEST_F(Meridia35Version10Test, TheDeviceAloneIdentifiesTheReceiverAndTheStreamIsAskedForInText) {
  m_line.SetDevice("\"SN1235678\",1.0.5,A,B,C,D");
  QString name;
  TechnologyModel model = TechnologyModel::None;
  int capabilities = 0;
  ASSERT_EQ(m_board.Identify(name, model, capabilities), Error::Ok);
  EXPECT_EQ(model, TechnologyModel::Meridia35Version10);
  EXPECT_EQ(capabilities, 11);
  EXPECT_EQ(m_line.Lines(), std::vector<QByteArray>{"$GET_DEVICE"}) << "no status is asked for";

  m_line.Clear();
  CRtkReceiverInfo info;
  ASSERT_EQ(m_board.GetReceiverInfo(info), Error::Ok);
  // The full list is compared, so an added, dropped or reordered command fails the test. The
  // stream stands between the question to the device and the one for the board's version.
  const std::vector<QByteArray> expected{"$GET_DEVICE",
                                         "UNLOGALL COM1 TRUE",
                                         "$STATUS,ON,10",
                                         "NMEATALKER AUTO",
                                         "LOG COM1 GPGGARTK ONTIME 0.20 0.00",
                                         "LOG COM1 PORTSTATSA ONTIME 1.00 0.00",
                                         "LOG COM1 REFSTATIONA ONNEW 0.00 0.00",
                                         "LOG COM1 GPGSV ONTIME 4.00 0.00",
                                         "LOG COM1 BESTPOSA ONTIME 1.00 0.00",
                                         "LOG COM1 PSRDOPA ONTIME 4.00 2.00",
                                         "LOG COM1 RTKDOPA ONTIME 4.00 2.00",
                                         "LOG COM1 VERSIONA ONCE 0.00"};
  EXPECT_EQ(m_line.Lines(), expected);
  EXPECT_TRUE(m_line.BinaryWrites().empty());
  EXPECT_EQ(info.m_capabilities, 11);
  EXPECT_TRUE(info.m_filled);
  ASSERT_NE(info.GetOption(1), nullptr);
  EXPECT_EQ(info.GetOption(0)->m_value, LoadResourceString(TextId{1538}));
  EXPECT_EQ(info.GetOption(1)->m_value, u"9.9") << "the first component, whatever its type";

  // The log has a header but nothing behind the semicolon. The call still succeeds, and since info
  // is the record filled above, the missing option 1 shows that the old firmware entry was
  // removed.
  m_line.Reply("LOG COM1 VERSIONA ONCE 0.00",
               "<OK\r\n" + AsciiLog("VERSIONA,COM1,0,55.0,FINESTEERING,1500,1.000,0,0,0;"));
  ASSERT_EQ(m_board.GetReceiverInfo(info), Error::Ok) << "a log that cannot be read";
  EXPECT_EQ(info.GetOption(1), nullptr);
  EXPECT_EQ(info.GetOption(0)->m_name, u"Bluetooth NRTK:");
}

TEST_F(Meridia35Version10Test, SetupsSkipWhatTheBoardLacks) {
  CRtkInputData input;
  input.m_basePosition = {0.5, 0.25, 10.0};
  input.m_stationIndex = -1;
  ASSERT_EQ(m_board.SetupBase(CorrectionFormat::Qtr, input), Error::Ok);
  const std::vector<QByteArray> lines = m_line.Lines();
  EXPECT_EQ(std::ranges::count_if(lines, [](const QByteArray& line) { return line.startsWith("SBASCONTROL"); }), 0);
  EXPECT_NE(std::ranges::find(lines, "DGPSTXID QTR 29"), lines.end());

  struct Case {
    CorrectionFormat format;
    int networkMode;
    Error result;
    std::size_t lines;
  };
  // Both set-ups are refused only after three commands have gone out, so a refusal does not mean
  // that the board was left untouched.
  for (const auto [format, networkMode, result, count] : {Case{CorrectionFormat::Rtcm31, 0, Error::NotSupported, 3},
                                                          Case{CorrectionFormat::Rtcm31, 3, Error::NotSupported, 3}}) {
    m_line.Clear();
    input.m_networkMode = RoverNetworkMode{networkMode};
    // The mode also chooses the call: the case with 0 tests the base, the one with 3 the rover.
    if (networkMode == 0) {
      EXPECT_EQ(m_board.SetupBase(format, input), result) << "RTCM 3.1 has no base sequence";
    } else {
      EXPECT_EQ(m_board.SetupRover(format, input), result) << "network mode 3 has no board mode";
    }
    EXPECT_EQ(m_line.Lines().size(), count);
  }
  m_line.Clear();
  input.m_networkMode = RoverNetworkMode::Vrs;
  ASSERT_EQ(m_board.SetupRover(CorrectionFormat::Rtcm31, input), Error::Ok);
  EXPECT_EQ(m_line.Lines(), (std::vector<QByteArray>{
                                "UNDULATION USER 0.000000", "FIX NONE 0.000000", "RTKDYNAMICS AUTO", "RTKNETWORK VRS",
                                "RTKTIMEOUT 10", "INTERFACEMODE COM2 RTCMV3 GENERIC OFF", "RTKSOURCE RTCMV3 \"ANY\""}));

  m_line.Clear();
  CCorrectionDataBlock block;
  // A block with a count above zero, so that the refusal cannot be put down to there being nothing
  // to send.
  block.m_count = 10;
  EXPECT_EQ(m_board.SendCorrectionData(block), Error::NotSupported);
  EXPECT_EQ(m_board.SetSvTracking(35), Error::NotSupported);
  EXPECT_EQ(m_board.SetSvTracking(3), Error::Ok);
  int baud = 9600;
  int parity = 0;
  // Accepted without a command, where the later line writes COM COM2 for the same port. Success
  // here does not mean that the board was told anything.
  EXPECT_EQ(m_board.SetPortBaudRate(1, baud, parity), Error::Ok);
  EXPECT_TRUE(m_line.Lines().empty());
  EXPECT_TRUE(m_line.BinaryWrites().empty());
  ASSERT_EQ(m_board.SetElevationCutoff(10), Error::Ok);
  // Nothing had been written since the record was cleared, so index 1 is the second command of
  // this one call.
  EXPECT_EQ(m_line.Lines()[1], "GLOECUTOFF 10.000000") << "GLONASS is always tracked";
}

TEST_F(Meridia35Version10Test, ThePositionAndSolutionComeFromGga) {
  struct Case {
    const char* quality;
    int kind;
  };
  // Neighbouring cases expect different kinds, so a wait cannot be satisfied by what the sentence
  // before it left behind.
  for (const auto [quality, kind] : {Case{"4", 5}, Case{"5", 4}, Case{"9", 2}, Case{"6", 0}, Case{"0", 1}}) {
    m_device.Send(
        Nmea(QByteArray("GPGGA,123519,4807.038,N,01131.000,W,") + quality + ",08,0.9,545.4,M,46.9,M,1.5,0012"));
    EXPECT_TRUE(Surveyor::WaitUntil([&] { return Parameter<int>(m_board, RtkParameters::SolutionType) == kind; }))
        << quality;
  }
  // The last sentence of the loop had quality 0, yet its coordinates are still given as a
  // position: the kind of solution and the place are judged apart.
  const std::optional<CRtkPosition> position = Parameter<CRtkPosition>(m_board, RtkParameters::Position);
  ASSERT_TRUE(position);
  // The digits are degrees and minutes run together: 4807.038 is 48 degrees and 7.038 minutes, or
  // 48.1173 degrees, which the position holds in radians. West is negative.
  EXPECT_NEAR(position->GetLatLngHt().latitude, (48 + 7.038 / 60) * std::numbers::pi / 180, 1e-12);
  EXPECT_NEAR(position->GetLatLngHt().longitude, -(11 + 31.0 / 60) * std::numbers::pi / 180, 1e-12);
  // The altitude is above the geoid of the separation, which a board that lost its set-up sends as its own: the
  // height is the ellipsoid's.
  EXPECT_NEAR(position->GetLatLngHt().height, 545.4 + 46.9, 1e-9);
  EXPECT_EQ(Parameter<double>(m_board, RtkParameters::CorrectionAge), 1.5);
  // An unknown base position is still answered, with coordinates that are not set, while the
  // baseline below is not answered at all.
  EXPECT_FALSE(platform::IsSet(Parameter<CRtkPosition>(m_board, RtkParameters::BasePosition)->GetXYZ().x))
      << "no reference station yet";
  EXPECT_FALSE(Parameter<CBaseLineRecord>(m_board, RtkParameters::Baseline));

  // The kind depends on the rover mode set last: quality 4 gave 5 above and gives 9 once the mode
  // is Vrs.
  CRtkInputData input;
  input.m_networkMode = RoverNetworkMode::Vrs;
  ASSERT_EQ(m_board.SetupRover(CorrectionFormat::Rtcm30, input), Error::Ok);
  m_device.Send(Nmea("GPGGA,123520,4807.038,N,01131.000,W,4,08,0.9,545.4,M,46.9,M,1.5,0012"));
  EXPECT_TRUE(Surveyor::WaitUntil([&] { return Parameter<int>(m_board, RtkParameters::SolutionType) == 9; }))
      << "a fixed network solution";

  // The sentence is taken for its quality, which gives kind 2, and refused for its height of a
  // thousand kilometres below the surface.
  m_device.Send(Nmea("GPGGA,123521,0000.000,N,00000.000,E,1,08,0.9,-1000000.0,M,0.0,M,,"));
  EXPECT_TRUE(Surveyor::WaitUntil([&] { return Parameter<int>(m_board, RtkParameters::SolutionType) == 2; }));
  EXPECT_FALSE(Parameter<CRtkPosition>(m_board, RtkParameters::Position)) << "inside the earth";

  // The height of the position once the board has taken a sentence, or none.
  const auto height = [&]() -> std::optional<double> {
    const std::optional<CRtkPosition> read = Parameter<CRtkPosition>(m_board, RtkParameters::Position);
    if (!read || !read->IsValid()) return std::nullopt;
    return read->GetLatLngHt().height;
  };
  // A damaged coordinate or height is no position, and no fix on the equator or the meridian.
  int second = 30;
  // In turn: an altitude that is no number, one not in metres, one far too large, a latitude of 91
  // degrees, a longitude of 181, 60 minutes in a degree, the hemisphere letters swapped, and a
  // latitude that is no number.
  for (const char* damaged : {"4807.038,N,01131.000,W,4,08,0.9,nan,M", "4807.038,N,01131.000,W,4,08,0.9,545.4,F",
                              "4807.038,N,01131.000,W,4,08,0.9,1e308,M", "9100.000,N,01131.000,W,4,08,0.9,545.4,M",
                              "4807.038,N,18100.000,W,4,08,0.9,545.4,M", "4860.000,N,01131.000,W,4,08,0.9,545.4,M",
                              "4807.038,E,01131.000,N,4,08,0.9,545.4,M", "nan,N,01131.000,W,4,08,0.9,545.4,M"}) {
    m_device.Send(Nmea("GPGGA,1235" + QByteArray::number(++second) + "," + damaged + ",46.9,M,1.5,0012"));
    EXPECT_TRUE(Surveyor::WaitUntil([&] { return !height(); })) << damaged;
    // A good sentence between the damaged ones brings the height back. Without it the next wait
    // for no height would be met at once by the case before.
    m_device.Send(Nmea("GPGGA,123520,4807.038,N,01131.000,W,4,08,0.9,545.4,M,46.9,M,1.5,0012"));
    ASSERT_TRUE(Surveyor::WaitUntil([&] { return height().has_value(); })) << damaged;
  }
  // A separation that is no number, or no geoid's, left the altitude above the geoid taken for the ellipsoid's
  // height, or put the point kilometres up; an empty one is a board without a geoid.
  for (const char* separation : {"46.9x", "nan", "50000.0", "-1200.0"}) {
    m_device.Send(
        Nmea("GPGGA,123550,4807.038,N,01131.000,W,4,08,0.9,545.4,M," + QByteArray(separation) + ",M,1.5,0012"));
    EXPECT_TRUE(Surveyor::WaitUntil([&] { return !height(); })) << separation;
    m_device.Send(Nmea("GPGGA,123520,4807.038,N,01131.000,W,4,08,0.9,545.4,M,,M,1.5,0012"));
    // The value is compared, not just its presence: with an empty separation the altitude of 545.4
    // itself is the height, with nothing added.
    ASSERT_TRUE(Surveyor::WaitUntil([&] { return height() && std::abs(*height() - 545.4) < 1e-9; }))
        << "a board without a geoid";
  }
}

TEST_F(Meridia35Version10Test, EverySatelliteInViewIsListedAndTheSolutionCountsItsOwn) {
  // The solution used GPS 3 and 9 and GLONASS 40; only 3 and 40 are in view, with SBAS 122.
  m_device.Send(
      AsciiLog("PSRDOPA,COM1,0,60.0,FINESTEERING,1500,2.000,00000000,0,4000;2.5,2.0,1.2,1.9,1.0,10.0,3,3,40,9"));
  // Satellites are numbered differently in the two sources. In these sentences 35 is SBAS 122 (35
  // + 87) and 67 is GLONASS 3 (67 - 64), which the dilution log above calls 40 (37 + 3).
  m_device.Send(Nmea("GPGSV,2,1,03,03,45,090,40,35,10,180,30"));
  m_device.Send(Nmea("GLGSV,2,2,03,67,80,270,35"));
  std::optional<CRtkSvOutputData> list;
  ASSERT_TRUE(Surveyor::WaitUntil([&] {
    list = Parameter<CRtkSvOutputData>(m_board, RtkParameters::Satellites);
    // The list can be read between the two sentences, so the wait is for all three satellites and
    // not for the first list that comes.
    return list && list->m_satellites.size() == 3;
  }));
  EXPECT_EQ(list->m_error, Error::Ok);
  EXPECT_EQ(list->m_satelliteCount, 3);
  EXPECT_EQ(list->m_satellitesUsed, 3) << "the satellites of the solution, in view or not";
  // The list is ordered by system, GPS, GLONASS, SBAS, although the SBAS satellite arrived before
  // the GLONASS one. Two entries carry the number 3, so the system is needed to tell them apart.
  EXPECT_EQ(list->m_satellites[0].m_number, 3);
  EXPECT_TRUE(list->m_satellites[0].m_used);
  EXPECT_EQ(list->m_satellites[1].m_system, rtkSvSystem::Glonass) << "GLONASS is always listed";
  EXPECT_EQ(list->m_satellites[1].m_number, 3);
  EXPECT_TRUE(list->m_satellites[1].m_used);
  EXPECT_EQ(list->m_satellites[2].m_system, rtkSvSystem::Sbas) << "and SBAS";
  EXPECT_FALSE(list->m_satellites[2].m_used);
  EXPECT_EQ(Parameter<int>(m_board, RtkParameters::SatellitesTracked), 3);
}

// A satellite's elevation, azimuth or signal beyond what NMEA allows is none: an elevation of 120 degrees put the
// satellite 60 degrees up on the far side of the sky, an azimuth of 450 at 90, and a signal of 1e308 was shown.
TEST_F(Meridia35Version10Test, ASatelliteInViewAtNoPlaceInTheSkyHasNoElevationAzimuthOrSignal) {
  // The three flags say which values must survive: one bad value is dropped alone and the others
  // of the same satellite stay.
  struct Case {
    const char* satellite;
    bool elevation;
    bool azimuth;
    bool signal;
  };
  int message = 0;
  // The last case sits on the upper limits, 90, 360 and 99, which are still allowed.
  for (const auto [satellite, elevation, azimuth, signal] :
       {Case{"03,120,090,40", false, true, true}, Case{"03,-91,090,40", false, true, true},
        Case{"03,45,450,40", true, false, true}, Case{"03,45,-10,40", true, false, true},
        Case{"03,45,090,1e308", true, true, false}, Case{"03,45,090,-5", true, true, false},
        Case{"03,1e308,nan,inf", false, false, false}, Case{"03,90,360,99", true, true, true}}) {
    // A pause between sentences closes each group.
    m_device.Send(Nmea(QByteArray("GPGSV,1,1,01,0") + QByteArray::number(++message % 2 + 5) + ",10,100,30"));
    // The sentence just sent names satellite 06 and 05 by turns, so satellite 3 is gone from the
    // list before the case brings it back. What is read below then belongs to this case and not to
    // an earlier one.
    ASSERT_TRUE(Surveyor::WaitUntil([&] {
      const std::optional<CRtkSvOutputData> list = Parameter<CRtkSvOutputData>(m_board, RtkParameters::Satellites);
      return list && list->m_satellites.size() == 1 && list->m_satellites[0].m_number != 3;
    })) << satellite;
    m_device.Send(Nmea(QByteArray("GPGSV,1,1,01,") + satellite));
    std::optional<CRtkSvOutputData> list;
    ASSERT_TRUE(Surveyor::WaitUntil([&] {
      list = Parameter<CRtkSvOutputData>(m_board, RtkParameters::Satellites);
      return list && list->m_satellites.size() == 1 && list->m_satellites[0].m_number == 3;
    })) << satellite;
    const CSvInfo& seen = list->m_satellites[0];
    // The elevation is kept as its distance from the zenith, so a refused elevation shows as an
    // unset distance.
    EXPECT_EQ(platform::IsSet(seen.m_zenithDistance), elevation) << satellite;
    EXPECT_EQ(platform::IsSet(seen.m_direction), azimuth) << satellite;
    // The signal is tested against zero and not for being set: no signal is a value that is not
    // above 0.
    EXPECT_EQ(seen.m_signal > 0, signal) << satellite;
  }
}

// A dilution log is taken only with every satellite its count names, each a number: one cut short or with a damaged
// number counted fewer satellites in the solution, or a satellite 0, without a word.
TEST_F(Meridia35Version10Test, ADilutionLogThatDisagreesWithItsCountGivesNoCountOfSatellitesUsed) {
  const QByteArray header = "PSRDOPA,COM1,0,60.0,FINESTEERING,1500,2.000,00000000,0,4000;2.5,2.0,1.2,1.9,1.0,10.0,";
  const auto used = [&] {
    // The board itself reports -1 for an unknown count, so a list that is not there gives -2 and
    // cannot pass for it.
    const std::optional<CRtkSvOutputData> list = Parameter<CRtkSvOutputData>(m_board, RtkParameters::Satellites);
    return list ? list->m_satellitesUsed : -2;
  };
  // The count comes first, then the satellites: 8 announced with three given, a number with a
  // letter, an empty one, a negative count, a fraction, and a count that is no number.
  for (const char* damaged : {"8,3,40,9", "3,3,4x,9", "3,3,,9", "-3,3,40,9", "3,3,40,9.5", "x,3,40,9"}) {
    // A good log before each damaged one sets the count to 2, so that the change to -1 must come
    // from the damaged log.
    m_device.Send(AsciiLog(header + "2,3,40"));
    ASSERT_TRUE(Surveyor::WaitUntil([&] { return used() == 2; })) << damaged;
    m_device.Send(AsciiLog(header + damaged));
    EXPECT_TRUE(Surveyor::WaitUntil([&] { return used() == -1; })) << damaged;
    // The log is refused as a whole: its dilution values are undamaged, and still none of them is
    // taken.
    EXPECT_FALSE(platform::IsSet(*Parameter<double>(m_board, RtkParameters::Pdop))) << damaged;
  }
  m_device.Send(AsciiLog(header + "3,3,40,9,17"));
  EXPECT_TRUE(Surveyor::WaitUntil([&] { return used() == 3; })) << "fields after the satellites are no satellites";
}

TEST_F(Meridia35Version10Test, EveryCommandIsTriedSixTimesAQuarterSecondApart) {
  m_line.Reply("SAVECONFIG", "<ERROR:Invalid message\r\n");
  // Twice as fast, not the fixture's twenty times: the pauses then take 625 ms, and what tells a quarter second from
  // a half is as long. The bound above is measured while the process runs, so that a loaded machine's stall of the
  // whole process does not break it.
  platform::Clock::SetSpeed(2);
  // Six attempts have five pauses between them. The conversion uses the speed in force, so it has
  // to follow SetSpeed(2): five half seconds become 1250 ms of real time, twice the 625 ms that
  // five quarter seconds take.
  const auto halfSecondPauses = platform::Clock::RealTime(5 * 500ms);
  const auto start = platform::Clock::now();
  const ::test::ProcessStopwatch running;
  EXPECT_EQ(m_board.SaveConfiguration(), Error::CommandRefused);
  const auto took = platform::Clock::now() - start;
  const auto ran = running.Elapsed();
  platform::Clock::SetSpeed(20);
  EXPECT_EQ(m_line.Lines().size(), 6U);
  // The lower bound is in the fast clock's time, 1250 ms, and the upper one in real time, so the
  // two measurements are not interchangeable.
  EXPECT_GE(took, 5 * 250ms);
  EXPECT_LT(ran, halfSecondPauses);

  m_line.Clear();
  std::ignore = m_board.StopCommunication();
  EXPECT_EQ(m_line.Lines(),
            (std::vector<QByteArray>{"UNLOGALL COM1 TRUE", "$STATUS,OFF", "LOG COM1 GPGGALONG ONTIME 1.00 0.00"}))
      << "sent although nothing arrives";
  // A second stop has to succeed in silence, since the fixture's destructor stops the board once
  // more after this test.
  m_line.Clear();
  std::ignore = m_board.StopCommunication();
  EXPECT_TRUE(m_line.Lines().empty()) << "the reader has stopped";
}

}  // namespace
}  // namespace rtk::test
