#include "corvane/exchange/legacy_coordinate_file.h"

#include <chrono>
#include <cstring>
#include <limits>
#include <tuple>

#include <QFileInfo>
#include <QTimer>

#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "jobfile/records/setup_records.h"
#include "support/program/job_builder.h"
#include "support/program/station_job.h"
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

QByteArray Header(std::int32_t last, std::int32_t first, const char* label = "CVCE") {
  QByteArray bytes = QByteArray(label).leftJustified(30, '\0');
  bytes.append(reinterpret_cast<const char*>(&last), 4);
  bytes.append(reinterpret_cast<const char*>(&first), 4);
  return bytes;
}

const QByteArray kGap = Record(-1, 5000, 5000, 1000, "");

std::int32_t NumberAt(const QByteArray& file, int record) {
  std::int32_t number = 0;
  std::memcpy(&number, file.constData() + 38 + record * 45, 4);
  return number;
}

std::vector<std::int32_t> Numbers(const QByteArray& file) {
  std::vector<std::int32_t> numbers;
  for (int record = 0; 38 + (record + 1) * 45 <= file.size(); ++record) numbers.push_back(NumberAt(file, record));
  return numbers;
}

bool Export(const QString& path, bool keepNumbers) {
  CCR5File file(*GetJobDocument());
  file.SetKeepNumbers(keepNumbers);
  return file.WriteFromJob(path, nullptr) && file.Close();
}

/// Opens the file and imports it onto the default layer, skipping names that the job has, or overwriting them.
std::optional<QStringList> Import(const QString& path, int unit,
                                  ExistingPointAnswer answer = ExistingPointAnswer::Skip) {
  CCR5File file(*GetJobDocument(), unit);
  file.SetExistingPointQuestion([answer](const CPointRecord&, const ImportedPoint&, bool, const QString&) {
    return ExistingPointReply{answer, {}, true};
  });
  if (!file.Open(path, GetJobDocument()->GetLayerDatabase().GetDefaultLayerId(), /*import=*/true)) return {};
  return file.GetSummary();
}

TEST(LegacyCoordinateFile, NumbersNamesWithLettersAfterTheLast) {
  JobBuilder job;
  job.AddPoint("5", {1, 2, 3}, "Pin");
  job.AddPoint("A1", {4, 5});
  job.AddPoint("7", {6, 7, 8});
  job.AddPoint("3141592", {9, 9, 9});
  job.AddPoint("007", {6, 6, 6});
  const QString path = test::WriteFile("out.cr5", "old");

  ASSERT_TRUE(Export(path, false));
  const QByteArray sequential = test::ReadFile(path);
  EXPECT_EQ(sequential.first(38), Header(10, -1));
  EXPECT_EQ(sequential.sliced(38, 45), Record(5, 2, 1, 3, "Pin"));
  // "007" names the number that "7" has, so it is numbered after the last too.
  EXPECT_EQ(Numbers(sequential), std::vector<std::int32_t>({5, 7, 8, 9, 10}));
  // Without a full position the elevation is unset.
  EXPECT_EQ(sequential.sliced(38 + 4 * 45, 45), Record(10, 5, 4, -9.99e27, ""));

  ASSERT_TRUE(Export(path, true));
  const QByteArray indexed = test::ReadFile(path);
  EXPECT_EQ(indexed.first(38), Header(10, 5));
  EXPECT_EQ(Numbers(indexed), std::vector<std::int32_t>({5, -1, 7, 8, 9, 10}));
  EXPECT_EQ(indexed.sliced(38 + 45, 45), kGap);

  job.SetUnits({DistanceUnit::InternationalFeet});
  ASSERT_TRUE(Export(path, false));
  EXPECT_EQ(test::ReadFile(path).sliced(38, 45), Record(5, 2 / 0.3048, 1 / 0.3048, 3 / 0.3048, "Pin"));
}

