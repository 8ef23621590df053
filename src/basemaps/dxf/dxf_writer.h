#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "geometry/points.h"
#include "platform/color.h"
#include "platform/text/code_pages.h"

// Writes a text drawing exchange file, release 12: a header, the layer table, blocks with attribute definitions, and
// points, block inserts with their attributes and polylines. The drawing is gathered in memory and written beside the
// target, which it replaces only when it is complete, so a failed or abandoned export leaves the old file as it was.
// Numbers never follow the locale; an unset elevation is written as 0. Texts are in the code page that the header
// names, a character that it lacks as "\U+hhhh".
namespace basemaps {

class DxfText;

/// A layer of the drawing's table.
struct CDxfLayer {
  CDxfLayer(QString name, int colour) : m_name(std::move(name)), m_colour(colour) {}
  QString m_name;
  int m_colour;
};

/// A block definition: its base point and names; `attributesFollow` is the block's flag word.
struct CDxfBlock {
  CDxfBlock(const geometry::CPoint3D& base, QString name, QString name2, int attributesFollow)
      : m_base(base), m_name(std::move(name)), m_name2(std::move(name2)), m_attributesFollow(attributesFollow) {}
  geometry::CPoint3D m_base;
  QString m_name;
  QString m_name2;
  int m_attributesFollow;
};

/// An attribute definition of a block.
struct CDxfAttdef {
  CDxfAttdef(const geometry::CPoint3D& position, double height, QString tag, QString defaultValue, QString prompt)
      : m_position(position),
        m_height(height),
        m_tag(std::move(tag)),
        m_default(std::move(defaultValue)),
        m_prompt(std::move(prompt)) {}
  geometry::CPoint3D m_position;
  double m_height;
  QString m_tag;
  QString m_default;
  QString m_prompt;
};

/// What can be drawn: on a layer, "0" unless set, in a colour number, "by layer" unless set.
class CDxfEntity {
 public:
  static constexpr int kColorByLayer = 256;

  virtual ~CDxfEntity() = default;
  void SetLayer(const QString& name) { m_layer = name; }
  void SetColor(int index) { m_color = index; }
  [[nodiscard]] const QString& GetLayer() const { return m_layer; }
  /// The colour number, 1 to 255, nearest to a colour 0x00BBGGRR.
  [[nodiscard]] static int GetNearestColorIndex(platform::ColorRef color);

 protected:
  friend class CDxfFile;
  virtual void WriteTo(DxfText& text) const = 0;
  void WriteCommon(DxfText& text, const char* type) const;

 private:
  QString m_layer = QStringLiteral("0");
  int m_color = kColorByLayer;
};

class CDxfPoint : public CDxfEntity {
 public:
  CDxfPoint(double x, double y, double z) : m_position(x, y, z) {}

 protected:
  void WriteTo(DxfText& text) const override;

 private:
  geometry::CPoint3D m_position;
};

/// An insert of a block, which its attributes and the end of the insert follow when `attributesFollow` is set.
class CDxfInsert : public CDxfEntity {
 public:
  CDxfInsert(const geometry::CPoint3D& position, QString block, bool attributesFollow)
      : m_position(position), m_block(std::move(block)), m_attributesFollow(attributesFollow) {}

 protected:
  void WriteTo(DxfText& text) const override;

 private:
  geometry::CPoint3D m_position;
  QString m_block;
  bool m_attributesFollow;
};

class CDxfAttrib : public CDxfEntity {
 public:
  CDxfAttrib(const geometry::CPoint3D& position, double height, QString tag, QString value)
      : m_position(position), m_height(height), m_tag(std::move(tag)), m_value(std::move(value)) {}

 protected:
  void WriteTo(DxfText& text) const override;

 private:
  geometry::CPoint3D m_position;
  double m_height;
  QString m_tag;
  QString m_value;
};

/// A vertex of a polyline. The bulge, the tangent of a quarter of the arc's central angle, is positive for an arc
/// that turns counter-clockwise to the next vertex.
class CDxfVertex : public CDxfEntity {
 public:
  explicit CDxfVertex(const geometry::CPoint3D& position, double bulge = 0) : m_position(position), m_bulge(bulge) {}
  void SetBulge(double bulge) { m_bulge = bulge; }
  [[nodiscard]] const geometry::CPoint3D& GetPosition() const { return m_position; }
  [[nodiscard]] double GetBulge() const { return m_bulge; }

