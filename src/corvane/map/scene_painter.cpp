/*
 * Paints the items of a scene layer in their stored order through a borrowed QPainter. Points and
 * locations get their label lines placed by LayoutLabels; with smart labels the box is then
 * recorded in m_labels and its frame filled before the text is drawn. Since m_labels carries the
 * boxes from item to item, what was painted earlier decides where later dots and labels may go. A
 * ResetLabels item empties that record and sets the label background for the items after it.
 */
#include "corvane/map/scene_painter.h"

#include <optional>

#include <QFontMetrics>
#include <QPainter>

#include "corvane/map/scene_builder.h"

namespace corvane {
namespace {

constexpr int kLabelGap = 8;    // between a point and its label
constexpr int kBoxPadding = 2;  // on either side of a label's text
constexpr int kDotHalf = 1;     // a point's dot is two pixels square
constexpr int kSideMarkAbove = 3;
constexpr int kSideMarkBelow = 4;

QColor Colour(ColorRef colour) {
  return platform::ToQColor(colour);
}

/// Where a label's lines go on one side of its point, with the box they take.
struct Side {
  std::vector<QPoint> places;
  QRegion box;
  bool left = false;
};

/// The colour with each of red, green and blue halved.
ColorRef Darker(ColorRef colour) {
  // The shift pushes the lowest bit of one channel into the top of the next, and the mask clears
  // it there: 0xFF8040 becomes 0x7FC020 and then 0x7F4020.
  return (colour >> 1) & 0x7F7F7F;
}

}  // namespace

// The painter and the scene are held by reference and must outlive this object; the metrics are
// measured once, from the scene's two label fonts.
ScenePainter::ScenePainter(QPainter& painter, const MapScene& scene)
    : m_painter(painter), m_scene(scene), m_labelMetrics(scene.labelFont), m_boldMetrics(scene.boldLabelFont) {}

const QFontMetrics& ScenePainter::MetricsOf(const QFont& font) const {
  // Fonts are told apart by address, so callers must pass the scene's own font object; a copy of
  // the bold font would get the plain metrics.
  return &font == &m_scene.boldLabelFont ? m_boldMetrics : m_labelMetrics;
}

void ScenePainter::DrawLines(const std::vector<QPoint>& places, const QStringList& lines, const QFont& font) {
  m_painter.setFont(font);
  const int ascent = MetricsOf(font).ascent();
  for (std::size_t line = 0; line < places.size(); ++line) {
    // The places are the top left corners of the lines, while drawText takes the baseline, hence
    // the added ascent. The pen is the caller's to set.
    m_painter.drawText(places[line] + QPoint(0, ascent), lines[static_cast<int>(line)]);
  }
}

bool ScenePainter::Paint(const SceneLayer& layer, const std::function<bool()>& keepGoing) {
  for (const scene::Item& item : layer.items) {
    // An empty function lets the whole layer through; after a stop, the items already painted stay
    // in the picture.
    if (keepGoing && !keepGoing()) return false;
    PaintItem(item);
  }
  return true;
}

void ScenePainter::PaintItem(const scene::Item& item) {
  if (const auto* stroke = std::get_if<scene::Stroke>(&item)) {
    m_painter.setPen(QPen(Colour(stroke->colour), stroke->width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    m_painter.drawPolyline(stroke->points);
  } else if (const auto* fill = std::get_if<scene::Fill>(&item)) {
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(Colour(fill->colour));
    m_painter.drawPolygon(fill->polygon);
    // The brush stays with the painter, so it is cleared here to keep later outlines from being
    // filled.
    m_painter.setBrush(Qt::NoBrush);
  } else if (const auto* ellipse = std::get_if<scene::Ellipse>(&item)) {
    m_painter.setPen(QPen(Colour(ellipse->colour), 1));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawEllipse(ellipse->rect);
  } else if (const auto* icon = std::get_if<scene::Icon>(&item)) {
    PaintIcon(icon->centre, icon->icon);
  } else if (const auto* point = std::get_if<scene::Point>(&item)) {
    PaintPoint(*point);
  } else if (const auto* location = std::get_if<scene::Location>(&item)) {
    PaintLocation(*location);
  } else if (const auto* reset = std::get_if<scene::ResetLabels>(&item)) {
    // Boxes of the previous group no longer block anything after this, and the new background
    // colour holds until the next reset.
    m_labels.Clear();
    m_labelBack = reset->labelBack;
  }
}

void ScenePainter::PaintIcon(QPoint centre, IconId icon) {
  const auto found = m_scene.icons.find(icon);
  if (found == m_scene.icons.end()) return;
  // The size is in logical pixels: an image 32 pixels wide with a device pixel ratio of 2 counts
  // as 16 wide and starts 8 left of the centre.
  const QSizeF size = found->second.deviceIndependentSize();
  m_painter.drawImage(QPointF(centre.x() - size.width() / 2.0, centre.y() - size.height() / 2.0), found->second);
}

void ScenePainter::FillDot(QPoint at, ColorRef colour) {
  // For a point at 10, 10 this covers pixels 9 and 10 in both directions.
  m_painter.fillRect(QRect(at - QPoint(kDotHalf, kDotHalf), QSize(2 * kDotHalf, 2 * kDotHalf)), Colour(colour));
}

void ScenePainter::PaintPoint(const scene::Point& point) {
  const QRect dot(point.at - QPoint(kDotHalf, kDotHalf), QSize(2 * kDotHalf, 2 * kDotHalf));
  if (m_scene.smartLabels) {
    // A dot that would land on an earlier label is left out so that it does not blot the text, yet
    // the point's own label is still tried below. Symbols are not drawn in this mode.
    if (!m_labels.Intersects(dot)) FillDot(point.at, point.colour);
  } else if (point.symbol.number != 0 && m_scene.icons.contains(point.symbol)) {
    PaintIcon(point.at, point.symbol);
  } else {
    FillDot(point.at, point.colour);
  }
  PaintLabels(point.at, point.labels, point.bold ? m_scene.boldLabelFont : m_scene.labelFont, point.colour);
}

void ScenePainter::PaintLocation(const scene::Location& location) {
  const bool plain = location.icon == kPlainLocationIcon;
  if (m_scene.smartLabels) {
    if (!plain && !m_labels.Intersects(QRect(location.at, QSize(1, 1)))) FillDot(location.at, map_colours::kBlack);
  } else {
    if (!plain) FillDot(location.at, map_colours::kBlack);
    if (location.icon.number != 0) PaintIcon(location.at, location.icon);
  }
  if (location.labels.isEmpty()) return;
  QRegion box;
  bool leftSide = false;
  const std::vector<QPoint> places = LayoutLabels(location.at, location.labels, m_scene.labelFont, box, leftSide);
  if (places.empty()) return;
  const QRect square(location.at - QPoint(1, 1), QSize(3, 3));
  // The 3 by 3 square centred on the pixel is painted only for a location whose label found a
  // place.
  if (!m_labels.Intersects(square)) m_painter.fillRect(square, Qt::black);
  if (m_scene.smartLabels) {
    // The frame fills the box with the background colour, so it has to come before DrawLines or it
    // would cover the text.
    m_labels.Add(box);
    PaintLabelFrame(box, leftSide, map_colours::kBlack);
  }
  m_painter.setPen(Qt::black);
  DrawLines(places, location.labels, m_scene.labelFont);
}

void ScenePainter::PaintLabels(QPoint at, const QStringList& lines, const QFont& font, ColorRef textColour) {
  if (lines.isEmpty()) return;
  QRegion box;
  bool leftSide = false;
  const std::vector<QPoint> places = LayoutLabels(at, lines, font, box, leftSide);
  if (places.empty()) return;
  if (m_scene.smartLabels) {
    m_labels.Add(box);
    PaintLabelFrame(box, leftSide, textColour);
  }
  m_painter.setPen(Colour(textColour));
  DrawLines(places, lines, font);
}

// Only proposes a layout; the caller records the box. When the result is empty, `box` and
// `leftSide` may hold leftovers of the last side tried, so check the result before using them.
std::vector<QPoint> ScenePainter::LayoutLabels(QPoint at, const QStringList& lines, const QFont& font, QRegion& box,
                                               bool& leftSide) {
  if (lines.isEmpty()) return {};
  const QFontMetrics& metrics = MetricsOf(font);
  const int lineHeight = metrics.height();
  // Every box of a side holds the strip next to the point, so a side whose strip is taken needs no measuring.
  const int height = static_cast<int>(lines.size()) * (lineHeight + 1);
  const auto stripTaken = [&](bool left) {
    const int x = left ? at.x() - kLabelGap - kBoxPadding : at.x() + kLabelGap - kBoxPadding;
    return m_scene.smartLabels && m_labels.Intersects(QRect(x, at.y() - height / 2, kBoxPadding + 1, height));
  };
  // A side whose box runs off the map is passed over while the other side holds the whole label, so that a point at
  // the edge of a small map keeps its label readable; where neither side fits, the first side free of labels is used.
  const QRect picture = m_scene.mapRect.isValid() ? m_scene.mapRect : QRect(QPoint(0, 0), m_scene.size);
  // With an empty picture there is no edge to run off, and any region passes.
  const auto onPicture = [&picture](const QRegion& region) {
    return picture.isEmpty() || picture.contains(region.boundingRect());
  };
  std::optional<Side> offPicture;
  for (const bool left : {false, true}) {
    leftSide = left;
    if (stripTaken(left)) continue;
    box = {};
    std::vector<QPoint> places;
    int total = 0;
    for (const QString& line : lines) {
      const int width = metrics.horizontalAdvance(line);
      QRect rect(at.x() + kLabelGap, at.y(), width, lineHeight);
      // With the point at x 100 and a text 40 wide, the rectangle moves from 108 to 52 and ends 8
      // pixels short of the point.
      if (left) rect.translate(-(2 * kLabelGap + width), 0);
      places.push_back(rect.topLeft() + QPoint(1, 0));
      rect.translate(0, total);
      rect.adjust(-kBoxPadding, 0, kBoxPadding + 1, 1);
      box += rect;
      total += rect.height();
    }
    for (std::size_t line = 0; line < places.size(); ++line) {
      places[line].ry() += -total / 2 + static_cast<int>(line) * lineHeight;
    }
    // Centres the rows on the point: two rows of 15 pixels give a total of 30, and the box runs
    // from 15 above to 15 below.
    box.translate(0, -total / 2);
    if (m_scene.smartLabels && m_labels.Intersects(box)) continue;
    if (onPicture(box)) return places;
    if (!offPicture) offPicture = Side{std::move(places), box, left};
  }
  if (!offPicture) return {};
  // The other side's pass may have overwritten both outputs, so the remembered side's values are
  // put back.
  box = offPicture->box;
  leftSide = offPicture->left;
  return std::move(offPicture->places);
}

void ScenePainter::PaintLabelFrame(const QRegion& box, bool leftSide, ColorRef textColour) {
  for (const QRect& rect : box) m_painter.fillRect(rect, Colour(m_labelBack));
  // The outline runs down the outer side of the lines, which may differ in width, and straight up the side that faces
  // the point.
  QPolygon outline;
  const auto rects = std::vector<QRect>(box.begin(), box.end());
  if (rects.empty()) return;
  // QRect::right() and bottom() name the last pixel inside; these name the one after it, so a
  // rectangle at 10 with width 5 gives 15, not 14.
  const auto right = [](const QRect& rect) { return rect.left() + rect.width(); };
  const auto bottom = [](const QRect& rect) { return rect.top() + rect.height(); };
  if (!leftSide) {
    outline << rects.front().topLeft();
    for (const QRect& rect : rects) outline << QPoint(right(rect), rect.top()) << QPoint(right(rect), bottom(rect));
    outline << QPoint(rects.back().left(), bottom(rects.back()));
  } else {
    outline << QPoint(right(rects.front()), rects.front().top()) << QPoint(right(rects.back()), bottom(rects.back()));
    // Rows left of the point share their right edge, so the outline goes down that edge first and
    // then climbs the uneven left ends from the last row to the first.
    for (auto rect = rects.rbegin(); rect != rects.rend(); ++rect) {
      outline << QPoint(rect->left(), bottom(*rect)) << rect->topLeft();
    }
  }
  m_painter.setPen(QPen(Colour(Darker(m_labelBack)), 1));
  m_painter.setBrush(Qt::NoBrush);
  m_painter.drawPolygon(outline);
  const QRect bounds = box.boundingRect();
  const int middle = bounds.top() + bounds.height() / 2;
  // The mark stands just outside the outline on the side facing the point, seven pixels tall: with
  // the middle at 50 it covers rows 47 to 53.
  const int x = leftSide ? right(bounds) + 1 : bounds.left() - 1;
  m_painter.fillRect(QRect(x, middle - kSideMarkAbove, 1, kSideMarkAbove + kSideMarkBelow), Colour(textColour));
}

}  // namespace corvane
