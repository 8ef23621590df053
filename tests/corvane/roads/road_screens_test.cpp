#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTest>

#include "corvane/document/exchange_xml_import.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_polylines.h"
#include "corvane/document/job_screens.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/number_format.h"
#include "corvane/format/unit_names.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/road_xml_files.h"
#include "corvane/roads/sample_roads.h"
#include "corvane/roads/ui/road_commands.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/dialog.h"
#include "platform/text/format.h"
#include "support/program/job_builder.h"
#include "support/program/preview_room.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kAlignmentPrompt{1998};
constexpr ControlId kAlignmentName{336};

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

constexpr ControlId kManageRoads{32922};
constexpr ControlId kPlan{4048};
constexpr ControlId kProfile{4049};
constexpr DialogId kManagerLayout{21406};
constexpr DialogId kViewerLayout{21412};
constexpr DialogId kElementsLayout{21418};
constexpr DialogId kTemplateLayout{21419};
constexpr DialogId kPreviewLayout{21420};
constexpr DialogId kFileChooser{15000};
constexpr ControlId kFileName{15003};
constexpr ControlId kRoads{539};
constexpr ControlId kImport{396};
constexpr ControlId kExport{406};
constexpr ControlId kView{399};
constexpr ControlId kDelete{349};
constexpr ControlId kTabs{489};
constexpr ControlId kRoadName{1436};
constexpr ControlId kFirstValue{4052};
constexpr ControlId kViewHorizontal{4045};
constexpr ControlId kViewVertical{4046};
constexpr ControlId kCommands{473};
constexpr ControlId kStoreAlignment{32767};
constexpr ControlId kTemplateRows{4057};
constexpr ControlId kLeftTemplate{329};
constexpr ControlId kRightArrow{332};
constexpr ControlId kEquations{4067};
constexpr ControlId kPoints{4068};
constexpr ControlId kStorePoints{4069};
constexpr ControlId kElements{4055};
constexpr ControlId kTemplateTitle{1402};
constexpr ControlId kCutSlope{4064};
constexpr ControlId kElementWidth{4059};
constexpr ControlId kElementCode{4063};
constexpr TextId kAskDelete{2002};
constexpr TextId kNameTaken{2755};
constexpr TextId kHasSuperelevation{7537};
constexpr TextId kAlignmentStored{7782};
constexpr TextId kPolylineNameTaken{7783};

/// A text that holds the part.
testing::Matcher<QString> HasSubstr(const QString& part) {
  return testing::Truly([part](const QString& text) { return text.contains(part); });
}

/// Lets the preview's map finish drawing, for its picture.
void WaitForMap(const test::Surveyor& surveyor) {
  if (const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{4035}))) {
    test::Surveyor::WaitUntil([map] { return map->IsUpToDate(); });
  }
}

struct ResultScreens : JobScreens {
  void ShowResults(TextId title, const QStringList& lines) override { shown.emplace_back(title, lines); }
  std::vector<std::pair<TextId, QStringList>> shown;
};

/// A road with a station equation and two additional points, besides the sample road's lane and shoulder.
CSurveyFileRecordLnxRoad RampRoad() {
  CSurveyFileRecordLnxRoad road = sample::StraightRoad("Ramp.lnx");
  road.m_stationEquations = {{.m_BackStation = 150, .m_AheadStation = 1000, .m_InternalStation = 150}};
  road.m_additionalPoints = {{.m_Station = 50, .m_Offset = -2.5, .m_Elevation = 99.5, .m_Code = "MH"},
                             {.m_Station = 500, .m_Offset = 1, .m_Elevation = 99, .m_Code = "OFF"}};
  return road;
}

class RoadScreens : public testing::Test {
 protected:
  RoadScreens() { job.SetScreens(&screens); }
  ~RoadScreens() override { job.SetScreens(nullptr); }

  /// A road XML file in the job's folder, written as the program exports one.
  QString WriteRoadFile(const QString& name, const CSurveyFileRecordLnxRoad& road) {
    const QString path = QFileInfo(job.GetJobFilePath()).dir().filePath(name);
    bool cancelled = false;
    EXPECT_TRUE(WriteRoadXmlFile(job, road, path, cancelled));
    return path;
  }

  /// Imports the road file of this name in the job's folder from the road manager, and leaves the manager.
  void ImportBesideTheJob(const QString& name) {
    RunManager([&] {
      ChooseFile(QFileInfo(job.GetJobFilePath()).dir().filePath(name));
      surveyor.Click(kImport);
      surveyor.Cancel();
    });
  }

  /// Exports the job's only road beside the job, deletes it and imports the file again, with the screens it shows.
  void ExportDeleteAndImportAgain(const QString& name) {
    RunManager([&] {
      surveyor.Expect(kFileChooser, [&] { surveyor.Ok(); });
      surveyor.Click(kExport);
      surveyor.ExpectMessage(kAskDelete, DialogResult::Yes);
      surveyor.Click(kDelete);
      surveyor.Cancel();
    });
    ASSERT_FALSE(GetJobRoads(job).FindNamed(name));
    screens.shown.clear();
    ImportBesideTheJob("Test_" + name + ".lnx");
  }

  /// A file in the job's folder, where road files that come with a job lie.
  void WriteBesideTheJob(const QString& name, const QByteArray& bytes) const {
    QFile file(QFileInfo(job.GetJobFilePath()).dir().filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  /// Beside the job, a legacy road 100 m long on a 2 % grade with a lane of 3.6 m at -2 % on each side, banked as
  /// the superelevation lines say; gives its path.
  QString WriteBankedRoad(const QString& name, const QStringList& superelevation) const {
    const QString plus(50, u'+');
    WriteBesideTheJob("LANES.TP5", "TH,1,2,4\r\nTS,3.6,-2,0,EOP\r\n");
    const QStringList lines{"HR" + plus, "HL,0.0000,100", "VR" + plus, "VG,100,2",
                            "XR" + plus, "RT,0,0,lanes",  "XL" + plus, "LT,0,0,Lanes"};
    WriteBesideTheJob(name, (lines + superelevation + QStringList{""}).join("\r\n").toLatin1());
    return QFileInfo(job.GetJobFilePath()).dir().filePath(name);
  }

  /// The file as another program, or a hand, would have written it.
  static void NameAnotherProduct(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    ASSERT_TRUE(text.contains(R"(product="Corvane")"));
    text.replace(R"(product="Corvane")", R"(product="Editor")");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }

  void Store(CSurveyFileRecordLnxRoad record) {
    ASSERT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(std::move(record)), true));
  }

  void ChooseFile(const QString& path) {
    surveyor.Expect(kFileChooser, [this, path] {
      surveyor.Type(kFileName, path);
      surveyor.Ok();
    });
  }

  /// Opens the road manager from its command under the script, which must close it.
  void RunManager(test::Surveyor::Script script) {
    CommandTable commands;
    RegisterRoadCommands(commands);
    surveyor.Expect(kManagerLayout, std::move(script));
    EXPECT_TRUE(commands.Run(kManageRoads));
  }

  /// Opens the viewer on the road as the surveyor does, from View in the road manager.
  void ViewRoad(const QString& name, const test::Surveyor::Script& script) {
    RunManager([&] {
      surveyor.Choose(kRoads, name);
      surveyor.Expect(kViewerLayout, script);
      surveyor.Click(kView);
      surveyor.Cancel();
    });
  }

  /// Taps the corner of one of the viewer's small maps, which opens it full size.
  void TapToExpand(ControlId map) {
    auto* widget = dynamic_cast<QWidget*>(surveyor.Find(map));
    ASSERT_TRUE(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() - 3, 3));
    test::Surveyor::Settle();
  }

  JobBuilder job;
  ResultScreens screens;
  test::Surveyor surveyor;
};

TEST_F(RoadScreens, ImportsARoadXmlFileListsItNewestFirstAndMakesTheChosenRoadCurrent) {
  Store(sample::StraightRoad("Main"));
  const QString path = WriteRoadFile("Ramp.lnx", RampRoad());
  // The progress of the read lets events run when it first looks for a cancel, and with the clock held not again:
  // what it shows then is what the read began with. This looks at every turn of the event loop until then.
  const test::HeldClock clock;
  struct Watch {
    QStringList seen;
    bool stopped = false;
  };
  const auto watch = std::make_shared<Watch>();
  std::function<void()> look = [watch, &look] {
    if (watch->stopped || !watch->seen.isEmpty()) return;
    const auto& open = CDialogCEShared::GetDialogStack();
    if (const auto* shown = open.empty() ? nullptr : dynamic_cast<const CCancelDialog*>(open.back())) {
      watch->seen << shown->GetWindowText() << shown->GetStatusText();
    } else {
      QMetaObject::invokeMethod(qApp, look, Qt::QueuedConnection);
    }
  };
  RunManager([&] {
    ChooseFile(path);
    clock.Advance(std::chrono::seconds(1));
    QMetaObject::invokeMethod(qApp, look, Qt::QueuedConnection);
    surveyor.Click(kImport);
    watch->stopped = true;
    EXPECT_EQ(watch->seen, QStringList({"Reading the road", "Importing Ramp.lnx"}));
    EXPECT_EQ(surveyor.Entries(kRoads), QStringList({"Ramp", "Main"}));
    EXPECT_TRUE(surveyor.IsEnabled(kView));
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("road_manager_%1").arg(size.width()));
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    }
    // The same file again brings a road of a name the job has.
    ChooseFile(path);
    surveyor.ExpectMessage(kNameTaken);
    surveyor.Click(kImport);
    surveyor.Cancel();
  });
  ASSERT_EQ(GetJobRoads(job).Roads().size(), 2u);
  const CRoadRecord* ramp = GetJobRoads(job).FindNamed("Ramp");
  ASSERT_TRUE(ramp);
  EXPECT_EQ(GetJobRoads(job).CurrentRoad(), ramp);
  EXPECT_EQ(ramp->GetLnxRecord()->m_additionalPoints.size(), 2u);
  EXPECT_THAT(job.Notes(), Contains(HasSubstr("Ramp.lnx")));

  job.Reopen();
  EXPECT_TRUE(GetJobRoads(job).FindNamed("Ramp"));
}

// A road file in the 8-bit encoding that its declaration names is imported with its own letters.
TEST_F(RoadScreens, ImportsARoadXmlFileInTheEncodingItsDeclarationNames) {
  const QString name = QStringLiteral("Route de la For\u00EAt \u2013 \u0153uvre");
  const QString path = WriteRoadFile("Foret.lnx", sample::StraightRoad(name));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(file.readAll());
  file.close();
  ASSERT_TRUE(text.contains(R"(encoding="UTF-8")"));
  text.replace(R"(encoding="UTF-8")", R"(encoding="windows-1252")");
  WriteBesideTheJob("Foret.lnx", QStringEncoder("windows-1252").encode(text));
  RunManager([&] {
    ChooseFile(path);
    surveyor.Click(kImport);
    EXPECT_EQ(surveyor.Entries(kRoads), QStringList({name}));
    surveyor.Cancel();
  });
  job.Reopen();
  EXPECT_TRUE(GetJobRoads(job).FindNamed(name));
}

// A road file named with an extension of neither road format, as a road XML file saved as "Ramp.rxl", is read as a
// legacy road file, which it is not: the surveyor is told so, where the import ended without a word.
TEST_F(RoadScreens, ARoadFileOfAnotherExtensionIsToldToBeNoRoadFile) {
  constexpr TextId kBadRoadFile{5642};
  const QString path = WriteRoadFile("Ramp.rxl", RampRoad());
  RunManager([&] {
    ChooseFile(path);
    surveyor.Click(kImport);
    EXPECT_THAT(surveyor.Entries(kRoads), testing::IsEmpty());
    surveyor.Cancel();
  });
  ASSERT_EQ(screens.shown.size(), 1u);
  EXPECT_EQ(screens.shown[0].second, QStringList{LoadResourceString(kBadRoadFile)});
}

// A file this program wrote holds metres, as exported from a job in feet: it is taken so without a question, where the
// question let the surveyor of a job in feet take a road exported from it as one in feet, a third of its size.
TEST_F(RoadScreens, InAJobInFeetTheSurveyorSaysInWhichUnitARoadFileIs) {
  constexpr TextId kAskFileUnit{7605};
  constexpr double kMetresPerUsFoot = 1200.0 / 3937.0;
  const QString inFeet = WriteRoadFile("Feet.lnx", sample::StraightRoad("Feet"));
  const QString inMetres = WriteRoadFile("Metres.lnx", sample::StraightRoad("Metres"));
  const QString exported = WriteRoadFile("Exported.lnx", sample::StraightRoad("Exported"));
  NameAnotherProduct(inFeet);
  NameAnotherProduct(inMetres);
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  RunManager([&] {
    ChooseFile(inFeet);
    surveyor.ExpectMessage(kAskFileUnit, DialogResult::Yes);
    surveyor.Click(kImport);
    ChooseFile(inMetres);
    surveyor.ExpectMessage(kAskFileUnit, DialogResult::No);
    surveyor.Click(kImport);
    ChooseFile(exported);
    surveyor.Click(kImport);
    surveyor.Cancel();
  });
  EXPECT_NEAR(GetJobRoads(job).FindNamed("Exported")->GetLnxRecord()->m_HAL_StartPoint.north, 5000, 1e-6);
  const CSurveyFileRecordLnxRoad* feet = GetJobRoads(job).FindNamed("Feet")->GetLnxRecord();
  const CSurveyFileRecordLnxRoad* metres = GetJobRoads(job).FindNamed("Metres")->GetLnxRecord();
  // The sample road starts at 5000 N, 1000 E and 100 high, with a 3.5 wide lane falling 2 % and stations every 25.
  EXPECT_NEAR(feet->m_HAL_StartPoint.north, 5000 * kMetresPerUsFoot, 1e-6);
  EXPECT_NEAR(feet->m_HAL_StartPoint.east, 1000 * kMetresPerUsFoot, 1e-6);
  EXPECT_NEAR(feet->m_verticalElements.front().m_IntersectionPoint.elevation, 100 * kMetresPerUsFoot, 1e-6);
  EXPECT_NEAR(feet->m_StationInterval, 25 * kMetresPerUsFoot, 1e-9);
  EXPECT_NEAR(feet->m_templates.front().m_segments.front().m_HorizontalDistance, 3.5 * kMetresPerUsFoot, 1e-9);
  EXPECT_DOUBLE_EQ(feet->m_templates.front().m_segments.front().m_SourceA, -0.02) << "a grade has no unit";
  EXPECT_NEAR(metres->m_HAL_StartPoint.north, 5000, 1e-6);
  EXPECT_NEAR(metres->m_StationInterval, 25, 1e-9);
}

// A parabola needs its ends and its K factor: one given by no more than its intersection, length and grades is
// refused and the surveyor told where; given them, it is read whether or not it names its high point.
TEST_F(RoadScreens, AParabolaIsReadWithItsEndsAndKFactorAndRefusedWithoutThem) {
  constexpr TextId kAskFileUnit{7605};
  constexpr double kMetresPerUsFoot = 1200.0 / 3937.0;
  // Stations 10+00 to 16+00 in feet: 2 % up to the intersection at 13+00 and 5204, then 1 % down, through a
  // parabola 200 long from 12+00 and 5202 to 14+00 and 5203, K = 200 / 3.
  const QString path = QFileInfo(job.GetJobFilePath()).dir().filePath("Main.lnx");
  const auto writeRoad = [&path](const QByteArray& parabolaEnds, const QByteArray& kFactor) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        QByteArray(
            R"(<?xml version="1.0"?><MorwickRoad><Name>Main</Name><StationInterval>50</StationInterval><Type>Road</Type>)"
            R"(<HorizontalAlignment><StartStation>1000</StartStation><EndStation>1600</EndStation><StartPoint>)"
            R"(<KeyinMethod>UserDefinedCoordinates</KeyinMethod><StartStation>1000</StartStation><StartCoordinate>)"
            R"(<North>1300050</North><East>3100050</East></StartCoordinate></StartPoint><Straight><KeyinMethod>)"
            R"(AzimuthAndLength</KeyinMethod><StartStation>1000</StartStation><StartAzimuth>90</StartAzimuth>)"
            R"(<StartCoordinate><North>1300050</North><East>3100050</East></StartCoordinate><Length>600</Length>)"
            R"(<EndStation>1600</EndStation><EndAzimuth>90</EndAzimuth><EndCoordinate><North>1300050</North>)"
            R"(<East>3100650</East></EndCoordinate></Straight></HorizontalAlignment><VerticalAlignment>)"
            R"(<StartStation>1000</StartStation><EndStation>1600</EndStation><VerticalPoint><KeyinMethod>VPI)"
            R"(</KeyinMethod><IntersectionPoint><Station>1000</Station><Elevation>5198</Elevation></IntersectionPoint>)"
            R"(<GradeIn/><GradeOut>2</GradeOut></VerticalPoint><VerticalParabola><KeyinMethod>VPI</KeyinMethod>)"
            R"(<IntersectionPoint><Station>1300</Station><Elevation>5204</Elevation></IntersectionPoint>)"
            R"(<Length>200</Length>)") +
        parabolaEnds + "<GradeIn>2</GradeIn><GradeOut>-1</GradeOut>" + kFactor +
        R"(</VerticalParabola><VerticalPoint><KeyinMethod>VPI</KeyinMethod><IntersectionPoint><Station>1600)"
        R"(</Station><Elevation>5201</Elevation></IntersectionPoint><GradeIn>-1</GradeIn><GradeOut/></VerticalPoint>)"
        R"(</VerticalAlignment></MorwickRoad>)");
  };
  const auto import = [&] {
    RunManager([&] {
      ChooseFile(path);
      surveyor.ExpectMessage(kAskFileUnit, DialogResult::Yes);
      surveyor.Click(kImport);
      surveyor.Cancel();
    });
  };
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});

  writeRoad({}, {});
  RunManager([&] {
    ChooseFile(path);
    surveyor.Click(kImport);
    surveyor.Cancel();
  });
  EXPECT_FALSE(GetJobRoads(job).FindNamed("Main"));
  ASSERT_EQ(screens.shown.size(), 1U);
  EXPECT_TRUE(screens.shown.front().second.contains("Error getting element: StartPoint"))
      << screens.shown.front().second.join('\n').toStdString();

  writeRoad(
      "<StartPoint><Station>1200</Station><Elevation>5202</Elevation></StartPoint>"
      "<EndPoint><Station>1400</Station><Elevation>5203</Elevation></EndPoint>",
      "<KFactor>66.666666666667</KFactor>");
  import();
  EXPECT_EQ(screens.shown.size(), 1U) << "a road that is read shows no problems";
  const CRoadRecord* road = GetJobRoads(job).FindNamed("Main");
  ASSERT_TRUE(road);
  const auto elevationAt = [&](double feet) {
    const std::optional<ProfilePoint> profile = road->GetAlignment().ElevationAtStation(feet * kMetresPerUsFoot);
    return profile ? profile->elevation / kMetresPerUsFoot : kUnset;
  };
  // From the start of the curve at 12+00 and 5202: 5202 + 0.02 x 50 - 0.03 / (2 x 200) x 50^2 = 5202.8125 at
  // 12+50; level at 13+33.33, 5203.333; 5203 at its end at 14+00, and the grades either side.
  EXPECT_NEAR(elevationAt(1100), 5200, 1e-6);
  EXPECT_NEAR(elevationAt(1250), 5202.8125, 1e-6);
  EXPECT_NEAR(elevationAt(1000 + 1000.0 / 3 + 0.001), 5203.0 + 1.0 / 3, 1e-6);
  EXPECT_NEAR(elevationAt(1400), 5203, 1e-6);
  EXPECT_NEAR(elevationAt(1500), 5202, 1e-6);
}

