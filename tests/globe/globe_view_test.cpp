/*
 * Drives a GlobeView without a window: tests set properties on a fresh control, paint it through
 * OnDraw into an off-screen image and read back pixels, the view or the stored state. The control
 * takes angles in radians, while the GeographicLib sphere used as a reference takes degrees. The
 * first paint builds the image and view that later checks read, so rendering comes before any look
 * at them. Drawing calls are made from a Paint handler, because the device they draw on exists
 * only during a paint pass.
 */
#include "globe/globe_view.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <QFont>
#include <QPainter>

#include "globe/curves.h"
#include "platform/system/components.h"

namespace globe {
namespace {

constexpr double kPi = std::numbers::pi;

constexpr double kDegree = kPi / 180;

/// The unit sphere, on which geodesics are great circles.
const GeographicLib::Geodesic kSphere(1.0, 0.0);

/// The orthographic view of a position, worked out directly: X = cos φ sin Δλ, Y = sin φ cos φ0 − cos φ cos Δλ sin φ0,
/// Z = sin φ sin φ0 + cos φ cos Δλ cos φ0.
ViewVector Orthographic(double centreLatitude, double centreLongitude, double latitude, double longitude) {
  const double dl = longitude - centreLongitude;
  // x points right, y up and z towards the viewer, so z > 0 means the near side. The centre itself
  // gives dl = 0 and the vector (0, 0, 1).
  return {std::cos(latitude) * std::sin(dl),
          std::sin(latitude) * std::cos(centreLatitude) - std::cos(latitude) * std::cos(dl) * std::sin(centreLatitude),
          std::sin(latitude) * std::sin(centreLatitude) + std::cos(latitude) * std::cos(dl) * std::cos(centreLatitude)};
}

QImage Render(GlobeView& view, int width, int height) {
  QImage target(width, height, QImage::Format_RGB32);
  // The fill differs from every colour the tests look for, including the 0x808080 back colour, so
  // a pixel the control left untouched cannot pass for a painted one.
  target.fill(Qt::gray);
  QPainter painter(&target);
  EXPECT_EQ(view.OnDraw(painter, QRect(0, 0, width, height)), Result::Ok);
  return target;
}

// Writes nothing unless the environment variable names a folder. The folder must already exist,
// and a failed save does not fail the test.
void SavePicture(const QImage& image, const char* name) {
  if (const QByteArray folder = qgetenv("CORVANE_PICTURES"); !folder.isEmpty()) {
    image.save(QString::fromUtf8(folder) + "/" + name + ".png");
  }
}

// Copies the bytes row by row, so a build can still be compared after the control has replaced its
// image. These are palette indices rather than colours, which is why a colour change leaves them
// equal.
QByteArray Pixels(const GlobeImage& image) {
  QByteArray pixels;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) pixels.append(static_cast<char>(image.At(x, y)));
  }
  return pixels;
}

/// Runs a drawing in every paint pass.
class PaintWith : public DGlobeEvents {
 public:
  explicit PaintWith(std::function<void()> draw) : draw_(std::move(draw)) {}
  void Paint() override { draw_(); }

 private:
  // The tests pass lambdas that capture their locals by reference, so painting has to happen while
  // those locals are alive.
  std::function<void()> draw_;
};

