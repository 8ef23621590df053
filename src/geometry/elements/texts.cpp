#include "geometry/elements/texts.h"

#include <cmath>
#include <mutex>
#include <numbers>

#include "framework/angles.h"
#include "geometry/angle_conversions.h"
#include "geometry/elements/drawing_tools.h"
#include "geometry/view_transformer.h"

namespace geometry {
namespace {

// In pixels.
constexpr int kSmallestLabel = 4;
constexpr int kLabelGap = 6;
constexpr int kLabelFrameMargin = 2;
constexpr int kCrossRadius = 2;
constexpr int kNoteCardRadius = 8;
constexpr double kLineGap = 2;
constexpr double kSmallestLine = 3;
constexpr double kLargestFont = 10'000;

constexpr double kFirstGuessPerCharacter = 60;
constexpr double kFirstGuessMargin = 5;
constexpr double kWidthAllowance = 1.2;
constexpr double kOnOutline = 1e-6;
constexpr double kPickOnOutline = -1e-9;

/// Guards the one thing that drawing changes: a scaled text's rectangle.
std::mutex refitMutex;

/// Columns by lines. Only lines that end in a line feed count, unless there is none.
QSize SizeInCharacters(const QString& text) {
  const auto lines = QStringView(text).first(text.lastIndexOf(u'\n') + 1).split(u'\n', Qt::SkipEmptyParts);
  if (lines.isEmpty()) return QSize(std::max<qsizetype>(text.size(), 1), 1);
  return QSize(std::ranges::max(lines, {}, &QStringView::size).size(), lines.size());
}

/// The first empty line is the last.
QStringList LinesOf(const QString& text) {
  const QStringList lines = text.split(u'\n');
  const qsizetype firstEmpty = lines.indexOf(u"");
  return firstEmpty < 0 ? lines : lines.first(firstEmpty + 1);
}

}  // namespace

void CCADText::Draw(const CGeomTransformer& view, QPainter& painter, bool selected) const {
  if (!view.IsInside(m_Point)) return;
  const QPoint anchor = view.WorldToDevice(m_Point);
  const QSize size = painter.fontMetrics().size(0, m_strText.trimmed());
  if (size.width() < kSmallestLabel || size.height() < kSmallestLabel) return;

  if (m_bMarker) {
    const int reach = selected ? kNoteCardRadius + 1 : kNoteCardRadius;
    painter.drawImage(anchor - QPoint(reach, reach), NoteIcon(selected));
    return;
  }

  const QRect box(anchor + QPoint(kLabelGap, -size.height() / 2), size);
  {
    const PenAndBrushKeeper keeper(painter);
    painter.setPen(OutlinePen(*this, 1));
    painter.setBrush(Qt::white);
    if (selected) painter.drawRect(box + (QMargins() + kLabelFrameMargin));
    painter.drawLine(anchor - QPoint(0, kCrossRadius), anchor + QPoint(0, kCrossRadius));
    painter.drawLine(anchor - QPoint(kCrossRadius, 0), anchor + QPoint(kCrossRadius, 0));
  }
  painter.drawText(box, Qt::TextDontClip, m_strText);
}

void CCADText::ScaleAndRotate(const CPoint2D& origin, double sx, double sy, double angle) {
  ScaleAndRotatePoint(m_Point, origin, sx, sy, angle);
  m_dHeight *= std::abs(Equalised(sx, sy).second);
}

CRect2D CCADText::GetExtents() const {
  const QSize size = SizeInCharacters(m_strText);
  return {m_Point.x(), m_Point.x() + size.width() * m_dHeight, m_Point.y(), m_Point.y() + size.height() * m_dHeight};
}

QFont StyledTextElement::GetLogFont() const {
  QFont font(GetFont(), -1, std::clamp<int>(m_dwWeight, QFont::Thin, QFont::Black), m_italic);
  font.setUnderline(m_underlined);
  font.setStrikeOut(m_struckOut);
  return font;
}

void StyledTextElement::SetLogFont(const QFont& font) {
  SetFont(font.family());
  m_dwWeight = font.weight();
  m_italic = font.italic();
  m_underlined = font.underline();
  m_struckOut = font.strikeOut();
}

double StyledTextElement::DistanceTo(const CPoint2D& point) const {
  const CRect2D box = GetExtents();
  const double outsideX = std::max(box.minX - point.x(), point.x() - box.maxX);
  const double outsideY = std::max(box.minY - point.y(), point.y() - box.maxY);
  if (!box.PtInRect(point)) return std::hypot(std::max(outsideX, 0.0), std::max(outsideY, 0.0));
  const double depth = -std::max(outsideX, outsideY);
  return depth < kOnOutline ? kPickOnOutline : -1 / depth;
}

QFont StyledTextElement::FontOfHeight(double pixels) const {
  QFont font = GetLogFont();
  font.setPixelSize(static_cast<int>(pixels));
  return font;
}

int StyledTextElement::LayoutFlags() const {
  return m_dwAlignment.toInt() | Qt::TextDontClip;
}

CCADTextExt::CCADTextExt(const QString& text, const CPoint3D& baselineStart, double height, double angle)
    : m_Point(baselineStart.Traverse(hrToRad(angle + 90), height)), m_dAngle(angle), m_dHeight(height) {
  SetText(text);
}

void CCADTextExt::Draw(const CGeomTransformer& view, QPainter& painter, bool) const {
  const double pixels = std::round(m_dHeight / view.GetPixelSize());
  const QString text = GetText();
  if (text.isEmpty() || !(pixels >= 1 && pixels <= kLargestFont)) return;
  // However it is turned and aligned, the text lies within its length of the anchor.
  if (!view.IsVisible(m_Point, (text.size() + 1) * m_dHeight)) return;

  // The direction is taken through the view, so that the text turns with a rotated base map.
  const CPoint2D anchor = view.WorldToDeviceExact(m_Point);
  const CPoint2D ahead = view.WorldToDeviceExact(m_Point.Traverse(hrToRad(m_dAngle), m_dHeight));
  painter.save();
  painter.setFont(FontOfHeight(pixels));
  painter.setPen(ToQColor(GetFgColor()));
  painter.translate(view.WorldToDevice(m_Point));
  painter.rotate(RadiansToDegrees(ahead.GetAzimuth(anchor)));
  painter.drawText(QRect(), LayoutFlags(), text);
  painter.restore();
}

// The baseline's start and direction go through the transformation as the drawing's lines do, and the top left corner
// follows from them: a scale of x and y unlike, or of opposite signs, turns the baseline. The letters keep their shape,
// at the height between the baseline and the top that the transformation gives.
void CCADTextExt::ScaleAndRotate(const CPoint2D& origin, double sx, double sy, double angle) {
  constexpr double kQuarterTurn = std::numbers::pi / 2;
  const double along = hrToRad(m_dAngle);
  CPoint3D start = m_Point.Traverse(along - kQuarterTurn, m_dHeight);
  start.ScaleAbout(origin, sx, sy);
  start.Rotate(origin, angle);
  const CPoint2D baseline(sx * std::cos(along), sy * std::sin(along));
  const double stretch = std::hypot(baseline.x(), baseline.y());
  if (stretch == 0) return;  // a scale of nothing leaves no baseline
  double direction = std::atan2(baseline.y(), baseline.x()) + angle;
  m_dHeight *= std::abs(sx * sy) / stretch;
  if (IsMirror(sx, sy)) {
    // A mirror writes the text backwards, which cannot be drawn. It is written forwards over the same place: from the
    // far end of its baseline and turned half a turn, it stands on the side that the mirrored text stands on. A text
    // centred on its point stays centred there, and one that ends at its point starts there.
    const Qt::Alignment side = GetAlignment() & Qt::AlignHorizontal_Mask;
    const double towardsTheFarEnd = side == Qt::AlignHCenter ? 0 : side == Qt::AlignRight ? -1 : 1;
    start = start.Traverse(direction, towardsTheFarEnd * SizeInCharacters(GetText()).width() * m_dHeight);
    direction += std::numbers::pi;
  }
  m_dAngle = RadiansToDegrees(std::remainder(direction, 2 * std::numbers::pi));
  m_Point = start.Traverse(direction + kQuarterTurn, m_dHeight);
}

void CCADTextExt::UnitConversion(double factor) {
  m_Point.Scale(factor, factor);
  m_dHeight *= factor;
}

CRect2D CCADTextExt::GetExtents() const {
  const double width = SizeInCharacters(GetText()).width() * m_dHeight;
  CRect2D extents;
  for (const CPoint2D& offset :
       {CPoint2D(0, 0), CPoint2D(width, 0), CPoint2D(0, m_dHeight), CPoint2D(width, m_dHeight)}) {
    CPoint2D corner = m_Point.Plan() + offset;
    corner.Rotate(m_Point, hrToRad(m_dAngle));
    extents.IncludePoint(corner);
  }
  return extents;
}

CCADTextScaled::CCADTextScaled(const QString& text, const CRect2D& rect) : m_rcText(rect) {
  SetText(text);
}

CCADTextScaled::CCADTextScaled(const QString& text, double left, double bottom, double height)
    : CCADTextScaled(
          text, {left, left + kFirstGuessMargin + kFirstGuessPerCharacter * text.size(), bottom, bottom + height}) {
  SetFont(GetFont());
}

void CCADTextScaled::Draw(const CGeomTransformer& view, QPainter& painter, bool) const {
  const QStringList lines = LinesOf(GetText());
  const double worldHeight = GetExtents().GetHeight();
  const double pixels = std::ceil((worldHeight / view.GetPixelSize() - (lines.size() - 1) * kLineGap) / lines.size());
  if (!(pixels >= kSmallestLine && pixels <= kLargestFont)) return;

  painter.save();
  painter.setFont(FontOfHeight(pixels));
  painter.setPen(ToQColor(GetFgColor()));
  const QFontMetrics metrics = painter.fontMetrics();
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
  const CRect2D rect = RefitWidth(widest * kWidthAllowance * (worldHeight / lines.size()) / metrics.height());

  if (view.IsVisible(rect)) {
    QRect box = view.WorldToDevice(rect).ToQRect();
    box.setHeight(static_cast<int>(pixels));
    for (const QString& line : lines) {
      painter.drawText(box, LayoutFlags(), line);
      box.translate(0, box.height());
    }
  }
  painter.restore();
}

void CCADTextScaled::ScaleAndRotate(const CPoint2D& origin, double sx, double sy, double) {
  const auto [scaleX, scaleY] = Equalised(sx, sy);
  ScaleAbout(origin, scaleX, scaleY);
}

void CCADTextScaled::UnitConversion(double factor) {
  ScaleAbout({0, 0}, factor, factor);
}

CRect2D CCADTextScaled::GetExtents() const {
  const std::scoped_lock lock(refitMutex);
  return m_rcText;
}

CRect2D CCADTextScaled::RefitWidth(double width) const {
  const std::scoped_lock lock(refitMutex);
  if (GetAlignment().testFlag(Qt::AlignHCenter)) m_rcText.minX = m_rcText.GetCenterPoint().x() - width / 2;
  if (GetAlignment().testFlag(Qt::AlignRight)) m_rcText.minX = m_rcText.maxX - width;
  m_rcText.maxX = m_rcText.minX + width;
  return m_rcText;
}

void CCADTextScaled::ScaleAbout(const CPoint2D& origin, double sx, double sy) {
  if (m_rcText.IsRectNull()) return;
  CPoint2D first = m_rcText.TopLeft();
  CPoint2D second = m_rcText.BottomRight();
  first.ScaleAbout(origin, sx, sy);
  second.ScaleAbout(origin, sx, sy);
  m_rcText.Set(first.x(), second.x(), first.y(), second.y());
}

}  // namespace geometry