// A design program gives a tangent's grade rounded: to two decimals of a per cent over a tangent of 30 km, or to
// one over 3 km, the grade leads a metre and more from the elevation at the tangent's end, where the design is the
// elevations'. The road is imported and comes back with the job.
TEST_F(RoadScreens, ARoadXmlFileWhoseGradesAreRoundedOverALongTangentIsImportedAndKept) {
  const struct {
    double length;
    double rise;
    const char* grade;
  } cases[] = {{30000, 370.35, "1.23"}, {3000, 25.2, "0.8"}};
  for (const auto& [length, rise, grade] : cases) {
    SCOPED_TRACE(grade);
    const QString end = QString::number(length, 'f', 0);
    const QString top = QString::number(100 + rise, 'f', 3);
    WriteBesideTheJob(
        "Long.lnx",
        QString(R"(<?xml version="1.0"?><MorwickRoad><Name>Long</Name><StationInterval>50</StationInterval>)"
                R"(<Type>Road</Type><HorizontalAlignment><StartStation>0</StartStation><EndStation>%1</EndStation>)"
                R"(<StartPoint><KeyinMethod>UserDefinedCoordinates</KeyinMethod><StartStation>0</StartStation>)"
                R"(<StartCoordinate><North>5000</North><East>1000</East></StartCoordinate></StartPoint><Straight>)"
                R"(<KeyinMethod>AzimuthAndLength</KeyinMethod><StartStation>0</StartStation><StartAzimuth>90)"
                R"(</StartAzimuth><StartCoordinate><North>5000</North><East>1000</East></StartCoordinate>)"
                R"(<Length>%1</Length><EndStation>%1</EndStation><EndAzimuth>90</EndAzimuth><EndCoordinate>)"
                R"(<North>5000</North><East>%4</East></EndCoordinate></Straight></HorizontalAlignment>)"
                R"(<VerticalAlignment><StartStation>0</StartStation><EndStation>%1</EndStation><VerticalPoint>)"
                R"(<KeyinMethod>VPI</KeyinMethod><IntersectionPoint><Station>0</Station><Elevation>100</Elevation>)"
                R"(</IntersectionPoint><GradeIn/><GradeOut>%3</GradeOut></VerticalPoint><VerticalPoint><KeyinMethod>)"
                R"(VPI</KeyinMethod><IntersectionPoint><Station>%1</Station><Elevation>%2</Elevation>)"
                R"(</IntersectionPoint><GradeIn>%3</GradeIn><GradeOut/></VerticalPoint></VerticalAlignment>)"
                R"(</MorwickRoad>)")
            .arg(end, top, QString(grade), QString::number(1000 + length, 'f', 0))
            .toUtf8());
    ImportBesideTheJob("Long.lnx");
    EXPECT_THAT(screens.shown, testing::IsEmpty());
    job.Reopen();
    CRoadRecord* road = GetJobRoads(job).FindNamed("Long");
    ASSERT_TRUE(road);
    const std::optional<ProfilePoint> middle = road->GetAlignment().ElevationAtStation(length / 2);
    ASSERT_TRUE(middle);
    EXPECT_NEAR(middle->elevation, 100 + rise / 2, 1e-6);
    ASSERT_TRUE(GetJobRoads(job).Delete(road));
  }
}

// A summit of radius 2000 m between +3 % and -2 % with its intersection at 200 and 106, as a design program writes
// it to four decimals: tangents of 49.9988 m, the centre at 209.9968 and -1894.5999. On the circle the elevation at
// 160 is -1894.5999 + sqrt(2000^2 - 49.9968^2) = 104.7751, at 180 105.1751, at 210 105.4001, at 230 105.3001. A
// file that leaves the centre empty, as some writers do, or puts it on the wrong side, gives the same curve from its
// ends and its radius.
TEST_F(RoadScreens, ACircularVerticalCurveGivesTheCirclesElevationsBetweenItsEnds) {
  const auto roadFile = [](const QString& centre) {
    return QString(
               R"(<?xml version="1.0"?><MorwickRoad><Name>Crest</Name><StationInterval>20</StationInterval>)"
               R"(<Type>Road</Type><HorizontalAlignment><StartStation>0</StartStation><EndStation>400</EndStation>)"
               R"(<StartPoint><KeyinMethod>UserDefinedCoordinates</KeyinMethod><StartStation>0</StartStation>)"
               R"(<StartCoordinate><North>5000</North><East>1000</East></StartCoordinate></StartPoint><Straight>)"
               R"(<KeyinMethod>AzimuthAndLength</KeyinMethod><StartStation>0</StartStation><StartAzimuth>90)"
               R"(</StartAzimuth><StartCoordinate><North>5000</North><East>1000</East></StartCoordinate>)"
               R"(<Length>400</Length><EndStation>400</EndStation><EndAzimuth>90</EndAzimuth><EndCoordinate>)"
               R"(<North>5000</North><East>1400</East></EndCoordinate></Straight></HorizontalAlignment>)"
               R"(<VerticalAlignment><StartStation>0</StartStation><EndStation>400</EndStation><VerticalPoint>)"
               R"(<KeyinMethod>VPI</KeyinMethod><IntersectionPoint><Station>0</Station><Elevation>100</Elevation>)"
               R"(</IntersectionPoint><GradeIn/><GradeOut>3</GradeOut></VerticalPoint><VerticalArc><KeyinMethod>VPI)"
               R"(</KeyinMethod><IntersectionPoint><Station>200</Station><Elevation>106</Elevation>)"
               R"(</IntersectionPoint><Radius>2000</Radius><Length>99.9767</Length><StartPoint><Station>150.0237)"
               R"(</Station><Elevation>104.5007</Elevation></StartPoint><EndPoint><Station>249.9888</Station>)"
               R"(<Elevation>105.0002</Elevation></EndPoint><CentrePoint>%1</CentrePoint><SagSummitPoint>)"
               R"(<Station>209.9968</Station><Elevation>105.4001</Elevation></SagSummitPoint><GradeIn>3</GradeIn>)"
               R"(<GradeOut>-2</GradeOut><KFactor>19.993</KFactor></VerticalArc><VerticalPoint><KeyinMethod>VPI)"
               R"(</KeyinMethod><IntersectionPoint><Station>400</Station><Elevation>102</Elevation>)"
               R"(</IntersectionPoint><GradeIn>-2</GradeIn><GradeOut/></VerticalPoint></VerticalAlignment>)"
               R"(</MorwickRoad>)")
        .arg(centre)
        .toUtf8();
  };
  const struct {
    const char* kind;
    QString centre;
  } files[] = {{"centre given", "<Station>209.9968</Station><Elevation>-1894.5999</Elevation>"},
               {"centre empty", "<Station></Station><Elevation></Elevation>"},
               {"centre above the summit", "<Station>209.9968</Station><Elevation>2105.4001</Elevation>"}};
  for (const auto& [kind, centre] : files) {
    SCOPED_TRACE(kind);
    WriteBesideTheJob("Crest.lnx", roadFile(centre));
    ImportBesideTheJob("Crest.lnx");
    EXPECT_THAT(screens.shown, testing::IsEmpty());
    screens.shown.clear();
    job.Reopen();
    CRoadRecord* road = GetJobRoads(job).FindNamed("Crest");
    ASSERT_TRUE(road);
    const auto elevationAt = [road](double station) {
      const std::optional<ProfilePoint> point = road->GetAlignment().ElevationAtStation(station);
      return point ? point->elevation : kUnset;
    };
    for (const auto& [station, elevation] : {std::pair{100.0, 103.0},
                                             {160.0, 104.7751},
                                             {180.0, 105.1751},
                                             {210.0, 105.4001},
                                             {230.0, 105.3001},
                                             {300.0, 104.0}}) {
      EXPECT_NEAR(elevationAt(station), elevation, 0.0005) << station;
    }
    ASSERT_TRUE(GetJobRoads(job).Delete(road));
  }
}

// A design program gives each element's start to the tenth of a millimetre: the second straight begins half a
// millimetre behind where the first one ends, so that, run on from the first, it comes out half a millimetre short
// and the alignment ends at 199.9995. The road ends at 200, as the file says, and is staked there: 3.5 m right of
// the end is (1199.9995, 4996.5) at 102 - 0.07.
TEST_F(RoadScreens, TheEndStationOfARoadWhoseElementsComeOutAHairShortHasItsDesign) {
  const auto straight = [](double start, double east) {
    return QString(R"(<Straight><KeyinMethod>AzimuthAndLength</KeyinMethod><StartStation>%1</StartStation>)"
                   R"(<StartAzimuth>90</StartAzimuth><StartCoordinate><North>5000</North><East>%2</East>)"
                   R"(</StartCoordinate><Length>100</Length><EndStation>%3</EndStation><EndAzimuth>90</EndAzimuth>)"
                   R"(<EndCoordinate><North>5000</North><East>%4</East></EndCoordinate></Straight>)")
        .arg(start)
        .arg(east, 0, 'f', 4)
        .arg(start + 100)
        .arg(east + 100, 0, 'f', 4);
  };
  const QString contents =
      R"(<?xml version="1.0"?><MorwickRoad><Name>Short</Name><StationInterval>20</StationInterval>)"
      R"(<Type>Road</Type><HorizontalAlignment><StartStation>0</StartStation><EndStation>200</EndStation>)"
      R"(<StartPoint><KeyinMethod>UserDefinedCoordinates</KeyinMethod><StartStation>0</StartStation>)"
      R"(<StartCoordinate><North>5000</North><East>1000</East></StartCoordinate></StartPoint>)" +
      straight(0, 1000) + straight(100, 1099.9995) +
      R"(</HorizontalAlignment><VerticalAlignment><StartStation>0</StartStation><EndStation>200</EndStation>)"
      R"(<VerticalPoint><KeyinMethod>VPI</KeyinMethod><IntersectionPoint><Station>0</Station>)"
      R"(<Elevation>100</Elevation></IntersectionPoint><GradeIn/><GradeOut>1</GradeOut></VerticalPoint>)"
      R"(<VerticalPoint><KeyinMethod>VPI</KeyinMethod><IntersectionPoint><Station>200</Station>)"
      R"(<Elevation>102</Elevation></IntersectionPoint><GradeIn>1</GradeIn><GradeOut/></VerticalPoint>)"
      R"(</VerticalAlignment><TemplatePositioning crosssectionInterpolationMethod="CrossSlope"><ApplyTemplates>)"
      R"(<Station>0</Station><LeftSide><Type>UserDefined</Type><Name>Lane</Name></LeftSide><RightSide>)"
      R"(<Type>UserDefined</Type><Name>Lane</Name></RightSide></ApplyTemplates></TemplatePositioning>)"
      R"(<TemplateRecord><Name>Lane</Name><DistanceAndGrade><Code>EP</Code><ApplySuperelevation>true)"
      R"(</ApplySuperelevation><ApplyWidening>true</ApplyWidening><HorizontalDistance>3.5</HorizontalDistance>)"
      R"(<Grade>-2</Grade></DistanceAndGrade></TemplateRecord></MorwickRoad>)";
  WriteBesideTheJob("Short.lnx", contents.toUtf8());
  ImportBesideTheJob("Short.lnx");
  EXPECT_THAT(screens.shown, testing::IsEmpty());
  job.Reopen();
  CRoadRecord* road = GetJobRoads(job).FindNamed("Short");
  ASSERT_TRUE(road);
  ASSERT_FALSE(road->KeyStations().empty());
  EXPECT_DOUBLE_EQ(road->KeyStations().back().station, 200);
  for (const auto& [station, offset, east, north, elevation] : {std::tuple{200.0, 3.5, 1199.9995, 4996.5, 101.93},
                                                                {200.0, 0.0, 1199.9995, 5000.0, 102.0},
                                                                {200.0005, -3.5, 1199.9995, 5003.5, 101.93},
                                                                {150.0, 3.5, 1150.0, 4996.5, 101.43}}) {
    const std::optional<StationPoint> design = road->GetLocationOnCrossSection(station, offset);
    ASSERT_TRUE(design) << station << " " << offset;
    EXPECT_NEAR(design->location.x, east, 0.0006) << station;
    EXPECT_NEAR(design->location.y, north, 0.0006) << station;
    EXPECT_NEAR(design->location.z, elevation, 0.0006) << station;
  }
  EXPECT_FALSE(road->GetLocationOnCrossSection(200.01, 0)) << "past the road's end";
}

TEST_F(RoadScreens, SideSlopesFlatterThanARoadHasAreReadAsTheSurveyorSays) {
  constexpr TextId kAskFileUnit{7605};
  constexpr TextId kAskSideSlopeForm{7611};
  // The format's side slopes are grades in per cent. A file written by hand with 2 and -3 means 2:1 and 3:1 or
  // 50:1 and 33.3:1; read as ratios they are the grades 100 / 2 = 50 % and 100 / 3 = 33.333 %. A file this program
  // wrote holds the grades it had, however flat.
  struct Case {
    const char* name;
    bool byHand;
    double cut;
    double fill;
    std::optional<DialogResult> answer;
    double cutGrade;
    double fillGrade;
  };
  const std::vector<Case> cases{
      {"Ratios", true, 2, 3, DialogResult::No, 50, -100.0 / 3},
      {"Grades", true, 2, 3, DialogResult::Yes, 2, -3},
      {"Steep", true, 50, 25, std::nullopt, 50, -25},
      {"OneFlat", true, 0, 4, DialogResult::No, 0, -25},
      {"Written", false, 5, 8, std::nullopt, 5, -8},
  };
  for (const Case& each : cases) {
    CSurveyFileRecordLnxRoad road = sample::StraightRoad(each.name);
    road.m_templates.front().m_SideSlopeCutGrade = each.cut;
    road.m_templates.front().m_SideSlopeFillGrade = each.fill;
    road.m_templates.front().m_SideSlopeCutDitchWidth = 0;
    const QString path = WriteRoadFile(QString("%1.lnx").arg(each.name), road);
    if (each.byHand) NameAnotherProduct(path);
  }
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  RunManager([&] {
    for (const Case& each : cases) {
      ChooseFile(QFileInfo(job.GetJobFilePath()).dir().filePath(QString("%1.lnx").arg(each.name)));
      if (each.byHand) surveyor.ExpectMessage(kAskFileUnit, DialogResult::No);
      if (each.answer) surveyor.ExpectMessage(kAskSideSlopeForm, *each.answer);
      surveyor.Click(kImport);
    }
    surveyor.Cancel();
  });
  EXPECT_THAT(surveyor.Messages(), Contains(HasSubstr("2.000% (50.000:1), 3.000% (33.333:1)")));
  job.Reopen();
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const CRoadRecord* road = GetJobRoads(job).FindNamed(each.name);
    ASSERT_TRUE(road);
    for (const RoadSide side : {RoadSide::Left, RoadSide::Right}) {
      const CRoadTemplate& lane = *road->Side(side).templates.front();
      EXPECT_NEAR(lane.GetCutSlope(), each.cutGrade, 1e-9);
      EXPECT_NEAR(lane.GetFillSlope(), each.fillGrade, 1e-9);
    }
  }
}

TEST_F(RoadScreens, ImportsALegacyRoadFileWithItsTemplatesAsARoadOfTheJob) {
  const QDir folder = QFileInfo(job.GetJobFilePath()).dir();
  const auto write = [&](const QString& name, const QByteArray& bytes) { WriteBesideTheJob(name, bytes); };
  const QString plus(50, u'+');
  write("LANES.TP5", "TH,2,2,4\r\nTS,3.6,-2,0,EOP\r\nTS,0.15,0.15,1,KERB\r\n");
  write("Bypass.RD5", QStringList{"HR" + plus, "HL,0.0000,100", "HC,-1,200,100,R", "HL,-1,50", "VR" + plus, "VG,100,2",
                                  "VC,200,2,-2", "XR" + plus, "RT,0,0,lanes", "XL" + plus, "LT,0,0,Lanes", ""}
                          .join("\r\n")
                          .toLatin1());
  RunManager([&] {
    ChooseFile(folder.filePath("Bypass.RD5"));
    // The road is named, and begins, as the surveyor says before it is stored.
    surveyor.Expect(kAlignmentPrompt, [&] {
      EXPECT_EQ(surveyor.Text(kAlignmentName), "Bypass");
      surveyor.Type(kAlignmentName, "Bypass East");
      surveyor.Picture("alignment_pob_prompt");
      surveyor.Ok();
    });
    surveyor.Click(kImport);
    EXPECT_EQ(surveyor.Entries(kRoads), QStringList({"Bypass East"}));
    surveyor.Cancel();
  });
  const CRoadRecord* road = GetJobRoads(job).FindNamed("Bypass East");
  ASSERT_TRUE(road);
  ASSERT_TRUE(road->GetLnxRecord());
  EXPECT_FALSE(road->GetLnxRecord()->m_templates.empty());
  EXPECT_EQ(road->GetAlignment().GetHorizontalSegmentCount(), 3);
  EXPECT_TRUE(screens.shown.empty());
}

