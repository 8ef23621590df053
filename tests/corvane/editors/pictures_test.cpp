/*
 * Covers the life of a point's pictures in a job: how file names are split into picture names, how
 * pictures are deleted, restored and filed, what notes that leaves, and how the list sorts. The
 * fixture writes picture files and their records beside a job called Site and reopens the job
 * before reading its picture database. Tests of the list run its real command with a script queued
 * beforehand, then check the job, its notes and the files on disk. The sorting and note wording
 * are tested directly, without a job.
 */
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>

#include "corvane/document/job_pictures.h"
#include "corvane/editors/picture_list.h"
#include "corvane/editors/ui/editor_commands.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/pictures/picture_database.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "jobfile/records/job_records.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kList{539};
constexpr ControlId kDelete{3381};
constexpr TextId kRemoveFileOfPoint{5093};
constexpr TextId kRemoveSharedOfPoint{5095};

// The job's name matters: "Site" is the prefix that the tests' file names carry, and the index
// strips it to get the picture's name.
class Pictures : public testing::Test {
 protected:
  /// A picture file beside the job, and its record about the point.
  QString AddPicture(const QString& fileName, const QString& point) {
    const QString path = QFileInfo(job.GetJobFilePath()).absolutePath() + u'/' + fileName;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xFF\xD8 not much of a picture");
    file.close();
    // The file record hangs on the point's metadata id, not on its name, and the two notes below
    // hang on the file record in turn. Callers reopen the job after adding pictures and before
    // reading the picture database.
    const CDbId record =
        job.Add(CSurveyFileRecordExternalFile(ExternalFileType::Picture, fileName, job.Point(point).GetMetaDataId()))
            .GetId();
    // GetPictureNotes returns the Program note as `note` and the User note as `description`; the
    // tests tell them apart by these two texts.
    job.Add(CSurveyFileRecordNote(NoteType::Program, record, "Taken at the gate"));
    job.Add(CSurveyFileRecordNote(NoteType::User, record, "Hinge side"));
    return path;
  }

  /// Opens the picture list from its command under the script, which must close it.
  void ManagePictures(const test::Surveyor::Script& script) {
    constexpr ControlId kPicturesCommand{33181};
    constexpr DialogId kPicturesLayout{20853};
    CommandTable commands;
    RegisterEditorCommands(commands);
    // The script is queued before the command runs, because the list opens while Run is at work.
    surveyor.Expect(kPicturesLayout, script);
    commands.Run(kPicturesCommand);
  }

  // Declared before the surveyor, so it is also destroyed after it.
  JobBuilder job{"Site"};
  test::Surveyor surveyor;
};

TEST_F(Pictures, TheIndexTakesTheNamesApartAsTheyWereMade) {
  job.AddPoint("1", {1, 2, 3});
  AddPicture("Site_PIC_Gate.jpg", "1");
  AddPicture("Site_Fence.jpg", "1");
  AddPicture("Kerb.jpg", "1");
  AddPicture("SITE_Post.jpg", "1");
  job.Reopen();
  const auto& pictures = job.GetPictureDatabase().Pictures();
  // The index keeps the order in which the pictures were added, which the numbered checks below
  // rely on. Site_PIC_Gate loses both the job's name and the marker, Site_Fence the job's name
  // alone, and Kerb is taken whole.
  ASSERT_EQ(pictures.size(), 4U);
  EXPECT_EQ(pictures[0].pictureName, "Gate");
  EXPECT_EQ(pictures[0].namingKind, PictureNamingKind::JobAndMarker);
  EXPECT_EQ(pictures[1].pictureName, "Fence");
  EXPECT_EQ(pictures[1].namingKind, PictureNamingKind::Job);
  EXPECT_EQ(pictures[2].namingKind, PictureNamingKind::NameOnly);
  EXPECT_EQ(pictures[2].pointName, "1");
  EXPECT_EQ(pictures[3].pictureName, "SITE_Post") << "the job's name counts only as the job writes it";
  EXPECT_EQ(pictures[3].namingKind, PictureNamingKind::NameOnly);
  EXPECT_EQ(job.GetPictureNotes("1", "Kerb.jpg").description, "Hinge side");
}

