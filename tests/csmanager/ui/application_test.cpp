#include "csmanager/ui/application.h"

#include <QDir>
#include <QFileInfo>
#include <QStatusBar>

#include "cscore/document/app_manager.h"
#include "csmanager/manager_kit.h"
#include "csmanager/ui/list_view.h"
#include "csmanager/ui/main_frame.h"
#include "platform/resources.h"
#include "support/surveyor.h"

namespace csmanager {
namespace {

constexpr TextId kNotADirectory{158};
constexpr TextId kNoSuchDirectory{159};
constexpr TextId kUpgradeAvailable{264};
constexpr DialogId kSheetLayout{100};
constexpr ControlId kNoDirectoryYet{1058};
constexpr ControlId kOptions{32786};

/// A run of the program over a command line, and what it leaves.
class ApplicationTest : public testing::Test {
 protected:
  ApplicationTest() {
    system.database.SetUpgradeLevel(kNewLevel);
    InstallSystemDatabase(system.database);
    GetAppManager().SetResourceDirectory(QDir::tempPath());
  }

  std::unique_ptr<tGeolibDatabase> Load(const QString& path) {
    CVARNUDoc reader;
    return reader.LoadDatabase(path, false);
  }

  static constexpr std::uint16_t kNewLevel = 40;
  ManagerDatabase system;
  test::Surveyor surveyor;
};

TEST_F(ApplicationTest, AResourceDirectoryThatIsNotThereOrIsAFileStopsTheRunBeforeAnythingIsMade) {
  const QString output = QFileInfo(test::WriteFile("out/keep.txt", {})).absolutePath() + "/new.zcf";
  const QString file = test::WriteFile("plain.txt", "x");
  struct Case {
    QString data;
    TextId message;
    int exitCode;
  };
  for (const Case& test : {Case{"/no/such/folder", kNoSuchDirectory, CVARNUApp::kNoSuchDirectory},
                           Case{file, kNotADirectory, CVARNUApp::kNotADirectory}}) {
    CVARNUApp app({"/DATA=" + test.data, "/SETUP", output});
    surveyor.ExpectMessage(LoadResource(test.message), [&] {
      // The manager's boxes are captioned with its own name, not the field program's.
      EXPECT_EQ(surveyor.Title(), "Varnu Manager");
      surveyor.Press(Qt::Key_Return);
    });
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.ExitInstance(), test.exitCode);
    EXPECT_EQ(app.GetMainFrame(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(output));
  }
  EXPECT_EQ(GetAppManager().GetResourceDirectory(), QDir::tempPath());
}

TEST_F(ApplicationTest, SetupWritesANewDatabaseFromTheSystemDatabaseAndEnds) {
  const QString folder = QFileInfo(test::WriteFile("data/keep.txt", {})).absolutePath();
  const QString output = folder + "/new.zcf";
  CVARNUApp app({"-DATA=" + folder, "-setup", output});
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(app.GetMainFrame(), nullptr);
  EXPECT_EQ(GetAppManager().GetResourceDirectory(), folder);
  EXPECT_EQ(platform::Registry::User().GetText("Software\\Morwick\\Share", "CurrentGeoDataDirectory"), folder);
  const auto written = Load(output);
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->GetRecordCount(), system.database.GetRecordCount());

