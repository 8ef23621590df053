#include <GeographicLib/Geodesic.hpp>

#include <deque>
#include <limits>
#include <numbers>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include "corvane/controls/rows/row_commands.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/coordsys_commands.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_units_record.h"
#include "corvane/exchange/external_data_out.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/raw_logging_interval.h"
#include "corvane/frame/command_table.h"
#include "corvane/gnss/receivers/gnss_ref_stations.h"
#include "corvane/gnss/survey/gnss_read_policy.h"
#include "corvane/gnss/survey/gnss_start_point_name.h"
#include "corvane/gnss/survey/gnss_survey_fixture.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/survey/network_transformation.h"
#include "corvane/gnss/ui/gnss_commands.h"
#include "corvane/gnss/ui/quickstart/gps_easy_start_survey_wizard.h"
#include "corvane/gnss/ui/quickstart/nvq_quick_start_dialog.h"
#include "corvane/gnss/ui/receivers/gnss_qbsn_mount_point.h"
#include "corvane/gnss/ui/status/gps_status.h"
#include "corvane/gnss/ui/status/gps_status_buttons.h"
#include "corvane/gnss/ui/survey/gps_data_collection.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/setup/gnss_setup.h"
#include "corvane/setup/ui/gnss_receiver_list.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/small_icon.h"
#include "jobfile/records/job_records.h"
#include "platform/system/ui_thread.h"
#include "rtk/drivers/demo/demo_receiver.h"
#include "rtk/earth_centred.h"
#include "rtk/library/receiver_library.h"
#include "rtk/records/datum_messages.h"
#include "support/file_size_limit.h"
#include "support/program/coordinate_systems.h"
#include "support/rtk/morwick_board.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kGnssStatus{1941};
constexpr ControlId kStatusButton{1114};
constexpr DialogId kBaseOrRover{21343};
constexpr ControlId kNewBase{3934};
constexpr ControlId kRoverOnly{3936};
constexpr TextId kConfirmRoverOnly{7056};
constexpr DialogId kConnectionPrompt{20975};
constexpr ControlId kConnect{3583};
constexpr DialogId kSolutionDialog{1898};
constexpr DialogId kStatusScreen{1941};
constexpr int kWorkingIndicator = 3234;
constexpr int kAntennaIndicator = 3198;
constexpr DialogId kBasePage{20788};
constexpr DialogId kRoverPage{20787};
constexpr DialogId kBasePointPage{20914};
constexpr ControlId kKnownPointName{3210};
constexpr ControlId kReceivers{3534};
constexpr DialogId kRoverBasePointPage{20913};
constexpr ControlId kNewPointName{3206};
constexpr ControlId kProgressLine{3235};
constexpr TextId kCancelQuestion{3970};
constexpr TextId kReceiverBusy{1146};
constexpr TextId kStationNameTaken{7153};
constexpr TextId kDiscardJobSetup{5119};
constexpr TextId kBaseFarFromReceiver{4927};
constexpr ControlId kKnownPoint{3237};
constexpr ControlId kLoggingInterval{429};
constexpr TextId kBaseLogsToCollector{7346};
constexpr DialogId kCorrectionServicePage{21431};
constexpr TextId kBaseChangedText{4385};
constexpr TextId kConverging{7593};
constexpr ControlId kKnownPointRow{4089};
constexpr ControlId kStartStop{4090};
constexpr ControlId kQuickStart{4092};
constexpr DialogId kNvqQuickStart{21432};
constexpr TextId kCloseText{2812};
constexpr DialogId kProjectionPrompt{20912};
constexpr DialogId kHeightsPage{1944};
constexpr ControlId kLocalSystem{3516};
constexpr DialogId kProjectionStatusPage{20781};
constexpr ControlId kProjectionFinish{3222};
constexpr TextId kChangeNotStored{8984};
constexpr TextId kSystemNotUsable{17005};
constexpr TextId kConfirmSite{2176};
constexpr TextId kNoCoordinateSystem{7002};
constexpr TextId kBaseNameTaken{6605};
constexpr TextId kGnssCompanionStored{1676};
constexpr TextId kCompanionTitle{6606};
constexpr TextId kNameTakenTitle{6603};
constexpr TextId kGnssBaseDescription{6590};
constexpr DialogId kPointPrompt{2030};
constexpr ControlId kPromptedName{538};
constexpr ControlId kCollectionPoint{538};
constexpr DialogId kMountPointDialog{21447};
constexpr ControlId kMountPoint{3595};
constexpr TextId kNoMountPoint{7817};
constexpr TextId kNoBlanks{7813};
constexpr TextId kLeaveRoverPage{3978};
// The receiver library's own switch.
constexpr DialogId kAntiTheftSwitch{1071, platform::ResourceModule::Receivers};
constexpr ControlId kAntiTheftYes{1236};
constexpr ControlId kAntiTheftPassword{1209};
constexpr TextId kNoAntiTheft{7539};
constexpr ControlId kQuickStartCommand{33265};
constexpr ControlId kStartGnssSurveyCommand{33172};
constexpr ControlId kGnssDataCollectionCommand{32848};
constexpr ControlId kAntiTheftCommand{33418};
constexpr TextId kWaitingForDatum{4480};
// Where the simulated receiver stands, in degrees.
constexpr double kSimulatedLatitude = 52;
constexpr double kSimulatedLongitude = 5;
constexpr TextId kKeepWaitingForDatum{7342};
constexpr TextId kNameTheNewBase{4851};
constexpr ControlId kFoundPoints{3241};
constexpr ControlId kFoundName{3216};
constexpr DialogId kControlPrompt{20782};
constexpr ControlId kControlPointName{538};
constexpr TextId kReferencePointTaken{3031};
constexpr ControlId kVerticalUse{3227};
constexpr TextId kMeasureControlQuestion{6602};
constexpr TextId kNoElevation{1476};
constexpr DialogId kOccupation{1931};
constexpr ControlId kMeasureControlButton{3218};
constexpr ControlId kHorizontalUse{3226};
constexpr DialogId kProjectionCheckPage{20783};
constexpr ControlId kMeasureCheckButton{3228};
constexpr ControlId kControlPromptText{3146};
constexpr TextId kCheckPointPrompt{5537};
constexpr ControlId kAntennaButton{363};
constexpr DialogId kAntennaDialog{1974};
constexpr ControlId kAntennaHeight{1450};
constexpr ControlId kAntennaBrandChoice{1029};
constexpr ControlId kAntennaModelChoice{1131};
constexpr ControlId kPageAntennaButton{1473};
constexpr ControlId kPageAntennaLine{772};
constexpr DialogId kCheckMeasurement{1955};
constexpr ControlId kCheckStore{807};
constexpr ControlId kCheckFirstDifference{826};
constexpr ControlId kCheckElevationDifference{829};
constexpr TextId kChangedBaseUnread{4850};
constexpr TextId kBaseChangedUnderResults{4852};
constexpr DialogId kProjectionDialog{1921};
constexpr ControlId kPlanePage{470};
constexpr ControlId kCalibrate{356};
constexpr ControlId kProjectionAndCalibration{32831};
constexpr ControlId kPointNote{3321};
constexpr ControlId kNewPoint{3236};
constexpr TextId kNetworkBaseNote{2337};
constexpr ControlId kOtherPoint{714};
constexpr TextId kNotTheLastGnssPoint{4874};

constexpr double kBaseAntennaHeight = 1.5;
// The identity's bits of the rover and base set-ups.
constexpr int kCanBeRoverOrBase = 0x01 | 0x02;
constexpr int kCanUseCorrectionService = 0x01 | 0x20;
// The base stands 40 m north of the rover's simulated position.
constexpr double kBaseNorth = 40.0 / 6378000.0;

/// The simulated receiver, as a rover that hears a base once it has been started, and as a base that takes the
/// position it is given. Its own position is the simulated one, from eight satellites.
class QuickStartReceiver : public rtk::CDemoReceiver {
 public:
  static constexpr int kBrand = 56;
  static constexpr auto kRoverLogFile = "ROVER001.T02";
  static constexpr auto kBaseLogFile = "BASE0001.T02";

  explicit QuickStartReceiver(const QString& name) : CDemoReceiver(name) { SetInstBrand(kBrand); }

