/*
 * Reads and writes a coordinate system definition as a binary block: a signature, a version and
 * then the sections in a fixed order. BlockLayout describes that order once for both directions,
 * and the stream it is given decides whether a call fills the definition or puts it out. Values
 * that come early, such as the version, gridsByReference and the kind of projection, decide which
 * later fields exist, so the order of the calls is the format itself. Errors are noted on the
 * stream, and ReadBlock and WriteBlock turn them into a status once the transfer is over.
 */
#include "geodesy/block/block.h"

#include <string_view>

#include "geodesy/block/block_stream.h"
#include "geodesy/grid_header.h"

namespace geodesy {
namespace {

constexpr std::string_view kSignature = "MWK CSIB";
constexpr double kFirstVersion = 1.0;
constexpr double kLastEngineVersion = 10.0;

// Readers of engine blocks count a text's bytes in a signed byte, and their position in 16 bits.
constexpr std::size_t kMaxTextLength = 126;
// Counts units of the string, not bytes: 62 units of two bytes make 124 bytes, which a signed byte
// can still count.
constexpr std::size_t kMaxUnicodeLength = 62;
constexpr std::size_t kMaxEmbeddedGridBytes = 65534;

constexpr std::size_t kReservedHeadBytes = 24;
constexpr std::size_t kEmptyItemBytes = 2;
constexpr std::size_t kEmptyUnicodeNameBytes = 2;
// A coefficient of eight bytes and two powers of two bytes each.
constexpr std::size_t kRegressionTermBytes = 12;
constexpr std::uint8_t kHasHeightGrid = 0xF0;
constexpr std::uint8_t kHasNoHeightGrid = 0x0F;
constexpr std::uint8_t kOneParallel = 1;
constexpr std::uint8_t kTwoParallels = 2;
constexpr std::uint8_t kUsesCombinedGrid = 0;

// The same order as the other texts have in the sections, but here all the items are present, even
// those whose section is absent. Changing the order would give names to the wrong items without
// any error.
constexpr std::array kUnicodeNameOrder{
    Item::ZoneGroup,
    Item::Zone,
    Item::Site,
    Item::DatumExtra,
    Item::Datum,
    Item::Ellipsoid,
    Item::ProjectionExtra,
    Item::GeoidExtra,
    Item::GeoidModel,
    Item::HorizontalAdjustment,
    Item::VerticalAdjustment,
    Item::LocalHelmert,
};

// ReadBlock also uses this to find the byte order, so the range must stay narrow enough to refuse
// a version read the wrong way round: the bytes of 1.0 reversed give a number of about 3e-319.
bool IsKnownVersion(double version) {
  return (version >= kFirstVersion && version <= kLastEngineVersion) || version == kFieldBlockVersion;
}

/// The layout of everything after the version, for reading and for writing.
class BlockLayout {
 public:
  // The definition is not const, since reading fills it and some steps store into it while writing
  // too.
  BlockLayout(BlockStream& stream, tCsibDefinition& system, double version)
      : m_stream(stream), m_system(system), m_version(version) {}

  void Transfer() {
    Texts({Item::ZoneGroup, Item::Zone, Item::Site});
    m_stream.Reserved(kReservedHeadBytes);
    // Must come before the sections, because Grid, FileName and Regression ask it whether the
    // files are embedded or only named.
    m_stream(m_system.gridsByReference);
    DatumSection(m_system.datum);
    ProjectionSection(m_system.projection);
    GeoidSection(m_system.geoid);
    AdjustmentSections();
    // The first version ends here, and when it is read, everything below keeps its default.
    if (m_version == kFirstVersion) return;

    if (auto* section = Section(m_system.localHelmert, Item::LocalHelmert)) {
      m_stream(section->position, section->elevation);
    }
    if (IsFieldBlock()) ShiftGridSection();
    Extent& extent = m_system.extent;
    m_stream(extent.south, extent.west, extent.north, extent.east);
    DisplaySettings();
    UnicodeNames();
  }