// A picture is deleted only on a plain Yes: the Enter key, which a finger in the rain may find first, answers No.
TEST_F(Pictures, EnterAtTheDeletionQuestionKeepsThePicture) {
  job.AddPoint("1", {1, 2, 3});
  job.AddPoint("2", {1, 2, 3});
  const QString gate = AddPicture("Site_PIC_Gate.jpg", "1");
  AddPicture("Kerb.jpg", "1");
  AddPicture("Kerb.jpg", "2");
  job.Reopen();

  ManagePictures([&] {
    // Row 0 is Gate, which belongs to point 1 alone; row 1 is point 1's Kerb, whose file point 2
    // shares. The question differs between the two, so each wording is tried with the Enter key.
    // As nothing is removed, the row numbers hold for both passes.
    for (const int row : {0, 1}) {
      surveyor.Choose(kList, row);
      surveyor.ExpectMessage(row == 0 ? "Its file is deleted too" : "Another point has the same picture",
                             [&] { surveyor.Press(Qt::Key_Return); });
      surveyor.Click(kDelete);
    }
    EXPECT_EQ(surveyor.Entries(kList), (QStringList{"Gate", "Kerb", "Kerb"}));
    surveyor.Cancel();
  });
  EXPECT_TRUE(QFileInfo::exists(gate));
  // The records are counted as well as the file, since a refusal must leave both.
  EXPECT_EQ(job.GetPictureDatabase().Pictures().size(), 3U);
}

TEST_F(Pictures, DeletingAPictureDeletesItsFileUnlessAnotherPointHasIt) {
  job.AddPoint("1", {1, 2, 3});
  job.AddPoint("2", {1, 2, 3});
  const QString gate = AddPicture("Site_PIC_Gate.jpg", "1");
  const QString shared = AddPicture("Kerb.jpg", "1");
  AddPicture("Kerb.jpg", "2");
  job.Reopen();

  ManagePictures([&] {
    surveyor.Picture("pictures");
    EXPECT_EQ(surveyor.Entries(kList), (QStringList{"Gate", "Kerb", "Kerb"}));
    surveyor.Choose(kList, 0);
    surveyor.ExpectMessage(kRemoveFileOfPoint, DialogResult::Yes);
    surveyor.Click(kDelete);
    EXPECT_EQ(surveyor.Entries(kList), (QStringList{"Kerb", "Kerb"}));
    // No row is chosen again. After the first removal the selection falls on the next picture,
    // point 1's Kerb, and it is point 2's that is left at the end.
    surveyor.ExpectMessage(kRemoveSharedOfPoint, DialogResult::Yes);
    surveyor.Click(kDelete);
    surveyor.Cancel();
  });
  // Gate.jpg had one owner and goes with its record. Kerb.jpg is still named by point 2, so only
  // point 1's record is removed and the note says that the file was kept.
  EXPECT_FALSE(QFileInfo::exists(gate));
  EXPECT_TRUE(QFileInfo::exists(shared));
  job.Reopen();
  ASSERT_EQ(job.GetPictureDatabase().Pictures().size(), 1U);
  EXPECT_EQ(job.GetPictureDatabase().Pictures().front().pointName, "2");
  EXPECT_THAT(job.Notes(), testing::Contains("Picture detached, file deleted: Site_PIC_Gate.jpg, 1"));
  EXPECT_THAT(job.Notes(), testing::Contains("Picture detached, file kept: Kerb.jpg, 1"));
}

