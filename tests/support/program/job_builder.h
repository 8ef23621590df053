#pragma once

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "support/test_kit.h"

namespace corvane {

/// The program's document with a new job in the test's home: in metres and degrees, without a coordinate system.
/// Whatever it cannot do fails the test.
///
///     JobBuilder job;
///     job.AddPoint("1", {5000, 2000, 100});
///     job.Reopen();
///     EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({5000, 2000, 100}));
class JobBuilder : public CCorvaneDoc {
 public:
  explicit JobBuilder(const QString& name = "Test");

  /// Where a job of that name lies in the test's home.
  [[nodiscard]] static QString PathOf(const QString& name);

  /// Leaves the open job for a new one.
  void StartJob(const QString& name);
  /// Closes the job and opens it again, which ends the life of every point and record object.
  void Reopen();

  /// Stores a keyed-in point: easting, northing and elevation.
  CPointRecord& AddPoint(const QString& name, const CLocation& location, const QString& description = {});
  /// Latitude and longitude in radians, and the ellipsoidal height.
  CPointRecord& AddGeodeticPoint(const QString& name, const CLocation& position);
  /// Pairs a grid point with a GNSS point for the site calibration, used horizontally, vertically or both.
  void PairForCalibration(const QString& gridName, const QString& gnssName, bool horizontal, bool vertical);
  /// Stores any record as it is, without recalculating.
  template <class Record>
  Record& Add(Record record = {}) {
    Record& added = AddNewRecord(std::move(record));
    Require(WriteRecords({&added}), "write a record");
    return added;
  }

  [[nodiscard]] CPointRecord& Point(const QString& name) const;
  /// The names of the job's points in their order, joined by blanks.
  [[nodiscard]] QString PointNames() const;
  /// The texts of the job's notes, oldest first.
  [[nodiscard]] QStringList Notes() const;

 private:
  /// Throws, which ends the test as failed, since there is nothing to give the caller.
  static void Require(bool isDone, const QString& what);
};

/// Matches a location whose three coordinates are each within the tolerance, or unset as expected.
testing::Matcher<CLocation> IsAt(const CLocation& expected, double tolerance = 1e-4);

}  // namespace corvane
