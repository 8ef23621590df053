/*
 * Starts CVARNUApp with various command lines and checks the exit codes, the files, the messages
 * and the window that result. InitInstance returns false when the run is over without a window,
 * and ExitInstance then gives the code. Messages that come up during InitInstance must be expected
 * before it is called, while what the program puts off until its window stands appears in Settle.
 * The fixture installs a system database at kNewLevel, from which new databases are written and
 * against which the age of an opened one is judged.
 */
#include "csmanager/ui/application.h"

#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <QXmlStreamReader>

#include "cscore/document/app_manager.h"
#include "csmanager/manager_kit.h"
#include "csmanager/ui/list_view.h"
#include "csmanager/ui/main_frame.h"
#include "platform/files/home.h"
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
    // Replaces the level that ManagerDatabase gave itself, and has to happen before the next line
    // writes the file.
    system.database.SetUpgradeLevel(kNewLevel);
    InstallSystemDatabase(system.database);
    // A folder that exists, so that a start does not open the options by itself. The setting
    // outlives a single test, which is why it is made anew for each.
    GetAppManager().SetResourceDirectory(QDir::tempPath());
  }

  // Reads the file with a separate document, so that a test sees what is on the disk and not what
  // the program holds in memory. Callers check for null before they use the result.
  std::unique_ptr<tGeolibDatabase> Load(const QString& path) {
    CVARNUDoc reader;
    return reader.LoadDatabase(path, false);
  }

  // Leaves room below for older files: the tests use 39 and 38, and 39 must still be above
  // kDefaultUpgradeLevel.
  static constexpr std::uint16_t kNewLevel = 40;
  ManagerDatabase system;
  test::Surveyor surveyor;
};

TEST_F(ApplicationTest, AResourceDirectoryThatIsNotThereOrIsAFileStopsTheRunBeforeAnythingIsMade) {
  // Writing keep.txt creates the folder, while new.zcf does not exist yet. If it is there later,
  // the run made it.
  const QString output = QFileInfo(test::WriteFile("out/keep.txt", {})).absolutePath() + "/new.zcf";
  const QString file = test::WriteFile("plain.txt", "x");
  struct Case {
    QString data;
    TextId message;
    int exitCode;
  };
  for (const Case& test : {Case{"/no/such/folder", kNoSuchDirectory, CVARNUApp::kNoSuchDirectory},
                           Case{file, kNotADirectory, CVARNUApp::kNotADirectory}}) {
    // The setup is requested as well, to show that the directory is checked before any database is
    // written.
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
  // A directory that is refused does not replace the one set before.
  EXPECT_EQ(GetAppManager().GetResourceDirectory(), QDir::tempPath());
}

TEST_F(ApplicationTest, SetupWritesANewDatabaseFromTheSystemDatabaseAndEnds) {
  const QString folder = QFileInfo(test::WriteFile("data/keep.txt", {})).absolutePath();
  const QString output = folder + "/new.zcf";
  // Switches work with a dash as well as a slash, and "-setup" in small letters does the same as
  // "/SETUP".
  CVARNUApp app({"-DATA=" + folder, "-setup", output});
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(app.GetMainFrame(), nullptr);
  EXPECT_EQ(GetAppManager().GetResourceDirectory(), folder);
  // An accepted directory is kept in the registry too, beyond this run.
  EXPECT_EQ(platform::Registry::User().GetText("Software\\Morwick\\Share", "CurrentGeoDataDirectory"), folder);
  const auto written = Load(output);
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->GetRecordCount(), system.database.GetRecordCount());

  // With no file to write, the setup still ends without a window and with code 0.
  CVARNUApp nameless({"/SETUP"});
  EXPECT_FALSE(nameless.InitInstance());
  EXPECT_EQ(nameless.ExitInstance(), 0);
}

TEST_F(ApplicationTest, AStartWithoutAResourceDirectoryOpensTheOptionsOnceTheWindowIsThereAndSaysWhy) {
  // Undoes what the fixture set, as this is the one state in which the options open unasked.
  GetAppManager().SetResourceDirectory({});
  CVARNUApp app({});
  ASSERT_TRUE(app.InitInstance());
  // Early enough although InitInstance is over: the sheet opens only when Settle lets the pending
  // events run.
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
  // Opened by command and with a directory set, the same sheet no longer shows the notice.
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
  // No message is announced to the surveyor, so any question asked during this run would fail the
  // test.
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
  // Declining is not final: the upgrade command stays enabled for this document.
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
  // Here the result waits in the open document to be saved, unlike the /UPGRADE run, which writes
  // the file itself.
  EXPECT_TRUE(document.IsModified());
  EXPECT_TRUE(NamesOf(document.GetSites()).contains("Quarry"));
  // The panes list the upgraded database.
  EXPECT_EQ(app.GetMainFrame()->GetLeftPane().GetItemCount(), document.GetZoneGroups().GetSize());
}

// The program ends with the code that its message loop ended with.
TEST_F(ApplicationTest, TheExitCodeIsTheMessageLoops) {
  CVARNUApp app({});
  constexpr int kLoopCode = 3;
  // The timer fires once the loop is running. A direct call to exit before Run would have no
  // effect, since there is no loop to end yet.
  QTimer::singleShot(0, [] { QCoreApplication::exit(kLoopCode); });
  EXPECT_EQ(app.Run(), kLoopCode);
}