TEST_F(Pictures, RestoringADeletedPointBringsBackItsPicturesWithTheirNotes) {
  job.AddPoint("1", {1, 2, 3});
  job.AddPoint("2", {1, 2, 3});
  const QString gate = AddPicture("Site_PIC_Gate.jpg", "1");
  AddPicture("Kerb.jpg", "2");
  job.Reopen();
  // Writes each picture as name@point, so one comparison covers the order, the owner and any
  // duplicate.
  const auto pointsOfPictures = [&] {
    QStringList points;
    for (const CPictureRecord& picture : job.GetPictureDatabase().Pictures())
      points << picture.pictureName + "@" + picture.pointName;
    return points;
  };

  // The id is taken while the point can still be found by name. It is what finds the deleted point
  // later, even after the job was reopened.
  const CDbId first = job.Point("1").GetMetaDataId();
  ASSERT_TRUE(job.DeletePoint(&job.Point("1")));
  // Until the job is reopened the deleted point's picture stays in the index with an empty point
  // name. Reopening drops it, because the index is then built afresh.
  EXPECT_EQ(pointsOfPictures(), (QStringList{"Gate@", "Kerb@2"}));
  EXPECT_EQ(job.GetPictureNotes("1", "Site_PIC_Gate.jpg").description, "");
  job.Reopen();
  EXPECT_EQ(pointsOfPictures(), (QStringList{"Kerb@2"}));

  // Restored after reopening, and again straight after a second deletion.
  ASSERT_TRUE(job.UndeletePoint(job.FindDeletedPoint(first)));
  // A restored picture joins the live index at its end. After reopening it stands in the order of
  // the file again, which is why the last list below has Gate first.
  EXPECT_EQ(pointsOfPictures(), (QStringList{"Kerb@2", "Gate@1"}));
  ASSERT_TRUE(job.DeletePoint(&job.Point("1")));
  ASSERT_TRUE(job.UndeletePoint(job.FindDeletedPoint(first)));
  EXPECT_EQ(pointsOfPictures(), (QStringList{"Kerb@2", "Gate@1"}));
  // The second round of deleting and restoring must not attach the picture twice, either in the
  // index or in the point's own buffer.
  EXPECT_EQ(job.Point("1").GetPictures().m_entries.size(), 1U);
  job.Reopen();
  EXPECT_EQ(pointsOfPictures(), (QStringList{"Gate@1", "Kerb@2"}));
  const PictureNotes notes = job.GetPictureNotes("1", "Site_PIC_Gate.jpg");
  EXPECT_EQ(notes.note, "Taken at the gate");
  EXPECT_EQ(notes.description, "Hinge side");
  EXPECT_TRUE(QFileInfo::exists(gate));
}

TEST_F(Pictures, EachPictureShowsTheIconOfItsPointsRole) {
  job.AddPoint("1", {1, 2, 3});
  job.AddPoint("2", {1, 2, 3});
  job.AddGeodeticPoint("G", {0.8, 0.2, 100});
  // The pair makes point 1 a calibration point while point 2 stays plain. Their pictures fill rows
  // 0 and 1 in that order.
  job.PairForCalibration("1", "G", /*horizontal=*/true, /*vertical=*/true);
  AddPicture("Pin.jpg", "1");
  AddPicture("Kerb.jpg", "2");
  job.Reopen();

  ManagePictures([&] {
    auto* list = dynamic_cast<CEasyListCtrl*>(surveyor.Find(kList));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_GE(list->GetItemImage(1), 0) << "a plain point has an icon too";
    EXPECT_NE(list->GetItemImage(0), list->GetItemImage(1)) << "a calibration point's stands out";
    surveyor.Cancel();
  });
}

TEST(PictureRemovedNote, SaysWhetherTheFileStayedAndNamesThePoint) {
  // Two things choose the wording: whether the file stays and whether a point is named. With a
  // point the picture is "detached" and the file's fate is told; without one only a deleted file
  // gives a text.
  EXPECT_EQ(BuildPictureRemovedNote(PictureState::RemoveKeepFile, "Kerb.jpg", "7"),
            "Picture detached, file kept: Kerb.jpg, 7");
  EXPECT_EQ(BuildPictureRemovedNote(PictureState::RemoveDeleteFile, "Kerb.jpg", "7"),
            "Picture detached, file deleted: Kerb.jpg, 7");
  EXPECT_EQ(BuildPictureRemovedNote(PictureState::RemoveDeleteFile, "Kerb.jpg", ""), "Picture deleted: Kerb.jpg");
  // A picture of no point whose file stays leaves nothing to say.
  EXPECT_EQ(BuildPictureRemovedNote(PictureState::RemoveKeepFile, "Kerb.jpg", ""), "");
}

