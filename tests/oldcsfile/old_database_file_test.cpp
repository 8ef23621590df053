/*
 * Checks the byte format of old database files in both directions. FileBytes puts files together
 * field by field, independently of the writer, so the reader is tested against known bytes;
 * EveryKind supplies records for the writer, whose output is read back and written again. A file
 * is a 42-byte header, then records that each start with a counted tag, then a zero count as the
 * terminator. A record's length is stored nowhere, so one field misread in size puts everything
 * after it in the wrong place, and many of the checks look at what follows a field for that
 * reason.
 */
#include "oldcsfile/old_database_file.h"

#include <gtest/gtest.h>

#include "platform/files/bytes.h"

namespace oldcsfile {
namespace {

/// Builds file bytes by hand, field by field.
class FileBytes {
 public:
  // Writes the 42 header bytes: 22 of text, the version, the upgrade level 3 and four 32-bit
  // zeros. The terminator is not added, so a test that wants one ends with Int(0).
  explicit FileBytes(std::uint16_t version = 7) {
    out_.WriteBytes("Morwick Varnu Database");
    out_.Write<std::uint16_t>(version);
    out_.Write<std::uint16_t>(3);
    for (int k = 0; k < 4; ++k) out_.Write<std::int32_t>(0);
  }
  FileBytes& Byte(std::uint8_t value) {
    out_.Write<std::uint8_t>(value);
    return *this;
  }
  FileBytes& Int(std::int32_t value) {
    out_.Write<std::int32_t>(value);
    return *this;
  }
  FileBytes& Double(double value) {
    out_.Write<double>(value);
    return *this;
  }
  FileBytes& Text8(QByteArrayView text) {
    Int(static_cast<std::int32_t>(text.size()));
    out_.WriteBytes(text);
    return *this;
  }
  // The count is in UTF-16 units and not in bytes: "Name" is stored as 4 followed by 8 bytes.
  FileBytes& Text16(const QString& text) {
    Int(static_cast<std::int32_t>(text.size()));
    out_.WriteUtf16(text);
    return *this;
  }
  /// Tag and common header.
  FileBytes& Record(QByteArrayView tag, const QString& name = "Name") {
    // The 1 is read as the system mark and the -7 as the system number. The body that follows
    // depends on the tag and is left to the caller.
    return Text8(tag).Byte(0).Text16(name).Text8("EXPORT").Int(1).Int(0).Int(-7);
  }
  FileBytes& Units(std::uint8_t version) {
    // The block grows with its version: 11 bytes for version 0, 13 for version 1 with the two
    // digits, 17 for version 2 with the third number as well. That number comes before the digits.
    Byte(version).Byte('F').Byte('E').Int(5).Int(6);
    if (version >= 2) Int(7);
    if (version >= 1) Byte('4').Byte('2');
    return *this;
  }
  FileBytes& CommonZone(std::uint8_t unitsVersion = 2) {
    // The leading 9 is accepted for zones, while an ellipsoid with a 1 in its leading byte is
    // refused as damaged.
    Byte(9).Units(unitsVersion).Int(1).Double(1).Double(3).Double(2).Double(4);
    // The index -1 stands for no geoid record, so the 12.5 after it counts as the constant
    // separation.
    return Int(2).Int(-1).Double(12.5).Int(4);
  }
  QByteArray Bytes() const { return out_.Bytes(); }

