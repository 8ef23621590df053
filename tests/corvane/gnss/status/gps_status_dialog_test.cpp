#include <mutex>
#include <set>
#include <thread>

#include <QCoreApplication>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/frame/command_table.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/ui/gnss_commands.h"
#include "corvane/gnss/ui/status/gps_status.h"
#include "corvane/gnss/ui/status/gps_status_refresh_page.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/locale_settings.h"
#include "platform/ui/theme.h"
#include "rtk/drivers/nmea/nmea_sentences.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

namespace tabs = gnss_status_tabs;

constexpr ControlId kGnssStatus{32850};
constexpr ControlId kNmeaNavigator{33186};
constexpr DialogId kStatusLayout{1941};
constexpr DialogId kNavigator{20866};
constexpr ControlId kTabs{489};
constexpr ControlId kNavigatorStatus{1188};
constexpr TextId kReceiverBusy{1146};

/// A receiver whose status, position and satellites a test sets, and whose capabilities it chooses.
class StatusReceiver : public rtk::test::TestReceiver {
 public:
  static constexpr int kBrand = 53;
  using TestReceiver::TestReceiver;

  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override { return s_caps.contains(query) ? 1 : 0; }
  bool IsACellModem(RTKMODEM_SELECTION link) override { return link == RTKMODEM_SELECTION::Primary && s_cellModem; }
  // The reads go through; the record says whether it holds data.
  rtkReceiverError ReturnReceiverStatus(CRtkStatusOutputData& status) override {
    const std::scoped_lock lock(s_lock);
    status = s_status;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError ReturnPostProcessStatus(CRtkStatusOutputData& status) override {
    return ReturnReceiverStatus(status);
  }
  rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) override {
    const std::scoped_lock lock(s_lock);
    position = s_status;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError ReturnSatInfo(CRtkSvOutputData& satellites) override {
    const std::scoped_lock lock(s_lock);
    satellites = s_satellites;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError SetElevationCutoffAngleLive(int degrees) override {
    s_mask = degrees;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError GetSvTracking(unsigned& mask) override {
    mask = s_tracking;
    return rtkReceiverError::Ok;
  }

  static void SetStatus(const CRtkStatusOutputData& status) {
    const std::scoped_lock lock(s_lock);
    s_status = status;
  }

  static inline std::set<rtkReceiverCaps> s_caps;
  static inline bool s_cellModem = false;
  static inline int s_mask = -1;
  static inline unsigned s_tracking = 0x1;
  static inline std::mutex s_lock;
  static inline CRtkStatusOutputData s_status;
  static inline CRtkSvOutputData s_satellites;
};

CRtkStatusOutputData GoodStatus() {
  CRtkStatusOutputData status;
  status.m_error = rtkReceiverError::Ok;
  status.m_position = {0.9, 0.15, 120};
  status.m_solutionType = SolutionType::Fixed;
  status.m_horizontalPrecision = 0.012;
  status.m_verticalPrecision = 0.021;
  status.m_pdop = 1.6;
  status.m_satellitesUsed = 14;
  status.m_satellitesTracked = 18;
  status.m_batteryPercent = 80;
  status.m_linkType = 1;
  return status;
}

class GnssStatusScreen : public rtk::test::ActiveReceiverTest<StatusReceiver> {
 protected:
  GnssStatusScreen() {
    StatusReceiver::s_caps.clear();
    StatusReceiver::s_cellModem = false;
    StatusReceiver::s_tracking = 0x1;
    StatusReceiver::SetStatus(GoodStatus());
    StatusReceiver::s_satellites = {};
    EXPECT_EQ(rtkOpenCom(m_handle), rtkReceiverError::Ok);
    Clock::SetSpeed(25);
    RegisterGnssCommands(commands);
  }
  ~GnssStatusScreen() override { Clock::SetSpeed(1); }

  /// The titles of the tabs that the screen opens with, and the one it shows first.
  struct Opened {
    QStringList titles;
    int shown = -1;
  };
  /// Opens the screen from its command, or with the tab asked for as a caller opens it, and turns to the tab at
  /// `switchTo`.
  Opened Open(int switchTo = -1, std::optional<std::uint16_t> requested = {}) {
    Opened opened;
    surveyor.Expect(kStatusLayout, [&] {
      opened = Tabs();
      if (switchTo >= 0) surveyor.Choose(kTabs, switchTo);
      surveyor.Cancel();
    });
    if (requested) {
      EXPECT_TRUE(ShowGnssStatus(nullptr, *requested));
    } else {
      commands.Run(kGnssStatus);
    }
    return opened;
  }

  /// Runs the script on the screen, opened from its command.
  void OpenStatus(const ::test::Surveyor::Script& script) {
    surveyor.Expect(kStatusLayout, script);
    commands.Run(kGnssStatus);
  }

  CGpsStatus& Status() const { return dynamic_cast<CGpsStatus&>(surveyor.Front()); }
  Opened Tabs() const {
    Opened opened;
    CEasyTab& tabs = Status().GetTabs();
    for (int tab = 0; tab < tabs.GetItemCount(); ++tab) opened.titles << tabs.GetTitle(tab);
    opened.shown = tabs.GetCurSel();
    return opened;
  }
  QString PageText(ControlId id) const { return Status().GetTabs().GetActivePage()->GetDlgItemText(id); }

  CommandTable commands;
  JobBuilder job;
  ::test::Surveyor surveyor;
};

TEST_F(GnssStatusScreen, TheTabsFollowWhatTheReceiverCanShow) {
  EXPECT_EQ(Open().titles, (QStringList{"Receiver", "Data link", "Sky view", "Position"}));

  StatusReceiver::s_caps = {rtkReceiverCaps::SatelliteSignals, rtkReceiverCaps::ExtendedCapabilities};
  StatusReceiver::s_cellModem = true;
  EXPECT_EQ(Open().titles,
            (QStringList{"Receiver", "Cell modem", "Post-processing", "Sky view", "Signals", "Position"}));

  // A receiver of positions only shows its satellite view, satellite information and position, from the menu as from
  // the navigator.
  StatusReceiver::s_caps = {rtkReceiverCaps::AsksBeforeRover};
  EXPECT_EQ(Open().titles, (QStringList{"Sky view", "Signals", "Position"}));
  Opened small;
  surveyor.Expect(kNavigator, [&] {
    surveyor.Choose(kTabs, "Position");
    surveyor.Expect(kStatusLayout, [&] {
      small = Tabs();
      surveyor.Cancel();
    });
    surveyor.Click(kNavigatorStatus);
    surveyor.Cancel();
  });
  commands.Run(kNmeaNavigator);
  EXPECT_EQ(small.titles, (QStringList{"Sky view", "Signals", "Position"}));
  EXPECT_EQ(small.shown, 0);
}

TEST_F(GnssStatusScreen, ItOpensOnTheTabAskedForOrElseOnTheOneShownLast) {
  EXPECT_EQ(Open(3).shown, 0);
  EXPECT_EQ(LastShownGnssStatusTab(), 3);
  EXPECT_EQ(Open().shown, 3);

  // A tab asked for, as the base's occupation asks for the post-processing one, leaves the remembered one alone; one
  // that is not there falls back to it.
  StatusReceiver::s_caps = {rtkReceiverCaps::ExtendedCapabilities};
  EXPECT_EQ(Open(1, tabs::kStaticKinematic).shown, 2);
  EXPECT_EQ(LastShownGnssStatusTab(), 3);
  StatusReceiver::s_caps.clear();
  EXPECT_EQ(Open(-1, tabs::kStaticKinematic).shown, 3);

  LastShownGnssStatusTab() = 6;
  EXPECT_EQ(Open().shown, 0);
  LastShownGnssStatusTab() = -1;
  EXPECT_EQ(Open().shown, 0);
}

TEST_F(GnssStatusScreen, TheReceiverTabShowsTheStatusAndTheLibraryFollowsTheVisibleTab) {
  StatusReceiver::s_caps = {rtkReceiverCaps::BatteryLevel, rtkReceiverCaps::InternalAntennaWarning};
  OpenStatus([&] {
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return !PageText(ControlId{878}).isEmpty(); }));
    EXPECT_EQ(PageText(ControlId{663}), "80 %");
    EXPECT_EQ(PageText(ControlId{892}), "14");
    EXPECT_EQ(PageText(ControlId{881}), "Rover");
    // The precisions name their unit.
    EXPECT_EQ(PageText(ControlId{812}), "0.012 m");
    EXPECT_EQ(PageText(ControlId{816}), "0.021 m");
    // On its internal antenna the receiver says so where the baseline would stand.
    EXPECT_EQ(PageText(ControlId{817}), "The receiver is on its internal antenna");
    unsigned mask = 0;
    ASSERT_EQ(rtkGetAsyncUpdateMode(m_handle, mask), rtkReceiverError::Ok);
    EXPECT_EQ(mask, static_cast<unsigned>(UpdateMask::Status));
    surveyor.Picture("gnss_status_receiver");

    surveyor.Choose(kTabs, "Sky view");
    ASSERT_EQ(rtkGetAsyncUpdateMode(m_handle, mask), rtkReceiverError::Ok);
    EXPECT_EQ(mask, static_cast<unsigned>(UpdateMask::Satellites));
    surveyor.Cancel();
  });
  unsigned mask = 1;
  ASSERT_EQ(rtkGetAsyncUpdateMode(m_handle, mask), rtkReceiverError::Ok);
  EXPECT_EQ(mask, static_cast<unsigned>(UpdateMask::None));
}

