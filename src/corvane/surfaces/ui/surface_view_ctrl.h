#pragma once

#include <memory>

#include <QPixmap>
#include <QWidget>

#include "corvane/controls/buttons/helix_tool_bar.h"
#include "corvane/map/view_transform.h"
#include "corvane/namespace.h"
#include "platform/ui/window.h"

class QRubberBand;

namespace corvane {

class CCorvaneTin;

/// Draws a surface network as a turned, tilted and exaggerated picture: filled triangles, or a wire frame while it
/// is being turned, an orientation glyph and the exaggeration. Dragging turns or pans it, or zooms to a window; the
/// tool bar at its left zooms, pans, exaggerates and resets. The network does the projecting; the control keeps the
/// world window, the interaction and the drawing. The network is the control's own or borrowed.
class CVisualCtrl : public QWidget, public Window {
 public:
  /// The greatest and least vertical exaggeration of the buttons.
  static constexpr double kMostExaggeration = 25.0;
  static constexpr double kLeastExaggeration = 1.0;
  /// Drags shorter than this, in pixels, do nothing.
  static constexpr int kDragStep = 5;

  /// With a network of its own.
  CVisualCtrl();
  /// With the caller's network, or one of its own for none.
  explicit CVisualCtrl(CCorvaneTin* network);
  ~CVisualCtrl() override;

  void SetNetwork(CCorvaneTin* network, bool owns);
  [[nodiscard]] CCorvaneTin* GetNetwork() const { return m_network; }
  /// Has the network build its picture for the draw rectangle, fitted to it with `fit`; false when it cannot.
  bool Reproject(bool fit);

  [[nodiscard]] const CViewTransform& GetViewTransform() const { return m_view; }
  [[nodiscard]] QRect GetDrawRect() const { return m_drawRect; }
  [[nodiscard]] double GetShownExaggeration() const { return m_shownExaggeration; }
  [[nodiscard]] bool IsZoomWindowArmed() const { return !m_zoomWindowIdle; }
  [[nodiscard]] bool IsPanMode() const { return m_panMode; }
  [[nodiscard]] bool IsRotating() const { return m_rotating; }
  [[nodiscard]] const CHelixToolBar& GetToolBar() const { return m_toolBar; }
  /// The text that the picture shows for the exaggeration.
  [[nodiscard]] QString ExaggerationText() const;

  void OnZoomExtents();
  void OnZoomIn() { ZoomBy(1); }
  void OnZoomOut() { ZoomBy(-1); }
  void OnZoomWindow();
  void OnDragMode(bool pan);
  void OnExaggerationUp() { Exaggerate(1); }
  void OnExaggerationDown() { Exaggerate(-1); }
  void OnResetView();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void CreateToolbarButtons();
  void Layout();
  void ShowWindow(const WorldWindow& window);
  void ZoomBy(int direction);
  void Exaggerate(int step);
  /// One step of a turning drag; false for a move shorter than a step.
  bool TurnBy(QPoint from, QPoint to);
  void Draw(QPainter& painter);
  void DrawTriangles(QPainter& painter);
  void DrawOverlays(QPainter& painter);
  void DrawOrientationGlyph(QPainter& painter, QPoint origin);
  void DrawPanPreview(QPoint at);
  void FinishPan(QPoint at);
  void FinishZoomWindow(QPoint at);

  CCorvaneTin* m_network = nullptr;
  bool m_ownsNetwork = false;
  CViewTransform m_view;
  QRect m_drawRect;
  CHelixToolBar m_toolBar;
  QPixmap m_imageCopy;
  QRubberBand* m_rubberBand = nullptr;
  bool m_showGlyph = true;
  bool m_showToolBar = true;
  bool m_rotating = false;
  bool m_buttonDown = false;
  bool m_panning = false;
  bool m_zoomWindowIdle = true;
  bool m_panMode = false;
  QPoint m_pressPoint;
  QPoint m_previousPoint;
  QPoint m_panPoint;
  double m_shownExaggeration = 1.0;
};

}  // namespace corvane
