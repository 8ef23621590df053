#include "corvane/coordsys/job_projection.h"
#include "corvane/gnss/survey/gnss_survey_fixture.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/survey/network_transformation.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "geodesy/positions.h"
#include "jobfile/records/job_records.h"
#include "rtk/drivers/demo/demo_receiver.h"
#include "rtk/library/receiver_library.h"
#include "rtk/records/datum_messages.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr TextId kTransformationChanged{7297};
constexpr TextId kSystemChanged{6541};
constexpr TextId kBaseChanged{4385};
constexpr TextId kSetUpAgain{4393};
constexpr TextId kDatumNotApplied{4479};

/// A rover whose correction stream carries the network's datum transformation.
class DatumRover : public rtk::CDemoReceiver {
 public:
  static constexpr int kBrand = 57;

  explicit DatumRover(const QString& name) : CDemoReceiver(name) { SetInstBrand(kBrand); }

  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    return query == rtkReceiverCaps::RtcmDatumMessages ? 1 : CDemoReceiver::GetCaps(query);
  }
  rtkReceiverError ReturnRTCMDatumParameters(CDatumRTCMParameters& parameters) override {
    parameters = s_parameters;
    return rtkReceiverError::Ok;
  }
  void Broadcast() { SignalDatumParametersReceived(); }
  rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) override {
    const rtkReceiverError result = CDemoReceiver::ReturnGpsPosition(position);
    if (s_base) {
      position.m_basePosition = *s_base;
      position.m_baseAntenna = s_baseAntenna;
    }
    return result;
  }

  static inline CDatumRTCMParameters s_parameters;
  /// The base that the rover hears, if any.
  static inline std::optional<LatLngHt> s_base;
  static inline CAntenna s_baseAntenna;
};

class BroadcastDatum : public GnssSurvey {
 protected:
  BroadcastDatum() {
    JoinReceiverBrand(DatumRover::kBrand, [](int, const QString& name) { return std::make_unique<DatumRover>(name); });
    Restart();
    EXPECT_TRUE(rtkRegisterInstrument({.m_name = "Network",
                                       .m_brand = DatumRover::kBrand,
                                       .m_type = InstType::GnssReceiver,
                                       .m_capabilities = 0x09,
                                       .m_serialNumber = "N-1",
                                       .m_port = 1,
                                       .m_baudRate = 9600}));
    receiver = rtkSetActiveInstrument("Network");
    EXPECT_EQ(rtkOpenCom(receiver), rtkReceiverError::Ok);
    DatumRover::s_parameters = NetworkTransformation();
    DatumRover::s_base.reset();
  }
  ~BroadcastDatum() override { LeaveReceiverBrand(DatumRover::kBrand); }

  /// The transformation arrives with the corrections, and the update thread takes it from the driver.
  void Broadcast() {
    dynamic_cast<DatumRover&>(*rtk::ReceiverLibrary().FindReceiver("Network")).Broadcast();
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return rtkNewRTCMDatumParameters(receiver); }));
  }

  /// An antenna of no known type, 2 m above its mark.
  static CAntenna BaseAntenna() {
    CAntenna antenna;
    antenna.SetUnknownAntenna(2);
    return antenna;
  }

  /// Records a base on the point BASE, at 0.9 and 0.15 radians and 60 m, and the active receiver as its rover.
  void RecordBaseOnPoint(const CAntenna& antenna) {
    job.AddGeodeticPoint("BASE", {0.9, 0.15, 60});
    GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
    ASSERT_TRUE(gnss.SetGnssBaseReceiver({.name = "Base"}, {}) &&
                gnss.SetGnssBaseAntenna(antenna, AntennaMeasureType::Raw) && gnss.SetGnssBase("BASE", {}, false));
    RecordGnssSetup();
  }

  std::size_t ProjectionRecords() { return job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>().size(); }

  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
};

TEST_F(BroadcastDatum, AChangedTransformationInTheStreamBecomesTheJobsDatumAtTheNextRead) {
  surveyor.ExpectMessage(kSystemChanged, DialogResult::Yes);
  ASSERT_TRUE(engine.ApplyRtcmTransformation(NetworkTransformation(), {}));
  ASSERT_TRUE(engine.UsesRtdDatum());
  const std::size_t before = ProjectionRecords();

  DatumRover::s_parameters.m_translation = {-591, -70, -415};
  Broadcast();
  surveyor.ExpectMessage(kTransformationChanged);
  CRtkPositionOutputData position;
  EXPECT_EQ(ReadGpsPosition(receiver, position), rtkReceiverError::Ok);
  EXPECT_GT(ProjectionRecords(), before) << "the job's coordinate system was written again";
  EXPECT_FALSE(rtkNewRTCMDatumParameters(receiver)) << "taken";
}

