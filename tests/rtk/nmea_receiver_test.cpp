#include "rtk/drivers/nmea/nmea_receiver.h"

#include <cmath>
#include <numbers>

#include "support/fake_device.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

using testing::DoubleNear;
using Nmea = ReceiverLibraryTest;

constexpr double kDegree = std::numbers::pi / 180;
constexpr int kPort = 4;

/// The sentence with "*", its checksum and the line end, as a receiver sends it.
QByteArray Sent(const QByteArray& body) {
  std::uint8_t sum = 0;
  for (const char character : body.mid(1)) sum ^= static_cast<std::uint8_t>(character);
  return body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

NmeaSentence Parsed(const QString& text) {
  const std::optional<NmeaSentence> sentence = RecogniseNmeaSentence(text);
  EXPECT_TRUE(sentence.has_value()) << text.toStdString();
  return sentence.value_or(NmeaSentence{});
}

TEST(NmeaSentences, AGgaGivesTheEllipsoidalPositionOfItsFix) {
  CRtkPositionOutputData position;
  ASSERT_TRUE(ReadGga(Parsed("$GPGGA,123519,4807.038,N,01131.000,W,4,08,0.9,545.4,M,46.9,M,,"), position));
  EXPECT_THAT(position.m_position.latitude, DoubleNear((48 + 7.038 / 60) * kDegree, 1e-12));
  EXPECT_THAT(position.m_position.longitude, DoubleNear(-(11 + 31.0 / 60) * kDegree, 1e-12));
  EXPECT_THAT(position.m_position.height, DoubleNear(592.3, 1e-9)) << "545.4 above the geoid, which is 46.9 up";
  EXPECT_EQ(position.m_solutionType, SolutionType::Fixed);
  EXPECT_EQ(position.m_satellitesUsed, 8);
  EXPECT_EQ(position.m_hdop, 0.9);
  EXPECT_TRUE(position.HasValidPosition());

  struct Case {
    const char* sentence;
    SolutionType type;
  };
  for (const Case& c : {Case{"$GNGGA,1,4807.038,S,01131.000,E,0,00,,,M,,M,,", SolutionType::NoPosition},
                        Case{"$GPGGA,1,4807.038,S,01131.000,E,5,,,,M,,M,,", SolutionType::Float},
                        Case{"$GPGGA,1,4807.038,X,01131.000,E,1,,,10,M,,M,,", SolutionType::Autonomous},
                        Case{"$GPGGA,1,4860.000,S,01131.000,E,2,,,10,M,,M,,", SolutionType::Differential}}) {
    CRtkPositionOutputData none;
    EXPECT_FALSE(ReadGga(Parsed(c.sentence), none)) << c.sentence;
    EXPECT_EQ(none.m_solutionType, c.type) << c.sentence;
    EXPECT_FALSE(none.HasValidPosition());
  }
}

TEST(NmeaSentences, GsaGstAndMotionSentencesCompleteThePosition) {
  CRtkPositionOutputData position;
  std::vector<int> used;
  ReadGsa(Parsed("$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"), position, used);
  EXPECT_EQ(used, (std::vector<int>{4, 5, 9, 12, 24}));
  EXPECT_EQ(position.m_pdop, 2.5);
  EXPECT_EQ(position.m_hdop, 1.3);
  EXPECT_EQ(position.m_vdop, 2.1);

  ReadGst(Parsed("$GPGST,172814.0,0.006,0.023,0.020,273.6,0.003,0.004,0.012"), position);
  EXPECT_THAT(position.m_horizontalPrecision, DoubleNear(0.005, 1e-12));
  EXPECT_EQ(position.m_verticalPrecision, 0.012);

  ReadMotion(Parsed("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"), position);
  EXPECT_THAT(position.m_speed, DoubleNear(22.4 * 1852 / 3600, 1e-9));
  EXPECT_THAT(position.m_heading, DoubleNear(84.4 * kDegree, 1e-12));
  ReadMotion(Parsed("$GPRMC,123519,V,,,,,099.0,001.0,230394,,"), position);
  EXPECT_THAT(position.m_speed, DoubleNear(22.4 * 1852 / 3600, 1e-9)) << "a warning sentence is passed over";
  ReadMotion(Parsed("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"), position);
  EXPECT_THAT(position.m_heading, DoubleNear(54.7 * kDegree, 1e-12));
}

TEST(NmeaSentences, GsvTurnsAzimuthsIntoDirectionsFromEast) {
  int message = 0;
  const std::vector<CSvInfo> satellites =
      ReadGsv(Parsed("$GLGSV,2,2,06,70,90,000,45,71,30,090,,72,00,270,20,1"), message);
  EXPECT_EQ(message, 2);
  ASSERT_EQ(satellites.size(), 3U) << "the trailing signal field is no satellite";
  EXPECT_EQ(satellites[0].m_system, rtkSvSystem::Glonass);
  EXPECT_THAT(satellites[0].m_direction, DoubleNear(std::numbers::pi / 2, 1e-12));
  EXPECT_THAT(satellites[0].m_zenithDistance, DoubleNear(0, 1e-12));
  EXPECT_THAT(satellites[1].m_direction, DoubleNear(0, 1e-12));
  EXPECT_EQ(satellites[1].m_signal, kUnset);
  EXPECT_THAT(satellites[2].m_direction, DoubleNear(std::numbers::pi, 1e-12));
  EXPECT_THAT(satellites[2].m_zenithDistance, DoubleNear(std::numbers::pi / 2, 1e-12));
  EXPECT_FALSE(RecogniseNmeaSentence("$GPZDA,1,2,3").has_value());
}

TEST_F(Nmea, TheGenericReceiverReadsItsSentencesOnAThreadOfItsOwn) {
  EXPECT_EQ(rtkResetPindrelReciever(), rtkReceiverError::NoReceiver);
  EXPECT_FALSE(rtkIsNmeaThreadRunning());
  ASSERT_TRUE(rtkCreateNMEADriver(1, kPort, 9600, Parity::None));
  ASSERT_TRUE(rtkCreateNMEADriver(2, 7, 4800, Parity::None)) << "once registered, it stays as it is";
  const ReceiverHandle handle = rtkGetInstrument("The NMEA Receiver");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(rtkGetInstrumentHeader("The NMEA Receiver")->GetComPort(), kPort);
  EXPECT_EQ(rtkGetBrandName(handle), "NMEA Receiver");

  ::test::FakeDevice device(kPort);
  device.Stream(Sent("$GPGGA,123519,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,") + "noise$GPXYZ,1\r\n" +
                Sent("$GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1") + Sent("$GPGSV,1,1,02,04,45,180,40,05,10,000,30") +
                Sent("$GPGGA,bad,checksum") + "F\r\n");
  ASSERT_EQ(rtkOpenCom(handle), rtkReceiverError::Ok);
  EXPECT_TRUE(rtkIsNmeaThreadRunning());

  CRtkPositionOutputData position;
  ASSERT_TRUE(::test::Surveyor::WaitUntil(
      [&] { return rtkReturnGpsPosition(handle, position) == rtkReceiverError::Ok && position.m_pdop == 2.5; }));
  EXPECT_THAT(position.m_position.height, DoubleNear(592.3, 1e-9));
  EXPECT_EQ(position.m_solutionType, SolutionType::Fixed);
  CAntenna pole;
  pole.m_name = "Manual";
  pole.m_measuredHeight = 2.0;
  pole.m_verticalOffset = 0.05;
  ASSERT_EQ(rtkSetReceiverAntenna(handle, pole), rtkReceiverError::Ok);
  ASSERT_TRUE(::test::Surveyor::WaitUntil([&] {
    return rtkReturnGpsPosition(handle, position) == rtkReceiverError::Ok &&
           std::abs(position.m_position.height - 590.25) < 1e-9;
  })) << "the mark lies the antenna's height below the antenna";
  CRtkSvOutputData satellites;
  ASSERT_EQ(rtkReturnSatInfo(handle, satellites), rtkReceiverError::Ok);
  ASSERT_EQ(satellites.m_satellites.size(), 2U);
  EXPECT_TRUE(satellites.m_satellites[0].m_used);
  EXPECT_EQ(satellites.m_satellitesUsed, 2);

  rtkCloseCom(handle);
  EXPECT_FALSE(rtkIsNmeaThreadRunning());
  EXPECT_EQ(rtkResetPindrelReciever(), rtkReceiverError::Ok);
  EXPECT_EQ(rtkReturnGpsPosition(handle, position), rtkReceiverError::NotEnoughData);
  ASSERT_EQ(rtkReturnSatInfo(handle, satellites), rtkReceiverError::NotEnoughData);
}

TEST_F(Nmea, ASilentLineIsNoReceiver) {
  ::test::FastClock fast;
  ::test::FakeDevice device(kPort);
  ASSERT_TRUE(rtkCreateNMEADriver(0, kPort, 9600, Parity::None));
  const ReceiverHandle handle = rtkGetInstrument("The NMEA Receiver");
  EXPECT_EQ(rtkOpenCom(handle), rtkReceiverError::NoIdentity);
  EXPECT_FALSE(rtkIsNmeaThreadRunning()) << "closed again";
}

}  // namespace
}  // namespace rtk::test
