/*
 * Follows a heading from the platform's compass device through the reading functions to the
 * compass view and a tracking map. A fake device, a controller compass or a registered sensor
 * backend supplies the azimuth, and the tests check the radians returned or what is shown on
 * screen. The installed device, the controller compass, the settings and the declination are
 * shared by the whole process. A source must therefore be in place before anything is read or
 * opened, and withdrawn before its object goes.
 */
#include "framework/system/compass.h"

#include <QtMath>

#ifdef CORVANE_HAVE_QT_SENSORS
#include <QCompass>
#include <QSensorBackend>
#include <QSensorManager>
#endif

#include "corvane/format/compass_heading.h"
#include "corvane/format/controller_compass.h"
#include "corvane/map/ui/compass_view.h"
#include "corvane/map/ui/track_map_ctrl.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/compass_page.h"
#include "framework/text/resource_strings.h"
#include "map_fixture.h"
#include "platform/devices/compass_device.h"
#include "support/program/job_builder.h"
#include "support/program/running_program.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kCompassView{21385};
constexpr ControlId kViewCompassCommand{33388};
constexpr platform::ControlId kHeading{3996};
constexpr platform::ControlId kNoHeadingReason{3997};
constexpr TextId kCompassOff{7515};

using platform::CompassFault;

/// A compass that gives the heading it is told, or none for the reason it is told.
class TableCompass : public platform::CompassDevice {
 public:
  // Construction installs the object and destruction withdraws it, so no pointer to a dead compass
  // stays installed. Tests declare it before the running program, which is therefore destroyed
  // first.
  explicit TableCompass(std::optional<double> azimuth, CompassFault fault = CompassFault::None)
      : m_azimuth(azimuth), m_fault(fault) {
    platform::ReplaceCompassDevice(this);
  }
  ~TableCompass() override { platform::ReplaceCompassDevice(nullptr); }

  std::optional<double> ReadAzimuth() override { return m_azimuth; }
  CompassFault Fault() const override { return m_fault; }

 private:
  std::optional<double> m_azimuth;
  CompassFault m_fault;
};

/// Opens the compass view from the main window's command, as the surveyor does, with the compass switched on.
void ViewCompass(test::RunningProgram& program, const std::function<void()>& inView) {
  // The dialog is expected before the command runs, since the command is what opens it. A failed
  // ASSERT inside inView leaves that lambda only, so Ok is still pressed.
  GetSettings().m_compass.enabled = true;
  program.Expect(kCompassView, [&] {
    inView();
    program.Ok();
  });
  program.RunCommand(kViewCompassCommand);
}

// Pairs a fault with the number of the resource text that explains it; the number becomes a TextId
// where the text is loaded.
struct NoHeading {
  CompassFault fault;
  int reason;
};

class CompassViewWithoutHeading : public testing::TestWithParam<NoHeading> {};

TEST_P(CompassViewWithoutHeading, ShowsNoHeadingAndSaysWhy) {
  const auto [fault, reason] = GetParam();
  const TableCompass compass(std::nullopt, fault);
  test::RunningProgram program;
  program.StartWithNewJob();
  ViewCompass(program, [&] {
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return program.IsVisible(kNoHeadingReason); }));
    EXPECT_EQ(program.Text(kHeading), "---");
    EXPECT_EQ(program.Text(kNoHeadingReason), LoadResourceString(TextId{static_cast<unsigned>(reason)}));
    program.Resize({480, 560});
    program.Picture("compass_none_small");
  });
  program.Exit();
}

// Each fault has a text of its own, so a view that mixed up two of them would fail: NoReading must
// show 7532, not 7530.
INSTANTIATE_TEST_SUITE_P(Faults, CompassViewWithoutHeading,
                         testing::Values(NoHeading{CompassFault::NotSupported, 7524},
                                         NoHeading{CompassFault::NoCompass, 7530},
                                         NoHeading{CompassFault::NoReading, 7532}));

TEST(CompassView, ShowsTheComputersHeadingAndTurnsTheRose) {
  const TableCompass compass(100.0);
  test::RunningProgram program;
  program.StartWithNewJob();
  ViewCompass(program, [&] {
    // Dashes stand in for a missing heading, so the test waits until they are gone. Of the heading
    // itself only the closing degree sign is checked, not the number.
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return program.Text(kHeading) != "---"; }));
    EXPECT_TRUE(program.Text(kHeading).endsWith(QChar(0xB0))) << program.Text(kHeading).toStdString();
    EXPECT_FALSE(program.IsVisible(kNoHeadingReason));
    program.Picture("compass");
  });
  program.Exit();
}

// Runs the view directly, because ViewCompass would switch the compass on again. The message has
// to be expected before the view is run.
TEST(CompassView, SaysWhenTheCompassIsSwitchedOff) {
  JobBuilder job;
  GetSettings().m_compass.enabled = false;
  test::Surveyor surveyor;
  surveyor.ExpectMessage(kCompassOff);
  RunCompassView();
}

