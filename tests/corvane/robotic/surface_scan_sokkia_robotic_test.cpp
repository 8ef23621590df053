// A surface scan with a real driver: a robotic Sokkia by radio, which streams its status, in front of a wall.

#include <atomic>
#include <cmath>
#include <set>
#include <utility>

#include "corvane/robotic/wall_scan.h"
#include "framework/text/resource_strings.h"
#include "instruments/drivers/sokkia_robotic/sokkia_robotic_lines.h"
#include "instruments/instruments.h"
#include "support/instruments/instrument_kit.h"
#include "support/instruments/link_wait.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using namespace wall_scan;

constexpr TextId kRadioWaitTitle{3790};

/// The robotic Sokkia's side of the radio. It streams its status while it is asked to, pointing where it was last
/// turned and, in the stream with distances, measuring to the wall. Its radio drops after the given number of turns as
/// the command that starts with `droppedAt` comes, by default as the stream is to stop, so that the stream was running,
/// and stays silent until it comes back.
class RoboticSokkiaByRadio {
 public:
  explicit RoboticSokkiaByRadio(int turnsBeforeTheDrop, QByteArray droppedAt = "*ST0")
      : m_turnsBeforeTheDrop(turnsBeforeTheDrop), m_droppedAt(std::move(droppedAt)) {}

  void PlugInto(test::FakeDevice& radio) {
    m_radio = &radio;
    radio.SetResponder([this](QByteArray& input) { return Answer(input); });
  }
  [[nodiscard]] bool HasDropped() const { return m_silent; }
  void ComeBack() { m_silent = false; }

 private:
  /// On the device's thread.
  QByteArray Answer(QByteArray& input) {
    QByteArray replies;
    for (qsizetype end; (end = input.indexOf("\r\n")) >= 0; input.remove(0, end + 2)) {
      const QByteArray line = input.left(end);
      if (m_turns == m_turnsBeforeTheDrop && !m_dropped && line.startsWith(m_droppedAt)) {
        m_dropped = true;
        m_silent = true;
      }
      if (m_silent) {
        m_radio->Stream({});
        continue;
      }
      replies += Reply(line);
    }
    return replies;
  }

  QByteArray Reply(const QByteArray& line) {
    static const QByteArray kAck("\x06");
    if (line == "*ST0") {
      m_radio->Stream({});
      return kAck;
    }
    if (line == "*ST1" || line == "*ST3") {
      m_radio->Stream(StatusLine(line == "*ST3"), kStreamPeriod);
      return {};
    }
    if (line == "A") return "A,SRX,1.0,ABC,42,D5\r\n";
    if (line.startsWith("*DHA")) {
      // Ten-thousandths of packed degrees: where it points from now on.
      m_horizontal = line.mid(4, 7);
      m_vertical = line.mid(13, 7);
      ++m_turns;
      return kAck + "OK\r\n";
    }
    if (line.startsWith("*SJ")) return kAck + "OK\r\n";
    return kAck;
  }

  [[nodiscard]] QByteArray StatusLine(bool distance) const {
    const auto packed = [](const QByteArray& steps) { return QString::number(steps.toDouble() / 10'000, 'f', 4); };
    QString text = QString("%1,0,80,%2,%3,").arg(distance ? "*ST3" : "*ST1", packed(m_horizontal), packed(m_vertical));
    if (distance) text += QString::number(kWallNorth, 'f', 3) + ',';
    return instruments::FrameRoboticCommand(text, true, false).toLatin1();
  }

  /// At an instrument's pace: a stream sent as fast as it is read piles up ahead of the acknowledgements, which a
  /// loaded machine then reads after the driver has given them up.
  static constexpr std::chrono::milliseconds kStreamPeriod{20};

  test::FakeDevice* m_radio = nullptr;
  const int m_turnsBeforeTheDrop;
  const QByteArray m_droppedAt;
  int m_turns = 0;
  bool m_dropped = false;
  std::atomic<bool> m_silent = false;
  QByteArray m_horizontal = "0000000";
  QByteArray m_vertical = "0900000";
};

class SurfaceScanWithARoboticSokkia : public testing::Test {
 protected:
  explicit SurfaceScanWithARoboticSokkia(QByteArray droppedAt = "*ST0") : sokkia(3, std::move(droppedAt)) {
    instruments::iSetSurveyUnits(DistanceUnit::Metres);
    instruments::iSetAngleUnits(AngleUnit::Degrees);
    sokkia.PlugInto(radio);
    SetUpBeforeTheWall(job, commands);
  }

  /// Scans the wall while the radio drops, and brings it back once the scan waits for its link.
  void ScanWhileTheRadioDrops() {
    ASSERT_TRUE(test::Eventually([&] { return instruments::iSmartDetect(radio); })) << "the instrument never connected";
    const test::LinkWaitAnswer answer([&] { return sokkia.HasDropped(); }, [&] { sokkia.ComeBack(); });
    ScanTheWall(surveyor, commands, [&](CSurfaceScanDataManager& state) {
      EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return sokkia.HasDropped(); }, kPatience))
          << "the radio never dropped";
      // Without the wait, the scan fails its nodes for as long as the radio is away; the test ends that.
      if (!test::Surveyor::WaitUntil([&] { return !sokkia.HasDropped(); }, kPatience)) {
        ADD_FAILURE() << "the link was never waited for; nodes failed meanwhile: " << state.m_failed;
        sokkia.ComeBack();
      }
    });
    EXPECT_EQ(answer.WaitedWith(), LoadResourceString(kRadioWaitTitle));
  }

  const test::FastClock clock{5};
  // Before the radio, so that the radio's thread, which it answers on, has ended before it goes.
  RoboticSokkiaByRadio sokkia;
  test::WiredInstrument radio{instruments::brand::kSokkiaRobotic, 0};
  StationJob job;
  test::Surveyor surveyor;
  CommandTable commands;
};

// The radio drops between two nodes and comes back once the scan waits for it: the scan is held meanwhile, and goes
// on where it stood, every node of the wall measured and stored.
TEST_F(SurfaceScanWithARoboticSokkia, ARadioThatDropsHoldsTheScanWhileItsLinkIsWaitedFor) {
  ScanWhileTheRadioDrops();
  EXPECT_EQ(job.PointNames(), "1 100 101 102 103 104 105 W1 W2 W3");
}

class SurfaceScanWithARoboticSokkiaWhoseRadioDropsInATurn : public SurfaceScanWithARoboticSokkia {
 protected:
  SurfaceScanWithARoboticSokkiaWhoseRadioDropsInATurn() : SurfaceScanWithARoboticSokkia("*DHA") {}
};

// The radio drops as a turn to a node is sent, so that the turn fails while the screen finds the link lost: the node is
// measured once the link is back and the instrument has turned to it, where the link's return was taken for the turn's
// and the node measured where the instrument still pointed, on the node before.
TEST_F(SurfaceScanWithARoboticSokkiaWhoseRadioDropsInATurn, MeasuresTheNodeOnlyOnceTurnedToIt) {
  ScanWhileTheRadioDrops();
  ASSERT_EQ(job.PointNames(), "1 100 101 102 103 104 105 W1 W2 W3");
  std::set<std::pair<long, long>> places;
  for (int name = 100; name <= 105; ++name) {
    const CLocation stored = job.Point(QString::number(name)).GetGridLocation();
    places.emplace(std::lround(stored.x * 100), std::lround(stored.z * 100));
  }
  EXPECT_EQ(places.size(), 6U) << "two nodes were measured at one place";
}

}  // namespace
}  // namespace corvane
