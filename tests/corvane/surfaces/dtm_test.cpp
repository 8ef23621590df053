#include "corvane/surfaces/dtm.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <set>

#include <QFile>

#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_polylines.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/ui/jobdata_commands.h"
#include "corvane/surfaces/dtm_database.h"
#include "corvane/surfaces/job_surfaces.h"
#include "corvane/surfaces/surface_overlay_volumes.h"
#include "framework/text/resource_strings.h"
#include "jobfile/record_codec.h"
#include "jobfile/records/map_records.h"
#include "network_checks.h"
#include "support/job_file_records.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

/// Every surface point lies on this plane, so the surface's elevation anywhere inside it is known.
double Plane(double easting, double northing) {
  return 100 + 0.1 * (easting - 5000) - 0.05 * (northing - 2000);
}

class JobSurfaces : public testing::Test {
 protected:
  void AddGrid() {
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        const double e = 5000 + column * 10.0 + (row % 2) * 3.0;
        const double n = 2000 + row * 10.0;
        job.AddPoint(QString("G%1%2").arg(row).arg(column), {e, n, Plane(e, n)});
      }
    }
  }

  CDtm& AddLayerSurface(const QString& name, CDbId boundary = {}) {
    auto surface = std::make_unique<CDtm>(job.GetLayerDatabase().GetZeroLayerId());
    surface->SetName(name);
    surface->SetBoundaryId(boundary);
    QString error;
    EXPECT_TRUE(surface->BuildFromLayer(job, job.GetLayerDatabase().GetDefaultLayerId(), error)) << error.toStdString();
    CDtm& added = *surface;
    EXPECT_TRUE(GetJobSurfaces(job).Add(std::move(surface)));
    return added;
  }

  CDtm& OnlySurface() {
    EXPECT_EQ(GetDtmDatabase(job).GetCount(), 1);
    CDtm* surface = *GetDtmDatabase(job).Surfaces().begin();
    return *surface;
  }

  CPointRecord* AddOnPlane(const QString& name, double easting, double northing) {
    return &job.AddPoint(name, {easting, northing, Plane(easting, northing)});
  }

  CDbId AddLine(const QString& name, std::initializer_list<CPointRecord*> points) {
    CPolyRecord polyline(PolyKind::Polyline);
    polyline.SetName(name);
    for (CPointRecord* point : points) EXPECT_TRUE(polyline.AppendPoint(*point));
    EXPECT_TRUE(job.Polylines().SavePolyline(polyline));
    return polyline.GetRecordDbId();
  }

  void AddSurfaceWithBreaklines(const QString& name, std::vector<CDbId> breaklines) {
    auto surface = std::make_unique<CDtm>(job.GetLayerDatabase().GetZeroLayerId());
    surface->SetName(name);
    surface->SetBreaklineIds(std::move(breaklines));
    QString error;
    EXPECT_TRUE(surface->BuildFromLayer(job, job.GetLayerDatabase().GetDefaultLayerId(), error)) << error.toStdString();
    EXPECT_TRUE(GetJobSurfaces(job).Add(std::move(surface)));
  }

  double ElevationAt(CDtm& surface, double easting, double northing) {
    double elevation = kUnset;
    EXPECT_TRUE(surface.GetElevation({easting, northing}, &elevation)) << easting << " " << northing;
    return elevation;
  }

  JobBuilder job;
};

TEST_F(JobSurfaces, LayerSurfaceInterpolatesItsPlaneAndKeepsThroughReopenAndCompaction) {
  AddGrid();
  CDtm& surface = AddLayerSurface("Ground");
  // Ten of the sixteen points lie on the hull: 2n - 2 - h triangles and 3n - 3 - h edges.
  EXPECT_EQ(surface.GetTriangleCount(), 20);
  EXPECT_EQ(surface.GetEdgeCount(), 35);
  for (const auto& [e, n] : {std::pair{5004.0, 2004.0}, {5021.5, 2027.0}, {5010.0, 2010.0}, {5033.0, 2030.0}}) {
    EXPECT_NEAR(ElevationAt(surface, e, n), Plane(e, n), 1e-9);
  }
  EXPECT_FALSE(surface.GetElevation({4999, 2005}, nullptr));
  EXPECT_FALSE(surface.GetElevation({5001, 2029}, nullptr));  // inside the bounds, west of the staggered rows

  job.Reopen();
  CDtm& reopened = OnlySurface();
  EXPECT_EQ(reopened.GetName(), "Ground");
  EXPECT_EQ(reopened.GetTriangleCount(), 20);
  EXPECT_NEAR(ElevationAt(reopened, 5021.5, 2027.0), Plane(5021.5, 2027.0), 1e-9);

  ASSERT_TRUE(JobLifeCycle(job).CompactJob());
  job.Reopen();
  EXPECT_EQ(OnlySurface().GetName(), "Ground");
  EXPECT_TRUE(GetDtmDatabase(job).IsLayerUsed(job.GetLayerDatabase().GetDefaultLayerId()));
}