// A road file and its template saved by an editor in UTF-8, with its mark, are read with their letters, where the
// mark made the first header no header and the road was refused as damaged.
TEST_F(RoadScreens, ALegacyRoadSavedInUtf8IsImportedWithItsLetters) {
  const QString plus(50, u'+');
  const QString lane = QStringLiteral("Voie_\u00C9");
  WriteBesideTheJob(lane + ".TP5", "\xEF\xBB\xBFTH,1,2,4\r\nTS,3.6,-2,0,BORD\r\n");
  WriteBesideTheJob("Rocade.RD5",
                    "\xEF\xBB\xBF" + QStringList{"HR" + plus, "HL,0.0000,100", "VR" + plus, "VG,100,2", "XR" + plus,
                                                 "RT,0,0," + lane, "XL" + plus, "LT,0,0," + lane, ""}
                                         .join("\r\n")
                                         .toUtf8());
  RunManager([&] {
    ChooseFile(QFileInfo(job.GetJobFilePath()).dir().filePath("Rocade.RD5"));
    surveyor.Expect(kAlignmentPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kImport);
    surveyor.Cancel();
  });
  EXPECT_TRUE(screens.shown.empty());
  CRoadRecord* road = GetJobRoads(job).FindNamed("Rocade");
  ASSERT_TRUE(road);
  ASSERT_EQ(road->Side(RoadSide::Right).templates.size(), 1u);
  EXPECT_EQ(road->Side(RoadSide::Right).templates.front()->GetName(), lane);
  const std::optional<StationPoint> centre = road->GetLocationOnCrossSection(50, 0);
  const std::optional<StationPoint> edge = road->GetLocationOnCrossSection(50, 3.6);
  ASSERT_TRUE(centre && edge);
  EXPECT_NEAR(edge->location.z - centre->location.z, -0.072, 1e-9) << "the lane at -2 %";
}

// A legacy road's superelevation becomes road-XML templates sampled along it, so that the imported road, and the job
// opened again, bank the lane as the file says: from -2 % to -6 % between 20 and 40, rounded over 4 m at each end.
TEST_F(RoadScreens, ALegacyRoadsSuperelevationBanksTheImportedRoadAsTheFileSays) {
  const QString path = WriteBankedRoad("Banked.RD5", {"SL" + QString(50, u'+'), "LS,0,20,0,40,-2,-6,0,0,4,4"});
  RunManager([&] {
    ChooseFile(path);
    surveyor.Expect(kAlignmentPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kImport);
    EXPECT_EQ(surveyor.Entries(kRoads), QStringList({"Banked"}));
    surveyor.Cancel();
  });
  ASSERT_TRUE(screens.shown.empty());
  // The lane's cross slope by hand: held before and after, and changing 0.002 a metre between the roundings. A
  // rounding starts 2 m before the change does, and d m into it the slope has turned by 0.002 × d² ÷ (2 × 4 m): at
  // 19.5 by 0.0005625, at 20 by 0.001.
  struct Case {
    double station;
    double slope;
  };
  const Case cases[] = {{10, -0.02},        {19.5, -0.0205625}, {20, -0.021}, {30, -0.04},
                        {38.5, -0.0569375}, {40, -0.059},       {50, -0.06}};
  const auto expectBanked = [&] {
    CRoadRecord* road = GetJobRoads(job).FindNamed("Banked");
    ASSERT_TRUE(road);
    const std::optional<StationPoint> start = road->GetLocationOnCrossSection(10, 0.0);
    ASSERT_TRUE(start);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.station);
      const std::optional<StationPoint> centre = road->GetLocationOnCrossSection(c.station, 0.0);
      const std::optional<StationPoint> left = road->GetLocationOnCrossSection(c.station, -2.0);
      const std::optional<StationPoint> right = road->GetLocationOnCrossSection(c.station, 2.0);
      ASSERT_TRUE(centre && left && right);
      EXPECT_NEAR(centre->location.z - start->location.z, 0.02 * (c.station - 10), 1e-6) << "the 2 % grade";
      EXPECT_NEAR(left->location.z - centre->location.z, 2 * c.slope, 1e-5);
      EXPECT_NEAR(right->location.z - centre->location.z, 2 * -0.02, 1e-6) << "the right lane keeps its slope";
    }
  };
  expectBanked();
  job.Reopen();
  expectBanked();
}

// Both sides banked about their outer edges over the same stretch would each move the centreline: the road is not
// imported, and the surveyor is shown the two ranges, rounded over 4 m: 18 to 42 on either side.
TEST_F(RoadScreens, ALegacyRoadBankedAboutBothEdgesAtOnceIsRefusedWithTheClash) {
  const QString plus(50, u'+');
  const QString path = WriteBankedRoad(
      "Twisted.RD5", {"SL" + plus, "LS,0,20,0,40,-2,-6,0,1,4,4", "SR" + plus, "RS,0,20,0,40,-2,-2,0,1,4,4"});
  RunManager([&] {
    ChooseFile(path);
    surveyor.Click(kImport);
    EXPECT_THAT(surveyor.Entries(kRoads), testing::IsEmpty());
    surveyor.Cancel();
  });
  ASSERT_EQ(screens.shown.size(), 1u);
  const QStringList& lines = screens.shown.front().second;
  const qsizetype clash = lines.indexOf(framework::LoadResourceString(TextId{5693}));
  ASSERT_GE(clash, 0) << lines.join('\n').toStdString();
  const QString range = framework::FormatResourceStringValue(TextId{5668}, FormatStation(18), FormatStation(42));
  EXPECT_EQ(lines.mid(clash + 1, 2), QStringList({range, range}));
}

// The road's templates begin at its start station in the file; a start station typed when the road is named moves
// the alignment away from them, which the surveyor is told of, and nothing is imported.
TEST_F(RoadScreens, ALegacyRoadMovedAwayFromItsTemplatesWhenNamedIsRefusedWithTheReason) {
  const QDir folder = QFileInfo(job.GetJobFilePath()).dir();
  const auto write = [&](const QString& name, const QByteArray& bytes) { WriteBesideTheJob(name, bytes); };
  const QString plus(50, u'+');
  write("LANES.TP5", "TH,1,2,4\r\nTS,3.6,-2,0,EOP\r\n");
  write("Moved.RD5", QStringList{"HR" + plus, "HL,0.0000,100", "VR" + plus, "VG,100,2", "XR" + plus, "RT,0,0,lanes",
                                 "XL" + plus, "LT,0,0,Lanes", ""}
                         .join("\r\n")
                         .toLatin1());
  RunManager([&] {
    ChooseFile(folder.filePath("Moved.RD5"));
    surveyor.Expect(kAlignmentPrompt, [&] {
      surveyor.Type({ControlId{486}, ControlId{288}}, "1000");
      surveyor.Ok();
    });
    surveyor.Click(kImport);
    EXPECT_THAT(surveyor.Entries(kRoads), testing::IsEmpty());
    surveyor.Cancel();
  });
  ASSERT_EQ(screens.shown.size(), 1u);
  EXPECT_THAT(screens.shown.front().second, Contains(framework::LoadResourceString(TextId{5653})));
}

// A legacy road whose lines cannot be built as they stand is refused with the reason, where each was imported and
// built otherwise than its file: an arc round its whole circle or beyond lost that circle from every station after it,
// 0.6000 (0°60') turned the road a degree, and a template's segment or a widening narrower than nothing, or a
// superelevation rounded over a length below zero, left the road without a cross section on that side, or the
// centreline with none past the widening.
TEST_F(RoadScreens, ALegacyRoadWhoseLinesCannotBeBuiltAsTheyStandIsRefusedWithTheReason) {
  const QString plus(50, u'+');
  const auto writeRoad = [&](const QString& name, const QString& horizontal, const QString& more = {}) {
    WriteBesideTheJob("LANES.TP5", "TH,1,2,4\r\nTS,3.6,-2,0,EOP\r\n");
    WriteBesideTheJob("FOLDED.TP5", "TH,1,2,4\r\nTS,-3.6,-2,0,EOP\r\n");
    WriteBesideTheJob("CUT.TP5", "TH,2,2,4\r\nTS,3.6,-2,0,EOP\r\n");
    WriteBesideTheJob("DOUBLED.TP5", "TH,1,2,4\r\nTS,3.6,-2,0,EOP\r\nTS,3.6,-2,0,EOP\r\n");
    QStringList lines{"HR" + plus, horizontal,     "HL,-1,100", "VR" + plus,   "VG,250,2",
                      "XR" + plus, "RT,0,0,lanes", "XL" + plus, "LT,0,0,lanes"};
    if (!more.isEmpty()) lines << more.split(u'|');
    WriteBesideTheJob(name + ".RD5", (lines + QStringList{""}).join("\r\n").toLatin1());
  };
  const auto text = [](unsigned id, const QString& argument) {
    return framework::FormatResourceStringValue(TextId{id}, argument);
  };
  const struct {
    const char* kind;
    QString horizontal;
    QString more;
    QString reason;
  } files[] = {
      {"an arc of 100 on a radius of 10", "HC,0.0000,10,100,R", {}, text(9892, "0")},
      {"an arc round its whole circle", "HC,0.0000,10,62.8319,R", {}, text(9892, "0")},
      {"an azimuth of 60 minutes", "HL,0.6000,150", {}, LoadResourceString(TextId{5642})},
      {"an azimuth of 60 seconds", "HL,10.5960,150", {}, LoadResourceString(TextId{5642})},
      {"a template segment below nothing", "HL,0.0000,150", "XR" + plus + "|RT,0,50,folded", text(5645, "folded.TP5")},
      // Its header counts the segments: a file cut short at a line's end, or with a line doubled, held a narrower or
      // a wider lane than it was written with.
      {"a template file cut short", "HL,0.0000,150", "XR" + plus + "|RT,0,50,cut",
       framework::FormatResourceStringValue(TextId{9969}, "cut.TP5", 2, 1)},
      {"a template file with a line doubled", "HL,0.0000,150", "XR" + plus + "|RT,0,50,doubled",
       framework::FormatResourceStringValue(TextId{9969}, "doubled.TP5", 1, 2)},
      // A decimal comma parts a number in two: the grade of 2.5 % was read as 2 %, the curve's 2.5 % in as 2 % and
      // its -2 % out as 5 %.
      {"a line and a grade written with a decimal comma", "HL,0.0000,150,5", {}, text(9967, "HL,0.0000,150,5")},
      {"a grade written with a decimal comma", "HL,0.0000,150", "VR" + plus + "|VG,100,2,5", text(9967, "VG,100,2,5")},
      {"a curve's grade written with a decimal comma", "HL,0.0000,150", "VR" + plus + "|VC,100,2,5,-2",
       text(9967, "VC,100,2,5,-2")},
      {"a rounding written with a decimal comma", "HL,0.0000,150", "SR" + plus + "|RS,0,40,0,80,-2,4,0,0,2,5,2",
       text(9967, "RS,0,40,0,80,-2,4,0,0,2,5,2")},
      {"a superelevation rounded below nothing", "HL,0.0000,150", "SR" + plus + "|RS,0,40,0,80,-2,4,0,0,-10,-10",
       text(9893, "RS,0,40,0,80,-2,4,0,0,-10,-10")},
      {"a widening narrowing below nothing", "HL,0.0000,150", "WR" + plus + "|RW,0,40,0,80,3.6,-5",
       text(9978, "RW,0,40,0,80,3.6,-5")},
  };
  int number = 0;
  for (const auto& [kind, horizontal, more, reason] : files) {
    SCOPED_TRACE(kind);
    const QString name = QString("Odd%1").arg(++number);
    writeRoad(name, horizontal, more);
    ImportBesideTheJob(name + ".RD5");
    EXPECT_FALSE(GetJobRoads(job).FindNamed(name));
    EXPECT_THAT(screens.shown, ElementsAre(testing::Pair(testing::_, Contains(reason))));
    screens.shown.clear();
  }
  // Three quarters of a circle of 10 m from an azimuth of 0°59'59", its minutes and seconds below 60, is taken: 15π
  // on, the road lies at the end of the arc's chord, 2 × 10 × sin 135° long at the azimuth turned by 135°.
  writeRoad("Odd", "HC,0.5959,10,47.1239,R");
  RunManager([&] {
    ChooseFile(QFileInfo(job.GetJobFilePath()).dir().filePath("Odd.RD5"));
    surveyor.Expect(kAlignmentPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kImport);
    surveyor.Cancel();
  });
  EXPECT_THAT(screens.shown, testing::IsEmpty());
  CRoadRecord* road = GetJobRoads(job).FindNamed("Odd");
  ASSERT_TRUE(road);
  const std::optional<StationPoint> start = road->GetLocationOnCrossSection(0, 0);
  const std::optional<StationPoint> end = road->GetLocationOnCrossSection(47.1239, 0);
  ASSERT_TRUE(start && end);
  const double chordAzimuth = (59.0 / 60 + 59.0 / 3600 + 135) * std::numbers::pi / 180;
  const double chord = 20 * std::sin(0.75 * std::numbers::pi);
  EXPECT_NEAR(end->location.x - start->location.x, chord * std::sin(chordAzimuth), 1e-3);
  EXPECT_NEAR(end->location.y - start->location.y, chord * std::cos(chordAzimuth), 1e-3);
}

TEST_F(RoadScreens, ImportsTheRoadsOfALandXmlFileOnceOnly) {
  // A straight road east over 100 m whose two cross sections make its template, and a point that stays out.
  const QByteArray crowned = "-10 99.8 -3.5 99.93 0 100 3.5 99.93 10 99.8";
  const auto section = [&](const QByteArray& station) {
    return R"(<CrossSect sta=")" + station + R"("><CrossSectSurf name="Finished"><PntList2D>)" + crowned +
           "</PntList2D></CrossSectSurf></CrossSect>";
  };
  const QByteArray contents =
      R"(<?xml version="1.0"?><LandXML version="1.0"><Units><Metric linearUnit="meter" areaUnit="a" )"
      R"(volumeUnit="v" temperatureUnit="t" pressureUnit="p"/></Units><CgPoints><CgPoint name="P1">5 5 1</CgPoint>)"
      R"(</CgPoints><Alignments name="Roads"><Alignment name="Main" length="100" staStart="0">)"
      R"(<CoordGeom><Line><Start>0 0</Start><End>0 100</End></Line></CoordGeom>)"
      R"(<Profile><ProfAlign name="P"><PVI>0 100</PVI><PVI>100 100</PVI></ProfAlign></Profile><CrossSects>)" +
      section("0") + section("100") + "</CrossSects></Alignment></Alignments></LandXML>";
  const QString path = QFileInfo(job.GetJobFilePath()).dir().filePath("Main.xml");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(contents);
  file.close();
  RunManager([&] {
    ChooseFile(path);
    surveyor.Click(kImport);
    EXPECT_EQ(surveyor.Entries(kRoads), QStringList({"Main"}));
    // The same file again would give the job a second road of that name.
    ChooseFile(path);
    surveyor.ExpectMessage(kNameTaken);
    surveyor.Click(kImport);
    EXPECT_EQ(surveyor.Entries(kRoads), QStringList({"Main"}));
    surveyor.Cancel();
  });
  ASSERT_TRUE(GetJobRoads(job).FindNamed("Main"));
  EXPECT_FALSE(job.GetPointDatabase().FindPointByName("P1")) << "the file's points stay out of the job";
}

// Two roads of a LandXML file: the summit of radius 2000 m above, and an unsymmetrical parabola from +2 % to -2 %
// with tangents of 60 m and 40 m at 200 and 104. The parabolas meet under the intersection at 104 - 0.04 x 60 x 40 /
// (2 x 100) = 103.52, and the tangent offsets 0.48 x (x / L)^2 give 103.4 - 0.12 = 103.28 at 170 and 103.6 - 0.12 =
// 103.48 at 220.
TEST_F(RoadScreens, TheCircularAndUnsymmetricalCurvesOfALandXmlProfileGiveTheirOwnElevations) {
  const auto section = [](const QByteArray& station, const QByteArray& centre, const QByteArray& edges) {
    return R"(<CrossSect sta=")" + station + R"("><CrossSectSurf name="Finished"><PntList2D>-3.5 )" + edges + " 0 " +
           centre + " 3.5 " + edges + "</PntList2D></CrossSectSurf></CrossSect>";
  };
  const auto alignment = [&section](const QByteArray& name, const QByteArray& profile, const QByteArray& end,
                                    const QByteArray& endEdges) {
    return R"(<Alignment name=")" + name +
           R"(" length="400" staStart="0"><CoordGeom><Line><Start>0 0</Start>)"
           R"(<End>0 400</End></Line></CoordGeom><Profile><ProfAlign name="P">)" +
           profile + R"(</ProfAlign></Profile><CrossSects>)" + section("0", "100", "99.93") +
           section("400", end, endEdges) + "</CrossSects></Alignment>";
  };
  const QByteArray contents =
      R"(<?xml version="1.0"?><LandXML version="1.0"><Units><Metric linearUnit="meter" areaUnit="a" )"
      R"(volumeUnit="v" temperatureUnit="t" pressureUnit="p"/></Units><Alignments name="Roads">)" +
      alignment("Crest",
                R"(<PVI>0 100</PVI><CircCurve length="99.9767" radius="2000">200 106</CircCurve>)"
                R"(<PVI>400 102</PVI>)",
                "102", "101.93") +
      alignment("Unsym",
                R"(<PVI>0 100</PVI><UnsymParaCurve lengthIn="60" lengthOut="40">200 104</UnsymParaCurve>)"
                R"(<PVI>400 100</PVI>)",
                "100", "99.93") +
      "</Alignments></LandXML>";
  const QString path = QFileInfo(job.GetJobFilePath()).dir().filePath("Curves.xml");
  WriteBesideTheJob("Curves.xml", contents);
  RunManager([&] {
    ChooseFile(path);
    surveyor.Click(kImport);
    surveyor.Cancel();
  });
  job.Reopen();
  const struct {
    const char* road;
    double station;
    double elevation;
  } cases[] = {{"Crest", 100, 103},    {"Crest", 160, 104.7751}, {"Crest", 210, 105.4001}, {"Crest", 230, 105.3001},
               {"Crest", 300, 104},    {"Unsym", 100, 102},      {"Unsym", 170, 103.28},   {"Unsym", 200, 103.52},
               {"Unsym", 220, 103.48}, {"Unsym", 300, 102}};
  for (const auto& [name, station, elevation] : cases) {
    const CRoadRecord* road = GetJobRoads(job).FindNamed(name);
    ASSERT_TRUE(road) << name;
    const std::optional<ProfilePoint> point = road->GetAlignment().ElevationAtStation(station);
    ASSERT_TRUE(point) << name << " " << station;
    EXPECT_NEAR(point->elevation, elevation, 0.0005) << name << " " << station;
  }
}

