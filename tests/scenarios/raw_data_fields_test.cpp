#include <numbers>

#include <QRegularExpression>
#include <QStringList>

#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/editors/ui/raw_data_viewer.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"
#include "support/program/coordinate_systems.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr ControlId kRawData{32894};
constexpr DialogId kRawDataViewer{21086};

/// Every field of every record, as the raw data shows them.
QStringList FieldTexts(RawDataTree& tree) {
  QStringList texts;
  for (const auto& node : tree.TopNodes()) {
    tree.MakeChildren(*node);
    for (const auto& child : node->children)
      if (child->kind == RawDataNodeKind::Field) texts += child->label;
  }
  return texts;
}

// A UTM job with a keyed-in point: the raw data names its codes and shows only the fields that hold something.
TEST(RawDataFields, ShowValuesByNameAndLeaveOutWhatIsUnset) {
  test::RunningProgram program;
  program.StartWithNewJob("Raw fields");
  ASSERT_TRUE(GetJobDocument()->CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));

  QStringList fields;
  program.Expect(kRawDataViewer, [&] {
    fields = FieldTexts(dynamic_cast<CRawDataViewer&>(program.Front()).GetTree().GetModel());
    program.Picture("raw-data-fields");
    program.Cancel();
  });
  program.RunCommand(kRawData);

  EXPECT_THAT(fields, testing::Contains("Projection type: Transverse Mercator"));
  EXPECT_THAT(fields, testing::Contains("Datum type: WGS 84 (no transformation)"));
  EXPECT_THAT(fields,
              testing::IsSupersetOf({"Distance unit: Metres", "Angle unit: Degrees", "Type: Written by the program",
                                     "Horizontal projection mode: Site calibration", "Source type: Grid",
                                     "Flags: Ground system without a project point"}));
  EXPECT_THAT(fields,
              testing::Contains(testing::Property(&QString::toStdString, testing::StartsWith("Classification: "))));
  static const QRegularExpression kBareCode(
      R"(^(Projection type|Zone type|Option|Classification|Datum type|Origin center|Azimuth format|Rectify|Projeciton area|)"
      R"(Distance unit|Angle unit|Temperature unit|Pressure unit|Type|Horizontal projection mode|)"
      R"(Vertical projection mode|Source type|Flags): -?\d+$)");
  static const QRegularExpression kEmpty(R"(:\s*$)");
  for (const QString& field : fields) {
    EXPECT_FALSE(kBareCode.match(field).hasMatch()) << field.toStdString();
    EXPECT_FALSE(kEmpty.match(field).hasMatch()) << field.toStdString();
  }
}

// A point 100 m from point 1 at the azimuth 45°30': the record keeps the direction from east, 44°30'.
TEST(RawDataFields, ShowAnAzimuthAndAHorizontalDistanceAsTheSurveyorReadsThem) {
  test::RunningProgram program;
  program.StartWithNewJob("Raw azimuth");
  CNewPointInDirection point(*GetJobDocument(), "2");
  point.m_sourcePoint = GetJobDocument()->GetPointDatabase().FindPointByName("1");
  ASSERT_NE(point.m_sourcePoint, nullptr);
  point.m_azimuth = (90.0 - 45.5) * std::numbers::pi / 180.0;
  point.m_horizontalDistance = 100.0;
  point.m_vdElevation = 0.0;
  ASSERT_TRUE(JobPointStore(*GetJobDocument()).StorePoint(point));

  QStringList fields;
  program.Expect(kRawDataViewer, [&] {
    fields = FieldTexts(dynamic_cast<CRawDataViewer&>(program.Front()).GetTree().GetModel());
    program.Cancel();
  });
  program.RunCommand(kRawData);
  EXPECT_THAT(fields, testing::Contains("Azimuth: 45°30'00\""));
  EXPECT_THAT(fields, testing::Contains("Hd: 100.000"));
}

// A keyed-in point holds its coordinates in three values that its source type gives a meaning: the raw data shows them
// by that meaning, as a grid position or as latitude, longitude and height.
TEST(RawDataFields, ShowAKeyedInPointsCoordinatesByWhatTheyAre) {
  test::RunningProgram program;
  program.StartWithNewJob("Raw key-in");
  ASSERT_TRUE(GetJobDocument()->CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
  // A location is east, north and elevation; a geodetic position latitude, longitude and height.
  CNewKeyinPoint grid(*GetJobDocument(), "10", "Grid", {2000.5, 5000.25, 101.125});
  CNewKeyinPoint geodetic(*GetJobDocument(), "11", "Geodetic",
                          {51.5 * kRadiansPerDegree, 9.25 * kRadiansPerDegree, 48.5}, CoordinateKind::Geodetic);
  ASSERT_NE(JobPointStore(*GetJobDocument()).StorePoint(grid), nullptr);
  ASSERT_NE(JobPointStore(*GetJobDocument()).StorePoint(geodetic), nullptr);

  QStringList fields;
  program.Expect(kRawDataViewer, [&] {
    fields = FieldTexts(dynamic_cast<CRawDataViewer&>(program.Front()).GetTree().GetModel());
    program.Cancel();
  });
  program.RunCommand(kRawData);
  EXPECT_THAT(fields, testing::IsSupersetOf({"North: 5,000.250", "East: 2,000.500", "Elevation: 101.125"}));
  // 51.5° is 51°30'00" and 9.25° is 9°15'00".
  EXPECT_THAT(fields, testing::IsSupersetOf(
                          {"Latitude: 51°30'00.00000\" N", "Longitude: 9°15'00.00000\" E", "Height: 48.500"}));
  EXPECT_FALSE(fields.join(u'|').contains("Source a")) << fields.join(u'|').toStdString();
}

}  // namespace
}  // namespace corvane
