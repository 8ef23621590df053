/*
 * Checks two layers of the surface code: the picture that CQVisualTin makes of a triangulation,
 * and the network that is loaded from a CDtm and edited. The picture tests triangulate a few
 * points, call Build with a rotation, tilt and height scale, and read back the turned vertices and
 * the drawing list, which is painted from its last entry to its first. The network tests hand a
 * surface to CCorvaneDTMTin, call Reload, and then ask for volumes, prepare a view, or add points,
 * breaklines and boundaries. The editing tests share a fixture whose job, layers, surface and
 * network are set up in that order.
 */
#include <numbers>
#include <random>

#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_layers.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_polylines.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/job_surface_network.h"
#include "corvane/surfaces/surface_overlay_volumes.h"
#include "corvane/surfaces/visual_tin.h"
#include "framework/text/resource_strings.h"
#include "network_checks.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr platform::CRect kDrawing{0, 0, 400, 300};

/// A surface of two triangles over the square from (0, 0) to (10, 10) whose height is its easting plus `lift`, the
/// corners of the diagonal shared.
std::unique_ptr<CDtm> Ramp(double lift = 0.0) {
  // DtmVertex takes the northing first, so the lambda swaps its arguments: corner(10, 0) becomes
  // northing 0, easting 10, height 10 + lift.
  const auto corner = [lift](double e, double n) { return DtmVertex{n, e, e + lift}; };
  std::vector<DTM_TRIANGLE> triangles{{{corner(0, 0), corner(10, 0), corner(10, 10)}},
                                      {{corner(0, 0), corner(10, 10), corner(0, 10)}}};
  DTM_HEADER header;
  for (DTM_TRIANGLE& triangle : triangles) CDtm::NormaliseTriangle(triangle, header);
  // The count has to be read here, because the vector is moved away two lines further on.
  header.triangleCount = static_cast<int>(triangles.size());
  auto surface = std::make_unique<CDtm>(CDbId(1));
  // The triangles are handed over before BuildImported, which works from what the surface already
  // holds.
  surface->SetImportedTriangles(SurfaceSourceType::Dxf, header, std::move(triangles));
  QString error;
  EXPECT_TRUE(surface->BuildImported(error)) << error.toStdString();
  return surface;
}

TEST(VisualTin, WithoutSpinOrTiltThePictureIsThePlanAndFacesUp) {
  CDelaunayClass tin;
  Triangulate(tin, {{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}});
  CQVisualTin picture;
  // A picture that has not been built reports extents of 1e10 either way, which tells it apart
  // from one that Build has filled.
  EXPECT_EQ(picture.GetViewExtents().minX, -1e10);
  EXPECT_EQ(picture.GetViewExtents().maxZ, 1e10);
  ASSERT_TRUE(picture.Build(tin, 0, 0, 2.0, true, true));
  ASSERT_EQ(picture.GetViewVertices().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(picture.GetViewVertices()[i].x, tin.GetVertex(i).x);
    // With no turn, only the scale acts on the height: 5 times 2.0 is 10, while x stays as it was.
    EXPECT_DOUBLE_EQ(picture.GetViewVertices()[i].z, 10.0);
  }
  ASSERT_EQ(picture.GetDrawingList().size(), 2u);
  // A positive facing means that the triangle shows its upper side; the half-turn test below
  // expects negative values.
  for (const CQVisualTriangle& triangle : picture.GetDrawingList()) EXPECT_GT(triangle.facing, 0);
  EXPECT_EQ(picture.GetViewExtents().maxX, 10.0);
}

TEST(VisualTin, TheAutomaticScaleFollowsTheHeightRange) {
  struct Case {
    double rise;
    double scale;
  };
  // The half extent of the square of 200 is 100.
  for (const Case& test : {Case{0, 1000}, Case{10, 10}, Case{40, 2.5}}) {
    CDelaunayClass tin;
    Triangulate(tin, {{0, 0, 0}, {200, 0, test.rise}, {200, 200, test.rise}, {0, 200, 0}});
    CQVisualTin picture;
    // The scale of -1 asks Build to choose one itself. It divides the half extent by the height
    // range, so a rise of 40 gives 100 / 40 = 2.5. A rise of 0 leaves nothing to divide by, and a
    // fixed 1000 is used instead.
    ASSERT_TRUE(picture.Build(tin, 0, 0, -1, true, true));
    EXPECT_DOUBLE_EQ(picture.GetZScale(), test.scale) << test.rise;
  }
}

