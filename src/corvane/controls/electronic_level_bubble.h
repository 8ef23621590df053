#pragma once

#include <optional>

#include "corvane/namespace.h"
#include "instruments/ui/bubble_controls.h"

namespace corvane {

/// The electronic level bubble of a GNSS pole, as the field program shows it: a round vial whose colour says whether
/// the pole is level, with the bubble placed by the two tilts. The tilts are in the caller's unit, gon on the GNSS
/// screens: level while both are below 5/6, out of level beyond 7/6, and in between the vial keeps the colour that the
/// last display had, so that a pole held at the edge does not flicker. The instrument library's own circular level,
/// for a total station's compensator, has a finer scale.
class C3dLevelBubbleCtrl : public instruments::C2dBubbleCtrl {
 public:
  static constexpr double kLevelLimit = 5.0 / 6;
  static constexpr double kOutOfLevelLimit = 7.0 / 6;

  /// A compact display is 64 pixels across, a full one 105.
  explicit C3dLevelBubbleCtrl(bool compact = true);

  /// Takes the readings; an unset one draws the vial alone.
  void SetTilt(double x, double y);
  /// Both tilts are set and below the level limit.
  [[nodiscard]] bool IsLevel() const;
  /// The vial shows the level colour: within the level limit, or between the limits after a level display.
  [[nodiscard]] bool ShowsLevelVial() const;
  /// The bubble's place in the picture; nothing while a tilt is unset.
  [[nodiscard]] std::optional<QRect> BubblePlace() const;

 protected:
  void Draw(QPainter& painter) const override;

 private:
  bool m_compact;
  double m_tiltX = kUnset;
  double m_tiltY = kUnset;
};

}  // namespace corvane
