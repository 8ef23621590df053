/*
 * Supplies what all element kinds share: named attributes, scaling rules, the hit test for the
 * info tab and the picture tables. Attributes are stored as text, including numbers, which are
 * parsed again on reading, and an element's text and font are attributes under reserved names. The
 * icon table can change while the program runs and is guarded by a mutex; the hatch patterns and
 * point symbols are built once and then only read.
 */
#include "geometry/elements/element.h"

#include <mutex>
#include <utility>

#include "geometry/elements/drawing_tools.h"
#include "geometry/view_transformer.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

namespace geometry {
namespace {

constexpr char kTextAttribute[] = "TEXT";
constexpr char kFontAttribute[] = "FONTNAME";
constexpr char kDefaultFace[] = "Arial";

// The info tab, in pixels: it sits along the top of the element's frame or, on a narrow element, along its left side.
constexpr int kFrameMargin = 4;
constexpr int kSideThatHoldsATab = 32;
// Both tabs are measured from the frame's top left corner, with negative values outside the frame.
// The second is the first with its axes swapped.
constexpr CRect kTabAbove{4, -10, 20, -3};
constexpr CRect kTabBeside{-10, 4, -3, 20};

std::mutex iconTableMutex;
std::vector<QImage> iconTable;

// Takes no lock, so the caller must already hold iconTableMutex, and must keep it while using the
// entry.
bool HasIcon(int index) {
  return index >= 0 && index < std::ssize(iconTable);
}

}  // namespace

std::atomic<int> CCADElement::m_nScaleBy = 1;

QString CCADElement::GetName() const {
  switch (GetType()) {
    using enum CAD_TYPE;
    case CAD_CIRCLE:
      return "CIRCLE";
    case CAD_POLYLINE:
      return "POLYLINE";
    case CAD_TEXT:
      return "TEXT";
    case CAD_BLOCK:
      return "BLOCK";
    case CAD_POINT:
      return "POINT";
    case CAD_TEXTSCALED:
      return "TEXTSCALED";
    case CAD_MULTIPOINT:
      return "MULTIPOINT";
    case CAD_TEXTEXT:
      return "TEXTEXT";
    case CAD_PIXEL:
      return "PIXEL";
    case CAD_ARC:
      return "ARC";
    case CAD_PROGRESS:
      return "Progress";
  }
  return {};
}

bool CCADElement::HasFont() const {
  return m_Attributes.contains(kFontAttribute);
}

bool CCADElement::HasText() const {
  return m_Attributes.contains(kTextAttribute);
}

QString CCADElement::GetFont() const {
  // The default face is returned without being stored, so HasFont() stays false for such an
  // element.
  return m_Attributes.value(kFontAttribute, kDefaultFace);
}

QString CCADElement::GetText() const {
  return m_Attributes.value(kTextAttribute);
}

void CCADElement::SetFont(const QString& face) {
  SetAttribute(kFontAttribute, face);
}

void CCADElement::SetText(const QString& text) {
  SetAttribute(kTextAttribute, text);
}

void CCADElement::SetAttribute(const QString& name, int value) {
  SetAttribute(name, QString::number(value));
}

void CCADElement::SetAttribute(const QString& name, double value) {
  // Fixed notation keeps large coordinates intact, where QString::number would by default cut them
  // to six significant digits: 1234567.8 would become 1.23457e+06.
  SetAttribute(name, Format("%f", value));
}

std::optional<QString> CCADElement::GetAttribute(const QString& name) const {
  const auto attribute = m_Attributes.find(name);
  if (attribute == m_Attributes.end()) return std::nullopt;
  return *attribute;
}

std::optional<int> CCADElement::GetIntegerAttribute(const QString& name) const {
  // A missing attribute is read as empty text. A number outside the range of int gives no result
  // instead of a truncated one.
  const auto number = ReadLeadingInteger(m_Attributes.value(name));
  if (!number || !std::in_range<int>(number->value)) return std::nullopt;
  return static_cast<int>(number->value);
}

std::optional<double> CCADElement::GetDoubleAttribute(const QString& name) const {
  const auto number = ReadLeadingDouble(m_Attributes.value(name));
  if (!number) return std::nullopt;
  return number->value;
}

void CCADElement::CopyBase(const CCADElement& other, bool withAttributes) {
  // The assignment below replaces the attributes along with everything else, so the map that is to
  // survive is set aside first and put back afterwards. Naming the base operator leaves the
  // derived class's geometry untouched.
  auto attributes = withAttributes ? other.m_Attributes : m_Attributes;
  CCADElement::operator=(other);
  m_Attributes = std::move(attributes);
}

bool CCADElement::IsPointInInfoTab(const CGeomTransformer& view, QPoint pixel) const {
  const CRect2D extents = GetExtents();
  if (extents.IsRectNull()) return false;
  const CRect frame = view.WorldToDevice(extents).Inflated(kFrameMargin, kFrameMargin);
  const QPoint fromCorner = pixel - frame.TopLeft();
  // The width includes the margin. A frame at least 32 pixels wide has its tab above, a narrower
  // one more than 32 high has it at the side, and a frame small in both directions has none.
  if (frame.Width() >= kSideThatHoldsATab) return kTabAbove.Contains(fromCorner);
  return frame.Height() > kSideThatHoldsATab && kTabBeside.Contains(fromCorner);
}

int CCADElement::AddIconSymbol(const QImage& symbol) {
  const std::scoped_lock lock(iconTableMutex);
  iconTable.push_back(symbol);
  // Entries are never removed, so an index stays valid once it has been handed out.
  return static_cast<int>(iconTable.size()) - 1;
}

bool CCADElement::SetIconSymbol(int index, const QImage& symbol) {
  const std::scoped_lock lock(iconTableMutex);
  if (HasIcon(index)) iconTable[index] = symbol;
  // An index out of range changes nothing and gives false; the table grows only through
  // AddIconSymbol.
  return HasIcon(index);
}

QImage CCADElement::GetIconSymbol(int index) {
  const std::scoped_lock lock(iconTableMutex);
  // Returns a copy made under the lock. A reference could dangle once AddIconSymbol makes the
  // vector reallocate. QImage shares its pixels, so the copy is cheap.
  return HasIcon(index) ? iconTable[index] : QImage();
}

int CCADElement::GetNumIcons() {
  const std::scoped_lock lock(iconTableMutex);
  return static_cast<int>(iconTable.size());
}

const std::vector<QImage>& CCADElement::GetAvailableHatchPatterns() {
  static const std::vector<QImage> patterns = DrawHatchPatterns();
  return patterns;
}

const std::vector<QImage>& CCADElement::GetAvailablePointSymbols() {
  static const std::vector<QImage> symbols = DrawPointSymbols();
  return symbols;
}

std::pair<double, double> CCADElement::Equalised(double sx, double sy) const {
  const double larger = std::max(std::abs(sx), std::abs(sy));
  // The larger magnitude serves both axes, but each keeps its own sign: 2 and -3 become 3 and -3,
  // so the mirroring survives.
  return HasAspectRatio() ? std::pair(std::copysign(larger, sx), std::copysign(larger, sy)) : std::pair(sx, sy);
}

void CCADElement::ScaleAndRotatePoint(CPoint2D& point, const CPoint2D& origin, double sx, double sy,
                                      double angle) const {
  const auto [scaleX, scaleY] = Equalised(sx, sy);
  // Scaling comes first, along the unrotated axes. With free factors 2 and 1 and a quarter turn
  // about (0, 0), the point (1, 0) ends 2 away from the origin; rotating first would leave it 1
  // away.
  point.ScaleAbout(origin, scaleX, scaleY);
  point.Rotate(origin, angle);
}

}  // namespace geometry