  rtkReceiverError ReturnReceiverStatus(CRtkStatusOutputData& status) override {
    if (s_updatesUnanswered && !IsReadByTheWizard()) return rtkReceiverError::Failed;
    if (IsReadByTheWizard() && !s_pollAnswers.empty()) {
      const rtkReceiverError answer = s_pollAnswers.front();
      s_pollAnswers.pop_front();
      if (answer != rtkReceiverError::Ok) {
        // The wizard tries again for the rest of its second, which this answer fills.
        platform::Clock::Advance(kOnePoll);
        status.m_error = answer;
        return answer;
      }
    }
    const rtkReceiverError result = CDemoReceiver::ReturnReceiverStatus(status);
    ++s_statusReads;
    if (s_baseFallsSilentOnRead && IsReadByTheWizard()) s_heardBase = {};
    status.m_satellitesUsed = 8;
    if (s_correctionService) {
      status.m_tectonicPlate = 1;
      status.m_horizontalPrecision = s_precision;
      status.m_nvqState = s_nvqState;
    }
    status.m_correctionSource = s_correctionSource;
    if (s_mode == rtkReceiverMode::Rover && s_heardBase.IsValid()) {
      status.m_basePosition = s_heardBase;
      status.m_baseAntenna = HeardAntenna();
      status.m_receivingCorrections = true;
    }
    return result;
  }
  /// A rover that hears its base has a fixed solution, with the vector from the base that it was set up over.
  rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) override {
    const rtkReceiverError result = CDemoReceiver::ReturnGpsPosition(position);
    return result == rtkReceiverError::Ok ? FixFromHeardBase(position) : result;
  }
  rtkReceiverError StopDataCollection(CRtkRawOutputData& raw, CRtkPositionOutputData& position) override {
    const rtkReceiverError result = CDemoReceiver::StopDataCollection(raw, position);
    return result == rtkReceiverError::Ok ? FixFromHeardBase(position) : result;
  }
  rtkReceiverError FixFromHeardBase(CRtkPositionOutputData& position) {
    if (s_mode != rtkReceiverMode::Rover || !s_heardBase.IsValid()) return rtkReceiverError::Ok;
    position.m_position.longitude += s_roverEast;
    position.m_position.latitude += s_roverNorth;
    position.m_solutionType = SolutionType::Fixed;
    position.m_horizontalPrecision = 0.01;
    position.m_verticalPrecision = 0.02;
    position.m_basePosition = s_heardBase;
    position.m_baseAntenna = HeardAntenna();
    return ComputeBaselineVector(position);
  }
  rtkReceiverError TurnReceiverToOffMode() override {
    s_mode = rtkReceiverMode::Off;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError GetReceiverMode(rtkReceiverMode& mode) override {
    mode = s_mode;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError InitializeRover() override {
    NoteLinkStart();
    ++s_roverInitializations;
    s_mode = rtkReceiverMode::Rover;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError PresetRover() override {
    NoteLinkStart();
    ++s_presets;
    return rtkReceiverError::Ok;
  }
  /// A link start may wait on its server for as long as its limit; the window goes on meanwhile.
  static void NoteLinkStart() {
    if (platform::IsUiThread()) ++s_linkStartsOnTheWindowsThread;
  }
  rtkReceiverError RoverReceiverSet(CRtkInputData& input) override {
    if (s_setUpAnswer != rtkReceiverError::Ok) return s_setUpAnswer;
    SetBaseFromInput(input);
    input.m_fileName = kRoverLogFile;
    s_roverInput = input;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError ReceiverSet(rtkReceiverMode mode, CRtkInputData& input, CRtkPositionOutputData&) override {
    NoteLinkStart();
    if (s_setUpAnswer != rtkReceiverError::Ok) return s_setUpAnswer;
    s_mode = mode;
    s_baseMountPoint = GetSettings().m_casterBaseMountPoint;
    input.m_fileName = kBaseLogFile;
    s_baseInput = input;
    // The rover that follows hears the base where it was set up, at its antenna.
    s_heardBase = {input.m_basePosition.latitude, input.m_basePosition.longitude,
                   input.m_basePosition.height + input.m_baseAntenna.AntennaHeightBroadcastPc()};
    return rtkReceiverError::Ok;
  }
  rtkReceiverError StartNvqQuickStart(double latitude, double longitude, double height, const CAntenna&) override {
    s_quickStartAt = {latitude, longitude, height};
    s_nvqState = kQuickStartRunning;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError StopNvqQuickStart() override {
    s_nvqState = 0;
    s_quickStartStopped = true;
    return rtkReceiverError::Ok;
  }
  bool PPIntervalSupported(int interval) override { return interval == 1 || interval == 5; }
  /// The file whose space the receiver lacks.
  rtkReceiverError GetListOfRxFiles(std::vector<CRxFileInfo>& files) override {
    files = {CRxFileInfo{.m_name = kBaseLogFile}};
    return rtkReceiverError::Ok;
  }
  bool IsLoggingSetToHandHeld() override { return s_logsToCollector; }
  rtkReceiverError GetBaseType(rtkBaseType& type) const override {
    if (s_busyBaseTypeReads > 0) {
      --s_busyBaseTypeReads;
      return rtkReceiverError::Busy;
    }
    type = s_baseType;
    return rtkReceiverError::Ok;
  }
  std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    if (query == rtkReceiverCaps::HasBackupLink) return s_backupLink ? 1 : 0;
    if (query == rtkReceiverCaps::FileManagement) return s_setUpAnswer == rtkReceiverError::MemoryNotReady ? 1 : 0;
    if (query == rtkReceiverCaps::AntiTheft) return s_hasAntiTheft ? 1 : 0;
    if (query == rtkReceiverCaps::RtcmDatumMessages) return s_sendsDatum ? 1 : 0;
    if (query == rtkReceiverCaps::NvqQuickStart) return s_correctionService ? 1 : 0;
    return CDemoReceiver::GetCaps(query);
  }

  /// The correction service's caster takes the rover at once; a test cannot serve the service's own address.
  rtkReceiverError SetNTRIPService(const CNTRIPServiceData* service, RTKMODEM_SELECTION link) override {
    if (!s_correctionService || !service || service->GetCorrectionType() != CorrectionFormat::Nvq)
      return CDemoReceiver::SetNTRIPService(service, link);
    s_serviceHost = service->GetIPAddress();
    return rtkReceiverError::Ok;
  }
  /// A correction service's receiver comes with a subscription that has a month to run.
  rtkReceiverError NvqSubscriptionDaysLeft(int& days) override {
    days = 30;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError GetAntiTheftStatus(bool& on) override {
    on = s_antiTheftOn;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError EnableAntiTheft(const QString& /*password*/) override {
    s_antiTheftOn = true;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError DisableAntiTheft(const QString& password) override {
    if (password != kAntiTheftPassword) return rtkReceiverError::CommandRefused;
    s_antiTheftOn = false;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError GetAntiTheftPassword(QString& password) override {
    if (s_antiTheftOn) return rtkReceiverError::PasswordNotAvailable;
    password = kAntiTheftPassword;
    return rtkReceiverError::Ok;
  }

  rtkReceiverError ReturnRTCMDatumParameters(CDatumRTCMParameters& parameters) override {
    parameters = NetworkTransformation(kSimulatedLatitude, kSimulatedLongitude);
    return rtkReceiverError::Ok;
  }
  /// The network's datum transformation comes in with the corrections.
  void BroadcastDatum() { SignalDatumParametersReceived(); }

  /// The wizard reads the receiver itself only while its status updates are off; while they are on, the receiver's
  /// update thread reads it, as often as that thread's own period and the machine's load allow.
  static bool IsReadByTheWizard() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

  /// Moves the base that the rover hears 100 m east, while the update thread, which reads it under the library's lock,
  /// waits.
  static void MoveHeardBaseHundredMetresEast() {
    constexpr double kHundredMetresEast = 100.0 / 6378000.0;
    const std::scoped_lock reading(rtk::ReceiverLibrary().LibraryLock());
    s_heardBase.longitude += kHundredMetresEast;
  }

  static CAntenna HeardAntenna() {
    if (s_heardAntenna) return *s_heardAntenna;
    CAntenna antenna;
    antenna.SetUnknownAntenna(kBaseAntennaHeight);
    return antenna;
  }

  /// The antenna that the base broadcasts, when not the unknown one 1.5 m high.
  static inline std::optional<CAntenna> s_heardAntenna;

  static inline rtkReceiverMode s_mode = rtkReceiverMode::Unknown;
  static inline LatLngHt s_heardBase;
  /// How far east of its simulated position the rover has walked, in radians of longitude.
  static inline double s_roverEast = 0;
  /// How far north, in radians of latitude.
  static inline double s_roverNorth = 0;
  static inline CRtkInputData s_roverInput;
  static inline CRtkInputData s_baseInput;
  static inline bool s_logsToCollector = false;
  /// What a base or rover set-up answers; Ok sets the receiver up.
  static inline rtkReceiverError s_setUpAnswer = rtkReceiverError::Ok;
  static inline rtkBaseType s_baseType = rtkBaseType::SingleBase;
  /// Reads of the base's kind that the receiver answers as busy before it tells.
  static inline std::atomic<int> s_busyBaseTypeReads = 0;
  static inline bool s_backupLink = false;
  static inline bool s_correctionService = false;
  static inline double s_precision = -1;
  static constexpr int kQuickStartRunning = 2;
  static inline int s_nvqState = 0;
  static inline LatLngHt s_quickStartAt;
  static inline bool s_quickStartStopped = false;
  /// Where the rover was sent for the correction service.
  static inline QString s_serviceHost;
  static inline QString s_baseMountPoint;
  static constexpr auto kAntiTheftPassword = "Guard42";
  static inline bool s_hasAntiTheft = false;
  static inline bool s_antiTheftOn = false;
  static inline bool s_sendsDatum = false;
  /// 1 while the corrections come over the backup link.
  static inline int s_correctionSource = 0;
  static inline int s_presets = 0;
  static inline int s_linkStartsOnTheWindowsThread = 0;
  static inline int s_roverInitializations = 0;
  static inline std::atomic<int> s_statusReads = 0;
  /// While set, the base is heard only in the status updates that the projection pages poll, however many there are;
  /// the first read that the wizard makes itself, to re-read a changed base, hears it no more.
  static inline std::atomic<bool> s_baseFallsSilentOnRead = false;
  /// While set, the update thread's status reads go unanswered, as they may for a while after the updates are turned
  /// on, on a busy receiver or a loaded machine.
  static inline std::atomic<bool> s_updatesUnanswered = false;
  /// What the wizard's next polls are answered, one each, on a held clock; then the receiver answers as it will.
  static inline std::deque<rtkReceiverError> s_pollAnswers;
  static constexpr std::chrono::milliseconds kOnePoll{1000};
};

/// The job of the GNSS routines, with a receiver of the quick-start kind connected and no GNSS setup yet.
class QuickStartSurvey : public GnssSurvey {
 protected:
  QuickStartSurvey() {
    JoinReceiverBrand(QuickStartReceiver::kBrand,
                      [](int, const QString& name) { return std::make_unique<QuickStartReceiver>(name); });
    Restart();
    QuickStartReceiver::s_mode = rtkReceiverMode::Unknown;
    QuickStartReceiver::s_heardBase = {};
    QuickStartReceiver::s_heardAntenna.reset();
    QuickStartReceiver::s_roverEast = 0;
    QuickStartReceiver::s_roverNorth = 0;
    QuickStartReceiver::s_logsToCollector = false;
    QuickStartReceiver::s_setUpAnswer = rtkReceiverError::Ok;
    QuickStartReceiver::s_baseType = rtkBaseType::SingleBase;
    QuickStartReceiver::s_busyBaseTypeReads = 0;
    QuickStartReceiver::s_backupLink = false;
    QuickStartReceiver::s_correctionService = false;
    QuickStartReceiver::s_nvqState = 0;
    QuickStartReceiver::s_quickStartStopped = false;
    QuickStartReceiver::s_serviceHost.clear();
    QuickStartReceiver::s_baseMountPoint.clear();
    QuickStartReceiver::s_hasAntiTheft = false;
    QuickStartReceiver::s_antiTheftOn = false;
    QuickStartReceiver::s_sendsDatum = false;
    QuickStartReceiver::s_correctionSource = 0;
    QuickStartReceiver::s_presets = 0;
    QuickStartReceiver::s_linkStartsOnTheWindowsThread = 0;
    QuickStartReceiver::s_roverInitializations = 0;
    QuickStartReceiver::s_baseFallsSilentOnRead = false;
    QuickStartReceiver::s_updatesUnanswered = false;
    QuickStartReceiver::s_pollAnswers.clear();
    RawLoggingInterval::Set(RawLoggingInterval::kNoLogging);
    Register("Field");
    receiver = rtkSetActiveInstrument("Field");
    CAntenna antenna;
    antenna.SetUnknownAntenna(2);
    antenna.m_brand = rtkGetSerialNumber(receiver);
    EXPECT_EQ(rtkSetReceiverAntenna(receiver, antenna), rtkReceiverError::Ok);
    EXPECT_EQ(rtkOpenCom(receiver), rtkReceiverError::Ok);
    Gnss().ClearGnssSetup();
  }
  ~QuickStartSurvey() override {
    // The interval chosen on the rover page stays for the run, so the next test would find the receiver logging.
    RawLoggingInterval::Set(RawLoggingInterval::kNoLogging);
    LeaveReceiverBrand(QuickStartReceiver::kBrand);
  }

  static void Register(const QString& name, int capabilities = kCanBeRoverOrBase) {
    EXPECT_TRUE(rtkRegisterInstrument({.m_name = name,
                                       .m_brand = QuickStartReceiver::kBrand,
                                       .m_model = 0,
                                       .m_type = InstType::GnssReceiver,
                                       .m_capabilities = capabilities,
                                       .m_serialNumber = name + "-serial",
                                       .m_port = 1,
                                       .m_baudRate = 9600}));
  }

  /// Expects the collection that the quick start opens, to measure one point there and leave.
  void MeasureOnePointInTheCollection() {
    static constexpr DialogId kCollectionOccupation{1932};
    static constexpr ControlId kMeasure{819};
    surveyor.Expect(kSolutionDialog, [this] {
      surveyor.Expect(kCollectionOccupation, [this] {
        EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kOccupationAccept); }));
        surveyor.Click(kOccupationAccept);
      });
      surveyor.Click(kMeasure);
      surveyor.Cancel();
    });
  }

  /// Starts a rover survey from the quick-start command over the base it hears, expecting `told` as the rover page goes
  /// on, and measures one point in the collection.
  void StartOnTheHeardBaseAndMeasureOnePoint(const QString& told) {
    surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
    surveyor.Expect(kRoverPage, [&] {
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
      surveyor.Next();
      surveyor.ExpectMessage(told, DialogResult::Ok);
      surveyor.Finish();
    });
    MeasureOnePointInTheCollection();
    RunCommand(kQuickStartCommand);
  }

  /// The base heard is taken at Finish without a word, and the rover measures one point.
  void MeasureOnePointInTheCollectionSilently() {
    surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
    surveyor.Expect(kRoverPage, [&] {
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
      surveyor.Next();
      surveyor.Finish();
    });
    MeasureOnePointInTheCollection();
    RunCommand(kQuickStartCommand);
  }

  /// Connects the receiver of that name in the connection prompt.
  void Connect(const QString& name) {
    auto* list = dynamic_cast<CInfoBarControl*>(surveyor.Find(kReceivers));
    ASSERT_NE(list, nullptr);
    const auto row = list->FindBarByText(name);
    ASSERT_TRUE(row) << name.toStdString();
    QTest::mouseClick(list->GetBarAt(row), Qt::LeftButton);
    ::test::Surveyor::Settle();
    surveyor.Click(kConnect);
  }

  /// Connects a receiver that takes corrections from a correction service, with a 2 m antenna, from the prompt of
  /// the quick-start command.
  void ConnectACorrectionServiceRover() {
    Register("Service", kCanUseCorrectionService);
    const ReceiverHandle service = rtkSetActiveInstrument("Service");
    ASSERT_NE(service, nullptr);
    rtkSetSetupType(service, rtkSetupType::CorrectionServiceRover);
    CAntenna antenna;
    antenna.SetUnknownAntenna(2);
    antenna.m_brand = rtkGetSerialNumber(service);
    EXPECT_EQ(rtkSetReceiverAntenna(service, antenna), rtkReceiverError::Ok);
    ASSERT_EQ(rtkOpenCom(service), rtkReceiverError::Ok);
    surveyor.Expect(kConnectionPrompt, [&] { Connect("Service"); });
  }

  /// The rover hears a base 40 m north of itself, with a 1.5 m antenna.
  static void HearBase() {
    const LatLngHt rover = rtk::CDemoReceiver::SimulatedPosition();
    QuickStartReceiver::s_heardBase = {rover.latitude + kBaseNorth, rover.longitude, rover.height + kBaseAntennaHeight};
  }

  /// An antenna file with one antenna, the Q50 of the maker Quellin: its mount mark lies 0.050 m below its reference
  /// point, and the file's extra offset is 0.020 m.
  static void WriteTheQuellinAntennaFile() {
    // The library keeps the file open, so it is closed before it is written and read again.
    CAntennaIniFile& antennas = rtk::ReceiverLibrary().AntennaFile();
    std::ignore = antennas.Close();
    ::test::WriteFile("Antenna.ini", R"([AntennaBrand]
Brand1=Quellin

[AntennaGroup]
Group1=Quellin

[Quellin]
Ant1=Q50

[Q50]
Manufacturer=Quellin
CharCode=Q5
Type=41
IniOffset=0.02
MeasMethod0=0.0,0.05,0,"Bottom of antenna mount"
)");
    EXPECT_TRUE(antennas.Load());
  }

  /// A quick start of a rover that hears its base, finished as the rover's base point page proposes, into the data
  /// collection, which is left at once.
  void FinishOnTheRoversBasePointPage() {
    StartThroughTheQuestions();
    surveyor.Expect(kRoverPage, [&] {
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(kRoverBasePointPage));
      surveyor.Finish();
    });
    surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
    RunGpsDataCollection(Job());
  }

  /// Answers the two questions before the wizard as StartThroughTheQuestions does, with the rover set to find its
  /// correction format on the link, where it finds `found`.
  void StartAsANewBaseThatFindsItsCorrections(CorrectionFormat found) {
    surveyor.Expect(kBaseOrRover, [&] { surveyor.Click(kNewBase); });
    surveyor.Expect(kConnectionPrompt, [&, found] {
      surveyor.Click(kConnect);
      CSurveySettingsBlock settings;
      rtkGetSurveySettings(receiver, settings);
      settings.m_correctionFormat = CorrectionFormat::Automatic;
      ASSERT_EQ(rtkSetSurveySettings(receiver, settings), rtkReceiverError::Ok);
      rtk::ReceiverLibrary().FindReceiver("Field")->SetNetworkCorrectionFormat(found);
    });
  }

  /// Answers the two questions before the wizard: a new base, and the receiver connected as it is.
  void StartThroughTheQuestions() {
    surveyor.Expect(kBaseOrRover, [&] { surveyor.Click(kNewBase); });
    surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
  }

  GnssSetup& Gnss() { return job.GetCurrentSetup().GetGnssSetup(); }

  /// The GNSS companion that a known grid point gets as the base is named by the surveyor, who takes the name offered.
  void ExpectTheCompanionNamed() {
    surveyor.Expect(kPointPrompt, [&] {
      EXPECT_EQ(surveyor.Title(), LoadResourceString(kCompanionTitle));
      surveyor.Ok();
    });
  }

  /// Runs the command as its tile, menu item or quick pick does.
  static void RunCommand(ControlId command) {
    CommandTable commands;
    RegisterGnssCommands(commands);
    EXPECT_TRUE(commands.Run(command));
  }

  /// Sets the receiver up to send its corrections to the correction service under a mount point.
  void SendToTheCorrectionService() {
    CSurveySettingsBlock settings;
    rtkGetSurveySettings(receiver, settings);
    settings.m_baseNetworkMode = 3;
    ASSERT_EQ(rtkSetSurveySettings(receiver, settings), rtkReceiverError::Ok);
  }

  /// The job's datum is to come with the corrections, which a network rover that hears a base passes on.
  void StartANetworkRoverThatWaitsForTheDatum() {
    CMorwickProjectionRecord broadcast = ::test::RecordsOf(::test::Utm32());
    ASSERT_EQ(broadcast.SetRtdReference({}), ResultCode::Ok);
    job.GetCurrentSetup().GetProjectionEngine().SetRecord(broadcast);
    QuickStartReceiver::s_sendsDatum = true;
    HearBase();
    surveyor.Expect(kConnectionPrompt, [&] {
      surveyor.Click(kConnect);
      rtkSetSetupType(receiver, rtkSetupType::NetworkRover);
    });
  }

  /// Answers the questions before the wizard of a job without a coordinate system: the job keeps a local one.
  void AnswerForALocalSystem() {
    surveyor.ExpectMessage(kNoCoordinateSystem, DialogResult::Yes);
    surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
    surveyor.Expect(kProjectionPrompt, [&] {
      surveyor.Expect(kHeightsPage, [&] { surveyor.Finish(); });
      surveyor.Click(kLocalSystem);
    });
  }

  /// A job without a coordinate system whose only point, KNOWN, is the mark that the base is heard on; the questions
  /// before the wizard are answered for a local system.
  void StartOnTheKnownPointOfAJobWithoutASystem() {
    job.GetCurrentSetup().GetProjectionEngine().Reset();
    ASSERT_TRUE(job.DeletePoint(&job.Point("99")));
    // The known point's elevation is far from the heights that the receivers give.
    job.AddPoint("KNOWN", {2000, 1000, 180});
    HearBase();
    AnswerForALocalSystem();
  }

  /// The simulated rover, 40 m south of the base's known point KNOWN at north 1000, east 2000 and `elevation`, is put
  /// there on the job's grid, as far above the point as it stands above the base's mark.
  void ExpectTheRoverBesideTheKnownPoint(double elevation) {
    const CPointRecord& companion = job.Point("KNOWN_GNSS");
    const LatLngHt rover = rtk::CDemoReceiver::SimulatedPosition();
    const auto grid = job.GetCurrentSetup().GetProjectionEngine().Convert(
        components::CoordinateKind::Wgs84, {rover.latitude, rover.longitude, rover.height},
        components::CoordinateKind::Grid);
    ASSERT_TRUE(grid);
    EXPECT_NEAR(grid->first, 1000 - 40, 0.2) << "the rover 40 m south of the known point";
    EXPECT_NEAR(grid->second, 2000, 0.01);
    EXPECT_NEAR(grid->third, elevation + rover.height - companion.GetGeodeticHeight(), 0.001)
        << "heights are taken from the known point too";
  }

  /// Averages the base over the job's point and goes on to the base point page.
  void AverageTheBase() {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }))
        << surveyor.Text(kProgressLine).toStdString();
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kBasePointPage));
  }

  /// The names of the raw-data files that the job says lie on the data collector.
  QStringList LogFilesOnCollector() {
    QStringList names;
    for (const auto* file : job.GetRecordIndex().FindAll<CSurveyFileRecordExternalFile>()) {
      if (file->m_type == ExternalFileType::PostProcessing) names << file->m_fileName;
    }
    return names;
  }

  /// The survey goes on over the network's virtual base, which moves 100 m east. Its corrections come over the
  /// backup link, at station `station`, in the format that the rover found there, which its settings leave open.
  void HearAVirtualBaseMoveOverTheBackupLink(CorrectionFormat found, int station) {
    SurveyOverAHeardBaseThatThenMoves();
    QuickStartReceiver::s_baseType = rtkBaseType::VirtualReference;
    for (const RTKMODEM_SELECTION link : {RTKMODEM_SELECTION::Primary, RTKMODEM_SELECTION::Backup}) {
      CSurveySettingsBlock settings;
      rtkGetSurveySettings(receiver, settings, link);
      settings.m_correctionFormat = CorrectionFormat::Automatic;
      settings.m_useStationIndex = link == RTKMODEM_SELECTION::Backup;
      settings.m_stationIndex = station;
      ASSERT_EQ(rtkSetSurveySettings(receiver, settings, link), rtkReceiverError::Ok);
    }
    rtk::ReceiverLibrary().FindReceiver("Field")->SetNetworkCorrectionFormat(found);
    QuickStartReceiver::s_correctionSource = 1;
  }

  /// A survey started over the base that the rover hears, stored as BASE_1; then the base moves 100 m east.
  void SurveyOverAHeardBaseThatThenMoves() {
    HearBase();
    StartThroughTheQuestions();
    surveyor.Expect(kRoverPage, [&] {
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
      surveyor.Next();
      surveyor.Finish();
    });
    surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
    RunGpsDataCollection(Job());
    ASSERT_EQ(Gnss().GetGnssBasePoint(), &job.Point("BASE_1"));
    QuickStartReceiver::MoveHeardBaseHundredMetresEast();
  }
};

/// The program's point prompt too, as the frame hands it to the document, for as long as the test runs.
struct PointPromptScreens : GnssPromptScreens {
  PointPromptScreens(CCorvaneDoc& job, GnssPromptScreens& before) : job(job), before(before) { job.SetScreens(this); }
  PointPromptScreens(const PointPromptScreens&) = delete;
  PointPromptScreens& operator=(const PointPromptScreens&) = delete;
  ~PointPromptScreens() override { job.SetScreens(&before); }
  bool AskForPointDetails(CNewCogoPoint& point, const QString& title) override {
    return corvane::AskForPointDetails(point, title);
  }
  CCorvaneDoc& job;
  GnssPromptScreens& before;
};

/// The external data output follows the survey into a file, for as long as the test runs.
struct DataOutputFile {
  DataOutputFile() {
    GetSettings().m_dataOut = {.enabled = true, .destination = DataOutDestination::File, .sendObservations = true};
    GetSettings().m_dataOut.fileName = path = ::test::WriteFile("new_base.xml", {});
    QFile::remove(path);
  }
  DataOutputFile(const DataOutputFile&) = delete;
  DataOutputFile& operator=(const DataOutputFile&) = delete;
  ~DataOutputFile() { CExternalDataOut::DestroyInstance(); }
  /// What the output wrote, once it is closed.
  QString Text() const {
    CExternalDataOut::DestroyInstance();
    return QString::fromUtf8(::test::ReadFile(path));
  }
  QString path;
};

TEST_F(QuickStartSurvey, ARoverThatHearsAnUnknownBaseStoresItAndLandsInTheDataCollection) {
  HearBase();
  StartThroughTheQuestions();
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }))
        << surveyor.Text(kProgressLine).toStdString();
    // The status button opens the receiver's GNSS status over the page.
    surveyor.Expect(kGnssStatus, [&] { surveyor.Cancel(); });
    surveyor.Click(kStatusButton);
    ASSERT_TRUE(surveyor.IsOpen(kRoverPage));
    const auto* button = dynamic_cast<const CGpsButtonBaseClass*>(surveyor.Find(kStatusButton));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !button->GetTexts().join("").isEmpty(); }))
        << "the button shows the receiver's state";
    surveyor.Picture("quick_start_rover_page");
    EXPECT_TRUE(surveyor.Text(ControlId{772}).contains(", 2.000 m high. ")) << "the antenna height names its unit";
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kRoverBasePointPage));
    EXPECT_EQ(surveyor.Text(kNewPointName), "BASE_1");
    EXPECT_TRUE(surveyor.IsVisible(kIdWizardFinish)) << "the job's projection puts the rover on the grid";
    surveyor.Picture("quick_start_rover_base_point_page");
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());

  const CPointRecord& base = job.Point("BASE_1");
  EXPECT_TRUE(base.IsKeyedIn()) << "a base heard, not set up here, is keyed in where the rover hears it";
  const CLocation geodetic = base.GetGeodeticPosition();
  const LatLngHt rover = rtk::CDemoReceiver::SimulatedPosition();
  EXPECT_NEAR(geodetic.x, rover.latitude + kBaseNorth, 1e-10);
  EXPECT_NEAR(geodetic.z, rover.height, 0.001) << "the mark lies the antenna's height below what the rover hears";
  EXPECT_TRUE(Gnss().IsGnssSetupComplete());
  EXPECT_EQ(Gnss().GetGnssBasePoint(), &base);
  EXPECT_EQ(Gnss().GetRoverReceiverName(), "Field");
  EXPECT_NEAR(Gnss().m_startedBasePosition.x, QuickStartReceiver::s_heardBase.latitude, 1e-12)
      << "a later change of base can be seen";
  EXPECT_NEAR(QuickStartReceiver::s_roverInput.m_basePosition.height, rover.height, 0.001);
  EXPECT_EQ(QuickStartReceiver::s_presets, 0) << "a rover on a fixed correction format is not preset";
}

// The rover's base point page says where the way on lies when the surveyor presses the other button, having named a
// point after the buttons were shown: an autonomous GNSS point puts no rover on the grid, a grid point does. Each
// time the information sound plays, the text names the job's calibration, and the buttons follow.
TEST_F(QuickStartSurvey, TheRoversBasePointPageSaysWhichButtonLeadsOnForThePointNamed) {
  constexpr double kOneKilometre = 1000 / 6'378'137.0;
  CNewGpsPoint autonomous(job, "AUTO1", "GNSS");
  auto measurement = std::make_shared<CRtkPositionOutputData>();
  const LatLngHt rover = rtk::CDemoReceiver::SimulatedPosition();
  // About a kilometre south, far from the base that the rover hears.
  measurement->m_position = {rover.latitude - kOneKilometre, rover.longitude, rover.height};
  measurement->m_solutionType = SolutionType::Autonomous;
  autonomous.m_position = measurement;
  ASSERT_TRUE(JobPointStore(job).StoreGnssObservation(autonomous));
  ASSERT_TRUE(job.Point("AUTO1").IsAutonomousGnss());
  const QString calibration = CHvnProjection::GetLocalizationWord(false);
  HearBase();
  StartThroughTheQuestions();
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoverBasePointPage));
    surveyor.Click(kKnownPoint);
    ASSERT_TRUE(surveyor.IsVisible(kIdWizardFinish));
    const ::test::SoundRecorder sounds;
    surveyor.Type(kKnownPointName, "AUTO1");
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{5571}, calibration));
    surveyor.Finish();
    ASSERT_TRUE(surveyor.IsOpen(kRoverBasePointPage)) << "the page stays";
    EXPECT_TRUE(surveyor.IsVisible(kIdWizardNext));
    EXPECT_FALSE(surveyor.IsVisible(kIdWizardFinish));
    surveyor.Type(kKnownPointName, "99");
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{5286}, calibration));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoverBasePointPage));
    EXPECT_TRUE(surveyor.IsVisible(kIdWizardFinish));
    EXPECT_EQ(sounds.Count(FeedbackSound::Warning), 2) << "the information sound, each time";
    surveyor.Click(kNewPoint);
    EXPECT_EQ(surveyor.Text(kNewPointName), "99") << "the one name of the tab";
    surveyor.Type(kNewPointName, "BASE_1");
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());
  EXPECT_EQ(Gnss().GetGnssBasePoint(), job.GetPointDatabase().FindPointByName("BASE_1"));
}

