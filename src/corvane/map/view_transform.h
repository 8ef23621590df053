#pragma once

#include <optional>
#include <utility>

#include <QPoint>

#include "corvane/namespace.h"
#include "platform/device_rect.h"

namespace corvane {

/// A world rectangle: x is the easting, y the northing, or in a profile the station and the elevation.
struct WorldWindow {
  double west = 0.0;
  double east = 2.0;
  double north = 2.0;
  double south = 0.0;

  [[nodiscard]] double Width() const { return east - west; }
  [[nodiscard]] double Height() const { return north - south; }
  [[nodiscard]] bool Contains(double x, double y) const { return x >= west && x <= east && y >= south && y <= north; }
};

/// How a map shows the world: a world window fitted into a device rectangle at one scale, north up, device y down.
/// A profile view stretches the vertical by its exaggeration. Pixels round to the nearest, exact halves downwards.
class CViewTransform {
 public:
  static constexpr double kSmallestExtent = 0.05;
  static constexpr double kLargestExtent = 4'000'000'000.0;
  static constexpr int kClipMargin = 10;

  /// Shows at least the window, at one scale in both directions, so that the other axis shows more.
  void SetView(const platform::CRect& device, double west, double east, double north, double south);
  void SetView(const platform::CRect& device, const WorldWindow& window) {
    SetView(device, window.west, window.east, window.north, window.south);
  }
  /// Takes effect at the next SetView. Values below 1 count as 1.
  void SetExaggeration(double exaggeration) { m_exaggeration = exaggeration < 1.0 ? 1.0 : exaggeration; }
  [[nodiscard]] double GetExaggeration() const { return m_exaggeration; }

  [[nodiscard]] bool IsSet() const { return m_isSet; }
  /// The window asked for, within the extent limits; the device shows at least this.
  [[nodiscard]] const WorldWindow& GetWindow() const { return m_window; }
  /// What the whole device rectangle shows.
  [[nodiscard]] WorldWindow GetVisibleWindow() const;
  [[nodiscard]] double GetMinEast() const { return m_window.west; }
  [[nodiscard]] double GetMaxEast() const { return m_window.east; }
  [[nodiscard]] double GetMinNorth() const { return m_window.south; }
  [[nodiscard]] double GetMaxNorth() const { return m_window.north; }
  /// Pixels per world unit; the y scale is negative.
  [[nodiscard]] double GetScaleX() const { return m_scaleX; }
  [[nodiscard]] double GetScaleY() const { return m_scaleY; }
  [[nodiscard]] const platform::CRect& GetDeviceRect() const { return m_device; }

  [[nodiscard]] std::pair<double, double> DeviceToWorld(double px, double py) const;
  [[nodiscard]] std::pair<double, double> DeviceToWorld(QPoint pixel) const {
    return DeviceToWorld(pixel.x(), pixel.y());
  }
  [[nodiscard]] QPoint WorldToDevice(double east, double north) const;
  /// The part of the world segment that lies within the device rectangle grown by kClipMargin, in pixels; nothing
  /// when no part does.
  [[nodiscard]] std::optional<std::pair<QPoint, QPoint>> ClipSegmentToDevice(double x1, double y1, double x2,
                                                                             double y2) const;

  /// Scales within 1e-26, device centres within a pixel, windows and world centres within a millimetre.
  [[nodiscard]] bool Compare(const CViewTransform& other) const;

 private:
  WorldWindow m_window;
  platform::CRect m_device;
  double m_scaleX = 1.0;
  double m_scaleY = 1.0;
  double m_exaggeration = 1.0;
  QPoint m_deviceCentre;
  double m_centreX = 1.0;
  double m_centreY = 1.0;
  bool m_isSet = false;
};

}  // namespace corvane