TEST_F(Pictures, FilingABufferAddsRemovesAndDeletesOnlyWhatItsEntriesSay) {
  constexpr TextId kOfferedNote{4986};
  job.AddPoint("1", {1, 2, 3});
  const QString kept = AddPicture("Kerb.jpg", "1");
  const QString gone = AddPicture("Site_Fence.jpg", "1");
  job.Reopen();
  const CDbId point = job.Point("1").GetMetaDataId();
  CStillPictureBuffer buffer = job.Point("1").GetPictures();
  // An entry is found by picture name and point name, not by file name: Site_Fence.jpg is "Fence"
  // here.
  ASSERT_TRUE(buffer.m_entries.SetState("Kerb", "1", PictureState::RemoveKeepFile));
  ASSERT_TRUE(buffer.m_entries.SetState("Fence", "1", PictureState::RemoveDeleteFile));
  // This entry carries another point's name on purpose. Filing uses the name passed to
  // StorePointPictures, so the entry is found under "1" afterwards. Its kind makes the file name
  // Site_PIC_Gate.jpg.
  buffer.m_entries.AddOrUpdate(
      {PictureNamingKind::JobAndMarker, PictureState::New, "old name", "Gate", LoadResourceString(kOfferedNote)});
  ASSERT_TRUE(JobPictures(job).StorePointPictures(&buffer, "1", point, /*writeNotes=*/false));

  ASSERT_EQ(buffer.m_entries.size(), 1U) << "removed pictures leave the buffer";
  // The state moves from New to Stored, and that is what makes the second filing below add no
  // further record.
  EXPECT_EQ(buffer.m_entries.GetState("Gate", "1"), PictureState::Stored);
  EXPECT_TRUE(QFileInfo::exists(kept));
  EXPECT_FALSE(QFileInfo::exists(gone));
  EXPECT_TRUE(JobPictures(job).StorePointPictures(&buffer, "1", point, false)) << "filing again adds nothing";
  job.Reopen();
  ASSERT_EQ(job.GetPictureDatabase().Pictures().size(), 1U);
  EXPECT_EQ(job.GetPictureDatabase().Pictures().front().pointName, "1");
  const PictureNotes notes = job.GetPictureNotes("1", "Site_PIC_Gate.jpg");
  EXPECT_EQ(notes.note, "") << "no notes asked for, and the offered text is no description";
  EXPECT_EQ(notes.description, "");
  // Of three file records ever written, the two for Kerb and Fence must be gone for good, which
  // leaves Gate's.
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordExternalFile>().size(), 1U)
      << "a removed picture does not come back with its record";
}

TEST_F(Pictures, TappingAHeadingSortsTheListAndKeepsTheChosenPicture) {
  job.AddPoint("10", {1, 2, 3});
  job.AddPoint("2", {1, 2, 3});
  AddPicture("Kerb.jpg", "2");
  AddPicture("Gate.jpg", "10");
  AddPicture("Fence.jpg", "10");
  job.Reopen();

  ManagePictures([&] {
    auto* list = dynamic_cast<CEasyListCtrl*>(surveyor.Find(kList));
    ASSERT_NE(list, nullptr);
    // Emits the header's own signal, so the list's handler runs without a mouse position having to
    // be worked out.
    const auto tapHeading = [&](int column) { emit list->horizontalHeader()->sectionClicked(column); };
    surveyor.Choose(kList, "Gate");
    tapHeading(0);
    EXPECT_EQ(surveyor.Entries(kList), (QStringList{"Fence", "Gate", "Kerb"}));
    EXPECT_EQ(list->GetSelectedItem(), 1) << "the chosen picture stays chosen";
    tapHeading(0);
    EXPECT_EQ(surveyor.Entries(kList), (QStringList{"Kerb", "Gate", "Fence"}));
    // Kerb.jpg belongs to a single point, so the question is the one about deleting the file and
    // not the one about a shared picture.
    surveyor.ExpectMessage(kRemoveFileOfPoint, DialogResult::Yes);
    surveyor.Choose(kList, "Kerb");
    surveyor.Click(kDelete);
    EXPECT_EQ(surveyor.Entries(kList), (QStringList{"Gate", "Fence"})) << "the order stays after a removal";
    surveyor.Cancel();
  });
}

