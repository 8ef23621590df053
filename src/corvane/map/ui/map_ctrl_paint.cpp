/*
 * Paints the map control from finished image layers and from marks drawn afresh at each paint.
 * paintEvent starts the passes that fill the layers, stacks the layers, and then adds the
 * selection, previews, frame, scales and texts on top; during a drag only the layers are shown,
 * shifted by the drag's offset. What is drawn later covers what came before, so the order of the
 * calls is part of the result. The layout helpers for the scale bar and the message lines serve
 * both the drawing and the methods that report how much height the overlays take, so a change to
 * one affects the other.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "corvane/core/job_context.h"
#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/map/map_view_state.h"
#include "corvane/map/scene_builder.h"
#include "corvane/map/scene_painter.h"
#include "corvane/map/segment_outline.h"
#include "corvane/map/ui/map_ctrl.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/screen_metrics.h"

namespace corvane {
namespace {

// The numeric value of the job's distance unit is the index here, so the order must follow that of
// the units. A value past the end gives an empty name.
constexpr std::array kDistanceUnitNames{TextId{5737}, TextId{5738}, TextId{5739}};

/// Laid over what lies below it, white at this opacity pales it.
constexpr int kWashAlpha = 76;
constexpr int kSelectionExtraWidth = 2;
constexpr QRgb kNorthArrowGround = qRgb(228, 228, 228);
constexpr QRgb kMessageGround = qRgb(192, 192, 192);
constexpr QRgb kScaleBarFill = qRgb(255, 128, 64);
constexpr int kOverlayInset = 4;
constexpr int kScaleBarHeight = 8;
/// The status lines stand this far above the map's bottom, and further above a scale bar.
constexpr int kMessageLift = 10;
constexpr int kAboveScaleBar = 16;
constexpr int kEndMarkRadius = 3;

QFont OverlayFont(framework::FontSize size) {
  // If the named font cannot be made, Qt's default font takes its place. Text has to be measured
  // in the same size it is drawn in, or its box will not fit.
  return framework::CreateFontByName("Tahoma", QFont::Normal, size).value_or(QFont());
}

/// Rounds a length down to a figure that reads well on a scale: whole thousands, hundreds, tens or units, or two
/// decimals below one.
std::pair<double, int> ScaleLength(double length) {
  const double magnitude = std::abs(length);
  // The first step that fits decides: 2750 becomes 2000, 347.8 becomes 300 and -47 becomes -40,
  // its sign kept.
  for (const double step : {1000.0, 100.0, 10.0, 1.0}) {
    if (magnitude >= step) return {std::copysign(std::trunc(magnitude / step) * step, length), 0};
  }
  // Below one the length is returned as it is and only the label is shortened: 0.237 keeps its
  // true bar length and is labelled with two decimals.
  return {length, 2};
}

QString UnitName() {
  const auto unit = static_cast<std::size_t>(GetJobUnits().distance);
  return unit < kDistanceUnitNames.size() ? framework::LoadResourceString(kDistanceUnitNames[unit]) : QString();
}

/// The plan's scale bar, a round length near a quarter of the view's width, and its label.
struct PlanScaleBar {
  QRect bar;
  QString text;
  QRect label;
};

/// The label stands on the bar's bottom line to its right; where it would run off the map's right edge there, as a
/// long length on a narrow map does, it stands just above the bar, from the bar's left.
PlanScaleBar LayOutScaleBar(const CViewTransform& view, const QRect& mapRect) {
  const double left = view.DeviceToWorld(0, 0).first;
  const double right = view.DeviceToWorld(mapRect.right() + 1, mapRect.bottom() + 1).first;
  // The rounding is done in the displayed unit, so that the label carries the round figure. With
  // metres displayed, a view 1300 wide gives a quarter of 325, which becomes 300; at 0.5 pixels
  // per metre the bar is 150 pixels wide.
  const auto [length, decimals] = ScaleLength(MetersToDisplayDistance((right - left) / 4.0));
  const double metres = DisplayDistanceToMeters(length);
  const int width = static_cast<int>(std::lround(metres * view.GetScaleX()));
  const int bottom = mapRect.top() + mapRect.height() - kOverlayInset;
  PlanScaleBar scale;
  scale.bar = QRect(mapRect.left() + kOverlayInset, bottom - kScaleBarHeight, width, kScaleBarHeight);
  scale.text = FormatDistanceDecimals(metres, decimals) + ' ' + UnitName();
  const QSize size = QFontMetrics(OverlayFont(framework::FontSize::Small)).size(Qt::TextSingleLine, scale.text);
  // QRect::bottom() is the last row inside, so adding 1 and taking off the label's height puts
  // both last rows on the same line.
  scale.label = QRect(QPoint(scale.bar.right() + kOverlayInset, scale.bar.bottom() + 1 - size.height()), size);
  if (scale.label.right() > mapRect.right() - kOverlayInset)
    scale.label.moveBottomLeft(QPoint(scale.bar.left(), scale.bar.top() - 1));
  return scale;
}

}  // namespace

void CMapCtrl::paintEvent(QPaintEvent* /*event*/) {
  // The map rectangle used below comes from the layout, so it has to be settled before anything is
  // drawn.
  if (!m_bLaidOut) UpdateLayout();
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // No new pass is started while the button is down; the layers already at hand are shown until it
  // is released.
  if (!m_bButtonDown) {
    StartBasemapPassIfDirty();
    StartRenderIfDirty();
  }
  // The clip leaves one pixel free along the edges for the border, which is drawn last with the
  // clip taken off.
  painter.setClipRect(m_mapRect.adjusted(1, 1, -1, -1));
  ComposeLayers(painter, m_bDragging ? m_dragOffset : QPoint());
  if (!m_bDragging) {
    if (m_bDrawPolylineEndMarks) {
      if (const CJobFileDoc* job = GetJob()) {
        for (const CRecord* record : job->GetRecordDatabase().Records(RecordKind::Polyline)) {
          // The cast gives null for a record that is not a CPolyRecord; of the others, those that
          // answer true to IsPolylineRecord get no marks here.
          const auto* polyline = dynamic_cast<const CPolyRecord*>(record);
          if (polyline && !polyline->IsPolylineRecord()) {
            DrawPolylineEndMarks(painter, *polyline, map_colours::kBlack, 1);
          }
        }
      }
    }
    DrawSelection(painter);
    DrawMap(painter);
  }
  painter.setClipping(false);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  // A one-pixel outline drawn by QPainter reaches one pixel beyond the rectangle's width and
  // height, so both are reduced by 1 to keep the border inside the map.
  painter.drawRect(m_mapRect.adjusted(0, 0, -1, -1));
}

