#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/document/job_layers.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_polylines.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/dtm_database.h"
#include "corvane/surfaces/job_surfaces.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "jobfile/records/map_records.h"
#include "platform/files/bytes.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"
#include "surface_checks.h"
#include "surface_commands_kit.h"

namespace corvane {
namespace {

constexpr ControlId kList{539};
constexpr ControlId kImport{4020};
constexpr ControlId kNew{4021};
constexpr ControlId kDelete{1316};
constexpr ControlId kEdit{288};
constexpr ControlId kView3D{4042};
constexpr ControlId kExport{406};

constexpr DialogId kDefinition{21392};
constexpr ControlId kLayer{1467};
constexpr ControlId kLayerCombo{1480};
constexpr ControlId kUseBoundary{1281};
constexpr ControlId kBoundary{4023};

constexpr DialogId kUnits{220};
constexpr ControlId kUsSurveyFeet{1396};
constexpr DialogId kFileChooser{15000};
constexpr ControlId kFileName{15003};
constexpr DialogId kPicker{21330};
constexpr ControlId kPickerAccept{3894};

constexpr TextId kTooFewPoints{4148};
constexpr double kUsFoot = 1200.0 / 3937.0;

using test_surfaces::ManageSurfaces;

/// The points of every surface lie on this plane.
double Plane(double easting, double northing) {
  return 50 + 0.2 * (easting - 1000) + 0.1 * (northing - 3000);
}

class SurfaceList : public testing::Test {
 protected:
  SurfaceList() {
    topo = JobLayers(job).AddLayer("Topo");
    std::ignore = JobLayers(job).SetDefaultLayer(topo);
    for (const auto& [name, e, n] : {std::tuple{"1", 1000.0, 3000.0},
                                     {"2", 1040.0, 3000.0},
                                     {"3", 1040.0, 3040.0},
                                     {"4", 1000.0, 3040.0},
                                     {"5", 1020.0, 3020.0}}) {
      job.AddPoint(name, {e, n, Plane(e, n)});
    }
    CurrentSurfaceId() = CDbId();
  }

  QStringList Names() const {
    QStringList names;
    for (const CDtm* surface : GetDtmDatabase(job).Surfaces()) names << surface->GetName();
    return names;
  }

  CDtm& Surface(const QString& name) const {
    for (CDtm* surface : GetDtmDatabase(job).Surfaces()) {
      if (surface->GetName() == name) return *surface;
    }
    throw std::runtime_error("no such surface");
  }

  void NewSurfaceOnTopo() {
    surveyor.Expect(kDefinition, [&] {
      EXPECT_EQ(surveyor.Title(), "New Surface");
      surveyor.Choose({kLayer, kLayerCombo}, "Topo");
      EXPECT_FALSE(surveyor.IsEnabled(kBoundary)) << "no boundary until it is asked for";
      surveyor.Ok();
    });
    surveyor.Click(kNew);
  }

  /// Types the boundary into its row as a list of points, on the definition page.
  void TypeBoundary(const QString& points) {
    constexpr DialogId kListOfPoints{1896};
    constexpr ControlId kPointsText{539};
    constexpr ControlId kTypeList{649};
    surveyor.Check(kUseBoundary);
    surveyor.Expect(kListOfPoints, [&, points] {
      surveyor.Type(kPointsText, points);
      surveyor.Ok();
    });
    surveyor.ExpectMenu(kTypeList);
    surveyor.Click({kBoundary, kRowMenuButton});
  }

  void ChooseFile(const QString& path) {
    surveyor.Expect(kFileChooser, [&, path] {
      surveyor.Type(kFileName, path);
      surveyor.Ok();
    });
  }

  /// Imports the drawing at the path in its own unit through the surface list, expecting the message when one is
  /// given.
  void ImportDrawing(const QString& path, const QString& message) {
    ManageSurfaces(surveyor, [&] {
      ChooseFile(path);
      surveyor.Expect(kUnits, [&] { surveyor.Ok(); });
      if (!message.isEmpty()) surveyor.ExpectMessage(message);
      surveyor.Click(kImport);
      surveyor.Cancel();
    });
  }

