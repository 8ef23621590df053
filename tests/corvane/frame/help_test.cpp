#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "corvane/frame/help/help_pages.h"
#include "corvane/frame/help/help_topics.h"
#include "corvane/frame/home/menu_map.h"
#include "corvane/settings/settings.h"
#include "platform/files/file.h"
#include "platform/files/home.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr DialogId kWelcome{162};
constexpr DialogId kPointsScreen{1883};
constexpr TextId kLeaveProgram{3110};
constexpr ControlId kPointsCommand{32821};
constexpr TextId kHowToOpenAPoint{7339};

/// Stands in for the system's viewer and keeps where it was sent.
class HelpViewerStandIn {
 public:
  HelpViewerStandIn() {
    SetHelpViewer([this](const QUrl& url) {
      opened.push_back(url);
      return true;
    });
  }
  ~HelpViewerStandIn() { SetHelpViewer({}); }

  /// Where the page that the viewer was sent to leads on to: "job.html#menu--job--points".
  QString Target() const {
    if (opened.empty()) return {};
    const auto page = platform::ReadWholeFile(opened.back().toLocalFile());
    const auto target = QRegularExpression("url=([^\"]+)\"").match(QString::fromUtf8(page.value_or("")));
    return target.captured(1);
  }

  /// True when the guide's page, written beside the one the viewer was sent to, has that anchor.
  bool PageHasAnchor(const QString& target) const {
    const QString page = QFileInfo(opened.back().toLocalFile()).dir().filePath(target.section('#', 0, 0));
    const auto html = platform::ReadWholeFile(page);
    return html && QString::fromUtf8(*html).contains(QString("name=\"%1\"").arg(target.section('#', 1)));
  }

  std::vector<QUrl> opened;
};

TEST(HelpButtons, AScreensHelpOpensItsCommandsEntryInTheGuideOfItsArea) {
  const HelpViewerStandIn viewer;
  test::RunningProgram program;
  program.StartWithNewJob("North Road");

  program.ExpectMessage(kHowToOpenAPoint);
  program.Expect(kPointsScreen, [&] {
    program.Click(kIdHelp);
    program.Cancel();
  });
  program.RunCommand(kPointsCommand);

  ASSERT_EQ(viewer.opened.size(), 1U);
  EXPECT_TRUE(viewer.opened[0].isLocalFile());
  EXPECT_EQ(viewer.Target(), "job.html#menu--job--points");
  EXPECT_TRUE(viewer.PageHasAnchor(viewer.Target()));

  // At home, no command runs: the home screen's help is the list of guides.
  program.Click(kIdHelp);
  ASSERT_EQ(viewer.opened.size(), 2U);
  EXPECT_EQ(viewer.Target(), "index.html");
  const auto index = platform::ReadWholeFile(platform::HomePath("Help/index.html"));
  ASSERT_TRUE(index);
  EXPECT_THAT(QString::fromUtf8(*index).toStdString(), testing::HasSubstr("href=\"levelling.html\""));
}

TEST(HelpButtons, TheWelcomeScreensHelpOpensTheEntryOnJobs) {
  const HelpViewerStandIn viewer;
  test::RunningProgram program;
  program.Expect(kWelcome, [&] {
    program.Click(kIdHelp);
    program.ExpectMessage(kLeaveProgram, DialogResult::Yes);
    program.Cancel();
  });
  EXPECT_FALSE(program.Start());

  ASSERT_FALSE(viewer.opened.empty());
  EXPECT_EQ(viewer.Target(), "job.html#menu--file--open-or-new-job");
  EXPECT_TRUE(viewer.PageHasAnchor(viewer.Target()));
}

TEST(HelpTopics, EachAreasScreensLeadToItsGuide) {
  struct Case {
    unsigned helpId;
    std::optional<ControlId> command;
    HelpTopic expected;
  };
  const Case cases[] = {
      // A screen of the area of its command: that command's entry.
      {1883, ControlId{32821}, {"job.md", "Menu › Job › Points"}},
      {21462, ControlId{33233}, {"total-station.md", "Menu › Survey › Station setup"}},
      // A row's list belongs to every area: the entry of the command that shows it.
      {2067, ControlId{32816}, {"roads-and-stakeout.md", "Menu › Stakeout › Stake points, Design points"}},
      // A screen of another area than the command's, or of no command: its area's guide, at its top.
      {20630, ControlId{32821}, {"levelling.md", ""}},
      {20697, std::nullopt, {"gnss.md", ""}},
      {256, std::nullopt, {"surfaces.md", ""}},
      // A settings page: the settings' entry.
      {1850, std::nullopt, {"job.md", "Menu › Job › Settings"}},
      // The home screen, a menu of the main menu, the welcome screen.
      {33318, std::nullopt, {"", ""}},
      {33313,
       std::nullopt,
       {"cogo.md",
        "Menu › Curves › Curve solution, PI and tangents, Three-point curve, "
        "Radius point, Tangent to circles"}},
      {162, std::nullopt, {"job.md", "Menu › File › Open or new job"}},
      // A help id that is no screen's, with nothing running: the list of guides.
      {99999, std::nullopt, {"", ""}},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(FindHelpTopic(each.helpId, each.command), each.expected) << each.helpId;
  }
}

