#include "../survey/criteria_job.h"
#include "corvane/frame/command_table.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/ui/gnss_commands.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kCriteriaPrompt{21318};
constexpr ControlId kLines{1187};
constexpr ControlId kDecline{3849};
constexpr ControlId kAccept{3850};
constexpr ControlId kCancelMeasuring{3851};
constexpr TextId kHrmsLabel{1798};
constexpr TextId kPdopLabel{7042};

/// A fixed solution against a base whose precision and PDOP both fail the default criteria.
CRtkPositionOutputData FailingPosition() {
  CRtkPositionOutputData position = FixedPositionAgainstBase();
  position.m_horizontalPrecision = 3;
  position.m_pdop = 7.5;
  return position;
}

/// The criteria prompt as the monitor's check opens it, once the GNSS commands have put it in place, over a job with a
/// GNSS base so that the criteria judge the position.
class GnssCriteriaPrompt : public testing::Test {
 protected:
  GnssCriteriaPrompt() {
    GetSettings().m_gnssCriteria = {};
    GiveJobAGnssBase(job);
    RegisterGnssCommands(commands);
  }

  /// Checks the failing position in the criteria mode whose number is the prompt's kind, answering with the script.
  GnssStoreAnswer Check(int kind, const ::test::Surveyor::Script& script) {
    CGpsCriteriaMonitor monitor(position, measurementKind);
    monitor.SetCriteriaMode(static_cast<GnssCriteriaMode>(kind));
    surveyor.Expect(kCriteriaPrompt, script);
    return monitor.ConfirmStore(false);
  }

  JobBuilder job;
  CommandTable commands;
  ::test::Surveyor surveyor;
  CRtkPositionOutputData position = FailingPosition();
  int measurementKind = 0;
};

TEST_F(GnssCriteriaPrompt, AnswersAcceptDeclineOrCancelByKind) {
  struct Case {
    int kind;
    ControlId button;
    GnssStoreAnswer answer;
  };
  for (const Case& item : {Case{0, kCancelMeasuring, GnssStoreAnswer::End}, Case{0, kAccept, GnssStoreAnswer::Store},
                           Case{2, kDecline, GnssStoreAnswer::GoOn}}) {
    const GnssStoreAnswer answer = Check(item.kind, [&] {
      EXPECT_EQ(surveyor.Entries(kLines),
                QStringList({LoadResourceString(kHrmsLabel), LoadResourceString(kPdopLabel) + u':'}))
          << "in the order of the criteria";
      if (item.kind == 0) {
        surveyor.Picture("gnss-criteria-prompt");
        // Its three answers read whole, also on the smallest screen.
        surveyor.Resize({480, 560});
        surveyor.Picture("gnss-criteria-prompt-480");
        EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
      }
      surveyor.Click(item.button);
    });
    EXPECT_EQ(answer, item.answer) << item.kind;
  }
  const GnssStoreAnswer escaped = Check(1, [&] {
    EXPECT_FALSE(surveyor.IsVisible(kDecline));
    EXPECT_FALSE(surveyor.IsVisible(kCancelMeasuring));
    surveyor.Press(Qt::Key_Escape);
  });
  EXPECT_EQ(escaped, GnssStoreAnswer::GoOn) << "Escape declines";
}

}  // namespace
}  // namespace corvane