TEST(ControllerCompass, ReadsTheComputersCompassFromTrueNorth) {
  const TableCompass compass(350.0);
  GetSettings().m_compass.enabled = true;
  // An east declination of 15 degrees turns a magnetic 350 degrees to a true 5.
  SetCompassDeclination(qDegreesToRadians(15.0));
  // Headings come back as an optional in radians, so presence is asserted before the value is
  // dereferenced. 350 + 15 makes 365, which wraps to 5. Setting the declination back to 0 gives
  // 350 again and leaves no offset for later tests.
  ASSERT_TRUE(GetCompassHeading(GetSettings().m_compass, false));
  EXPECT_NEAR(qRadiansToDegrees(*GetCompassHeading(GetSettings().m_compass, false)), 5.0, 1e-9);
  SetCompassDeclination(0);
  EXPECT_NEAR(qRadiansToDegrees(*GetCompassHeading(GetSettings().m_compass, false)), 350.0, 1e-9);
}

TEST(ControllerCompass, GivesNoHeadingWithoutACompassNorADemonstrationOne) {
  GetSettings().m_compass.enabled = true;
  SetControllerCompass(nullptr);
  EXPECT_FALSE(ReadControllerHeading(false));
  EXPECT_FALSE(GetCompassHeading(GetSettings().m_compass, false));
  EXPECT_EQ(GetControllerCompassFault(), CompassFault::NoCompass);
}

TEST(CompassView, GivesATrackingMapWithoutASourceTheHeadingAlone) {
  JobBuilder job;
  // The compass is a local handed over by address, so it is withdrawn before the test returns, and
  // tracking is stopped before that.
  framework::CDemoDataCollectorCompass compass;
  SetControllerCompass(&compass);
  GetSettings().m_compass.enabled = true;
  CTrackMapCtrl map;
  test_map::Show(map);
  EXPECT_FALSE(map.StartTracking()) << "no source started";
  EXPECT_TRUE(map.IsTracking()) << "but the compass is read";
  map.repaint();
  const QImage picture = test_map::PictureOf(map, "map_compass_heading");
  // Looks for drawn pixels in a strip 96 by 24 near the top edge, starting at x 300; this check
  // does not depend on the wording.
  EXPECT_TRUE(test_map::HasInk(picture, QRect(300, 2, 96, 24)));
  map.StopTracking();
  GetSettings().m_compass.enabled = false;
  SetControllerCompass(nullptr);
}

#ifdef CORVANE_HAVE_QT_SENSORS

/// A compass of Qt's sensor framework that reads a fixed azimuth as soon as it starts.
class FixedCompassBackend : public QSensorBackend {
 public:
  FixedCompassBackend(QSensor* sensor, qreal azimuth) : QSensorBackend(sensor), m_azimuth(azimuth) {
    setReading<QCompassReading>(&m_reading);
  }

  // newReadingAvailable publishes the reading as it stands, so all its values are set first. No
  // timer or hardware has to be waited for.
  void start() override {
    m_reading.setAzimuth(m_azimuth);
    m_reading.setCalibrationLevel(1);
    m_reading.setTimestamp(1);
    newReadingAvailable();
  }
  void stop() override {}

 private:
  QCompassReading m_reading;
  qreal m_azimuth;
};

class FixedCompassFactory : public QSensorBackendFactory {
 public:
  QSensorBackend* createBackend(QSensor* sensor) override { return new FixedCompassBackend(sensor, 123.0); }
};

/// The computer's only compass is a backend of Qt's sensor framework, of the name that the test gives, until the test
/// ends: then the backend is gone, and the system's compass has let go of its sensor.
class QtSensorCompass : public testing::Test {
 protected:
  void Install(const QByteArray& name) {
    // The list is a copy, so unregistering does not disturb the loop. The other compasses go
    // first, which leaves the named one as the only choice.
    for (const QByteArray& other : QSensor::sensorsForType(QCompass::sensorType))
      QSensorManager::unregisterBackend(QCompass::sensorType, other);
    QSensorManager::registerBackend(QCompass::sensorType, name, &m_factory);
    QSensorManager::setDefaultBackend(QCompass::sensorType, name);
    m_installed = name;
    platform::ReplaceCompassDevice(nullptr);
    GetSettings().m_compass.enabled = true;
  }

  // The device is replaced before its backend is unregistered. The manager holds the address of
  // m_factory, so this must happen before the fixture is destroyed. The name is empty if Install
  // never ran.
  void TearDown() override {
    platform::ReplaceCompassDevice(nullptr);
    if (!m_installed.isEmpty()) QSensorManager::unregisterBackend(QCompass::sensorType, m_installed);
  }

 private:
  FixedCompassFactory m_factory;
  QByteArray m_installed;
};

TEST_F(QtSensorCompass, ReadsAQtSensorCompass) {
  Install("tablet.compass");
  ASSERT_TRUE(GetCompassHeading(GetSettings().m_compass, false));
  EXPECT_NEAR(qRadiansToDegrees(*GetCompassHeading(GetSettings().m_compass, false)), 123.0, 1e-9);
}

// The backend is the one that gives 123 degrees in the test above. Only the name differs, so it is
// by the name that the sensor is passed over.
TEST_F(QtSensorCompass, TakesNoDummySensorForACompass) {
  Install("dummy.compass");
  EXPECT_FALSE(GetCompassHeading(GetSettings().m_compass, false));
  EXPECT_EQ(GetControllerCompassFault(), CompassFault::NoCompass);
}

#endif

}  // namespace
}  // namespace corvane