TEST(GlobeViewTest, ANewControlHasItsDefaults) {
  GlobeView view;
  ASSERT_EQ(view.InitNew(), Result::Ok);
  EXPECT_EQ(view.CentralLatitude(), 0.0);
  EXPECT_EQ(view.CentralLongitude(), 0.0);
  EXPECT_EQ(view.ZoomFactor(), 1.0);
  // Colours keep red in the lowest byte: 16711680 is 0xFF0000, which is blue, and 255 is red. qRgb
  // has the opposite order, so the two forms cannot be compared directly.
  EXPECT_EQ(view.WaterColor(), 16711680u);
  EXPECT_EQ(view.LandColor(), 65280u);
  EXPECT_EQ(view.GridColor(), 16777215u);
  EXPECT_EQ(view.NationalBorderColor(), 255u);
  EXPECT_EQ(view.StateBorderColor(), 16711935u);
  EXPECT_EQ(view.BackColor(), 0u);
  EXPECT_EQ(view.ForeColor(), 0u);
  EXPECT_EQ(view.DrawWidth(), 1);
  // Boolean properties report true as -1, whereas the layer switches below report it as 1.
  EXPECT_EQ(view.Enabled(), -1);
  EXPECT_EQ(view.TabStop(), -1);
  EXPECT_EQ(view.BorderVisible(), -1);
  EXPECT_EQ(view.Appearance(), 1);
  EXPECT_EQ(view.BackStyle(), 1);
  EXPECT_EQ(view.Alignment(), 0);
  // Starts at 0 so that the 1 read afterwards must have been written by the getter.
  std::int32_t show = 0;
  EXPECT_EQ(view.ShowRivers(&show), Result::Ok);
  EXPECT_EQ(show, 1);
  // A control is initialised once; the second call is refused.
  EXPECT_EQ(view.InitNew(), Result::Unexpected);
  EXPECT_EQ(view.Extent(), QSize(5080, 5080));
}

TEST(GlobeViewTest, SettersApplyTheirRules) {
  GlobeView view;
  // A zoom below the minimum is raised to 0.1 and still returns Ok. NaN is accepted in the same
  // way and leaves 0.1 in place.
  EXPECT_EQ(view.SetZoomFactor(0.05), Result::Ok);
  EXPECT_EQ(view.ZoomFactor(), 0.1);
  EXPECT_EQ(view.SetZoomFactor(std::nan("")), Result::Ok);
  EXPECT_EQ(view.ZoomFactor(), 0.1);
  // Values other than 0 and 1 are normalised on the way in: 7 reads back as 1 here, and 5 reads
  // back as -1 for Enabled.
  EXPECT_EQ(view.SetShowRivers(7), Result::Ok);
  std::int32_t show = 0;
  EXPECT_EQ(view.ShowRivers(&show), Result::Ok);
  EXPECT_EQ(show, 1);
  EXPECT_EQ(view.ShowStateBorders(nullptr), Result::Pointer);
  EXPECT_EQ(view.SetEnabled(5), Result::Ok);
  EXPECT_EQ(view.Enabled(), -1);
  EXPECT_EQ(view.SetTabStop(0), Result::Ok);
  EXPECT_EQ(view.TabStop(), 0);

  // Pairs a setter with its getter and one value outside the accepted set, so that one loop covers
  // the four enumerated properties.
  struct Refused {
    Result (GlobeView::*set)(std::int32_t);
    std::int32_t (GlobeView::*get)() const;
    std::int32_t bad;
  };
  for (const Refused& c : {Refused{&GlobeView::SetBackStyle, &GlobeView::BackStyle, 2},
                           Refused{&GlobeView::SetAppearance, &GlobeView::Appearance, -1},
                           Refused{&GlobeView::SetAlignment, &GlobeView::Alignment, 3},
                           Refused{&GlobeView::SetMousePointer, &GlobeView::MousePointer, 16}}) {
    // A refused value must leave the property as it was, so the value is read first instead of
    // assuming a default.
    const std::int32_t before = (view.*c.get)();
    EXPECT_EQ((view.*c.set)(c.bad), Result::InvalidArgument);
    EXPECT_EQ((view.*c.get)(), before);
  }
  // 16 is refused above but the custom pointer, 99, is accepted, so a plain upper bound would not
  // do as the check.
  EXPECT_EQ(view.SetMousePointer(glbCustom), Result::Ok);
  EXPECT_EQ(view.MousePointer(), 99);
}