// An RTCM base of another maker's family broadcasts its height to the antenna's reference point, the antenna file's
// extra offset included: naming its antenna, measured to the phase centre, must not count that offset again. Heard
// 1.500 m above the mark; the antenna named with an extra offset of 0.020 m and 1.500 m typed: 1.480 m is kept, whose
// reference height 1.480 + 0 + 0.020 = 1.500 m puts the mark where the rover's own height says, not 0.020 m lower.
TEST_F(QuickStartSurvey, AnRtcmBasesAntennaNamedOnTheBasePointPageCountsItsExtraOffsetOnce) {
  WriteTheQuellinAntennaFile();
  const ::test::FastClock fast;
  HearBase();
  StartAsANewBaseThatFindsItsCorrections(CorrectionFormat::Rtcm30);
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoverBasePointPage));
    surveyor.Expect(kAntennaDialog, [&] {
      surveyor.Choose(kAntennaBrandChoice, "Quellin");
      EXPECT_EQ(surveyor.Text(kAntennaModelChoice), "Q50");
      surveyor.Type(kAntennaHeight, "1.5");
      surveyor.Ok();
    });
    surveyor.Click(kPageAntennaButton);
    const QString line = surveyor.Text(kPageAntennaLine);
    // The offset is a sentence of its own after the height, not one cut into the line within brackets.
    EXPECT_TRUE(line.contains(", 1.480 m high. ")) << line.toStdString();
    EXPECT_TRUE(line.endsWith('.') && !line.contains(".)")) << line.toStdString();
    EXPECT_TRUE(line.contains(LoadResourceString(TextId{1698}).section('%', 0, 0)))
        << "with the antenna's offset: " << line.toStdString();
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());
  const LatLngHt rover = rtk::CDemoReceiver::SimulatedPosition();
  EXPECT_NEAR(job.Point("BASE_1").GetGeodeticPosition().z, rover.height, 0.0005);
  EXPECT_NEAR(QuickStartReceiver::s_roverInput.m_baseAntenna.m_measuredHeight, 1.48, 1e-9);
}

// A base that names its antenna and the mark measured to, but not their offsets, takes them from the antenna file when
// the rover's base point page is passed. Heard 1.500 m above the Q50's mount: 1.500 + 0.050 + 0.020 = 1.570 m to its
// reference point, so the mark lies 0.070 m below the rover's own height, where the base was refused as having no
// antenna.
TEST_F(QuickStartSurvey, ABaseThatNamesItsAntennaOnlyTakesItsOffsetsFromTheAntennaFile) {
  WriteTheQuellinAntennaFile();
  const ::test::FastClock fast;
  HearBase();
  CAntenna named;
  named.m_manufacturer = "Quellin";
  named.m_name = "Q50";
  named.m_measureToIndex = 0;
  named.m_measuredHeight = kBaseAntennaHeight;
  QuickStartReceiver::s_heardAntenna = named;
  FinishOnTheRoversBasePointPage();
  const LatLngHt rover = rtk::CDemoReceiver::SimulatedPosition();
  EXPECT_NEAR(job.Point("BASE_1").GetGeodeticPosition().z, rover.height - 0.07, 0.0005);
}

// The rover's page takes its antenna's offsets from the antenna file as it stands when the page is passed, not as the
// receiver kept them: the Q50's entry has gained its extra offset of 0.020 m since the receiver took the antenna, so
// 2.000 m to its mount is 2.000 + 0.050 + 0.020 = 2.070 m to its phase centre, where the rover was set up with the
// offsets of the old entry, 0.020 m short.
TEST_F(QuickStartSurvey, TheRoversPageTakesItsAntennasOffsetsFromTheAntennaFileAsItStands) {
  CAntennaIniFile& antennas = rtk::ReceiverLibrary().AntennaFile();
  std::ignore = antennas.Close();
  ::test::WriteFile("Antenna.ini", R"([AntennaGroup]
Group1=Quellin

[Quellin]
Ant1=Q50

[Q50]
Manufacturer=Quellin
CharCode=Q5
Type=41
MeasMethod0=0.0,0.05,0,"Bottom of antenna mount"
)");
  ASSERT_TRUE(antennas.Load());
  CAntenna q50;
  q50.m_name = "Q50";
  q50.m_measureToIndex = 0;
  q50.m_measuredHeight = 2.0;
  rtkGetAntennaParameters(q50);
  q50.m_brand = rtkGetSerialNumber(receiver);
  ASSERT_EQ(rtkSetReceiverAntenna(receiver, q50), rtkReceiverError::Ok);
  WriteTheQuellinAntennaFile();
  const ::test::FastClock fast;
  HearBase();
  FinishOnTheRoversBasePointPage();
  const CAntenna& used = QuickStartReceiver::s_roverInput.m_collectionAntenna;
  EXPECT_EQ(used.m_name, "Q50");
  EXPECT_NEAR(used.m_measuredHeight, 2.0, 1e-9);
  EXPECT_NEAR(used.AntennaHeightApc(), 2.07, 1e-9);
}

/// The rover's page, once the rover hears its base, polled while the receiver gives `answers`, one to a poll.
class QuickStartPolls : public QuickStartSurvey {
 protected:
  void AnswerThePolls(const std::deque<rtkReceiverError>& answers, const std::function<void()>& then) {
    const ::test::FastClock fast;
    HearBase();
    StartThroughTheQuestions();
    surveyor.Expect(kRoverPage, [&] {
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
      // The wizard then reads the receiver itself at each poll, rather than what the update thread last read.
      rtkChangeAsyncUpdateDataToUpdate(receiver, 0);
      const ::test::HeldClock held;
      QuickStartReceiver::s_pollAnswers = answers;
      then();
    });
    RunGpsDataCollection(Job());
  }
};

TEST_F(QuickStartPolls, AFailedPollStartsTheBusyAnswersAgain) {
  constexpr auto kBusy = rtkReceiverError::Busy;
  AnswerThePolls(
      {kBusy, kBusy, kBusy, kBusy, kBusy, kBusy, rtkReceiverError::Failed, kBusy, kBusy, kBusy, kBusy, kBusy, kBusy},
      [&] {
        EXPECT_TRUE(::test::Surveyor::WaitUntil([] { return QuickStartReceiver::s_pollAnswers.empty(); }));
        ::test::Surveyor::Settle();
        ASSERT_TRUE(surveyor.IsOpen(kRoverPage)) << "six busy answers after a failure are only waited on";
        surveyor.ExpectMessage(kCancelQuestion, DialogResult::Ok);
        surveyor.Cancel();
      });
}

TEST_F(QuickStartPolls, TheEleventhBusyAnswerInARowEndsTheWizard) {
  AnswerThePolls(std::deque<rtkReceiverError>(GnssReadPolicy::kMostBusyAnswers + 1, rtkReceiverError::Busy), [&] {
    bool told = false;
    surveyor.ExpectMessage(LoadResourceString(kReceiverBusy), [&] {
      told = QuickStartReceiver::s_pollAnswers.empty();
      surveyor.Answer(DialogResult::Ok);
    });
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !surveyor.IsOpen(kRoverPage); }));
    EXPECT_TRUE(told) << "ten busy answers are waited on";
    EXPECT_FALSE(rtkPortIsOpen(receiver)) << "the port is closed";
  });
}

TEST_F(QuickStartSurvey, ARoverThatFindsItsCorrectionFormatIsPresetOnceOnItsPage) {
  const ::test::FastClock fast;
  HearBase();
  StartAsANewBaseThatFindsItsCorrections(CorrectionFormat::QtrPlus);
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    const int polled = QuickStartReceiver::s_statusReads;
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return QuickStartReceiver::s_statusReads > polled + 3; }));
    surveyor.Next();
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());
  EXPECT_EQ(QuickStartReceiver::s_presets, 1);
  EXPECT_EQ(QuickStartReceiver::s_linkStartsOnTheWindowsThread, 0);
  EXPECT_TRUE(Gnss().IsGnssSetupComplete());
  ASSERT_NE(Gnss().GetBaseRecord(), nullptr);
  EXPECT_EQ(Gnss().GetBaseRecord()->m_Corrections, rtkGetCorrectionFormatString(CorrectionFormat::QtrPlus))
      << "the base is recorded with the format that the rover found, not with its setting to find one";
}

TEST_F(QuickStartSurvey, TheRoverLogsRawDataAtAnIntervalItSupports) {
  QuickStartReceiver::s_logsToCollector = true;
  HearBase();
  StartThroughTheQuestions();
  surveyor.Expect(kRoverPage, [&] {
    const QStringList offered = surveyor.Entries(kLoggingInterval);
    EXPECT_EQ(offered, QStringList({RawLoggingInterval::Describe(0), RawLoggingInterval::Describe(1),
                                    RawLoggingInterval::Describe(5)}));
    surveyor.Choose(kLoggingInterval, RawLoggingInterval::Describe(5));
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());
  EXPECT_EQ(QuickStartReceiver::s_roverInput.m_loggingIntervalSeconds, 5);
  EXPECT_EQ(RawLoggingInterval::Get(), 5) << "the interval stays for the rest of the run";
  EXPECT_EQ(LogFilesOnCollector(), QStringList{QuickStartReceiver::kRoverLogFile})
      << "the job names the file that the rover logs to the data collector";
}

TEST_F(QuickStartSurvey, ARoverThatLogsNothingNamesNoFileOnTheCollector) {
  QuickStartReceiver::s_logsToCollector = true;
  HearBase();
  StartThroughTheQuestions();
  surveyor.Expect(kRoverPage, [&] {
    surveyor.Choose(kLoggingInterval, RawLoggingInterval::Describe(0));
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());
  EXPECT_TRUE(Gnss().IsGnssSetupComplete());
  EXPECT_EQ(LogFilesOnCollector(), QStringList());
}

TEST_F(QuickStartSurvey, ARoverThatHearsAKnownStationStartsOnItWithoutAsking) {
  ReleaseGnssRefStationManager();
  HearBase();
  const LatLngHt heard = QuickStartReceiver::s_heardBase;
  CGnssRefStnData station;
  station.m_name = "PILLAR";
  ASSERT_TRUE(station.SetPosition(heard.latitude, heard.longitude, heard.height - kBaseAntennaHeight));
  ASSERT_TRUE(station.SetAntenna(QuickStartReceiver::HeardAntenna().m_name, kBaseAntennaHeight, 0));
  GetGnssRefStationManager().AddStoredStation(station);
  StartThroughTheQuestions();
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardFinish); }))
        << surveyor.Text(kProgressLine).toStdString();
    EXPECT_TRUE(surveyor.Text(kProgressLine).contains("PILLAR")) << surveyor.Text(kProgressLine).toStdString();
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());
  const CPointRecord* base = Gnss().GetGnssBasePoint();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->GetName(), "PILLAR") << "the new base point takes the station's name";
  EXPECT_NEAR(base->GetGeodeticPosition().z, heard.height - kBaseAntennaHeight, 0.001);
  EXPECT_TRUE(GetGnssRefStationManager().DeleteStation("PILLAR"));
  ReleaseGnssRefStationManager();
}

TEST_F(QuickStartSurvey, AKnownStationWhoseNameAJobPointHoldsIsNamedAfterItOnceTheSurveyorIsTold) {
  ReleaseGnssRefStationManager();
  HearBase();
  const LatLngHt heard = QuickStartReceiver::s_heardBase;
  CGnssRefStnData station;
  station.m_name = "PILLAR";
  ASSERT_TRUE(station.SetPosition(heard.latitude, heard.longitude, heard.height - kBaseAntennaHeight));
  ASSERT_TRUE(station.SetAntenna(QuickStartReceiver::HeardAntenna().m_name, kBaseAntennaHeight, 0));
  GetGnssRefStationManager().AddStoredStation(station);
  job.AddPoint("PILLAR", {10, 20, 41});  // another point, far from the station
  const QString nextFree = job.GetNextPointName("PILLAR");
  ASSERT_NE(nextFree, "PILLAR");
  StartThroughTheQuestions();
  surveyor.Expect(kRoverPage, [&] {
    surveyor.ExpectMessage(FormatResourceStringValue(kStationNameTaken, "PILLAR"));
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }))
        << surveyor.Text(kProgressLine).toStdString();
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoverBasePointPage));
    EXPECT_EQ(surveyor.Text(kNewPointName), nextFree) << "the job's PILLAR is not the station";
    surveyor.ExpectMessage(kCancelQuestion, DialogResult::Ok);
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_TRUE(GetGnssRefStationManager().DeleteStation("PILLAR"));
  ReleaseGnssRefStationManager();
}

TEST_F(QuickStartSurvey, ARoverThatHearsAnotherBaseIsSetUpOverItAgain) {
  SurveyOverAHeardBaseThatThenMoves();
  InstallNewBaseSurvey();
  const DataOutputFile output;
  ASSERT_TRUE(CExternalDataOut::GetInstance().Open());
  surveyor.ExpectMessage(kBaseChangedText);
  surveyor.Expect(kRoverBasePointPage, [&] {
    EXPECT_EQ(surveyor.Text(kNewPointName), "BASE_2");
    surveyor.Finish();
  });
  CRtkStatusOutputData status;
  EXPECT_EQ(ReadReceiverStatus(receiver, status), rtkReceiverError::Ok);
  SetNewBaseSurvey(nullptr);
  EXPECT_EQ(Gnss().GetGnssBasePoint(), &job.Point("BASE_2")) << "the survey goes on over the new base";
  EXPECT_TRUE(Gnss().IsGnssSetupComplete());
  // The baselines measured from now on refer to the base that the wizard stored.
  const QString sent = output.Text();
  const QString record = QStringLiteral("<PN>BASE_2</PN>\r\n<HI>%1</HI>\r\n<LA>%2</LA>")
                             .arg(Gnss().GetBaseAntenna().AntennaHeightReferencePc(), 0, 'f', 4)
                             .arg(job.Point("BASE_2").GetLatitude(), 0, 'f', 11);
  EXPECT_TRUE(sent.contains(record)) << record.toStdString() << "\n" << sent.toStdString();
}

TEST_F(QuickStartSurvey, ANetworksNewVirtualBaseIsTakenIntoTheJobWithoutTheWizard) {
  // The network now serves a virtual base 100 m east; no message and no wizard come, as the job takes it on its own.
  SurveyOverAHeardBaseThatThenMoves();
  QuickStartReceiver::s_baseType = rtkBaseType::VirtualReference;
  InstallNewBaseSurvey();
  DataOutputFile output;
  ASSERT_TRUE(CExternalDataOut::GetInstance().Open());
  CRtkStatusOutputData status;
  EXPECT_EQ(ReadReceiverStatus(receiver, status), rtkReceiverError::Ok);
  SetNewBaseSurvey(nullptr);
  EXPECT_FALSE(status.m_basePosition.IsValid()) << "the status that carried the change is not used";
  const CPointRecord* base = Gnss().GetGnssBasePoint();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->GetName(), "VRS1");
  const QString sent = output.Text();
  EXPECT_TRUE(sent.contains("<PN>VRS1</PN>\r\n<HI>")) << "the output is told of the new base\n" << sent.toStdString();
  EXPECT_TRUE(Gnss().IsGnssSetupComplete());
  const CLocation mark = base->GetGeodeticPosition();
  EXPECT_NEAR(mark.y, QuickStartReceiver::s_heardBase.longitude, 1e-11);
  EXPECT_NEAR(mark.z, QuickStartReceiver::s_heardBase.height - kBaseAntennaHeight, 0.001)
      << "the mark lies under the antenna";
  EXPECT_NEAR(QuickStartReceiver::s_roverInput.m_basePosition.height, mark.z, 0.001) << "the rover was set up over it";

  // Heard again, the same base is no change.
  EXPECT_EQ(ReadReceiverStatus(receiver, status), rtkReceiverError::Ok);
  EXPECT_EQ(Gnss().GetGnssBasePoint(), base);
}

TEST_F(QuickStartSurvey, ANewVirtualBaseIsRecordedWithTheLinkAndFormatThatItsCorrectionsCameBy) {
  const ::test::FastClock fast;  // the receiver knows the new base's antenna only after a while
  constexpr int kStation = 7;
  HearAVirtualBaseMoveOverTheBackupLink(CorrectionFormat::Rtcm31Network, kStation);
  CRtkStatusOutputData status;
  EXPECT_EQ(ReadReceiverStatus(receiver, status), rtkReceiverError::Ok);
  const CSurveyFileRecordGpsBase* base = Gnss().GetBaseRecord();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(Gnss().GetGnssBasePoint()->GetName(), "VRS1");
  EXPECT_EQ(base->m_Corrections, rtkGetCorrectionFormatString(CorrectionFormat::Rtcm31Network))
      << "the format found on the link, not the settings' automatic one";
  EXPECT_EQ(base->m_StationIndex, kStation) << "the backup link's station";
}

TEST_F(QuickStartSurvey, ANewVirtualBaseWhoseNameIsTakenIsStoredUnderTheNextOnceTheSurveyorConfirms) {
  const PointPromptScreens prompts(job, screens);
  SurveyOverAHeardBaseThatThenMoves();
  job.AddPoint("VRS1", {5000, 5000, 100});
  QuickStartReceiver::s_baseType = rtkBaseType::VirtualReference;
  InstallNewBaseSurvey();
  surveyor.ExpectMessage(kBaseNameTaken);
  surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
  CRtkStatusOutputData status;
  EXPECT_EQ(ReadReceiverStatus(receiver, status), rtkReceiverError::Ok);
  SetNewBaseSurvey(nullptr);
  const CPointRecord* base = Gnss().GetGnssBasePoint();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->GetName(), "VRS2");
  EXPECT_EQ(job.Point("VRS1").GetNorthing(), 5000) << "the point that had the name stays as it was";
}

TEST_F(QuickStartSurvey, AKnownStationThatTheBackupLinkServesBecomesTheJobsBase) {
  // A pillar of the job, known as a reference station, 100 m east of where the first base stood.
  ReleaseGnssRefStationManager();
  SurveyOverAHeardBaseThatThenMoves();
  const LatLngHt heard = QuickStartReceiver::s_heardBase;
  const double markHeight = heard.height - kBaseAntennaHeight;
  job.AddGeodeticPoint("PILLAR", {heard.latitude, heard.longitude, markHeight});
  CGnssRefStnData station;
  station.m_name = "PILLAR";
  ASSERT_TRUE(station.SetPosition(heard.latitude, heard.longitude, markHeight));
  ASSERT_TRUE(station.SetAntenna(QuickStartReceiver::HeardAntenna().m_name, kBaseAntennaHeight, 0));
  GetGnssRefStationManager().AddStoredStation(station);
  QuickStartReceiver::s_backupLink = true;
  CSurveySettingsBlock backup;
  backup.m_setupType = rtkSetupType::NetworkRover;
  ASSERT_EQ(rtkSetBackupRtkSettings(receiver, backup), rtkReceiverError::Ok);

  CRtkStatusOutputData status;
  EXPECT_EQ(ReadReceiverStatus(receiver, status), rtkReceiverError::Ok);
  EXPECT_FALSE(status.m_basePosition.IsValid()) << "the status that carried the change is not used";
  EXPECT_EQ(Gnss().GetGnssBasePoint(), &job.Point("PILLAR"));
  EXPECT_TRUE(Gnss().IsGnssSetupComplete());
  EXPECT_NEAR(QuickStartReceiver::s_roverInput.m_basePosition.height, markHeight, 0.001)
      << "the rover was told where the station stands";
  EXPECT_TRUE(GetGnssRefStationManager().DeleteStation("PILLAR"));
  ReleaseGnssRefStationManager();
}