  JobBuilder job;
  CDbId topo;
  test::Surveyor surveyor;
};

TEST_F(SurfaceList, NamesNewSurfacesByTheCountOnTheirLayerAndDeletesWithoutAsking) {
  ManageSurfaces(surveyor, [&] {
    EXPECT_TRUE(surveyor.Entries(kList).isEmpty());
    for (const ControlId button : {kEdit, kDelete, kExport, kView3D}) EXPECT_FALSE(surveyor.IsEnabled(button));
    EXPECT_TRUE(surveyor.IsEnabled(kImport));
    for (int i = 0; i < 3; ++i) NewSurfaceOnTopo();
    EXPECT_EQ(surveyor.Entries(kList), QStringList({"Topo", "Topo (1)", "Topo (2)"}));
    surveyor.Choose(kList, "Topo (1)");
    EXPECT_EQ(CurrentSurfaceId(), Surface("Topo (1)").GetRecordId());
    EXPECT_TRUE(surveyor.IsEnabled(kEdit));
    surveyor.Picture("surface_list");
    surveyor.Click(kDelete);
    EXPECT_TRUE(CurrentSurfaceId().IsNone()) << "the deleted surface is no longer current";
    // Two surfaces remain on the layer, so the next is numbered 2 again.
    NewSurfaceOnTopo();
    surveyor.Cancel();
  });
  EXPECT_EQ(Names(), QStringList({"Topo", "Topo (2)", "Topo (2)"}));
  job.Reopen();
  EXPECT_EQ(Names(), QStringList({"Topo", "Topo (2)", "Topo (2)"})) << "kept in the job";
  // Five points, four on the hull: 2n - 2 - h triangles.
  EXPECT_EQ(Surface("Topo").GetTriangleCount(), 4);
}

// The view may show another surface than the one it was opened for; back on the list, that one is chosen.
TEST_F(SurfaceList, TheSurfaceLastShownInTheViewIsChosenOnTheList) {
  constexpr DialogId kView{250};
  constexpr ControlId kViewedSurface{367};
  constexpr ControlId kViewedSurfaceCombo{4019};
  const auto chosen = [&] {
    const std::vector<int> rows = dynamic_cast<const CEasyListCtrl&>(*surveyor.Find(kList)).GetSelectedItems();
    return rows.size() == 1 ? surveyor.Entries(kList).value(rows.front()) : QString();
  };
  ManageSurfaces(surveyor, [&] {
    NewSurfaceOnTopo();
    NewSurfaceOnTopo();
    surveyor.Choose(kList, "Topo");
    surveyor.Expect(kView, [&] {
      surveyor.Choose({kViewedSurface, kViewedSurfaceCombo}, "Topo (1)");
      surveyor.Cancel();
    });
    surveyor.Click(kView3D);
    EXPECT_EQ(CurrentSurfaceId(), Surface("Topo (1)").GetRecordId());
    EXPECT_EQ(chosen(), "Topo (1)");
    surveyor.Click(kDelete);
    surveyor.Cancel();
  });
  EXPECT_EQ(Names(), QStringList({"Topo"})) << "the surface chosen is the one deleted";
}

TEST_F(SurfaceList, ASurfaceThatCannotBeWrittenIsToldAndNotListed) {
  ManageSurfaces(surveyor, [&] {
    {
      const test::FullDisk disk(0);
      surveyor.Expect(kDefinition, [&] {
        surveyor.Choose({kLayer, kLayerCombo}, "Topo");
        surveyor.Ok();
      });
      surveyor.ExpectMessage(TextId{8984});
      surveyor.Click(kNew);
    }
    EXPECT_TRUE(surveyor.Entries(kList).isEmpty());
    surveyor.Cancel();
  });
  EXPECT_TRUE(Names().isEmpty());
  job.Reopen();
  EXPECT_TRUE(Names().isEmpty());
}

TEST_F(SurfaceList, ASurfaceThatTheJobCannotLetGoIsToldAndStaysListed) {
  ManageSurfaces(surveyor, [&] {
    NewSurfaceOnTopo();
    surveyor.Choose(kList, "Topo");
    {
      const test::FullDisk disk(0);
      surveyor.ExpectMessage(TextId{8984});
      surveyor.Click(kDelete);
    }
    EXPECT_EQ(surveyor.Entries(kList), QStringList({"Topo"}));
    surveyor.Cancel();
  });
  job.Reopen();
  EXPECT_EQ(Names(), QStringList({"Topo"}));
}

TEST_F(SurfaceList, RefusesALayerWithoutThreePointsThatHaveAnElevation) {
  const CDbId sparse = JobLayers(job).AddLayer("Sparse");
  std::ignore = JobLayers(job).SetDefaultLayer(sparse);
  job.AddPoint("S1", {1000, 3100, 10});
  job.AddPoint("S2", {1010, 3100, 10});
  job.AddPoint("S3", {1010, 3110, kUnset});
  ManageSurfaces(surveyor, [&] {
    surveyor.Expect(kDefinition, [&] {
      surveyor.Choose({kLayer, kLayerCombo}, "Sparse");
      surveyor.Picture("surface_definition");
      surveyor.ExpectMessage(FormatResourceStringValue(kTooFewPoints, QString("Sparse")));
      surveyor.Ok();
      surveyor.Cancel();
    });
    surveyor.Click(kNew);
    surveyor.Cancel();
  });
  EXPECT_TRUE(Names().isEmpty());
}

TEST_F(SurfaceList, ClearingTheBoundaryRebuildsTheSurfaceWithoutItAndAnUnchangedEditRewritesNothing) {
  CPolyRecord boundary(PolyKind::Polyline);
  for (const char* name : {"1", "2", "5", "1"}) ASSERT_TRUE(boundary.AppendPoint(job.Point(name)));
  ASSERT_TRUE(job.Polylines().SavePolyline(boundary));
  auto made = std::make_unique<CDtm>(job.GetLayerDatabase().GetZeroLayerId());
  made->SetName("Bounded");
  made->SetBoundaryId(boundary.GetRecordDbId());
  QString error;
  ASSERT_TRUE(made->BuildFromLayer(job, topo, error)) << error.toStdString();
  ASSERT_EQ(made->GetTriangleCount(), 1) << "only the triangle of the boundary";
  ASSERT_TRUE(GetJobSurfaces(job).Add(std::move(made)));
  const jobfile::FilePosition written = Surface("Bounded").GetRecordPosition();

  ManageSurfaces(surveyor, [&] {
    surveyor.Choose(kList, "Bounded");
    surveyor.Expect(kDefinition, [&] {
      EXPECT_TRUE(surveyor.IsChecked(kUseBoundary));
      EXPECT_FALSE(surveyor.IsEnabled(kLayer)) << "a change keeps the layer";
      surveyor.Ok();
    });
    surveyor.Click(kEdit);
    EXPECT_EQ(Surface("Bounded").GetRecordPosition(), written) << "nothing changed, nothing written";
    surveyor.Expect(kDefinition, [&] {
      surveyor.Check(kUseBoundary, false);
      EXPECT_FALSE(surveyor.IsEnabled(kBoundary));
      surveyor.Ok();
    });
    surveyor.Click(kEdit);
    surveyor.Cancel();
  });
  EXPECT_TRUE(Surface("Bounded").GetBoundaryId().IsNone());
  EXPECT_EQ(Surface("Bounded").GetTriangleCount(), 4);
  job.Reopen();
  EXPECT_TRUE(Surface("Bounded").GetBoundaryId().IsNone());
}

// A boundary typed into the row as a list of points has no record of its own; the surface keeps it all the same, and
// the job the polyline, so that the surface is bounded by it after reopening too.
TEST_F(SurfaceList, ABoundaryTypedAsAListOfPointsBoundsTheSurface) {
  ManageSurfaces(surveyor, [&] {
    surveyor.Expect(kDefinition, [&] {
      surveyor.Choose({kLayer, kLayerCombo}, "Topo");
      TypeBoundary("1,2,5,1");
      surveyor.Ok();
    });
    surveyor.Click(kNew);
    surveyor.Cancel();
  });
  for (const bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "reopened" : "built");
    const CDtm& surface = Surface("Topo");
    ASSERT_FALSE(surface.GetBoundaryId().IsNone()) << "the boundary is kept";
    ASSERT_NE(job.GetRecordDatabase().FindPolylineById(surface.GetBoundaryId()), nullptr);
    EXPECT_EQ(surface.GetTriangleCount(), 1) << "only the triangle of the boundary, not the layer's 4";
    job.Reopen();
  }
}

// Points are northing, easting, elevation; "Ground" rises 1 a unit eastwards over a square of 10.
constexpr char kLandXml[] = R"(<?xml version="1.0"?>
<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.0" version="1.0"><Units><Metric linearUnit="meter" areaUnit="squareMeter" volumeUnit="cubicMeter" temperatureUnit="celsius" pressureUnit="milliBars" angularUnit="decimal degrees"/></Units>
<Surfaces>
  <Surface name="Ground"><Definition surfType="TIN"><Pnts>
    <P id="1">0 0 0</P><P id="2">0 10 10</P><P id="3">10 10 10</P><P id="4">10 0 0</P></Pnts>
    <Faces><F>1 2 3</F><F>1 3 4</F></Faces></Definition></Surface>
  <Surface name="Broken"><Definition surfType="TIN"><Pnts><P id="1">0 0 0</P><P id="2">0 1 0</P><P id="3">1 0 0</P>
    </Pnts><Faces><F>1 2 9</F></Faces></Definition></Surface>
</Surfaces></LandXML>)";

