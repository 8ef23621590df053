/*
 * Checks how picture files are named, brought into the job folder, listed and taken away again.
 * The first test calls the naming functions directly; the others run a screen on which a simulated
 * surveyor attaches files, while DDX_CompoundStillPicture carries the entries between the row and
 * a CStillPictureBuffer. The row and the buffer are declared outside the screen because both are
 * still needed once it has closed: the buffer holds the result of OK, and the row knows which
 * files it copied when DeleteListedPictureFiles is called.
 */
#include "corvane/controls/pictures/still_picture_row.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "row_screen.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

constexpr DialogId kFileDialog{15000};
constexpr ControlId kFileName{15003};
constexpr ControlId kAttach{3831};
constexpr ControlId kPictures{3358};
constexpr TextId kRemoveNew{3454};

using Picture = CCompoundStillPictureControl;

QString JobFolder(const JobBuilder& job) {
  return QFileInfo(job.GetJobFilePath()).absolutePath();
}

/// Attaches the file as the surveyor does, through the file dialog that starts in the job folder.
void Attach(test::Surveyor& surveyor, const JobBuilder& job, const QString& path) {
  // The answer to the file dialog is set up before the click that opens it. The path is typed
  // relative to the job folder, so a file inside it is typed as its bare name and one from
  // elsewhere as a path that leads out of the folder.
  surveyor.Expect(kFileDialog, [&] {
    surveyor.Type(kFileName, QDir(JobFolder(job)).relativeFilePath(path));
    surveyor.Ok();
  });
  surveyor.Click({kRow, kAttach});
}

TEST(StillPictureRow, APictureFileNameTellsItsNameAndHowItWasMade) {
  // The job name and the marker match in either case, so survey7_pic_Door splits into Door. When
  // nothing follows the marker there is no name left to give: the whole text Survey7_PIC_ stays
  // the name, though the kind is still JobAndMarker.
  const struct {
    const char* file;
    const char* name;
    PictureNamingKind kind;
  } cases[] = {
      {"survey7_pic_Door", "Door", PictureNamingKind::JobAndMarker},
      {"Survey7_Door2", "Door2", PictureNamingKind::Job},
      {"IMG_0001", "IMG_0001", PictureNamingKind::NameOnly},
      {"Survey7_PIC_", "Survey7_PIC_", PictureNamingKind::JobAndMarker},
  };
  for (const auto& c : cases) {
    const auto [name, kind] = Picture::SplitPictureFileName(c.file, "Survey7");
    EXPECT_EQ(name, c.name) << c.file;
    EXPECT_EQ(kind, c.kind) << c.file;
  }
  // The way back from name and kind to a file: the prefix is written as Survey7_PIC_ and the
  // extension .jpg is added. NameOnly leaves the job name out.
  EXPECT_EQ(Picture::GetStillPictureFileName(PictureNamingKind::JobAndMarker, "Door", "Survey7"),
            "Survey7_PIC_Door.jpg");
  EXPECT_EQ(Picture::GetStillPictureFileName(PictureNamingKind::NameOnly, "Door", "Survey7"), "Door.jpg");
}

