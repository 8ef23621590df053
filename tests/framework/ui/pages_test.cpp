/*
 * Runs wizards and tabbed dialogs as a user would and checks which page is shown, which has the
 * focus and what the dialog returns. The pages share one form, whose name field refuses "bad", so
 * a test can make any page invalid by typing. The surveyor starts the modal dialog and runs the
 * given steps while it is open; the steps must end by closing it. Messages are announced before
 * the action that raises them.
 */
#include <QTabBar>
#include <QTest>

#include "framework/ui/easy_tab.h"
#include "framework/ui/sample_screens.h"
#include "framework/ui/wizard.h"
#include "platform/ui/controls.h"

namespace framework::sample {
namespace {

using testing::IsEmpty;

constexpr ControlId kTabs{200};
constexpr ControlId kOther{201};
// The first field has the id of kName and the second that of kOther, so each page using this form
// gets the name check of WithName.
const QString kFields = R"(<form><edit id="100" label="Name"/><edit id="201" label="Description"/></form>)";

// A wizard page whose availability and next destination the test can change while the wizard runs.
class Page : public WithName<CWizardCEPage> {
 public:
  Page(unsigned number, const QString& title, const QString& buttons)
      : WithName(Layout(number, title, kFields + "<buttons>" + buttons + "</buttons>")) {}

  bool IsPageAvailable(bool) override { return available; }
  // UpdateData runs the name check, and a refused name keeps the wizard on this page. Otherwise
  // the page goes where the test has pointed next.
  PageChoice OnWizardNext() override { return UpdateData() ? next : kStayOnPage; }

  bool available = true;
  PageChoice next = kAdjacentPage;
};

class Wizard : public CWizardCE {
 public:
  Wizard() {
    ShowCancelButton();
    SetTitle("New job");
    // The members below are already constructed when this body runs, so their addresses can be
    // handed over. The order here is the order of the pages.
    for (Page* page : {&first, &second, &third, &last}) AddPage(*page);
  }

  // Without a title of its own, the page is shown under the wizard's title, "New job".
  Page first{90011, "", "<next/>"};
  Page second{90012, "Units", "<back/><next/>"};
  Page third{90013, "Coordinate system", "<back/><next/>"};
  Page last{90014, "First point", "<back/><finish/>"};
  int finished = 0;

 protected:
  void OnFinish() override { ++finished; }
};

TEST_F(DialogTest, AWizardSkipsJumpsAndComesBackTheWayItWent) {
  Wizard wizard;
  // The first Next therefore has to lead from the first page to the third.
  wizard.second.available = false;
  const auto result = surveyor.Run(wizard, [&] {
    EXPECT_EQ(surveyor.Title(), "New job");
    surveyor.TypeText("bad");
    // Announced first, because the message comes up during Next.
    surveyor.ExpectMessage("will not do");
    surveyor.Next();
    EXPECT_FALSE(wizard.IsPastFirstPage());
    // The line break acts as Enter, which moves the wizard on without a call to Next.
    surveyor.Type(kName, "Quarry\n");
    EXPECT_EQ(surveyor.Title(), "Coordinate system");
    EXPECT_TRUE(wizard.third.Item(kName).HasFocus());
    surveyor.Picture("wizard");
    surveyor.Resize(kSmallestWindow);
    surveyor.Picture("wizard_small");
    EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    surveyor.Back();

    // The second page is still unavailable, so a direct jump to it is refused and the wizard stays
    // where it is.
    wizard.first.next = wizard.second.GetPageId();
    surveyor.Next();
    EXPECT_EQ(wizard.GetCurrentPage(), &wizard.first);
    wizard.first.next = wizard.last.GetPageId();
    surveyor.Next();
    // Back follows the path taken, not the page order: from the last page it returns to the first,
    // from which the jump was made.
    surveyor.Back();
    EXPECT_EQ(wizard.GetCurrentPage(), &wizard.first);
    surveyor.Next();
    surveyor.Finish();
  });
  EXPECT_EQ(result, DialogResult::Ok);
  EXPECT_EQ(wizard.finished, 1);
  EXPECT_EQ(wizard.first.name, "Quarry");
}

TEST_F(DialogTest, AWizardOpensAtItsStartPageAndEscapeCancelsIt) {
  Wizard wizard;
  wizard.SetStartPage(wizard.third);
  // The steps are registered beforehand, since DoModal does not return until the dialog is closed.
  surveyor.Expect(wizard.third.GetPageId(), [&] { surveyor.Press(Qt::Key_Escape); });
  EXPECT_EQ(wizard.DoModal(), DialogResult::Cancel);
  EXPECT_EQ(wizard.finished, 0);
  // A wizard with no pages has nothing to show and ends as cancelled.
  EXPECT_EQ(CWizardCE().DoModal(), DialogResult::Cancel);
}

/// A measuring page whose own buttons, two of them without an icon to fall back on, are too wide for one line beside
/// the frame's buttons in the smallest window.
class MeasuringWizard : public CWizardCE {
 public:
  MeasuringWizard() {
    ShowCancelButton();
    SetTitle("Stake points");
    AddPage(page);
  }