// A transformation that the job cannot put in force, its area out of all reason, is told once: it is taken with the
// read, and the positions go on in the job's coordinate system as it was.
TEST_F(BroadcastDatum, ATransformationThatCannotBePutInForceIsToldOnce) {
  surveyor.ExpectMessage(kSystemChanged, DialogResult::Yes);
  ASSERT_TRUE(engine.ApplyRtcmTransformation(NetworkTransformation(), {}));
  const std::size_t before = ProjectionRecords();

  DatumRover::s_parameters.m_latitudeExtension = 100;
  Broadcast();
  surveyor.ExpectMessage(kDatumNotApplied);
  CRtkPositionOutputData position;
  EXPECT_EQ(ReadGpsPosition(receiver, position), rtkReceiverError::Ok);
  EXPECT_EQ(ProjectionRecords(), before);
  EXPECT_FALSE(rtkNewRTCMDatumParameters(receiver)) << "taken";
  EXPECT_EQ(ReadGpsPosition(receiver, position), rtkReceiverError::Ok) << "and told no more";
}

/// A new base survey that the surveyor completes at once.
struct CompletedBaseSurvey : NewBaseSurvey {
  [[nodiscard]] bool IsRunning() const override { return false; }
  [[nodiscard]] bool Run(const LatLngHt& /*base*/, const CAntenna& /*antenna*/) override { return true; }
};

struct AbandonedBaseSurvey : NewBaseSurvey {
  [[nodiscard]] bool IsRunning() const override { return false; }
  [[nodiscard]] bool Run(const LatLngHt& /*base*/, const CAntenna& /*antenna*/) override { return false; }
};

TEST_F(BroadcastDatum, ATransformationThatComesWithAChangeOfBaseWaitsForAReadFromTheNewBase) {
  surveyor.ExpectMessage(kSystemChanged, DialogResult::Yes);
  ASSERT_TRUE(engine.ApplyRtcmTransformation(NetworkTransformation(), {}));
  const CAntenna antenna = BaseAntenna();
  GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
  RecordBaseOnPoint(antenna);
  gnss.m_startedBasePosition = {0.9, 0.15, 60};
  gnss.m_startedBaseAntenna = antenna;
  ASSERT_TRUE(gnss.IsGnssSetupComplete());
  DatumRover::s_base = LatLngHt{0.9001, 0.15, 60};  // some 600 m north
  DatumRover::s_baseAntenna = antenna;
  CompletedBaseSurvey survey;
  SetNewBaseSurvey(&survey);

  DatumRover::s_parameters.m_translation = {-591, -70, -415};
  Broadcast();
  surveyor.ExpectMessage(kBaseChanged);
  CRtkPositionOutputData position;
  EXPECT_EQ(ReadGpsPosition(receiver, position), rtkReceiverError::Ok);
  SetNewBaseSurvey(nullptr);
  EXPECT_TRUE(rtkNewRTCMDatumParameters(receiver)) << "left for a read from the new base";
}

// A job opened again takes up its base and rover from its records, without the position that its base was heard at.
// The rover may meanwhile hear another base, set up for another job: reduced from this job's base, every point would
// lie as far off as the two bases lie apart.
TEST_F(BroadcastDatum, AJobOpenedAgainTellsOfABaseHeardAwayFromItsBasePoint) {
  const CAntenna antenna = BaseAntenna();
  GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
  RecordBaseOnPoint(antenna);
  ASSERT_TRUE(gnss.GetGnssRoverAntennaRecord()) << "as the first point measured writes it";
  job.Reopen();
  GnssSetup& reopened = job.GetCurrentSetup().GetGnssSetup();
  ASSERT_TRUE(reopened.IsGnssSetupComplete());
  DatumRover::s_baseAntenna = antenna;
  CRtkPositionOutputData position;

  // Its own base, broadcast from the antenna's phase centre and a few metres off as an autonomous position is.
  DatumRover::s_base = LatLngHt{0.9 + 1e-6, 0.15, 62};
  EXPECT_EQ(ReadGpsPosition(receiver, position), rtkReceiverError::Ok);
  EXPECT_TRUE(reopened.IsGnssSetupComplete());

  // Another, some 600 m north: the surveyor is told, and declines to set the survey up over it.
  DatumRover::s_base = LatLngHt{0.9001, 0.15, 62};
  AbandonedBaseSurvey survey;
  SetNewBaseSurvey(&survey);
  surveyor.ExpectMessage(kBaseChanged);
  surveyor.ExpectMessage(kSetUpAgain, DialogResult::No);
  EXPECT_EQ(ReadGpsPosition(receiver, position), rtkReceiverError::Ok);
  SetNewBaseSurvey(nullptr);
  EXPECT_FALSE(reopened.IsGnssSetupComplete()) << "no point is reduced from a base that the rover does not hear";
}

TEST_F(BroadcastDatum, AJobWhoseDatumIsItsOwnIgnoresTheStream) {
  ASSERT_FALSE(engine.UsesRtdDatum());
  const std::size_t before = ProjectionRecords();
  Broadcast();
  CRtkPositionOutputData position;
  EXPECT_EQ(ReadGpsPosition(receiver, position), rtkReceiverError::Ok);
  EXPECT_EQ(ProjectionRecords(), before);
  EXPECT_TRUE(rtkNewRTCMDatumParameters(receiver)) << "left for a job that wants it";
}

}  // namespace
}  // namespace corvane