 private:
  bool IsFieldBlock() const { return m_version == kFieldBlockVersion; }

  template <class Text>
  void LimitedText(Text& text, std::size_t limit = kMaxTextLength) {
    // The limit holds only for writing engine blocks: 126 passes and 127 fails. Reading takes a
    // longer text as it comes, and field blocks have no limit here.
    if (!m_stream.IsReading() && !IsFieldBlock() && text.size() > limit) m_stream.Fail(Status::ValueOutOfRange);
    m_stream(text);
  }

  void Texts(std::initializer_list<Item> items) {
    for (const Item item : items) {
      LimitedText(m_system[item].name);
      LimitedText(m_system[item].auxText);
    }
  }

  /// The presence byte of an optional part. Null when the part is absent.
  template <class Part>
  Part* Present(std::optional<Part>& part) {
    // When writing, the flag comes from the part. When reading, the stream replaces it, and a part
    // that is announced is created so that the caller can fill it.
    bool present = part.has_value();
    m_stream(present);
    if (present && !part) part.emplace();
    return present ? &*part : nullptr;
  }

  template <class Part>
  Part* Section(std::optional<Part>& section, Item item) {
    Part* present = Present(section);
    if (present) Texts({item});
    return present;
  }

  /// The first version leaves out the names of the files that it embeds.
  void FileName(std::string& name) {
    if (m_version > kFirstVersion || m_system.gridsByReference) LimitedText(name);
  }

  void Grid(GridReference& grid) {
    if (!m_stream.IsReading() && !IsFieldBlock() && grid.fileName.empty()) m_stream.Fail(Status::GridHasNoName);
    FileName(grid.fileName);
    // By reference, the name is all there is. After a failure no image is looked for, since the
    // position in the block no longer means anything.
    if (m_system.gridsByReference || m_stream.Failed()) return;
    if (m_stream.IsReading()) return ReadGridImage(grid);

    // The image must already be in memory when a block is written, as nothing here opens the
    // grid's file.
    if (grid.image.empty()) m_stream.Fail(Status::GridFileUnreadable);
    // The limit covers the name, one more byte and the image together: a name of 8 bytes leaves
    // 65525 for the image.
    if (grid.fileName.size() + 1 + grid.image.size() > kMaxEmbeddedGridBytes)
      m_stream.Fail(Status::GridTooLargeToEmbed);
    m_stream.Raw(grid.image);
  }

  void ReadGridImage(GridReference& grid) {
    // No length stands before the image, so CopyGridImage gets all the unread bytes, and the size
    // of what it returns tells how far to move on.
    auto image = CopyGridImage(m_stream.Unread());
    if (!image) return m_stream.Fail(image.GetStatus());
    grid.image = std::move(*image);
    m_stream.Reserved(grid.image.size());
  }

  void DatumSection(DatumParameters& datum) {
    m_stream(datum.method);
    // These texts and the two axes are there for every method, even None, whereas the projection
    // and the geoid end right after their kind when there is none.
    Texts({Item::DatumExtra, Item::Datum, Item::Ellipsoid});
    m_stream(m_system.ellipsoid.a, m_system.ellipsoid.b);
    switch (datum.method) {
      case DatumMethod::None:
        return;
      case DatumMethod::Molodensky:
        return m_stream(datum.helmert.translation);
      case DatumMethod::MultipleRegression:
        return Regression(datum);
      case DatumMethod::SevenParameter:
        return m_stream(datum.helmert);
      case DatumMethod::Grid:
        return DatumGrids(datum);
      case DatumMethod::Broadcast:
        // In an engine block this case leaves the switch and fails below, as does a method number
        // that matches no case.
        if (IsFieldBlock()) return m_stream(datum.fileName);
    }
    m_stream.Fail(Status::UnknownDatumMethod);
  }

