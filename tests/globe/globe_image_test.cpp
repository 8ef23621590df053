#include "globe/globe_image.h"

#include <gtest/gtest.h>

#include <numbers>

#include "globe/outline_table.h"
#include "globe/palette.h"
#include "globe/projection.h"
#include "globe/ring_filler.h"

namespace globe {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr std::uint8_t kMark = 1;

int Count(const GlobeImage& image, std::uint8_t value) {
  int count = 0;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) count += image.At(x, y) == value;
  }
  return count;
}

TEST(GlobeImageTest, PlotLineSetsBothEndsAndClampsEachEndIntoTheImage) {
  struct Case {
    QPoint from, to;
    std::vector<QPoint> expected;
  };
  const Case cases[] = {
      {{1, 1}, {4, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {{2, 5}, {2, 3}, {{2, 3}, {2, 4}, {2, 5}}},
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      // A tie steps towards the positive side.
      {{0, 0}, {2, 1}, {{0, 0}, {1, 1}, {2, 1}}},
      // Both ends left of the image: drawn along its left edge.
      {{-10, 1}, {-3, 4}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}},
      {{3, 3}, {3, 3}, {{3, 3}}},
  };
  for (const Case& c : cases) {
    GlobeImage image;
    ASSERT_TRUE(image.Allocate(6, 6));
    image.PlotLine(c.from.x(), c.from.y(), c.to.x(), c.to.y(), kMark);
    for (const QPoint p : c.expected) EXPECT_EQ(image.At(p.x(), p.y()), kMark) << p.x() << "," << p.y();
    EXPECT_EQ(Count(image, kMark), static_cast<int>(c.expected.size())) << c.from.x() << "," << c.from.y();
  }
}

// A ring in degrees, counter-clockwise, stored as the outline table stores it.
std::vector<std::int16_t> RingSection(std::initializer_list<std::pair<double, double>> lonLat) {
  std::vector<std::int16_t> section{1, static_cast<std::int16_t>(lonLat.size())};
  for (const auto& [lon, lat] : lonLat) {
    const double phi = lat * kPi / 180, lambda = lon * kPi / 180;
    section.push_back(static_cast<std::int16_t>(std::lround(30000 * std::cos(phi) * std::sin(lambda))));
    section.push_back(static_cast<std::int16_t>(std::lround(30000 * std::sin(phi))));
    section.push_back(static_cast<std::int16_t>(std::lround(30000 * std::cos(phi) * std::cos(lambda))));
  }
  return section;
}

TEST(GlobeImageTest, RingsAreFilledInsideTheirOutline) {
  const Projection view(0, 0, 1.0, 101, 101);
  GlobeImage image;
  ASSERT_TRUE(image.Allocate(101, 101));
  RingFiller filler(view, image);
  // A square of 20 degrees about the centre.
  const auto section = RingSection({{-10, -10}, {10, -10}, {10, 10}, {-10, 10}});
  filler.FillRings(OutlineSection(section), kMark);
  const int half = static_cast<int>(std::sin(10 * kPi / 180) * 50.5);
  EXPECT_EQ(image.At(50, 50), kMark);
  EXPECT_EQ(image.At(50 + half - 1, 50), kMark);
  EXPECT_EQ(image.At(50 + half + 2, 50), 0);
  EXPECT_EQ(image.At(50, 50 - half - 2), 0);
  EXPECT_NEAR(Count(image, kMark), (2 * half) * (2 * half), 4 * 2 * half);

  // The same square on the far side changes nothing.
  GlobeImage far;
  ASSERT_TRUE(far.Allocate(101, 101));
  RingFiller farFiller(view, far);
  const auto behind = RingSection({{170, -10}, {190, -10}, {190, 10}, {170, 10}});
  farFiller.FillRings(OutlineSection(behind), kMark);
  EXPECT_EQ(Count(far, kMark), 0);
}

TEST(GlobeImageTest, ARingAcrossTheHorizonIsClosedAlongTheDisc) {
  const Projection view(0, 0, 1.0, 101, 101);
  GlobeImage image;
  ASSERT_TRUE(image.Allocate(101, 101));
  RingFiller filler(view, image);
  // Straddles the eastern horizon: longitudes 60 to 120 between 20 degrees south and north.
  const auto section = RingSection({{60, -20}, {90, -20}, {120, -20}, {120, 20}, {90, 20}, {60, 20}});
  filler.FillRings(OutlineSection(section), kMark);
  // Filled out to the rim on the equator row, from the ring's near edge at 60 degrees east.
  const int nearEdge = 50 + static_cast<int>(std::lround(std::sin(60 * kPi / 180) * 50.5));
  EXPECT_EQ(image.At(nearEdge + 2, 50), kMark);
  EXPECT_EQ(image.At(99, 50), kMark);
  EXPECT_EQ(image.At(nearEdge - 3, 50), 0);
  // Nothing beyond the disc above the ring's latitudes.
  EXPECT_EQ(image.At(99, 20), 0);
}

TEST(GlobeImageTest, ARingWhoseCrossingsComeInTheOtherOrderFillsOnlyItsOwnPart) {
  const Projection view(0, 0, 1.0, 101, 101);
  GlobeImage image;
  ASSERT_TRUE(image.Allocate(101, 101));
  RingFiller filler(view, image);
  // Goes behind the eastern horizon on the equator, up and down again behind it, and comes back 10 degrees south of
  // where it went, as a thinned ring that folds over itself there gives its crossings.
  const auto section = RingSection({{70, 0}, {110, 0}, {110, 20}, {110, -10}, {70, -10}});
  filler.FillRings(OutlineSection(section), kMark);
  // Between 70 degrees east and the rim, from the equator 10 degrees south; not the rest of the disc.
  const int row = 50 + static_cast<int>(std::lround(std::sin(5 * kPi / 180) * 50.5));
  const int nearEdge = 50 + static_cast<int>(std::lround(std::sin(70 * kPi / 180) * 50.5));
  EXPECT_EQ(image.At(nearEdge + 2, row), kMark);
  EXPECT_EQ(image.At(99, row), kMark);
  EXPECT_EQ(image.At(50, 50), 0);
  EXPECT_EQ(image.At(2, 50), 0);
  EXPECT_LT(Count(image, kMark), 60);
}

TEST(GlobeImageTest, ShadingMapsLayersToPaletteShades) {
  const Projection view(0, 0, 1.0, 41, 41);
  GlobeImage flat;
  ASSERT_TRUE(flat.Allocate(41, 41));
  flat.Set(20, 20, static_cast<std::uint8_t>(Layer::Land));
  flat.Set(25, 20, static_cast<std::uint8_t>(Layer::StateBorder));
  flat.ShadeGlobe(view, false);
  EXPECT_EQ(flat.At(0, 0), 0);                  // outside the disc: the back colour
  EXPECT_EQ(flat.At(20, 20), 1 + 16 * 1 + 15);  // the brightest land shade
  EXPECT_EQ(flat.At(25, 20), 1 + 16 * 4 + 15);
  EXPECT_EQ(flat.At(20, 5), 1 + 15);  // water

  GlobeImage shaded;
  ASSERT_TRUE(shaded.Allocate(41, 41));
  shaded.ShadeGlobe(view, true);
  // Brighter at the centre than at the rim, always a water shade on the disc.
  EXPECT_GT(shaded.At(20, 20), shaded.At(20, 1));
  EXPECT_GE(shaded.At(20, 1), 1);
  EXPECT_LE(shaded.At(20, 20), 16);
}

TEST(GlobePaletteTest, ShadesScaleTheHighNibbleOfEachChannel) {
  EXPECT_EQ(Shade(qRgb(0xFF, 0x37, 0x00), 16), qRgb(0xFF, 0x37, 0x00));
  EXPECT_EQ(Shade(qRgb(0xFF, 0x37, 0x00), 1), qRgb(0x1E, 0x0A, 0x00));
  const QList<QRgb> palette = BuildPalette({0x000080, 0xFF0000, 0x00FF00, 0xFFFFFF, 0x0000FF, 0xFF00FF});
  ASSERT_EQ(palette.size(), 81);
  EXPECT_EQ(palette[0], qRgb(0x80, 0, 0));      // OLE colours are 0x00BBGGRR
  EXPECT_EQ(palette[16], qRgb(0, 0, 0xFF));     // water, shade 16
  EXPECT_EQ(palette[32], qRgb(0, 0xFF, 0));     // land
  EXPECT_EQ(palette[80], qRgb(0xFF, 0, 0xFF));  // state border
  EXPECT_EQ(palette[17], qRgb(0, 0x1E, 0));     // land, shade 1: 15 + 15
}

}  // namespace
}  // namespace globe