// The sides of a road are given their templates by name: a name that no template of the file has, or that two of
// them have, would build the side without its template, or with the first of the two; a side holds one template a
// station, read in order, so one given after a template ahead of it, or at its station, is lost. Zones are counted
// in the order of the equations: one before the last along the road would number them wrongly, and a back station
// that the stations before its equation do not reach would place a station typed in the zone before it elsewhere.
// Every element is moved into its chain from the point of beginning, so one apart from where the first element
// starts would move the whole road; without a horizontal element the road would have no centre line, and with an end
// station past its last element it would list stations it does not have.
TEST_F(RoadScreens, ARoadXmlFileWhoseTemplatesOrEquationsCannotBeTakenAsTheyStandIsRefusedNamingThem) {
  const QString exported = WriteRoadFile("Ramp.lnx", RampRoad());
  QFile file(exported);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString whole = QString::fromUtf8(file.readAll());
  file.close();
  const qsizetype from = whole.indexOf("<TemplateRecord>");
  const qsizetype to = whole.indexOf("</TemplateRecord>") + QStringLiteral("</TemplateRecord>").size();
  ASSERT_GT(from, 0);
  const QString lane = whole.mid(from, to - from);
  QString wider = lane;
  wider.replace("<Name>Lane</Name>", "<Name>LANE</Name>")
      .replace("<HorizontalDistance>3.5<", "<HorizontalDistance>5.5<");
  // Where the file applies its template, and the same applied again ahead of it, at 120.
  const qsizetype applyFrom = whole.indexOf("<ApplyTemplates>");
  const qsizetype applyTo = whole.indexOf("</ApplyTemplates>") + QStringLiteral("</ApplyTemplates>").size();
  ASSERT_GT(applyFrom, 0);
  const QString applied = whole.mid(applyFrom, applyTo - applyFrom);
  ASSERT_TRUE(applied.contains("<Station>0.0</Station>")) << applied.toStdString();
  const QString ahead = QString(applied).replace("<Station>0.0</Station>", "<Station>120</Station>");
  const struct {
    const char* kind;
    QString text;
    const char* named;
  } files[] = {
      {"a side names a template the file lacks",
       QString(whole).replace("<Name>Lane</Name>\r\n\t\t\t</LeftSide>", "<Name>Lanes</Name>\r\n\t\t\t</LeftSide>"),
       "template Lanes to a side of the road at station 0"},
      {"the template has no name", QString(whole).replace(lane, QString(lane).replace("<Name>Lane<", "<Name><")),
       "template Lane to a side"},
      {"two templates of one name", QString(whole).replace(lane, lane + wider), "two templates named Lane"},
      {"equations out of order",
       QString(whole).replace("</ApplyStationEquation>",
                              "</ApplyStationEquation><ApplyStationEquation><BackStation>1100</BackStation>"
                              "<AheadStation>2000</AheadStation><Direction>Increasing</Direction>"
                              "<InternalStation>100</InternalStation></ApplyStationEquation>"),
       "the one at station 1+00.000 does not lie beyond the one before it at station 1+50.000"},
      {"two equations at one station",
       QString(whole).replace("</ApplyStationEquation>",
                              "</ApplyStationEquation><ApplyStationEquation><BackStation>1000</BackStation>"
                              "<AheadStation>2000</AheadStation><Direction>Increasing</Direction>"
                              "<InternalStation>150</InternalStation></ApplyStationEquation>"),
       "the one at station 1+50.000 does not lie beyond the one before it at station 1+50.000"},
      {"a template given after one ahead of it", QString(whole).replace(applied, ahead + applied),
       "a template at station 0+00.000 after one at station 1+20.000"},
      {"two templates at one station", QString(whole).replace(applied, applied + applied),
       "a template at station 0+00.000 after one at station 0+00.000"},
      {"no element of the horizontal alignment",
       QString(whole).remove(
           whole.indexOf("<Straight>"),
           whole.indexOf("</Straight>") + QStringLiteral("</Straight>").size() - whole.indexOf("<Straight>")),
       "holds no element of its horizontal alignment that the program can build"},
      {"an alignment said to end past its last element",
       QString(whole).replace(whole.indexOf("<EndStation>200.0</EndStation>"),
                              QStringLiteral("<EndStation>200.0</EndStation>").size(), "<EndStation>250</EndStation>"),
       "runs from station 0+00.000 to 2+50.000, but its elements run from 0+00.000 to 2+00.000"},
      {"a point of beginning 30 cm from where the first element starts",
       QString(whole).replace(whole.indexOf("<North>5000.0</North>"), QStringLiteral("<North>5000.0</North>").size(),
                              "<North>5000.3</North>"),
       "its point of beginning lies 0.300"},
      {"a back station the stations before the equation do not reach",
       QString(whole).replace("<BackStation>150.0</BackStation>", "<BackStation>170</BackStation>"),
       "at station 1+50.000 gives a back station of 1+70.000, but the stations before it reach 1+50.000"},
  };
  for (const auto& [kind, text, named] : files) {
    SCOPED_TRACE(kind);
    ASSERT_NE(text, whole);
    WriteBesideTheJob("Ramp.lnx", text.toUtf8());
    RunManager([&] {
      ChooseFile(exported);
      surveyor.Click(kImport);
      surveyor.Cancel();
    });
    EXPECT_FALSE(GetJobRoads(job).FindNamed("Ramp"));
    ASSERT_EQ(screens.shown.size(), 1U);
    EXPECT_THAT(screens.shown.front().second, Contains(HasSubstr(QString::fromLatin1(named))))
        << screens.shown.front().second.join('\n').toStdString();
    screens.shown.clear();
  }
  WriteBesideTheJob("Ramp.lnx", whole.toUtf8());
  RunManager([&] {
    ChooseFile(exported);
    surveyor.Click(kImport);
    surveyor.Cancel();
  });
  EXPECT_THAT(screens.shown, testing::IsEmpty());
  EXPECT_TRUE(GetJobRoads(job).FindNamed("Ramp"));
}

// A LandXML road's cross sections give its templates at their stations, in whatever order the file lists them: a lane
// of 3.5 m at 0 and 400 that widens to 5 m at 200 has its design 4.5 m out at 200 and none at 100 or 300, where it is
// 4.25 m wide, listed backwards as along the road. Two sections of the road's surface at one station are refused.
TEST_F(RoadScreens, ALandXmlRoadTakesItsCrossSectionsAlongItsStationsAndNotTwoAtOneStation) {
  const auto section = [](int station, double halfWidth) {
    const QByteArray edge = QByteArray::number(100 - 0.02 * halfWidth);
    const QByteArray width = QByteArray::number(halfWidth);
    return R"(<CrossSect sta=")" + QByteArray::number(station) + R"("><CrossSectSurf name="Finished"><PntList2D>-)" +
           width + " " + edge + " 0 100 " + width + " " + edge + "</PntList2D></CrossSectSurf></CrossSect>";
  };
  const auto file = [](const QByteArray& name, const QByteArray& sections) {
    return R"(<?xml version="1.0"?><LandXML version="1.2"><Units><Metric linearUnit="meter" areaUnit="a" )"
           R"(volumeUnit="v" temperatureUnit="t" pressureUnit="p"/></Units><Alignments name="Roads"><Alignment name=")" +
           name +
           R"(" length="400" staStart="0"><CoordGeom><Line><Start>5000 1000</Start><End>5000 1400</End></Line>)"
           R"(</CoordGeom><Profile><ProfAlign name="P"><PVI>0 100</PVI><PVI>400 100</PVI></ProfAlign></Profile>)"
           R"(<CrossSects>)" +
           sections + "</CrossSects></Alignment></Alignments></LandXML>";
  };
  const QString folder = QFileInfo(job.GetJobFilePath()).dir().path() + "/";
  WriteBesideTheJob("Backwards.xml", file("Backwards", section(400, 3.5) + section(200, 5) + section(0, 3.5)));
  RunManager([&] {
    ChooseFile(folder + "Backwards.xml");
    surveyor.Click(kImport);
    surveyor.Cancel();
  });
  job.Reopen();
  CRoadRecord* road = GetJobRoads(job).FindNamed("Backwards");
  ASSERT_TRUE(road);
  for (const double offset : {-4.5, 4.5}) {
    const std::optional<StationPoint> design = road->GetLocationOnCrossSection(200, offset);
    ASSERT_TRUE(design) << offset;
    EXPECT_NEAR(design->location.z, 99.91, 0.0005);
    EXPECT_NEAR(design->location.y, 5000 - offset, 0.0005);
    EXPECT_FALSE(road->GetLocationOnCrossSection(100, offset)) << offset;
    EXPECT_FALSE(road->GetLocationOnCrossSection(300, offset)) << offset;
  }

  screens.shown.clear();
  WriteBesideTheJob("Twice.xml",
                    file("Twice", section(0, 3.5) + section(200, 5) + section(200, 7) + section(400, 3.5)));
  RunManager([&] {
    ChooseFile(folder + "Twice.xml");
    surveyor.Click(kImport);
    surveyor.Cancel();
  });
  EXPECT_FALSE(GetJobRoads(job).FindNamed("Twice"));
  ASSERT_EQ(screens.shown.size(), 1U);
  EXPECT_THAT(screens.shown.front().second,
              Contains(HasSubstr("gives the surface Finished two cross sections at station 2+00.000")));
}

// A LandXML road's station equations are read as a road XML file's: out of order, or with a back station that the
// stations before the equation do not reach, the road is refused naming them; in order, station 550 is shown as 2050
// in the third zone, and the import's summary does not list the equations among the parts of the file left unread.
TEST_F(RoadScreens, ALandXmlRoadWhoseStationEquationsCannotBeReadAlongItIsRefused) {
  const auto file = [](const QByteArray& name, const QByteArray& equations) {
    return R"(<?xml version="1.0"?><LandXML version="1.2"><Units><Metric linearUnit="meter" areaUnit="a" )"
           R"(volumeUnit="v" temperatureUnit="t" pressureUnit="p"/></Units><Alignments name="Roads"><Alignment name=")" +
           name +
           R"(" length="600" staStart="0"><CoordGeom><Line><Start>5000 1000</Start><End>5000 1600</End></Line>)"
           R"(</CoordGeom>)" +
           equations +
           R"(<Profile><ProfAlign name="P"><PVI>0 100</PVI><PVI>600 100</PVI></ProfAlign></Profile><CrossSects>)"
           R"(<CrossSect sta="0"><CrossSectSurf name="F"><PntList2D>-3.5 99.93 0 100 3.5 99.93</PntList2D>)"
           R"(</CrossSectSurf></CrossSect><CrossSect sta="600"><CrossSectSurf name="F"><PntList2D>-3.5 99.93 0 100 )"
           R"(3.5 99.93</PntList2D></CrossSectSurf></CrossSect></CrossSects></Alignment></Alignments></LandXML>)";
  };
  const QByteArray first = R"(<StaEquation staBack="200" staAhead="1000" staInternal="200"/>)";
  const QByteArray second = R"(<StaEquation staBack="1300" staAhead="2000" staInternal="500"/>)";
  const struct {
    const char* name;
    QByteArray equations;
    const char* named;
  } files[] = {
      {"Backwards", second + first,
       "the one at station 2+00.000 does not lie beyond the one before it at station 5+00.000"},
      {"Elsewhere", R"(<StaEquation staBack="250" staAhead="1000" staInternal="200"/>)",
       "at station 2+00.000 gives a back station of 2+50.000, but the stations before it reach 2+00.000"},
      {"InOrder", first + second, nullptr},
  };
  const QString folder = QFileInfo(job.GetJobFilePath()).dir().path() + "/";
  for (const auto& [name, equations, named] : files) {
    SCOPED_TRACE(name);
    screens.shown.clear();
    WriteBesideTheJob(QString(name) + ".xml", file(name, equations));
    RunManager([&] {
      ChooseFile(folder + name + ".xml");
      surveyor.Click(kImport);
      surveyor.Cancel();
    });
    const CRoadRecord* road = GetJobRoads(job).FindNamed(name);
    if (named) {
      EXPECT_FALSE(road);
      ASSERT_EQ(screens.shown.size(), 1U);
      EXPECT_THAT(screens.shown.front().second, Contains(HasSubstr(QString::fromLatin1(named))));
      continue;
    }
    ASSERT_TRUE(road);
    const DisplayStation shown = road->ToDisplayStation(550);
    EXPECT_DOUBLE_EQ(shown.station, 2050);
    EXPECT_EQ(shown.zone, 3);
    ASSERT_EQ(screens.shown.size(), 1U);
    EXPECT_THAT(screens.shown.front().second, Not(Contains(HasSubstr("StaEquation"))));
  }
}

// An exchange-XML job brings its roads in the road files that it lists beside it, which are held to what the road
// manager holds a road file to: a road whose station equations are out of order, or that gives superelevation apart
// from its templates, is left out, named with the reason, and the job's other road comes in whole.
// A LandXML curve is built from its ends, its centre and its turn: a turn given the wrong way round takes it the long
// way round its centre, 3,041.6 m where the curve gives its own length as 100 m, and every station after it three
// kilometres on, the road stored without a word. A transition is built from its radii and length: one whose ends lie
// 100 m apart along its tangent, on a length of 50 m, gave the road a jump of 50 m at its end. Each is refused naming
// it; the sound curve is staked where its centre and radius put it.
TEST_F(RoadScreens, ALandXmlRoadWhoseCurveOrTransitionCannotBeWhatItGivesOfItselfIsRefusedNamingIt) {
  // Due north 100 m from 1000, 5000, then 100 m of a curve of 500 m turning right about 1500, 5100.
  const QByteArray curveEnd = "5199.3347 1009.9667";
  const QByteArray line = "<Line><Start>5000 1000</Start><End>5100 1000</End></Line>";
  const QByteArray curve = R"(<Curve rot="cw" radius="500" length="100"><Start>5100 1000</Start><Center>5100 1500)"
                           R"(</Center><End>)" +
                           curveEnd + "</End></Curve>";
  const auto file = [&](const QByteArray& name, const QByteArray& geometry, double length) {
    const QByteArray end = QByteArray::number(length);
    return R"(<?xml version="1.0"?><LandXML version="1.2"><Units><Metric linearUnit="meter" areaUnit="a" )"
           R"(volumeUnit="v" temperatureUnit="t" pressureUnit="p"/></Units><Alignments name="Roads"><Alignment name=")" +
           name + R"(" length=")" + end + R"(" staStart="0"><CoordGeom>)" + line + geometry +
           R"(</CoordGeom><Profile><ProfAlign name="P"><PVI>0 100</PVI><PVI>)" + end +
           R"( 100</PVI></ProfAlign></Profile><CrossSects><CrossSect sta="0"><CrossSectSurf name="F"><PntList2D>-3.5 )"
           R"(99.93 0 100 3.5 99.93</PntList2D></CrossSectSurf></CrossSect></CrossSects></Alignment></Alignments>)"
           R"(</LandXML>)";
  };
  const struct {
    const char* name;
    QByteArray geometry;
    double length;
    const char* named;
  } files[] = {
      {"Flipped", QByteArray(curve).replace(R"(rot="cw")", R"(rot="ccw")"), 200,
       "The road's curve at station 1+00.000 runs 3,041.593 round its centre, as its ends, centre and turn make it, "
       "yet gives a length of 100.000"},
      {"Transition",
       curve + R"(<Spiral length="50" radiusStart="500" radiusEnd="500" rot="cw" spiType="clothoid"><Start>)" +
           curveEnd + "</Start><PI>5223.8364 1014.9334</PI><End>5297.3414 1029.8336</End></Spiral>",
       250, "the element from station 2+00.000 to 2+50.000 ends 50.1"},
      {"Sound", curve, 200, nullptr},
  };
  for (const auto& [name, geometry, length, named] : files) {
    SCOPED_TRACE(name);
    screens.shown.clear();
    WriteBesideTheJob(QString(name) + ".xml", file(name, geometry, length));
    ImportBesideTheJob(QString(name) + ".xml");
    CRoadRecord* road = GetJobRoads(job).FindNamed(name);
    if (named) {
      EXPECT_FALSE(road);
      EXPECT_THAT(screens.shown,
                  ElementsAre(testing::Pair(testing::_, Contains(HasSubstr(QString::fromLatin1(named))))));
      continue;
    }
    ASSERT_TRUE(road);
    // Half way round: 500 (1 - cos 0.1) east and 500 sin 0.1 north of the curve's start.
    const std::optional<StationPoint> half = road->GetLocationOnCrossSection(150, 0);
    ASSERT_TRUE(half);
    EXPECT_NEAR(half->location.x, 1000 + 500 * (1 - std::cos(0.1)), 1e-3);
    EXPECT_NEAR(half->location.y, 5100 + 500 * std::sin(0.1), 1e-3);
  }
  // A loop of 50 m round three quarters of its centre, its points and length given to a centimetre: the arc they make
  // is 236.016 m against the 236.05 m it gives, and it is the loop the file holds, not its turn the other way.
  const QByteArray loop = R"(<Curve rot="cw" radius="50.05" length="236.05"><Start>5100 1000</Start><Center>5100 )"
                          R"(1050.05</Center><End>5049.95 1049.89</End></Curve>)";
  WriteBesideTheJob("Loop.xml", file("Loop", loop, 336.02));
  ImportBesideTheJob("Loop.xml");
  CRoadRecord* road = GetJobRoads(job).FindNamed("Loop");
  ASSERT_TRUE(road);
  // A quarter of the way round, due north of the centre.
  const std::optional<StationPoint> quarter = road->GetLocationOnCrossSection(100 + 50.05 * std::numbers::pi / 2, 0);
  ASSERT_TRUE(quarter);
  EXPECT_NEAR(quarter->location.x, 1050.05, 2e-3);
  EXPECT_NEAR(quarter->location.y, 5150.05, 2e-3);
}

