/*
 * Checks ellipsoid, zone group, datum and geoid records in three ways: written to bytes and read
 * back, exported to the outside component's objects and imported again, and compared or
 * range-checked in memory. Body layouts are tested by cutting and patching the bytes of a current
 * record, so the offsets here depend on the exact order and width of the written fields. An
 * imported datum looks up its ellipsoid in a database, while a datum read from bytes has to be
 * given one.
 */
#include "components/database/datum_records.h"
#include "components/database/geoid_records.h"
#include "cscore/records/records_kit.h"

namespace cscore {
namespace {

TEST(EllipsoidRecordTest, AnOldBodyIsDefinedByItsSemiMinorAxisAndIsWrittenAnew) {
  const tEllipsoidRecord ellipsoid(UserIdentity("Clarke"), 6378206.4, 6356583.8);
  QByteArray bytes = BytesOf(ellipsoid);
  // The version-0 body: the two axes only.
  const qsizetype body = bytes.size() - (1 + 8 + 8 + 1 + 8);
  // The body is 26 bytes counted from the end: a version byte, two 8-byte axes, a kind byte and an
  // 8-byte definition value. Keeping 1 + 16 of them drops the kind and the value, so the reader
  // has to derive both from the axes.
  QByteArray oldest = bytes.left(body + 1 + 16);
  oldest[body] = 0;
  tMemoryInputStream input(oldest);
  const tEllipsoidRecord read(input);
  EXPECT_FALSE(input.Failed());
  EXPECT_EQ(read.GetDefinitionKind(), tEllipsoidRecord::kBySemiMinorAxis);
  EXPECT_EQ(read.GetDefinitionValue(), 6356583.8);
  // Writing uses the current body again, so the result matches the bytes before they were cut, not
  // the shorter input.
  EXPECT_EQ(BytesOf(read), bytes);
}

TEST(EllipsoidRecordTest, AxesAreCheckedInOrder) {
  struct Case {
    double a, b;
    RangeCode code;
    std::int32_t index;
  };
  // Both limits belong to the range of the first axis: 6'400'000 passes and half a metre more
  // fails. The second axis may equal the first but not exceed it, so 6'379'000 against 6'378'000
  // is above the maximum at index 1. In the second case the bad first axis is reported at index 0
  // although the other axis is 1. Index -1 means that nothing failed.
  const Case cases[] = {
      {6'400'000, 6'356'000, RangeCode::Ok, -1},          {6'400'000.5, 1, RangeCode::AboveMaximum, 0},
      {6'378'000, 6'379'000, RangeCode::AboveMaximum, 1}, {kUnset, 6'356'000, RangeCode::Unset, 0},
      {6'378'000, 6'378'000, RangeCode::Ok, -1},          {6'378'000, 6'299'999, RangeCode::BelowMinimum, 1},
  };
  for (const Case& each : cases) {
    const tRangeResult result = CheckEllipsoidAxes(each.a, each.b);
    EXPECT_EQ(result.m_Code, each.code) << each.a << " " << each.b;
    EXPECT_EQ(result.m_Index, each.index) << each.a << " " << each.b;
  }
}

TEST(EllipsoidRecordTest, TheOutsideDefinitionComesBack) {
  tGeolibDatabase database;
  const tEllipsoidRecord ellipsoid(UserIdentity("GRS 1980"), 6378137, 6356752.314140356);
  std::shared_ptr<components::Record> object;
  ASSERT_EQ(ellipsoid.ExportToOutside(object), ResultCode::Ok);
  // The cast to a reference throws if the export made another kind of object, which ends the test
  // instead of going on with a wrong type.
  auto& outside = dynamic_cast<components::EllipsoidRecord&>(*object);
  ASSERT_EQ(outside.SetDefinition(6378137, components::EllipsoidDefinition::InverseFlattening, 298.257222101),
            ResultCode::Ok);
  tEllipsoidRecord read;
  ASSERT_EQ(read.ImportFromOutside(outside, database), ResultCode::Ok);
  EXPECT_EQ(read.GetDefinitionKind(), 3);
  EXPECT_EQ(read.GetDefinitionValue(), 298.257222101);
  // The semi-minor axis follows from the inverse flattening, 6378137 * (1 - 1 / 298.257222101), so
  // it is compared with a tolerance. The definition value itself must come back exactly.
  EXPECT_NEAR(read.GetSemiMinorAxis(), 6356752.314140356, 1e-6);
  // Setting the axis directly replaces the imported definition; the inverse flattening no longer
  // describes the ellipsoid.
  read.SetSemiMinorAxis(6356752.3);
  EXPECT_EQ(read.GetDefinitionKind(), tEllipsoidRecord::kBySemiMinorAxis);
}

TEST(ZoneGroupRecordTest, DefaultsCountUnlessIgnored) {
  tAziParameters feet;
  feet.SetHorizontalUnit(1);
  const tZoneGroupRecord metres(UserIdentity("A"), tAziParameters());
  const tZoneGroupRecord inFeet(UserIdentity("B"), feet);
  EXPECT_FALSE(metres.IsEqual(inFeet, false, false));
  // The second argument leaves the default parameters out of the comparison. The names A and B
  // differ as well, so with these arguments a name does not decide equality.
  EXPECT_TRUE(metres.IsEqual(inFeet, true, false));
  EXPECT_FALSE(metres.IsEqual(tEllipsoidRecord(), true, false));
  EXPECT_TRUE(RoundTrip(inFeet)->IsEqual(inFeet, false, false));
}

TEST(DatumRecordTest, EveryKindRoundTripsAndNeedsItsVersion) {
  SmallDatabase small;
  const tDatumIdentity identity{UserIdentity("Datum"), false, small.ellipsoid};
  tSevenParameterRecord seven(identity, tMolodenskyRecord::kWgs84ToLocal, {1, 2, 3}, {1e-6, 2e-6, 3e-6}, 1.000001);
  tDatumGridRecord grid(identity, "lat.dgf", "lon.dgf");
  tMultipleRegressionRecord regression(identity, "dma.mrp");
  const tNoDatumConversionRecord none(identity);
  // Bytes are compared here because IsEqual would fail on the ellipsoid, which a freshly read
  // datum does not hold as a pointer.
  EXPECT_EQ(BytesOf(*RoundTrip(*small.datum)), BytesOf(*small.datum));
  EXPECT_EQ(BytesOf(*RoundTrip(seven)), BytesOf(seven));
  EXPECT_EQ(BytesOf(*RoundTrip(grid)), BytesOf(grid));
  EXPECT_EQ(BytesOf(*RoundTrip(regression)), BytesOf(regression));
  EXPECT_EQ(BytesOf(*RoundTrip(none)), BytesOf(none));
  // A record read back holds its ellipsoid by index, until its database gives it the record.
  const auto read = RoundTrip(seven);
  EXPECT_FALSE(read->IsEqual(seven, false, false));
  read->SetEllipsoid(small.ellipsoid);
  EXPECT_TRUE(read->IsEqual(seven, false, false));
  EXPECT_TRUE(grid.IsAvailableInVersion(1.1));
  // A height file lifts the grid from version 1.1 to 1.2, and the record read back below must
  // reach the same requirement from its own bytes.
  grid.SetHeightFile("height.dgf");
  EXPECT_FALSE(grid.IsAvailableInVersion(1.1));
  EXPECT_TRUE(RoundTrip(grid)->IsAvailableInVersion(1.2) && !RoundTrip(grid)->IsAvailableInVersion(1.1));
  EXPECT_FALSE(regression.IsAvailableInVersion(1.0));
}

TEST(DatumRecordTest, AGridBodyOfVersionZeroHasNoHeightGrid) {
  const tDatumGridRecord grid(tDatumIdentity{UserIdentity("Grid")}, "lat.dgf", "lon.dgf");
  QByteArray bytes = BytesOf(grid);
  // Drop the empty height file name and mark the body as version 0.
  bytes.chop(4);
  // With the height name gone, the body ends in two file names, each a 4-byte length and 7
  // characters of 2 bytes. Stepping back 4 + 14 + 4 + 14 bytes and one more reaches the version
  // byte, 37 from the end. Other file names would move it.
  bytes[bytes.size() - 4 - 2 * 7 - 4 - 2 * 7 - 1] = 0;
  tMemoryInputStream stream(bytes);
  const tDatumGridRecord read(stream);
  EXPECT_FALSE(stream.Failed());
  EXPECT_EQ(read.GetLongitudeFile(), "lon.dgf");
  EXPECT_TRUE(read.GetHeightFile().isEmpty());
  EXPECT_EQ(read.GetMinimumVersion(), 1.1);
}

TEST(DatumRecordTest, ADatumIsNoOlderThanItsEllipsoid) {
  tEllipsoidRecord ellipsoid;
  tNoDatumConversionRecord datum(tDatumIdentity{UserIdentity("W"), false, &ellipsoid});
  EXPECT_TRUE(datum.IsAvailableInVersion(1.0));
  tMultipleRegressionRecord newer;
  tDatumConversionRecord& asDatum = newer;
  // The same ellipsoid was good enough for version 1.0 under the datum above, so the refusal below
  // comes from the regression kind itself. An older ellipsoid cannot lower what its datum needs.
  asDatum.SetEllipsoid(&ellipsoid);
  EXPECT_FALSE(asDatum.IsAvailableInVersion(1.0));
}

TEST(DatumRecordTest, EqualityByKind) {
  SmallDatabase small;
  const tDatumIdentity identity{UserIdentity("D"), true, small.ellipsoid};
  const tMolodenskyRecord forward(identity, 1, {1, 2, 3});
  const tMolodenskyRecord backward(identity, 0, {1, 2, 3});
  // For this kind the direction of the shift counts in a strict comparison and is passed over when
  // the second argument is true.
  EXPECT_TRUE(forward.IsEqual(backward, true, false));
  EXPECT_FALSE(forward.IsEqual(backward, false, false));

  const tSevenParameterRecord seven(identity, 1, {1, 2, 3}, {0, 0, 0}, 1);
  const tSevenParameterRecord sevenBack(identity, 0, {1, 2, 3 + 1e-11}, {0, 0, 0}, 1);
  // With seven parameters the direction does not count even in a strict comparison, and a
  // difference of 1e-11 in a translation is within the tolerance.
  EXPECT_TRUE(seven.IsEqual(sevenBack, false, false));
  const tSevenParameterRecord unset(identity, 1, {1, 2, kUnset}, {0, 0, 0}, 1);
  // A record with an unset parameter is not even equal to itself, so IsEqual cannot serve as an
  // identity test.
  EXPECT_FALSE(unset.IsEqual(unset, false, false));
  EXPECT_FALSE(seven.IsEqual(forward, true, false));

  tDatumGridRecord marked(identity, "a", "b");
  tDatumGridRecord unmarked(identity, "a", "b");
  unmarked.SetDefaultMethod(false);
  // The default-method mark is left out of the comparison, so two grids with the same files are
  // equal whichever of them is marked.
  EXPECT_TRUE(marked.IsEqual(unmarked, false, false));
}

TEST(DatumRecordTest, RangesOfTheParameters) {
  // Both ends of the range, 5000 and -5000, are still valid; a millimetre more fails below.
  EXPECT_TRUE(CheckMolodenskyParameters(5000, -5000, 0).IsValid());
  const tRangeResult y = CheckMolodenskyParameters(0, 5000.001, 0);
  EXPECT_EQ(y.m_Code, RangeCode::AboveMaximum);
  EXPECT_EQ(y.m_Index, 1);
  // Two values are out of range here, the 7 at index 4 and the 9 at index 6. The earlier one is
  // reported, because checking keeps the first failure.
  const tRangeResult rotation = CheckSevenParameters(0, 0, 0, 0, 7, 0, 9);
  EXPECT_EQ(rotation.m_Index, 4);
  EXPECT_TRUE(CheckSevenParameters(0, 0, 0, 0, 0, 0, 1.25).IsValid());
  EXPECT_EQ(CheckSevenParameters(0, 0, 0, 0, 0, 0, 1.2500001).m_Index, 6);
}

TEST(DatumRecordTest, OutsideDatumsFindTheirEllipsoidByKey) {
  SmallDatabase small;
  tSevenParameterRecord seven(tDatumIdentity{UserIdentity("Seven"), true, small.ellipsoid}, 1, {1, 2, 3},
                              {4e-6, 5e-6, 6e-6}, 1.00001);
  std::shared_ptr<components::Record> object;
  ASSERT_EQ(seven.ExportToOutside(object), ResultCode::Ok);
  tSevenParameterRecord read;
  ASSERT_EQ(read.ImportFromOutside(*object, small.database), ResultCode::Ok);
  EXPECT_TRUE(read.IsEqual(seven, false, false));
  // The pointer is compared, not the contents: the import has to find the database's own ellipsoid
  // rather than make a copy.
  EXPECT_EQ(read.GetEllipsoid(), small.ellipsoid);
  EXPECT_TRUE(read.IsDefaultMethod());

  tGeolibDatabase empty;
  tSevenParameterRecord orphan;
  // Without a matching ellipsoid the import fails, but the name and the default mark have been
  // taken over by then. A caller must go by the result code, since the record is partly filled.
  EXPECT_EQ(orphan.ImportFromOutside(*object, empty), ResultCode::Fail);
  EXPECT_EQ(orphan.GetName(), "Seven");
  EXPECT_TRUE(orphan.IsDefaultMethod());
}

TEST(DatumRecordTest, TheWgs84DatumGoesOutOnItsOwnEllipsoid) {
  tEllipsoidRecord other(UserIdentity("Other"), 6377000, 6356000);
  const tNoDatumConversionRecord wgs84(tDatumIdentity{UserIdentity("Mine"), false, &other});
  std::shared_ptr<components::Record> object;
  ASSERT_EQ(wgs84.ExportToOutside(object), ResultCode::Ok);
  const auto& datum = dynamic_cast<const components::WGS84DatumRecord&>(*object);
  EXPECT_EQ(datum.GetName(), "Mine") << "the component lists no record without a name";
  ASSERT_TRUE(datum.GetEllipsoid());
  // The exported datum carries the standard WGS 84 ellipsoid and not the record's own one with the
  // axes 6377000 and 6356000. The name "Mine" is the part that is kept.
  EXPECT_EQ(datum.GetEllipsoid()->GetName(), "World Geodetic System 1984");
  EXPECT_EQ(datum.GetEllipsoid()->GetSemiMinorAxis(), 6356752.3142);
}

TEST(GeoidRecordTest, KindsAndTheirOutsideForms) {
  const tGeoidGridRecord lower(UserIdentity("G"), "geoid.ggf");
  const tGeoidGridRecord upper(UserIdentity("G"), "GEOID.GGF");
  // File names are compared with their case, so the same name in capitals counts as another grid.
  EXPECT_FALSE(lower.IsEqual(upper, false, false));

  const tSiteCalibrationGeoidRecord unset;
  EXPECT_TRUE(RoundTrip(unset)->IsEqual(unset, false, false));
  const tSiteCalibrationGeoidRecord tilted(UserIdentity("Tilt"), {4e6, 1e5, 4.8e6}, 12, 1e-5, -2e-5, 1.00001);
  std::shared_ptr<components::Record> object;
  ASSERT_EQ(tilted.ExportToOutside(object), ResultCode::Ok);
  tGeolibDatabase database;
  tSiteCalibrationGeoidRecord read;
  ASSERT_EQ(read.ImportFromOutside(*object, database), ResultCode::Ok);
  EXPECT_TRUE(read.IsEqual(tilted, false, false));

  // Having no geoid is a success without an object. The pointer still holds the tilted geoid from
  // above, so the null result also shows that the export clears it.
  ASSERT_EQ(tNoGeoidConversionRecord().ExportToOutside(object), ResultCode::Ok);
  EXPECT_EQ(object, nullptr);
}

TEST(GeoidRecordTest, ConstantSeparationsAreNamedToTheirLastBit) {
  std::shared_ptr<components::Record> first;
  std::shared_ptr<components::Record> second;
  ASSERT_EQ(CreateConstantSeparationGeoid(31.25, first), ResultCode::Ok);
  // The next double after 31.25 is about 3.6e-15 larger. Written as d.ddde+01 that shows in the
  // 16th decimal, so the 17 decimals of the name keep the two apart, where a shorter form would
  // give both the same name.
  ASSERT_EQ(CreateConstantSeparationGeoid(std::nextafter(31.25, 32.0), second), ResultCode::Ok);
  EXPECT_EQ(first->GetName(), "3.12500000000000000e+01");
  EXPECT_NE(first->GetName(), second->GetName());
  EXPECT_EQ(dynamic_cast<components::ConstantSeparationGeoidRecord&>(*first).GetSeparation(), 31.25);
}

TEST(GeoidRecordTest, CalibratedGeoidRanges) {
  // The third value is one above 6'500'000 and is reported at index 2, whatever the values after
  // it are.
  const tRangeResult originZ = CheckSiteCalibratedGeoid(0, 0, 6'500'001, 5000, 9, 9, 9);
  EXPECT_EQ(originZ.m_Code, RangeCode::AboveMaximum);
  EXPECT_EQ(originZ.m_Index, 2);
  EXPECT_TRUE(CheckSiteCalibratedGeoid(0, 0, 0, -1000, 0, 0, 0.75).IsValid());
}

}  // namespace
}  // namespace cscore
