#include "corvane/exchange/legacy_coordinate_file.h"

#include <cstring>

#include "corvane/jobdata/layer_database.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

/// A record laid out by hand: number, northing, easting, elevation, then 17 bytes of description.
QByteArray Record(std::int32_t number, double northing, double easting, double elevation, const char* description) {
  QByteArray bytes(45, '\0');
  std::memcpy(bytes.data(), &number, 4);
  std::memcpy(bytes.data() + 4, &northing, 8);
  std::memcpy(bytes.data() + 12, &easting, 8);
  std::memcpy(bytes.data() + 20, &elevation, 8);
  std::memcpy(bytes.data() + 28, description, std::strlen(description));
  return bytes;
}

QByteArray Header(std::int32_t last, std::int32_t first) {
  QByteArray bytes = QByteArray("CVCE").leftJustified(30, '\0');
  bytes.append(reinterpret_cast<const char*>(&last), 4);
  bytes.append(reinterpret_cast<const char*>(&first), 4);
  return bytes;
}

std::int32_t NumberAt(const QByteArray& file, int record) {
  std::int32_t number = 0;
  std::memcpy(&number, file.constData() + 38 + record * 45, 4);
  return number;
}

CCR5File Writer(bool keepNumbers) {
  CCR5File file;
  file.SetKeepNumbers(keepNumbers);
  return file;
}

ExistingPointReply Skip(const CPointRecord&, const ImportedPoint&, bool, const QString&) {
  return {ExistingPointAnswer::Skip, {}, true};
}

TEST(LegacyCoordinateFile, NumbersNamesWithLettersAfterTheLast) {
  JobBuilder job;
  job.AddPoint("5", {1, 2, 3}, "Pin");
  job.AddPoint("A1", {4, 5});
  job.AddPoint("7", {6, 7, 8});
  job.AddPoint("3141592", {9, 9, 9});
  const QString path = test::WriteFile("out.cr5", "old");

  ASSERT_TRUE(Writer(false).WriteFromJob(path, nullptr));
  const QByteArray sequential = test::ReadFile(path);
  ASSERT_EQ(sequential.size(), 38 + 4 * 45);
  EXPECT_EQ(sequential.first(38), Header(9, -1));
  EXPECT_EQ(sequential.sliced(38, 45), Record(5, 2, 1, 3, "Pin"));
  const std::vector<std::int32_t> numbers{NumberAt(sequential, 0), NumberAt(sequential, 1), NumberAt(sequential, 2),
                                          NumberAt(sequential, 3)};
  EXPECT_EQ(numbers, std::vector<std::int32_t>({5, 7, 8, 9}));
  // Without a full position the elevation is unset.
  EXPECT_EQ(sequential.sliced(38 + 3 * 45, 45), Record(9, 5, 4, -9.99e27, ""));

  ASSERT_TRUE(Writer(true).WriteFromJob(path, nullptr));
  const QByteArray indexed = test::ReadFile(path);
  ASSERT_EQ(indexed.size(), 38 + 5 * 45);
  EXPECT_EQ(indexed.first(38), Header(9, 5));
  EXPECT_EQ(indexed.sliced(38 + 45, 45), Record(-1, 5000, 5000, 1000, ""));
  EXPECT_EQ(NumberAt(indexed, 2), 7);
  EXPECT_EQ(NumberAt(indexed, 3), 8);

  job.SetUnits({DistanceUnit::InternationalFeet});
  ASSERT_TRUE(Writer(false).WriteFromJob(path, nullptr));
  EXPECT_EQ(test::ReadFile(path).sliced(38, 45), Record(5, 2 / 0.3048, 1 / 0.3048, 3 / 0.3048, "Pin"));
}

TEST(LegacyCoordinateFile, ImportsAFilePackedByHand) {
  JobBuilder job;
  constexpr double kFoot = 1200 / 3937.0;
  job.AddPoint("2", {20 * kFoot, 10 * kFoot}, "Same");
  const CDbId layer = job.GetLayerDatabase().GetDefaultLayerId();
  const QString path = test::WriteFile("in.cr5", Header(3, 1) + Record(1, 3937, 1200, -9.99e27, "Corner") +
                                                     Record(2, 10, 20, -9.99e27, "SAME") + Record(-1, 0, 0, 0, "") +
                                                     QByteArray("cut off"));
  const std::optional<QStringList> summary = CCR5File().ImportIntoJob(path, /*unit=*/2, layer, Skip);
  ASSERT_TRUE(summary);
  EXPECT_EQ(*summary, QStringList({"File: in.cr5", "Points stored: 1", "Points already in the job: 1"}));
  EXPECT_EQ(job.PointNames(), "1 2");
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({1200 * 1200 / 3937.0, 1200}, 1e-9));
  EXPECT_EQ(job.Point("1").GetDescription(), "Corner");
  EXPECT_EQ(CCR5File().ImportIntoJob(test::WriteFile("empty.cr5", Header(0, -1)), 0, layer, Skip),
            QStringList({"File: empty.cr5"}));

  // A first record that is not at the place of its number.
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{2022});
  EXPECT_FALSE(CCR5File().ImportIntoJob(
      test::WriteFile("gap.cr5", Header(2, 1) + Record(-1, 0, 0, 0, "") + Record(1, 1, 1, 1, "")), 0, layer, Skip));
  EXPECT_FALSE(CCR5File().ImportIntoJob(test::WriteFile("short.cr5", "CVCE"), 0, layer, Skip));
}

TEST(LegacyCoordinateFile, ExportThenImportKeepsThePoints) {
  JobBuilder job;
  job.SetUnits({DistanceUnit::UsSurveyFeet});
  job.AddPoint("10", {-2000.125, 5000.5, 12.25}, "Été");
  job.AddPoint("X", {1, 2, 3});
  const QString path = test::WriteFile("round.cr5", {});
  ASSERT_TRUE(Writer(true).WriteFromJob(path, nullptr));
  job.StartJob("Other");
  ASSERT_TRUE(CCR5File().ImportIntoJob(path, 2, job.GetLayerDatabase().GetDefaultLayerId(), Skip));
  EXPECT_EQ(job.PointNames(), "10 11");
  EXPECT_THAT(job.Point("10").GetGridLocation(), IsAt({-2000.125, 5000.5, 12.25}, 1e-9));
  EXPECT_EQ(job.Point("10").GetDescription(), "Été");
}

}  // namespace
}  // namespace corvane
