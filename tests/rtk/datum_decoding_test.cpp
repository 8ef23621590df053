/*
 * Checks the decoders of RTCM messages 1021 and 1022, which carry datum transformations, and 1023,
 * which carries a grid of residuals. BitWriter packs the raw field values into bytes, BitParser
 * reads them back, and the decoders fill a structure with angles in radians and lengths in metres.
 * The message number is read first for the parameters, because their decoder is told by a flag
 * whether it has a 1022 before it. A refused message must also leave its structure invalid, so the
 * tests look at both the answer and IsValid.
 */
#include "rtk/decoders/datum_decoding.h"

#include <cmath>
#include <numbers>

#include "support/rtk/correction_frames.h"
#include "support/test_kit.h"

namespace rtk {
namespace {

using test::Area;
using test::Axes;
using test::BitWriter;
using test::Parameters;

// Half a turn is 180 * 3600 = 648,000 arc-seconds, or pi radians.
constexpr double kArcSecond = std::numbers::pi / 648000;

// Bits given in dropBits are cut from the end of the message, to test one that is too short.
bool Decode(const BitWriter& w, CDatumRTCMParameters& p, std::size_t dropBits = 0) {
  BitParser parser;
  parser.SetData(w.Bytes(dropBits));
  const int number = GetRtcmMessageNumber(parser);
  return DecodeRtcmDatumParameters(parser, p, number == kMolodenskiBadekasMessage);
}

TEST(DatumDecoding, Message1021GivesEveryField) {
  CDatumRTCMParameters p;
  ASSERT_TRUE(Decode(Parameters(kHelmertMessage), p));
  EXPECT_TRUE(p.IsValid());
  EXPECT_EQ(p.m_messageNumber, 1021);
  EXPECT_EQ(p.m_sourceName, "SRC");
  EXPECT_EQ(p.m_targetName, "LOCL");
  EXPECT_EQ(p.m_systemIdentification, 7);
  EXPECT_EQ(p.m_plateNumber, 3);
  EXPECT_EQ(p.m_heightIndicator, 1);
  // The origin is sent in units of 2 arc-seconds, so a raw -2000 gives -4000.
  EXPECT_DOUBLE_EQ(p.m_originLatitude, -4000 * kArcSecond);
  EXPECT_DOUBLE_EQ(p.m_originLongitude, 2000 * kArcSecond);
  EXPECT_DOUBLE_EQ(p.m_latitudeExtension, 1200 * kArcSecond);
  EXPECT_NEAR(p.m_translation.x, -123.456, 1e-9);
  EXPECT_NEAR(p.m_translation.z, -0.345, 1e-9);
  EXPECT_NEAR(p.m_rotation.y, 40 * kArcSecond, 1e-15);
  // The message carries only the deviation from 1, here -1.23456 parts per million, while the
  // structure holds the whole factor, 0.99999876544.
  EXPECT_NEAR(p.m_scale, 1 - 1.23456e-6, 1e-15);
  // Message 1021 has no rotation point. It must stay unset and not become 0, which would be a
  // usable coordinate.
  EXPECT_FALSE(IsSet(p.m_rotationPoint.x));
  EXPECT_NEAR(p.m_sourceSemiMajorAxis, 6378137.0, 1e-6);
  EXPECT_NEAR(p.m_targetSemiMinorAxis, 6356911.946, 1e-6);
  EXPECT_EQ(p.m_horizontalQuality, 5);
  EXPECT_EQ(p.m_verticalQuality, 2);
}

TEST(DatumDecoding, Message1022KeepsTheSignOfItsRotationPoint) {
  CDatumRTCMParameters p;
  ASSERT_TRUE(Decode(Parameters(kMolodenskiBadekasMessage), p));
  EXPECT_NEAR(p.m_rotationPoint.x, -3987654.321, 1e-6);
  EXPECT_NEAR(p.m_rotationPoint.z, 4987654.321, 1e-6);
}

TEST(DatumDecoding, UnsoundParametersAreRefused) {
  struct Case {
    const char* what;
    BitWriter message;
    bool accepted;
  };
  // Axes of all zeros stand for axes left out.
  const Axes none{0, 0, 0, 0};
  // The two numbers after the message number are the computation indicator and the transformation
  // messages. Missing axes pass with computation indicator 1 but not with 0. Major axes are sent
  // in millimetres above 6,370,000 m and minor axes above 6,350,000 m, so a target minor axis of
  // 29000000 is 6,379,000 m, longer than the major one of 6,378,388 m.
  const Case cases[] = {
      {"axes left out, by parameters", Parameters(kHelmertMessage, 1, 0, none), true},
      {"axes left out, by grid", Parameters(kHelmertMessage, 0, 1, none), false},
      {"source axis 0.2 m off", Parameters(kHelmertMessage, 0, 1, Axes{.sourceMajor = 8137200}), false},
      {"source axis 0.05 m off", Parameters(kHelmertMessage, 0, 1, Axes{.sourceMajor = 8137050}), true},
      {"computation indicator 4", Parameters(kHelmertMessage, 4), false},
      {"no parameters message", Parameters(kHelmertMessage, 0, 0), false},
      // 6,356,911.946 m against 6,378,388 m; a polar axis longer than the equator's is no datum's ellipsoid.
      {"target minor axis above the major", Parameters(kHelmertMessage, 0, 1, Axes{.targetMinor = 29000000}), false},
      {"target axes equal", Parameters(kHelmertMessage, 0, 1, Axes{.targetMajor = 8388000, .targetMinor = 28388000}),
       false},
      {"an area of 0 by 0",
       Parameters(kHelmertMessage, 0, 1, {}, 1000, Area{.latitudeExtension = 0, .longitudeExtension = 0}), false},
      {"an area of no width", Parameters(kHelmertMessage, 0, 1, {}, 1000, Area{.longitudeExtension = 0}), false},
      {"origin at the north pole", Parameters(kHelmertMessage, 0, 1, {}, 1000, Area{.latitude = 162000}), true},
      {"origin at the south pole", Parameters(kHelmertMessage, 0, 1, {}, 1000, Area{.latitude = -162000}), true},
      {"origin at 100 degrees north", Parameters(kHelmertMessage, 0, 1, {}, 1000, Area{.latitude = 180000}), false},
      {"origin at 100 degrees south", Parameters(kHelmertMessage, 0, 1, {}, 1000, Area{.latitude = -180000}), false},
  };
  for (const Case& c : cases) {
    CDatumRTCMParameters p;
    EXPECT_EQ(Decode(c.message, p), c.accepted) << c.what;
    EXPECT_EQ(p.IsValid(), c.accepted) << c.what;
  }
  CDatumRTCMParameters p;
  ASSERT_TRUE(Decode(Parameters(kHelmertMessage, 1, 0, none), p));
  // Axes left out are filled in with those of WGS 84, so later calculations do not meet a zero
  // axis.
  EXPECT_EQ(p.m_targetSemiMajorAxis, 6378137.0);
  EXPECT_EQ(p.m_targetSemiMinorAxis, 6356752.3142);
}

TEST(DatumDecoding, IndicatorsAndAnglesAreBroughtIntoRange) {
  CDatumRTCMParameters p;
  // 3.2 rad, in units of 2 arc-seconds.
  const auto longitude = static_cast<std::int64_t>(std::round(3.2 / (2 * kArcSecond)));
  ASSERT_TRUE(Decode(Parameters(kHelmertMessage, 0, 0x3FF, {}, longitude), p));
  // All ten bits were sent, but only the lowest three are kept.
  EXPECT_EQ(p.m_transformationMessages, 7);
  EXPECT_NEAR(p.m_originLongitude, longitude * 2 * kArcSecond - 2 * std::numbers::pi, 1e-12);
  // The range includes -pi and excludes pi, so each direction has one value only.
  EXPECT_DOUBLE_EQ(NormalizeAngle(-std::numbers::pi), -std::numbers::pi);
  EXPECT_NEAR(NormalizeAngle(std::numbers::pi), -std::numbers::pi, 1e-15);
}

TEST(DatumDecoding, AnOriginAtAPoleStaysThere) {
  CDatumRTCMParameters p;
  // 162,000 units of 2 arc-seconds are 324,000 arc-seconds, exactly 90 degrees, the limit that is
  // still accepted.
  ASSERT_TRUE(Decode(Parameters(kHelmertMessage, 0, 1, {}, 1000, Area{.latitude = 162000}), p));
  EXPECT_DOUBLE_EQ(p.m_originLatitude, std::numbers::pi / 2);
}

TEST(DatumDecoding, AMessageShortOfItsFieldsIsRefused) {
  CDatumRTCMParameters p;
  // 468 bits: the last byte holds the four bits of the two quality indicators and four spare ones.
  EXPECT_TRUE(Decode(Parameters(kHelmertMessage), p));
  // Five is one more than the spare bits, so the cut reaches the last field. The structure was
  // valid from the call before, and the refusal must undo that.
  EXPECT_FALSE(Decode(Parameters(kHelmertMessage), p, 5));
  EXPECT_FALSE(p.IsValid());
}

// Builds a 1023 message from raw values; the defaults make a grid that is accepted, so a test
// changes only what it is about.
BitWriter Grid(std::int64_t firstResidual, std::int64_t originLatitude = -100000, std::int64_t latitudeSpacing = 120,
               std::int64_t longitudeSpacing = 240) {
  BitWriter w;
  w.Put(kResidualGridMessage, 12).Put(9, 8).Put(1, 1).Put(0, 1);
  w.Put(originLatitude, 21).Put(200000, 22).Put(latitudeSpacing, 12).Put(longitudeSpacing, 12);
  w.Put(-50, 8).Put(60, 8).Put(-1234, 15);
  // Each of the 16 points has three signed 9-bit residuals, the first for latitude and the last
  // for height. The lowest value such a field can hold is -256, which tests its sign.
  for (int i = 0; i < 16; ++i) w.Put(i == 0 ? firstResidual : i, 9).Put(-i, 9).Put(2 * i, 9);
  w.Put(1, 2).Put(2, 2).Put(3, 3).Put(4, 3).Put(60000, 16);
  return w;
}

TEST(DatumDecoding, ResidualsCarryTheirMeanAndAShortGridIsRefused) {
  BitParser parser;
  parser.SetData(Grid(-256).Bytes());
  CDatumRTCMResGrid grid;
  ASSERT_TRUE(DecodeRtcmResidualGrid(parser, grid));
  EXPECT_TRUE(grid.IsValid());
  EXPECT_TRUE(grid.m_horizontalShift);
  EXPECT_FALSE(grid.m_verticalShift);
  EXPECT_DOUBLE_EQ(grid.m_originLatitude, -50000 * kArcSecond);
  EXPECT_DOUBLE_EQ(grid.m_meanLatitudeOffset, -0.05 * kArcSecond);
  // The mean is already added to each residual: -0.05 - 256 * 0.00003 = -0.05768 arc-seconds. A
  // user of the grid must not add it again.
  EXPECT_NEAR(grid.m_latitudeResiduals[0], -0.05 * kArcSecond - 256 * 0.00003 * kArcSecond, 1e-18);
  // Point 3 was sent as 6 millimetres, on a mean of -1234 centimetres, which makes -12.334 m.
  EXPECT_NEAR(grid.m_heightResiduals[3], -12.34 + 0.006, 1e-9);
  EXPECT_EQ(grid.m_modifiedJulianDay, 60000);
  EXPECT_EQ(grid.m_verticalQuality, 4);

  // The same grid is used again on purpose of the check: the 16 bits cut off reach into the day at
  // the end, and the validity from the first decoding must be gone.
  parser.SetData(Grid(0).Bytes(16));
  EXPECT_FALSE(DecodeRtcmResidualGrid(parser, grid));
  EXPECT_FALSE(grid.IsValid());
}

TEST(DatumDecoding, AGridOfNoSizeOrOffTheEarthIsRefused) {
  // In units of half an arc-second: 100 degrees is 720,000.
  const struct {
    const char* what;
    BitWriter message;
  } cases[] = {
      {"no spacing", Grid(0, -100000, 0, 0)},
      {"no spacing in latitude", Grid(0, -100000, 0, 240)},
      {"no spacing in longitude", Grid(0, -100000, 120, 0)},
      {"origin at 100 degrees north", Grid(0, 720000)},
      {"origin at 100 degrees south", Grid(0, -720000)},
  };
  for (const auto& [what, message] : cases) {
    BitParser parser;
    parser.SetData(message.Bytes());
    CDatumRTCMResGrid grid;
    EXPECT_FALSE(DecodeRtcmResidualGrid(parser, grid)) << what;
    EXPECT_FALSE(grid.IsValid()) << what;
  }
}

TEST(BitParser, ReadsSignedFieldsAndNeverPastTheEnd) {
  BitParser parser;
  const std::vector<std::uint8_t> bytes{0xFF, 0x81};
  parser.SetData(bytes);
  // The first nine bits are all ones, which is -1 as a signed number. The seven left are 0000001.
  EXPECT_EQ(parser.ReadSigned(9), -1);
  // A field that ends on the very last bit.
  EXPECT_EQ(parser.ReadUnsigned(7), 1U);
  EXPECT_FALSE(parser.Overrun());
  // A read past the end gives 0, sets the overrun flag and leaves the position at 16, so a decoder
  // can read all its fields and check the flag once.
  EXPECT_EQ(parser.ReadUnsigned(1), 0U);
  EXPECT_TRUE(parser.Overrun());
  EXPECT_EQ(parser.GetPosition(), 16U);
  parser.Rewind();
  EXPECT_EQ(parser.ReadUnsigned(16), 0xFF81U);
}

}  // namespace
}  // namespace rtk
