#pragma once

#include <gmock/gmock.h>

#include <array>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <numbers>
#include <optional>

#include <QTest>

#include "corvane/controls/electronic_level_bubble.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_screens.h"
#include "corvane/gnss/ui/survey/gps_measurement_base.h"
#include "corvane/jobdata/ui/cogo_prompt_all.h"
#include "corvane/settings/coordinate_display_order.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "platform/system/clock.h"
#include "platform/ui/theme.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/program/station_job.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {

/// A rover whose position a test places, with a fixed solution; data collection always works.
/// What a page that shows a measured position gives under each order of coordinates: the three axis names and the two
/// values, from the northing and the easting as the page formats them.
struct CoordinateOrderCase {
  CoordinateDisplayOrder order;
  QStringList axes;
  QStringList values;
};

inline std::array<CoordinateOrderCase, 4> CoordinateOrderCases(const QString& north, const QString& east) {
  return {{{CoordinateDisplayOrder::NorthEast, {"North", "East", "Elevation"}, {north, east}},
           {CoordinateDisplayOrder::EastNorth, {"East", "North", "Elevation"}, {east, north}},
           {CoordinateDisplayOrder::EastNorthByAxis, {"Y", "X", "Z"}, {east, north}},
           {CoordinateDisplayOrder::NorthEastByAxis, {"X", "Y", "Z"}, {north, east}}}};
}

/// At each of the smallest and the usual window sizes, every one of the values reads on one line, uncut, with its unit;
/// the page in front is pictured as `picture` and its width.
inline void ExpectValuesOnOneLineAtEverySize(::test::Surveyor& surveyor, std::initializer_list<ControlId> values,
                                             const QString& picture) {
  for (const QSize size : {platform::kSmallestWindow, platform::kUsualWindow}) {
    surveyor.Resize(size);
    ::test::Surveyor::Settle();
    surveyor.Picture(QString("%1_%2").arg(picture).arg(size.width()));
    for (const ControlId value : values) {
      const QWidget& shown = surveyor.Find(value)->Widget();
      const QFontMetrics metrics = shown.fontMetrics();
      const std::string text = surveyor.Text(value).toStdString();
      EXPECT_LT(shown.height(), 2 * metrics.height()) << text << ' ' << size.width();
      EXPECT_GE(shown.width(), metrics.horizontalAdvance(surveyor.Text(value))) << text << ' ' << size.width();
    }
    EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty()) << size.width();
  }
}