TEST(GlobeViewTest, PropertiesSurviveTheStreamButNotTheLayerChoice) {
  GlobeView saved;
  ASSERT_EQ(saved.InitNew(), Result::Ok);
  // 0.5, -1.25 and 2.5 are exact in binary, so the loaded values can be compared for equality.
  ASSERT_EQ(saved.SetCentralLatitude(0.5), Result::Ok);
  ASSERT_EQ(saved.SetCentralLongitude(-1.25), Result::Ok);
  ASSERT_EQ(saved.SetZoomFactor(2.5), Result::Ok);
  ASSERT_EQ(saved.SetLandColor(0x123456), Result::Ok);
  ASSERT_EQ(saved.SetTabStop(0), Result::Ok);
  ASSERT_EQ(saved.SetAlignment(glbCenter), Result::Ok);
  // Switched off here and expected to be 1 after loading: the layer switches are not part of the
  // saved state.
  ASSERT_EQ(saved.SetShowRivers(0), Result::Ok);
  QFont font("Inter");
  font.setPointSizeF(9.5);
  font.setItalic(true);
  ASSERT_EQ(saved.SetFont(std::make_shared<QFont>(font)), Result::Ok);
  EXPECT_TRUE(saved.IsDirty());
  saved.SetExtent(4000, 3000);
  QByteArray stream;
  ASSERT_EQ(saved.Save(stream), Result::Ok);
  // Saving to a stream clears the dirty flag that the setters raised.
  EXPECT_FALSE(saved.IsDirty());
  // Version, extent, then BackColor as an unsigned 32-bit variant.
  EXPECT_EQ(stream.left(16).toHex(), "00030000a00f0000b80b000013000000");

  GlobeView loaded;
  ASSERT_EQ(loaded.Load(stream), Result::Ok);
  EXPECT_EQ(loaded.CentralLatitude(), 0.5);
  EXPECT_EQ(loaded.CentralLongitude(), -1.25);
  EXPECT_EQ(loaded.ZoomFactor(), 2.5);
  EXPECT_EQ(loaded.LandColor(), 0x123456u);
  EXPECT_EQ(loaded.TabStop(), 0);
  EXPECT_EQ(loaded.Alignment(), glbCenter);
  EXPECT_EQ(loaded.Extent(), QSize(4000, 3000));
  ASSERT_TRUE(loaded.Font());
  EXPECT_EQ(loaded.Font()->family(), "Inter");
  EXPECT_DOUBLE_EQ(loaded.Font()->pointSizeF(), 9.5);
  EXPECT_TRUE(loaded.Font()->italic());
  std::int32_t rivers = 0;
  ASSERT_EQ(loaded.ShowRivers(&rivers), Result::Ok);
  EXPECT_EQ(rivers, 1);
  // Loading from a stream counts as the one initialisation, so neither a second Load nor InitNew
  // is allowed after it.
  EXPECT_EQ(loaded.Load(stream), Result::Unexpected);
  EXPECT_EQ(loaded.InitNew(), Result::Unexpected);

  // The property bag keeps the same values under the names.
  PropertyBag bag;
  ASSERT_EQ(saved.Save(bag), Result::Ok);
  EXPECT_EQ(bag["ZoomFactor"].toDouble(), 2.5);
  GlobeView fromBag;
  ASSERT_EQ(fromBag.Load(bag), Result::Ok);
  EXPECT_EQ(fromBag.CentralLongitude(), -1.25);
  EXPECT_EQ(fromBag.Load(bag), Result::Ok);  // a bag makes no check
}

TEST(GlobeViewTest, LoadingRefusesNewerAndDamagedStreams) {
  GlobeView saved;
  QByteArray stream;
  ASSERT_EQ(saved.Save(stream), Result::Ok);
  QByteArray newer = stream;
  // The low byte of the version comes first, so this one byte turns 0x0300 into 0x0301.
  newer[0] = 0x01;  // 0x0301
  EXPECT_EQ(GlobeView().Load(newer), Result::Fail);
  // Cutting three bytes leaves the last value incomplete. Each attempt uses a new control, since
  // one that is already loaded would answer Unexpected.
  EXPECT_EQ(GlobeView().Load(stream.left(stream.size() - 3)), Result::Fail);
  // The untouched stream loads, so the two failures above come from the changes made to it.
  EXPECT_EQ(GlobeView().Load(stream), Result::Ok);
}

