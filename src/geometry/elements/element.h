#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QMap>
#include <QStringList>

#include "geometry/polyline.h"
#include "platform/color.h"

class QPainter;

namespace geometry {

class CGeomTransformer;

enum class CAD_TYPE {
  CAD_CIRCLE = 0,
  CAD_POLYLINE = 2,
  CAD_TEXT = 3,
  CAD_BLOCK = 4,
  CAD_POINT = 5,
  CAD_TEXTSCALED = 6,
  CAD_MULTIPOINT = 10,
  CAD_TEXTEXT = 11,
  CAD_PIXEL = 12,
  CAD_ARC = 13,
  CAD_PROGRESS = 14,
};

enum class ElementFlag : std::uint32_t {
  NoMove = 0x01,
  NoResize = 0x02,
  NoDelete = 0x04,
  NoAttributeEdit = 0x08,
  FreeAspectRatio = 0x20,
  ScreenCoordinates = 0x40,
};

/// Something drawn on a vector base map. A plug-in makes the elements; the map measures, picks and draws them without
/// knowing their kinds. Once its extents have been asked for, several threads may draw an element at the same time.
class CCADElement {
 public:
  virtual ~CCADElement() = default;

  virtual std::unique_ptr<CCADElement> Copy() const = 0;
  virtual CAD_TYPE GetType() const = 0;
  QString GetName() const;

  /// Leaves the painter's pen, brush and font as it found them.
  virtual void Draw(const CGeomTransformer& view, QPainter& painter, bool selected) const = 0;

  virtual void Move(double dx, double dy, double dz) = 0;
  void Move(double dx, double dy) { Move(dx, dy, 0); }
  /// While the element keeps its aspect ratio, the larger factor serves for both.
  virtual void Resize(const CPoint2D& origin, double sx, double sy) { ScaleAndRotate(origin, sx, sy, 0); }
  virtual void ScaleAndRotate(const CPoint2D& origin, double sx, double sy, double angle) = 0;
  virtual void UnitConversion(double factor) = 0;

  /// Null for an element without geometry.
  virtual CRect2D GetExtents() const = 0;
  /// How good a pick the point is: smaller is better, and inside a circle or a text it is negative.
  virtual double DistanceTo(const CPoint2D& point) const = 0;
  /// In pixels.
  virtual double GetLineWidth() const { return 0; }
  virtual void SetLineWidth(double) {}
  virtual int GetNumPoints() const { return 1; }
  /// Null unless the element is made of vertices.
  virtual const CPolyline* GetPoints() const { return nullptr; }

  virtual bool HasFont() const;
  virtual bool HasText() const;
  virtual QString GetFont() const;
  virtual QString GetText() const;
  virtual void SetFont(const QString& face);
  virtual void SetText(const QString& text);

  void SetAttribute(const QString& name, const QString& value) { m_Attributes[name] = value; }
  void SetAttribute(const QString& name, int value);
  void SetAttribute(const QString& name, double value);
  std::optional<QString> GetAttribute(const QString& name) const;
  /// The number that the attribute starts with.
  std::optional<int> GetIntegerAttribute(const QString& name) const;
  std::optional<double> GetDoubleAttribute(const QString& name) const;
  int GetNumAttributes() const { return static_cast<int>(m_Attributes.size()); }
  QStringList GetAttributeNames() const { return m_Attributes.keys(); }
  /// The values, in the order of the names.
  QStringList GetAttributeList() const { return m_Attributes.values(); }

  /// Takes over the other's appearance, flags and layer.
  void CopyBase(const CCADElement& other, bool withAttributes);
  void CopyAttributes(const CCADElement& other) { m_Attributes = other.m_Attributes; }

  ColorRef GetFgColor() const { return m_crFgColor; }
  ColorRef GetBgColor() const { return m_crBgColor; }
  void SetFgColor(ColorRef color) { m_crFgColor = color; }
  void SetBgColor(ColorRef color) { m_crBgColor = color; }
  bool IsTransparent() const { return m_bTransparent; }
  void SetTransparent(bool transparent) { m_bTransparent = transparent; }
  bool IsVisible() const { return m_bVisible; }
  void SetVisible(bool visible) { m_bVisible = visible; }
  /// The fill pattern, negative for a solid fill; for a point, its symbol.
  int GetHatchIndex() const { return m_nHatchIndex; }
  void SetHatchIndex(int index) { m_nHatchIndex = index; }
  const QString& GetLayerName() const { return m_strLayerName; }
  void SetLayerName(const QString& name) { m_strLayerName = name; }

  void SetFlag(ElementFlag flag, bool on = true) { m_dwFlags.setFlag(flag, on); }
  bool CanMove() const { return !m_dwFlags.testFlag(ElementFlag::NoMove); }
  bool CanResize() const { return !m_dwFlags.testFlag(ElementFlag::NoResize); }
  bool CanDelete() const { return !m_dwFlags.testFlag(ElementFlag::NoDelete); }
  bool CanEditAttributes() const { return !m_dwFlags.testFlag(ElementFlag::NoAttributeEdit); }
  bool HasAspectRatio() const { return !m_dwFlags.testFlag(ElementFlag::FreeAspectRatio); }
  bool IsInScreenCoordSys() const { return m_dwFlags.testFlag(ElementFlag::ScreenCoordinates); }

  /// Whether the pixel hits the small tab at the element's top left corner.
  bool IsPointInInfoTab(const CGeomTransformer& view, QPoint pixel) const;

  // The table of symbols that points are drawn with. It is empty until the program fills it.
  static int AddIconSymbol(const QImage& symbol);
  static bool SetIconSymbol(int index, const QImage& symbol);
  /// Null for an index out of range.
  static QImage GetIconSymbol(int index);
  static int GetNumIcons();
  static bool IsValidSymbolIndex(int index) { return index >= 0 && index < GetNumIcons(); }

  static const std::vector<QImage>& GetAvailableHatchPatterns();
  static const std::vector<QImage>& GetAvailablePointSymbols();

  /// Multiplies every pen width.
  static std::atomic<int> m_nScaleBy;

 protected:
  CCADElement() = default;
  CCADElement(const CCADElement&) = default;
  CCADElement& operator=(const CCADElement&) = default;

  /// The factors that apply to this element, given its aspect-ratio flag. A negative factor mirrors, and keeps its
  /// sign when the two are made equal.
  std::pair<double, double> Equalised(double sx, double sy) const;
  /// Whether the factors mirror what they scale, which turns its arcs the other way.
  static bool IsMirror(double sx, double sy) { return (sx < 0) != (sy < 0); }
  /// Scales a point by those factors and then rotates it, both about the origin.
  void ScaleAndRotatePoint(CPoint2D& point, const CPoint2D& origin, double sx, double sy, double angle) const;

 private:
  int m_nHatchIndex = -1;
  ColorRef m_crFgColor = MakeColor(0, 0, 0);
  ColorRef m_crBgColor = MakeColor(255, 255, 255);
  QFlags<ElementFlag> m_dwFlags;
  bool m_bTransparent = true;
  bool m_bVisible = true;
  QMap<QString, QString> m_Attributes;
  QString m_strLayerName;
};

/// Gives the element class `Kind` its type code and its Copy().
template <typename Kind, CAD_TYPE Type, typename Base = CCADElement>
class ElementKind : public Base {
 public:
  using Base::Base;

  std::unique_ptr<CCADElement> Copy() const override { return std::make_unique<Kind>(static_cast<const Kind&>(*this)); }
  CAD_TYPE GetType() const override { return Type; }
};

}  // namespace geometry
