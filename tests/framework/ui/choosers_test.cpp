/*
 * Drives the file and folder choosers with scripted keys and clicks over a few real files, and
 * checks what they list, refuse and return. The fixture writes the files before each test. A
 * script runs while its dialog is open and has to end that dialog itself. The fixture's Run sets
 * the starting folder; surveyor.Run leaves it to the dialog, which lets tests see the folder
 * remembered from one chooser to the next.
 */
#include <QDir>

#include "framework/files/path_names.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/sample_screens.h"

namespace framework::sample {
namespace {

using testing::ElementsAre;

constexpr ControlId kDetails{15002};
constexpr ControlId kFileName{15003};
constexpr ControlId kFiles{15004};
constexpr ControlId kUp{15005};
constexpr ControlId kNewFolder{15006};
constexpr ControlId kFilter{15009};
const QString kFilters = "Text files|*.txt|All files|*.*||";

class Chooser : public DialogTest {
 protected:
  Chooser() {
    // Between them the names cover a capital extension, a letter outside ASCII, no extension,
    // another file type and, through Zone, a subfolder.
    for (const char* name : {"b.TXT", "Åker.txt", "a.txt", "README", "plan.dxf", "Zone/inner.txt"}) {
      test::WriteFile(QString("Site/") + name, "1234");
    }
  }

  DialogResult Run(CFileDialogCE& dialog, test::Surveyor::Script script) {
    dialog.m_strInitialFolder = folder;
    return surveyor.Run(dialog, std::move(script));
  }