TEST(LegacyCoordinateFile, AFailedOrCancelledExportLeavesTheOldFile) {
  JobBuilder job;
  for (int point = 1; point <= 3; ++point) job.AddPoint(QString::number(point), {1.0 * point, 2});
  const QString path = test::WriteFile("kept.cr5", "old");
  {
    const test::FullDisk disk(38 + 45);
    EXPECT_FALSE(Export(path, false));
  }
  EXPECT_EQ(test::ReadFile(path), "old");
  EXPECT_EQ(QFileInfo(path).dir().entryList({"temp[0-9]*"}, QDir::Files), QStringList());

  // Cancelled between points: the progress box looks for the tap once a moment has passed, which the held clock lets.
  test::Surveyor surveyor;
  const test::HeldClock clock;
  clock.Advance(std::chrono::seconds(1));
  QTimer::singleShot(0, [&] { surveyor.Cancel(); });
  EXPECT_FALSE(Export(path, false));
  EXPECT_EQ(test::ReadFile(path), "old");
  EXPECT_EQ(QFileInfo(path).dir().entryList({"temp[0-9]*"}, QDir::Files), QStringList());
}

TEST(LegacyCoordinateFile, ImportsAFilePackedByHand) {
  JobBuilder job;
  constexpr double kFoot = 1200 / 3937.0;
  job.AddPoint("2", {20 * kFoot, 10 * kFoot}, "Same");
  const QString path = test::WriteFile("in.cr5", Header(3, 1, "NAME") + Record(1, 3937, 1200, -9.99e27, "Corner") +
                                                     Record(2, 10, 20, -9.99e27, "SAME") + Record(-1, 0, 0, 0, "") +
                                                     QByteArray("cut off"));
  EXPECT_EQ(Import(path, /*unit=*/2),
            QStringList({"File: in.cr5", "Points stored: 1", "Points already in the job: 1",
                         "The file ends in 7 bytes that make no whole point, as a copy cut short does: a point that "
                         "they began is not in the job. If a point is missing, copy the file again from where it came "
                         "and import it again."}));
  EXPECT_EQ(job.PointNames(), "1 2");
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({1200 * 1200 / 3937.0, 1200}, 1e-9));
  EXPECT_FALSE(job.Point("1").HasElevation());
  EXPECT_EQ(job.Point("1").GetDescription(), "Corner");
  EXPECT_EQ(Import(test::WriteFile("empty.cr5", Header(0, -1)), 0), QStringList({"File: empty.cr5"}));

  // The indexed layout: the first record must lie at the place of its number.
  EXPECT_EQ(
      Import(test::WriteFile("indexed.cr5", Header(9, 7) + Record(7, 1, 1, 1, "") + kGap + Record(9, 2, 2, 2, "")), 0),
      QStringList({"File: indexed.cr5", "Points stored: 2"}));
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{2022});
  EXPECT_FALSE(Import(test::WriteFile("gap.cr5", Header(2, 1) + kGap + Record(1, 1, 1, 1, "")), 0));
  surveyor.ExpectMessage(TextId{3430});
  EXPECT_FALSE(Import(test::WriteFile("below.cr5", Header(6, 5) + Record(5, 1, 1, 1, "") + Record(4, 1, 1, 1, "")), 0));
  EXPECT_FALSE(Import(test::WriteFile("first.cr5", Header(1, 0) + Record(1, 1, 1, 1, "")), 0));
  EXPECT_FALSE(Import(test::WriteFile("short.cr5", "CVCE"), 0));
  // What was stored before a record out of order stays, on the disk too, with the points held back to be written
  // together.
  EXPECT_EQ(job.PointNames(), "1 2 5 7 9");
  job.Reopen();
  EXPECT_EQ(job.PointNames(), "1 2 5 7 9");
}

TEST(LegacyCoordinateFile, APointWhoseCoordinateIsNoNumberStopsTheImportAndIsNamed) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const std::tuple<double, double, double> refused[] = {
      {kNan, 1, 1},
      {1, kInfinity, 1},
      {1, 1, -kInfinity},
      {1e300, 1, 1},
      {1, -9.95e7, 1},
      {1, 1, 1e8},
      // Half a place: a north or an east alone as the value for none.
      {-9.99e27, 1, 1},
      {1, -9.99e27, 1},
  };
  for (const auto& [northing, easting, elevation] : refused) {
    SCOPED_TRACE(testing::PrintToString(std::tuple{northing, easting, elevation}));
    JobBuilder job;
    test::Surveyor surveyor;
    surveyor.ExpectMessage(
        "Point 2 of bad.cr5 holds a coordinate that is not a number, or one far beyond the earth, so the file cannot "
        "be "
        "read.");
    EXPECT_FALSE(
        Import(test::WriteFile("bad.cr5", Header(3, 1) + Record(1, 5, 6, 7, "") +
                                              Record(2, northing, easting, elevation, "") + Record(3, 5, 6, 7, "")),
               0));
    EXPECT_EQ(job.PointNames(), "1") << "what came before stays, as after any record that stops the import";
  }
}

