#include "corvane/editors/raw_data/antenna_record_edit.h"
#include "corvane/editors/ui/gnss_antenna_record_dialog.h"
#include "jobfile/records/gnss_records.h"
#include "rtk/rtk.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

class AntennaRecord : public testing::Test {
 protected:
  void SetUp() override {
    CSurveyFileRecordGpsAntenna antenna;
    antenna.m_IniType = "Zephyr";
    antenna.m_Measured = 1.8;
    antenna.m_SerialNumber = "A1";
    m_antenna = job.Add(antenna).GetId();
    CSurveyFileRecordGpsBase base;
    base.m_BasePoint = job.AddPoint("B", {5000, 2000, 100}).GetMetaDataId();
    base.m_BaseAntenna = m_antenna;
    m_base = job.Add(base).GetId();
    for (CDbId* shot : {&m_first, &m_second}) {
      CSurveyFileRecordGpsObservationCoordinate position;
      position.m_RoverAntenna = m_antenna;
      *shot = job.Add(position).GetId();
    }
  }

  [[nodiscard]] const CSurveyFileRecordGpsAntenna& Antenna() const {
    return *job.FindRecord<CSurveyFileRecordGpsAntenna>(m_antenna);
  }
  [[nodiscard]] CDbId RoverAntennaOf(const CDbId& shot) const {
    return job.FindRecord<CSurveyFileRecordGpsObservationCoordinate>(shot)->m_RoverAntenna;
  }

  JobBuilder job;
  test::Surveyor surveyor;
  CDbId m_antenna, m_base, m_first, m_second;
};

TEST_F(AntennaRecord, ForSomeRecordsTheTickedBaseAndObservationsTakeTheNewAntenna) {
  CRecordSelectionList users = CollectRecordUsers(job, m_antenna, m_antenna);
  ASSERT_EQ(users.size(), 3U);
  for (CRecordSelection& user : users) user.m_checked = user.record != m_second;
  EXPECT_TRUE(IsBaseAntennaChange(job, users));
  AntennaValues values = ReadAntennaValues(Antenna());
  values.measured = 2.0;
  const AntennaChangeResult result = StoreAntennaChange(job, Antenna(), values, users);
  ASSERT_TRUE(result.stored);
  EXPECT_EQ(result.failed, 0);

  job.Reopen();
  const CDbId changed = RoverAntennaOf(m_first);
  EXPECT_NE(changed, m_antenna);
  EXPECT_EQ(job.FindRecord<CSurveyFileRecordGpsAntenna>(changed)->m_Measured, 2.0);
  EXPECT_EQ(job.FindRecord<CSurveyFileRecordGpsBase>(m_base)->m_BaseAntenna, changed);
  EXPECT_EQ(RoverAntennaOf(m_second), m_antenna);
  EXPECT_EQ(Antenna().m_Measured, 1.8);
}

TEST_F(AntennaRecord, OnlyTheCapitalsOfTheSerialNumberAreNoChange) {
  AntennaValues values = ReadAntennaValues(Antenna());
  values.serialNumber = "a1";
  EXPECT_FALSE(AntennaValuesDiffer(Antenna(), values));
  values.serialNumber = "A2";
  EXPECT_TRUE(AntennaValuesDiffer(Antenna(), values));
}

TEST_F(AntennaRecord, ForAllRecordsTheAntennaGetsANewVersion) {
  CRecordSelectionList users = CollectRecordUsers(job, m_antenna, m_antenna);
  CEditGpsAntennaRecordDlg editor(Antenna(), users);
  surveyor.Run(editor, [&] {
    surveyor.Picture("gnss_antenna_record");
    surveyor.Type(ControlId{3194}, "1.950");
    surveyor.ExpectMessage(TextId{8935}, DialogResult::Ok);
    surveyor.Ok();
  });
  job.Reopen();
  EXPECT_EQ(Antenna().m_Measured, 1.95);
  EXPECT_EQ(RoverAntennaOf(m_second), m_antenna);
}

TEST_F(AntennaRecord, AnotherMarkOfTheTypeTakesItsRadiusAndOffsetFromTheAntennaFile) {
  test::WriteFile("Antenna.ini", R"([AntennaGroup]
Group1=Morwick

[Morwick]
Ant1=Zephyr,default=1

[Zephyr]
Manufacturer=MORWICK
CharCode=GS
Type=86
MeasMethod0=0.1,0.05,0,"Bumper"
MeasMethod1=0.0,0.085,0,"Own mark"
)");
  rtk::rtkInitializeDLL();
  const std::vector<AntennaMark> marks = AntennaMarksOf("Zephyr");
  ASSERT_EQ(marks.size(), 3U);
  EXPECT_EQ(marks.front().method, -1);
  EXPECT_EQ(marks[2].name, "Own mark");
  EXPECT_TRUE(AntennaMarksOf("Nothing like it").empty());

  CRecordSelectionList users = CollectRecordUsers(job, m_antenna, m_antenna);
  CEditGpsAntennaRecordDlg editor(Antenna(), users);
  surveyor.Run(editor, [&] {
    EXPECT_EQ(surveyor.Text(ControlId{3232}), "Bumper") << "the record's mark, 0";
    surveyor.Choose(ControlId{3232}, "Own mark");
    surveyor.Picture("gnss_antenna_marks");
    surveyor.ExpectMessage(TextId{8935}, DialogResult::Ok);
    surveyor.Ok();
  });
  rtk::rtkShutdownRtkDll();
  job.Reopen();
  EXPECT_EQ(Antenna().m_MeasureMethod, 1);
  EXPECT_EQ(Antenna().m_PhaseCenterOffset, 0.085);
  EXPECT_EQ(Antenna().m_SlantRadius, kUnset) << "a mark without a radius is measured vertically";
  EXPECT_EQ(Antenna().m_Measured, 1.8) << "the height stays";
}

}  // namespace
}  // namespace corvane