  CVARNUApp nameless({"/SETUP"});
  EXPECT_FALSE(nameless.InitInstance());
  EXPECT_EQ(nameless.ExitInstance(), 0);
}

TEST_F(ApplicationTest, AStartWithoutAResourceDirectoryOpensTheOptionsOnceTheWindowIsThereAndSaysWhy) {
  GetAppManager().SetResourceDirectory({});
  CVARNUApp app({});
  ASSERT_TRUE(app.InitInstance());
  surveyor.Expect(kSheetLayout, [&] {
    EXPECT_EQ(surveyor.Title(), "Options");
    EXPECT_TRUE(surveyor.IsVisible(kNoDirectoryYet));
    surveyor.Picture("manager_options_unset");
    surveyor.Cancel();
  });
  test::Surveyor::Settle();
  // There is no help to be had, so the status line promises none.
  EXPECT_THAT(app.GetMainFrame()->statusBar()->currentMessage().toStdString(), testing::Not(testing::HasSubstr("F1")));

  GetAppManager().SetResourceDirectory(QDir::tempPath());
  surveyor.Expect(kSheetLayout, [&] {
    EXPECT_FALSE(surveyor.IsVisible(kNoDirectoryYet));
    surveyor.Cancel();
  });
  app.GetMainFrame()->SendCommand(kOptions);
}

TEST_F(ApplicationTest, AnUpgradeRunAsksNothingAndWritesTheUpgradedFile) {
  ManagerDatabase old;
  old.database.SetUpgradeLevel(kNewLevel - 2);
  const QString path = SaveDatabaseFile(old.database, "old.zcf");
  CVARNUApp app({"/UPGRADE", path});
  EXPECT_FALSE(app.InitInstance());
  EXPECT_TRUE(app.IsUpgradeMode());
  const auto upgraded = Load(path);
  ASSERT_NE(upgraded, nullptr);
  EXPECT_EQ(upgraded->GetUpgradeLevel(), kNewLevel);
}

TEST_F(ApplicationTest, OpeningAnOlderDatabaseOffersTheUpgradeAndNoLeavesItAsItIs) {
  // Below the level of the system database, though above the first release, and before any new database was made.
  constexpr std::uint16_t kOldLevel = kNewLevel - 1;
  static_assert(kOldLevel > CVARNUDoc::kDefaultUpgradeLevel);
  ManagerDatabase old;
  old.database.SetUpgradeLevel(kOldLevel);
  const QString path = SaveDatabaseFile(old.database, "old.zcf");
  CVARNUApp app({path});
  surveyor.ExpectMessage(kUpgradeAvailable, framework::DialogResult::No);
  ASSERT_TRUE(app.InitInstance());
  test::Surveyor::Settle();
  EXPECT_EQ(app.GetDocument()->GetDatabase()->GetUpgradeLevel(), kOldLevel);
  EXPECT_TRUE(app.GetDocument()->OnUpdateFileUpgrade());
  EXPECT_EQ(app.GetMainFrame()->windowTitle(), "Varnu Manager - old.zcf");
}

TEST_F(ApplicationTest, YesToTheOfferedUpgradeUpgradesOnceTheFileIsOpen) {
  constexpr std::uint16_t kOldLevel = kNewLevel - 1;
  ManagerDatabase old;
  old.database.SetUpgradeLevel(kOldLevel);
  CVARNUApp app({SaveDatabaseFile(old.database, "old.zcf")});
  surveyor.ExpectMessage(kUpgradeAvailable, framework::DialogResult::Yes);
  ASSERT_TRUE(app.InitInstance());
  test::Surveyor::Settle();
  CVARNUDoc2& document = *app.GetDocument();
  EXPECT_EQ(document.GetDatabase()->GetUpgradeLevel(), kNewLevel);
  EXPECT_TRUE(document.IsModified());
  EXPECT_TRUE(NamesOf(document.GetSites()).contains("Quarry"));
  // The panes list the upgraded database.
  EXPECT_EQ(app.GetMainFrame()->GetLeftPane().GetItemCount(), document.GetZoneGroups().GetSize());
}

TEST_F(ApplicationTest, ADatabaseAsNewAsTheSystemDatabaseIsOfferedNoUpgrade) {
  ManagerDatabase current;
  current.database.SetUpgradeLevel(kNewLevel);
  CVARNUApp app({SaveDatabaseFile(current.database, "current.zcf")});
  ASSERT_TRUE(app.InitInstance());  // the surveyor fails on a message that nobody expects
  test::Surveyor::Settle();
  EXPECT_FALSE(app.GetDocument()->OnUpdateFileUpgrade());
}

}  // namespace
}  // namespace csmanager