// The place of the wash depends on the previews. Without any it lies between base map and records
// and pales only the base map; with some it lies above the records too, so that the preview stands
// out from both. A layer that is still null is skipped.
void CMapCtrl::ComposeLayers(QPainter& painter, QPoint offset) {
  if (ShowsBasemaps() && !m_basemapLayer.isNull()) painter.drawImage(offset, m_basemapLayer);
  // An alpha of 76 out of 255 is about 30 percent white: black below it comes out as a grey of
  // about 76.
  const auto wash = [&] { painter.fillRect(m_mapRect.translated(offset), QColor(255, 255, 255, kWashAlpha)); };
  if (!HasPreviewItems()) wash();
  if (!m_recordsLayer.isNull()) painter.drawImage(offset, m_recordsLayer);
  if (HasPreviewItems()) {
    wash();
    if (!m_previewLayer.isNull()) painter.drawImage(offset, m_previewLayer);
  }
}

void CMapCtrl::DrawIconAt(QPainter& painter, QPoint centre, IconId icon) {
  const QPixmap pixmap = framework::LoadSmallIcon(icon);
  // The size is taken in device-independent units, so the icon stays centred on dense screens: a
  // pixmap of 32 by 32 pixels at a ratio of 2 counts as 16 by 16 and is moved by 8.
  const QSizeF size = pixmap.deviceIndependentSize();
  painter.drawPixmap(QPointF(centre.x() - size.width() / 2.0, centre.y() - size.height() / 2.0), pixmap);
}

