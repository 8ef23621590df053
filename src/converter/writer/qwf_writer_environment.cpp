/*
 * Writes the parts of the job that describe its setting rather than its measurements: line,
 * alignment and road files, and the Environment element with units, coordinate system, adjustment
 * settings, associated files and time zone. Elements are nested by scope, each one lasting until
 * its block ends, so the braces decide what lies inside what. The list of associated files is read
 * while the environment is written, so it has to be complete by then. A failure ends the work at
 * once and is passed up as false.
 */
#include <cmath>

#include "converter/document/survey_file_document.h"
#include "converter/vocabulary/exchange_values.h"
#include "converter/vocabulary/point_vocabulary.h"
#include "converter/writer/qwf_writer.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/line_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/projection_record.h"
#include "jobfile/records/road_records.h"

namespace converter {
namespace {

constexpr int kHoursDecimals = 1;
/// No time zone lies farther from UTC than this; a units record that damage left with more gives none.
constexpr float kFarthestZoneHours = 14.0F;

// Both ends of the range count as valid: 14 and -14 are written, 14.5 gives an empty text. A value
// that is not a number fails the comparison and gives an empty text as well.
QString HoursToUtcText(float hours) {
  return std::abs(hours) <= kFarthestZoneHours ? FormatFloat(hours, kHoursDecimals) : QString();
}

bool IsCalibrationPair(const CSurveyFileRecordGpsControl& pair) {
  return !pair.IsDeleted() && !pair.m_ControlFlags.testFlag(GpsControlFlag::NotUsed);
}

}  // namespace

// Walks the records in document order and hands each kind to its own file writer. The first
// failure stops the walk, so later records are not tried.
bool CQwfJobWriter::WriteLinework() {
  for (const Record& record : m_document.GetRecords()) {
    // Starts as true so that records of other kinds pass through without being taken for failures.
    bool written = true;
    if (const auto* polyline = RecordCast<CSurveyFileRecordPolyline>(&record)) {
      written = WritePolylineFile(*polyline);
    } else if (const auto* alignment = RecordCast<CSurveyFileRecordAlignment>(&record)) {
      written = WriteAlignmentFile(*alignment);
    } else if (const auto* road = RecordCast<CSurveyFileRecordLnxRoad>(&record)) {
      written = WriteRoadFile(*road);
    }
    if (!written) return ReportRecordFailed(record);
  }
  return true;
}

bool CQwfJobWriter::WriteEnvironment() {
  // The pre-scan has refused a job without them.
  if (!m_currentUnits || !m_jobProjection) return false;
  // The buffered line breaks here and below are text between elements, so they have to be issued
  // before the next element is opened.
  BufferString(u"\n");
  const Element environment(m_root->GetFile(), m_root.get(), "Environment");
  {
    BufferString(u"\n");
    const Element display(environment.GetFile(), &environment, "DisplaySettings");
    WriteUnits(display, *m_currentUnits);
  }
  // The only step in the environment that can fail once the units and projection are known to be
  // there.
  if (!WriteEnvironmentCoordinateSystem(environment)) return false;
  {
    BufferString(u"\n");
    const Element settings(environment.GetFile(), &environment, "JobSettings");
    // Declared after its parent in the same block, and so destroyed before it, which closes the
    // inner element first.
    const Element neighbourhood(settings.GetFile(), &settings, "NeighbourhoodAdjustment");
    WriteNeighbourhoodAdjustment(neighbourhood);
  }
  // Without linework, or with no file names collected, the whole element is left out. When it is
  // written, the empty LinkedFiles and ActiveMapFiles elements come ahead of the line files.
  if (m_linework && !m_associatedFiles.isEmpty()) {
    const Element files(environment.GetFile(), &environment, "AssociatedFiles");
    { const Element linked(files.GetFile(), &files, "LinkedFiles"); }
    { const Element mapFiles(files.GetFile(), &files, "ActiveMapFiles"); }
    const Element lineFiles(files.GetFile(), &files, "JobLineFiles");
    for (const QString& name : std::as_const(m_associatedFiles)) WriteText(lineFiles, "File", name);
  }
  BufferString(u"\n");
  const Element timeZone(environment.GetFile(), &environment, "TimeZone");
  // The zone's name is left empty; only the offset in hours is given.
  WriteText(timeZone, "ZoneName", {});
  WriteText(timeZone, "HoursToUTC", HoursToUtcText(m_currentUnits->m_timeZoneOffset));
  return true;
}

// Writes the parts of the coordinate system in a fixed order, all from the one job projection. It
// dereferences that projection without a test, relying on the check at the start of
// WriteEnvironment. The result is that of the calibration pairs, as the other parts report no
// failure.
bool CQwfJobWriter::WriteEnvironmentCoordinateSystem(const Element& environment) {
  const CSurveyFileRecordProjection& projection = *m_jobProjection;
  BufferString(u"\n");
  const Element system(environment.GetFile(), &environment, "CoordinateSystem");
  WriteSystemNames(system, projection);
  {
    const Element ellipsoid(system.GetFile(), &system, "Ellipsoid");
    WriteEllipsoid(ellipsoid, projection);
  }
  WriteProjection(system, projection, true);
  {
    const Element datum(system.GetFile(), &system, "Datum");
    WriteDatum(datum, projection);
  }
  {
    const Element adjustment(system.GetFile(), &system, "HorizontalAdjustment");
    WriteHorizontalAdjustment(adjustment, projection);
  }
  {
    const Element adjustment(system.GetFile(), &system, "VerticalAdjustment");
    WriteVerticalAdjustment(adjustment, projection);
  }
  {
    const Element scale(system.GetFile(), &system, "CombinedScaleFactor");
    WriteCombinedScaleFactor(scale, projection);
  }
  return WriteCalibrationPointPairs(system);
}

bool CQwfJobWriter::WriteCalibrationPointPairs(const Element& parent) {
  // Created at the first usable pair, so a job without calibration pairs gets no empty element.
  // Once created it stays open over the rest of the loop and takes in every later pair.
  std::unique_ptr<Element> pairs;
  for (const Record& record : m_document.GetRecords()) {
    const auto* pair = RecordCast<CSurveyFileRecordGpsControl>(&record);
    // Pairs that are deleted or flagged as not used are passed over before their points are looked
    // up, so a missing point does no harm there.
    if (!pair || !IsCalibrationPair(*pair)) continue;
    if (!pairs) pairs = std::make_unique<Element>(parent.GetFile(), &parent, "CalibrationPointPairs");
    // A pair that names a missing point is a damaged job, which the message names.
    if (!WriteCalibrationPointPair(*pairs, *pair)) return ReportRecordFailed(*pair);
  }
  return true;
}

bool CQwfJobWriter::WriteCalibrationPointPair(const Element& parent, const CSurveyFileRecordGpsControl& pair) {
  // Both points are resolved before the element is opened, so a pair that fails leaves nothing
  // half written.
  const auto* grid = Lookup<CSurveyFileRecordPointMetaData>(pair.m_GridPoint);
  const auto* gnss = Lookup<CSurveyFileRecordPointMetaData>(pair.m_GpsPoint);
  if (!grid || !gnss) return false;
  const Element element(parent.GetFile(), &parent, "CalibrationPointPair");
  WriteText(element, "GridPointName", grid->m_pointName);
  WriteText(element, "WGS84PointName", gnss->m_pointName);
  WriteText(element, "Dimension", DimensionText(pair.m_ControlFlags));
  return true;
}

}  // namespace converter