// A road taken from LandXML holds its profile's points but gave its profile no stations, and its road file, exported
// from the road manager, was read back without the profile: every elevation of the road imported again was gone,
// without a word. Exported and imported again, it keeps them.
TEST_F(RoadScreens, ALandXmlRoadExportedAndImportedAgainKeepsItsProfile) {
  WriteBesideTheJob(
      "Climb.xml",
      R"(<?xml version="1.0"?><LandXML version="1.2"><Units><Metric linearUnit="meter" areaUnit="a" volumeUnit="v" )"
      R"(temperatureUnit="t" pressureUnit="p"/></Units><Alignments name="Roads"><Alignment name="Climb" length="100" )"
      R"(staStart="0"><CoordGeom><Line><Start>5000 1000</Start><End>5100 1000</End></Line></CoordGeom><Profile>)"
      R"(<ProfAlign name="P"><PVI>0 100</PVI><PVI>100 102</PVI></ProfAlign></Profile><CrossSects><CrossSect sta="0">)"
      R"(<CrossSectSurf name="F"><PntList2D>-3.5 99.93 0 100 3.5 99.93</PntList2D></CrossSectSurf></CrossSect>)"
      R"(</CrossSects></Alignment></Alignments></LandXML>)");
  ImportBesideTheJob("Climb.xml");
  ASSERT_TRUE(GetJobRoads(job).FindNamed("Climb"));
  ExportDeleteAndImportAgain("Climb");
  EXPECT_THAT(screens.shown, testing::IsEmpty());
  job.Reopen();
  CRoadRecord* road = GetJobRoads(job).FindNamed("Climb");
  ASSERT_TRUE(road);
  for (const auto& [offset, elevation] : {std::pair{0.0, 101.0}, {3.5, 100.93}}) {
    const std::optional<StationPoint> at = road->GetLocationOnCrossSection(50, offset);
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->location.z, elevation, 1e-6) << offset;
  }
}

// A road taken from LandXML before its profile was given its stations is still in jobs so: its file gave the profile
// no stations, and the road exported and imported again came back with no elevation anywhere.
TEST_F(RoadScreens, ARoadWhoseProfileTheJobHoldsWithoutItsStationsIsExportedWithThem) {
  CSurveyFileRecordLnxRoad stored = sample::StraightRoad("Main");
  stored.m_VAL_StartStation = kUnset;
  stored.m_VAL_EndStation = kUnset;
  Store(stored);
  ExportDeleteAndImportAgain("Main");
  EXPECT_THAT(screens.shown, testing::IsEmpty());
  job.Reopen();
  CRoadRecord* road = GetJobRoads(job).FindNamed("Main");
  ASSERT_TRUE(road);
  EXPECT_EQ(road->GetLnxRecord()->m_VAL_StartStation, 0);
  EXPECT_EQ(road->GetLnxRecord()->m_VAL_EndStation, 200);
  const std::optional<StationPoint> centre = road->GetLocationOnCrossSection(150, 0);
  ASSERT_TRUE(centre);
  EXPECT_NEAR(centre->location.z, 101, 1e-6);
}

// A road's stations are given to the centimetre, its station equations' too: the back station of the second one is
// the one its zone reaches there to a centimetre, not to a millimetre, and the road is the one the file holds.
TEST_F(RoadScreens, ALandXmlRoadWhoseStationEquationsAreGivenToTheCentimetreIsTaken) {
  WriteBesideTheJob(
      "Zoned.xml",
      R"(<?xml version="1.0"?><LandXML version="1.2"><Units><Metric linearUnit="meter" areaUnit="a" volumeUnit="v" )"
      R"(temperatureUnit="t" pressureUnit="p"/></Units><Alignments name="Roads"><Alignment name="Zoned" length="300" )"
      R"(staStart="0"><CoordGeom><Line><Start>5000 1000</Start><End>5300 1000</End></Line></CoordGeom>)"
      R"(<StaEquation staInternal="150.00" staBack="150.00" staAhead="1000"/><StaEquation staInternal="250.13" )"
      R"(staBack="1100.12" staAhead="2000"/><Profile><ProfAlign name="P"><PVI>0 100</PVI><PVI>300 103</PVI>)"
      R"(</ProfAlign></Profile><CrossSects><CrossSect sta="0"><CrossSectSurf name="F"><PntList2D>-3.5 99.93 0 100 )"
      R"(3.5 99.93</PntList2D></CrossSectSurf></CrossSect></CrossSects></Alignment></Alignments></LandXML>)");
  ImportBesideTheJob("Zoned.xml");
  job.Reopen();
  CRoadRecord* road = GetJobRoads(job).FindNamed("Zoned");
  ASSERT_TRUE(road);
  // Station 2+010 of the third zone lies 10 m beyond the second equation.
  EXPECT_NEAR(road->ToInternalStation(2010, 3), 260.13, 1e-6);
}

TEST_F(RoadScreens, AnExchangeXmlJobsRoadFileThatCannotBeTakenAsItStandsLeavesItsRoadOut) {
  const QString whole = QString::fromUtf8(test::ReadFile(WriteRoadFile("Ramp.lnx", RampRoad())));
  ASSERT_TRUE(whole.contains("<Name>Ramp.lnx</Name>"));
  QString broken = QString(whole).replace("<Name>Ramp.lnx</Name>", "<Name>Broken</Name>");
  broken.replace("</ApplyStationEquation>",
                 "</ApplyStationEquation><ApplyStationEquation><BackStation>1100</BackStation>"
                 "<AheadStation>2000</AheadStation><Direction>Increasing</Direction>"
                 "<InternalStation>100</InternalStation></ApplyStationEquation>");
  ASSERT_NE(broken.indexOf("<InternalStation>100<"), -1);
  WriteBesideTheJob("Broken.lnx", broken.toUtf8());
  CSurveyFileRecordLnxRoad banked = sample::StraightRoad("Banked");
  banked.m_superelevations = {{.m_Station = 50,
                               .m_LeftSideSuperelevation = -4,
                               .m_LeftSideWidening = 0,
                               .m_RightSideSuperelevation = 4,
                               .m_RightSideWidening = 0}};
  std::ignore = WriteRoadFile("Banked.lnx", banked);  // the write is checked inside
  QByteArray exchange = test::ReadFile(test::FixturePath("converter/data/three-points.qwf"));
  exchange.replace("</Environment>",
                   "<AssociatedFiles><JobLineFiles><File>Broken.lnx</File><File>Ramp.lnx</File>"
                   "<File>Banked.lnx</File></JobLineFiles></AssociatedFiles></Environment>");
  WriteBesideTheJob("roads.qwf", exchange);
  const QString path = QFileInfo(job.GetJobFilePath()).dir().filePath("roads.qwf");
  ASSERT_TRUE(ExchangeXmlImport(job, {.mode = ImportMode::Merge, .report = true}).Import(path, "roads.qwf"));
  job.Reopen();

  EXPECT_FALSE(GetJobRoads(job).FindNamed("Broken"));
  EXPECT_FALSE(GetJobRoads(job).FindNamed("Banked"));
  const CRoadRecord* road = GetJobRoads(job).FindNamed("Ramp");
  ASSERT_TRUE(road);
  EXPECT_EQ(road->ToDisplayStation(160).zone, 2);
  ASSERT_EQ(screens.shown.size(), 1U);
  const QStringList& summary = screens.shown.front().second;
  EXPECT_THAT(summary, Contains(HasSubstr("Road Broken of the file was not taken into the job")))
      << summary.join('\n').toStdString();
  EXPECT_THAT(
      summary,
      Contains(HasSubstr("the one at station 1+00.000 does not lie beyond the one before it at station 1+50.000")));
  EXPECT_THAT(summary, Contains(HasSubstr("Road Banked of the file was not taken into the job")));
  EXPECT_THAT(summary, Contains(LoadResourceString(TextId{7537})));
}

/// A road XML horizontal element written by hand, as another design program would: a straight, or an arc turning
/// right on a signed radius, from a point at an azimuth in degrees, its end where its length takes it.
QString HandWrittenElement(double station, double east, double north, double length, double radius = 0,
                           double endStation = platform::kUnset) {
  const bool arc = radius != 0;
  const double azimuth = 0;  // due north
  double endEast = east;
  double endNorth = north + length;
  double endAzimuth = azimuth;
  if (arc) {
    // The centre lies a radius to the right; the arc turns length ÷ radius about it.
    const double delta = length / radius;
    endEast = east + radius - radius * std::cos(delta);
    endNorth = north + radius * std::sin(delta);
    endAzimuth = delta * 180 / std::numbers::pi;
  }
  const QString kind = arc ? "Arc" : "Straight";
  const QString curve =
      arc ? QString("<Radius>%1</Radius><Angle>%2</Angle><Direction>Right</Direction>").arg(radius).arg(endAzimuth)
          : QString();
  return QString(
             "<%1><KeyinMethod>%2</KeyinMethod><StartStation>%3</StartStation><StartAzimuth>0</StartAzimuth>"
             "<StartCoordinate><North>%4</North><East>%5</East></StartCoordinate><Length>%6</Length>%7"
             "<EndStation>%8</EndStation><EndAzimuth>%9</EndAzimuth><EndCoordinate><North>%10</North>"
             "<East>%11</East></EndCoordinate></%1>")
      .arg(kind, arc ? "RadiusAndLength" : "AzimuthAndLength")
      .arg(station)
      .arg(north, 0, 'f', 6)
      .arg(east, 0, 'f', 6)
      .arg(length)
      .arg(curve)
      .arg(IsSet(endStation) ? endStation : station + length)
      .arg(endAzimuth, 0, 'f', 10)
      .arg(endNorth, 0, 'f', 6)
      .arg(endEast, 0, 'f', 6);
}

/// A road XML point of intersection of the profile, with its grades in per cent; an empty grade is none.
QString HandWrittenVpi(double station, double elevation, const QString& gradeIn, const QString& gradeOut) {
  return QString(
             "<VerticalPoint><KeyinMethod>VPI</KeyinMethod><IntersectionPoint><Station>%1</Station>"
             "<Elevation>%2</Elevation></IntersectionPoint><GradeIn>%3</GradeIn><GradeOut>%4</GradeOut>"
             "</VerticalPoint>")
      .arg(station)
      .arg(elevation)
      .arg(gradeIn, gradeOut);
}

/// A road XML parabola of the profile about its point of intersection, its ends where its grades take them.
QString HandWrittenParabola(double station, double elevation, double length, double gradeIn, double gradeOut) {
  return QString(
             "<VerticalParabola><KeyinMethod>VPI</KeyinMethod><IntersectionPoint><Station>%1</Station>"
             "<Elevation>%2</Elevation></IntersectionPoint><Length>%3</Length><StartPoint><Station>%4</Station>"
             "<Elevation>%5</Elevation></StartPoint><EndPoint><Station>%6</Station><Elevation>%7</Elevation>"
             "</EndPoint><GradeIn>%8</GradeIn><GradeOut>%9</GradeOut><KFactor>%10</KFactor></VerticalParabola>")
      .arg(station)
      .arg(elevation)
      .arg(length)
      .arg(station - length / 2)
      .arg(elevation - gradeIn / 100 * length / 2)
      .arg(station + length / 2)
      .arg(elevation + gradeOut / 100 * length / 2)
      .arg(gradeIn)
      .arg(gradeOut)
      .arg(length / std::abs(gradeOut - gradeIn));
}

/// A road XML template segment of a width at a grade in per cent.
QString HandWrittenSegment(const QString& code, double width, double grade) {
  return QString(
             "<DistanceAndGrade><Code>%1</Code><ApplySuperelevation>true</ApplySuperelevation><ApplyWidening>"
             "true</ApplyWidening><HorizontalDistance>%2</HorizontalDistance><Grade>%3</Grade></DistanceAndGrade>")
      .arg(code)
      .arg(width)
      .arg(grade);
}

/// A road XML file due north from 1000, 5000 along the elements, to the end station, rising 1 m on a grade from
/// 100 unless the profile says otherwise, with a lane of 3.5 m at -2 % each side unless the segments say otherwise.
QByteArray HandWrittenRoad(const QString& name, const QString& elements, double endStation, QString profile = {},
                           QString segments = {}) {
  if (profile.isEmpty()) {
    profile = HandWrittenVpi(0, 100, "", QString::number(100 / endStation)) +
              HandWrittenVpi(endStation, 101, QString::number(100 / endStation), "");
  }
  if (segments.isEmpty()) segments = HandWrittenSegment("EP", 3.5, -2);
  return QString(R"(<?xml version="1.0"?><MorwickRoad><Name>%1</Name><StationInterval>20</StationInterval>)"
                 R"(<Type>Road</Type><HorizontalAlignment><StartStation>0</StartStation><EndStation>%2</EndStation>)"
                 R"(<StartPoint><KeyinMethod>UserDefinedCoordinates</KeyinMethod><StartStation>0</StartStation>)"
                 R"(<StartCoordinate><North>5000</North><East>1000</East></StartCoordinate></StartPoint>%3)"
                 R"(</HorizontalAlignment><VerticalAlignment><StartStation>0</StartStation>)"
                 R"(<EndStation>%2</EndStation>%4</VerticalAlignment><TemplatePositioning )"
                 R"(crosssectionInterpolationMethod="CrossSlope"><ApplyTemplates><Station>0</Station><LeftSide>)"
                 R"(<Type>UserDefined</Type><Name>Lane</Name></LeftSide><RightSide><Type>UserDefined</Type>)"
                 R"(<Name>Lane</Name></RightSide></ApplyTemplates></TemplatePositioning><TemplateRecord>)"
                 R"(<Name>Lane</Name>%5</TemplateRecord></MorwickRoad>)")
      .arg(name)
      .arg(endStation)
      .arg(elements, profile, segments)
      .toUtf8();
}

// A road file's elements give their stations as well as their geometry, and the road takes both: an arc that runs
// backwards, on a length or a radius below zero, or an element that starts before or after the end of the one before
// it, or one longer than its stations are apart, would give the road stations twice or none, and points staked along
// it elsewhere than the design, though each element ends where its geometry takes it. Vertical curves that reach over
// one another gave the stations they share two elevations, and a template's segment or cut ditch below nothing left the
// road without a cross section. Each is refused, naming what it is; the same road whose arc runs on, whose profile the
// file lists out of order, is taken.
TEST_F(RoadScreens, ARoadXmlFileWhoseElementsCannotBeBuiltAsTheyStandIsRefusedNamingThem) {
  const QString straight = HandWrittenElement(0, 1000, 5000, 50);
  const QString lane = HandWrittenSegment("EP", 3.5, -2);
  const struct {
    const char* kind;
    QString elements;
    double endStation;
    const char* named;
    QString profile;
    QString segments;
  } files[] = {
      {"an arc of a length below zero", straight + HandWrittenElement(50, 1000, 5050, -30, 20), 20,
       "from station 0+50.000 to 0+20.000 with a length of -30.000"},
      {"an arc of a radius below zero", straight + HandWrittenElement(50, 1000, 5050, 30, -20), 80,
       "from station 0+50.000 to 0+80.000 with a length of 30.000, or a radius below zero"},
      {"an element starting before the end of the one before", straight + HandWrittenElement(40, 1000, 5050, 50), 90,
       "starts at station 0+40.000 where the one before it ends at station 0+50.000"},
      {"an element starting after the end of the one before", straight + HandWrittenElement(60, 1000, 5050, 50), 110,
       "starts at station 0+60.000 where the one before it ends at station 0+50.000"},
      {"a straight 50.9 long between stations 50 apart",
       HandWrittenElement(0, 1000, 5000, 50.9, 0, 50) + HandWrittenElement(50, 1000, 5050.9, 50), 100,
       "from station 0+00.000 to 0+50.000 a length of 50.900"},
      {"vertical curves from 10 to 70 and from 50 to 90", straight + HandWrittenElement(50, 1000, 5050, 50), 100,
       "The vertical curve at station 0+40.000 reaches past the point of the profile at station 0+70.000",
       HandWrittenVpi(0, 100, "", "2") + HandWrittenParabola(40, 100.8, 60, 2, -2) +
           HandWrittenParabola(70, 100.2, 40, -2, 2) + HandWrittenVpi(100, 100.8, "2", "")},
      {"a lane below nothing",
       straight + HandWrittenElement(50, 1000, 5050, 50),
       100,
       "template Lane a segment EP -3.500 wide",
       {},
       HandWrittenSegment("EP", -3.5, -2)},
      {"a shoulder below nothing",
       straight + HandWrittenElement(50, 1000, 5050, 50),
       100,
       "template Lane a segment SH -1.000 wide",
       {},
       lane + HandWrittenSegment("SH", -1, -4)},
      {"a cut ditch below nothing",
       straight + HandWrittenElement(50, 1000, 5050, 50),
       100,
       "template Lane a cut ditch -2.000 wide",
       {},
       lane + "<SideSlope><Code>SS</Code><CutGrade>50</CutGrade><FillGrade>25</FillGrade><CutDitchWidth>-2"
              "</CutDitchWidth></SideSlope>"},
  };
  int number = 0;
  for (const auto& [kind, elements, endStation, named, profile, segments] : files) {
    SCOPED_TRACE(kind);
    const QString name = QString("Hand%1").arg(++number);
    WriteBesideTheJob(name + ".lnx", HandWrittenRoad(name, elements, endStation, profile, segments));
    ImportBesideTheJob(name + ".lnx");
    EXPECT_FALSE(GetJobRoads(job).FindNamed(name));
    EXPECT_THAT(screens.shown, ElementsAre(testing::Pair(testing::_, Contains(HasSubstr(QString::fromLatin1(named))))));
    screens.shown.clear();
  }
  // Three quarters of a circle of 20 m on from the straight: 50 + 30π = 144.248, its end 20 m east and 20 m south of
  // where it starts.
  const double end = 50 + 30 * std::numbers::pi;
  WriteBesideTheJob("Hand.lnx",
                    HandWrittenRoad("Hand", straight + HandWrittenElement(50, 1000, 5050, end - 50, 20), end,
                                    HandWrittenVpi(0, 100, "", "1") + HandWrittenVpi(end, 100 + end / 100, "1", "") +
                                        HandWrittenVpi(100, 101, "1", "1")));
  ImportBesideTheJob("Hand.lnx");
  EXPECT_THAT(screens.shown, testing::IsEmpty());
  CRoadRecord* road = GetJobRoads(job).FindNamed("Hand");
  ASSERT_TRUE(road);
  const std::optional<StationPoint> atEnd = road->GetLocationOnCrossSection(end, 0);
  ASSERT_TRUE(atEnd);
  EXPECT_NEAR(atEnd->location.x, 1020, 1e-3);
  EXPECT_NEAR(atEnd->location.y, 5030, 1e-3);
  EXPECT_NEAR(atEnd->location.z, 100 + end / 100, 1e-3) << "as the file writes it, to six digits";

  // Rounded to the centimetre, an element's stations and length disagree by up to a centimetre as written: a straight
  // 50.0198 m long from station 99.9951 is written 50.02 m long from 100.00 to 150.01. Such a road is its design, and
  // is taken.
  WriteBesideTheJob("Rounded.lnx", HandWrittenRoad("Rounded",
                                                   HandWrittenElement(0, 1000, 5000, 50.02, 0, 50.01) +
                                                       HandWrittenElement(50.01, 1000, 5050.02, 49.99),
                                                   100));
  ImportBesideTheJob("Rounded.lnx");
  EXPECT_THAT(screens.shown, testing::IsEmpty());
  EXPECT_TRUE(GetJobRoads(job).FindNamed("Rounded"));
}

