#include <numbers>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include "corvane/controls/map/choose_from_map.h"
#include "corvane/coordsys/files/rtd_file.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/frame/command_ids.h"
#include "corvane/frame/command_table.h"
#include "corvane/map/basemaps/basemap_database.h"
#include "corvane/map/basemaps/basemap_loading.h"
#include "corvane/map/basemaps/basemap_set.h"
#include "corvane/map/basemaps/job_basemap_store.h"
#include "corvane/map/basemaps/ui/basemap_orient_wizard.h"  // the placement it computes
#include "corvane/map/basemaps/ui/job_basemaps.h"
#include "corvane/map/ui/map_commands.h"
#include "corvane/map/ui/map_tools.h"
#include "corvane/map/ui/plan_map_ctrl.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/setup/current_setup.h"
#include "framework/ui/controls/list_ctrl.h"
#include "platform/files/file.h"
#include "rtk/records/datum_messages.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr ControlId kList{539};
constexpr DialogId kMapScreen{146};
constexpr ControlId kMap{536};
constexpr DialogId kListDialog{20613};
constexpr TextId kAboutMapScreen{6970};
constexpr ControlId kAdd{654};
constexpr ControlId kEdit{288};
constexpr ControlId kOrient{2815};
constexpr ControlId kDelete{1316};
constexpr ControlId kMoveUp{2482};
constexpr ControlId kMoveDown{2483};
constexpr ControlId kTabs{489};
constexpr ControlId kUnits{552};
constexpr ControlId kLayerList{3757};
constexpr ControlId kAllSelectable{3762};
constexpr ControlId kFileName{15003};
constexpr DialogId kFileDialog{15000};
constexpr DialogId kEditDialog{20612};
constexpr DialogId kLoadingDialog{15036};
constexpr TextId kAlreadyABasemap{4359};
constexpr TextId kCopyIntoJobFolder{4204};

const QByteArray kDrawing =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\nROADS\n10\n0\n20\n0\n11\n100\n21\n0\n"
    "0\nPOINT\n8\nTREES\n10\n50\n20\n50\n"
    "0\nENDSEC\n0\nEOF\n";

class BasemapScreens : public testing::Test {
 protected:
  QString JobFolder() const { return QFileInfo(m_job.GetJobFilePath()).absolutePath() + '/'; }

  /// A drawing in the job's folder and its record, not yet loaded.
  void AddToJob(const QString& name, bool present = true) {
    if (present) ASSERT_TRUE(platform::ReplaceFile(JobFolder() + name, kDrawing));
    const int order = GetBasemapDatabase(m_job).GetCount();
    ASSERT_NE(GetJobBasemaps(m_job).Add(std::make_unique<CBasemapRecord>(0, order, name, true, 0, false, 0, 0)),
              nullptr);
  }

  /// Opens the list from the tool bar of the map screen's map, under the script, which must close it.
  /// `whileTheMapOpens` expects what the map's loading of the job's base maps asks.
  void OpenTheList(const test::Surveyor::Script& script, const test::Surveyor::Script& whileTheMapOpens = {}) {
    CommandTable commands;
    RegisterMapCommands(commands);
    m_surveyor.ExpectMessage(kAboutMapScreen);
    m_surveyor.Expect(kMapScreen, [&] {
      m_surveyor.Expect(kListDialog, script);
      m_surveyor.Click({kMap, map_tools::kBasemapList});
      m_surveyor.Cancel();
    });
    // The map loads them as it first draws, before the surveyor taps anything.
    if (whileTheMapOpens) whileTheMapOpens();
    EXPECT_TRUE(commands.Run(commands::kMap));
  }

  /// Opens the list, taps `button` with the top row selected, as it is when the list opens, and runs the script on
  /// the screen that opens, which the script must close.
  void TapInTheList(ControlId button, DialogId opened, const test::Surveyor::Script& script) {
    OpenTheList([&] {
      m_surveyor.Expect(opened, script);
      m_surveyor.Click(button);
      m_surveyor.Cancel();
    });
  }

  QStringList Names() const {
    QStringList names;
    for (const CBasemapRecord* record : GetBasemapDatabase(m_job).Records()) names << record->GetFileName();
    return names;
  }

  JobBuilder m_job;
  test::Surveyor m_surveyor;
};

TEST_F(BasemapScreens, AFileThatCannotBeLoadedIsReportedAndTheRestGoOnWhenAsked) {
  AddToJob("A.DXF", false);
  AddToJob("B.DXF");
  AddToJob("C.DXF");
  m_surveyor.ExpectMessage("Load the other base maps", DialogResult::Yes);
  LoadJobBasemaps(m_job);
  EXPECT_EQ(Names(), (QStringList{"B.DXF", "C.DXF"}));
  EXPECT_EQ(GetBasemapSet(m_job).GetCount(), 2);
  for (const CBasemapRecord* record : GetBasemapDatabase(m_job).Records()) {
    EXPECT_NE(record->GetLoadedId(), 0);
    EXPECT_TRUE(record->HasUnits());  // given the job's, and written
    EXPECT_FALSE(record->IsChanged());
    EXPECT_TRUE(record->IsLayerSelectable("ROADS"));
  }
  m_job.Reopen();
  EXPECT_EQ(Names(), (QStringList{"B.DXF", "C.DXF"}));
}

TEST_F(BasemapScreens, StoppingAfterAFailureKeepsThoseNotTriedWithTheirPlacementForTheNextOpening) {
  AddToJob("A.DXF", false);
  AddToJob("B.DXF");
  AddToJob("C.DXF");
  CBasemapRecord& placed = *GetBasemapDatabase(m_job).Find(2);
  placed.SetOrientation(*ComputeBasemapPlacement({1000, 2000}, {1000, 2100}, {0, 0}, {100, 0}));
  ASSERT_TRUE(GetBasemapDatabase(m_job).SaveChanged());
  m_job.Reopen();

  // "No" means not now: the file that failed goes, the two not tried stay in the job, empty, and nothing asks again.
  OpenTheList(
      [&] {
        EXPECT_EQ(m_surveyor.Entries(kList), (QStringList{"C.DXF", "B.DXF"}));
        m_surveyor.Cancel();
      },
      [&] { m_surveyor.ExpectMessage("Load the other base maps", DialogResult::No); });
  EXPECT_EQ(Names(), (QStringList{"B.DXF", "C.DXF"}));
  EXPECT_EQ(GetBasemapSet(m_job).GetCount(), 2) << "each keeps its place in the drawing order";
  OpenTheList([&] { m_surveyor.Cancel(); });
  EXPECT_EQ(m_surveyor.Messages().filter("Load the other base maps").size(), 1) << "asked once";

  m_job.Reopen();
  ASSERT_EQ(Names(), (QStringList{"B.DXF", "C.DXF"}));
  LoadJobBasemaps(m_job);
  for (const CBasemapRecord* record : GetBasemapDatabase(m_job).Records()) {
    const CBasemap* basemap = GetBasemapSet(m_job).Find(record->GetLoadedId());
    ASSERT_NE(basemap, nullptr);
    EXPECT_TRUE(basemap->HasElements()) << record->GetFileName().toStdString();
  }
  const CBasemapRecord& kept = *GetBasemapDatabase(m_job).Find(1);
  ASSERT_TRUE(kept.IsOrientationOn());
  geometry::CRect2D extents;
  ASSERT_TRUE(GetBasemapSet(m_job).Find(kept.GetLoadedId())->GetExtents(extents));
  EXPECT_NEAR(extents.maxY, 2100, 1e-6) << "drawn where it was placed";
}

TEST_F(BasemapScreens, ACancelledLoadKeepsTheBaseMapInTheJobAndItsPlaceInTheOrder) {
  QByteArray points;
  for (int i = 0; i < 250; ++i) points += QByteArray("0\nPOINT\n8\nTREES\n10\n") + QByteArray::number(i) + "\n20\n0\n";
  ASSERT_TRUE(
      platform::ReplaceFile(JobFolder() + "LARGE.DXF", "0\nSECTION\n2\nENTITIES\n" + points + "0\nENDSEC\n0\nEOF\n"));
  AddToJob("LARGE.DXF", false);
  AddToJob("B.DXF");
  // The loading pumps messages now and then: the clock is moved on so that its first look is one.
  const test::HeldClock clock;
  platform::Clock::Advance(std::chrono::seconds(1));
  bool asked = false;
  QTimer surveyor;
  QObject::connect(&surveyor, &QTimer::timeout, [&] {
    const auto& open = framework::CDialogCEShared::GetDialogStack();
    if (asked || open.empty() || open.back()->GetLayoutId() != kLoadingDialog) return;
    asked = true;
    m_surveyor.Cancel();
  });
  surveyor.start(0);
  LoadJobBasemaps(m_job);
  surveyor.stop();
  ASSERT_TRUE(asked);
  EXPECT_TRUE(m_surveyor.Messages().isEmpty()) << "a cancelled load is no failure";
  EXPECT_EQ(Names(), (QStringList{"LARGE.DXF", "B.DXF"}));
  const CBasemapRecord& cancelled = *GetBasemapDatabase(m_job).Find(0);
  ASSERT_NE(cancelled.GetLoadedId(), 0);
  EXPECT_EQ(GetBasemapSet(m_job).GetIds().front(), cancelled.GetLoadedId()) << "it holds its place, empty";
  m_job.Reopen();
  EXPECT_EQ(Names(), (QStringList{"LARGE.DXF", "B.DXF"}));
}

