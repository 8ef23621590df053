#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>
#include <optional>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {

/// The earth-centred vector from the base's antenna to the rover's when the rover's mark lies `drop` metres below the
/// base's, on the base's normal to the ellipsoid, and both antennas stand equally high: a step along the normal keeps
/// latitude and longitude, and the normal's unit vector is (cos φ cos λ, cos φ sin λ, sin φ) in any geodesy text.
inline Vector3 VectorDown(const LatLngHt& base, double drop) {
  const double across = std::cos(base.latitude);
  return {-drop * across * std::cos(base.longitude), -drop * across * std::sin(base.longitude),
          -drop * std::sin(base.latitude)};
}

/// A receiver whose position a test places, with a good quality and a fixed solution unless the test says otherwise.
class PlacedReceiver : public rtk::test::TestReceiver {
 public:
  using TestReceiver::TestReceiver;
  rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) override {
    const rtkReceiverError result = TestReceiver::ReturnGpsPosition(position);
    position.m_position = m_position;
    position.m_solutionType = m_solution;
    position.m_horizontalPrecision = m_horizontalPrecision;
    position.m_verticalPrecision = 0.02;
    position.m_pdop = m_pdop;
    position.m_satellitesUsed = 10;
    if (m_base) {
      // A baseline from the base, which the observation of a point measured against a base needs.
      position.m_basePosition = *m_base;
      position.m_baseline.m_delta = m_vector;
    }
    const std::scoped_lock lock(m_tiltLock);
    position.m_tilt = m_tilt;
    return result;
  }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    return query == rtkReceiverCaps::BubbleLevel && m_hasBubble ? 1 : TestReceiver::GetCaps(query);
  }
  /// Leans the pole by these tilts in gon, which the receiver reports in radians.
  void Lean(double x, double y) {
    const std::scoped_lock lock(m_tiltLock);
    m_tilt = {x * std::numbers::pi / 200, y * std::numbers::pi / 200};
  }
  bool ElectronicLevelBubbleCalibStatus(RxLevelBubbleCalibStatus& status) override {
    const int state = m_bubbleCalibration;
    if (state == kCannotTell) return false;
    status = RxLevelBubbleCalibStatus{state};
    return true;
  }
  rtkReceiverError StartDataCollection(CRtkInputData /*input*/) override { return rtkReceiverError::Ok; }
  rtkReceiverError StopDataCollection(CRtkRawOutputData& /*raw*/, CRtkPositionOutputData& position) override {
    return ReturnGpsPosition(position);
  }

  LatLngHt m_position{0.5, 0.25, 100};
  SolutionType m_solution = SolutionType::Fixed;
  /// Negative where the receiver gives none.
  double m_horizontalPrecision = 0.01;
  double m_pdop = 1.5;
  /// Without one, the positions come from no base.
  std::optional<LatLngHt> m_base;
  /// The earth-centred vector from the base's antenna to the rover's that a position from the base carries. A job
  /// that has recorded the rover places its points by it, not by `m_position`.
  Vector3 m_vector{1, 2, 3};
  /// Whether the receiver has a level bubble, which reports the pole's tilts.
  bool m_hasBubble = false;
  static constexpr int kCannotTell = -1;
  /// The state of the bubble's calibration as the receiver numbers it, or `kCannotTell`.
  std::atomic<int> m_bubbleCalibration = kCannotTell;

 private:
  std::mutex m_tiltLock;
  std::array<double, 2> m_tilt{kUnset, kUnset};
};

/// The placed receiver as the active one, open, on a job on UTM zone 32 without a GNSS base, in GNSS mode with the
/// clock sped up.
class PlacedReceiverTest : public rtk::test::ReceiverLibraryTest {
 protected:
  static constexpr int kBrand = 52;

  explicit PlacedReceiverTest(bool withProjection = true) {
    JoinReceiverBrand(kBrand, [](int, const QString& name) { return std::make_unique<PlacedReceiver>(name); });
    Restart();
    EXPECT_TRUE(Add("Rover", kBrand));
    const ReceiverHandle handle = rtkSetActiveInstrument("Rover");
    rover = dynamic_cast<PlacedReceiver*>(static_cast<CRtkReceiver*>(const_cast<void*>(handle)));
    EXPECT_EQ(rtkOpenCom(handle), rtkReceiverError::Ok);
    if (withProjection) {
      job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
          static_cast<int>(HorizontalProjectionMode::MapProjection));
      EXPECT_TRUE(job.CoordinateSystem().StoreProjection(::test::RecordsOf(::test::Utm32()), {}));
    }
    GetSettings().m_general.operatingMode = OperatingMode::Gnss;
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_gnssCriteria = {};
    Clock::SetSpeed(25);
  }
  ~PlacedReceiverTest() override {
    Clock::SetSpeed(1);
    LeaveReceiverBrand(kBrand);
  }

  /// Records the rover, with an antenna 2 m high, and a base point BASE where it stands, as the job's GNSS setup, so
  /// that the routines start from their commands and measure against the base.
  void RecordRoverAndBase(const LatLngHt& base) {
    rover->m_base = base;
    job.AddGeodeticPoint("BASE", {base.latitude, base.longitude, base.height});
    const ReceiverHandle handle = rtkGetInstrument({});
    CAntenna antenna;
    antenna.SetUnknownAntenna(2);
    antenna.m_brand = rtkGetSerialNumber(handle);
    EXPECT_EQ(rtkSetReceiverAntenna(handle, antenna), rtkReceiverError::Ok);
    GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
    CRtkReceiverInfo info;
    EXPECT_EQ(rtkGetReceiverInfo(handle, info), rtkReceiverError::Ok);
    const std::optional<GnssReceiverIdentity> identity = FindGnssReceiverIdentity("Rover", info);
    EXPECT_TRUE(identity && gnss.SetGnssRoverReceiver(*identity, {}));
    gnss.m_roverAntenna = antenna;
    EXPECT_TRUE(gnss.SetGnssBaseReceiver({.name = "Base"}, {}) &&
                gnss.SetGnssBaseAntenna(antenna, AntennaMeasureType::Raw) && gnss.SetGnssBase("BASE", {}, false));
  }

  JobBuilder job;
  PlacedReceiver* rover = nullptr;
  ::test::Surveyor surveyor;
};

}  // namespace corvane