// A road file gives each element's radius, length and turn, and its end as well. The road is built from the first
// three: where they do not lead to the end the file gives, the radius or the turn is wrong or damaged, and every
// station from there on would be staked off the design by as much. A clothoid road given to the millimetre is taken and
// staked where its Fresnel integrals put it, the job reopened; an arc whose radius is 3 % off, or that turns the other
// way, ending a third or half a metre from its given end, is refused naming it, and so is a clothoid between two arcs
// whose start radius is a tenth off: its points led 0.12 m off the design up to its end, where the road jumped back.
TEST_F(RoadScreens, ARoadXmlFileWhoseArcDoesNotReachTheEndItGivesIsRefusedNamingIt) {
  // Due north 100 m from 1000, 5000, a clothoid of 60 m into an arc of 300 m turning right for 80 m, a clothoid of
  // 60 m out of it and 100 m on; each end worked out from the Fresnel integrals.
  const QString curve = QString(
      "<Straight><KeyinMethod>AzimuthAndLength</KeyinMethod><StartStation>0</StartStation><StartAzimuth>0"
      "</StartAzimuth><StartCoordinate><North>5000</North><East>1000</East></StartCoordinate><Length>100</Length>"
      "<EndStation>100</EndStation><EndAzimuth>0</EndAzimuth><EndCoordinate><North>5100</North><East>1000</East>"
      "</EndCoordinate></Straight>"
      "<EntrySpiral><KeyinMethod>RadiusAndLength</KeyinMethod><StartStation>100</StartStation><StartAzimuth>0"
      "</StartAzimuth><StartCoordinate><North>5100</North><East>1000</East></StartCoordinate><Direction>Right"
      "</Direction><Length>60</Length><StartRadius></StartRadius><EndRadius>300</EndRadius><EndStation>160"
      "</EndStation><EndAzimuth>5.7295779513</EndAzimuth><EndCoordinate><North>5159.940028</North><East>1001.998572"
      "</East></EndCoordinate></EntrySpiral>"
      "<Arc><KeyinMethod>RadiusAndLength</KeyinMethod><StartStation>160</StartStation><StartAzimuth>5.7295779513"
      "</StartAzimuth><StartCoordinate><North>5159.940028</North><East>1001.998572</East></StartCoordinate>"
      "<Direction>Right</Direction><Length>80</Length><Radius>300</Radius><Angle>15.278874536822</Angle><EndStation>"
      "240</EndStation><EndAzimuth>21.0084524881</EndAzimuth><EndCoordinate><North>5237.541704</North><East>"
      "1020.441557</East></EndCoordinate></Arc>"
      "<ExitSpiral><KeyinMethod>RadiusAndLength</KeyinMethod><StartStation>240</StartStation><StartAzimuth>"
      "21.0084524881</StartAzimuth><StartCoordinate><North>5237.541704</North><East>1020.441557</East>"
      "</StartCoordinate><Direction>Right</Direction><Length>60</Length><StartRadius>300</StartRadius><EndRadius>"
      "</EndRadius><EndStation>300</EndStation><EndAzimuth>26.7380304394</EndAzimuth><EndCoordinate><North>"
      "5291.971703</North><East>1045.624417</East></EndCoordinate></ExitSpiral>"
      "<Straight><KeyinMethod>AzimuthAndLength</KeyinMethod><StartStation>300</StartStation><StartAzimuth>"
      "26.7380304394</StartAzimuth><StartCoordinate><North>5291.971703</North><East>1045.624417</East>"
      "</StartCoordinate><Length>100</Length><EndStation>400</EndStation><EndAzimuth>26.7380304394</EndAzimuth>"
      "<EndCoordinate><North>5381.278998</North><East>1090.615605</East></EndCoordinate></Straight>");
  // Due north 100 m, then an arc of 500 m turning right for 50 m, a clothoid of 40 m between it and an arc of 200 m,
  // and 50 m of that arc.
  const QString compound =
      HandWrittenElement(0, 1000, 5000, 100) +
      QString(
          "<Arc><KeyinMethod>RadiusAndLength</KeyinMethod><StartStation>100</StartStation><StartAzimuth>0</"
          "StartAzimuth>"
          "<StartCoordinate><North>5100</North><East>1000</East></StartCoordinate><Direction>Right</"
          "Direction><Length>50"
          "</Length><Radius>500</Radius><Angle>5.729577951308</Angle><EndStation>150</EndStation><EndAzimuth>"
          "5.7295779513</EndAzimuth><EndCoordinate><North>5149.916708</North><East>1002.497917</East></EndCoordinate>"
          "</Arc>"
          "<EntrySpiral><KeyinMethod>RadiusAndLength</KeyinMethod><StartStation>150</StartStation><StartAzimuth>"
          "5.7295779513</StartAzimuth><StartCoordinate><North>5149.916708</North><East>1002.497917</East>"
          "</StartCoordinate><Direction>Right</Direction><Length>40</Length><StartRadius>500</"
          "StartRadius><EndRadius>200"
          "</EndRadius><EndStation>190</EndStation><EndAzimuth>13.7509870831</EndAzimuth><EndCoordinate><North>"
          "5189.373185</North><East>1008.86525</East></EndCoordinate></EntrySpiral>"
          "<Arc><KeyinMethod>RadiusAndLength</KeyinMethod><StartStation>190</StartStation><StartAzimuth>13.7509870831"
          "</StartAzimuth><StartCoordinate><North>5189.373185</North><East>1008.86525</East></StartCoordinate>"
          "<Direction>Right</Direction><Length>50</Length><Radius>200</Radius><Angle>14.323944878271</"
          "Angle><EndStation>"
          "240</EndStation><EndAzimuth>28.0749319614</EndAzimuth><EndCoordinate><North>5235.957837</North><East>"
          "1026.666273</East></EndCoordinate></Arc>");
  for (const auto& [name, elements, endStation] :
       {std::tuple{"Curve", curve, 400.0}, std::tuple{"Compound", compound, 240.0}}) {
    WriteBesideTheJob(QString("%1.lnx").arg(name), HandWrittenRoad(name, elements, endStation));
    ImportBesideTheJob(QString("%1.lnx").arg(name));
  }
  EXPECT_THAT(screens.shown, testing::IsEmpty());
  job.Reopen();
  // The centre line and the lane's edge, 3.5 m right at -2 %, in each clothoid, in the arcs and on the last straight,
  // by the integrals' series to 1e-10 m.
  const struct {
    const char* road;
    double endStation;
    double station;
    double offset;
    double east;
    double north;
  } staked[] = {{"Curve", 400, 130, 0, 1000.2500, 5129.9981},    {"Curve", 400, 130, 3.5, 1003.7489, 5129.9106},
                {"Curve", 400, 200, 0, 1008.6295, 5199.3565},    {"Curve", 400, 200, 3.5, 1012.0347, 5198.5473},
                {"Curve", 400, 270, 0, 1032.3512, 5265.0687},    {"Curve", 400, 270, 3.5, 1035.5153, 5263.5727},
                {"Curve", 400, 350, 0, 1068.1200, 5336.6254},    {"Curve", 400, 350, 3.5, 1071.2458, 5335.0507},
                {"Compound", 240, 160, 0, 1003.6081, 5159.8547}, {"Compound", 240, 175, 3.5, 1009.2552, 5174.0869},
                {"Compound", 240, 190, 0, 1008.8652, 5189.3732}, {"Compound", 240, 215, 3.5, 1019.5775, 5211.9732}};
  for (const auto& [name, endStation, station, offset, east, north] : staked) {
    SCOPED_TRACE(testing::Message() << name << " " << station);
    CRoadRecord* road = GetJobRoads(job).FindNamed(name);
    ASSERT_TRUE(road);
    const std::optional<StationPoint> at = road->GetLocationOnCrossSection(station, offset);
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->location.x, east, 2e-4);
    EXPECT_NEAR(at->location.y, north, 2e-4);
    EXPECT_NEAR(at->location.z, 100 + station / endStation - 0.02 * offset, 1e-4);
  }

  const QString flatArc = HandWrittenElement(0, 1000, 5000, 100) + HandWrittenElement(100, 1000, 5100, 30, 2000);
  ASSERT_TRUE(curve.contains("<Radius>300</Radius>") && flatArc.contains("<Direction>Right</Direction>") &&
              compound.contains("<StartRadius>500</StartRadius>"));
  const struct {
    const char* kind;
    QString elements;
    double endStation;
    const char* named;
  } files[] = {
      {"an arc of 310 m ending where one of 300 m does", QString(curve).replace("<Radius>300<", "<Radius>310<"), 400,
       "the element from station 1+60.000 to 2+40.000 ends 0.3"},
      {"a flat arc turning left to where it ends turning right",
       QString(flatArc).replace("<Direction>Right<", "<Direction>Left<"), 130,
       "the element from station 1+00.000 to 1+30.000 ends 0.450"},
      {"a clothoid between arcs of 450 m and 200 m ending where one from 500 m does",
       QString(compound).replace("<StartRadius>500<", "<StartRadius>450<"), 240,
       "the element from station 1+50.000 to 1+90.000 ends 0.118"},
  };
  int number = 0;
  for (const auto& [kind, elements, endStation, named] : files) {
    SCOPED_TRACE(kind);
    const QString name = QString("Off%1").arg(++number);
    screens.shown.clear();
    WriteBesideTheJob(name + ".lnx", HandWrittenRoad(name, elements, endStation));
    ImportBesideTheJob(name + ".lnx");
    EXPECT_FALSE(GetJobRoads(job).FindNamed(name));
    EXPECT_THAT(screens.shown, ElementsAre(testing::Pair(testing::_, Contains(HasSubstr(QString::fromLatin1(named))))));
  }
}

// A road file's vertical curve gives its length, its grades and both its ends: the curve is laid out from its start
// along its length at its grades, and the profile after it goes on from where it ends. A curve whose length is not the
// distance between its ends, whose grade out does not lead to its end, or a tangent whose grade does not lead to the
// next curve's start, left every design elevation after it 0.4 to 1 m off the profile the file gives, without a word.
// Each is refused; the sound curves give the elevations of their parabolas, worked out by hand.
TEST_F(RoadScreens, ARoadXmlProfileThatDoesNotLeadToTheEndsItGivesIsRefused) {
  const QString straight = HandWrittenElement(0, 1000, 5000, 400);
  const auto point = [](const char* name, double station, double elevation) {
    return QString("<%1><Station>%2</Station><Elevation>%3</Elevation></%1>").arg(name).arg(station).arg(elevation);
  };
  // A curve about its point of intersection at 200, 104 unless said, rising 2 % into it and falling 1 % out of it.
  const auto curve = [&](const QString& lengths, double start, double startElevation, double end, double endElevation,
                         double gradeOut = -1, double top = 104) {
    const bool isSymmetric = lengths.startsWith("<Length>");
    const QString kind = isSymmetric ? "VerticalParabola" : "VerticalAsymmetricParabola";
    return QString(
               "<%1><KeyinMethod>VPI</KeyinMethod>%2%3%4%5%6<GradeIn>2</GradeIn><GradeOut>%7</GradeOut><KFactor>"
               "%8</KFactor></%1>")
        .arg(kind, point("IntersectionPoint", 200, top), lengths, point("StartPoint", start, startElevation),
             point("EndPoint", end, endElevation), isSymmetric ? QString() : point("SagSummitPoint", 200, top))
        .arg(gradeOut)
        .arg((end - start) / std::abs(gradeOut - 2));
  };
  const QString rising = HandWrittenVpi(0, 100, "", "2");
  const QString falling = HandWrittenVpi(400, 102, "-1", "");
  const QString parabola = curve("<Length>100</Length>", 150, 103, 250, 103.5);
  const QString asymmetric = curve("<LengthIn>60</LengthIn><LengthOut>40</LengthOut>", 140, 102.8, 240, 103.6);
  const struct {
    const char* kind;
    QString profile;
    std::vector<std::pair<double, double>> elevations;
  } files[] = {
      {"a parabola of 100 m",
       rising + parabola + falling,
       {{160, 103.185}, {200, 103.625}, {240, 103.585}, {300, 103}}},
      {"an asymmetric parabola of 60 m and 40 m",
       rising + asymmetric + falling,
       {{160, 103.16}, {200, 103.64}, {220, 103.71}, {300, 103}}},
      {"a parabola of 100 m between ends 200 m apart",
       rising + curve("<Length>100</Length>", 100, 102, 300, 103) + falling,
       {}},
      {"a parabola of 200 m between ends 100 m apart",
       rising + QString(parabola).replace("<Length>100<", "<Length>200<") + falling,
       {}},
      {"a parabola rising 1 % out to an end 1 m below",
       rising + curve("<Length>100</Length>", 150, 103, 250, 103.5, 1) + falling,
       {}},
      {"a tangent of 2 % ending 0.4 m below its curve's start",
       rising + curve("<Length>100</Length>", 150, 103.4, 250, 103.9, -1, 104.4) + falling,
       {}},
  };
  int number = 0;
  for (const auto& [kind, profile, elevations] : files) {
    SCOPED_TRACE(kind);
    const QString name = QString("Profile%1").arg(++number);
    screens.shown.clear();
    WriteBesideTheJob(name + ".lnx", HandWrittenRoad(name, straight, 400, profile));
    ImportBesideTheJob(name + ".lnx");
    CRoadRecord* road = GetJobRoads(job).FindNamed(name);
    if (elevations.empty()) {
      EXPECT_FALSE(road);
      EXPECT_THAT(screens.shown, ElementsAre(testing::Pair(testing::_, Contains(LoadResourceString(TextId{9696})))));
      continue;
    }
    ASSERT_TRUE(road);
    EXPECT_THAT(screens.shown, testing::IsEmpty());
    for (const auto& [station, elevation] : elevations) {
      const std::optional<StationPoint> at = road->GetLocationOnCrossSection(station, 0);
      ASSERT_TRUE(at);
      EXPECT_NEAR(at->location.z, elevation, 1e-4) << station;
    }
  }
}

// A road file whose profile gives no start or end station is read without its profile, as the format says: the road
// came in with no elevation anywhere and the surveyor was told nothing. The road is stored, and the surveyor told why
// it has no profile.
TEST_F(RoadScreens, ARoadXmlFileWhoseProfileGivesNoStationsIsTakenWithoutItAndSaysSo) {
  QString text = QString::fromUtf8(HandWrittenRoad("Flat", HandWrittenElement(0, 1000, 5000, 100), 100));
  const QString stations = "<VerticalAlignment><StartStation>0</StartStation>";
  ASSERT_TRUE(text.contains(stations));
  WriteBesideTheJob("Flat.lnx", text.replace(stations, "<VerticalAlignment><StartStation></StartStation>").toUtf8());
  ImportBesideTheJob("Flat.lnx");
  const CRoadRecord* road = GetJobRoads(job).FindNamed("Flat");
  ASSERT_TRUE(road);
  EXPECT_TRUE(road->GetLnxRecord()->m_verticalElements.empty());
  EXPECT_THAT(screens.shown, ElementsAre(testing::Pair(testing::_, Contains(LoadResourceString(TextId{15103})))));
}