TEST_F(BasemapScreens, TheListShowsTheTopmostFirstAndMovesRows) {
  for (const char* name : {"A.DXF", "B.DXF", "C.DXF"}) AddToJob(name);
  OpenTheList([&] {
    EXPECT_EQ(m_surveyor.Entries(kList), (QStringList{"C.DXF", "B.DXF", "A.DXF"}));
    m_surveyor.Picture("basemap_list");
    // A tap adds a row to the selection or takes it out; the top row is selected to begin with.
    m_surveyor.Choose(kList, "C.DXF");
    m_surveyor.Choose(kList, "B.DXF");
    m_surveyor.Click(kMoveUp);
    EXPECT_EQ(m_surveyor.Entries(kList), (QStringList{"B.DXF", "C.DXF", "A.DXF"}));
    EXPECT_FALSE(m_surveyor.IsEnabled(kMoveUp));
    m_surveyor.Choose(kList, "B.DXF");
    m_surveyor.Choose(kList, "A.DXF");
    EXPECT_FALSE(m_surveyor.IsEnabled(kMoveDown));
    m_surveyor.Click(kDelete);
    EXPECT_EQ(m_surveyor.Entries(kList), (QStringList{"B.DXF", "C.DXF"}));
    m_surveyor.Cancel();
  });
  EXPECT_EQ(Names(), (QStringList{"C.DXF", "B.DXF"}));
  m_job.Reopen();
  EXPECT_EQ(Names(), (QStringList{"C.DXF", "B.DXF"}));
  EXPECT_EQ(GetBasemapDatabase(m_job).Find(0)->GetSortOrder(), 0);
}

TEST_F(BasemapScreens, ABaseMapThatTheJobCannotDropIsSaidSo) {
  constexpr TextId kNotStored{8984};
  AddToJob("A.DXF");
  OpenTheList([&] {
    m_surveyor.Choose(kList, "A.DXF");
    {
      const test::FullDisk disk(0);
      m_surveyor.ExpectMessage(kNotStored);
      m_surveyor.Click(kDelete);
    }
    m_surveyor.Cancel();
  });
  m_job.Reopen();
  EXPECT_EQ(Names(), QStringList{"A.DXF"}) << "the job keeps it, and loads it when it opens";
}

TEST_F(BasemapScreens, AnOrderThatTheJobCannotStoreIsSaidSo) {
  constexpr TextId kNotStored{8984};
  for (const char* name : {"A.DXF", "B.DXF"}) AddToJob(name);
  OpenTheList([&] {
    m_surveyor.Choose(kList, "B.DXF");
    m_surveyor.Choose(kList, "A.DXF");
    for (const ControlId move : {kMoveUp, kMoveDown}) {
      const test::FullDisk disk(0);
      m_surveyor.ExpectMessage(kNotStored);
      m_surveyor.Click(move);
    }
    m_surveyor.Cancel();
  });
}

TEST_F(BasemapScreens, TappingTheShownColumnShowsOrHides) {
  AddToJob("A.DXF");
  OpenTheList([&] {
    m_surveyor.Choose(kList, "A.DXF");
    auto& rows = m_surveyor.Front().Item<framework::CEasyListCtrl>(kList);
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, rows.visualRect(rows.model()->index(0, 1)).center());
    test::Surveyor::Settle();
    EXPECT_EQ(rows.GetItemText(0, 1), "No");
    m_surveyor.Cancel();
  });
  m_job.Reopen();
  EXPECT_FALSE(GetBasemapDatabase(m_job).Find(0)->IsVisible());
}

TEST_F(BasemapScreens, AddingCopiesTheFileIntoTheJobFolder) {
  AddToJob("A.DXF");
  const QString elsewhere = test::WriteFile("Drawings/Site.dxf", kDrawing);
  const QString typed = QDir(JobFolder()).relativeFilePath(elsewhere);
  OpenTheList([&] {
    m_surveyor.Expect(kFileDialog, [&] {
      m_surveyor.Type(kFileName, typed);
      m_surveyor.Ok();
    });
    m_surveyor.ExpectMessage(kCopyIntoJobFolder, DialogResult::Yes);
    m_surveyor.Expect(kEditDialog, [&] {
      EXPECT_EQ(m_surveyor.Entries(kTabs), (QStringList{"Layers", "General", "Preview", "Placement"}));
      m_surveyor.Choose(kTabs, "General");
      m_surveyor.Choose(kUnits, "International feet");
      m_surveyor.Picture("basemap_edit_general");
      m_surveyor.Ok();
    });
    m_surveyor.Click(kAdd);
    EXPECT_EQ(m_surveyor.Entries(kList), (QStringList{"Site.dxf", "A.DXF"}));

    // The same name again, in any case, is refused.
    m_surveyor.Expect(kFileDialog, [&] {
      m_surveyor.Type(kFileName, QString(typed).replace("Site", "SITE"));
      m_surveyor.Ok();
    });
    m_surveyor.ExpectMessage(kAlreadyABasemap);
    m_surveyor.Click(kAdd);
    m_surveyor.Cancel();
  });
  EXPECT_TRUE(QFileInfo::exists(JobFolder() + "Site.dxf"));
  const CBasemapRecord& added = *GetBasemapDatabase(m_job).Find(1);
  EXPECT_EQ(added.GetFileName(), "Site.dxf");
  EXPECT_EQ(added.GetUnits(), DistanceUnit::InternationalFeet);
  geometry::CRect2D extents;
  ASSERT_TRUE(GetBasemapSet(m_job).Find(added.GetLoadedId())->GetExtents(extents));
  EXPECT_DOUBLE_EQ(extents.maxX, 100 * 0.3048);
  m_job.Reopen();
  EXPECT_EQ(Names(), (QStringList{"A.DXF", "Site.dxf"}));
  EXPECT_EQ(GetBasemapDatabase(m_job).Find(1)->GetUnits(), DistanceUnit::InternationalFeet)
      << "the job keeps its units";
}

TEST_F(BasemapScreens, AnImageComesIntoTheJobFolderWithItsWorldFile) {
  // The pictures cannot be read, so each is refused once it has been copied.
  const QString site = test::WriteFile("Photos/SITE.TIF", "not a picture");
  (void)test::WriteFile("Photos/SITE.TFW", "0.1\n0\n0\n-0.1\n1000\n2000\n");
  const QString photo = test::WriteFile("Photos/PHOTO.JPG", "not a picture");
  (void)test::WriteFile("Photos/PHOTO.JPW", "0.1\n0\n0\n-0.1\n1000\n2000\n");
  OpenTheList([&] {
    for (const QString& chosen : {site, photo}) {
      m_surveyor.Expect(kFileDialog, [&] {
        m_surveyor.Type(kFileName, QDir(JobFolder()).relativeFilePath(chosen));
        m_surveyor.Ok();
      });
      m_surveyor.ExpectMessage(kCopyIntoJobFolder, DialogResult::Yes);
      m_surveyor.ExpectMessage(QFileInfo(chosen).fileName());
      m_surveyor.Click(kAdd);
    }
    EXPECT_TRUE(m_surveyor.Entries(kList).isEmpty()) << "neither could be loaded";
    m_surveyor.Cancel();
  });
  for (const char* copied : {"SITE.TIF", "SITE.TFW", "PHOTO.JPG", "PHOTO.JPW"}) {
    EXPECT_TRUE(QFileInfo::exists(JobFolder() + copied)) << copied;
  }
  EXPECT_FALSE(QFileInfo::exists(JobFolder() + "PHOTO.JGW"));
  EXPECT_TRUE(Names().isEmpty());
}

/// A shape file of points, given as longitude and latitude, its index and its projection file, written by hand into
/// the folder.
void WriteShapeFileOfPoints(const QString& base, const std::vector<std::pair<double, double>>& points,
                            const QByteArray& projection) {
  constexpr int kPointType = 1;
  constexpr int kHeadWords = 50;
  constexpr int kContentWords = 10;                // the record's 20 bytes of type and position
  constexpr int kRecordWords = 4 + kContentWords;  // with the record's head of 8 bytes
  const auto head = [](int words) {
    QByteArray bytes(100, '\0');
    qToBigEndian<qint32>(9994, bytes.data());
    qToBigEndian<qint32>(words, bytes.data() + 24);
    qToLittleEndian<qint32>(1000, bytes.data() + 28);
    qToLittleEndian<qint32>(kPointType, bytes.data() + 32);
    return bytes;
  };
  QByteArray records;
  QByteArray entries;
  for (std::size_t i = 0; i < points.size(); ++i) {
    QByteArray record(28, '\0');
    qToBigEndian<qint32>(qint32(i + 1), record.data());
    qToBigEndian<qint32>(kContentWords, record.data() + 4);
    qToLittleEndian<qint32>(kPointType, record.data() + 8);
    qToLittleEndian<double>(points[i].first, record.data() + 12);
    qToLittleEndian<double>(points[i].second, record.data() + 20);
    QByteArray entry(8, '\0');
    qToBigEndian<qint32>(qint32(kHeadWords + i * kRecordWords), entry.data());
    qToBigEndian<qint32>(kContentWords, entry.data() + 4);
    records += record;
    entries += entry;
  }
  const auto count = int(points.size());
  ASSERT_TRUE(platform::ReplaceFile(base + ".shp", head(kHeadWords + count * kRecordWords) + records));
  ASSERT_TRUE(platform::ReplaceFile(base + ".shx", head(kHeadWords + count * 4) + entries));
  ASSERT_TRUE(platform::ReplaceFile(base + ".prj", projection));
}