TEST(VisualTin, TiltingTurnsTheSurfaceAboutItsCentreAndAPastHalfTurnLooksFromBelow) {
  CDelaunayClass tin;
  Triangulate(tin, {{0, 0, 0}, {10, 0, 0}, {10, 10, 10}, {0, 10, 10}});
  CQVisualTin picture;
  // A quarter turn of tilt lays the northward rise towards the viewer: y takes the height, z the northing.
  ASSERT_TRUE(picture.Build(tin, 0, kPi / 2, 1.0, true, true));
  EXPECT_EQ(picture.GetViewSide(), 1);
  // Index 2 is the corner (10, 10, 10). The centre is (5, 5, 5), so this corner lies 5 north of it
  // and 5 above it.
  const CTriVertex& north = picture.GetViewVertices()[2];
  // The quarter turn takes the height offset away from the centre's y, 5 - 5 = 0, and adds the
  // northing offset to the centre's z, 5 + 5 = 10.
  EXPECT_NEAR(north.y, 5 - 5, 1e-9);
  EXPECT_NEAR(north.z, 5 + 5, 1e-9);
  // Seen from below, every triangle shows its lower side.
  ASSERT_TRUE(picture.Build(tin, 0, -kPi, 1.0, false, true));
  ASSERT_TRUE(picture.Build(tin, 0, 1.5 * kPi, 1.0, false, true));
  // The side belongs to the latest Build, so it has to be read before the picture is built again
  // with a half turn.
  EXPECT_EQ(picture.GetViewSide(), -1) << "three quarters of a turn is a quarter turn back";
  ASSERT_TRUE(picture.Build(tin, 0, kPi, 1.0, false, true));
  for (const CQVisualTriangle& triangle : picture.GetDrawingList()) EXPECT_LT(triangle.facing, 0);
}

TEST(VisualTin, TheFarSideIsDrawnFirst) {
  // Three rows of squares northwards, seen from the south-up tilt, where the north lies farther from the viewer.
  CDelaunayClass tin;
  Triangulate(tin, {{0, 0}, {0, 10}, {10, 0}, {10, 10}, {0, 20}, {10, 20}, {0, 30}, {10, 30}});
  CQVisualTin picture;
  ASSERT_TRUE(picture.Build(tin, 0, -kPi / 4, 1.0, true, true));
  // Three squares of two triangles each. The count is checked first, since the loop below would
  // pass on an empty list.
  ASSERT_EQ(picture.GetDrawingList().size(), 6u);
  // The rows are told apart by the northings of the triangulation itself, not by the turned
  // picture, so the check does not depend on the values that the sorting used.
  const auto northernmost = [&](const CQVisualTriangle& entry) {
    const CTriangle& triangle = tin.GetTriangle(entry.triangle);
    return std::max({tin.GetVertex(triangle.Vertex(0)).y, tin.GetVertex(triangle.Vertex(1)).y,
                     tin.GetVertex(triangle.Vertex(2)).y});
  };
  // Walked from its last entry, the list goes from the far row to the near one.
  const auto list = picture.GetDrawingList();
  // Equal values are allowed, because the two triangles of one square reach the same northing and
  // may come in either order.
  for (std::size_t i = 1; i < list.size(); ++i) EXPECT_LE(northernmost(list[i - 1]), northernmost(list[i])) << i;
}

/// The part of triangle `a` that lies in the counter-clockwise triangle `b`, in the screen's x and y (Sutherland and
/// Hodgman's clipping).
std::vector<CTriVertex> ClipToTriangle(std::vector<CTriVertex> a, const std::array<CTriVertex, 3>& b) {
  // Each pass cuts what the pass before left over along one side of `b`. Once nothing is left, the
  // loop ends and the empty polygon is returned.
  for (std::size_t k = 0; k < 3 && !a.empty(); ++k) {
    const CTriVertex& p = b[k];
    const CTriVertex& q = b[(k + 1) % 3];
    // The cross product is positive to the left of the line from p to q, which is the inner side
    // only while `b` runs counter-clockwise. A point on the line counts as inside.
    const auto inside = [&](const CTriVertex& v) { return (q.x - p.x) * (v.y - p.y) - (q.y - p.y) * (v.x - p.x) >= 0; };
    std::vector<CTriVertex> kept;
    for (std::size_t i = 0; i < a.size(); ++i) {
      const CTriVertex& s = a[i];
      const CTriVertex& e = a[(i + 1) % a.size()];
      // Exactly one end of the side is inside, so the side crosses the line and the crossing
      // becomes a corner.
      if (inside(e) != inside(s)) {
        const double ds = (q.x - p.x) * (s.y - p.y) - (q.y - p.y) * (s.x - p.x);
        const double de = (q.x - p.x) * (e.y - p.y) - (q.y - p.y) * (e.x - p.x);
        // One of the distances is zero or more and the other is below zero, so the divisor cannot
        // be 0. With ds = 3 and de = -1, t is 0.75, three quarters of the way from s to e.
        const double t = ds / (ds - de);
        // The z is left at 0 because the depths are worked out later from the uncut triangles by
        // DepthAt.
        kept.push_back({s.x + t * (e.x - s.x), s.y + t * (e.y - s.y), 0});
      }
      // The end point goes in after the crossing, which keeps the corners in order round the
      // polygon; the centroid sum relies on that order.
      if (inside(e)) kept.push_back(e);
    }
    a = std::move(kept);
  }
  return a;
}