TEST_F(QuickStartSurvey, AJobWaitingForItsDatumFromANetworkNeedsANetworkRover) {
  CMorwickProjectionRecord broadcast = ::test::RecordsOf(::test::Utm32());
  ASSERT_EQ(broadcast.SetRtdReference({}), ResultCode::Ok);
  job.GetCurrentSetup().GetProjectionEngine().SetRecord(broadcast);
  const struct {
    rtkSetupType setupType;
    TextId refusal;
  } cases[] = {{rtkSetupType::Base, TextId{7314}}, {rtkSetupType::Rover, TextId{7315}}};
  for (const auto& test : cases) {
    // The wizard's set-up follows what the receiver is connected as.
    rtkSetSetupType(receiver, test.setupType);
    surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
    surveyor.ExpectMessage(test.refusal);
    RunCommand(kQuickStartCommand);
  }
  EXPECT_FALSE(Gnss().IsGnssSetupComplete());
  EXPECT_EQ(QuickStartReceiver::s_mode, rtkReceiverMode::Unknown) << "the receiver was left as it was";
}

TEST_F(QuickStartSurvey, AKnownBasePointFarFromTheBaseHeardIsQuestioned) {
  HearBase();
  const LatLngHt heard = QuickStartReceiver::s_heardBase;
  constexpr double kThirtyOneMetres = 31.0 / 6378000.0;
  job.AddGeodeticPoint("FAR", {heard.latitude + kThirtyOneMetres, heard.longitude, heard.height - kBaseAntennaHeight});
  job.AddGeodeticPoint("NEAR",
                       {heard.latitude + kThirtyOneMetres / 2, heard.longitude, heard.height - kBaseAntennaHeight});
  surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    surveyor.Click(kKnownPoint);
    surveyor.Type(kKnownPointName, "FAR");
    surveyor.ExpectMessage(kBaseFarFromReceiver, DialogResult::Cancel);
    surveyor.Finish();
    EXPECT_TRUE(surveyor.IsOpen(kRoverBasePointPage)) << "the surveyor chooses again";
    // This time from the job's points that begin with N.
    surveyor.Type(kKnownPointName, "N");
    surveyor.ExpectMenu(row_command::kPointFromList);
    surveyor.Click({kKnownPointName, kRowMenuButton});
    surveyor.Press(Qt::Key_Return);
    EXPECT_EQ(surveyor.Text(kKnownPointName), "NEAR");
    surveyor.Picture("quick_start_known_base_point");
    surveyor.Resize({480, 560});
    surveyor.Picture("quick_start_known_base_point_small");
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunCommand(kQuickStartCommand);
  EXPECT_EQ(Gnss().GetGnssBasePoint(), &job.Point("NEAR")) << "15.5 m away is taken without a question";
}

TEST_F(QuickStartSurvey, ABaseAveragedOverAJobPointAndItsRoverStartTheSurvey) {
  const ::test::FastClock fast;  // the base averages over eleven one-second polls
  const LatLngHt simulated = rtk::CDemoReceiver::SimulatedPosition();
  constexpr double kFiveMetresNorth = 5.0 / 6378000.0;
  job.AddGeodeticPoint("CP1", {simulated.latitude + kFiveMetresNorth, simulated.longitude, simulated.height - 1});
  Register("Rover");
  rtkSetSetupType(receiver, rtkSetupType::Base);
  surveyor.Expect(kBaseOrRover, [&] { surveyor.Click(kNewBase); });
  surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
  const auto indicator = [&](int id) { return dynamic_cast<CSmallAnimatedIcon*>(surveyor.Find(ControlId(id))); };
  surveyor.Expect(kBasePage, [&] {
    EXPECT_FALSE(surveyor.IsVisible(kIdWizardNext)) << "not before the average";
    ASSERT_NE(indicator(kWorkingIndicator), nullptr);
    EXPECT_TRUE(indicator(kWorkingIndicator)->IsRunning()) << "the receiver section works while it averages";
    EXPECT_TRUE(indicator(kAntennaIndicator)->IsRunning()) << "the antenna blinks to be looked at";
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }))
        << surveyor.Text(kProgressLine).toStdString();
    EXPECT_FALSE(indicator(kWorkingIndicator)->IsRunning()) << "and stops once the average is done";
    surveyor.Picture("quick_start_base_page");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kBasePointPage));
    EXPECT_EQ(surveyor.Text(kFoundName), "CP1") << "the job point 5 m from the average is offered";
    surveyor.Picture("quick_start_base_point_page");
    // Another point leads to the job point field, which holds the point found.
    surveyor.Click(kOtherPoint);
    EXPECT_FALSE(surveyor.IsVisible(kFoundName));
    EXPECT_TRUE(surveyor.IsChecked(kKnownPoint));
    EXPECT_EQ(surveyor.Text(kKnownPointName), "CP1");
    surveyor.Expect(kConnectionPrompt, [&] { Connect("Rover"); });
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoverPage));
    EXPECT_FALSE(indicator(kAntennaIndicator)->IsRunning()) << "a rover antenna with its height measured";
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardFinish); }))
        << surveyor.Text(kProgressLine).toStdString();
    EXPECT_FALSE(indicator(kWorkingIndicator)->IsRunning()) << "the base is found";
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());

  const CLocation at = job.Point("CP1").GetGeodeticPosition();
  EXPECT_NEAR(QuickStartReceiver::s_baseInput.m_basePosition.latitude, at.x, 1e-12) << "the base stands on CP1";
  EXPECT_EQ(QuickStartReceiver::s_baseInput.m_siteName, "CP1");
  EXPECT_EQ(QuickStartReceiver::s_linkStartsOnTheWindowsThread, 0) << "the base's and the rover's links";
  EXPECT_TRUE(Gnss().IsGnssSetupComplete());
  EXPECT_EQ(Gnss().GetGnssBasePoint(), &job.Point("CP1"));
  EXPECT_EQ(Gnss().GetBaseReceiverName(), "Field");
  EXPECT_EQ(Gnss().GetRoverReceiverName(), "Rover");
  EXPECT_EQ(rtkGetActiveInstrumentName(), "Rover");
}

TEST_F(QuickStartSurvey, ABaseThatWouldLogToTheDataCollectorIsRefused) {
  const ::test::FastClock fast;
  QuickStartReceiver::s_logsToCollector = true;
  rtkSetSetupType(receiver, rtkSetupType::Base);
  surveyor.Expect(kBaseOrRover, [&] { surveyor.Click(kNewBase); });
  surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
  surveyor.Expect(kBasePage, [&] {
    surveyor.Choose(kLoggingInterval, RawLoggingInterval::Describe(1));
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kBasePointPage));
    surveyor.ExpectMessage(kBaseLogsToCollector);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kBasePointPage));
    EXPECT_EQ(QuickStartReceiver::s_mode, rtkReceiverMode::Off) << "the receiver did not become a base";
    surveyor.ExpectMessage(kCancelQuestion, DialogResult::Ok);
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
}

TEST_F(QuickStartSurvey, ABaseLeftWithoutARoverIsStoredAndShownAtWork) {
  const ::test::FastClock fast;
  rtkSetSetupType(receiver, rtkSetupType::Base);
  surveyor.Expect(kBaseOrRover, [&] { surveyor.Click(kNewBase); });
  surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
  surveyor.Expect(kBasePage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kBasePointPage));
    surveyor.Expect(kConnectionPrompt, [&] { surveyor.Cancel(); });
    surveyor.Expect(kStatusScreen, [&] { surveyor.Cancel(); });
    surveyor.Next();
  });
  RunGpsDataCollection(Job());
  EXPECT_EQ(QuickStartReceiver::s_mode, rtkReceiverMode::Base);
  EXPECT_TRUE(Gnss().HasGnssBase()) << "the base is kept for a rover that comes later";
}

// A job that holds GNSS positions from another day's base, in no coordinate system that ties them to a new one: a
// base over a new point asks first, however the survey before it was ended.
TEST_F(QuickStartSurvey, ABaseOverANewPointInAJobWithGnssPositionsFromAnotherBaseAsksFirst) {
  constexpr TextId kBaseChangeWarning{4834};
  const ::test::FastClock fast;
  const LatLngHt simulated = rtk::CDemoReceiver::SimulatedPosition();
  constexpr double kOneKilometreNorth = 1000.0 / 6378000.0;
  job.AddGeodeticPoint("EARLIER", {simulated.latitude + kOneKilometreNorth, simulated.longitude, simulated.height});
  ASSERT_FALSE(Gnss().HasGnssBase()) << "the earlier survey was ended";
  rtkSetSetupType(receiver, rtkSetupType::Base);
  surveyor.Expect(kBaseOrRover, [&] { surveyor.Click(kNewBase); });
  surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
  surveyor.Expect(kBasePage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kBasePointPage));
    surveyor.ExpectMessage(kBaseChangeWarning, DialogResult::Cancel);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kBasePointPage));
    EXPECT_EQ(QuickStartReceiver::s_mode, rtkReceiverMode::Off) << "the receiver did not become a base";
    surveyor.ExpectMessage(kBaseChangeWarning, DialogResult::Ok);
    surveyor.Expect(kConnectionPrompt, [&] { surveyor.Cancel(); });
    surveyor.Expect(kStatusScreen, [&] { surveyor.Cancel(); });
    surveyor.Next();
  });
  RunGpsDataCollection(Job());
  EXPECT_EQ(QuickStartReceiver::s_mode, rtkReceiverMode::Base);
  EXPECT_TRUE(Gnss().HasGnssBase());
}

TEST_F(QuickStartSurvey, AReceiverWhoseMemoryIsFullOffersItsFilesAndIsNotSetUp) {
  constexpr DialogId kReceiverFiles{20694};
  const ::test::FastClock fast;
  QuickStartReceiver::s_setUpAnswer = rtkReceiverError::MemoryNotReady;
  rtkSetSetupType(receiver, rtkSetupType::Base);
  surveyor.Expect(kBaseOrRover, [&] { surveyor.Click(kNewBase); });
  surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
  surveyor.Expect(kBasePage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kBasePointPage));
    surveyor.Expect(kReceiverFiles, [&] { surveyor.Cancel(); });
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kBasePointPage)) << "the wizard stays where the surveyor was";
    EXPECT_EQ(QuickStartReceiver::s_mode, rtkReceiverMode::Off) << "the receiver did not become a base";
    surveyor.ExpectMessage(kCancelQuestion, DialogResult::Ok);
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_FALSE(Gnss().HasGnssBase());
}

TEST_F(QuickStartSurvey, ABaseFinishedAloneThatLogsToTheDataCollectorIsNamedInTheJob) {
  const ::test::FastClock fast;
  QuickStartReceiver::s_logsToCollector = true;
  rtkSetSetupType(receiver, rtkSetupType::Base);
  surveyor.Expect(kBaseOrRover, [&] { surveyor.Click(kNewBase); });
  surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
  surveyor.Expect(kBasePage, [&] {
    surveyor.Choose(kLoggingInterval, RawLoggingInterval::Describe(1));
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kBasePointPage));
    surveyor.Expect(kStatusScreen, [&] {
      CEasyTab& tabs = dynamic_cast<CGpsStatus&>(surveyor.Front()).GetTabs();
      EXPECT_EQ(tabs.GetTitle(tabs.GetCurSel()), "Post-processing") << "on the base's logging";
      surveyor.Cancel();
    });
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());
  EXPECT_EQ(QuickStartReceiver::s_mode, rtkReceiverMode::Base);
  EXPECT_EQ(LogFilesOnCollector(), QStringList{QuickStartReceiver::kBaseLogFile});

  // The base set up here is a GNSS position of its point, not a keyed-in one.
  const CPointRecord* base = Gnss().GetGnssBasePoint();
  ASSERT_NE(base, nullptr);
  EXPECT_FALSE(base->IsKeyedIn());
  EXPECT_EQ(base->GetDescription(), LoadResourceString(kGnssBaseDescription));
  EXPECT_NEAR(base->GetGeodeticPosition().x, QuickStartReceiver::s_baseInput.m_basePosition.latitude, 1e-12);
  EXPECT_NEAR(base->GetGeodeticPosition().z, QuickStartReceiver::s_baseInput.m_basePosition.height, 0.001);
}

TEST_F(QuickStartSurvey, ACorrectionServiceRoverStartsOnceItsPositionHasConverged) {
  const ::test::FastClock fast;  // tracking and convergence each take six one-second polls
  GetSettings().m_gnssCriteria.nvq.useHrms = false;
  QuickStartReceiver::s_correctionService = true;
  QuickStartReceiver::s_precision = 0.05;
  ConnectACorrectionServiceRover();
  surveyor.Expect(kCorrectionServicePage, [&] {
    // Each poll adds a dot, up to five: two rounds of them after tracking are more polls than convergence needs.
    const QString converging = FormatResourceStringValue(kConverging, QString());
    const auto dots = [&](bool full) {
      const QString line = surveyor.Text(kProgressLine);
      return line.startsWith(converging) && line.endsWith(".....") == full;
    };
    for (const bool full : {true, false, true}) EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return dots(full); }));
    EXPECT_FALSE(surveyor.IsVisible(kIdWizardFinish)) << "a precision of exactly 5 cm has not converged";
    QuickStartReceiver::s_precision = 0.049;
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardFinish); }))
        << surveyor.Text(kProgressLine).toStdString();
    surveyor.Picture("quick_start_correction_service_page");
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunCommand(kQuickStartCommand);
  EXPECT_EQ(QuickStartReceiver::s_serviceHost, "corrections.stravik.net") << "the rover was sent to the service";
  EXPECT_EQ(QuickStartReceiver::s_mode, rtkReceiverMode::Rover);
  EXPECT_EQ(Gnss().GetRoverReceiverName(), "Service");
  EXPECT_FALSE(Gnss().HasGnssBase()) << "the service needs no base";
}

TEST_F(QuickStartSurvey, ACorrectionServiceRoverWhoseMemoryIsFullOffersItsFilesAndIsNotSetUp) {
  constexpr DialogId kReceiverFiles{20694};
  const ::test::FastClock fast;
  GetSettings().m_gnssCriteria.nvq.useHrms = false;
  QuickStartReceiver::s_correctionService = true;
  QuickStartReceiver::s_precision = 0.01;
  ConnectACorrectionServiceRover();
  QuickStartReceiver::s_setUpAnswer = rtkReceiverError::MemoryNotReady;
  surveyor.Expect(kCorrectionServicePage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardFinish); }))
        << surveyor.Text(kProgressLine).toStdString();
    surveyor.Expect(kReceiverFiles, [&] { surveyor.Cancel(); });
    surveyor.Finish();
    EXPECT_TRUE(surveyor.IsOpen(kCorrectionServicePage)) << "the wizard stays where the surveyor was";
    surveyor.ExpectMessage(kCancelQuestion, DialogResult::Ok);
    surveyor.Cancel();
  });
  RunCommand(kQuickStartCommand);
  EXPECT_TRUE(Gnss().GetRoverReceiverName().isEmpty()) << "no rover is recorded";
}

TEST_F(QuickStartSurvey, TheCorrectionServiceQuickStartsAtAKnownPointAndWaitsForThePrecision) {
  const ::test::FastClock fast;
  GetSettings().m_gnssCriteria.nvq.useHrms = false;
  QuickStartReceiver::s_correctionService = true;
  QuickStartReceiver::s_precision = 0.01;
  const CLocation known{0.9, 0.15, 320};
  job.AddGeodeticPoint("KNOWN", known);
  ConnectACorrectionServiceRover();
  surveyor.Expect(kCorrectionServicePage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kQuickStart); }))
        << "offered once the service is tracked";
    surveyor.Expect(kNvqQuickStart, [&] {
      surveyor.Type(kKnownPointRow, "KNOWN");
      surveyor.Click(kStartStop);
      QuickStartReceiver::s_updatesUnanswered = false;
      EXPECT_NEAR(QuickStartReceiver::s_quickStartAt.latitude, known.x, 1e-12);
      EXPECT_NEAR(QuickStartReceiver::s_quickStartAt.height, known.z, 1e-9);
      EXPECT_TRUE(
          ::test::Surveyor::WaitUntil([&] { return surveyor.Text(kStartStop) == LoadResourceString(kCloseText); }));
      EXPECT_TRUE(QuickStartReceiver::s_quickStartStopped) << "the receiver goes on by itself once converged";
      // The status that the surveyor watches converge.
      auto* status = dynamic_cast<CGpsButtonBaseClass*>(surveyor.Find(kStatusButton));
      ASSERT_NE(status, nullptr);
      EXPECT_TRUE(status->GetTexts().join(' ').contains(FormatDistanceDecimals(QuickStartReceiver::s_precision, 3)))
          << status->GetTexts().join('|').toStdString();
      surveyor.Picture("nvq_quick_start");
      surveyor.Resize({480, 560});
      surveyor.Picture("nvq_quick_start_small");
      surveyor.Expect(kGnssStatus, [&] { surveyor.Cancel(); });
      surveyor.Click(kStatusButton);
      surveyor.Click(kStartStop);
    });
    // Start is tapped before the status updates, which the dialog turns on as it opens, have brought any status.
    QuickStartReceiver::s_updatesUnanswered = true;
    surveyor.Click(kQuickStart);
    EXPECT_TRUE(surveyor.IsOpen(kCorrectionServicePage));
    surveyor.ExpectMessage(kCancelQuestion, DialogResult::Ok);
    surveyor.Cancel();
  });
  RunCommand(kQuickStartCommand);
}

TEST_F(QuickStartSurvey, TheRoverAloneIsRecordedWithoutTheWizardAndWithoutABase) {
  surveyor.Expect(kBaseOrRover, [&] {
    surveyor.ExpectMessage(kConfirmRoverOnly, DialogResult::Ok);
    surveyor.Click(kRoverOnly);
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());
  EXPECT_EQ(Gnss().GetRoverReceiverName(), "Field");
  EXPECT_FALSE(Gnss().HasGnssBase());
  EXPECT_EQ(QuickStartReceiver::s_mode, rtkReceiverMode::Unknown) << "the receiver was not set up";
}

TEST_F(QuickStartSurvey, CancellingAsksFirstAndLeavesTheJobWithoutASetup) {
  StartThroughTheQuestions();
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_FALSE(surveyor.IsVisible(kIdWizardNext)) << "no base is heard";
    surveyor.ExpectMessage(kCancelQuestion, DialogResult::Cancel);
    surveyor.Cancel();
    EXPECT_TRUE(surveyor.IsOpen(kRoverPage));
    surveyor.ExpectMessage(kCancelQuestion, DialogResult::Ok);
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_FALSE(Gnss().HasGnssBase());
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("BASE_1"), nullptr);
}