/// A surface file written by hand in US survey feet: the header, then one triangle with corners northing first.
QByteArray SurfaceFile() {
  DTM_TRIANGLE triangle;
  triangle.vertices = {DtmVertex{0, 0, 0}, DtmVertex{0, 10, 10}, DtmVertex{10, 0, 0}};
  DTM_HEADER ignored;
  CDtm::NormaliseTriangle(triangle, ignored);
  platform::ByteWriter writer;
  writer.Write<std::int32_t>(1);
  writer.Write<std::int16_t>(76);
  for (const double bound : {10.0, 10.0, 0.0, 0.0}) writer.Write<double>(bound);
  writer.WriteBytes(QByteArray(38, '\0'));
  writer.WriteBytes(WriteDtmTriangles(std::vector<DTM_TRIANGLE>{triangle}));
  return writer.Bytes();
}

/// Imports the surface file into the job as "ground.dtm" and closes the job: the path of its file.
QString StoreGroundSurfaceAndClose(JobBuilder& job) {
  auto surface = std::make_unique<CDtm>(job.GetLayerDatabase().GetZeroLayerId());
  QString error;
  EXPECT_TRUE(surface->ImportDtmBytes(SurfaceFile(), "ground.dtm", SurfaceFileUnit::Metres, error));
  EXPECT_TRUE(GetJobSurfaces(job).Add(std::move(surface)));
  const QString path = job.GetJobFilePath();
  job.DeleteContents();
  return path;
}

// Damage to the job file inside an imported surface's triangles keeps the surface from being built as the job opens:
// a lost sector there, or a corner whose elevation a flipped byte made 1.6e6 m or NaN, which gave that ground as the
// design. The surveyor is told which surface, and its record is kept, where it left the list without a word.
TEST_F(SurfaceList, ASurfaceThatDamageLeftUnbuildableIsToldOfAsTheJobOpensAndItsRecordKept) {
  const auto doubleBytes = [](double value) { return QByteArray(reinterpret_cast<const char*>(&value), 8); };
  // The one triangle ends the surface's record, the job's last: three corners of north, east and elevation.
  constexpr qsizetype kTriangle = 76;
  constexpr qsizetype kFirstElevation = 16;
  const struct {
    const char* damage;
    std::function<void(QByteArray&)> make;
  } cases[] = {
      {"a lost sector", [](QByteArray& bytes) { bytes.replace(bytes.size() - 40, 24, QByteArray(24, char(0xFF))); }},
      {"a corner 1.6e6 m high",
       [&](QByteArray& bytes) { bytes.replace(bytes.size() - kTriangle + kFirstElevation, 8, doubleBytes(1.6e6)); }},
      {"a corner of NaN",
       [&](QByteArray& bytes) {
         bytes.replace(bytes.size() - kTriangle + kFirstElevation, 8, doubleBytes(std::nan("")));
       }},
  };
  for (const auto& [damage, make] : cases) {
    SCOPED_TRACE(damage);
    job.StartJob(damage);
    const QString path = StoreGroundSurfaceAndClose(job);
    QByteArray bytes = test::ReadFile(path);
    make(bytes);
    test::WriteFile(path, bytes);

    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9693}, "ground.dtm"));
    ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
    EXPECT_TRUE(Names().isEmpty());
    EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordDtm>().size(), 1U);
  }
}

