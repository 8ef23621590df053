/*
 * Checks how a new picture gets its file name: text from the point, codes, description or an entry
 * field, or else a running number. The fixture puts the job's folder, the picture's texts and the
 * global naming settings into a known state. A test picks a source, creates files that take up
 * names, and compares the proposed name. The base name and the counter live outside the fixture,
 * so its constructor resets them before each test. The last tests cover the text helpers and the
 * check for a missing file.
 */
#include "corvane/format/picture_naming.h"

#include <QFile>
#include <QFileInfo>

#include "corvane/jobdata/pictures/still_picture_buffer.h"
#include "corvane/settings/settings.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

class PictureNaming : public testing::Test {
 protected:
  PictureNaming() {
    SetPictureBaseName({});
    SetPictureCounter(0);
    pictures.m_pointName = "P12";
    pictures.m_codesText = "FENCE CORNER";
    pictures.m_description = "North gate";
  }

  void UseSource(PictureNameSource source) { GetSettings().m_stillPictures.suffixType = static_cast<int>(source); }
  // Creates an empty file beside the job, which is enough to make the name count as taken. A
  // failed assertion leaves only this helper; the test itself goes on.
  void Touch(const QString& fileName) {
    QFile file(folder + fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // The kind needs a variable of its own because the naming call can write a corrected value back
  // into it.
  NewPictureFile Next(std::optional<QString> fieldText = {}) {
    int kind = static_cast<int>(PictureNamingKind::Job);
    return MakeNewPictureFileName(GetSettings().m_stillPictures, job.GetJobFilePath(), pictures, fieldText, kind);
  }

  JobBuilder job{"Site"};
  // Computed from the job's path, so it has to be declared after the job.
  const QString folder = QFileInfo(job.GetJobFilePath()).absolutePath() + '/';
  CStillPictureBuffer pictures;
};

TEST_F(PictureNaming, ANamedPictureTakesTheNextNumberOnlyWhenItsNameIsTaken) {
  UseSource(PictureNameSource::PointName);
  NewPictureFile file = Next();
  EXPECT_EQ(file.fileName, "Site_P12.jpg");
  EXPECT_EQ(file.shortName, "P12.jpg");
  EXPECT_EQ(file.fullPath, folder + "Site_P12.jpg");

  Touch("Site_P12.jpg");
  EXPECT_EQ(Next().fileName, "Site_P12 2.jpg");
  Touch("Site_P12 2.jpg");
  EXPECT_EQ(Next().fileName, "Site_P12 3.jpg");

  UseSource(PictureNameSource::FeatureCodes);
  EXPECT_EQ(Next().fileName, "Site_FENCE CORNER.jpg");
  UseSource(PictureNameSource::Description);
  EXPECT_EQ(Next().fileName, "Site_North gate.jpg");
  // Text from the entry field wins over the description. The colon and the slash each become a
  // space, so "Gate: west" ends up with two spaces.
  EXPECT_EQ(Next("Gate: west/side").fileName, "Site_Gate  west side.jpg");
}

TEST_F(PictureNaming, NumberedPicturesRunOnFromTheCounterPastEveryFileThatExists) {
  UseSource(PictureNameSource::Number);
  // The base name is followed by the counter padded to three digits: 55 and 7 give 55007, and the
  // counter moves on to 8.
  SetPictureBaseName("55");
  SetPictureCounter(7);
  NewPictureFile file = Next();
  EXPECT_EQ(file.fileName, "Site_55007.jpg");
  EXPECT_EQ(file.shortName, "55007.jpg");
  EXPECT_EQ(GetPictureCounter(), 8);

  // A base name that is not a number is dropped.
  SetPictureBaseName("12/3:A");
  Touch("Site_008.jpg");
  EXPECT_EQ(Next().fileName, "Site_009.jpg");

  // The counter stood at 9 after the skipped 008 and was used, so the next name has 010. The kinds
  // share this one counter.
  int kind = static_cast<int>(PictureNamingKind::JobAndMarker);
  EXPECT_EQ(MakeNewPictureFileName(GetSettings().m_stillPictures, job.GetJobFilePath(), pictures, {}, kind).fileName,
            "Site_PIC_010.jpg");
  kind = static_cast<int>(PictureNamingKind::NameOnly);
  // Without the job's prefix the existing 011.jpg is the clash, so the number moves on to 012.
  Touch("011.jpg");
  file = MakeNewPictureFileName(GetSettings().m_stillPictures, job.GetJobFilePath(), pictures, {}, kind);
  EXPECT_EQ(file.fileName, "012.jpg");
  EXPECT_EQ(file.shortName, "012.jpg");
  // A value outside the known kinds is set back to Job in the caller's variable.
  kind = 5;
  (void)MakeNewPictureFileName(GetSettings().m_stillPictures, job.GetJobFilePath(), pictures, {}, kind);
  EXPECT_EQ(kind, static_cast<int>(PictureNamingKind::Job));
}

TEST(PictureNames, TextsAreCleanedForFileNames) {
  EXPECT_EQ(SanitizeFileNameText(" 12/3:A "), "12 3 A");
  EXPECT_EQ(SanitizeFileNameText(R"(a\b*c?d'e<f>g!h"i|j)"), "a b c d e f g h i j");
  EXPECT_EQ(RemoveJpgExtension("/jobs/b.JPG"), "/jobs/b");
  // Only .jpg is cut, in either case; .jpeg stays.
  EXPECT_EQ(RemoveJpgExtension("/jobs/b.jpeg"), "/jobs/b.jpeg");
  // Empty text passes, so a caller that needs at least one digit must check for that itself.
  EXPECT_TRUE(IsAllDigits(""));
  EXPECT_TRUE(IsAllDigits("0123"));
  EXPECT_FALSE(IsAllDigits("12a"));
  EXPECT_TRUE(IsAllLetters("Gate"));
  EXPECT_FALSE(IsAllLetters("Gate 2"));
}

TEST_F(PictureNaming, AMissingFileIsNamedWithItsFolderAndAPresentOneQuietlyPasses) {
  test::Surveyor surveyor;
  Touch("Gate.jpg");
  EXPECT_TRUE(CheckPictureFileExists(folder + "Gate.jpg"));

  constexpr TextId kPictureFileMissing{5084};
  surveyor.ExpectMessage(kPictureFileMissing);
  EXPECT_FALSE(CheckPictureFileExists(folder + "Fence.jpg"));
  ASSERT_FALSE(surveyor.Messages().isEmpty());
  EXPECT_TRUE(surveyor.Messages().back().contains("Fence.jpg"));
  // The folder text ends in a slash, so absolutePath() gives the same folder without it, as the
  // message shows it.
  EXPECT_TRUE(surveyor.Messages().back().contains(QFileInfo(folder).absolutePath()));
}

}  // namespace
}  // namespace corvane
