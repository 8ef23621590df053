/*
 * Turns tool bar clicks and mouse drags into a new picture of the surface, by way of two pieces of
 * state. Rotation, tilt and vertical scale sit in the network's settings; changing them calls for
 * Reproject and then a repaint, because the projected vertices are out of date. The world window
 * sits in m_view; changing it goes through ShowWindow, which leaves the vertices as they are.
 * Layout fixes the draw rectangle both depend on, so Reproject and paintEvent run it first while
 * that is empty. Painting fills m_imageCopy and copies it to the screen, and a pan slides that
 * copy about until the button is released.
 */
#include "corvane/surfaces/ui/surface_view_ctrl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

#include "corvane/surfaces/surface_network.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/screen_metrics.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr double kPi = std::numbers::pi;

constexpr ControlId kZoomExtents{32796};
constexpr ControlId kZoomIn{32799};
constexpr ControlId kZoomOut{32800};
constexpr ControlId kZoomWindow{32797};
constexpr ControlId kRotateMode{32941};
constexpr ControlId kPanMode{32942};
constexpr ControlId kExaggerationUp{32939};
constexpr ControlId kExaggerationDown{32940};
constexpr ControlId kResetView{32803};

struct ToolButton {
  IconId icon;
  ControlId command;
  TextId tip;
};
constexpr std::array kToolButtons{
    ToolButton{IconId{185}, kZoomExtents, TextId{5600}},    ToolButton{IconId{1761}, kZoomIn, TextId{5598}},
    ToolButton{IconId{1762}, kZoomOut, TextId{5599}},       ToolButton{IconId{1763}, kZoomWindow, TextId{5601}},
    ToolButton{IconId{232}, kRotateMode, TextId{2485}},     ToolButton{IconId{281}, kPanMode, TextId{1371}},
    ToolButton{IconId{196}, kExaggerationUp, TextId{5606}}, ToolButton{IconId{197}, kExaggerationDown, TextId{5607}},
    ToolButton{IconId{21410}, kResetView, TextId{4017}},
};

/// A zoom step moves each side of the window by this share of its width and height.
constexpr double kZoomShare = 1.0 / 8;
/// Where the glyph and the exaggeration stand, from the draw rectangle's corners.
constexpr QPoint kGlyphOffset{12, 36};
constexpr int kTextFromBottom = 25;
constexpr int kTextFromToolBar = 2;
/// Pixels a glyph unit.
constexpr double kGlyphScale = 3.0;

// A corner in glyph units: x and y lie in the ground plane and z stands up from it. The shapes are
// turned with the surface, so they need all three.
struct GlyphPoint {
  double x;
  double y;
  double z;
};
// A pentagon standing upright in the plane y = -2, with its peak at z = 4.
constexpr std::array kUprightMarker{GlyphPoint{-2, -2, 0}, GlyphPoint{2, -2, 0}, GlyphPoint{2, -2, 2},
                                    GlyphPoint{0, -2, 4}, GlyphPoint{-2, -2, 2}};
// A flat L in the plane z = 0, with one arrow head at x = 10 and the other at y = 10.
constexpr std::array kAxesArrow{GlyphPoint{-2, -2, 0}, GlyphPoint{8, -2, 0}, GlyphPoint{10, 0, 0},
                                GlyphPoint{8, 2, 0},   GlyphPoint{2, 2, 0},  GlyphPoint{2, 8, 0},
                                GlyphPoint{0, 10, 0},  GlyphPoint{-2, 8, 0}};
constexpr std::array kLetterN{GlyphPoint{-1, 4, 0}, GlyphPoint{-1, 7, 0}, GlyphPoint{1, 4, 0}, GlyphPoint{1, 7, 0}};
// Drawn as one polyline, so the stroke runs out along the middle bar to x = 7 and back to x = 5
// before it goes on down.
constexpr std::array kLetterE{GlyphPoint{7, 1, 0}, GlyphPoint{5, 1, 0},  GlyphPoint{5, 0, 0}, GlyphPoint{7, 0, 0},
                              GlyphPoint{5, 0, 0}, GlyphPoint{5, -1, 0}, GlyphPoint{7, -1, 0}};

// Makes one correction of a full turn, which is enough for angles up to three half turns either
// way: 3.5 becomes about -2.78. Exactly plus or minus a half turn stays as it is.
double IntoHalfTurn(double angle) {
  if (angle > kPi) return angle - 2 * kPi;
  if (angle < -kPi) return angle + 2 * kPi;
  return angle;
}