class PlacedRover : public rtk::test::TestReceiver {
 public:
  using TestReceiver::TestReceiver;
  rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) override {
    const rtkReceiverError result = TestReceiver::ReturnGpsPosition(position);
    position.m_position = m_position;
    position.m_solutionType = m_solution;
    // A precision of its own at every read, where a test tells the reads apart.
    position.m_horizontalPrecision = m_precisionOfEachRead ? 0.01 + 0.001 * (++m_reads % 100) : 0.01;
    position.m_verticalPrecision = 0.02;
    position.m_pdop = 1.5;
    position.m_satellitesUsed = 10;
    if (m_base) {
      // A baseline from the base, which a position beside a base must have to be stored.
      position.m_basePosition = *m_base;
      position.m_baseline.m_delta = m_fromBase;
    }
    const std::scoped_lock lock(m_tiltLock);
    position.m_tilt = m_tilt;
    return result;
  }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    if (query == rtkReceiverCaps::BubbleLevel) return m_hasBubble ? 1 : 0;
    return query == rtkReceiverCaps::Surveys && m_surveys ? 1 : TestReceiver::GetCaps(query);
  }
  /// Leans the pole by these tilts in gon, which the receiver reports in radians.
  void Lean(double x, double y) {
    const std::scoped_lock lock(m_tiltLock);
    m_tilt = {x * std::numbers::pi / 200, y * std::numbers::pi / 200};
  }
  rtkReceiverError StartDataCollection(CRtkInputData input) override {
    m_started = input;
    ++m_starts;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError StopDataCollection(CRtkRawOutputData& /*raw*/, CRtkPositionOutputData& position) override {
    ++m_stops;
    if (m_refusedStops > 0) {
      --m_refusedStops;
      return rtkReceiverError::Failed;
    }
    const rtkReceiverError result = ReturnGpsPosition(position);
    if (m_solutionAtStop) position.m_solutionType = *m_solutionAtStop;
    return result;
  }
  [[nodiscard]] bool IsVentrix() const override { return m_ventrix; }
  rtkReceiverError Supports5HzMode(bool& supported) override {
    supported = m_hasFiveHz;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError FiveHzMode(bool on) override {
    m_fiveHz = on;
    return rtkReceiverError::Ok;
  }

  LatLngHt m_position{0.9, 0.16, 100};
  /// Atomic, so that a test can take the fix away while the receiver is followed.
  std::atomic<SolutionType> m_solution = SolutionType::Fixed;
  /// The base that corrects the rover, set before the rover is followed, and the vector from it.
  std::optional<LatLngHt> m_base;
  Vector3 m_fromBase{10, 20, 30};
  /// The solution of the position that an occupation ends with, when it is not the streamed one.
  std::optional<SolutionType> m_solutionAtStop;
  /// Whether the rover measures points itself, so that an occupation asks first for the stake point's name.
  bool m_surveys = false;
  CRtkInputData m_started;
  int m_starts = 0;
  int m_stops = 0;
  /// How many of the next stops of a data collection the rover refuses.
  int m_refusedStops = 0;
  /// Whether the rover has a level bubble, which reports the pole's tilts.
  bool m_hasBubble = false;
  /// Whether the rover can give five positions a second, and whether it gives them now.
  bool m_hasFiveHz = false;
  std::atomic<bool> m_fiveHz = false;
  /// Whether the rover is of the make whose occupations the surveyor is told about first.
  bool m_ventrix = false;
  /// Whether each position read from the rover has a precision other than the one before.
  std::atomic<bool> m_precisionOfEachRead = false;
  std::atomic<int> m_reads = 0;

 private:
  std::mutex m_tiltLock;
  std::array<double, 2> m_tilt{kUnset, kUnset};
};

/// The program's GNSS point prompt, as the frame hands it to the document.
struct GnssStakeScreens : JobScreens {
  bool AskForGnssPointDetails(CNewGpsPoint& point, const QString& title) override {
    return corvane::AskForGnssPointDetails(point, title);
  }
};

/// A job on UTM zone 32, or without a projection when asked, in the GNSS mode, with the placed rover connected as the
/// active receiver and its antenna set.
class GnssStaking : public rtk::test::ReceiverLibraryTest {
 protected:
  static constexpr int kBrand = 53;

  explicit GnssStaking(bool withProjection = true) {
    job.SetScreens(&screens);
    JoinReceiverBrand(kBrand, [](int, const QString& name) { return std::make_unique<PlacedRover>(name); });
    Restart();
    EXPECT_TRUE(Add("Rover", kBrand));
    const ReceiverHandle handle = rtkSetActiveInstrument("Rover");
    rover = dynamic_cast<PlacedRover*>(static_cast<CRtkReceiver*>(const_cast<void*>(handle)));
    CAntenna antenna;
    antenna.SetUnknownAntenna(2);
    antenna.m_brand = rtkGetSerialNumber(handle);
    EXPECT_EQ(rtkSetReceiverAntenna(handle, antenna), rtkReceiverError::Ok);
    EXPECT_EQ(rtkOpenCom(handle), rtkReceiverError::Ok);
    // The survey runs with this rover, as starting it leaves the job's setup.
    GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
    EXPECT_TRUE(gnss.SetGnssRoverReceiver({.name = "Rover"}, {}));
    gnss.m_roverAntenna = antenna;
    if (withProjection) {
      job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
          static_cast<int>(HorizontalProjectionMode::MapProjection));
      EXPECT_TRUE(job.CoordinateSystem().StoreProjection(::test::RecordsOf(::test::Utm32()), {}));
    }
    GetSettings().m_general.operatingMode = OperatingMode::Gnss;
    GetSettings().m_gnssCriteria = {};
    GetSettings().m_stake.gpsDirection = 0;
    Clock::SetSpeed(25);
  }
  ~GnssStaking() override {
    Clock::SetSpeed(1);
    LeaveReceiverBrand(kBrand);
    job.SetScreens(nullptr);
  }

  /// Where the rover stands on the grid.
  [[nodiscard]] CLocation RoverGrid() const { return GridOf(rover->m_position); }

  /// Where a position lies on the grid.
  [[nodiscard]] CLocation GridOf(const LatLngHt& where) const {
    CRtkPositionOutputData position;
    position.m_position = where;
    return ComputeGridOfPosition(job.GetCurrentSetup(), position).value_or(CLocation::InitNull());
  }

  /// Moves the rover, at its height, to where it stands over this place of the grid: found by Newton's steps on the
  /// job's own projection, in one move.
  void PlaceRoverAt(const CLocation& target) {
    constexpr double kNudge = 1e-7;  // radians, about 0.6 m
    constexpr int kSteps = 4;
    LatLngHt where = rover->m_position;
    for (int step = 0; step < kSteps; ++step) {
      const CLocation at = GridOf(where);
      const CLocation north = GridOf({where.latitude + kNudge, where.longitude, where.height});
      const CLocation east = GridOf({where.latitude, where.longitude + kNudge, where.height});
      // The grid's change per radian of latitude (a, c) and of longitude (b, d), solved for the move left.
      const double a = (north.x - at.x) / kNudge, c = (north.y - at.y) / kNudge;
      const double b = (east.x - at.x) / kNudge, d = (east.y - at.y) / kNudge;
      const double dx = target.x - at.x, dy = target.y - at.y;
      const double determinant = a * d - b * c;
      where.latitude += (d * dx - b * dy) / determinant;
      where.longitude += (a * dy - c * dx) / determinant;
    }
    rover->m_position = where;
  }

  /// The job as the quick start leaves it with a base: the base stored as "BASE_1" and its name current, beside a
  /// point "1".
  void StoreQuickStartBase() {
    job.AddPoint("BASE_1", RoverGrid().Add({40, 40, 0}));
    job.AddPoint("1", RoverGrid().Add({45, 40, 0}));
    GetJobDocument()->NextNames().currentPoint = "BASE_1";
  }

  /// A base stored beside the rover and set as the job's GNSS base, with the rover giving positions from it, and the
  /// stakeout criteria asking an occupation to run for `epochs` before it may be stored without a question.
  void SetUpABaseAndADuration(int epochs) {
    job.AddPoint("BASE", RoverGrid().Add({40, 40, 0}));
    GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
    ASSERT_TRUE(gnss.SetGnssBaseReceiver({.name = "Base"}, {}) &&
                gnss.SetGnssBaseAntenna({}, AntennaMeasureType::Raw) && gnss.SetGnssBase("BASE", {}, false));
    rover->m_surveys = true;
    // The base broadcasts the position of the point it stands on.
    const CLocation mark = job.Point("BASE").GetGeodeticPosition();
    rover->m_base = LatLngHt{mark.x, mark.y, mark.z};
    GnssCriteria& criteria = GetSettings().m_gnssCriteria.stakeout;
    criteria.useDuration = true;
    criteria.duration = epochs;
    criteria.autoAccept = false;
  }

  /// The store button of the page in front counts down the epochs that the running occupation of `epochs` still needs,
  /// and stays enabled.
  void ExpectTheStoreButtonToCountDown(ControlId store, int epochs) {
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return CountOnTheStoreButton(store).has_value(); }))
        << surveyor.Text(store).toStdString();
    const int remaining = CountOnTheStoreButton(store).value_or(0);
    EXPECT_TRUE(remaining > 0 && remaining <= epochs) << surveyor.Text(store).toStdString();
    EXPECT_TRUE(surveyor.IsEnabled(store));
  }

  /// The epochs still to come that the store button of the page in front counts down, if it does.
  [[nodiscard]] std::optional<int> CountOnTheStoreButton(ControlId store) {
    const QString acceptIn = LoadResourceString(TextId{1645});
    const QString text = surveyor.Text(store);
    bool counted = false;
    const int remaining = text.mid(acceptIn.size()).trimmed().toInt(&counted);
    if (!text.startsWith(acceptIn) || !counted) return std::nullopt;
    return remaining;
  }

  /// The store button of the page in front comes to say Accept, as it does while no occupation counts.
  void ExpectTheStoreButtonToSayAccept(ControlId store) {
    const QString accept = LoadResourceString(TextId{4797});
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(store) == accept; }))
        << surveyor.Text(store).toStdString();
  }

  /// Whether the position button of the page in front says that the receiver has no position.
  [[nodiscard]] bool ThePositionButtonSaysNoPosition() {
    constexpr ControlId kPositionButton{662};
    constexpr TextId kNoPosition{2286};
    return surveyor.Text(kPositionButton).startsWith(LoadResourceString(kNoPosition));
  }

  /// The position button of the page in front says so at once on the read that lost the position.
  void ExpectThePositionButtonToSayNoPosition() {
    EXPECT_TRUE(ThePositionButtonSaysNoPosition()) << surveyor.Text(ControlId{662}).toStdString();
  }

  /// The shortest time of the program's clock between two of the next `positions` new positions that the position
  /// button of the page in front shows, with a rover whose every read has a precision of its own. A loaded machine
  /// stretches the times between reads: it cannot bring reads that are due once a second, three ticks apart at the
  /// least, closer than three quarters of a second, while a read on every tick comes a quarter of a second after the
  /// last whenever the machine keeps up.
  [[nodiscard]] Clock::duration ShortestTimeBetweenPositionsShown(int positions) {
    constexpr ControlId kPositionButton{662};
    constexpr auto kLongestWait = std::chrono::seconds(30);
    rover->m_precisionOfEachRead = true;
    Clock::duration shortest = Clock::duration::max();
    QString last = surveyor.Text(kPositionButton);
    std::optional<Clock::time_point> lastShown;
    for (const Clock::time_point end = Clock::now() + kLongestWait; positions > 0 && Clock::now() < end;) {
      QTest::qWait(1);
      const QString now = surveyor.Text(kPositionButton);
      if (now == last) continue;
      const Clock::time_point shown = Clock::now();
      if (lastShown) shortest = std::min(shortest, shown - *lastShown);
      lastShown = shown;
      last = now;
      --positions;
    }
    rover->m_precisionOfEachRead = false;
    return shortest;
  }

  /// The name that the stake point prompt proposes when the action opens it; the prompt is cancelled.
  [[nodiscard]] QString ProposedStakePointName(const std::function<void()>& action) {
    static constexpr DialogId kStakePointPrompt{2030};
    static constexpr ControlId kPromptedName{538};
    QString proposed;
    surveyor.Expect(kStakePointPrompt, [&] {
      proposed = surveyor.Text(kPromptedName);
      surveyor.Cancel();
    });
    action();
    return proposed;
  }

  /// The level bubble of the page in front and its line follow the pole as it leans and stands level again.
  void ExpectTheBubbleToFollowThePole() {
    static constexpr ControlId kLevelBubble{1110};
    static constexpr ControlId kBubbleText{1199};
    static constexpr TextId kNotLevel{7720};
    const auto* bubble = dynamic_cast<const C3dLevelBubbleCtrl*>(surveyor.Find(kLevelBubble));
    ASSERT_NE(bubble, nullptr);
    struct Lean {
      double x, y;  // gon
      bool level;
    };
    // A gon is 0.0157 rad: the receiver's 0.0314 rad of a 2 gon lean is well beyond the 5/6 gon of a level pole.
    for (const Lean lean : {Lean{2, 0, false}, Lean{0.5, -0.5, true}, Lean{0, -1, false}}) {
      rover->Lean(lean.x, lean.y);
      const QString text = lean.level ? QString() : LoadResourceString(kNotLevel);
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] {
        return bubble->IsLevel() == lean.level && surveyor.Text(kBubbleText) == text;
      })) << lean.x
          << ", " << lean.y << " gon";
      EXPECT_TRUE(surveyor.IsVisible(kLevelBubble));
    }
  }

  /// A job in which a total station may be set up beside the rover.
  StationJob job;
  GnssStakeScreens screens;
  PlacedRover* rover = nullptr;
  ::test::Surveyor surveyor;
};

}  // namespace corvane
