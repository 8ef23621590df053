#include "basemaps/dgn/dgn_reader.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "geometry/elements/shapes.h"
#include "geometry/elements/texts.h"

// The design file of version 7 is a run of elements, each a head of two 16-bit words (level and type, then the
// number of words that follow) and its body, up to a word of all ones. Integers of 32 bits are stored as two
// little-endian words, the high one first; reals are VAX D-floats. Coordinates are whole units of resolution, which
// the header's settings turn into master units about its global origin.

namespace basemaps {
namespace {

using geometry::CPoint3D;

enum ElementType : int {
  kLine = 3,
  kLineString = 4,
  kShape = 6,
  kHeader = 9,
  kEllipse = 15,
  kArc = 16,
  kText = 17,
};

constexpr std::uint16_t kEndOfDesign = 0xFFFF;
constexpr int kHeadBytes = 4;
constexpr int kBodyStart = 36;  ///< past the head, the range and the display words of a graphic element
constexpr std::uint8_t kThreeDimensional = 0x40;
constexpr qsizetype kSubunitsPerMaster = 1112;
constexpr qsizetype kUnitsPerSubunit = 1116;
constexpr qsizetype kDimensionFlags = 1214;
constexpr qsizetype kGlobalOrigin = 1240;
constexpr qsizetype kShortestHeader = 1264;
constexpr double kAngleUnitsPerDegree = 360000;
constexpr QByteArrayView kCompoundDocument("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr int kArcSteps = 32;
constexpr double kWholeCircleDegrees = 360;
constexpr std::uint32_t kSweepSignBit = 0x80000000;

/// A view of one element's bytes that fails, rather than reads past them.
class ElementReader {
 public:
  explicit ElementReader(QByteArrayView bytes) : m_bytes(bytes) {}

  [[nodiscard]] bool Ok() const { return m_ok; }
  std::int32_t Int32(qsizetype at) { return static_cast<std::int32_t>(UInt32(at)); }
  std::uint32_t UInt32(qsizetype at) {
    if (!Has(at, 4)) return 0;
    const auto word = [&](qsizetype offset) {
      return static_cast<std::uint32_t>(static_cast<std::uint8_t>(m_bytes[offset])) |
             static_cast<std::uint32_t>(static_cast<std::uint8_t>(m_bytes[offset + 1])) << 8;
    };
    return word(at) << 16 | word(at + 2);
  }
  std::uint16_t Word(qsizetype at) {
    if (!Has(at, 2)) return 0;
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(m_bytes[at]) |
                                      static_cast<std::uint8_t>(m_bytes[at + 1]) << 8);
  }
  std::uint8_t Byte(qsizetype at) { return Has(at, 1) ? static_cast<std::uint8_t>(m_bytes[at]) : 0; }
  /// A VAX D-float: sign, eight bits of exponent less 128 and a fraction with its leading one left out.
  double Real(qsizetype at) {
    if (!Has(at, 8)) return 0;
    const std::uint64_t high = Word(at);
    const int exponent = static_cast<int>(high >> 7 & 0xFF);
    if (exponent == 0) return 0;
    const std::uint64_t fraction =
        (high & 0x7F) << 48 | std::uint64_t{Word(at + 2)} << 32 | std::uint64_t{Word(at + 4)} << 16 | Word(at + 6);
    const double value = std::ldexp(1 + std::ldexp(static_cast<double>(fraction), -55), exponent - 129);
    return high & 0x8000 ? -value : value;
  }
  QByteArrayView Bytes(qsizetype at, qsizetype count) {
    return Has(at, count) ? m_bytes.sliced(at, count) : QByteArrayView();
  }

 private:
  bool Has(qsizetype at, qsizetype count) {
    if (at < 0 || count < 0 || at + count > m_bytes.size()) m_ok = false;
    return m_ok;
  }

  QByteArrayView m_bytes;
  bool m_ok = true;
};

/// An arc's sweep is kept as a sign bit over its size, not in two's complement: a clockwise quarter is the quarter's
/// size with the top bit set. A sweep of none is the whole circle, and so is one beyond it: an arc turns at most once
/// round its circle, where the angles of its ends alone would give it the part of the sweep beyond whole turns.
double SweepDegrees(std::uint32_t stored) {
  if (stored == 0) return kWholeCircleDegrees;
  const double size = std::min((stored & ~kSweepSignBit) / kAngleUnitsPerDegree, kWholeCircleDegrees);
  return (stored & kSweepSignBit) != 0 ? -size : size;
}

struct Units {
  double perMaster = 1;  ///< units of resolution per master unit
  double originX = 0;
  double originY = 0;
  double originZ = 0;
  bool threeD = false;
};

std::optional<Units> ReadUnits(ElementReader& header) {
  Units units;
  const double subunits = header.Int32(kSubunitsPerMaster);
  const double perSubunit = header.Int32(kUnitsPerSubunit);
  units.threeD = (header.Byte(kDimensionFlags) & kThreeDimensional) != 0;
  units.originX = header.Real(kGlobalOrigin);
  units.originY = header.Real(kGlobalOrigin + 8);
  units.originZ = header.Real(kGlobalOrigin + 16);
  units.perMaster = subunits * perSubunit;
  if (!header.Ok() || !(units.perMaster > 0)) return std::nullopt;
  return units;
}

class DgnParser {
 public:
  DgnParser(const Units& units) : m_units(units) {}