// A surface whose name damage to the job filled with a control character, separators or blanks offers a file name
// that can be written where the export starts, where it offered "Site_gr\x01und", a name in a folder "Site_a" that is
// not there, or "Site_"; and the file names the surface, where a surface of no name was written as name="", which no
// import reads.
TEST_F(SurfaceList, TheExportOfASurfaceWhoseNameDamageSpoiltOffersAPlainFileName) {
  const auto utf16 = [](const QString& text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  };
  const struct {
    QString damaged;
    const char* offered;
    const char* named;
  } cases[] = {{"gr\x01und.dtm", "Site_grund", R"(<Surface name="gr und.dtm">)"},
               {"a/b\\c.dtmx", "Site_a_b_c", R"(<Surface name="a/b\c.dtmx">)"},
               {"          ", "Site", R"(<Surface name="Site">)"}};
  for (const auto& [damaged, offered, named] : cases) {
    SCOPED_TRACE(offered);
    job.StartJob("Site");
    const QString path = StoreGroundSurfaceAndClose(job);
    QByteArray bytes = test::ReadFile(path);
    ASSERT_EQ(bytes.count(utf16("ground.dtm")), 1);
    test::WriteFile(path, bytes.replace(utf16("ground.dtm"), utf16(damaged)));
    ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));

    ManageSurfaces(surveyor, [&] {
      surveyor.Choose(kList, 0);
      surveyor.Expect(kFileChooser, [&] {
        EXPECT_EQ(surveyor.Text(kFileName), offered);
        surveyor.Ok();
      });
      surveyor.Click(kExport);
      surveyor.Cancel();
    });
    // The surface is named in the file, which could not be read again without, by what is left of its name or else
    // by the job's.
    const QByteArray written = test::ReadFile(QFileInfo(path).dir().filePath(QString(offered) + ".xml"));
    EXPECT_TRUE(written.contains(named)) << written.left(1000).toStdString();
  }
}

TEST_F(SurfaceList, ImportsFromEachKindOfFileAndExportsAsLandXml) {
  const QString xml = test::WriteFile("design.xml", kLandXml);
  const QString dtm = test::WriteFile("ground.dtm", SurfaceFile());
  const QString other = test::WriteFile("notes.txt", "nothing");
  ManageSurfaces(surveyor, [&] {
    ChooseFile(xml);
    surveyor.Expect(kPicker, [&] {
      EXPECT_EQ(surveyor.Entries(ControlId{1126}), QStringList({"Ground", "Broken"}));
      EXPECT_EQ(dynamic_cast<const CDialogCE&>(surveyor.Front()).GetHelpId(), 21367u) << "the help of this choice";
      // The broken surface is refused, saying why.
      surveyor.ExpectMessage(FormatResourceStringValue(TextId{9409}, 1, QString("Broken")));
      surveyor.Click(kPickerAccept);
    });
    surveyor.Click(kImport);
    EXPECT_EQ(surveyor.Entries(kList).size(), 1) << "the surface that loaded is listed beside the failure";

    ChooseFile(dtm);
    surveyor.Expect(kUnits, [&] {
      surveyor.Check(kUsSurveyFeet);
      surveyor.Picture("surface_unit");
      surveyor.Ok();
    });
    surveyor.Click(kImport);

    // A file of another kind is asked for its unit, then left alone.
    ChooseFile(other);
    surveyor.Expect(kUnits, [&] { surveyor.Ok(); });
    surveyor.Click(kImport);

    surveyor.Choose(kList, 0);
    EXPECT_FALSE(surveyor.IsEnabled(kEdit)) << "an imported surface keeps its triangles";
    surveyor.Expect(kFileChooser, [&] {
      surveyor.Type(kFileName, QFileInfo(xml).absolutePath() + "/exported");
      surveyor.Ok();
    });
    surveyor.Click(kExport);
    surveyor.Cancel();
  });
  ASSERT_EQ(GetDtmDatabase(job).GetCount(), 2) << "the broken surface is not added";
  EXPECT_EQ(Names().first(), "design.xml - Ground");
  CDtm& ground = Surface("design.xml - Ground");
  double elevation = 0;
  ASSERT_TRUE(ground.GetElevation({7, 2}, &elevation));
  EXPECT_NEAR(elevation, 7, 1e-9);
  const CDtm& file = Surface("ground.dtm");
  EXPECT_EQ(file.GetSourceType(), SurfaceSourceType::SurfaceFile);
  EXPECT_NEAR(file.GetHeader().northBound, 10 * kUsFoot, 1e-9);
  const int triangles = file.GetTriangleCount();
  // The job keeps the triangles: neither file is read again.
  ASSERT_TRUE(QFile::remove(dtm));
  const QString xmlKept = xml + ".kept";
  ASSERT_TRUE(QFile::rename(xml, xmlKept));
  job.Reopen();
  const CDtm& reopened = Surface("ground.dtm");
  EXPECT_NEAR(reopened.GetHeader().northBound, 10 * kUsFoot, 1e-9) << "kept in metres, not converted again";
  EXPECT_EQ(reopened.GetTriangleCount(), triangles);
  CDtm& reopenedGround = Surface("design.xml - Ground");
  EXPECT_EQ(reopenedGround.GetSourceType(), SurfaceSourceType::LandXml);
  ASSERT_TRUE(reopenedGround.GetElevation({7, 2}, &elevation));
  EXPECT_NEAR(elevation, 7, 1e-9);
  ASSERT_TRUE(QFile::rename(xmlKept, xml));

  const QByteArray written = test::ReadFile(QFileInfo(xml).absolutePath() + "/exported.xml");
  EXPECT_TRUE(written.startsWith("<?xml")) << written.left(100).toStdString();
  EXPECT_EQ(written.count("<F>"), 2);
  EXPECT_EQ(written.count("<P id="), 4);
}

