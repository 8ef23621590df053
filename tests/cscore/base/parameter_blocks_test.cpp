/*
 * Checks that parameter blocks survive being written to a memory stream and read back, and that a
 * stream of the wrong version is marked as failed. Hand-built bytes stand in for older streams,
 * and display settings are also converted to and from a short array of codes. Failure is reported
 * through the stream's Failed(), so the tests ask the stream after a read or write.
 */
#include <gtest/gtest.h>

#include "cscore/base/azi_parameters.h"
#include "cscore/base/site_adjustment_parameters.h"
#include "cscore/base/site_transformation_parameters.h"

namespace cscore {
namespace {

/// A display-settings stream of version 0 or 1, made by hand.
QByteArray OldSettings(std::uint8_t version, std::int32_t directions) {
  tDynamicMemoryOutputStream stream;
  stream.WriteByte(version);
  stream.WriteByte('Q');
  stream.WriteByte('U');
  stream.WriteInt32(1);
  stream.WriteInt32(directions);
  // A version 0 stream ends after the directions; the two codes that follow in version 1 are digit
  // characters, not binary numbers.
  if (version == 1) {
    stream.WriteByte('4');
    stream.WriteByte('1');
  }
  return stream.GetBuffer();
}

TEST(AziParametersTest, RoundTripsAndCountsEqualWhateverVersionItWasReadWith) {
  tAziParameters parameters;
  parameters.SetHorizontalUnit(7);
  parameters.SetVerticalUnit(12);
  parameters.SetEastingWest(1);
  parameters.SetDisplayCode(3);
  parameters.SetHeightReference(1);
  tDynamicMemoryOutputStream output;
  parameters.Write(output);
  tMemoryInputStream input(output.GetBuffer());
  EXPECT_TRUE(tAziParameters(input).IsEqual(parameters));
  EXPECT_FALSE(input.Failed());

  const QByteArray oldBytes = OldSettings(1, 5);
  tMemoryInputStream old(oldBytes);
  const tAziParameters read(old);
  EXPECT_EQ(read.GetStreamVersion(), 1);
  // The letters and digits of the stream come back as numbers: the characters '4' and '1' are read
  // as display code 4 and height reference 1.
  EXPECT_EQ(read.GetHorizontalUnit(), 5);
  EXPECT_EQ(read.GetVerticalUnit(), 7);
  EXPECT_EQ(read.GetNorthingSouth(), 1);
  EXPECT_EQ(read.GetEastingWest(), 1);
  EXPECT_EQ(read.GetDisplayCode(), 4);
  EXPECT_EQ(read.GetHeightReference(), 1);
  tAziParameters same = read;
  tDynamicMemoryOutputStream rewritten;
  same.Write(rewritten);
  tMemoryInputStream again(rewritten.GetBuffer());
  // The version that was read takes no part in IsEqual, so settings from a version 1 stream still
  // match after being rewritten.
  EXPECT_TRUE(tAziParameters(again).IsEqual(read));
}

TEST(AziParametersTest, TheOldestStreamTakesTheDefaultCodesAndANewerOneFails) {
  const QByteArray oldestBytes = OldSettings(0, 0);
  tMemoryInputStream oldest(oldestBytes);
  const tAziParameters read(oldest);
  EXPECT_FALSE(oldest.Failed());
  EXPECT_EQ(read.GetDisplayCode(), 1);
  EXPECT_EQ(read.GetHeightReference(), 3);

  QByteArray newer = OldSettings(0, 0);
  newer[0] = 3;
  tMemoryInputStream failing(newer);
  // The braces matter: with parentheses this statement would declare a new variable called failing
  // instead of reading from the stream.
  tAziParameters{failing};
  EXPECT_TRUE(failing.Failed());
}

TEST(AziParametersTest, TheLinkHasNoLetterSoWritingItFailsTheStream) {
  tAziParameters parameters;
  parameters.SetHorizontalUnit(11);
  tDynamicMemoryOutputStream output;
  parameters.Write(output);
  EXPECT_TRUE(output.Failed());
  // A block carries it as unit code 12.
  EXPECT_EQ(parameters.ToDisplaySettings()[0], 12);
}

TEST(AziParametersTest, DisplaySettingsOfABlock) {
  tAziParameters parameters;
  parameters.SetHorizontalUnit(7);
  parameters.SetNorthingSouth(1);
  parameters.SetSouthAzimuth(1);
  parameters.SetHeightReference(2);
  // Units have their own numbering here, so horizontal unit 7 becomes 3, while a direction flag is
  // stored as one more than its value: 0 as 1, and 1 as 2.
  const tAziParameters::DisplaySettings bytes{3, 1, 1, 2, 1, 2, 2};
  EXPECT_EQ(parameters.ToDisplaySettings(), bytes);
  EXPECT_TRUE(tAziParameters::FromDisplaySettings(bytes).IsEqual(parameters));

  // Values a block should not hold leave the defaults.
  const tAziParameters odd = tAziParameters::FromDisplaySettings({0, 14, 9, 3, 2, 0, 7});
  EXPECT_EQ(odd.GetHorizontalUnit(), 0);
  EXPECT_EQ(odd.GetVerticalUnit(), 0);
  EXPECT_EQ(odd.GetDisplayCode(), 1);
  EXPECT_EQ(odd.GetNorthingSouth(), 0);
  // The fifth byte, 2, is in range and is still taken, though its neighbours are refused.
  EXPECT_EQ(odd.GetEastingWest(), 1);
  EXPECT_EQ(odd.GetHeightReference(), 3);
}

TEST(SiteParametersTest, IdentitiesAndStreams) {
  tSiteAdjustmentParameters adjustment;
  EXPECT_TRUE(adjustment.IsHorizontalIdentity());
  adjustment.m_Scale = 1.0001;
  EXPECT_FALSE(adjustment.IsHorizontalIdentity());
  EXPECT_TRUE(adjustment.IsVerticalIdentity());
  adjustment.m_SlopeEast = 1e-6;
  EXPECT_FALSE(adjustment.IsVerticalIdentity());

  tSiteTransformationParameters transformation;
  transformation.SetOrigin(1, 2, 3);
  transformation.m_RotationZ = 1e-5;
  tDynamicMemoryOutputStream output;
  adjustment.Write(output);
  transformation.Write(output);
  tMemoryInputStream input(output.GetBuffer());
  EXPECT_TRUE(tSiteAdjustmentParameters(input).IsEqual(adjustment));
  // This holds only if the adjustment before it consumed exactly the bytes it wrote, as both share
  // one stream.
  EXPECT_TRUE(tSiteTransformationParameters(input).IsEqual(transformation));
  EXPECT_FALSE(input.Failed());

  QByteArray wrong = output.GetBuffer();
  wrong[0] = 1;
  tMemoryInputStream failing(wrong);
  // The bytes still hold the scale 1.0001, but a refused read leaves the horizontal part at
  // identity.
  EXPECT_TRUE(tSiteAdjustmentParameters(failing).IsHorizontalIdentity());
  EXPECT_TRUE(failing.Failed());
}

}  // namespace
}  // namespace cscore