// The character stood in the point's description, and went on to every screen and export.
TEST(LegacyCoordinateFile, APointWhoseDescriptionHoldsAControlCharacterStopsTheImportAndIsNamed) {
  JobBuilder job;
  test::Surveyor surveyor;
  surveyor.ExpectMessage(
      "Point 2 of bad.cr5 has a description that holds a control character, such as a NUL or an escape, so the file "
      "cannot be read.");
  EXPECT_FALSE(Import(test::WriteFile("bad.cr5", Header(3, 1) + Record(1, 5, 6, 7, "Pin\tred") +
                                                     Record(2, 5, 6, 7, "Kerb\x1b[31m") + Record(3, 5, 6, 7, "")),
                      0));
  EXPECT_EQ(job.PointNames(), "1");
  EXPECT_EQ(job.Point("1").GetDescription(), "Pin\tred");
}

// A record numbered 0 was stored as the point "0", a name that no point may have: it could be neither keyed nor chosen.
// The numbers below 0 are names a point may have.
TEST(LegacyCoordinateFile, APointNumberedZeroStopsTheImportAndIsNamed) {
  JobBuilder job;
  test::Surveyor surveyor;
  surveyor.ExpectMessage(
      "A point of zero.cr5 is numbered 0, which is no point's name, so the file cannot be read. The "
      "points before it are in the job.");
  EXPECT_FALSE(Import(test::WriteFile("zero.cr5", Header(3, -1) + Record(-5, 5, 6, 7, "") +
                                                      Record(std::numeric_limits<std::int32_t>::min(), 5, 6, 7, "") +
                                                      Record(0, 5, 6, 7, "Pin") + Record(3, 5, 6, 7, "")),
                      0));
  EXPECT_EQ(job.PointNames(), "-5 -2147483648");
}

TEST(LegacyCoordinateFile, ExportThenImportKeepsThePoints) {
  JobBuilder job;
  job.SetUnits({DistanceUnit::UsSurveyFeet});
  job.AddPoint("10", {-2000.125, 5000.5, 12.25}, "Été");
  job.AddPoint("X", {1, 2, 3});
  const QString path = test::WriteFile("round.cr5", {});
  ASSERT_TRUE(Export(path, true));
  job.StartJob("Other");
  ASSERT_TRUE(Import(path, 2));
  EXPECT_EQ(job.PointNames(), "10 11");
  EXPECT_THAT(job.Point("10").GetGridLocation(), IsAt({-2000.125, 5000.5, 12.25}, 1e-9));
  EXPECT_EQ(job.Point("10").GetDescription(), "Été");
}

// A file that names its points again and again, each time elsewhere, overwrites them: each overwrite costs about the
// same however far the import has come (30,000 took minutes when each walked through the whole job), and a record that
// named a point that was overwritten names the point that took its place.
TEST(LegacyCoordinateFile, AFileThatOverwritesItsPointsAgainAndAgainIsImportedInProportionToItsLength) {
  StationJob job;
  job.AddPoint("1", {2000, 5000, 100});
  job.AddPoint("2", {2000, 5100, 100});
  job.AddPoint("3", {2100, 5000, 100});
  // Nothing was measured from the setup on 1, and the one in force is on 3: 1 may be overwritten.
  job.Occupy("1", "2");
  job.Occupy("3", "2");
  constexpr int kRounds = 300;
  constexpr int kFirst = 10;
  constexpr int kLast = 108;
  QByteArray file = Header(kLast, -1);
  file += Record(1, 5001, 2001, 101, "Moved");
  for (int round = 1; round <= kRounds; ++round) {
    for (int number = kFirst; number <= kLast; ++number) file += Record(number, 6000 + round, 3000 + number, 50, "");
  }
  file += Record(1, 5002, 2002, 102, "Moved again");
  constexpr int kRecords = 2 + kRounds * (kLast - kFirst + 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Import(test::WriteFile("again.cr5", file), 0, ExistingPointAnswer::Overwrite),
            QStringList({"File: again.cr5", QString("Points stored: %1").arg(kRecords),
                         QString("Points overwritten: %1").arg(kRecords - (kLast - kFirst + 1))}));
  // A few seconds on a loaded machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));

  for (const bool reopened : {false, true}) {
    if (reopened) job.Reopen();
    SCOPED_TRACE(reopened ? "reopened" : "as imported");
    EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({2002, 5002, 102}));
    EXPECT_THAT(job.Point("57").GetGridLocation(), IsAt({3057, 6000 + kRounds, 50}));
    std::vector<CDbId> stations;
    for (const auto* setup : GetJobDocument()->GetRecordIndex().FindAll<CSurveyFileRecordStationSetup>()) {
      if (!setup->IsDeleted()) stations.push_back(setup->m_occupyPoint);
    }
    EXPECT_THAT(stations,
                testing::UnorderedElementsAre(job.Point("1").GetMetaDataId(), job.Point("3").GetMetaDataId()));
  }
}