// A surface must be named, or it could not be told from the others when one is chosen: the file is refused, saying
// which attribute is missing, and nothing of it is imported.
TEST_F(SurfaceList, ALandXmlSurfaceWithoutANameRefusesTheFile) {
  QByteArray nameless(kLandXml);
  nameless.replace(R"(<Surface name="Broken">)", R"(<Surface name="">)");
  const QString xml = test::WriteFile("nameless.xml", nameless);
  ManageSurfaces(surveyor, [&] {
    ChooseFile(xml);
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9413}, QString("'name'"), QString("'Surface'")));
    surveyor.Click(kImport);
    EXPECT_TRUE(surveyor.Entries(kList).isEmpty());
    surveyor.Cancel();
  });
  EXPECT_EQ(GetDtmDatabase(job).GetCount(), 0);
}

// A face of two points in the second list of faces: the list was passed over and the surface taken with half its
// faces, giving every volume short. It is not offered now, and the surveyor is told why, beside the surface that is.
TEST_F(SurfaceList, ALandXmlSurfaceWhoseFacesCannotAllBeReadIsNotOfferedAndIsToldOf) {
  QByteArray damaged(kLandXml);
  damaged.replace("<F>1 3 4</F></Faces>", "</Faces><Faces><F>1 3 4</F><F>1 3</F></Faces>");
  const QString message = FormatResourceStringValue(TextId{9574}, QString("Ground"));
  const QString xml = test::WriteFile("damaged.xml", damaged);
  ManageSurfaces(surveyor, [&] {
    ChooseFile(xml);
    surveyor.Expect(kPicker, [&] {
      EXPECT_EQ(surveyor.Entries(ControlId{1126}), QStringList({"Broken"}));
      surveyor.Click(kPickerAccept);
    });
    surveyor.ExpectMessage(message + "\n" + FormatResourceStringValue(TextId{9409}, 1, QString("Broken")));
    surveyor.Click(kImport);

    // A file whose only surface cannot be read says so, not that it has no surface.
    QByteArray alone = damaged;
    alone.replace(alone.indexOf("<Surface name=\"Broken\">"),
                  alone.indexOf("</Surfaces>") - alone.indexOf("<Surface name=\"Broken\">"), "");
    ChooseFile(test::WriteFile("alone.xml", alone));
    surveyor.ExpectMessage(message);
    surveyor.Click(kImport);
    EXPECT_TRUE(surveyor.Entries(kList).isEmpty());
    surveyor.Cancel();
  });
  EXPECT_EQ(GetDtmDatabase(job).GetCount(), 0);
}

// The card that holds the file is taken out while the unit is asked: the surveyor is told that the file is gone, not
// that it is damaged or of another kind.
TEST_F(SurfaceList, AFileGoneWhileItsUnitIsAskedIsSaidToBeGone) {
  for (const char* name : {"ground.dtm", "faces.dxf"}) {
    SCOPED_TRACE(name);
    const QString path = test::WriteFile(name, SurfaceFile());
    const QString named = QString(name).endsWith("dxf") ? path : QFileInfo(path).fileName();
    ManageSurfaces(surveyor, [&] {
      ChooseFile(path);
      surveyor.Expect(kUnits, [&] {
        ASSERT_TRUE(QFile::remove(path));
        surveyor.ExpectMessage(FormatResourceStringValue(TextId{9481}, named));
        surveyor.Ok();
      });
      surveyor.Click(kImport);
      EXPECT_TRUE(surveyor.Entries(kList).isEmpty());
      surveyor.Cancel();
    });
  }
  EXPECT_EQ(GetDtmDatabase(job).GetCount(), 0);
}

TEST_F(SurfaceList, AnExportThatCannotBeWrittenIsToldAndLeavesNoFile) {
  constexpr TextId kCannotWrite{1523};
  const QString folder = QFileInfo(test::WriteFile("Exports/readme.txt", "")).absolutePath();
  const QString path = folder + "/Topo.xml";
  ManageSurfaces(surveyor, [&] {
    NewSurfaceOnTopo();
    surveyor.Choose(kList, "Topo");
    surveyor.Expect(kFileChooser, [&] {
      surveyor.Type(kFileName, folder + "/Topo");
      surveyor.Ok();
    });
    {
      // The card fills while the file is written.
      const test::FullDisk disk(100);
      surveyor.ExpectMessage(FormatResourceStringValue(kCannotWrite, path));
      surveyor.Click(kExport);
    }
    surveyor.Cancel();
  });
  EXPECT_FALSE(QFileInfo::exists(path)) << "no part of a file is left to be taken for the surface";
}