// Before a base is set up there is nothing to key a calibration in over, so its settings keep to control points.
TEST_F(QuickStartSurvey, TheCalibrationSettingsKeepToControlPointsUntilABaseIsSetUp) {
  constexpr DialogId kCalibrationSettings{20960};
  constexpr ControlId kCalibrationMethod{3550};
  constexpr TextId kMethodNeedsGnssBase{6135};
  StartThroughTheQuestions();
  surveyor.Expect(kRoverPage, [&] {
    surveyor.Expect(kCalibrationSettings, [&] {
      surveyor.ExpectMessage(kMethodNeedsGnssBase);
      surveyor.Choose(kCalibrationMethod, 1);
      EXPECT_EQ(surveyor.Text(kCalibrationMethod), surveyor.Entries(kCalibrationMethod).front());
      surveyor.Cancel();
    });
    surveyor.Click(kIdSettings);
    surveyor.ExpectMessage(kCancelQuestion, DialogResult::Ok);
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_FALSE(Gnss().HasGnssBase());
}

// The wizard is built here to judge its rule alone on states that the command reaches only through a whole base set-up
// each; it is never shown.
TEST_F(QuickStartSurvey, ANewBaseIsCalibratedOnlyOverTheOneKnownStationItIsSetUpOn) {
  CGpsEasyStartSurveyWizard baseAndRover(Job(), EasyStartSetupMode::BaseAndRover, EasyStartKind::StartSurvey);
  baseAndRover.m_basePointKind = 0;
  EXPECT_TRUE(baseAndRover.IsBaseNotCalibrated()) << "no station stands where the base is";
  baseAndRover.m_matchingStations = {"PILLAR"};
  EXPECT_FALSE(baseAndRover.IsBaseNotCalibrated()) << "the base is set up over the station PILLAR";
  baseAndRover.m_matchingStations = {"PILLAR", "MAST"};
  EXPECT_TRUE(baseAndRover.IsBaseNotCalibrated()) << "two stations leave the base unknown";
  baseAndRover.m_matchingStations = {"PILLAR"};
  baseAndRover.m_baseChanged = true;
  EXPECT_TRUE(baseAndRover.IsBaseNotCalibrated()) << "the rover hears another base than the one set up";
}

TEST_F(QuickStartSurvey, AKeyedInCalibrationFromTheSettingsSettlesTheCoordinateSystemAtOnce) {
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.Reset();
  ASSERT_TRUE(job.DeletePoint(&job.Point("99")));
  HearBase();
  AnswerForALocalSystem();
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kProjectionStatusPage));
    surveyor.Expect(DialogId{20960}, [&] {
      surveyor.Choose(ControlId{3550}, 1);
      surveyor.Check(ControlId{788}, false);
      surveyor.Type(ControlId{1669}, "0");
      surveyor.Type(ControlId{1671}, "0");
      surveyor.Type(ControlId{1673}, "1000");
      surveyor.Type(ControlId{1674}, "2000");
      surveyor.Type(ControlId{693}, "1");
      surveyor.Type(ControlId{780}, "0");
      surveyor.Ok();
    });
    surveyor.Click(ControlId{0xDFFF});
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());
  EXPECT_TRUE(engine.HasHorizontalAdjustment()) << "the keyed-in calibration is the job's";
  EXPECT_TRUE(Gnss().IsGnssSetupComplete());
  // The site stands at the base, which the keyed-in shift moves to 1000 N, 2000 E.
  EXPECT_NEAR(job.Point("BASE_1").GetNorthing(), 1000, 0.001);
  EXPECT_NEAR(job.Point("BASE_1").GetEasting(), 2000, 0.001);
}

TEST_F(QuickStartSurvey, ABaseWithoutGridCoordinatesFinishesWithALocalSiteAtTheBase) {
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.Reset();
  // A job of one grid point would offer that point as the base.
  ASSERT_TRUE(job.DeletePoint(&job.Point("99")));
  ASSERT_FALSE(engine.HasProjection());
  HearBase();
  surveyor.ExpectMessage(kNoCoordinateSystem, DialogResult::Yes);
  surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
  surveyor.Expect(kProjectionPrompt, [&] {
    surveyor.Picture("quick_start_projection_prompt");
    surveyor.Expect(kHeightsPage, [&] { surveyor.Finish(); });
    surveyor.Click(kLocalSystem);
  });
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }))
        << surveyor.Text(kProgressLine).toStdString();
    EXPECT_FALSE(surveyor.IsVisible(kIdWizardFinish)) << "the rover cannot be put on the grid yet";
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoverBasePointPage));
    EXPECT_FALSE(surveyor.IsVisible(kIdWizardFinish));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kProjectionStatusPage));
    surveyor.Picture("quick_start_projection_status_page");
    surveyor.ExpectMessage(kConfirmSite, DialogResult::Ok);
    surveyor.Click(kProjectionFinish);
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());

  ASSERT_TRUE(engine.HasProjection());
  EXPECT_TRUE(engine.HasHorizontalAdjustment());
  EXPECT_TRUE(Gnss().IsGnssSetupComplete());
  const CPointRecord& base = job.Point("BASE_1");
  EXPECT_EQ(Gnss().GetGnssBasePoint(), &base);
  EXPECT_NEAR(base.GetNorthing(), 0, 0.001) << "the site's origin is the base";
  EXPECT_NEAR(base.GetEasting(), 0, 0.001);
  // The rover stands 40 m south of the base, and the site's grid says so.
  const LatLngHt rover = rtk::CDemoReceiver::SimulatedPosition();
  const auto grid = engine.Convert(components::CoordinateKind::Wgs84, {rover.latitude, rover.longitude, rover.height},
                                   components::CoordinateKind::Grid);
  ASSERT_TRUE(grid);
  EXPECT_NEAR(grid->first, -40, 0.2);
  EXPECT_NEAR(grid->second, 0, 0.01);

  // The site is on the card once it is chosen: the file as a flat battery leaves it, never closed, opens in the site.
  const QString killed = QFileInfo(job.GetJobFilePath()).absolutePath() + "/Killed.survey";
  ASSERT_TRUE(QFile::copy(job.GetJobFilePath(), killed));
  ASSERT_TRUE(JobLifeCycle(job).OpenJob(killed));
  EXPECT_TRUE(engine.HasHorizontalAdjustment());
  EXPECT_NEAR(job.Point("BASE_1").GetNorthing(), 0, 0.001) << "still the site at the base";
}

TEST_F(QuickStartSurvey, ABaseOnAGridPointGetsACompanionThatTheLocalSystemStartsFrom) {
  const PointPromptScreens prompts(job, screens);
  StartOnTheKnownPointOfAJobWithoutASystem();
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoverBasePointPage));
    EXPECT_EQ(surveyor.Text(kKnownPointName), "KNOWN") << "the job's only point is offered as the base";
    ExpectTheCompanionNamed();
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kProjectionStatusPage));
    // The pair of the known point and its companion calibrates the job on its own: no site is asked about.
    surveyor.Click(kProjectionFinish);
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());

  const CPointRecord& companion = job.Point("KNOWN_GNSS");
  EXPECT_EQ(Gnss().GetGnssBasePoint(), &companion) << "the base stands on a point with a GNSS position";
  EXPECT_EQ(companion.GetCalibrationPartnerText(), "KNOWN");
  EXPECT_TRUE(companion.IsCalibrationHorizontal());
  ExpectTheRoverBesideTheKnownPoint(180);
}

// In the local site that the first start set up, a grid point's geodetic position is only worked out from the site:
// a base set up on it again gets a companion with a position from GNSS, rather than stand on a position of its own
// site.
TEST_F(QuickStartSurvey, ABaseOnAGridPointOfTheLocalSiteGetsACompanionAgain) {
  const PointPromptScreens prompts(job, screens);
  const CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  StartOnTheKnownPointOfAJobWithoutASystem();
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    ExpectTheCompanionNamed();
    surveyor.Next();
    surveyor.Click(kProjectionFinish);
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());
  ASSERT_TRUE(engine.IsSiteRecord());

  job.AddPoint("GRID2", {2010, 1000, 180});
  ASSERT_TRUE(job.Point("GRID2").HasGeodeticPosition()) << "worked out from the site";
  Gnss().ClearGnssSetup();
  QuickStartReceiver::MoveHeardBaseHundredMetresEast();  // away from the first base's mark
  StartThroughTheQuestions();
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoverBasePointPage));
    surveyor.Click(kKnownPoint);
    surveyor.Type(kKnownPointName, "GRID2");
    surveyor.ExpectMessage("GRID2 lies more than 30.000 m from where the receiver is.", DialogResult::Ok);
    ExpectTheCompanionNamed();
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());
  const CPointRecord* base = Gnss().GetGnssBasePoint();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->GetName(), "GRID2_GNSS") << "the base stands on a point with a GNSS position";
}

// A one-point start that the job cannot keep, as on a full card, leaves the job's coordinate system in force as the job
// keeps it, and the surveyor on the page: no rover position is reduced in a site that the job does not hold.
TEST_F(QuickStartSurvey, AOnePointStartThatTheJobCannotKeepLeavesItsCoordinateSystemAsItWas) {
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.Reset();
  ASSERT_TRUE(job.CoordinateSystem().WriteFreshProjectionRecord()) << "the job keeps no coordinate system";
  ASSERT_TRUE(job.DeletePoint(&job.Point("99")));
  HearBase();
  // The base stands on a mark measured before, paired with its known grid position.
  const LatLngHt heard = QuickStartReceiver::s_heardBase;
  job.AddPoint("KNOWN", {2000, 1000, 180});
  job.AddGeodeticPoint("KNOWN_GNSS", {heard.latitude, heard.longitude, heard.height - kBaseAntennaHeight});
  job.PairForCalibration("KNOWN", "KNOWN_GNSS", true, true);
  AnswerForALocalSystem();
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoverBasePointPage));
    EXPECT_EQ(surveyor.Text(kFoundName), "KNOWN_GNSS") << "the base is found on its mark";
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kProjectionStatusPage));
    {
      // The card is full: the job file cannot grow by a byte.
      const ::test::FileSizeLimit full(QFileInfo(job.GetJobFilePath()).size());
      surveyor.ExpectMessage(kChangeNotStored);
      surveyor.ExpectMessage(kSystemNotUsable);
      surveyor.Click(kProjectionFinish);
    }
    ASSERT_TRUE(surveyor.IsOpen(kProjectionStatusPage));
    EXPECT_FALSE(engine.HasProjection()) << "the site at the mark was never kept";
    // With room on the card the same Finish starts the job on the mark.
    surveyor.Click(kProjectionFinish);
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());
  job.Reopen();
  EXPECT_TRUE(engine.HasHorizontalAdjustment());
  ExpectTheRoverBesideTheKnownPoint(180);
}

// In a job of more points than the base's, Finish makes a local site at the base; with the base used for heights its
// elevations are the base's, as they are when the base's point is the job's only one.
TEST_F(QuickStartSurvey, ASiteAtABaseUsedForHeightsTakesItsElevationsFromTheBase) {
  constexpr ControlId kBaseForHeights{3223};
  const PointPromptScreens prompts(job, screens);
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.Reset();
  // The known point's elevation is far from the heights that the receivers give.
  job.AddPoint("KNOWN", {2000, 1000, 180});
  job.AddPoint("FENCE", {2010, 1020, 181});
  HearBase();
  AnswerForALocalSystem();
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoverBasePointPage));
    surveyor.Click(kKnownPoint);
    surveyor.Type(kKnownPointName, "KNOWN");
    ExpectTheCompanionNamed();
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kProjectionStatusPage));
    if (!surveyor.IsChecked(kBaseForHeights)) surveyor.Click(kBaseForHeights);
    surveyor.ExpectMessage(kConfirmSite, DialogResult::Ok);
    surveyor.Click(kProjectionFinish);
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());
  ExpectTheRoverBesideTheKnownPoint(180);
}

TEST_F(QuickStartSurvey, ABaseOnAKeyedInGridPointGetsACompanionThatTheSurveyorNames) {
  const PointPromptScreens prompts(job, screens);
  HearBase();
  // The known point is keyed in on the job's grid under the base, and the companion's first name is taken.
  const LatLngHt heard = QuickStartReceiver::s_heardBase;
  const double markHeight = heard.height - kBaseAntennaHeight;
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  const auto grid = engine.Convert(components::CoordinateKind::Wgs84, {heard.latitude, heard.longitude, markHeight},
                                   components::CoordinateKind::Grid);
  ASSERT_TRUE(grid);
  ASSERT_TRUE(job.DeletePoint(&job.Point("99")));
  job.AddPoint("KNOWN", {grid->second, grid->first, grid->third});
  job.AddPoint("KNOWN_GNSS", {100, 100, 10});
  StartThroughTheQuestions();
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoverBasePointPage));
    EXPECT_EQ(surveyor.Text(kFoundName), "KNOWN");
    // The surveyor is told why a point is stored, and may still refuse it: the wizard stays where it was.
    surveyor.ExpectMessage(kGnssCompanionStored);
    surveyor.Expect(kPointPrompt, [&] { surveyor.Cancel(); });
    surveyor.Finish();
    ASSERT_TRUE(surveyor.IsOpen(kRoverBasePointPage));
    EXPECT_FALSE(Gnss().HasGnssBase());
    surveyor.ExpectMessage(kGnssCompanionStored);
    surveyor.Expect(kPointPrompt, [&] {
      EXPECT_EQ(surveyor.Title(), LoadResourceString(kNameTakenTitle));
      EXPECT_EQ(surveyor.Text(kPromptedName), "KNOWN_GNSS2") << "the next free name";
      surveyor.Picture("quick_start_base_companion_prompt");
      // The prompt says why whole, also on the smallest screen.
      surveyor.Resize({480, 560});
      surveyor.Picture("quick_start_base_companion_prompt_480");
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
      surveyor.Ok();
    });
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());

  const CPointRecord& companion = job.Point("KNOWN_GNSS2");
  EXPECT_EQ(Gnss().GetGnssBasePoint(), &companion) << "the base stands on a point with a geodetic position";
  EXPECT_TRUE(companion.IsKeyedInGeodetic());
  EXPECT_NEAR(companion.GetGeodeticPosition().x, heard.latitude, 1e-10);
  EXPECT_NEAR(companion.GetGeodeticPosition().z, markHeight, 0.001);
  EXPECT_TRUE(companion.GetCalibrationPartnerText().isEmpty()) << "a job on a projection needs no calibration pair";
  EXPECT_EQ(job.Point("KNOWN_GNSS").GetNorthing(), 100) << "the point that had the name stays as it was";
  const auto notes = job.GetRecordIndex().FindAll<CSurveyFileRecordNote>();
  EXPECT_EQ(std::ranges::count_if(
                notes, [](const auto* note) { return note->m_text == LoadResourceString(kGnssCompanionStored); }),
            1);
}

TEST_F(QuickStartSurvey, CancellingTheSiteAtTheBaseStoresNothing) {
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.Reset();
  // A job of one grid point would offer that point as the base.
  ASSERT_TRUE(job.DeletePoint(&job.Point("99")));
  HearBase();
  AnswerForALocalSystem();
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kProjectionStatusPage));
    surveyor.ExpectMessage(kConfirmSite, DialogResult::Cancel);
    surveyor.Click(kProjectionFinish);
    EXPECT_TRUE(surveyor.IsOpen(kProjectionStatusPage)) << "the surveyor may measure control points instead";
    const bool defined = engine.HasProjection();
    const bool adjusted = engine.HasHorizontalAdjustment();
    EXPECT_FALSE(adjusted) << "no site was stored";
    std::ignore = defined;  // the starting projection at the base may stay defined
    surveyor.ExpectMessage(kCancelQuestion, DialogResult::Ok);
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_FALSE(engine.HasHorizontalAdjustment());
}

// After a restart the job's last point name is the one after its last point in name order, a traverse station's
// say; the quick start's collection numbers on from the job's last GNSS point, as the data collection does.
TEST_F(QuickStartSurvey, TheQuickStartCollectsOnFromTheJobsLastGnssPoint) {
  job.AddPoint("G7", {500100, 5760100, 40});
  job.m_lastPointName = "TR3";
  GetJobDocument()->NextNames().lastGnssPoint = "G7";
  HearBase();
  surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(kCollectionPoint), "G8");
    surveyor.Cancel();
  });
  RunCommand(kQuickStartCommand);
}

// A base heard far from the job's site calibration puts every point measured from it as far off: it is told as it is
// set up, with its distance on the earth from the nearest calibration point, once for the survey; a base among the
// calibration's points is set up silently.
TEST_F(QuickStartSurvey, ABaseHeardFarFromTheSiteCalibrationIsToldOnceWithItsDistance) {
  constexpr double kSquareDegrees = 0.004;  // the calibration's four points, some 450 m apart across
  CMorwickProjectionRecord calibrated = ::test::RecordsOf(::test::Utm32());
  ASSERT_EQ(calibrated.SetHorizontalAdjustment({}), ResultCode::Ok);
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(calibrated, {}));
  HearBase();
  const double baseLatitude = QuickStartReceiver::s_heardBase.latitude * 180 / std::numbers::pi;
  const double baseLongitude = QuickStartReceiver::s_heardBase.longitude * 180 / std::numbers::pi;
  // Pairs four grid points with GNSS points in a square whose south-west corner is given in degrees; gives the
  // distance from the heard base to the nearest of them by GeographicLib's geodesic.
  const auto calibrateAt = [&](const QString& prefix, double latitude, double longitude) {
    double nearest = std::numeric_limits<double>::infinity();
    for (int corner = 0; corner < 4; ++corner) {
      const double north = latitude + (corner / 2) * kSquareDegrees;
      const double east = longitude + (corner % 2) * kSquareDegrees;
      const QString grid = prefix + QString::number(corner + 1);
      job.AddPoint(grid, {500000.0 + corner, 5760000, 40});
      job.AddGeodeticPoint(grid + "_G", {north * std::numbers::pi / 180, east * std::numbers::pi / 180, 40});
      job.PairForCalibration(grid, grid + "_G", true, false);
      double distance = 0;
      GeographicLib::Geodesic::WGS84().Inverse(north, east, baseLatitude, baseLongitude, distance);
      nearest = std::min(nearest, distance);
    }
    return nearest;
  };
  // A site 35° S 18° E, some 9,700 km off the simulated receiver's 52° N 5° E.
  const double far = calibrateAt("W", -35, 18);
  EXPECT_NEAR(far, 9.7e6, 0.1e6);
  const QString told = FormatResourceStringValue(TextId{9494}, "BASE_1", FormatDistance(far, {.withUnit = true}));
  StartOnTheHeardBaseAndMeasureOnePoint(told);
  EXPECT_EQ(surveyor.Messages(), QStringList{told}) << "the base is told, the rover's point then not again";
  EXPECT_NE(job.GetPointDatabase().FindPointByName("100"), nullptr) << "the rover's point is stored";
  ASSERT_NE(job.GetPointDatabase().FindPointByName("BASE_1"), nullptr) << "the base is kept as heard";
  EXPECT_EQ(Gnss().GetGnssBasePoint(), &job.Point("BASE_1"));
}

// Without a site calibration, a base heard outside the area of the job's projection puts every point measured from it
// there as well: it is told as it is set up, with where it lies, and the rover's point then not again.
TEST_F(QuickStartSurvey, ABaseHeardOutsideTheJobsProjectionIsToldAsItIsSetUp) {
  CCvanProjectionRecord zone = ::test::Utm32();  // moved to 147° E, 142° of longitude from the receiver
  zone.m_strRecordName = zone.m_strZoneName = "Zone 55 South";
  zone.m_dOriginLng = 147 * std::numbers::pi / 180;
  zone.m_dOriginNorth = 10'000'000;
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(::test::RecordsOf(zone), {}));
  HearBase();
  const LatLngHt& base = QuickStartReceiver::s_heardBase;
  const QString told =
      FormatResourceStringValue(TextId{9601}, "BASE_1", FormatLatitude(base.latitude, 4),
                                FormatLongitude(base.longitude, 4), zone.m_strZoneName, zone.m_strZoneGroupName);
  StartOnTheHeardBaseAndMeasureOnePoint(told);
  EXPECT_EQ(surveyor.Messages(), QStringList{told}) << "the base is told, the rover's point then not again";
  EXPECT_NE(job.GetPointDatabase().FindPointByName("100"), nullptr) << "the rover's point is stored";
  EXPECT_EQ(Gnss().GetGnssBasePoint(), &job.Point("BASE_1")) << "the base is kept as heard";
}

