/*
 * Works out pixel positions and scale values for a direction face from plain numbers, without
 * keeping any state.
 */
#include "corvane/controls/stakeout/direction_geometry.h"

#include <algorithm>
#include <cmath>

namespace corvane::direction_face {
namespace {

constexpr int kBottomMargin = 6;
constexpr int kInset = 4;
constexpr int kLabelBand = 12;

}  // namespace

QPoint PointAt(QPoint centre, double angle, double radius) {
  return {static_cast<int>(centre.x() + std::sin(angle) * radius),
          static_cast<int>(centre.y() - std::cos(angle) * radius)};
}

QRect FaceRect(QRect client, int bandHeight, bool reserveLabelBand, int extraLabelBand) {
  QRect face = client;
  face.setTop(face.top() + bandHeight);
  face.setBottom(face.bottom() - kBottomMargin);
  face.adjust(kInset, kInset, -kInset, -kInset);
  const int band = kLabelBand + std::max(0, extraLabelBand);
  // The label's band is given up when the face is no higher than it, so that the height stays
  // positive.
  if (reserveLabelBand && face.height() > band) face.setBottom(face.bottom() - band);
  if (face.width() > face.height()) {
    const int trim = (face.width() - face.height()) / 2;
    face.adjust(trim, 0, -trim, 0);
  } else {
    const int trim = (face.height() - face.width()) / 2;
    face.adjust(0, trim, 0, -trim);
  }
  return face;
}

ScaleBar ScaleBarFor(double displayDistance) {
  // The largest step that fits sets the rounding: 347 takes step 100 and gives 300. Below 1 the
  // value stays unrounded and gets two decimals.
  for (const double step : {1000.0, 100.0, 10.0, 1.0}) {
    if (displayDistance >= step) return {std::trunc(displayDistance / step) * step, 0};
  }
  return {displayDistance, 2};
}

std::optional<CornerSignal> CornerSignalFor(double distance, double nearThreshold, double onTargetThreshold) {
  // The negated comparison also turns away NaN, which a plain test for below zero would let
  // through.
  if (!(distance >= 0) || distance >= nearThreshold) return std::nullopt;
  return distance <= onTargetThreshold ? CornerSignal::OnTarget : CornerSignal::Near;
}

}  // namespace corvane::direction_face
