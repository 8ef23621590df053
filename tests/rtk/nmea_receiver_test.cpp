/*
 * Checks NMEA reading at two levels. The NmeaSentences tests hand single sentences to the Read
 * functions and look at the values stored, with angles in radians, directions counter-clockwise
 * from east and speeds in metres per second. The Nmea tests register the generic receiver, open it
 * on a fake device's port and read positions and satellites through the rtk functions while a
 * thread reads the line. As that thread runs on its own, they wait for a value that proves a
 * sentence was read, mostly through PositionAfter, before they compare.
 */
#include "rtk/drivers/nmea/nmea_receiver.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "support/fake_device.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using Nmea = ReceiverLibraryTest;

constexpr double kDegree = std::numbers::pi / 180;
constexpr int kPort = 4;

/// The sentence with "*", its checksum and the line end, as a receiver sends it.
QByteArray Sent(const QByteArray& body) {
  // The checksum is the exclusive or of the characters after the "$", which mid(1) leaves out. It
  // is sent as two upper-case hex digits, so a sum of 5 must be padded to "05".
  std::uint8_t sum = 0;
  for (const char character : body.mid(1)) sum ^= static_cast<std::uint8_t>(character);
  return body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

NmeaSentence Parsed(const QString& text) {
  // The expectation here doesn't end the test, so an unrecognised sentence goes on as an empty one
  // instead of reading an optional that holds nothing.
  const std::optional<NmeaSentence> sentence = RecogniseNmeaSentence(text);
  EXPECT_TRUE(sentence.has_value()) << text.toStdString();
  return sentence.value_or(NmeaSentence{});
}

/// Streams the sentences (or sends them once), then a GSA with a PDOP of a count of its own, and waits until the
/// receiver gives that PDOP: it reads in order, so every sentence before it has been read. The position as the program
/// then gets it.
CRtkPositionOutputData PositionAfter(::test::FakeDevice& device, ReceiverHandle handle, const QByteArray& sentences,
                                     double& marker, bool once = false) {
  // Counting up gives each call a PDOP that no earlier call used, so a value left from the call
  // before can't end the wait. Whole numbers also survive the way through text exactly, which the
  // comparison with == needs.
  marker += 1;
  const QByteArray bytes = sentences + Sent("$GPGSA,A,3,04,,,,,,,,,,,," + QByteArray::number(marker) + ",1.3,2.1");
  if (once) {
    device.Send(bytes);
  } else {
    device.Stream(bytes);
  }
  CRtkPositionOutputData position;
  EXPECT_TRUE(::test::Surveyor::WaitUntil([&] {
    // The result is ignored because callers also send sentences that leave the receiver without a
    // valid fix; the PDOP must still arrive then.
    std::ignore = rtkReturnGpsPosition(handle, position);
    return position.m_pdop == marker;
  })) << sentences.toStdString();
  // Asked once more so that m_error holds what the call returned: the assignment takes place after
  // the call has filled the position. A streaming device may have gone on to a later repeat by
  // now.
  position.m_error = rtkReturnGpsPosition(handle, position);
  return position;
}

TEST(NmeaSentences, AGgaGivesTheEllipsoidalPositionOfItsFix) {
  CRtkPositionOutputData position;
  ASSERT_EQ(ReadGga(Parsed("$GPGGA,123519,4807.038,N,01131.000,W,4,08,0.9,545.4,M,46.9,M,,"), position),
            GgaReading::Fix);
  // 4807.038 is 48 degrees and 7.038 minutes, that is 48.1173 degrees; the longitude below is
  // negative for its W.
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
  // None of these is a fix: quality 0, no altitude, a hemisphere letter X, and 60 minutes. The
  // solution type still follows the quality field, so it can say Float or Differential while there
  // is no valid position.
  for (const Case& c : {Case{"$GNGGA,1,4807.038,S,01131.000,E,0,00,,,M,,M,,", SolutionType::NoPosition},
                        Case{"$GPGGA,1,4807.038,S,01131.000,E,5,,,,M,,M,,", SolutionType::Float},
                        Case{"$GPGGA,1,4807.038,X,01131.000,E,1,,,10,M,,M,,", SolutionType::Autonomous},
                        Case{"$GPGGA,1,4860.000,S,01131.000,E,2,,,10,M,,M,,", SolutionType::Differential}}) {
    CRtkPositionOutputData none;
    EXPECT_EQ(ReadGga(Parsed(c.sentence), none), GgaReading::NoFix) << c.sentence;
    EXPECT_EQ(none.m_solutionType, c.type) << c.sentence;
    EXPECT_FALSE(none.HasValidPosition());
  }
  // The sentence ends before the separation of the geoid. That is told apart from NoFix, and the
  // position passed in keeps its earlier state.
  EXPECT_EQ(ReadGga(Parsed("$GPGGA,123519,4807.038,N,01131.000,W,4,08,0.9,545.4,M"), position), GgaReading::CutShort);
  EXPECT_EQ(position.m_error, rtkReceiverError::Ok) << "left as it was";
}

TEST(NmeaSentences, GsaGstAndMotionSentencesCompleteThePosition) {
  CRtkPositionOutputData position;
  std::vector<int> used;
  // Twelve satellite slots come before the three DOP values. Empty slots are skipped rather than
  // read as satellite 0, so five numbers remain.
  ReadGsa(Parsed("$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"), position, used);
  EXPECT_EQ(used, (std::vector<int>{4, 5, 9, 12, 24}));
  EXPECT_EQ(position.m_pdop, 2.5);
  EXPECT_EQ(position.m_hdop, 1.3);
  EXPECT_EQ(position.m_vdop, 2.1);

  ReadGst(Parsed("$GPGST,172814.0,0.006,0.023,0.020,273.6,0.003,0.004,0.012"), position);
  // The horizontal precision combines the latitude and longitude deviations: the root of 0.003² +
  // 0.004² is 0.005. The height deviation is taken as it is.
  EXPECT_THAT(position.m_horizontalPrecision, DoubleNear(0.005, 1e-12));
  EXPECT_EQ(position.m_verticalPrecision, 0.012);

  ReadMotion(Parsed("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"), position);
  // Knots become metres per second: 22.4 * 1852 / 3600 is about 11.52. The course counts clockwise
  // from north, so 84.4 becomes 90 - 84.4 = 5.6 degrees from east.
  EXPECT_THAT(position.m_speed, DoubleNear(22.4 * 1852 / 3600, 1e-9));
  EXPECT_THAT(position.m_heading, DoubleNear((90 - 84.4) * kDegree, 1e-12)) << "counter-clockwise from east";
  ReadMotion(Parsed("$GPRMC,123519,V,,,,,099.0,001.0,230394,,"), position);
  EXPECT_THAT(position.m_speed, DoubleNear(22.4 * 1852 / 3600, 1e-9)) << "a warning sentence is passed over";
  ReadMotion(Parsed("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"), position);
  EXPECT_THAT(position.m_heading, DoubleNear((90 - 54.7) * kDegree, 1e-12)) << "the true track, not the magnetic";
  ReadMotion(Parsed("$GPVTG,000.0,T,,M,005.5,N,010.2,K"), position);
  EXPECT_THAT(position.m_heading, DoubleNear(std::numbers::pi / 2, 1e-12)) << "due north";
  ReadMotion(Parsed("$GPVTG,180.0,T,,M,005.5,N,010.2,K"), position);
  // 90 - 180 is -90 degrees, which has to come out as 270: headings are brought into the turn that
  // starts at 0.
  EXPECT_THAT(position.m_heading, DoubleNear(3 * std::numbers::pi / 2, 1e-12)) << "due south, within a whole turn";
}

TEST(NmeaSentences, GsvTurnsAzimuthsIntoDirectionsFromEast) {
  // After the three counts come four fields a satellite: number, elevation, azimuth and signal.
  // Three satellites use twelve fields, which leaves the last 1 over.
  const GsvPart part = ReadGsv(Parsed("$GLGSV,2,2,06,70,90,000,45,71,30,090,,72,00,270,20,1"));
  EXPECT_EQ(part.message, 2);
  EXPECT_EQ(part.messages, 2);
  const std::vector<CSvInfo>& satellites = part.satellites;
  ASSERT_EQ(satellites.size(), 3U) << "the trailing signal field is no satellite";
  EXPECT_EQ(satellites[0].m_system, rtkSvSystem::Glonass);
  EXPECT_THAT(satellites[0].m_direction, DoubleNear(std::numbers::pi / 2, 1e-12));
  // The zenith distance is 90 degrees less the elevation, so a satellite overhead at 90 gives 0
  // and one on the horizon gives a quarter turn.
  EXPECT_THAT(satellites[0].m_zenithDistance, DoubleNear(0, 1e-12));
  EXPECT_THAT(satellites[1].m_direction, DoubleNear(0, 1e-12));
  // An empty signal is unset, not 0, and the satellite stays in the list with its direction.
  EXPECT_EQ(satellites[1].m_signal, kUnset);
  // 90 - 270 is -180 degrees, given as plus half a turn.
  EXPECT_THAT(satellites[2].m_direction, DoubleNear(std::numbers::pi, 1e-12));
  EXPECT_THAT(satellites[2].m_zenithDistance, DoubleNear(std::numbers::pi / 2, 1e-12));
  EXPECT_FALSE(RecogniseNmeaSentence("$GPZDA,1,2,3").has_value());
}

TEST(NmeaSentences, ValuesOutsideTheirRangesAreNotTaken) {
  CRtkPositionOutputData position;
  ASSERT_EQ(ReadGga(Parsed("$GPGGA,1,4807.038,N,01131.000,E,4,-3,-0.9,545.4,M,46.9,M,,"), position), GgaReading::Fix);
  // A bad count or HDOP doesn't cost the fix: only that value stays at -1. The next sentence shows
  // the same for a count too large for an int.
  EXPECT_EQ(position.m_satellitesUsed, -1);
  EXPECT_EQ(position.m_hdop, -1);
  ASSERT_EQ(ReadGga(Parsed("$GPGGA,1,4807.038,N,01131.000,E,4,99999999999,0.9,545.4,M,46.9,M,,"), position),
            GgaReading::Fix);
  EXPECT_EQ(position.m_satellitesUsed, -1);

  std::vector<int> used;
  // Of the four filled slots only 04 is a satellite number; a sign, an exponent and a number past
  // an int are dropped one by one without losing the good one.
  ReadGsa(Parsed("$GPGSA,A,3,04,-5,1e9,99999999999,,,,,,,,,-2.5,inf,nan"), position, used);
  EXPECT_EQ(used, (std::vector<int>{4}));
  EXPECT_EQ(position.m_pdop, -1);
  // An unusable HDOP leaves the value from the GGA in place, whereas an unusable PDOP or VDOP is
  // set back to -1.
  EXPECT_EQ(position.m_hdop, 0.9) << "the GGA's is kept";
  ReadGst(Parsed("$GPGST,172814.0,0.006,0.023,0.020,273.6,-0.003,0.004,-0.012"), position);
  EXPECT_EQ(position.m_horizontalPrecision, -1);
  EXPECT_EQ(position.m_verticalPrecision, -1);
  // A damaged sentence after a whole one leaves none of the whole one's values.
  ReadGsa(Parsed("$GPGSA,A,3,04,,,,,,,,,,,,2.5,1.3,2.1"), position, used);
  ReadGst(Parsed("$GPGST,172814.0,0.006,0.023,0.020,273.6,0.003,0.004,0.012"), position);
  // "2.5x" must be refused as a whole, not read as 2.5 up to the letter, and the empty VDOP must
  // clear the 2.1 stored just before.
  ReadGsa(Parsed("$GPGSA,A,3,04,,,,,,,,,,,,2.5x,1.3,"), position, used);
  EXPECT_EQ(position.m_pdop, -1);
  EXPECT_EQ(position.m_vdop, -1);
  ReadGst(Parsed("$GPGST,172815.0,0.006,0.023,0.020,273.6,,,"), position);
  EXPECT_EQ(position.m_horizontalPrecision, -1);
  EXPECT_EQ(position.m_verticalPrecision, -1);
  ReadMotion(Parsed("$GPRMC,123519,A,4807.038,N,01131.000,E,-22.4,400.0,230394,003.1,W"), position);
  // -22.4 knots and a course of 400 degrees are both out of range, and the values stay unset
  // rather than being clamped or wrapped.
  EXPECT_EQ(position.m_speed, kUnset);
  EXPECT_EQ(position.m_heading, kUnset);
  ReadMotion(Parsed("$GPRMC,123519,A,4807.038,N,01131.000,E,1e308,084.4,230394,003.1,W"), position);
  EXPECT_EQ(position.m_speed, kUnset) << "faster than any receiver gives a position";
  // 1e308 is a finite double, but its square overflows to infinity, so a check for finite input
  // alone would not keep these deviations out.
  ReadGst(Parsed("$GPGST,172814.0,0.006,0.023,0.020,273.6,1e308,1e308,1e308"), position);
  EXPECT_EQ(position.m_horizontalPrecision, -1);
  EXPECT_EQ(position.m_verticalPrecision, -1);

  const GsvPart part = ReadGsv(Parsed("$GPGSV,1,1,03,04,95,180,40,05,10,361,130,06,10,90,x"));
  // A field out of range unsets only itself: elevation 95, azimuth 361, and the signals 130 and x.
  // The three satellites stay in the list.
  ASSERT_EQ(part.satellites.size(), 3U);
  EXPECT_EQ(part.satellites[0].m_zenithDistance, kUnset);
  EXPECT_EQ(part.satellites[1].m_direction, kUnset);
  EXPECT_EQ(part.satellites[1].m_signal, kUnset);
  EXPECT_EQ(part.satellites[2].m_signal, kUnset);
  for (const char* damaged : {"$GPGSV,1,2,01,04,45,180,40", "$GPGSV,x,1,01,04,45,180,40", "$GPGSV,1,0,01,04,45,180,40",
                              "$GPGSV,99999999999,1,01,04,45,180,40"}) {
    // Message 0 marks a part that can't belong to a set: a number past its total, a number that
    // isn't one, a total of 0, or one too large for an int.
    EXPECT_EQ(ReadGsv(Parsed(damaged)).message, 0) << damaged;
  }
}

TEST_F(Nmea, TheGenericReceiverReadsItsSentencesOnAThreadOfItsOwn) {
  EXPECT_EQ(rtkResetPindrelReciever(), rtkReceiverError::NoReceiver);
  EXPECT_FALSE(rtkIsNmeaThreadRunning());
  ASSERT_TRUE(rtkCreateNMEADriver(1, kPort, 9600, Parity::None));
  // The second call reports success although port 7 and 4800 baud are not taken over; the port
  // read below is still the first one.
  ASSERT_TRUE(rtkCreateNMEADriver(2, 7, 4800, Parity::None)) << "once registered, it stays as it is";
  const ReceiverHandle handle = rtkGetInstrument("The NMEA Receiver");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(rtkGetInstrumentHeader("The NMEA Receiver")->GetComPort(), kPort);
  EXPECT_EQ(rtkGetBrandName(handle), "NMEA Receiver");

  ::test::FakeDevice device(kPort);
  // Between the good sentences stand noise with an unknown sentence right behind it, a GGA with
  // too few fields and a stray line. None of them may keep the fix or the PDOP of 2.5 from
  // arriving.
  device.Stream(Sent("$GPGGA,123519,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,") + "noise$GPXYZ,1\r\n" +
                Sent("$GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1") + Sent("$GPGSV,1,1,02,04,45,180,40,05,10,000,30") +
                Sent("$GPGGA,bad,checksum") + "F\r\n");
  ASSERT_EQ(rtkOpenCom(handle), rtkReceiverError::Ok);
  EXPECT_TRUE(rtkIsNmeaThreadRunning());

  CRtkPositionOutputData position;
  // Position and PDOP come in different sentences, so an Ok alone could be seen before the GSA has
  // been read; both are waited for together.
  ASSERT_TRUE(::test::Surveyor::WaitUntil(
      [&] { return rtkReturnGpsPosition(handle, position) == rtkReceiverError::Ok && position.m_pdop == 2.5; }));
  EXPECT_THAT(position.m_position.height, DoubleNear(592.3, 1e-9));
  EXPECT_EQ(position.m_solutionType, SolutionType::Fixed);
  CAntenna pole;
  pole.m_name = "Manual";
  pole.m_measuredHeight = 2.0;
  pole.m_verticalOffset = 0.05;
  ASSERT_EQ(rtkSetReceiverAntenna(handle, pole), rtkReceiverError::Ok);
  // The measured height and the offset are both taken off: 592.3 - (2.0 + 0.05) = 590.25. The wait
  // is needed because positions from before the antenna was set may still be returned.
  ASSERT_TRUE(::test::Surveyor::WaitUntil([&] {
    return rtkReturnGpsPosition(handle, position) == rtkReceiverError::Ok &&
           std::abs(position.m_position.height - 590.25) < 1e-9;
  })) << "the mark lies the antenna's height below the antenna";
  CRtkSvOutputData satellites;
  ASSERT_EQ(rtkReturnSatInfo(handle, satellites), rtkReceiverError::Ok);
  ASSERT_EQ(satellites.m_satellites.size(), 2U);
  // Satellites 4 and 5 are in view by the GSV and named by the GSA; the flag comes from matching
  // the two sentences.
  EXPECT_TRUE(satellites.m_satellites[0].m_used);
  EXPECT_EQ(satellites.m_satellitesUsed, 2);

  rtkCloseCom(handle);
  EXPECT_FALSE(rtkIsNmeaThreadRunning());
  EXPECT_EQ(rtkResetPindrelReciever(), rtkReceiverError::Ok);
  // After the close and the reset no earlier position or satellite may be handed out as if it were
  // current.
  EXPECT_EQ(rtkReturnGpsPosition(handle, position), rtkReceiverError::NotEnoughData);
  ASSERT_EQ(rtkReturnSatInfo(handle, satellites), rtkReceiverError::NotEnoughData);
}

TEST_F(Nmea, TheCourseOverGroundReachesTheProgramAsADirectionFromEast) {
  ASSERT_TRUE(rtkCreateNMEADriver(1, kPort, 9600, Parity::None));
  const ReceiverHandle handle = rtkGetInstrument("The NMEA Receiver");
  ASSERT_NE(handle, nullptr);
  struct Case {
    QByteArray motion;
    double direction;
  };
  // Due east is the direction 0; north-west lies a quarter and a half-quarter turn counter-clockwise of it.
  const Case cases[] = {{"$GPRMC,123519,A,4807.038,N,01131.000,E,010.0,090.0,230394,003.1,W", 0},
                        {"$GPVTG,315.0,T,312.0,M,010.0,N,018.5,K", 3 * std::numbers::pi / 4}};
  for (const Case& test : cases) {
    ::test::FakeDevice device(kPort);
    device.Stream(Sent("$GPGGA,123519,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,") + Sent(test.motion));
    ASSERT_EQ(rtkOpenCom(handle), rtkReceiverError::Ok);
    CRtkPositionOutputData position;
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] {
      // The GGA alone already gives Ok, so the heading must also be set. Taking the remainder by a
      // whole turn lets a heading just below a full turn count as close to 0.
      return rtkReturnGpsPosition(handle, position) == rtkReceiverError::Ok && position.m_heading != kUnset &&
             std::abs(std::remainder(position.m_heading - test.direction, 2 * std::numbers::pi)) < 1e-9;
    })) << test.motion.toStdString()
        << " gave " << position.m_heading;
    // Both sentences give 10 knots, about 5.1444 m/s. The VTG's 18.5 km/h would be 5.1389 m/s,
    // outside the tolerance, so this also shows that the knots field is the one used.
    EXPECT_THAT(position.m_speed, DoubleNear(10 * 1852.0 / 3600, 1e-9));
    // The receiver is closed before the device of this round goes, and the next round opens it
    // again on a new one.
    rtkCloseCom(handle);
  }
}