// Lines are painted first, then the snap marks and then the point icons, so a selected point stays
// visible where it lies on a selected line.
void CMapCtrl::DrawSelection(QPainter& painter) {
  SceneLayer marks;
  SceneBuilder builder(m_view, m_mapRect, m_options, {});
  for (CRecord* record : m_selection.GetRecords(RecordKind::Polyline)) {
    if (const auto* polyline = dynamic_cast<const CPolyRecord*>(record); polyline && IsRecordShown(*record)) {
      // A weight below 1 counts as 1, so the thinnest line is drawn 3 wide when selected, and one
      // of weight 4 is drawn 6 wide.
      builder.AddPolyline(marks, *polyline, map_colours::kBlue,
                          std::max(polyline->GetLineWeight(), 1) + kSelectionExtraWidth);
    }
  }
  MapScene scene;
  ScenePainter(painter, scene).Paint(marks, {});
  DrawSnapMarks(painter);
  for (CRecord* record : m_selection.GetRecords(RecordKind::Point)) {
    const auto* point = AsPoint(record);
    if (!point || !point->HasHorizontal()) continue;
    DrawIconAt(painter, m_view.WorldToDevice(point->GetEasting(), point->GetNorthing()), kSelectedPointIcon);
  }
}

void CMapCtrl::DrawPolylineEndMarks(QPainter& painter, const CPolyRecord& polyline, ColorRef colour, int width) {
  // The test for horizontal segments has to come first, as the first segment is used below without
  // a further check.
  if (!IsRecordShown(polyline) || polyline.HasNoHorizontalSegments()) return;
  painter.setPen(QPen(platform::ToQColor(colour), width));
  painter.setBrush(Qt::NoBrush);
  const auto mark = [&](const CLocation& vertex) {
    if (vertex.HasPosition())
      painter.drawEllipse(m_view.WorldToDevice(vertex.x, vertex.y), kEndMarkRadius, kEndMarkRadius);
  };
  // A line of one point has no vertex to mark: the layers show the point itself.
  if (polyline.GetFirstSegment()->GetKind() == SegmentKind::Point) return;
  // The start of the first segment and the end of each one together cover the vertices: three
  // segments give four marks. A vertex without a position is passed over.
  mark(polyline.GetFirstSegment()->GetStartLocation());
  for (const auto& segment : polyline.HorizontalSegments()) mark(segment->GetEndLocation());
}

void CMapCtrl::DrawMap(QPainter& painter) {
  DrawRememberedFrame(painter);
  const CJobFileDoc* job = GetJob();
  if (m_bProfileView) {
    // In a profile view without records the overlay objects and anchor texts are left out, and
    // only the common overlays are drawn.
    if (!job || job->GetRecordDatabase().GetRecordCount() == 0) {
      DrawOverlays(painter);
      return;
    }
    DrawProfileScale(painter);
  } else {
    for (const auto& set : m_previews.sets) {
      // Previews of polylines that belong to the job get no end marks here, because paintEvent
      // goes through the job's own records.
      const bool jobPolyline = job && job->GetRecordDatabase().ContainsRecord(set->m_pSet);
      if (m_bDrawPolylineEndMarks && !jobPolyline) {
        DrawPolylineEndMarks(painter, *set->m_pSet, set->m_crColour, set->m_nWidth);
      }
      const int highlighted = set->m_pSet->GetHighlightedSegment();
      // Without a segment at the highlighted index nothing more is drawn. Otherwise its outline is
      // laid over the preview, 3 pixels wide, the same width as a thin selected line.
      if (const CSegment* segment = set->m_pSet->GetHorizontalSegment(highlighted)) {
        SceneLayer outline;
        PolylineBatch batch;
        AddSegmentOutline(batch, *segment, m_view);
        batch.Flush();
        for (QPolygon& line : batch.Take()) {
          outline.items.emplace_back(scene::Stroke{std::move(line), map_colours::kBlue, 1 + kSelectionExtraWidth});
        }
        MapScene scene;
        ScenePainter(painter, scene).Paint(outline, {});
      }
    }
  }
  DrawOverlayObjects(painter);
  for (const CMapCtrlAnchorText& text : m_previews.anchorTexts) DrawAnchorText(painter, text);
  DrawOverlays(painter);
}

