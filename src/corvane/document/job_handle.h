#pragma once

#include "corvane/namespace.h"

namespace corvane {

class CCorvaneDoc;
class CSettings;
class CTraverse;
class CurrentSetup;
class JobCoordinateSystem;
class JobFeatureRecords;
class JobFeatures;
class JobUnitsRecord;
class JobPolylines;

/// The job that a screen works on: its document, the station setup in force on it, its feature codes and their records,
/// its current traverse and the program's settings. The command table hands one to each screen that it opens, and a
/// screen hands its own to the screens that it opens, so that what a screen works on is said in its constructor.
class JobHandle {
 public:
  JobHandle(CCorvaneDoc& document, CSettings& settings) : m_document(&document), m_settings(&settings) {}

  /// The job open in the program, with the program's settings. For those that start screens and are handed no job
  /// themselves: the command table, the frame. There must be an open job.
  [[nodiscard]] static JobHandle OpenJob();

  [[nodiscard]] CCorvaneDoc& Document() const { return *m_document; }
  [[nodiscard]] CurrentSetup& Setup() const;
  /// The job's feature library, its feature lines and the codes in use.
  [[nodiscard]] JobFeatures& Features() const;
  /// The job's coordinate system as its projection records keep it.
  [[nodiscard]] JobCoordinateSystem& CoordinateSystem() const;
  /// The job's feature records: the points' codes and attributes as stored, and the linework drawn from them.
  [[nodiscard]] JobFeatureRecords& FeatureRecords() const;
  /// The job's units record: the units that the job is kept in and those in which the weather is given.
  [[nodiscard]] JobUnitsRecord& UnitsRecord() const;
  /// The job's polylines and alignments.
  [[nodiscard]] JobPolylines& Polylines() const;
  /// The job's current traverse.
  [[nodiscard]] CTraverse& Traverse() const;
  [[nodiscard]] CSettings& Settings() const { return *m_settings; }

 private:
  CCorvaneDoc* m_document;
  CSettings* m_settings;
};

}  // namespace corvane
