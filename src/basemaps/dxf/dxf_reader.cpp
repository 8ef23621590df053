#include "basemaps/dxf/dxf_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include "basemaps/dxf/dxf_colors.h"
#include "basemaps/dxf/dxf_curves.h"
#include "basemaps/dxf/dxf_group_codes.h"
#include "basemaps/dxf/dxf_hatch.h"
#include "basemaps/dxf/dxf_text_codes.h"
#include "basemaps/dxf/entity_plane.h"
#include "geometry/elements/block.h"
#include "geometry/elements/shapes.h"
#include "geometry/elements/texts.h"
#include "platform/text/numbers.h"

namespace basemaps {
namespace {

using geometry::CCADElement;
using geometry::CPoint2D;
using geometry::CPoint3D;
using platform::ColorRef;

constexpr int kMostNestedInserts = 8;
/// The paper-space flag of an entity on a layout's sheet.
constexpr int kOnPaper = 1;
// Inserts multiply: a block that inserts itself, or a few nested ones, make copies by the hundred million from a file
// of a few hundred bytes, and one polyline of many vertices in a block multiplies them all. A large survey drawing
// places a few hundred thousand symbols of a few vertices each; past this many elements, vertices and attributes
// made inside inserts the file is refused unread.
constexpr std::uint64_t kMostInsertedParts = 5'000'000;
constexpr double kFullCircle = 360;
/// A polyface mesh's face names at most four of its vertices.
constexpr std::size_t kFaceCorners = 4;
/// As many chords as the curves are drawn with: the bound on what a block of them makes counts them.
constexpr std::uint64_t kSplineChordsPerSpan = 16;
constexpr std::uint64_t kEllipseChords = 40;
// Made on the heap, not kept in the module, since elements outlive what the plug-in holds.
const QString kDefaultLayer = QString::fromLatin1("0");

enum PolylineFlag : int { kClosed = 1, k3dPolyline = 8, kPolygonMesh = 16, kPolyfaceMesh = 64 };
/// A spline's flag of a curve that ends where it begins.
constexpr int kClosedSpline = 1;
enum PolygonMeshFlag : int { kClosedInM = 1, kClosedInN = 32 };
enum VertexFlag : int { kSplineFrame = 16, kMeshVertex = 64, kPolyfaceFace = 128 };
enum HorizontalJustification : int { kLeft = 0, kCentre = 1, kRight = 2, kAligned = 3, kMiddleOfText = 4, kFit = 5 };
enum VerticalJustification : int { kOnBaseline = 0, kBottom = 1, kMiddle = 2, kTop = 3 };

using Group = DxfGroup;

/// One entity: its type and the groups up to the next entity.
struct Entity {
  QString type;
  std::vector<Group> groups;
};

/// The Windows or DOS code page that the header names ("ANSI_1250" for central European letters, "ANSI_1251" for
/// Cyrillic, "ANSI_932" for Japanese, "DOS850"), and whether the header gives a release before the first that writes
/// UTF-8, whose texts are in that code page whatever their bytes also form.
struct HeaderCodePage {
  QRegularExpressionMatch name;
  bool isOfAnOlderRelease = false;
};

HeaderCodePage CodePageOfHeader(const QByteArray& bytes) {
  // The header is the file's first section; a drawing's entities need not be searched through.
  const qsizetype headerEnd = bytes.indexOf("ENDSEC");
  const QString latin1 = QString::fromLatin1(headerEnd < 0 ? bytes : bytes.first(headerEnd));
  static const QRegularExpression kCodePage(QStringLiteral(R"(\$DWGCODEPAGE\s*\r?\n\s*3\s*\r?\n\s*(ANSI|DOS)_?(\d+))"),
                                            QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression kRelease(QStringLiteral(R"(\$ACADVER\s*\r?\n\s*1\s*\r?\n\s*AC(\d{4}))"),
                                           QRegularExpression::CaseInsensitiveOption);
  // Release 2007 (AC1021) and later write UTF-8.
  constexpr int kFirstUtf8Release = 1021;
  HeaderCodePage header{.name = kCodePage.match(latin1)};
  const QRegularExpressionMatch release = kRelease.match(latin1);
  header.isOfAnOlderRelease =
      header.name.hasMatch() && release.hasMatch() && release.captured(1).toInt() < kFirstUtf8Release;
  return header;
}

/// The text in the code page that its header names, as older releases write: read as Latin-1, "Łódź" showed as
/// "£ódŸ" and "Река" as "Ðåêà". Latin-1 where the header names none, or one that is not known here.
QString DecodeByCodePage(const QByteArray& bytes) {
  const QRegularExpressionMatch match = CodePageOfHeader(bytes).name;
  if (!match.hasMatch()) return QString::fromLatin1(bytes);
  const QString name = (match.captured(1).compare(u"DOS", Qt::CaseInsensitive) == 0 ? QStringLiteral("IBM")
                                                                                    : QStringLiteral("windows-")) +
                       match.captured(2);
  QStringDecoder codePage(name.toLatin1().constData());
  if (!codePage.isValid()) return QString::fromLatin1(bytes);
  const QString text = codePage.decode(bytes);
  return codePage.hasError() ? QString::fromLatin1(bytes) : text;
}

/// A file of an older release that names its code page is in it: "VÝŠKA" of the central European code page also forms
/// UTF-8, which gave "V\u074AKA". Any other file is UTF-8 where its bytes are, as newer releases write whatever their
/// header says, and drawings without a code page of their own were written.
QString DecodeDrawing(const QByteArray& bytes) {
  if (CodePageOfHeader(bytes).isOfAnOlderRelease) return DecodeByCodePage(bytes);
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  return utf8.hasError() ? DecodeByCodePage(bytes) : text;
}

/// The pairs of a file, read whole. A file whose lines do not pair into codes and values has none.
std::optional<std::vector<Group>> ReadGroups(const QByteArray& bytes) {
  const QString text = DecodeDrawing(bytes);

  std::vector<Group> groups;
  const QStringList lines = text.split(u'\n');
  for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
    const std::optional<std::int64_t> code = platform::ReadWholeInteger(lines[i]);
    if (!code || *code < 0 || *code > 1071) return std::nullopt;
    QString value = lines[i + 1];
    if (value.endsWith(u'\r')) value.chop(1);
    if (*code == kName || *code == kLayer) value = PlainName(value);
    groups.push_back({static_cast<int>(*code), value});
  }
  // A line left over can only be the empty remainder after the last line break.
  if (lines.size() % 2 == 1 && !lines.back().trimmed().isEmpty()) return std::nullopt;
  return groups;
}

/// A million kilometres in metres, or a thousand in millimetres: no drawing reaches so far from its origin, and an
/// element that does, such as an arc of radius 1e308 or a block scaled by it, has extents that overflow when the map
/// is zoomed or panned to it. It is passed over.
constexpr double kFarthestReach = 1e12;

bool IsWithinReach(const CCADElement& element) {
  const geometry::CRect2D extents = element.GetExtents();
  if (extents.IsRectNull()) return true;
  const auto near = [](double value) { return std::abs(value) <= kFarthestReach; };  // false for NaN
  return near(extents.minX) && near(extents.maxX) && near(extents.minY) && near(extents.maxY);
}

class DxfParser {
 public:
  explicit DxfParser(std::vector<Group> groups) : m_groups(std::move(groups)) {}