TEST_F(GnssStatusScreen, AReceiverThatStaysBusyEndsTheScreenWithAMessage) {
  CRtkStatusOutputData busy;
  busy.m_error = rtkReceiverError::Busy;
  StatusReceiver::SetStatus(busy);
  OpenStatus([&] {
    surveyor.ExpectMessage(kReceiverBusy);
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !surveyor.IsOpen(kStatusLayout); }));
  });
  EXPECT_FALSE(rtkPortIsOpen(m_handle));
}

TEST_F(GnssStatusScreen, ALostReceiverEndsTheScreenWithoutAWord) {
  CRtkStatusOutputData lost;
  lost.m_error = rtkReceiverError::Cancelled;
  StatusReceiver::SetStatus(lost);
  // Once the library has heard that the receiver is gone, it is gone with the first read, before the screen is shown.
  rtkChangeAsyncUpdateDataToUpdate(m_handle, static_cast<unsigned>(UpdateMask::Status));
  ASSERT_TRUE(::test::Surveyor::WaitUntil([&] {
    CRtkStatusOutputData read;
    const rtkReceiverError result = ReadReceiverStatus(m_handle, read);
    return (result == rtkReceiverError::Ok ? read.m_error : result) == rtkReceiverError::Cancelled;
  }));
  // The surveyor refuses any screen that is shown.
  commands.Run(kGnssStatus);
  EXPECT_TRUE(surveyor.Messages().isEmpty());
}

