/*
 * Reads and writes the old database format: a fixed header, then records that each start with a
 * type tag, then a zero count as terminator. ReadOldDatabase picks a body reader by tag, while
 * WriteOldDatabase gets tag and body from the type held in the record's variant, so the two sides
 * must agree field by field. Neither side checks after single fields: RecordReader and
 * RecordWriter remember a failure, and the main functions ask for it at set points. A record's
 * position in the list is its index, which other records use as a reference, so the list must keep
 * its order and its gaps.
 */
#include "oldcsfile/old_database_file.h"

#include <algorithm>
#include <map>

#include "platform/files/bytes.h"

namespace oldcsfile {
namespace {

constexpr QByteArrayView kHeaderText = "Morwick Varnu Database";
// The sum of the header parts: 22 bytes of text, two 16-bit numbers and four reserved 32-bit
// words, 22 + 4 + 16 = 42.
constexpr qsizetype kHeaderSize = 42;
constexpr std::uint16_t kWrittenVersion = 7;
constexpr std::uint16_t kOldestVersion = 5;
constexpr std::uint16_t kForeignVersion = 0x4157;  // "WA"
constexpr int kReservedHeaderWords = 4;
// Limits the count in front of a text, which is bytes for Text8 and UTF-16 units for Text16.
constexpr std::int32_t kLongestString = 64;
constexpr std::uint8_t kUnitsVersion = 2;
// Unit letters by unit code; code 11 has none.
constexpr QByteArrayView kUnitLetters = "MFIYKQNUXZC?E";
constexpr char kNoLetter = '?';

constexpr QByteArrayView kEllipsoidTag = ".?AVtEllipsoidRecord@@";
constexpr QByteArrayView kNoDatumTag = ".?AVtNoDatumConversionRecord@@";
constexpr QByteArrayView kMolodenskyTag = ".?AVtMolodenskyRecord@@";
constexpr QByteArrayView kSevenParameterTag = ".?AVtSevenParameterRecord@@";
constexpr QByteArrayView kRegressionTag = ".?AVtMultipleRegressionRecord@@";
constexpr QByteArrayView kDatumGridTag = ".?AVtDatumGridRecord@@";
constexpr QByteArrayView kGeoidGridTag = ".?AVtGeoidGridRecord@@";
constexpr QByteArrayView kCalibrationGeoidTag = ".?AVtSiteCalibrationGeoidRecord@@";
constexpr QByteArrayView kZoneGroupTag = ".?AVtZoneGroupRecord@@";
// This tag has the form of a zone tag, but LatLong is not among the known projections, so it needs
// a constant and a branch of its own.
constexpr QByteArrayView kLatLongZoneTag = ".?AVtLatLongZoneRecord@@";
constexpr QByteArrayView kZoneSiteTag = ".?AVtZoneBasedSiteRecord@@";
constexpr QByteArrayView kDirectSiteTag = ".?AVtDirectSiteCalibrationRecord@@";
constexpr QByteArrayView kPlaneSiteTag = ".?AVtPlaneProjectionSite@@";
constexpr QByteArrayView kZoneTagStart = ".?AVt";
constexpr QByteArrayView kZoneTagEnd = "ZoneRecord@@";

// The fixed values that a Denmark zone is written with.
constexpr std::array<double, 5> kDenmarkValues{0.0, 0.1570796326795, 0.0, 500000.0, 0.9996};

/// How a projection value is stored.
enum class Field { Double, ReservedByte, Rectified, OriginCode, Text };
// One stored item after the byte V. The order in a layout is the order in the file, and the name
// is the key under which the value is kept; a reserved byte has no name because it gives no value.
struct FieldLayout {
  Field field;
  const char* name;
};

const QString kCentralLatitude = "Central Latitude";

// The projection parts after the byte V, for the projections whose layout does not depend on V.
const std::vector<FieldLayout>* ProjectionLayout(const QString& projection) {
  using enum Field;
  // Shared by the projections that store just these five numbers in this order.
  static const std::vector<FieldLayout> kFive = {{Double, "Central Latitude"},
                                                 {Double, "Central Longitude"},
                                                 {Double, "False Northing"},
                                                 {Double, "False Easting"},
                                                 {Double, "Scale Factor"}};
  // An empty layout means a projection without stored values, which differs from the null pointer
  // for a name that has no layout at all.
  static const std::vector<FieldLayout> kNothing = {};
  static const std::map<QString, std::vector<FieldLayout>> kLayouts = {
      {"Albers",
       {{Double, "Central Latitude"},
        {Double, "Central Longitude"},
        {Double, "Northern Parallel"},
        {Double, "Southern Parallel"},
        {Double, "False Northing"},
        {Double, "False Easting"}}},
      {"Cassini", kFive},
      {"LambertOneParallel",
       {{Double, "Central Latitude"},
        {Double, "Central Longitude"},
        {Double, "False Northing"},
        {Double, "False Easting"},
        {ReservedByte, ""},
        {Double, "Scale Factor"}}},
      {"LambertTwoParallel",
       {{Double, "Central Latitude"},
        {Double, "Central Longitude"},
        {Double, "False Northing"},
        {Double, "False Easting"},
        {ReservedByte, ""},
        {Double, "Northern Parallel"},
        {Double, "Southern Parallel"}}},
      {"ObliqueConformalCylindrical", kFive},
      {"ObliqueMercatorAngle",
       {{Double, "Central Latitude"},
        {Double, "False Northing"},
        {Double, "False Easting"},
        {Double, "Scale Factor"},
        {Rectified, "Rectified"},
        {OriginCode, "Origin Type"},
        {ReservedByte, ""},
        {Double, "Central Longitude"},
        {OriginCode, "Azimuth Type"},
        {Double, "Azimuth"}}},
      {"ObliqueMercatorTwoPoints",
       {{Double, "Central Latitude"},
        {Double, "False Northing"},
        {Double, "False Easting"},
        {Double, "Scale Factor"},
        {Rectified, "Rectified"},
        {OriginCode, "Origin Type"},
        {ReservedByte, ""},
        {Double, "Point One Latitude"},
        {Double, "Point One Longitude"},
        {Double, "Point Two Latitude"},
        {Double, "Point Two Longitude"}}},
      {"ObliqueStereographic", kFive},
      {"Plane",
       {{Double, "Central Latitude"},
        {Double, "Central Longitude"},
        {Double, "Height Above Ellipsoid"},
        {Double, "Height Above Geoid"},
        {Double, "Rotation About Origin"},
        {Double, "False Northing"},
        {Double, "False Easting"},
        {Double, "Scale Factor"}}},
      {"PolarStereographic", kFive},
      {"TransverseMercator", kFive},
      {"DoubleStereographic", kFive},
      {"NZMapGrid", kNothing},
      {"RDStereographic", kNothing},
      {"Hungarian", kNothing},
      {"UKNationalGrid", {{Text, "North Shift Grid File Name"}, {Text, "East Shift Grid File Name"}}},
  };
  // The result points into a static map, so it stays valid until the program ends. Krovak,
  // Mercator and Denmark give null here; their content depends on V or is fixed, and callers must
  // handle them first.
  const auto found = kLayouts.find(projection);
  return found != kLayouts.end() ? &found->second : nullptr;
}

// Projections that hold nothing but the byte V, which must then be 0.
bool NeedsVersionZero(const QString& projection) {
  // UKNationalGrid does store two file names after V, but its V must be 0 too. The other
  // projections with a layout accept whatever V holds.
  return projection == "NZMapGrid" || projection == "RDStereographic" || projection == "Hungarian" ||
         projection == "UKNationalGrid";
}

// Used as a set; the zeros have no meaning. A name added here also needs a layout or its own
// branch in ReadProjection, which uses the layout without testing for null.
const std::map<QString, int>& KnownProjections() {
  static const std::map<QString, int> known = [] {
    std::map<QString, int> names;
    for (const char* name :
         {"Albers", "Cassini", "Krovak", "LambertOneParallel", "LambertTwoParallel", "Mercator", "NZMapGrid",
          "ObliqueConformalCylindrical", "ObliqueMercatorAngle", "ObliqueMercatorTwoPoints", "ObliqueStereographic",
          "Plane", "PolarStereographic", "RDStereographic", "TransverseMercator", "UKNationalGrid", "Denmark",
          "Hungarian", "DoubleStereographic"}) {
      names.emplace(name, 0);
    }
    return names;
  }();
  return known;
}

// --- Reading ---

class RecordReader {
 public:
  explicit RecordReader(QByteArrayView bytes) : in_(bytes) {}

