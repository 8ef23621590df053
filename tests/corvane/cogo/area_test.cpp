#include <numbers>

#include "cogo_screens.h"
#include "corvane/cogo/figure_area.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/rows/surface_row.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/job_surfaces.h"

namespace corvane {
namespace {

using namespace test_cogo;
using std::numbers::pi;
using testing::HasSubstr;

constexpr ControlId kArea{32782};
constexpr ControlId kAlongPoints{32788};

/// A square of 100 m from (1000, 1000) whose north side bows out as a half circle about (1050, 1100).
CPolyRecord SquareWithArc() {
  CPolyRecord figure(PolyKind::Alignment);
  figure.SetStartLocation({1000, 1000, 100});
  figure.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation{1000, 1000, 100}, CLocation{1100, 1000, 100}));
  figure.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation{1100, 1000, 100}, CLocation{1100, 1100, 100}));
  figure.AppendAlignmentSegment(std::make_unique<CArcSegment>(CLocation{1100, 1100, 100}, CLocation{1050, 1100},
                                                              CLocation{1000, 1100, 100}, Turn::Left));
  figure.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation{1000, 1100, 100}, CLocation{1000, 1000, 100}));
  return figure;
}

class Figures : public CogoTest {
 protected:
  std::string Solve(ControlId command, const CPolyRecord& line, bool pictures = false) {
    RememberedLine().ShareData(line);
    std::string report;
    Run(command, [&] {
      surveyor.Click(kSolve);
      report = Results();
      if (pictures) TakePictures(QString("cogo_%1").arg(static_cast<int>(command)));
      surveyor.Cancel();
    });
    return report;
  }

  CPolyRecord ThroughPoints(const QString& names) {
    CPolyRecord line(PolyKind::Polyline, PolyStorage::Temporary);
    EXPECT_EQ(line.BuildFromText(job, names), PointListResult::Built);
    return line;
  }
};

TEST_F(Figures, TheAreaOfAFigureWithAnArcCountsTheHalfCircle) {
  // 100 x 100 and half of pi x 50²: 13,926.991 m² over 1.393 ha; the perimeter is 300 + 50 pi = 457.080 m.
  const std::string report = Solve(kArea, SquareWithArc(), /*pictures=*/true);
  EXPECT_THAT(report, HasSubstr("Area 13,926.991 m²"));
  EXPECT_THAT(report, HasSubstr("1.393 ha"));
  EXPECT_THAT(report, HasSubstr("Perimeter 457.080 m"));
  EXPECT_THAT(report, testing::Not(HasSubstr("cross")));
}

TEST_F(Figures, AFigureWhoseSidesCrossIsReportedWithAWarning) {
  for (const auto& [name, x, y] :
       {std::tuple("1", 1000, 1000), {"2", 1100, 1000}, {"3", 1000, 1100}, {"4", 1050, 1100}}) {
    job.AddPoint(name, {double(x), double(y)});
  }
  EXPECT_THAT(Solve(kArea, ThroughPoints("1,2,3,4,1")), HasSubstr("The sides of the figure cross"));
  EXPECT_THAT(Solve(kArea, ThroughPoints("1,2")), HasSubstr("at least three corners"));
}

/// The lines that the map previews beside the figure itself, each from its start to its end in plan.
std::vector<std::pair<CLocation, CLocation>> PreviewedLines(const test::Surveyor& surveyor) {
  std::vector<std::pair<CLocation, CLocation>> lines;
  if (const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kMap))) {
    for (const auto& line : map->GetPreviewItems().lines)
      lines.emplace_back(line->m_pSegment->GetStartLocation(), line->m_pSegment->GetEndLocation());
  }
  return lines;
}

// The area is of the figure closed from its last corner back to its first, and so is what the map shows; a figure
// that already ends on its first corner gets no second closing side.
TEST_F(Figures, TheMapClosesTheFigureWhoseAreaItShows) {
  job.AddPoint("1", {1000, 1000, 100});
  job.AddPoint("2", {1100, 1000, 100});
  job.AddPoint("3", {1100, 1100, 100});
  constexpr ControlId kSurfaceArea{33185};
  for (const ControlId command : {kArea, kSurfaceArea}) {
    for (const auto& [names, closingSides] : {std::pair("1,2,3", 1U), std::pair("1,2,3,1", 0U)}) {
      RememberedLine().ShareData(ThroughPoints(names));
      Run(command, [&] {
        surveyor.Click(kSolve);
        EXPECT_THAT(Results(), HasSubstr("5,000.000 m²"));
        const auto lines = PreviewedLines(surveyor);
        ASSERT_EQ(lines.size(), closingSides) << names;
        if (closingSides > 0) {
          EXPECT_THAT(lines.front().first, IsAt({1100, 1100, 100}));
          EXPECT_THAT(lines.front().second, IsAt({1000, 1000, 100}));
        }
        surveyor.Cancel();
      });
    }
  }
}