void WriteShapeFileOfOnePoint(const QString& base, double longitude, double latitude, const QByteArray& projection) {
  WriteShapeFileOfPoints(base, {{longitude, latitude}}, projection);
}

// A shape file in longitude and latitude is placed on the grid as WGS 84. On WGS 84, or on a datum that agrees with it
// to a metre or two, named as writers name them, in each form that writers give, it is added and placed; on an older
// datum, tens to hundreds of metres from WGS 84, it is refused in words, since it would be drawn that far from its
// place.
TEST_F(BasemapScreens, AShapeFileInLongitudeAndLatitudeIsAddedOnlyOnADatumThatAgreesWithWgs84) {
  m_job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
      static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(m_job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  constexpr const char* kDegree = R"(PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])";
  constexpr const char* k2015Axes = R"x(CS[ellipsoidal,2],AXIS["geodetic latitude (Lat)",north,ORDER[1]],)x"
                                    R"x(AXIS["geodetic longitude (Lon)",east,ORDER[2]],ID["EPSG",4326]])x";
  constexpr const char* kOtherDatum = "is in latitude and longitude on a datum other than WGS 84";
  constexpr const char* kOtherMeridianOrUnits =
      "is in latitude and longitude counted from a prime meridian other than Greenwich, or with its longitudes and "
      "latitudes in units of their own";
  constexpr const char* kDamaged = "is damaged, cut short";
  constexpr double kRadiansPerDegree = std::numbers::pi / 180;
  constexpr double kGradsPerDegree = 400.0 / 360;
  const struct {
    QByteArray projection;
    bool added;
    // The well's place in the file's own unit.
    double longitude = 9;
    double latitude = 48;
    const char* refusal = kOtherDatum;
  } files[] = {
      {QByteArray(R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],)") +
           kDegree,
       true},
      {QByteArray(R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563,)"
                  R"(AUTHORITY["EPSG","7030"]],AUTHORITY["EPSG","6326"]],)") +
           kDegree,
       true},
      {R"(GEOGCRS["WGS 84",ENSEMBLE["World Geodetic System 1984 ensemble",)"
       R"x(MEMBER["World Geodetic System 1984 (Transit)"],ELLIPSOID["WGS 84",6378137,298.257223563]],)x"
       R"(CS[ellipsoidal,2],AXIS["latitude",north],AXIS["longitude",east],ANGLEUNIT["degree",0.0174532925199433]])",
       true},
      {QByteArray(R"(GEOGCS["GCS_North_American_1983",DATUM["D_North_American_1983",)"
                  R"(SPHEROID["GRS_1980",6378137.0,298.257222101]],)") +
           kDegree,
       true},
      {QByteArray(R"(GEOGCS["GCS_ETRS_1989",DATUM["D_ETRS_1989",SPHEROID["GRS_1980",6378137.0,298.257222101]],)") +
           kDegree,
       true},
      {QByteArray(R"(GEOGCS["GDA94",DATUM["Geocentric_Datum_of_Australia_1994",)"
                  R"(SPHEROID["GRS 1980",6378137,298.257222101]],)") +
           kDegree,
       true},
      {QByteArray(R"(GEOGCS["Site",DATUM["Site_Datum",SPHEROID["GRS 1980",6378137,298.257222101],)"
                  R"(TOWGS84[0,0,0,0,0,0,0]],)") +
           kDegree,
       true},
      {QByteArray(R"(GEOGCS["GCS_North_American_1927",DATUM["D_North_American_1927",)"
                  R"(SPHEROID["Clarke_1866",6378206.4,294.9786982]],)") +
           kDegree,
       false},
      {QByteArray(R"(GEOGCS["ED50",DATUM["European_Datum_1950",SPHEROID["International 1924",6378388,297],)"
                  R"(TOWGS84[-87,-98,-121,0,0,0,0]],)") +
           kDegree,
       false},
      {QByteArray(R"(GEOGCS["GCS_Tokyo",DATUM["D_Tokyo",SPHEROID["Bessel_1841",6377397.155,299.1528128]],)") + kDegree,
       false},
      // The 2015 form of geographic systems, and compound and bound systems, as a GIS library writes them: their
      // longitudes and latitudes were drawn as grid coordinates.
      {QByteArray(R"(GEODCRS["WGS 84",DATUM["World Geodetic System 1984",ELLIPSOID["WGS 84",6378137,298.257223563,)"
                  R"(LENGTHUNIT["metre",1]]],PRIMEM["Greenwich",0,ANGLEUNIT["degree",0.0174532925199433]],)") +
           k2015Axes,
       true},
      {QByteArray(R"(GEODCRS["ED50",DATUM["European Datum 1950",ELLIPSOID["International 1924",6378388,297,)"
                  R"(LENGTHUNIT["metre",1]]],PRIMEM["Greenwich",0,ANGLEUNIT["degree",0.0174532925199433]],)") +
           k2015Axes,
       false},
      {R"(COMPD_CS["WGS 84 + EGM96 height",GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563,)"
       R"(AUTHORITY["EPSG","7030"]],AUTHORITY["EPSG","6326"]],PRIMEM["Greenwich",0,AUTHORITY["EPSG","8901"]],)"
       R"(UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9122"]],AXIS["Latitude",NORTH],AXIS["Longitude",EAST],)"
       R"(AUTHORITY["EPSG","4326"]],VERT_CS["EGM96 height",VERT_DATUM["EGM96 geoid",2005,AUTHORITY["EPSG","5171"]],)"
       R"(UNIT["metre",1,AUTHORITY["EPSG","9001"]],AXIS["Gravity-related height",UP],AUTHORITY["EPSG","5773"]]])",
       true},
      {R"x(COMPOUNDCRS["ETRS89 + DHHN92 height",
    GEOGCRS["ETRS89",
        ENSEMBLE["European Terrestrial Reference System 1989 ensemble",
            MEMBER["European Terrestrial Reference Frame 1989"],
            ELLIPSOID["GRS 1980",6378137,298.257222101,LENGTHUNIT["metre",1]],ENSEMBLEACCURACY[0.1]],
        PRIMEM["Greenwich",0,ANGLEUNIT["degree",0.0174532925199433]],
        CS[ellipsoidal,2],AXIS["geodetic latitude (Lat)",north],AXIS["geodetic longitude (Lon)",east]],
    VERTCRS["DHHN92 height",VDATUM["Deutsches Haupthoehennetz 1992"],CS[vertical,1]]])x",
       true},
      {R"x(BOUNDCRS[SOURCECRS[GEOGCRS["unknown",DATUM["Unknown based on International 1924 (Hayford 1909, 1910) )x"
       R"x(ellipsoid using towgs84=-87,-98,-121",ELLIPSOID["International 1924 (Hayford 1909, 1910)",6378388,297]],)x"
       R"(CS[ellipsoidal,2],AXIS["longitude",east],AXIS["latitude",north]]],TARGETCRS[GEOGCRS["WGS 84",)"
       R"(DATUM["World Geodetic System 1984",ELLIPSOID["WGS 84",6378137,298.257223563]],CS[ellipsoidal,2]]],)"
       R"(ABRIDGEDTRANSFORMATION["Transformation from unknown to WGS84",PARAMETER["X-axis translation",-87]]])",
       false},
      {R"(GEOGCRS["NAD27",DATUM["North American Datum 1927",ELLIPSOID["Clarke 1866",6378206.4,294.978698213898]],)"
       R"(CS[ellipsoidal,2],AXIS["latitude",north],AXIS["longitude",east],ANGLEUNIT["degree",0.0174532925199433]])",
       false},
      // A quote within a name is written twice. A compound system named so was read as a projected one, and its
      // longitudes and latitudes drawn as grid coordinates, on any datum; a datum named so was refused.
      {QByteArray(R"(COMPD_CS["WGS 84 ""3D"" + EGM96 height",GEOGCS["WGS 84",DATUM["WGS_1984",)"
                  R"(SPHEROID["WGS 84",6378137,298.257223563]],)") +
           kDegree + R"(,VERT_CS["EGM96 height",VERT_DATUM["EGM96 geoid",2005],UNIT["metre",1]]])",
       true},
      {QByteArray(R"(COMPD_CS["ED50 ""Spain"" + EGM96 height",GEOGCS["ED50",DATUM["European_Datum_1950",)"
                  R"(SPHEROID["International 1924",6378388,297]],)") +
           kDegree + R"(,VERT_CS["EGM96 height",VERT_DATUM["EGM96 geoid",2005],UNIT["metre",1]]])",
       false},
      {QByteArray(R"(GEOGCS["Receiver",DATUM["""WGS 84"" as the receiver gave it",)"
                  R"(SPHEROID["WGS 84",6378137,298.257223563]],)") +
           kDegree,
       true},
      // Blanks between the words, and round brackets for square ones, as the text may be written: such a file was
      // read as a projected one too.
      {R"(GEOGCS ["WGS 84", DATUM ["WGS_1984", SPHEROID ["WGS 84", 6378137, 298.257223563]],)"
       "\n  PRIMEM [\"Greenwich\", 0], UNIT [\"degree\", 0.0174532925199433]]",
       true},
      {R"(GEOGCS("ED50",DATUM("European_Datum_1950",SPHEROID("International 1924",6378388,297)),)"
       R"(PRIMEM("Greenwich",0),UNIT("degree",0.0174532925199433)))",
       false},
      // Realisations of NAD83 and of the international terrestrial frame as a GIS library names them, which agree
      // with WGS 84 as NAD83 and the frame do: they were refused.
      {R"(GEOGCS["NAD83(CSRS)v7",DATUM["North_American_Datum_of_1983_CSRS_version_7",SPHEROID["GRS 1980",6378137,)"
       R"(298.257222101,AUTHORITY["EPSG","7019"]],AUTHORITY["EPSG","1198"]],PRIMEM["Greenwich",0,)"
       R"(AUTHORITY["EPSG","8901"]],UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9122"]],AXIS["Latitude",NORTH],)"
       R"(AXIS["Longitude",EAST],AUTHORITY["EPSG","8255"]])",
       true},
      {R"x(GEOGCRS["IGS14",DYNAMIC[FRAMEEPOCH[2010]],DATUM["IGS14",ELLIPSOID["GRS 1980",6378137,298.257222101,)x"
       R"x(LENGTHUNIT["metre",1]]],PRIMEM["Greenwich",0,ANGLEUNIT["degree",0.0174532925199433]],CS[ellipsoidal,3],)x"
       R"x(AXIS["geodetic latitude (Lat)",north,ORDER[1],ANGLEUNIT["degree",0.0174532925199433]],)x"
       R"x(AXIS["geodetic longitude (Lon)",east,ORDER[2],ANGLEUNIT["degree",0.0174532925199433]],)x"
       R"x(AXIS["ellipsoidal height (h)",up,ORDER[3],LENGTHUNIT["metre",1]],ID["EPSG",9018]])x",
       true},
      // Longitudes and latitudes in grads or radians, as a GIS library writes them in each form: they were drawn as
      // if they were degrees, hundreds of kilometres from their place. The prime meridian's own unit is not theirs.
      {R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563,AUTHORITY["EPSG","7030"]],)"
       R"(AUTHORITY["EPSG","6326"]],PRIMEM["Greenwich",0,AUTHORITY["EPSG","8901"]],)"
       R"(UNIT["grad",0.015707963267949,AUTHORITY["EPSG","9105"]],AXIS["Latitude",NORTH],AXIS["Longitude",EAST]])",
       true, 9 * kGradsPerDegree, 48 * kGradsPerDegree},
      {R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],)"
       R"(PRIMEM["Greenwich",0.0],UNIT["radian",1.0]])",
       true, 9 * kRadiansPerDegree, 48 * kRadiansPerDegree},
      {R"(GEODCRS["WGS 84",DATUM["World Geodetic System 1984",ELLIPSOID["WGS 84",6378137,298.257223563,)"
       R"(LENGTHUNIT["metre",1]],ID["EPSG",6326]],PRIMEM["Greenwich",0,ANGLEUNIT["degree",0.0174532925199433]],)"
       R"x(CS[ellipsoidal,2],AXIS["geodetic latitude (Lat)",north,ORDER[1],ANGLEUNIT["grad",0.015707963267949]],)x"
       R"x(AXIS["geodetic longitude (Lon)",east,ORDER[2],ANGLEUNIT["grad",0.015707963267949]]])x",
       true, 9 * kGradsPerDegree, 48 * kGradsPerDegree},
      {R"(COMPOUNDCRS["WGS 84 + EGM96 height",GEOGCRS["WGS 84",DATUM["World Geodetic System 1984",)"
       R"(ELLIPSOID["WGS 84",6378137,298.257223563]],CS[ellipsoidal,2],AXIS["latitude",north],AXIS["longitude",east],)"
       R"(ANGLEUNIT["radian",1]],VERTCRS["EGM96 height",VDATUM["EGM96 geoid"],CS[vertical,1],)"
       R"x(AXIS["gravity-related height (H)",up],LENGTHUNIT["metre",1]]])x",
       true, 9 * kRadiansPerDegree, 48 * kRadiansPerDegree},
      // A height's axis counts in metres, named by the keyword of any unit.
      {R"x(GEOGCRS["WGS 84",DATUM["World Geodetic System 1984",ELLIPSOID["WGS 84",6378137,298.257223563]],)x"
       R"x(CS[ellipsoidal,3],AXIS["latitude",north,UNIT["degree",0.0174532925199433]],)x"
       R"x(AXIS["longitude",east,UNIT["degree",0.0174532925199433]],AXIS["ellipsoidal height (h)",up,UNIT["metre",1]]])x",
       true},
      // A degree, or a grad, that the writer rounded to a few digits is still that unit: read as the number it holds,
      // every well was drawn metres from its place.
      {R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],)"
       R"(PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174533]])",
       true},
      {R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],)"
       R"(PRIMEM["Greenwich",0],UNIT["grad",0.0157080]])",
       true, 9 * kGradsPerDegree, 48 * kGradsPerDegree},
      // Counted from Paris, or in a unit for each axis of its own: where they lie cannot be told from Greenwich in one
      // unit. They were drawn as if they were degrees from Greenwich.
      {R"x(GEOGCS["WGS 84 (Paris)",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],)x"
       R"(PRIMEM["Paris",2.33722917],UNIT["degree",0.0174532925199433]])",
       false, 9, 48, kOtherMeridianOrUnits},
      {R"(GEOGCRS["WGS 84",DATUM["World Geodetic System 1984",ELLIPSOID["WGS 84",6378137,298.257223563]],)"
       R"(PRIMEM["Greenwich",0],CS[ellipsoidal,2],AXIS["latitude",north,ANGLEUNIT["grad",0.015707963267949]],)"
       R"(AXIS["longitude",east,ANGLEUNIT["degree",0.0174532925199433]]])",
       false, 9, 48, kOtherMeridianOrUnits},
      // Cut short, whether after its unit or within it: the grads and radians were drawn as degrees, hundreds of
      // kilometres from their place.
      {R"(GEOGCS["GCS_WGS_84_grad",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],)"
       R"(PRIMEM["Greenwich",0.0],UNIT["Grad",0.0157079632679489])",
       false, 9 * kGradsPerDegree, 48 * kGradsPerDegree, kDamaged},
      {R"(GEOGCS["GCS_WGS_84_rad",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],)"
       R"(PRIMEM["Greenwich",0.0],UNIT["radi)",
       false, 9 * kRadiansPerDegree, 48 * kRadiansPerDegree, kDamaged},
  };
  QStringList added;
  OpenTheList([&] {
    for (std::size_t i = 0; i < std::size(files); ++i) {
      const QString name = QString("wells%1").arg(i);
      WriteShapeFileOfOnePoint(JobFolder() + name, files[i].longitude, files[i].latitude, files[i].projection);
      m_surveyor.Expect(kFileDialog, [&] {
        m_surveyor.Type(kFileName, name + ".shp");
        m_surveyor.Ok();
      });
      if (files[i].added) {
        m_surveyor.Expect(kEditDialog, [&] { m_surveyor.Ok(); });
        added << name + ".shp";
      } else {
        m_surveyor.ExpectMessage(name + ".shp " + files[i].refusal);
      }
      m_surveyor.Click(kAdd);
    }
    m_surveyor.Cancel();
  });
  EXPECT_THAT(Names(), testing::UnorderedElementsAreArray(added));
  for (const CBasemapRecord* record : GetBasemapDatabase(m_job).Records()) {
    const CBasemap* basemap = GetBasemapSet(m_job).Find(record->GetLoadedId());
    ASSERT_NE(basemap, nullptr) << record->GetFileName().toStdString();
    geometry::CRect2D extents;
    ASSERT_TRUE(basemap->GetExtents(extents));
    // On the zone's central meridian: the easting of its origin, and the meridian's length from the equator to 48
    // degrees on the WGS 84 ellipsoid, 5,318,427.6 m, at the zone's scale of 0.9996.
    EXPECT_NEAR(extents.minX, 500000, 0.001) << record->GetFileName().toStdString();
    EXPECT_NEAR(extents.minY, 5316300.224, 0.01) << record->GetFileName().toStdString();
  }
}