TEST(StillPictureRow, AFileFromElsewhereIsCopiedInAndACancelTakesAwayOnlyThatCopy) {
  JobBuilder job("Survey7");
  test::Surveyor surveyor;
  const QString outside = test::WriteFile("Camera/IMG_0001.jpg", "jpeg");
  const QString inside = QDir(JobFolder(job)).filePath("Survey7_Gate.jpg");
  {
    // The inner scope closes the file, so its bytes are on disk before the row looks at it.
    QFile file(inside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
  }
  CCompoundStillPictureControl row;
  CStillPictureBuffer pictures;
  RowScreen screen({"Pictures"}, [&](CDataExchange& dx) { DDX_CompoundStillPicture(dx, kRow, row, pictures); });
  const auto attach = [&](const QString& path) { Attach(surveyor, job, path); };
  surveyor.Run(screen, [&] {
    EXPECT_FALSE(row.HasPictures());
    attach(outside);
    attach(inside);
    // Attaching the file a second time adds no entry: the list is expected to hold two names after
    // three attaches. Survey7_Gate.jpg is listed as Gate because its job prefix is split off and
    // kept as the naming kind.
    attach(inside);
    EXPECT_EQ(surveyor.Entries({kRow, kPictures}), QStringList({"IMG_0001", "Gate"})) << "Gate only once";
    surveyor.Type({kRow, ControlId{299}}, "north gate");
    surveyor.Picture("still_picture_row");
    surveyor.Ok();
  });
  const QString copy = QDir(JobFolder(job)).filePath("IMG_0001.jpg");
  EXPECT_TRUE(QFile::exists(copy)) << "the job finds its pictures in its own folder";
  // The text typed after the last attach belongs to Gate, the picture attached last, and not to
  // the first one in the list.
  EXPECT_EQ(pictures.m_entries.GetDescription("Gate", {}), "north gate");
  EXPECT_EQ(pictures.m_entries.GetNamingKind("Gate", {}), PictureNamingKind::Job);

  // The screen was closed with OK, so it is this direct call that deletes the copy.
  row.DeleteListedPictureFiles();
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_TRUE(QFile::exists(inside)) << "a file that was there before stays";
  EXPECT_TRUE(QFile::exists(outside));
}

// Cameras number their pictures alike: a picture from another card whose name the job folder holds comes in under a
// free name, and neither takes the place of the picture there nor goes with a cancel.
TEST(StillPictureRow, AFileFromElsewhereNeverTakesThePlaceOfAPictureOfItsName) {
  JobBuilder job("Survey7");
  test::Surveyor surveyor;
  const QString held = QDir(JobFolder(job)).filePath("IMG_0001.jpg");
  const QString taken = QDir(JobFolder(job)).filePath("IMG_0001_2.jpg");
  for (const QString& path : {held, taken}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Different bytes in the two files let the checks at the end tell whether one was overwritten.
    file.write(path == held ? "first card" : "taken");
  }
  const QString secondCard = test::WriteFile("Card2/IMG_0001.jpg", "second card");
  const QString sameAgain = test::WriteFile("Backup/IMG_0001.jpg", "first card");
  CCompoundStillPictureControl row;
  CStillPictureBuffer pictures;
  RowScreen screen({"Pictures"}, [&](CDataExchange& dx) { DDX_CompoundStillPicture(dx, kRow, row, pictures); });
  const auto attach = [&](const QString& path) { Attach(surveyor, job, path); };
  surveyor.Run(screen, [&] {
    // IMG_0001 is held with other contents and IMG_0001_2 is taken as well, so the count goes on
    // to the first free number, 3.
    attach(secondCard);
    EXPECT_EQ(surveyor.Entries({kRow, kPictures}), QStringList({"IMG_0001_3"}));
    // This file has the same name and the same bytes as the held one. It is listed as IMG_0001 and
    // needs no copy.
    attach(sameAgain);
    EXPECT_EQ(surveyor.Entries({kRow, kPictures}), QStringList({"IMG_0001_3", "IMG_0001"}))
        << "the same picture is the one the folder holds";
    surveyor.Ok();
  });
  const QString copy = QDir(JobFolder(job)).filePath("IMG_0001_3.jpg");
  const auto contents = [](const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty array, so a missing copy fails the comparison
    // with its text.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  EXPECT_EQ(contents(copy), "second card");
  EXPECT_EQ(contents(held), "first card");
  EXPECT_EQ(contents(taken), "taken");

  // The held IMG_0001 is in the list too, but the row did not copy it in, so being listed is not
  // enough for a file to be deleted.
  row.DeleteListedPictureFiles();
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_TRUE(QFile::exists(held)) << "the picture that was there stays";
}

TEST(StillPictureRow, AnotherPictureOfAListedNameIsListedUnderAFreeName) {
  JobBuilder job("Survey7");
  test::Surveyor surveyor;
  const QString firstCard = test::WriteFile("Card1/IMG_0001.jpg", "first card");
  const QString secondCard = test::WriteFile("Card2/IMG_0001.jpg", "second card");
  CCompoundStillPictureControl row;
  CStillPictureBuffer pictures;
  RowScreen screen({"Pictures"}, [&](CDataExchange& dx) { DDX_CompoundStillPicture(dx, kRow, row, pictures); });
  surveyor.Run(screen, [&] {
    // The job folder holds neither name at first. The first card's file comes in as IMG_0001, the
    // second differs and becomes IMG_0001_2, and the third attach matches the copy made by the
    // first.
    for (const QString& path : {firstCard, secondCard, firstCard}) Attach(surveyor, job, path);
    EXPECT_EQ(surveyor.Entries({kRow, kPictures}), QStringList({"IMG_0001", "IMG_0001_2"}))
        << "the second card's picture is kept, the first card's only once";
    surveyor.Ok();
  });
  QFile copy(QDir(JobFolder(job)).filePath("IMG_0001_2.jpg"));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), "second card");
}

TEST(StillPictureRow, RemovingTheOnlyPictureLeavesThePlaceholder) {
  JobBuilder job("Survey7");
  test::Surveyor surveyor;
  const QString inside = QDir(JobFolder(job)).filePath("Door.jpg");
  {
    QFile file(inside);
    // Opening for writing creates the file; it stays empty, as this test needs only its name.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  CCompoundStillPictureControl row;
  CStillPictureBuffer pictures;
  RowScreen screen({"Pictures"}, [&](CDataExchange& dx) { DDX_CompoundStillPicture(dx, kRow, row, pictures); });
  surveyor.Run(screen, [&] {
    surveyor.Expect(kFileDialog, [&] {
      surveyor.Type(kFileName, "Door.jpg");
      surveyor.Ok();
    });
    surveyor.Click({kRow, kAttach});
    // The menu choice leads to this question, so both answers have to be waiting before the menu
    // button is clicked.
    surveyor.ExpectMessage(kRemoveNew, DialogResult::Yes);
    surveyor.ExpectMenu(ControlId{33183});
    surveyor.Click({kRow, kRowMenuButton});
    EXPECT_FALSE(row.HasPictures());
    EXPECT_FALSE(surveyor.IsEnabled({kRow, kPictures}));
    surveyor.Ok();
  });
  // Door has left the list on the screen, but its entry stays in the buffer with a state that
  // tells that the file is to be deleted as well.
  EXPECT_EQ(pictures.m_entries.GetState("Door", {}), PictureState::RemoveDeleteFile);
}

}  // namespace
}  // namespace corvane
