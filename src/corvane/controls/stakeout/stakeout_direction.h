#pragma once

#include <functional>

#include <QColor>
#include <QFont>
#include <QWidget>

#include "corvane/namespace.h"
#include "platform/ui/window.h"
#include "platform/unset.h"

namespace corvane {

/// A clock face with two hands: a long thin line hand and a shorter arrow hand with a head. Angles are radians from 12
/// o'clock, clockwise. Where the surveyor looks from the rod at the instrument, every direction is turned round by
/// half a circle. Set the directions, then ask for Redraw.
class CClockDirectionCtrl : public QWidget, public Window {
 public:
  CClockDirectionCtrl();

  void SetArrowColor(const QColor& colour) { m_arrowColour = colour; }
  void SetLineColor(const QColor& colour) { m_lineColour = colour; }
  void SetHeadingView(bool on);
  [[nodiscard]] bool IsHeadingView() const { return m_bHeadingView; }
  virtual void SetDirections(double arrow, double line);
  /// In the heading view the hands are drawn relative to the reference, which the heading marks show.
  virtual void SetDirectionsToReference(double arrow, double line, double reference, bool highlight, bool flag);
  /// Draws the face anew at the next paint.
  void Redraw(bool recreateBuffer = false);

  [[nodiscard]] bool IsTurned() const { return m_bTurned; }
  [[nodiscard]] double GetArrowDirection() const { return m_arrowDirection; }
  [[nodiscard]] double GetLineDirection() const { return m_lineDirection; }

  bool m_bShowLineHand = true;
  bool m_bShowArrowHand = true;

 protected:
  virtual void DrawFace(QPainter& painter, bool drawHands);
  void paintEvent(QPaintEvent* event) override;

  [[nodiscard]] QRect FaceRect() const;
  [[nodiscard]] int Scaled(double pixels) const;

  int m_nFaceRadius = 0;
  double m_arrowDirection = 0.0;
  double m_lineDirection = 0.0;
  double m_rawArrowDirection = 0.0;
  double m_rawLineDirection = 0.0;
  QColor m_arrowColour;
  QColor m_lineColour;
  double m_referenceDirection = 0.0;
  bool m_bHighlight = false;
  bool m_bFlag = false;
  bool m_bReserveLabelBand = false;
  /// Kept free below the face, beyond the label band, while the scale label stands above the bar.
  int m_nExtraLabelBand = 0;
  int m_nBandHeight = 0;
  bool m_bHeadingView = false;

 private:
  bool m_bTurned;
};

/// The clock face of the staking screens: where the target lies from the rover, or, once near, the rover from the
/// target, with a scale bar, corner signals near and on the target, and heading marks. Distances are metres.
class CStakeoutDirectionCtrl : public CClockDirectionCtrl {
 public:
  CStakeoutDirectionCtrl();

  void SetReferenceIcons(IconId small, IconId large);
  void SetRoverIcons(IconId small, IconId large);
  /// The reference distance sets the scale of the far view; unset distances hide everything but the face.
  void SetDistances(double referenceDistance, double distanceToTarget);
  /// Only while the compass is switched on in the settings.
  void SetCompassView(bool on);
  /// Called before each drawing of the heading marks, so that the staking screen can settle its view first.
  void SetBeforeHeadingMarks(std::function<void()> callback) { m_beforeHeadingMarks = std::move(callback); }

  /// Where the scale bar's label was last drawn, in the control's own pixels; empty where none was.
  [[nodiscard]] QRect ScaleLabelRect() const { return m_scaleLabel; }
  /// Where the face was last drawn.
  [[nodiscard]] QRect FaceArea() const { return FaceRect(); }

  bool m_bShowCornerSignals = true;

 protected:
  void DrawFace(QPainter& painter, bool drawHands) override;
  virtual void DrawHeadingMarks(QPainter& painter, QPoint centre);
  virtual void DrawNorthSouthMarks(QPainter& painter, QPoint centre, const QRect& face, double angle);

 private:
  void DrawCornerSignals(QPainter& painter);
  void DrawFarView(QPainter& painter, QPoint centre);
  void DrawNearView(QPainter& painter, QPoint centre);
  void DrawScaleBar(QPainter& painter, double metres);
  void DrawScaleLabel(QPainter& painter);
  /// What the scale bar stands for at this distance to the target; 0 where no bar is drawn.
  [[nodiscard]] double ScaleBarMetres(double distance) const;
  [[nodiscard]] static QString ScaleLabelText(double metres);
  /// The room kept below the face for a scale label too wide to stand beside the bar.
  [[nodiscard]] int StackedLabelBand(double distance) const;
  void DrawForwardChevron(QPainter& painter, QPoint faceCentre, int radius);
  void DrawTopIcon(QPainter& painter, QPoint centre);
  [[nodiscard]] bool IsRoverLocked() const;

  std::function<void()> m_beforeHeadingMarks;
  IconId m_northIcon;
  IconId m_southIcon;
  IconId m_referenceIconSmall;
  IconId m_referenceIconLarge;
  IconId m_roverIconSmall;
  IconId m_roverIconLarge;
  IconId m_roverLockedIconSmall;
  IconId m_roverLockedIconLarge;
  IconId m_targetIcon;
  IconId m_nearIcon;
  IconId m_onTargetIcon;
  QRect m_scaleLabel;
  QString m_scaleLabelText;
  double m_distanceToTarget = -1.0;
  double m_referenceDistance = kUnset;
  double m_nearThreshold;
  double m_onTargetThreshold;
  bool m_bCompassView = false;
  QFont m_labelFont;
  QColor m_roseColour;
};

}  // namespace corvane
