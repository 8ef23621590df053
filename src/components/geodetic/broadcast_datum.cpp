/*
 * Turns the bytes of an RTD file into a datum that applies a seven-parameter transformation and
 * then adds residuals interpolated from a grid. Read fills the object once, from a header with
 * fixed offsets and the rows behind it, and the conversions afterwards only look at what it
 * stored. Transform is the forward path and ToLocal merely guards it. ToWgs84 has no closed
 * formula because the residuals depend on the result, so it searches for the position that
 * Transform takes to the given one.
 */
#include "components/geodetic/broadcast_datum.h"

#include <cmath>
#include <map>

#include "platform/files/bytes.h"

namespace components {
namespace {

using geodesy::LatLon;
using geodesy::Result;
using geodesy::Status;
using geodesy::tGeodeticPosition;
using geodesy::Vector3;

// Offsets in the file's header.
constexpr qsizetype kMessageNumberAt = 96;
constexpr qsizetype kUtilisedMessagesAt = 101;
// From here the fields lie end to end: one byte and eighteen doubles, which end at 249. The shift
// indicators therefore need a seek of their own.
constexpr qsizetype kHeightIndicatorAt = 104;
constexpr qsizetype kShiftIndicatorsAt = 251;
constexpr qsizetype kHeaderSize = 300;

constexpr std::uint32_t kMessageWithRotationPoint = 1022;
constexpr std::uint8_t kHasResidualGrids = 0x01;
constexpr double kNoResidual = -9999.0;
constexpr double kLowestSetValue = -9.99e7;
constexpr double kMaxGridIndex = 1e6;

enum class Residual { Latitude = 1, Longitude = 2, Height = 3 };

enum class HeightIndicator : std::uint8_t { Ellipsoidal = 0, PhysicalFromTarget = 1, PhysicalFromSource = 2 };

// The readers below rely on braces, which evaluate their elements from left to right. Arguments in
// parentheses have no such order, and the fields could be swapped.
LatLon ReadLatLon(platform::ByteReader& reader) {
  return {reader.Read<double>(), reader.Read<double>()};
}

Vector3 ReadVector(platform::ByteReader& reader) {
  return {reader.Read<double>(), reader.Read<double>(), reader.Read<double>()};
}

geodesy::Ellipsoid ReadEllipsoid(platform::ByteReader& reader) {
  return {reader.Read<double>(), reader.Read<double>()};
}

class BroadcastDatum : public geodesy::Datum {
 public:
  [[nodiscard]] bool Read(QByteArrayView contents) {
    platform::ByteReader reader(contents);
    reader.Seek(kMessageNumberAt);
    const bool hasRotationPoint = reader.Read<std::uint32_t>() == kMessageWithRotationPoint;
    reader.Seek(kUtilisedMessagesAt);
    const bool hasGrids = (reader.Read<std::uint8_t>() & kHasResidualGrids) != 0;

    reader.Seek(kHeightIndicatorAt);
    m_heightIndicator = reader.Read<HeightIndicator>();
    m_centre = ReadLatLon(reader);
    m_size = ReadLatLon(reader);
    m_parameters = {ReadVector(reader), ReadVector(reader), reader.Read<double>()};
    if (m_parameters.scale <= 0) m_parameters.scale = 1;
    const Vector3 rotationPoint = ReadVector(reader);
    // Without a rotation point of its own, the transformation keeps the member's initial one.
    if (hasRotationPoint && rotationPoint.x > kLowestSetValue) m_rotationPoint = rotationPoint;
    m_source = ReadEllipsoid(reader);
    m_target = ReadEllipsoid(reader);

    reader.Seek(kShiftIndicatorsAt);
    // The byte is read before hasGrids is tested. With the operands the other way round, a file
    // without grids would leave the reader a byte behind for the fields that follow.
    m_shiftsPosition = reader.Read<std::uint8_t>() != 0 && hasGrids;
    m_shiftsHeight = reader.Read<std::uint8_t>() != 0 && hasGrids;
    m_spacing = ReadLatLon(reader);

    reader.Seek(kHeaderSize);
    while (hasGrids && !reader.AtEnd()) ReadRow(reader);
    return reader.Ok() && m_source.IsValid() && m_target.IsValid();
  }

  Result<tGeodeticPosition> ToLocal(const tGeodeticPosition& wgs84) const override {
    if (!Covers(wgs84.Place())) return Status::OutsideGrid;
    return Transform(wgs84);
  }

  // The search runs in local coordinates. The difference between the start and the local position
  // is added to each guess, so the guess that equals the local position stands for the start
  // itself. With local latitude 50.000° and start 50.001°, a guess of 50.000° is tried as 50.001°.
  Result<tGeodeticPosition> ToWgs84(const tGeodeticPosition& local) const override {
    if (!local.height) return Status::SevenParameterNeedsHeight;
    // Without the residuals the way back is exact, and lands close enough for their grid to cover it.
    const Vector3 point = m_target.ToCartesian(local.Place(), *local.height) - m_rotationPoint;
    auto start =
        geodesy::csibCartesianToGeodetic(m_source, geodesy::Helmert(m_parameters).Inverse(point) + m_rotationPoint);
    if (!start) return start;
    const auto offsetBy = [&](tGeodeticPosition position) {
      position.latitude += start->latitude - local.latitude;
      position.longitude += start->longitude - local.longitude;
      return position;
    };
    const auto found = geodesy::UndoShift([&](const tGeodeticPosition& guess) { return Transform(offsetBy(guess)); },
                                          local, Status::DatumGridNoConvergence);
    if (!found) return found;
    const tGeodeticPosition wgs84 = offsetBy(*found);
    // The coverage is defined by WGS84 places, so it can be tested only now that one is known.
    if (!Covers(wgs84.Place())) return Status::OutsideGrid;
    return wgs84;
  }

