#include <cmath>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "fake_technology.h"
#include "framework/comm/com_provider.h"
#include "framework/system/main_window.h"
#include "framework/system/tick_count.h"
#include "platform/files/file.h"
#include "platform/files/paths.h"
#include "platform/system/messages.h"
#include "rtk/datalink/collector_modems.h"
#include "rtk/datalink/external_ip_modem.h"
#include "rtk/earth_centred.h"
#include "rtk/library/receiver_library.h"
#include "rtk/technologies/morwick/morwick_models.h"
#include "rtk/technologies/orvalis_precision_brand.h"
#include "support/fake_device.h"
#include "support/rtk/casters.h"
#include "support/rtk/morwick_board.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

using namespace std::chrono_literals;

constexpr int kPort = 5;
constexpr int kMeridia25Model = 0;

/// A directory entry of 31 bytes.
QByteArray DirectoryEntry(const QByteArray& name, std::uint32_t size) {
  QByteArray entry(31, '\0');
  entry[0] = 1;
  entry.replace(1, name.size(), name);
  for (int i = 0; i < 4; ++i) entry[15 + i] = static_cast<char>(size >> (24 - 8 * i));
  return entry;
}

/// Answers the download's questions as a test says, and notes them.
class TransferAnswers : public RxFileTransferHost {
 public:
  void ShowNoRoom(const QString& name) override { m_asked.push_back("no room " + name); }
  ExistingFile AskAboutExisting(const QString& name) override {
    m_asked.push_back("exists " + name);
    return m_existing;
  }
  std::optional<QString> AskNewName(const QString& /*name*/) override { return m_newName; }
  void BeginProgress(std::uint32_t size) override { m_asked.push_back(QString("copy %1").arg(size)); }
  void ShowProgress(std::uint32_t copied, std::uint32_t /*size*/) override { m_progress.push_back(copied); }
  bool IsCancelled() override { return m_cancelAfter && m_progress.size() >= *m_cancelAfter; }
  void EndProgress() override { m_asked.push_back("end"); }

  ExistingFile m_existing = ExistingFile::Overwrite;
  std::optional<QString> m_newName;
  std::optional<std::size_t> m_cancelAfter;
  QStringList m_asked;
  std::vector<std::uint32_t> m_progress;
};

/// The main window, as far as it names the job folder.
class JobFolderWindow : public MessageTarget {
 public:
  explicit JobFolderWindow(QString folder) : m_folder(std::move(folder)) {
    OpenHandle();
    std::ignore = framework::SetMainWindow(GetHandle());
  }
  ~JobFolderWindow() override { std::ignore = framework::SetMainWindow({}); }

 protected:
  Param WindowProc(const Message& message) override {
    if (message.id == framework::kMsgGetJobFolder) *message.wParam.As<QString*>() = m_folder;
    return {};
  }

 private:
  QString m_folder;
};

/// A receiver of the maker's brand on the board's port, with its real technology.
class MorwickTest : public ReceiverLibraryTest {
 protected:
  MorwickTest() {
    JoinMorwickModels();
    m_receiver.SetComPort(kPort);
  }

  [[nodiscard]] CMorwickTechnology& Technology() const {
    return dynamic_cast<CMorwickTechnology&>(*m_receiver.GetTechnology());
  }

  /// The name of the base whose position the rover has taken over; empty while it has none.
  [[nodiscard]] QString BaseName() const {
    CRtkParameterContainer value;
    if (Technology().GetParameter(RtkParameters::BasePosition, value) != rtkReceiverError::Ok) return {};
    return Technology().GetParameter(RtkParameters::BaseName, value) == rtkReceiverError::Ok ? *value.Get<QString>()
                                                                                             : QString();
  }

  MorwickBoard m_board{kPort};
  COrvalisPrecisionBrand m_receiver{"Rover", kMeridia25Model};
};

TEST_F(MorwickTest, AMeridia25IsIdentifiedAndStartsItsOutputs) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
  EXPECT_EQ(m_board.RequestsOf(8).size(), 1U) << "the receiver's status is read with its identity";
  EXPECT_EQ(info.m_serialNumber, "5012345");
  EXPECT_EQ(info.m_firmware, "00410");
  EXPECT_EQ(m_receiver.GetSerialNumber(), "5012345");
  EXPECT_EQ(Technology().GetModelNumber(), TechnologyModel::Meridia25);
  // The options allow RTCM in and out and logging.
  EXPECT_EQ(info.m_capabilities, 0x42 + 0x09 + 0x14);
  EXPECT_TRUE(m_receiver.IsMorwick());
  EXPECT_TRUE(m_receiver.ReceiverSupportsFileUndelete()) << "second version 00379";

  // The streaming outputs go to the handheld's port 1: the position records and the GPS satellites.
  const std::vector<QByteArray> outputs = m_board.RequestsOf(100);
  ASSERT_FALSE(outputs.empty());
  const QByteArray records = outputs.back().mid(7);
  ASSERT_EQ(records.size(), 10 * 7);
  EXPECT_EQ(records.mid(7, 7).toHex(), "07050a01020001");
  EXPECT_EQ(records.mid(8 * 7, 7).toHex(), "07050a0105000e");

  const std::uint32_t now = framework::GetTickCountNoWrap();
  EXPECT_EQ(Technology().GetBatteryLevel(7.9, now), 100);
  EXPECT_EQ(Technology().GetBatteryLevel(6.5, now), 1);

  int port = -1;
  ASSERT_EQ(m_receiver.GetPort(port), rtkReceiverError::Ok);
  EXPECT_EQ(port, 0) << "the Meridia 25's board port 1 is the receiver's port A";
  std::ignore = m_receiver.CloseCom();
}

// An identity whose port is no number names no port, where it was taken as port 0 and the receiver's outputs were
// switched to a port that the handheld does not listen on.
TEST_F(MorwickTest, AnIdentityWhosePortIsNoNumberIsNoIdentity) {
  m_board.Change([](MorwickBoard& board) {
    board.m_identity = "PRODUCT,Meridia 25;PORT,1x,38400,0,0,0,N,F;VERSION,1.2,3,4,5;SERIAL,5012345;NAME,Rover25;";
  });
  std::ignore = m_receiver.OpenPort(true);
  CRtkReceiverInfo info;
  EXPECT_NE(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
  for (const QByteArray& outputs : m_board.RequestsOf(100)) {
    EXPECT_NE(outputs.mid(7, 7).toHex().mid(4, 4), "0a00")
        << "outputs switched to port 0: " << outputs.toHex().constData();
  }
  std::ignore = m_receiver.CloseCom();
}

TEST_F(MorwickTest, StreamedOutputGivesPositionsAndSatellites) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  QByteArray output = QByteArray::fromHex("000000");
  // Record 1: time of week, week, 9 satellites, a fixed corrected solution.
  output += QByteArray::fromHex("010a") + QByteArray::fromHex(
                                              "0000c350"
                                              "0834"
                                              "09"
                                              "09"
                                              "07"
                                              "00");
  platform::ByteWriter position(std::endian::big);
  position.Write<double>(0.8);
  position.Write<double>(-0.1);
  position.Write<double>(123.25);
  output += QByteArray::fromHex("0218") + position.Bytes();
  platform::ByteWriter dops(std::endian::big);
  for (const float dop : {1.5F, 0.9F, 1.2F, 0.8F}) dops.Write<float>(dop);
  output += QByteArray::fromHex("0910") + dops.Bytes();
  platform::ByteWriter sigmas(std::endian::big);
  for (const float value : {0.01F, 0.01F, 0.01F, 0.0F, 0.02F, 0.0F, 0.0F, 0.0F, 0.5F}) sigmas.Write<float>(value);
  sigmas.Write<std::uint16_t>(1);
  output += QByteArray::fromHex("0c26") + sigmas.Bytes();
  // Record 34: one GPS satellite at azimuth 90 and elevation 30, used.
  output += QByteArray::fromHex(
      "220b"
      "01"
      "0c004000"
      "1e"
      "005a"
      "a00000");
  m_board.Send(Packet(64, output));

  CRtkPositionOutputData result;
  for (int i = 0; i < 200 && m_receiver.ReturnGpsPosition(result) != rtkReceiverError::Ok; ++i) {
    platform::Clock::Sleep(10ms);
  }
  ASSERT_EQ(result.m_error, rtkReceiverError::Ok);
  EXPECT_DOUBLE_EQ(result.m_position.latitude, 0.8);
  EXPECT_DOUBLE_EQ(result.m_position.height, 123.25);
  EXPECT_EQ(result.m_solutionType, SolutionType{5});
  EXPECT_EQ(result.m_satellitesUsed, 9);
  EXPECT_NEAR(result.m_hdop, 0.9, 1e-6);
  EXPECT_GT(result.m_horizontalPrecision, 0);
  EXPECT_LT(result.m_horizontalPrecision, 0.1);

  CRtkSvOutputData satellites;
  ASSERT_EQ(m_receiver.ReturnSatInfo(satellites), rtkReceiverError::Ok);
  ASSERT_EQ(satellites.m_satellites.size(), 1U);
  EXPECT_EQ(satellites.m_satellites[0].m_number, 12);
  EXPECT_TRUE(satellites.m_satellites[0].m_used);
  EXPECT_NEAR(satellites.m_satellites[0].m_direction, 0, 1e-12) << "azimuth 90 is east";
  EXPECT_NEAR(satellites.m_satellites[0].m_zenithDistance, std::numbers::pi / 3, 1e-12);
  EXPECT_DOUBLE_EQ(satellites.m_satellites[0].m_signal, 40);
  std::ignore = m_receiver.CloseCom();
}

// A satellite above the zenith or beyond the circle has no elevation or azimuth, where an elevation of 200 degrees
// drew it 70 degrees below the horizon behind and an azimuth of 500 at 140; a record that holds fewer satellites than
// it counts lists none, where it listed those it held as all the board tracked.
TEST_F(MorwickTest, ASatelliteAtNoPlaceInTheSkyOrARecordShortOfItsCountIsNotListedAsTracked) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  // The list once the record is taken: of the one satellite numbered, or empty.
  const auto satellitesAfter = [&](const QByteArray& record, std::optional<int> number) {
    m_board.Send(Packet(64, FixedSolution({1.5F, 0.9F, 1.2F, 0.8F}, 0.01F) + QByteArray::fromHex(record)));
    CRtkSvOutputData satellites;
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] {
      if (m_receiver.ReturnSatInfo(satellites) != rtkReceiverError::Ok) return false;
      return number ? satellites.m_satellites.size() == 1 && satellites.m_satellites[0].m_number == *number
                    : satellites.m_satellites.empty();
    })) << record.constData();
    return satellites;
  };
  // One GPS satellite 12: its number, system, two flags, elevation, azimuth and three signals.
  CRtkSvOutputData satellites = satellitesAfter("220b010c0040001e005aa00000", 12);
  ASSERT_EQ(satellites.m_satellites.size(), 1U);
  EXPECT_NEAR(satellites.m_satellites[0].m_zenithDistance, std::numbers::pi / 3, 1e-12);
  satellites = satellitesAfter("220b010d004000c801f4a00000", 13);
  ASSERT_EQ(satellites.m_satellites.size(), 1U);
  EXPECT_FALSE(platform::IsSet(satellites.m_satellites[0].m_zenithDistance)) << "200 degrees up";
  EXPECT_FALSE(platform::IsSet(satellites.m_satellites[0].m_direction)) << "500 degrees round";
  satellites = satellitesAfter("220b020c0040001e005aa00000", std::nullopt);
  EXPECT_TRUE(satellites.m_satellites.empty()) << "a record of two satellites that holds one";
  std::ignore = m_receiver.CloseCom();
}

// A list that the board sends in pages, one output each, is taken only with its pages in turn: a later page whose first
// was lost was added to the epoch before's list, and the status showed satellites twice and more tracked than there
// were.
TEST_F(MorwickTest, ASatelliteListThatLostItsFirstPageIsNotAddedToTheOneBefore) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  // The satellites listed once the output holding the record is taken, as the satellite screen reads them.
  const auto listedAfter = [&](const char* record, std::size_t count) {
    m_board.Send(Packet(64, FixedSolution({1.5F, 0.9F, 1.2F, 0.8F}, 0.01F) + QByteArray::fromHex(record)));
    CRtkSvOutputData satellites;
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] {
      return m_receiver.ReturnSatInfo(satellites) == rtkReceiverError::Ok && satellites.m_satellites.size() == count;
    })) << record
        << ": " << satellites.m_satellites.size();
    std::vector<int> numbers;
    for (const CSvInfo& satellite : satellites.m_satellites) numbers.push_back(satellite.m_number);
    return numbers;
  };
  // Record 48: its version, the page byte (page 1 or 2 of 2), a count of one and GPS satellite 12 or 13.
  constexpr const char* kFirstPage = "300d0112010c0040001e005aa00000";
  constexpr const char* kSecondPage = "300d0122010d0040001e005aa00000";
  EXPECT_EQ(listedAfter(kFirstPage, 1), std::vector{12});
  EXPECT_EQ(listedAfter(kSecondPage, 2), (std::vector{12, 13}));
  EXPECT_EQ(listedAfter(kSecondPage, 0), std::vector<int>{}) << "the next epoch's first page lost";
  EXPECT_EQ(listedAfter(kSecondPage, 0), std::vector<int>{});
  EXPECT_EQ(listedAfter(kFirstPage, 1), std::vector{12});
  std::ignore = m_receiver.CloseCom();
}

