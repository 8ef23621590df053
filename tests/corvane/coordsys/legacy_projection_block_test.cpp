/*
 * Checks the conversion between a projection record and the fixed-size binary block of the legacy
 * job file, in both directions. KeyedSite supplies a record with recognisable values; the tests
 * write it to a block, then either read single fields at their byte offsets through At and TextAt
 * or convert the block back and compare records. Reading by offset matters because a writer and a
 * reader that shared the same wrong layout would still agree with each other. The last test covers
 * the datum scale, which the record holds as a factor and not as parts per million.
 */
#include "corvane/coordsys/legacy_projection_block.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include "corvane/coordsys/datum_scale.h"
#include "corvane/coordsys/job_projection_record.h"

namespace corvane {
namespace {

// Offsets of the legacy job file's projection block, as its layout gives them.
constexpr qsizetype kZoneGroupName = 8;
// Names take 33 two-byte characters, so this one starts at 8 + 2 * 33 = 74. File names take 261:
// the geoid file at 3314 ends at 3314 + 522 = 3836, where the localization name begins.
constexpr qsizetype kRecordName = 74;
constexpr qsizetype kZoneType = 404;
// Directly after the two-byte zone type at 404. The fields are packed, so a double need not start
// at a multiple of 8.
constexpr qsizetype kOriginLatitude = 406;
constexpr qsizetype kOriginCentre = 478;
constexpr qsizetype kFirstUkFile = 486;
constexpr qsizetype kSouthAzimuth = 1530;
constexpr qsizetype kGroundLatitude = 1534;
constexpr qsizetype kDatumType = 1582;
constexpr qsizetype kDatumScale = 1648;
constexpr qsizetype kLatitudeFile = 1656;
constexpr qsizetype kAdjustmentWord = 3222;
constexpr qsizetype kHorizontalOriginNorth = 3226;
constexpr qsizetype kGeoidFile = 3314;
constexpr qsizetype kLocalizationName = 3836;
constexpr qsizetype kLocalWord = 3902;
constexpr qsizetype kLastLocalSlope = 4010;

template <class T>
T At(const QByteArray& block, qsizetype offset) {
  // Reads from a byte pointer, which copes with the unaligned offsets and gives the same value on
  // a big-endian machine. The offset is not checked, so the caller must keep it and the size of T
  // within the block.
  return qFromLittleEndian<T>(block.constData() + offset);
}

// Stops at the first zero character, or after the given number of characters if the field has no
// zero, so it does not run on into the next field.
QString TextAt(const QByteArray& block, qsizetype offset, qsizetype characters) {
  QString text;
  for (qsizetype i = 0; i < characters; ++i) {
    const auto character = At<std::uint16_t>(block, offset + 2 * i);
    if (character == 0) break;
    text.append(QChar(character));
  }
  return text;
}

// Members not set here keep their defaults, and the tests rely on that for the unset codes and for
// the flag that must be written as 0. The record name is longer than its field on purpose; a test
// that needs an exact round trip has to shorten it first.
CCvanProjectionRecord KeyedSite() {
  CCvanProjectionRecord record;
  record.m_wHvnProjectionH = HorizontalProjectionMode::MapProjection;
  record.m_wProjectionRecordType = CSurveyFileRecordProjection::kZoneBasedSite;
  record.m_wOption = 0xA103;
  record.m_strZoneGroupName = "UTM";
  record.m_strRecordName = "Site at the bridge over the river Ouse";  // 38 characters
  record.m_strZoneName = "Zone 30";
  record.m_wZoneType = ZoneType::TransverseMercator;
  record.m_dOriginLat = 0.9;
  record.m_dOriginLng = -0.05;
  record.m_dScaleFactor = 0.9996;
  record.m_strUkFileOne = "grid.gsb";
  record.m_bSouthAzimuth = true;
  record.m_bWestGrid = true;
  record.m_bGroundComputedScale = true;
  record.m_dGroundProjectLat = 0.91;
  record.m_wDatumType = DatumType::SevenParameter;
  record.m_dScalePpm = 1.0000125;
  record.m_strLatFile = "lat.las";
  record.m_nSiteAdjustmentTag = 0x01020304;
  record.m_dHorizOriginNorth = 6000000.25;
  record.m_strGeoidFileName = "egm96.ggf";
  record.m_strLocalizeRecordName = "Local";
  record.m_nLocalAdjustmentTag = -7;
  record.m_dLocalVSlopeEast = 1.5e-5;
  return record;
}

TEST(LegacyProjectionBlock, EachFieldStandsAtItsOffsetWithoutGaps) {
  QByteArray block(kProjectionBlockSize, '\0');
  ASSERT_TRUE(ProjectionRecordToBlock(KeyedSite(), block));

  EXPECT_EQ(At<std::uint16_t>(block, 0), 1);
  EXPECT_EQ(At<std::uint16_t>(block, 4), CSurveyFileRecordProjection::kZoneBasedSite);
  EXPECT_EQ(At<std::uint16_t>(block, 6), 0xA103);
  EXPECT_EQ(TextAt(block, kZoneGroupName, 33), "UTM");
  EXPECT_EQ(At<std::uint16_t>(block, kZoneType), 2062);
  EXPECT_EQ(At<double>(block, kOriginLatitude), 0.9);
  // Unset codes keep all their bits.
  EXPECT_EQ(At<std::uint16_t>(block, kOriginCentre), 0xFFFE);
  EXPECT_EQ(TextAt(block, kFirstUkFile, 261), "grid.gsb");
  // The four flags take one byte each. KeyedSite leaves the second one alone, so its 0 between set
  // neighbours shows that the flags are not shifted.
  EXPECT_EQ(block[kSouthAzimuth], 1);
  EXPECT_EQ(block[kSouthAzimuth + 1], 0);
  EXPECT_EQ(block[kSouthAzimuth + 2], 1);
  EXPECT_EQ(block[kSouthAzimuth + 3], 1);
  EXPECT_EQ(At<double>(block, kGroundLatitude), 0.91);
  EXPECT_EQ(At<std::uint16_t>(block, kDatumType), 515);
  EXPECT_EQ(At<double>(block, kDatumScale), 1.0000125);
  EXPECT_EQ(TextAt(block, kLatitudeFile, 261), "lat.las");
  EXPECT_EQ(At<std::int32_t>(block, kAdjustmentWord), 0x01020304);
  EXPECT_EQ(At<double>(block, kHorizontalOriginNorth), 6000000.25);
  EXPECT_EQ(TextAt(block, kGeoidFile, 261), "egm96.ggf");
  EXPECT_EQ(TextAt(block, kLocalizationName, 33), "Local");
  EXPECT_EQ(At<std::int32_t>(block, kLocalWord), -7);
  EXPECT_EQ(At<double>(block, kLastLocalSlope), 1.5e-5);
}

TEST(LegacyProjectionBlock, ATooLongNameIsCutAndWhatFollowsItsZeroIsLeft) {
  // The filler makes untouched bytes visible. "UTM" takes bytes 8 to 13 and its zero bytes 14 and
  // 15, so byte 16 must still be 'x'.
  QByteArray block(kProjectionBlockSize, 'x');
  ASSERT_TRUE(ProjectionRecordToBlock(KeyedSite(), block));
  // 32 characters remain of 38, because the last of the 33 places holds the terminating zero.
  EXPECT_EQ(TextAt(block, kRecordName, 33), "Site at the bridge over the rive");
  EXPECT_EQ(At<std::uint16_t>(block, kZoneGroupName + 2 * 3), 0);
  EXPECT_EQ(block[kZoneGroupName + 2 * 4], 'x');

  CCvanProjectionRecord back;
  ASSERT_TRUE(BlockToProjectionRecord(block, back));
  EXPECT_EQ(back.m_strRecordName, "Site at the bridge over the rive");
  EXPECT_EQ(back.m_strZoneGroupName, "UTM");
}

TEST(LegacyProjectionBlock, ARecordComesBackWithEveryMemberUnsetOnesIncluded) {
  CCvanProjectionRecord record = KeyedSite();
  record.m_strRecordName = "Bridge";
  QByteArray block(kProjectionBlockSize, '\0');
  ASSERT_TRUE(ProjectionRecordToBlock(record, block));
  CCvanProjectionRecord back;
  // A value set beforehand shows that reading replaces the text even when the block holds an empty
  // one.
  back.m_strGeoidName = "kept?";
  ASSERT_TRUE(BlockToProjectionRecord(block, back));
  EXPECT_TRUE(back == record);
  EXPECT_EQ(back.m_wOption, record.m_wOption);
  EXPECT_EQ(back.m_wOriginCenter, OriginAt::Unset);
  EXPECT_EQ(back.m_dOriginHeight, kUnset);
  EXPECT_EQ(back.m_nLocalAdjustmentTag, -7);
  EXPECT_EQ(back.m_strRecordName, "Bridge");
  EXPECT_EQ(back.m_strGeoidName, "");
  // Re-written, the block is the same, byte for byte.
  QByteArray again(kProjectionBlockSize, '\0');
  ASSERT_TRUE(ProjectionRecordToBlock(back, again));
  EXPECT_EQ(again, block);
}

// One byte too few and one too many are both refused, and the target keeps its content, so a
// caller may go on using it after a failure.
TEST(LegacyProjectionBlock, ABlockOfAnotherSizeIsNeitherReadNorWritten) {
  QByteArray shorter(kProjectionBlockSize - 1, '\0');
  EXPECT_FALSE(ProjectionRecordToBlock(KeyedSite(), shorter));
  EXPECT_EQ(shorter, QByteArray(kProjectionBlockSize - 1, '\0'));
  CCvanProjectionRecord record = KeyedSite();
  EXPECT_FALSE(BlockToProjectionRecord(QByteArray(kProjectionBlockSize + 1, '\0'), record));
  EXPECT_EQ(record.m_strZoneName, "Zone 30");
}

TEST(DatumScale, ConvertsBetweenFactorAndPartsPerMillion) {
  EXPECT_NEAR(ScaleFactorToPpm(1.000125), 125, 1e-9);
  EXPECT_NEAR(ScaleFactorToPpm(0.9996), -400, 1e-9);
  EXPECT_EQ(ScaleFactorToPpm(1), 0);
  // A negative factor gives 0 instead of (-2 - 1) * 1e6 = -3000000.
  EXPECT_EQ(ScaleFactorToPpm(-2), 0);
  EXPECT_NEAR(PpmToScaleFactor(-400), 0.9996, 1e-15);
  EXPECT_EQ(PpmToScaleFactor(0), 1.0);
}

}  // namespace
}  // namespace corvane