  ByteReader& In() { return in_; }
  /// Marks the record damaged unless the value is 0.
  void RequireZero(std::uint8_t value) {
    if (value != 0) in_.Fail();
  }
  std::uint8_t Byte() { return in_.Read<std::uint8_t>(); }
  void ZeroByte() { RequireZero(Byte()); }
  std::int32_t Int() { return in_.Read<std::int32_t>(); }
  // Any value other than 0 counts as true; the writer stores only 0 or 1.
  bool Flag() { return Int() != 0; }
  double Double() { return in_.Read<double>(); }

  /// Counts from 1 to 64 are read; any other count gives an empty string and only its 4 bytes are consumed.
  QByteArray Text8() {
    const std::int32_t count = Int();
    if (count < 1 || count > kLongestString) return {};
    return in_.ReadBytes(count).toByteArray();
  }
  QString Text16() {
    const std::int32_t count = Int();
    // A count outside 1 to 64 consumes nothing but itself, as in Text8. An empty text is written
    // as the count 0 and so comes back empty.
    if (count < 1 || count > kLongestString) return {};
    return in_.ReadUtf16(count);
  }

  UnitsBlock Units() {
    UnitsBlock units;
    // The block grew with its version: 0 has the letters and two flags, 1 adds the two digits, 2
    // adds the third flag in front of the digits. What an older block lacks is filled in: flag3
    // repeats flag2, and the digits become 1 and 3.
    const std::uint8_t version = Byte();
    if (version > kUnitsVersion) in_.Fail();
    units.unit1 = UnitCode(Byte());
    units.unit2 = UnitCode(Byte());
    units.flag1 = Int();
    units.flag2 = Int();
    units.flag3 = version >= 2 ? Int() : units.flag2;
    const char d1 = version >= 1 ? static_cast<char>(Byte()) : '0';
    const char d2 = version >= 1 ? static_cast<char>(Byte()) : '0';
    // Characters outside the range fall back to 1 here and to 3 below. The fallbacks are also how
    // those two values are read: a stored '1' gives 1 and a stored '3' gives 3.
    units.digit1 = d1 >= '2' && d1 <= '4' ? d1 - '0' : 1;
    units.digit2 = d2 >= '1' && d2 <= '2' ? d2 - '0' : 3;
    return units;
  }