// What no board measures reaches the survey as nothing: a rover off the earth is no position, a dilution below 0 no
// dilution, and a time of the week past its end no time, where each was the epoch's and the time ended an
// occupation weeks after its start.
TEST_F(MorwickTest, ARoverOffTheEarthADilutionBelowNothingOrATimePastItsWeekReachesNoSurvey) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  constexpr std::array<float, 4> kDops{1.5F, 0.9F, 1.2F, 0.8F};
  // The epoch's position once the board has taken it, as the program asks for it.
  const auto positionOf = [&](const QByteArray& output, double latitude) {
    m_board.Send(Packet(64, output));
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] {
      CRtkParameterContainer value;
      return Technology().GetParameter(RtkParameters::Position, value) == rtkReceiverError::Ok &&
             value.Get<CRtkPosition>()->GetLatLngHt().latitude == latitude;
    }));
    CRtkPositionOutputData result;
    result.m_error = m_receiver.ReturnGpsPosition(result);
    return result;
  };
  CRtkPositionOutputData result = positionOf(FixedSolution(kDops, 0.01F, {0.8, -0.1, 123.25}), 0.8);
  ASSERT_EQ(result.m_error, rtkReceiverError::Ok);
  EXPECT_TRUE(result.HasValidPosition());
  EXPECT_NEAR(result.m_pdop, 1.5, 1e-6);

  result = positionOf(FixedSolution(kDops, 0.01F, {4.0, -0.1, 123.25}), 4.0);
  ASSERT_EQ(result.m_error, rtkReceiverError::Ok);
  EXPECT_FALSE(result.HasValidPosition()) << "a latitude of 229 degrees";

  result = positionOf(FixedSolution({-1.5F, 0.9F, 1.2F, 0.8F}, 0.01F, {0.7, -0.1, 123.25}), 0.7);
  ASSERT_EQ(result.m_error, rtkReceiverError::Ok);
  EXPECT_TRUE(result.HasValidPosition());
  EXPECT_EQ(result.m_pdop, kUnset);

  // A deviation below 0 is damage, whose square would pass for a precision of its size.
  result = positionOf(FixedSolution(kDops, -0.01F, {0.5, -0.1, 123.25}), 0.5);
  ASSERT_EQ(result.m_error, rtkReceiverError::Ok);
  EXPECT_TRUE(result.HasValidPosition());
  EXPECT_LT(result.m_horizontalPrecision, 0) << "none";
  EXPECT_LT(result.m_verticalPrecision, 0) << "none";

  // The time of the week in milliseconds follows the transmission's three bytes and the record's two.
  QByteArray pastItsWeek = FixedSolution(kDops, 0.01F, {0.6, -0.1, 123.25});
  pastItsWeek.replace(5, 4, QByteArray::fromHex("ffffffff"));
  result = positionOf(pastItsWeek, 0.6);
  EXPECT_NE(result.m_error, rtkReceiverError::Ok) << "49 days into the week";
  std::ignore = m_receiver.CloseCom();
}

// A variance below 0, or a term of the vector's covariance that is infinite, is none, where each was stored with the
// vector.
TEST_F(MorwickTest, AVectorsVarianceBelowNothingOrInfiniteIsNone) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  QByteArray output = FixedSolution({1.5F, 0.9F, 1.2F, 0.8F}, 0.01F, {0.8, -0.1, 123.25}, std::array{10.0, 20.0, 30.0});
  // The covariance record ends the output: its head, the position's RMS and then XX, XY, XZ, YY, YZ and ZZ, the unit
  // variance and the epochs.
  const qsizetype covariance = output.size() - 36;
  const auto put = [&](qsizetype term, float value) {
    platform::ByteWriter writer(std::endian::big);
    writer.Write<float>(value);
    output.replace(covariance + 2 + 4 * (term + 1), 4, writer.Bytes());
  };
  put(0, -1e-4F);
  put(3, std::numeric_limits<float>::infinity());
  m_board.Send(Packet(64, output));
  CRtkParameterContainer value;
  ASSERT_TRUE(::test::Surveyor::WaitUntil(
      [&] { return Technology().GetParameter(RtkParameters::Baseline, value) == rtkReceiverError::Ok; }));
  const std::array<double, 6> terms = value.Get<CBaseLineRecord>()->m_covariance;
  EXPECT_EQ(terms[0], kUnset) << "a variance of -1e-4";
  EXPECT_EQ(terms[1], kUnset) << "an infinite variance";
  EXPECT_NEAR(terms[2], 4e-4, 1e-10);
  EXPECT_EQ(terms[3], 0);

  // A covariance beyond the product of its two deviations is a correlation beyond one, which no vector has, where it
  // was stored with the vector as the board sent it.
  output = FixedSolution({1.5F, 0.9F, 1.2F, 0.8F}, 0.01F, {0.8, -0.1, 123.25}, std::array{11.0, 20.0, 30.0});
  put(1, 5e-4F);   // XY, beside XX and YY of 1e-4: a correlation of 5
  put(2, 1e-4F);   // XZ, beside ZZ of 4e-4: a correlation of 0.5
  put(4, -2e-4F);  // YZ: a correlation of -1, within rounding
  m_board.Send(Packet(64, output));
  ASSERT_TRUE(::test::Surveyor::WaitUntil([&] {
    return Technology().GetParameter(RtkParameters::Baseline, value) == rtkReceiverError::Ok &&
           value.Get<CBaseLineRecord>()->m_delta.x == 11.0;
  }));
  const std::array<double, 6> correlated = value.Get<CBaseLineRecord>()->m_covariance;
  EXPECT_EQ(correlated[3], kUnset) << "a correlation of 5";
  EXPECT_NEAR(correlated[4], 1e-4, 1e-10);
  EXPECT_NEAR(correlated[5], -2e-4, 1e-10);
  std::ignore = m_receiver.CloseCom();
}

// A vector from the base that is no number, infinite or longer than the earth is wide, as damage to the board's output
// leaves one, is no vector. With the rover's own position withheld, the status showed its length as the baseline's,
// and its parts per million past what an integer holds.
TEST_F(MorwickTest, AVectorOfNoNumberOrLongerThanTheEarthIsNoBaseline) {
  constexpr double kInfinite = std::numeric_limits<double>::infinity();
  const struct {
    std::array<double, 3> delta;
    std::optional<double> length;
  } cases[] = {
      {{600, 0, 800}, 1000},
      {{-6e6, 8e6, 0}, 1e7},
      {{kInfinite, 0, 0}, std::nullopt},
      {{3, -kInfinite, 4}, std::nullopt},
      {{1e308, 0, 0}, std::nullopt},
      {{0, 2e7, 0}, std::nullopt},
      {{std::numeric_limits<double>::quiet_NaN(), 0, 0}, std::nullopt},
  };
  constexpr std::array<double, 3> kAboveWhereReceiversWork{0.8, -0.1, 1e9};
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  for (const auto& [delta, length] : cases) {
    SCOPED_TRACE(testing::PrintToString(delta));
    m_board.Send(Packet(
        64, FixedSolution({1.5F, 0.9F, 1.2F, 0.8F}, 0.01F, kAboveWhereReceiversWork, std::array{1.0, 1.0, 1.0})));
    CRtkStatusOutputData status;
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] {
      status.InitData();  // as the status screens read it
      return m_receiver.ReturnReceiverStatus(status) == rtkReceiverError::Ok &&
             status.m_baseline.GetVectorLength() == std::sqrt(3.0);
    }));
    m_board.Send(Packet(64, FixedSolution({1.5F, 0.9F, 1.2F, 0.8F}, 0.01F, kAboveWhereReceiversWork, delta)));
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] {
      status.InitData();
      return m_receiver.ReturnReceiverStatus(status) == rtkReceiverError::Ok &&
             status.m_baseline.GetVectorLength() != std::sqrt(3.0);
    }));
    EXPECT_FALSE(status.HasValidPosition());
    EXPECT_EQ(status.m_baseline.IsBaselineValid(), length.has_value());
    if (length) EXPECT_DOUBLE_EQ(status.m_baseline.GetVectorLength(), *length);
  }
  std::ignore = m_receiver.CloseCom();
}

// The board's options give the range of its corrections; a rover whose baseline comes within 100 m of it is warned
// once, on the survey screens that read the receiver's status. The brand never asked the board for the range, so no
// rover was ever warned.
TEST_F(MorwickTest, ARoverNearTheRangeOfItsCorrectionsIsWarnedOnce) {
  constexpr std::uint16_t kNoRange = 0xFFFF;
  const struct {
    std::uint16_t range;
    std::array<double, 3> baseline;
    bool warned;
  } cases[] = {
      {1000, {570, 0, 760}, true},   // 950 m of 1000 m
      {1000, {480, 0, 640}, false},  // 800 m: well inside
      {0, {570, 0, 760}, false},     // no range
      {kNoRange, {570, 0, 760}, false},
  };
  ::test::Surveyor surveyor;
  for (const auto& [range, baseline, warned] : cases) {
    SCOPED_TRACE(range);
    m_board.Change([&](MorwickBoard& board) {
      board.m_options[48] = static_cast<char>(0x80);  // page 1 follows
      board.m_optionsPage1 = QByteArray(34, '\0');
      board.m_optionsPage1[0] = 0x5B;
      board.m_optionsPage1[1] = 1;
      board.m_optionsPage1[2] = static_cast<char>(range >> 8);
      board.m_optionsPage1[3] = static_cast<char>(range & 0xFF);
    });
    COrvalisPrecisionBrand rover("Range", kMeridia25Model);
    rover.SetComPort(kPort);
    ASSERT_EQ(rover.OpenPort(true), rtkReceiverError::Ok);
    const FixedSolutionStream stream(m_board, {0.8, -0.1, 123.25}, baseline);
    // As the status screen refreshes: a few readings of a fix.
    int readings = 0;
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] {
      CRtkStatusOutputData status;
      status.InitData();
      if (rover.ReturnReceiverStatus(status) != rtkReceiverError::Ok || !status.HasValidPosition()) return false;
      return ++readings == 3 || rtkNeedToShowRTKRangeWarning(&rover);
    }));
    ASSERT_EQ(rtkNeedToShowRTKRangeWarning(&rover), warned);
    if (warned) {
      surveyor.ExpectMessage("near the edge of the range");
      rtkShowRTKRangeWarning(&rover);
      CRtkPositionOutputData position;
      ASSERT_EQ(rover.ReturnGpsPosition(position), rtkReceiverError::Ok);
      EXPECT_FALSE(rtkNeedToShowRTKRangeWarning(&rover)) << "told once";
    }
    std::ignore = rover.CloseCom();
  }
}

// An output in pages is taken only with all its pages in turn: with one lost, its records ran on from one page into
// the bytes of the next, and a position whose height was on the lost page was taken at a height of 5e-265 m.
TEST_F(MorwickTest, AnOutputThatLostAPageOrWhoseRecordRunsPastItsEndIsNotTaken) {
  // The latitude of each output that the board's reader takes in, as it completes it. The reader's thread calls the
  // notifier, so it is set before the port opens and cleared after it closes.
  std::mutex lock;
  std::vector<double> latitudes;
  Technology().SetNotifier([&](TechnologyNotice notice) {
    if (notice != TechnologyNotice::SolutionComplete) return;
    CRtkParameterContainer value;
    const bool known = Technology().GetParameter(RtkParameters::Position, value) == rtkReceiverError::Ok;
    const std::scoped_lock taken(lock);
    latitudes.push_back(known ? value.Get<CRtkPosition>()->GetLatLngHt().latitude : kUnset);
  });
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  const auto taken = [&] {
    const std::scoped_lock reading(lock);
    return latitudes;
  };
  constexpr std::array<float, 4> kDops{1.5F, 0.9F, 1.2F, 0.8F};
  // Without the transmission's own three bytes, which each page carries afresh.
  const auto records = [&](double latitude) { return FixedSolution(kDops, 0.01F, {latitude, -0.1, 123.25}).sliced(3); };
  const auto page = [](std::uint8_t index, std::uint8_t last, const QByteArray& bytes) {
    return Packet(64, QByteArray(1, '\x07') + char(index) + char(last) + bytes);
  };
  // Pages in turn are one output.
  const QByteArray whole = records(0.8);
  m_board.Send(page(0, 2, whole.first(30)) + page(1, 2, whole.sliced(30, 8)) + page(2, 2, whole.sliced(38)));
  // The second page, which holds the position's height, is lost; the next output comes whole.
  const QByteArray gapped = records(0.5);
  m_board.Send(page(0, 2, gapped.first(30)) + page(2, 2, gapped.sliced(38)) + page(0, 0, records(0.3)));
  ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return !taken().empty() && taken().back() == 0.3; }));
  EXPECT_EQ(taken(), (std::vector<double>{0.8, 0.3})) << "the output without its second page was taken";

  // A record whose length runs past the output's end is damage: the position was taken beside the dilutions and
  // sigmas of the epoch before, whose records it swallowed.
  QByteArray runningOver = records(0.6);
  constexpr qsizetype kPositionLength = 12 + 1;
  runningOver[kPositionLength] = static_cast<char>(0xF0);
  m_board.Send(page(0, 0, runningOver) + page(0, 0, records(0.2)));
  ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return !taken().empty() && taken().back() == 0.2; }));
  EXPECT_EQ(taken(), (std::vector<double>{0.8, 0.3, 0.2})) << "the output whose record ran past its end was taken";
  std::ignore = m_receiver.CloseCom();
  Technology().SetNotifier({});
}

