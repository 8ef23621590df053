#include "corvane/gnss/ui/receivers/gnss_sv_tracking_dialog.h"
#include "framework/text/resource_strings.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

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

using SatelliteTracking = rtk::test::ActiveReceiverTest<TrackingReceiver>;

TEST_F(SatelliteTracking, ListsTheSupportedSystemsAndSendsTheTickedOnes) {
  CGnssSvTrackingDialog dialog;
  ::test::Surveyor surveyor;
  const DialogResult result = surveyor.Run(dialog, [&] {
    EXPECT_EQ(surveyor.Entries(kSystems),
              (QStringList{LoadResourceString(TextId{1670}), LoadResourceString(TextId{3326}),
                           LoadResourceString(TextId{3461})}))
        << "Galileo comes before QZSS";
    surveyor.Click(kDefaults);
    surveyor.Ok();
  });
  EXPECT_EQ(result, DialogResult::Ok);
  EXPECT_EQ(m_rover->m_tracked, kGps | kGalileo);
  EXPECT_EQ(dialog.GetTrackedMask(), kGps | kGalileo);
}

TEST_F(SatelliteTracking, AChoiceWithoutThePrimarySystemKeepsTheDialogOpen) {
  m_rover->m_tracked = kGalileo;  // as another program left it
  CGnssSvTrackingDialog dialog;
  ::test::Surveyor surveyor;
  surveyor.Run(dialog, [&] {
    surveyor.ExpectMessage(kNoPrimarySystem);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.IsOpen(DialogId{21380}));
    surveyor.Cancel();
  });
  EXPECT_EQ(m_rover->m_tracked, kGalileo);
}

}  // namespace
}  // namespace corvane