TEST_F(Nmea, ASetOfSatellitesIsShownOnlyWhenEachOfItsSentencesCameInTurn) {
  ASSERT_TRUE(rtkCreateNMEADriver(0, kPort, 9600, Parity::None));
  const ReceiverHandle handle = rtkGetInstrument("The NMEA Receiver");
  ::test::FakeDevice device(kPort);
  double marker = 1;
  const auto satellitesAfter = [&](const QByteArray& sentences) {
    // The marker GSA follows the satellite sentences, so once its PDOP shows, they have been read
    // and the list asked for below reflects them.
    std::ignore = PositionAfter(device, handle, sentences, marker);
    CRtkSvOutputData satellites;
    std::ignore = rtkReturnSatInfo(handle, satellites);
    std::vector<int> numbers;
    for (const CSvInfo& satellite : satellites.m_satellites) numbers.push_back(satellite.m_number);
    return numbers;
  };
  device.Stream(Sent("$GPGGA,1,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,"));
  ASSERT_EQ(rtkOpenCom(handle), rtkReceiverError::Ok);
  // Four satellites fill the first sentence and the fifth needs a second, so the list is complete
  // only once both have come.
  const QByteArray whole =
      Sent("$GPGSV,2,1,05,04,45,180,40,05,10,000,30,06,20,090,35,07,30,270,33") + Sent("$GPGSV,2,2,05,08,60,045,41");
  ASSERT_THAT(satellitesAfter(whole), ElementsAre(4, 5, 6, 7, 8));
  const struct {
    const char* what;
    QByteArray sentences;
  } broken[] = {
      {"the first sentence lost", Sent("$GPGSV,2,2,05,09,60,045,41")},
      {"a sentence in the middle lost", Sent("$GPGSV,3,1,09,10,45,180,40") + Sent("$GPGSV,3,3,09,12,60,045,41")},
      {"a count that changes", Sent("$GPGSV,3,1,09,10,45,180,40") + Sent("$GPGSV,2,2,09,12,60,045,41")},
  };
  // Satellites 9, 10 and 12 occur only in the broken sets. Any of them in the list would show that
  // a part was taken, and a missing 4 to 8 that the last whole set was dropped.
  for (const auto& [what, sentences] : broken)
    EXPECT_THAT(satellitesAfter(sentences), ElementsAre(4, 5, 6, 7, 8)) << what;
  EXPECT_THAT(satellitesAfter(Sent("$GPGSV,1,1,02,14,45,180,40,15,10,000,30")), ElementsAre(14, 15))
      << "a whole set after a broken one is taken";
  rtkCloseCom(handle);
}

