#include "corvane/gnss/ui/survey/gps_data_collection.h"
#include "gnss_survey_fixture.h"

namespace corvane {
namespace {

constexpr DialogId kSolutionDialog{1898};
constexpr DialogId kAntennaDialog{1974};
constexpr ControlId kAntennaButton{363};
constexpr ControlId kHeight{1450};
constexpr double kMillimetre = 0.001;

/// The antenna height as data collection opens it, over the rover's antenna.
class AntennaHeight : public GnssSurvey {
 protected:
  [[nodiscard]] CAntenna ReceiverAntenna() const {
    CAntenna antenna;
    EXPECT_EQ(rtkGetReceiverAntenna(receiver, antenna), rtkReceiverError::Ok);
    return antenna;
  }
};

TEST_F(AntennaHeight, TheRoverModeTellsTheReceiverOnlyOfAChange) {
  surveyor.Expect(kSolutionDialog, [&] {
    // The receiver's notch moves after the collection read its antenna: the notch alone is no change.
    CAntenna moved = ReceiverAntenna();
    moved.m_notch = 3;
    ASSERT_EQ(rtkSetReceiverAntenna(receiver, moved), rtkReceiverError::Ok);
    surveyor.Expect(kAntennaDialog, [&] { surveyor.Ok(); });
    surveyor.Click(kAntennaButton);
    EXPECT_EQ(ReceiverAntenna().m_notch, 3);

    surveyor.Expect(kAntennaDialog, [&] {
      surveyor.Type(kHeight, "1.75");
      surveyor.Ok();
    });
    surveyor.Click(kAntennaButton);
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_NEAR(ReceiverAntenna().m_measuredHeight, 1.75, kMillimetre);
  EXPECT_EQ(ReceiverAntenna().m_brand, rtkGetSerialNumber(receiver)) << "the antenna is this receiver's";
}

}  // namespace
}  // namespace corvane
