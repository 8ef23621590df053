// A surface scan with a real driver: a robotic Leica on its cable, speaking GeoCOM, in front of a wall.

#include <cmath>
#include <mutex>

#include "corvane/document/job_screens.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/robotic/ui/robotic_commands.h"
#include "corvane/robotic/ui/scan/surface_scan_wizard.h"
#include "corvane/robotic/wall_scan.h"
#include "corvane/routines/ui/traverse_sideshot_prompt.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "instruments/codes.h"
#include "instruments/drivers/leica/leica.h"
#include "instruments/instruments.h"
#include "support/instruments/instrument_kit.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using namespace wall_scan;

constexpr ControlId kMeasurePoint[]{ControlId{3016}, ControlId{3026}, ControlId{288}};
constexpr ControlId kCornerModes[]{ControlId{3030}, ControlId{3031}};
constexpr ControlId kMeasureCorner1{3016};
constexpr ControlId kCorner1Horizontal{3033};
constexpr ControlId kCorner1Zenith{3034};
constexpr ControlId kAngleAcross{3011};
constexpr DialogId kPointPrompt{1858};
constexpr TextId kEndNote{5516};
constexpr TextId kPlanePointDescriptions[]{TextId{5491}, TextId{5168}, TextId{5167}};

/// The Leica's side of the cable: it turns where it is told and measures to the wall without a reflector.
class LeicaAtAWall {
 public:
  void PlugInto(test::FakeDevice& cable) {
    cable.SetResponder([this](QByteArray& input) { return Answer(input); });
  }

 private:
  QByteArray Answer(QByteArray& input) {
    const std::scoped_lock lock(m_mutex);
    QByteArray replies;
    for (qsizetype end; (end = input.indexOf("\r\n")) >= 0; input.remove(0, end + 2)) {
      const QString request = QString::fromLatin1(input.left(end));
      replies += Reply(request).toLatin1() + "\r\n";
    }
    return replies;
  }

  QString Reply(const QString& request) {
    if (!request.startsWith("%R1Q,")) return "?";
    const QString code = request.mid(5).section(':', 0, 0);
    const QStringList values = request.section(':', 1).split(',');
    if (code == "9027") {  // positioning
      m_circle = values.value(0).toDouble();
      m_zenith = values.value(1).toDouble();
    } else if (code == "17017") {  // angles, and with 2 the distance
      const double across = kWallNorth / std::sin(kHalfPi + StationJob::kBacksightCircle - m_circle);
      const double slope = values.value(0) == "2" ? across / std::sin(m_zenith) : 0.0;
      return QString("%R1P,0,0:0,%1,%2,%3,2").arg(m_circle, 0, 'f', 15).arg(m_zenith, 0, 'f', 15).arg(slope, 0, 'f', 4);
    } else if (code == "6021") {
      return "%R1P,0,0:0,0";
    } else if (code == "5035") {
      return "%R1P,0,0:0,0,0";
    }
    return "%R1P,0,0:0";
  }

  std::mutex m_mutex;
  double m_circle = 0;
  double m_zenith = kHalfPi;
};

/// The program's point prompt, as the frame hands it to the document.
struct PromptScreens : JobScreens {
  bool AskForShotDetails(CNewTrssPoint& point, TextId title) override {
    return corvane::AskForShotDetails(point, title);
  }
};

class SurfaceScanWithALeica : public testing::Test {
 protected:
  SurfaceScanWithALeica() {
    instruments::iSetSurveyUnits(DistanceUnit::Metres);
    instruments::iSetAngleUnits(AngleUnit::Degrees);
    leica.PlugInto(cable);
    SetUpBeforeTheWall(job, commands);
  }

  /// Turns the instrument as the surveyor would by hand, to a circle reading and a zenith angle.
  void Aim(double circle, double zenith) const {
    ASSERT_TRUE(instruments::iTurnTo(cable, circle, zenith));
    test::FinishAsyncOperation(cable);
  }

  /// The six nodes of the wall, in the order of the scan: every second row backwards.
  void ExpectTheWholeWall() {
    ASSERT_EQ(job.PointNames(), "1 100 101 102 103 104 105 W1 W2 W3");
    const CLocation nodes[] = {{4998, 5010, 100}, {5000, 5010, 100}, {5002, 5010, 100},
                               {5002, 5010, 101}, {5000, 5010, 101}, {4998, 5010, 101}};
    for (int i = 0; i < 6; ++i) {
      EXPECT_THAT(job.Point(QString::number(100 + i)).GetGridLocation(), IsAt(nodes[i], 0.001)) << 100 + i;
    }
  }

