#pragma once

#include <list>

#include <QWidget>

#include "corvane/namespace.h"
#include "framework/ui/precise_timer.h"
#include "platform/ui/window.h"
#include "rtk/records/output_data.h"

namespace corvane {

/// Where a satellite lies on a sky plot, and whether it is to be drawn.
struct CSvDrawingInfo {
  int m_number = -1;
  rtkSvSystem m_system = rtkSvSystem::Other;
  QPoint m_place{-1, -1};
  bool m_used = false;
  bool m_drawn = false;

  /// Zenith at `centre`, the horizon `radius` pixels away, north up and east to the right.
  void Set(const CSvInfo& satellite, int radius, QPoint centre);
};

/// Every satellite seen while the plot lives, drawn from the back to the front, so that those at the front lie on top.
/// Satellites used in the solution come to the front.
class CSvDrawingList {
 public:
  /// Marks every satellite as not in the latest output.
  void HideAll();
  void UpdateSatellite(const CSvInfo& satellite, int radius, QPoint centre);
  /// Brings the satellite at the back of those in the box to the front; false when none is there.
  bool BringToFront(const QRect& box);

  [[nodiscard]] const std::list<CSvDrawingInfo>& Items() const { return m_items; }

 private:
  std::list<CSvDrawingInfo> m_items;
};

/// The plot's square inside a client area: 4 pixels in from the edges, and centred along the longer side.
[[nodiscard]] QRect SkyPlotSquare(QSize client);
/// The radius of the elevation mask's circle in a plot square of that height, for a mask in whole degrees.
[[nodiscard]] int ElevationMaskRadius(int squareHeight, int maskDegrees);

/// A sky plot of the active receiver's satellites: zenith in the middle, the horizon at the rim, north up, rings every
/// 30 degrees and the receiver's elevation mask in red. Satellites in the solution are coloured by their system and
/// their outline blinks once a second; others are grey. A tap where ovals overlap brings the one below to the top.
class CSatellitesCtrl : public QWidget, public Window {
 public:
  static constexpr std::chrono::milliseconds kBlinkEvery{1000};

  CSatellitesCtrl();

  /// Takes the receiver's latest satellites. Without data the plot shows no satellites from its next tick on.
  void SetSatellites(const CRtkSvOutputData* satellites);

  [[nodiscard]] const CSvDrawingList& GetDrawingList() const { return m_drawing; }
  [[nodiscard]] bool DrawsSatellites() const { return m_satellites.m_error == rtkReceiverError::Ok; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  /// Where the satellites of the latest output lie in the plot as it is now.
  void PlaceSatellites();
  void DrawGrid(QPainter& painter, const QRect& square) const;
  void DrawSatellite(QPainter& painter, const CSvDrawingInfo& satellite) const;

  CRtkSvOutputData m_satellites;
  CSvDrawingList m_drawing;
  CPreciseTimer m_timer;
  int m_blink = 0;
};

}  // namespace corvane