/// Sorts by columns tapped one after another, each tap given as its column.
QStringList NamesAfterTaps(std::vector<StillPictureRow> rows, std::initializer_list<int> taps) {
  // State 0 means not sorted yet. Each call returns the state for the next one, which is how a
  // second tap on the same column is known as a reversal. The rows are taken by value, so every
  // case starts from the same order.
  PictureSortState state = 0;
  for (const int column : taps) state = SortPictureRows(rows, column, state);
  QStringList names;
  for (const StillPictureRow& row : rows) names.append(row.picture.pictureName);
  return names;
}

TEST(PictureSorting, FirstTapsSortTextUpAndDatesAndSizesDownAndFurtherTapsReverse) {
  const QDateTime monday(QDate(2026, 3, 2), QTime(9, 0));
  const auto row = [&](QString name, QString point, int day, std::uint64_t size, QString note) {
    return StillPictureRow{{PictureNamingKind::NameOnly, std::move(name), std::move(point)},
                           {},
                           monday.addDays(day),
                           size,
                           std::move(note),
                           {}};
  };
  // Points in natural order are 2, 10, A; notes are compared with case, so "Z" comes before "a".
  const std::vector<StillPictureRow> rows{row("gate", "10", 1, 300, "a"), row("Fence", "2", 0, 1000, "Z"),
                                          row("kerb", "A", 2, 20, "b")};
  // Columns 0 to 4 are name, point, date, size and note. Sizes 300, 1000 and 20 go down on the
  // first tap: Fence, gate, kerb. In {2, 0, 2} the tap on the name between makes the last tap a
  // first one again, so dates go down and are not reversed. Column 6 sorts nothing and leaves the
  // rows as given.
  const struct {
    std::initializer_list<int> taps;
    QStringList names;
  } cases[] = {
      {{0}, {"Fence", "gate", "kerb"}},       {{0, 0}, {"kerb", "gate", "Fence"}},
      {{0, 0, 0}, {"Fence", "gate", "kerb"}}, {{1}, {"Fence", "gate", "kerb"}},
      {{1, 1}, {"kerb", "gate", "Fence"}},    {{2}, {"kerb", "gate", "Fence"}},
      {{2, 2}, {"Fence", "gate", "kerb"}},    {{2, 0, 2}, {"kerb", "gate", "Fence"}},
      {{3}, {"Fence", "gate", "kerb"}},       {{3, 3}, {"kerb", "gate", "Fence"}},
      {{4}, {"Fence", "gate", "kerb"}},       {{6}, {"gate", "Fence", "kerb"}},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(NamesAfterTaps(rows, test.taps), test.names) << test.taps.size() << " taps, first " << *test.taps.begin();
  }
}

TEST(PictureSorting, RowsCollectedAgainKeepTheOrderShown) {
  const auto row = [](QString name, std::uint64_t size) {
    return StillPictureRow{{PictureNamingKind::NameOnly, std::move(name), {}}, {}, {}, size, {}, {}};
  };
  const std::vector<StillPictureRow> collected{row("a", 1), row("b", 3), row("c", 2)};
  // One tap gives b, c, a by falling size and two give a, c, b, so both directions are tried.
  for (const int taps : {1, 2}) {
    std::vector<StillPictureRow> shown = collected;
    PictureSortState state = 0;
    for (int tap = 0; tap < taps; ++tap) state = SortPictureRows(shown, 3, state);
    std::vector<StillPictureRow> again = collected;
    // Reapplying must not count as a tap. Passing the rows through SortPictureRows once more would
    // turn the order round.
    ReapplyPictureSort(again, state);
    for (std::size_t i = 0; i < shown.size(); ++i)
      EXPECT_EQ(again[i].picture.pictureName, shown[i].picture.pictureName);
  }
}

}  // namespace
}  // namespace corvane
