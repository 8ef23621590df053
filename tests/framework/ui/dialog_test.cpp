/*
 * Runs sample screens through a scripted surveyor to pin down how dialogs exchange data, move the
 * focus, ask before closing, stack on each other and remember values. Screen is the full sample
 * and holds a Row as one of its fields, so most tests also show that an embedded dialog behaves
 * like a plain field. surveyor.Run opens a screen, plays the script and returns the result, and a
 * script that does not end its screen is a failure. Messages and nested screens are announced with
 * ExpectMessage or Expect before the step that opens them.
 */
#include <gtest/gtest-spi.h>

#include <QPointer>

#include "framework/ui/controls/combo_box.h"
#include "framework/ui/dialog_hooks.h"
#include "framework/ui/sample_screens.h"

namespace framework::sample {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr ControlId kUnit{101};
constexpr ControlId kInches{102};
constexpr ControlId kFaceOne{103};
constexpr ControlId kFaceTwo{104};
constexpr ControlId kRow{105};
constexpr ControlId kSolve{106};
constexpr ControlId kInchesCaption{107};
constexpr ControlId kPick{110};

// These are the values of the combo's items, not their rows. The first two items give no value and
// go by row, 0 and 1; the third says value="7" though it is in row 2.
enum class Unit { Metres = 0, Feet = 1, SurveyFeet = 7 };

/// A compound row that remembers its text between runs.
class Row : public WithName<CDialogCE> {
 public:
  Row() : WithName(Layout(90002, "", R"(<row label-id="367"><edit id="100"/><button id="110" icon="map"/></row>)")) {}

 protected:
  void OnInitDialog() override {
    // The base call comes first, so that the label is there to take the row's text.
    CDialogCE::OnInitDialog();
    SetDlgItemText(ControlId{367}, GetWindowText());
  }
  bool SavePersistentValue(PersistentValueList& list) override {
    list.emplace_back(name);
    return true;
  }
  // Reads back just what SavePersistentValue wrote, one value, and moves the position past it so
  // that the next reader finds its own. The two must change together. If the read fails, the
  // control is not refreshed.
  bool RestorePersistentValue(const PersistentValueList& list, std::size_t& position) override {
    return list[position++].Read(name) && UpdateData(false);
  }
};

class Screen : public WithName<CDialogCE> {
 public:
  Screen()
      : WithName(Layout(90001, "Job settings", R"(
      <form>
        <edit id="100" label="Job name" limit="8"/>
        <combo id="101" label="Distances">
          <item text="Metres"/><item text="International feet"/><item text="US survey feet" value="7"/>
        </combo>
        <check id="102" label="Fractions" label-id="107" text="Show feet and inches, with fractions down to a sixteenth"/>
      </form>
      <group title="Backsight">
        <radios horizontal="true" label="Face"><radio id="103" text="Direct"/><radio id="104" text="Reverse"/></radios>
        <field id="105" label="Backsight point"/>
        <value label="Computed azimuth" text="123°45'56&quot;"/>
      </group>
      <divider text="Check"/>
      <label style="note" text="Sight the backsight before you solve."/>
      <buttons><button id="106" text="Solve" icon="calculate"/><button text="Store" disabled="true"/></buttons>)")) {
    ShowOkCancelButtons();
    ShowSettingsButton();
    // Tests the row, where Metres is 0, so both kinds of feet show the fractions box and metres
    // hide it.
    OnSelect(kUnit, [this](const Command& choice) { ShowDlgItem(kInches, choice.row != 0); });
    OnClick(kSolve, &Screen::Solve);
  }

  // An unchanged screen closes without a question; a changed one stays open unless the answer is
  // Yes.
  bool QueryCancel() override { return !IsModified() || AskYesNo("Discard the changes?"); }
  bool CanCloseAll(bool opening) override {
    // Notes each question the screen is asked, true when another opens over it and false when that
    // one has closed, and leaves the answer to the base class.
    covered.push_back(opening);
    return CDialogCE::CanCloseAll(opening);
  }

  Unit unit = Unit::Feet;
  bool inches = false;
  int face = 0;
  Row row;
  int solved = 0;
  std::vector<bool> covered;

