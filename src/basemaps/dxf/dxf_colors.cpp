/*
 * Translates between colour numbers and RGB colours in both directions through one table of 256
 * entries. The table is put together from three ranges: a fixed list, a computed hue circle and a
 * grey ramp. Looking up a number reads one entry, while finding a number scans the entries from 1
 * and keeps the closest. Slot 0 only fills the array, so that a number is its own index.
 */
#include "basemaps/dxf/dxf_colors.h"

#include <array>
#include <cmath>
#include <limits>

namespace basemaps {
namespace {

using platform::ColorRef;
using platform::MakeColor;

constexpr int kColorCount = 256;
constexpr int kFirstHue = 10;
constexpr int kFirstGrey = 250;
constexpr double kDegreesPerHue = 15;

// The first nine numbers name colours of their own; 10 to 249 run round the colour circle in steps of 15 degrees, ten
// shades a hue (full and half saturation at five brightnesses); 250 to 255 are greys from dark to white.
constexpr std::array<ColorRef, kFirstHue> kNamed{
    MakeColor(0, 0, 0),       MakeColor(255, 0, 0),    MakeColor(255, 255, 0), MakeColor(0, 255, 0),
    MakeColor(0, 255, 255),   MakeColor(0, 0, 255),    MakeColor(255, 0, 255), MakeColor(0, 0, 0),
    MakeColor(128, 128, 128), MakeColor(192, 192, 192)};
constexpr std::array<double, 5> kBrightness{1.0, 0.65, 0.5, 0.3, 0.15};
constexpr std::array<std::uint8_t, 6> kGreys{51, 91, 132, 173, 214, 255};

// Converts hue, saturation and brightness to RGB, for 10 to 249 only. Number 24 has hue 15 and
// shade 4, so full saturation at brightness 0.5, which gives (128, 32, 0).
ColorRef HueShade(int index) {
  const double hue = (index / 10 - 1) * kDegreesPerHue;
  const int shade = index % 10;
  const double value = kBrightness[shade / 2];
  const double saturation = shade % 2 == 0 ? 1.0 : 0.5;
  const double chroma = value * saturation;
  const double h = hue / 60;
  const double x = chroma * (1 - std::abs(std::fmod(h, 2) - 1));
  double r = 0, g = 0, b = 0;
  // The hue stops at 345 degrees, so h stays below 6 and the default is the last sixth of the
  // circle.
  switch (static_cast<int>(h)) {
    case 0:
      r = chroma, g = x;
      break;
    case 1:
      r = x, g = chroma;
      break;
    case 2:
      g = chroma, b = x;
      break;
    case 3:
      g = x, b = chroma;
      break;
    case 4:
      r = x, b = chroma;
      break;
    default:
      r = chroma, b = x;
      break;
  }
  // Lifts all channels equally so that the largest reaches the brightness: number 11 becomes (255,
  // 128, 128).
  const double m = value - chroma;
  const auto byte = [m](double c) { return static_cast<std::uint8_t>(std::lround((c + m) * 255)); };
  return MakeColor(byte(r), byte(g), byte(b));
}

const std::array<ColorRef, kColorCount>& Table() {
  // Built on the first call and shared by later ones.
  static const std::array<ColorRef, kColorCount> table = [] {
    std::array<ColorRef, kColorCount> colors{};
    for (int i = 0; i < kColorCount; ++i) {
      colors[i] = i < kFirstHue    ? kNamed[i]
                  : i < kFirstGrey ? HueShade(i)
                                   : MakeColor(kGreys[i - kFirstGrey], kGreys[i - kFirstGrey], kGreys[i - kFirstGrey]);
    }
    return colors;
  }();
  return table;
}

int Channel(ColorRef color, int shift) {
  return static_cast<int>(color >> shift & 0xFF);
}

}  // namespace

ColorRef DxfColorToRgb(int index) {
  // By-block (0) and by-layer (256) also end up black here.
  return index >= 1 && index < kColorCount ? Table()[index] : MakeColor(0, 0, 0);
}

int NearestDxfColor(ColorRef color) {
  int nearest = kDxfColorBlack;
  int best = std::numeric_limits<int>::max();
  for (int i = 1; i < kColorCount; ++i) {
    int distance = 0;
    for (const int shift : {0, 8, 16}) {
      const int d = Channel(color, shift) - Channel(Table()[i], shift);
      distance += d * d;
    }
    // Strictly less, so the lowest number wins a tie: pure red gives 1, not 10, and black gives 7.
    if (distance < best) {
      best = distance;
      nearest = i;
    }
  }
  return nearest;
}

}  // namespace basemaps