TEST_F(GnssStatusScreen, AReceiverThatStopsAnsweringIsAskedAgainBetweenTheWindowsEvents) {
  CRtkStatusOutputData silent;
  silent.m_error = rtkReceiverError::BadReply;
  StatusReceiver::SetStatus(silent);
  // On the real clock, a page that held the window while it retried would hold one pass of the event loop for the
  // read's whole second; one that waits for its retries on a timer gives each pass back at once. The limit of half
  // that second stands well clear of what a loaded machine adds to a pass.
  Clock::SetSpeed(1);
  OpenStatus([&] {
    auto* page = dynamic_cast<CGpsStatusRefreshPage*>(Status().GetTabs().GetActivePage());
    ASSERT_TRUE(page);
    using Steady = std::chrono::steady_clock;
    Steady::duration longestPass{};
    bool retrying = false;
    for (const auto end = Steady::now() + 3 * CGpsStatusRefreshPage::kRefreshEvery / 2; Steady::now() < end;) {
      const auto passStart = Steady::now();
      QCoreApplication::processEvents();
      longestPass = std::max(longestPass, Steady::now() - passStart);
      retrying = retrying || page->IsReading();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(retrying) << "the page tries the silent receiver again";
    EXPECT_LT(longestPass, CGpsStatusRefreshPage::kRefreshEvery / 2);
    surveyor.Cancel();
  });
}

TEST_F(GnssStatusScreen, TheSkyViewCountsTheSatellitesAndTheSignalsFilterBySystem) {
  StatusReceiver::s_caps = {rtkReceiverCaps::SatelliteSignals};
  StatusReceiver::s_tracking = 0x11;  // GPS and Galileo
  CSvInfo satellite;
  satellite.m_number = 7;
  satellite.m_direction = 1;
  satellite.m_zenithDistance = 0.6;
  satellite.m_signal = 44;
  satellite.m_used = true;
  StatusReceiver::s_satellites.m_error = rtkReceiverError::Ok;
  StatusReceiver::s_satellites.m_satellites = {satellite};
  StatusReceiver::s_satellites.m_satelliteCount = 1;
  StatusReceiver::s_satellites.m_satellitesUsed = 1;

  OpenStatus([&] {
    surveyor.Choose(kTabs, "Sky view");
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return PageText(ControlId{892}) == " 1"; }));
    surveyor.Picture("gnss_status_sky_view");
    surveyor.Choose(kTabs, "Signals");
    auto* page = dynamic_cast<CGpsStatusSatInfo*>(Status().GetTabs().GetActivePage());
    ASSERT_TRUE(page);
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return !page->GetSignalBars().GetBars().empty(); }));
    EXPECT_EQ(surveyor.Entries(ControlId{3981}),
              (QStringList{"All satellites", "Tracked systems", "GPS only", "Galileo only"}));
    surveyor.Picture("gnss_status_signals");
    surveyor.Cancel();
  });
}