// Vetoes every edit, and fails the test if a change is announced in spite of the veto.
class RefuseEdits : public PropertyNotifySink {
 public:
  bool OnRequestEdit(std::int32_t) override { return false; }
  void OnChanged(std::int32_t) override { ADD_FAILURE() << "a refused edit was made"; }
};

TEST(GlobeViewTest, AContainerCanRefuseAFontEdit) {
  GlobeView view;
  view.AdvisePropertyNotify(std::make_shared<RefuseEdits>());
  // A veto is reported as Result::False, and the font and the dirty flag stay as they were.
  EXPECT_EQ(view.SetFont(std::make_shared<QFont>("Inter")), Result::False);
  EXPECT_FALSE(view.Font());
  EXPECT_FALSE(view.IsDirty());
}

TEST(GlobeViewTest, TheDefaultViewFillsASquareAreaWithTheDisc) {
  GlobeView view;
  ASSERT_EQ(view.SetBackColor(0x808080), Result::Ok);
  const QImage image = Render(view, 240, 240);
  SavePicture(image, "globe-default");
  EXPECT_EQ(image.pixel(0, 0), qRgb(0x80, 0x80, 0x80));
  EXPECT_EQ(image.pixel(239, 239), qRgb(0x80, 0x80, 0x80));
  // The disc touches all four edges.
  EXPECT_NE(image.pixel(120, 1), qRgb(0x80, 0x80, 0x80));
  EXPECT_NE(image.pixel(1, 120), qRgb(0x80, 0x80, 0x80));
  // Near the centre, 0 degrees north and east, lies the Gulf of Guinea; 15 degrees north is Africa.
  EXPECT_EQ(qGreen(image.pixel(115, 125)), 0);
  EXPECT_GT(qBlue(image.pixel(115, 125)), 0);
  // sin 15° × 120 is 31.06, cut to 31, so the row is 89. Column 110 lies about 5 degrees west
  // there.
  const int sahel = 120 - static_cast<int>(std::sin(15 * kPi / 180) * 120);
  EXPECT_GT(qGreen(image.pixel(110, sahel)), 0);
}

TEST(GlobeViewTest, AViewWithALakeOnItsHorizonStillShowsTheLand) {
  // From above the Sahara, the horizon runs through lakes of Argentina and Canada.
  GlobeView view;
  ASSERT_EQ(view.SetCentralLatitude(20 * kDegree), Result::Ok);
  ASSERT_EQ(view.SetCentralLongitude(17 * kDegree), Result::Ok);
  const QImage image = Render(view, 240, 240);
  SavePicture(image, "globe-sahara");
  EXPECT_GT(qGreen(image.pixel(120, 120)), 0);
  // No blue as well as some green means land: water would show blue, and a white grid line would
  // show both.
  EXPECT_EQ(qBlue(image.pixel(120, 120)), 0);
  // The Atlantic west of Africa stays water.
  const int atlantic = 120 - static_cast<int>(std::lround(std::sin(47 * kDegree) * 120));
  // sin 47° × 120 rounds to 88, so the column is 32. With the view centred on 20 N 17 E, that
  // pixel lies near 13 N 32 W.
  EXPECT_EQ(qGreen(image.pixel(atlantic, 120)), 0);
}

TEST(GlobeViewTest, FlatShadingUsesTheFullColourOfEachLayer) {
  GlobeView view;
  ASSERT_EQ(view.SetAppearance(glbFlat), Result::Ok);
  const QImage image = Render(view, 200, 200);
  // Each of the three points must have exactly the water, land or grid colour; a shaded tone
  // matches none of them. Which of the three it is does not matter.
  for (const QPoint p : {QPoint(100, 100), QPoint(30, 100), QPoint(100, 180)}) {
    const QRgb colour = image.pixel(p);
    EXPECT_TRUE(colour == qRgb(0, 0, 255) || colour == qRgb(0, 255, 0) || colour == qRgb(255, 255, 255))
        << std::hex << colour;
  }
}