  Page page{90015, "Measure",
            R"(<back/><button id="202" text="Measure and store"/>)"
            R"(<button id="203" text="Offset point"/><next/>)"};
};

TEST_F(DialogTest, PageButtonsThatDoNotFitBesideTheToolBarsMoveToALineAboveItAndKeepTheirLabels) {
  MeasuringWizard wizard;
  surveyor.Run(wizard, [&] {
    // Page and frame buttons share this bar, so it is reached through the Cancel button's parent.
    const QWidget& bar = *wizard.GetToolBarButton(kIdCancel)->parentWidget();
    // Searches the bar by control id; a null result stops the test at the assertion below.
    const auto measure = [&] {
      for (const auto* button : bar.findChildren<PushButton*>()) {
        if (button->GetDlgCtrlID() == ControlId{202}) return button;
      }
      return static_cast<const PushButton*>(nullptr);
    }();
    ASSERT_NE(measure, nullptr);
    surveyor.Resize(kUsualWindow);
    // Height of the bar with one line, kept as the measure for both later sizes.
    const int oneLine = bar.height();
    EXPECT_EQ(surveyor.Text(kIdWizardNext), "Next") << "the usual window has room for every label";

    surveyor.Resize(kSmallestWindow);
    surveyor.Picture("wizard_two_lines");
    EXPECT_THAT(surveyor.CutTexts(), IsEmpty());
    EXPECT_GT(bar.height(), oneLine) << "a second line";
    // A smaller y means higher up: the page's button has moved above the line that holds Cancel.
    EXPECT_LT(measure->y(), wizard.GetToolBarButton(kIdCancel)->y());
    EXPECT_EQ(measure->GetWindowText(), "Measure and store");
    EXPECT_EQ(wizard.GetToolBarButton(kIdCancel)->GetWindowText(), "Cancel") << "the lower line has room again";

    surveyor.Resize(kUsualWindow);
    EXPECT_EQ(bar.height(), oneLine) << "back on one line where they fit";
    EXPECT_EQ(surveyor.Text(kIdWizardNext), "Next");
    EXPECT_THAT(surveyor.CutTexts(), IsEmpty());
    surveyor.Cancel();
  });
}

// A settings dialog with three pages of the same form, shown as tabs or as a page list according
// to the constructor's argument. The pages are members, so they live as long as the dialog and can
// be inspected after it closes.
class Tabbed : public CDialogCE {
 public:
  explicit Tabbed(TabPresentation presentation)
      : CDialogCE(Layout(90020, "Settings", "<tabs id='200'/>")), tabs(presentation) {
    ShowOkCancelButtons();
  }

  CEasyTab tabs;
  WithName<CEasyTabPage> general{Layout(90021, "", kFields)};
  WithName<CEasyTabPage> units{Layout(90022, "", kFields)};
  WithName<CEasyTabPage> format{Layout(90023, "", kFields)};

 protected:
  void DoDataExchange(CDataExchange& dx) override { DDX_EasyTab(dx, kTabs, tabs); }
  void OnInitDialog() override {
    // The base class sets up the dialog before any page is added.
    CDialogCE::OnInitDialog();
    tabs.AddPage("General", general);
    tabs.AddPage("Units", units);
    tabs.AddPage("Format", format);
  }
};

TEST_F(DialogTest, ABadPageCannotBeLeft) {
  Tabbed screen(TabPresentation::Tabs);
  const auto result = surveyor.Run(screen, [&] {
    surveyor.TypeText("bad");
    EXPECT_TRUE(screen.IsModified());
    auto* bar = screen.tabs.findChild<QTabBar*>();
    surveyor.ExpectMessage("will not do");
    // Clicks the second tab while the first page holds a refused name. The tab bar and the control
    // must both still be on the first page.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(bar->currentIndex(), 0);
    EXPECT_EQ(screen.tabs.GetActivePage(), &screen.general);

    surveyor.Type(kName, "fine");
    // Moves the focus to the second field, which is what the return to this page is checked
    // against.
    surveyor.Press(Qt::Key_Tab);
    // From the first page, Page Up goes round to the last.
    surveyor.Press(Qt::Key_PageUp);
    EXPECT_EQ(screen.tabs.GetActivePage(), &screen.format);
    surveyor.Picture("tabs");
    // Page Down goes round from the last page to the first, where the focus is back on the field
    // it was left in.
    surveyor.Press(Qt::Key_PageDown);
    EXPECT_TRUE(screen.general.Item(kOther).HasFocus());
    surveyor.Press(Qt::Key_Return);
  });
  EXPECT_EQ(result, DialogResult::Ok);
  EXPECT_EQ(screen.general.name, "fine");
}

TEST_F(DialogTest, OkShowsTheFirstBadPageWhenAllAreChecked) {
  constexpr ControlId kNextPage{13};
  Tabbed screen(TabPresentation::PageList);
  // With this setting a page change checks nothing; the refused name is found when OK is pressed.
  screen.tabs.SetValidateOnPageChange(TabValidation::AllPages);
  const auto result = surveyor.Run(screen, [&] {
    surveyor.Click(kNextPage);
    surveyor.Type(kName, "bad");
    // Leaves the page with the bad name, and no message is expected yet.
    surveyor.Choose(kTabs, "Format");
    surveyor.Picture("page_list");
    surveyor.ExpectMessage("will not do");
    // OK checks the pages, brings back the one that fails and puts the focus on its name field.
    surveyor.Ok();
    EXPECT_EQ(screen.tabs.GetActivePage(), &screen.units);
    EXPECT_TRUE(screen.units.Item(kName).HasFocus());

    // Removing the first page moves the current one, units, from index 1 to 0.
    EXPECT_EQ(screen.tabs.RemovePage(0), &screen.general);
    EXPECT_EQ(screen.tabs.GetCurSel(), 0);
    EXPECT_FALSE(screen.tabs.SelectPage(screen.units));
    // Cancelling works although the bad name is still in its field.
    surveyor.Press(Qt::Key_Escape);
  });
  EXPECT_EQ(result, DialogResult::Cancel);
}

}  // namespace
}  // namespace framework::sample
