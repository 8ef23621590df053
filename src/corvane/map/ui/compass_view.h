#pragma once

#include <QWidget>

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"
#include "framework/ui/precise_timer.h"

namespace corvane {

/// A compass rose whose needle keeps pointing north as the field computer turns.
class CCompassDisplayCtrl : public QWidget, public Window {
 public:
  CCompassDisplayCtrl();

  /// Radians clockwise from north.
  void SetHeading(double heading);
  [[nodiscard]] double GetHeading() const { return m_heading; }
  /// The square that the rose fills, in the control's pixels.
  [[nodiscard]] QRect GetRoseRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Draw(QPainter& painter);
  void DrawHeadingMarker(QPainter& painter, const QRect& rose);

  double m_heading = 0.0;
};

/// Shows the heading of the field computer's compass, read five times a second.
class CViewCompassDlg : public CDialogCE {
 public:
  /// With `test`, the compass is read although the settings have it switched off.
  explicit CViewCompassDlg(bool test = false);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnTick();

  CCompassDisplayCtrl m_rose;
  bool m_test;
  framework::CPreciseTimer m_timer;
  double m_lastHeading = 0.0;
};

/// Opens the compass view, or says that the compass is switched off.
void RunCompassView();

}  // namespace corvane
