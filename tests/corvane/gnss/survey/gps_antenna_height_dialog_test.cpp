#include "corvane/gnss/ui/survey/gps_antenna_height_dialog.h"

#include "gnss_survey_fixture.h"

namespace corvane {
namespace {

constexpr ControlId kHeight{1450};
constexpr double kMillimetre = 0.001;

class AntennaHeight : public GnssSurvey {
 protected:
  [[nodiscard]] CAntenna ReceiverAntenna() const {
    CAntenna antenna;
    EXPECT_EQ(rtkGetReceiverAntenna(receiver, antenna), rtkReceiverError::Ok);
    return antenna;
  }
};

TEST_F(AntennaHeight, ThePlainModesTakeHeightsUpToTheirLimitsAndApplyNothing) {
  struct Case {
    AntennaHeightMode mode;
    const char* refused;
    const char* accepted;
  };
  for (const Case& test :
       {Case{AntennaHeightMode::Limited, "6.6", "6.4"}, Case{AntennaHeightMode::Plain, "99.5", "6.6"}}) {
    CGpsAntennaHtDlg dialog(test.mode);
    dialog.SetAntenna(ReceiverAntenna());
    const DialogResult result = surveyor.Run(dialog, [&] {
      surveyor.Type(kHeight, test.refused);
      surveyor.ExpectMessage("from 0");
      surveyor.Ok();
      surveyor.Type(kHeight, test.accepted);
      surveyor.Ok();
    });
    EXPECT_EQ(result, DialogResult::Ok);
    CAntenna chosen;
    dialog.GetAntenna(chosen);
    EXPECT_NEAR(chosen.m_measuredHeight, QString(test.accepted).toDouble(), kMillimetre);
    EXPECT_NEAR(ReceiverAntenna().m_measuredHeight, 2, kMillimetre) << "the receiver keeps its antenna";
  }
}

TEST_F(AntennaHeight, TheRoverModeTellsTheReceiverOnlyOfAChange) {
  CAntenna edited = ReceiverAntenna();
  edited.m_notch = 3;  // the notch alone is no change
  {
    CGpsAntennaHtDlg dialog(AntennaHeightMode::Rover);
    dialog.SetAntenna(edited);
    surveyor.Run(dialog, [&] { surveyor.Ok(); });
    EXPECT_EQ(ReceiverAntenna().m_notch, 1);
  }
  CGpsAntennaHtDlg dialog(AntennaHeightMode::Rover);
  dialog.SetAntenna(edited);
  surveyor.Run(dialog, [&] {
    surveyor.Type(kHeight, "1.75");
    surveyor.Ok();
  });
  EXPECT_NEAR(ReceiverAntenna().m_measuredHeight, 1.75, kMillimetre);
  EXPECT_EQ(ReceiverAntenna().m_brand, rtkGetSerialNumber(receiver)) << "the antenna is this receiver's";
}

}  // namespace
}  // namespace corvane
