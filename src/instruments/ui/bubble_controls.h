#pragma once

#include <optional>

#include <QWidget>

#include "instruments/records.h"
#include "platform/ui/window.h"

namespace instruments {

/// The base of the level displays: a picture that is drawn in a size of its own and scaled to fit the control.
class C2dBubbleCtrl : public QWidget, public Window {
 public:
  /// Without its bubble, the display shows that there is no reading.
  void SetShowBubble(bool show) { m_showBubble = show; }
  /// Shows the values that have been set.
  void Refresh() { update(); }

  QSize sizeHint() const override { return m_pictureSize; }

 protected:
  explicit C2dBubbleCtrl(QSize pictureSize);

  /// Draws into (0, 0) to the picture's size.
  virtual void Draw(QPainter& painter) const = 0;
  /// Draws a vial, and its bubble in the given place, when there is one and it is to be shown.
  void DrawVial(QPainter& painter, platform::IconId vial, platform::IconId bubble, std::optional<QRect> place) const;
  void paintEvent(QPaintEvent* event) override;

 private:
  QSize m_pictureSize;
  bool m_showBubble = true;
};

/// A tube level. Close to level it changes to a finer scale, in another colour.
class TubeBubbleCtrl : public C2dBubbleCtrl {
 public:
  void SetTilt(double gons) { m_tilt = gons; }
  [[nodiscard]] bool IsFine() const;
  /// Where the bubble is in the picture; nothing while the tilt is unset.
  [[nodiscard]] std::optional<QRect> BubblePlace() const;

 protected:
  struct Pictures {
    IconId m_fineVial;
    IconId m_coarseVial;
    IconId m_fineBubble;
    IconId m_coarseBubble;
  };

  TubeBubbleCtrl(Qt::Orientation orientation, const Pictures& pictures);
  void Draw(QPainter& painter) const override;

 private:
  Qt::Orientation m_orientation;
  Pictures m_pictures;
  double m_tilt = kUnset;
};

/// The tilt along the trunnion axis: a positive one moves the bubble to the left.
class CTrunnionBubbleCtrl : public TubeBubbleCtrl {
 public:
  CTrunnionBubbleCtrl();
};

/// The tilt along the line of sight: a positive one moves the bubble down.
class CSightingBubbleCtrl : public TubeBubbleCtrl {
 public:
  CSightingBubbleCtrl();
};

/// A circular level that shows both tilts.
class C3dLevelBubbleCtrl : public C2dBubbleCtrl {
 public:
  C3dLevelBubbleCtrl();

  void SetTilts(const Tilts& tilts) { m_tilts = tilts; }
  [[nodiscard]] bool IsFine() const;
  [[nodiscard]] std::optional<QRect> BubblePlace() const;

 protected:
  void Draw(QPainter& painter) const override;

 private:
  Tilts m_tilts;
};

}  // namespace instruments