  /// Adds the element, or passes it over; false when its body does not hold what its type says.
  bool Read(int type, int level, QByteArrayView body, Drawing& drawing) {
    ElementReader element(body);
    std::unique_ptr<geometry::CCADElement> made;
    switch (type) {
      case kLine:
        made = MakeLine(element);
        break;
      case kLineString:
      case kShape:
        made = MakeLineString(element);
        break;
      case kArc:
        made = MakeArc(element, false);
        break;
      case kEllipse:
        made = MakeArc(element, true);
        break;
      case kText:
        made = MakeText(element);
        break;
      default:
        return true;
    }
    if (!element.Ok()) return false;
    if (!made) return true;
    // The file's colour numbers index a table of its own; the base map's colours serve instead.
    made->SetLayerName(QString::number(level));
    drawing.push_back(std::move(made));
    return element.Ok();
  }

 private:
  [[nodiscard]] int PointSize() const { return m_units.threeD ? 12 : 8; }

  CPoint3D PointAt(ElementReader& element, qsizetype at) const {
    const double x = (element.Int32(at) - m_units.originX) / m_units.perMaster;
    const double y = (element.Int32(at + 4) - m_units.originY) / m_units.perMaster;
    const double z = m_units.threeD ? (element.Int32(at + 8) - m_units.originZ) / m_units.perMaster : 0.0;
    return {x, y, z};
  }
  CPoint3D RealPointAt(ElementReader& element, qsizetype at) const {
    const double x = (element.Real(at) - m_units.originX) / m_units.perMaster;
    const double y = (element.Real(at + 8) - m_units.originY) / m_units.perMaster;
    const double z = m_units.threeD ? (element.Real(at + 16) - m_units.originZ) / m_units.perMaster : 0.0;
    return {x, y, z};
  }

  std::unique_ptr<geometry::CCADElement> MakeLine(ElementReader& element) const {
    const CPoint3D start = PointAt(element, kBodyStart);
    const CPoint3D end = PointAt(element, kBodyStart + PointSize());
    if (start == end) return std::make_unique<geometry::CCADPoint>(start);
    auto line = std::make_unique<geometry::CCADPolyline>();
    line->AddPoint(start);
    line->AddPoint(end);
    return line;
  }

  std::unique_ptr<geometry::CCADElement> MakeLineString(ElementReader& element) const {
    const int count = element.Word(kBodyStart);
    auto line = std::make_unique<geometry::CCADPolyline>();
    for (int i = 0; i < count && element.Ok(); ++i) line->AddPoint(PointAt(element, kBodyStart + 2 + i * PointSize()));
    return line->GetNumPoints() > 1 ? std::move(line) : nullptr;
  }