/// Which sides of the device rectangle a pixel lies beyond.
int OutsideCode(QPoint pixel, const QRect& device) {
  // One bit a side, so a pixel left of and above the rectangle gets 1 + 4 = 5, and one inside gets
  // 0. Codes can be combined with AND to find a side that several pixels share.
  return (pixel.x() < device.left() ? 1 : 0) | (pixel.x() > device.right() ? 2 : 0) |
         (pixel.y() < device.top() ? 4 : 0) | (pixel.y() > device.bottom() ? 8 : 0);
}

}  // namespace

CVisualCtrl::CVisualCtrl() : CVisualCtrl(nullptr) {}

// Only a network made here is switched to shaded; a borrowed one keeps its settings, and
// m_ownsNetwork stays false so that the destructor leaves it alone.
CVisualCtrl::CVisualCtrl(CCorvaneTin* network) : Window(this) {
  if (network == nullptr) {
    m_network = new CCorvaneTin;
    m_ownsNetwork = true;
    SurfaceViewSettings settings = m_network->GetViewSettings();
    settings.shaded = true;
    m_network->SetViewSettings(settings);
  } else {
    m_network = network;
  }
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setMinimumSize(160, 160);
  // The bar is a member as well as a child. Members are destroyed before the QWidget base, and the
  // bar leaves the list of children then, so the base does not try to delete it.
  m_toolBar.setParent(this);
  CreateToolbarButtons();
  OnClick(kZoomExtents, [this] { OnZoomExtents(); });
  OnClick(kZoomIn, [this] { OnZoomIn(); });
  OnClick(kZoomOut, [this] { OnZoomOut(); });
  OnClick(kZoomWindow, [this] { OnZoomWindow(); });
  OnClick(kRotateMode, [this] { OnDragMode(false); });
  OnClick(kPanMode, [this] { OnDragMode(true); });
  OnClick(kExaggerationUp, [this] { OnExaggerationUp(); });
  OnClick(kExaggerationDown, [this] { OnExaggerationDown(); });
  OnClick(kResetView, [this] { OnResetView(); });
}

CVisualCtrl::~CVisualCtrl() {
  SetNetwork(nullptr, false);
}

void CVisualCtrl::CreateToolbarButtons() {
  for (const ToolButton& button : kToolButtons) {
    m_toolBar.AddButton(button.icon, button.command, framework::LoadResourceString(button.tip), this);
  }
  m_toolBar.SetButtonCheck(kZoomWindow, false);
  m_toolBar.SetButtonCheck(kRotateMode, !m_panMode);
  m_toolBar.SetButtonCheck(kPanMode, m_panMode);
}

// Releases the old network only if it was owned and is not the one handed in, so passing the same
// pointer again can change the ownership alone. The view is taken from the new network, but
// nothing is projected or repainted here.
void CVisualCtrl::SetNetwork(CCorvaneTin* network, bool owns) {
  if (m_ownsNetwork && m_network != network && m_network != nullptr) {
    m_network->Clear();
    delete m_network;
  }
  m_network = network;
  m_ownsNetwork = owns;
  if (m_network != nullptr) m_view = m_network->GetViewTransform();
}

// With fit the network chooses the window, and m_view has to take it over or drawing would go on
// with the old one. Without fit the window stays, so turning the surface does not change the zoom.
// The caller repaints.
bool CVisualCtrl::Reproject(bool fit) {
  if (m_network == nullptr) return false;
  if (m_drawRect.isEmpty()) Layout();
  const platform::CWaitCursor wait;
  const bool isProjected = m_network->PrepareView(platform::CRect::FromQRect(m_drawRect), fit);
  if (isProjected && fit) m_view = m_network->GetViewTransform();
  return isProjected;
}

QString CVisualCtrl::ExaggerationText() const {
  // The cast drops the fraction: a scale of 2.5 reads x2.
  return QStringLiteral(" x%1").arg(static_cast<int>(m_shownExaggeration));
}

void CVisualCtrl::resizeEvent(QResizeEvent* /*event*/) {
  Layout();
}