// A receiver of several constellations gives each a GSA of its own in every epoch: the satellites used are those of
// them all, where the last GSA's alone were, and GPS satellites in the solution were shown as not used.
TEST_F(Nmea, TheSatellitesUsedAreThoseOfEveryGsaOfTheEpoch) {
  ASSERT_TRUE(rtkCreateNMEADriver(0, kPort, 9600, Parity::None));
  const ReceiverHandle handle = rtkGetInstrument("The NMEA Receiver");
  ::test::FakeDevice device(kPort);
  double marker = 1;
  const QByteArray gga = Sent("$GNGGA,1,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,");
  // Five satellites in view. GPS 6 is named by no GSA sent with them here, so it also shows that
  // being in view doesn't make a satellite used.
  const QByteArray inView =
      Sent("$GPGSV,1,1,03,04,45,180,40,05,10,000,30,06,20,090,35") + Sent("$GLGSV,1,1,02,70,30,270,33,71,60,045,41");
  // The device sends the epoch over and over, so between two readings the program may already hold the next one's
  // first GSA: what it shows is read until it is the whole epoch's set. Each epoch ends with the GPS GSA of GPS 4 that
  // marks it, so that GPS 4 is among the used of every one.
  using Used = std::pair<rtkSvSystem, int>;
  const auto usedOnceShown = [&](const QByteArray& sentences, std::vector<Used> expected) {
    // Both lists are sorted before they are compared, as the order in which the receiver lists
    // satellites is not what is tested.
    std::ranges::sort(expected);
    std::ignore = PositionAfter(device, handle, sentences, marker);
    std::vector<Used> used;
    // The wait fails the test itself when the set never comes, and the caller's comparison shows the last one.
    std::ignore = ::test::Surveyor::WaitUntil([&] {
      CRtkSvOutputData satellites;
      EXPECT_EQ(rtkReturnSatInfo(handle, satellites), rtkReceiverError::Ok);
      // The wait runs this again and again; without clearing, the satellites of earlier attempts
      // would pile up and the lists could never match.
      used.clear();
      for (const CSvInfo& satellite : satellites.m_satellites)
        if (satellite.m_used) used.emplace_back(satellite.m_system, satellite.m_number);
      // The count given must agree with the flags at any moment, even while the set is still that
      // of a half-read epoch.
      EXPECT_EQ(satellites.m_satellitesUsed, static_cast<int>(used.size()));
      std::ranges::sort(used);
      return used == expected;
    });
    return std::pair{used, expected};
  };
  constexpr auto kGps = rtkSvSystem::Gps;
  constexpr auto kGlonass = rtkSvSystem::Glonass;
  device.Stream(gga);
  ASSERT_EQ(rtkOpenCom(handle), rtkReceiverError::Ok);
  {
    // GPS 4 is expected although neither GSA here names it: it comes from the marker that
    // PositionAfter adds. The PDOP of 2.5 in these sentences can't be mistaken for a marker, which
    // is a whole number.
    const auto [shown, everyConstellation] = usedOnceShown(
        inView + gga + Sent("$GPGSA,A,3,05,,,,,,,,,,,,2.5,1.3,2.1") + Sent("$GLGSA,A,3,70,71,,,,,,,,,,,2.5,1.3,2.1"),
        {{kGps, 4}, {kGps, 5}, {kGlonass, 70}, {kGlonass, 71}});
    EXPECT_EQ(shown, everyConstellation);
  }
  {
    // GPS 5 and GLONASS 70 have to drop out. The GGA carries the same time as before, so the
    // change of epoch can't be told here from a new time.
    const auto [shown, nextEpoch] =
        usedOnceShown(gga + Sent("$GLGSA,A,3,71,,,,,,,,,,,,2.5,1.3,2.1"), {{kGps, 4}, {kGlonass, 71}});
    EXPECT_EQ(shown, nextEpoch) << "the next epoch's alone";
  }
  // From NMEA 4.10 on, GPS and Galileo satellites share numbers, and each GSA of the talker GN names its constellation:
  // GPS 5 and Galileo 4 are used, not Galileo 5 as well.
  {
    // The last field of a GN sentence decides whose satellite a number is: 1 makes the 5 a GPS
    // satellite and 3 makes the 4 a Galileo one.
    const auto [shown, ofTheirConstellation] = usedOnceShown(inView + Sent("$GAGSV,1,1,02,04,50,100,38,05,15,200,31") +
                                                                 gga + Sent("$GNGSA,A,3,05,,,,,,,,,,,,2.5,1.3,2.1,1") +
                                                                 Sent("$GNGSA,A,3,04,,,,,,,,,,,,2.5,1.3,2.1,3"),
                                                             {{kGps, 4}, {kGps, 5}, {rtkSvSystem::Galileo, 4}});
    EXPECT_EQ(shown, ofTheirConstellation);
  }
  // NMEA 4.11 names NavIC 6 and gives it the talker GI: its satellite 6 is used, not GPS 6 as well.
  {
    const auto [shown, ofNavic] = usedOnceShown(inView + Sent("$GIGSV,1,1,01,06,40,120,36") + gga +
                                                    Sent("$GNGSA,A,3,05,,,,,,,,,,,,2.5,1.3,2.1,1") +
                                                    Sent("$GNGSA,A,3,06,,,,,,,,,,,,2.5,1.3,2.1,6"),
                                                {{kGps, 4}, {kGps, 5}, {rtkSvSystem::Irnss, 6}});
    EXPECT_EQ(shown, ofNavic);
  }
  rtkCloseCom(handle);
}