  // Ends in a slash, so names are appended directly. It has to mean the same place as the relative
  // "Site/" that the constructor writes to.
  const QString folder = GetProgramFolder() + "Site/";
};

TEST_F(Chooser, BrowsesAndOpensWhateverTheCase) {
  CFileDialogCE dialog(true, "txt", {}, FileDialogFlags::FileMustExist, kFilters);
  Run(dialog, [&] {
    // Folders come first, then files sorted without regard to case. The filter drops README and
    // plan.dxf but lets "b.TXT" through.
    EXPECT_THAT(surveyor.Entries(kFiles), ElementsAre("Zone", "a.txt", "b.TXT", "Åker.txt"));
    // Nothing has been chosen yet, so Return acts on Zone, the first entry, and opens it instead
    // of ending the dialog.
    surveyor.Press(Qt::Key_Return);
    EXPECT_THAT(surveyor.Entries(kFiles), ElementsAre("inner.txt"));
    surveyor.Click(kUp);
    surveyor.Click(kDetails);
    surveyor.Choose(kFilter, "All files");
    EXPECT_TRUE(surveyor.Entries(kFiles).contains("README"));
    surveyor.Picture("file_dialog");
    surveyor.Choose(kFilter, "Text files");
    surveyor.Type(kFileName, "missing");
    // An expected message is announced before the press that raises it. The refusal leaves the
    // dialog open for the steps below.
    surveyor.ExpectMessage(TextId{15017});
    surveyor.Ok();
    surveyor.Choose(kFiles, "Zone");
    // The typed name wins over the folder chosen in the list. "B" gains the extension "txt" and is
    // found as "b.TXT", and the path returned has the spelling on disk.
    surveyor.Type(kFileName, "B");
    surveyor.Press(Qt::Key_Return);
  });
  EXPECT_EQ(dialog.GetPathName(), folder + "b.TXT");
}

// A filter may name several patterns, as the pictures' "*.jpg;*.jpeg;*.png" does: a file of each is listed.
TEST_F(Chooser, ListsTheFilesOfEachPatternOfAFilterThatNamesSeveral) {
  for (const char* name : {"IMG_0001.jpg", "IMG_0002.JPEG", "sketch.png"})
    test::WriteFile(QString("Site/") + name, "1");
  CFileDialogCE dialog(true, "jpeg", {}, FileDialogFlags::FileMustExist, "Pictures|*.jpg;*.jpeg;*.png|All files|*.*||");
  Run(dialog, [&] {
    EXPECT_THAT(surveyor.Entries(kFiles), ElementsAre("Zone", "IMG_0001.jpg", "IMG_0002.JPEG", "sketch.png"));
    surveyor.Cancel();
  });
  // The index counts filters from 0, not patterns: "dxf" belongs to the second filter, so 1.
  // Below, "png" is the third pattern of the second filter, and that is 1 too.
  EXPECT_EQ(FileFilters("Pictures|*.jpg;*.jpeg;*.png|Drawings|*.dxf||").IndexFor("dxf"), 1);
  EXPECT_EQ(FileFilters("Drawings|*.dxf|Pictures|*.jpg;*.jpeg;*.png||").IndexFor("png"), 1);
}

TEST_F(Chooser, AFullPathTypedAsTheNameOpensFromItsOwnFolder) {
  CFileDialogCE dialog(true, "txt", {}, FileDialogFlags::FileMustExist, kFilters);
  const DialogResult result = Run(dialog, [&] {
    surveyor.Type(kFileName, folder + "Zone/inner");
    surveyor.Ok();
  });
  EXPECT_EQ(result, DialogResult::Ok);
  EXPECT_EQ(dialog.GetFileName(), "inner.txt");
  EXPECT_EQ(dialog.GetPathName(), folder + "Zone/inner.txt");
}

TEST_F(Chooser, TheNextDialogStartsInTheFolderLastChosenWhileThatIsThere) {
  constexpr ControlId kFolderLabel{15008};
  // Opens a dialog with no folder set, reads where it starts and cancels it.
  const auto startFolder = [&] {
    CFileDialogCE dialog(true, "txt", {}, FileDialogFlags::FileMustExist, kFilters);
    QString shown;
    surveyor.Run(dialog, [&] {
      shown = surveyor.Text(kFolderLabel);
      surveyor.Cancel();
    });
    return shown;
  };
  // Read before this test chooses a file, as the folder to fall back on once Zone is gone.
  const QString jobFolder = startFolder();
  CFileDialogCE dialog(true, "txt", {}, FileDialogFlags::FileMustExist, kFilters);
  surveyor.Run(dialog, [&] {
    surveyor.Type(kFileName, folder + "Zone/inner");
    surveyor.Ok();
  });
  EXPECT_TRUE(startFolder().endsWith("Zone/")) << startFolder().toStdString();

  ASSERT_TRUE(QDir(folder + "Zone").removeRecursively());
  EXPECT_EQ(startFolder(), jobFolder) << "the card was taken out";
}

TEST_F(Chooser, SavingAddsTheExtensionAndAsksBeforeOverwriting) {
  // The extension has its dot here and none in the other tests; either way one dot is added, so
  // "new" becomes "new.txt".
  CFileDialogCE dialog(false, ".txt", "a", FileDialogFlags::AskBeforeOverwriting, kFilters, /*stayInFolder=*/true);
  const DialogResult result = Run(dialog, [&] {
    // "a" stands for "a.txt", which exists, so the first OK asks. Answering No returns to the
    // dialog.
    surveyor.ExpectMessage(TextId{15021}, DialogResult::No);
    surveyor.Ok();
    // The second name would lead out of the folder, which stayInFolder forbids.
    for (const char* unusable : {"what?", "../outside"}) {
      surveyor.Type(kFileName, unusable);
      surveyor.ExpectMessage(TextId{15018});
      surveyor.Ok();
    }
    surveyor.Choose(kFilter, "All files");
    surveyor.Type(kFileName, "new");
    surveyor.Ok();
  });
  EXPECT_EQ(result, DialogResult::Ok);
  EXPECT_EQ(dialog.GetFileName(), "new.txt");
  EXPECT_FALSE(FileExists(dialog.GetPathName()));
}

TEST_F(Chooser, MakesAndNamesAFolder) {
  CFolderDialogCE dialog(folder);
  surveyor.Run(dialog, [&] {
    for (const char* name : {"../Escape", "Day 2"}) {
      surveyor.Click(kNewFolder);
      surveyor.TypeText(name);
      surveyor.Press(Qt::Key_Return);
    }
    // "../Escape" is refused as a name, so the first folder keeps "New Folder". New folders stand
    // at the end of the list in the order made, which puts "Day 2" in row 2 for the double click.
    EXPECT_THAT(surveyor.Entries(kFiles), ElementsAre("Zone", "New Folder", "Day 2"));
    surveyor.DoubleClick(kFiles, 2);
    surveyor.Ok();
  });
  EXPECT_EQ(dialog.GetFolderPath(), folder + "Day 2/");
  EXPECT_THAT(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), ElementsAre("Day 2", "New Folder", "Zone"));
}

// The folder chooser lists folders only. It remembers the folder chosen for the next chooser unless it was given a
// folder to start in; a folder it was given that is not there is passed over. A folder taken away while it is shown
// is refused, and the chooser stays open.
TEST_F(Chooser, AFolderChooserRemembersTheFolderChosenUnlessItWasGivenOne) {
  constexpr ControlId kFolderLabel{15008};
  // A file chosen here leaves its folder as the remembered one, and the folder chooser below falls
  // back on it when "Gone" is not there.
  CFileDialogCE file(true, "txt", {}, FileDialogFlags::FileMustExist, kFilters);
  surveyor.Run(file, [&] {
    surveyor.Type(kFileName, folder + "a");
    surveyor.Ok();
  });

  CFolderDialogCE passedOver(folder + "Gone");
  surveyor.Run(passedOver, [&] {
    EXPECT_EQ(surveyor.Text(kFolderLabel), folder);
    EXPECT_THAT(surveyor.Entries(kFiles), ElementsAre("Zone"));
    surveyor.DoubleClick(kFiles, 0);
    surveyor.Ok();
  });
  EXPECT_EQ(passedOver.GetFolderPath(), folder + "Zone/");

  CFolderDialogCE given(folder);
  surveyor.Run(given, [&] {
    EXPECT_EQ(surveyor.Text(kFolderLabel), folder);
    surveyor.Ok();
  });
  EXPECT_EQ(given.GetFolderPath(), folder);

  // Starts in Zone, chosen two choosers ago: the choice made in the chooser that was given a
  // folder did not replace it.
  CFolderDialogCE remembered;
  const DialogResult result = surveyor.Run(remembered, [&] {
    EXPECT_EQ(surveyor.Text(kFolderLabel), folder + "Zone/");
    ASSERT_TRUE(QDir(folder + "Zone").removeRecursively());
    surveyor.ExpectMessage(TextId{15020});
    surveyor.Ok();
    // The refused OK left the chooser open, so the script still has to end it.
    surveyor.Cancel();
  });
  EXPECT_EQ(result, DialogResult::Cancel);
}

TEST(FileFilters, ALastPatternNeedsTheClosingBar) {
  // With one bar at the end, B is read as a description but "*.b" is not taken as a pattern. With
  // two it is, and the capital "B" finds it.
  EXPECT_THAT(FileFilters("A|*.a|B|*.b|").descriptions, ElementsAre("A", "B"));
  EXPECT_THAT(FileFilters("A|*.a|B|*.b|").patterns, ElementsAre("*.a"));
  EXPECT_EQ(FileFilters("A|*.a|B|*.b||").IndexFor("B"), 1);
}

}  // namespace
}  // namespace framework::sample