 protected:
  void DoDataExchange(CDataExchange& dx) override {
    WithName::DoDataExchange(dx);
    DDX_Choice(dx, kUnit, unit);
    DDX_Check(dx, kInches, inches);
    // Takes the first button of the group and a position from 0, so "Reverse" is 1.
    DDX_Radio(dx, kFaceOne, face);
    // Runs the row's own exchange as part of this one, so a bad value in the row fails the whole
    // screen.
    DDX_Dialog(dx, kRow, row);
  }

 private:
  void Solve() { ++solved; }
};

TEST_F(DialogTest, OkSavesEveryKindOfField) {
  Screen screen;
  const auto result = surveyor.Run(screen, [&] {
    EXPECT_EQ(surveyor.Text(kUnit), "International feet");
    surveyor.Type(kName, "Mill Lane East");
    surveyor.Choose(kUnit, "US survey feet");
    surveyor.Check(kInches);
    surveyor.Click(kFaceTwo);
    surveyor.Type(kRow, "CP1");
    surveyor.Picture("screen");
    surveyor.Resize(kSmallestWindow);
    surveyor.Picture("screen_small");
    EXPECT_THAT(surveyor.CutTexts(), IsEmpty());
    surveyor.Ok();
  });
  EXPECT_EQ(result, DialogResult::Ok);
  // The layout limits the field to 8 characters, which cuts "Mill Lane East" after "Mill Lan".
  EXPECT_EQ(screen.name, "Mill Lan");
  // The third row is saved as its value 7, not as 2.
  EXPECT_EQ(screen.unit, Unit::SurveyFeet);
  EXPECT_TRUE(screen.inches);
  EXPECT_EQ(screen.face, 1);
  EXPECT_EQ(screen.row.name, "CP1");
}

// A drop-down list too narrow for the item that it shows cuts it, whether chosen from the list or typed; a box wide
// enough does not.
TEST_F(DialogTest, AChoiceTooWideForItsBoxIsFoundCut) {
  constexpr ControlId kMethod{300};
  const QString method = "Deflection and chord from the PC";
  const struct {
    const char* attributes;
    bool cut;
  } cases[] = {
      {R"(width="160")", true},
      {R"(width="400")", false},
      {R"(width="160" editable="true")", true},
      {R"(width="400" editable="true")", false},
  };
  // Raised before each use, so the four cases get layouts 90201 to 90204 and no two share a
  // number.
  unsigned layout = 90200;
  for (const auto& [attributes, cut] : cases) {
    CDialogCE screen(
        Layout(++layout, "Curve Layout",
               QString(R"(<form><combo id="300" %1><item text="%2"/></combo></form>)").arg(attributes, method)));
    surveyor.Run(screen, [&] {
      surveyor.Choose(kMethod, method);
      // The report gives the item's whole text, not the part that can be seen.
      EXPECT_EQ(surveyor.CutTexts(), cut ? QStringList{method} : QStringList()) << attributes;
      surveyor.CloseWindow();
    });
  }
}

TEST_F(DialogTest, ControlsThatShowNothingToSayWhatTheyAreAreFound) {
  // The first case must report nothing: "100% sure" has a percent sign but no placeholder, and an
  // icon alone is enough for a button. In the third, the button is reported and the check box
  // without text is not.
  const struct {
    const char* title;
    const char* elements;
    QStringList missing;
  } cases[] = {
      {"Store", R"(<label text="Point 7 stored, 100% sure"/><button text="Store"/><button icon="check"/>)", {}},
      {"", R"(<label text="Point 7 stored"/>)", {"the screen's title"}},
      {"Store", R"(<button id="200"/><check id="201"/>)", {"a button (200) with neither text nor icon"}},
      {"Store",
       R"(<label text="Point %1 stored"/><label text="Height %.3f m"/>)",
       {R"("Point %1 stored" with a placeholder left)", R"("Height %.3f m" with a placeholder left)"}},
  };
  unsigned layout = 90100;
  for (const auto& [title, elements, missing] : cases) {
    CDialogCE screen(Layout(++layout, title, elements));
    surveyor.Run(screen, [&] {
      EXPECT_EQ(surveyor.MissingTexts(), missing) << elements;
      surveyor.CloseWindow();
    });
  }
}

TEST_F(DialogTest, ABadFieldInARowKeepsTheScreenAndTakesTheFocus) {
  Screen screen;
  surveyor.Run(screen, [&] {
    surveyor.Type(kRow, "bad");
    // Takes the focus out of the row, so the checks below can tell whether saving moves it back.
    surveyor.Click(kSolve);
    // This save fails without a message and leaves the focus alone. OK, below, tells the surveyor
    // and goes to the bad field.
    EXPECT_FALSE(screen.UpdateDataWithMode(true));
    EXPECT_TRUE(surveyor.HasFocus(kSolve));

    surveyor.ExpectMessage("will not do");
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kRow));
    // The field's text is selected when it gets the focus, so "good" replaces "bad" and is not
    // added to it.
    surveyor.TypeText("good");
    surveyor.Press(Qt::Key_Return);
  });
  EXPECT_EQ(screen.row.name, "good");
}