TEST_F(Nmea, AFixReachesTheProgramOnlyWhenEveryFieldOfItsPositionIsWhole) {
  ASSERT_TRUE(rtkCreateNMEADriver(0, kPort, 9600, Parity::None));
  const ReceiverHandle handle = rtkGetInstrument("The NMEA Receiver");
  ::test::FakeDevice device(kPort);
  double marker = 1;
  const auto positionAfter = [&](const QByteArray& gga) { return PositionAfter(device, handle, Sent(gga), marker); };
  device.Stream(Sent("$GPGGA,1,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,"));
  ASSERT_EQ(rtkOpenCom(handle), rtkReceiverError::Ok);

  struct Fix {
    const char* gga;
    double latitude;
    double longitude;
    double height;
  };
  // The limits themselves are valid: 90 and 180 degrees are accepted, and so is a position of
  // zeros. In the last case the separation is empty and counts as 0, so the height is the altitude
  // of 545.4.
  for (const Fix& fix :
       {Fix{"$GPGGA,1,9000.0000,N,18000.0000,W,4,08,0.9,545.4,M,46.9,M,,", 90, -180, 592.3},
        Fix{"$GPGGA,1,0000.0000,S,00000.0000,E,4,08,0.9,0.0,M,0.0,M,,", 0, 0, 0},
        Fix{"$GPGGA,1,4807.038,S,01131.000,W,4,08,0.9,545.4,M,,,,", -48.1173, -11.516666666666667, 545.4}}) {
    const CRtkPositionOutputData position = positionAfter(fix.gga);
    ASSERT_EQ(position.m_error, rtkReceiverError::Ok) << fix.gga;
    EXPECT_THAT(position.m_position.latitude, DoubleNear(fix.latitude * kDegree, 1e-12)) << fix.gga;
    EXPECT_THAT(position.m_position.longitude, DoubleNear(fix.longitude * kDegree, 1e-12)) << fix.gga;
    EXPECT_THAT(position.m_position.height, DoubleNear(fix.height, 1e-9)) << fix.gga;
  }

  // Sent gives these a correct checksum, so they must be refused for their fields. An empty
  // separation was accepted above, but one that is present and malformed costs the fix.
  for (const char* damaged : {
           "$GPGGA,1,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9x,M,,",           // separation not a number
           "$GPGGA,1,4807.038,N,01131.000,E,4,08,0.9,545.4,M,nan,M,,",             //
           "$GPGGA,1,4807.038,N,01131.000,E,4,08,0.9,545.4,M,inf,M,,",             //
           "$GPGGA,1,4807.038,N,01131.000,E,4,08,0.9,545.4,M,50000.0,M,,",         // no geoid's separation
           "$GPGGA,1,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,F,,",            // separation in feet
           "$GPGGA,1,4807.038,N,01131.000,E,4,08,0.9,545.4,F,46.9,M,,",            // altitude in feet
           "$GPGGA,1,4807.038,N,01131.000,E,4,08,0.9,545.4,,46.9,M,,",             // altitude of no unit
           "$GPGGA,1,4807.038,N,01131.000,E,4,08,0.9,1e308,M,46.9,M,,",            // altitude beyond any place
           "$GPGGA,1,4807.038,N,01131.000,E,4,08,0.9,545.4m,M,46.9,M,,",           //
           "$GPGGA,1,9100.0000,N,18100.0000,E,4,08,0.9,545.4,M,46.9,M,,",          // 91°, 181°
           "$GPGGA,1,9000.0001,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,",           // just past the pole
           "$GPGGA,1,9906.0000,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,",           // 99.1°
           "$GPGGA,1,4807.038,N,18130.0000,W,4,08,0.9,545.4,M,46.9,M,,",           // 181.5°
           "$GPGGA,1,4860.000,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,",            // 60 minutes
           "$GPGGA,1,4807.038,E,01131.000,N,4,08,0.9,545.4,M,46.9,M,,",            // the axes' letters swapped
           "$GPGGA,1,4807.038,NN,01131.000,E,4,08,0.9,545.4,M,46.9,M,,",           //
           "$GPGGA,1,-4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,",           // a sign
           "$GPGGA,1,4.807038e3,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,",          // an exponent
           "$GPGGA,1,4807.038,N,01131.000,E,99999999999,08,0.9,545.4,M,46.9,M,,",  // quality past an int
           "$GPGGA,1,4807.038,N,01131.000,E,4.5,08,0.9,545.4,M,46.9,M,,",          //
       }) {
    // PositionAfter returns only when the GSA behind the damaged sentence has been read, so the
    // error is the answer to that sentence and not left from an earlier moment.
    EXPECT_NE(positionAfter(damaged).m_error, rtkReceiverError::Ok) << damaged;
    // After each refusal a whole sentence is a fix again.
    EXPECT_EQ(positionAfter("$GPGGA,1,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,").m_error, rtkReceiverError::Ok);
  }
  device.Stream({});
  rtkCloseCom(handle);
}

