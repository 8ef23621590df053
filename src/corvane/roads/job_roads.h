#pragma once

// The job's roads, kept beside the open job. A road of the job is its road-XML road record, which stays in the index,
// and the road built from that record, which the record database owns and files together with its centre line. The
// road reads the record and does not own it. Older jobs hold roads as records that name a road file (".RD5") with
// its template files (".TP5"); those roads are read from the files, looked for beside the job first.

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include <QString>

#include "corvane/document/job_companion.h"
#include "platform/unset.h"

namespace jobfile {
struct CSurveyFileRecordLnxRoad;
struct CSurveyFileRecordRoad;
}  // namespace jobfile

namespace corvane {

class CPolyRecord;
class CRoadRecord;

/// The roads' companion of a document: it builds the roads of the job's road records as they are read.
class JobRoads final : public JobCompanion {
 public:
  explicit JobRoads(CCorvaneDoc& job) : m_job(job) {}

  /// Makes every document build its roads.
  static void Register();

  /// Writes the record into the job and builds its road. When the road cannot be built the record is purged again,
  /// and with `showMessages` the surveyor is told why. A road that builds replaces the records of its name that the job
  /// kept without a road, as the surveyor imports a road's file again once the job named it as not read.
  [[nodiscard]] bool Store(std::unique_ptr<CSurveyFileRecordLnxRoad> record, bool showMessages);
  /// Builds the road of a record that the index holds and files it with its centre line. A record that does not build
  /// stays as it is; with `showMessages` the surveyor is told why.
  bool Load(const CSurveyFileRecordLnxRoad& record, bool showMessages);
  /// Reads the road file that a road record of an older job names, and files the road. False, with the record kept,
  /// when the file is missing or cannot be read; with `showMessages` the surveyor is told why.
  bool LoadRoadFile(const CSurveyFileRecordRoad& record, bool showMessages);
  /// Takes the road and its record out of the job, destroys it and clears the reference; false, with the road kept,
  /// when its record cannot be purged.
  [[nodiscard]] bool Delete(CRoadRecord*& road);
  /// Writes the road record of an older job's road again from its centre line, the job's alignment: the alignment, its
  /// start station and its point of beginning, a point of the job or else a place. The road begins there from now on.
  /// False for a road of a road-XML file, which its record holds whole, for one without a record of its own, and when
  /// the record cannot be written.
  [[nodiscard]] bool SaveRoad(CRoadRecord& road, const CPolyRecord& centreLine);
  /// The roads whose centre line is the alignment, which has just been changed, are written again with it.
  [[nodiscard]] bool SaveRoadsUsingAlignment(const CPolyRecord& alignment);

  /// In the order in which they were added.
  [[nodiscard]] std::vector<CRoadRecord*> Roads() const;
  /// Whatever the case; null when the job has no such road.
  [[nodiscard]] CRoadRecord* FindNamed(const QString& name) const;
  [[nodiscard]] CRoadRecord* FindOfAlignment(const CPolyRecord& alignment) const;
  [[nodiscard]] bool Holds(const CRoadRecord* road) const;

  /// The road that stakeout and the road routines work on, not owned: its station equations decide how stations are
  /// shown and typed. Null when there is none, or when the job no longer holds it; it is forgotten as the job closes.
  [[nodiscard]] CRoadRecord* CurrentRoad() const;
  /// A road whose stations do not take in the remembered road station brings its own start station and interval.
  void SetCurrentRoad(const CRoadRecord* road);
  /// The station and station interval that the road screens start from, in metres; kept from one job to the next.
  [[nodiscard]] double RoadStation() const { return m_roadStation; }
  [[nodiscard]] double RoadInterval() const { return m_roadInterval; }
  void RememberRoadStation(double station, double interval) {
    m_roadStation = station;
    m_roadInterval = interval;
  }

  void RecordsRecalculated(const RecordPosition& start, bool isWholeJob) override;
  /// The road files and their templates go along into the new folder, and the roads are read from there.
  void JobSavedAs(const QString& oldFolder, const QString& newFolder) override;
  /// The program remembers the road by its address, which a road of the next job may come to have.
  void JobClosing() override {
    m_currentRoad = nullptr;
    m_toldUnbuilt.clear();
  }

 private:
  /// Builds the road that an older job's road record names from its road file, adding why it cannot to `messages`.
  bool ReadRoadFile(const CSurveyFileRecordRoad& record, QStringList& messages);
  /// Names, for the surveyor, the road of an older job's road record that was not built: by its road file, or by its
  /// centre line where damage left it without the file's name.
  [[nodiscard]] QString WhichRoadIsNotRead(const CSurveyFileRecordRoad& road) const;
  void PurgeUnbuiltNamesakes(const CSurveyFileRecordLnxRoad& road);

  CCorvaneDoc& m_job;
  const CRoadRecord* m_currentRoad = nullptr;
  /// The record numbers of the roads that did not build, of which the surveyor was told while the job is open.
  std::set<std::uint32_t> m_toldUnbuilt;
  double m_roadStation = kUnset;
  double m_roadInterval = kUnset;
};

/// The station step where a road or a line gives none: 10 m, or 50 ft in a job in feet.
[[nodiscard]] double DefaultStationInterval();
/// The road's own station interval, or the default one.
[[nodiscard]] double StationIntervalOf(const CRoadRecord& road);

/// The job's roads. Their companion must be registered.
[[nodiscard]] JobRoads& GetJobRoads(const CCorvaneDoc& job);
/// The job's current road; null without a job, without roads or without a current one.
[[nodiscard]] CRoadRecord* CurrentRoadOf(const CCorvaneDoc* job);

}  // namespace corvane