TEST_F(Figures, AWalkAlongPointsGivesEachCourseAndTheRunningTotal) {
  job.AddPoint("1", {1000, 1000, 100});
  job.AddPoint("2", {1000, 1100, 101});
  job.AddPoint("3", {1100, 1100, 102});
  const std::string closed = Solve(kAlongPoints, ThroughPoints("1,2,3,1"), /*pictures=*/true);
  // North 100 m, east 100 m, and back south-west 100 √2 m, falling 2 m.
  for (const char* line :
       {"From 1 to 2\nAzimuth 0°00'00\"", "Running total 100.000 m", "From 2 to 3\nAzimuth 90°00'00\"",
        "Running total 200.000 m", "From 3 to 1\nAzimuth 225°00'00\"", "Horizontal distance 141.421 m",
        "Vertical distance -2.000 m", "Slope distance 141.435 m", "Total distance 341.421 m",
        "The walk closes on its first point."}) {
    EXPECT_THAT(closed, HasSubstr(line));
  }
  EXPECT_THAT(Solve(kAlongPoints, ThroughPoints("1,2,3")), HasSubstr("The walk ends away from its first point."));
}

TEST(SlopedArea, AnInclinedPlaneIsItsPlanAreaOverTheCosineOfItsSlope) {
  // An L of 3 m² in plan, not convex, on a plane rising 1 in 1 to the east: sqrt(2) times the plan area.
  const auto rise = [](double x, double y) { return CLocation{x, y, x}; };
  const std::vector<CLocation> ell{rise(0, 0), rise(2, 0), rise(2, 1), rise(1, 1), rise(1, 2), rise(0, 2)};
  EXPECT_NEAR(SlopedPolygonArea(ell).value_or(0), 3 * std::numbers::sqrt2, 1e-9);
  std::vector<CLocation> clockwise(ell.rbegin(), ell.rend());
  EXPECT_NEAR(SlopedPolygonArea(clockwise).value_or(0), 3 * std::numbers::sqrt2, 1e-9);
  EXPECT_FALSE(SlopedPolygonArea({{0, 0, 1}, {1, 0}, {0, 1, 1}}));
}

