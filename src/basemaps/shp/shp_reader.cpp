#include "basemaps/shp/shp_reader.h"

#include <shapefil.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include <QFile>
#include <QFileInfo>

#include "geometry/elements/shapes.h"
#include "platform/files/paths.h"
#include "platform/text/numbers.h"

namespace basemaps {
namespace {

using geometry::CPoint3D;

/// Opens the file that the name means, in whatever case it lies on disk.
SAFile OpenAnyCase(const char* name, const char* access) {
  const QString found = platform::ResolvePath(QString::fromUtf8(name));
  return reinterpret_cast<SAFile>(std::fopen(found.toUtf8().constData(), access));
}

/// The library's complaints are not for the surveyor; the damage is told by the error code.
void Ignore(const char*) {}

struct ShapeFileCloser {
  void operator()(SHPInfo* file) const { SHPClose(file); }
};
struct ObjectDestroyer {
  void operator()(SHPObject* object) const { SHPDestroyObject(object); }
};

/// Farther than any drawing reaches from its origin, in any unit, as a drawing file's reader holds it.
constexpr double kFarthestReach = 1e12;

bool IsWithinReach(double value) {
  return std::abs(value) <= kFarthestReach;  // false for NaN
}

bool HasZ(int type) {
  return type == SHPT_POINTZ || type == SHPT_ARCZ || type == SHPT_POLYGONZ || type == SHPT_MULTIPOINTZ;
}

CPoint3D Vertex(const SHPObject& shape, int i) {
  const bool hasZ = HasZ(shape.nSHPType) && IsWithinReach(shape.padfZ[i]);
  return {shape.padfX[i], shape.padfY[i], hasZ ? shape.padfZ[i] : geometry::kUnset};
}

/// A position of NaN, infinity or far beyond any drawing is no position: it cannot be drawn, and its extents would
/// swallow the map's.
bool IsPlaced(const SHPObject& shape, int i) {
  return IsWithinReach(shape.padfX[i]) && IsWithinReach(shape.padfY[i]);
}

/// A shape file's head, which every record follows.
constexpr unsigned kHeadBytes = 100;
constexpr unsigned kRecordHeadBytes = 8;

/// Whether the index gives each record bytes of its own: an index that names one record twice, in place of the
/// record between, would draw the one twice and lose the other without a word.
bool RecordsKeepApart(const SHPInfo& shapes) {
  struct Span {
    std::uint64_t start, end;
  };
  std::vector<Span> spans;
  spans.reserve(static_cast<std::size_t>(std::max(shapes.nRecords, 0)));
  for (int i = 0; i < shapes.nRecords; ++i) {
    const std::uint64_t start = shapes.panRecOffset[i];
    spans.push_back({start, start + kRecordHeadBytes + shapes.panRecSize[i]});
  }
  std::ranges::sort(spans, {}, &Span::start);
  return std::ranges::adjacent_find(spans, [](const Span& a, const Span& b) { return b.start < a.end; }) == spans.end();
}

/// Whether the index reaches every record that the shape file holds, each apart, and none of them lies in the file's
/// head. A damaged index that lists fewer records would lose those past its last without a word; one that points into
/// the head would read the head as a record.
bool IndexReachesEveryRecord(const SHPInfo& shapes, const QString& path) {
  std::uint64_t farthest = kHeadBytes;
  for (int i = 0; i < shapes.nRecords; ++i) {
    if (shapes.panRecOffset[i] < kHeadBytes) return false;
    farthest = std::max<std::uint64_t>(farthest,
                                       std::uint64_t{shapes.panRecOffset[i]} + kRecordHeadBytes + shapes.panRecSize[i]);
  }
  // Bytes past the last record count only where the file's own head says that they belong to it.
  const auto held = std::min<std::uint64_t>(shapes.nFileSize, std::uint64_t(QFileInfo(path).size()));
  return held <= farthest && RecordsKeepApart(shapes);
}

/// Longitudes may run from -180 to 180 degrees or from 0 to 360.
constexpr double kFarthestLongitude = 360;
constexpr double kFarthestLatitude = 90;

/// A position that a file in longitude and latitude cannot hold: the file or its projection file is wrong.
bool IsOffTheEarth(const SHPObject& shape, int i) {
  return std::abs(shape.padfX[i]) > kFarthestLongitude || std::abs(shape.padfY[i]) > kFarthestLatitude;
}

/// Well-known text in one spelling: without the blanks and line breaks that writers may set between its words, and
/// with square brackets where round ones may stand. Quoted names are kept as they are.
QString PlainWellKnownText(const QString& text) {
  QString plain;
  plain.reserve(text.size());
  bool quoted = false;
  for (const QChar c : text) {
    if (c == u'"') quoted = !quoted;
    if (quoted || c == u'"') {
      plain.append(c);
    } else if (!c.isSpace()) {
      plain.append(c == u'(' ? QChar(u'[') : c == u')' ? QChar(u']') : c);
    }
  }
  return plain;
}

/// The text of the projection file beside the shape file, found whatever its case; empty where there is none.
QString ProjectionText(const QString& path) {
  const QFileInfo file(path);
  QFile projection(platform::ResolvePath(file.dir().filePath(file.completeBaseName() + ".prj")));
  if (!projection.open(QIODevice::ReadOnly)) return {};
  constexpr qint64 kLongestProjection = 64 * 1024;
  return PlainWellKnownText(QString::fromUtf8(projection.read(kLongestProjection)));
}

/// Where the quoted text that opens at `open` closes: well-known text writes a quote within it as two. -1 where it
/// never closes.
qsizetype ClosingQuote(QStringView text, qsizetype open) {
  for (qsizetype at = text.indexOf(u'"', open + 1); at >= 0; at = text.indexOf(u'"', at + 2)) {
    if (at + 1 == text.size() || text[at + 1] != u'"') return at;
  }
  return -1;
}

/// The quoted name that follows the first of the keywords to stand in the well-known text; empty where none does.
QString NameAfterFirst(const QString& text, std::initializer_list<QLatin1String> keywords) {
  qsizetype first = -1;
  for (const QLatin1String keyword : keywords) {
    const qsizetype at = text.indexOf(keyword);
    if (at >= 0 && (first < 0 || at < first)) first = at + keyword.size();
  }
  if (first < 0) return {};
  const qsizetype open = text.indexOf(u'"', first);
  const qsizetype close = open < 0 ? -1 : ClosingQuote(text, open);
  return close < 0 ? QString()
                   : text.mid(open + 1, close - open - 1).replace(QLatin1String("\"\""), QLatin1String("\""));
}

/// A datum's name as writers spell it in their own ways, "D_North_American_1983", "North American Datum 1983" and
/// "NAD83" among them: in upper case, without the prefixes of a datum and a geographic system, and with only its
/// letters and digits, so that "WGS_1984" and "WGS 1984" are one name.
QString PlainDatumName(QString name) {
  for (const QLatin1String prefix : {QLatin1String("D_"), QLatin1String("GCS_")}) {
    if (name.startsWith(prefix)) name.remove(0, prefix.size());
  }
  name.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
  return name.replace(QLatin1String("DATUM"), QString());
}

/// The plain names, or their beginnings, of WGS 84 and of the datums that agree with it to a metre or two, as closely
/// as a base map is drawn: the international terrestrial frame and the frames that continents and countries tie to it.
/// The older datums, as North American 1927, European 1950 or Tokyo, lie tens to hundreds of metres from WGS 84.
constexpr std::array kDatumsOfWgs84{
    "WGS1984",
    "WGS84",
    "WORLDGEODETICSYSTEM1984",
    "ITRF",
    "INTERNATIONALTERRESTRIALREFERENCEFRAME",
    "NORTHAMERICAN1983",
    "NORTHAMERICANOF1983",  // the realisations' names, as "North American Datum of 1983 (CSRS) version 7"
    "NAD83",
    "NAD1983",
    "IGS",  // the realisations of the international GNSS service, IGS97 to IGS20
    "ETRS1989",
    "ETRS89",
    "ETRF",
    "EUROPEANTERRESTRIALREFERENCE",
    "GDA1994",
    "GDA94",
    "GDA2020",
    "GEOCENTRICOFAUSTRALIA",
    "NZGD2000",
    "NEWZEALANDGEODETIC2000",
    "RGF1993",
    "RGFG1995",
    "RGR1992",
    "RESEAUGEODESIQUE",
    "RRAF1991",
    "RESEAUDEREFERENCEDESANTILLESFRANCAISES",
    "SWEREF99",
    "IGM1995",
    "ISTITUTOGEOGRAFICOMILITAIRE1995",
    "RETEDINAMICANAZIONALE2008",
    "ESTONIA1997",
    "LITHUANIA1994",
    "LATVIA1992",
    "ISLANDSNET",
    "SLOVENIAGEODETIC1996",
    "CROATIANTERRESTRIALREFERENCESYSTEM",
    "SIRGAS",
    "SISTEMADEREFERENCIAGEOCENTRICOPARA",
    "MAGNA",
    "MARCOGEOCENTRICONACIONALDEREFERENCIA",
    "REGVEN",
    "REDGEODESICAVENEZOLANA",
    "POSGAR",
    "POSICIONESGEODESICASARGENTINAS",
    "MEXICOITRF",
    "MEXICANOF1993",
    "JGD2000",
    "JGD2011",
    "JAPANESEGEODETIC2000",
    "JAPANESEGEODETIC2011",
    "CHINA2000",
    "CGCS2000",
    "CHINAGEODETICCOORDINATESYSTEM2000",
    "KOREA2000",
    "GEOCENTRICOFKOREA",
    "TWD1997",
    "TAIWAN1997",
    "HONGKONGGEODETIC",
    "HARTEBEESTHOEK1994",
    "HARTEBEESTHOEK94",
    "GEODETICOFMALAYSIA2000",
    "GDM2000",
    "BERMUDA2000",
    "BDA2000",
    "ROSSSEAREGIONGEODETIC2000",
    "RSRGD2000",
    "SERBIANSPATIALREFERENCESYSTEM2000",
    "MOMRATERRESTRIALREFERENCEFRAME2000",
    "CRSIRGAS",
    "MOZNET",
};

bool IsDatumOfWgs84(const QString& plainName) {
  return !plainName.isEmpty() && std::ranges::any_of(kDatumsOfWgs84, [&plainName](const char* datum) {
    return plainName.startsWith(QLatin1String(datum));
  });
}

/// Whether the datum says of itself that it is WGS 84: a shift to WGS 84 whose every parameter is 0.
bool ShiftsNothingFromWgs84(const QString& text) {
  constexpr QLatin1String kShift("TOWGS84[");
  const qsizetype start = text.indexOf(kShift);
  const qsizetype end = start < 0 ? -1 : text.indexOf(u']', start);
  if (end < 0) return false;
  const QStringList parameters = text.mid(start + kShift.size(), end - start - kShift.size()).split(u',');
  return std::ranges::all_of(parameters, [](const QString& parameter) {
    bool isNumber = false;
    return parameter.trimmed().toDouble(&isNumber) == 0 && isNumber;
  });
}

/// Whether longitudes and latitudes of the geographic system in the projection file, read as WGS 84 ones, lie where
/// the file means them: its datum, or without one the system itself, is WGS 84 or agrees with it.
bool IsOnWgs84(const QString& upperText) {
  QString datum =
      NameAfterFirst(upperText, {QLatin1String("DATUM["), QLatin1String("ENSEMBLE["), QLatin1String("TRF[")});
  if (datum.isEmpty()) {
    datum = NameAfterFirst(upperText,
                           {QLatin1String("GEOGCS["), QLatin1String("GEOGCRS["), QLatin1String("GEOGRAPHICCRS[")});
  }
  return IsDatumOfWgs84(PlainDatumName(datum)) || ShiftsNothingFromWgs84(upperText);
}

/// The well-known text of the system that positions are given in: a compound system's horizontal part, which comes
/// before its vertical one, or the source of a system bound to a shift, as writers give a datum with its shift to
/// WGS 84.
QStringView PositionSystem(QStringView upperText) {
  const auto skip = [&upperText](QLatin1String word) {
    if (!upperText.startsWith(word)) return false;
    upperText = upperText.mid(word.size()).trimmed();
    return true;
  };
  for (bool unwrapped = true; unwrapped;) {
    unwrapped = false;
    if (skip(QLatin1String("COMPD_CS[")) || skip(QLatin1String("COMPOUNDCRS["))) {
      // The compound system's own name, then its parts.
      const qsizetype close = upperText.startsWith(u'"') ? ClosingQuote(upperText, 0) : -1;
      if (close < 0) return {};
      upperText = upperText.mid(close + 1).trimmed();
      skip(QLatin1String(","));
      unwrapped = true;
    } else if (skip(QLatin1String("BOUNDCRS["))) {
      skip(QLatin1String("SOURCECRS["));
      unwrapped = true;
    }
  }
  return upperText;
}

bool IsGeographic(const QString& upperText) {
  // The first word of well-known text names the kind of coordinate system: a geographic one gives longitude and
  // latitude, a projected one grid coordinates. A geodetic system of the 2015 form is geographic where its axes are
  // those of an ellipsoid; otherwise they are the earth-centred ones, in which no shape file is drawn.
  const QStringView system = PositionSystem(upperText);
  const auto startsWithAny = [&system](std::initializer_list<const char*> kinds) {
    return std::ranges::any_of(kinds, [&system](const char* kind) { return system.startsWith(QLatin1String(kind)); });
  };
  if (startsWithAny({"GEOGCS[", "GEOGCRS[", "GEOGRAPHICCRS["})) return true;
  if (!startsWithAny({"GEODCRS[", "GEODETICCRS["})) return false;
  QString axes = system.toString();
  axes.removeIf([](QChar c) { return c.isSpace(); });
  return axes.contains(QLatin1String("CS[ELLIPSOIDAL"));
}

/// One bracketed item of well-known text in its plain spelling: its keyword, its values as they stand (a quoted one
/// without its quotes) and the items within it.
struct WktItem {
  QString keyword;
  QStringList values;
  std::vector<WktItem> items;