  bool Parse(Drawing& drawing) {
    bool sawEnd = false;
    while (m_at < m_groups.size() && !m_damaged) {
      const Group& group = m_groups[m_at++];
      if (group.code != kEntityType) continue;
      if (group.value == "EOF") {
        sawEnd = true;
        break;
      }
      if (group.value != "SECTION" || m_at >= m_groups.size() || m_groups[m_at].code != kName) continue;
      const QString name = m_groups[m_at++].value.trimmed();
      if (name == "TABLES") {
        ReadTables();
      } else if (name == "BLOCKS") {
        ReadBlocks();
      } else if (name == "ENTITIES") {
        m_sawEntities = true;
        ReadEntities(drawing);
      }
    }
    return sawEnd && m_sawEntities && !m_damaged;
  }

 private:
  // Reading groups.

  [[nodiscard]] bool AtEntity() const { return m_at < m_groups.size() && m_groups[m_at].code == kEntityType; }
  [[nodiscard]] bool AtEntity(const char* type) const { return AtEntity() && m_groups[m_at].value.trimmed() == type; }

  Entity NextEntity() {
    Entity entity{m_groups[m_at++].value.trimmed(), {}};
    while (m_at < m_groups.size() && m_groups[m_at].code != kEntityType) entity.groups.push_back(m_groups[m_at++]);
    return entity;
  }

  /// Runs to the end of the section, or of the file when it is cut off.
  template <typename Handle>
  void ForEachEntityUntil(const char* end, Handle handle) {
    while (m_at < m_groups.size() && !m_damaged) {
      if (!AtEntity()) {
        ++m_at;
        continue;
      }
      if (AtEntity(end) || AtEntity("EOF")) {
        if (AtEntity(end)) ++m_at;
        return;
      }
      handle(NextEntity());
    }
  }

  const QString* Find(const Entity& entity, int code) const {
    for (const Group& group : entity.groups) {
      if (group.code == code) return &group.value;
    }
    return nullptr;
  }
  double Real(const Entity& entity, int code, double fallback = 0) {
    const QString* value = Find(entity, code);
    if (!value) return fallback;
    const std::optional<double> number = platform::ReadWholeDouble(*value);
    if (!number) m_damaged = true;
    return number.value_or(fallback);
  }
  int Integer(const Entity& entity, int code, int fallback = 0) {
    const QString* value = Find(entity, code);
    if (!value) return fallback;
    const std::optional<std::int64_t> number = platform::ReadWholeInteger(*value);
    // A flag or colour beyond an int is damage: cut to one, 4294967297 would read as a closed polyline. The lowest int
    // has no magnitude that an int holds, which a colour switched off needs.
    if (!number || !std::in_range<int>(*number) || *number == std::numeric_limits<int>::min()) {
      m_damaged = true;
      return fallback;
    }
    return static_cast<int>(*number);
  }
  /// A circle, arc or ellipse without its radius, angles, axis or ratio lost them: drawn with the defaults, it would
  /// be another curve, or none.
  void RequireGroups(const Entity& entity, std::initializer_list<int> codes) {
    if (std::ranges::any_of(codes, [&](int code) { return Find(entity, code) == nullptr; })) m_damaged = true;
  }
  QString Text(const Entity& entity, int code) const {
    const QString* value = Find(entity, code);
    return value ? *value : QString();
  }
  /// A drawing's names are the same in any case: an insert of "Tree" places the block TREE.
  static QString BlockKey(const QString& name) { return name.trimmed().toCaseFolded(); }
  CPoint3D Point(const Entity& entity, int offset = 0, double z = 0) {
    // A point given by one of its two plan coordinates lost the other: it would be drawn at 0 there.
    if ((Find(entity, kX + offset) != nullptr) != (Find(entity, kY + offset) != nullptr)) m_damaged = true;
    return {Real(entity, kX + offset), Real(entity, kY + offset), Real(entity, kZ + offset, z)};
  }
  /// Arcs, circles, light and flat polylines, texts and inserts are given in a plane of their own, which faces the
  /// entity's extrusion direction.
  EntityPlane PlaneOf(const Entity& entity) {
    return {Real(entity, kExtrusionX), Real(entity, kExtrusionX + 10), Real(entity, kExtrusionX + 20, 1)};
  }

  // Sections.

  void ReadTables() {
    ForEachEntityUntil("ENDSEC", [this](const Entity& entity) {
      if (entity.type != "LAYER") return;
      const QString name = Text(entity, kName).trimmed();
      // A negative colour is a layer that is switched off; its colour is the same.
      if (!name.isEmpty()) m_layerColors.insert(name, std::abs(Integer(entity, kColor, kDxfColorBlack)));
    });
  }

