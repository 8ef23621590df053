/*
 * Drives the solution dialog as a surveyor would and checks its tabs, its cancel and OK handling,
 * its map requests and who owns its pages. A test registers a script under the dialog's id and
 * then calls a function that runs the pages; the script acts while the dialog is open and has to
 * close it, after which the result and the page are examined. The pages belong to the test, so a
 * script can change their flags between two attempts to close and watch the answer change.
 */
#include "corvane/routines/ui/solution_dialog.h"

#include "corvane/map/ui/map_ctrl.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/message_box.h"
#include "platform/resources.h"
#include "platform/text/format.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kTabs{597};
constexpr ControlId kName{100};

DialogId DefinePage(unsigned number) {
  const DialogId id{number};
  // The edit's id 100 is the one kName refers to, so the two must change together.
  DefineResource(id, Format(R"(<dialog id="%1"><form><edit id="100" label="Name"/></form></dialog>)", number));
  return id;
}

/// A routine that refuses the name "bad", and may hold data that the surveyor must agree to lose.
class SamplePage : public CSolutionInput {
 public:
  // DefinePage is evaluated before the base constructor runs, so the dialog resource exists by the
  // time the base receives its id.
  explicit SamplePage(QString title = "Traverse", bool* deleted = nullptr)
      : CSolutionInput(DefinePage(90100)), m_title(std::move(title)), m_deleted(deleted) {
    ShowOkCancelButtons();
  }
  ~SamplePage() override {
    // The flag is written during destruction, so it must outlive the page.
    if (m_deleted) *m_deleted = true;
  }

  QString GetTitle() const override { return m_title; }
  QString GetTabTitle() const override { return m_title; }
  PagePlace<CResultListControl> GetOwnResultList() override {
    return m_noResults ? PagePlace<CResultListControl>::None() : PagePlace<CResultListControl>::Tab();
  }
  bool QueryCancel() override { return m_mayCancel; }

  QString m_name;
  bool m_mayCancel = true;
  bool m_noResults = false;

 protected:
  void DoDataExchange(CDataExchange& dx) override {
    DDX_Text(dx, kName, m_name);
    // The exchange has already filled m_name when it is compared, so a refused "bad" stays in the
    // member until a later save replaces it.
    if (dx.IsSaving() && m_name == "bad") {
      MessageBoxText("That name will not do.");
      dx.Fail();
    }
  }

 private:
  QString m_title;
  bool* m_deleted;
};

constexpr DialogId kSolutionDialog{1898};

/// The dialog is built by the functions through which routines run their pages, here as a sub-routine, so that the
/// page stays the test's.
class SolutionDialog : public testing::Test {
 protected:
  DialogResult Run(CSolutionInput& page, const test::Surveyor::Script& script) {
    surveyor.Expect(kSolutionDialog, script);
    return RunNestedSolutionPage(page);
  }
  // The cast to a reference throws std::bad_cast when another window is in front, so call this
  // while the solution dialog is the front one.
  CSolutionDialog& Dialog() const { return dynamic_cast<CSolutionDialog&>(surveyor.Front()); }

  test::Surveyor surveyor;
};

TEST_F(SolutionDialog, ShowsThePageBesideItsResultsWithShortTabTitles) {
  // "Inverse" has seven characters and is cut to its first six and dots, while "Area 2" has
  // exactly six and stays whole. The dialog's own title is not cut.
  for (const auto& [title, shown] : {std::pair{"Inverse", "Invers..."}, std::pair{"Area 2", "Area 2"}}) {
    SamplePage page(title);
    Run(page, [&] {
      EXPECT_EQ(surveyor.Title(), title);
      EXPECT_THAT(surveyor.Entries(kTabs), testing::ElementsAre(shown, "Report", "Map"));
      surveyor.Settle();
      EXPECT_TRUE(surveyor.HasFocus(kName));
      surveyor.Picture("solution_dialog");
      surveyor.Cancel();
    });
  }
}

TEST_F(SolutionDialog, BringsTheResultsForwardOnlyWhenThePageHasThem) {
  SamplePage page;
  page.m_noResults = true;
  Run(page, [&] {
    EXPECT_THAT(surveyor.Entries(kTabs), testing::ElementsAre("Traver...", "Map"));
    // Asking for results that the page does not have leaves the page in front. Its list pointer is
    // null then, so a routine must allow for that before adding lines.
    Dialog().ShowResultsOrMap(CSolutionDialog::Forward::Results);
    EXPECT_EQ(Dialog().GetTabs().GetActivePage(), &page);
    EXPECT_EQ(page.GetResultList(), nullptr);
    surveyor.Cancel();
  });

  SamplePage withResults;
  Run(withResults, [&] {
    withResults.GetResultList()->AddLine(ResultLabel("Distance"), "12.000", "m");
    Dialog().ShowResultsOrMap(CSolutionDialog::Forward::Results);
    EXPECT_EQ(Dialog().GetTabs().GetActivePage(), &Dialog().GetTabs().GetResultsPage());
    EXPECT_THAT(surveyor.Entries(ControlId{1187}), testing::ElementsAre("Distance"));
    surveyor.Cancel();
  });
}