  const test::FastClock clock{20};
  // Before the cable, so that the cable's thread, which it answers on, has ended before it goes.
  LeicaAtAWall leica;
  test::WiredInstrument cable{
      instruments::brand::kLeica, instruments::CLeica::kTotalStation, {"Protocol1=0", "TurnMotor=1", "Remote=1"}};
  StationJob job;
  test::Surveyor surveyor;
  CommandTable commands;
};

TEST_F(SurfaceScanWithALeica, MeasuresAndStoresEachNodeOfTheWall) {
  ScanTheWall(surveyor, commands, [](CSurfaceScanDataManager&) {});
  ExpectTheWholeWall();
  EXPECT_EQ(job.Notes().last(), FormatResourceStringValue(kEndNote, 0, 0, 6));
}

// While the cable is out, the scan waits for it: the node in hand is neither failed nor passed over, and the scan goes
// on where it stood once the instrument is on its cable again.
TEST_F(SurfaceScanWithALeica, APulledCableHoldsTheScanUntilItIsPluggedInAgain) {
  ScanTheWall(surveyor, commands, [&](CSurfaceScanDataManager& state) {
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return state.m_stored >= 2; }, kPatience));
    cable.Unplug();
    const auto outUntil = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return std::chrono::steady_clock::now() > outUntil; }));
    EXPECT_EQ(state.m_failed, 0) << "the nodes were counted as failed while the cable was out";
    cable.PlugBackIn();
  });
  ExpectTheWholeWall();
  EXPECT_EQ(job.Notes().last(), FormatResourceStringValue(kEndNote, 0, 0, 6));
}

// The points of the plane are measured and stored one after the other, each before the next is named; what the
// surveyor typed elsewhere on the tab stays.
TEST_F(SurfaceScanWithALeica, ThePlanesPointsAreMeasuredOneByOneBeforeTheOthersAreNamed) {
  PromptScreens screens;
  job.SetScreens(&screens);
  const double aims[3][2] = {{StationJob::kBacksightCircle - 0.1, 1.65},
                             {StationJob::kBacksightCircle + 0.1, 1.65},
                             {StationJob::kBacksightCircle - 0.1, 1.5}};
  surveyor.Expect(kSetupPage, [&] {
    surveyor.Choose(kMethod, "By distances");
    surveyor.Type(kAcross, "1");
    for (int i = 0; i < 3; ++i) {
      Aim(aims[i][0], aims[i][1]);
      surveyor.Type(kPlanePoints[i], QString("P%1").arg(i + 1));
      surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
      surveyor.Click(kMeasurePoint[i]);
      EXPECT_EQ(surveyor.Text(kPlanePoints[i]), QString("P%1").arg(i + 1));
    }
    EXPECT_EQ(surveyor.Text(kAcross), "1");
    surveyor.Cancel();
  });
  commands.Run(kSurfaceScan);
  job.SetScreens(nullptr);
  for (int i = 0; i < 3; ++i) {
    const CPointRecord& point = job.Point(QString("P%1").arg(i + 1));
    EXPECT_NEAR(point.GetGridLocation().y, 5000 + kWallNorth, 0.001);
    EXPECT_EQ(point.GetDescription(), LoadResourceString(kPlanePointDescriptions[i]));
    EXPECT_EQ(job.GetLayerDatabase().GetLayerName(point.GetLayerId()), "Wall");
  }
}

// A corner is measured while the other is a point that has no name yet.
TEST_F(SurfaceScanWithALeica, ACornerIsMeasuredBeforeTheOtherCornersPointIsNamed) {
  surveyor.Expect(kSetupPage, [&] {
    surveyor.Choose(kMethod, "By angles");
    surveyor.Type(kAngleAcross, "2");
    surveyor.Click(kCornerModes[1]);  // to a point
    Aim(0.5, 1.5);
    surveyor.Click(kMeasureCorner1);
    EXPECT_EQ(surveyor.Text(kCorner1Horizontal), "28°38'52\"");  // 28°38'52.4"
    EXPECT_EQ(surveyor.Text(kCorner1Zenith), "85°56'37\"");      // 85°56'37.2"
    EXPECT_EQ(surveyor.Text(kAngleAcross), "2");
    surveyor.Cancel();
  });
  commands.Run(kSurfaceScan);
}

}  // namespace
}  // namespace corvane