// A correction age that no board counts, infinite or no number, tells nothing of the corrections: the status takes
// the receiver's RTK status instead, where an infinite age was shown as the corrections' and as corrections coming.
TEST_F(MorwickTest, ACorrectionAgeThatIsNoTimeLeavesTheCorrectionsToTheRtkStatus) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  // The position type record: its error scale, solution flags, RTK condition, the age and two network flags.
  const auto withAge = [](float age, double latitude) {
    platform::ByteWriter type(std::endian::big);
    type.Write<float>(1);
    type.WriteBytes(QByteArray::fromHex("0000"));
    type.Write<float>(age);
    type.WriteBytes(QByteArray::fromHex("0000"));
    return Packet(64, FixedSolution({1.5F, 0.9F, 1.2F, 0.8F}, 0.01F, {latitude, -0.1, 123.25}) +
                          QByteArray::fromHex("260c") + type.Bytes());
  };
  const auto statusAfter = [&](const QByteArray& output, double latitude) {
    m_board.Send(output);
    CRtkStatusOutputData status;
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] {
      status.InitData();  // as the status screens read it
      return m_receiver.ReturnReceiverStatus(status) == rtkReceiverError::Ok && status.m_position.latitude == latitude;
    }));
    return status;
  };
  CRtkStatusOutputData status = statusAfter(withAge(2.5F, 0.8), 0.8);
  EXPECT_TRUE(status.m_receivingCorrections);
  EXPECT_DOUBLE_EQ(status.m_correctionAgeSeconds, 2.5);
  double latitude = 0.7;
  for (const float age : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(age);
    status = statusAfter(withAge(age, latitude), latitude);
    latitude -= 0.1;
    // The board's RTK status has its corrections from this second.
    EXPECT_DOUBLE_EQ(status.m_correctionAgeSeconds, 1.0);
  }
  std::ignore = m_receiver.CloseCom();
}

TEST_F(MorwickTest, EachPositionComesWithTheSolutionAndPrecisionOfItsOwnEpoch) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  constexpr std::array<float, 4> kDops{1.5F, 0.9F, 1.2F, 0.8F};
  constexpr double kFixedLatitude = 0.8;
  constexpr double kAutonomousLatitude = 0.7;
  const QByteArray fixed = Packet(64, FixedSolution(kDops, 0.01F, {kFixedLatitude, -0.1, 123.25}));
  QByteArray autonomousOutput = FixedSolution(kDops, 0.01F, {kAutonomousLatitude, -0.1, 123.25});
  // Record 1 follows the three bytes of the transmission, and its second flags follow its header, time, week, count and
  // first flags.
  constexpr qsizetype kCorrectionFlags = 3 + 2 + 4 + 2 + 1 + 1;
  autonomousOutput[kCorrectionFlags] = 0;
  const QByteArray autonomous = Packet(64, autonomousOutput);
  // The board's epochs alternate between a fixed and an uncorrected solution at two places, one after another.
  std::jthread board([&](const std::stop_token& stop) {
    for (bool odd = false; !stop.stop_requested(); odd = !odd) {
      m_board.Send(odd ? autonomous : fixed);
      std::this_thread::sleep_for(2ms);
    }
  });

  int fixedAnswers = 0;
  int autonomousAnswers = 0;
  const auto until = std::chrono::steady_clock::now() + 600ms;
  while (std::chrono::steady_clock::now() < until) {
    CRtkPositionOutputData result;
    if (m_receiver.ReturnGpsPosition(result) != rtkReceiverError::Ok) continue;
    const bool isFixed = result.m_position.latitude == kFixedLatitude;
    SCOPED_TRACE(testing::Message() << "latitude " << result.m_position.latitude);
    ASSERT_TRUE(isFixed || result.m_position.latitude == kAutonomousLatitude);
    ASSERT_EQ(result.m_solutionType, SolutionType{isFixed ? 5 : 2});
    // From the sigmas for a corrected solution, from the dilutions for an uncorrected one.
    if (isFixed) {
      ASSERT_LT(result.m_horizontalPrecision, 0.1);
    } else {
      ASSERT_NEAR(result.m_horizontalPrecision, 0.9 * std::sqrt(0.6), 1e-6);
    }
    ++(isFixed ? fixedAnswers : autonomousAnswers);
  }
  board.request_stop();
  board.join();
  EXPECT_GT(fixedAnswers, 0);
  EXPECT_GT(autonomousAnswers, 0);
  std::ignore = m_receiver.CloseCom();
}

TEST_F(MorwickTest, ZeroSigmasOrDilutionsGiveNoPrecisionRatherThanAPerfectOne) {
  struct Case {
    const char* firmware;
    std::array<float, 4> dops;
    float sigma;
  };
  constexpr std::array<float, 4> kDops{1.5F, 0.9F, 1.2F, 0.8F};
  constexpr std::array<float, 4> kNoDops{0, 0, 0, 0};
  for (const Case& c : {Case{"", kDops, 0}, Case{"00400", kDops, 0}, Case{"", kNoDops, 0.01F},
                        Case{"00400", kNoDops, 0.01F}, Case{"00200", kNoDops, 0.01F}}) {
    SCOPED_TRACE(testing::Message() << "firmware '" << c.firmware << "', sigma " << c.sigma);
    m_board.Change([&](MorwickBoard& board) { board.m_serial = SerialReply("5012345", "M25", c.firmware); });
    ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
    CRtkReceiverInfo info;
    ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
    m_board.Send(Packet(64, FixedSolution(c.dops, c.sigma)));
    CRtkPositionOutputData result;
    for (int i = 0; i < 200 && m_receiver.ReturnGpsPosition(result) != rtkReceiverError::Ok; ++i) {
      platform::Clock::Sleep(10ms);
    }
    ASSERT_EQ(result.m_error, rtkReceiverError::Ok);
    EXPECT_DOUBLE_EQ(result.m_position.height, 123.25);
    // As a receiver that reports none.
    EXPECT_EQ(result.m_horizontalPrecision, -1);
    EXPECT_EQ(result.m_verticalPrecision, -1);
    std::ignore = m_receiver.CloseCom();
  }
}

/// The maker's receiver with its board's technology, noting each time the board is asked for a position while the
/// library's lock is free.
class LockNotingReceiver : public COrvalisPrecisionBrand {
 public:
  using COrvalisPrecisionBrand::COrvalisPrecisionBrand;

  rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) override {
    // Another thread can take the lock only while nobody holds it.
    const bool free = std::async(std::launch::async, [] {
                        const std::unique_lock library(ReceiverLibrary().LibraryLock(), std::try_to_lock);
                        return library.owns_lock();
                      }).get();
    if (free) ++m_askedUnlocked;
    return COrvalisPrecisionBrand::ReturnGpsPosition(position);
  }

  std::atomic<int> m_askedUnlocked = 0;
};

TEST_F(MorwickTest, TheRoversPositionForACasterIsAskedOfTheBoardUnderTheLibrarysLock) {
  LockNotingReceiver rover("Caster rover", kMeridia25Model);
  rover.SetComPort(kPort);
  ASSERT_EQ(rover.OpenPort(true), rtkReceiverError::Ok);
  m_board.Send(Packet(64, FixedSolution({1.5F, 0.9F, 1.2F, 0.8F}, 0.01F)));
  // From a thread of its own, as the caster link sends the position.
  const auto buildOnLinkThread = [&rover](QString& sentence) {
    return std::async(std::launch::async, [&] { return rover.BuildGgaSentence(sentence); }).get();
  };
  QString sentence;
  rtkReceiverError built = rtkReceiverError::Failed;
  for (int i = 0; i < 200 && (built = buildOnLinkThread(sentence)) != rtkReceiverError::Ok; ++i) {
    platform::Clock::Sleep(10ms);
  }
  ASSERT_EQ(built, rtkReceiverError::Ok);
  EXPECT_TRUE(sentence.contains("GGA,")) << sentence.toStdString();
  EXPECT_EQ(rover.m_askedUnlocked, 0) << "no other caller may talk on the port meanwhile";

  // While the program holds the lock, the link does not wait for it: it sends at the next interval.
  {
    const std::scoped_lock held(ReceiverLibrary().LibraryLock());
    EXPECT_EQ(buildOnLinkThread(sentence), rtkReceiverError::Busy);
  }
  std::ignore = rover.CloseCom();
}

// A dilution that the board gives as 0 is withheld as no receiver's; the position the caster hears then leaves the
// field empty, where it was written as -9990000000000000000000000000.0.
TEST_F(MorwickTest, TheRoversPositionForACasterLeavesADilutionThatWasWithheldEmpty) {
  const std::pair<float, const char*> dilutions[] = {{0.9F, ",9,0.9,"}, {0.0F, ",9,,"}, {-0.9F, ",9,,"}};
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  for (const auto& [hdop, field] : dilutions) {
    m_board.Send(Packet(64, FixedSolution({1.5F, hdop, 1.2F, 0.8F}, 0.01F)));
    QString sentence;
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] {
      return m_receiver.BuildGgaSentence(sentence) == rtkReceiverError::Ok && sentence.contains(field);
    })) << hdop
        << ": " << sentence.toStdString();
  }
  std::ignore = m_receiver.CloseCom();
}

/// An external IP modem with a caster behind it, as the board's data port has them: it dials on its connect
/// string, answers the caster's table and stream, and notes what it was sent. The board's thread calls it while the
/// test reads what it heard.
class ScriptedIpModem {
 public:
  ScriptedIpModem() = default;
  explicit ScriptedIpModem(QByteArray table, QByteArray streamHead = "ICY 200 OK\r\n")
      : m_table(std::move(table)), m_streamHead(std::move(streamHead)) {}

  QByteArray operator()(const QByteArray& written) {
    {
      const std::scoped_lock lock(m_lock);
      m_heard.push_back(written);
    }
    if (written.startsWith("ATE0&D0DT")) return "\r\nCONNECT\r\n";
    if (written == "+++" || written.startsWith("ATH0")) return "\r\nOK\r\n";
    if (written.startsWith("GET / ")) {
      if (!m_table.isEmpty()) return m_table;
      return "SOURCETABLE 200 OK\r\n\r\nSTR;MOUNT;Pullach;RTCM 3.2;1004(1);2;GPS;NET;DEU;48.1;11.5;1;0;x;none;B;N;0;"
             "\r\nENDSOURCETABLE\r\n";
    }
    if (!written.startsWith("GET /MOUNT ")) return "HTTP/1.1 404 Not Found\r\n\r\n";
    return written.contains("Authorization: Basic dXNlcjpwYXNzd29yZA==") ? m_streamHead
                                                                         : "HTTP/1.1 401 Unauthorized\r\n\r\n";
  }
  [[nodiscard]] std::vector<QByteArray> Heard() const {
    const std::scoped_lock lock(m_lock);
    return m_heard;
  }

 private:
  QByteArray m_table;
  QByteArray m_streamHead = "ICY 200 OK\r\n";
  mutable std::mutex m_lock;
  std::vector<QByteArray> m_heard;
};

/// The receiver opened with the modem on its data port, and a caster link set up through it.
class MorwickIpModemTest : public MorwickTest {
 protected:
  /// The mount point that the scripted caster streams, with the login it takes.
  static CNTRIPServiceData LoggedInMount() {
    CNTRIPServiceData service;
    service.SetServiceName("MOUNT");
    service.SetUserName("user");
    service.SetPassword("password");
    return service;
  }
  /// The request for the mount point's stream that the modem heard, if any yet.
  static std::optional<QByteArray> HeardStreamRequest(const ScriptedIpModem& modem) {
    for (const QByteArray& written : modem.Heard()) {
      if (written.startsWith("GET /MOUNT ")) return written;
    }
    return {};
  }
  void OpenThrough(const std::shared_ptr<ScriptedIpModem>& modem, CExternalIpNtripModem& link) {
    m_board.Change(
        [&](MorwickBoard& board) { board.m_modem = [modem](const QByteArray& written) { return (*modem)(written); }; });
    ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
    CRtkReceiverInfo info;
    ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
    link.SetConnectString("ATE0&D0DT");
    link.SetDisconnectString("ATH0");
    ASSERT_EQ(link.SetFeatureText(enumRtkDataModemFeature::ServerAddress, "caster.example"), rtkReceiverError::Ok);
    ASSERT_EQ(link.SetFeatureChoice(enumRtkDataModemFeature::ServerPort, 2101), rtkReceiverError::Ok);
  }
};