// A surface of the job's points whose record damage gave a source of no kind, or of another kind without the
// triangles that such a surface holds, or a layer that the job does not hold, is named as the job opens, where it left
// the job without a word; its record stays.
TEST_F(JobSurfaces, ASurfaceThatDamageKeepsUnbuiltIsNamedAsTheJobOpens) {
  AddGrid();
  AddLayerSurface("Ground");
  const std::uint32_t noRecord = 0x7FFFFFFF;
  const struct {
    const char* damage;
    std::function<void(CSurveyFileRecordDtm&)> change;
  } cases[] = {
      {"a source of no kind", [](CSurveyFileRecordDtm& dtm) { dtm.m_SourceType = SurfaceSourceType(-1); }},
      {"no source", [](CSurveyFileRecordDtm& dtm) { dtm.m_SourceType = SurfaceSourceType::None; }},
      {"a drawing's, without triangles", [](CSurveyFileRecordDtm& dtm) { dtm.m_SourceType = SurfaceSourceType::Dxf; }},
      {"no layer", [](CSurveyFileRecordDtm& dtm) { dtm.m_Layer = CDbId(); }},
      {"a layer of no record", [&](CSurveyFileRecordDtm& dtm) { dtm.m_Layer = CDbId(noRecord); }},
  };
  const QString path = job.GetJobFilePath();
  job.DeleteContents();
  const QByteArray sound = test::ReadFile(path);
  for (const auto& [damage, change] : cases) {
    SCOPED_TRACE(damage);
    QByteArray bytes = sound;
    for (const qsizetype start : test::RecordStarts(bytes)) {
      const std::optional<RecordHead> head = DecodeRecordHead(QByteArrayView(bytes).sliced(start));
      if (head->type != RecordType::Dtm) continue;
      std::unique_ptr<CSurveyFileRecord> record =
          DecodeRecord(QByteArrayView(bytes).sliced(start, head->GetRecordSize()));
      ASSERT_TRUE(record);
      change(static_cast<CSurveyFileRecordDtm&>(*record));
      const QByteArray damaged = EncodeRecord(*record);
      ASSERT_EQ(damaged.size(), head->GetRecordSize());
      bytes.replace(start, damaged.size(), damaged);
    }
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    test::Surveyor surveyor;
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9693}, "Ground"));
    ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
    EXPECT_EQ(GetDtmDatabase(job).GetCount(), 0);
    EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordDtm>().size(), 1U);
    job.DeleteContents();
  }
}

TEST_F(JobSurfaces, MovedOrDeletedPointMarksTheSurfaceOutOfDate) {
  AddGrid();
  CDtm& surface = AddLayerSurface("Ground");
  ASSERT_FALSE(surface.NeedsBuild());

  CNewKeyinPoint moved(job, "G11", {}, {5013, 2010, 150});
  ASSERT_TRUE(JobPointStore(job).UpdateKeyinPoint(job.Point("G11"), moved));
  EXPECT_TRUE(surface.NeedsBuild());
  CDtm* built = nullptr;
  ASSERT_TRUE(GetDtmDatabase(job).GetSurface(surface.GetRecordId(), built));
  EXPECT_FALSE(built->NeedsBuild());
  EXPECT_NEAR(ElevationAt(*built, 5013, 2010), 150, 1e-9);

  ASSERT_TRUE(job.DeletePoint(&job.Point("G11")));
  EXPECT_TRUE(surface.NeedsBuild());
  ASSERT_TRUE(GetDtmDatabase(job).GetSurface(surface.GetRecordId(), built));
  EXPECT_LT(ElevationAt(*built, 5013, 2010), 150);
}

