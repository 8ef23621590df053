#include <QTest>

#include "corvane/controls/rows/compound_control.h"
#include "framework/angles.h"
#include "framework/system/device_messages.h"
#include "platform/resources.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"
#include "survey_ids.h"

namespace corvane {
namespace {

using namespace survey_ids;

constexpr ControlId kPointInDirection{32790};
constexpr ControlId kDistanceRow{401};

/// A screen that is open beside the routine and takes every notice of the instrument that reaches it.
class Listener : public CDialogCE {
 public:
  Listener() : CDialogCE(kLayout) {
    DefineResource(kLayout, R"(<dialog id="60011" title="Listener"><form/></dialog>)");
  }

  int shots = 0;

 protected:
  void OnInitDialog() override {
    SetAppWindow();
    CDialogCE::OnInitDialog();
  }
  bool OnInstrumentMessage(Param code, Param) override {
    if (code == Param(InstrumentEvent::ShotDelivered)) ++shots;
    return true;
  }

 private:
  static constexpr DialogId kLayout{60011};
};

/// A live distance row on the page that computes a point in a direction, with the program's own instrument commands.
class LiveRow : public testing::Test {
 protected:
  void SetUp() override {
    program.StartWithNewJob("Live");
    instrument = std::make_unique<test::ScriptedInstrument>();
    instrument->SetCaps(InstCaps::LiveReadings);
    SetUpOnAzimuth(program, "1", "1.500", "0");
  }

  /// A reading of the continuous measuring, which the instrument library announces to the program's window.
  void Deliver(double distance) {
    CShotData shot;
    shot.m_horizontalAngle = 0;
    shot.m_zenithAngle = kHalfPi;
    shot.m_slopeDistance = distance;
    iDemoShotMsgData(*instrument, shot);
  }

  [[nodiscard]] bool Shows(const QString& distance) const {
    return test::Surveyor::WaitUntil([&] { return program.Text(kDistanceRow).startsWith(distance); });
  }

  test::RunningProgram program;
  std::unique_ptr<test::ScriptedInstrument> instrument;
};

TEST_F(LiveRow, TakesTheShotsMeasuredForItAndTheMeasureKeyTakesAFullShotAndGoesOn) {
  Listener listener;
  ASSERT_TRUE(listener.CreateModeless(listener.GetLayoutId()));
  program.Expect(kRoutineScreen, [&] {
    program.Click({kDistanceRow, kRowLiveButton});
    Deliver(25);
    EXPECT_TRUE(Shows("25.000")) << "the row is measured for, ahead of the screen beside it";
    EXPECT_EQ(listener.shots, 0);

    // The shot goes through the program's shared shot command, which asks a keyed-in instrument's values.
    instrument->SetCaps(InstCaps::KeyedIn);
    bool keyedIn = false;
    program.Expect(kManualShot, [&] {
      keyedIn = true;
      program.Cancel();
    });
    program.Press(Qt::Key_F3);  // the field computer's measure key
    EXPECT_TRUE(keyedIn);
    instrument->SetCaps(InstCaps::KeyedIn, 0);
    Deliver(30);
    EXPECT_TRUE(Shows("30.000")) << "measuring again after the shot";
    auto* row = dynamic_cast<CCompoundControl*>(program.Find(kDistanceRow));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->IsLive());
    program.Click({kDistanceRow, kRowLiveButton});
    EXPECT_FALSE(row->IsLive());
    program.Cancel();
  });
  program.RunCommand(kPointInDirection);
  listener.Close();
}

}  // namespace
}  // namespace corvane