  void ReadBlocks() {
    ForEachEntityUntil("ENDSEC", [this](const Entity& entity) {
      if (entity.type != "BLOCK") return;
      Block block;
      block.base = Point(entity);
      const QString name = BlockKey(Text(entity, kName));
      ForEachEntityUntil("ENDBLK", [&](const Entity& inner) { block.entities.push_back(ReadWithFollowers(inner)); });
      m_blocks.insert(name, std::move(block));
      // A block defined again, in this section or a later one, changes what every block that inserts it makes.
      m_blockCounts.clear();
    });
  }

  void ReadEntities(Drawing& drawing) {
    ForEachEntityUntil("ENDSEC", [&](const Entity& entity) {
      const Compound compound = ReadWithFollowers(entity);
      // A layout's sheet, its frame, title block and notes, lies in its own coordinates, of paper: drawn with the
      // model, it stood at the grid's origin.
      if (Integer(entity, kPaperSpace) == kOnPaper) return;
      m_insertedParts += CountInserted(compound, 0);
      if (m_insertedParts > kMostInsertedParts) {
        m_damaged = true;
        return;
      }
      std::unique_ptr<CCADElement> element = MakeElement(compound, {}, 0);
      if (element && IsWithinReach(*element)) drawing.push_back(std::move(element));
    });
  }

  /// An entity with the vertices or attributes that follow it up to their end marker.
  struct Compound {
    Entity entity;
    std::vector<Entity> followers;
  };
  struct Block {
    CPoint3D base;
    std::vector<Compound> entities;
  };
  /// What a block's entities on layer 0 and of colour "by block" take from the insert that places them.
  struct Inherited {
    QString layer = kDefaultLayer;
    ColorRef color = platform::MakeColor(0, 0, 0);
    /// No insert that holds the entity gives an elevation: a point given in plan alone has no height.
    bool inPlan = true;
  };

  Compound ReadWithFollowers(const Entity& entity) {
    Compound compound{entity, {}};
    const bool hasFollowers =
        entity.type == "POLYLINE" || (entity.type == "INSERT" && Integer(entity, kAttributesFollow) == 1);
    if (!hasFollowers) return compound;
    const char* follower = entity.type == "POLYLINE" ? "VERTEX" : "ATTRIB";
    while (AtEntity(follower)) compound.followers.push_back(NextEntity());
    if (AtEntity("SEQEND")) {
      NextEntity();
    } else {
      m_damaged = true;  // cut off inside the vertices or attributes
    }
    return compound;
  }

  /// At most how many elements, vertices and attributes placing this entity makes inside its inserts, as MakeInsert
  /// would make them: counted before any is made, and no further than just past the bound. Inside an insert that is
  /// stretched or tilted, the arcs and circles are made as their chords.
  std::uint64_t CountInserted(const Compound& compound, int depth, bool asChords = false) {
    if (compound.entity.type == "DIMENSION") return CountInserted(DimensionAsInsert(compound.entity), depth, asChords);
    if (compound.entity.type != "INSERT" || depth >= kMostNestedInserts) return 0;
    // Each copy counts, of an empty block too: a grid of a billion places is no drawing, whatever it places.
    const std::uint64_t copies = std::min(CopiesOf(compound.entity), kMostInsertedParts + 1);
    const bool chords = asChords || IsStretched(compound.entity) || IsTilted(compound.entity);
    const std::uint64_t parts =
        std::max<std::uint64_t>(CountBlock(BlockKey(Text(compound.entity, kName)), depth, chords), 1);
    return std::min(parts * copies + compound.followers.size(), kMostInsertedParts + 1);
  }
  /// The element itself and its vertices: a spline's chords, or the points it passes through where it gives no
  /// control points, and a hatch's outlines as they are drawn, their arcs by their chords, as are the arcs of its
  /// polyline paths where it is made as chords.
  static std::uint64_t CountParts(const Compound& compound, bool asChords) {
    const QString& type = compound.entity.type;
    const auto vertices = [&compound](int code) {
      return std::ranges::count_if(compound.entity.groups, [code](const Group& group) { return group.code == code; });
    };
    if (asChords && (type == "CIRCLE" || type == "ARC")) return 1 + kEllipseChords;
    if (asChords && (type == "LWPOLYLINE" || type == "POLYLINE")) return 1 + ChordPoints(compound);
    if (type == "POLYLINE") return 1 + compound.followers.size();
    if (type == "LWPOLYLINE" || type == "LEADER") return 1 + vertices(kX);
    if (type == "SPLINE") {
      const std::uint64_t controls = vertices(kX);
      return 1 + (controls > 0 ? controls : vertices(kX + 1)) * kSplineChordsPerSpan;
    }
    if (type == "ELLIPSE") return 1 + kEllipseChords;
    if (type == "HATCH") {
      std::uint64_t count = 1;
      // A damaged hatch is refused when it is made.
      if (const auto outlines = HatchOutlines(compound.entity.groups, 0)) {
        for (const geometry::CPolyline& outline : *outlines) {
          count += outline.GetNumPoints();
          for (int i = 0; asChords && i < outline.GetNumPoints(); ++i) {
            count += geometry::CPolyline::FlattenedArcPoints(outline.GetPointBulgeFactor(i));
          }
        }
      }
      return count;
    }
    return 1;
  }
  /// A polyline's vertices and the points between them that its arcs are drawn by.
  static std::uint64_t ChordPoints(const Compound& compound) {
    const auto bulgesOf = [](const Entity& entity, int vertexCode) {
      std::uint64_t points = 0;
      for (const Group& group : entity.groups) {
        if (group.code == vertexCode) ++points;
        // A bulge that is no number is damage, refused when the polyline is made.
        if (group.code == kBulge)
          points += geometry::CPolyline::FlattenedArcPoints(platform::ReadWholeDouble(group.value).value_or(0));
      }
      return points;
    };
    if (compound.entity.type == "LWPOLYLINE") return bulgesOf(compound.entity, kX);
    std::uint64_t points = 0;
    for (const Entity& vertex : compound.followers) points += bulgesOf(vertex, kX);
    return points;
  }
  bool IsStretched(const Entity& entity) {
    return basemaps::IsStretched(Real(entity, kScaleX, 1), Real(entity, kScaleX + 1, 1));
  }
  bool IsTilted(const Entity& entity) { return PlaneOf(entity).GetFacing() == EntityPlane::Facing::Tilted; }
  std::uint64_t CountBlock(const QString& name, int depth, bool asChords) {
    const auto block = m_blocks.constFind(name);
    if (block == m_blocks.cend()) return 0;
    const QString key = name + u'\n' + QString::number(depth) + (asChords ? u'c' : u'p');
    if (const auto known = m_blockCounts.constFind(key); known != m_blockCounts.cend()) return *known;
    std::uint64_t count = 0;
    for (const Compound& inner : block->entities) {
      const bool chords = asChords || IsTilted(inner.entity);
      count =
          std::min(count + CountParts(inner, chords) + CountInserted(inner, depth + 1, chords), kMostInsertedParts + 1);
    }
    m_blockCounts.insert(key, count);
    return count;
  }