// The File menu offers the four databases last opened or saved, newest first, from one run to the next; one that no
// longer opens is taken off.
TEST_F(ApplicationTest, TheFileMenuOffersTheFourRecentDatabases) {
  ManagerDatabase current;
  current.database.SetUpgradeLevel(kNewLevel);
  // Five files for four places, so that the one opened first, a.zcf, has to drop out.
  QStringList files;
  for (const char* name : {"a.zcf", "b.zcf", "c.zcf", "d.zcf", "e.zcf"}) {
    files << SaveDatabaseFile(current.database, name);
  }
  // Picks the entries out of the File menu, the first in the bar, by their command numbers; 57616
  // to 57619 are the four places from top to bottom.
  const auto recentEntries = [](const CMainFrame& frame) {
    QStringList entries;
    for (QAction* item : frame.menuBar()->actions().front()->menu()->actions()) {
      const int command = item->data().toInt();
      if (command >= 57616 && command <= 57619) entries << item->text();
    }
    return entries;
  };
  {
    // The inner block ends this first run before the next program starts, so the second one can
    // only know the files from what was stored.
    CVARNUApp app({files[0]});
    ASSERT_TRUE(app.InitInstance());
    for (int file = 1; file < files.size(); ++file) ASSERT_TRUE(app.GetDocument()->OnOpenDocument(files[file]));
    EXPECT_EQ(recentEntries(*app.GetMainFrame()),
              QStringList({"1 " + QDir::toNativeSeparators(files[4]), "2 " + QDir::toNativeSeparators(files[3]),
                           "3 " + QDir::toNativeSeparators(files[2]), "4 " + QDir::toNativeSeparators(files[1])}));
  }
  // Deleted between the runs, so the menu still lists it: the four entries below include a file
  // that is gone.
  ASSERT_TRUE(QFile::remove(files[3]));
  CVARNUApp next({});
  ASSERT_TRUE(next.InitInstance());
  EXPECT_EQ(recentEntries(*next.GetMainFrame()).size(), 4);
  // 57618 is the third place. The list is e, d, c, b, so this opens c and turns the list into c,
  // e, d, b.
  next.GetMainFrame()->SendCommand(ControlId{57618});
  EXPECT_EQ(next.GetDocument()->GetPathName(), files[2]) << "the third entry opens";
  EXPECT_TRUE(recentEntries(*next.GetMainFrame()).front().endsWith("c.zcf")) << "and comes to the top";
  // Now c, e, d, b: d is gone.
  surveyor.ExpectMessage(QString("Failed to open document."));
  // The same command now means d.zcf, as the list has moved in the meantime.
  next.GetMainFrame()->SendCommand(ControlId{57618});
  EXPECT_EQ(recentEntries(*next.GetMainFrame()).size(), 3) << "the missing file is taken off";
}

// The desktop entry that is installed with the manager takes the file type of databases, and the file manager hands
// the file to the program, which opens it.
TEST_F(ApplicationTest, ADatabaseOpensFromTheFileManager) {
  QFile desktop(test::FixturePath("../src/csmanager/resources/desktop/varnu-manager.desktop"));
  ASSERT_TRUE(desktop.open(QIODevice::ReadOnly | QIODevice::Text));
  QMap<QString, QString> entry;
  for (const QString& line : QString::fromUtf8(desktop.readAll()).split('\n')) {
    // Splits at the first equals sign, so a value may contain more of them. Group headers and
    // blank lines have none and are skipped.
    const qsizetype equals = line.indexOf('=');
    if (equals > 0) entry[line.left(equals)] = line.mid(equals + 1);
  }
  const QStringList command = entry.value("Exec").split(' ');
  // Exactly the program and one placeholder; a further argument would reach the command line as
  // well.
  ASSERT_EQ(command.size(), 2);
  // The program as the build puts it beside its libraries, and the install puts it on the path.
  EXPECT_TRUE(QFileInfo::exists(platform::LibraryFolder() + "/../bin/" + command[0])) << command[0].toStdString();
  EXPECT_EQ(command[1], "%f");
  // The entry is a list separated by semicolons, of which the first type is compared.
  const QString mimeType = entry.value("MimeType").section(';', 0, 0);

  QFile types(test::FixturePath("../src/csmanager/resources/desktop/varnu-manager.xml"));
  ASSERT_TRUE(types.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&types);
  QString type;
  QString glob;
  QString caseSensitive;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"mime-type") type = xml.attributes().value("type").toString();
    if (xml.name() == u"glob") {
      glob = xml.attributes().value("pattern").toString();
      caseSensitive = xml.attributes().value("case-sensitive").toString();
    }
  }
  // The loop also ends at a syntax error, so this must hold before the values gathered so far mean
  // anything.
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(type, mimeType);
  // Globs are matched without regard to case unless they say otherwise.
  EXPECT_NE(caseSensitive, "true");
  // The converted pattern is anchored at both ends, which is why "Survey.zcf.bak" does not match.
  const QRegularExpression matches(QRegularExpression::wildcardToRegularExpression(glob),
                                   QRegularExpression::CaseInsensitiveOption);
  EXPECT_TRUE(matches.match("Survey.ZCF").hasMatch());
  EXPECT_FALSE(matches.match("Survey.zcf.bak").hasMatch());

  ManagerDatabase current;
  current.database.SetUpgradeLevel(kNewLevel);
  // The ending in capitals goes through the whole way, from the pattern to the opened path.
  const QString file = SaveDatabaseFile(current.database, "Survey.ZCF");
  CVARNUApp app({file});
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(app.GetDocument()->GetPathName(), file);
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