// The open job's own file, chosen as the target, takes the export's extension, so the export is written beside the job
// and the job goes on in its file.
TEST_F(SurfaceList, AnExportNamedAsTheOpenJobIsWrittenBesideIt) {
  const QString jobPath = job.GetJobFilePath();
  const QByteArray before = test::ReadFile(jobPath);
  ManageSurfaces(surveyor, [&] {
    NewSurfaceOnTopo();
    surveyor.Choose(kList, "Topo");
    surveyor.Expect(kFileChooser, [&] {
      surveyor.Type(kFileName, jobPath);
      surveyor.Ok();
    });
    surveyor.Click(kExport);
    surveyor.Cancel();
  });
  EXPECT_TRUE(test::ReadFile(jobPath + ".xml").startsWith("<?xml"));
  EXPECT_FALSE(test::ReadFile(jobPath).startsWith("<?xml"));
  job.AddPoint("6", {1010, 3010, 51});
  job.Reopen();
  EXPECT_EQ(job.PointNames(), "1 2 3 4 5 6");
  EXPECT_EQ(Names(), QStringList({"Topo"}));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// A boundary that crosses itself starts no triangulation: the definition says why and stays open, and without the
// boundary the surface is built from the whole layer.
TEST_F(SurfaceList, ABoundaryThatCrossesItselfIsRefusedAndTheDefinitionStaysOpen) {
  constexpr TextId kBoundaryInvalid{5614};
  ManageSurfaces(surveyor, [&] {
    surveyor.Expect(kDefinition, [&] {
      surveyor.Choose({kLayer, kLayerCombo}, "Topo");
      TypeBoundary("1,3,2,4,1");  // a bow tie
      surveyor.ExpectMessage(LoadResourceString(kBoundaryInvalid));
      surveyor.Ok();
      ASSERT_TRUE(surveyor.IsOpen(kDefinition));
      surveyor.Check(kUseBoundary, false);
      surveyor.Ok();
    });
    surveyor.Click(kNew);
    surveyor.Cancel();
  });
  const CDtm& surface = Surface("Topo");
  EXPECT_TRUE(surface.GetBoundaryId().IsNone());
  EXPECT_EQ(surface.GetTriangleCount(), 4);
}

/// The pairs of a DXF drawing, a group code and its value a line each, as its entity lines give them.
QString DxfLines(std::initializer_list<std::pair<int, QString>> pairs) {
  QString text;
  for (const auto& [code, value] : pairs) text += QString("%1\n%2\n").arg(code, 3).arg(value);
  return text;
}

/// A 3D face of three corners on the ramp z = easting, corners as easting and northing, with the pairs given after
/// its layer.
QString DxfFace(std::array<std::pair<double, double>, 3> corners, const QString& more = {}) {
  QString text = DxfLines({{0, "3DFACE"}, {8, "Ground"}}) + more;
  for (int corner = 0; corner < 3; ++corner) {
    const auto [e, n] = corners[static_cast<std::size_t>(corner)];
    text += DxfLines(
        {{10 + corner, QString::number(e)}, {20 + corner, QString::number(n)}, {30 + corner, QString::number(e)}});
  }
  return text;
}

/// The two faces of the ramp over the square of 10.
QString DxfSquare() {
  return DxfFace({{{0, 0}, {10, 0}, {10, 10}}}) + DxfFace({{{0, 0}, {10, 10}, {0, 10}}});
}

/// A drawing of those tables, blocks and entities.
QByteArray Drawing(const QString& entities, const QString& tables = {}, const QString& blocks = {}) {
  const auto section = [](const QString& name, const QString& body) {
    return DxfLines({{0, "SECTION"}, {2, name}}) + body + DxfLines({{0, "ENDSEC"}});
  };
  return (section("TABLES", tables) + section("BLOCKS", blocks) + section("ENTITIES", entities) +
          DxfLines({{0, "EOF"}}))
      .toUtf8();
}

// The ground of a drawing is the 3D faces of its model, each once. A face given again, in either turn, doubled its
// ground in every volume (150 m² of a square of 100); a face folded back over its neighbour covered ground twice; a
// face drawn on a sheet was taken for ground; a layer named "ENTITIES" was taken for the faces' section, and the file
// said to hold none; an elevation of 150 km was taken, and the surface could not be built when the job next opened;
// and faces held in meshes and inserted blocks were left out without a word. A drawing whose lines end in a carriage
// return alone was said to have no entities, one joined from two lost the faces of its second entities section, a
// corner given twice took the later place, a drawing in binary form was said to be damaged, and blank lines after
// the end of a drawing were taken for damage. Two surfaces in one drawing, one over the other or side by side with a
// strip in common, share no side, and were taken as one of 200 m² over a square of 100. The ground is z = easting.
TEST_F(SurfaceList, TakesTheFacesOfADrawingsModelOnceAndSaysWhatItLeavesOut) {
  const QString square = DxfSquare();
  const QString mesh = DxfLines({{0, "POLYLINE"}, {8, "Ground"}, {66, "1"}, {70, "64"}, {71, "3"}, {72, "1"}}) +
                       DxfLines({{0, "SEQEND"}});
  const QString blocks = DxfLines({{0, "BLOCK"}, {2, "TIN"}, {70, "0"}}) + DxfFace({{{20, 0}, {30, 0}, {30, 10}}}) +
                         DxfLines({{0, "ENDBLK"},
                                   {0, "BLOCK"},
                                   {2, "NORTH"},
                                   {70, "0"},
                                   {0, "LINE"},
                                   {10, "0"},
                                   {20, "0"},
                                   {11, "0"},
                                   {21, "1"},
                                   {0, "ENDBLK"}});
  const auto insert = [](const QString& block) {
    return DxfLines({{0, "INSERT"}, {8, "0"}, {2, block}, {10, "0"}, {20, "0"}, {30, "0"}, {41, "2"}, {50, "30"}});
  };
  struct Case {
    const char* what;
    QByteArray drawing;
    QString message;
    int triangles;
  };
  const QString path = QFileInfo(test::WriteFile("faces.dxf", "")).absoluteFilePath();
  const QString endOfSection = DxfLines({{0, "ENDSEC"}});
  const QString lowerHalf = DxfFace({{{0, 0}, {10, 0}, {10, 10}}});
  const QString lowerPlace("(0.000, 0.000) (10.000, 0.000) (10.000, 10.000)");
  // The square again a metre higher, as a design drawn over the ground on a layer of its own.
  QString raisedSquare;
  for (const auto& corners : {std::array{0, 0, 10, 0, 10, 10}, std::array{0, 0, 10, 10, 0, 10}}) {
    raisedSquare += DxfLines({{0, "3DFACE"}, {8, "Design"}});
    for (int corner = 0; corner < 3; ++corner) {
      const int e = corners[static_cast<std::size_t>(2 * corner)];
      const int n = corners[static_cast<std::size_t>(2 * corner + 1)];
      raisedSquare += DxfLines({{10 + corner, QString::number(e)},
                                {20 + corner, QString::number(n)},
                                {30 + corner, QString::number(e + 1)}});
    }
  }
  QByteArray joined = Drawing(lowerHalf);
  joined.insert(
      joined.lastIndexOf(endOfSection.toUtf8()) + endOfSection.size(),
      (DxfLines({{0, "SECTION"}, {2, "ENTITIES"}}) + DxfFace({{{0, 0}, {10, 10}, {0, 10}}}) + endOfSection).toUtf8());
  const std::vector<Case> cases = {
      {"lines ending in a carriage return alone", Drawing(square).replace('\n', '\r'), {}, 2},
      {"a second entities section, as a drawing joined from two", joined, {}, 2},
      {"blank lines after the end of the drawing", Drawing(square) + "\n\n\n", {}, 2},
      {"a corner given at two places", Drawing(DxfFace({{{0, 0}, {10, 0}, {10, 10}}}, DxfLines({{10, "5"}}))),
       FormatResourceStringValue(TextId{2445}, path), 0},
      {"a drawing in binary form", QByteArray("AutoCAD Binary DXF\r\n\x1a\0\0\0SECTION", 28),
       FormatResourceStringValue(TextId{9643}, path), 0},
      {"a face given again, once in the other turn",
       Drawing(square + DxfFace({{{0, 0}, {10, 0}, {10, 10}}}) + DxfFace({{{10, 10}, {10, 0}, {0, 0}}})),
       {},
       2},
      {"a face folded over its neighbour", Drawing(square + DxfFace({{{0, 0}, {10, 10}, {8, 2}}})),
       FormatResourceStringValue(TextId{9641}, path, QString("(0.000, 0.000) (10.000, 0.000) (10.000, 10.000)"),
                                 QString("(0.000, 0.000) (10.000, 10.000) (8.000, 2.000)")),
       0},
      {"a face on a sheet", Drawing(square + DxfFace({{{20, 0}, {30, 0}, {30, 10}}}, DxfLines({{67, "1"}}))), {}, 2},
      {"a layer named ENTITIES",
       Drawing(square, DxfLines({{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "ENTITIES"}, {70, "0"}, {0, "ENDTAB"}})),
       {},
       2},
      {"an elevation of 150 km",
       Drawing(square + DxfLines({{0, "3DFACE"},
                                  {10, "0"},
                                  {20, "0"},
                                  {30, "150000"},
                                  {11, "10"},
                                  {21, "0"},
                                  {31, "150010"},
                                  {12, "0"},
                                  {22, "-10"},
                                  {32, "150000"}})),
       FormatResourceStringValue(TextId{9575}, QString("faces.dxf")), 0},
      {"a second surface a metre over the first", Drawing(square + raisedSquare),
       FormatResourceStringValue(TextId{9862}, path, lowerPlace, lowerPlace), 0},
      {"a second surface beside the first with a strip in common",
       Drawing(square + DxfFace({{{5, 5}, {15, 5}, {15, 15}}}) + DxfFace({{{5, 5}, {15, 15}, {5, 15}}})),
       FormatResourceStringValue(TextId{9862}, path, lowerPlace,
                                 QString("(5.000, 5.000) (15.000, 5.000) (15.000, 15.000)")),
       0},
      {"a polyface mesh and a block of faces", Drawing(square + mesh + insert("TIN") + insert("NORTH"), {}, blocks),
       FormatResourceStringValue(TextId{9642}, path, 2), 2},
      {"faces in meshes and blocks alone", Drawing(mesh + insert("TIN"), {}, blocks),
       FormatResourceStringValue(TextId{9646}, path, 2), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteFile("faces.dxf", c.drawing);
    ImportDrawing(path, c.message);
    const int surfaces = GetDtmDatabase(job).GetCount();
    EXPECT_EQ(surfaces, c.triangles > 0 ? 1 : 0);
    if (surfaces == 1) {
      job.Reopen();
      CDtm& surface = Surface("faces.dxf");
      EXPECT_EQ(surface.GetTriangleCount(), c.triangles) << "as the job holds it";
      EXPECT_DOUBLE_EQ(PlanArea(surface), 100);
      double elevation = 0;
      EXPECT_TRUE(surface.GetElevation({7, 2}, &elevation));
      EXPECT_NEAR(elevation, 7, 1e-9);
    }
    const std::vector<CDtm*> imported(GetDtmDatabase(job).Surfaces().begin(), GetDtmDatabase(job).Surfaces().end());
    for (CDtm* surface : imported) ASSERT_TRUE(GetJobSurfaces(job).Delete(*surface));
  }
}

// A kerb or wall drawn upright comes out of a drawing's rounding leaning a hair over its foot, by 1e-13 m where its
// top was worked out apart from it or by a millimetre where the drawing keeps three decimals: such a face lay over the
// road's beside it, and the drawing was refused as faces that overlap. A face that leans further over is still
// refused. The road is level to the kerb's foot at easting 10, the footpath 0.15 m higher beyond it.
TEST_F(SurfaceList, AKerbDrawnUprightIsTakenWhereTheDrawingsRoundingLeansItOverItsFoot) {
  const auto face = [](std::array<std::array<double, 3>, 3> corners) {
    QString text = DxfLines({{0, "3DFACE"}, {8, "Design"}});
    for (int corner = 0; corner < 3; ++corner) {
      const auto& [e, n, z] = corners[static_cast<std::size_t>(corner)];
      text += DxfLines({{10 + corner, QString::number(e, 'g', 17)},
                        {20 + corner, QString::number(n, 'g', 17)},
                        {30 + corner, QString::number(z, 'g', 17)}});
    }
    return text;
  };
  // Two faces over the strip from one easting to another, 10 m long.
  const auto strip = [&](double fromEasting, double fromHeight, double toEasting, double toHeight) {
    return face({{{fromEasting, 0, fromHeight}, {toEasting, 0, toHeight}, {toEasting, 10, toHeight}}}) +
           face({{{fromEasting, 0, fromHeight}, {toEasting, 10, toHeight}, {fromEasting, 10, fromHeight}}});
  };
  const auto road = [&](double kerbTop, double footOfWall = 10) {
    return Drawing(strip(0, 0, 10, 0) + strip(footOfWall, 0, kerbTop, 0.15) + strip(kerbTop, 0.15, 12, 0.15));
  };
  const QString path = QFileInfo(test::WriteFile("kerb.dxf", "")).absoluteFilePath();
  const struct {
    const char* what;
    QByteArray drawing;
    QString message;
  } cases[] = {
      {"upright", road(10), {}},
      {"leaning over by 1e-13 m", road(10 - 1e-13), {}},
      {"leaning over by a millimetre", road(9.999), {}},
      {"with a foot of its own leaning over by a micrometre", road(10 - 2e-6, 10 - 1e-6), {}},
      {"leaning over by 2 mm", road(9.998),
       FormatResourceStringValue(TextId{9641}, path, QString("(0.000, 0.000) (10.000, 0.000) (10.000, 10.000)"),
                                 QString("(10.000, 0.000) (9.998, 10.000) (10.000, 10.000)"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteFile("kerb.dxf", c.drawing);
    ImportDrawing(path, c.message);
    ASSERT_EQ(GetDtmDatabase(job).GetCount(), c.message.isEmpty() ? 1 : 0);
    if (!c.message.isEmpty()) continue;
    CDtm& surface = Surface("kerb.dxf");
    for (const auto& [easting, elevation] : {std::pair{5.0, 0.0}, std::pair{11.0, 0.15}}) {
      double found = 0;
      EXPECT_TRUE(surface.GetElevation({easting, 5}, &found));
      EXPECT_NEAR(found, elevation, 1e-9);
    }
    ASSERT_TRUE(GetJobSurfaces(job).Delete(surface));
  }
}

// A LandXML point 1,000 km up was taken into the surface, which the job then could not build as it next opened and
// told of as damage to the job file: it is refused as it is read, and nothing of the file is imported. Each surface
// picked that fails says why, where the last one's failure was all that was said.
TEST_F(SurfaceList, ALandXmlSurfaceWithACornerTheJobCannotKeepIsRefused) {
  QByteArray high(kLandXml);
  high.replace(R"(<P id="3">10 10 10</P>)", R"(<P id="3">10 10 1e6</P>)");
  const QString xml = test::WriteFile("high.xml", high);
  ManageSurfaces(surveyor, [&] {
    ChooseFile(xml);
    surveyor.Expect(kPicker, [&] {
      surveyor.ExpectMessage(FormatResourceStringValue(TextId{9409}, 1, QString("Broken")) + "\n" +
                             FormatResourceStringValue(TextId{9575}, QString("high.xml - Ground")));
      surveyor.Click(kPickerAccept);
    });
    surveyor.Click(kImport);
    surveyor.Cancel();
  });
  EXPECT_EQ(GetDtmDatabase(job).GetCount(), 0);
}

// Two surfaces of one name were both offered, and picking both took the first twice: the second's ground never came
// into the job, without a word. The name is offered once, and the surveyor told why the other is not. A grid before
// a TIN of the same name was no better: the TIN was offered, and picking it took the grid, refused as no TIN.
TEST_F(SurfaceList, TheSurfaceOfferedUnderANameThatAnotherBearsIsTheOneImported) {
  QByteArray twice(kLandXml);
  twice.replace(R"(<Surface name="Broken">)", R"(<Surface name="Ground">)");
  twice.replace("<F>1 2 9</F>", "<F>1 2 3</F>");
  QByteArray behind(kLandXml);
  behind.replace("<Surfaces>",
                 R"(<Surfaces><Surface name="Ground"><Definition surfType="grid"><Pnts><P id="1">0 0 0</P>)"
                 R"(<P id="2">0 1 0</P><P id="3">1 0 0</P></Pnts><Faces><F>1 2 3</F></Faces></Definition></Surface>)");
  const qsizetype broken = behind.indexOf(R"(<Surface name="Broken">)");
  behind.remove(broken, behind.indexOf("</Surfaces>") - broken);
  const struct {
    const char* file;
    QByteArray bytes;
    bool toldOfTwoNames;
  } cases[] = {{"twice.xml", twice, true}, {"behind.xml", behind, false}};
  for (const auto& [file, bytes, toldOfTwoNames] : cases) {
    SCOPED_TRACE(file);
    const int surfaces = GetDtmDatabase(job).GetCount();
    const QString xml = test::WriteFile(file, bytes);
    ManageSurfaces(surveyor, [&] {
      ChooseFile(xml);
      surveyor.Expect(kPicker, [&] {
        EXPECT_EQ(surveyor.Entries(ControlId{1126}), QStringList({"Ground"}));
        if (toldOfTwoNames) surveyor.ExpectMessage(FormatResourceStringValue(TextId{9644}, QString("Ground")));
        surveyor.Click(kPickerAccept);
      });
      surveyor.Click(kImport);
      surveyor.Cancel();
    });
    ASSERT_EQ(GetDtmDatabase(job).GetCount(), surfaces + 1);
    double elevation = 0;
    ASSERT_TRUE(Surface(QString(file) + " - Ground").GetElevation({7, 2}, &elevation));
    EXPECT_NEAR(elevation, 7, 1e-9) << "the first TIN of the name";
  }
}

}  // namespace
}  // namespace corvane