TEST_F(JobSurfaces, TooFewPointsWithAnElevationNameTheLayer) {
  struct Case {
    const char* name;
    std::vector<CLocation> points;
  };
  const std::vector<Case> cases{
      {"two points", {{0, 0, 1}, {10, 0, 1}}},
      {"one without elevation", {{0, 0, 1}, {10, 0, 1}, {0, 10}}},
      {"all on one line", {{0, 0, 1}, {10, 0, 1}, {20, 0, 1}, {30, 0, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    job.StartJob(c.name);
    for (std::size_t i = 0; i < c.points.size(); ++i) job.AddPoint(QString::number(i + 1), c.points[i]);
    CDtm surface(job.GetLayerDatabase().GetZeroLayerId());
    QString error;
    const CDbId layer = job.GetLayerDatabase().GetDefaultLayerId();
    EXPECT_FALSE(surface.BuildFromLayer(job, layer, error));
    EXPECT_TRUE(error.contains(job.GetLayerDatabase().GetLayerName(layer))) << error.toStdString();
  }
}

TEST_F(JobSurfaces, ConcaveBoundaryLeavesItsNotchOffTheSurfaceUntilTheBoundaryGoes) {
  // An L of 30 by 30 with its north-east quarter cut away, and points inside and in the notch.
  const std::vector<std::pair<QString, CLocation>> corners{{"B1", {5000, 2000}}, {"B2", {5030, 2000}},
                                                           {"B3", {5030, 2015}}, {"B4", {5015, 2015}},
                                                           {"B5", {5015, 2030}}, {"B6", {5000, 2030}}};
  CPolyRecord boundary(PolyKind::Polyline);
  boundary.SetName("Boundary");
  for (const auto& [name, at] : corners) {
    ASSERT_TRUE(boundary.AppendPoint(job.AddPoint(name, {at.x, at.y, Plane(at.x, at.y)})));
  }
  ASSERT_TRUE(boundary.AppendPoint(job.Point("B1")));
  ASSERT_TRUE(job.Polylines().SavePolyline(boundary));
  job.AddPoint("In", {5007, 2007, Plane(5007, 2007)});
  job.AddPoint("Notch", {5025, 2025, Plane(5025, 2025)});

  CDtm& surface = AddLayerSurface("Site", boundary.GetRecordDbId());
  EXPECT_NEAR(ElevationAt(surface, 5020, 2005), Plane(5020, 2005), 1e-9);
  EXPECT_FALSE(surface.GetElevation({5022, 2022}, nullptr));
  EXPECT_TRUE(surface.UsesPolyline(boundary.GetRecordDbId()));

  CPolyRecord* filed = job.GetRecordDatabase().FindPolylineById(boundary.GetRecordDbId());
  ASSERT_TRUE(filed);
  ASSERT_TRUE(job.Polylines().DeletePolyline(*filed));
  EXPECT_TRUE(surface.NeedsBuild());
  CDtm* built = nullptr;
  ASSERT_TRUE(GetDtmDatabase(job).GetSurface(surface.GetRecordId(), built));
  EXPECT_TRUE(built->GetBoundaryId().IsNone());
  EXPECT_FALSE(built->NeedsStore());
  EXPECT_NEAR(ElevationAt(*built, 5022, 2022), Plane(5022, 2022), 1e-9);
  job.Reopen();
  EXPECT_TRUE(OnlySurface().GetBoundaryId().IsNone());
}

TEST_F(JobSurfaces, AKerbPastAPointWithLinesRoundItLeavesNoHoleInTheSurface) {
  // A ridge W-NW-NE-E and a ditch P-S go in first; the kerb K1-K2 then passes a metre north of P, crossing every
  // triangle round it, so that P lies within what the kerb opens up. The network is whole again afterwards: eight
  // points, five of them on the hull (K1, S, K2, NE, NW), make 2n - 2 - h = 9 triangles.
  const auto add = [this](const QString& name, double east, double north) {
    return AddOnPlane(name, 5000 + east, 2000 + north);
  };
  const CDbId ridge = AddLine("Ridge", {add("W", -10, 3), add("NW", -4, 8), add("NE", 4, 8), add("E", 10, 3)});
  const CDbId ditch = AddLine("Ditch", {add("P", 0, 0), add("S", 0, -10)});
  const CDbId kerb = AddLine("Kerb", {add("K1", -20, 1), add("K2", 20, 1)});
  AddSurfaceWithBreaklines("Street", {ridge, ditch, kerb});

  job.Reopen();
  CDtm& surface = OnlySurface();
  EXPECT_EQ(surface.GetTriangleCount(), 9);
  // South of the kerb on either side of the ditch, and north of it by P.
  for (const auto& [e, n] : {std::pair{5003.0, 1998.0}, {4997.0, 1998.0}, {5008.0, 2000.5}, {5000.0, 2002.0}}) {
    EXPECT_NEAR(ElevationAt(surface, e, n), Plane(e, n), 1e-9);
  }
}

TEST_F(JobSurfaces, AStraightKerbIsFollowedEvenAsTheFirstBreakline) {
  // A kerb of three points in line at 100 between banks at 101, 1.5 m either side: left to itself the network joins
  // the banks across the kerb, 101 at (5005, 2000); following the kerb it gives the kerb's own 100 there.
  CPointRecord* k1 = &job.AddPoint("K1", {5000, 2000, 100});
  CPointRecord* k2 = &job.AddPoint("K2", {5010, 2000, 100});
  CPointRecord* k3 = &job.AddPoint("K3", {5020, 2000, 100});
  for (const auto& [name, e, n] : {std::tuple{"U1", 5005.0, 2001.5},
                                   {"L1", 5005.0, 1998.5},
                                   {"U2", 5015.0, 2001.5},
                                   {"L2", 5015.0, 1998.5},
                                   {"NW", 4990.0, 2010.0},
                                   {"NE", 5030.0, 2010.0},
                                   {"SW", 4990.0, 1990.0},
                                   {"SE", 5030.0, 1990.0}}) {
    job.AddPoint(name, {e, n, 101});
  }
  AddSurfaceWithBreaklines("Kerb", {AddLine("Kerb", {k1, k2, k3})});

  job.Reopen();
  CDtm& surface = OnlySurface();
  EXPECT_NEAR(ElevationAt(surface, 5005, 2000), 100, 1e-9);
  EXPECT_NEAR(ElevationAt(surface, 5015, 2000), 100, 1e-9);
}

TEST_F(JobSurfaces, AKerbOfTwoPointsIsFollowedAsTheFirstBreakline) {
  // Two points make no triangle, so the kerb waits for the layer's points. Left to itself the network joins the
  // banks U-L across it (L lies inside the circle through K1, U and K2), giving 101 at the kerb's middle and 100.5
  // halfway from K1; following the kerb it gives 100 along it. Any network of these eight points, four on the hull,
  // has 2n - 2 - h = 10 triangles covering the 40 m by 20 m hull.
  CPointRecord* k1 = &job.AddPoint("K1", {5000, 2000, 100});
  CPointRecord* k2 = &job.AddPoint("K2", {5020, 2000, 100});
  for (const auto& [name, e, n] : {std::tuple{"U", 5010.0, 2001.5},
                                   {"L", 5010.0, 1998.5},
                                   {"NW", 4990.0, 2010.0},
                                   {"NE", 5030.0, 2010.0},
                                   {"SW", 4990.0, 1990.0},
                                   {"SE", 5030.0, 1990.0}}) {
    job.AddPoint(name, {e, n, 101});
  }
  AddSurfaceWithBreaklines("Kerb", {AddLine("Kerb", {k1, k2})});

  job.Reopen();
  CDtm& surface = OnlySurface();
  EXPECT_EQ(surface.GetTriangleCount(), 10);
  double area = 0;
  for (int t = 0; t < surface.GetTriangleCount(); ++t) {
    const auto& v = surface.GetTriangle(t).vertices;
    area += std::abs((v[1].easting - v[0].easting) * (v[2].northing - v[0].northing) -
                     (v[2].easting - v[0].easting) * (v[1].northing - v[0].northing)) /
            2;
  }
  EXPECT_NEAR(area, 800, 1e-9);
  for (const double e : {5005.0, 5010.0, 5015.0}) EXPECT_NEAR(ElevationAt(surface, e, 2000), 100, 1e-9) << e;
}

/// Each case of a table: a site of the grid's points and breaklines, bounded by the grid's outer points or not.
class BreaklineStretches : public JobSurfaces, public testing::WithParamInterface<int> {};

// A stretch of a breakline that the surface cannot follow, as one across another breakline, one to the point where a
// ditch meets a kerb without a point of the kerb, or one to a point beyond the boundary, runs across faces of the
// surface or off it: it is named, and exactly those stretches are, where they were dropped without a word. The sides
// of the faces, not the triangulation's own account, say which stretches are followed.
TEST_P(BreaklineStretches, AreNamedWhereTheFacesDoNotFollowThem) {
  const auto kerb = [this] { return AddLine("Kerb", {AddOnPlane("K1", 5002, 2005), AddOnPlane("K2", 5028, 2025)}); };
  const struct {
    const char* name;
    std::function<std::vector<CDbId>()> lines;
    bool bounded;
    qsizetype untraced;
  } cases[] = {
      {"followed", [&] { return std::vector<CDbId>{kerb()}; }, false, 0},
      {"crossing",
       [&] {
         return std::vector<CDbId>{kerb(),
                                   AddLine("Ditch", {AddOnPlane("D1", 5002, 2025), AddOnPlane("D2", 5028, 2005)})};
       },
       false, 1},
      // D1 lies on the kerb halfway along, where the kerb has no point.
      {"meeting without a point",
       [&] {
         return std::vector<CDbId>{kerb(),
                                   AddLine("Ditch", {AddOnPlane("D1", 5015, 2015), AddOnPlane("D2", 5026, 2004)})};
       },
       false, 1},
      {"beyond the boundary",
       [&] {
         return std::vector<CDbId>{AddLine("Kerb", {&job.Point("G11"), AddOnPlane("Out", 5040, 2040)})};
       },
       true, 1},
  };
  const auto& [name, lines, bounded, untraced] = cases[GetParam()];
  SCOPED_TRACE(name);
  AddGrid();
  CDtm surface(job.GetLayerDatabase().GetZeroLayerId());
  if (bounded) {
    surface.SetBoundaryId(AddLine(
        "Boundary", {&job.Point("G00"), &job.Point("G03"), &job.Point("G33"), &job.Point("G30"), &job.Point("G00")}));
  }
  const std::vector<CDbId> breaklines = lines();
  surface.SetBreaklineIds(breaklines);
  QString error;
  ASSERT_TRUE(surface.BuildFromLayer(job, job.GetLayerDatabase().GetDefaultLayerId(), error)) << error.toStdString();

  using Plan = std::pair<double, double>;
  std::set<std::pair<Plan, Plan>> sides;
  for (const DTM_TRIANGLE& triangle : surface.GetTriangles()) {
    for (std::size_t k = 0; k < 3; ++k) {
      const DtmVertex& from = triangle.vertices[k];
      const DtmVertex& to = triangle.vertices[(k + 1) % 3];
      sides.insert(std::minmax(Plan{from.easting, from.northing}, Plan{to.easting, to.northing}));
    }
  }
  QStringList notSides;
  for (const CDbId& id : breaklines) {
    const CPolyRecord& line = *job.GetRecordDatabase().FindPolylineById(id);
    int position = 0;
    const CPointRecord* previous = line.GetNextPoint(position);
    for (const CPointRecord* point = line.GetNextPoint(position); point; point = line.GetNextPoint(position)) {
      const Plan a{previous->GetEasting(), previous->GetNorthing()};
      const Plan b{point->GetEasting(), point->GetNorthing()};
      if (!sides.contains(std::minmax(a, b))) notSides << line.GetName() + ' ' + previous->GetName() + point->GetName();
      previous = point;
    }
  }
  QStringList named;
  for (const auto& [line, from, to] : surface.GetUntracedBreaklines()) named << line + ' ' + from + to;
  EXPECT_EQ(named, notSides);
  EXPECT_EQ(named.size(), untraced);
}

INSTANTIATE_TEST_SUITE_P(JobSurfaces, BreaklineStretches, testing::Range(0, 4));

std::vector<std::pair<double, double>> RoadLines(std::mt19937& random) {
  std::uniform_real_distribution<double> noise(-0.002, 0.002);
  std::vector<std::pair<double, double>> road;
  // A kerb's foot and top 0.15 m apart on either side, lines 500 m long with a point every 5 m.
  for (const double line : {0.0, 0.15, 3.5, 7.0, 10.5, 13.85, 14.0}) {
    for (double along = 0; along <= 500; along += 5) {
      const double north = line + noise(random);
      road.emplace_back(along + noise(random), north);
    }
  }
  return road;
}

std::vector<std::pair<double, double>> ScatteredSquareKilometre(std::mt19937& random) {
  std::uniform_real_distribution<double> across(0, 1000);
  std::vector<std::pair<double, double>> site(30000);
  for (auto& [east, north] : site) {
    east = across(random);
    north = across(random);
  }
  return site;
}

std::vector<std::pair<double, double>> CrowdedHullAndTwins(std::mt19937& random) {
  std::uniform_real_distribution<double> across(1, 99);
  std::vector<std::pair<double, double>> site{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  for (int k = 0; k < 200; ++k) {
    const double along = across(random);
    // Exactly on one edge of the square, within the coincidence inside a second, and just beyond it outside a third.
    site.emplace_back(along, 0.0);
    site.emplace_back(100.0 - 0.0004, along);
    site.emplace_back(along, 100.0 + 0.0015);
    // A point, its twin within the coincidence and another just beyond it.
    const double east = across(random);
    const double north = across(random);
    site.emplace_back(east, north);
    site.emplace_back(east + 0.0004, north);
    site.emplace_back(east, north + 0.0015);
  }
  return site;
}

struct SurveyedSite {
  const char* name;
  std::vector<std::pair<double, double>> (*positions)(std::mt19937&);
  unsigned seed;
};

class SurveyedSites : public JobSurfaces, public testing::WithParamInterface<SurveyedSite> {};

// Points a few millimetres off their lines, beside edges metres long, were taken into a triangle they lay just beyond:
// faces turned over and lay on their neighbours, so the ground under them counted twice in every volume.
TEST_P(SurveyedSites, GiveFacesThatCoverTheSiteOnceEach) {
  std::mt19937 random(GetParam().seed);
  const auto positions = GetParam().positions(random);
  int number = 0;
  for (const auto& [east, north] : positions) {
    job.AddPoint(QString("S%1").arg(++number), {5000 + east, 2000 + north, Plane(5000 + east, 2000 + north)});
  }
  CDtm& surface = AddLayerSurface("Ground");
  double area = 0;
  for (const DTM_TRIANGLE& triangle : surface.GetTriangles()) area += PlanArea(triangle);
  // Faces that lie on one another cover more than the hull. A point within a millimetre of a hull edge lies on it, so
  // the faces may leave a strip up to that wide along the hull.
  constexpr double kCoincidence = 0.001;
  const Hull hull = ConvexHullOf(positions);
  EXPECT_LT(area, hull.area + 1e-4);
  EXPECT_GT(area, hull.area - kCoincidence * hull.perimeter);
  EXPECT_EQ(FindOverlappingTriangles(surface.GetTriangles()), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(JobSurfaces, SurveyedSites,
                         testing::Values(SurveyedSite{"Road", RoadLines, 1}, SurveyedSite{"RoadAgain", RoadLines, 7},
                                         SurveyedSite{"Scattered", ScatteredSquareKilometre, 5},
                                         SurveyedSite{"CrowdedHull", CrowdedHullAndTwins, 3}),
                         [](const testing::TestParamInfo<SurveyedSite>& site) { return std::string(site.param.name); });

/// A road surveyed line after line, walking back along every other: its kerbs and lane lines, 500 m long with a point
/// every 5 m a few millimetres off its line, each line stored as a line of the job.
class RoadOfBreaklines : public JobSurfaces, public testing::WithParamInterface<unsigned> {
 protected:
  static constexpr std::array kLines{0.0, 0.15, 3.5, 7.0, 10.5, 13.85, 14.0};
  static constexpr std::array kRise{0.0, 0.15, 0.1, 0.2, 0.1, 0.15, 0.0};

  /// The road's lines; with `shaped` a kerb 0.15 m high, its lanes cambered and the whole rolling along its length,
  /// otherwise on the plane.
  std::vector<CDbId> SurveyRoad(bool shaped = false) {
    std::mt19937 random(GetParam());
    std::uniform_real_distribution<double> noise(-0.002, 0.002);
    std::vector<CDbId> lines;
    int number = 0;
    bool back = false;
    for (const double line : kLines) {
      CPolyRecord polyline(PolyKind::Polyline);
      for (int station = 0; station <= 100; ++station) {
        const double along = 5.0 * (back ? 100 - station : station);
        const double east = 5000 + along + noise(random);
        const double north = 2000 + line + noise(random);
        positions.emplace_back(east, north);
        const double height =
            shaped ? 100 + kRise.at(lines.size()) + 0.02 * along + 0.5 * std::sin(along / 40) : Plane(east, north);
        EXPECT_TRUE(polyline.AppendPoint(job.AddPoint(QString("R%1").arg(++number), {east, north, height})));
      }
      EXPECT_TRUE(job.Polylines().SavePolyline(polyline));
      lines.push_back(polyline.GetRecordDbId());
      back = !back;
    }
    return lines;
  }

  const CDtm& SurfaceNamed(const QString& name) {
    for (const CDtm* surface : GetDtmDatabase(job).Surfaces()) {
      if (surface->GetName() == name) return *surface;
    }
    ADD_FAILURE() << "no surface " << name.toStdString();
    return OnlySurface();
  }

  std::vector<std::pair<double, double>> positions;
};

// The points of a surface's breaklines go into it line after line, before its other points: those outside the strip
// of the first lines were fanned over faces already there (13,838 m² of faces over a road of 7,002 m²), so that
// volumes counted ground two and three times.
TEST_P(RoadOfBreaklines, CoversItsGroundOnceWithEveryPointAsTheSurfaceOfItsPointsAlone) {
  AddSurfaceWithBreaklines("Road", SurveyRoad());
  AddLayerSurface("Ground");
  job.Reopen();
  const CDtm& road = SurfaceNamed("Road");
  const CDtm& ground = SurfaceNamed("Ground");

  std::set<std::pair<double, double>> corners;
  double area = 0;
  for (const DTM_TRIANGLE& triangle : road.GetTriangles()) {
    area += PlanArea(triangle);
    for (const DtmVertex& corner : triangle.vertices) corners.insert({corner.easting, corner.northing});
  }
  EXPECT_EQ(corners.size(), positions.size());
  EXPECT_EQ(FindOverlappingTriangles(road.GetTriangles()), std::nullopt);
  // A point within a millimetre of a hull side lies on it, so the faces may leave a strip up to that wide along it.
  constexpr double kCoincidence = 0.001;
  const Hull hull = ConvexHullOf(positions);
  const double strip = kCoincidence * hull.perimeter;
  EXPECT_LT(area, hull.area + 1e-4);
  EXPECT_GT(area, hull.area - strip);
  double groundArea = 0;
  for (const DTM_TRIANGLE& triangle : ground.GetTriangles()) groundArea += PlanArea(triangle);
  EXPECT_NEAR(area, groundArea, strip);
  // Every point lies on one plane, so the breaklines change no volume.
  constexpr double kLevel = 90;
  EXPECT_NEAR(VolumesAgainstLevel(road.GetTriangles(), kLevel).above,
              VolumesAgainstLevel(ground.GetTriangles(), kLevel).above, strip * (Plane(5500, 2000) - kLevel));
}

// Beside a sliver, three points of a line in line within a hair, a location a millimetre off took the sliver's plane,
// which rises steeply across it, far beyond the face: up to 377.8 m beyond the heights of the road's points, and on the
// surface of its points alone as well as on the one with its lines as breaklines.
TEST_P(RoadOfBreaklines, GivesEveryElevationBesideItsLinesWithinTheHeightsOfItsPoints) {
  AddSurfaceWithBreaklines("Road", SurveyRoad(true));
  AddLayerSurface("Ground");
  job.Reopen();
  double lowest = 1e9;
  double highest = -1e9;
  for (const CPointRecord* point : job.GetPointDatabase().Points()) {
    lowest = std::min(lowest, point->GetGridLocation().z);
    highest = std::max(highest, point->GetGridLocation().z);
  }
  std::mt19937 random(GetParam());
  std::uniform_real_distribution<double> along(5000, 5500);
  std::uniform_real_distribution<double> aside(-0.0015, 0.0015);
  for (const QString& name : {QString("Road"), QString("Ground")}) {
    SCOPED_TRACE(name.toStdString());
    const CDtm& surface = SurfaceNamed(name);
    int beyond = 0;
    for (int k = 0; k < 20'000; ++k) {
      const CLocation at(along(random), 2000 + kLines.at(static_cast<std::size_t>(k) % kLines.size()) + aside(random));
      double elevation = kUnset;
      if (surface.GetElevation(at, &elevation) && (elevation < lowest - 1e-6 || elevation > highest + 1e-6)) ++beyond;
    }
    EXPECT_EQ(beyond, 0) << "of 20,000 locations beyond the heights " << lowest << " to " << highest;
  }
}

// A kerb's points lie within a millimetre or two of its line, and the faces across the road's first lines were slivers
// hundreds of metres long that no flip would turn, as a kerb point lay that close to the long side: the kerb's
// segments could not be traced through them, 12 to 33 of its 700 were not edges of the surface, and the surface stood
// up to 0.61 m off the kerb's own line between its points.
TEST_P(RoadOfBreaklines, KeepsEveryKerbSegmentAsAnEdgeOfItsFaces) {
  const std::vector<CDbId> lines = SurveyRoad(true);
  AddSurfaceWithBreaklines("Road", lines);
  job.Reopen();
  const CDtm& road = SurfaceNamed("Road");
  using Plan = std::pair<double, double>;
  std::set<std::pair<Plan, Plan>> sides;
  for (const DTM_TRIANGLE& triangle : road.GetTriangles()) {
    for (std::size_t k = 0; k < triangle.vertices.size(); ++k) {
      const DtmVertex& from = triangle.vertices[k];
      const DtmVertex& to = triangle.vertices[(k + 1) % triangle.vertices.size()];
      const Plan a{from.easting, from.northing};
      const Plan b{to.easting, to.northing};
      sides.insert({std::min(a, b), std::max(a, b)});
    }
  }
  int notSides = 0;
  double farthest = 0;
  for (const CDbId& id : lines) {
    const CPolyRecord* line = job.GetRecordDatabase().FindPolylineById(id);
    ASSERT_NE(line, nullptr);
    int position = 0;
    const CPointRecord* previous = line->GetNextPoint(position);
    for (const CPointRecord* point = line->GetNextPoint(position); point; point = line->GetNextPoint(position)) {
      const CLocation p = previous->GetGridLocation();
      const CLocation q = point->GetGridLocation();
      const Plan a{p.x, p.y};
      const Plan b{q.x, q.y};
      if (!sides.contains({std::min(a, b), std::max(a, b)})) ++notSides;
      for (const double part : {0.25, 0.5, 0.75}) {
        double elevation = kUnset;
        const CLocation at(p.x + part * (q.x - p.x), p.y + part * (q.y - p.y));
        ASSERT_TRUE(road.GetElevation(at, &elevation));
        farthest = std::max(farthest, std::abs(elevation - (p.z + part * (q.z - p.z))));
      }
      previous = point;
    }
  }
  EXPECT_EQ(notSides, 0) << "of 700 segments";
  EXPECT_LT(farthest, 1e-6);
  EXPECT_TRUE(road.GetUntracedBreaklines().empty());
}

INSTANTIATE_TEST_SUITE_P(JobSurfaces, RoadOfBreaklines, testing::Values(1u, 3u, 7u));

// The first breakline's points go in before the layer's: a kerb whose first point was taken twice, a little over a
// millimetre apart, had every later point counted in line with the two, and the surface of 27 points was refused as one
// of too few points off one line.
TEST(JobSurfacesOfKerbs, AKerbWhoseFirstPointWasTakenTwiceStillMakesItsSurface) {
  for (const double twin : {0.0010004, 0.00105, 0.0012}) {
    SCOPED_TRACE(twin);
    JobBuilder job;
    CPolyRecord kerb(PolyKind::Polyline);
    EXPECT_TRUE(kerb.AppendPoint(job.AddPoint("K0", {5000, 2000, 100})));
    EXPECT_TRUE(kerb.AppendPoint(job.AddPoint("K0 again", {5000 + twin, 2000, 100})));
    for (int k = 1; k <= 20; ++k) {
      EXPECT_TRUE(
          kerb.AppendPoint(job.AddPoint(QString("K%1").arg(k), {5000.0 + 5 * k, 2000.0 + 0.001 * (k % 3), 100})));
    }
    EXPECT_TRUE(job.Polylines().SavePolyline(kerb));
    for (int k = 0; k < 5; ++k) job.AddPoint(QString("G%1").arg(k), {5010.0 + 20 * k, 2010.0 + (k % 2) * 3, 101});
    CDtm surface(job.GetLayerDatabase().GetZeroLayerId());
    surface.SetBreaklineIds({kerb.GetRecordDbId()});
    QString error;
    ASSERT_TRUE(surface.BuildFromLayer(job, job.GetLayerDatabase().GetDefaultLayerId(), error)) << error.toStdString();
    std::set<std::pair<double, double>> corners;
    for (const DTM_TRIANGLE& triangle : surface.GetTriangles()) {
      for (const DtmVertex& corner : triangle.vertices) corners.insert({corner.easting, corner.northing});
    }
    EXPECT_EQ(corners.size(), 27u);
    EXPECT_EQ(FindOverlappingTriangles(surface.GetTriangles()), std::nullopt);
  }
}

// A surface is made from its layer's points, so the layer stays while the surface does, even once its points have
// gone elsewhere: the surveyor may bring them back.
TEST_F(JobSurfaces, TheLayerOfASurfaceCannotBeDeletedWhileTheSurfaceIsKept) {
  constexpr ControlId kLayersCommand{32925};
  constexpr DialogId kLayerManager{2610};
  constexpr ControlId kLayerList{1244};
  constexpr ControlId kDeleteLayer{3350};
  const CDbId site = job.FindOrCreateLayer("Site", true, false);
  for (int k = 0; k < 4; ++k) {
    const double e = 5000.0 + (k % 2) * 10;
    const double n = 2000.0 + (k / 2) * 10;
    ASSERT_TRUE(JobPointStore(job).SetPointLayer(job.AddPoint(QString("S%1").arg(k), {e, n, Plane(e, n)}), site));
  }
  auto made = std::make_unique<CDtm>(job.GetLayerDatabase().GetZeroLayerId());
  made->SetName("Site");
  QString error;
  ASSERT_TRUE(made->BuildFromLayer(job, site, error)) << error.toStdString();
  CDtm& surface = *made;
  ASSERT_TRUE(GetJobSurfaces(job).Add(std::move(made)));
  const CDbId points = job.GetLayerDatabase().GetDefaultLayerId();
  for (int k = 0; k < 4; ++k) ASSERT_TRUE(JobPointStore(job).SetPointLayer(job.Point(QString("S%1").arg(k)), points));

  test::Surveyor surveyor;
  const auto deleteOffered = [&] {
    bool offered = true;
    CommandTable commands;
    RegisterJobDataCommands(commands);
    surveyor.Expect(kLayerManager, [&] {
      surveyor.Choose(kLayerList, "Site");
      offered = surveyor.IsEnabled(kDeleteLayer);
      surveyor.Cancel();
    });
    EXPECT_TRUE(commands.Run(kLayersCommand));
    return offered;
  };
  EXPECT_FALSE(deleteOffered());
  EXPECT_EQ(job.GetLayerDatabase().RemoveLayer(site), nullptr);
  ASSERT_TRUE(GetJobSurfaces(job).Delete(surface));
  EXPECT_TRUE(deleteOffered());
}

DTM_TRIANGLE Triangle(DtmVertex a, DtmVertex b, DtmVertex c) {
  DTM_TRIANGLE triangle;
  triangle.vertices = {a, b, c};
  return triangle;
}

TEST(SurfaceTriangles, NormalisedNorthFirstWithTheirEastingIndices) {
  struct Case {
    const char* name;
    DTM_TRIANGLE given;
    std::array<double, 3> northings;
    std::array<double, 3> eastings;
    std::int16_t west;
    std::int16_t east;
  };
  const std::vector<Case> cases{
      {"north last", Triangle({0, 0, 0}, {5, 10, 0}, {9, 4, 0}), {9, 0, 5}, {4, 0, 10}, 1, 2},
      {"already in order", Triangle({9, 4, 0}, {0, 0, 0}, {5, 10, 0}), {9, 0, 5}, {4, 0, 10}, 1, 2},
      {"two share the south, the later goes second",
       Triangle({9, 4, 0}, {0, 1, 0}, {0, 7, 0}),
       {9, 0, 0},
       {4, 7, 1},
       2,
       1},
      {"west corner first", Triangle({0, 5, 0}, {9, -3, 0}, {4, 8, 0}), {9, 0, 4}, {-3, 5, 8}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DTM_TRIANGLE triangle = c.given;
    DTM_HEADER header;
    CDtm::NormaliseTriangle(triangle, header);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(triangle.vertices[k].northing, c.northings[k]);
      EXPECT_EQ(triangle.vertices[k].easting, c.eastings[k]);
    }
    EXPECT_EQ(triangle.westIndex, c.west);
    EXPECT_EQ(triangle.eastIndex, c.east);
    EXPECT_EQ(header.northBound, 9);
    EXPECT_EQ(header.southBound, 0);
  }
}

TEST(SurfaceTriangles, ImportedSurfaceRecordKeepsItsTrianglesAndIsConvertedOnce) {
  std::vector<DTM_TRIANGLE> triangles{Triangle({10, 0, 1}, {0, 0, 2}, {0, 10, 3}),
                                      Triangle({10, 10, 4}, {0, 10, 3}, {10, 0, 1})};
  DTM_HEADER header;
  for (DTM_TRIANGLE& triangle : triangles) CDtm::NormaliseTriangle(triangle, header);
  CDtm feet(CDbId(1));
  feet.SetFileUnit(SurfaceFileUnit::InternationalFeet);
  feet.SetImportedTriangles(SurfaceSourceType::SurfaceFile, header, triangles);
  QString error;
  ASSERT_TRUE(feet.BuildImported(error)) << error.toStdString();
  EXPECT_EQ(feet.GetEdgeCount(), 5);
  EXPECT_DOUBLE_EQ(feet.GetHeader().northBound, 3.048);
  feet.SetRecordId(CDbId(77));

  const auto record = feet.MakeRecord();
  EXPECT_EQ(record->m_TriangleCount, 2u);
  EXPECT_EQ(record->m_Triangles.size(), 2 * kDtmTriangleSize);
  CDtm restored(*record, CDbId(1));
  ASSERT_TRUE(restored.BuildImported(error));
  ASSERT_TRUE(feet.BuildImported(error));  // a second build converts nothing more
  for (CDtm* surface : {&feet, &restored}) {
    double elevation = 0;
    ASSERT_TRUE(surface->GetElevation({0.3048 * 2, 0.3048 * 1}, &elevation));
    EXPECT_NEAR(elevation, 0.3048 * 2.1, 1e-9);
  }
  EXPECT_EQ(restored.GetLayerId(), CDbId(1));

  EXPECT_FALSE(ReadDtmTriangles(record->m_Triangles.left(75), 1));
  EXPECT_FALSE(ReadDtmTriangles(record->m_Triangles, 3));
  EXPECT_FALSE(ReadDtmTriangles(record->m_Triangles, -1));
  jobfile::CSurveyFileRecordDtm damaged = *record;
  damaged.m_TriangleCount = 5;
  CDtm empty(damaged, CDbId(1));
  EXPECT_FALSE(empty.BuildImported(error));
}

}  // namespace
}  // namespace corvane
