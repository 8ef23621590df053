#include <array>
#include <chrono>
#include <set>
#include <vector>

#include <QElapsedTimer>
#include <QFile>

#include "corvane/document/job_document.h"
#include "corvane/frame/command_ids.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/map/ui/map_ctrl.h"
#include "framework/ui/dialog_shared.h"
#include "framework/ui/easy_tab.h"
#include "framework/ui/message_box_dialog.h"
#include "framework/ui/wizard.h"
#include "platform/text/format.h"
#include "platform/ui/menu.h"
#include "point_list_ids.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using framework::CDialogCEShared;
using framework::CMessageBoxCE;

// Keying points in through the job's point list.
using namespace point_list;

/// Commands that end the program or change how it runs, which the walk leaves to their own tests.
const std::set<ControlId> kNotWalked{commands::kExit, commands::kGnssMode, commands::kLevellingMode,
                                     commands::kConventionalMode, commands::kConventionalOnlyMode};

/// Wizards whose Next only moves on, storing nothing before Finish, so that the walk can see every page.
constexpr ControlId kImport{32851};
constexpr ControlId kExport{32855};
constexpr ControlId kAdjustTraverse{32937};
constexpr ControlId kProjectionCalculator{32871};
const std::set<ControlId> kWizardsWalkedPageByPage{commands::kNewJob, kImport,         kExport,
                                                   commands::kBackup, kAdjustTraverse, kProjectionCalculator};

constexpr DialogId kNewJobFirstPoint{1907};
constexpr DialogId kExportTextSettings{217};

/// Longer than any screen takes to open and close here; a command that takes longer waits on something that never
/// comes.
constexpr auto kSlowest = std::chrono::seconds(20);
/// A screen that opens a screen that opens a screen... deeper than this loops.
constexpr int kDeepest = 8;
/// The smallest screen that the program is made for.
constexpr QSize kSmallScreen{480, 560};

std::string Describe(CDialogCEShared& dialog) {
  if (const auto* box = dynamic_cast<CMessageBoxCE*>(&dialog))
    return "the message \"" + box->GetText().toStdString() + '"';
  const auto* wizard = dynamic_cast<const framework::CWizardCE*>(&dialog);
  const DialogId page = wizard ? wizard->GetCurrentPageId() : dialog.GetLayoutId();
  return Format("dialog %1 (%2)", page.number, dialog.GetWindowText()).toStdString();
}

/// The surveyor who opens every command and leaves whatever it shows the plain way: Cancel, Close or Escape, and No or
/// Cancel to a question. Asked to confirm leaving, they leave.
class Walker {
 public:
  Walker(test::RunningProgram& program, std::string walkName) : m_program(program), m_walkName(std::move(walkName)) {
    CDialogCEShared::SetModalDriver([this](CDialogCEShared& dialog) { Leave(dialog); });
    platform::SetMenuDriver([](platform::Menu&) { return std::optional<ControlId>{}; });
  }
  ~Walker() { test::RefuseUnexpectedDialogs(); }

  /// The layouts of every screen and message shown so far.
  [[nodiscard]] const std::set<DialogId>& Seen() const { return m_seen; }
  /// The wizard pages past the first that the walk turned to.
  [[nodiscard]] const std::set<DialogId>& PagesSeen() const { return m_pagesSeen; }

  /// Runs the command and leaves what it opens, failing the test when it does not come back in time.
  void Walk(ControlId command) {
    m_command = command;
    QElapsedTimer clock;
    clock.start();
    m_program.RunCommand(command);
    EXPECT_LT(std::chrono::milliseconds(clock.elapsed()), kSlowest) << "Command " << Number() << " took too long";
  }

 private:
  [[nodiscard]] int Number() const { return static_cast<int>(m_command); }

  void Leave(CDialogCEShared& dialog) {
    ++m_depth;
    m_seen.insert(dialog.GetLayoutId());
    test::Surveyor::Settle();
    if (m_depth > kDeepest) {
      ADD_FAILURE() << "Command " << Number() << " opens screens without end: " << Describe(dialog);
      dialog.EndDialog(DialogResult::Cancel);
    } else if (auto* box = dynamic_cast<CMessageBoxCE*>(&dialog)) {
      Answer(*box);
    } else {
      Close(dialog);
    }
    --m_depth;
  }