// A street map in longitude and latitude is placed on the grid, which no geoid alters: where the job's geoid grid
// ended, every well beyond it was left off the map without a word, and a map wholly beyond it was refused.
TEST_F(BasemapScreens, AShapeFileInLongitudeAndLatitudeIsPlacedBeyondTheJobsGeoidGrid) {
  test::WriteGeoidFile("level.ggf", "Level", {.south = 45, .west = 5, .north = 55, .east = 15}, 40);
  CMorwickProjectionRecord zone = test::RecordsOf(test::Utm32());
  ASSERT_EQ(zone.SetGeoid("Level", "level.ggf"), ResultCode::Ok);
  m_job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
      static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(m_job.CoordinateSystem().StoreProjection(zone, {}));
  const QByteArray kWgs84 = R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,)"
                            R"(298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])";
  // On the zone's central meridian at 48 and at 57 degrees north, the second beyond the geoid grid: northings from
  // `cs2cs` on UTM zone 32.
  WriteShapeFileOfPoints(JobFolder() + "wells", {{9, 48}, {9, 57}}, kWgs84);
  OpenTheList([&] {
    m_surveyor.Expect(kFileDialog, [&] {
      m_surveyor.Type(kFileName, "wells.shp");
      m_surveyor.Ok();
    });
    m_surveyor.Expect(kEditDialog, [&] { m_surveyor.Ok(); });
    m_surveyor.Click(kAdd);
    m_surveyor.Cancel();
  });
  ASSERT_EQ(Names(), QStringList{"wells.shp"});
  const CBasemap* basemap = GetBasemapSet(m_job).Find(GetBasemapDatabase(m_job).Records().front()->GetLoadedId());
  ASSERT_NE(basemap, nullptr);
  geometry::CRect2D extents;
  ASSERT_TRUE(basemap->GetExtents(extents));
  EXPECT_NEAR(extents.minY, 5316300.224, 0.01);
  EXPECT_NEAR(extents.maxY, 6317385.921, 0.01);
}