TEST_F(RoadScreens, RefusesARoadXmlFileWithSuperelevationApartFromItsTemplates) {
  CSurveyFileRecordLnxRoad banked = sample::StraightRoad("Banked");
  banked.m_superelevations = {{.m_Station = 50,
                               .m_LeftSideSuperelevation = -4,
                               .m_LeftSideWidening = 0,
                               .m_RightSideSuperelevation = 4,
                               .m_RightSideWidening = 0}};
  const QString path = WriteRoadFile("Banked.lnx", banked);
  RunManager([&] {
    ChooseFile(path);
    surveyor.ExpectMessage(kHasSuperelevation);
    surveyor.Click(kImport);
    EXPECT_THAT(surveyor.Entries(kRoads), testing::IsEmpty());
    EXPECT_FALSE(surveyor.IsEnabled(kView));
    surveyor.Cancel();
  });
  EXPECT_TRUE(GetJobRoads(job).Roads().empty());
}

TEST_F(RoadScreens, ExportsTheChosenRoadAndDeletesRoadsOnlyWhenTheSurveyorAgrees) {
  Store(sample::StraightRoad("Main"));
  Store(RampRoad());
  const QString exported = QFileInfo(job.GetJobFilePath()).dir().filePath("Test_Ramp.lnx");
  RunManager([&] {
    EXPECT_EQ(surveyor.Entries(kRoads), QStringList({"Ramp", "Main"}));
    surveyor.Expect(kFileChooser, [&] {
      EXPECT_EQ(surveyor.Text(kFileName), "Test_Ramp");
      surveyor.Ok();
    });
    surveyor.Click(kExport);

    surveyor.ExpectMessage(kAskDelete, DialogResult::No);
    surveyor.Press(Qt::Key_Delete);
    EXPECT_EQ(surveyor.Entries(kRoads).size(), 2);
    surveyor.ExpectMessage(kAskDelete, DialogResult::Yes);
    surveyor.Click(kDelete);
    EXPECT_EQ(surveyor.Entries(kRoads), QStringList({"Main"}));
    surveyor.Cancel();
  });
  ASSERT_TRUE(QFileInfo::exists(exported));
  std::unique_ptr<CSurveyFileRecordLnxRoad> read;
  QStringList messages;
  bool cancelled = false;
  ASSERT_TRUE(ReadRoadXmlFile(job, exported, read, messages, cancelled)) << messages.join("\n").toStdString();
  EXPECT_EQ(read->m_Name, "Ramp.lnx");
  EXPECT_EQ(read->m_additionalPoints.size(), 2u);
  job.Reopen();
  ASSERT_EQ(GetJobRoads(job).Roads().size(), 1u);
  EXPECT_EQ(GetJobRoads(job).Roads().front()->GetName(), "Main");
}

// A road whose name damage to the job filled with a control character, a separator or blanks offers a file name that
// can be written where the export starts, where it offered "Test_M\x01in", a name in a folder "Test_a" that is not
// there, or "Test_".
TEST_F(RoadScreens, TheExportOfARoadWhoseNameDamageSpoiltOffersAPlainFileName) {
  const QString path = job.GetJobFilePath();
  const auto utf16 = [](const QString& text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  };
  for (const auto& [damaged, offered] :
       {std::pair{QString("M\x01in"), "Test_Min"}, {"a/b\\", "Test_a_b_"}, {"    ", "Test"}, {"C:..", "Test_C_"}}) {
    SCOPED_TRACE(offered);
    Store(sample::StraightRoad("Main"));
    job.DeleteContents();
    QByteArray bytes = test::ReadFile(path);
    ASSERT_EQ(bytes.count(utf16("Main")), 1);
    test::WriteFile(path, bytes.replace(utf16("Main"), utf16(damaged)));
    ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
    RunManager([&] {
      surveyor.Expect(kFileChooser, [&] {
        EXPECT_EQ(surveyor.Text(kFileName), offered);
        surveyor.Ok();
      });
      surveyor.Click(kExport);
      surveyor.Cancel();
    });
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(path).dir().filePath(QString(offered) + ".lnx")));
    CRoadRecord* road = GetJobRoads(job).Roads().front();
    ASSERT_TRUE(GetJobRoads(job).Delete(road));
  }
}

// A job whose azimuths count from south exports them so: the road runs due north, azimuth 0 from north, 180 from
// south. Read back in the same job, the road runs north again.
TEST_F(RoadScreens, AnExportedRoadCountsItsAzimuthsAsTheJobDoes) {
  ASSERT_TRUE(
      job.CoordinateSystem().SetProjectionOptions(/*southAzimuth=*/true, /*southGrid=*/false, /*westGrid=*/false));
  Store(RampRoad());
  const QString exported = QFileInfo(job.GetJobFilePath()).dir().filePath("Test_Ramp.lnx");
  RunManager([&] {
    surveyor.Expect(kFileChooser, [&] { surveyor.Ok(); });
    surveyor.Click(kExport);
    surveyor.Cancel();
  });
  QFile file(exported);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains("<StartAzimuth>180.0")) << text.toStdString();
  EXPECT_TRUE(text.contains("<EndAzimuth>180.0"));
  std::unique_ptr<CSurveyFileRecordLnxRoad> read;
  QStringList messages;
  bool cancelled = false;
  ASSERT_TRUE(ReadRoadXmlFile(job, exported, read, messages, cancelled)) << messages.join("\n").toStdString();
  ASSERT_EQ(read->m_horizontalElements.size(), 1u);
  EXPECT_NEAR(read->m_horizontalElements[0].m_StartAzimuth, std::numbers::pi / 2, 1e-12);
}

TEST_F(RoadScreens, OpenedByAKeyOverAnotherScreenTheManagerDeletesNoRoad) {
  constexpr TextId kNoDeleteOverOtherScreens{7638};
  Store(sample::StraightRoad("Main"));
  CommandTable commands;
  RegisterRoadCommands(commands);
  RunManager([&] {
    // A quick pick or a key opens the manager again over this one, which might as well be a stake screen on the road.
    surveyor.Expect(kManagerLayout, [&] {
      surveyor.Choose(kRoads, "Main");
      surveyor.ExpectMessage(kNoDeleteOverOtherScreens);
      surveyor.Click(kDelete);
      EXPECT_EQ(surveyor.Entries(kRoads), QStringList({"Main"}));
      surveyor.Cancel();
    });
    const platform::Command key{.id = kManageRoads, .code = Notification::HardwareKey};
    const platform::CommandScope scope(&key);
    EXPECT_TRUE(commands.Run(kManageRoads));
    surveyor.Cancel();
  });
  EXPECT_EQ(GetJobRoads(job).Roads().size(), 1u);
}

TEST_F(RoadScreens, ARoadThatTheJobCannotLetGoIsSaidSoAndStays) {
  constexpr TextId kNotStored{8984};
  Store(RampRoad());
  RunManager([&] {
    const test::FullDisk disk(0);
    surveyor.ExpectMessage(kAskDelete, DialogResult::Yes);
    surveyor.ExpectMessage(kNotStored);
    surveyor.Click(kDelete);
    EXPECT_EQ(surveyor.Entries(kRoads), QStringList({"Ramp"}));
    surveyor.Cancel();
  });
  job.Reopen();
  EXPECT_EQ(GetJobRoads(job).Roads().size(), 1u);
}

TEST_F(RoadScreens, AnExportThatCannotBeWrittenSaysSo) {
  constexpr TextId kExportNotWritten{2491};
  Store(RampRoad());
  const QString exported = QFileInfo(job.GetJobFilePath()).dir().filePath("Test_Ramp.lnx");
  RunManager([&] {
    surveyor.Expect(kFileChooser, [&] { surveyor.Ok(); });
    surveyor.ExpectMessage(kExportNotWritten);
    // The disk takes no more than the first hundred bytes of the file.
    const test::FullDisk disk(100);
    surveyor.Click(kExport);
    surveyor.Cancel();
  });
  EXPECT_FALSE(QFileInfo::exists(exported));
}

TEST_F(RoadScreens, TheViewerShowsTheRoadPageByPageAndStoresItsPointsAndAlignment) {
  Store(RampRoad());
  ViewRoad("Ramp", [&] {
    EXPECT_EQ(surveyor.Entries(kTabs), QStringList({"View", "Templates", "Station equations", "Additional points"}));
    EXPECT_EQ(surveyor.Text(kRoadName), "\"Ramp.lnx\"");
    EXPECT_EQ(surveyor.Text(kFirstValue), FormatCoordinate(5000));
    surveyor.Picture("road_viewer_view");
    // Help is the help of the page shown.
    const auto helpShown = [&] { return dynamic_cast<const CDialogCE&>(surveyor.Front()).GetHelpId(); };
    EXPECT_EQ(helpShown(), 21413u);

    // A tap on the small plan opens the plan preview.
    surveyor.Expect(kPreviewLayout, [&] { surveyor.Cancel(); });
    surveyor.Click(ControlId{4048});

    surveyor.Expect(kElementsLayout, [&] {
      EXPECT_EQ(surveyor.Entries(kElements), QStringList({"Start", "Straight"}));
      surveyor.Picture("road_viewer_horizontal");
      surveyor.Cancel();
    });
    surveyor.ExpectMenu(kViewHorizontal);
    surveyor.Click(kCommands);
    surveyor.Expect(kElementsLayout, [&] {
      EXPECT_EQ(surveyor.Entries(kElements),
                QStringList({"Start", "Vertical point", "Vertical point", "Vertical point"}));
      surveyor.Cancel();
    });
    surveyor.ExpectMenu(kViewVertical);
    surveyor.Click(kCommands);

    surveyor.ExpectMessage(kAlignmentStored);
    surveyor.ExpectMenu(kStoreAlignment);
    surveyor.Click(kCommands);
    surveyor.ExpectMessage(kPolylineNameTaken);
    surveyor.ExpectMenu(kStoreAlignment);
    surveyor.Click(kCommands);

    surveyor.Choose(kTabs, "Templates");
    EXPECT_EQ(helpShown(), 21414u);
    EXPECT_EQ(surveyor.Entries(kTemplateRows), QStringList({FormatStation(0)}));
    surveyor.Expect(kTemplateLayout, [&] {
      EXPECT_EQ(surveyor.Text(kTemplateTitle), "Name: Lane");
      EXPECT_THAT(surveyor.Text(kCutSlope), HasSubstr("(1:2.00)"));
      EXPECT_EQ(surveyor.Text(kElementCode), "EP");
      // On the left side the left arrow steps outwards, and the right one back in.
      surveyor.Click(kLeftTemplate);
      EXPECT_EQ(surveyor.Text(kElementCode), "SH");
      surveyor.Click(kLeftTemplate);
      EXPECT_EQ(surveyor.Text(kElementCode), "SH");
      EXPECT_THAT(surveyor.Text(kElementWidth), HasSubstr(FormatDistance(1)));
      surveyor.Picture("road_template_view");
      surveyor.Click(kRightArrow);
      EXPECT_EQ(surveyor.Text(kElementCode), "EP");
      test::ExpectPreviewsWithRoom(surveyor, ControlId{4058});
      // A tap on the shoulder in the drawing makes it the element shown.
      const CRoadTemplate& lane = *GetJobRoads(job).FindNamed("Ramp")->Side(RoadSide::Left).templates.front();
      const auto section = lane.BuildCrossSection(CLocation(0, 0, 0), true, 1.0, 0.0);
      const CSegment& shoulder = *section->GetVerticalSegment(1);
      auto* drawing = dynamic_cast<CMapCtrl*>(surveyor.Find(ControlId{4058}));
      ASSERT_TRUE(drawing);
      const double across = (shoulder.GetStartStation() + shoulder.GetEndStation()) / 2;
      QTest::mouseClick(drawing, Qt::LeftButton, {}, drawing->GetView().WorldToDevice(across, -0.1));
      test::Surveyor::Settle();
      EXPECT_EQ(surveyor.Text(kElementCode), "SH");
      surveyor.Cancel();
    });
    surveyor.Click(kLeftTemplate);
    surveyor.Picture("road_viewer_templates");

    surveyor.Choose(kTabs, "Station equations");
    EXPECT_EQ(helpShown(), 21416u);
    const auto* equations = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kEquations));
    ASSERT_TRUE(equations);
    EXPECT_EQ(equations->GetItemText(0, 0), FormatStation(150) + ":1");
    EXPECT_EQ(equations->GetItemText(0, 1), FormatStation(1000) + ":2");

    surveyor.Choose(kTabs, "Additional points");
    EXPECT_EQ(helpShown(), 21417u);
    EXPECT_EQ(surveyor.Entries(kPoints).size(), 2);
    surveyor.Click(kStorePoints);
    surveyor.Cancel();
  });

  // The point at 500 lies beyond the road's end.
  ASSERT_EQ(screens.shown.size(), 1u);
  EXPECT_THAT(screens.shown.front().second, ElementsAre(HasSubstr("Ramp"), "Points stored: 1", "Points skipped: 1"));
  const CPointRecord* manhole = nullptr;
  for (CPointRecord* point : job.GetPointDatabase().Points()) {
    if (point->GetDescription() == "MH") manhole = point;
  }
  ASSERT_TRUE(manhole);
  EXPECT_THAT(manhole->GetGridLocation(), IsAt({997.5, 5050, 99.5}));
  EXPECT_TRUE(job.Polylines().IsPolylineNameUsed("Ramp"));
  job.Reopen();
  EXPECT_TRUE(job.Polylines().IsPolylineNameUsed("Ramp")) << "the alignment was stored in the job file";
}

// On the right side the right arrow, button or key, steps outwards. A cut slope of nothing has no ratio, and the
// ditch is shown with the cut slope that it lies under.
TEST_F(RoadScreens, TheTemplateViewStepsARightTemplateOutwardsToTheRight) {
  constexpr ControlId kFillSlope{4065};
  constexpr ControlId kCutDitch{4066};
  constexpr ControlId kGradeOrRise{4060};
  CSurveyFileRecordLnxRoad road = RampRoad();
  CSurveyFileLnxTemplate verge;
  verge.m_TemplateName = "Verge";
  verge.m_SideSlopeCutGrade = 0.0005;
  verge.m_SideSlopeCutDitchWidth = 1.5;
  verge.m_segments = {
      {.m_Code = "EP", .m_HorizontalDistance = 3.5, .m_IsGradeNotDistance = true, .m_SourceA = -0.02},
      {.m_Code = "KB", .m_HorizontalDistance = 0.2, .m_SourceA = 0.15},
      {.m_Code = "FP", .m_HorizontalDistance = 2, .m_IsGradeNotDistance = true, .m_SourceA = 0.02},
  };
  road.m_templates.push_back(verge);
  road.m_templateApplications.front().m_RightSideName = "Verge";
  Store(road);
  ViewRoad("Ramp", [&] {
    surveyor.Choose(kTabs, "Templates");
    surveyor.Expect(kTemplateLayout, [&] {
      EXPECT_EQ(surveyor.Text(kTemplateTitle), "Name: Verge");
      EXPECT_EQ(surveyor.Text(kCutSlope), "Cut:" + FormatPercent(0.000005) + " (1:\u221E)");
      EXPECT_FALSE(surveyor.IsVisible(kFillSlope));
      EXPECT_EQ(surveyor.Text(kCutDitch), "Ditch: " + FormatDistance(1.5, {.withUnit = true}));
      surveyor.Press(Qt::Key_Right);
      EXPECT_EQ(surveyor.Text(kElementCode), "KB");
      EXPECT_EQ(surveyor.Text(kGradeOrRise), "VD " + FormatVerticalDistance(0.15, {.withUnit = true}));
      surveyor.Click(kRightArrow);
      surveyor.Press(Qt::Key_Right);
      EXPECT_EQ(surveyor.Text(kElementCode), "FP") << "the outermost element stays the last";
      surveyor.Press(Qt::Key_Left);
      EXPECT_EQ(surveyor.Text(kElementCode), "KB");
      for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
        surveyor.Resize(size);
        surveyor.Picture(QString("road_template_view_right_%1").arg(size.width()));
        EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
      }
      surveyor.Cancel();
    });
    surveyor.Click(kRightArrow);
    surveyor.Cancel();
  });
}

// Each length in the element lists, of a straight, a parabola or a grade, reads as a label and its value, as the
// radius does; the vertical list's lengths and its K factor take the unit after one blank.
TEST_F(RoadScreens, TheElementListsLabelEveryLengthAndTheKFactor) {
  CSurveyFileRecordLnxRoad road = RampRoad();
  CSurveyFileLnxVertAlignSeg& crest = road.m_verticalElements[1];
  crest.m_Type = LnxVerticalType::Parabola;
  crest.m_Length = 40;
  crest.m_KFactor = 20;
  crest.m_StartPoint = {80, 100};
  crest.m_EndPoint = {120, 100.4};
  Store(road);
  const auto values = [&](int row) {
    const auto* list = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kElements));
    return list ? list->GetItemText(row, list->GetColumnCount() - 1) : QString();
  };
  const QString length = "Length:";
  ViewRoad("Ramp", [&] {
    surveyor.Expect(kElementsLayout, [&] {
      EXPECT_EQ(values(1), "Azimuth 0°00'00\"  " + length + FormatDistanceNoUnit(200));
      surveyor.Cancel();
    });
    surveyor.ExpectMenu(kViewHorizontal);
    surveyor.Click(kCommands);
    surveyor.Expect(kElementsLayout, [&] {
      EXPECT_EQ(values(2), length + FormatDistance(40) + " m  K:" + FormatNumber(20, 6) + " m");
      // From the end of the parabola at 120 to the point at 200.
      EXPECT_EQ(values(3), length + FormatDistance(80) + " m");
      surveyor.Picture("road_vertical_elements");
      surveyor.Cancel();
    });
    surveyor.ExpectMenu(kViewVertical);
    surveyor.Click(kCommands);
    surveyor.Cancel();
  });
}