TEST_F(GnssStatusScreen, ThePostProcessingTabShowsTheLoggingSession) {
  StatusReceiver::s_caps = {rtkReceiverCaps::ExtendedCapabilities};
  CRtkStatusOutputData logging = GoodStatus();
  logging.m_logging = true;
  logging.m_loggingFile = "B0012345.T02";
  logging.m_loggingIntervalSeconds = 0.5;
  logging.m_loggingSecondsLeft = 5400;
  StatusReceiver::SetStatus(logging);
  OpenStatus([&] {
    surveyor.Choose(kTabs, "Post-processing");
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return !PageText(ControlId{520}).isEmpty(); }));
    EXPECT_EQ(PageText(ControlId{462}), "Yes to B0012345.T02");
    EXPECT_EQ(PageText(ControlId{520}), "2 epochs per second");
    EXPECT_EQ(PageText(ControlId{463}), "1.5 hours");
    surveyor.Picture("gnss_status_post_processing");
    // Left for another tab, the page keeps none of the session's values to show when it comes back.
    CEasyTabPage* page = Status().GetTabs().GetActivePage();
    surveyor.Choose(kTabs, "Receiver");
    for (const int id : {462, 520, 463}) EXPECT_EQ(page->GetDlgItemText(ControlId{id}), "") << id;
    surveyor.Cancel();
  });
}

TEST_F(GnssStatusScreen, TheReceiversCourseOverGroundIsShownAsTheAzimuthItGave) {
  // What an NMEA receiver reports of a rover walking due east, then north-west, as its reader keeps it.
  const auto moving = [](const QString& sentence) {
    CRtkStatusOutputData status = GoodStatus();
    const std::optional<rtk::NmeaSentence> motion = rtk::RecogniseNmeaSentence(sentence);
    EXPECT_TRUE(motion.has_value()) << sentence.toStdString();
    if (motion) rtk::ReadMotion(*motion, status);
    return status;
  };
  StatusReceiver::SetStatus(moving("$GPRMC,123519,A,4807.038,N,01131.000,E,010.0,090.0,230394,003.1,W"));
  OpenStatus([&] {
    surveyor.Choose(kTabs, "Position");
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return PageText(ControlId{926}) == "90°00'00\""; }))
        << PageText(ControlId{926}).toStdString();
    StatusReceiver::SetStatus(moving("$GPVTG,315.0,T,312.0,M,010.0,N,018.5,K"));
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return PageText(ControlId{926}) == "315°00'00\""; }))
        << PageText(ControlId{926}).toStdString();
    surveyor.Cancel();
  });
}