TEST(LegacyCoordinateFile, FindsReplacesAndDeletesRecordsInPlace) {
  JobBuilder job;
  job.AddPoint("4", {1, 2, 3}, "Four");
  job.AddPoint("8", {5, 6, 7}, "Eight");
  const CPointRecord& four = job.Point("4");
  const CPointRecord& eight = job.Point("8");

  // A new file holds only its header, and the indexed layout lengthens it with empty records up to a number.
  const QString path = test::WriteFile("records.cr5", {});
  CCR5File file(job, 0);
  ASSERT_TRUE(file.Create(path));
  EXPECT_EQ(test::ReadFile(path), QByteArray(30, '\0') + QByteArray::fromHex("01000000 ffffffff"));
  file.SetKeepNumbers(true);
  EXPECT_EQ(file.GetFirstNumber(), 1);
  ASSERT_TRUE(file.WritePoint(four));
  EXPECT_EQ(Numbers(test::ReadFile(path)), std::vector<std::int32_t>({-1, -1, -1, 4}));
  EXPECT_TRUE(file.SeekToPoint("3", /*extend=*/false));
  EXPECT_FALSE(file.SeekToPoint("6", /*extend=*/false));
  EXPECT_FALSE(file.SeekToPoint("A", /*extend=*/true));
  EXPECT_FALSE(file.SeekToPoint("4294967297", /*extend=*/true));
  // A number below the first has no place: it would lie in the header.
  EXPECT_FALSE(file.SeekToPoint("0", /*extend=*/true));

  // Renumbered from 4 to 8: the place of 4 is given up.
  ASSERT_TRUE(file.ReplacePoint("4", &eight));
  QByteArray bytes = test::ReadFile(path);
  EXPECT_EQ(Numbers(bytes), std::vector<std::int32_t>({-1, -1, -1, -1, -1, -1, -1, 8}));
  EXPECT_EQ(bytes.sliced(38 + 3 * 45, 45), kGap);
  EXPECT_EQ(bytes.sliced(38 + 7 * 45, 45), Record(8, 6, 5, 7, "Eight"));
  ASSERT_TRUE(file.DeletePoint(eight));
  EXPECT_EQ(test::ReadFile(path).sliced(38 + 7 * 45, 45), Record(-1, 0, 0, 0, ""));

  // The sequential layout finds a record by its number, from the first.
  file.SetKeepNumbers(false);
  ASSERT_TRUE(file.WritePoint(four));
  ASSERT_TRUE(file.ReplacePoint("4", &eight));
  EXPECT_EQ(Numbers(test::ReadFile(path)).back(), 8);
  EXPECT_FALSE(file.SeekToPoint("4", /*extend=*/true));
  ASSERT_TRUE(file.MoveToFirstRecord());
  CTemporaryPointRecord point;
  QString name;
  ASSERT_TRUE(file.ReadNextPoint(point, name));
  EXPECT_EQ(name, "-1");
  EXPECT_THAT(point.GetGridLocation(), IsAt({5000, 5000, 1000}, 0));
  EXPECT_FALSE(file.ReplacePoint({}, &eight));
  EXPECT_TRUE(file.Close());
}

}  // namespace
}  // namespace corvane