// A datum given by an RTD grid serves only its area: a feature beyond it cannot be placed, and was left off the map
// without a word.
TEST_F(BasemapScreens, AFeatureThatTheJobsDatumCannotPlaceIsTold) {
  CDatumRTCMParameters datum{.m_messageNumber = 1021,
                             .m_sourceName = "ETRS89",
                             .m_targetName = "Potsdam",
                             .m_systemIdentification = 7,
                             .m_computationIndicator = 1,
                             .m_originLatitude = geodesy::ToRadians(50),
                             .m_originLongitude = geodesy::ToRadians(10),
                             .m_latitudeExtension = geodesy::ToRadians(2),
                             .m_longitudeExtension = geodesy::ToRadians(2),
                             .m_translation = {-590, -70, -415},
                             .m_rotation = {0, 0, 0},
                             .m_scale = 1,
                             .m_targetSemiMajorAxis = 6377397.155,
                             .m_targetSemiMinorAxis = 6356078.9628};
  CRTDFile file;
  ASSERT_TRUE(file.CreateFromRtcm(datum, {}));
  ASSERT_TRUE(file.Save());
  CMorwickProjectionRecord zone = test::RecordsOf(test::Utm32());
  ASSERT_EQ(zone.SetRtdReference(file.GetName()), ResultCode::Ok);
  m_job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
      static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(m_job.CoordinateSystem().StoreProjection(zone, {}));
  const QByteArray kWgs84 = R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,)"
                            R"(298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])";
  // The datum's area runs from 49 to 51 degrees north.
  WriteShapeFileOfPoints(JobFolder() + "wells", {{10, 50}, {10, 50.5}, {10, 53}}, kWgs84);
  const QString told =
      "Features of wells.shp that the job's coordinate system cannot place, as beyond the area of its datum grid, are "
      "left off the map: 1 of its 3.";
  OpenTheList([&] {
    m_surveyor.Expect(kFileDialog, [&] {
      m_surveyor.Type(kFileName, "wells.shp");
      m_surveyor.Ok();
    });
    m_surveyor.ExpectMessage(told);
    m_surveyor.Expect(kEditDialog, [&] { m_surveyor.Ok(); });
    m_surveyor.Click(kAdd);
    m_surveyor.Cancel();
  });
  ASSERT_EQ(Names(), QStringList{"wells.shp"});
  EXPECT_EQ(GetBasemapSet(m_job).Find(GetBasemapDatabase(m_job).Records().front()->GetLoadedId())->GetElementCount(),
            2);

  // So it is as the job opens again and loads it.
  m_job.Reopen();
  m_surveyor.ExpectMessage(told);
  LoadJobBasemaps(m_job);
  EXPECT_EQ(GetBasemapSet(m_job).GetCount(), 1);

  // A sound file wholly beyond the datum's area is refused as such, where it was called damaged.
  WriteShapeFileOfPoints(JobFolder() + "far", {{10, 53}, {10, 54}}, kWgs84);
  OpenTheList([&] {
    m_surveyor.Expect(kFileDialog, [&] {
      m_surveyor.Type(kFileName, "far.shp");
      m_surveyor.Ok();
    });
    m_surveyor.ExpectMessage(
        "None of the features of far.shp can be placed by the job's coordinate system, as they lie beyond the area of "
        "its datum grid, so nothing of it can be drawn.");
    m_surveyor.Click(kAdd);
    m_surveyor.Cancel();
  });
  EXPECT_EQ(Names(), QStringList{"wells.shp"});
}

/// A grey image of 2 by 2 pixels, uncompressed, written by hand; with GeoTIFF keys, when given, of four values each,
/// and the model transformation's 16 values, when given.
QByteArray TinyTiff(const std::vector<std::uint16_t>& geoKeys = {}, const std::vector<double>& transformation = {}) {
  constexpr std::uint16_t kShort = 3;
  constexpr std::uint16_t kLong = 4;
  constexpr std::uint16_t kDouble = 12;
  constexpr std::uint16_t kTransformation = 34264;
  constexpr std::uint16_t kKeyDirectory = 34735;
  std::vector<std::tuple<std::uint16_t, std::uint16_t, std::uint32_t, std::uint32_t>> entries = {
      {256, kShort, 1, 2}, {257, kShort, 1, 2}, {258, kShort, 1, 8}, {259, kShort, 1, 1}, {262, kShort, 1, 1},
      {273, kLong, 1, 0},  {277, kShort, 1, 1}, {278, kLong, 1, 2},  {279, kLong, 1, 4}};
  if (!transformation.empty()) entries.emplace_back(kTransformation, kDouble, std::uint32_t(transformation.size()), 0);
  const auto directoryValues = std::uint32_t(geoKeys.empty() ? 0 : 4 + geoKeys.size());
  if (directoryValues > 0) entries.emplace_back(kKeyDirectory, kShort, directoryValues, 0);
  const auto transformationAt = std::uint32_t(8 + 2 + entries.size() * 12 + 4);
  const auto dataAt = std::uint32_t(transformationAt + 8 * transformation.size());
  const std::uint32_t pixelsAt = dataAt + 2 * directoryValues;
  QByteArray bytes("II*\0\x08\0\0\0", 8);
  const auto add = [&](auto value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); };
  add(std::uint16_t(entries.size()));
  for (const auto& [tag, type, count, value] : entries) {
    add(tag);
    add(type);
    add(count);
    // A short's value lies in the field's first two bytes, as on a little-endian machine.
    add(tag == 273 ? pixelsAt : tag == kKeyDirectory ? dataAt : tag == kTransformation ? transformationAt : value);
  }
  add(std::uint32_t{0});
  for (const double value : transformation) add(value);
  if (directoryValues > 0) {
    for (const std::uint16_t value :
         {std::uint16_t{1}, std::uint16_t{1}, std::uint16_t{0}, std::uint16_t(geoKeys.size() / 4)})
      add(value);
    for (const std::uint16_t value : geoKeys) add(value);
  }
  return bytes + QByteArray("\x10\x20\x30\x40", 4);
}

TEST_F(BasemapScreens, AnImageThatItsWorldFilePlacesNowhereIsRefusedInWords) {
  ASSERT_EQ(TinyTiff().size(), 126);
  ASSERT_TRUE(platform::ReplaceFile(JobFolder() + "SITE.TIF", TinyTiff()));
  ASSERT_TRUE(platform::ReplaceFile(JobFolder() + "SITE.TFW", "0.5\n0\n0\n-0.5\n1000\n2000\n"));
  ASSERT_NE(GetJobBasemaps(m_job).Add(std::make_unique<CBasemapRecord>(0, 0, "SITE.TIF", true, 0, false, 0, 0)),
            nullptr);
  LoadJobBasemaps(m_job);
  ASSERT_EQ(GetBasemapSet(m_job).GetCount(), 1) << "the image and its world file are sound";

  // A world file damaged to 1e300: the map would follow it out of reach of any job.
  ASSERT_TRUE(platform::ReplaceFile(JobFolder() + "SITE.TFW", "0.5\n0\n0\n-0.5\n1e300\n2000\n"));
  m_job.Reopen();
  m_surveyor.ExpectMessage("SITE.TIF has no georeference, or one that places it nowhere on a map");
  LoadJobBasemaps(m_job);
  EXPECT_EQ(GetBasemapSet(m_job).GetCount(), 0);
}

// The imaging plug-in was let go by each base map that ended, and by each image tried first as a drawing, while other
// images still drew through it: with two images in a job, the job's closing crashed the program.
TEST_F(BasemapScreens, AJobOfTwoImagesClosesAndOpensWithBoth) {
  for (const char* name : {"NORTH.TIF", "SOUTH.TIF"}) {
    ASSERT_TRUE(platform::ReplaceFile(JobFolder() + name, TinyTiff()));
    ASSERT_TRUE(platform::ReplaceFile(JobFolder() + QString(name).replace(".TIF", ".TFW"), "1\n0\n0\n-1\n0\n0\n"));
    const int order = GetBasemapDatabase(m_job).GetCount();
    ASSERT_NE(GetJobBasemaps(m_job).Add(std::make_unique<CBasemapRecord>(0, order, name, true, 0, false, 0, 0)),
              nullptr);
  }
  for (int opening = 0; opening < 2; ++opening) {
    LoadJobBasemaps(m_job);
    EXPECT_EQ(GetBasemapSet(m_job).GetCount(), 2);
    m_job.Reopen();
  }
}

/// A grey progressive JPEG of 64 by 64 pixels, or its bytes with its header naming another size.
QByteArray ProgressiveJpeg(quint16 side = 64) {
  QImage image(64, 64, QImage::Format_Grayscale8);
  image.fill(128);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setProgressiveScanWrite(true);
  EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
  QByteArray bytes = buffer.data();
  // The progressive frame's head: its marker, length and precision, then its height and width.
  const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC2", 2));
  EXPECT_GE(frame, 0);
  qToBigEndian<quint16>(side, bytes.data() + frame + 5);
  qToBigEndian<quint16>(side, bytes.data() + frame + 7);
  return bytes;
}

