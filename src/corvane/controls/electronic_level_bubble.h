#pragma once

#include <array>
#include <optional>

#include <QString>

#include "corvane/namespace.h"
#include "instruments/ui/bubble_controls.h"
#include "platform/system/clock.h"

namespace corvane {

/// Where a display tells its screen, at each reading, whether the pole is level. Each place is borrowed and may be
/// left out.
struct LevelBubbleReport {
  /// Set while the pole is not level, the band between the limits included.
  bool* outOfLevel = nullptr;
  /// Takes the time of each reading that is not level.
  Clock::time_point* outOfLevelAt = nullptr;
  /// The line under the display: a request to level the pole while it is not level; while it is level, a word on the
  /// receiver's calibration of its bubble when that is due or has run out, else empty.
  QString* text = nullptr;
  /// The label that shows the line.
  Window* label = nullptr;
};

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

  /// Takes the readings, and reports the state that they give; an unset one draws the vial alone.
  void SetTilt(double x, double y, const LevelBubbleReport& report = {});
  /// Takes a receiver's two tilts of the pole, which it gives in radians, as gon. Both must be set: false, with the
  /// display and the report left as they were, when either is not.
  bool SetPoleTilt(const std::array<double, 2>& radians, const LevelBubbleReport& report);
  /// Without its bubble the display shows the vial alone, as while there is no reading.
  void ShowBubble(bool show) { m_showBubble = show; }
  /// Both tilts are set and below the level limit.
  [[nodiscard]] bool IsLevel() const;
  /// The vial shows the level colour: within the level limit, or between the limits after a level display.
  [[nodiscard]] bool ShowsLevelVial() const;
  /// The tilts shown, in the caller's unit; unset while there is no reading.
  [[nodiscard]] double GetTiltX() const { return m_tiltX; }
  [[nodiscard]] double GetTiltY() const { return m_tiltY; }
  /// The bubble's place in the picture; nothing while a tilt is unset.
  [[nodiscard]] std::optional<QRect> BubblePlace() const;

 protected:
  void Draw(QPainter& painter) const override;

 private:
  void Report(const LevelBubbleReport& report) const;

  bool m_compact;
  bool m_showBubble = true;
  double m_tiltX = kUnset;
  double m_tiltY = kUnset;
};

}  // namespace corvane