TEST_F(DialogTest, TabWalksThroughRowsSkipsWhatIsHiddenAndWraps) {
  Screen screen;
  surveyor.Run(screen, [&] {
    // Choosing here also puts the focus on the combo, where the walk starts. Metres hides the
    // fractions box, so the first Tab goes on to the radios.
    surveyor.Choose(kUnit, "Metres");
    EXPECT_FALSE(surveyor.IsVisible(kInchesCaption));
    std::vector<ControlId> order;
    for (int step = 0; step < 6; ++step) {
      surveyor.Press(Qt::Key_Tab);
      order.push_back(Window::GetFocus()->GetDlgCtrlID());
    }
    // The two kName entries are different fields: the row's edit has the same id as the screen's
    // own. After Solve the disabled Store button is skipped and the walk wraps to the job name.
    EXPECT_THAT(order, ElementsAre(kFaceOne, kFaceTwo, kName, kPick, kSolve, kName));
    // From the job name, one step back wraps to Solve, and Space presses it.
    surveyor.Press(Qt::Key_Backtab, Qt::ShiftModifier);
    surveyor.Press(Qt::Key_Space);
    EXPECT_EQ(screen.solved, 1);
    surveyor.Ok();
  });
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonOrMovesOn) {
  Screen screen;
  surveyor.Run(screen, [&] {
    screen.SetDefaultButton(kSolve);
    surveyor.Type(kRow, "7\n");
    EXPECT_EQ(screen.solved, 1);
    screen.SetDefaultButton(kIdOk);

    mainWindow.settings[MainWindowQuestion::EnterMoves] = true;
    // Return now moves on from the row's edit to its pick button and then to Solve. The third
    // Return, with nowhere further to go, ends the screen.
    surveyor.Press(Qt::Key_Return);
    surveyor.Press(Qt::Key_Return);
    EXPECT_TRUE(surveyor.HasFocus(kSolve));
    EXPECT_FALSE(screen.HasEnded());
    surveyor.Press(Qt::Key_Return);
  });
  EXPECT_EQ(screen.row.name, "7");
}

TEST_F(DialogTest, OnlyTheSurveyorsChangesCountAsModified) {
  Screen screen;
  screen.name = "loaded";
  const auto result = surveyor.Run(screen, [&] {
    // Filling the controls again and pressing a button are not changes; only the typing below is.
    screen.LoadControls();
    surveyor.Click(kSolve);
    EXPECT_FALSE(screen.IsModified());
    surveyor.Type(kRow, "1");
    // No keeps the screen open, so the same question comes again for the close button, and Yes
    // lets it go.
    surveyor.ExpectMessage("Discard", DialogResult::No);
    surveyor.Press(Qt::Key_Escape);
    surveyor.ExpectMessage("Discard", DialogResult::Yes);
    surveyor.CloseWindow();
  });
  EXPECT_EQ(result, DialogResult::Cancel);
  // The close request ends the screen and must not reach the main window.
  EXPECT_TRUE(mainWindow.isVisible());
}

TEST_F(DialogTest, ClosingTheWindowConfirmsOnlyWhatCannotBeCancelled) {
  for (const bool cancellable : {true, false}) {
    CDialogCEShared dialog(Layout(90003, "Question", "<label text='Go on?'/>"));
    dialog.ShowOkCancelButtons();
    if (!cancellable) dialog.DisableEscape();
    const auto result = surveyor.Run(dialog, [&] {
      // With Escape disabled this press must do nothing. Were it to cancel, the result would not
      // be Ok.
      if (!cancellable) surveyor.Press(Qt::Key_Escape);
      surveyor.CloseWindow();
    });
    EXPECT_EQ(result, cancellable ? DialogResult::Cancel : DialogResult::Ok);
  }
}