// An image is placed by the first world file beside it, of any of the three extensions, but was copied into the job
// with its own kind's alone: a JPEG placed by a ".TFW" file was refused once copied, and one beside a ".TFW" and a
// ".JGW" file was placed by the other one.
TEST_F(BasemapScreens, AnImageComesIntoTheJobFolderWithTheWorldFileThatPlacesIt) {
  const QString plan = test::WriteFile("Photos/PLAN.JPG", ProgressiveJpeg());
  (void)test::WriteFile("Photos/PLAN.TFW", "1\n0\n0\n-1\n1000\n2000\n");
  (void)test::WriteFile("Photos/PLAN.JGW", "1\n0\n0\n-1\n5000\n6000\n");
  OpenTheList([&] {
    m_surveyor.Expect(kFileDialog, [&] {
      m_surveyor.Type(kFileName, QDir(JobFolder()).relativeFilePath(plan));
      m_surveyor.Ok();
    });
    m_surveyor.ExpectMessage(kCopyIntoJobFolder, DialogResult::Yes);
    m_surveyor.Expect(kEditDialog, [&] { m_surveyor.Ok(); });
    m_surveyor.Click(kAdd);
    m_surveyor.Cancel();
  });
  ASSERT_EQ(Names(), QStringList{"PLAN.JPG"});
  const CBasemap* basemap = GetBasemapSet(m_job).Find((*GetBasemapDatabase(m_job).Records().begin())->GetLoadedId());
  ASSERT_NE(basemap, nullptr);
  geometry::CRect2D extents;
  ASSERT_TRUE(basemap->GetExtents(extents));
  // The upper-left pixel's centre at (1000, 2000), as the ".TFW" file puts it.
  EXPECT_NEAR(extents.minX, 999.5, 1e-9);
  EXPECT_NEAR(extents.maxY, 2000.5, 1e-9);
}

// An image takes the first world file of its name, of any image's kind: a JPEG copied in beside the job's TIFF of the
// same name with its ".TFW" file overwrote the TIFF's, which moved the TIFF without a word; with its ".JGW" file, the
// JPEG was placed by the TIFF's. Each is refused, and the job's files are left as they were.
TEST_F(BasemapScreens, AnImageThatWouldShareAWorldFileWithOneInTheJobIsRefused) {
  constexpr QByteArrayView kSitePlace = "0.5\n0\n0\n-0.5\n1000\n2000\n";
  ASSERT_TRUE(platform::ReplaceFile(JobFolder() + "SITE.TIF", TinyTiff()));
  ASSERT_TRUE(platform::ReplaceFile(JobFolder() + "SITE.TFW", kSitePlace.toByteArray()));
  ASSERT_NE(GetJobBasemaps(m_job).Add(std::make_unique<CBasemapRecord>(0, 0, "SITE.TIF", true, 0, false, 0, 0)),
            nullptr);
  LoadJobBasemaps(m_job);
  for (const char* worldFile : {"Photos/SITE.TFW", "Photos/SITE.JGW"}) {
    SCOPED_TRACE(worldFile);
    const QString photo = test::WriteFile("Photos/SITE.JPG", ProgressiveJpeg());
    const QString photoPlace = test::WriteFile(worldFile, "1\n0\n0\n-1\n5000\n6000\n");
    OpenTheList([&] {
      m_surveyor.Expect(kFileDialog, [&] {
        m_surveyor.Type(kFileName, QDir(JobFolder()).relativeFilePath(photo));
        m_surveyor.Ok();
      });
      m_surveyor.ExpectMessage(kCopyIntoJobFolder, DialogResult::Yes);
      m_surveyor.ExpectMessage(
          "SITE.JPG cannot be copied into the job's folder: SITE.TIF there would share its world "
          "file");
      m_surveyor.Click(kAdd);
      m_surveyor.Cancel();
    });
    EXPECT_EQ(Names(), QStringList{"SITE.TIF"});
    EXPECT_EQ(test::ReadFile(JobFolder() + "SITE.TFW"), kSitePlace.toByteArray());
    EXPECT_FALSE(QFileInfo::exists(JobFolder() + "SITE.JPG"));
    EXPECT_FALSE(QFileInfo::exists(JobFolder() + "SITE.JGW"));
    ASSERT_TRUE(QFile::remove(photoPlace));
  }
}

// An image takes the first world file of its name, a ".TFW" before a JPEG's own: a JPEG lying in the job's folder
// beside a TIFF of its name and the TIFF's world file was drawn where the TIFF lies, kilometres from the place its own
// world file gives, without a word. It is refused; beside a TIFF without a world file of its own, or beside a ".TFW"
// alone, which then is its own, it is added.
TEST_F(BasemapScreens, AJpegInTheJobsFolderThatATiffsWorldFileWouldPlaceIsRefused) {
  const struct {
    bool tiff;
    bool tiffWorldFile;
    bool ownWorldFile;
    bool added;
  } cases[] = {
      {true, true, true, false},
      {true, false, true, true},
      {false, true, false, true},
  };
  for (const auto& [tiff, tiffWorldFile, ownWorldFile, added] : cases) {
    SCOPED_TRACE(testing::Message() << tiff << tiffWorldFile << ownWorldFile);
    for (const char* name : {"SITE.TIF", "SITE.TFW", "SITE.JPG", "SITE.JGW"}) (void)QFile::remove(JobFolder() + name);
    if (tiff) ASSERT_TRUE(platform::ReplaceFile(JobFolder() + "SITE.TIF", TinyTiff()));
    if (tiffWorldFile) ASSERT_TRUE(platform::ReplaceFile(JobFolder() + "SITE.TFW", "1\n0\n0\n-1\n1000\n2000\n"));
    ASSERT_TRUE(platform::ReplaceFile(JobFolder() + "SITE.JPG", ProgressiveJpeg()));
    if (ownWorldFile) ASSERT_TRUE(platform::ReplaceFile(JobFolder() + "SITE.JGW", "1\n0\n0\n-1\n5000\n6000\n"));
    OpenTheList([&] {
      m_surveyor.Expect(kFileDialog, [&] {
        m_surveyor.Type(kFileName, "SITE.JPG");
        m_surveyor.Ok();
      });
      if (added) {
        m_surveyor.Expect(kEditDialog, [&] { m_surveyor.Ok(); });
      } else {
        m_surveyor.ExpectMessage(
            "SITE.JPG lies in the job's folder beside SITE.TIF, whose world file SITE.TFW would "
            "place it");
      }
      m_surveyor.Click(kAdd);
      m_surveyor.Cancel();
    });
    ASSERT_EQ(Names(), added ? QStringList{"SITE.JPG"} : QStringList{});
    if (!added) continue;
    const CBasemapRecord* record = *GetBasemapDatabase(m_job).Records().begin();
    const CBasemap* basemap = GetBasemapSet(m_job).Find(record->GetLoadedId());
    ASSERT_NE(basemap, nullptr);
    geometry::CRect2D extents;
    ASSERT_TRUE(basemap->GetExtents(extents));
    // The upper-left pixel's centre where the world file that is the JPEG's own puts it.
    EXPECT_NEAR(extents.minX, ownWorldFile ? 4999.5 : 999.5, 1e-9);
    EXPECT_NEAR(extents.maxY, ownWorldFile ? 6000.5 : 2000.5, 1e-9);
    ASSERT_NE(GetJobBasemaps(m_job).Delete(*GetBasemapDatabase(m_job).Records().front()), nullptr);
  }
}

// A progressive JPEG is decoded whole before its first row, at two bytes a pixel: one of a few hundred bytes whose
// header named 65,500 by 65,500 pixels took 12 GB and 20 s each time the map drew it. One that would need more than a
// gigabyte is refused as it is added, and the surveyor is told that it is too large; a sound one is drawn.
TEST_F(BasemapScreens, AnImageThatWouldNeedMoreMemoryThanAnyBaseMapIsRefused) {
  for (const auto& [name, side] : {std::pair{"SOUND.JPG", 64}, {"HUGE.JPG", 24000}}) {
    ASSERT_TRUE(platform::ReplaceFile(JobFolder() + name, ProgressiveJpeg(quint16(side))));
    ASSERT_TRUE(platform::ReplaceFile(JobFolder() + QString(name).replace(".JPG", ".JGW"), "1\n0\n0\n-1\n0\n0\n"));
    const int order = GetBasemapDatabase(m_job).GetCount();
    ASSERT_NE(GetJobBasemaps(m_job).Add(std::make_unique<CBasemapRecord>(0, order, name, true, 0, false, 0, 0)),
              nullptr);
  }
  m_surveyor.ExpectMessage(
      "HUGE.JPG is too large to be drawn as a base map: decoding it would need more than a gigabyte");
  LoadJobBasemaps(m_job);
  ASSERT_EQ(GetBasemapSet(m_job).GetCount(), 1);
  EXPECT_TRUE(GetBasemapSet(m_job).Find((*GetBasemapDatabase(m_job).Records().begin())->GetLoadedId()));
}