TEST_F(MorwickIpModemTest, AnExternalIpModemsCasterIsAskedThroughTheReceiversModemPort) {
  const ::test::FastClock fast;
  auto modem = std::make_shared<ScriptedIpModem>();
  CExternalIpNtripModem link(&m_receiver);
  ASSERT_NO_FATAL_FAILURE(OpenThrough(modem, link));

  CNTRIPServiceList services;
  ASSERT_EQ(link.GetNTRIPServices(services), rtkReceiverError::Ok)
      << link.GetErrorText(rtkReceiverError::CasterCommandFailed).toStdString();
  ASSERT_EQ(services.GetServiceCount(), 1);
  CNTRIPServiceData service = services.GetServiceAt(services.GetHeadServicePosition());
  EXPECT_EQ(service.GetServiceName(), "MOUNT");
  EXPECT_EQ(service.GetCorrectionType(), CorrectionFormat::Rtcm32);
  EXPECT_FALSE(link.IsConnected()) << "hung up after the table";
  const std::vector<QByteArray> heard = modem->Heard();
  ASSERT_GE(heard.size(), 4U);
  EXPECT_EQ(heard[0], "ATE0&D0DTcaster.example:2101\r");
  EXPECT_TRUE(heard[1].startsWith("GET / HTTP/1.1\r\n"));
  EXPECT_EQ(heard[2], "+++");

  service.SetUserName("user");
  service.SetPassword("guessed");
  EXPECT_EQ(link.SetNTRIPService(service), rtkReceiverError::CasterCommandFailed);
  EXPECT_EQ(link.GetErrorText(rtkReceiverError::CasterCommandFailed),
            "The NTRIP caster at caster.example refused the user name or password. Check the login of the network and "
            "try again.");
  service.SetPassword("password");
  ASSERT_EQ(link.SetNTRIPService(service), rtkReceiverError::Ok);
  EXPECT_TRUE(link.IsConnected());
  EXPECT_EQ(link.GetNTRIPServiceData()->GetServiceName(), "MOUNT");
  // Each exchange opened the board's pass-through and closed it again, so the stream now goes to the board.
  const std::vector<QByteArray> switches = m_board.RequestsOf(133);
  ASSERT_FALSE(switches.empty());
  EXPECT_EQ(switches.back().at(2), 1) << "the pass-through is closed";
  std::ignore = m_receiver.CloseCom();
}

// The modem passes a caster's answer on as it comes: a version 2 caster's head that comes in pieces is read to its
// end, where its status line alone was taken for an answer of no caster and the mount point refused.
TEST_F(MorwickIpModemTest, AVersion2CastersHeadInPiecesThroughAnExternalIpModemOpensItsStream) {
  // At the clock's own pace the rest of the head comes well within the ten seconds that the modem's answer has.
  auto modem = std::make_shared<ScriptedIpModem>(QByteArray(), "HTTP/1.1 200 OK\r\nContent-Type: gnss/data\r\n");
  CExternalIpNtripModem link(&m_receiver);
  ASSERT_NO_FATAL_FAILURE(OpenThrough(modem, link));
  const CNTRIPServiceData service = LoggedInMount();
  std::future<rtkReceiverError> opened = std::async(std::launch::async, [&] { return link.SetNTRIPService(service); });
  ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return HeardStreamRequest(*modem).has_value(); }));
  // The rest of the head, in the board's pass-through packet after its own four bytes.
  m_board.Send(Packet(133, QByteArray::fromHex("00000400") + "\r\n"));
  EXPECT_EQ(opened.get(), rtkReceiverError::Ok)
      << link.GetErrorText(rtkReceiverError::CasterCommandFailed).toStdString();
  EXPECT_TRUE(link.IsConnected());
  std::ignore = m_receiver.CloseCom();
}

// The board takes the stream from the modem as it comes: it is asked for in version 1, which no caster may answer in
// chunks, where a version 2 request had the chunks' size lines reach the board inside the frames they split.
TEST_F(MorwickIpModemTest, AStreamThroughAnExternalIpModemIsAskedForInNoChunks) {
  const ::test::FastClock fast;
  const QByteArray chunkedHead = "HTTP/1.1 200 OK\r\nContent-Type: gnss/data\r\nTransfer-Encoding: chunked\r\n\r\n";
  for (const auto& [head, opens] : {std::pair{QByteArray("ICY 200 OK\r\n"), true}, std::pair{chunkedHead, false}}) {
    auto modem = std::make_shared<ScriptedIpModem>(QByteArray(), head);
    CExternalIpNtripModem link(&m_receiver);
    ASSERT_NO_FATAL_FAILURE(OpenThrough(modem, link));
    const CNTRIPServiceData service = LoggedInMount();
    const rtkReceiverError opened = link.SetNTRIPService(service);
    const std::optional<QByteArray> request = HeardStreamRequest(*modem);
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->startsWith("GET /MOUNT HTTP/1.0\r\n")) << request->toStdString();
    EXPECT_FALSE(request->contains("Ntrip-Version")) << request->toStdString();
    // A caster that chunks its stream all the same is refused, as its frames would reach the board cut.
    EXPECT_EQ(opened == rtkReceiverError::Ok, opens) << head.toStdString();
    EXPECT_EQ(link.IsConnected(), opens);
    if (!opens) {
      EXPECT_TRUE(link.GetErrorText(opened).contains("caster.example")) << link.GetErrorText(opened).toStdString();
    }
    std::ignore = m_receiver.CloseCom();
  }
}

// Header lines that a version 1 caster sends behind its status line are read by the link, where they went on to the
// board as corrections; those that give the body as an internet radio's refuse it.
TEST_F(MorwickIpModemTest, AVersion1CastersLateHeaderLinesThroughAnExternalIpModemAreRead) {
  for (const auto& [lines, opens] : {std::pair{QByteArray("Server: Caster/1.0\r\n\r\n"), true},
                                     std::pair{QByteArray("Content-Type: audio/mpeg\r\n\r\n"), false}}) {
    auto modem = std::make_shared<ScriptedIpModem>();
    CExternalIpNtripModem link(&m_receiver);
    ASSERT_NO_FATAL_FAILURE(OpenThrough(modem, link));
    const CNTRIPServiceData service = LoggedInMount();
    std::future<rtkReceiverError> opened =
        std::async(std::launch::async, [&] { return link.SetNTRIPService(service); });
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return HeardStreamRequest(*modem).has_value(); }));
    m_board.Send(Packet(133, QByteArray::fromHex("00000400") + lines));
    EXPECT_EQ(opened.get() == rtkReceiverError::Ok, opens) << lines.toStdString();
    EXPECT_EQ(link.IsConnected(), opens);
    std::ignore = m_receiver.CloseCom();
  }
}

TEST_F(MorwickIpModemTest, AVersion2CastersTableInChunksThroughAnExternalIpModemIsReadWhole) {
  const ::test::FastClock fast;
  // The chunks split the record after its format, as a caster may split its table anywhere.
  const QByteArray record = "STR;VRS;Pullach;RTCM 3.2;1004(1);2;GPS;NET;DEU;48.1;11.5;1;1;x;none;B;N;0;\r\n";
  const QByteArray first = record.first(26);
  const QByteArray rest = record.sliced(26) + "ENDSOURCETABLE\r\n";
  const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: gnss/sourcetable\r\nTransfer-Encoding: chunked\r\n\r\n" +
                            QByteArray::number(first.size(), 16) + "\r\n" + first + "\r\n" +
                            QByteArray::number(rest.size(), 16) + "\r\n" + rest + "\r\n0\r\n\r\n";
  auto modem = std::make_shared<ScriptedIpModem>(answer);
  CExternalIpNtripModem link(&m_receiver);
  ASSERT_NO_FATAL_FAILURE(OpenThrough(modem, link));

  CNTRIPServiceList services;
  ASSERT_EQ(link.GetNTRIPServices(services), rtkReceiverError::Ok);
  ASSERT_EQ(services.GetServiceCount(), 1);
  const CNTRIPServiceData service = services.GetServiceAt(services.GetHeadServicePosition());
  EXPECT_EQ(service.GetServiceName(), "VRS");
  EXPECT_EQ(service.GetCorrectionType(), CorrectionFormat::Rtcm32);
  EXPECT_TRUE(service.GetGGARequired()) << "the record's fields after the chunk's end are its own";
  EXPECT_EQ(service.GetNetworkMode(), RoverNetworkMode::Vrs);
  std::ignore = m_receiver.CloseCom();
}

// A caster that closes before its table's end line has not listed every mount point, and says so.
TEST_F(MorwickIpModemTest, ACastersTableCutShortThroughAnExternalIpModemIsTold) {
  const ::test::FastClock fast;
  const QByteArray record = "STR;VRS;Pullach;RTCM 3.2;1004(1);2;GPS;NET;DEU;48.1;11.5;1;1;x;none;B;N;0;\r\n";
  auto modem = std::make_shared<ScriptedIpModem>("SOURCETABLE 200 OK\r\n\r\n" + record + "STR;CUT;Pull");
  CExternalIpNtripModem link(&m_receiver);
  ASSERT_NO_FATAL_FAILURE(OpenThrough(modem, link));
  CNTRIPServiceList services;
  EXPECT_EQ(link.GetNTRIPServices(services), rtkReceiverError::CasterCommandFailed);
  EXPECT_TRUE(link.GetErrorText(rtkReceiverError::CasterCommandFailed).contains("before the list's end"))
      << link.GetErrorText(rtkReceiverError::CasterCommandFailed).toStdString();
  EXPECT_EQ(services.GetServiceCount(), 0);
  std::ignore = m_receiver.CloseCom();
}

TEST_F(MorwickTest, ABaseSetupSendsItsStationAndRtcmMessages) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
  CMorwickTechnology& technology = Technology();
  CRtkInputData input;
  input.m_siteName = "BASE1";
  input.m_stationIndex = 40;
  input.m_elevationCutoffDegrees = 10;
  input.m_basePosition = {0.5, 0.25, 100};
  EXPECT_EQ(technology.SetupBase(CorrectionFormat::Rtcm30, input), rtkReceiverError::NotSupported)
      << "without a data port nothing is sent";
  EXPECT_TRUE(m_board.RequestsOf(79).empty());

  std::ignore = technology.SetModemPort(0);
  ASSERT_EQ(technology.SetupBase(CorrectionFormat::Rtcm30, input), rtkReceiverError::Ok);
  const std::vector<QByteArray> stations = m_board.RequestsOf(66);
  ASSERT_EQ(stations.size(), 1U);
  EXPECT_EQ(static_cast<std::uint8_t>(stations[0][1]), 29) << "station 40 is beyond the short ids";
  EXPECT_EQ(stations[0].mid(2, 8), QByteArray("BASE1\0\0\0", 8));
  const std::vector<QByteArray> rtcm = m_board.RequestsOf(78);
  ASSERT_EQ(rtcm.size(), 1U);
  EXPECT_EQ(rtcm[0].left(4).toHex(), "000e0028") << "RTCM 3 with station 40";

  EXPECT_EQ(technology.SetupBase(CorrectionFormat::Rtcm31Network, input), rtkReceiverError::NotSupported);
  EXPECT_EQ(m_board.RequestsOf(66).size(), 2U) << "the base station went out before the format was refused";
  std::ignore = m_receiver.CloseCom();
}

TEST_F(MorwickTest, ARoverThatHearsItsCorrectionsFromTheDataCollectorTakesThemOnItsDataPort) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  CRtkInputData input;
  input.m_elevationCutoffDegrees = 10;
  CRtkReceiverInfo info;
  ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
  // The radio hangs on the receiver's port B.
  std::ignore = Technology().SetModemPort(1);
  ASSERT_EQ(Technology().SetupRover(CorrectionFormat::Rtcm30, input), rtkReceiverError::Ok);
  EXPECT_TRUE(m_board.RequestsOf(132).empty()) << "a link of the receiver's own needs no port link";

  input.m_correctionsThroughCollector = true;
  ASSERT_EQ(Technology().SetupRover(CorrectionFormat::Rtcm30, input), rtkReceiverError::Ok);
  const std::vector<QByteArray> links = m_board.RequestsOf(132);
  ASSERT_EQ(links.size(), 1U);
  // The board numbers from 1: the data collector's port A is its port 2, port B its port 3.
  EXPECT_EQ(links[0].toHex(), "8283");
  std::ignore = m_receiver.CloseCom();
}

TEST_F(MorwickTest, TheRoverIsSetUpThroughTheBrandForEveryRtcm3FormatWithoutAGgaOutput) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
  // This board's options have no port output function, and the rover sends no GGA.
  for (const CorrectionFormat format : {CorrectionFormat::Rtcm30, CorrectionFormat::Rtcm32}) {
    CSurveySettingsBlock block;
    m_receiver.GetSurveySettings(block);
    block.m_setupType = rtkSetupType::Rover;
    block.m_correctionFormat = format;
    block.m_sendRoverGga = false;
    ASSERT_EQ(m_receiver.SetSurveySettings(block), rtkReceiverError::Ok);
    const std::size_t before = m_board.RequestsOf(78).size();
    ASSERT_EQ(m_receiver.InitializeRover(), rtkReceiverError::Ok) << static_cast<int>(format);
    const std::vector<QByteArray> rtcm = m_board.RequestsOf(78);
    ASSERT_EQ(rtcm.size(), before + 1) << static_cast<int>(format);
    EXPECT_EQ(rtcm.back().left(4).toHex(), "01050100") << "the RTCM rover set-up";
  }
  EXPECT_EQ(Technology().SetGgaOutput(0, true), rtkReceiverError::NotSupported) << "an output the board lacks";
  std::ignore = m_receiver.CloseCom();
}

TEST_F(MorwickTest, LongStationIdsAndAntennaTypesTakeTheirWideFields) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
  CMorwickTechnology& technology = Technology();
  std::ignore = technology.SetModemPort(0);
  CRtkInputData input;
  input.m_stationIndex = 2000;
  input.m_baseAntenna.m_typeIndex = 300;
  ASSERT_EQ(technology.SetupBase(CorrectionFormat::Rtcm30, input), rtkReceiverError::Ok);
  const QByteArray rtcm = m_board.RequestsOf(78).back();
  EXPECT_EQ(rtcm.mid(2, 2).toHex(), "001d") << "beyond RTCM 2's ids";
  EXPECT_EQ(static_cast<std::uint8_t>(rtcm[17]), 255);
  EXPECT_EQ(rtcm.mid(19, 2).toHex(), "07d0");
  EXPECT_EQ(rtcm.mid(21, 2).toHex(), "012c");
  EXPECT_EQ(technology.SetupBase(CorrectionFormat::Rtcm2Fkp, input), rtkReceiverError::NotSupported);
  std::ignore = m_receiver.CloseCom();
}

