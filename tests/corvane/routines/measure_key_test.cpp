/*
 * Tests how the measure key handler turns presses of the function keys into a measuring command on
 * the screen registered last. MeasuringScreen stands in for a real routine: it notes each command
 * together with the state of the handler and the target at that moment. The tests run one or two
 * such screens, register them while they are open, press keys, and compare the notes once the
 * screens have closed. Each registration is taken back before its screen closes, because the
 * handler is reached through a global function and isn't owned by the fixture.
 */
#include <QTest>

#include "corvane/routines/ui/measure_key_handler.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target.h"
#include "platform/resources.h"
#include "platform/text/format.h"
#include "platform/ui/wait_cursor.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kMeasure{606};
constexpr ControlId kOtherMeasure{57311};

/// A screen that counts its measuring commands, and what the target was during each.
class MeasuringScreen : public CDialogCE {
 public:
  explicit MeasuringScreen(unsigned number) : CDialogCE(Define(number)) {
    for (const ControlId command : {kMeasure, kOtherMeasure}) {
      // The command is captured by value, since the loop variable is gone by the time a key is
      // pressed. The handler and target are read here, during the command, because both are back
      // to normal afterwards.
      OnClick(command, [this, command] {
        commands.push_back(command);
        firstKey.push_back(GetMeasureKeyHandler().IsMeasureKeyActive());
        const CSmartTarget* target = GetJobDocument()->GetCurrentSetup().GetCurrentTarget();
        onSecondTarget.push_back(target && target->IsSecondKeyTarget());
      });
    }
  }

  std::vector<ControlId> commands;
  std::vector<bool> firstKey;
  std::vector<bool> onSecondTarget;
  int targetChanges = 0;

 protected:
  bool OnInstrumentMessage(Param code, Param value) override {
    // Counts only messages with code 18 and value 1; the others are accepted without being
    // counted.
    if (code.As<int>() == 18 && value.As<int>() == 1) ++targetChanges;
    return true;
  }

 private:
  // Static because it supplies the base class's argument, before the screen itself exists. Each
  // test passes its own numbers, so no two screens share a definition.
  static DialogId Define(unsigned number) {
    const DialogId id{number};
    DefineResource(id, Format(R"(<dialog id="%1" title="Measure"><form><edit id="100"/></form></dialog>)", number));
    return id;
  }
};

class MeasureKeys : public testing::Test {
 protected:
  MeasureKeys() {
    job.AddPoint("1", {1000, 1000, 10});
    job.Occupy("1");
    // Gives the second key a target to switch to.
    job.GetCurrentSetup().GetTargetStore().AddTarget({CSmartTarget::kSecondKeyName, TargetTypes::Reflectorless});
  }

  test::ScriptedInstrument instrument;
  StationJob job;
  test::Surveyor surveyor;
  CMeasureKeyHandler& keys = GetMeasureKeyHandler();
};

TEST_F(MeasureKeys, OnlyTheLatestScreenMeasures) {
  MeasuringScreen routine(90200);
  MeasuringScreen simpleShot(90201);
  surveyor.Run(routine, [&] {
    keys.RegisterDialog(routine, kMeasure, MeasureKey::First);
    surveyor.Run(simpleShot, [&] {
      keys.RegisterDialog(simpleShot, kOtherMeasure, MeasureKey::First);
      surveyor.Press(Qt::Key_F3);
      keys.UnregisterDialog(simpleShot);
      surveyor.Cancel();
    });
    surveyor.Press(Qt::Key_F3);
    surveyor.Press(Qt::Key_F2);
    keys.UnregisterDialog(routine);
    surveyor.Press(Qt::Key_F3);
    surveyor.Cancel();
  });
  EXPECT_THAT(simpleShot.commands, testing::ElementsAre(kOtherMeasure));
  // Of the three presses after the inner screen closed, only the first counts: F2 triggers
  // nothing, and the last F3 comes after the screen was unregistered.
  EXPECT_THAT(routine.commands, testing::ElementsAre(kMeasure));
  EXPECT_THAT(routine.firstKey, testing::ElementsAre(true));
  EXPECT_FALSE(keys.IsMeasureKeyActive());
}

TEST_F(MeasureKeys, TheSecondKeyMeasuresToTheSecondTargetOnlyWhenAskedTo) {
  MeasuringScreen screen(90202);
  surveyor.Run(screen, [&] {
    // A screen registered twice goes one registration at a time, the earliest first.
    keys.RegisterDialog(screen, kMeasure, MeasureKey::First);
    keys.RegisterDialog(screen, kOtherMeasure, MeasureKey::First | MeasureKey::SecondTarget);
    surveyor.Press(Qt::Key_F4);
    keys.UnregisterDialog(screen);
    surveyor.Press(Qt::Key_F4);
    keys.UnregisterDialog(screen);

    keys.RegisterDialog(screen, kMeasure, MeasureKey::First);
    AdjustWaitCursor(+1);
    surveyor.Press(Qt::Key_F4);
    // This F4 finds a registration without SecondTarget and measures nothing, yet the wait cursor
    // raised just before is gone.
    EXPECT_EQ(GetWaitCursorCount(), 0);
    keys.UnregisterDialog(screen);
    surveyor.Cancel();
  });
  // The first press goes to the later of the two registrations. Unregistering then drops the
  // earlier one, so the second press still finds kOtherMeasure.
  EXPECT_THAT(screen.commands, testing::ElementsAre(kOtherMeasure, kOtherMeasure));
  EXPECT_THAT(screen.onSecondTarget, testing::ElementsAre(true, true));
  EXPECT_THAT(screen.firstKey, testing::ElementsAre(false, false));
  EXPECT_EQ(screen.targetChanges, 2);
  ASSERT_TRUE(job.GetCurrentSetup().GetCurrentTarget());
  // The second target was current only during the commands; afterwards the setup is on another
  // target again.
  EXPECT_FALSE(job.GetCurrentSetup().GetCurrentTarget()->IsSecondKeyTarget());
}

TEST_F(MeasureKeys, AKeyUnderAMessageIsIgnored) {
  MeasuringScreen screen(90203);
  surveyor.Run(screen, [&] {
    keys.RegisterDialog(screen, kMeasure, MeasureKey::First);
    surveyor.ExpectMessage("Stop", [&] {
      // Pressed while the message is open over a registered screen, and so dropped. The message
      // must then be answered, or MessageBoxText wouldn't return.
      surveyor.Press(Qt::Key_F3);
      surveyor.Answer(DialogResult::Ok);
    });
    MessageBoxText("Stop here.");
    keys.UnregisterDialog(screen);
    surveyor.Cancel();
  });
  EXPECT_TRUE(screen.commands.empty());
}

}  // namespace
}  // namespace corvane