/// The turned height of the triangle's plane above a screen position, by its barycentric weights.
double DepthAt(const std::array<CTriVertex, 3>& t, double x, double y) {
  // Twice the signed area of the triangle. It must not be 0, so the caller drops triangles seen
  // edge-on. The sign cancels in the weights, so either direction of the corners will do.
  const double area = (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y);
  // For the corners (0, 0), (10, 0) and (0, 10), area is 100. The position (2, 3) then gets w1 =
  // 20 / 100 = 0.2 and w2 = 30 / 100 = 0.3, and the first corner has the remaining 0.5.
  const double w1 = ((x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (y - t[0].y)) / area;
  const double w2 = ((t[1].x - t[0].x) * (y - t[0].y) - (x - t[0].x) * (t[1].y - t[0].y)) / area;
  return t[0].z + w1 * (t[1].z - t[0].z) + w2 * (t[2].z - t[0].z);
}

TEST(VisualTin, WhereTwoTrianglesOverlapOnTheScreenTheNearerIsDrawnLater) {
  // A hilly surface, seen as the surface view turns and tilts it, 45° and 60° from straight above: wherever two
  // triangles cover the same place on the screen, the one drawn later must lie nearer the viewer (its turned z larger)
  // there, or the far one would show through.
  std::mt19937 random(20261231);
  std::uniform_real_distribution<double> place(0, 100);
  std::vector<Point> points;
  for (int i = 0; i < 60; ++i) {
    const double x = place(random);
    const double y = place(random);
    points.push_back({x, y, 10 * std::sin(x / 15) * std::cos(y / 20)});
  }
  CDelaunayClass tin;
  Triangulate(tin, points);
  for (const double rotation : {0.3, 1.9, 4.0}) {
    for (const double tilt : {kPi - kPi / 4, kPi - kPi / 3}) {
      SCOPED_TRACE(testing::Message() << "rotation " << rotation << " tilt " << tilt);
      CQVisualTin picture;
      // As the surface view builds it from its rotation and tilt.
      ASSERT_TRUE(picture.Build(tin, kPi / 2 - rotation, tilt - kPi, 2.0, true, true));
      const auto vertices = picture.GetViewVertices();
      std::vector<std::array<CTriVertex, 3>> drawn;  // in the order painted: the list from its last entry
      const auto list = picture.GetDrawingList();
      for (auto entry = list.rbegin(); entry != list.rend(); ++entry) {
        const CTriangle& triangle = tin.GetTriangle(entry->triangle);
        // Triangles marked outside or deleted are not faces of the surface, so they must not count
        // as hiding anything.
        if (triangle.outside || triangle.deleted) continue;
        std::array<CTriVertex, 3> corners{vertices[triangle.Vertex(0)], vertices[triangle.Vertex(1)],
                                          vertices[triangle.Vertex(2)]};
        const double area = (corners[1].x - corners[0].x) * (corners[2].y - corners[0].y) -
                            (corners[2].x - corners[0].x) * (corners[1].y - corners[0].y);
        // A triangle seen edge-on covers no place on the screen, and DepthAt would divide by its
        // area.
        if (std::abs(area) < 1e-6) continue;
        // Turning the picture can reverse the direction of the corners, and ClipToTriangle needs
        // them counter-clockwise. Whole corners are swapped, each with its z, so the plane stays
        // the same.
        if (area < 0) std::swap(corners[1], corners[2]);
        drawn.push_back(corners);
      }
      int wrong = 0;
      for (std::size_t i = 0; i < drawn.size(); ++i) {
        // Starting j after i compares each pair once, with j always the one painted later.
        for (std::size_t j = i + 1; j < drawn.size(); ++j) {
          const std::vector<CTriVertex> overlap = ClipToTriangle({drawn[i][0], drawn[i][1], drawn[i][2]}, drawn[j]);
          if (overlap.size() < 3) continue;
          double cx = 0;
          double cy = 0;
          double twiceArea = 0;
          for (std::size_t k = 0; k < overlap.size(); ++k) {
            const CTriVertex& p = overlap[k];
            const CTriVertex& q = overlap[(k + 1) % overlap.size()];
            // The cross products add up to twice the area, and weighted with the corner sums they
            // give the centroid. For (0, 0), (6, 0), (0, 3) only the second side counts, with 18:
            // cx = 6 * 18 / 54 = 2 and cy = 3 * 18 / 54 = 1.
            const double cross = p.x * q.y - q.x * p.y;
            twiceArea += cross;
            cx += (p.x + q.x) * cross;
            cy += (p.y + q.y) * cross;
          }
          if (std::abs(twiceArea) < 1e-3) continue;  // touching along an edge
          cx /= 3 * twiceArea;
          cy /= 3 * twiceArea;
          // The overlap of two triangles is convex, so its centroid lies within both and one
          // sample there can compare them. The tolerance lets triangles that are level with each
          // other at that spot pass.
          if (DepthAt(drawn[j], cx, cy) < DepthAt(drawn[i], cx, cy) - 1e-6) ++wrong;
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

class SurfaceNetwork : public testing::Test {
 protected:
  // As a member of the base class, the job is made before the members of a derived fixture and
  // destroyed after them, so the surfaces and networks there never outlive it.
  JobBuilder job;
};

TEST_F(SurfaceNetwork, LevelVolumesSplitAtTheLevelAndSumToTheWholePrism) {
  const std::unique_ptr<CDtm> surface = Ramp();
  CCorvaneDTMTin network;
  // The network gets a plain pointer while the test keeps ownership. The surface is declared first
  // and so is destroyed after the network.
  network.SetSurface(surface.get());
  ASSERT_TRUE(network.Reload());
  EXPECT_EQ(network.GetLastError(), 0) << network.GetLastErrorText().toStdString();
  // One vertex per shared corner.
  EXPECT_EQ(network.GetTriangulation().GetVertexCount(), 4);
  EXPECT_EQ(network.GetTriangleCount(), 2);
  struct Case {
    double level;
    double above;
    double below;
  };
  // Height x over 10 by 10: above a level L from 0 to 10 lies 10 (10 - L)^2 / 2.
  for (const Case& test : {Case{5, 125, 125}, Case{0, 500, 0}, Case{-2, 700, 0}, Case{20, 0, 1500}, Case{8, 20, 320}}) {
    // Below a level from 0 to 10 lies 10 L^2 / 2, so level 8 gives 20 above and 320 below. Outside
    // that range the whole square lies on one side: the mean height is 5, which gives 7 * 100 =
    // 700 above level -2 and 15 * 100 = 1500 below level 20.
    const SurfaceVolumes volumes = network.ComputeLevelVolumes(test.level);
    EXPECT_NEAR(volumes.above, test.above, 1e-9) << test.level;
    EXPECT_NEAR(volumes.below, test.below, 1e-9) << test.level;
  }
  network.Clear();
  EXPECT_EQ(network.ComputeLevelVolumes(0).above, 0);
  EXPECT_FALSE(network.PrepareView(kDrawing, true)) << "an empty network has no picture";
}

TEST_F(SurfaceNetwork, ShowingValuesReloadsTheVerticesWhileTurningOnlyRedraws) {
  const std::unique_ptr<CDtm> surface = Ramp();
  CCorvaneDTMTin network;
  network.SetSurface(surface.get());
  ASSERT_TRUE(network.Reload());
  // This is a copy. Changes to it reach the network only through SetViewSettings, and the same
  // copy gathers the changes of the whole test.
  SurfaceViewSettings settings = network.GetViewSettings();
  EXPECT_DOUBLE_EQ(settings.rotation, kPi / 2);
  EXPECT_DOUBLE_EQ(settings.tilt, kPi);
  ASSERT_TRUE(network.PrepareView(kDrawing, true));
  EXPECT_TRUE(network.IsViewPrepared());
  EXPECT_TRUE(network.GetViewTransform().IsSet()) << "fitted to the picture";
  EXPECT_FALSE(network.NeedsReload());

  settings.rotation = 1.0;
  network.SetViewSettings(settings);
  // Rotation alters only how the loaded vertices are turned, so drawing again is enough. Showing
  // values changes what the vertices carry, so they have to be loaded again.
  EXPECT_TRUE(network.NeedsRedraw());
  EXPECT_FALSE(network.NeedsReload());
  settings.showValues = true;
  network.SetViewSettings(settings);
  EXPECT_TRUE(network.NeedsReload());
  // PrepareView carries out the pending reload and redraw itself, and both flags are down
  // afterwards.
  ASSERT_TRUE(network.PrepareView(kDrawing, false));
  EXPECT_FALSE(network.NeedsReload() || network.NeedsRedraw());

  // A flat picture of values (all 0) takes the automatic scale of a flat surface.
  settings.automaticVerticalScale = true;
  network.SetViewSettings(settings);
  ASSERT_TRUE(network.PrepareView(kDrawing, false));
  EXPECT_DOUBLE_EQ(network.GetVerticalScaleInUse(), CQVisualTin::kFlatSurfaceScale);
}

/// A surface of the points, stored on a layer of their own, inside the outline when one is given.
std::unique_ptr<CDtm> LayerSurface(JobBuilder& job, const QString& layer,
                                   const std::vector<std::pair<double, double>>& points,
                                   const std::vector<std::pair<double, double>>& outline = {}) {
  // The layer is made the default because AddPoint is given no layer and the build below reads the
  // default one. It stays the default after the return, until the next call adds its own.
  EXPECT_TRUE(JobLayers(job).SetDefaultLayer(JobLayers(job).AddLayer(layer)));
  int number = 0;
  // The names join layer and number, such as Site1, and the numbering runs on into the outline, so
  // no two points share a name. The heights lie on a plane that rises 1 m in 10 m of easting.
  for (const auto& [e, n] : points) job.AddPoint(QString("%1%2").arg(layer).arg(++number), {e, n, 100 + e / 10});
  auto surface = std::make_unique<CDtm>(job.GetLayerDatabase().GetZeroLayerId());
  if (!outline.empty()) {
    CPolyRecord boundary(PolyKind::Polyline);
    // Pointers to the records are kept while more points are added, so this relies on the job
    // leaving existing records where they are.
    std::vector<CPointRecord*> corners;
    for (const auto& [e, n] : outline)
      corners.push_back(&job.AddPoint(QString("%1%2").arg(layer).arg(++number), {e, n, 100 + e / 10}));
    // Repeating the first record, not just its position, closes the ring.
    corners.push_back(corners.front());
    for (CPointRecord* corner : corners) EXPECT_TRUE(boundary.AppendPoint(*corner));
    // The polyline is saved before its id goes to the surface, and the boundary is set before the
    // build that has to respect it.
    EXPECT_TRUE(job.Polylines().SavePolyline(boundary));
    surface->SetBoundaryId(boundary.GetRecordDbId());
  }
  QString error;
  EXPECT_TRUE(surface->BuildFromLayer(job, job.GetLayerDatabase().GetDefaultLayerId(), error)) << error.toStdString();
  return surface;
}

double FacesArea(const CDelaunayClass& tin) {
  // Ground that is covered by two faces counts twice, so an area larger than the outline's gives
  // overlaps away.
  double area = 0;
  for (const DTM_TRIANGLE& face : FacesOf(tin)) area += PlanArea(face);
  return area;
}

// A network loaded from a surface held its faces and no more: nothing told a point added to it which faces meet across
// which sides, nor where the surface's edge runs, so the point was fanned over whatever the first face saw (21,818 m²
// of faces over 13,277 m² of ground). Round a surface that is not convex a point sees some sides only through the
// surface itself.
TEST_F(SurfaceNetwork, PointsAddedToALoadedSurfaceJoinItAndCoverEachPieceOfGroundOnce) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> across(0, 100);
  std::vector<std::pair<double, double>> scattered(200);
  for (auto& [e, n] : scattered) e = across(random), n = across(random);
  // A comb: ten teeth 2 m wide, 20 to 50 m long, with leaning tops, 8 m apart, on a back 5 m deep.
  std::vector<std::pair<double, double>> comb{{0, 0}, {100, 0}};
  // The teeth run from east to west, which carries the outline on counter-clockwise from (100, 0).
  // The first tooth visits (100, 5), (100, top), a point 3 to 7 m further west, and (92, 5); the
  // next starts at (90, 5).
  for (int tooth = 0; tooth < 10; ++tooth) {
    const double east = 100 - tooth * 10.0;
    const double top = 25 + 30 * across(random) / 100;
    comb.insert(comb.end(),
                {{east, 5}, {east, top}, {east - 3 - across(random) / 25, top + across(random) / 20}, {east - 8, 5}});
  }
  comb.emplace_back(0, 5);
  std::vector<std::pair<double, double>> back(30);
  // Eastings from 5 to 95 and northings from 1 to about 4 keep these points strictly inside the
  // back of the comb.
  for (auto& [e, n] : back) e = 5 + 0.9 * across(random), n = 1 + across(random) / 33;

  struct Case {
    const char* name;
    std::unique_ptr<CDtm> surface;
    std::vector<std::pair<double, double>> added;
    bool convex;
  };
  std::vector<std::pair<double, double>> beside;
  // 25 points run along the south side and 25 up the east side, all outside the square of
  // scattered points. The shift of up to 0.1 m keeps each row from being exactly straight, which
  // invites very thin triangles.
  for (int k = -2; k <= 22; ++k) beside.emplace_back(5.0 * k, -10 + across(random) / 1000);
  for (int k = -2; k <= 22; ++k) beside.emplace_back(115 + across(random) / 1000, 5.0 * k);
  for (int k = 0; k < 30; ++k) beside.emplace_back(across(random), across(random));
  std::vector<std::pair<double, double>> around;
  // These reach from -100 to 200 east and from -10 to 110 north, so they fall on every side of the
  // comb as well as between its teeth.
  for (int k = 0; k < 60; ++k) around.emplace_back(3 * across(random) - 100, 1.2 * across(random) - 10);
  std::vector<Case> cases;
  cases.push_back(
      {"scattered, a line walked beside it and points inside", LayerSurface(job, "Site", scattered), beside, true});
  cases.push_back(
      {"a comb, points beside and between its teeth", LayerSurface(job, "Comb", back, comb), around, false});

  for (Case& test : cases) {
    SCOPED_TRACE(test.name);
    CCorvaneDTMTin network;
    network.SetSurface(test.surface.get());
    network.SetLayer(test.surface->GetLayerId());
    ASSERT_TRUE(network.Reload());
    const int loaded = network.GetTriangulation().GetVertexCount();
    const double loadedArea = FacesArea(network.GetTriangulation());
    for (const auto& [e, n] : test.added) {
      EXPECT_TRUE(network.AddPoint({e, n, 100 + e / 10}))
          << e << " " << n << " " << network.GetLastErrorText().toStdString();
    }
    // The result is ignored because the checks below have to hold whatever Optimize reports.
    std::ignore = network.Optimize();
    const CDelaunayClass& tin = network.GetTriangulation();
    // Each added point must become a vertex of its own, neither dropped nor merged with another.
    EXPECT_EQ(tin.GetVertexCount(), loaded + std::ssize(test.added));
    ExpectSoundNetwork(tin);
    EXPECT_EQ(FindOverlappingTriangles(FacesOf(tin)), std::nullopt);
    EXPECT_GT(FacesArea(tin), loadedArea);
    if (test.convex) {
      std::vector<std::pair<double, double>> all = scattered;
      all.insert(all.end(), test.added.begin(), test.added.end());
      const Hull hull = ConvexHullOf(all);
      // Without gaps or overlaps the faces fill the convex hull of all the points. The tolerance
      // equals a strip 1 mm wide along the hull, 0.48 m² for a perimeter of 480 m. The comb has no
      // such simple area to compare with, so it is left to the overlap check.
      EXPECT_NEAR(FacesArea(tin), hull.area, 0.001 * hull.perimeter);
    }
  }
}

TEST_F(SurfaceNetwork, AJobWithSouthAzimuthsTurnsThePlanSouthUp) {
  ASSERT_TRUE(job.CoordinateSystem().StoreProjectionOptions(true, false, false));
  ASSERT_TRUE(JobShowsSouthAzimuths());
  // The network is made after the option is stored, as its starting rotation is read from the job.
  // South up is the usual pi/2 plus a half turn.
  EXPECT_DOUBLE_EQ(CCorvaneTin().GetViewSettings().rotation, 3 * kPi / 2);
}

/// A layer surface's network over the points of the "Topo" layer, edited as the surface view would.
class JobSurfaceEditing : public SurfaceNetwork {
 protected:
  JobSurfaceEditing() {
    topo = JobLayers(job).AddLayer("Topo");
    other = JobLayers(job).AddLayer("Other");
    // Only points added from here on fall on this default layer, so it is set before the loop.
    std::ignore = JobLayers(job).SetDefaultLayer(topo);
    // A square of 40 m with point 5 at its centre and point 6 inside near the west side.
    for (const auto& [name, e, n] : {std::tuple{"1", 0.0, 0.0},
                                     {"2", 40.0, 0.0},
                                     {"3", 40.0, 40.0},
                                     {"4", 0.0, 40.0},
                                     {"5", 20.0, 20.0},
                                     {"6", 10.0, 25.0}}) {
      job.AddPoint(name, {e, n, 100 + e / 10});
    }
    surface = std::make_unique<CDtm>(job.GetLayerDatabase().GetZeroLayerId());
    QString error;
    EXPECT_TRUE(surface->BuildFromLayer(job, topo, error)) << error.toStdString();
    network.SetSurface(surface.get());
    network.SetLayer(topo);
    // Records that leave the surface go to this layer, so it has to differ from the surface's own.
    network.SetReleaseLayer(other);
    EXPECT_TRUE(network.Reload());
  }

  CPolyRecord& Line(std::initializer_list<const char*> names) {
    // Each record is held by its own pointer, so the returned reference stays valid when later
    // calls make the vector grow.
    auto& line = *lines.emplace_back(std::make_unique<CPolyRecord>(PolyKind::Polyline));
    for (const char* name : names) EXPECT_TRUE(line.AppendPoint(job.Point(name)));
    line.SetName("Ditch");
    line.SetLayerId(topo);
    EXPECT_TRUE(job.Polylines().SavePolyline(line));
    return line;
  }

  CDbId topo;
  CDbId other;
  // Declared before the network, which only points to it, so that the network is destroyed first.
  std::unique_ptr<CDtm> surface;
  std::vector<std::unique_ptr<CPolyRecord>> lines;
  CCorvaneDTMTin network;
  test::Surveyor surveyor;
};

TEST_F(JobSurfaceEditing, APointWithoutElevationIsRefusedAndLeavesTheNetworkAsItWas) {
  EXPECT_TRUE(network.IsUsable());
  const int vertices = network.GetTriangulation().GetVertexCount();
  // No third value means no elevation; the call at the same place with 103 succeeds.
  EXPECT_FALSE(network.AddPoint({30, 10}));
  EXPECT_EQ(network.GetLastError(), static_cast<int>(SurfaceNetworkError::NoElevation));
  EXPECT_EQ(network.GetLastErrorText(), LoadResourceString(TextId{1211}));
  EXPECT_EQ(network.GetTriangulation().GetVertexCount(), vertices);
  EXPECT_TRUE(network.AddPoint({30, 10, 103}));
  EXPECT_EQ(network.GetTriangulation().GetVertexCount(), vertices + 1);
  // A move takes the old and the new position and leaves the vertex count alone.
  EXPECT_TRUE(network.MovePoint({30, 10, 103}, {32, 12, 103}));
  EXPECT_EQ(network.GetTriangulation().GetVertexCount(), vertices + 1);
  EXPECT_GE(network.GetTriangulation().FindVertex(32, 12), 0);
}

TEST_F(JobSurfaceEditing, ABreaklineIsClaimedForTheLayerAndItsEndsCannotBeRemoved) {
  CPolyRecord& ditch = Line({"6", "5"});
  // The line is moved off the surface's layer first, so that the claim has something to change.
  ditch.SetLayerId(other);
  ASSERT_TRUE(network.SetBreakline(ditch, true)) << network.GetLastErrorText().toStdString();
  EXPECT_EQ(ditch.GetLayerId(), topo) << "the breakline's record joins the surface's layer";
  EXPECT_EQ(network.ClassifyLocation(job.Point("5").GetGridLocation()), VertexRole::BreaklineEnd);
  // Point 6 is an end of the breakline, and taking it out would leave the line without its end.
  EXPECT_FALSE(network.RemovePoint(job.Point("6").GetGridLocation()));
  EXPECT_EQ(network.GetLastError(), static_cast<int>(SurfaceNetworkError::BreaklineEndPoint));

  // Taking it off moves its record to the release layer; releasing it again changes nothing.
  EXPECT_TRUE(network.SetBreakline(ditch, false));
  EXPECT_EQ(ditch.GetLayerId(), other);
  EXPECT_TRUE(network.ReleaseRecord(ditch));
  EXPECT_EQ(ditch.GetLayerId(), other);
}

TEST_F(JobSurfaceEditing, APolylineWithPointsOffTheLayerNeedsTheSurveyorsConsent) {
  ASSERT_TRUE(JobPointStore(job).SetPointLayer(job.Point("6"), other));
  CPolyRecord& ditch = Line({"6", "5"});
  // The answer is lined up before the call, since SetBreakline asks while it runs.
  surveyor.ExpectMessage(TextId{1543}, DialogResult::No);
  EXPECT_FALSE(network.SetBreakline(ditch, true));
  EXPECT_EQ(network.GetLastError(), static_cast<int>(SurfaceNetworkError::Declined));
  EXPECT_EQ(network.GetLastErrorText(), LoadResourceString(TextId{3316}));
  CPolyRecord& unfit = Line({"6", "5"});
  unfit.AppendLocation({30, 30});
  EXPECT_FALSE(network.SetBreakline(unfit, true)) << "a vertex without a point has no elevation";
  // Point 6 is still off the layer, yet the error is not Declined: an unfit line is turned down
  // without asking for consent.
  EXPECT_EQ(network.GetLastError(), static_cast<int>(SurfaceNetworkError::BreaklineInvalid));
}

TEST_F(JobSurfaceEditing, ChoosingTheSurfacesOwnLayerToReleaseToAsksAgain) {
  CPolyRecord& ditch = Line({"6", "5"});
  network.SetAskForLayer(true);
  std::vector<CDbId> offered;
  // The first answer names the surface's own layer, which cannot be released to, so a message
  // follows and the prompt comes again.
  std::vector<ReleaseLayerChoice> answers{{topo, false}, {other, true}};
  network.SetReleaseLayerPrompt([&](const QString& prompt, const QString&, CDbId preselected) {
    EXPECT_TRUE(prompt.contains("Ditch"));
    offered.push_back(preselected);
    const ReleaseLayerChoice answer = answers.front();
    answers.erase(answers.begin());
    return std::optional(answer);
  });
  surveyor.ExpectMessage(TextId{2630});
  EXPECT_TRUE(network.ReleaseRecord(ditch));
  EXPECT_EQ(ditch.GetLayerId(), other);
  // Two entries show that the prompt ran twice, and that the refused choice did not become the
  // next preselection.
  EXPECT_EQ(offered, (std::vector<CDbId>{other, other}));
  EXPECT_TRUE(network.IsUsable()) << "no longer asking, with a release layer";

  // Cancelling the choice and then abandoning it stops the work.
  CPolyRecord& bank = Line({"1", "5"});
  // Asking ended with the accepted choice above, so it is switched on again.
  network.SetAskForLayer(true);
  network.SetReleaseLayerPrompt([](const QString&, const QString&, CDbId) { return std::nullopt; });
  surveyor.ExpectMessage(TextId{2943}, DialogResult::Yes);
  EXPECT_FALSE(network.ReleaseRecord(bank));
  EXPECT_TRUE(network.IsAborted());
  // An abandoned release leaves the record on the layer where it was.
  EXPECT_EQ(bank.GetLayerId(), topo);
}

TEST_F(JobSurfaceEditing, FindsTheBoundaryThatHoldsTheLayersData) {
  // This ring holds the triangle (0, 0), (40, 0), (20, 20), which leaves points 3, 4 and 6
  // outside.
  CPolyRecord& tooSmall = Line({"1", "2", "5", "1"});
  CPolyRecord& whole = Line({"1", "2", "3", "4", "1"});
  EXPECT_TRUE(CCorvaneDTMTin::IsValidBoundary(tooSmall));
  // The last point differs from the first, so the line is not closed. A closed ring may repeat
  // only its starting point.
  EXPECT_FALSE(CCorvaneDTMTin::IsValidBoundary(Line({"1", "2", "5"})));
  EXPECT_FALSE(CCorvaneDTMTin::IsValidBoundary(Line({"1", "2", "5", "2", "1"}))) << "a point twice";
  network.Clear();
  ASSERT_TRUE(network.LoadSurface(true, CLocation(), nullptr));
  EXPECT_TRUE(network.GetTriangulation().IsBounded());
  EXPECT_TRUE(CCorvaneDTMTin::IsInsideBoundary(whole, {39, 39}));
  // (10, 25) is the place of point 6, so the small ring cannot hold all of the layer's data.
  EXPECT_FALSE(CCorvaneDTMTin::IsInsideBoundary(tooSmall, {10, 25}));
}

}  // namespace
}  // namespace corvane