TEST_F(MorwickTest, ABaseBroadcastsThePhaseCentreWithoutTheFilesSecondOffset) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
  SetActiveAntennaHeightRules(&m_receiver);
  const auto restore = qScopeGuard([] { SetActiveAntennaHeightRules(nullptr); });
  // 2.000 to the mark, 0.050 from the mark to the reference, 0.100 from the reference to the phase centre; the
  // file's 0.020 belongs to the reference height alone.
  CAntenna antenna;
  antenna.m_name = "Zephyr";
  antenna.m_typeIndex = 12;
  antenna.m_measuredHeight = 2.0;
  antenna.m_verticalOffset = 0.05;
  antenna.m_phaseCentreOffset = 0.10;
  antenna.m_fileOffset = 0.02;
  EXPECT_NEAR(antenna.AntennaHeightApc(), 2.15, 1e-9);
  EXPECT_NEAR(antenna.AntennaHeightBroadcastPc(), 2.07, 1e-9);
  antenna.m_slantRadius = 0.1;
  EXPECT_NEAR(antenna.AntennaHeightApc(), std::sqrt(3.99) + 0.15, 1e-9);

  antenna.m_slantRadius = kUnset;
  std::ignore = Technology().SetModemPort(0);
  CRtkInputData input;
  input.m_stationIndex = 40;
  input.m_basePosition = {0.5, 0.25, 100};
  input.m_baseAntenna = antenna;
  ASSERT_EQ(Technology().SetupBase(CorrectionFormat::Rtcm30, input), rtkReceiverError::Ok);
  const std::vector<QByteArray> setups = m_board.RequestsOf(78);
  ASSERT_FALSE(setups.empty());
  // The reader reads the bytes where they lie, so they are kept for as long as it reads.
  platform::ByteReader reader(setups.back(), std::endian::big);
  reader.Skip(9);
  EXPECT_NEAR(reader.Read<double>(), 2.15, 1e-9) << "the RTCM set-up's antenna height";
  std::ignore = m_receiver.CloseCom();
}

TEST_F(MorwickTest, AResetWaitsForTheBoardToAnswerAgain) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
  // The board's 15 s to settle take three, and its second and a half to acknowledge a command stays 300 ms, more than
  // a loaded machine may take to pass the acknowledgement on.
  ::test::FastClock fast(5);
  ASSERT_EQ(m_receiver.ResetReceiver(), rtkReceiverError::Ok);
  ASSERT_EQ(m_board.RequestsOf(88).size(), 1U);
  EXPECT_EQ(m_board.RequestsOf(88)[0].toHex(), "ff00" + QByteArray("RESET").toHex());
  EXPECT_TRUE(m_receiver.PortIsOpen());
  ASSERT_EQ(m_receiver.FactoryResetReceiver(), rtkReceiverError::Ok);
  EXPECT_EQ(m_board.RequestsOf(88)[1].left(2).toHex(), "ff02");
  std::ignore = m_receiver.CloseCom();
}

TEST_F(MorwickTest, ForwardedRtcm31IsWrappedAndInverted) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  CCorrectionDataBlock block;
  block.m_format = CorrectionFormat::Rtcm31;
  block.m_data[0] = 0x00;
  block.m_data[1] = 0xFF;
  block.m_count = 2;
  ASSERT_EQ(m_receiver.WriteCorrectionData(block), rtkReceiverError::Ok);
  block.m_format = CorrectionFormat::Rtcm2Fkp;
  EXPECT_EQ(m_receiver.WriteCorrectionData(block), rtkReceiverError::NotSupported);
  for (int i = 0; i < 100 && m_board.RequestsOf(153).empty(); ++i) platform::Clock::Sleep(10ms);
  const std::vector<QByteArray> wrapped = m_board.RequestsOf(153);
  ASSERT_EQ(wrapped.size(), 1U);
  EXPECT_EQ(wrapped[0].toHex(), "0bff00");
  std::ignore = m_receiver.CloseCom();
}

TEST_F(MorwickTest, AFullBlockOfCorrectionsReachesTheBoardWholeInPacketsThatItCanFrame) {
  struct Case {
    CorrectionFormat format;
    QByteArray lead;
    bool inverted;
    std::size_t packets;
  };
  // 1,024 bytes in packets of 255 data bytes at most, each with its lead bytes.
  const Case cases[] = {{CorrectionFormat::Rtcm31, QByteArray::fromHex("0b"), true, 5},
                        {CorrectionFormat::Rtcm23, QByteArray::fromHex("0603"), false, 5}};
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  CCorrectionDataBlock block;
  block.m_count = CCorrectionDataBlock::kCapacity;
  QByteArray sent;
  for (int i = 0; i < block.m_count; ++i) {
    block.m_data[i] = static_cast<std::uint8_t>(i * 7 + 3);
    sent.append(static_cast<char>(block.m_data[i]));
  }
  for (const Case& test : cases) {
    SCOPED_TRACE(test.lead.toHex().toStdString());
    const std::size_t before = m_board.RequestsOf(153).size();
    block.m_format = test.format;
    ASSERT_EQ(m_receiver.WriteCorrectionData(block), rtkReceiverError::Ok);
    for (int i = 0; i < 200 && m_board.RequestsOf(153).size() < before + test.packets; ++i)
      platform::Clock::Sleep(10ms);
    std::vector<QByteArray> requests;
    for (const QByteArray& request : m_board.Requests()) {
      if (static_cast<std::uint8_t>(request[2]) == 153) requests.push_back(request);
    }
    ASSERT_EQ(requests.size(), before + test.packets);
    QByteArray arrived;
    for (std::size_t i = before; i < requests.size(); ++i) {
      const QByteArray& packet = requests[i];
      const auto length = static_cast<std::uint8_t>(packet[3]);
      ASSERT_EQ(packet.size(), length + 6);
      unsigned sum = 0;
      for (qsizetype b = 1; b < 4 + length; ++b) sum += static_cast<std::uint8_t>(packet[b]);
      EXPECT_EQ(static_cast<std::uint8_t>(packet[4 + length]), static_cast<std::uint8_t>(sum)) << "checksum";
      EXPECT_EQ(static_cast<std::uint8_t>(packet.back()), 0x03);
      // The library's own framer, as the board's, takes it for one whole packet.
      KpatFramer framer;
      framer.Append(packet);
      bool resynchronised = false;
      const std::optional<CKpatPacket> framed = framer.Extract(resynchronised);
      ASSERT_TRUE(framed.has_value());
      EXPECT_FALSE(resynchronised);
      EXPECT_EQ(framed->Bytes(), packet);
      const QByteArray data = packet.mid(4, length);
      ASSERT_TRUE(data.startsWith(test.lead));
      for (const char byte : data.mid(test.lead.size()))
        arrived.append(test.inverted ? static_cast<char>(~byte) : byte);
    }
    EXPECT_EQ(arrived, sent);
  }
  std::ignore = m_receiver.CloseCom();
}

TEST_F(MorwickTest, ModelsLayTheirSatelliteSystemsOut) {
  COrvalisPrecisionBrand meridia50("Fifty", 2);
  meridia50.SetComPort(kPort);
  ASSERT_EQ(meridia50.OpenPort(true), rtkReceiverError::Ok);
  m_board.Send(Packet(9, "status"));
  EXPECT_EQ(meridia50.SetSvTracking(0x2), rtkReceiverError::NotSupported);
  ASSERT_EQ(meridia50.SetSvTracking(0x3), rtkReceiverError::Ok);
  const std::vector<QByteArray> systems = m_board.RequestsOf(83);
  ASSERT_EQ(systems.size(), 1U);
  EXPECT_EQ(systems[0].toHex(), "840300000000");
  ASSERT_EQ(m_board.RequestsOf(163).size(), 1U);
  EXPECT_EQ(m_board.RequestsOf(163)[0].toHex(), "000000") << "SBAS off";
  unsigned tracked = 0;
  ASSERT_EQ(meridia50.GetSvTracking(tracked), rtkReceiverError::Ok);
  EXPECT_EQ(tracked, 0x1U | 0x2U | 0x20U) << "GLONASS channels and SBAS mode 4";
  CRtkReceiverInfo info;
  ASSERT_EQ(meridia50.GetTechnology()->GetReceiverInfo(info), rtkReceiverError::Ok);
  EXPECT_EQ(info.m_firmware, "3.1.4") << "the companion processor's version";
  EXPECT_EQ(info.m_serialNumber, "5012345");
  std::ignore = meridia50.CloseCom();
}

TEST_F(MorwickTest, TheReceiverLogsOnlyWithMemoryAndSaysWhichFile) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
  CMorwickTechnology& technology = Technology();
  CRtkInputData input;
  input.m_loggingIntervalSeconds = 2;
  input.m_collectionMode = CollectionMode::Static;
  EXPECT_EQ(technology.StartLogging(input), rtkReceiverError{12}) << "the options name no memory size";

  // 1000 KB, 75 % used: 250 KB free, below what logging needs.
  m_board.Change([](MorwickBoard& board) {
    board.m_options[29] = 0x03;
    board.m_options[30] = static_cast<char>(0xE8);
    board.m_options[31] = 75;
  });
  platform::Clock::Sleep(1100ms);
  EXPECT_EQ(technology.StartLogging(input), rtkReceiverError::MemoryNotReady);
  EXPECT_TRUE(m_board.RequestsOf(76).empty());

  // More used than the memory holds is no share that a memory has, where 1000 KB less 150 % of it came round as
  // 4,294,966,796 KB free: the receiver logged into a memory it said was over-full, and the status showed it free.
  m_board.Change([](MorwickBoard& board) { board.m_options[31] = static_cast<char>(150); });
  platform::Clock::Sleep(1100ms);
  EXPECT_EQ(technology.StartLogging(input), rtkReceiverError::MemoryNotReady);
  EXPECT_TRUE(m_board.RequestsOf(76).empty());
  {
    const FixedSolutionStream stream(m_board);
    CRtkStatusOutputData status;
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] {
      status.InitData();  // as the status screens read it
      return m_receiver.ReturnReceiverStatus(status) == rtkReceiverError::Ok;
    }));
    EXPECT_LT(status.m_freeMemoryBytes, 0) << "no free memory known";
  }

  m_board.Change([](MorwickBoard& board) {
    board.m_options[31] = 10;
    board.m_surveyStatus = SurveyStatus(true, "LOG0042", 1);
  });
  platform::Clock::Sleep(1100ms);
  ASSERT_EQ(technology.StartLogging(input), rtkReceiverError::Ok);
  EXPECT_EQ(input.m_fileName, "LOG0042");
  ASSERT_EQ(m_board.RequestsOf(76).size(), 1U);
  EXPECT_EQ(m_board.RequestsOf(76)[0].mid(5, 2).toHex(), "0014") << "2 s in tenths";
  EXPECT_EQ(m_board.RequestsOf(1).size(), 1U) << "a static log starts standing";
  EXPECT_TRUE(technology.GetStatusFlag(TechnologyStatus::Logging));
  EXPECT_EQ(technology.FormatEpochCounter(0, 90, false), "1:30");
  std::ignore = m_receiver.CloseCom();
}

TEST_F(MorwickTest, TheDirectoryIsReadAgainWhenARepliesComeOutOfTurn) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
  m_board.Change([](MorwickBoard& board) {
    board.m_directory = {QByteArray(1, static_cast<char>(0x80)) + DirectoryEntry("A0010001.T01", 2048) +
                             DirectoryEntry("A0010002.T0D", 77),
                         QByteArray(1, char{0x01}) + QByteArray(30, 'x')};
  });
  std::vector<CRxFileInfo> files;
  ASSERT_EQ(m_receiver.GetListOfRxFiles(files), rtkReceiverError::Ok);
  ASSERT_EQ(files.size(), 2U) << "30 bytes are no entry";
  EXPECT_EQ(files[0].m_name, "A0010001.T01");
  EXPECT_EQ(files[0].m_sizeBytes, 2048U);
  EXPECT_TRUE(files[0].m_flagged);
  EXPECT_FALSE(files[1].m_isDFile) << "this board restores deleted files";

  ::test::FastClock fast;
  m_board.Change(
      [](MorwickBoard& board) { board.m_directory = {QByteArray(1, char{0x01}) + DirectoryEntry("B.T01", 1)}; });
  EXPECT_EQ(m_receiver.GetListOfRxFiles(files), rtkReceiverError::Busy) << "never in turn";
  EXPECT_EQ(m_board.RequestsOf(156).size(), 11U);
  std::ignore = m_receiver.CloseCom();
}

// A board that sends the first reply of its listing and then falls silent, at every attempt, has the listing given up
// as busy without the files of that first reply, where the receiver files screen showed them as all the receiver held.
TEST_F(MorwickTest, AListingGivenUpPartWayLeavesNoFiles) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
  m_board.Change([](MorwickBoard& board) {
    board.m_directory = {QByteArray(1, static_cast<char>(0x80)) + DirectoryEntry("A0010001.T01", 2048)};
  });
  ::test::FastClock fast;
  std::vector<CRxFileInfo> files;
  EXPECT_EQ(m_receiver.GetListOfRxFiles(files), rtkReceiverError::Busy);
  EXPECT_TRUE(files.empty());
  std::ignore = m_receiver.CloseCom();
}