TEST(GlobeViewTest, ColourChangesRebuildOnlyThePaletteAndViewChangesTheImage) {
  GlobeView view;
  (void)Render(view, 120, 120);
  // Each build draws new noise into the shading, so an unchanged image shows that no build ran.
  const QByteArray built = Pixels(view.Image());
  ASSERT_EQ(view.SetLandColor(0x00FF00), Result::Ok);
  ASSERT_EQ(view.SetLandColor(0x00FF00), Result::Ok);
  (void)Render(view, 120, 120);
  EXPECT_EQ(Pixels(view.Image()), built);
  EXPECT_EQ(view.Palette()[32], qRgb(0, 255, 0));
  // Setting the latitude to the value it already has still causes a new build, which the fresh
  // noise reveals.
  ASSERT_EQ(view.SetCentralLatitude(0.0), Result::Ok);
  (void)Render(view, 120, 120);
  EXPECT_NE(Pixels(view.Image()), built);
  // A new size alone keeps the old image and view.
  (void)Render(view, 200, 160);
  // The second paint was 200 by 160, yet the view is still the one built at 120.
  EXPECT_EQ(view.View().Width(), 120);
}

TEST(GlobeViewTest, TheGraticuleGrowsFinerWithTheZoom) {
  // At zoom 3 the parallels lie 15 degrees apart; at 1.5 they stay at 30.
  const auto gridAt15North = [](double zoom) {
    GlobeView view;
    // Flat shading keeps the grid exactly white, which the comparison below relies on.
    EXPECT_EQ(view.SetAppearance(glbFlat), Result::Ok);
    EXPECT_EQ(view.SetZoomFactor(zoom), Result::Ok);
    EXPECT_EQ(view.SetCentralLongitude(-30 * kPi / 180), Result::Ok);  // over the ocean
    const QImage image = Render(view, 200, 200);
    // Read after rendering, because the paint builds the view that knows the radius.
    const double radius = view.View().Radius();
    const int row = static_cast<int>(std::lround(100 - std::sin(15 * kPi / 180) * radius));
    // Seven degrees east of the central meridian is clear of the meridians drawn at multiples of
    // 15 or 30 degrees, so white found here belongs to a parallel.
    const int column = static_cast<int>(std::lround(100 + std::cos(15 * kPi / 180) * std::sin(7 * kPi / 180) * radius));
    bool grid = false;
    // Looks one row up and down as well, to allow for rounding of the line's position.
    for (int y = row - 1; y <= row + 1; ++y) grid |= image.pixel(column, y) == qRgb(255, 255, 255);
    return grid;
  };
  EXPECT_TRUE(gridAt15North(3.0));
  EXPECT_FALSE(gridAt15North(1.5));
}