 private:
  ByteWriter out_;
};

template <typename Body>
const Body& Only(const OldDatabase& database, std::size_t index = 0) {
  // An index past the end is reported here and then makes at() throw, and a body of another type
  // makes std::get throw. Nothing checks that the record is the only one of its type.
  EXPECT_GT(database.records.size(), index);
  return std::get<Body>(database.records.at(index)->body);
}

TEST(OldDatabaseFileTest, TheHeaderIsCheckedFirst) {
  OldDatabase database;
  // A header with nothing behind it, not even the terminator, is an empty database and no error.
  EXPECT_EQ(ReadOldDatabase(FileBytes().Bytes(), database), Result::Ok);
  EXPECT_TRUE(database.records.empty());
  EXPECT_EQ(database.upgradeLevel, 3);
  // One byte less than the header's 42.
  EXPECT_EQ(ReadOldDatabase(FileBytes().Bytes().left(41), database), Result::NotADatabase);
  QByteArray wrongText = FileBytes().Bytes();
  // The text is compared with regard to case, so a small first letter is enough to refuse the
  // file.
  wrongText[0] = 'm';
  EXPECT_EQ(ReadOldDatabase(wrongText, database), Result::NotADatabase);
  // Versions 5 and 7 are read, 4 is not. An unknown version has a result of its own, so it can be
  // told from a file of another kind.
  EXPECT_EQ(ReadOldDatabase(FileBytes(4).Bytes(), database), Result::UnsupportedVersion);
  EXPECT_EQ(ReadOldDatabase(FileBytes(0x4157).Bytes(), database), Result::UnsupportedVersion);
  EXPECT_EQ(ReadOldDatabase(FileBytes(5).Bytes(), database), Result::Ok);
}

TEST(OldDatabaseFileTest, RecordsAreReadByTheirTags) {
  // Four records in a row, each of which is only found if the one before it was read at its exact
  // length. The last Int(0) is the terminator.
  const QByteArray file = FileBytes()
                              .Record(".?AVtEllipsoidRecord@@", "Clarke")
                              .Byte(0)
                              .Double(6378206.4)
                              .Double(294.98)
                              // A Molodensky datum stored for the reverse direction: its values come back negated.
                              .Record(".?AVtMolodenskyRecord@@")
                              .Byte(0)
                              .Int(1)
                              .Int(0)
                              .Byte(0)
                              .Int(1)
                              .Byte(0)
                              .Double(-1)
                              .Double(-2)
                              .Double(-3)
                              // A Mercator zone with V = 0 has no central latitude, and a version-0 units block.
                              .Record(".?AVtMercatorZoneRecord@@")
                              .CommonZone(0)
                              .Byte(0)
                              .Double(0.1)
                              .Double(100)
                              .Double(200)
                              .Double(0.9996)
                              // A Krovak zone with V = 0 ends after V.
                              .Record(".?AVtKrovakZoneRecord@@")
                              .CommonZone()
                              .Byte(0)
                              .Int(0)
                              .Bytes();
  OldDatabase database;
  ASSERT_EQ(ReadOldDatabase(file, database), Result::Ok);
  ASSERT_EQ(database.records.size(), 4u);
  EXPECT_EQ(database.records[0]->name, "Clarke");
  EXPECT_EQ(database.records[0]->exportName, "EXPORT");
  EXPECT_TRUE(database.records[0]->system);
  EXPECT_EQ(database.records[0]->systemNumber, -7);
  EXPECT_EQ(Only<Ellipsoid>(database).p1, 6378206.4);

  const Datum& datum = Only<Datum>(database, 1);
  EXPECT_EQ(datum.kind, Datum::Kind::Molodensky);
  EXPECT_TRUE(datum.reversed);
  // Stored as -1, -2, -3 with the reverse mark, and turned round in reading, so the values and the
  // mark have to be used together.
  EXPECT_EQ(datum.values[0], 1.0);
  EXPECT_EQ(datum.values[2], 3.0);

  const Zone& mercator = Only<Zone>(database, 2);
  EXPECT_EQ(mercator.projection, "Mercator");
  // The file holds four numbers for this zone and the reader puts a central latitude of 0 in
  // front. Reading it from the file instead would take 0.1 for the latitude and shift the other
  // values by one.
  ASSERT_EQ(mercator.values.size(), 5u);
  EXPECT_EQ(mercator.values[0].name, "Central Latitude");
  EXPECT_EQ(std::get<double>(mercator.values[0].value), 0.0);
  EXPECT_EQ(std::get<double>(mercator.values[1].value), 0.1);
  // Version 0 of the units block: F3 from F2, digits 1 and 3.
  EXPECT_EQ(mercator.units.unit1, 1);
  EXPECT_EQ(mercator.units.unit2, 12);
  EXPECT_EQ(mercator.units.flag3, 6);
  EXPECT_EQ(mercator.units.digit1, 1);
  EXPECT_EQ(mercator.units.digit2, 3);
  EXPECT_EQ(mercator.area.values, (std::array<double, 4>{1, 2, 3, 4}));  // stored W1, W3, W2, W4
  EXPECT_EQ(mercator.geoid.separation, 12.5);

  const Zone& krovak = Only<Zone>(database, 3);
  EXPECT_TRUE(krovak.values.empty());
  EXPECT_EQ(krovak.units.digit1, 4);
  EXPECT_EQ(krovak.units.digit2, 2);
}

TEST(OldDatabaseFileTest, AStringCountOutOfRangeReadsAsEmpty) {
  // A name count of 65 is taken as empty, and the export name is read right after it.
  FileBytes bytes;
  // The count of 65 has no characters after it. A reader that skipped the 130 bytes it promises
  // would run past the export name.
  bytes.Text8(".?AVtEllipsoidRecord@@").Byte(0).Int(65).Text8("EXPORT").Int(0).Int(0).Int(1);
  bytes.Byte(0).Double(1).Double(2).Int(0);
  OldDatabase database;
  ASSERT_EQ(ReadOldDatabase(bytes.Bytes(), database), Result::Ok);
  EXPECT_TRUE(database.records[0]->name.isEmpty());
  EXPECT_EQ(database.records[0]->exportName, "EXPORT");
}

TEST(OldDatabaseFileTest, FaultsStopTheReading) {
  // The return type is deduced as a value, so the chain's reference is copied before the temporary
  // it points to is gone. Each call gives a fresh builder that a case can extend.
  const auto ellipsoid = [] { return FileBytes().Record(".?AVtEllipsoidRecord@@").Byte(0).Double(1).Double(2); };
  struct Case {
    const char* what;
    QByteArray file;
    Result expected;
  };
  // The first four cases start with a sound ellipsoid, so the fault has to be met while going on.
  // A zero count with more bytes behind it is taken as an empty tag, which is unknown. Cutting 3
  // bytes leaves 5 of the last number's 8.
  const Case cases[] = {
      {"terminator in the middle",
       ellipsoid().Int(0).Record(".?AVtEllipsoidRecord@@").Byte(0).Double(1).Double(2).Bytes(), Result::UnknownRecord},
      {"unknown tag", ellipsoid().Record(".?AVtLatLongSiteRecord@@").Byte(0).Bytes(), Result::UnknownRecord},
      {"plane-projection site", ellipsoid().Record(".?AVtPlaneProjectionSite@@").Bytes(), Result::PlaneProjectionSite},
      {"cut short", ellipsoid().Bytes().chopped(3), Result::Damaged},
      {"reserved byte set", FileBytes().Record(".?AVtEllipsoidRecord@@").Byte(1).Double(1).Double(2).Int(0).Bytes(),
       Result::Damaged},
      {"units block of version 3", FileBytes().Record(".?AVtZoneGroupRecord@@").Byte(0).Units(3).Int(0).Bytes(),
       Result::Damaged},
      {"Krovak with V = 2", FileBytes().Record(".?AVtKrovakZoneRecord@@").CommonZone().Byte(2).Int(0).Bytes(),
       Result::Damaged},
  };
  for (const Case& c : cases) {
    // A new database for each case keeps records of an earlier one from hiding a fault.
    OldDatabase database;
    EXPECT_EQ(ReadOldDatabase(c.file, database), c.expected) << c.what;
  }
  // A trailing tag with nothing after it ends the records.
  OldDatabase database;
  EXPECT_EQ(ReadOldDatabase(ellipsoid().Int(0).Bytes(), database), Result::Ok);
  EXPECT_EQ(database.records.size(), 1u);
}

OldDatabase EveryKind() {
  // The tests use these positions as numbers: ellipsoid 0, Molodensky datum 1, grid datum 2, geoid
  // 3, group 4, the two zones 5 and 6, the sites 7 and 8. New records belong at the end.
  OldDatabase database;
  const auto add = [&database](const QString& name, auto body) {
    OldRecord record;
    record.name = name;
    record.exportName = name.toLatin1().toUpper();
    record.systemNumber = 12;
    record.body = std::move(body);
    database.records.push_back(std::move(record));
  };
  add("WGS 1984", Ellipsoid{6378137.0, 298.257223563});
  Datum molodensky;
  molodensky.kind = Datum::Kind::Molodensky;
  molodensky.ellipsoid = 0;
  molodensky.reversed = true;
  // In memory these are the turned values. The writer has to negate them, because the reader will
  // do so again for a reversed datum.
  molodensky.values = {1, 2, 3};
  add("Molodensky", molodensky);
  Datum grid;
  grid.kind = Datum::Kind::Grid;
  grid.files = {"a.dgf", "b.dgf", "c.dgf"};
  add("Grid", grid);
  add("Geoid", GeoidGrid{"world.ggf"});
  add("Group", ZoneGroup{});
  Zone tm;
  tm.projection = "TransverseMercator";
  tm.units = {1, 12, 0, 0, 0, 2, 1};
  tm.datum = 1;
  tm.geoid = {3, kNone};
  tm.zoneGroup = 4;
  tm.values = {{"Central Latitude", 0.0},
               {"Central Longitude", 0.15},
               {"False Northing", 0.0},
               {"False Easting", 500000.0},
               {"Scale Factor", 0.9996}};
  add("Zone", tm);
  Zone oblique;
  oblique.projection = "ObliqueMercatorAngle";
  // Given in another order than the file's, and not complete. The writer has to look the values up
  // by name; after reading, these two integers stand at positions 4 and 5.
  oblique.values = {{"Rectified", std::int32_t{1}}, {"Origin Type", std::int32_t{0}}, {"Azimuth", 0.5}};
  add("Oblique", oblique);
  ZoneBasedSite site;
  site.datum = 1;
  site.zone = 5;
  site.horizontal = {1, 2, 3, 4, 5, 6};
  site.projectionAdjustment = std::array<double, 7>{1, 2, 3, 4, 5, 6, 7};
  add("Site", site);
  add("Direct", DirectSiteCalibration{});
  return database;
}

TEST(OldDatabaseFileTest, WrittenFilesReadBackAndWriteTheSameBytes) {
  const OldDatabase database = EveryKind();
  QByteArray file;
  ASSERT_TRUE(WriteOldDatabase(database, file));
  // The sizes of the format: 42, each record's tag, header and body, and the terminator.
  const auto header = [](int tag, int name, int exportName) {
    return 4 + tag + 1 + 4 + 2 * name + 4 + exportName + 12;
  };
  // For "WGS 1984" the header is 4 + 22 + 1 + 4 + 16 + 4 + 8 + 12 = 71 bytes. The body adds one
  // byte and two doubles, 17, so the record takes 88.
  const qsizetype ellipsoidRecord = header(22, 8, 8) + 17;
  EXPECT_EQ(file.mid(42, ellipsoidRecord).size(), ellipsoidRecord);
  EXPECT_EQ(file.mid(42 + 4, 22), ".?AVtEllipsoidRecord@@");
  // This is what really proves the length of 88: the next record starts at 42 + 88 = 130, and its
  // tag text follows the 4-byte count at 134.
  EXPECT_EQ(file.mid(42 + ellipsoidRecord + 4, 23), ".?AVtMolodenskyRecord@@");
  EXPECT_EQ(file.right(4), QByteArray(4, '\0'));

  OldDatabase read;
  ASSERT_EQ(ReadOldDatabase(file, read), Result::Ok);
  ASSERT_EQ(read.records.size(), database.records.size());
  EXPECT_EQ(Only<Datum>(read, 1).values[0], 1.0);
  EXPECT_EQ(Only<Datum>(read, 2).files[2], "c.dgf");
  const Zone& zone = Only<Zone>(read, 5);
  EXPECT_EQ(zone.units.unit2, 12);
  EXPECT_EQ(zone.units.digit1, 2);
  EXPECT_EQ(std::get<double>(zone.values[4].value), 0.9996);
  const Zone& oblique = Only<Zone>(read, 6);
  EXPECT_EQ(std::get<std::int32_t>(oblique.values[4].value), 1);  // Rectified
  EXPECT_EQ(std::get<std::int32_t>(oblique.values[5].value), 0);  // Origin Type
  const ZoneBasedSite& site = Only<ZoneBasedSite>(read, 7);
  EXPECT_EQ(site.horizontal[5], 6.0);
  ASSERT_TRUE(site.projectionAdjustment);
  EXPECT_EQ((*site.projectionAdjustment)[6], 7.0);
  EXPECT_TRUE(site.extension);  // always written

  QByteArray again;
  ASSERT_TRUE(WriteOldDatabase(read, again));
  EXPECT_EQ(again, file);
}

TEST(OldDatabaseFileTest, ValuesTheFormatCannotHoldFailTheWriting) {
  // A text is read back only up to 64 characters: a longer one would be read as empty, and the rest of its record
  // taken from the wrong bytes.
  struct TextCase {
    const char* text;
    // The setters capture nothing, so they convert to plain function pointers. The grid file
    // setter needs a Datum body, hence the use of record 2 below.
    void (*set)(OldRecord& gridDatum, const QString& text);
  };
  const TextCase texts[] = {
      {"name", [](OldRecord& record, const QString& text) { record.name = text; }},
      {"export name", [](OldRecord& record, const QString& text) { record.exportName = text.toLatin1(); }},
      {"grid file name", [](OldRecord& record, const QString& text) { std::get<Datum>(record.body).files[1] = text; }},
  };
  // Exactly the greatest length that is read back. One more character, added further down, must
  // already make the writer refuse.
  const QString longest(64, u'N');
  for (const TextCase& each : texts) {
    OldDatabase database = EveryKind();
    each.set(*database.records[2], longest);
    QByteArray file;
    ASSERT_TRUE(WriteOldDatabase(database, file)) << each.text;
    OldDatabase read;
    ASSERT_EQ(ReadOldDatabase(file, read), Result::Ok) << each.text;
    // All three texts are compared whichever was changed, since a wrong length in one would show
    // in those stored after it.
    EXPECT_EQ(read.records[2]->name, database.records[2]->name) << each.text;
    EXPECT_EQ(read.records[2]->exportName, database.records[2]->exportName) << each.text;
    EXPECT_EQ(Only<Datum>(read, 2).files, std::get<Datum>(database.records[2]->body).files) << each.text;

    each.set(*database.records[2], longest + u'N');
    EXPECT_FALSE(WriteOldDatabase(database, file)) << each.text;
  }

  OldDatabase database = EveryKind();
  std::get<Zone>(database.records[5]->body).units.unit1 = 11;  // no letter
  QByteArray file;
  EXPECT_FALSE(WriteOldDatabase(database, file));
  // The records are built anew before each fault, so that a refusal can only come from the fault
  // at hand.
  database = EveryKind();
  // The reader takes a 4 as the first digit in the test of the tags; as the second digit the
  // writer refuses it.
  std::get<Zone>(database.records[5]->body).units.digit2 = 4;
  EXPECT_FALSE(WriteOldDatabase(database, file));
  database = EveryKind();
  database.records.insert(database.records.begin(), std::nullopt);  // a skipped record would move the indexes
  EXPECT_FALSE(WriteOldDatabase(database, file));
}

}  // namespace
}  // namespace oldcsfile