// A board that goes on sending replies that say more follow, in turn and beyond the 128 numbers of its sequence, never
// ends its listing: the listing is given up as one never in turn, where it waited for a last reply without end.
TEST_F(MorwickTest, ADirectoryThatNeverEndsIsGivenUp) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
  m_board.Change([](MorwickBoard& board) { board.m_directory.clear(); });
  ::test::FastClock fast;
  std::atomic<bool> listed = false;
  std::vector<CRxFileInfo> files;
  rtkReceiverError result = rtkReceiverError::Ok;
  std::jthread listing([&] {
    result = m_receiver.GetListOfRxFiles(files);
    listed = true;
  });
  {
    // Stopped before the listing is waited for, so that a listing that waits on ends when the stream does.
    std::jthread endless([&](const std::stop_token& stop) {
      constexpr std::uint8_t kMoreFollow = 0x80;
      constexpr int kSequenceNumbers = 128;
      for (int sequence = 0; !stop.stop_requested() && !listed; ++sequence) {
        const auto head = static_cast<char>(kMoreFollow | (sequence % kSequenceNumbers));
        m_board.Send(Packet(157, QByteArray(1, head) + DirectoryEntry("ENDLESS.T01", 1)));
        std::this_thread::sleep_for(1ms);
      }
    });
    const auto start = std::chrono::steady_clock::now();
    while (!listed && std::chrono::steady_clock::now() - start < 60s) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(listed) << "the listing still waits for its last reply";
  }
  listing.join();
  EXPECT_EQ(result, rtkReceiverError::Busy);
  EXPECT_TRUE(files.empty());
  std::ignore = m_receiver.CloseCom();
}

TEST_F(MorwickTest, TheBaseThatTheBoardReportsIsGivenOnce) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
  m_board.Send(Packet(9, "status", 0x20));
  for (int i = 0; i < 100 && !Technology().Link().m_newBasePosition; ++i) platform::Clock::Sleep(10ms);
  CRtkParameterContainer value;
  ASSERT_EQ(Technology().GetParameter(RtkParameters::BasePosition, value), rtkReceiverError::Ok);
  ASSERT_NE(value.Get<CRtkPosition>(), nullptr);
  EXPECT_DOUBLE_EQ(value.Get<CRtkPosition>()->GetXYZ().x, 4000000.0);
  ASSERT_EQ(Technology().GetParameter(RtkParameters::BaseName, value), rtkReceiverError::Ok);
  EXPECT_EQ(*value.Get<QString>(), "REF1");
  ASSERT_EQ(Technology().GetParameter(RtkParameters::BaseAntenna, value), rtkReceiverError::Ok);
  EXPECT_DOUBLE_EQ(value.Get<CAntenna>()->m_measuredHeight, 1.5);
  EXPECT_EQ(m_board.RequestsOf(52).size(), 1U);
  ASSERT_EQ(Technology().GetParameter(RtkParameters::BasePosition, value), rtkReceiverError::Ok);
  EXPECT_EQ(m_board.RequestsOf(52).size(), 1U) << "the known base is not asked again";

  Technology().ResetCachedData();
  EXPECT_EQ(Technology().GetParameter(RtkParameters::BaseName, value), rtkReceiverError::Failed);
  std::ignore = m_receiver.CloseCom();
}

// The board passes on the base that the corrections name: its position off the earth, an antenna height that is no
// height or a name with control characters must not reach the status screens and the job's base point.
TEST_F(MorwickTest, ABaseThatTheCorrectionsPutOffTheEarthIsRefusedAndTheNextIsTaken) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
  const std::array<double, 3> good = m_board.m_baseEcef;
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::array<double, 3> ecef;
    float antennaHeight;
    QByteArray name;
  };
  const Case cases[] = {
      {"20,000 km from the centre", {2e7, 0, 0}, 1.5F, "REF1"},
      {"the centre of the earth", {0, 0, 0}, 1.5F, "REF1"},
      {"178 km above the ellipsoid", {4125000.0, 515625.0, 5053000.0}, 1.5F, "REF1"},
      {"no number", {kNan, 500000.0, 4900000.0}, 1.5F, "REF1"},
      {"an antenna height that is no number", good, std::numeric_limits<float>::quiet_NaN(), "REF1"},
      {"an antenna height of 1e30 m", good, 1e30F, "REF1"},
      {"a name with an escape", good, 1.5F, "RE\x1b[2J"},
      {"a name with a line break", good, 1.5F, "RE\nF1"},
  };
  const auto hear = [&](const Case& base) {
    m_board.Change([&](MorwickBoard& board) {
      board.m_baseEcef = base.ecef;
      board.m_baseAntennaHeight = base.antennaHeight;
      board.m_baseName = base.name;
    });
    // The board says that it hears another base; a base it could not report is asked for again after a pause, which
    // passes on a fast clock. The board's answers are awaited on the real one.
    {
      const ::test::FastClock fast;
      platform::Clock::Sleep(3s);
    }
    m_board.Send(Packet(9, "status", 0x20));
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return Technology().Link().m_newBasePosition.load(); }));
  };
  CRtkParameterContainer value;
  for (const Case& base : cases) {
    SCOPED_TRACE(base.what);
    hear({"the base before", good, 1.5F, "REF0"});
    ASSERT_EQ(Technology().GetParameter(RtkParameters::BasePosition, value), rtkReceiverError::Ok);
    hear(base);
    EXPECT_NE(Technology().GetParameter(RtkParameters::BasePosition, value), rtkReceiverError::Ok);
    EXPECT_NE(Technology().GetParameter(RtkParameters::BaseAntenna, value), rtkReceiverError::Ok)
        << "the base before is no longer the base";
    EXPECT_NE(Technology().GetParameter(RtkParameters::BaseName, value), rtkReceiverError::Ok);
  }

  // The height field's largest value is a height, and a base after a refused one is taken.
  hear({"the most the field holds", good, 6.5535F, "REF2"});
  ASSERT_EQ(Technology().GetParameter(RtkParameters::BasePosition, value), rtkReceiverError::Ok);
  EXPECT_DOUBLE_EQ(value.Get<CRtkPosition>()->GetXYZ().z, 4900000.0);
  ASSERT_EQ(Technology().GetParameter(RtkParameters::BaseAntenna, value), rtkReceiverError::Ok);
  EXPECT_DOUBLE_EQ(value.Get<CAntenna>()->m_measuredHeight, 6.5535F);
  ASSERT_EQ(Technology().GetParameter(RtkParameters::BaseName, value), rtkReceiverError::Ok);
  EXPECT_EQ(*value.Get<QString>(), "REF2");
  std::ignore = m_receiver.CloseCom();
}

// A network server of the parent maker's names the real base only after it has sent corrections for a while: a
// rover on one waits for that base rather than take the one the corrections first report.
TEST_F(MorwickTest, ANetworkRoverOnTheMakersServerWaitsForTheRealBase) {
  m_board.Change([](MorwickBoard& board) { board.m_options[21] = 0x18; });
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
  const DigestCaster caster({}, /*md5Only=*/false, "RTCM 3.0");
  ASSERT_EQ(m_receiver.ChangeCurrentModem(CWindowsNetwork::kType), rtkReceiverError::Ok);
  CSurveySettingsBlock block;
  m_receiver.GetSurveySettings(block);
  block.m_setupType = rtkSetupType::NetworkRover;
  block.m_gpsMode = 6;
  block.m_correctionFormat = CorrectionFormat::Rtcm30;
  block.m_linkText = "127.0.0.1";
  block.m_linkValue = caster.Port();
  block.m_casterUser = DigestCaster::kUser;
  block.m_casterPassword = DigestCaster::kPassword;
  ASSERT_EQ(m_receiver.SetSurveySettings(block), rtkReceiverError::Ok);
  CNTRIPServiceList services;
  ASSERT_EQ(m_receiver.GetDataModem()->GetNTRIPServices(services), rtkReceiverError::Ok);
  ASSERT_EQ(services.GetServiceCount(), 1);

  const auto basePositionAfterPreset = [&](bool makersServer) {
    CNTRIPServiceData service = services.GetServiceAt(services.GetHeadServicePosition());
    service.SetNetworkMode(RoverNetworkMode::Vrs);
    service.SetIsMorwickServer(makersServer);
    EXPECT_EQ(rtkSetNTRIPService(&m_receiver, &service, RTKMODEM_SELECTION::Primary), rtkReceiverError::Ok);
    EXPECT_EQ(m_receiver.InitializeRover(), rtkReceiverError::Ok);
    Technology().ResetCachedData();
    m_board.Send(Packet(9, "status", 0x20));
    for (int i = 0; i < 100 && !Technology().Link().m_newBasePosition; ++i) platform::Clock::Sleep(10ms);
    return BaseName();
  };
  EXPECT_EQ(basePositionAfterPreset(false), "REF1") << "another caster's first base is the base";
  EXPECT_EQ(basePositionAfterPreset(true), "") << "the first base the maker's server reports is not yet the real one";
  m_board.Change([](MorwickBoard& board) { board.m_realBaseName = "REAL7"; });
  EXPECT_EQ(BaseName(), "REAL7");
  std::ignore = m_receiver.HangUpCurrentModem(RTKMODEM_SELECTION::Primary);
  std::ignore = m_receiver.CloseCom();
}

// The hours of logging that the receiver's memory still holds: a count below nothing, past what the status counts in
// seconds, or no number, is no time left, where it was shown or gave a count of seconds that no int holds.
TEST_F(MorwickTest, LoggingHoursLeftThatNoMemoryHoldsAreNone) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  const auto send = [&](double hours) {
    platform::ByteWriter record(std::endian::big);
    record.Write<std::uint16_t>(50);
    record.Write<double>(hours);
    m_board.Send(Packet(64, QByteArray::fromHex("000000") + QByteArray::fromHex("250a") + record.Bytes()));
  };
  const auto secondsLeft = [&]() -> std::optional<int> {
    CRtkParameterContainer value;
    if (Technology().GetParameter(RtkParameters::LoggingSecondsLeft, value) != rtkReceiverError::Ok) return {};
    return *value.Get<int>();
  };
  for (const double hours :
       {-2.0, 1e6, 1e308, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(hours);
    send(2);
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return secondsLeft() == 7200; }));
    send(hours);
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !secondsLeft(); })) << secondsLeft().value_or(-1);
  }
  send(0);
  EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return secondsLeft() == 0; }));
  std::ignore = m_receiver.CloseCom();
}

TEST_F(MorwickTest, ALowBatteryIsReportedOnceUntilItIsCharged) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
  int warnings = 0;
  Technology().SetNotifier([&](TechnologyNotice notice) { warnings += notice == TechnologyNotice::LowBattery; });
  const auto battery = [&](const QByteArray& percent) {
    m_board.Change([&](MorwickBoard& board) { board.m_battery = percent; });
    // The receiver status stays current up to 1.4 s after it came.
    platform::Clock::Sleep(1500ms);
    CRtkParameterContainer value;
    EXPECT_EQ(Technology().GetParameter(RtkParameters::Battery, value), rtkReceiverError::Ok);
    return value.Get<int>() ? *value.Get<int>() : -1;
  };
  EXPECT_EQ(battery("015"), 15);
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(battery("012"), 12);
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(battery("040"), 40);
  EXPECT_EQ(battery("015"), 15);
  EXPECT_EQ(warnings, 2);
  std::ignore = m_receiver.CloseCom();
}

// A charge in the receiver status that is not wholly a whole number of 0 to 100 % is no charge: it is not shown and
// warns of nothing, where a damaged one read as 0 % and warned of a low battery and 999 % was shown.
TEST_F(MorwickTest, ABatteryThatIsNoChargeIsNeitherShownNorWarnedOf) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
  int warnings = 0;
  Technology().SetNotifier([&](TechnologyNotice notice) { warnings += notice == TechnologyNotice::LowBattery; });
  const auto battery = [&](const QByteArray& percent) -> std::optional<int> {
    m_board.Change([&](MorwickBoard& board) { board.m_battery = percent; });
    // The receiver status stays current up to 1.4 s after it came.
    platform::Clock::Sleep(1500ms);
    CRtkParameterContainer value;
    if (Technology().GetParameter(RtkParameters::Battery, value) != rtkReceiverError::Ok) return std::nullopt;
    return *value.Get<int>();
  };
  for (const char* damaged : {"0x5", "999", "   "}) {
    EXPECT_EQ(battery(damaged), std::nullopt) << damaged;
  }
  EXPECT_EQ(warnings, 0);
  EXPECT_EQ(battery("100"), 100);
  Technology().SetNotifier({});
  std::ignore = m_receiver.CloseCom();
}