// An image whose GeoTIFF keys place it in longitude and latitude, or in earth-centred coordinates, was drawn as if its
// numbers were grid metres, thousands of kilometres from the job, without a word.
TEST_F(BasemapScreens, AnImageInLongitudeAndLatitudeIsRefusedInWords) {
  constexpr std::uint16_t kModelType = 1024;
  constexpr std::uint16_t kGeographic = 2;
  constexpr std::uint16_t kGeocentric = 3;
  for (const std::uint16_t modelType : {kGeographic, kGeocentric}) {
    const QString name = QString("ORTHO%1").arg(modelType);
    ASSERT_TRUE(platform::ReplaceFile(JobFolder() + name + ".TIF", TinyTiff({kModelType, 0, 1, modelType})));
    ASSERT_TRUE(platform::ReplaceFile(JobFolder() + name + ".TFW", "0.0001\n0\n0\n-0.0001\n9\n48\n"));
    ASSERT_NE(GetJobBasemaps(m_job).Add(std::make_unique<CBasemapRecord>(0, 0, name + ".TIF", true, 0, false, 0, 0)),
              nullptr);
    m_surveyor.ExpectMessage(name + ".TIF gives its place in latitude and longitude, in earth-centred coordinates");
    LoadJobBasemaps(m_job);
    EXPECT_EQ(GetBasemapSet(m_job).GetCount(), 0);
  }
}

// An image is drawn north up, so one that its GeoTIFF model turns is refused. In feet, as its keys say, its turn was
// dropped as its numbers were taken into metres: it was drawn north up, askew and stretched, without a word.
TEST_F(BasemapScreens, AnImageTurnedOnAGridIsRefusedInAnyUnit) {
  constexpr std::uint16_t kModelType = 1024;
  constexpr std::uint16_t kProjected = 1;
  constexpr std::uint16_t kLinearUnits = 3076;
  // Turned by 30 degrees, 10 units a pixel.
  const std::vector<double> kTurned{8.660254, 5, 0, 1000000, 5, -8.660254, 0, 200000, 0, 0, 0, 0, 0, 0, 0, 1};
  for (const std::uint16_t unit : {std::uint16_t{9001}, std::uint16_t{9002}, std::uint16_t{9003}}) {
    const QString name = QString("TURNED%1.TIF").arg(unit);
    ASSERT_TRUE(platform::ReplaceFile(JobFolder() + name,
                                      TinyTiff({kModelType, 0, 1, kProjected, kLinearUnits, 0, 1, unit}, kTurned)));
    ASSERT_NE(GetJobBasemaps(m_job).Add(std::make_unique<CBasemapRecord>(0, 0, name, true, 0, false, 0, 0)), nullptr);
    m_surveyor.ExpectMessage(name + " has no georeference, or one that places it nowhere on a map");
    LoadJobBasemaps(m_job);
    EXPECT_EQ(GetBasemapSet(m_job).GetCount(), 0) << unit;
  }
}

TEST_F(BasemapScreens, TheLayersPageShowsAndPicksEveryLayer) {
  AddToJob("A.DXF");
  LoadJobBasemaps(m_job);
  CBasemapRecord& record = *GetBasemapDatabase(m_job).Find(0);
  CBasemap& basemap = *GetBasemapSet(m_job).Find(record.GetLoadedId());
  basemap.FindLayer("ROADS")->SetVisible(false);
  TapInTheList(kEdit, kEditDialog, [&] {
    EXPECT_EQ(m_surveyor.Entries(kLayerList), (QStringList{"ROADS", "TREES"}));
    m_surveyor.Picture("basemap_edit_layers");
    m_surveyor.Click(kAllSelectable);
    m_surveyor.Choose(kTabs, "Preview");
    // Leaving the page has applied it, before the preview is drawn.
    EXPECT_TRUE(basemap.FindLayer("ROADS")->IsSelectable());
    m_surveyor.Picture("basemap_edit_preview");
    m_surveyor.Choose(kTabs, "General");
    m_surveyor.Ok();
  });
  EXPECT_TRUE(basemap.FindLayer("ROADS")->IsVisible());
  m_job.Reopen();
  EXPECT_TRUE(GetBasemapDatabase(m_job).Find(0)->IsLayerSelectable("ROADS")) << "the job keeps what was picked";
}

TEST_F(BasemapScreens, ThePlacementPageSwitchesAStoredPlacementOnAndOffAndKeepsItOnWhenOnIsTappedAgain) {
  constexpr ControlId kPlacementOff{3692};
  constexpr ControlId kPlacementOn{3693};
  AddToJob("A.DXF");
  LoadJobBasemaps(m_job);
  CBasemapRecord& record = *GetBasemapDatabase(m_job).Find(0);
  CBasemap& basemap = *GetBasemapSet(m_job).Find(record.GetLoadedId());
  record.SetOrientation(*ComputeBasemapPlacement({1000, 2000}, {1000, 2100}, {0, 0}, {100, 0}));
  basemap.SetTransformation(record.GetPlacement());
  const auto placedAt = [&] {
    geometry::CRect2D extents;
    EXPECT_TRUE(basemap.GetExtents(extents));
    return extents.maxY;
  };
  ASSERT_NEAR(placedAt(), 2100, 1e-6);

  const auto onThePlacementPage = [&](const std::function<void()>& taps) {
    TapInTheList(kEdit, kEditDialog, [&] {
      m_surveyor.Choose(kTabs, "Placement");
      taps();
      m_surveyor.Ok();
    });
  };
  onThePlacementPage([&] {
    m_surveyor.Click(kPlacementOn);  // on already: no word of a missing placement, and it stays on
    EXPECT_TRUE(m_surveyor.IsChecked(kPlacementOn));
  });
  EXPECT_TRUE(record.IsOrientationOn());
  EXPECT_NEAR(placedAt(), 2100, 1e-6);

  onThePlacementPage([&] { m_surveyor.Click(kPlacementOff); });
  EXPECT_FALSE(record.IsOrientationOn());
  EXPECT_NEAR(placedAt(), 50, 1e-6) << "in its own coordinates";
  onThePlacementPage([&] { m_surveyor.Click(kPlacementOn); });
  m_job.Reopen();
  EXPECT_TRUE(GetBasemapDatabase(m_job).Find(0)->IsOrientationOn()) << "the job keeps the switch";
}

TEST_F(BasemapScreens, NewUnitsForAPlacedDrawingAskFirstAndThenTakeThePlacementAway) {
  constexpr TextId kClearsThePlacement{6368};
  AddToJob("A.DXF");
  LoadJobBasemaps(m_job);
  CBasemapRecord& record = *GetBasemapDatabase(m_job).Find(0);
  CBasemap& basemap = *GetBasemapSet(m_job).Find(record.GetLoadedId());
  ASSERT_EQ(record.GetUnits(), DistanceUnit::Metres);
  record.SetOrientation(*ComputeBasemapPlacement({1000, 2000}, {1000, 2100}, {0, 0}, {100, 0}));
  basemap.SetTransformation(record.GetPlacement());

  for (const DialogResult answer : {DialogResult::Cancel, DialogResult::Ok}) {
    TapInTheList(kEdit, kEditDialog, [&] {
      m_surveyor.Choose(kTabs, "General");
      m_surveyor.ExpectMessage(kClearsThePlacement, answer);
      m_surveyor.Choose(kUnits, "US survey feet");
      EXPECT_EQ(m_surveyor.Text(kUnits), answer == DialogResult::Ok ? "US survey feet" : "Metres");
      m_surveyor.Ok();
    });
  }
  EXPECT_EQ(record.GetUnits(), DistanceUnit::UsSurveyFeet);
  EXPECT_FALSE(record.IsOrientationOn());
  EXPECT_FALSE(record.HasOrientationMatrix());
  geometry::CRect2D extents;
  ASSERT_TRUE(basemap.GetExtents(extents));
  EXPECT_DOUBLE_EQ(extents.maxX, 100 * 1200.0 / 3937) << "in US survey feet, no longer placed";
}

TEST(BasemapPlacement, TurnsAndMovesWithoutScaling) {
  // Job points due north, places on the base map due east.
  const std::optional<geometry::CAffine> placement =
      ComputeBasemapPlacement({1000, 2000}, {1000, 2100}, {10, 10}, {110, 10});
  ASSERT_TRUE(placement);
  const auto near = [](std::optional<geometry::CPoint2D> at, double x, double y) {
    return at && std::abs(at->x() - x) < 1e-9 && std::abs(at->y() - y) < 1e-9;
  };
  EXPECT_TRUE(near(placement->ReverseTransform({1000, 2000}), 10, 10));
  EXPECT_TRUE(near(placement->ReverseTransform({1000, 2100}), 110, 10));
  EXPECT_TRUE(near(placement->ForwardTransform({10, 10}), 1000, 2000));
  EXPECT_TRUE(near(placement->ForwardTransform({20, 10}), 1000, 2010));

  // Places 500 apart give the same placement as places 100 apart.
  const std::optional<geometry::CAffine> farther =
      ComputeBasemapPlacement({1000, 2000}, {1000, 2100}, {10, 10}, {510, 10});
  ASSERT_TRUE(farther);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(farther->GetForward().elements[i], placement->GetForward().elements[i], 1e-9);

  EXPECT_FALSE(ComputeBasemapPlacement({1000, 2000}, {1000, 2000.0005}, {10, 10}, {110, 10}));
  EXPECT_FALSE(ComputeBasemapPlacement({1000, 2000}, {1000, 2100}, {10, 10}, {10, 10}));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

constexpr DialogId kOrientPointsPage{21043};
constexpr DialogId kOrientPlacesPage{21044};
constexpr TextId kTapAPlace{6366};
constexpr TextId kPickTwo{6327};

// A drawing in its own coordinates: a line from (10, 10) to (110, 10).
const QByteArray kOwnDrawing =
    "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nA\n10\n10\n20\n10\n11\n110\n21\n10\n0\nENDSEC\n0\nEOF\n";

void TapAt(CMapCtrl& map, double east, double north) {
  QTest::mouseClick(&map, Qt::LeftButton, {}, map.GetView().WorldToDevice(east, north));
  test::Surveyor::Settle();
}

/// The map of the page shown. The maps declare no meta-object of their own, so Qt's look-up by type would hand over
/// every widget as one; each child is tested by the language's own cast instead.
template <class Map>
Map& WizardMap(test::Surveyor& surveyor) {
  Map* shown = nullptr;
  for (QWidget* child : surveyor.Front().Widget().findChildren<QWidget*>()) {
    auto* map = dynamic_cast<Map*>(child);
    if (map && map->isVisible() && typeid(*map) == typeid(Map)) shown = map;
  }
  if (!shown) throw std::logic_error("No map is shown");
  EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return shown->IsUpToDate(); }));
  return *shown;
}