// Gives the tool bar its measured width at the left and the picture the rest. In a client 400 wide
// with a bar of 40, the draw rectangle runs from 40 to 399.
void CVisualCtrl::Layout() {
  const QRect client = rect();
  QRect draw = client;
  if (m_showToolBar) {
    QSize bar(client.width(), client.height());
    std::ignore = m_toolBar.MeasureButtons(bar);
    m_toolBar.setGeometry(QRect(client.topLeft(), QSize(bar.width(), client.height())));
    m_toolBar.show();
    draw.setLeft(client.left() + bar.width());
  } else {
    m_toolBar.hide();
  }
  // The same rectangle keeps the image copy, and an empty one keeps the last usable rectangle and
  // copy.
  if (draw == m_drawRect || draw.isEmpty()) return;
  m_drawRect = draw;
  // The copy is measured from the widget's origin, not the draw rectangle's, so that one set of
  // pixel coordinates serves both. The strip under the tool bar is part of it.
  m_imageCopy = QPixmap(draw.right() + 1, draw.bottom() + 1);
  // A resize keeps the world window and only maps it to the new rectangle.
  if (m_view.IsSet()) m_view.SetView(platform::CRect::FromQRect(m_drawRect), m_view.GetWindow());
  if (m_network != nullptr) m_network->SetViewTransform(m_view);
}

// The common end of zooming and panning. No Reproject is needed, since the turned vertices stay
// valid and only their mapping to pixels changes. The network gets the same transform, so that the
// two do not drift apart.
void CVisualCtrl::ShowWindow(const WorldWindow& window) {
  m_view.SetView(platform::CRect::FromQRect(m_drawRect), window);
  if (m_network != nullptr) m_network->SetViewTransform(m_view);
  repaint();
}

void CVisualCtrl::OnZoomExtents() {
  if (m_network == nullptr) return;
  const VisualExtents& extents = m_network->GetViewExtents();
  // The order is west, east, north, south, so the greatest y comes before the least.
  ShowWindow({extents.minX, extents.maxX, extents.maxY, extents.minY});
}

// Moves all four sides by an eighth, inward for 1 and outward for -1, about a fixed centre. A
// window 800 wide becomes 600 or 1000. The share is of the current size, so in and then out gives
// 750, not 800.
void CVisualCtrl::ZoomBy(int direction) {
  if (!m_view.IsSet()) return;
  WorldWindow window = m_view.GetWindow();
  const double dx = direction * window.Width() * kZoomShare;
  const double dy = direction * window.Height() * kZoomShare;
  ShowWindow({window.west + dx, window.east - dx, window.north - dy, window.south + dy});
}

// Arms or disarms zooming to a box. While armed it takes precedence over turning and panning in
// mouseMoveEvent, but m_panMode is kept and applies again once a box has been drawn.
void CVisualCtrl::OnZoomWindow() {
  m_zoomWindowIdle = !m_zoomWindowIdle;
  m_toolBar.SetButtonCheck(kZoomWindow, !m_zoomWindowIdle);
  m_toolBar.update();
}

void CVisualCtrl::OnDragMode(bool pan) {
  m_panMode = pan;
  m_toolBar.SetButtonCheck(kRotateMode, !pan);
  m_toolBar.SetButtonCheck(kPanMode, pan);
  m_toolBar.update();
}

void CVisualCtrl::Exaggerate(int step) {
  if (m_network == nullptr) return;
  SurfaceViewSettings settings = m_network->GetViewSettings();
  // The limits are tested before the step, so a scale of 25 takes no step up and one of 1 no step
  // down.
  if ((step > 0 && settings.verticalScale >= kMostExaggeration) ||
      (step < 0 && settings.verticalScale <= kLeastExaggeration)) {
    return;
  }
  settings.verticalScale += step;
  settings.automaticVerticalScale = false;
  m_shownExaggeration = settings.verticalScale;
  m_network->SetViewSettings(settings);
  // A new scale changes the extent of a tilted picture, so the window is fitted again and an
  // earlier zoom or pan is given up.
  std::ignore = Reproject(true);
  repaint();
}

// Returns to the plan view and fits it. The vertical scale is left as it stands.
void CVisualCtrl::OnResetView() {
  if (m_network == nullptr) return;
  SurfaceViewSettings settings = m_network->GetViewSettings();
  settings.rotation = PlanViewRotation(JobShowsSouthAzimuths());
  // A half turn is the untilted position here: DrawOrientationGlyph subtracts it before it makes
  // its matrix.
  settings.tilt = kPi;
  m_network->SetViewSettings(settings);
  std::ignore = Reproject(true);
  repaint();
}