  // Elements.

  std::unique_ptr<CCADElement> MakeElement(const Compound& compound, const Inherited& inherited, int depth) {
    const Entity& entity = compound.entity;
    std::unique_ptr<CCADElement> element;
    if (entity.type == "POINT") {
      // A point given in plan alone, and placed by no insert that gives an elevation, has no height.
      element = std::make_unique<geometry::CCADPoint>(Point(entity, 0, inherited.inPlan ? geometry::kUnset : 0));
    } else if (entity.type == "LINE") {
      auto line = std::make_unique<geometry::CCADPolyline>();
      line->AddPoint(Point(entity));
      line->AddPoint(Point(entity, 1));
      element = std::move(line);
    } else if (entity.type == "LWPOLYLINE") {
      element = MakeLightPolyline(entity);
    } else if (entity.type == "POLYLINE") {
      element = MakePolyline(compound);
    } else if (entity.type == "CIRCLE") {
      RequireGroups(entity, {kRadius});
      element = std::make_unique<geometry::CCADCircle>(Point(entity), Real(entity, kRadius));
    } else if (entity.type == "ARC") {
      RequireGroups(entity, {kRadius, kStartAngle, kEndAngle});
      element = MakeArc(entity);
    } else if (entity.type == "TEXT" || entity.type == "ATTRIB") {
      element = MakeText(entity);
    } else if (entity.type == "MTEXT") {
      element = MakeParagraphText(entity);
    } else if (entity.type == "INSERT") {
      element = MakeInsert(compound, inherited, depth);
    } else if (entity.type == "DIMENSION") {
      element = MakeDimension(entity, inherited, depth);
    } else if (entity.type == "ELLIPSE") {
      RequireGroups(entity, {kX + 1, kRatio});
      element = MakeEllipse(entity);
    } else if (entity.type == "SPLINE") {
      element = MakeSpline(entity);
    } else if (entity.type == "SOLID" || entity.type == "TRACE" || entity.type == "3DFACE") {
      element = MakeFace(entity);
    } else if (entity.type == "LEADER") {
      element = MakeLeader(entity);
    } else if (entity.type == "HATCH") {
      element = MakeHatch(entity);
    }
    if (!element) return nullptr;
    if (IsInOwnPlane(compound)) {
      const EntityPlane plane = PlaneOf(entity);
      if (plane.GetFacing() == EntityPlane::Facing::Down) {
        // A plane facing down has its x axis running west: what it gives at x lies at -x. Its z runs down as well:
        // an elevation in it lies as far below the world's zero.
        element->ScaleAndRotate(CPoint2D(0, 0), -1, 1, 0);
        element->Move(0, 0, -2 * Real(entity, entity.type == "LWPOLYLINE" ? kElevation : kZ));
      } else if (plane.GetFacing() == EntityPlane::Facing::Tilted) {
        element = InWorld(*element, plane);
      }
    }

    QString layer = Text(entity, kLayer).trimmed();
    if (layer.isEmpty() || (depth > 0 && layer == kDefaultLayer)) layer = inherited.layer;
    element->SetLayerName(layer);
    if (element->GetType() != geometry::CAD_TYPE::CAD_BLOCK) {
      const ColorRef color = ColorOf(entity, layer, inherited);
      element->SetFgColor(color);
      element->SetBgColor(color);
    }
    return element;
  }

  /// Lines, points and polylines in space are given in the world's own axes.
  bool IsInOwnPlane(const Compound& compound) {
    const QString& type = compound.entity.type;
    if (type == "POLYLINE")
      return (Integer(compound.entity, kFlags) & (k3dPolyline | kPolygonMesh | kPolyfaceMesh)) == 0;
    // An insert faces its plane itself, as its attributes stand in planes of their own.
    return type == "LWPOLYLINE" || type == "CIRCLE" || type == "ARC" || type == "TEXT" || type == "ATTRIB" ||
           type == "SOLID" || type == "TRACE" || type == "HATCH";
  }

