/*
 * Builds a release 12 drawing in memory as pairs of group code and value, and puts it on disk in
 * one step when it is closed. CDxfFile keeps its position in the file's fixed order of sections in
 * m_place: a write call out of turn returns false and adds nothing. The order is header, layers,
 * blocks, entities, end of file, and the sections are opened and ended even when they hold
 * nothing. Entities write themselves into the shared DxfText, which encodes their text in the
 * drawing's code page. Layers are gathered in a second DxfText until their number is known.
 */
#include "basemaps/dxf/dxf_writer.h"

#include <cmath>
#include <numbers>

#include <QDir>
#include <QFileInfo>

#include "basemaps/dxf/dxf_colors.h"
#include "basemaps/dxf/dxf_group_codes.h"
#include "platform/files/file.h"
#include "platform/files/paths.h"
#include "platform/text/code_pages.h"
#include "platform/unset.h"

namespace basemaps {

namespace {

constexpr char16_t kFirstNonAscii = 0x80;

/// The value in the drawing's code page, with each character that the code page lacks as "\U+hhhh", as readers of a
/// release 12 drawing take it: UTF-8 bytes there were read as letters of the code page, "Ü1" as "Ãœ1".
QByteArray EncodeValue(QStringView value, int codePage) {
  QByteArray bytes;
  for (qsizetype at = 0; at < value.size();) {
    // The two halves of a surrogate pair are tested together, since neither half is a character by
    // itself. A lone half goes through as one unit.
    const bool isPair = value[at].isHighSurrogate() && at + 1 < value.size() && value[at + 1].isLowSurrogate();
    const QStringView character = value.sliced(at, isPair ? 2 : 1);
    at += character.size();
    // ASCII has the same bytes in the code pages that SetCodePage lets through, so it needs no
    // conversion.
    if (character[0].unicode() < kFirstNonAscii) {
      bytes += static_cast<char>(character[0].unicode());
      continue;
    }
    // Encoding and decoding again shows whether the code page has the character: if it comes back
    // changed, the page lacks it and it is escaped instead.
    const QByteArray encoded = platform::EncodeText(character, codePage);
    if (platform::DecodeText(encoded, codePage) == character) {
      bytes += encoded;
      continue;
    }
    // One escape for each UTF-16 unit, padded to four digits: U+0141 gives "\U+0141", and U+1F600
    // gives "\U+D83D\U+DE00".
    for (const QChar unit : character) {
      bytes += "\\U+" + QByteArray::number(unit.unicode(), 16).toUpper().rightJustified(4, '0');
    }
  }
  return bytes;
}

}  // namespace

/// Group codes and values, a line each, in the file's text. Numbers are written the same in every locale.
class DxfText {
 public:
  explicit DxfText(int codePage) : m_codePage(codePage) {}

  void Group(int code, const QString& value) {
    QString line = value;
    // A line break left in a value would make its remainder read as the next group code and shift
    // every pair after it.
    line.replace(u'\r', u' ').replace(u'\n', u' ');  // a value is one line
    m_bytes += QByteArray::number(code) + "\r\n" + EncodeValue(line, m_codePage) + "\r\n";
  }
  void Group(int code, const char* value) { Group(code, QString::fromLatin1(value)); }
  void Integer(int code, int value) {
    m_bytes += QByteArray::number(code) + "\r\n" + QByteArray::number(value) + "\r\n";
  }
  void Real(int code, double value) {
    // Fifteen significant digits keep 0.1 as "0.1"; seventeen would give 0.10000000000000001.
    m_bytes += QByteArray::number(code) + "\r\n" + QByteArray::number(value, 'g', 15) + "\r\n";
  }
  /// A position without an elevation is written in plan alone, as a drawing gives a point that has no height.
  void Point(int code, const geometry::CPoint3D& at) {
    // The codes of y and z follow from that of x: a point at code 10 takes 10, 20 and 30.
    Real(code, at.x());
    Real(code + 10, at.y());
    if (platform::IsSet(at.z())) Real(code + 20, at.z());
  }
  // Copies bytes that are already encoded, so both texts must have been made with the same code
  // page.
  void Append(const DxfText& other) { m_bytes += other.m_bytes; }
  [[nodiscard]] const QByteArray& Bytes() const { return m_bytes; }