  AreaBlock Area() {
    AreaBlock area;
    area.enabled = Flag();
    area.values[0] = Double();
    // The file stores the second and third value in the opposite order to memory.
    // RecordWriter::Area swaps them in the same way, and both must change together.
    area.values[2] = Double();
    area.values[1] = Double();
    area.values[3] = Double();
    return area;
  }

  GeoidReference Geoid() {
    GeoidReference geoid;
    geoid.index = Int();
    geoid.separation = Double();
    return geoid;
  }

 private:
  static int UnitCode(std::uint8_t letter) {
    // The placeholder has a position in the list but is not a unit, so it is sorted out first.
    // Unknown letters do not fail the reading; they become code 0, the same as M.
    const qsizetype code = letter == kNoLetter ? -1 : kUnitLetters.indexOf(static_cast<char>(letter));
    return code < 0 ? 0 : static_cast<int>(code);
  }

  ByteReader in_;
};

Datum ReadDatum(RecordReader& r, Datum::Kind kind) {
  Datum datum;
  datum.kind = kind;
  const std::uint8_t r0 = r.Byte();
  datum.datumFlag = r.Flag();
  datum.ellipsoid = r.Int();
  // For a grid datum this byte tells whether a third file name follows; for the other kinds it
  // takes part only in the checks on reserved bytes.
  const std::uint8_t g = r.Byte();
  switch (kind) {
    case Datum::Kind::NoTransformation:
      if (r0 != 0 || g != 0) r.In().Fail();
      break;
    case Datum::Kind::Molodensky: {
      datum.reversed = r.Flag();
      const std::uint8_t r1 = r.Byte();
      for (int k = 0; k < 3; ++k) datum.values[k] = r.Double();
      // A reversed datum is stored with the signs of the other direction. A stored 12.5 becomes
      // -12.5 in memory, and WriteDatum turns it back to 12.5.
      if (datum.reversed) {
        for (int k = 0; k < 3; ++k) datum.values[k] = -datum.values[k];
      }
      if (r0 != 0 || (g != 0 && r1 != 0)) r.In().Fail();
      break;
    }
    // Values of a reversed datum stay as stored here, since undoing seven parameters takes more
    // than a change of sign. The exporter inverts them before it fills this block.
    case Datum::Kind::SevenParameter: {
      datum.reversed = r.Flag();
      const std::uint8_t r1 = r.Byte();
      for (int k = 0; k < 3; ++k) datum.values[k] = r.Double();
      const std::uint8_t r2 = r.Byte();
      const std::uint8_t r3 = r.Byte();
      for (int k = 3; k < 7; ++k) datum.values[k] = r.Double();
      if (r0 != 0 && g != 0 && r1 != 0 && r2 != 0 && r3 != 0) r.In().Fail();
      break;
    }
    case Datum::Kind::MultipleRegression:
      datum.files[0] = r.Text16();
      if (r0 != 0 && g != 0) r.In().Fail();
      break;
    case Datum::Kind::Grid:
      datum.files[0] = r.Text16();
      datum.files[1] = r.Text16();
      if (g != 0) datum.files[2] = r.Text16();
      if (r0 != 0 && g > 1) r.In().Fail();
      break;
  }
  return datum;
}

// The part that all zones share, in the same order as the start of WriteZone.
void ReadCommonZone(RecordReader& r, Zone& zone) {
  (void)r.Byte();  // read past: any value is taken
  zone.units = r.Units();
  zone.area = r.Area();
  zone.datum = r.Int();
  zone.geoid = r.Geoid();
  zone.zoneGroup = r.Int();
}

void ReadProjection(RecordReader& r, Zone& zone) {
  const std::uint8_t v = r.Byte();
  const auto add = [&zone](const QString& name, std::variant<double, std::int32_t, QString> value) {
    zone.values.push_back({name, std::move(value)});
  };
  if (zone.projection == "Krovak") {
    if (v > 1) r.In().Fail();
    // With V at 0 the constant is not in the file and no value is added; a later write then stores
    // 0.0 for it.
    if (v == 1) add("Ferro Constant", r.Double());
    return;
  }
  if (zone.projection == "Mercator") {
    if (v > 1) r.In().Fail();
    // V tells whether the central latitude is stored. Without it the value is 0.0, so the list has
    // the same five entries either way.
    add(kCentralLatitude, v == 1 ? r.Double() : 0.0);
    for (const char* name : {"Central Longitude", "False Northing", "False Easting", "Scale Factor"}) {
      add(name, r.Double());
    }
    return;
  }
  if (zone.projection == "Denmark") {
    for (std::size_t k = 0; k < kDenmarkValues.size(); ++k) (void)r.Double();
    // Stored one higher than kept: a stored 1 is type 0 in memory, and WriteZone adds the 1 again.
    add("System Type", static_cast<std::int32_t>(r.Byte()) - 1);
    return;
  }
  if (NeedsVersionZero(zone.projection) && v != 0) r.In().Fail();
  // The dereference relies on the three projections without a layout having returned above, and on
  // the caller passing only names from KnownProjections.
  for (const FieldLayout& field : *ProjectionLayout(zone.projection)) {
    switch (field.field) {
      case Field::Double:
        add(field.name, r.Double());
        break;
      case Field::ReservedByte:
        r.ZeroByte();
        break;
      case Field::Rectified:
        // Only a stored 1 counts as set, so a stored 2 becomes 0.
        add(field.name, r.Int() == 1 ? 1 : 0);
        break;
      case Field::OriginCode:
        // The stored meaning is the reverse of the one in memory: 0 becomes 1 and anything else
        // becomes 0. The writer reverses it again, so 0 and 1 survive a round trip, while a stored
        // 2 comes back as 1.
        add(field.name, r.Int() == 0 ? 1 : 0);
        break;
      case Field::Text:
        add(field.name, r.Text16());
        break;
    }
  }
}

void ReadCommonSite(RecordReader& r, UnitsBlock& units, AreaBlock& area, GeoidReference& geoid) {
  (void)r.Byte();  // read past: any value is taken
  units = r.Units();
  area = r.Area();
  geoid = r.Geoid();
  r.ZeroByte();
}

ZoneBasedSite ReadZoneSite(RecordReader& r) {
  ZoneBasedSite site;
  ReadCommonSite(r, site.units, site.area, site.geoid);
  site.datum = r.Int();
  // The seven numbers are in the file only when the flag is set, with two reserved bytes before
  // the first three and one before the last four.
  if (r.Flag()) {
    std::array<double, 7> adjustment{};
    r.ZeroByte();
    r.ZeroByte();
    for (int k = 0; k < 3; ++k) adjustment[k] = r.Double();
    r.ZeroByte();
    for (int k = 3; k < 7; ++k) adjustment[k] = r.Double();
    site.projectionAdjustment = adjustment;
  }
  // Announces the extension long before its values, which follow the zone index at the very end of
  // the record, so the byte has to be remembered until then.
  const std::uint8_t extension = r.Byte();
  if (extension > 1) r.In().Fail();
  r.ZeroByte();
  for (double& h : site.horizontal) h = r.Double();
  for (double& z : site.vertical) z = r.Double();
  site.geoidFromZone = r.Flag();
  site.zone = r.Int();
  if (extension == 1) {
    std::array<double, 6> values{};
    for (int k = 0; k < 3; ++k) values[k] = r.Double();
    // The flags sit among the numbers, one after the first three and one after the last three;
    // reading the six numbers in one go would shift the fields.
    site.extensionFlags[0] = r.Flag();
    for (int k = 3; k < 6; ++k) values[k] = r.Double();
    site.extensionFlags[1] = r.Flag();
    site.extension = values;
  }
  return site;
}

/// The projection of a zone tag, or empty when the tag names no zone.
QString ZoneProjection(QByteArrayView tag) {
  // The two parts cannot overlap, because the end begins with a Z and the start contains none. The
  // length taken for the name is therefore never negative, and a tag with nothing between them
  // gives an empty name, which is unknown.
  if (!tag.startsWith(kZoneTagStart) || !tag.endsWith(kZoneTagEnd)) return {};
  const QString name =
      QString::fromLatin1(tag.sliced(kZoneTagStart.size(), tag.size() - kZoneTagStart.size() - kZoneTagEnd.size()));
  return KnownProjections().contains(name) ? name : QString();
}

}  // namespace

Result ReadOldDatabase(const QByteArray& file, OldDatabase& database) {
  // Emptied first, so earlier content is gone even on failure. After an error in a later record,
  // the records read before it are still in the list.
  database = {};
  if (file.size() < kHeaderSize || !QByteArrayView(file).startsWith(kHeaderText)) return Result::NotADatabase;
  RecordReader r(file);
  r.In().Skip(kHeaderText.size());
  database.version = r.In().Read<std::uint16_t>();
  database.upgradeLevel = r.In().Read<std::uint16_t>();
  // Versions from 5 upwards are accepted, including those above the written 7. The foreign mark is
  // a larger number than 5 and would pass as a version, so it needs its own test.
  if (database.version < kOldestVersion || database.version == kForeignVersion) return Result::UnsupportedVersion;
  r.In().Skip(kReservedHeaderWords * 4);

  while (!r.In().AtEnd()) {
    // The terminator is a count of 0, which reads as an empty tag with nothing behind it. An empty
    // tag with more bytes after it is not the end and gives UnknownRecord.
    const QByteArray tag = r.Text8();
    if (!r.In().Ok()) return Result::Damaged;
    if (r.In().AtEnd()) break;  // the terminator, or a tag with nothing after it
    // Recognised only to give its own answer; it is missing from the known tags below and would
    // otherwise count as unknown.
    if (tag == kPlaneSiteTag) return Result::PlaneProjectionSite;

    OldRecord record;
    const QString projection = ZoneProjection(tag);
    const bool known =
        !projection.isEmpty() || tag == kLatLongZoneTag ||
        std::ranges::any_of(
            std::array{kEllipsoidTag, kNoDatumTag, kMolodenskyTag, kSevenParameterTag, kRegressionTag, kDatumGridTag,
                       kGeoidGridTag, kCalibrationGeoidTag, kZoneGroupTag, kZoneSiteTag, kDirectSiteTag},
            [&tag](QByteArrayView known) { return tag == known; });
    // Bodies carry no length, so an unknown record cannot be stepped over and the reading has to
    // stop.
    if (!known) return Result::UnknownRecord;

    // The head that all records share, written in this order by WriteOldDatabase. The name is
    // UTF-16 and the export name is bytes.
    r.ZeroByte();
    record.name = r.Text16();
    record.exportName = r.Text8();
    record.system = r.Flag();
    record.hidden = r.Flag();
    record.systemNumber = r.Int();

    // Set for a record that is read but not kept; it still takes its place in the list.
    bool skipped = false;
    if (tag == kEllipsoidTag) {
      r.ZeroByte();
      Ellipsoid ellipsoid;
      ellipsoid.p1 = r.Double();
      ellipsoid.p2 = r.Double();
      record.body = ellipsoid;
    } else if (tag == kNoDatumTag) {
      record.body = ReadDatum(r, Datum::Kind::NoTransformation);
    } else if (tag == kMolodenskyTag) {
      record.body = ReadDatum(r, Datum::Kind::Molodensky);
    } else if (tag == kSevenParameterTag) {
      record.body = ReadDatum(r, Datum::Kind::SevenParameter);
    } else if (tag == kRegressionTag) {
      record.body = ReadDatum(r, Datum::Kind::MultipleRegression);
    } else if (tag == kDatumGridTag) {
      record.body = ReadDatum(r, Datum::Kind::Grid);
    } else if (tag == kGeoidGridTag) {
      r.ZeroByte();
      r.ZeroByte();
      record.body = GeoidGrid{r.Text16()};
    } else if (tag == kCalibrationGeoidTag) {
      for (int k = 0; k < 3; ++k) r.ZeroByte();
      SiteCalibrationGeoid geoid;
      for (double& value : geoid.values) value = r.Double();
      record.body = geoid;
    } else if (tag == kZoneGroupTag) {
      // The units of a group have to be read to reach the next record, but they are not kept; the
      // writer puts a default block there.
      r.ZeroByte();
      (void)r.Units();
      record.body = ZoneGroup{};
    } else if (tag == kLatLongZoneTag) {
      // Filled only to move past the fields; the zone is dropped.
      Zone zone;
      ReadCommonZone(r, zone);
      (void)r.Byte();
      skipped = true;
    } else if (tag == kZoneSiteTag) {
      record.body = ReadZoneSite(r);
    } else if (tag == kDirectSiteTag) {
      DirectSiteCalibration site;
      ReadCommonSite(r, site.units, site.area, site.geoid);
      r.ZeroByte();
      for (double& value : site.values) value = r.Double();
      record.body = site;
    } else {
      // Only zones with a known projection get here, since the other known tags are handled above.
      Zone zone;
      zone.projection = projection;
      ReadCommonZone(r, zone);
      ReadProjection(r, zone);
      record.body = std::move(zone);
    }
    // One test covers the whole record, and it stands before the append so that a half-read record
    // does not enter the list.
    if (!r.In().Ok()) return Result::Damaged;
    // A skipped record leaves an empty slot, so indexes keep matching: if slot 4 is skipped, a
    // reference to 5 still means the next record.
    database.records.push_back(skipped ? std::nullopt : std::optional(std::move(record)));
  }
  return Result::Ok;
}

// --- Writing ---

namespace {

// Collects the bytes and remembers whether a value did not fit. Writing goes on after a failure,
// so callers need no checks in between, but the bytes are then of no use and Ok must be asked at
// the end.
class RecordWriter {
 public:
  ByteWriter& Out() { return out_; }
  bool Ok() const { return ok_; }
  void Byte(std::uint8_t value) { out_.Write<std::uint8_t>(value); }
  void Int(std::int32_t value) { out_.Write<std::int32_t>(value); }
  void Flag(bool value) { Int(value ? 1 : 0); }
  void Double(double value) { out_.Write<double>(value); }
  /// A text longer than a reader takes fails the writing.
  void Text8(QByteArrayView text) {
    Count(text.size());
    out_.WriteBytes(text);
  }
  void Text16(const QString& text) {
    Count(text.size());
    out_.WriteUtf16(text);
  }