  ColorRef ColorOf(const Entity& entity, const QString& layer, const Inherited& inherited) {
    if (Find(entity, kTrueColor)) {
      const int rgb = Integer(entity, kTrueColor);
      return platform::MakeColor(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
    }
    const int index = Integer(entity, kColor, kDxfColorByLayer);
    if (index == kDxfColorByBlock) return inherited.color;
    if (index == kDxfColorByLayer) return DxfColorToRgb(m_layerColors.value(layer, kDxfColorBlack));
    return DxfColorToRgb(std::abs(index));
  }

  std::unique_ptr<CCADElement> MakeLightPolyline(const Entity& entity) {
    const double z = Real(entity, kElevation);
    auto polyline = std::make_unique<geometry::CCADPolyline>();
    std::vector<CPoint3D> points;
    std::vector<double> bulges;
    // Each vertex gives its x and then its y: one without the other lost it, and would be drawn at 0 there.
    bool awaitingY = false;
    for (const Group& group : entity.groups) {
      const auto number = [&] {
        const std::optional<double> value = platform::ReadWholeDouble(group.value);
        if (!value) m_damaged = true;
        return value.value_or(0);
      };
      if (group.code == kX) {
        if (awaitingY) m_damaged = true;
        awaitingY = true;
        points.emplace_back(number(), 0, z);
        bulges.push_back(0);
      } else if (group.code == kY) {
        if (!awaitingY) m_damaged = true;
        awaitingY = false;
        if (!points.empty()) points.back() = CPoint3D(points.back().x(), number(), z);
      } else if (group.code == kBulge && !bulges.empty()) {
        bulges.back() = number();
      }
    }
    if (awaitingY) m_damaged = true;
    // A polyline that holds fewer or more vertices than it says lost some of them, or took another's.
    if (Find(entity, kVertexCount) && std::cmp_not_equal(Integer(entity, kVertexCount), points.size())) {
      m_damaged = true;
    }
    if (Integer(entity, kFlags) & kClosed && points.size() > 1) points.push_back(points.front());
    polyline->m_Polyline.SetPoints(points, bulges);
    return polyline;
  }

  std::unique_ptr<CCADElement> MakePolyline(const Compound& compound) {
    const int flags = Integer(compound.entity, kFlags);
    if (flags & (kPolygonMesh | kPolyfaceMesh)) return MakeMesh(compound, flags);
    const bool is3d = flags & k3dPolyline;
    const double elevation = Real(compound.entity, kZ);
    std::vector<CPoint3D> points;
    std::vector<double> bulges;
    for (const Entity& vertex : compound.followers) {
      if (vertex.type != "VERTEX" || Integer(vertex, kFlags) & (kSplineFrame | kPolyfaceFace)) continue;
      const CPoint3D at = Point(vertex, 0, elevation);
      points.emplace_back(at.x(), at.y(), is3d ? at.z() : elevation);
      bulges.push_back(is3d ? 0 : Real(vertex, kBulge));
    }
    if (flags & kClosed && points.size() > 1) points.push_back(points.front());
    auto polyline = std::make_unique<geometry::CCADPolyline>();
    polyline->m_Polyline.SetPoints(points, bulges);
    return polyline;
  }

  /// A mesh in space, as a surface of triangles is given, is drawn by the edges of its faces. A polyface mesh's faces
  /// each name up to four of its vertices, from 1, a negative number starting an edge not to be seen; a polygon
  /// mesh's vertices lie on a grid of rows and columns, either of which may close. A face naming a vertex that the
  /// mesh lacks, or a grid of another size than its vertices, is damage.
  std::unique_ptr<CCADElement> MakeMesh(const Compound& compound, int flags) {
    std::vector<CPoint3D> vertices;
    std::vector<std::array<int, kFaceCorners>> faces;
    const bool isPolyface = flags & kPolyfaceMesh;
    for (const Entity& vertex : compound.followers) {
      if (vertex.type != "VERTEX") continue;
      const int vertexFlags = Integer(vertex, kFlags);
      if (isPolyface && (vertexFlags & kPolyfaceFace) && !(vertexFlags & kMeshVertex)) {
        faces.push_back({Integer(vertex, kFaceCorner), Integer(vertex, kFaceCorner + 1),
                         Integer(vertex, kFaceCorner + 2), Integer(vertex, kFaceCorner + 3)});
      } else {
        vertices.push_back(Point(vertex));
      }
    }
    auto mesh = std::make_unique<geometry::CCADBlock>(CPoint3D(0, 0, 0));
    const auto addLine = [&mesh](std::vector<CPoint3D> points) {
      if (points.size() < 2) return;
      auto line = std::make_unique<geometry::CCADPolyline>();
      line->m_Polyline.SetPoints(points);
      mesh->AddObject(std::move(line));
    };
    if (isPolyface) {
      // A polyface mesh counts its vertices and its faces as a polygon mesh counts its rows and columns: a mesh of
      // more or fewer than it says lost some of them, or took another's. A count of 0 is a writer's that counts none.
      const auto lostSome = [&](int code, std::size_t read) {
        const int count = Integer(compound.entity, code);
        return count != 0 && std::cmp_not_equal(count, read);
      };
      if (lostSome(kMeshRows, vertices.size()) || lostSome(kMeshColumns, faces.size())) {
        m_damaged = true;
        return nullptr;
      }
      for (const auto& face : faces) {
        std::vector<int> corners;
        for (const int corner : face) {
          if (corner == 0) break;
          if (std::abs(corner) > std::ssize(vertices)) {
            m_damaged = true;
            return nullptr;
          }
          corners.push_back(corner);
        }
        // Each visible edge, joined where they follow one another round the face, past its first corner too.
        std::vector<std::vector<CPoint3D>> runs{{}};
        for (std::size_t i = 0; i < corners.size(); ++i) {
          if (corners[i] < 0) {
            if (!runs.back().empty()) runs.emplace_back();
            continue;
          }
          if (runs.back().empty()) runs.back().push_back(vertices[corners[i] - 1]);
          runs.back().push_back(vertices[std::abs(corners[(i + 1) % corners.size()]) - 1]);
        }
        if (runs.size() > 1 && corners.front() > 0 && corners.back() > 0) {
          runs.back().insert(runs.back().end(), runs.front().begin() + 1, runs.front().end());
          runs.erase(runs.begin());
        }
        for (std::vector<CPoint3D>& run : runs) addLine(std::move(run));
      }
    } else {
      const int rows = Integer(compound.entity, kMeshRows);
      const int columns = Integer(compound.entity, kMeshColumns);
      if (rows < 1 || columns < 1 || std::cmp_not_equal(std::int64_t{rows} * columns, vertices.size())) {
        m_damaged = true;
        return nullptr;
      }
      const auto at = [&](int row, int column) { return vertices[static_cast<std::size_t>(row) * columns + column]; };
      for (int row = 0; row < rows; ++row) {
        std::vector<CPoint3D> line;
        for (int column = 0; column < columns; ++column) line.push_back(at(row, column));
        if (flags & kClosedInN) line.push_back(at(row, 0));
        addLine(std::move(line));
      }
      for (int column = 0; column < columns; ++column) {
        std::vector<CPoint3D> line;
        for (int row = 0; row < rows; ++row) line.push_back(at(row, column));
        if (flags & kClosedInM) line.push_back(at(0, column));
        addLine(std::move(line));
      }
    }
    return mesh->GetNumElements() > 0 ? std::move(mesh) : nullptr;
  }

  /// Drawn as two halves, since one bulge cannot hold a sweep near a whole turn.
  std::unique_ptr<CCADElement> MakeArc(const Entity& entity) {
    const CPoint3D centre = Point(entity);
    const double radius = Real(entity, kRadius);
    const double start = Real(entity, kStartAngle);
    double sweep = std::fmod(Real(entity, kEndAngle) - start, kFullCircle);
    if (sweep <= 0) sweep += kFullCircle;
    if (radius <= 0) return nullptr;

    auto arc = std::make_unique<geometry::CCADArc>();
    arc->SetRadiusPoint(centre);
    arc->SetRadius(radius);
    arc->SetStartAngle(start);
    arc->SetEndAngle(start + sweep);
    const double halfBulge = std::tan(sweep * std::numbers::pi / 180 / 8);
    for (const double degrees : {start, start + sweep / 2, start + sweep}) {
      const double angle = degrees * std::numbers::pi / 180;
      arc->AddPoint({centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle), centre.z()},
                    degrees == start + sweep ? 0 : halfBulge);
    }
    return arc;
  }

