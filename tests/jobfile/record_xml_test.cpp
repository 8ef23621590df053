#include "jobfile/record_xml.h"

#include <QDateTime>

#include "framework/files/buffered_file.h"
#include "framework/xml/xml_writer.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/line_records.h"
#include "support/test_kit.h"

namespace jobfile {
namespace {

TEST(RecordXml, DumpsTheHeadAndEveryField) {
  CSurveyFileRecordPolyline line;
  line.SetId(CDbId(12));
  line.SetRecordFlags(RecordFlag::Deleted);
  line.SetTimeStamp(QDateTime(QDate(2024, 3, 4), QTime(9, 5, 7)).toSecsSinceEpoch());
  line.m_Description = "Kerb & <gutter>";
  line.m_StartStation = 1000.125;
  line.m_segments.push_back({SegmentFlags(0x12), CDbId(7), 5'123'456.789012, kUnset});
  CSurveyFileRecordAdjustments unwritten;
  unwritten.m_AdjustedSet = {CDbId(3), CDbId(4)};
  unwritten.m_AdjustType = AdjustmentType::Traverse;

  const test::DecimalCommaLocale locale;
  CFileCE file;
  ASSERT_TRUE(file.Open(test::WriteFile("dump.xml", {}), OpenMode::Create));
  WriteRecordXml(CXmlElement(file), line);
  WriteRecordXml(CXmlElement(file), unwritten);
  ASSERT_TRUE(file.Close());

  EXPECT_EQ(test::ReadFile("dump.xml").replace("\r\n", "\n").replace("\t", "  "),
            R"(<Polyline dbid="12" flags="2" date="2024-03-04" time="09:05:07">
  <m_Description>Kerb &amp; &lt;gutter&gt;</m_Description>
  <m_StartStation>1000.125</m_StartStation>
  <m_StartPoint>0</m_StartPoint>
  <m_Layer>0</m_Layer>
  <PolylineSegments>
    <PolylineSegment>
      <m_Flags>18</m_Flags>
      <m_Point>7</m_Point>
      <m_RadiusEasting>5123456.789012</m_RadiusEasting>
      <m_RadiusNorthing>-9.99e+27</m_RadiusNorthing>
    </PolylineSegment>
  </PolylineSegments>
</Polyline>
<Adjustments dbid="0" flags="0" date="" time="">
  <m_AdjustedSet>3 4</m_AdjustedSet>
  <m_ReplacedSet></m_ReplacedSet>
  <m_AdjustType>4</m_AdjustType>
</Adjustments>
)");
}

}  // namespace
}  // namespace jobfile
