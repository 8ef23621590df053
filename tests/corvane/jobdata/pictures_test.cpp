#include "corvane/jobdata/pictures/picture_database.h"
#include "support/program/memory_job.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using enum PictureNamingKind;

class JobWithPictures : public MemoryJob {
 public:
  CSurveyFileRecordExternalFile& Attach(const CPointRecord& point, PictureNamingKind kind, const QString& name,
                                        const QString& fileName) {
    EXPECT_TRUE(GetPictureDatabase().Add({kind, name, point.GetName()}));
    return Add(CSurveyFileRecordExternalFile(ExternalFileType::Picture, fileName, point.GetMetaDataId()));
  }

  QString GetJobFilePath() const override { return "/jobs/Site 1.2.survey"; }

  CSurveyFileRecordExternalFile* FindPictureFileRecord(const QString& pointName,
                                                       const QString& fileName) const override {
    for (auto* file : m_RecordIndex.FindAll<CSurveyFileRecordExternalFile>()) {
      const CPointRecord* point = GetPointDatabase().FindPointById(file->m_linkedRecord);
      if (file->m_fileName == fileName && point->GetName() == pointName) return file;
    }
    return nullptr;
  }

  bool DeletePictureFileRecord(CSurveyFileRecordExternalFile& record) override {
    record.SetRecordFlags(RecordFlag::Deleted | RecordFlag::Superseded);
    return true;
  }

  bool DeletePictureFileRecordWithPoint(CSurveyFileRecordExternalFile& record) override {
    record.SetRecordFlags(RecordFlag::Deleted);
    return true;
  }

  PictureNotes GetPictureNotes(const QString& /*pointName*/, const QString& fileName) const override {
    return {.description = "About " + fileName};
  }
};

TEST(Pictures, GoWithTheirPoint) {
  JobWithPictures job;
  CPictureDatabase& pictures = job.GetPictureDatabase();
  const CPointRecord& first = job.AddPoint("A1");
  const CPointRecord& second = job.AddPoint("A2");
  const auto& north = job.Attach(first, JobAndMarker, "north", "Site 1.2_PIC_north.jpg");
  const auto& pin = job.Attach(first, Job, "pin", "Site 1.2_pin.jpg");
  const auto& otherPin = job.Attach(second, NameOnly, "pin", "pin.jpg");

  EXPECT_FALSE(pictures.Add({Job, "NORTH", "a1"}));
  EXPECT_TRUE(pictures.IsNameUsedByOtherPoint("pin", "A1"));
  EXPECT_FALSE(pictures.IsNameUsedByOtherPoint("north", "A1"));
  EXPECT_EQ(first.GetPictures().GetPictureNames(), QStringList({"north", "pin"}));
  EXPECT_EQ(second.GetPictures().m_entries.GetDescription("pin", "A2"), "About pin.jpg");

  EXPECT_TRUE(pictures.Remove("pin", "A1"));
  EXPECT_FALSE(pictures.Remove("pin", "A1"));
  EXPECT_TRUE(pin.IsDeleted());

  EXPECT_EQ(pictures.Find("north", ""), nullptr);
  pictures.DeletePicturesOfPoint("A1");
  EXPECT_NE(pictures.Find("north", ""), nullptr);
  EXPECT_TRUE(north.IsDeleted() && !north.IsSuperseded()) << "kept for the point's restoring";
  EXPECT_TRUE(pin.IsSuperseded());
  EXPECT_FALSE(otherPin.IsDeleted());
  const auto notes = job.GetRecordIndex().FindAll<CSurveyFileRecordNote>();
  ASSERT_EQ(notes.size(), 1U);
  EXPECT_EQ(notes.front()->m_linkedRecord, first.GetMetaDataId());
  EXPECT_TRUE(notes.front()->m_text.contains("Site 1.2_PIC_north.jpg"));
}

TEST(Pictures, ABufferTracksWhatIsToBeCommitted) {
  CStillPictureBuffer buffer;
  EXPECT_TRUE(buffer.m_entries.AddOrUpdate({Job, PictureState::New, "1", "pin", ""}));
  EXPECT_FALSE(buffer.m_entries.AddOrUpdate({Job, PictureState::Stored, "2", "PIN", "Rusty"}));
  EXPECT_TRUE(buffer.HasStoredPictures() && !buffer.HasNewPictures());
  EXPECT_EQ(buffer.m_entries.GetState("pin", "1"), std::nullopt);

  CStillPictureBuffer edited = buffer;
  edited.m_entries.SetDescription("pin", "2", "RUSTY");
  EXPECT_TRUE(edited.IsSameAs(buffer));
  edited.m_entries.SetState("pin", "2", PictureState::RemoveDeleteFile);
  EXPECT_FALSE(edited.IsSameAs(buffer));
  EXPECT_TRUE(edited.HasPicturesToRemove());
  EXPECT_TRUE(edited.GetPictureNames().isEmpty());
}

TEST(Pictures, SizesAreShownInDecimalUnits) {
  const std::pair<std::uint64_t, QString> cases[] = {
      {999, "999B"}, {1000, "1.00KB"}, {999'999, "1000.00KB"}, {2'500'000, "2.50MB"}, {1'000'000'000, "1.00GB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(FormatPictureFileSize(bytes), text);
}

}  // namespace
}  // namespace corvane