  const WktItem* Find(QLatin1String name) const {
    const auto found = std::ranges::find(items, QString(name), &WktItem::keyword);
    return found == items.end() ? nullptr : &*found;
  }
};

/// Reads the item that starts at `at`, and moves past it; none for text that is no item, or nested past any system's
/// depth.
std::optional<WktItem> ReadWktItem(QStringView text, qsizetype& at, int depth = 0) {
  constexpr int kDeepestItem = 16;
  const qsizetype open = text.indexOf(u'[', at);
  if (depth > kDeepestItem || open <= at) return std::nullopt;
  WktItem item{text.mid(at, open - at).toString(), {}, {}};
  at = open + 1;
  while (at < text.size()) {
    if (text[at] == u'"') {
      const qsizetype close = ClosingQuote(text, at);
      if (close < 0) return std::nullopt;
      item.values << text.mid(at + 1, close - at - 1).toString().replace(QLatin1String("\"\""), QLatin1String("\""));
      at = close + 1;
    } else {
      qsizetype end = at;
      while (end < text.size() && text[end] != u',' && text[end] != u'[' && text[end] != u']') ++end;
      if (end < text.size() && text[end] == u'[') {
        std::optional<WktItem> inner = ReadWktItem(text, at, depth + 1);
        if (!inner) return std::nullopt;
        item.items.push_back(std::move(*inner));
      } else {
        item.values << text.mid(at, end - at).toString();
        at = end;
      }
    }
    if (at >= text.size()) return std::nullopt;
    if (text[at] == u']') {
      ++at;
      return item;
    }
    if (text[at] != u',') return std::nullopt;
    ++at;
  }
  return std::nullopt;
}

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

/// The radians of the angle unit that a system's factor stands for: a degree, a grad or a radian that its writer
/// rounded, to as few as six digits, is that unit, which would otherwise put every position metres from its place; any
/// other factor as it is written.
double RadiansOfAngleUnit(double factor) {
  constexpr double kRadiansPerGrad = std::numbers::pi / 200;
  constexpr double kRadian = 1;
  constexpr double kRounding = 1e-5;  // far closer than any two angle units lie
  constexpr std::array kUnits{kRadiansPerDegree, kRadiansPerGrad, kRadian};
  const auto known =
      std::ranges::find_if(kUnits, [factor](double unit) { return std::abs(factor - unit) <= kRounding * unit; });
  return known == kUnits.end() ? factor : *known;
}

/// How many degrees one unit of a geographic system's longitudes and latitudes is: 1 in degrees, 0.9 in grads, 57.3
/// in radians. None where the system cannot be drawn from Greenwich in one unit: its prime meridian lies elsewhere
/// (writers give its longitude in degrees or in the system's unit, so it cannot be told which), or its axes count in
/// units of their own, or a unit is no number.
std::optional<double> DegreesPerUnit(const WktItem& system) {
  if (const WktItem* meridian = system.Find(QLatin1String("PRIMEM"))) {
    const std::optional<double> longitude =
        meridian->values.size() > 1 ? platform::ReadWholeDouble(meridian->values[1]) : std::nullopt;
    if (longitude != 0.0) return std::nullopt;
  }
  // The first form of well-known text gives the unit within the system, the 2015 form there or on each axis. The
  // prime meridian's unit is its own.
  std::vector<const WktItem*> units;
  const auto addUnitsOf = [&units](const WktItem& item) {
    for (const WktItem& inner : item.items) {
      if (inner.keyword == QLatin1String("UNIT") || inner.keyword == QLatin1String("ANGLEUNIT"))
        units.push_back(&inner);
    }
  };
  addUnitsOf(system);
  // A height's axis counts in a unit of length, which the text may name by the same keyword.
  const auto isHeight = [](const WktItem& axis) {
    return axis.values.size() > 1 && (axis.values[1] == QLatin1String("UP") || axis.values[1] == QLatin1String("DOWN"));
  };
  for (const WktItem& axis : system.items) {
    if (axis.keyword == QLatin1String("AXIS") && !isHeight(axis)) addUnitsOf(axis);
  }
  std::optional<double> radians;
  for (const WktItem* unit : units) {
    const std::optional<double> factor =
        unit->values.size() > 1 ? platform::ReadWholeDouble(unit->values[1]) : std::nullopt;
    if (!factor || !(*factor > 0)) return std::nullopt;
    const double unitRadians = RadiansOfAngleUnit(*factor);
    constexpr double kSameUnit = 1e-9;
    if (radians && std::abs(unitRadians - *radians) > kSameUnit * *radians) return std::nullopt;
    radians = unitRadians;
  }
  return radians ? *radians / kRadiansPerDegree : 1;
}

/// Takes the shape's longitudes and latitudes into degrees.
void ToDegrees(SHPObject& shape, double degreesPerUnit) {
  for (int i = 0; i < shape.nVertices; ++i) {
    shape.padfX[i] *= degreesPerUnit;
    shape.padfY[i] *= degreesPerUnit;
  }
}

/// Adds the shape's points or parts; false for a record of no kind that a shape file holds, or a position off the
/// earth in a file of longitude and latitude, which is damage.
bool AddShape(const SHPObject& shape, const QString& layer, bool geodetic, Drawing& drawing) {
  for (int i = 0; geodetic && i < shape.nVertices; ++i) {
    if (IsPlaced(shape, i) && IsOffTheEarth(shape, i)) return false;
  }
  const auto add = [&](std::unique_ptr<geometry::CCADElement> element) {
    element->SetLayerName(layer);
    drawing.push_back(std::move(element));
  };
  switch (shape.nSHPType) {
    case SHPT_POINT:
    case SHPT_POINTZ:
    case SHPT_POINTM:
    case SHPT_MULTIPOINT:
    case SHPT_MULTIPOINTZ:
    case SHPT_MULTIPOINTM:
      for (int i = 0; i < shape.nVertices; ++i) {
        if (IsPlaced(shape, i)) add(std::make_unique<geometry::CCADPoint>(Vertex(shape, i)));
      }
      break;
    case SHPT_ARC:
    case SHPT_ARCZ:
    case SHPT_ARCM:
    case SHPT_POLYGON:
    case SHPT_POLYGONZ:
    case SHPT_POLYGONM:
      // The first part begins at the first vertex: vertices before it would belong to no part and be lost unseen.
      if (shape.nParts > 0 && shape.panPartStart[0] != 0) return false;
      for (int part = 0; part < std::max(shape.nParts, 1); ++part) {
        const int first = shape.nParts > 0 ? shape.panPartStart[part] : 0;
        const int end = part + 1 < shape.nParts ? shape.panPartStart[part + 1] : shape.nVertices;
        auto polyline = std::make_unique<geometry::CCADPolyline>();
        bool placed = true;
        for (int i = std::max(first, 0); i < std::min(end, shape.nVertices); ++i) {
          placed = placed && IsPlaced(shape, i);
          polyline->AddPoint(Vertex(shape, i));
        }
        // A part with a vertex that is no position is passed over whole, since leaving the vertex out changes its
        // shape.
        if (placed && polyline->GetNumPoints() > 0) add(std::move(polyline));
      }
      break;
    case SHPT_NULL:
    case SHPT_MULTIPATCH:
      break;  // nothing to draw
    default:
      return false;
  }
  return true;
}

}  // namespace

bool ReadShapeFile(const QString& path, Drawing& drawing, VectorError& error) {
  SAHooks hooks;
  SASetupDefaultHooks(&hooks);
  hooks.FOpen = OpenAnyCase;
  hooks.Error = Ignore;

  const QFileInfo file(path);
  const QString base = file.dir().filePath(file.completeBaseName());
  const bool hasIndex = platform::FileExists(platform::ResolvePath(base + ".shx"));
  const std::unique_ptr<SHPInfo, ShapeFileCloser> shapes(SHPOpenLL(path.toUtf8().constData(), "rb", &hooks));
  if (!shapes) {
    error = hasIndex ? VectorError::NotUnderstood : VectorError::CannotOpen;
    return false;
  }

  int count = 0;
  int type = 0;
  SHPGetInfo(shapes.get(), &count, &type, nullptr, nullptr);
  if (!IndexReachesEveryRecord(*shapes, path)) {
    error = VectorError::NotUnderstood;
    return false;
  }
  const QString projection = ProjectionText(path).toUpper();
  const bool geodetic = IsGeographic(projection);
  // A geographic system cut short or broken cannot say in which unit, or from which meridian, its longitudes and
  // latitudes count: read as degrees from Greenwich, those of grads or radians were drawn far from their places.
  qsizetype systemEnd = 0;
  const std::optional<WktItem> system =
      geodetic ? ReadWktItem(PositionSystem(projection), systemEnd) : std::optional<WktItem>();
  if (geodetic && !system) {
    error = VectorError::NotUnderstood;
    return false;
  }
  // Longitudes and latitudes are placed on the job's grid as WGS 84 ones: those of another datum would be drawn as far
  // from their places as the datums lie apart.
  if (geodetic && !IsOnWgs84(projection)) {
    error = VectorError::OtherDatum;
    return false;
  }
  const std::optional<double> degreesPerUnit = geodetic ? DegreesPerUnit(*system) : 1.0;
  if (!degreesPerUnit) {
    error = VectorError::OtherMeridianOrUnits;
    return false;
  }
  const QString layer = file.completeBaseName();
  Drawing read;
  for (int i = 0; i < count; ++i) {
    const std::unique_ptr<SHPObject, ObjectDestroyer> shape(SHPReadObject(shapes.get(), i));
    if (shape && *degreesPerUnit != 1) ToDegrees(*shape, *degreesPerUnit);
    if (!shape || !AddShape(*shape, layer, geodetic, read)) {
      error = VectorError::NotUnderstood;
      return false;
    }
  }
  drawing = std::move(read);
  error = VectorError::None;
  return true;
}

bool IsGeodeticShapeFile(const QString& path) {
  return IsGeographic(ProjectionText(path).toUpper());
}

}  // namespace basemaps