 private:
  int m_codePage;
  QByteArray m_bytes;
};

namespace {

constexpr int kPolyline3d = 8;
constexpr int kVertex3d = 32;
// In drawing units; elevations closer than this count as one.
constexpr double kSameElevation = 1e-9;

void Section(DxfText& text, const char* name) {
  text.Group(kEntityType, "SECTION");
  text.Group(kName, name);
}

void EndSection(DxfText& text) {
  text.Group(kEntityType, "ENDSEC");
}

// Writes only the head of a table, with the number of its entries. The caller adds the entries and
// the closing ENDTAB.
void Table(DxfText& text, const char* name, int count) {
  text.Group(kEntityType, "TABLE");
  text.Group(kName, name);
  text.Integer(kFlags, count);
}

}  // namespace

// Entities

int CDxfEntity::GetNearestColorIndex(platform::ColorRef color) {
  return NearestDxfColor(color);
}

void CDxfEntity::WriteCommon(DxfText& text, const char* type) const {
  text.Group(kEntityType, type);
  // Cleaned just as WriteLayer cleans the name in the layer table, so that the entity and its
  // table entry still match.
  text.Group(kLayer, CDxfFile::CleanLayerName(m_layer));
  if (m_color != kColorByLayer) text.Integer(kColor, m_color);
}

void CDxfPoint::WriteTo(DxfText& text) const {
  WriteCommon(text, "POINT");
  text.Point(kX, m_position);
}

void CDxfInsert::WriteTo(DxfText& text) const {
  // An insert with attributes goes through WriteInsertEntity, which lets WriteInsertAttrib follow
  // and WriteEndInsert close the sequence. The block's name is written unchanged, as
  // WriteBeginBlock writes it, so the two must be given alike.
  WriteCommon(text, "INSERT");
  if (m_attributesFollow) text.Integer(kAttributesFollow, 1);
  text.Group(kName, m_block);
  text.Point(kX, m_position);
}

void CDxfAttrib::WriteTo(DxfText& text) const {
  WriteCommon(text, "ATTRIB");
  text.Point(kX, m_position);
  text.Real(kTextHeight, m_height);
  text.Group(kText, m_value);
  text.Group(kName, m_tag);
  text.Integer(kFlags, 0);
}

// CDxfPolyline writes its vertices itself, so a change here does not reach them.
void CDxfVertex::WriteTo(DxfText& text) const {
  WriteCommon(text, "VERTEX");
  text.Point(kX, m_position);
  if (m_bulge != 0) text.Real(kBulge, m_bulge);
}

// Compares each vertex with the first, not with its neighbour, so that a slope of tiny steps does
// not pass as flat. An unset elevation counts as 0, and a polyline without vertices is flat.
bool CDxfPolyline::IsFlat() const {
  const auto elevation = [](const CDxfVertex& vertex) {
    return platform::IsSet(vertex.GetPosition().z()) ? vertex.GetPosition().z() : 0.0;
  };
  for (const auto& vertex : m_vertices) {
    if (std::abs(elevation(*vertex) - elevation(*m_vertices.front())) > kSameElevation) return false;
  }
  return true;
}

// A flat polyline keeps its bulges and takes the first vertex's elevation throughout. One whose
// elevation varies becomes a 3D polyline, whose vertices carry no bulge here, so its arcs are
// broken into chords.
void CDxfPolyline::WriteTo(DxfText& text) const {
  const bool flat = m_vertices.empty() || IsFlat();
  WriteCommon(text, "POLYLINE");
  // Announces that vertices follow, up to the SEQEND below.
  text.Integer(kAttributesFollow, 1);
  const double elevation = m_vertices.empty() ? 0 : m_vertices.front()->GetPosition().z();
  // The polyline's own point carries nothing but the elevation; x and y stay 0. An unset elevation
  // is left out by Point.
  text.Point(kX, {0, 0, flat ? elevation : 0});
  // Neither value has the bit for a closed polyline, so an outline closes only where its last
  // vertex repeats the first.
  text.Integer(kFlags, flat ? 0 : kPolyline3d);

  const auto vertex = [&](const geometry::CPoint3D& at, double bulge) {
    text.Group(kEntityType, "VERTEX");
    text.Group(kLayer, CDxfFile::CleanLayerName(GetLayer()));
    // A vertex of a 3D polyline has an elevation; where its point has none, the drawing's 0 stands for it.
    const double z = platform::IsSet(at.z()) ? at.z() : 0;
    text.Point(kX, geometry::CPoint3D(at.x(), at.y(), flat ? elevation : z));
    if (bulge != 0) text.Real(kBulge, bulge);
    if (!flat) text.Integer(kFlags, kVertex3d);
  };
  for (std::size_t i = 0; i < m_vertices.size(); ++i) {
    const geometry::CPoint3D& from = m_vertices[i]->GetPosition();
    const double bulge = m_vertices[i]->GetBulge();
    // The last vertex has no next one to bend towards, so in a 3D polyline its bulge is dropped.
    // Past this test the bulge is not 0, which the division by it below relies on.
    if (flat || bulge == 0 || i + 1 == m_vertices.size()) {
      vertex(from, flat ? bulge : 0);
      continue;
    }
    // The chords of the arc to the next vertex, its elevation rising evenly along them.
    const geometry::CPoint3D& to = m_vertices[i + 1]->GetPosition();
    // A bulge is the tangent of a quarter of the arc's angle, positive when counterclockwise: a
    // bulge of 1 gives pi, a half circle.
    const double angle = 4 * std::atan(bulge);
    // Rounded up so that no chord turns further than the limit, and at least 1 so that the start
    // vertex is written even for a very slight arc.
    const int chords =
        std::max(1, static_cast<int>(std::ceil(std::abs(angle) * 180 / std::numbers::pi / kMostDegreesPerChord)));
    const double chordX = to.x() - from.x();
    const double chordY = to.y() - from.y();
    // The centre's distance from the middle of the chord, as a signed part of the chord's length,
    // to the left when positive. From (0, 0) to (2, 0) with a bulge of 0.5 it is (2 - 0.5) / 4 =
    // 0.375, which puts the centre at (1, 0.75) and makes the radius 1.25.
    const double sagitta = (1 / bulge - bulge) / 4;
    const double centreX = (from.x() + to.x()) / 2 - chordY * sagitta;
    const double centreY = (from.y() + to.y()) / 2 + chordX * sagitta;
    const double startZ = platform::IsSet(from.z()) ? from.z() : 0;
    const double endZ = platform::IsSet(to.z()) ? to.z() : 0;
    // Stops before the arc's end, which the next round of the outer loop writes as its own start;
    // going on to it would double that vertex. With four chords from elevation 0 to 10, the
    // vertices lie at 0, 2.5, 5 and 7.5.
    for (int k = 0; k < chords; ++k) {
      const double turn = angle * k / chords;
      const double dx = from.x() - centreX;
      const double dy = from.y() - centreY;
      vertex({centreX + dx * std::cos(turn) - dy * std::sin(turn), centreY + dx * std::sin(turn) + dy * std::cos(turn),
              startZ + (endZ - startZ) * k / chords},
             0);
    }
  }
  text.Group(kEntityType, "SEQEND");
  text.Group(kLayer, CDxfFile::CleanLayerName(GetLayer()));
}

// The file

CDxfFile::CDxfFile() = default;
CDxfFile::~CDxfFile() = default;

// Replaces control characters and the listed signs by underscores, so "a/b" becomes "a_b"; an
// empty name becomes layer "0". Every layer name from a caller must pass through here, in the
// table and on entities alike, or the two would differ.
QString CDxfFile::CleanLayerName(const QString& name) {
  QString clean = name;
  for (QChar& c : clean) {
    if (c.category() == QChar::Other_Control || QStringView(u"<>/\\\":;?*|=`,").contains(c)) c = u'_';
  }
  return clean.isEmpty() ? QStringLiteral("0") : clean;
}

// Any page other than 874 and 1250 to 1258 falls back to the Western one. Call it before Open: the
// texts take the page when they are made, while the header names the page that is set when it is
// written.
void CDxfFile::SetCodePage(int codePage) {
  constexpr int kThai = 874;
  constexpr int kFirstWindows = 1250;
  constexpr int kLastWindows = 1258;
  const bool isOfOneByte = codePage == kThai || (codePage >= kFirstWindows && codePage <= kLastWindows);
  m_codePage = isOfOneByte ? codePage : platform::kCodePageWestern;
}

// Drops a drawing still in progress, even if the new one is then refused. It only checks the
// target and leaves the disk alone; `replace` must be true even where no file exists yet.
bool CDxfFile::Open(const QString& path, int mode, bool replace) {
  Abandon();
  const QFileInfo target(platform::ResolvePath(path));
  if (mode != kModeWrite || !replace || path.isEmpty() || target.isDir()) return false;
  const QFileInfo folder(target.absolutePath());
  if (!folder.isDir() || !folder.isWritable() || (target.exists() && !target.isWritable())) return false;
  m_path = target.absoluteFilePath();
  m_text = std::make_unique<DxfText>(m_codePage);
  m_place = Place::Start;
  return true;
}

// Writes the file only once WriteEndFile has succeeded. Otherwise it returns false and does not
// touch the target; in either case the drawing in memory is gone afterwards.
bool CDxfFile::Close() {
  const bool complete = At(Place::End);
  const bool written = complete && platform::ReplaceFile(m_path, m_text->Bytes());
  Abandon();
  return written;
}

void CDxfFile::Abandon() {
  m_text.reset();
  m_layers.reset();
  m_layerCount = 0;
  m_place = Place::Closed;
  m_path.clear();
}

// Moves on only from the expected place; a refused step leaves the place as it was, so the right
// call can still follow.
bool CDxfFile::Step(Place from, Place to) {
  if (!At(from)) return false;
  m_place = to;
  return true;
}

bool CDxfFile::WriteHeader() {
  if (!Step(Place::Start, Place::Header)) return false;
  Section(*m_text, "HEADER");
  m_text->Group(kVariable, "$ACADVER");
  m_text->Group(kText, "AC1009");
  m_text->Group(kVariable, "$DWGCODEPAGE");
  // Tells readers how to decode the bytes that EncodeValue wrote, as "ANSI_1252" for page 1252.
  m_text->Group(kHeaderName, QStringLiteral("ANSI_%1").arg(m_codePage));
  EndSection(*m_text);
  return true;
}

bool CDxfFile::WriteBeginLayerSection() {
  if (!Step(Place::Header, Place::Layers)) return false;
  // The head of the layer table states the number of layers and comes before them, so they are
  // collected apart until WriteEndLayerSection.
  m_layers = std::make_unique<DxfText>(m_codePage);
  m_layerCount = 0;
  return true;
}

// Not added by itself: block heads, attribute definitions and entities with an empty layer name
// refer to layer "0", so the caller should define it.
bool CDxfFile::WriteDefaultLayer() {
  return WriteLayer({QStringLiteral("0"), kDxfColorBlack});
}

// Names are not compared with earlier ones; a layer given twice makes two entries and counts
// twice.
bool CDxfFile::WriteLayer(const CDxfLayer& layer) {
  if (!At(Place::Layers)) return false;
  m_layers->Group(kEntityType, "LAYER");
  m_layers->Group(kName, CleanLayerName(layer.m_name));
  m_layers->Integer(kFlags, 0);
  m_layers->Integer(kColor, layer.m_colour);
  m_layers->Group(kLineType, "CONTINUOUS");
  ++m_layerCount;
  return true;
}

bool CDxfFile::WriteEndLayerSection() {
  if (!Step(Place::Layers, Place::Tables)) return false;
  DxfText& text = *m_text;
  Section(text, "TABLES");
  // The line type comes first because each layer entry refers to CONTINUOUS by name.
  Table(text, "LTYPE", 1);
  text.Group(kEntityType, "LTYPE");
  text.Group(kName, "CONTINUOUS");
  text.Integer(kFlags, 0);
  text.Group(kSecondName, "Solid line");
  text.Integer(72, 65);
  text.Integer(73, 0);
  text.Real(kTextHeight, 0);
  text.Group(kEntityType, "ENDTAB");
  Table(text, "LAYER", m_layerCount);
  text.Append(*m_layers);
  text.Group(kEntityType, "ENDTAB");
  Table(text, "STYLE", 1);
  text.Group(kEntityType, "STYLE");
  text.Group(kName, "STANDARD");
  text.Integer(kFlags, 0);
  text.Real(kTextHeight, 0);
  text.Real(41, 1);
  text.Real(50, 0);
  text.Integer(71, 0);
  text.Real(42, 2.5);
  text.Group(kSecondName, "txt");
  text.Group(4, "");
  text.Group(kEntityType, "ENDTAB");
  EndSection(text);
  m_layers.reset();
  return true;
}

bool CDxfFile::WriteBeginBlocksSection() {
  if (!Step(Place::Tables, Place::Blocks)) return false;
  Section(*m_text, "BLOCKS");
  return true;
}

// Blocks cannot nest: a second begin is refused until WriteEndBlock returns to the section, where
// another block may start.
bool CDxfFile::WriteBeginBlock(const CDxfBlock& block) {
  if (!Step(Place::Blocks, Place::Block)) return false;
  m_text->Group(kEntityType, "BLOCK");
  m_text->Group(kLayer, "0");
  m_text->Group(kName, block.m_name);
  m_text->Integer(kFlags, block.m_attributesFollow);
  m_text->Point(kX, block.m_base);
  m_text->Group(kSecondName, block.m_name2);
  return true;
}

bool CDxfFile::WriteBlockEntity(const CDxfEntity& entity) {
  if (!At(Place::Block)) return false;
  entity.WriteTo(*m_text);
  return true;
}

bool CDxfFile::WriteBlockAttribDef(const CDxfAttdef& definition) {
  if (!At(Place::Block)) return false;
  m_text->Group(kEntityType, "ATTDEF");
  m_text->Group(kLayer, "0");
  m_text->Point(kX, definition.m_position);
  m_text->Real(kTextHeight, definition.m_height);
  m_text->Group(kText, definition.m_default);
  m_text->Group(kSecondName, definition.m_prompt);
  // The tag is what links this definition to the attributes of an insert, which CDxfAttrib writes
  // under the same group.
  m_text->Group(kName, definition.m_tag);
  m_text->Integer(kFlags, 0);
  return true;
}

bool CDxfFile::WriteEndBlock() {
  if (!Step(Place::Block, Place::Blocks)) return false;
  m_text->Group(kEntityType, "ENDBLK");
  m_text->Group(kLayer, "0");
  return true;
}

bool CDxfFile::WriteEndBlocksSection() {
  if (!Step(Place::Blocks, Place::AfterBlocks)) return false;
  EndSection(*m_text);
  return true;
}

bool CDxfFile::WriteBeginEntities() {
  if (!Step(Place::AfterBlocks, Place::Entities)) return false;
  Section(*m_text, "ENTITIES");
  return true;
}

bool CDxfFile::WriteEntity(const CDxfEntity& entity) {
  if (!At(Place::Entities)) return false;
  entity.WriteTo(*m_text);
  return true;
}

// From here until WriteEndInsert only attributes are taken; WriteEntity and WriteEndEntities
// return false.
bool CDxfFile::WriteInsertEntity(const CDxfInsert& insert) {
  if (!Step(Place::Entities, Place::Insert)) return false;
  static_cast<const CDxfEntity&>(insert).WriteTo(*m_text);
  return true;
}

bool CDxfFile::WriteInsertAttrib(const CDxfAttrib& attribute) {
  if (!At(Place::Insert)) return false;
  static_cast<const CDxfEntity&>(attribute).WriteTo(*m_text);
  return true;
}

bool CDxfFile::WriteEndInsert(const QString& layer) {
  if (!Step(Place::Insert, Place::Entities)) return false;
  m_text->Group(kEntityType, "SEQEND");
  m_text->Group(kLayer, CleanLayerName(layer));
  return true;
}

bool CDxfFile::WriteEndEntities() {
  if (!Step(Place::Entities, Place::AfterEntities)) return false;
  EndSection(*m_text);
  return true;
}

// Reaches the one place from which Close writes the file.
bool CDxfFile::WriteEndFile() {
  if (!Step(Place::AfterEntities, Place::End)) return false;
  m_text->Group(kEntityType, "EOF");
  return true;
}

}  // namespace basemaps