  /// A question met while leaving a screen is answered so as to leave it; any other is declined.
  void Answer(CMessageBoxCE& box) {
    const QStringList missing = m_program.MissingTexts();
    EXPECT_TRUE(missing.isEmpty()) << "Command " << Number() << " shows " << Describe(box) << " without "
                                   << missing.join(", ").toStdString();
    const std::array declining{DialogResult::Cancel, DialogResult::No, DialogResult::Ok};
    const std::array leaving{DialogResult::Yes, DialogResult::Ok, DialogResult::Cancel};
    for (const DialogResult answer : m_isLeaving ? leaving : declining) {
      if (box.GetButtonFor(answer)) return m_program.Answer(answer);
    }
    ADD_FAILURE() << "Command " << Number() << " shows " << Describe(box) << " with no way to answer it";
    box.EndDialog(DialogResult::Cancel);
  }

  /// Turns to every tab of the screen and back to the first.
  void TurnTabs(CDialogCEShared& dialog) {
    for (platform::Window* window : dialog.Descendants()) {
      auto* tabs = dynamic_cast<framework::CEasyTab*>(window);
      if (!tabs || !tabs->IsWindowVisible() || dialog.HasEnded()) continue;
      for (int tab = 0; tab < tabs->GetItemCount() && !dialog.HasEnded(); ++tab) {
        tabs->TurnTo(tab);
        test::Surveyor::Settle();
        Look(dialog);
      }
      if (!dialog.HasEnded()) tabs->TurnTo(0);
    }
  }

  void Look(CDialogCEShared& dialog) {
    if (!qEnvironmentVariableIsEmpty("CORVANE_PICTURES")) {
      WaitForMaps(dialog);
      m_program.Picture(PictureName(dialog));
    }
    const QStringList cut = m_program.CutTexts();
    EXPECT_TRUE(cut.isEmpty()) << "Command " << Number() << " shows " << Describe(dialog) << " with texts cut: \""
                               << cut.join("\", \"").toStdString() << '"';
    const QStringList missing = m_program.MissingTexts();
    EXPECT_TRUE(missing.isEmpty()) << "Command " << Number() << " shows " << Describe(dialog) << " without "
                                   << missing.join(", ").toStdString();
  }

  /// Maps are drawn on a thread of their own; a picture waits for what they show.
  void WaitForMaps(CDialogCEShared& dialog) {
    for (platform::Window* window : dialog.Descendants()) {
      if (auto* map = dynamic_cast<CMapCtrl*>(window); map && map->IsWindowVisible())
        m_program.WaitUntil([map] { return map->IsUpToDate(); });
    }
  }

  /// Each screen's picture is named by the walk, the command, the page and how often that page was looked at.
  [[nodiscard]] QString PictureName(CDialogCEShared& dialog) {
    const auto* wizard = dynamic_cast<const framework::CWizardCE*>(&dialog);
    const int page = (wizard ? wizard->GetCurrentPageId() : dialog.GetLayoutId()).number;
    return Format("%1-%2-%3-%4", QString::fromStdString(m_walkName), Number(), page, ++m_pictures);
  }

  /// Goes on through the pages of a wizard that stores nothing before Finish, for as long as Next moves on.
  void TurnPages(CDialogCEShared& dialog) {
    const auto* wizard = dynamic_cast<const framework::CWizardCE*>(&dialog);
    if (!wizard || !kWizardsWalkedPageByPage.contains(m_command)) return;
    for (std::set<DialogId> pages{wizard->GetCurrentPageId()}; !dialog.HasEnded();) {
      const platform::Window* next = m_program.Find(framework::kIdWizardNext);
      if (!next || !next->IsWindowVisible() || !next->IsWindowEnabled()) return;
      m_program.Next();
      test::Surveyor::Settle();
      if (dialog.HasEnded() || !pages.insert(wizard->GetCurrentPageId()).second) return;
      m_pagesSeen.insert(wizard->GetCurrentPageId());
      Look(dialog);
      TurnTabs(dialog);
    }
  }