TEST_F(DialogTest, RowsRememberTheirValuesAndAScreenCanRunAgain) {
  Screen screen;
  surveyor.Run(screen, [&] {
    surveyor.Type(kRow, "BM4");
    surveyor.Ok();
    screen.SaveControlStates();
  });
  // Cleared, so the "BM4" read below can come only from the saved state.
  screen.row.name.clear();
  surveyor.Run(screen, [&] {
    EXPECT_EQ(surveyor.Text(kRow), "BM4");
    surveyor.Cancel();
  });

  // Has the same layout and number as Screen, so only its type sets it apart. Its row must keep
  // "CP1" and not take the "BM4" saved for a Screen.
  struct OtherScreen final : Screen {};
  OtherScreen other;
  other.row.name = "CP1";
  surveyor.Run(other, [&] {
    EXPECT_EQ(surveyor.Text(kRow), "CP1") << "Only a screen of the same kind remembers";
    surveyor.Cancel();
  });
}

TEST_F(DialogTest, ToolBarCommandsReachTheMainWindow) {
  unsigned help = 0;
  auto module = ResourceModule::Converter;
  int settings = 0;
  mainWindow.OnMessage(kMsgHelp, [&](Param id, Param from) {
    help = id.As<unsigned>();
    module = from.As<ResourceModule>();
  });
  mainWindow.OnClick(kIdSettings, [&] { ++settings; });
  mainWindow.OnClick(kPick, [] { ADD_FAILURE() << "a control's click is not a command of the program"; });
  Screen screen;
  surveyor.Run(screen, [&] {
    surveyor.Click(kIdHelp);
    surveyor.Click(kIdSettings);
    // The path names the button inside the row. Its click stays with the screen, and the handler
    // above fails the test if the main window gets it.
    surveyor.Click({kRow, kPick});
    surveyor.Cancel();
  });
  EXPECT_EQ(help, 90001U);
  EXPECT_EQ(module, ResourceModule::Program);
  EXPECT_EQ(settings, 1);

  // A library numbers its layouts apart from the program's, so its screen says whose layout it is.
  const DialogId libraryLayout{90001, ResourceModule::Instruments};
  DefineResource(libraryLayout, R"(<dialog id="90001" title="Level"><label text="Bubble"/></dialog>)");
  CDialogCE library(libraryLayout);
  surveyor.Run(library, [&] {
    surveyor.Click(kIdHelp);
    surveyor.Cancel();
  });
  EXPECT_EQ(help, 90001U);
  // Both screens have the number 90001, so only the module shows that the second help request
  // arrived.
  EXPECT_EQ(module, ResourceModule::Instruments);
}

TEST_F(DialogTest, ACheckedRunNeedsTheConsentOfTheScreenBelow) {
  Screen below;
  surveyor.Run(below, [&] {
    Screen above;
    // Set up first, because DoModalChecked does not return until the screen above has closed.
    surveyor.Expect(above.GetLayoutId(), [&] {
      EXPECT_TRUE(CDialogCE::IsAnyDialogModal());
      surveyor.Ok();
    });
    EXPECT_EQ(above.DoModalChecked(), DialogResult::Ok);
    EXPECT_THAT(below.covered, ElementsAre(true, false));

    below.SetCloseWithOthers(false);
    // The screen below refuses, so this one never opens: the call returns Cancel at once with an
    // error sound, and no Expect is needed.
    EXPECT_EQ(Screen().DoModalChecked(), DialogResult::Cancel);
    EXPECT_EQ(mainWindow.errorSounds, 1);
    Screen plain;
    // An unchecked run does not ask, and opens over the same screen that has just refused.
    surveyor.Run(plain, [&] {
      EXPECT_FALSE(surveyor.IsVisible(kIdInstrumentMenu));
      surveyor.Cancel();
    });
    surveyor.Cancel();
  });
}