// Converts the drag to world distances and divides by the network's drag scale to get radians:
// with a scale of 100, a drag of 50 world units to the east lowers the rotation by 0.5. The
// network must not be null; both callers test it. On false the settings are unchanged.
bool CVisualCtrl::TurnBy(QPoint from, QPoint to) {
  if (std::abs(to.x() - from.x()) < kDragStep && std::abs(to.y() - from.y()) < kDragStep) return false;
  const double scale = m_network->GetDragScale();
  if (scale <= 0) return false;
  const auto [x0, y0] = m_view.DeviceToWorld(from);
  const auto [x1, y1] = m_view.DeviceToWorld(to);
  SurfaceViewSettings settings = m_network->GetViewSettings();
  settings.tilt = IntoHalfTurn(settings.tilt - (y1 - y0) / scale);
  settings.rotation = IntoHalfTurn(settings.rotation - (x1 - x0) / scale);
  m_network->SetViewSettings(settings);
  return true;
}

void CVisualCtrl::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() != Qt::LeftButton) return;
  // A press on the tool bar's strip starts no drag.
  if (m_showToolBar && at.x() < m_drawRect.left()) return;
  m_pressPoint = m_previousPoint = at;
  m_buttonDown = true;
}

void CVisualCtrl::mouseMoveEvent(QMouseEvent* event) {
  if (!m_buttonDown || m_network == nullptr) return;
  const QPoint at = event->position().toPoint();
  // An armed zoom window or a pan already begun keeps the drag from turning the surface.
  if (!m_panMode && m_zoomWindowIdle && !m_panning) {
    m_rotating = true;
    // m_previousPoint is not moved on, so a slow drag adds up from the same point until it makes a
    // full step.
    if (!TurnBy(m_previousPoint, at)) return;
    // A wire frame while turning: it is quicker than filling.
    std::ignore = Reproject(false);
    repaint(m_drawRect);
    m_previousPoint = at;
    return;
  }
  if (m_panning) {
    DrawPanPreview(at);
    return;
  }
  // Neither a pan nor a box starts until the pointer is more than a step from the press, so a
  // click with a slight tremor does nothing. Once m_panning is set, moves of any length count.
  if (std::abs(at.x() - m_pressPoint.x()) <= kDragStep && std::abs(at.y() - m_pressPoint.y()) <= kDragStep) return;
  if (m_panMode && m_zoomWindowIdle) {
    m_panning = true;
    DrawPanPreview(at);
    return;
  }
  // Made on first use and reused afterwards; as a child of the control it is deleted with it.
  if (!m_rubberBand) m_rubberBand = new QRubberBand(QRubberBand::Rectangle, this);
  m_rubberBand->setGeometry(QRect(m_pressPoint, at).normalized());
  m_rubberBand->show();
}

void CVisualCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_buttonDown || event->button() != Qt::LeftButton) return;
  m_buttonDown = false;
  const QPoint at = event->position().toPoint();
  if (m_panning) {
    FinishPan(at);
  } else if (m_rotating) {
    // Cleared before the repaint, because DrawTriangles draws a wire frame while it is set. The
    // last picture of a turn is thus filled again if the settings say shaded.
    m_rotating = false;
    if (m_network != nullptr) std::ignore = TurnBy(m_previousPoint, at);
    std::ignore = Reproject(false);
    repaint(m_drawRect);
  } else if (!m_zoomWindowIdle && m_rubberBand && m_rubberBand->isVisible()) {
    FinishZoomWindow(at);
  }
}

// Keeps the offset from the press, not from the last move, as the image copy itself stays unmoved.
// The update is deferred, so quick moves can merge into one painting.
void CVisualCtrl::DrawPanPreview(QPoint at) {
  m_panPoint = at - m_pressPoint;
  update(m_drawRect);
}

void CVisualCtrl::FinishPan(QPoint at) {
  // Must come before ShowWindow, which repaints at once and would otherwise paint the preview
  // again.
  m_panning = false;
  const auto [pressX, pressY] = m_view.DeviceToWorld(m_pressPoint);
  const auto [releaseX, releaseY] = m_view.DeviceToWorld(at);
  const WorldWindow window = m_view.GetWindow();
  // Press minus release moves the window against the drag: pulling the picture 30 units east
  // shifts the window 30 west, and the ground stays under the pointer.
  const double dx = pressX - releaseX;
  const double dy = pressY - releaseY;
  ShowWindow({window.west + dx, window.east + dx, window.north + dy, window.south + dy});
}