// A parabola between equal grades, as a design's profile may hold at a PVI on a level stretch, has no K factor to
// give: the list shows its length alone, where it showed "K:inf".
TEST_F(RoadScreens, AParabolaBetweenEqualGradesShowsNoKFactor) {
  CSurveyFileRecordLnxRoad road = RampRoad();
  CSurveyFileLnxVertAlignSeg& level = road.m_verticalElements[1];
  level.m_Type = LnxVerticalType::Parabola;
  level.m_GradeOut = level.m_GradeIn;
  level.m_Length = 40;
  level.m_KFactor = std::numeric_limits<double>::infinity();
  level.m_StartPoint = {80, 100};
  level.m_EndPoint = {120, 100};
  Store(road);
  ViewRoad("Ramp", [&] {
    surveyor.Expect(kElementsLayout, [&] { surveyor.Cancel(); });
    surveyor.ExpectMenu(kViewHorizontal);
    surveyor.Click(kCommands);
    surveyor.Expect(kElementsLayout, [&] {
      const auto* list = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kElements));
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->GetItemText(2, list->GetColumnCount() - 1), "Length:" + FormatDistance(40) + " m");
      surveyor.Cancel();
    });
    surveyor.ExpectMenu(kViewVertical);
    surveyor.Click(kCommands);
    surveyor.Cancel();
  });
}

// Across two station equations the horizontal list gives each station as shown in its zone, the vertical list
// without zones; in a job in US survey feet the K factor is in feet. Worked by hand: the straight ends at internal
// 200, 80 past the second equation at 120 whose ahead station is 500, so 580 in zone 3; K 30 m is 30 x 3937 / 1200
// = 98.425 US ft.
TEST_F(RoadScreens, TheElementListsShowStationsInTheirZonesAndTheKFactorInTheJobsUnit) {
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  CSurveyFileRecordLnxRoad road = sample::StraightRoad("Zones");
  road.m_stationEquations = {{.m_BackStation = 50, .m_AheadStation = 100, .m_InternalStation = 50},
                             {.m_BackStation = 170, .m_AheadStation = 500, .m_InternalStation = 120}};
  CSurveyFileLnxVertAlignSeg& crest = road.m_verticalElements[1];
  crest.m_Type = LnxVerticalType::Arc;
  crest.m_Radius = 3000;
  crest.m_Length = 60;
  crest.m_KFactor = 30;
  crest.m_StartPoint = {70, 100};
  crest.m_EndPoint = {130, 100.6};
  Store(road);
  const auto cell = [&](int row, int column) {
    const auto* list = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kElements));
    return list ? list->GetItemText(row, column) : QString();
  };
  ViewRoad("Zones", [&] {
    surveyor.Expect(kElementsLayout, [&] {
      EXPECT_EQ(cell(1, 1), FormatStation(0) + ":1");
      EXPECT_EQ(cell(1, 2), FormatStation(580) + ":3");
      surveyor.Cancel();
    });
    surveyor.ExpectMenu(kViewHorizontal);
    surveyor.Click(kCommands);
    surveyor.Expect(kElementsLayout, [&] {
      EXPECT_EQ(cell(2, 1), FormatStation(100)) << "no zone in the vertical list";
      EXPECT_TRUE(cell(2, 5).endsWith("K:98.425000" + GetDistanceUnitSuffix())) << cell(2, 5).toStdString();
      // From the end of the arc at 130 to the point at 200.
      EXPECT_EQ(cell(3, 5), "Length:" + FormatDistance(70, {.withUnit = true}));
      surveyor.Cancel();
    });
    surveyor.ExpectMenu(kViewVertical);
    surveyor.Click(kCommands);
    surveyor.Cancel();
  });
}

// The horizontal list sums up a spiral that runs from a straight into a 250 m curve by the one radius it has, and
// the curve by its radius, length, turn, size and central angle. From north at 1+00: a 50 m clothoid to the right
// (its far end 49.950 along and 1.666 across, 0.1 rad turned), then 50 m of the curve (0.2 rad).
TEST_F(RoadScreens, TheHorizontalListSumsUpASpiralByItsOneRadiusAndAnArcByItsParts) {
  constexpr double kHalfPi = std::numbers::pi / 2;
  CSurveyFileRecordLnxRoad road = sample::StraightRoad("Curves");
  CSurveyFileLnxHorzAlignSeg straight = road.m_horizontalElements.front();
  straight.m_Length = 100;
  straight.m_EndStation = 100;
  straight.m_EndCoordinate = {.north = 5100, .east = 1000};
  CSurveyFileLnxHorzAlignSeg spiral = straight;
  spiral.m_Type = LnxHorizontalType::EntrySpiral;
  spiral.m_StartStation = 100;
  spiral.m_EndStation = 150;
  spiral.m_Length = 50;
  spiral.m_Direction = LnxTurn::Right;
  spiral.m_StartRadius = kUnset;
  spiral.m_EndRadius = 250;
  spiral.m_StartCoordinate = straight.m_EndCoordinate;
  spiral.m_EndCoordinate = {.north = 5149.950, .east = 1001.6655};
  spiral.m_EndAzimuth = kHalfPi - 0.1;
  CSurveyFileLnxHorzAlignSeg arc = spiral;
  arc.m_Type = LnxHorizontalType::Arc;
  arc.m_StartStation = 150;
  arc.m_EndStation = 200;
  arc.m_Radius = 250;
  arc.m_Angle = 0.2;
  arc.m_StartRadius = kUnset;
  arc.m_EndRadius = kUnset;
  arc.m_StartAzimuth = spiral.m_EndAzimuth;
  arc.m_EndAzimuth = kHalfPi - 0.3;
  arc.m_StartCoordinate = spiral.m_EndCoordinate;
  arc.m_EndCoordinate = {.north = 5149.950 + 500 * std::sin(0.1) * std::cos(0.2),
                         .east = 1001.6655 + 500 * std::sin(0.1) * std::sin(0.2)};
  road.m_horizontalElements = {straight, spiral, arc};
  Store(road);

  const auto text = [](unsigned id) { return LoadResourceString(TextId{id}); };
  const auto part = [&](unsigned id, const QString& value) { return text(id) + ":" + value; };
  ViewRoad("Curves", [&] {
    surveyor.Expect(kElementsLayout, [&] {
      const auto* list = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kElements));
      ASSERT_TRUE(list);
      ASSERT_EQ(list->GetItemCount(), 4);
      EXPECT_EQ(list->GetItemText(2, 0), text(7545));
      EXPECT_EQ(list->GetItemText(2, 1), FormatStation(100));
      EXPECT_EQ(list->GetItemText(2, 2), FormatStation(150));
      EXPECT_EQ(list->GetItemText(2, 3),
                QStringList({part(1159, FormatDistanceNoUnit(50)), part(7544, text(3417)),
                             part(1506, FormatDistanceNoUnit(250)), text(4648) + ":" + text(7564)})
                    .join("  "));
      EXPECT_EQ(list->GetItemText(3, 0), text(2578));
      EXPECT_EQ(list->GetItemText(3, 3),
                QStringList({part(1506, FormatDistanceNoUnit(250)), part(1159, FormatDistanceNoUnit(50)),
                             part(7544, text(3417)), part(2578, text(7543)), part(1503, FormatAngleDefault(0.2))})
                    .join("  "));
      surveyor.Cancel();
    });
    surveyor.ExpectMenu(kViewHorizontal);
    surveyor.Click(kCommands);
    surveyor.Cancel();
  });
}

// Each preview of the road, small and full size, in plan, profile and section, shows it with room round it.
TEST_F(RoadScreens, TheRoadPreviewsShowTheRoadWithRoomRoundIt) {
  Store(RampRoad());
  RunManager([&] {
    surveyor.Choose(kRoads, "Ramp");
    for (const ControlId map : {ControlId{1150}, ControlId{1159}}) test::ExpectPreviewsWithRoom(surveyor, map);
    surveyor.Expect(kViewerLayout, [&] {
      for (const ControlId map : {kPlan, kProfile}) test::ExpectPreviewsWithRoom(surveyor, map);
      for (const ControlId map : {kPlan, kProfile}) {
        surveyor.Expect(kPreviewLayout, [&] {
          test::ExpectPreviewsWithRoom(surveyor, ControlId{4035});
          // A step to the next station zooms again.
          surveyor.Press(Qt::Key_Up);
          test::ExpectPreviewsWithRoom(surveyor, ControlId{4035});
          surveyor.Cancel();
        });
        TapToExpand(map);
      }
      surveyor.Choose(kTabs, "Templates");
      test::ExpectPreviewsWithRoom(surveyor, ControlId{4058});
      surveyor.Cancel();
    });
    surveyor.Click(kView);
    surveyor.Cancel();
  });
}

// The road viewer's small plan asks for the job's records when enlarged: the full-size plan shows them round the
// road; the cross section, which has no place for them, does not.
TEST_F(RoadScreens, TheFullSizePlanOfARoadShowsTheJobsRecordsAndTheCrossSectionDoesNot) {
  Store(RampRoad());
  job.AddPoint("MH1", CLocation(1006, 5080, 100));
  const auto showsJobData = [&] {
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{4035}));
    return map && map->GetShowJobData();
  };
  ViewRoad("Ramp", [&] {
    for (const auto& [map, shown] : {std::pair{kPlan, true}, std::pair{kProfile, false}}) {
      surveyor.Expect(kPreviewLayout, [&] {
        EXPECT_EQ(showsJobData(), shown) << static_cast<int>(map);
        for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
          surveyor.Resize(size);
          surveyor.Picture(QString("road_full_size_%1_%2").arg(static_cast<int>(map)).arg(size.width()));
        }
        surveyor.Cancel();
      });
      TapToExpand(map);
    }
    surveyor.Cancel();
  });
}

// A station where the road interpolates both sides is a station of the previews, with the templates the road has there.
TEST_F(RoadScreens, TheSectionPreviewStopsWhereTheRoadInterpolatesBothSides) {
  CSurveyFileRecordLnxRoad record = RampRoad();
  record.m_templateApplications.push_back(
      {.m_Station = 50, .m_LeftSideType = LnxSideType::Interpolate, .m_RightSideType = LnxSideType::Interpolate});
  Store(record);
  const CRoadRecord::PreviewPosition& position = GetJobRoads(job).FindNamed("Ramp")->m_previewPosition;
  ViewRoad("Ramp", [&] {
    surveyor.Expect(kPreviewLayout, [&] {
      EXPECT_NEAR(position.station, 0, 1e-9);
      surveyor.Press(Qt::Key_Up);
      EXPECT_NEAR(position.station, 50, 1e-9);
      // The lane of the template before it, out to its edge.
      surveyor.Press(Qt::Key_Right);
      EXPECT_EQ(position.element, 1);
      EXPECT_NEAR(position.offset, 3.5, 1e-9);
      surveyor.Cancel();
    });
    TapToExpand(kProfile);
    surveyor.Cancel();
  });
}

// Where the road gives no point, beyond the end of its horizontal alignment here, the plan preview's marker takes the
// height the last step along the elements reached: the profile at 180, 101.6, less the lane's 2 % over 3.5 m.
TEST_F(RoadScreens, ThePlanPreviewKeepsTheStepsHeightWhereTheRoadGivesNoPoint) {
  CSurveyFileRecordLnxRoad record = RampRoad();
  CSurveyFileLnxHorzAlignSeg& straight = record.m_horizontalElements.front();
  straight.m_EndStation = straight.m_Length = record.m_HAL_EndStation = 150;
  straight.m_EndCoordinate.north = 5150;
  record.m_stationEquations.clear();
  record.m_templateApplications.push_back({.m_Station = 180, .m_LeftSideName = "Lane", .m_RightSideName = "Lane"});
  Store(record);
  const CRoadRecord::PreviewPosition& position = GetJobRoads(job).FindNamed("Ramp")->m_previewPosition;
  const auto coordinates = [&] {
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{4035}));
    return map ? map->GetTitleLines().value(2) : QString();
  };
  ViewRoad("Ramp", [&] {
    surveyor.Expect(kPreviewLayout, [&] {
      surveyor.Press(Qt::Key_Up);
      EXPECT_NEAR(position.station, 180, 1e-9);
      surveyor.Press(Qt::Key_Left);
      EXPECT_EQ(position.element, -1);
      EXPECT_THAT(coordinates().toStdString(), testing::EndsWith(FormatElevation(101.53).toStdString()));
      surveyor.Cancel();
    });
    TapToExpand(kPlan);
    surveyor.Cancel();
  });
}

TEST_F(RoadScreens, TheRoadPreviewsStepOverTheElementEdgesAndTheTemplateStationsAndRememberWhereTheyStopped) {
  CSurveyFileRecordLnxRoad record = RampRoad();
  // From 100 the right side is a single wide lane.
  CSurveyFileLnxTemplate wide = record.m_templates.front();
  wide.m_TemplateName = "Wide";
  wide.m_segments = {{.m_Code = "EP", .m_HorizontalDistance = 3.5, .m_IsGradeNotDistance = true, .m_SourceA = -0.02}};
  record.m_templates.push_back(wide);
  record.m_templateApplications.push_back({.m_Station = 100, .m_LeftSideName = "Lane", .m_RightSideName = "Wide"});
  Store(record);
  CRoadRecord* road = GetJobRoads(job).FindNamed("Ramp");
  const CRoadRecord::PreviewPosition& position = road->m_previewPosition;
  // Coordinates named by axis, the easting first: the easting is Y.
  SetCoordinateDisplayOrder(CoordinateDisplayOrder::EastNorthByAxis);
  const auto lines = [&] {
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{4035}));
    return map ? map->GetTitleLines() : QStringList();
  };
  const test::Surveyor::Script onThePlan = [&] {
    surveyor.Press(Qt::Key_Left);
    surveyor.Press(Qt::Key_Left);
    EXPECT_EQ(position.element, -2);
    EXPECT_NEAR(position.offset, -4.5, 1e-9);
    surveyor.Press(Qt::Key_Left);  // the left template has two elements
    EXPECT_EQ(position.element, -2);
    surveyor.Press(Qt::Key_Right);
    surveyor.Press(Qt::Key_Right);
    surveyor.Press(Qt::Key_Right);
    EXPECT_EQ(position.element, 1);
    EXPECT_NEAR(position.offset, 3.5, 1e-9);
    // The next station's right template has its edge at 3.5 as well, so the point stays on it.
    surveyor.Press(Qt::Key_Up);
    EXPECT_NEAR(position.station, 100, 1e-9);
    EXPECT_EQ(position.element, 1);
    // The lane's edge 3.5 m right of (1000, 5100), 2 % below the level profile at 100.
    EXPECT_EQ(lines().value(2),
              Format("Y: %s  X: %s  Z: %s", FormatCoordinate(1003.5), FormatCoordinate(5100), FormatElevation(99.93)));
    WaitForMap(surveyor);
    surveyor.Picture("road_plan_preview");
    surveyor.Press(Qt::Key_Right);
    EXPECT_EQ(position.element, 1);
    // A tap beside the first template's lane edge on the left makes it the current point.
    auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(ControlId{4035}));
    ASSERT_TRUE(map);
    QTest::mouseClick(map, Qt::LeftButton, {}, map->GetView().WorldToDevice(996.5, 5000.2));
    test::Surveyor::Settle();
    EXPECT_NEAR(position.station, 0, 1e-9);
    EXPECT_EQ(position.element, -1);
    EXPECT_NEAR(position.offset, -3.5, 1e-9);
    surveyor.Cancel();
  };
  const test::Surveyor::Script onTheSection = [&] {
    EXPECT_NEAR(position.station, 0, 1e-9);
    // The element line gives the edge's offset and its elevation.
    EXPECT_EQ(lines().size(), 2);
    EXPECT_EQ(lines().value(1), QString("#1 %1 %2 %3 %4")
                                    .arg(framework::LoadResourceString(TextId{3053}), FormatDistanceNoUnit(-3.5),
                                         framework::LoadResourceString(TextId{5842}), FormatElevation(99.93)));
    surveyor.Press(Qt::Key_Up);
    EXPECT_NEAR(position.station, 100, 1e-9);
    surveyor.Press(Qt::Key_Down);
    EXPECT_NEAR(position.station, 0, 1e-9);
    WaitForMap(surveyor);
    surveyor.Picture("road_section_preview");
    surveyor.Cancel();
  };
  ViewRoad("Ramp", [&] {
    surveyor.Expect(kPreviewLayout, onThePlan);
    TapToExpand(kPlan);
    // The cross section opens where the plan stopped.
    surveyor.Expect(kPreviewLayout, onTheSection);
    TapToExpand(kProfile);
    surveyor.Cancel();
  });
  SetCoordinateDisplayOrder(CoordinateDisplayOrder::NorthEast);
}

// A tap on a cross line of the plan, far from any edge but on the line, picks the edge of that line nearest the tap;
// a tap beside the lines picks nothing. At station 0 the left lane's edges lie 3.5 and 4.5 m west of (1000, 5000).
TEST_F(RoadScreens, ATapOnACrossLineOfThePlanPicksItsNearestEdge) {
  Store(RampRoad());
  const CRoadRecord::PreviewPosition& position = GetJobRoads(job).FindNamed("Ramp")->m_previewPosition;
  ViewRoad("Ramp", [&] {
    surveyor.Expect(kPreviewLayout, [&] {
      auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(ControlId{4035}));
      ASSERT_TRUE(map);
      map->ZoomToExtents({.west = 995, .east = 1003, .north = 5004, .south = 4996});
      const auto tap = [&](double east, double north) {
        QTest::mouseClick(map, Qt::LeftButton, {}, map->GetView().WorldToDevice(east, north));
        test::Surveyor::Settle();
      };
      // The tap reaches half a metre round it at most: neither the centreline nor an edge is within it.
      const auto [x0, y0] = map->GetView().DeviceToWorld(0, 0);
      const auto [x1, y1] = map->GetView().DeviceToWorld(24, 24);
      ASSERT_LT(std::abs(x1 - x0), 0.5);
      ASSERT_LT(std::abs(y1 - y0), 0.5);
      tap(997.0, 5003.0);
      EXPECT_EQ(position.element, 0);
      tap(997.0, 5000.0);
      EXPECT_NEAR(position.station, 0, 1e-9);
      EXPECT_EQ(position.element, -1);
      EXPECT_NEAR(position.offset, -3.5, 1e-9);
      surveyor.Cancel();
    });
    TapToExpand(kPlan);
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