  /// A text stands on its baseline from its first point, unless it is justified: then its second point is where its
  /// justification puts it (centred, right or middle along its baseline; on it, or from the bottom, middle or top),
  /// or, aligned or fitted, its baseline runs from the first point to the second. Writers give the first point as
  /// the justified text's start, or as the second point itself.
  std::unique_ptr<CCADElement> MakeText(const Entity& entity) {
    const QString text = PlainText(Text(entity, kText));
    if (text.isEmpty()) return nullptr;
    const double height = Real(entity, kTextHeight, 1);
    double degrees = Real(entity, kStartAngle);
    const int horizontal = Integer(entity, kHorizontalJustification);
    const int vertical =
        Integer(entity, entity.type == "ATTRIB" ? kAttributeVerticalJustification : kVerticalJustification);
    if (!Find(entity, kX + 1) || (horizontal == kLeft && vertical == kOnBaseline) || horizontal > kFit) {
      return std::make_unique<geometry::CCADTextExt>(text, Point(entity), height, degrees);
    }
    const CPoint3D first = Point(entity);
    const CPoint3D second = Point(entity, 1);
    if (horizontal == kAligned || horizontal == kFit) {
      if (second.Plan() != first.Plan()) degrees = second.GetAzimuth(first) * 180 / std::numbers::pi;
      return std::make_unique<geometry::CCADTextExt>(text, first, height, degrees);
    }
    const double up = vertical == kTop ? height : vertical == kMiddle || horizontal == kMiddleOfText ? height / 2 : 0;
    const CPoint3D baseline = second.Traverse((degrees - 90) * std::numbers::pi / 180, up);
    auto element = std::make_unique<geometry::CCADTextExt>(text, baseline, height, degrees);
    element->SetHorizontalAlignment(horizontal == kLeft    ? Qt::AlignLeft
                                    : horizontal == kRight ? Qt::AlignRight
                                                           : Qt::AlignHCenter);
    return element;
  }