TEST_F(MorwickTest, AMarkon700IsToldByItsCompanionProcessor) {
  COrvalisPrecisionBrand markon("Seven", 8);
  markon.SetComPort(kPort);
  ASSERT_EQ(markon.OpenPort(true), rtkReceiverError::Ok);
  m_board.Send(Packet(9, "status"));
  platform::Clock::Sleep(50ms);
  QString name;
  TechnologyModel model = TechnologyModel::None;
  int capabilities = 0;
  ASSERT_EQ(markon.GetTechnology()->Identify(name, model, capabilities), rtkReceiverError::Ok);
  EXPECT_EQ(model, TechnologyModel::Markon700);
  EXPECT_EQ(name, "7000123");
  CRtkReceiverInfo info;
  ASSERT_EQ(markon.GetTechnology()->GetReceiverInfo(info), rtkReceiverError::Ok);
  EXPECT_EQ(info.m_serialNumber, "7000123");
  EXPECT_EQ(info.m_firmware, "2.5.9");
  ASSERT_NE(info.GetOption(0), nullptr);
  EXPECT_EQ(info.GetOption(0)->m_value, "EXTRA");
  m_board.Change([](MorwickBoard& board) { board.m_companionProduct = "MK800"; });
  EXPECT_EQ(markon.GetTechnology()->Identify(name, model, capabilities), rtkReceiverError::Failed);

  // Through the terminal the modem's bytes pass as they are.
  CRtkTechnology& technology = *markon.GetTechnology();
  ASSERT_EQ(technology.StartModemPassThrough(), rtkReceiverError::Ok);
  EXPECT_EQ(m_board.RequestsOf(153).back().toHex(), "0a1201");
  EXPECT_TRUE(technology.GetStatusFlag(TechnologyStatus::PassThroughOpen));
  technology.FlushModemData();
  m_board.Send("\r\nOK\r\n");
  technology.SetModemReadTimeout(2000);
  std::array<std::uint8_t, 6> reply{};
  std::uint32_t count = 0;
  ASSERT_EQ(technology.ReadModemData(reply.data(), 6, count), rtkReceiverError::Ok);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(reply.data()), 6), "\r\nOK\r\n");
  ASSERT_EQ(technology.StopModemPassThrough(), rtkReceiverError::Ok);
  EXPECT_EQ(m_board.RequestsOf(153).back().toHex(), "0a1200");
  EXPECT_FALSE(technology.GetStatusFlag(TechnologyStatus::PassThroughOpen));
  std::ignore = markon.CloseCom();
}

// The companion processor's charge beyond a full one is none, where a Markon 700 showed 200 %.
TEST_F(MorwickTest, AMarkon700sChargeBeyondAFullOneIsNone) {
  COrvalisPrecisionBrand markon("Seven", 8);
  markon.SetComPort(kPort);
  ASSERT_EQ(markon.OpenPort(true), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(markon.GetReceiverInfo(info), rtkReceiverError::Ok);
  const auto charge = [&](std::uint8_t percent) -> std::optional<int> {
    m_board.Change([&](MorwickBoard& board) { board.m_companionCharge = percent; });
    CRtkParameterContainer value;
    if (markon.GetTechnology()->GetParameter(RtkParameters::Battery, value) != rtkReceiverError::Ok)
      return std::nullopt;
    return *value.Get<int>();
  };
  EXPECT_EQ(charge(100), 100);
  EXPECT_EQ(charge(200), std::nullopt);
  std::ignore = markon.CloseCom();
}

// The larger of the Meridia 50's two batteries is its charge; one beyond a full one is none, where 200 % was shown.
TEST_F(MorwickTest, AMeridia50sChargeBeyondAFullOneIsNone) {
  COrvalisPrecisionBrand meridia50("Fifty", 2);
  meridia50.SetComPort(kPort);
  ASSERT_EQ(meridia50.OpenPort(true), rtkReceiverError::Ok);
  const auto charge = [&](std::uint8_t first, std::uint8_t second) -> std::optional<int> {
    m_board.Change([&](MorwickBoard& board) {
      board.m_meridia50Status =
          QByteArray(1, static_cast<char>(first)) + static_cast<char>(second) + QByteArray(3, '\0');
    });
    CRtkParameterContainer value;
    if (meridia50.GetTechnology()->GetParameter(RtkParameters::Battery, value) != rtkReceiverError::Ok)
      return std::nullopt;
    return *value.Get<int>();
  };
  EXPECT_EQ(charge(40, 90), 90);
  EXPECT_EQ(charge(100, 0), 100);
  EXPECT_EQ(charge(200, 40), std::nullopt);
  EXPECT_EQ(charge(40, 101), std::nullopt);
  std::ignore = meridia50.CloseCom();
}

TEST_F(MorwickTest, AMarkon700TellsTheDayItsCorrectionServiceEnds) {
  constexpr std::uint16_t kExpiryDays = 17000;  // 23 July 2026, counted from 6 January 1980
  m_board.Change([&](MorwickBoard& board) {
    board.m_options[48] = static_cast<char>(0x80);  // pages 1 and 2 follow
    board.m_optionsPage1 = QByteArray(32, '\0');
    board.m_optionsPage1[0] = 0x5B;
    board.m_optionsPage1[1] = 2;
    board.m_optionsPage1[31] = 0x08;  // the correction service
    board.m_optionsPage2 = QByteArray(83, '\0');
    board.m_optionsPage2[0] = 0x5C;
    board.m_optionsPage2[2] = 1;
    board.m_optionsPage2[60] = static_cast<char>(kExpiryDays >> 8);
    board.m_optionsPage2[61] = static_cast<char>(kExpiryDays & 0xFF);
  });
  COrvalisPrecisionBrand markon("Seven", 8);
  markon.SetComPort(kPort);
  ASSERT_EQ(markon.OpenPort(true), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(markon.GetReceiverInfo(info), rtkReceiverError::Ok);
  const CRtkOptionPair* expiry = nullptr;
  for (int i = 0; const CRtkOptionPair* option = info.GetOption(i); ++i) {
    if (option->m_name == "Correction service ends") expiry = option;
  }
  ASSERT_NE(expiry, nullptr) << "a receiver with the correction service says when it ends";
  EXPECT_EQ(expiry->m_value, "7/23/2026") << "the day itself, with no time of day";
  std::ignore = markon.CloseCom();
}

TEST_F(MorwickTest, TheCorrectionServiceStartsFromTheAntennasPhaseCentre) {
  ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
  // The antenna's heights are those of this receiver, as of the active one.
  SetActiveAntennaHeightRules(&m_receiver);
  const auto restore = qScopeGuard([] { SetActiveAntennaHeightRules(nullptr); });
  CAntenna antenna;
  EXPECT_EQ(Technology().StartNvqQuickStart(0.8, 0.1, 100, antenna), rtkReceiverError::AntennaNotSet);
  EXPECT_TRUE(m_board.RequestsOf(1).empty()) << "nothing is sent without the antenna's height";
  antenna.SetUnknownAntenna(1.8);
  ASSERT_TRUE(platform::IsSet(antenna.AntennaHeightApc()));
  EXPECT_EQ(Technology().StartNvqQuickStart(0.8, 0.1, 100, antenna), rtkReceiverError::Failed)
      << "no tectonic plate yet";
  EXPECT_TRUE(m_board.RequestsOf(54).empty());

  platform::ByteWriter type(std::endian::big);
  type.Write<float>(1);
  type.WriteBytes(QByteArray::fromHex("0000"));
  type.Write<float>(0);
  type.WriteBytes(
      QByteArray::fromHex("000000"
                          "0000"
                          "03"
                          "00000000"));
  m_board.Send(Packet(64, QByteArray::fromHex("000000"
                                              "2614") +
                              type.Bytes()));
  for (int i = 0; i < 100; ++i) {
    CRtkParameterContainer plate;
    if (Technology().GetParameter(RtkParameters::TectonicPlate, plate) == rtkReceiverError::Ok &&
        *plate.Get<std::uint8_t>() == 3) {
      break;
    }
    platform::Clock::Sleep(10ms);
  }
  ASSERT_EQ(Technology().StartNvqQuickStart(0.8, 0.1, 100, antenna), rtkReceiverError::Ok);
  const std::vector<QByteArray> positions = m_board.RequestsOf(54);
  ASSERT_EQ(positions.size(), 1U);
  EXPECT_EQ(positions[0].size(), 96);
  EXPECT_EQ(positions[0].back(), 3);
  platform::ByteReader reader(positions[0], std::endian::big);
  reader.Skip(10);
  const Vector3 expected = GeodeticToEcef({0.8, 0.1, 101.8});
  EXPECT_DOUBLE_EQ(reader.Read<double>(), expected.x);
  std::ignore = m_receiver.CloseCom();
}

/// The receiver opened and identified over a job folder of the test's own, its copies' questions answered as the test
/// says.
class MorwickReceiverFileTest : public MorwickTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(m_receiver.OpenPort(true), rtkReceiverError::Ok);
    CRtkReceiverInfo info;
    ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
    Technology().SetFileTransferHost(&m_answers);
  }
  void TearDown() override { std::ignore = m_receiver.CloseCom(); }

  const QTemporaryDir m_job;
  const QString m_folder = m_job.path();
  JobFolderWindow m_window{m_folder};
  TransferAnswers m_answers;
};

TEST_F(MorwickReceiverFileTest, AReceiverFileIsCopiedIntoTheJobFolder) {
  const QByteArray file(2500, 'r');
  m_board.Change([&](MorwickBoard& board) { board.m_file = file; });
  ASSERT_EQ(m_receiver.DownloadFile("../A0010001.T01"), rtkReceiverError::Ok);
  EXPECT_EQ(platform::ReadWholeFile(m_folder + "/A0010001.T01"), file) << "kept inside the job folder";
  EXPECT_EQ(m_answers.m_progress, (std::vector<std::uint32_t>{1024, 2048, 2500}));

  // The same file again: the surveyor chooses another name.
  m_answers.m_existing = RxFileTransferHost::ExistingFile::ChooseName;
  m_answers.m_newName = "copy.T01";
  m_board.Change([](MorwickBoard& board) { board.m_file.clear(); });
  ASSERT_EQ(m_receiver.DownloadFile("A0010001.T01"), rtkReceiverError::Ok);
  EXPECT_EQ(platform::ReadWholeFile(m_folder + "/copy.T01"), QByteArray()) << "an empty file is copied empty";

  // A cancelled copy leaves nothing behind.
  m_board.Change([](MorwickBoard& board) { board.m_file = QByteArray(3000, 'c'); });
  m_answers.m_existing = RxFileTransferHost::ExistingFile::Overwrite;
  m_answers.m_progress.clear();
  m_answers.m_cancelAfter = 1;
  EXPECT_EQ(m_receiver.DownloadFile("B.T01"), rtkReceiverError::DialogCancelled);
  EXPECT_FALSE(platform::FileExists(m_folder + "/B.T01"));

  // A receiver that ends the file before the size it stated: the copy is not whole, and is not kept.
  m_board.Change([](MorwickBoard& board) {
    board.m_file = QByteArray(2500, 's');
    board.m_statedSize = 4000;
  });
  m_answers.m_cancelAfter.reset();
  EXPECT_EQ(m_receiver.DownloadFile("C.T01"), rtkReceiverError::FileTransferFailed);
  EXPECT_FALSE(platform::FileExists(m_folder + "/C.T01"));
}

// The surveyor who lets a copy replace the one in the job folder keeps the one there until the new copy is whole: the
// copy was written over it, and a copy cancelled or cut short then removed, so neither was left.
TEST_F(MorwickReceiverFileTest, AReceiverFileThatFailsToReplaceAnEarlierCopyLeavesThatCopyWhole) {
  m_answers.m_existing = RxFileTransferHost::ExistingFile::Overwrite;
  const QString copy = m_folder + "/A0010001.T01";
  const QByteArray earlier("the copy made yesterday");
  ASSERT_TRUE(platform::ReplaceFile(copy, earlier));
  const auto onlyTheCopy = [&] { return QDir(m_folder).entryList(QDir::Files | QDir::Hidden); };

  m_answers.m_cancelAfter = 1;
  m_board.Change([](MorwickBoard& board) { board.m_file = QByteArray(3000, 'c'); });
  EXPECT_EQ(m_receiver.DownloadFile("A0010001.T01"), rtkReceiverError::DialogCancelled);
  EXPECT_EQ(platform::ReadWholeFile(copy), earlier) << "cancelled";
  EXPECT_EQ(onlyTheCopy(), QStringList{"A0010001.T01"});

  m_answers.m_cancelAfter.reset();
  m_board.Change([](MorwickBoard& board) {
    board.m_file = QByteArray(2500, 's');
    board.m_statedSize = 4000;
  });
  EXPECT_EQ(m_receiver.DownloadFile("A0010001.T01"), rtkReceiverError::FileTransferFailed);
  EXPECT_EQ(platform::ReadWholeFile(copy), earlier) << "cut short";
  EXPECT_EQ(onlyTheCopy(), QStringList{"A0010001.T01"});

  const QByteArray whole(2600, 'w');
  m_board.Change([&](MorwickBoard& board) {
    board.m_file = whole;
    board.m_statedSize.reset();
  });
  ASSERT_EQ(m_receiver.DownloadFile("A0010001.T01"), rtkReceiverError::Ok);
  EXPECT_EQ(platform::ReadWholeFile(copy), whole);
  EXPECT_EQ(onlyTheCopy(), QStringList{"A0010001.T01"});
}

// Without a board.

TEST(MorwickTables, WithoutOptionsTheMeridia25EstimatesNoBattery) {
  CMeridia25 technology;
  EXPECT_EQ(technology.GetBatteryLevel(7.9, framework::GetTickCountNoWrap()), 0);
}

TEST(MorwickTables, TheMeridia50KeepsWhereItsGgaGoes) {
  CMeridia50 technology;
  ASSERT_EQ(technology.GetBrandOptionCount(), 1);
  EXPECT_EQ(technology.GetBrandOptionName(0), "GGA to modem port");
  QStringList choices;
  technology.GetBrandOptionChoices(0, choices);
  EXPECT_EQ(choices, (QStringList{"Off", "On"}));
  technology.SetBrandOptionValue(0, 1);
  EXPECT_EQ(technology.GetBrandOptionValue(0), 1);
  technology.SetBrandOptionValue(0, 2);
  EXPECT_EQ(technology.GetBrandOptionValue(0), 0);
  EXPECT_EQ(technology.GetBrandOptionName(1), QString());
}