  void Close(CDialogCEShared& dialog) {
    const std::string shown = Describe(dialog);
    Look(dialog);
    TurnTabs(dialog);
    TurnPages(dialog);
    if (dialog.HasEnded()) return;
    const bool wasLeaving = std::exchange(m_isLeaving, true);
    const platform::Window* cancel = m_program.Find(platform::kIdCancel);
    if (cancel && cancel->IsWindowVisible() && cancel->IsWindowEnabled())
      m_program.Cancel();
    else
      m_program.Press(Qt::Key_Escape);
    m_isLeaving = wasLeaving;
    if (dialog.HasEnded()) return;
    ADD_FAILURE() << "Command " << Number() << " shows " << shown << ", which neither Cancel nor Escape closes";
    dialog.EndDialog(DialogResult::Cancel);
  }

  test::RunningProgram& m_program;
  std::string m_walkName;
  int m_pictures = 0;
  ControlId m_command{};
  std::set<DialogId> m_seen;
  std::set<DialogId> m_pagesSeen;
  int m_depth = 0;
  bool m_isLeaving = false;
};

struct Walk {
  const char* name;
  ControlId mode;
  bool isFilled;
  bool isSmall = false;
};

class EveryCommand : public testing::TestWithParam<Walk> {
 protected:
  void SetUp() override {
    program.StartWithNewJob("Every command");
    if (GetParam().isFilled)
      KeyInPoints(program, {{"2", "5100", "5000"}, {"3", "5100", "5100"}, {"CP1", "4900", "5050"}});
    program.RunCommand(GetParam().mode);
    if (GetParam().isSmall) program.Resize(kSmallScreen);
  }

  [[nodiscard]] static int PointCount() { return GetJobDocument()->GetPointDatabase().GetCount(); }

  /// The job file as stored, which leaving a screen must not change.
  [[nodiscard]] static QByteArray JobFile() {
    QFile file(GetJobDocument()->GetJobFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  test::RunningProgram program;
};

TEST_P(EveryCommand, OpensAndCloses) {
  const std::vector<ControlId> commands = program.Frame().GetCommands().Ids();
  ASSERT_FALSE(commands.empty());
  const int points = PointCount();
  {
    Walker walker(program, GetParam().name);
    for (const ControlId command : commands) {
      if (kNotWalked.contains(command)) continue;
      const QByteArray stored = JobFile();
      walker.Walk(command);
      ASSERT_NE(GetJobDocument(), nullptr) << "Command " << static_cast<int>(command) << " left no job open";
      EXPECT_EQ(PointCount(), points) << "Command " << static_cast<int>(command) << " changed the job's points";
      EXPECT_TRUE(JobFile() == stored) << "Command " << static_cast<int>(command) << " changed the job file by "
                                       << JobFile().size() - stored.size() << " bytes";
    }
    // The walk reached the screens, rather than being refused at the door.
    EXPECT_TRUE(walker.Seen().contains(kPointList));
    EXPECT_TRUE(walker.PagesSeen().contains(kNewJobFirstPoint));
    EXPECT_TRUE(walker.PagesSeen().contains(kExportTextSettings));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryCommand,
                         testing::Values(Walk{"ConventionalNewJob", commands::kConventionalMode, false},
                                         Walk{"ConventionalFilledJob", commands::kConventionalMode, true},
                                         Walk{"GnssNewJob", commands::kGnssMode, false},
                                         Walk{"GnssFilledJob", commands::kGnssMode, true},
                                         Walk{"LevellingNewJob", commands::kLevellingMode, false},
                                         Walk{"LevellingFilledJob", commands::kLevellingMode, true},
                                         Walk{"ConventionalOnlyNewJob", commands::kConventionalOnlyMode, false},
                                         Walk{"ConventionalOnlyFilledJob", commands::kConventionalOnlyMode, true},
                                         Walk{"SmallScreen", commands::kConventionalMode, true, true},
                                         Walk{"SmallScreenGnss", commands::kGnssMode, true, true},
                                         Walk{"SmallScreenLevelling", commands::kLevellingMode, true, true}),
                         [](const testing::TestParamInfo<Walk>& walk) { return std::string(walk.param.name); });

}  // namespace
}  // namespace corvane
