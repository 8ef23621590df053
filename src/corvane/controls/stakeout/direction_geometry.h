#pragma once

#include <optional>

#include <QPoint>
#include <QRect>

// The layout of the clock-face direction indicators, apart from any window. Angles are radians from 12 o'clock,
// clockwise; pixels are truncated toward zero.
namespace corvane::direction_face {

/// The point at the angle and radius from the centre.
[[nodiscard]] QPoint PointAt(QPoint centre, double angle, double radius);

/// The square that the face fills within the client area, below the heading band and above the bottom margin, and
/// above the scale bar's label when one is reserved.
/// `extraLabelBand` more pixels are kept free below the face for a label that stands above the scale bar.
[[nodiscard]] QRect FaceRect(QRect client, int bandHeight, bool reserveLabelBand, int extraLabelBand = 0);

/// The length that a scale bar stands for, rounded down to its leading digit, in display units.
struct ScaleBar {
  double value;
  int decimals;
};
[[nodiscard]] ScaleBar ScaleBarFor(double displayDistance);

enum class CornerSignal { Near, OnTarget };
/// Nothing while the distance is unknown: unset, or negative as it is before the first position.
[[nodiscard]] std::optional<CornerSignal> CornerSignalFor(double distance, double nearThreshold,
                                                          double onTargetThreshold);

}  // namespace corvane::direction_face