  void Units(const UnitsBlock& units) {
    // Uses the newest block version, so the third flag and both digits are stored and the reader
    // has nothing to fill in.
    Byte(kUnitsVersion);
    Byte(UnitLetter(units.unit1));
    Byte(UnitLetter(units.unit2));
    Int(units.flag1);
    Int(units.flag2);
    Int(units.flag3);
    if (units.digit1 < 1 || units.digit1 > 4 || units.digit2 < 1 || units.digit2 > 3) ok_ = false;
    // Limited to one digit so that the byte stays a digit character even for a value that has
    // already failed the writing.
    Byte(static_cast<std::uint8_t>('0' + std::clamp(units.digit1, 0, 9)));
    Byte(static_cast<std::uint8_t>('0' + std::clamp(units.digit2, 0, 9)));
  }
  void Area(const AreaBlock& area) {
    Flag(area.enabled);
    // Second and third value change places, the counterpart of RecordReader::Area.
    for (const std::size_t k : {0u, 2u, 1u, 3u}) Double(area.values[k]);
  }
  void Geoid(const GeoidReference& geoid) {
    Int(geoid.index);
    Double(geoid.separation);
  }
  void Fail() { ok_ = false; }

 private:
  void Count(qsizetype count) {
    if (count > kLongestString) ok_ = false;
    Int(static_cast<std::int32_t>(count));
  }