TEST(GlobeViewTest, PaintHandlersDrawLinesWithThePenAndTextWithTheFont) {
  GlobeView view;
  ASSERT_EQ(view.SetForeColor(0x0000FF), Result::Ok);  // red
  // Three pixels wide, so the equator on row 120 also covers row 121, which is checked at column
  // 200.
  ASSERT_EQ(view.SetDrawWidth(3), Result::Ok);
  auto font = std::make_shared<QFont>("Inter");
  font->setPixelSize(14);
  ASSERT_EQ(view.SetFont(font), Result::Ok);
  ASSERT_EQ(view.SetAlignment(glbCenter), Result::Ok);
  (void)view.Advise(std::make_shared<PaintWith>([&] {
    EXPECT_NE(view.hDC(), nullptr);
    EXPECT_EQ(view.DrawParallelLine(0, kPi, -kPi), Result::Ok);  // the whole equator, drawn westwards
    EXPECT_EQ(view.DrawText("Nowhere", -1.2, 0), Result::Ok);
    // A position that cannot be seen is no error: the call returns Ok.
    EXPECT_EQ(view.DrawText("Hidden", 0, kPi), Result::Ok);  // on the far side
  }));
  const QImage image = Render(view, 240, 240);
  SavePicture(image, "globe-painted");
  EXPECT_EQ(image.pixel(30, 120), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(200, 121), qRgb(255, 0, 0));
  // The text is black and centred on its position.
  const int baseline = 120 + static_cast<int>(std::sin(1.2) * 120);
  int black = 0, left = 240, right = 0;
  for (int y = baseline - 14; y <= baseline; ++y) {
    for (int x = 0; x < 240; ++x) {
      if (image.pixel(x, y) == qRgb(0, 0, 0)) {
        ++black;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  EXPECT_GT(black, 20);
  EXPECT_NEAR((left + right) / 2.0, 120.0, 4.0);
  // Outside a paint pass there is nothing to draw on.
  EXPECT_EQ(view.hDC(), nullptr);
}

// A host that draws a line in its paint handler sees it on the pixels of the orthographic view of the great circle,
// up to the limb and no further.
TEST(GlobeViewTest, ADrawnGeodesicLiesOnTheGreatCircleInTheOrthographicView) {
  constexpr int kSize = 300;
  constexpr double kCentreLatitude = 40 * kDegree, kCentreLongitude = -100 * kDegree;
  constexpr double kRadius = kSize / 2.0;
  GlobeView view;
  ASSERT_EQ(view.SetCentralLatitude(kCentreLatitude), Result::Ok);
  ASSERT_EQ(view.SetCentralLongitude(kCentreLongitude), Result::Ok);
  ASSERT_EQ(view.SetForeColor(0x0000FF), Result::Ok);  // red
  // From North America, over the pole to a point behind the globe.
  struct {
    double latitude1, longitude1, latitude2, longitude2;  // degrees
  } const line{30, -120, 20, 100};
  (void)view.Advise(std::make_shared<PaintWith>([&] {
    EXPECT_EQ(view.DrawGeodesicLine(line.latitude1 * kDegree, line.longitude1 * kDegree, line.latitude2 * kDegree,
                                    line.longitude2 * kDegree),
              Result::Ok);
  }));
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(Qt::gray);
  {
    // The inner block ends the painter before the image is read.
    QPainter painter(&image);
    ASSERT_EQ(view.OnDraw(painter, QRect(0, 0, kSize, kSize)), Result::Ok);
  }
  // Searches the 3 by 3 pixels around a point, so a rounding difference of one pixel passes.
  // Pixels beyond the image's edge are skipped, as points near the limb can reach it.
  const auto redNear = [&](double x, double y) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const QPoint pixel(static_cast<int>(std::floor(x + 0.5)) + dx, static_cast<int>(std::floor(y + 0.5)) + dy);
        if (image.valid(pixel) && image.pixel(pixel) == qRgb(255, 0, 0)) return true;
      }
    }
    return false;
  };
  // The shortest path between the two points, found independently of the control. The longitudes
  // are 140 degrees apart the short way, which takes the path across high northern latitudes.
  const GeographicLib::GeodesicLine reference =
      kSphere.InverseLine(line.latitude1, line.longitude1, line.latitude2, line.longitude2);
  int near = 0, far = 0;
  for (int step = 0; step <= 40; ++step) {
    double latitude = 0, longitude = 0;
    reference.Position(reference.Distance() * step / 40, latitude, longitude);
    const ViewVector v = Orthographic(kCentreLatitude, kCentreLongitude, latitude * kDegree, longitude * kDegree);
    // Image rows grow downwards, hence the minus for y. The centre of the view, (0, 0, 1), lands
    // on (150, 150).
    const double x = kRadius + v.x * kRadius, y = kRadius - v.y * kRadius;
    // Points with z within 0.05 of zero, about 3 degrees from the limb, are not judged, since
    // rounding could put them on either side.
    if (v.z > 0.05) {
      ++near;
      EXPECT_TRUE(redNear(x, y)) << latitude << " " << longitude;
    } else if (v.z < -0.05) {
      ++far;
      // The far side's point seen through the globe is not drawn.
      EXPECT_FALSE(redNear(x, y)) << latitude << " " << longitude;
    }
  }
  // Makes sure both branches were really exercised; without these counts the loop could pass
  // having checked nothing.
  EXPECT_GT(near, 5);
  EXPECT_GT(far, 5);
}