void CVisualCtrl::FinishZoomWindow(QPoint at) {
  // Normalized so that a box may be dragged from any corner; its top left is then the north-west
  // one.
  const QRect box = QRect(m_pressPoint, at).normalized();
  m_rubberBand->hide();
  const auto [west, north] = m_view.DeviceToWorld(box.topLeft());
  const auto [east, south] = m_view.DeviceToWorld(box.bottomRight());
  // Arming lasts for one box, and the button is released to match.
  m_zoomWindowIdle = true;
  m_toolBar.SetButtonCheck(kZoomWindow, false);
  m_toolBar.update();
  ShowWindow({west, east, north, south});
}

void CVisualCtrl::paintEvent(QPaintEvent* /*event*/) {
  if (m_drawRect.isEmpty()) Layout();
  QPainter painter(this);
  if (m_panning) {
    // The last picture moves with the drag; the surface is drawn again when it ends.
    painter.fillRect(m_drawRect, Qt::white);
    const QRect inner = m_drawRect.adjusted(1, 1, -1, -1);
    painter.setClipRect(inner);
    // The part pushed past the border is cut by the clip, and the part uncovered stays white.
    painter.drawPixmap(inner.translated(m_panPoint), m_imageCopy, inner);
    painter.setClipping(false);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_drawRect.adjusted(0, 0, -1, -1));
    return;
  }
  Draw(painter);
}