// A grid of each kind tells a base heard beyond the land it serves, and takes one heard within it without a word: the
// simulated receiver hears its base near 52° N 5° E, some 560 km north of the Swiss oblique grid's line through Bern.
struct GridAroundTheBase {
  const char* name;
  ZoneType kind;
  double latitude;  ///< of the origin, in degrees
  double longitude;
  double orientationOne;  ///< parallel or azimuth, in degrees, by kind
  double orientationTwo;
  bool told;
  friend void PrintTo(const GridAroundTheBase& grid, std::ostream* out) { *out << grid.name; }
};

class FarBaseOnEachGrid : public QuickStartSurvey, public testing::WithParamInterface<GridAroundTheBase> {
 protected:
  static CCvanProjectionRecord Grid(const GridAroundTheBase& grid) {
    constexpr double kToRadians = std::numbers::pi / 180;
    CCvanProjectionRecord zone = ::test::Utm32();
    zone.m_strRecordName = zone.m_strZoneName = grid.name;
    zone.m_wZoneType = grid.kind;
    zone.m_wProjectionRecordType = static_cast<std::uint16_t>(grid.kind);
    zone.m_dOriginLat = grid.latitude * kToRadians;
    zone.m_dOriginLng = grid.longitude * kToRadians;
    zone.m_dOriginNorth = 1'200'000;
    zone.m_dOriginEast = 2'600'000;
    zone.m_dScaleFactor = 1;
    if (grid.kind == ZoneType::ObliqueMercatorAngle) {
      zone.m_dOrientationOne = grid.orientationOne * kToRadians;
      zone.m_wOriginCenter = OriginAt::ProjectionCentre;
      zone.m_wAzimuthFormat = AzimuthAt::ProjectionCentre;
      zone.m_wRectify = Rectify::Yes;
    } else if (grid.kind == ZoneType::Lambert2Parallel) {
      zone.m_dOrientationOne = grid.orientationOne * kToRadians;
      zone.m_dOrientationTwo = grid.orientationTwo * kToRadians;
    }
    return zone;
  }
};

TEST_P(FarBaseOnEachGrid, IsToldOnlyBeyondTheLandTheGridServes) {
  const CCvanProjectionRecord zone = Grid(GetParam());
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(::test::RecordsOf(zone), {}));
  ASSERT_EQ(job.GetCurrentSetup().GetProjectionEngine().GetRecord().GetZoneKind(), GetParam().kind);
  HearBase();
  const LatLngHt& base = QuickStartReceiver::s_heardBase;
  if (GetParam().told) {
    const QString told =
        FormatResourceStringValue(TextId{9601}, "BASE_1", FormatLatitude(base.latitude, 4),
                                  FormatLongitude(base.longitude, 4), zone.m_strZoneName, zone.m_strZoneGroupName);
    StartOnTheHeardBaseAndMeasureOnePoint(told);
    EXPECT_EQ(surveyor.Messages(), QStringList{told});
  } else {
    MeasureOnePointInTheCollectionSilently();
    EXPECT_THAT(surveyor.Messages(), testing::IsEmpty());
  }
  EXPECT_NE(job.GetPointDatabase().FindPointByName("100"), nullptr) << "the rover's point is stored";
  EXPECT_EQ(Gnss().GetGnssBasePoint(), &job.Point("BASE_1")) << "the base is kept as heard";
}

INSTANTIATE_TEST_SUITE_P(
    ZoneKinds, FarBaseOnEachGrid,
    testing::Values(
        GridAroundTheBase{"Swiss line through Bern", ZoneType::ObliqueConformalCylindrical, 46.9524056, 7.4395833, 0, 0,
                          true},
        GridAroundTheBase{"Oblique line near the base", ZoneType::ObliqueConformalCylindrical, 51, 6, 0, 0, false},
        GridAroundTheBase{"Oblique Mercator through Bern", ZoneType::ObliqueMercatorAngle, 46.9524056, 7.4395833, 90, 0,
                          true},
        GridAroundTheBase{"Oblique Mercator along the coast", ZoneType::ObliqueMercatorAngle, 50, 3, 30, 0, false},
        GridAroundTheBase{"Meridian through the base", ZoneType::TransverseMercator, 0, 3, 0, 0, false},
        GridAroundTheBase{"Meridian beyond the Black Sea", ZoneType::TransverseMercator, 0, 33, 0, 0, true},
        GridAroundTheBase{"Lambert around the base", ZoneType::Lambert2Parallel, 50, 4, 53, 49, false},
        GridAroundTheBase{"Lambert beyond the Urals", ZoneType::Lambert2Parallel, 52, 70, 55, 49, true}),
    [](const testing::TestParamInfo<GridAroundTheBase>& info) { return "Case" + std::to_string(info.index); });

// A base heard among the calibration's points is set up without a word.
TEST_F(QuickStartSurvey, ABaseHeardAmongTheSiteCalibrationsPointsIsSetUpSilently) {
  CMorwickProjectionRecord calibrated = ::test::RecordsOf(::test::Utm32());
  ASSERT_EQ(calibrated.SetHorizontalAdjustment({}), ResultCode::Ok);
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(calibrated, {}));
  HearBase();
  for (int corner = 0; corner < 4; ++corner) {
    const QString grid = "N" + QString::number(corner + 1);
    job.AddPoint(grid, {500000.0 + corner, 5760000, 40});
    job.AddGeodeticPoint(grid + "_G", {QuickStartReceiver::s_heardBase.latitude + (corner / 2 - 0.5) * 4e-5,
                                       QuickStartReceiver::s_heardBase.longitude + (corner % 2 - 0.5) * 4e-5, 40});
    job.PairForCalibration(grid, grid + "_G", true, false);
  }
  surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunCommand(kQuickStartCommand);
  EXPECT_THAT(surveyor.Messages(), testing::IsEmpty());
  EXPECT_TRUE(Gnss().IsGnssSetupComplete());
}

TEST_F(QuickStartSurvey, TheQuickStartSetsTheRoverUpAndCollectsPastTheNamesOfBases) {
  job.m_lastPointName = "base_7";
  GetJobDocument()->NextNames().lastGnssPoint.clear();  // no GNSS point to number on from
  HearBase();
  surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(kCollectionPoint), "1") << "a base's name is not where collection starts";
    surveyor.Cancel();
  });
  RunCommand(kQuickStartCommand);
  EXPECT_TRUE(Gnss().IsGnssSetupComplete());
  EXPECT_EQ(Gnss().GetRoverReceiverName(), "Field");
}

TEST_F(QuickStartSurvey, AQuickStartGivenUpInTheWizardCollectsNothing) {
  HearBase();
  surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
  surveyor.Expect(kRoverPage, [&] {
    surveyor.ExpectMessage(kCancelQuestion, DialogResult::Ok);
    surveyor.Cancel();
  });
  RunCommand(kQuickStartCommand);
  EXPECT_FALSE(Gnss().IsGnssSetupComplete());
}

TEST(GnssCollectionStartName, NamesOfBasesAndCorrectionStationsStartAgainAtOne) {
  struct Case {
    QString last;
    QString start;
  };
  const std::vector<Case> cases{
      {"base_7", "1"}, {"BASE_2", "1"}, {"Rtcm12", "1"}, {"a100", "a100"}, {"BASELINE4", "BASELINE4"},
  };
  JobBuilder job;
  for (const Case& c : cases) {
    job.m_lastPointName = c.last;
    EXPECT_EQ(GetGnssCollectionStartName(job), c.start) << c.last.toStdString();
  }
}

TEST_F(QuickStartSurvey, ABaseOfTheCorrectionServiceIsSetUpUnderTheMountPointNamed) {
  const ::test::FastClock fast;
  const QString longest(CGnssQbsnMountPoint::kLongestMountPoint, u'N');
  const LatLngHt simulated = rtk::CDemoReceiver::SimulatedPosition();
  job.AddGeodeticPoint("CP1", {simulated.latitude, simulated.longitude, simulated.height - 1});
  GetJobDocument()->NextNames().lastGnssPoint = "CP1";  // the base goes up on the point measured last
  Register("Rover");
  rtkSetSetupType(receiver, rtkSetupType::Base);
  surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
  surveyor.Expect(kBasePage, [&] {
    SendToTheCorrectionService();
    AverageTheBase();
    // Without a mount point the base is not set up.
    surveyor.Expect(kMountPointDialog, [&] {
      EXPECT_EQ(surveyor.Text(kMountPoint), "CP1") << "the base point's name is offered";
      surveyor.Cancel();
    });
    surveyor.ExpectMessage(kNoMountPoint);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kBasePointPage));
    EXPECT_NE(QuickStartReceiver::s_mode, rtkReceiverMode::Base);

    // A blank is refused; more than the longest mount point cannot be typed.
    surveyor.Expect(kMountPointDialog, [&] {
      surveyor.Type(kMountPoint, longest.left(CGnssQbsnMountPoint::kLongestMountPoint - 1) + ' ');
      surveyor.ExpectMessage(kNoBlanks);
      surveyor.Ok();
      surveyor.Type(kMountPoint, longest + "X");
      EXPECT_EQ(surveyor.Text(kMountPoint), longest) << "no more than 30 characters";
      surveyor.Ok();
    });
    surveyor.Expect(kConnectionPrompt, [&] { Connect("Rover"); });
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoverPage));
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardFinish); }))
        << surveyor.Text(kProgressLine).toStdString();
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunCommand(kStartGnssSurveyCommand);
  EXPECT_EQ(QuickStartReceiver::s_baseMountPoint, longest) << "the receiver had the mount point when set up";
  EXPECT_EQ(Gnss().GetGnssBasePoint(), &job.Point("CP1"));
  EXPECT_EQ(Gnss().GetRoverReceiverName(), "Rover");
}

// After a restart the job's last point in name order is the base of the day before, so the name after it is another
// base's name: the survey starts its collection again after 1, as the quick start does.
TEST_F(QuickStartSurvey, StartGnssSurveyCollectsFromOneWhereTheNextNameIsABases) {
  const ::test::FastClock fast;
  const LatLngHt simulated = rtk::CDemoReceiver::SimulatedPosition();
  job.AddGeodeticPoint("CP1", {simulated.latitude, simulated.longitude, simulated.height - 1});
  job.AddPoint("BASE_1", {500050, 5760050, 40});
  job.m_lastPointName = "BASE_2";
  GetJobDocument()->NextNames().lastGnssPoint = "CP1";
  Register("Rover");
  rtkSetSetupType(receiver, rtkSetupType::Base);
  surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
  surveyor.Expect(kBasePage, [&] {
    AverageTheBase();
    surveyor.Expect(kConnectionPrompt, [&] { Connect("Rover"); });
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoverPage));
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardFinish); }))
        << surveyor.Text(kProgressLine).toStdString();
    surveyor.Finish();
  });
  QString offered;
  surveyor.Expect(kSolutionDialog, [&] {
    offered = surveyor.Text(ControlId{538});
    surveyor.Cancel();
  });
  RunCommand(kStartGnssSurveyCommand);
  EXPECT_EQ(offered, "1");
}

TEST_F(QuickStartSurvey, BackFromTheRoverGoesBackToTheBaseReceiver) {
  const ::test::FastClock fast;
  const LatLngHt simulated = rtk::CDemoReceiver::SimulatedPosition();
  job.AddGeodeticPoint("CP1", {simulated.latitude, simulated.longitude, simulated.height - 1});
  GetJobDocument()->NextNames().lastGnssPoint = "CP1";  // the base goes up on the point measured last
  Register("Rover");
  rtkSetSetupType(receiver, rtkSetupType::Base);
  surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
  surveyor.Expect(kBasePage, [&] {
    SendToTheCorrectionService();
    AverageTheBase();
    surveyor.Expect(kMountPointDialog, [&] {
      surveyor.Type(kMountPoint, "");
      surveyor.Ok();
    });
    surveyor.Expect(kConnectionPrompt, [&] { Connect("Rover"); });
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoverPage)) << "an empty mount point is taken";
    ASSERT_EQ(rtkGetActiveInstrumentName(), "Rover");

    surveyor.ExpectMessage(kLeaveRoverPage, DialogResult::Cancel);
    surveyor.Back();
    EXPECT_TRUE(surveyor.IsOpen(kRoverPage)) << "the rover goes on";
    surveyor.ExpectMessage(kLeaveRoverPage, DialogResult::Ok);
    surveyor.Back();
    EXPECT_TRUE(surveyor.IsOpen(kBasePointPage));
    EXPECT_EQ(rtkGetActiveInstrumentName(), "Field") << "the base receiver is connected again";
    surveyor.ExpectMessage(kCancelQuestion, DialogResult::Ok);
    surveyor.Cancel();
  });
  RunCommand(kStartGnssSurveyCommand);
}

TEST_F(QuickStartSurvey, TheAntennaHeightsOfBaseAndRoverStopAtTheirLimitsAndApplyNothing) {
  const ::test::FastClock fast;
  const LatLngHt simulated = rtk::CDemoReceiver::SimulatedPosition();
  job.AddGeodeticPoint("CP1", {simulated.latitude, simulated.longitude, simulated.height - 1});
  GetJobDocument()->NextNames().lastGnssPoint = "CP1";
  Register("Rover");
  rtkSetSetupType(receiver, rtkSetupType::Base);
  const auto receiverHeight = [] {
    CAntenna antenna;
    EXPECT_EQ(rtkGetReceiverAntenna(rtkGetInstrument({}), antenna), rtkReceiverError::Ok);
    return antenna.m_measuredHeight;
  };
  // The base's height stops short of 6.5 m, the rover's at 99 m; the page shows the height taken.
  const auto editHeight = [&](const char* refused, const char* accepted) {
    const double before = receiverHeight();
    surveyor.Expect(kAntennaDialog, [&] {
      surveyor.Type(kAntennaHeight, refused);
      surveyor.ExpectMessage("from 0");
      surveyor.Ok();
      surveyor.Type(kAntennaHeight, accepted);
      surveyor.Ok();
    });
    surveyor.Click(kPageAntennaButton);
    EXPECT_TRUE(surveyor.Text(kPageAntennaLine).contains(FormatDistanceDecimals(QString(accepted).toDouble(), 3)))
        << surveyor.Text(kPageAntennaLine).toStdString();
    EXPECT_DOUBLE_EQ(receiverHeight(), before) << "the receiver keeps its antenna";
  };
  surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
  surveyor.Expect(kBasePage, [&] {
    editHeight("6.6", "6.4");
    AverageTheBase();
    surveyor.Expect(kConnectionPrompt, [&] { Connect("Rover"); });
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoverPage));
    editHeight("99.5", "6.6");
    surveyor.ExpectMessage(kCancelQuestion, DialogResult::Ok);
    surveyor.Cancel();
  });
  RunCommand(kStartGnssSurveyCommand);
}

TEST_F(QuickStartSurvey, TheAntiTheftCommandSwitchesTheProtectionOverAndRefusesAReceiverWithoutIt) {
  surveyor.ExpectMessage(kNoAntiTheft);
  RunCommand(kAntiTheftCommand);

  QuickStartReceiver::s_hasAntiTheft = true;
  surveyor.Expect(kAntiTheftSwitch, [&] { surveyor.Click(kAntiTheftYes); });
  RunCommand(kAntiTheftCommand);
  EXPECT_TRUE(QuickStartReceiver::s_antiTheftOn);

  surveyor.Expect(kAntiTheftSwitch, [&] {
    surveyor.Type(kAntiTheftPassword, QuickStartReceiver::kAntiTheftPassword);
    surveyor.Click(kAntiTheftYes);
  });
  RunCommand(kAntiTheftCommand);
  EXPECT_FALSE(QuickStartReceiver::s_antiTheftOn);
}

// Two questions 30 s of the fast clock apart: the thread sanitizer's slowdown stretches them past the wait, so its
// preset leaves this test out.
TEST_F(QuickStartSurvey, ARoverWaitsForTheDatumThatComesWithTheCorrections) {
  const ::test::FastClock fast;  // the surveyor is asked every 30 s whether to wait on
  StartANetworkRoverThatWaitsForTheDatum();
  const CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  surveyor.Expect(kRoverPage, [&] {
    const QString waiting = LoadResourceString(kWaitingForDatum);
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kProgressLine).startsWith(waiting); }))
        << surveyor.Text(kProgressLine).toStdString();
    surveyor.Picture("quick_start_rover_waiting_for_datum");
    int asked = 0;
    for (int question = 0; question < 2; ++question) {
      surveyor.ExpectMessage(LoadResourceString(kKeepWaitingForDatum), [&] {
        ++asked;
        surveyor.Answer(DialogResult::Yes);
      });
    }
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return asked == 2; })) << "asked again after another 30 s";
    EXPECT_FALSE(surveyor.IsVisible(kIdWizardNext)) << "the base is heard, but the datum has not come";

    dynamic_cast<QuickStartReceiver&>(*rtk::ReceiverLibrary().FindReceiver("Field")).BroadcastDatum();
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }))
        << surveyor.Text(kProgressLine).toStdString();
    EXPECT_TRUE(engine.HasRtdFileName()) << "the job took the datum from the stream";
    surveyor.Next();
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunCommand(kQuickStartCommand);
  EXPECT_TRUE(QuickStartReceiver::s_roverInput.m_useRtcmTransformation) << "the rover applies the stream's datum";
  EXPECT_TRUE(Gnss().IsGnssSetupComplete());
}

// A network's datum shifts a position by its height as well: the job's grid, taken there and back with the height that
// was measured, returns the point to where it was, and a point measured at the datum's own origin is stored silently.
TEST_F(QuickStartSurvey, APointMeasuredOnTheNetworksDatumIsNotToldOutsideTheProjection) {
  StartANetworkRoverThatWaitsForTheDatum();
  surveyor.Expect(kRoverPage, [&] {
    dynamic_cast<QuickStartReceiver&>(*rtk::ReceiverLibrary().FindReceiver("Field")).BroadcastDatum();
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }))
        << surveyor.Text(kProgressLine).toStdString();
    surveyor.Next();
    surveyor.Finish();
  });
  MeasureOnePointInTheCollection();
  RunCommand(kQuickStartCommand);
  ASSERT_TRUE(job.GetCurrentSetup().GetProjectionEngine().HasRtdFileName()) << "the job took the datum from the stream";
  EXPECT_NE(job.GetPointDatabase().FindPointByName("100"), nullptr);
  EXPECT_THAT(surveyor.Messages(), testing::IsEmpty());
}

TEST_F(QuickStartSurvey, ARoverThatWouldRatherNotWaitForTheDatumEndsTheWizard) {
  const ::test::FastClock fast;
  StartANetworkRoverThatWaitsForTheDatum();
  surveyor.Expect(kRoverPage, [&] {
    surveyor.ExpectMessage(kKeepWaitingForDatum, DialogResult::No);
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !surveyor.IsOpen(kRoverPage); }));
  });
  RunCommand(kQuickStartCommand);
  EXPECT_FALSE(Gnss().IsGnssSetupComplete());
}