  void Regression(DatumParameters& datum) {
    FileName(datum.fileName);
    if (m_system.gridsByReference) return;
    // Reading starts with an empty set, while writing needs one that the definition already holds.
    if (m_stream.IsReading()) datum.regression.emplace();
    if (!datum.regression) return m_stream.Fail(Status::RegressionMalformed);

    RegressionPolynomials& set = *datum.regression;
    m_stream(set.scale, set.originLatitudeDegrees, set.originLongitudeDegrees);
    for (auto* terms : {&set.latitudeSeconds, &set.longitudeSeconds, &set.heightMetres}) RegressionTerms(*terms);
  }

  void RegressionTerms(std::vector<Term>& terms) {
    auto count = static_cast<std::int16_t>(terms.size());
    m_stream(count);
    // A negative count is taken as no terms.
    const auto size = static_cast<std::size_t>(std::max<int>(count, 0));
    // Checked before the resize, so that a damaged count cannot ask for memory the block could
    // never fill: 1000 terms need 12000 unread bytes.
    if (m_stream.IsReading() && size * kRegressionTermBytes > m_stream.Unread().size()) {
      return m_stream.Fail(Status::MalformedBlock);
    }
    terms.resize(size);
    for (Term& term : terms) {
      // The block holds the powers in 16 bits, so they pass through locals of that size in both
      // directions.
      auto uPower = static_cast<std::int16_t>(term.uPower);
      auto vPower = static_cast<std::int16_t>(term.vPower);
      m_stream(term.coefficient, uPower, vPower);
      term.uPower = uPower;
      term.vPower = vPower;
    }
  }

  void DatumGrids(DatumParameters& datum) {
    Grid(datum.latitudeGrid);
    Grid(datum.longitudeGrid);
    if (!IsFieldBlock()) return;
    std::uint8_t mark = datum.heightGrid ? kHasHeightGrid : kHasNoHeightGrid;
    m_stream(mark);
    // Any mark but 0xF0 means that there is no height grid; 0x0F is only what is written for it.
    if (mark != kHasHeightGrid) return;
    Grid(datum.heightGrid ? *datum.heightGrid : datum.heightGrid.emplace());
  }

  void ProjectionSection(ProjectionParameters& projection) {
    m_stream(projection.kind);
    if (projection.kind == ProjectionKind::None) return;
    // Relies on the order of the enumerators: engine blocks stop at DoubleStereographic and field
    // blocks go on to Grid. A new kind put in between would be let through here.
    if (projection.kind > (IsFieldBlock() ? ProjectionKind::Grid : ProjectionKind::DoubleStereographic)) {
      return m_stream.Fail(Status::UnknownProjectionKind);
    }
    Texts({Item::ProjectionExtra});
    m_stream(projection.head.origin, projection.head.falseOrigin, projection.head.scaleFactor);
    if (IsFieldBlock()) Ground(m_system.ground);
    FixedRadius(projection);
    ProjectionTail(projection);
  }

  void Ground(GroundSetup& ground) {
    m_stream(ground.scale, ground.offset);
    // The flag for a computed scale and the height exist only together with the point.
    if (LatLon* point = Present(ground.projectPoint)) m_stream(ground.scaleIsComputed, *point, ground.projectHeight);
  }

  /// Honoured when it is read, but never written.
  void FixedRadius(ProjectionParameters& projection) {
    bool fixed = false;
    double radius = 0;
    m_stream(fixed, radius);
    m_stream.Reserved(1);
    // The radius takes up its place in the block even when the flag is off, and is then dropped.
    if (fixed) projection.fixedRadius = radius;
  }

  void ProjectionTail(ProjectionParameters& projection) {
    switch (projection.kind) {
      case ProjectionKind::Albers:
        return Parallels(projection);
      case ProjectionKind::Krovak:
        // An engine block has no place for this offset, which is why NeedsFieldBlock looks for one
        // that differs from kFerroOffset.
        if (IsFieldBlock()) m_stream(projection.ferroOffset);
        return;
      case ProjectionKind::Lambert:
        return LambertTail(projection);
      case ProjectionKind::ObliqueMercator:
        return ObliqueTail(projection.centralLine);
      case ProjectionKind::Plane:
        return m_stream(projection.plane.rotation, projection.plane.originHeight, projection.plane.originElevation);
      case ProjectionKind::DirectCalibration:
        return m_stream(projection.calibration.origin, projection.calibration.helmert);
      case ProjectionKind::UnitedKingdom:
        Grid(projection.northShiftGrid);
        return Grid(projection.eastShiftGrid);
      case ProjectionKind::Denmark:
        return m_stream(projection.danishRegion);
      case ProjectionKind::Grid:
        return CombinedGridTail(projection);
      // The other kinds have nothing beyond the head.
      default:
        return;
    }
  }

