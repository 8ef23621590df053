/*
 * Draws elements into an off-screen image and looks for colours or ink at known world places, and
 * checks transformations, distances and copying by direct queries. One scene is drawn under two
 * views at once, from two threads that share it by reference.
 */
#include <future>
#include <numbers>

#include <QPainter>

#include "geometry/elements/block.h"
#include "geometry/elements/texts.h"
#include "geometry/point_matchers.h"
#include "geometry/view_transformer.h"

namespace geometry {
namespace {

constexpr CRect kDevice{0, 0, 400, 400};
constexpr ColorRef kBlue = MakeColor(0, 0, 255);
constexpr ColorRef kGreen = MakeColor(0, 160, 0);

template <typename Element, typename... Arguments>
Element& Add(CCADBlock& block, Arguments... arguments) {
  auto element = std::make_unique<Element>(arguments...);
  // The reference is taken before the move, which leaves the local pointer null. Later changes
  // through it reach the scene, because the block takes over the same heap object.
  Element& added = *element;
  added.SetFgColor(kBlue);
  block.AddObject(std::move(element));
  return added;
}

QImage Render(const CCADElement& element, const CGeomTransformer& view, bool selected = false) {
  QImage image(kDevice.Width(), kDevice.Height(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  element.Draw(view, painter, selected);
  return image;
}

bool HasInk(const QImage& image, const CGeomTransformer& view, const CRect2D& where) {
  // The rectangle must lie inside the image: QImage::copy fills whatever is beyond it with zero
  // pixels, which are not white and would count as ink.
  const QImage area = image.copy(view.WorldToDevice(where).ToQRect());
  QImage blank = area;
  blank.fill(Qt::white);
  return area != blank;
}

void FillScene(CCADBlock& scene) {
  Add<CCADPixel>(scene, CPoint3D(45, 55));
  Add<CCADPoint>(scene, CPoint3D(55, 55));
  auto& pond = Add<CCADCircle>(scene, CPoint3D(60, 40), 5);
  pond.SetTransparent(false);
  pond.SetBgColor(kGreen);
  Add<CCADPolyline>(scene).m_Polyline = {{-1e9, 50}, {1e9, 50}};
  Add<CCADMultiPoint>(scene).m_Polyline = {{35, 65}, {40, 65}};
  auto& wood = Add<CCADPolyline>(scene);
  // Two bulges of 1 make half circles of the way out and back, so the chord from 32 to 44 becomes
  // a full circle about (38, 40) with radius 6.
  wood.m_Polyline.SetPoints(std::vector<CPoint3D>{{32, 40}, {44, 40}, {32, 40}}, std::vector{1.0, 1.0});
  wood.SetTransparent(false);
  wood.SetHatchIndex(5);
  Add<CCADText>(scene, "Label", CPoint3D(30, 58), 1);
  Add<CCADText>(scene, "Note", CPoint3D(65, 58), 1, true);
  Add<CCADTextExt>(scene, "North", CPoint3D(52, 60), 3, 90);
  Add<CCADTextScaled>(scene, "Lot\n12", 58, 62, 8);
}

TEST(Elements, AreDrawnInTheirPlacesFromSeveralThreadsAtAnyZoom) {
  CCADBlock scene;
  FillScene(scene);
  scene.GetExtents();
  const CGeomTransformer whole(kDevice, {0, 100, 0, 100}, true, true);
  CGeomTransformer close = whole;
  ASSERT_TRUE(close.Zoom(kDevice, 2, 2) && close.Offset(kDevice, 1, 2));

  const auto check = [&scene](const CGeomTransformer& view) {
    const QImage image = Render(scene, view);
    const auto colorAt = [&](double x, double y) {
      return ToColorRef(image.pixelColor(view.WorldToDevice(CPoint2D(x, y))));
    };
    EXPECT_EQ(colorAt(45, 55), kBlue);
    EXPECT_EQ(colorAt(70, 50), kBlue);
    EXPECT_EQ(colorAt(60, 43), kGreen);
    // Rectangles are given as minX, maxX, minY, maxY. The third has its farthest corner about 4.5
    // from the centre of the radius 6 circle, so its ink comes from the hatch, not the outline.
    for (const CRect2D& inked : {CRect2D(54, 56, 54, 56),
                                 {39, 41, 64, 66},
                                 {36, 40, 36, 39},
                                 {32, 35, 57, 59},
                                 {64, 66, 57, 59},
                                 {49, 52, 63, 67},
                                 {58, 62, 62, 66}}) {
      EXPECT_TRUE(HasInk(image, view, inked)) << inked.minX << ", " << inked.minY;
    }
    EXPECT_FALSE(HasInk(image, view, {46, 54, 30, 49}));
  };
  // Futures from std::async wait in their destructors, so both drawings finish before the scene,
  // declared earlier, is destroyed.
  const auto first = std::async(std::launch::async, check, whole);
  const auto second = std::async(std::launch::async, check, close);
}

TEST(Elements, ASelectedLineIsWhiteWithinRed) {
  CCADPolyline line;
  line.m_Polyline = {{0, 200}, {400, 200}};
  const QImage image = Render(line, CGeomTransformer(kDevice, {0, 400, 0, 400}, true, true), true);
  EXPECT_EQ(image.pixelColor(50, 200), Qt::white);
  EXPECT_EQ(image.pixelColor(50, 201), Qt::red);
}

TEST(Elements, AnArcKeepsItsFiguresInStepWithItsOutline) {
  CCADArc arc;
  arc.SetRadiusPoint({0, 0, 5});
  arc.SetRadius(10);
  arc.SetEndAngle(90);
  arc.m_Polyline = {arc.GetStartPoint(), arc.GetEndPoint()};

  // The start point goes from (10, 0) through (11, 0), (21, 0) and (1, 20) to (0.5, 10). Resizing
  // by 2 to 1 doubles the radius, and the unit factor also halves the elevation 5.
  arc.Move(1, 0);
  arc.Resize({1, 0}, 2, 1);
  arc.ScaleAndRotate({1, 0}, 1, 1, std::numbers::pi / 2);
  arc.UnitConversion(0.5);
  EXPECT_THAT(arc.GetStartPoint(), IsAt(0.5, 10));
  EXPECT_THAT(arc.GetEndPoint(), IsAt(-9.5, 0));
  ExpectVertices(*arc.Copy()->GetPoints(), {arc.GetStartPoint(), arc.GetEndPoint()});
  EXPECT_EQ(arc.GetEndPoint().z(), 2.5);
}

TEST(Elements, WhatIsUnderThePointerBeatsWhatIsBesideIt) {
  EXPECT_DOUBLE_EQ(CCADCircle({0, 0}, -5).DistanceTo({3, 0}), -1.0 / 3);
  const CCADTextScaled text("A", CRect2D(0, 10, 0, 10));
  EXPECT_LT(text.DistanceTo({5, 5}), 0);
  EXPECT_DOUBLE_EQ(text.DistanceTo({-2, 5}), 2);
  // Five characters of height 2 give width 10. Two lines give 4, as the final line break adds no
  // third.
  EXPECT_EQ(CCADText("ABC\nDEFGH\n", {0, 0}, 2).GetExtents(), CRect2D(0, 10, 0, 4));
}

TEST(Elements, ABlockKeepsElevationsAndCopiesDeeply) {
  auto block = std::make_unique<CCADBlock>(CPoint3D(100, 200));
  Add<CCADPixel>(*block, CPoint3D(0, 0, 0));
  Add<CCADPoint>(*block, CPoint3D(9, 9, 9));
  Add<CCADPoint>(*block, CPoint3D(1, 2, 3)).SetAttribute("Depth", "12abc");
  const CCADBlock copy = *block;
  // Destroying the source first proves that the copy owns its elements; shared ones would dangle
  // here.
  block.reset();

  const CCADPoint* nearest = copy.GetNearestPointElement({100, 200});
  ASSERT_TRUE(nearest);
  EXPECT_EQ(nearest->m_Point, CPoint3D(101, 202, 3));
  EXPECT_EQ(nearest->GetIntegerAttribute("Depth"), 12);
  EXPECT_EQ(copy.GetElement(0)->GetName(), "PIXEL");
}

}  // namespace
}  // namespace geometry