 protected:
  void WriteTo(DxfText& text) const override;

 private:
  geometry::CPoint3D m_position;
  double m_bulge;
};

/// A polyline of one elevation keeps its arcs. One whose elevations differ is written as a three-dimensional
/// polyline, which has no arcs, so its arcs become chords of at most kMostDegreesPerChord, rising evenly.
class CDxfPolyline : public CDxfEntity {
 public:
  static constexpr double kMostDegreesPerChord = 5;

  /// Takes the vertex over.
  void AddVertex(std::unique_ptr<CDxfVertex> vertex) { m_vertices.push_back(std::move(vertex)); }
  [[nodiscard]] int GetVertexCount() const { return static_cast<int>(m_vertices.size()); }

 protected:
  void WriteTo(DxfText& text) const override;

 private:
  [[nodiscard]] bool IsFlat() const;
  std::vector<std::unique_ptr<CDxfVertex>> m_vertices;
};

/// A drawing being written. Each writer answers whether it could be written where it stands; Close says whether the
/// file reached the disk. A file that is never closed is never written.
class CDxfFile {
 public:
  /// The only mode there is: a new text drawing.
  static constexpr int kModeWrite = 1;

  CDxfFile();
  ~CDxfFile();
  CDxfFile(const CDxfFile&) = delete;
  CDxfFile& operator=(const CDxfFile&) = delete;

  /// The Windows code page of the drawing's texts, which its header names; Western unless set before Open. Any other
  /// than one of a byte a letter, as UTF-8, writes Western.
  void SetCodePage(int codePage);
  /// False when the folder cannot take the file. `replace` must be set: an existing file is always replaced.
  [[nodiscard]] bool Open(const QString& path, int mode, bool replace);
  /// Writes the drawing in place of the file at the path; false, and the old file kept, when that fails or the
  /// drawing was not ended with WriteEndFile.
  [[nodiscard]] bool Close();
  /// Forgets the drawing without touching the file.
  void Abandon();

  [[nodiscard]] bool WriteHeader();
  [[nodiscard]] bool WriteBeginLayerSection();
  [[nodiscard]] bool WriteDefaultLayer();
  [[nodiscard]] bool WriteLayer(const CDxfLayer& layer);
  [[nodiscard]] bool WriteEndLayerSection();
  [[nodiscard]] bool WriteBeginBlocksSection();
  [[nodiscard]] bool WriteBeginBlock(const CDxfBlock& block);
  [[nodiscard]] bool WriteBlockEntity(const CDxfEntity& entity);
  [[nodiscard]] bool WriteBlockAttribDef(const CDxfAttdef& definition);
  [[nodiscard]] bool WriteEndBlock();
  [[nodiscard]] bool WriteEndBlocksSection();
  [[nodiscard]] bool WriteBeginEntities();
  [[nodiscard]] bool WriteEntity(const CDxfEntity& entity);
  [[nodiscard]] bool WriteInsertEntity(const CDxfInsert& insert);
  [[nodiscard]] bool WriteInsertAttrib(const CDxfAttrib& attribute);
  [[nodiscard]] bool WriteEndInsert(const QString& layer);
  [[nodiscard]] bool WriteEndEntities();
  [[nodiscard]] bool WriteEndFile();

  /// A layer name with what a layer name cannot hold replaced by "_".
  [[nodiscard]] static QString CleanLayerName(const QString& name);

 private:
  enum class Place {
    Closed,
    Start,
    Header,
    Layers,
    Tables,
    Blocks,
    Block,
    AfterBlocks,
    Entities,
    Insert,
    AfterEntities,
    End
  };
  /// Moves on when the drawing stands where the writer belongs.
  [[nodiscard]] bool Step(Place from, Place to);
  [[nodiscard]] bool At(Place place) const { return m_place == place; }

  QString m_path;
  int m_codePage = platform::kCodePageWestern;
  Place m_place = Place::Closed;
  std::unique_ptr<DxfText> m_text;
  std::unique_ptr<DxfText> m_layers;
  int m_layerCount = 0;
};

}  // namespace basemaps
