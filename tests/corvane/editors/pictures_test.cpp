#include <QFile>
#include <QFileInfo>

#include "corvane/editors/ui/pictures_dialog.h"
#include "corvane/jobdata/pictures/picture_database.h"
#include "jobfile/records/job_records.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kList{539};
constexpr ControlId kDelete{3381};
constexpr TextId kRemoveFileOfPoint{5093};
constexpr TextId kRemoveSharedOfPoint{5095};

class Pictures : public testing::Test {
 protected:
  /// A picture file beside the job, and its record about the point.
  QString AddPicture(const QString& fileName, const QString& point) {
    const QString path = QFileInfo(job.GetJobFilePath()).absolutePath() + u'/' + fileName;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xFF\xD8 not much of a picture");
    file.close();
    const CDbId record =
        job.Add(CSurveyFileRecordExternalFile(ExternalFileType::Picture, fileName, job.Point(point).GetMetaDataId()))
            .GetId();
    job.Add(CSurveyFileRecordNote(NoteType::Program, record, "Taken at the gate"));
    job.Add(CSurveyFileRecordNote(NoteType::User, record, "Hinge side"));
    return path;
  }

  JobBuilder job{"Site"};
  test::Surveyor surveyor;
};

TEST_F(Pictures, TheIndexTakesTheNamesApartAsTheyWereMade) {
  job.AddPoint("1", {1, 2, 3});
  AddPicture("Site_PIC_Gate.jpg", "1");
  AddPicture("Site_Fence.jpg", "1");
  AddPicture("Kerb.jpg", "1");
  job.Reopen();
  const auto& pictures = job.GetPictureDatabase().Pictures();
  ASSERT_EQ(pictures.size(), 3U);
  EXPECT_EQ(pictures[0].pictureName, "Gate");
  EXPECT_EQ(pictures[0].namingKind, PictureNamingKind::JobAndMarker);
  EXPECT_EQ(pictures[1].pictureName, "Fence");
  EXPECT_EQ(pictures[1].namingKind, PictureNamingKind::Job);
  EXPECT_EQ(pictures[2].namingKind, PictureNamingKind::NameOnly);
  EXPECT_EQ(pictures[2].pointName, "1");
  EXPECT_EQ(job.GetPictureNotes("1", "Kerb.jpg").description, "Hinge side");
}

TEST_F(Pictures, DeletingAPictureDeletesItsFileUnlessAnotherPointHasIt) {
  job.AddPoint("1", {1, 2, 3});
  job.AddPoint("2", {1, 2, 3});
  const QString gate = AddPicture("Site_PIC_Gate.jpg", "1");
  const QString shared = AddPicture("Kerb.jpg", "1");
  AddPicture("Kerb.jpg", "2");
  job.Reopen();

  CStillPicturesManageDlg dialog;
  surveyor.Run(dialog, [&] {
    surveyor.Picture("pictures");
    EXPECT_EQ(surveyor.Entries(kList), (QStringList{"Gate", "Kerb", "Kerb"}));
    surveyor.Choose(kList, 0);
    surveyor.ExpectMessage(kRemoveFileOfPoint, DialogResult::Yes);
    surveyor.Click(kDelete);
    EXPECT_EQ(surveyor.Entries(kList), (QStringList{"Kerb", "Kerb"}));
    surveyor.ExpectMessage(kRemoveSharedOfPoint, DialogResult::Yes);
    surveyor.Click(kDelete);
    surveyor.Cancel();
  });
  EXPECT_FALSE(QFileInfo::exists(gate));
  EXPECT_TRUE(QFileInfo::exists(shared));
  job.Reopen();
  ASSERT_EQ(job.GetPictureDatabase().Pictures().size(), 1U);
  EXPECT_EQ(job.GetPictureDatabase().Pictures().front().pointName, "2");
  EXPECT_THAT(job.Notes(), testing::Contains("Picture Site_PIC_Gate.jpg of point 1 removed"));
}

}  // namespace
}  // namespace corvane