  void Parallels(ProjectionParameters& projection) {
    // Without parallels the defaults are written, and the definition holds them afterwards. In
    // WriteBlock that touches only its copy.
    StandardParallels parallels = projection.parallels.value_or(StandardParallels{});
    m_stream(parallels.first, parallels.second);
    projection.parallels = parallels;
  }

  void LambertTail(ProjectionParameters& projection) {
    std::uint8_t count = projection.parallels ? kTwoParallels : kOneParallel;
    m_stream(count);
    // Any count but 1 is read as two parallels. With one, projection.parallels stays empty and
    // LambertTail writes 1 again.
    if (count != kOneParallel) Parallels(projection);
  }

  void ObliqueTail(CentralLine& line) {
    m_stream(line.given, line.rectified, line.originAtCentre);
    // Must be checked before the tail is chosen, or an unknown form would be taken for one with an
    // azimuth.
    if (line.given > CentralLine::Given::TwoPoints) return m_stream.Fail(Status::ValueOutOfRange);
    if (line.given == CentralLine::Given::TwoPoints) return m_stream(line.firstPoint, line.secondPoint);
    m_stream(line.azimuth);
  }

  void CombinedGridTail(ProjectionParameters& projection) {
    std::uint8_t form = kUsesCombinedGrid;
    m_stream(form, projection.combinedGridFile);
    if (form != kUsesCombinedGrid) m_stream.Fail(Status::UnknownProjectionKind);
  }

  void GeoidSection(GeoidParameters& geoid) {
    m_stream(geoid.method);
    if (geoid.method == GeoidMethod::None) return;
    if (geoid.method > GeoidMethod::Constant) return m_stream.Fail(Status::UnknownGeoidMethod);
    Texts({Item::GeoidExtra, Item::GeoidModel});
    if (geoid.method == GeoidMethod::Grid) return Grid(geoid.grid);
    if (geoid.method == GeoidMethod::Constant) return m_stream(geoid.separation);
    // What is left is a tilted plane, which needs only these four of the seven parameters; the
    // block has no place for the others, and they keep their defaults when read.
    SevenParameters& tilt = geoid.calibration.helmert;
    m_stream(geoid.calibration.origin, tilt.translation.z, tilt.rotation.x, tilt.rotation.y, tilt.scale);
  }

  void AdjustmentSections() {
    if (auto* section = Section(m_system.horizontalAdjustment, Item::HorizontalAdjustment)) {
      AdjustmentOrigin(section->origin);
      m_stream(section->translation, section->rotation, section->scale);
    }
    if (auto* section = Section(m_system.verticalAdjustment, Item::VerticalAdjustment)) {
      AdjustmentOrigin(section->origin);
      m_stream(section->constant, section->slopeNorth, section->slopeEast);
    }
  }

  /// The first version counts these from the false origin.
  void AdjustmentOrigin(GridPoint& origin) {
    const ProjectionParameters& projection = m_system.projection;
    // An adjustment without a projection is refused in every version, although only the first one
    // needs the false origin.
    if (projection.kind == ProjectionKind::None) return m_stream.Fail(Status::NoProjection);
    m_stream(origin);
    if (m_version != kFirstVersion) return;
    // The projection must have been transferred by now. With a false easting of 500000, a stored
    // 1000 becomes 501000. A kind with a fixed head takes its false origin from there and not from
    // the block.
    origin = origin + FixedHead(projection.kind, projection.danishRegion).value_or(projection.head).falseOrigin;
  }