// A statistics sentence of an epoch that gives no deviations leaves the position without a precision, where the last
// precision given went on with every position after it, to be shown and stored with their points.
TEST_F(Nmea, APrecisionIsNeverAnEarlierEpochs) {
  ASSERT_TRUE(rtkCreateNMEADriver(0, kPort, 9600, Parity::None));
  const ReceiverHandle handle = rtkGetInstrument("The NMEA Receiver");
  ::test::FakeDevice device(kPort);
  double marker = 1;
  const auto positionAfter = [&](const QByteArray& gst) {
    return PositionAfter(device, handle, Sent("$GPGGA,1,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,") + Sent(gst),
                         marker);
  };
  device.Stream(Sent("$GPGGA,1,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,"));
  ASSERT_EQ(rtkOpenCom(handle), rtkReceiverError::Ok);
  // Real deviations are stored first; only then can the next sentence show that empty ones clear
  // them instead of leaving 0.005 and 0.012 standing.
  CRtkPositionOutputData position = positionAfter("$GPGST,1,0.006,0.023,0.020,273.6,0.003,0.004,0.012");
  EXPECT_THAT(position.m_horizontalPrecision, DoubleNear(0.005, 1e-12));
  EXPECT_THAT(position.m_verticalPrecision, DoubleNear(0.012, 1e-12));
  position = positionAfter("$GPGST,2,0.006,0.023,0.020,273.6,,,");
  EXPECT_EQ(position.m_horizontalPrecision, -1);
  EXPECT_EQ(position.m_verticalPrecision, -1);

  // A sentence without a checksum cut short runs on into the next one's start: read as one, the next one's fields
  // gave deviations of 1 m across and 0 m in height.
  position = PositionAfter(device, handle,
                           Sent("$GPGGA,3,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,") +
                               "$GPGST,3,0.006,$GPGST,3,0.006,1,1,0,0.003,0.004,0.012\r\n",
                           marker);
  // Reading has to start afresh at the second "$": its deviations 0.003 and 0.004 give 0.005. The
  // pair was sent without a checksum, so a sentence lacking one is accepted.
  EXPECT_THAT(position.m_horizontalPrecision, DoubleNear(0.005, 1e-12));
  EXPECT_THAT(position.m_verticalPrecision, DoubleNear(0.012, 1e-12));
  device.Stream({});
  rtkCloseCom(handle);
}

