#include "corvane/gnss/ui/receivers/gnss_sv_tracking_dialog.h"
#include "corvane/gnss/ui/status/gps_status.h"
#include "framework/text/resource_strings.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kStatusLayout{1941};
constexpr ControlId kTabs{489};
constexpr TextId kSignalsTab{1134};
constexpr ControlId kTrackingSettings{3980};
constexpr DialogId kTrackingDialog{21380};
constexpr ControlId kSystems{3975};
constexpr ControlId kDefaults{3976};
constexpr TextId kNoPrimarySystem{7417};
constexpr unsigned kGps = 0x001;
constexpr unsigned kQzss = 0x008;
constexpr unsigned kGalileo = 0x010;

/// Tracks GPS, Galileo and QZSS; GPS must always be among them.
class TrackingReceiver : public rtk::test::TestReceiver {
 public:
  static constexpr int kBrand = 58;

  explicit TrackingReceiver(const QString& name) : TestReceiver(name) { SetInstBrand(kBrand); }

  // It shows its signals, on whose page the tracking is chosen.
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    return query == rtkReceiverCaps::SatelliteSignals || query == rtkReceiverCaps::SvTrackingSettings ? 1 : 0;
  }
  rtkReceiverError GetSupportedSvTracking(unsigned& mask) override {
    mask = kGps | kQzss | kGalileo;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError GetDefaultSvTracking(unsigned& mask) override {
    mask = kGps | kGalileo;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError GetSvTracking(unsigned& mask) override {
    mask = m_tracked;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError SetSvTracking(unsigned mask) override {
    if ((mask & kGps) == 0) return rtkReceiverError::NotSupported;  // answer 63: the primary system is missing
    m_tracked = mask;
    return rtkReceiverError::Ok;
  }

  unsigned m_tracked = kGps;
};

/// The tracking is chosen from the signals page of the GNSS status.
class SatelliteTracking : public rtk::test::ActiveReceiverTest<TrackingReceiver> {
 protected:
  SatelliteTracking() { EXPECT_EQ(rtkOpenCom(m_handle), rtkReceiverError::Ok); }

  /// The status, as its command opens it, turned to the signals page, whose tracking button opens the dialog that
  /// the script works.
  void ChooseTracking(const ::test::Surveyor::Script& script) {
    surveyor.Expect(kStatusLayout, [&] {
      surveyor.Choose(kTabs, LoadResourceString(kSignalsTab));
      // The choices wait for the receiver's first signals.
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kTrackingSettings); }));
      surveyor.Expect(kTrackingDialog, script);
      surveyor.Click(kTrackingSettings);
      surveyor.Cancel();
    });
    EXPECT_TRUE(ShowGnssStatus(nullptr));
  }

  JobBuilder job;
  ::test::Surveyor surveyor;
};

TEST_F(SatelliteTracking, ListsTheSupportedSystemsAndSendsTheTickedOnes) {
  ChooseTracking([&] {
    EXPECT_EQ(surveyor.Entries(kSystems),
              (QStringList{LoadResourceString(TextId{1670}), LoadResourceString(TextId{3326}),
                           LoadResourceString(TextId{3461})}))
        << "Galileo comes before QZSS";
    surveyor.Click(kDefaults);
    const auto& dialog = dynamic_cast<const CGnssSvTrackingDialog&>(surveyor.Front());
    surveyor.Ok();
    EXPECT_EQ(dialog.GetTrackedMask(), kGps | kGalileo);
  });
  EXPECT_EQ(m_rover->m_tracked, kGps | kGalileo);
}

// A system is ticked or cleared by a tap anywhere on its row, as on a handheld's screen, not only on its small box.
TEST_F(SatelliteTracking, ATapOnASystemsNameTicksOrClearsIt) {
  ChooseTracking([&] {
    surveyor.Choose(kSystems, LoadResourceString(TextId{3326}));  // Galileo, not tracked yet
    surveyor.Choose(kSystems, LoadResourceString(TextId{3461}));  // QZSS, not tracked yet
    surveyor.Choose(kSystems, LoadResourceString(TextId{3461}));  // and cleared again
    surveyor.Ok();
  });
  EXPECT_EQ(m_rover->m_tracked, kGps | kGalileo);
}

TEST_F(SatelliteTracking, AChoiceWithoutThePrimarySystemKeepsTheDialogOpen) {
  m_rover->m_tracked = kGalileo;  // as another program left it
  ChooseTracking([&] {
    surveyor.ExpectMessage(kNoPrimarySystem);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.IsOpen(kTrackingDialog));
    surveyor.Cancel();
  });
  EXPECT_EQ(m_rover->m_tracked, kGalileo);
}

}  // namespace
}  // namespace corvane