  /// An arc of a circle keeps its centre and angles; an ellipse or an arc of one is drawn as a polyline.
  std::unique_ptr<geometry::CCADElement> MakeArc(ElementReader& element, bool whole) const {
    qsizetype at = kBodyStart;
    double start = 0;
    double sweep = kWholeCircleDegrees;
    if (!whole) {
      start = element.Int32(at) / kAngleUnitsPerDegree;
      sweep = SweepDegrees(element.UInt32(at + 4));
      at += 8;
    }
    const double primary = element.Real(at) / m_units.perMaster;
    const double secondary = element.Real(at + 8) / m_units.perMaster;
    at += 16;
    double rotation = 0;
    if (m_units.threeD) {
      at += 16;  // a turn in space, which a plan passes over
    } else {
      rotation = element.Int32(at) / kAngleUnitsPerDegree;
      at += 4;
    }
    const CPoint3D centre = RealPointAt(element, at);
    if (!element.Ok() || !(primary > 0) || !(secondary > 0)) return nullptr;
    if (sweep < 0) {
      start += sweep;
      sweep = -sweep;
    }
    auto arc = std::make_unique<geometry::CCADArc>();
    const bool circular = std::abs(primary - secondary) <= 1e-9 * primary && !whole;
    if (circular) {
      arc->SetRadiusPoint(centre);
      arc->SetRadius(primary);
      arc->SetStartAngle(start + rotation);
      arc->SetEndAngle(start + rotation + sweep);
    }
    const double turn = rotation * std::numbers::pi / 180;
    for (int step = 0; step <= kArcSteps; ++step) {
      const double angle = (start + sweep * step / kArcSteps) * std::numbers::pi / 180;
      const double x = primary * std::cos(angle);
      const double y = secondary * std::sin(angle);
      arc->AddPoint({centre.x() + x * std::cos(turn) - y * std::sin(turn),
                     centre.y() + x * std::sin(turn) + y * std::cos(turn), centre.z()});
    }
    if (circular) return arc;
    auto polyline = std::make_unique<geometry::CCADPolyline>();
    polyline->m_Polyline = arc->m_Polyline;
    return polyline;
  }

  std::unique_ptr<geometry::CCADElement> MakeText(ElementReader& element) const {
    if (m_units.threeD) return nullptr;  // placed by a turn in space
    const double height = element.Int32(kBodyStart + 6) * 6.0 / 1000 / m_units.perMaster;
    const double rotation = element.Int32(kBodyStart + 10) / kAngleUnitsPerDegree;
    const CPoint3D origin = PointAt(element, kBodyStart + 14);
    const int length = element.Byte(kBodyStart + 22);
    const QByteArrayView text = element.Bytes(kBodyStart + 24, length);
    if (!element.Ok() || text.isEmpty()) return nullptr;
    return std::make_unique<geometry::CCADTextExt>(QString::fromLatin1(text), origin, height, rotation);
  }

  Units m_units;
};

}  // namespace

bool ReadDgnDrawing(const QByteArray& bytes, Drawing& drawing, VectorError& error) {
  error = VectorError::NotUnderstood;
  if (bytes.startsWith(kCompoundDocument) || bytes.size() < kShortestHeader) return false;
  ElementReader whole(bytes);
  const int firstType = whole.Byte(1) & 0x7F;
  const qsizetype headerSize = (qsizetype{whole.Word(2)} + 2) * 2;
  if (firstType != kHeader || headerSize > bytes.size()) return false;
  ElementReader header(QByteArrayView(bytes).first(headerSize));
  const std::optional<Units> units = ReadUnits(header);
  if (!units) return false;

  DgnParser parser(*units);
  Drawing read;
  qsizetype at = 0;
  while (true) {
    if (at + 2 > bytes.size()) return false;  // cut off before its end
    if (whole.Word(at) == kEndOfDesign) break;
    if (at + kHeadBytes > bytes.size()) return false;
    const qsizetype size = (qsizetype{whole.Word(at + 2)} + 2) * 2;
    if (at + size > bytes.size()) return false;
    const bool deleted = (whole.Byte(at + 1) & 0x80) != 0;
    const int type = whole.Byte(at + 1) & 0x7F;
    const int level = whole.Byte(at) & 0x3F;
    if (!deleted && !parser.Read(type, level, QByteArrayView(bytes).sliced(at, size), read)) return false;
    at += size;
  }
  drawing = std::move(read);
  error = VectorError::None;
  return true;
}

bool ReadDgnFile(const QString& path, Drawing& drawing, VectorError& error) {
  return ReadDrawingFile(path, ReadDgnDrawing, drawing, error);
}

}  // namespace basemaps