// A point is measured from the fixes that come while its collection runs, as the receiver averages nothing itself: the
// screens that measure and stake with it were refused with "This receiver does not offer that function".
TEST_F(Nmea, APointIsMeasuredAsTheMeanOfTheFixesOfItsCollection) {
  ASSERT_TRUE(rtkCreateNMEADriver(0, kPort, 9600, Parity::None));
  const ReceiverHandle handle = rtkGetInstrument("The NMEA Receiver");
  ::test::FakeDevice device(kPort);
  double marker = 1;
  device.Stream(Sent("$GPGGA,1,4807.000,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,"));
  ASSERT_EQ(rtkOpenCom(handle), rtkReceiverError::Ok);
  const auto sendOnce = [&](const QByteArray& sentences) {
    std::ignore = PositionAfter(device, handle, sentences, marker, true);
  };
  // Puts a known fix in place and then ends the repetition. The marker sent once after that is
  // read only when what was left of the stream has been, so no old repeat can slip into the first
  // collection.
  std::ignore = PositionAfter(device, handle, {}, marker);
  device.Stream({});
  sendOnce({});
  // The fixes are sent once, as repeats would weight the mean by chance, and sendOnce waits until
  // they have been read. Stopping any earlier could cut some of them off.
  const auto measured = [&](const QByteArray& fixes) {
    EXPECT_EQ(rtkStartDataCollection(handle, CRtkInputData{}), rtkReceiverError::Ok);
    sendOnce(fixes);
    CRtkRawOutputData raw;
    CRtkPositionOutputData position;
    EXPECT_EQ(rtkStopDataCollection(handle, raw, position), rtkReceiverError::Ok);
    return position;
  };
  constexpr double kMinute = kDegree / 60;

  // A float solution before the fix is left out; so is the fix that came before the collection started.
  CRtkPositionOutputData position = measured(Sent("$GPGGA,2,4807.500,N,01131.500,E,5,08,0.9,560.0,M,46.9,M,,") +
                                             Sent("$GPGGA,3,4807.002,N,01131.000,E,4,08,0.9,545.6,M,46.9,M,,") +
                                             Sent("$GPGGA,4,4807.004,N,01131.004,E,4,08,0.9,545.8,M,46.9,M,,"));
  // Only the two fixes count: minutes 7.002 and 7.004 give 7.003, 31.000 and 31.004 give 31.002,
  // and the heights give 545.7 + 46.9 = 592.6. The float solution at 7.500 would pull the latitude
  // far off.
  EXPECT_THAT(position.m_position.latitude, DoubleNear((48 * 60 + 7.003) * kMinute, 1e-12));
  EXPECT_THAT(position.m_position.longitude, DoubleNear((11 * 60 + 31.002) * kMinute, 1e-12));
  EXPECT_THAT(position.m_position.height, DoubleNear(592.6, 1e-9));
  EXPECT_EQ(position.m_solutionType, SolutionType::Fixed);
  EXPECT_EQ(position.m_pdop, marker) << "the precision of the last fix";

  // Fixes either side of the 180th meridian are averaged on it.
  position = measured(Sent("$GPGGA,5,4807.000,N,17959.998,E,4,08,0.9,545.4,M,46.9,M,,") +
                      Sent("$GPGGA,6,4807.000,N,17959.998,W,4,08,0.9,545.4,M,46.9,M,,"));
  // The plain mean of 179°59.998' east and west is 0, on the other side of the earth. The
  // remainder accepts the meridian as plus or minus half a turn.
  EXPECT_THAT(std::remainder(position.m_position.longitude - std::numbers::pi, 2 * std::numbers::pi),

              DoubleNear(0, 1e-12));

  // With no fix while it ran, the point is where the receiver stands.
  ASSERT_EQ(rtkStartDataCollection(handle, CRtkInputData{}), rtkReceiverError::Ok);
  CRtkRawOutputData raw;
  ASSERT_EQ(rtkStopDataCollection(handle, raw, position), rtkReceiverError::Ok);
  // The last fix read was the western one of the pair before, hence the negative longitude, and
  // not the mean of that collection.
  EXPECT_THAT(position.m_position.longitude, DoubleNear(-(179 * 60 + 59.998) * kMinute, 1e-12));
  rtkCloseCom(handle);
}

TEST_F(Nmea, ASilentLineIsNoReceiver) {
  ::test::FastClock fast;
  ::test::FakeDevice device(kPort);
  ASSERT_TRUE(rtkCreateNMEADriver(0, kPort, 9600, Parity::None));
  const ReceiverHandle handle = rtkGetInstrument("The NMEA Receiver");
  // The device sends nothing, so opening fails. The receiver has to stop its thread itself then,
  // as the test makes no call to close it.
  EXPECT_EQ(rtkOpenCom(handle), rtkReceiverError::NoIdentity);
  EXPECT_FALSE(rtkIsNmeaThreadRunning()) << "closed again";
}

}  // namespace
}  // namespace rtk::test