void CMapCtrl::DrawOverlayObjects(QPainter& painter) {
  SceneLayer lines;
  // The lines are painted in one go before the locations, so icons and labels lie on top of them.
  for (const auto& line : m_previews.overlayLines) {
    AddPreviewLineItems(lines, m_view, line->m_pSegment->GetStartLocation(), line->m_pSegment->GetEndLocation(),
                        line->m_crColour, line->m_nWidth, line->m_bArrow);
  }
  MapScene scene;
  ScenePainter(painter, scene).Paint(lines, {});

  const QFont font = OverlayFont(framework::FontSize::Small);
  painter.setFont(font);
  for (const auto& location : m_previews.overlayLocations) {
    if (!location->m_location.HasPosition()) continue;
    const QPoint at = m_view.WorldToDevice(location->m_location.x, location->m_location.y);
    if (location->m_icon != kPlainLocationIcon) painter.fillRect(QRect(at, QSize(1, 1)), Qt::black);
    // An icon number of 0 draws no picture.
    if (location->m_icon.number != 0) DrawIconAt(painter, at, location->m_icon);
    painter.setPen(Qt::black);
    constexpr int kLabelGap = 8;
    if (!location->m_strLabel1.isEmpty()) {
      // The oversized rectangles keep the labels from being cut and fix only the side they grow
      // from. For a location at (50, 200) the first label's rectangle ends at row 199, just above
      // it, and the second's starts at row 200; both begin at column 58.
      painter.drawText(QRect(at.x() + kLabelGap, at.y() - 1000, 10'000, 1000), Qt::AlignLeft | Qt::AlignBottom,
                       location->m_strLabel1);
    }
    if (!location->m_strLabel2.isEmpty()) {
      painter.drawText(QRect(at.x() + kLabelGap, at.y(), 10'000, 1000), Qt::AlignLeft | Qt::AlignTop,
                       location->m_strLabel2);
    }
  }
}

void CMapCtrl::DrawAnchorText(QPainter& painter, const CMapCtrlAnchorText& text) {
  if (text.m_text.isEmpty()) return;
  const QRect area = m_mapRect.adjusted(kOverlayInset, kOverlayInset, -kOverlayInset, -kOverlayInset);
  painter.setFont(OverlayFont(framework::FontSize::Small));
  // The text is measured at the origin with the wrapping width of the inset area, and the box is
  // then moved into place. The great height leaves the number of lines to the wrapping alone.
  const QRect measured = painter.boundingRect(QRect(0, 0, area.width(), 10'000), Qt::TextWordWrap, text.m_text);
  QRect placed(QPoint(), measured.size());
  // Left goes before right and top before bottom if both flags are set; with neither, the text is
  // centred in that direction. In an area from 4, 392 wide, a text 100 wide starts at 4 + 146 =
  // 150.
  if (text.m_flags & CMapCtrlAnchorText::kLeft) {
    placed.moveLeft(area.left());
  } else if (text.m_flags & CMapCtrlAnchorText::kRight) {
    placed.moveRight(area.right());
  } else {
    placed.moveLeft(area.left() + (area.width() - placed.width()) / 2);
  }
  if (text.m_flags & CMapCtrlAnchorText::kTop) {
    placed.moveTop(area.top());
  } else if (text.m_flags & CMapCtrlAnchorText::kBottom) {
    placed.moveBottom(area.bottom());
  } else {
    placed.moveTop(area.top() + (area.height() - placed.height()) / 2);
  }
  painter.fillRect(placed, Qt::white);
  painter.setPen(Qt::black);
  painter.drawText(placed, Qt::TextWordWrap, text.m_text);
}

void CMapCtrl::DrawRememberedFrame(QPainter& painter) {
  const MapViewState& state = GetMapViewState();
  if (!state.showRememberedFrame) return;
  const WorldWindow& frame = state.rememberedFrame;
  painter.setPen(QPen(platform::ToQColor(map_colours::kBlue), 1, Qt::DashLine));
  painter.setBrush(Qt::NoBrush);
  // The frame is stored in ground coordinates and converted at each paint, so it moves and grows
  // with the map. North-west is the upper left corner, as rows count downwards.
  painter.drawRect(QRect(m_view.WorldToDevice(frame.west, frame.north), m_view.WorldToDevice(frame.east, frame.south)));
}

void CMapCtrl::DrawProfileScale(QPainter& painter) {
  painter.setFont(OverlayFont(framework::FontSize::Small));
  const QFontMetrics metrics = painter.fontMetrics();
  constexpr int kBarWidth = 8;
  constexpr int kBarRaise = 13;
  const QPoint corner = m_mapRect.bottomLeft() + QPoint(kOverlayInset, -kBarRaise);
  int barTop = corner.y();
  if (m_bShowScaleBar) {
    // Works like the plan's scale bar, but upright and from a quarter of the visible height. With
    // metres displayed, a height of 60 gives 15, which becomes 10; at 6 pixels per metre the bar
    // is 60 pixels high.
    const double quarter = MetersToDisplayDistance(m_view.GetVisibleWindow().Height() / 4.0);
    const auto [length, decimals] = ScaleLength(quarter);
    // The absolute value keeps the height positive whatever the sign of the vertical scale.
    const int height = static_cast<int>(std::lround(std::abs(DisplayDistanceToMeters(length) * m_view.GetScaleY())));
    barTop = corner.y() - height;
    painter.fillRect(QRect(corner.x(), barTop, kBarWidth, height), QColor(kScaleBarFill));
    const QString label =
        FormatDistanceDecimals(DisplayDistanceToMeters(std::abs(length)), decimals) + ' ' + UnitName();
    const QRect text(QPoint(corner.x(), barTop - metrics.height()), metrics.size(0, label));
    painter.fillRect(text, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(text, label);
  }
  if (m_bShowExaggeration && m_dExaggeration > 1.0) {
    // The factor is cut to a whole number, not rounded: 2.8 is shown as x2.
    const int times = static_cast<int>(m_dExaggeration);
    painter.setPen(Qt::black);
    if (m_bShowScaleBar) {
      const QString text = QString("x%1").arg(times);
      // The text stands above the bar's own label, hence two line heights above the bar. Without a
      // bar it goes to the top left corner, where the ascent is added because drawText at a point
      // takes the baseline.
      painter.drawText(QPoint(corner.x(), barTop - 2 * metrics.height() - 1), text);
    } else {
      painter.drawText(QPoint(m_mapRect.left() + 2, 2 + metrics.ascent()), QString(" x%1").arg(times));
    }
  }
}

void CMapCtrl::DrawOverlays(QPainter& painter) {
  DrawNorthArrow(painter);
  DrawScaleBar(painter);
  DrawMessageLines(painter);
  DrawTitleLines(painter);
}

void CMapCtrl::DrawNorthArrow(QPainter& painter) {
  if (!m_bShowNorthArrow) return;
  constexpr QSize kBox{12, 34};
  const QPoint origin = m_mapRect.topLeft() + QPoint(5, 5);
  painter.fillRect(QRect(origin, kBox), QColor(kNorthArrowGround));
  painter.setPen(QPen(Qt::black, 2));
  const auto line = [&](std::initializer_list<QPoint> points) {
    QPolygon polygon;
    for (const QPoint point : points) polygon.append(origin + point);
    painter.drawPolyline(polygon);
  };
  const CJobFileDoc* job = GetJob();
  const GridOrientation grid = job ? job->GetGridOrientation() : GridOrientation{};
  // Both axes must be turned for the letter S; if only one is, or no job is open, N is drawn. The
  // coordinates are pixels from the box's upper left corner.
  if (grid.growsSouth && grid.growsWest) {
    line({{8, 2}, {7, 1}, {3, 1}, {2, 2}, {2, 4}, {3, 5}, {7, 5}, {8, 6}, {8, 8}, {7, 9}, {3, 9}, {2, 8}});
  } else {
    line({{2, 10}, {2, 2}, {8, 10}, {8, 1}});
  }
  // One stroke makes half an arrowhead and the shaft: up from (2, 20) to the tip at (8, 14), then
  // down to (8, 30).
  line({{2, 20}, {8, 14}, {8, 30}});
}

void CMapCtrl::DrawScaleBar(QPainter& painter) {
  if (!ShowsScaleBar()) return;
  const PlanScaleBar scale = LayOutScaleBar(m_view, m_mapRect);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::white);
  painter.drawRect(scale.bar);
  painter.setFont(OverlayFont(framework::FontSize::Small));
  painter.fillRect(scale.label, Qt::white);
  painter.drawText(scale.label, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, scale.text);
}

bool CMapCtrl::ShowsScaleBar() const {
  // Drawing and height calculation both ask here, so where no bar is drawn, as in a job without
  // records, no room is kept for one.
  const CJobFileDoc* job = GetJob();
  return m_bShowScaleBar && job && job->GetRecordDatabase().GetRecordCount() > 0;
}

int CMapCtrl::MessageLinesBottom() const {
  // On a map 300 high from row 0 the lines end at 290 without a bar and at 274 with one. A label
  // 14 high that had to move above the bar starts at row 274, and then they end at 273.
  const int bottom = m_mapRect.top() + m_mapRect.height() - kMessageLift;
  if (!ShowsScaleBar()) return bottom;
  // A scale label that stands above its bar keeps the lines above it too.
  return std::min(bottom - kAboveScaleBar, LayOutScaleBar(m_view, m_mapRect).label.top() - 1);
}

QRect CMapCtrl::MeasureOverlayLine(const QFontMetrics& metrics, const QString& line) const {
  // The width leaves the inset free on both sides. DrawMessageLines and BottomOverlayHeight both
  // measure through this, so the height reported is the height drawn.
  return metrics.boundingRect(QRect(0, 0, m_mapRect.width() - 2 * kOverlayInset, 10'000), Qt::TextWordWrap, line);
}

int CMapCtrl::TopOverlayHeight() const {
  const QFontMetrics metrics(OverlayFont(framework::FontSize::Standard));
  // The 1 stands for the pixel that DrawTitleLines leaves free below the map's upper edge.
  int height = 1;
  for (const QString& line : m_titleLines) height += MeasureOverlayLine(metrics, line).height();
  return height;
}

int CMapCtrl::BottomOverlayHeight() const {
  int height = 0;
  if (ShowsScaleBar()) {
    const PlanScaleBar scale = LayOutScaleBar(m_view, m_mapRect);
    // The label may be taller than the bar or stand above it, so the higher top counts: with the
    // bar at 288 and the label at 282 on a map 300 high, the height is 18.
    height = m_mapRect.top() + m_mapRect.height() - std::min(scale.bar.top(), scale.label.top());
  }
  if (m_messageLines.isEmpty()) return height;
  const QFontMetrics metrics(OverlayFont(framework::FontSize::Standard));
  int top = MessageLinesBottom();
  for (const QString& line : m_messageLines) top -= MeasureOverlayLine(metrics, line).height();
  // The stack of lines is built as DrawMessageLines places it. Two lines of 15 ending at 274 reach
  // up to 244, which gives 56 on a map 300 high and outweighs the 18 of the scale.
  return std::max(height, m_mapRect.top() + m_mapRect.height() - top);
}

void CMapCtrl::DrawMessageLines(QPainter& painter) {
  if (m_messageLines.isEmpty()) return;
  painter.setFont(OverlayFont(framework::FontSize::Standard));
  const QFontMetrics metrics = painter.fontMetrics();
  int bottom = MessageLinesBottom();
  for (auto line = m_messageLines.crbegin(); line != m_messageLines.crend(); ++line) {
    const QRect measured = MeasureOverlayLine(metrics, *line);
    const QRect place(m_mapRect.left() + kOverlayInset, bottom - measured.height(), measured.width(),
                      measured.height());
    painter.fillRect(place, QColor(kMessageGround));
    painter.setPen(Qt::black);
    painter.drawText(place, Qt::TextWordWrap, *line);
    bottom = place.top();
  }
}

void CMapCtrl::DrawTitleLines(QPainter& painter) {
  if (m_titleLines.isEmpty()) return;
  painter.setFont(OverlayFont(framework::FontSize::Standard));
  int y = m_mapRect.top() + 1;
  for (const QString& line : m_titleLines) {
    // The titles run downwards from the top edge, centred, and each one moves the next down by its
    // wrapped height.
    const QRect measured = painter.boundingRect(QRect(0, 0, m_mapRect.width(), 10'000), Qt::TextWordWrap, line);
    const QRect place(m_mapRect.left() + (m_mapRect.width() - measured.width()) / 2, y, measured.width(),
                      measured.height());
    painter.fillRect(place, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(place, Qt::TextWordWrap, line);
    y += measured.height();
  }
}

}  // namespace corvane