TEST(SlopedArea, ATriangleClipsTheFigureToItsInside) {
  // The triangle (1,-1), (3,1), (1,3) holds x >= 1, x - y <= 2 and x + y <= 4, so of the square (0,0)-(2,2) it holds
  // the eastern half, in either order of its corners; a triangle away from the square holds nothing.
  const std::vector<CLocation> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  EXPECT_NEAR(PlanAreaInsideTriangle(square, {1, -1}, {3, 1}, {1, 3}), 2.0, 1e-9);
  EXPECT_NEAR(PlanAreaInsideTriangle(square, {1, 3}, {3, 1}, {1, -1}), 2.0, 1e-9);
  EXPECT_NEAR(PlanAreaInsideTriangle(square, {5, 5}, {6, 5}, {5, 6}), 0.0, 1e-12);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

using namespace test_cogo;
using testing::HasSubstr;

constexpr ControlId kStationOffset{33109};
constexpr ControlId kPoint{631};

class StationOffsetTest : public Figures {};

TEST_F(StationOffsetTest, APointIsPlacedAlongThePolylineAndAboveItsProfile) {
  // The polyline runs east 100 m and then north 100 m, rising 10 m on each leg; P lies 10 m east of the second leg,
  // 30 m up it, and Q before the start, 5 m south of the first leg drawn on.
  job.AddPoint("1", {1000, 1000, 100});
  job.AddPoint("2", {1100, 1000, 110});
  job.AddPoint("3", {1100, 1100, 120});
  job.AddPoint("P", {1110, 1030, 120});
  job.AddPoint("Q", {990, 995, 95});
  CPolyRecord line = ThroughPoints("1,2,3");
  line.SetStartStation(1000);
  RememberedLine().ShareData(line);
  const auto solve = [&](const char* point) {
    std::string report;
    Run(kStationOffset, [&] {
      surveyor.Type({kPoint, kRowEdit}, point);
      surveyor.Click(kSolve);
      report = Results();
      if (QString(point) == "P") TakePictures("station_offset");
      surveyor.Cancel();
    });
    return report;
  };
  const std::string beside = solve("P");
  for (const char* expected : {"Station 11+30.000", "Offset 10.000 m", "Side Right", "Elevation of the line 113.000 m",
                               "Height above the line 7.000 m"}) {
    EXPECT_THAT(beside, HasSubstr(expected));
  }
  const std::string before = solve("Q");
  EXPECT_THAT(before, HasSubstr("Station 9+90.000"));
  EXPECT_THAT(before, HasSubstr("Offset 5.000 m\nSide Right"));

  // The point-to-line inverse takes the same line from its line row, and measures along it from both ends.
  std::string along;
  Run(ControlId{32787}, [&] {
    surveyor.Type({kPoint, kRowEdit}, "P");
    surveyor.Choose(ControlId{1001}, "Line or polyline");
    EXPECT_FALSE(surveyor.IsVisible(ControlId{632}));
    surveyor.Click(kSolve);
    along = Results();
    surveyor.Cancel();
  });
  for (const char* expected : {"Station 11+30.000", "Offset 10.000 m", "Side Right", "Azimuth 270°00'00\"",
                               "Vertical distance -7.000 m", "Foot Easting 1,100.000 m", "Foot Elevation 113.000 m",
                               "Along from the start 130.000 m", "Back from the end 70.000 m"}) {
    EXPECT_THAT(along, HasSubstr(expected));
  }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

using namespace test_cogo;
using testing::HasSubstr;

constexpr ControlId kSurfaceArea{33185};
constexpr ControlId kOnSurface{3700};
constexpr ControlId kSurfaceRow{1256};

/// The plane that the surface follows: it rises 1 in 10 to the east and falls 1 in 20 to the north, so its area is
/// sqrt(1 + 0.1² + 0.05²) = 1.0062306 times its plan area.
double Plane(double easting, double northing) {
  return 100 + 0.1 * (easting - 5000) - 0.05 * (northing - 2000);
}

/// A square figure on locations of that plane.
CPolyRecord Square(double west, double south, double side) {
  CPolyRecord figure(PolyKind::Alignment);
  const CLocation corners[] = {{west, south}, {west + side, south}, {west + side, south + side}, {west, south + side}};
  const auto on = [](CLocation at) { return CLocation{at.x, at.y, Plane(at.x, at.y)}; };
  figure.SetStartLocation(on(corners[0]));
  for (int i = 0; i < 4; ++i)
    figure.AppendAlignmentSegment(std::make_unique<CLineSegment>(on(corners[i]), on(corners[(i + 1) % 4])));
  return figure;
}

class SurfaceAreaTest : public Figures {
 protected:
  void AddSurface() {
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        const double e = 5000 + column * 10.0;
        const double n = 2000 + row * 10.0;
        job.AddPoint(QString("G%1%2").arg(row).arg(column), {e, n, Plane(e, n)});
      }
    }
    auto surface = std::make_unique<CDtm>(job.GetLayerDatabase().GetZeroLayerId());
    surface->SetName("Ground");
    QString error;
    ASSERT_TRUE(surface->BuildFromLayer(job, job.GetLayerDatabase().GetDefaultLayerId(), error)) << error.toStdString();
    ASSERT_TRUE(GetJobSurfaces(job).Add(std::move(surface)));
  }

  std::string Drape(const CPolyRecord& figure) {
    RememberedLine().ShareData(figure);
    std::string report;
    Run(kSurfaceArea, [&] {
      surveyor.Check(kOnSurface);
      surveyor.Choose({kSurfaceRow, CCompoundDtmControl::kSurfaceCombo}, "Ground");
      surveyor.Click(kSolve);
      report = Results();
      surveyor.Cancel();
    });
    return report;
  }
};

TEST_F(SurfaceAreaTest, TheSlopedAreaOverTheCornersIsThatOfTheirPlane) {
  // 20 m square: 400 m² in plan, 402.492 m² on the plane.
  const std::string report = Solve(kSurfaceArea, Square(5005, 2005, 20), /*pictures=*/true);
  EXPECT_THAT(report, HasSubstr("Plan area 400.000 m²"));
  EXPECT_THAT(report, HasSubstr("Sloped area 402.492 m²"));
  // A flat figure's sloped area is its plan area, arcs and all.
  EXPECT_THAT(Solve(kSurfaceArea, SquareWithArc()), HasSubstr("Sloped area 13,926.991 m²"));
}

TEST_F(SurfaceAreaTest, AFigureLaidOnASurfaceTakesTheSurfacesSlopeAndSaysWhatItMisses) {
  AddSurface();
  const std::string inside = Drape(Square(5005, 2005, 20));
  EXPECT_THAT(inside, HasSubstr("Sloped area 402.492 m²"));
  EXPECT_THAT(inside, testing::Not(HasSubstr("covers only part")));
  // The surface ends at 5030 east and 2030 north: of a 40 m square from (5010, 2010) it holds 20 x 20 m.
  const std::string over = Drape(Square(5010, 2010, 40));
  EXPECT_THAT(over, HasSubstr("Plan area 1,600.000 m²"));
  EXPECT_THAT(over, HasSubstr("Sloped area 402.492 m²"));
  EXPECT_THAT(over, HasSubstr("Plan area on the surface 400.000 m²"));
  EXPECT_THAT(over, HasSubstr("covers only part"));
  EXPECT_THAT(Drape(Square(6000, 3000, 10)), HasSubstr("does not reach under the figure"));
}

}  // namespace
}  // namespace corvane
