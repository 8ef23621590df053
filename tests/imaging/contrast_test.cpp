/*
 * Checks how grey values are counted, mapped for display and turned into colour tables. The
 * histogram is tested alone; the contrast tests write a small grey TIFF, open it, change its
 * contrast or brightness and read single values back through the lookup table. Setting either
 * value rebuilds that table and selects the linear display, so the automatic stretch lasts only
 * until the next manual setting.
 */
#include "image_fixtures.h"
#include "imaging/histogram.h"
#include "imaging/tiff/tiff_image.h"
#include "support/test_kit.h"

namespace {

using imaging::CImage;
using imaging::DISPLAY_TYPE;
using imaging::TIFFImage;

// The caller supplies columns × rows bytes. A failed open is recorded by EXPECT_TRUE, since
// ASSERT_TRUE cannot be used in a function that returns a value, and the image is returned all the
// same.
std::unique_ptr<TIFFImage> OpenGrey(std::uint32_t columns, std::uint32_t rows, QByteArray pixels) {
  auto image = std::make_unique<TIFFImage>();
  EXPECT_TRUE(image->Open(test::TiffBuilder(columns, rows).Pixels(std::move(pixels)).Write("grey.tif"), true));
  return image;
}

TEST(Histogram, CountsValuesInBinsAndFindsItsStatistics) {
  imaging::CHistogram histogram;
  // The arguments are maximum, minimum and bin width. Both ends count, so there are (10 - 0) / 2 +
  // 1 = 6 bins.
  histogram.SetRange(10, 0, 2);
  EXPECT_EQ(histogram.GetRangeMinValue(), 0);
  EXPECT_EQ(histogram.GetRangeMaxValue(), 10);
  EXPECT_EQ(histogram.GetRangeNumValues(), 6);
  int value = 0;
  EXPECT_FALSE(histogram.GetMin(value));
  for (const int v : {5, 5, 4, 9, 1}) EXPECT_TRUE(histogram.Update(v));
  // 11 lies above the range: it is refused and left out of the total of 5 below.
  EXPECT_FALSE(histogram.Update(11));
  std::uint32_t count = 0;
  ASSERT_TRUE(histogram.GetItem(5, count));
  EXPECT_EQ(count, 3u);  // 4 and 5 share bin 2
  // Statistics give the lower edge of a bin, not the value counted: 1 is reported as 0, and 9 as
  // 8.
  ASSERT_TRUE(histogram.GetMin(value));
  EXPECT_EQ(value, 0);
  ASSERT_TRUE(histogram.GetMax(value));
  EXPECT_EQ(value, 8);
  ASSERT_TRUE(histogram.GetMode(value));
  EXPECT_EQ(value, 4);
  EXPECT_EQ(histogram.GetNumItems(), 5u);
}

TEST(Contrast, TheLinearRuleScalesByContrastAndShiftsByBrightness) {
  const auto image = OpenGrey(4, 4, QByteArray(16, '\0'));
  EXPECT_EQ(image->ApplyContrastTable(77), 77);
  image->SetContrast(100);
  EXPECT_EQ(image->ApplyContrastTable(100), 150);
  EXPECT_EQ(image->ApplyContrastTable(200), 255);
  image->SetContrast(50);
  // Contrast 50 scales by 1, so the change from 200 to 102 is brightness alone, a shift of -98.
  // The same shift would take 0 below the range, and it stops at 0.
  image->SetBrigthness(1);
  EXPECT_EQ(image->ApplyContrastTable(0), 0);
  EXPECT_EQ(image->ApplyContrastTable(200), 102);
  image->SetContrast(0);  // out of range: kept, the table rebuilt
  EXPECT_EQ(image->GetContrast(), 50);
  EXPECT_EQ(image->GetDisplayType(), DISPLAY_TYPE::Linear);
}

// The scaled value t of v is the whole part of v × (50 + contrast) / 100: 100 t ≤ v (50 + contrast) < 100 (t + 1).
TEST(Contrast, EveryContrastScalesEveryValueToTheWholePartOfItsProduct) {
  const auto image = OpenGrey(4, 4, QByteArray(16, '\0'));
  image->SetContrast(15);
  EXPECT_EQ(image->ApplyContrastTable(20), 13) << "20 × 0.65";
  for (int contrast = 1; contrast <= 100; ++contrast) {
    image->SetContrast(contrast);
    for (int value = 0; value <= 255; ++value) {
      const int scaled = image->ApplyContrastTable(value);
      const int product = value * (50 + contrast);
      // 255 may be a clamped result, so only the lower bound holds: 200 at contrast 100 gives the
      // product 30,000, well past 25,500.
      if (scaled == 255) {
        EXPECT_GE(product, 100 * 255) << contrast << " " << value;
      } else {
        EXPECT_TRUE(100 * scaled <= product && product < 100 * (scaled + 1)) << contrast << " " << value;
      }
    }
  }
}

TEST(Contrast, TheAutomaticStretchClipsTailsBelowTwiceTheMeanCount) {
  // 1000 × 1000 pixels sampled every second row and column: 250,000 values, threshold 2 × 250,000 ÷ 256 = 1953.
  QByteArray pixels(1000 * 1000, '\0');
  // Ten neighbouring columns share a value; sampling keeps five of them in 500 rows, which makes
  // 2500 samples per value.
  for (int i = 0; i < pixels.size(); ++i) pixels[i] = char(50 + (i % 1000) / 10);  // 50 to 149, evenly
  const auto image = OpenGrey(1000, 1000, pixels);
  EXPECT_EQ(image->GetHistogram().GetNumItems(), 250000u);
  ASSERT_TRUE(image->ContrastTableAutoLinear());
  EXPECT_EQ(image->GetDisplayType(), DISPLAY_TYPE::AutoLinear);
  // Each value holds 2500 samples, more than the threshold, so the stretch runs from 50 to 149.
  EXPECT_EQ(image->ApplyContrastTable(49), 0);
  EXPECT_EQ(image->ApplyContrastTable(50), 0);
  // The stretch rounds 128.8 up, where the linear rule drops the fraction.
  EXPECT_EQ(image->ApplyContrastTable(100), 129);  // 255 × 50 ÷ 99 = 128.8
  EXPECT_EQ(image->ApplyContrastTable(149), 255);
  image->SetBrigthness(60);
  EXPECT_EQ(image->GetDisplayType(), DISPLAY_TYPE::Linear);
}

TEST(Contrast, AFlatImageCannotBeStretchedAndKeepsItsTable) {
  const auto image = OpenGrey(64, 64, QByteArray(64 * 64, char(77)));
  image->SetContrast(60);
  // With 77 as the only value, the stretch has no width to scale by. The table for contrast 60
  // stays: 100 × 1.1 = 110.
  EXPECT_FALSE(image->ContrastTableAutoLinear());
  EXPECT_EQ(image->GetDisplayType(), DISPLAY_TYPE::Linear);
  EXPECT_EQ(image->ApplyContrastTable(100), 110);
}

TEST(ColorTables, GreyRampsAndPalettes) {
  const auto ramp = CImage::CreateGrayScaleColorTable(16, true);
  ASSERT_TRUE(ramp);
  // The true flag reverses the ramp, from white down to black in steps of 255 / 15 = 17.
  for (int i = 0; i < 16; ++i) EXPECT_EQ((*ramp)[i].rgbRed, 255 - 17 * i);
  const auto four = CImage::CreateGrayScaleColorTable(4, false);
  EXPECT_EQ((*four)[1].rgbGreen, 85);
  EXPECT_FALSE(CImage::CreateGrayScaleColorTable(1, false));
  EXPECT_FALSE(CImage::CreateGrayScaleColorTable(257, false));

  TIFFImage one;
  ASSERT_TRUE(one.Open(test::WriteLibraryTiff("palette.tif", 4, 4, 8, 1, 3, 4), false));
  EXPECT_EQ(one.GetColorMapNumColors(), 256);
  ASSERT_TRUE(one.CreateColorPallete());
  EXPECT_EQ(one.CreateColorPallete()->size(), 256u);
  EXPECT_EQ(one.GetColor(255).rgbRed, 255);
  // An index past the 256 entries yields 0 for red instead of reading beyond the table.
  EXPECT_EQ(one.GetColor(300).rgbRed, 0);
}

}  // namespace