 private:
  /// A row is its component, its first and last column and its index, each plus a half, and then its values.
  /// Four zeros end a component.
  void ReadRow(platform::ByteReader& reader) {
    // The added half survives small rounding in the file: 3.5 gives 3. Floor also holds for
    // negative indices, where a cast would turn -1.5 into -1 and not into -2.
    std::array<int, 4> fields{};
    for (int& field : fields) {
      const double value = reader.Read<double>();
      // Written so that NaN fails as well. The limit keeps the conversion to int within its range.
      const bool plausible = std::abs(value) < kMaxGridIndex;
      if (!plausible) return reader.Fail();
      field = static_cast<int>(std::floor(value));
    }
    const auto [component, firstColumn, lastColumn, row] = fields;
    // Without the test of the component, the four zeros of an end mark would count as a row with
    // one value in column 0.
    for (int column = firstColumn; component != 0 && column <= lastColumn && reader.Ok(); ++column) {
      const double value = reader.Read<double>();
      // Nodes without a residual are left out of the map, which is how ResidualAt notices them.
      // The value has been read by then, so the columns stay in step. A node sent twice keeps its
      // later value.
      if (value != kNoResidual && value > kLowestSetValue) m_residuals[{Residual(component), row, column}] = value;
    }
  }

  // The size is the full extent, so half of it lies on either side of the centre. Folding the
  // difference keeps an area across the 180° meridian whole: centre 179° and place -179° are 2°
  // apart, not 358°.
  bool Covers(const LatLon& place) const {
    return std::abs(place.latitude - m_centre.latitude) <= m_size.latitude / 2 + geodesy::kAngleToleranceRadians &&
           std::abs(geodesy::FoldLongitude(place.longitude - m_centre.longitude)) <=
               m_size.longitude / 2 + geodesy::kAngleToleranceRadians;
  }

  /// Bilinear. Empty where the network has not yet sent all four nodes.
  std::optional<double> ResidualAt(Residual component, const LatLon& place) const {
    // Rows count from the southern edge and columns from the western one. With centre 50°, size 2°
    // and spacing 0.5°, latitude 50.25° lies at row (0.25 + 1) / 0.5 = 2.5, so rows 2 and 3 weigh
    // one half each.
    const double row = (place.latitude - m_centre.latitude + m_size.latitude / 2) / m_spacing.latitude;
    const double column =
        (geodesy::FoldLongitude(place.longitude - m_centre.longitude) + m_size.longitude / 2) / m_spacing.longitude;
    // Also refuses the infinity or NaN that a spacing of zero gives.
    const bool plausible = std::abs(row) < kMaxGridIndex && std::abs(column) < kMaxGridIndex;
    if (!plausible) return std::nullopt;

    double sum = 0;
    for (const double nodeRow : {std::floor(row), std::floor(row) + 1}) {
      for (const double nodeColumn : {std::floor(column), std::floor(column) + 1}) {
        const auto node = m_residuals.find({component, static_cast<int>(nodeRow), static_cast<int>(nodeColumn)});
        if (node == m_residuals.end()) return std::nullopt;
        sum += node->second * (1 - std::abs(row - nodeRow)) * (1 - std::abs(column - nodeColumn));
      }
    }
    return sum;
  }

  /// The residuals are tabulated by the position that the similarity transformation gives.
  Result<tGeodeticPosition> Transform(const tGeodeticPosition& wgs84) const {
    if (!wgs84.height) return Status::SevenParameterNeedsHeight;
    // Subtracting the point here and adding it back below makes rotation and scale act about it.
    const Vector3 point = m_source.ToCartesian(wgs84.Place(), *wgs84.height) - m_rotationPoint;
    auto local =
        geodesy::csibCartesianToGeodetic(m_target, geodesy::Helmert(m_parameters).Forward(point) + m_rotationPoint);
    if (!local) return local;

    const LatLon place = local->Place();
    // A shift that is switched off is 0, whereas an empty value means that a needed node is
    // missing.
    const auto northward = m_shiftsPosition ? ResidualAt(Residual::Latitude, place) : 0.0;
    const auto eastward = m_shiftsPosition ? ResidualAt(Residual::Longitude, place) : 0.0;
    const auto vertical = m_shiftsHeight ? ResidualAt(Residual::Height, place) : 0.0;
    if (!northward || !eastward || !vertical) return Status::OutsideGrid;

    const double height = m_heightIndicator == HeightIndicator::PhysicalFromSource ? *wgs84.height : *local->height;
    // In the physical cases the residual acts like a geoid height: 100 m less 45 m gives 55 m. For
    // ellipsoidal heights it is a correction and is added.
    return tGeodeticPosition{
        place.latitude + *northward, place.longitude + *eastward,
        m_heightIndicator == HeightIndicator::Ellipsoidal ? height + *vertical : height - *vertical, wgs84.elevation};
  }

  HeightIndicator m_heightIndicator = HeightIndicator::Ellipsoidal;
  LatLon m_centre;
  LatLon m_size;
  geodesy::SevenParameters m_parameters;
  Vector3 m_rotationPoint;
  geodesy::Ellipsoid m_source;
  geodesy::Ellipsoid m_target;
  bool m_shiftsPosition = false;
  bool m_shiftsHeight = false;
  LatLon m_spacing;
  std::map<std::tuple<Residual, int, int>, double> m_residuals;
};

}  // namespace

std::unique_ptr<geodesy::Datum> ReadBroadcastDatum(QByteArrayView rtdFile) {
  auto datum = std::make_unique<BroadcastDatum>();
  if (!datum->Read(rtdFile)) return nullptr;
  return datum;
}

}  // namespace components