TEST(GlobeViewTest, ARectangleAcrossTheDateLineIsDrawnTheShortWay) {
  GlobeView view;
  // Puts the date line in the middle of the view. The short way spans 2π − 6, about 0.28 radians,
  // and crosses the centre pixel; the long way would pass behind the globe.
  ASSERT_EQ(view.SetCentralLongitude(kPi), Result::Ok);
  ASSERT_EQ(view.SetForeColor(0x0000FF), Result::Ok);
  (void)view.Advise(std::make_shared<PaintWith>([&] { (void)view.DrawAreaRectangle(0, 3.0, 0.5, -3.0); }));
  const QImage image = Render(view, 240, 240);
  // The parallel at the equator runs from 3.0 to 2 pi - 3.0 through the centre, not round the back.
  EXPECT_EQ(image.pixel(120, 120), qRgb(255, 0, 0));
}

TEST(GlobeViewTest, ZoomToAreaRectangleFillsNinetyPercentOfTheTighterSide) {
  GlobeView view;
  (void)Render(view, 300, 200);
  const double south = 0.05, west = 0.1, north = 0.15, east = 0.3;
  // Needs the paint before it, which gives the control its 300 by 200 area; the paint after it
  // builds the zoomed view to be measured.
  ASSERT_EQ(view.ZoomToAreaRectangle(south, west, north, east), Result::Ok);
  EXPECT_GT(view.ZoomFactor(), 1.0);
  (void)Render(view, 300, 200);

  double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
  // Receives the segments of the outline and widens the bounding box in pixels. It asks for the
  // view on each call, so it measures the one built last.
  const SegmentOutput measure = [&](QPointF from, QPointF to) {
    for (const QPoint p : {view.View().PixelOf(from), view.View().PixelOf(to)}) {
      left = std::min<double>(left, p.x());
      right = std::max<double>(right, p.x());
      top = std::min<double>(top, p.y());
      bottom = std::max<double>(bottom, p.y());
    }
  };
  // All four sides are traced, since they may bulge on the globe and the corners alone could
  // understate the extent.
  DrawMeridianLine(view.View(), south, west, north, measure);
  DrawMeridianLine(view.View(), south, east, north, measure);
  DrawParallelLine(view.View(), south, west, east, measure);
  DrawParallelLine(view.View(), north, west, east, measure);
  // The larger share is the tighter side. Here the rectangle is about 0.2 wide and 0.1 high, and
  // 0.2 / 300 exceeds 0.1 / 200, so the width decides and should come to about 270 pixels.
  const double fill = std::max((right - left) / 300.0, (bottom - top) / 200.0);
  EXPECT_NEAR(fill, 0.9, 0.03);
  EXPECT_NEAR((left + right) / 2, 150.0, 4.0);
  EXPECT_NEAR((top + bottom) / 2, 100.0, 4.0);

  // A rectangle wholly on the far side changes nothing.
  const double zoom = view.ZoomFactor();
  // The view is now centred near longitude 0.2, so 3.5 to 3.7 is more than 3 radians away. The
  // call still returns Ok.
  ASSERT_EQ(view.ZoomToAreaRectangle(-0.1, 3.5, 0.1, 3.7), Result::Ok);
  EXPECT_EQ(view.ZoomFactor(), zoom);
}

TEST(GlobeViewTest, HostsCreateTheControlByItsProgramIdentifier) {
  RegisterGlobeView();
  {
    // The inner block releases the control, and only then may the component be unloaded.
    const auto control = CreateComponent<IGlobeView2>("Morwick.Core.Globe");
    ASSERT_TRUE(control);
    // Identifiers are matched without regard to case, and the form with a version suffix works
    // too.
    EXPECT_TRUE(CreateComponent<IGlobeView2>("morwick.core.globe.1"));
    EXPECT_FALSE(CanUnloadNow());
  }
  EXPECT_TRUE(CanUnloadNow());
  // A server lock prevents unloading even when no control exists.
  LockServer(true);
  EXPECT_FALSE(CanUnloadNow());
  LockServer(false);
  UnregisterGlobeView();
  // Once unregistered, the identifier yields an empty pointer.
  EXPECT_FALSE(CreateComponent<IGlobeView2>("Morwick.Core.Globe"));
}

}  // namespace
}  // namespace globe