  std::uint8_t UnitLetter(int code) {
    // Code 11 is refused like one outside the list. The check must stand here, because the reader
    // would turn the placeholder into code 0 without an error.
    if (code < 0 || code >= kUnitLetters.size() || kUnitLetters[code] == kNoLetter) {
      ok_ = false;
      return 0;
    }
    return static_cast<std::uint8_t>(kUnitLetters[code]);
  }

  ByteWriter out_;
  bool ok_ = true;
};

template <typename T>
T ValueOf(const Zone& zone, const QString& name) {
  for (const ProjectionValue& value : zone.values) {
    if (value.name == name) {
      // A value of the right name but another type is passed over, and the result is then T{}: a
      // "Scale Factor" held as an integer would be written as 0.0.
      if (const T* held = std::get_if<T>(&value.value)) return *held;
    }
  }
  return T{};
}

void WriteDatum(RecordWriter& w, const Datum& datum) {
  w.Byte(0);
  w.Flag(datum.datumFlag);
  w.Int(datum.ellipsoid);
  // Tells the reader that a third file name follows. It is written even when that name is empty,
  // which then takes just a count of 0.
  w.Byte(datum.kind == Datum::Kind::Grid ? 1 : 0);
  switch (datum.kind) {
    case Datum::Kind::NoTransformation:
      break;
    case Datum::Kind::Molodensky:
      w.Flag(datum.reversed);
      w.Byte(0);
      // Undoes the change of sign made in ReadDatum, so the file keeps the values of the other
      // direction.
      for (int k = 0; k < 3; ++k) w.Double(datum.reversed ? -datum.values[k] : datum.values[k]);
      break;
    case Datum::Kind::SevenParameter:
      w.Flag(datum.reversed);
      w.Byte(0);
      for (int k = 0; k < 3; ++k) w.Double(datum.values[k]);
      w.Byte(0);
      w.Byte(0);
      for (int k = 3; k < 7; ++k) w.Double(datum.values[k]);
      break;
    case Datum::Kind::MultipleRegression:
      w.Text16(datum.files[0]);
      break;
    case Datum::Kind::Grid:
      for (const QString& file : datum.files) w.Text16(file);
      break;
  }
}

void WriteZone(RecordWriter& w, const Zone& zone) {
  w.Byte(0);
  w.Units(zone.units);
  w.Area(zone.area);
  w.Int(zone.datum);
  w.Geoid(zone.geoid);
  w.Int(zone.zoneGroup);
  if (zone.projection == "Krovak") {
    // V is 1 here and for Mercator because the value that depends on it is written in both cases.
    w.Byte(1);
    w.Double(ValueOf<double>(zone, "Ferro Constant"));
  } else if (zone.projection == "Mercator") {
    w.Byte(1);
    for (const char* name :
         {"Central Latitude", "Central Longitude", "False Northing", "False Easting", "Scale Factor"}) {
      w.Double(ValueOf<double>(zone, name));
    }
  } else if (zone.projection == "Denmark") {
    w.Byte(0);
    for (const double value : kDenmarkValues) w.Double(value);
    // A zone without the value counts as type 0 and is stored as 1.
    w.Byte(static_cast<std::uint8_t>(ValueOf<std::int32_t>(zone, "System Type") + 1));
  } else if (const auto* layout = ProjectionLayout(zone.projection)) {
    w.Byte(0);
    for (const FieldLayout& field : *layout) {
      switch (field.field) {
        case Field::Double:
          w.Double(ValueOf<double>(zone, field.name));
          break;
        case Field::ReservedByte:
          w.Byte(0);
          break;
        case Field::Rectified:
          w.Int(ValueOf<std::int32_t>(zone, field.name) != 0 ? 1 : 0);
          break;
        case Field::OriginCode:
          // Reversed, as in ReadProjection; a missing value counts as 0 and is stored as 1.
          w.Int(ValueOf<std::int32_t>(zone, field.name) == 0 ? 1 : 0);
          break;
        case Field::Text:
          w.Text16(ValueOf<QString>(zone, field.name));
          break;
      }
    }
  } else {
    // A projection without a layout or a branch above has no known form, so the whole file is
    // refused.
    w.Fail();
  }
}

void WriteCommonSite(RecordWriter& w, const UnitsBlock& units, const AreaBlock& area, const GeoidReference& geoid) {
  w.Byte(0);
  w.Units(units);
  w.Area(area);
  w.Geoid(geoid);
  w.Byte(0);
}

void WriteZoneSite(RecordWriter& w, const ZoneBasedSite& site) {
  WriteCommonSite(w, site.units, site.area, site.geoid);
  w.Int(site.datum);
  w.Flag(site.projectionAdjustment.has_value());
  if (const auto& adjustment = site.projectionAdjustment) {
    w.Byte(0);
    w.Byte(0);
    for (int k = 0; k < 3; ++k) w.Double((*adjustment)[k]);
    w.Byte(0);
    for (int k = 3; k < 7; ++k) w.Double((*adjustment)[k]);
  }
  w.Byte(1);  // the extension is always written
  w.Byte(0);
  for (const double h : site.horizontal) w.Double(h);
  for (const double z : site.vertical) w.Double(z);
  w.Flag(site.geoidFromZone);
  w.Int(site.zone);
  // A site without an extension gets six zeros, so after a round trip it has an extension where it
  // had none before.
  const std::array<double, 6> extension = site.extension.value_or(std::array<double, 6>{});
  for (int k = 0; k < 3; ++k) w.Double(extension[k]);
  w.Flag(site.extensionFlags[0]);
  for (int k = 3; k < 6; ++k) w.Double(extension[k]);
  w.Flag(site.extensionFlags[1]);
}

QByteArray TagOf(const OldRecord& record) {
  // Both this visitor and the one in WriteBody need an overload for each type the body can hold; a
  // new body type does not compile until both have one.
  struct Visitor {
    QByteArray operator()(const Ellipsoid&) const { return kEllipsoidTag.toByteArray(); }
    QByteArray operator()(const Datum& datum) const {
      switch (datum.kind) {
        case Datum::Kind::NoTransformation:
          return kNoDatumTag.toByteArray();
        case Datum::Kind::Molodensky:
          return kMolodenskyTag.toByteArray();
        case Datum::Kind::SevenParameter:
          return kSevenParameterTag.toByteArray();
        case Datum::Kind::MultipleRegression:
          return kRegressionTag.toByteArray();
        case Datum::Kind::Grid:
          return kDatumGridTag.toByteArray();
      }
      return {};
    }
    QByteArray operator()(const GeoidGrid&) const { return kGeoidGridTag.toByteArray(); }
    QByteArray operator()(const SiteCalibrationGeoid&) const { return kCalibrationGeoidTag.toByteArray(); }
    QByteArray operator()(const ZoneGroup&) const { return kZoneGroupTag.toByteArray(); }
    QByteArray operator()(const Zone& zone) const {
      // Builds the tag that ZoneProjection takes apart: "Mercator" gives
      // ".?AVtMercatorZoneRecord@@". The longest known name gives 44 bytes, well within the limit
      // for a text.
      return kZoneTagStart.toByteArray() + zone.projection.toLatin1() + kZoneTagEnd.toByteArray();
    }
    QByteArray operator()(const ZoneBasedSite&) const { return kZoneSiteTag.toByteArray(); }
    QByteArray operator()(const DirectSiteCalibration&) const { return kDirectSiteTag.toByteArray(); }
  };
  return std::visit(Visitor{}, record.body);
}

void WriteBody(RecordWriter& w, const OldRecord& record) {
  struct Visitor {
    RecordWriter& w;
    void operator()(const Ellipsoid& e) const {
      w.Byte(0);
      w.Double(e.p1);
      w.Double(e.p2);
    }
    void operator()(const Datum& datum) const { WriteDatum(w, datum); }
    void operator()(const GeoidGrid& geoid) const {
      w.Byte(0);
      w.Byte(0);
      w.Text16(geoid.fileName);
    }
    void operator()(const SiteCalibrationGeoid& geoid) const {
      for (int k = 0; k < 3; ++k) w.Byte(0);
      for (const double value : geoid.values) w.Double(value);
    }
    void operator()(const ZoneGroup&) const {
      w.Byte(0);
      // A group keeps no units of its own, so a default block fills the place that the reader
      // steps over.
      w.Units(UnitsBlock{});
    }
    void operator()(const Zone& zone) const { WriteZone(w, zone); }
    void operator()(const ZoneBasedSite& site) const { WriteZoneSite(w, site); }
    void operator()(const DirectSiteCalibration& site) const {
      WriteCommonSite(w, site.units, site.area, site.geoid);
      // The second of two reserved bytes in a row; WriteCommonSite has just written the first.
      w.Byte(0);
      for (const double value : site.values) w.Double(value);
    }
  };
  std::visit(Visitor{w}, record.body);
}

}  // namespace

bool WriteOldDatabase(const OldDatabase& database, QByteArray& file) {
  RecordWriter w;
  w.Out().WriteBytes(kHeaderText);
  w.Out().Write<std::uint16_t>(kWrittenVersion);
  w.Out().Write<std::uint16_t>(database.upgradeLevel);
  for (int k = 0; k < kReservedHeaderWords; ++k) w.Int(0);
  for (const auto& slot : database.records) {
    // A record that was skipped on reading cannot be written without moving every index after it.
    if (!slot) return false;
    w.Text8(TagOf(*slot));
    w.Byte(0);
    w.Text16(slot->name);
    w.Text8(slot->exportName);
    w.Flag(slot->system);
    w.Flag(slot->hidden);
    w.Int(static_cast<std::int16_t>(slot->systemNumber));  // a 16-bit number, sign-extended
    WriteBody(w, *slot);
  }
  // The terminator: a tag count of 0 with nothing behind it.
  w.Int(0);
  // Failures of all records come together here. The caller's array is assigned only after this
  // test, so it keeps its old content when the writing fails.
  if (!w.Ok()) return false;
  file = w.Out().Bytes();
  return true;
}

}  // namespace oldcsfile