TEST_F(DialogTest, AHardwareKeysScreenReplacesTheLastOneAndDeletesItself) {
  constexpr ControlId kOpen{0x8001};
  // A QPointer turns null when its object is deleted, so the test can watch screens that delete
  // themselves without touching freed memory.
  std::vector<QPointer<Screen>> opened;
  mainWindow.OnClick(kOpen, [&] {
    auto* screen = new Screen;
    opened.emplace_back(screen);
    screen->SetAutoDelete();
    EXPECT_EQ(screen->DoModal(), DialogResult::Ok);
  });
  Screen below;
  surveyor.Run(below, [&] {
    mainWindow.SendCommand({kOpen, Notification::HardwareKey});
    mainWindow.SendCommand({kOpen, Notification::HardwareKey});
    // The second key press closed the first screen, with Ok as the handler checks, instead of
    // stacking on it.
    EXPECT_THAT(CDialogCE::GetDialogStack(), ElementsAre(&below, opened[1].data()));
    surveyor.Ok();
    EXPECT_EQ(&surveyor.Front(), &below);
    surveyor.Cancel();
  });
  // Deletion may come after the screen has closed, so it is waited for.
  EXPECT_TRUE(surveyor.WaitUntil([&] { return !opened[0] && !opened[1]; }));
  // Each key press covers the screen below and uncovers it again. The first pair is complete
  // before the second starts.
  EXPECT_THAT(below.covered, ElementsAre(true, false, true, false));
}

TEST_F(DialogTest, TheLaserButtonAndKeyReleasesGoThroughTheHooks) {
  struct Hooks : DialogHooks {
    bool HasLaserPointer() override { return true; }
    bool IsLaserPointerOn() override { return on; }
    void SetLaserPointer(bool wanted) override { on = wanted; }
    void OnKeyUp(VirtualKey key) override { released = key; }
    bool on = false;
    VirtualKey released{};
  } hooks;
  SetDialogHooks(&hooks);
  Screen screen;
  surveyor.Run(screen, [&] {
    EXPECT_THAT(CDialogCE::GetAppWindows(), ElementsAre(screen.GetHandle()));
    surveyor.Click(kIdLaserPointer);
    surveyor.Press(Qt::Key_F1);
    surveyor.Cancel();
  });
  // The hooks are a local object held by pointer, so they are taken out before the test ends.
  SetDialogHooks(nullptr);
  EXPECT_TRUE(hooks.on);
  EXPECT_EQ(hooks.released, VirtualKey::F1);
  EXPECT_THAT(CDialogCE::GetAppWindows(), IsEmpty());
}

TEST_F(DialogTest, APromptOpenedDuringInitialisationKeepsTheKeys) {
  // Opens its prompt while it is still being set up itself, when it could take the focus from the
  // prompt as it finishes.
  struct Asking : Screen {
    void OnInitDialog() override {
      Screen::OnInitDialog();
      prompt.DoModal();
    }
    Screen prompt;
  } screen;
  // Both screens have layout 90001. The prompt opens first and takes this script, and its final
  // Return closes it before the outer script starts.
  surveyor.Expect(screen.GetLayoutId(), [&] { surveyor.TypeText("inner\n"); });
  surveyor.Run(screen, [&] { surveyor.TypeText("outer\n"); });
  EXPECT_EQ(screen.prompt.name, "inner");
  EXPECT_EQ(screen.name, "outer");
}

TEST(ModelessDialog, OutlivesTheMainWindow) {
  // Declared outside the block, so the main window is destroyed first. Close then has to work
  // without it and still take the screen off the stack.
  Screen screen;
  {
    const MainWindow mainWindow;
    ASSERT_TRUE(screen.CreateModeless(screen.GetLayoutId()));
  }
  screen.Close();
  EXPECT_THAT(CDialogCE::GetDialogStack(), IsEmpty());
}

TEST(SurveyorKit, FailsInsteadOfHanging) {
  // The macro passes only if the statement reports exactly one non-fatal failure containing this
  // text, so here a failure is the right outcome.
  EXPECT_NONFATAL_FAILURE(MessageBoxText("Surprise"), "Nothing expected the message \"Surprise\"");
  test::Surveyor surveyor;
  Screen screen;
  // The empty script leaves the screen open. Run has to report that and return, since waiting for
  // someone to close it would never end.
  EXPECT_NONFATAL_FAILURE(surveyor.Run(screen, [] {}), "left open dialog 90001");
}

}  // namespace
}  // namespace framework::sample