void CVisualCtrl::Draw(QPainter& painter) {
  // The picture goes into the image copy first, which a pan moves about without drawing the surface again.
  if (m_imageCopy.isNull()) return;
  {
    // The inner block ends this painter before the copy is read below; a pixmap should not be
    // drawn from while it is still being painted on.
    QPainter image(&m_imageCopy);
    image.fillRect(m_imageCopy.rect(), Qt::white);
    image.setClipRect(m_drawRect);
    image.setPen(QPen(Qt::black, framework::ScreenScaleFactor()));
    DrawTriangles(image);
  }
  painter.fillRect(m_drawRect.adjusted(-1, -1, 1, 1), Qt::white);
  painter.setClipRect(m_drawRect);
  painter.drawPixmap(m_drawRect, m_imageCopy, m_drawRect);
  // The glyph and the text go to the widget and not into the copy, so a pan preview does not drag
  // them along.
  DrawOverlays(painter);
  painter.setClipping(false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(Qt::black);
  // A one-pixel pen draws a rectangle a pixel wider and higher than its size, hence the adjustment
  // to stay inside.
  painter.drawRect(m_drawRect.adjusted(0, 0, -1, -1));
}

void CVisualCtrl::DrawTriangles(QPainter& painter) {
  if (m_network == nullptr || !m_network->IsViewPrepared() || !m_view.IsSet()) return;
  const CCorvaneDelaunay& triangulation = m_network->GetTriangulation();
  const auto vertices = m_network->GetViewVertices();
  const auto list = m_network->GetDrawingList();
  const bool wireFrame = m_rotating || !m_network->GetViewSettings().shaded;
  const QBrush behind(Qt::gray, Qt::Dense4Pattern);
  // The list has the front triangles first, so walking it from the end paints back to front and
  // nearer triangles cover farther ones.
  for (auto entry = list.rbegin(); entry != list.rend(); ++entry) {
    if (entry->triangle < 0 || entry->triangle >= triangulation.GetTriangleCount()) continue;
    const CTriangle& triangle = triangulation.GetTriangle(entry->triangle);
    if (triangle.outside || triangle.deleted) continue;
    // A network changed since its picture was built is drawn again once projected.
    if (std::ranges::any_of(triangle.vertices,
                            [&](int vertex) { return vertex < 0 || vertex >= std::ssize(vertices); }))
      continue;
    std::array<CTriVertex, 3> corners;
    for (int k = 0; k < 3; ++k) corners[static_cast<std::size_t>(k)] = vertices[triangle.Vertex(k)];
    if (wireFrame) {
      for (std::size_t k = 0; k < 3; ++k) {
        const CTriVertex& a = corners[k];
        const CTriVertex& b = corners[(k + 1) % 3];
        // Clipped in world coordinates first, so an edge wholly outside yields no segment and is
        // skipped.
        if (const auto segment = m_view.ClipSegmentToDevice(a.x, a.y, b.x, b.y))
          painter.drawLine(segment->first, segment->second);
      }
      continue;
    }
    std::array<QPoint, 3> pixels;
    // Starts with all bits set and keeps those common to the three corners. Codes 1, 5 and 9 leave
    // 1: the whole triangle lies to the left and is skipped. Codes 1, 4 and 0 leave 0, so it is
    // drawn and the painter's clip trims it.
    int shared = ~0;
    for (std::size_t k = 0; k < 3; ++k) {
      pixels[k] = m_view.WorldToDevice(corners[k].x, corners[k].y);
      shared &= OutsideCode(pixels[k], m_drawRect);
    }
    if (shared != 0) continue;
    painter.setBrush(entry->facing >= 0 ? QBrush(Qt::white) : behind);
    painter.drawPolygon(pixels.data(), static_cast<int>(pixels.size()));
  }
}

void CVisualCtrl::DrawOverlays(QPainter& painter) {
  if (m_showGlyph) DrawOrientationGlyph(painter, m_drawRect.topLeft() + kGlyphOffset);
  const QString text = ExaggerationText();
  const QPoint at(m_drawRect.left() + kTextFromToolBar, m_drawRect.bottom() + 1 - kTextFromBottom);
  // The metrics give the box relative to the start of the baseline, which is where drawText puts
  // its point, so shifting it by the same point covers the text exactly.
  const QRect box = painter.fontMetrics().boundingRect(text).translated(at);
  painter.fillRect(box, Qt::white);
  painter.setPen(Qt::black);
  painter.drawText(at, text);
}

// Turns the glyph's shapes by the surface's own angles and places them at a fixed pixel. Nothing
// is drawn without a network or a view that is set.
void CVisualCtrl::DrawOrientationGlyph(QPainter& painter, QPoint origin) {
  if (m_network == nullptr || !m_view.IsSet() || m_drawRect.width() <= 0) return;
  const auto [left, top] = m_view.DeviceToWorld(QPoint(0, 0));
  const auto [right, bottom] = m_view.DeviceToWorld(m_drawRect.bottomRight() + QPoint(1, 1));
  std::ignore = top;
  std::ignore = bottom;
  const double w = std::abs(right - left) / m_drawRect.width();
  const auto [originX, originY] = m_view.DeviceToWorld(origin);
  const SurfaceViewSettings settings = m_network->GetViewSettings();
  const ViewMatrix matrix = CQVisualTin::MakeViewMatrix(settings.tilt - kPi, kPi / 2 - settings.rotation);
  const CTriVertex& c = m_network->GetCentre();

  // Turns an offset about the network's centre. toPixels takes the centre off again and adds the
  // glyph's origin, so where the surface lies has no effect on the glyph.
  const auto turned = [&](double x, double y, double z) {
    return m_network->TransformPoint({c.x + x, c.y + y, c.z + z}, matrix);
  };
  const CTriVertex p1 = turned(1, 1, 0);
  const CTriVertex p2 = turned(0, -1, 0);
  const CTriVertex p3 = turned(-1, 1, 0);
  // Compares the depth of the north side with that of the south, where the marker stands. If the
  // north side is nearer, the marker is painted first and the arrow covers it; otherwise it is
  // painted last.
  const bool markerBehind = (p1.z + p3.z) / 2 > p2.z;
  const bool fromAbove = (p1.x - p3.x) * (p2.y - p3.y) - (p1.y - p3.y) * (p2.x - p3.x) > 0;

  const auto toPixels = [&](std::span<const GlyphPoint> shape) {
    QPolygon polygon;
    for (const GlyphPoint& point : shape) {
      // The factor follows the width of the window, so the glyph keeps its size on the screen at
      // any zoom.
      const double k = kGlyphScale * w;
      const CTriVertex p = turned(k * point.x, k * point.y, k * point.z);
      polygon << m_view.WorldToDevice(originX + (p.x - c.x), originY + (p.y - c.y));
    }
    return polygon;
  };
  painter.setPen(QPen(Qt::black, framework::ScreenScaleFactor()));
  const auto marker = [&] {
    painter.setBrush(Qt::white);
    painter.drawPolygon(toPixels(kUprightMarker));
  };
  if (markerBehind) marker();
  painter.setBrush(fromAbove ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
  painter.drawPolygon(toPixels(kAxesArrow));
  painter.drawPolyline(toPixels(kLetterN));
  painter.drawPolyline(toPixels(kLetterE));
  if (!markerBehind) marker();
}

}  // namespace corvane