TEST_F(SolutionDialog, CancelAsksThePageAndOkChecksItFromAnyTab) {
  SamplePage page;
  page.m_mayCancel = false;
  const DialogResult result = Run(page, [&] {
    surveyor.Cancel();
    EXPECT_TRUE(surveyor.IsOpen(kSolutionDialog));
    page.m_mayCancel = true;

    surveyor.Type(kName, "bad");
    surveyor.Choose(kTabs, "Report");
    surveyor.ExpectMessage("will not do");
    // The check is started from the Report tab. The refusal has to bring the page forward, or the
    // surveyor would not see the field to correct.
    Dialog().UpdateData();
    EXPECT_EQ(Dialog().GetTabs().GetActivePage(), &page);
    surveyor.Type(kName, "Pole");
    surveyor.Ok();
  });
  EXPECT_EQ(result, DialogResult::Ok);
  EXPECT_EQ(page.m_name, "Pole");
}

TEST_F(SolutionDialog, ShowsAPointOnItsMapButLeavesARequestWithoutOneToTheRow) {
  JobBuilder job;
  CPointRecord& point = job.AddPoint("1", {5000, 5000, 100});
  SamplePage page;
  Run(page, [&] {
    // The cast gives the null its record type. The false answer tells the sender that the dialog
    // did not take the request.
    EXPECT_FALSE(page.SendMessage(MessageId{0x8005}, static_cast<CPointRecord*>(nullptr)));
    EXPECT_EQ(Dialog().GetTabs().GetActivePage(), &page);
    EXPECT_TRUE(page.SendMessage(MessageId{0x8005}, &point));
    EXPECT_EQ(Dialog().GetTabs().GetActivePage(), &Dialog().GetTabs().GetMapPage());

    // A point tapped on the map shows its details.
    CMapCtrl::MapNotify tapped{.code = CMapCtrl::PickCode::Point, .record = &point};
    surveyor.Expect(DialogId{1857}, [&] { surveyor.Cancel(); });
    Dialog().GetTabs().GetMapPage().SendMessage(CMapCtrl::kMsgMapNotify, &tapped);
    surveyor.Cancel();
  });
}

/// A second page of shots, which may hold shots that the surveyor must agree to lose.
class ShotsPage : public CSolutionTabPage {
 public:
  // The number differs from SamplePage's 90100, because both resources are needed in one dialog.
  ShotsPage() : CSolutionTabPage(DefinePage(90101)) {}
  QString GetTabTitle() const override { return "Shots"; }
  bool QueryCancel() override {
    ++m_asked;
    return m_mayCancel;
  }

  int m_asked = 0;
  bool m_mayCancel = false;
};

TEST_F(SolutionDialog, TheShotsDialogAsksItsShotsPageFirst) {
  SamplePage page("Sun");
  ShotsPage shots;
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_THAT(surveyor.Entries(kTabs), testing::ElementsAre("Sun", "Shots", "Report"));
    // Three cancels are made: the shots page refuses the first, the routine's page the second, and
    // both agree to the third. The shots page is therefore asked three times; were it asked after
    // a page whose refusal ends the matter, the count would be 1.
    page.m_mayCancel = false;
    surveyor.Cancel();
    EXPECT_TRUE(surveyor.IsOpen(kSolutionDialog));
    shots.m_mayCancel = true;
    surveyor.Cancel();
    EXPECT_TRUE(surveyor.IsOpen(kSolutionDialog));
    page.m_mayCancel = true;
    surveyor.Cancel();
  });
  EXPECT_EQ(RunSolutionShotsPages(page, shots), DialogResult::Cancel);
  EXPECT_EQ(shots.m_asked, 3);
}

TEST_F(SolutionDialog, OwnsOnlyThePagesOfARoutineCommand) {
  bool deleted = false;
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  // The page is made with new and handed over, and the flag shows that it has been destroyed by
  // the time the call returns.
  EXPECT_EQ(RunSolutionPage(new SamplePage("Traverse", &deleted)), DialogResult::Cancel);
  EXPECT_TRUE(deleted);

  deleted = false;
  SamplePage nested("Curve", &deleted);
  nested.m_name = "kept";
  surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
  // This page is a local variable, so the dialog must leave its destruction to the test; its name
  // is still readable afterwards.
  EXPECT_EQ(RunNestedSolutionPage(nested), DialogResult::Cancel);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(nested.m_name, "kept");
}

}  // namespace
}  // namespace corvane
