#pragma once

#include <vector>

#include <QWidget>

#include "corvane/namespace.h"
#include "platform/ui/window.h"
#include "rtk/records/output_data.h"

class QScrollBar;

namespace corvane {

/// Which satellites the signal bars show: every one of the output, every tracked system, or one system, whose
/// satellite numbers then all get a row, so that the surveyor sees which are missing.
enum class SatelliteFilter {
  All = 0,
  Tracked = 1,
  Gps = 2,
  Glonass = 3,
  Sbas = 4,
  BeiDou = 5,
  Galileo = 6,
  Qzss = 7,
  CorrectionService = 8,
  Irnss = 9,
};

/// The rows of the signal bars, in display order.
[[nodiscard]] std::vector<CSvInfo> BuildSignalBars(const CRtkSvOutputData& satellites, SatelliteFilter filter,
                                                   unsigned trackingMask);

/// The colour of a signal: red when weak, yellow, green from 38 up.
[[nodiscard]] QColor GetSignalColour(double signal);

/// One bar a satellite with its label and a marker of its use in the solution, rows stacked downwards and scrolled when
/// they do not fit. A row's context menu switches its satellite off or on in the receiver, or all satellites on.
class CSatStrengthCtrl : public QWidget, public Window {
 public:
  /// The context menu's entries.
  static constexpr ControlId kDisable{100};
  static constexpr ControlId kEnable{101};
  static constexpr ControlId kEnableAll{102};

  CSatStrengthCtrl();

  void SetSatellites(const CRtkSvOutputData* satellites, SatelliteFilter filter, unsigned trackingMask);

  [[nodiscard]] const std::vector<CSvInfo>& GetBars() const { return m_bars; }
  [[nodiscard]] bool HasScrollBar() const { return m_scrollBar != nullptr; }
  /// The bar under a point of the control, or null.
  [[nodiscard]] const CSvInfo* BarAt(QPoint point) const;
  /// The receiver command of the context menu at a point of the control.
  void RunContextMenu(QPoint point, QPoint screenPoint);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  [[nodiscard]] QRect DrawingArea() const;
  [[nodiscard]] QRect BarRect(int index) const;
  void UpdateScrollBar();
  void DrawBar(QPainter& painter, const CSvInfo& bar, const QRect& row) const;

  std::vector<CSvInfo> m_bars;
  bool m_valid = false;
  int m_scrollLength = 0;
  int m_scrollPosition = 0;
  QScrollBar* m_scrollBar = nullptr;
};

}  // namespace corvane