  void ShiftGridSection() {
    // An empty file name stands for an absent grid, so there is no optional to fill.
    bool present = !m_system.shiftGridFile.empty();
    m_stream(present);
    if (!present) return;
    // Stands where Section has the name and auxText of its item, which the definition does not
    // keep for this grid.
    m_stream.Reserved(kEmptyItemBytes);
    m_stream(m_system.shiftGridFile);
  }

  void DisplaySettings() {
    using enum DisplaySetting;
    m_stream(m_system[HorizontalUnit], m_system[VerticalUnit], m_system[DisplayCode]);
    // The two kinds of block hold the directions in opposite order. Mixing them up would swap the
    // axes without an error.
    if (IsFieldBlock()) {
      m_stream(m_system[EastingDirection], m_system[NorthingDirection]);
    } else {
      m_stream(m_system[NorthingDirection], m_system[EastingDirection]);
    }
    m_stream(m_system[AzimuthOrigin], m_system[HeightReference]);
  }

  void UnicodeNames() {
    for (const Item item : kUnicodeNameOrder) LimitedText(m_system[item].unicodeName, kMaxUnicodeLength);
    if (IsFieldBlock()) m_stream.Reserved(kEmptyUnicodeNameBytes);  // that of the shift grid
  }

  BlockStream& m_stream;
  tCsibDefinition& m_system;
  double m_version;
};

// Lists values that an engine block would lose without a word. A broadcast datum or a grid
// projection need not be here, since BlockLayout fails on them itself.
bool NeedsFieldBlock(const tCsibDefinition& system) {
  const GroundSetup& ground = system.ground;
  const ProjectionParameters& projection = system.projection;
  return ground.scale != 1 || ground.offset != GridPoint{} || !system.shiftGridFile.empty() ||
         system.datum.heightGrid ||
         (projection.kind == ProjectionKind::Krovak && projection.ferroOffset != kFerroOffset) ||
         (projection.kind == ProjectionKind::Mercator && projection.head.origin.latitude != 0);
}

}  // namespace

Result<DecodedBlock> ReadBlock(std::span<const std::uint8_t> block) {
  if (block.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), block.begin())) {
    return Status::MalformedBlock;
  }
  for (const bool swapped : {false, true}) {
    // Each byte order starts with a new definition and a new stream, so the first try leaves
    // nothing behind.
    DecodedBlock decoded{.definition = {}, .swapped = swapped};
    BlockStream stream(block.subspan(kSignature.size()), swapped);
    stream(decoded.version);
    // Only a version that was read but is not known leads to the other byte order. A block too
    // short to hold one goes on and returns the stream's own status.
    if (!stream.Failed() && !IsKnownVersion(decoded.version)) continue;
    BlockLayout(stream, decoded.definition, decoded.version).Transfer();
    if (stream.Failed()) return stream.GetStatus();

    ProjectionParameters& projection = decoded.definition.projection;
    const bool startsAtEquator = projection.kind == ProjectionKind::Mercator && decoded.version != kFieldBlockVersion;
    // Engine blocks count Mercator from the equator whatever latitude they hold, and
    // NeedsFieldBlock keeps any other latitude out of them.
    if (startsAtEquator) projection.head.origin.latitude = 0;
    return decoded;
  }
  return Status::UnsupportedVersion;
}

Result<Bytes> WriteBlock(const tCsibDefinition& definition, double version) {
  // Reading accepts a range of versions, but writing only these two, and the engine's only when
  // nothing would be lost.
  if (version != kFieldBlockVersion && (version != kEngineBlockVersion || NeedsFieldBlock(definition))) {
    return Status::UnsupportedVersion;
  }
  BlockStream stream;
  Bytes signature(kSignature.begin(), kSignature.end());
  stream.Raw(signature);
  stream(version);
  tCsibDefinition system = definition;
  BlockLayout(stream, system, version).Transfer();
  if (stream.Failed()) return stream.GetStatus();
  return stream.Written();
}

}  // namespace geodesy