TEST_F(QuickStartSurvey, ABaseThatChangesUnderTheProjectionPagesIsNamedAgain) {
  const ::test::FastClock fast;  // the changed base is read again a second apart
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.Reset();
  ASSERT_TRUE(job.DeletePoint(&job.Point("99")));
  HearBase();
  AnswerForALocalSystem();
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kProjectionStatusPage));
    ASSERT_EQ(Gnss().GetGnssBasePoint(), &job.Point("BASE_1"));

    QuickStartReceiver::MoveHeardBaseHundredMetresEast();
    bool asked = false;
    surveyor.ExpectMessage(LoadResourceString(kNameTheNewBase), [&] {
      asked = true;
      surveyor.Answer(DialogResult::Yes);
    });
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return asked; }));
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsOpen(kRoverBasePointPage); }))
        << "the surveyor names the base that the rover now hears";
    EXPECT_FALSE(surveyor.IsVisible(kIdWizardBack));
    surveyor.ExpectMessage(kCancelQuestion, DialogResult::Ok);
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
}

// The surveyor ends the job's base in the status shown over a page: the wizard goes back as from a changed base, and
// asks to name the base it hears again or give the setup up.
TEST_F(QuickStartSurvey, ABaseEndedInTheStatusOverAPageIsNamedAgainOrTheSetupCleared) {
  const ::test::FastClock fast;
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.Reset();
  ASSERT_TRUE(job.DeletePoint(&job.Point("99")));
  HearBase();
  AnswerForALocalSystem();
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kProjectionStatusPage));
    ASSERT_NE(Gnss().GetGnssBasePoint(), nullptr);
    surveyor.Expect(kGnssStatus, [&] {
      Gnss().ClearGnssSetup();
      surveyor.Cancel();
    });
    surveyor.ExpectMessage(kNameTheNewBase, DialogResult::No);
    surveyor.Click(kStatusButton);
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !surveyor.IsOpen(kProjectionStatusPage); }))
        << "the wizard ends";
  });
  RunGpsDataCollection(Job());
  EXPECT_FALSE(Gnss().HasGnssBase());
}

/// The base moves under the projection status page of a survey in a local system.
class BaseChangeUnderTheProjectionPages : public QuickStartSurvey {
 protected:
  BaseChangeUnderTheProjectionPages() {
    job.GetCurrentSetup().GetProjectionEngine().Reset();
    EXPECT_TRUE(job.DeletePoint(&job.Point("99")));
    HearBase();
    AnswerForALocalSystem();
  }

  /// Reaches the projection status page and moves the base 100 m east; `then` follows on the page.
  void MoveTheBaseOnTheStatusPage(const std::function<void()>& then) {
    surveyor.Expect(kRoverPage, [&, then] {
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
      surveyor.Next();
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(kProjectionStatusPage));
      ASSERT_TRUE(Gnss().IsGnssSetupComplete());
      QuickStartReceiver::MoveHeardBaseHundredMetresEast();
      then();
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !surveyor.IsOpen(kProjectionStatusPage); }))
          << "the wizard ends";
    });
    RunGpsDataCollection(Job());
  }

  /// Types the name into the control prompt; the use boxes follow what the point has.
  void ChooseControlPoint(const QString& name, bool horizontal, bool vertical) {
    surveyor.Type(kControlPointName, name);
    ::test::Surveyor::Settle();  // the boxes follow the point once the surveyor has stopped typing
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] {
      return surveyor.IsChecked(kHorizontalUse) == horizontal && surveyor.IsChecked(kVerticalUse) == vertical;
    })) << "the uses follow what "
        << name.toStdString() << " has";
  }
  /// A point without an elevation is not measured for heights, and the prompt stays for another choice.
  void ExpectHeightsRefusedFor(const QString& name) {
    ChooseControlPoint(name, true, false);
    surveyor.Check(kVerticalUse, true);
    surveyor.ExpectMessage(kMeasureControlQuestion);
    surveyor.ExpectMessage(kNoElevation);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.IsOpen(kControlPrompt)) << "the surveyor chooses again";
  }
  /// Occupies the control point chosen in the prompt, and stores the position.
  void OccupyTheControlPoint() {
    surveyor.ExpectMessage(kMeasureControlQuestion);
    surveyor.Expect(kOccupation, [&] {
      WaitForPosition();
      surveyor.Click(kOccupationAccept);
    });
    surveyor.Ok();
  }
  /// The grid point keeps its northing, and its GNSS companion is paired with it for the horizontal only.
  void ExpectPairedHorizontally(const QString& name, double northing) {
    EXPECT_EQ(job.GetPointDatabase().FindPointByName("CP2_GNSS"), nullptr) << "CP2 has no elevation";
    const CPointRecord& grid = job.Point(name);
    EXPECT_EQ(grid.GetNorthing(), northing) << "the grid point keeps its coordinates";
    EXPECT_TRUE(job.Point(name + "_GNSS").HasGeodeticPosition());
    EXPECT_EQ(grid.GetCalibrationPartnerText(), name + "_GNSS");
    EXPECT_TRUE(grid.IsCalibrationHorizontal());
    EXPECT_FALSE(grid.IsCalibrationVertical()) << "as the surveyor chose";
  }
};

TEST_F(BaseChangeUnderTheProjectionPages, RefusingToNameTheNewBaseClearsTheJobsSetup) {
  const ::test::FastClock fast;
  MoveTheBaseOnTheStatusPage([&] { surveyor.ExpectMessage(kNameTheNewBase, DialogResult::No); });
  EXPECT_FALSE(Gnss().HasGnssBase());
  EXPECT_FALSE(Gnss().IsGnssSetupComplete());
}

TEST_F(BaseChangeUnderTheProjectionPages, ABaseThatIsNoLongerHeardEndsTheWizard) {
  const ::test::FastClock fast;  // the new base is read ten times a second apart
  MoveTheBaseOnTheStatusPage([&] {
    QuickStartReceiver::s_baseFallsSilentOnRead = true;  // the change is seen, and then nothing more
    surveyor.ExpectMessage(kChangedBaseUnread);
  });
}

TEST_F(BaseChangeUnderTheProjectionPages, AControlPointMeasuredFromTheStatusPageIsPairedWithItsCompanion) {
  const ::test::FastClock fast;
  job.AddPoint("CP1", {10, 20, 41});
  job.AddPoint("CP2", {30, 40, kUnset});
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kProjectionStatusPage));
    surveyor.Expect(kControlPrompt, [&] {
      ExpectHeightsRefusedFor("CP2");
      ChooseControlPoint("CP1", true, true);
      surveyor.Check(kVerticalUse, false);
      OccupyTheControlPoint();
    });
    surveyor.Click(kMeasureControlButton);
    surveyor.ExpectMessage(kCancelQuestion, DialogResult::Ok);
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  ExpectPairedHorizontally("CP1", 20);
}

TEST_F(BaseChangeUnderTheProjectionPages, APointOfTheLinkedFileIsStoredInTheJobBeforeItIsPaired) {
  const ::test::FastClock fast;
  job.Add(CSurveyFileRecordExternalFile(ExternalFileType::ReferenceLink, "C:\\Control\\Site.survey", {}));
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kProjectionStatusPage));
    // Linked once the base is set up, so that it is not taken for the base's point.
    ASSERT_NE(job.GetPointDatabase().AddPoint(std::make_unique<CExtRefPointRecord>("R1", "Pin", CLocation{10, 20, 41})),
              nullptr);
    surveyor.Expect(kControlPrompt, [&] {
      ChooseControlPoint("R1", true, true);
      surveyor.Check(kVerticalUse, false);
      surveyor.ExpectMessage(kReferencePointTaken);
      OccupyTheControlPoint();
    });
    surveyor.Click(kMeasureControlButton);
    surveyor.ExpectMessage(kCancelQuestion, DialogResult::Ok);
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_FALSE(job.Point("R1").IsTemporary()) << "the pair holds a point of the job, not one of the linked file";
  ExpectPairedHorizontally("R1", 20);
}

TEST_F(BaseChangeUnderTheProjectionPages, TheLinkedFilesOnePointTakenForTheBaseIsStoredInTheJobBeforeItIsPaired) {
  const ::test::FastClock fast;
  const PointPromptScreens prompts(job, screens);
  // The job holds no point of its own and no coordinate system: the linked file's one grid point is where the base
  // can only stand.
  job.Add(CSurveyFileRecordExternalFile(ExternalFileType::ReferenceLink, "C:\\Control\\Site.survey", {}));
  ASSERT_NE(job.GetPointDatabase().AddPoint(std::make_unique<CExtRefPointRecord>("R1", "Pin", CLocation{10, 20, 41})),
            nullptr);
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    surveyor.ExpectMessage(kReferencePointTaken);
    ExpectTheCompanionNamed();
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kProjectionStatusPage));
    surveyor.ExpectMessage(kCancelQuestion, DialogResult::Ok);
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  const CPointRecord& grid = job.Point("R1");
  EXPECT_FALSE(grid.IsTemporary()) << "the pair holds a point of the job, not one of the linked file";
  EXPECT_EQ(grid.GetNorthing(), 20) << "the grid point keeps its coordinates";
  EXPECT_EQ(grid.GetCalibrationPartnerText(), "R1_GNSS");
  EXPECT_TRUE(grid.IsCalibrationHorizontal());
  EXPECT_TRUE(grid.IsCalibrationVertical());
  EXPECT_EQ(Gnss().GetGnssBasePoint(), &job.Point("R1_GNSS"));
}

TEST_F(BaseChangeUnderTheProjectionPages, ACheckPointMeasuredFromTheCheckPageIsStoredAsTheCompanionOfItsGridPoint) {
  const ::test::FastClock fast;
  job.AddPoint("CP1", {10, 20, 41});
  job.AddPoint("CP2", {30, 40, kUnset});
  job.AddGeodeticPoint("CP3_GNSS", {0.9, 0.15, 50});
  job.AddPoint("CP3", {50, 60, 42});
  job.PairForCalibration("CP3", "CP3_GNSS", false, true);
  job.AddPoint("CP4", {70, 80, 43});
  job.AddPoint("CP5", {90, 20, 44});
  const double kEightyMetresEast = 80.0 / (6378000.0 * std::cos(kSimulatedLatitude * M_PI / 180));
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kProjectionStatusPage));
    // The site needs two control points, and then a check point.
    for (const QString& control : {QStringLiteral("CP1"), QStringLiteral("CP5")}) {
      surveyor.Expect(kControlPrompt, [&] {
        ChooseControlPoint(control, true, true);
        OccupyTheControlPoint();
      });
      surveyor.Click(kMeasureControlButton);
      QuickStartReceiver::s_roverEast = kEightyMetresEast;  // to CP5
    }
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsOpen(kProjectionCheckPage); }));

    surveyor.Expect(kControlPrompt, [&] {
      EXPECT_EQ(surveyor.Text(kControlPromptText), LoadResourceString(kCheckPointPrompt));
      surveyor.Expect(kAntennaDialog, [&] {
        surveyor.Type(kAntennaHeight, "1.8");
        surveyor.Ok();
      });
      surveyor.Click(kAntennaButton);
      ChooseControlPoint("CP3", false, true);
      surveyor.Picture("gnss_check_point_prompt");
      surveyor.Resize({480, 560});
      surveyor.Picture("gnss_check_point_prompt_small");
      ExpectHeightsRefusedFor("CP2");
      // The row tells of CP4 only while it is measured, which keeps the uses confirmed.
      ChooseControlPoint("CP4", true, true);
      surveyor.Check(kVerticalUse, false);
      surveyor.ExpectMessage(kMeasureControlQuestion);
      surveyor.Expect(kCheckMeasurement, [&] {
        EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kCheckStore); }));
        EXPECT_TRUE(surveyor.IsVisible(kCheckFirstDifference));
        EXPECT_FALSE(surveyor.IsVisible(kCheckElevationDifference)) << "only what is checked is shown";
        surveyor.Click(kCheckStore);
      });
      surveyor.Ok();
    });
    surveyor.Click(kMeasureCheckButton);
    EXPECT_TRUE(surveyor.IsOpen(kProjectionCheckPage)) << "a check of the heights is still wanted";
    surveyor.ExpectMessage(kCancelQuestion, DialogResult::Ok);
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  ExpectPairedHorizontally("CP4", 80);
  for (const auto* note : job.GetRecordIndex().FindAll<CSurveyFileRecordNote>())
    EXPECT_FALSE(note->m_text.startsWith("Check of CP4")) << "a check of the calibration notes nothing of its own";
  CAntenna antenna;
  ASSERT_EQ(rtkGetReceiverAntenna(receiver, antenna), rtkReceiverError::Ok);
  EXPECT_NEAR(antenna.m_measuredHeight, 1.8, 0.001) << "the antenna typed in the prompt goes to the receiver";
}

// The day's path: a site calibrated on four control points in the quick start, the job closed and opened again.
// The coordinate system comes back as it was, and Calibrate opens the calibration at once, asking nothing.
TEST_F(BaseChangeUnderTheProjectionPages, ASiteCalibratedInTheQuickStartComesBackWhenTheJobIsOpenedAgain) {
  constexpr DialogId kResultsPage{20784};
  constexpr ControlId kLocalisationPage{469};
  constexpr ControlId kLocalisationCalibrate{356};
  constexpr TextId kLeaveCoordinateSystem{4842};
  constexpr ControlId kMeasureResultsCheck{3231};
  const ::test::FastClock fast;
  const double metreEast = 1.0 / (6378000.0 * std::cos(kSimulatedLatitude * M_PI / 180));
  // Four control points at the corners of a rectangle on a local grid, where the rover is taken to each.
  struct Control {
    const char* name;
    double north;
    double east;
  };
  const Control controls[] = {{"C1", 0, 0}, {"C2", 0, 12}, {"C3", 10, 12}, {"C4", 10, 0}};
  for (const Control& control : controls) job.AddPoint(control.name, {3000 + control.east, 5000 + control.north, 41});
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
    surveyor.Next();
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kProjectionStatusPage));
    for (const Control& control : controls) {
      if (surveyor.IsOpen(kResultsPage)) break;
      QuickStartReceiver::s_roverEast = control.east * metreEast;
      QuickStartReceiver::s_roverNorth = control.north / 6378000.0;
      // Two control points place the site; the check page measures the others, and each joins the calibration.
      const bool check = surveyor.IsOpen(kProjectionCheckPage);
      surveyor.Expect(kControlPrompt, [&] {
        ChooseControlPoint(control.name, true, true);
        if (!check) {
          OccupyTheControlPoint();
          return;
        }
        surveyor.ExpectMessage(kMeasureControlQuestion);
        surveyor.Expect(kCheckMeasurement, [&] {
          EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kCheckStore); }));
          surveyor.Click(kCheckStore);
        });
        surveyor.Ok();
      });
      surveyor.Click(check ? kMeasureCheckButton : kMeasureControlButton);
      ::test::Surveyor::Settle();
    }
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsOpen(kResultsPage); }));
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  constexpr int kLocalisation = static_cast<int>(HorizontalProjectionMode::Localization);
  ASSERT_EQ(engine.GetHorizontalMode(), kLocalisation) << "the job was started in a local system";
  const QString described = engine.DescribeCoordinateSystem();
  ASSERT_TRUE(engine.HasHorizontalAdjustment()) << described.toStdString();
  for (const Control& control : controls)
    EXPECT_EQ(job.Point(control.name).GetCalibrationPartnerText(), QString(control.name) + "_GNSS");
  const LatLngHt simulated = rtk::CDemoReceiver::SimulatedPosition();
  const Coordinates middle{simulated.latitude, simulated.longitude, simulated.height};
  const auto before = engine.ConvertWgs84ToGrid(middle);

  job.Reopen();
  EXPECT_EQ(engine.GetHorizontalMode(), kLocalisation);
  EXPECT_EQ(engine.DescribeCoordinateSystem(), described);
  EXPECT_TRUE(engine.HasHorizontalAdjustment());
  const auto after = engine.ConvertWgs84ToGrid(middle);
  ASSERT_TRUE(before && after);
  EXPECT_NEAR(after->first, before->first, 0.001);
  EXPECT_NEAR(after->second, before->second, 0.001);

  // The localisation page's Calibrate; any other question, such as whether to give the coordinate system up, fails
  // the script as unexpected. A check point and the receiver's status are offered only while the job's rover is
  // connected.
  const auto calibrate = [&](bool checkPointOffered) {
    bool calibrationOpened = false;
    surveyor.Expect(kProjectionDialog, [&] {
      surveyor.Expect(kResultsPage, [&] {
        calibrationOpened = true;
        EXPECT_EQ(surveyor.IsVisible(kMeasureResultsCheck), checkPointOffered);
        EXPECT_EQ(surveyor.IsVisible(kStatusButton), checkPointOffered) << "the status of the rover";
        surveyor.ExpectMessage(FormatResourceStringValue(kLeaveCoordinateSystem, described));
        surveyor.Cancel();
      });
      surveyor.Click({kLocalisationPage, kLocalisationCalibrate});
      surveyor.Cancel();
    });
    CommandTable commands;
    RegisterCoordinateSystemCommands(commands);
    EXPECT_TRUE(commands.Run(kProjectionAndCalibration));
    EXPECT_TRUE(calibrationOpened);
  };
  calibrate(true);
  Register("Other");
  receiver = rtkSetActiveInstrument("Other");
  ASSERT_EQ(rtkOpenCom(receiver), rtkReceiverError::Ok);
  calibrate(false);
}

TEST_F(QuickStartSurvey, ABaseThatMovesUnderTheCalibrationResultsClearsTheSetup) {
  SurveyOverAHeardBaseThatThenMoves();
  surveyor.Expect(kProjectionDialog, [&] {
    surveyor.ExpectMessage(kBaseChangedUnderResults);
    surveyor.Click({kPlanePage, kCalibrate});
    EXPECT_TRUE(surveyor.IsOpen(kProjectionDialog)) << "the results do not open over a base that moved";
    surveyor.Cancel();
  });
  CommandTable commands;
  RegisterCoordinateSystemCommands(commands);
  EXPECT_TRUE(commands.Run(kProjectionAndCalibration));
  EXPECT_FALSE(Gnss().HasGnssBase()) << "a survey on the old base would be reduced wrongly";
}

TEST_F(QuickStartSurvey, TheSurveyorChoosesTheBaseAmongTheJobPointsFoundAtIt) {
  const ::test::FastClock fast;
  const LatLngHt simulated = rtk::CDemoReceiver::SimulatedPosition();
  constexpr double kFiveMetresNorth = 5.0 / 6378000.0;
  job.AddGeodeticPoint("CP1", {simulated.latitude + kFiveMetresNorth, simulated.longitude, simulated.height - 1});
  job.AddGeodeticPoint("CP2", {simulated.latitude + 2 * kFiveMetresNorth, simulated.longitude, simulated.height - 1});
  Register("Rover");
  rtkSetSetupType(receiver, rtkSetupType::Base);
  surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
  surveyor.Expect(kBasePage, [&] {
    // A new base is expected on the point measured last, which is neither.
    surveyor.ExpectMessage(kNotTheLastGnssPoint);
    AverageTheBase();
    EXPECT_EQ(surveyor.Entries(kFoundPoints), QStringList({"CP1", "CP2"})) << "nearest first";
    EXPECT_EQ(surveyor.Text(kFoundPoints), "CP1");
    surveyor.Picture("quick_start_base_point_found_many");
    surveyor.Resize({480, 560});
    surveyor.Picture("quick_start_base_point_found_many_small");
    surveyor.Choose(kFoundPoints, "CP2");
    surveyor.Expect(kConnectionPrompt, [&] { Connect("Rover"); });
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoverPage));
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardFinish); }))
        << surveyor.Text(kProgressLine).toStdString();
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunCommand(kStartGnssSurveyCommand);
  EXPECT_EQ(QuickStartReceiver::s_baseInput.m_siteName, "CP2");
  EXPECT_EQ(Gnss().GetGnssBasePoint(), &job.Point("CP2")) << "the base is set up on the point chosen";
}

