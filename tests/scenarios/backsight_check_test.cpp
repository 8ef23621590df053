#include <functional>

#include <QStringList>

#include "corvane/document/job_document.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/job_records.h"
#include "platform/ui/theme.h"
#include "point_list_ids.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"
#include "survey_ids.h"

namespace corvane {
namespace {

using namespace survey_ids;

constexpr ControlId kCheckSetup{33240};
constexpr ControlId kChooseBacksightPoint{57328};
constexpr DialogId kCheckPage{21030};
constexpr DialogId kCheckOrStartPage{21105};
constexpr ControlId kCheckMode{3664};
constexpr ControlId kCheckAngle{57330};
constexpr ControlId kMeasure{458};
constexpr ControlId kResults{1187};

QStringList Notes() {
  QStringList texts;
  for (const auto* note : GetJobDocument()->GetRecordIndex().FindAll<CSurveyFileRecordNote>()) texts << note->m_text;
  return texts;
}

/// With the manual instrument on point 1 (5000, 5000) and A 200 m due north: the backsight is keyed in, as the
/// instrument cannot measure it.
class BacksightCheck : public testing::Test {
 protected:
  void SetUp() override {
    program.StartWithNewJob("Backsight check");
    point_list::KeyInPoints(program, {{"A", "5200", "5000"}});
  }

  /// Keys in a reading of A: the circle turned by `angle` from the backsight and, unless only the angle is asked for,
  /// level at `distance`.
  void KeyInReadingOfA(const char* angle, const char* distance) {
    program.Expect(kManualShot, [&, angle, distance] {
      program.Type(kHorizontal, angle);
      if (distance) {
        program.Type(kVertical, "90");
        program.Type(kDistance, distance);
      }
      program.Ok();
    });
  }

  /// The result list's labels once Measure has been pressed with the reading keyed in.
  QStringList Measure(const char* angle, const char* distance = nullptr) {
    KeyInReadingOfA(angle, distance);
    const qsizetype told = program.Messages().size();
    program.Click(kMeasure);
    EXPECT_EQ(program.Messages().size(), told) << program.Messages().join('\n').toStdString();
    return program.Entries(kResults);
  }

  void SetUpOnPoint1(const std::function<void()>& onCheckPage) {
    program.Expect(kSetupTypePage, [&] {
      program.Type(kStation, "1");
      program.Type(kInstrumentHeight, "1.5");
      program.Next();
      program.ExpectMenu(kChooseBacksightPoint);
      program.Click({kBacksight, kRowOptionButton});
      program.Type(kBacksight, "A");
      program.Next();
      ASSERT_TRUE(program.IsOpen(kCheckPage));
      onCheckPage();
      program.Finish();
    });
    program.RunCommand(kStationSetup);
  }

  test::RunningProgram program;
};

TEST_F(BacksightCheck, TheSetupWizardsCheckPageMeasuresTheBacksightKeyedIn) {
  SetUpOnPoint1([&] {
    const QStringList before = program.Entries(kResults);
    EXPECT_THAT(before, testing::Not(testing::Contains("Angle error")));
    // 10" off the backsight and 5 mm long.
    const QStringList full = Measure("0.0010", "200.005");
    EXPECT_THAT(full, testing::IsSupersetOf({"Angle error", "Distance error"}));
    program.Picture("backsight-check-full");

    program.ExpectMenu(kCheckAngle);
    program.Click(kCheckMode);
    // 20" short of it.
    EXPECT_THAT(Measure("359.5940"), testing::Contains("Angle error"));
  });
  const std::string notes = Notes().join('\n').toStdString();
  EXPECT_THAT(notes, testing::HasSubstr("Backsight angle error: 0°00'10\""));
  EXPECT_THAT(notes, testing::HasSubstr("Backsight angle error: 0°00'20\""));
  EXPECT_THAT(notes, testing::HasSubstr("0.005"));
  // The raw reading, each value behind its own label.
  EXPECT_THAT(notes, testing::HasSubstr("Backsight check: HA:0°00'10\" Zenith:90°00'00\" SD:200.005"));
}

TEST_F(BacksightCheck, CheckSetupMeasuresTheBacksightInFull) {
  SetUpOnPoint1([] {});
  program.Expect(kCheckOrStartPage, [&] {
    // The setup has a backsight point, so the check is the full one.
    EXPECT_THAT(program.Text(kCheckMode).toStdString(), testing::HasSubstr("Distance"));
    EXPECT_THAT(Measure("0.0000", "200.000"), testing::IsSupersetOf({"Angle error", "Distance error"}));
    program.Picture("check-setup-full");
    program.Resize(kSmallestWindow);
    program.Picture("check-setup-full-small");
    program.Cancel();
  });
  program.RunCommand(kCheckSetup);
  EXPECT_THAT(Notes().join('\n').toStdString(), testing::HasSubstr("Backsight angle error: 0°00'00\""));
}

}  // namespace
}  // namespace corvane