TEST_F(BasemapScreens, TheWizardPlacesABaseMapByTwoPoints) {
  m_job.AddPoint("1", {1000, 2000, 0});
  m_job.AddPoint("2", {1000, 2100, 0});
  ASSERT_TRUE(platform::ReplaceFile(JobFolder() + "OWN.DXF", kOwnDrawing));
  ASSERT_NE(GetJobBasemaps(m_job).Add(std::make_unique<CBasemapRecord>(0, 0, "OWN.DXF", true, 0, false, 0, 0)),
            nullptr);
  LoadJobBasemaps(m_job);
  CBasemapRecord& record = *GetBasemapDatabase(m_job).Find(0);
  CBasemap& basemap = *GetBasemapSet(m_job).Find(record.GetLoadedId());

  TapInTheList(kOrient, kOrientPointsPage, [&] {
    auto& points = WizardMap<CPlanMapCtrl>(m_surveyor);
    points.ZoomToExtents({900, 1100, 2150, 1950});
    test::Surveyor::WaitUntil([&] { return points.IsUpToDate(); });
    TapAt(points, 1000, 2000);
    m_surveyor.ExpectMessage(kPickTwo);
    m_surveyor.Next();
    TapAt(points, 1000, 2100);
    m_surveyor.Picture("basemap_orient_points");
    m_surveyor.Next();
    ASSERT_TRUE(m_surveyor.IsOpen(kOrientPlacesPage));

    m_surveyor.ExpectMessage(kTapAPlace);
    m_surveyor.Next();
    TapAt(WizardMap<CChooseMapControl>(m_surveyor), 10, 10);
    m_surveyor.Next();
    TapAt(WizardMap<CChooseMapControl>(m_surveyor), 110, 10);
    m_surveyor.Picture("basemap_orient_second");
    m_surveyor.Next();
    WizardMap<CPreviewMapCtrl>(m_surveyor);
    m_surveyor.Picture("basemap_orient_accept");
    m_surveyor.Finish();
  });
  ASSERT_TRUE(record.IsOrientationOn());
  const geometry::CAffine placement = record.GetPlacement();
  const std::optional<geometry::CPoint2D> first = placement.ForwardTransform({10, 10});
  const std::optional<geometry::CPoint2D> along = placement.ForwardTransform({20, 10});
  ASSERT_TRUE(first && along);
  // Taps land within a pixel of what was meant; the placement is a turn of a quarter.
  EXPECT_NEAR(first->x(), 1000, 1);
  EXPECT_NEAR(first->y(), 2000, 1);
  EXPECT_NEAR(along->x() - first->x(), 0, 0.2);
  EXPECT_NEAR(along->y() - first->y(), 10, 0.2);
  geometry::CRect2D extents;
  ASSERT_TRUE(basemap.GetExtents(extents));
  EXPECT_NEAR(extents.maxY, 2100, 2);
  m_job.Reopen();
  EXPECT_TRUE(GetBasemapDatabase(m_job).Find(0)->IsOrientationOn()) << "the job keeps the placement";
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

constexpr ControlId kPageTabs{489};
constexpr ControlId kPageUnits{552};
constexpr TextId kOnlyDrawingsHaveUnits{6369};

const QByteArray kStreets = R"(<osm><node id="1" lat="0.001" lon="0.001"/><node id="2" lat="0.002" lon="0.002"/>
  <way id="3"><nd ref="1"/><nd ref="2"/><tag k="highway" v="path"/></way></osm>)";

class BasemapPages : public BasemapScreens {
 protected:
  /// The page titles of the edit dialog for a base map added to the list from the file, which is then cancelled.
  QStringList PagesOf(const QString& path, const std::function<void()>& more = {}) {
    QStringList pages;
    OpenTheList([&] {
      m_surveyor.Expect(kFileDialog, [&] {
        m_surveyor.Type(kFileName, QDir(JobFolder()).relativeFilePath(path));
        m_surveyor.Ok();
      });
      m_surveyor.ExpectMessage(kCopyIntoJobFolder, DialogResult::Yes);
      m_surveyor.Expect(kEditDialog, [&] {
        pages = m_surveyor.Entries(kPageTabs);
        if (more) more();
        m_surveyor.Cancel();
      });
      m_surveyor.Click(kAdd);
      EXPECT_TRUE(m_surveyor.Entries(kList).isEmpty());
      m_surveyor.Cancel();
    });
    EXPECT_EQ(GetBasemapSet(m_job).GetCount(), 0);  // cancelled while adding: unloaded
    EXPECT_TRUE(Names().isEmpty());
    return pages;
  }
};

TEST_F(BasemapPages, AreChosenByTheKindOfFile) {
  // A street map is placed through the job's coordinate system.
  m_job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
      static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(m_job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  EXPECT_EQ(PagesOf(test::WriteFile("Drawings/city.osm", kStreets),
                    [&] {
                      m_surveyor.Choose(kPageTabs, "General");
                      EXPECT_FALSE(m_surveyor.IsVisible(kPageUnits));
                    }),
            (QStringList{"Layers", "General", "Preview"}));

  const QString converter = QStandardPaths::findExecutable("ogr2ogr");
  if (converter.isEmpty()) return;
  const QString source = test::WriteFile("Drawings/plan.geojson",
                                         R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},)"
                                         R"("geometry":{"type":"LineString","coordinates":[[0,0],[10,0]]}}]})");
  const QString design = QFileInfo(source).absolutePath() + "/plan.dgn";
  QProcess process;
  process.start(converter, {design, source});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(PagesOf(design,
                    [&] {
                      m_surveyor.ExpectMessage(kOnlyDrawingsHaveUnits);
                      m_surveyor.Choose(kPageUnits, "US survey feet");
                      EXPECT_EQ(m_surveyor.Text(kPageUnits), "Metres");
                    }),
            (QStringList{"General", "Preview"}));

  QImage grey(8, 8, QImage::Format_Grayscale8);
  grey.fill(128);
  const QString png = test::WriteFile("Drawings/grey.png", {});
  ASSERT_TRUE(grey.save(png));
  const QString image = QFileInfo(png).absolutePath() + "/grey.tif";
  process.start(QStandardPaths::findExecutable("gdal_translate"), {"-q", "-a_ullr", "0", "8", "8", "0", png, image});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(PagesOf(image), QStringList{"Preview"});
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(BasemapProjection, ANewCoordinateSystemUnloadsTheStreetMapsItPlacedAndKeepsTheDrawings) {
  JobBuilder job;
  const QString folder = QFileInfo(job.GetJobFilePath()).absolutePath() + '/';
  ASSERT_TRUE(platform::ReplaceFile(folder + "site.dxf",
                                    "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\nTREES\n10\n1\n20\n2\n"
                                    "0\nENDSEC\n0\nEOF\n"));
  ASSERT_TRUE(platform::ReplaceFile(folder + "city.osm", R"(<osm><node id="1" lat="0.001" lon="0.001"/>
    <node id="2" lat="0.002" lon="0.002"/><way id="3"><nd ref="1"/><nd ref="2"/><tag k="highway" v="path"/></way></osm>)"));
  CBasemapSet& set = GetBasemapSet(job);
  set.SetGeodeticConverter([](const geometry::CPoint2D& at) { return std::optional<geometry::CPoint2D>(at); });
  std::map<QString, std::int32_t> loaded;
  for (const QString name : {"site.dxf", "city.osm"}) {
    BasemapStatus status;
    loaded[name] = set.LoadBasemap(folder + name, 1, status);
    ASSERT_NE(loaded[name], 0) << name.toStdString();
    CBasemapRecord* record = GetJobBasemaps(job).Add(
        std::make_unique<CBasemapRecord>(0, GetBasemapDatabase(job).GetCount(), name, true, 0, false, 0, 0));
    ASSERT_NE(record, nullptr);
    record->SetLoadedId(loaded[name]);
  }
  ASSERT_TRUE(set.Find(loaded["city.osm"])->IsGeodetic());

  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));

  EXPECT_EQ(set.Find(loaded["city.osm"]), nullptr);
  EXPECT_NE(set.Find(loaded["site.dxf"]), nullptr);
  std::map<QString, std::int32_t> after;
  for (const CBasemapRecord* record : GetBasemapDatabase(job).Records())
    after[record->GetFileName()] = record->GetLoadedId();
  EXPECT_EQ(after["city.osm"], 0) << "loaded again through the new coordinate system when next shown";
  EXPECT_EQ(after["site.dxf"], loaded["site.dxf"]);
  EXPECT_EQ(GetBasemapDatabase(job).GetCount(), 2) << "both stay in the job";
}

}  // namespace
}  // namespace corvane