TEST_F(QuickStartSurvey, ANetworkStationOverAJobPointIsTakenAsThatPointWithoutAChoice) {
  const ::test::FastClock fast;  // a network's receiver knows the base's antenna only after a while
  HearBase();
  const LatLngHt heard = QuickStartReceiver::s_heardBase;
  // A point 2 mm from where the station's antenna puts its mark, and one a metre off.
  constexpr double kTwoMillimetres = 0.002 / 6378000.0;
  job.AddGeodeticPoint("CP1", {heard.latitude + kTwoMillimetres, heard.longitude, heard.height - kBaseAntennaHeight});
  job.AddGeodeticPoint("CP2", {heard.latitude + 500 * kTwoMillimetres, heard.longitude, heard.height});
  surveyor.Expect(kConnectionPrompt, [&] {
    surveyor.Click(kConnect);
    CSurveySettingsBlock settings;
    rtkGetSurveySettings(receiver, settings);
    settings.m_roverOptions = static_cast<int>(RoverNetworkMode::Vrs);
    ASSERT_EQ(rtkSetSurveySettings(receiver, settings), rtkReceiverError::Ok);
  });
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }))
        << surveyor.Text(kProgressLine).toStdString();
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoverBasePointPage));
    EXPECT_TRUE(surveyor.IsVisible(kPointNote));
    EXPECT_EQ(surveyor.Text(kPointNote), FormatResourceStringValue(kNetworkBaseNote, QStringLiteral("CP1")));
    EXPECT_FALSE(surveyor.IsVisible(kNewPoint)) << "the network's station is no choice of the surveyor's";
    EXPECT_FALSE(surveyor.IsVisible(kKnownPointName));
    surveyor.Picture("quick_start_network_base_point");
    surveyor.Resize({480, 560});
    surveyor.Picture("quick_start_network_base_point_small");
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunCommand(kQuickStartCommand);
  EXPECT_EQ(Gnss().GetGnssBasePoint(), &job.Point("CP1"));
}

// A rover of a network that serves a virtual base: the wizard names the base without asking, after "VRS1" or, in a job
// whose point names are numbers, after "1", and keeps its point on the virtual base's layer.
TEST_F(QuickStartSurvey, ANetworksVirtualBaseIsNamedAsTheJobNamesItsPointsAndKeptOnItsLayer) {
  const ::test::FastClock fast;
  HearBase();
  QuickStartReceiver::s_baseType = rtkBaseType::VirtualReference;
  CSurveySettingsBlock settings;
  rtkGetSurveySettings(receiver, settings);
  settings.m_roverOptions = static_cast<int>(RoverNetworkMode::Vrs);
  ASSERT_EQ(rtkSetSurveySettings(receiver, settings), rtkReceiverError::Ok);
  for (const bool alphanumeric : {true, false}) {
    SCOPED_TRACE(alphanumeric ? "names of letters and digits" : "names of digits");
    Gnss().ClearGnssSetup();
    GetJobDocument()->m_alphanumericPointNames = alphanumeric;
    surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
    surveyor.Expect(kRoverPage, [&] {
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardFinish); }))
          << surveyor.Text(kProgressLine).toStdString();
      surveyor.Finish();
    });
    surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
    RunCommand(kQuickStartCommand);
    const CPointRecord* base = Gnss().GetGnssBasePoint();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetName(), alphanumeric ? "VRS1" : "1");
    EXPECT_EQ(job.GetLayerDatabase().GetLayerName(base->GetLayerId()), "Virtual base");
  }
}

// A network rover in QTR X over the network's virtual base has its base at once, as it would with RTCM; it does not
// wait for a station name that such corrections never carry.
TEST_F(QuickStartSurvey, ANetworkRoverInQtrXOverAVirtualBaseIsReadyWithoutWaitingForAStationName) {
  HearBase();
  QuickStartReceiver::s_baseType = rtkBaseType::VirtualReference;
  surveyor.Expect(kConnectionPrompt, [&] {
    surveyor.Click(kConnect);
    CSurveySettingsBlock settings;
    rtkGetSurveySettings(receiver, settings);
    settings.m_roverOptions = static_cast<int>(RoverNetworkMode::Vrs);
    settings.m_correctionFormat = CorrectionFormat::QtrX;
    ASSERT_EQ(rtkSetSurveySettings(receiver, settings), rtkReceiverError::Ok);
  });
  surveyor.Expect(kRoverPage, [&] {
    // Well within the 30 s for which a network's base is otherwise waited for.
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardFinish); }))
        << surveyor.Text(kProgressLine).toStdString();
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunCommand(kQuickStartCommand);
  EXPECT_TRUE(Gnss().IsGnssSetupComplete());
}

// A receiver busy when the rover page asks what kind of base it hears is asked again as the surveyor chooses: Retry
// goes on with the base, Cancel leaves the wizard.
TEST_F(QuickStartSurvey, ARoverTooBusyToTellItsBaseIsAskedAgainOrLeft) {
  const QString busy = rtkGetErrorString(rtkReceiverError::Busy);
  for (const DialogResult answer : {DialogResult::Retry, DialogResult::Cancel}) {
    SCOPED_TRACE(answer == DialogResult::Retry ? "retry" : "cancel");
    Gnss().ClearGnssSetup();
    HearBase();
    QuickStartReceiver::s_busyBaseTypeReads = 1;
    StartThroughTheQuestions();
    surveyor.Expect(kRoverPage, [&] {
      surveyor.ExpectMessage(busy, answer);
      if (answer == DialogResult::Cancel) {
        EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !surveyor.IsOpen(kRoverPage); }));
        return;
      }
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }));
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(kRoverBasePointPage));
      surveyor.Finish();
    });
    if (answer == DialogResult::Retry) surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
    RunGpsDataCollection(Job());
    EXPECT_EQ(Gnss().HasGnssBase(), answer == DialogResult::Retry);
  }
}

TEST_F(QuickStartSurvey, ABaseThatTheReceiverCallsVirtualIsRecordedAsOne) {
  HearBase();
  QuickStartReceiver::s_baseType = rtkBaseType::VirtualReference;
  FinishOnTheRoversBasePointPage();
  const CSurveyFileRecordGpsBase* base = Gnss().GetBaseRecord();
  ASSERT_NE(base, nullptr);
  EXPECT_TRUE(base->m_BaseFlags.testFlag(GpsBaseFlag::VirtualBase));
  EXPECT_EQ(Gnss().GetGnssBasePoint(), &job.Point("BASE_1"));
}

/// The quick start in a job without a coordinate system, with a Meridia 25 on the Morwick board as the rover: the board
/// streams a fixed solution and hears its base 40 m north of it.
class QuickStartWithAMeridia25 : public GnssSurvey {
 protected:
  static constexpr int kBoardPort = 7;
  static constexpr int kCanBeRover = 0x01;
  static constexpr int kPortOutputOption = 18;
  static constexpr int kInternalRadio = 23;

  QuickStartWithAMeridia25() {
    job.GetCurrentSetup().GetProjectionEngine().Reset();
    EXPECT_TRUE(job.DeletePoint(&job.Point("99")));
    board.Change([&](rtk::test::MorwickBoard& b) {
      b.m_baseEcef = {baseEcef.x, baseEcef.y, baseEcef.z};
      b.m_options[kPortOutputOption] = 1;  // a rover tells its board which outputs go to which port
    });
    EXPECT_TRUE(rtk::test::RegisterMeridia25("Meridia", kBoardPort, kCanBeRover));
    receiver = rtkSetActiveInstrument("Meridia");
    rtkSetSetupType(receiver, rtkSetupType::Rover);
    EXPECT_EQ(rtk::ReceiverLibrary().FindRegisteredReceiver("Meridia")->GetCurrentModemType(), kInternalRadio)
        << "the rover's link is its default, the radio inside it";
    CAntenna antenna;
    antenna.SetUnknownAntenna(2);
    antenna.m_brand = rtkGetSerialNumber(receiver);
    EXPECT_EQ(rtkSetReceiverAntenna(receiver, antenna), rtkReceiverError::Ok);
    EXPECT_EQ(rtkOpenCom(receiver), rtkReceiverError::Ok);
    job.GetCurrentSetup().GetGnssSetup().ClearGnssSetup();
  }

  static constexpr std::array<double, 3> kRoverAt{0.8856, 0.1243, 120};
  const framework::Vector3 baseEcef = rtk::GeodeticToEcef({kRoverAt[0] + kBaseNorth, kRoverAt[1], kRoverAt[2] + 1.5});
  const framework::Vector3 roverEcef = rtk::GeodeticToEcef({kRoverAt[0], kRoverAt[1], kRoverAt[2]});
  rtk::test::MorwickBoard board{kBoardPort};
  const rtk::test::FixedSolutionStream solutions{
      board, kRoverAt, std::array{roverEcef.x - baseEcef.x, roverEcef.y - baseEcef.y, roverEcef.z - baseEcef.z}};
};

TEST_F(QuickStartWithAMeridia25, APointOfTheLinkedFileIsStoredInTheJobBeforeItIsPaired) {
  const ::test::FastClock fast;
  job.Add(CSurveyFileRecordExternalFile(ExternalFileType::ReferenceLink, "C:\\Control\\Site.survey", {}));
  surveyor.ExpectMessage(kNoCoordinateSystem, DialogResult::Yes);
  surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
  surveyor.Expect(kProjectionPrompt, [&] {
    surveyor.Expect(kHeightsPage, [&] { surveyor.Finish(); });
    surveyor.Click(kLocalSystem);
  });
  surveyor.Expect(kRoverPage, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardNext); }))
        << surveyor.Text(kProgressLine).toStdString();
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoverBasePointPage));
    // The board tells the base's position but not its antenna, which the surveyor gives.
    surveyor.Expect(kAntennaDialog, [&] {
      surveyor.Type(kAntennaHeight, "1.5");
      surveyor.Ok();
    });
    surveyor.Click(kPageAntennaButton);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kProjectionStatusPage));
    ASSERT_NE(job.GetPointDatabase().AddPoint(std::make_unique<CExtRefPointRecord>("R1", "Pin", CLocation{10, 20, 41})),
              nullptr);
    surveyor.Expect(kControlPrompt, [&] {
      surveyor.Type(kControlPointName, "R1");
      ::test::Surveyor::Settle();
      surveyor.Check(kVerticalUse, false);
      surveyor.ExpectMessage(kReferencePointTaken);
      surveyor.ExpectMessage(kMeasureControlQuestion);
      surveyor.Expect(kOccupation, [&] {
        WaitForPosition();
        surveyor.Click(kOccupationAccept);
      });
      surveyor.Ok();
    });
    surveyor.Click(kMeasureControlButton);
    surveyor.ExpectMessage(kCancelQuestion, DialogResult::Ok);
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  const CPointRecord& grid = job.Point("R1");
  EXPECT_FALSE(grid.IsTemporary()) << "the pair holds a point of the job, not one of the linked file";
  EXPECT_EQ(grid.GetCalibrationPartnerText(), "R1_GNSS");
  EXPECT_TRUE(grid.IsCalibrationHorizontal());
  EXPECT_NEAR(job.Point("R1_GNSS").GetLatitude(), kRoverAt[0], 1e-7) << "measured where the board stands";
}

}  // namespace
// The job opened again after a restart of the program goes on over its base, with the antennas that it recorded.
TEST_F(QuickStartSurvey, AResumedSurveyKeepsItsBaseAndBothAntennasAcrossARestart) {
  const ::test::FastClock fast;
  const LatLngHt simulated = rtk::CDemoReceiver::SimulatedPosition();
  job.AddGeodeticPoint("CP1", {simulated.latitude, simulated.longitude, simulated.height - 1});
  GetJobDocument()->NextNames().lastGnssPoint = "CP1";
  const auto giveAntenna = [](const QString& name, double height) {
    CAntenna antenna;
    antenna.SetUnknownAntenna(height);
    antenna.m_brand = rtkGetSerialNumber(rtkGetInstrument(name));
    ASSERT_EQ(rtkSetReceiverAntenna(rtkGetInstrument(name), antenna), rtkReceiverError::Ok);
  };
  Register("Rover");
  giveAntenna("Field", 1.62);
  giveAntenna("Rover", 2.0);
  rtkSetSetupType(receiver, rtkSetupType::Base);
  surveyor.Expect(kBaseOrRover, [&] { surveyor.Click(kNewBase); });
  surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
  surveyor.Expect(kBasePage, [&] {
    AverageTheBase();
    surveyor.Expect(kConnectionPrompt, [&] { Connect("Rover"); });
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoverPage));
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardFinish); }));
    surveyor.Finish();
  });
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());
  ASSERT_TRUE(Gnss().IsGnssSetupComplete());

  // A new program: the receiver library starts again from its files, and the rover has forgotten its antenna.
  Restart();
  receiver = rtkSetActiveInstrument("Rover");
  ASSERT_NE(receiver, nullptr);
  giveAntenna("Rover", 0.0);
  ASSERT_EQ(rtkOpenCom(receiver), rtkReceiverError::Ok);
  job.Reopen();

  EXPECT_EQ(Gnss().GetGnssBasePoint(), &job.Point("CP1")) << "the base point keeps its base";
  EXPECT_NEAR(Gnss().GetBaseAntenna().AntennaHeightReferencePc(), 1.62, 1e-9);
  EXPECT_EQ(Gnss().GetBaseReceiverName(), "Field");
  // Going on asks nothing: no new base, no rover alone, and the rover measures 2 m up again, set up again as a rover
  // over the job's base, with its link.
  QuickStartReceiver::s_mode = rtkReceiverMode::Unknown;
  QuickStartReceiver::s_roverInput = {};
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());
  EXPECT_TRUE(Gnss().IsGnssSetupComplete());
  EXPECT_EQ(Gnss().GetRoverReceiverName(), "Rover");
  CAntenna rover;
  ASSERT_EQ(rtkGetReceiverAntenna(receiver, rover), rtkReceiverError::Ok);
  EXPECT_NEAR(rover.m_measuredHeight, 2.0, 1e-9);
  EXPECT_EQ(QuickStartReceiver::s_mode, rtkReceiverMode::Rover) << "the link is started again";
  EXPECT_NEAR(QuickStartReceiver::s_roverInput.m_collectionAntenna.m_measuredHeight, 2.0, 1e-9);
  EXPECT_NEAR(QuickStartReceiver::s_roverInput.m_baseAntenna.AntennaHeightReferencePc(), 1.62, 1e-9);
  const CLocation base = job.Point("CP1").GetGeodeticPosition();
  EXPECT_NEAR(QuickStartReceiver::s_roverInput.m_basePosition.latitude, base.x, 1e-12);
  EXPECT_NEAR(QuickStartReceiver::s_roverInput.m_basePosition.height, base.z, 1e-6);
  EXPECT_EQ(QuickStartReceiver::s_linkStartsOnTheWindowsThread, 0);

  // A receiver that is a rover already goes on as it is.
  const int initializations = QuickStartReceiver::s_roverInitializations;
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  RunGpsDataCollection(Job());
  EXPECT_EQ(QuickStartReceiver::s_roverInitializations, initializations);
}

/// Fixture of the surveys that go on after a restart with another receiver connected than the job's rover.
class RoverAfterARestart : public QuickStartSurvey {
 protected:
  static void GiveAntenna(const QString& name, double height) {
    CAntenna antenna;
    antenna.SetUnknownAntenna(height);
    antenna.m_brand = rtkGetSerialNumber(rtkGetInstrument(name));
    ASSERT_EQ(rtkSetReceiverAntenna(rtkGetInstrument(name), antenna), rtkReceiverError::Ok);
  }

  /// A base on "Field" and the rover "Pole" with its antenna that high, stored in the job; then a new program connected
  /// to "Other", in which the rover has forgotten its antenna, and the job opened again.
  void SurveyThenRestart(double roverAntennaHeight) {
    const LatLngHt simulated = rtk::CDemoReceiver::SimulatedPosition();
    job.AddGeodeticPoint("CP1", {simulated.latitude, simulated.longitude, simulated.height - 1});
    GetJobDocument()->NextNames().lastGnssPoint = "CP1";
    Register("Pole");
    GiveAntenna("Field", 1.62);
    GiveAntenna("Pole", roverAntennaHeight);
    rtkSetSetupType(receiver, rtkSetupType::Base);
    surveyor.Expect(kBaseOrRover, [&] { surveyor.Click(kNewBase); });
    surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
    surveyor.Expect(kBasePage, [&] {
      AverageTheBase();
      surveyor.Expect(kConnectionPrompt, [&] { Connect("Pole"); });
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(kRoverPage));
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kIdWizardFinish); }));
      surveyor.Finish();
    });
    surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
    RunGpsDataCollection(Job());
    ASSERT_TRUE(Gnss().IsGnssSetupComplete());

    Restart();
    Register("Other");
    rtkSetSetupType(rtkSetActiveInstrument("Pole"), rtkSetupType::Rover);
    receiver = rtkSetActiveInstrument("Other");
    ASSERT_NE(receiver, nullptr);
    GiveAntenna("Pole", 0.0);
    ASSERT_EQ(rtkOpenCom(receiver), rtkReceiverError::Ok);
    job.Reopen();
    ASSERT_NEAR(Gnss().m_roverAntenna.m_measuredHeight, roverAntennaHeight, 1e-9);
  }

  /// Connects the job's rover in the prompt, which ends the job's survey, and reads the rover page's antenna line.
  QString AntennaLineOnceTheRoverIsConnected(const std::function<void()>& run) {
    QString antennaLine;
    surveyor.Expect(kConnectionPrompt, [&] {
      surveyor.ExpectMessage(kDiscardJobSetup, DialogResult::Yes);
      Connect("Pole");
    });
    surveyor.Expect(kRoverPage, [&] {
      antennaLine = surveyor.Text(kPageAntennaLine);
      surveyor.ExpectMessage(kCancelQuestion, DialogResult::Ok);
      surveyor.Cancel();
    });
    run();
    return antennaLine;
  }
};

// The quick start after a restart: connecting the job's rover again ends the job's survey, and the wizard proposes the
// antenna that the job's rover last had, not the one the receiver has forgotten.
TEST_F(RoverAfterARestart, TheQuickStartProposesTheAntennaOfTheJobsRover) {
  const ::test::FastClock fast;
  SurveyThenRestart(1.8288);
  const QString line = AntennaLineOnceTheRoverIsConnected([] { RunCommand(kQuickStartCommand); });
  EXPECT_TRUE(line.contains(", 1.829 m high. ")) << line.toStdString();
}

// A measuring routine starts the survey through the same prompt and wizard, and proposes the same antenna, in the
// job's units: 6 US survey feet.
TEST_F(RoverAfterARestart, AMeasuringRoutineProposesTheAntennaOfTheJobsRoverInTheJobsUnits) {
  const ::test::FastClock fast;
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  ASSERT_EQ(job.UnitsRecord().UpdateUnitsRecord(), UnitsUpdate::Written);
  SurveyThenRestart(6 * 1200.0 / 3937.0);
  ASSERT_EQ(GetJobUnits().distance, DistanceUnit::UsSurveyFeet);
  const QString line = AntennaLineOnceTheRoverIsConnected([] { RunFromTheMenu(kGnssDataCollectionCommand); });
  EXPECT_TRUE(line.contains(", 6.000 usft high. ")) << line.toStdString();
}

}  // namespace corvane
