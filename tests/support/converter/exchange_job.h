#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/line_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/projection_record.h"
#include "jobfile/records/road_records.h"
#include "jobfile/records/setup_records.h"
#include "jobfile/records/stakeout_records.h"
#include "support/test_kit.h"

namespace converter::test {

using namespace jobfile;

/// A point of the job: its name record and its position record.
struct JobPoint {
  CSurveyFileRecordPointMetaData* metadata = nullptr;
  CSurveyFileRecordPointReduction* reduction = nullptr;

  [[nodiscard]] const CDbId& Id() const { return metadata->GetId(); }
};

/// A job file made record by record, for the converter's writers, which read records that no screen can make yet.
/// Records are numbered in the order added and kept until Save() writes them all, so that later records can still be
/// wired to earlier ones. Each record is stamped a second after the one before, from kFirstTime on.
///
///     ExchangeJob job;
///     job.AddUnits();
///     const JobPoint station = job.AddKeyinPoint("1", 5000, 1000, 100);
///     job.Save();
class ExchangeJob {
 public:
  /// 2024-03-05 09:07:02 UTC.
  static constexpr TimeStamp kFirstTime = 1709629622;

  /// A job "<name>.survey" in the test's home.
  explicit ExchangeJob(const QString& name = "Lot 7");
  ExchangeJob(const ExchangeJob&) = delete;
  ExchangeJob& operator=(const ExchangeJob&) = delete;
  ~ExchangeJob();

  [[nodiscard]] const QString& Path() const { return m_path; }

  /// Numbers and stamps the record, and keeps it until Save.
  template <class Record>
  Record& Add(Record record = {}) {
    auto owned = std::make_unique<Record>(std::move(record));
    Record& added = *owned;
    Keep(std::move(owned));
    return added;
  }

  /// Writes every record kept so far, in the order added. The test fails if that cannot be done.
  void Save();

  // The records of the job as a whole.
  CSurveyFileRecordUnits& AddUnits(DistanceUnit distances = DistanceUnit::Metres);
  /// A scale-only system with a scale of 1.
  CSurveyFileRecordProjection& AddProjection();

  // Points.
  /// A name and a position, and no source yet.
  JobPoint AddPoint(const QString& name, double north, double east, double elevation, const QString& description = {});
  /// A point keyed in on the grid, which is its source.
  JobPoint AddKeyinPoint(const QString& name, double north, double east, double elevation,
                         const QString& description = {});
  /// Makes the record the point's horizontal source.
  static void SetSource(const JobPoint& point, const CSurveyFileRecord& source);
  CSurveyFileRecordNote& AddNote(const QString& text, const CDbId& linkedRecord = {});
  CSurveyFileRecordFeature& AddFeature(const JobPoint& point, const QString& code, const QString& lineCode = {});

  // The conventional setup.
  CSurveyFileRecordConventionalInstrument& AddInstrument();
  CSurveyFileRecordConventionalTarget& AddTarget(double height = 1.5, double prismConstant = 0,
                                                 PrismType prism = PrismType::Custom);
  /// A setup on `station` with the circle set to 0 on the backsight point, and an instrument height of 1.6 m.
  CSurveyFileRecordStationSetup& AddSetup(const JobPoint& station, const JobPoint& backsight,
                                          const CSurveyFileRecordConventionalInstrument& instrument);
  /// A setup oriented by an azimuth alone, counter-clockwise from grid east.
  CSurveyFileRecordStationSetup& AddAzimuthSetup(const JobPoint& station, double direction,
                                                 const CSurveyFileRecordConventionalInstrument& instrument);
  /// A shot that is the point's source: angles in radians, distance in metres.
  CSurveyFileRecordConventionalObservation& AddObservation(const CSurveyFileRecordStationSetup& setup,
                                                           const CSurveyFileRecordConventionalTarget& target,
                                                           const JobPoint& point, double circle, double zenith,
                                                           double distance);
  /// A shot from the setup on the point's reduced position, as a total station without corrections reads it, in face
  /// 1 or face 2. The setup's station and backsight must have positions.
  CSurveyFileRecordConventionalObservation& AddShotTo(const CSurveyFileRecordStationSetup& setup,
                                                      const CSurveyFileRecordConventionalTarget& target,
                                                      const JobPoint& point, bool face2 = false);

  /// The circle reading, zenith and slope distance from the setup to a position, by plane trigonometry; the target's
  /// height and the instrument's are taken into account. The setup's points must have positions.
  struct Reading {
    double circle;
    double zenith;
    double distance;
  };
  [[nodiscard]] Reading ReadingTo(const CSurveyFileRecordStationSetup& setup,
                                  const CSurveyFileRecordConventionalTarget& target, double north, double east,
                                  double elevation) const;

  [[nodiscard]] const JobPoint* FindPoint(const CDbId& metadata) const;

 private:
  void Keep(std::unique_ptr<CSurveyFileRecord> record);

  QString m_path;
  TimeStamp m_nextTime = kFirstTime;
  std::vector<std::unique_ptr<CSurveyFileRecord>> m_records;
  std::vector<JobPoint> m_points;
};

}  // namespace converter::test