TEST(HelpTopics, ALibrarysScreenFindsItsOwnAreaThoughTheProgramHasALayoutOfItsNumber) {
  // 21331 is a receiver library's tab, and a receiver screen of the program; 21341 a receiver library's tab, and a
  // page of the program's stake-out wizard; 2000 a screen of the coordinate-system library and one of the program.
  EXPECT_EQ(FindHelpTopic(21341, std::nullopt, ResourceModule::Receivers), (HelpTopic{"gnss.md", ""}));
  EXPECT_EQ(FindHelpTopic(21341, std::nullopt), (HelpTopic{"roads-and-stakeout.md", ""}));
  EXPECT_EQ(FindHelpTopic(20155, std::nullopt, ResourceModule::Instruments), (HelpTopic{"instruments.md", ""}));
  EXPECT_EQ(FindHelpTopic(1018, std::nullopt, ResourceModule::CsManager), (HelpTopic{"coordinate-systems.md", ""}));
  EXPECT_EQ(FindHelpTopic(1018, std::nullopt, ResourceModule::Receivers), (HelpTopic{"gnss.md", ""}));
  // The main menu's help ids are the program's own.
  EXPECT_EQ(FindHelpTopic(33318, std::nullopt, ResourceModule::Instruments), (HelpTopic{}));
}

TEST(HelpTopics, EveryCommandOfTheMainMenuHasItsEntryInSomeGuide) {
  const OperatingMode before = GetSettings().m_general.operatingMode;
  QStringList missing;
  for (const OperatingMode mode : {OperatingMode::Conventional, OperatingMode::Gnss, OperatingMode::Levelling}) {
    GetSettings().m_general.operatingMode = mode;
    for (const MenuItem& menu : CMenuMap::Instance().GetMainMenu()) {
      for (const MenuItem& item : menu.items) {
        if (item.IsMenu() || item.IsEmpty()) continue;
        if (FindHelpTopic(0, item.command).section.isEmpty()) missing.append(menu.text + " › " + item.text);
      }
    }
  }
  GetSettings().m_general.operatingMode = before;
  missing.removeDuplicates();
  EXPECT_TRUE(missing.isEmpty()) << missing.join("\n").toStdString();
}

TEST(HelpTopics, AnEntryNamesItsCommandAmongOthersButNotAsPartOfAnother) {
  const QString guide =
      "# Guide\n\n- **Menu › Survey › Distance, Horizontal angle and Dual-prism offset**: offsets.\n"
      "- **Menu › File › Backup and restore**: backups.\n- Plain **Menu › File › Import** in a sentence.\n";
  EXPECT_EQ(FindCommandEntry(guide, "Survey", "Horizontal angle"),
            "Menu › Survey › Distance, Horizontal angle and Dual-prism offset");
  EXPECT_EQ(FindCommandEntry(guide, "Survey", "Dual-prism offset"),
            "Menu › Survey › Distance, Horizontal angle and Dual-prism offset");
  // The menu's own words, where the entry writes the shared last word once.
  EXPECT_EQ(FindCommandEntry(guide, "Survey", "Distance offset"),
            "Menu › Survey › Distance, Horizontal angle and Dual-prism offset");
  EXPECT_EQ(FindCommandEntry(guide, "Survey", "Horizontal angle offset"),
            "Menu › Survey › Distance, Horizontal angle and Dual-prism offset");
  EXPECT_EQ(FindCommandEntry(guide, "Survey", "Angle"), "");
  EXPECT_EQ(FindCommandEntry(guide, "Survey", "Angle offset"), "");
  EXPECT_EQ(FindCommandEntry(guide, "File", "Backup and restore"), "Menu › File › Backup and restore");
  EXPECT_EQ(FindCommandEntry(guide, "File", "Backup"), "Menu › File › Backup and restore");
  EXPECT_EQ(FindCommandEntry(guide, "File", "Import"), "") << "only an entry's leading path counts";
  EXPECT_EQ(FindCommandEntry(guide, "Job", ""), "");
}

TEST(HelpPages, AGuidesPageHasAnchorsLinksToPagesAndItsPictures) {
  const QString page = GuidePage(
      "# The job\n\n![The points](job/point_list.png)\n\n## Set up\n\n## The job\n\n"
      "- **Menu › Job › Points**: see [the rows](rows.md#keys) and [the web](https://example.org/a.md).\n",
      "/opt/help");
  EXPECT_THAT(page.toStdString(), testing::HasSubstr("name=\"the-job\""));
  EXPECT_THAT(page.toStdString(), testing::HasSubstr("name=\"set-up\""));
  EXPECT_THAT(page.toStdString(), testing::HasSubstr("name=\"the-job-1\"")) << "a second heading of that text";
  EXPECT_THAT(page.toStdString(), testing::HasSubstr("name=\"menu--job--points\""));
  EXPECT_THAT(page.toStdString(), testing::HasSubstr("href=\"rows.html#keys\""));
  EXPECT_THAT(page.toStdString(), testing::HasSubstr("href=\"https://example.org/a.md\""));
  EXPECT_THAT(page.toStdString(), testing::HasSubstr("src=\"file:///opt/help/job/point_list.png\""));
  EXPECT_THAT(page.toStdString(), testing::HasSubstr("<title>The job</title>"));
}

}  // namespace
}  // namespace corvane