TEST_F(GnssStatusScreen, ThePositionTabShowsGridCoordinatesInTheDisplayOrderWithTheirUnit) {
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
      static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(::test::RecordsOf(::test::Utm32()), {}));
  CRtkStatusOutputData moving = GoodStatus();
  moving.m_speed = 2;
  moving.m_heading = 0;
  StatusReceiver::SetStatus(moving);
  GetLocaleSettings().SetDateStyle(static_cast<int>(CoordinateDisplayOrder::EastNorth));

  OpenStatus([&] {
    surveyor.Choose(kTabs, "Position");
    ASSERT_TRUE(surveyor.IsEnabled(ControlId{2604}));
    surveyor.Click(ControlId{2604});
    EXPECT_EQ(PageText(ControlId{2596}), GetEastAxisName(true));
    const std::optional<Coordinates> grid = job.GetCurrentSetup().GetProjectionEngine().Convert(
        components::CoordinateKind::Wgs84, {0.9, 0.15, 120}, components::CoordinateKind::Grid);
    ASSERT_TRUE(grid);
    // The values follow at the next refresh.
    EXPECT_TRUE(::test::Surveyor::WaitUntil(
        [&] { return PageText(ControlId{2597}) == FormatCoordinate(grid->second) + " usft"; }));
    EXPECT_EQ(PageText(ControlId{2599}), FormatCoordinate(grid->first) + " usft");
    EXPECT_EQ(PageText(ControlId{2601}), FormatElevation(grid->third) + " usft");
    EXPECT_EQ(PageText(ControlId{927}), "4.5 mph") << "2 m/s";
    for (const QSize size : {kUsualWindow, kSmallestWindow}) {
      surveyor.Resize(size);
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty()) << size.width();
    }
    // The receiver's own position: the angles in their notation, the height in the job's unit.
    surveyor.Click(ControlId{2602});
    // 120 m is 120 x 3937 / 1200 US survey feet.
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return PageText(ControlId{2601}) == "393.700 usft"; }));
    surveyor.Picture("gnss_status_position");
    surveyor.Cancel();
  });
}

TEST_F(GnssStatusScreen, TheLinkQualityReadsAsACellModemOrARadioShowsIt) {
  CRtkStatusOutputData linked = GoodStatus();
  linked.m_linkType = 1;
  linked.m_receivingCorrections = true;
  linked.m_linkQualityPercent = 7;
  linked.m_correctionAgeSeconds = 1.25;
  StatusReceiver::SetStatus(linked);
  const auto qualityOn = [&](bool cellModem) {
    StatusReceiver::s_cellModem = cellModem;
    QString quality;
    OpenStatus([&] {
      surveyor.Choose(kTabs, 1);  // the data link, or the cell modem
      ::test::Surveyor::WaitUntil([&] { return !PageText(ControlId{827}).isEmpty(); });
      quality = PageText(ControlId{827});
      EXPECT_EQ(PageText(ControlId{805}), "1.25 s");
      // Without a complete GNSS setup a cell modem can hang up but not dial.
      if (cellModem) EXPECT_FALSE(surveyor.IsVisible(ControlId{2985}));
      surveyor.Picture(cellModem ? "gnss_status_cell_modem" : "gnss_status_data_link");
      surveyor.Cancel();
    });
    return quality;
  };
  EXPECT_EQ(qualityOn(false), "7 %");
  EXPECT_EQ(qualityOn(true), "07  %");

  // A receiver that hears corrections but gives no age of them.
  linked.m_correctionAgeSeconds = -1;
  StatusReceiver::SetStatus(linked);
  for (const bool cellModem : {false, true}) {
    StatusReceiver::s_cellModem = cellModem;
    OpenStatus([&] {
      surveyor.Choose(kTabs, 1);
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !PageText(ControlId{805}).isEmpty(); }));
      EXPECT_EQ(PageText(ControlId{805}), "---");
      surveyor.Cancel();
    });
  }
}

TEST_F(GnssStatusScreen, AnElevationMaskBeyondTheZenithIsRefusedBeforeTheReceiverHearsOfIt) {
  StatusReceiver::s_caps = {rtkReceiverCaps::LiveElevationCutoff};
  StatusReceiver::s_mask = -1;
  StatusReceiver::s_satellites.m_error = rtkReceiverError::Ok;
  OpenStatus([&] {
    surveyor.Choose(kTabs, "Sky view");
    surveyor.Type(ControlId{3497}, "91");
    surveyor.ExpectMessage(QString("Enter a whole number from 0 to 90."));
    surveyor.Click(ControlId{3498});
    EXPECT_EQ(StatusReceiver::s_mask, -1);
    surveyor.Type(ControlId{3497}, "15");
    surveyor.Click(ControlId{3498});
    EXPECT_EQ(StatusReceiver::s_mask, 15);
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