TEST(MorwickRecords, ARecordStaysCurrentUntilItsLifetimeAfterItsWholeSecond) {
  platform::Clock::Hold();
  const std::uint32_t now = framework::GetTickCountNoWrap();
  platform::Clock::Advance(std::chrono::milliseconds(1345 - now % 1000));
  CMorwickData once;
  once.MarkReceived();
  EXPECT_TRUE(once.IsValid());
  EXPECT_FALSE(once.IsCurrent()) << "a lifetime of 0 expires at once";
  CMorwickData second(1000);
  second.MarkReceived();
  platform::Clock::Advance(654ms);
  EXPECT_TRUE(second.IsCurrent());
  platform::Clock::Advance(1ms);
  EXPECT_FALSE(second.IsCurrent());
  platform::Clock::SetSpeed(1);
}

TEST(MorwickTables, TheModelsAnswerTheirOwnCapabilities) {
  const CMeridia25 meridia25;
  const CMeridia50 meridia50;
  const CMarkon700 markon700;
  EXPECT_EQ(meridia25.GetCaps(technology_caps::kDefaultBaudRate), 38400U);
  EXPECT_EQ(markon700.GetCaps(technology_caps::kDefaultBaudRate), 115200U);
  EXPECT_EQ(meridia25.GetCaps(technology_caps::kDetectsComSettings), 1U);
  EXPECT_EQ(meridia25.GetCaps(rtkReceiverCaps{6}), 0U);
  EXPECT_EQ(meridia50.GetCaps(rtkReceiverCaps{6}), 1U);
  EXPECT_EQ(markon700.GetCaps(rtkReceiverCaps{52}), 2U);
  EXPECT_EQ(meridia50.GetInternalRadioModem(), 44);
  EXPECT_EQ(meridia25.GetInternalRadioModem(), -1);
  EXPECT_TRUE(meridia50.PPIntervalSupported(-20));
  EXPECT_FALSE(markon700.PPIntervalSupported(-20));
  EXPECT_TRUE(meridia25.PPIntervalSupported(7));
  EXPECT_FALSE(meridia25.PPIntervalSupported(-1));
  EXPECT_EQ(meridia25.GetDefaultModem(rtkSetupType::Rover), 23);
  EXPECT_EQ(markon700.GetDefaultModem(rtkSetupType::CorrectionServiceRover), 19);

  std::vector<CorrectionFormat> formats;
  meridia25.GetCorrectionFormatList(formats);
  EXPECT_EQ(formats, (std::vector{CorrectionFormat::Qtr, CorrectionFormat::QtrPlus, CorrectionFormat::Rtcm21,
                                  CorrectionFormat::Rtcm22, CorrectionFormat::Rtcm23, CorrectionFormat::Rtcm30}));
  EXPECT_EQ(meridia25.GetCompatibleCorrectionFormat(CorrectionFormat::QtrX), CorrectionFormat::Unset);
  EXPECT_FALSE(meridia25.IsCorrectionFormatUsable(CorrectionFormat::Rtcm30, 5)) << "no link-5 option";
  EXPECT_TRUE(meridia25.IsCorrectionFormatUsable(CorrectionFormat::Rtcm30, 4));
  EXPECT_FALSE(meridia25.IsCorrectionFormatUsable(CorrectionFormat::Rtcm30, -1));

  int first = 7;
  int last = 7;
  EXPECT_EQ(meridia25.GetReceiverPrnRange(rtkSvSystem{2}, first, last), rtkReceiverError::NotSupported);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, -1);
  int nvq = 0;
  CMeridia25 other;
  EXPECT_EQ(other.GetNvqDatum(nvq), rtkReceiverError::Ok);
  EXPECT_EQ(nvq, 12);
}

TEST(MorwickTables, EverySetupTypeTheBoardOffersHasItsName) {
  const CMeridia25 technology;
  std::vector<rtkSetupType> types;
  technology.GetSetupTypeList(types);
  QStringList names;
  for (const rtkSetupType type : types) names << technology.GetSetupTypeName(type);
  EXPECT_EQ(names, (QStringList{"Base", "Network rover", "Rover with a correction service",
                                "Rover through the receiver's modem"}));
  EXPECT_EQ(technology.GetSetupTypeName(rtkSetupType::Rover), QString()) << "not offered";
}

TEST(MorwickTables, TheFeatureMaskIsTheOneCacheText) {
  CMeridia25 technology;
  EXPECT_EQ(technology.GetCacheData(0), "3");
  technology.SetCacheData(0, "1030");
  EXPECT_EQ(technology.FeatureMask(), 1030U);
  technology.SetCacheData(1, "7");
  EXPECT_EQ(technology.FeatureMask(), 1030U);
  technology.SetCacheData(0, "many");
  EXPECT_EQ(technology.FeatureMask(), 0U);
}

TEST(MorwickTables, ProductNamesGiveModelNumbers) {
  for (const auto& [name, model] :
       {std::pair{"Meridia 25", TechnologyModel::Meridia25}, std::pair{"Meridia 50-MPU  ", TechnologyModel::Meridia50},
        std::pair{"meridia 50-mpu", TechnologyModel::None}, std::pair{"Markon700-MPU", TechnologyModel::Markon700},
        std::pair{"MK700", TechnologyModel::None}}) {
    EXPECT_EQ(CMorwickTechnology::GetModelFromProductName(name), model) << name;
  }
}

TEST(MorwickTables, ModemDataThatDoesNotComeTimesOut) {
  platform::Clock::SetSpeed(1);
  CMeridia25 technology;
  technology.SetModemReadTimeout(30);
  std::array<std::uint8_t, 4> buffer{};
  std::uint32_t count = 9;
  EXPECT_EQ(technology.ReadModemData(buffer.data(), 4, count), rtkReceiverError::NoFreshData);
  EXPECT_EQ(count, 0U);
}

TEST(MorwickTables, AnAntennaThatCannotBeReducedHasNoPhaseCentreHeight) {
  const CMeridia25 technology;
  CAntenna antenna;
  EXPECT_DOUBLE_EQ(technology.AntennaHeightApc(antenna), kUnset);
}

TEST(MorwickRecords, TheIdentityTextGivesProductPortAndSerialNumber) {
  CBreakret identity;
  ASSERT_EQ(identity.Parse("PRODUCT,Meridia 50;PORT,2,115200,1,2,3,O,T;VERSION,a,b,c,d;COMM,X,Y;SERIAL,77;NAME,N;"),
            rtkReceiverError::Ok);
  EXPECT_EQ(identity.m_product, "Meridia 50");
  EXPECT_EQ(identity.m_port, 2);
  EXPECT_EQ(identity.m_baud, 115200);
  EXPECT_EQ(identity.m_parity, 1);
  EXPECT_TRUE(identity.m_flow);
  EXPECT_EQ(identity.m_versions[3], "d");
  EXPECT_EQ(identity.m_commList, (QStringList{"X", "Y"}));
  EXPECT_TRUE(identity.IsValid());

  CBreakret partial;
  EXPECT_EQ(partial.Parse("PRODUCT,Meridia 50;SERIAL,77;"), rtkReceiverError::BadReply);
  EXPECT_FALSE(partial.IsValid());
}

TEST(MorwickRecords, PositionFlagsGiveTheSolutionType) {
  struct Case {
    std::uint8_t flags1;
    std::uint8_t flags2;
    int solution;
  };
  for (const Case& c : {Case{0x00, 0x07, 1}, Case{0x09, 0x00, 2}, Case{0x09, 0x04, 13}, Case{0x09, 0x01, 12},
                        Case{0x09, 0x07, 5}, Case{0x09, 0x27, 9}, Case{0x09, 0x03, 4}, Case{0x09, 0x23, 8}}) {
    CZwokPositionTime time;
    time.m_gpsWeek = 2100;
    time.m_flags1 = c.flags1;
    time.m_flags2 = c.flags2;
    time.MarkReceived();
    EXPECT_EQ(time.GetSolutionType(), SolutionType{c.solution}) << int{c.flags1} << " " << int{c.flags2};
  }
}

}  // namespace
}  // namespace rtk::test

namespace rtk::test {
namespace {

TEST(MorwickPrecision, TheFirmwaresExponentialComesFromItsTable) {
  EXPECT_DOUBLE_EQ(FastExp(0), 1);
  EXPECT_DOUBLE_EQ(FastExp(1.0 / 600), 1);
  EXPECT_DOUBLE_EQ(FastExp(11), 1e99);
  EXPECT_NEAR(FastExp(1), 2.712, 1e-12);
}

TEST(MorwickPrecision, TheHandheldWorksOutThePrecisionFromTheSigmas) {
  CZwokPdopInfo pdop;
  pdop.m_pdop = 2;
  pdop.m_hdop = 1;
  pdop.m_vdop = 1.5;
  pdop.m_tdop = 1;
  pdop.MarkReceived();
  CZwokPositionSigmaInfo sigma;
  sigma.m_positionRms = 0.01;
  sigma.m_sigmaEast = 0.01;
  sigma.m_sigmaNorth = 0.01;
  sigma.m_sigmaUp = 0.02;
  sigma.m_unitVariance = 0.5;
  sigma.MarkReceived();
  CHandRmsCalculator calculator;
  EXPECT_EQ(calculator.Compute(pdop, CZwokPositionSigmaInfo{}, "", SolutionType{5}, false), rtkReceiverError::Failed);
  ASSERT_EQ(calculator.Compute(pdop, sigma, "", SolutionType{5}, false), rtkReceiverError::Ok);
  const double ratio = std::sqrt(0.0006) / 2 * std::sqrt(0.6);
  EXPECT_NEAR(calculator.m_horizontalPrecision, ratio, 1e-12);
  EXPECT_NEAR(calculator.m_verticalPrecision, 1.5 * ratio, 1e-12);

  // The same sigma record again is not worked out anew.
  pdop.m_hdop = 50;
  ASSERT_EQ(calculator.Compute(pdop, sigma, "", SolutionType{5}, false), rtkReceiverError::Ok);
  EXPECT_NEAR(calculator.m_horizontalPrecision, ratio, 1e-12);

  // Sigmas of zero scale the variances of the older firmware by nothing: no precision, rather than one that is not
  // a number, fixed or float.
  CZwokPositionSigmaInfo zero;
  zero.m_positionRms = 0.01;
  zero.m_unitVariance = 0.5;
  zero.m_sigmaEast = zero.m_sigmaNorth = zero.m_sigmaUp = 0;
  zero.MarkReceived();
  for (const SolutionType solution : {SolutionType{5}, SolutionType{4}}) {
    CHandRmsCalculator older;
    EXPECT_EQ(older.Compute(pdop, zero, "00200", solution, false), rtkReceiverError::Failed);
    EXPECT_FALSE(older.IsValid());
    EXPECT_FALSE(std::isnan(older.m_horizontalPrecision));
  }
}

// The older firmware scales the sigmas by their sum over the PDOP: dilutions below 0 are damage, whose quotient made a
// precision of 14 mm that passed for a measured one while the PDOP itself showed as none.
TEST(MorwickPrecision, DilutionsBelowZeroFromTheBoardGiveNoPrecision) {
  platform::ByteWriter writer(std::endian::big);
  for (const float dilution : {-2.0F, -1.0F, -1.5F, 1.0F}) writer.Write<float>(dilution);
  const QByteArray record = writer.Bytes();
  platform::ByteReader reader(record, std::endian::big);
  CZwokPdopInfo pdop;
  pdop.Parse(reader);
  pdop.MarkReceived();
  CZwokPositionSigmaInfo sigma;
  sigma.m_positionRms = 0.01;
  sigma.m_sigmaEast = sigma.m_sigmaNorth = 0.01;
  sigma.m_sigmaUp = 0.02;
  sigma.m_unitVariance = 0.5;
  sigma.MarkReceived();
  for (const char* firmware : {"00200", "00400"}) {
    CHandRmsCalculator calculator;
    EXPECT_EQ(calculator.Compute(pdop, sigma, firmware, SolutionType{5}, false), rtkReceiverError::Failed) << firmware;
    EXPECT_EQ(calculator.m_horizontalPrecision, kUnset) << firmware;
    EXPECT_EQ(calculator.m_verticalPrecision, kUnset) << firmware;
  }
  EXPECT_EQ(pdop.m_pdop, kUnset);
  EXPECT_EQ(pdop.m_tdop, 1);
}

}  // namespace
}  // namespace rtk::test

namespace rtk::test {
namespace {

TEST(RxFileTransferScreens, TheSurveyorChoosesWhatBecomesOfAnExistingFile) {
  const std::unique_ptr<RxFileTransferHost> screens = MakeRxFileTransferScreens();
  ::test::Surveyor surveyor;
  surveyor.ExpectMessage("A.T01 is already in the job folder", framework::DialogResult::Yes);
  EXPECT_EQ(screens->AskAboutExisting("A.T01"), RxFileTransferHost::ExistingFile::ChooseName);
  surveyor.ExpectMessage("already in the job folder", framework::DialogResult::No);
  EXPECT_EQ(screens->AskAboutExisting("A.T01"), RxFileTransferHost::ExistingFile::Overwrite);
  surveyor.ExpectMessage("already in the job folder", framework::DialogResult::Cancel);
  EXPECT_EQ(screens->AskAboutExisting("A.T01"), RxFileTransferHost::ExistingFile::Cancel);
  surveyor.ExpectMessage("no room in the job folder for B.T01");
  screens->ShowNoRoom("B.T01");
}

}  // namespace
}  // namespace rtk::test