  /// A paragraph text on one line, its formatting dropped, at the height and in the direction that it gives, its
  /// first line standing where its attachment point puts it.
  std::unique_ptr<CCADElement> MakeParagraphText(const Entity& entity) {
    QString value;
    for (const Group& group : entity.groups) {
      if (group.code == kMoreText) value += group.value;
    }
    value += Text(entity, kText);
    const QString text = PlainParagraphText(value);
    if (text.isEmpty()) return nullptr;
    const double height = Real(entity, kTextHeight, 1);
    // The direction of its x axis, where it gives one, wins over its angle.
    double degrees = Real(entity, kStartAngle);
    if (Find(entity, kX + 1)) {
      const CPoint3D direction = Point(entity, 1);
      if (direction.x() != 0 || direction.y() != 0)
        degrees = std::atan2(direction.y(), direction.x()) * 180 / std::numbers::pi;
    }
    // Attachments 1 to 3 hang the text from the point, 4 to 6 centre it on it, 7 to 9 stand it on it; within each,
    // left, centre and right.
    const int attachment = std::clamp(Integer(entity, kAttachment, 1), 1, 9);
    const double below = attachment <= 3 ? height : attachment <= 6 ? height / 2 : 0;
    const CPoint3D at = Point(entity);
    const CPoint3D baseline = at.Traverse((degrees - 90) * std::numbers::pi / 180, below);
    auto element = std::make_unique<geometry::CCADTextExt>(text, baseline, height, degrees);
    constexpr std::array kSides{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    element->SetHorizontalAlignment(kSides[(attachment - 1) % 3]);
    return element;
  }

  /// A dimension is drawn by the block that its writer made of its lines, arrows and text.
  static Compound DimensionAsInsert(const Entity& dimension) {
    Entity insert{QStringLiteral("INSERT"), {}};
    for (const Group& group : dimension.groups) {
      if (group.code == kName || group.code == kLayer || group.code == kColor || group.code == kTrueColor ||
          (group.code >= kExtrusionX && group.code <= kExtrusionX + 20 && group.code % 10 == 0)) {
        insert.groups.push_back(group);
      }
    }
    return {std::move(insert), {}};
  }
  std::unique_ptr<CCADElement> MakeDimension(const Entity& entity, const Inherited& inherited, int depth) {
    // A writer may leave a dimension without its block, for a reader to draw: there is then nothing to draw here,
    // which is no damage.
    if (!m_blocks.contains(BlockKey(Text(entity, kName)))) return nullptr;
    return MakeInsert(DimensionAsInsert(entity), inherited, depth);
  }

  static SpacePoint Space(const CPoint3D& point) { return {point.x(), point.y(), point.z()}; }

  /// An ellipse is given in the world's axes, its plane facing the extrusion direction. An extrusion of no length
  /// faces up, as it does for every other entity.
  std::unique_ptr<CCADElement> MakeEllipse(const Entity& entity) {
    SpacePoint facing{Real(entity, kExtrusionX), Real(entity, kExtrusionX + 10), Real(entity, kExtrusionX + 20, 1)};
    if (!(std::hypot(facing.x, facing.y, facing.z) > 0)) facing = {0, 0, 1};
    const std::vector<CPoint3D> points =
        EllipsePoints(Space(Point(entity)), Space(Point(entity, 1)), facing, Real(entity, kRatio, 1),
                      Real(entity, kStartParameter), Real(entity, kEndParameter, 2 * std::numbers::pi));
    if (points.empty()) return nullptr;
    auto ellipse = std::make_unique<geometry::CCADPolyline>();
    ellipse->m_Polyline.SetPoints(points);
    return ellipse;
  }

  /// Every value of the code in the entity, in file order.
  std::vector<double> Reals(const Entity& entity, int code) {
    std::vector<double> values;
    for (const Group& group : entity.groups) {
      if (group.code != code) continue;
      const std::optional<double> value = platform::ReadWholeDouble(group.value);
      if (!value) m_damaged = true;
      values.push_back(value.value_or(0));
    }
    return values;
  }
  /// Every point that the entity gives at the code, with its second and third axes 10 and 20 above it, in file order.
  /// A point that gives its x without its y, or a y without its x, lost the other, which would be drawn at 0: damage.
  std::vector<SpacePoint> Points(const Entity& entity, int code) {
    std::vector<SpacePoint> points;
    bool awaitingY = false;
    for (const Group& group : entity.groups) {
      const int axis = group.code == code ? 0 : group.code == code + 10 ? 1 : group.code == code + 20 ? 2 : -1;
      if (axis < 0) continue;
      if ((axis == 0 && awaitingY) || (axis == 1 && !awaitingY)) m_damaged = true;
      if (axis < 2) awaitingY = axis == 0;
      if (axis > 0 && points.empty()) continue;
      const std::optional<double> value = platform::ReadWholeDouble(group.value);
      if (!value) m_damaged = true;
      if (axis == 0) points.emplace_back();
      SpacePoint& point = points.back();
      (axis == 0 ? point.x : axis == 1 ? point.y : point.z) = value.value_or(0);
    }
    if (awaitingY) m_damaged = true;
    return points;
  }

  /// A spline through its control points, or, where a writer gives only the points it passes through, the cubic
  /// through them that it stands for. One whose knots, weights and control points do not agree is damage.
  std::unique_ptr<CCADElement> MakeSpline(const Entity& entity) {
    const std::vector<SpacePoint> controls = Points(entity, kX);
    const std::vector<double> knots = Reals(entity, kKnot);
    const std::vector<SpacePoint> fits = Points(entity, kX + 1);
    // A spline of more or fewer knots or points than it counts lost some of them, or took another's; a count of 0
    // is a writer's that counts none.
    const auto lostSome = [&](int code, std::size_t read) {
      const int count = Integer(entity, code);
      return count != 0 && std::cmp_not_equal(count, read);
    };
    if (lostSome(kSplineKnotCount, knots.size()) || lostSome(kSplineControlCount, controls.size()) ||
        lostSome(kSplineFitCount, fits.size())) {
      m_damaged = true;
      return nullptr;
    }
    std::vector<CPoint3D> points;
    if (controls.empty()) {
      const auto first = [](const std::vector<SpacePoint>& given) {
        return given.empty() ? std::nullopt : std::optional(given.front());
      };
      points = Integer(entity, kFlags) & kClosedSpline
                   ? ClosedFitPointsCurve(fits)
                   : FitPointsCurve(fits, first(Points(entity, kX + 2)), first(Points(entity, kX + 3)));
    } else {
      std::vector<double> weights = Reals(entity, kWeight);
      const std::optional<std::vector<CPoint3D>> curve =
          SplinePoints(Integer(entity, kDegree, 3), controls, weights, knots);
      if (!curve) {
        m_damaged = true;
        return nullptr;
      }
      points = *curve;
    }
    if (points.size() < 2) return nullptr;
    auto spline = std::make_unique<geometry::CCADPolyline>();
    spline->m_Polyline.SetPoints(points);
    return spline;
  }

  /// The outline of a filled triangle or quadrilateral, or of a face in space. A solid and a trace give their last two
  /// corners crosswise; a triangle repeats its third.
  std::unique_ptr<CCADElement> MakeFace(const Entity& entity) {
    const bool crosswise = entity.type != "3DFACE";
    const double elevation = Real(entity, kZ);
    const auto corner = [&](int offset) {
      const CPoint3D at = Point(entity, offset, elevation);
      return crosswise ? CPoint3D(at.x(), at.y(), elevation) : at;
    };
    const CPoint3D third = corner(2);
    const CPoint3D fourth = Find(entity, kX + 3) ? corner(3) : third;
    std::vector<CPoint3D> points{corner(0), corner(1)};
    if (crosswise) {
      points.insert(points.end(), {fourth, third});
    } else {
      points.insert(points.end(), {third, fourth});
    }
    points.push_back(points.front());
    auto face = std::make_unique<geometry::CCADPolyline>();
    face->m_Polyline.SetPoints(points);
    return face;
  }

  /// A leader's line through its vertices, without its arrow.
  std::unique_ptr<CCADElement> MakeLeader(const Entity& entity) {
    std::vector<CPoint3D> points;
    for (const SpacePoint& vertex : Points(entity, kX)) points.emplace_back(vertex.x, vertex.y, vertex.z);
    // A leader of more or fewer vertices than it counts lost some of them, or took another's.
    if (Find(entity, kLeaderVertexCount) && std::cmp_not_equal(Integer(entity, kLeaderVertexCount), points.size())) {
      m_damaged = true;
      return nullptr;
    }
    if (points.size() < 2) return nullptr;
    auto leader = std::make_unique<geometry::CCADPolyline>();
    leader->m_Polyline.SetPoints(points);
    return leader;
  }

  /// A hatch is drawn by the outlines of its boundary paths, in its own plane: its fill and pattern are not drawn.
  std::unique_ptr<CCADElement> MakeHatch(const Entity& entity) {
    std::optional<std::vector<geometry::CPolyline>> outlines = HatchOutlines(entity.groups, Real(entity, kZ));
    if (!outlines) {
      m_damaged = true;
      return nullptr;
    }
    auto hatch = std::make_unique<geometry::CCADBlock>(CPoint3D(0, 0, 0));
    for (geometry::CPolyline& outline : *outlines) {
      auto line = std::make_unique<geometry::CCADPolyline>();
      line->m_Polyline = std::move(outline);
      hatch->AddObject(std::move(line));
    }
    return hatch->GetNumElements() > 0 ? std::move(hatch) : nullptr;
  }

  /// Seen from above: a tilted plane's arcs and circles are ellipses, drawn by their chords.
  static std::unique_ptr<CCADElement> InWorld(const CCADElement& element, const EntityPlane& plane) {
    std::unique_ptr<CCADElement> world = WithChords(element);
    MapPoints(*world, [&plane](const CPoint3D& point) { return plane.ToWorld(point); });
    return world;
  }

  /// A multiple insert places its block on a grid of columns along its own x axis and rows along its y axis.
  struct InsertGrid {
    int columns = 1;
    int rows = 1;
    double columnSpacing = 0;
    double rowSpacing = 0;
  };
  InsertGrid GridOf(const Entity& entity) {
    return {std::max(Integer(entity, kColumnCount, 1), 1), std::max(Integer(entity, kRowCount, 1), 1),
            Real(entity, kColumnSpacing), Real(entity, kRowSpacing)};
  }
  /// How many times the insert places its block.
  std::uint64_t CopiesOf(const Entity& entity) {
    const InsertGrid grid = GridOf(entity);
    return static_cast<std::uint64_t>(grid.columns) * static_cast<std::uint64_t>(grid.rows);
  }

  /// The block's entities scaled, turned and placed at the insertion point, once at each place of its grid, with the
  /// attributes that follow.
  std::unique_ptr<CCADElement> MakeInsert(const Compound& compound, const Inherited& outer, int depth) {
    if (depth >= kMostNestedInserts) return nullptr;
    const Entity& entity = compound.entity;
    const auto block = m_blocks.constFind(BlockKey(Text(entity, kName)));
    const EntityPlane plane = PlaneOf(entity);
    const bool facesDown = plane.GetFacing() == EntityPlane::Facing::Down;
    const bool tilted = plane.GetFacing() == EntityPlane::Facing::Tilted;
    const CPoint3D at = Point(entity);
    // In a tilted plane the insert is made in the plane, its elevation included, and then seen from above; in a plane
    // facing down its elevation lies as far below the world's zero.
    const CPoint3D placedAt(facesDown ? -at.x() : at.x(), at.y(), facesDown && !tilted ? -at.z() : at.z());
    auto placed = std::make_unique<geometry::CCADBlock>(placedAt);

    QString layer = Text(entity, kLayer).trimmed();
    if (layer.isEmpty() || (depth > 0 && layer == kDefaultLayer)) layer = outer.layer;
    const Inherited inherited{layer, ColorOf(entity, layer, outer),
                              outer.inPlan && !tilted && Find(entity, kZ) == nullptr};
    // A block that the file does not define leaves out what the drawing places there.
    if (block == m_blocks.cend()) m_damaged = true;
    if (block != m_blocks.cend()) {
      const double sx = Real(entity, kScaleX, 1);
      const double sy = Real(entity, kScaleX + 1, 1);
      const double turn = Real(entity, kStartAngle) * std::numbers::pi / 180;
      const InsertGrid grid = GridOf(entity);
      for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
          CPoint2D offset(column * grid.columnSpacing, row * grid.rowSpacing);
          offset.Rotate(CPoint2D(0, 0), turn);
          for (const Compound& inner : block->entities) {
            std::unique_ptr<CCADElement> element = MakeElement(inner, inherited, depth + 1);
            if (!element) continue;
            // The block's base point, its elevation too, is the point of the block that the insert places.
            element->Move(-block->base.x(), -block->base.y(), -block->base.z());
            ScaleAndTurn(element, sx, sy, turn);
            element->Move(offset.x(), offset.y(), 0);
            if (facesDown) element->ScaleAndRotate(CPoint2D(0, 0), -1, 1, 0);
            if (IsWithinReach(*element)) placed->AddObject(std::move(element));
          }
        }
      }
    }
    std::unique_ptr<CCADElement> insert = std::move(placed);
    if (tilted) insert = InWorld(*insert, plane);
    auto& withAttributes = dynamic_cast<geometry::CCADBlock&>(*insert);
    // Attributes stand where the file puts them.
    const CPoint3D base = tilted ? CPoint3D(0, 0, 0) : placedAt;
    for (const Entity& attribute : compound.followers) {
      std::unique_ptr<CCADElement> text = MakeElement({attribute, {}}, inherited, depth + 1);
      if (!text) continue;
      text->Move(-base.x(), -base.y(), -base.z());
      if (IsWithinReach(*text)) withAttributes.AddObject(std::move(text));
    }
    return withAttributes.GetNumElements() > 0 ? std::move(insert) : nullptr;
  }

  std::vector<Group> m_groups;
  std::size_t m_at = 0;
  bool m_damaged = false;
  bool m_sawEntities = false;
  QHash<QString, int> m_layerColors;
  QHash<QString, Block> m_blocks;
  /// By block name, depth and whether its curves are made as chords.
  QHash<QString, std::uint64_t> m_blockCounts;
  std::uint64_t m_insertedParts = 0;
};

}  // namespace

bool ReadDxfDrawing(const QByteArray& text, Drawing& drawing, VectorError& error) {
  error = VectorError::NotUnderstood;
  std::optional<std::vector<Group>> groups = ReadGroups(text);
  if (!groups) return false;
  Drawing read;
  if (!DxfParser(std::move(*groups)).Parse(read)) return false;
  drawing = std::move(read);
  error = VectorError::None;
  return true;
}

bool ReadDxfFile(const QString& path, Drawing& drawing, VectorError& error) {
  return ReadDrawingFile(path, ReadDxfDrawing, drawing, error);
}

}  // namespace basemaps
