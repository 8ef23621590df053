/*
 * Reads and writes road-XML files for a job and adjusts the values of a road held in memory.
 * Reading and writing work alike: each opens a progress display, hands the format module a host
 * that supplies texts and progress, and passes on whether the job counts azimuths from south.
 * Cancelling is reported apart from failure, though both give false. The functions for lengths and
 * side slopes change or inspect a road in place and pass over unset values. They do not mark a
 * road as converted, so the caller must apply each conversion only once.
 */
#include "corvane/roads/road_xml_files.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/format/progress_scope.h"
#include "framework/text/resource_strings.h"
#include "roadfmt/lnx_road_reader.h"
#include "roadfmt/lnx_road_writer.h"

namespace corvane {
namespace {

constexpr TextId kReadingTitle{15080};
constexpr TextId kImportingFile{3888};
constexpr TextId kWritingRoad{15133};

/// The road XML module's progress on the shared display.
class RoadProgress final : public roadfmt::LnxProgress {
 public:
  explicit RoadProgress(ProgressScope& scope) : m_scope(scope) {}

  // The module's text codes are used directly as resource ids, so the two numberings must stay in
  // step. The result is false once the user has cancelled.
  bool Step(roadfmt::LnxText text, int position) override {
    m_scope.SetMessageText(framework::LoadResourceString(TextId{static_cast<unsigned>(text)}));
    m_scope.SetPosition(position);
    return !m_scope.IsCancelled();
  }
  bool IsCancelled() override { return m_scope.IsCancelled(); }

 private:
  // Borrowed, so the scope must outlive this object. Both users declare the scope first.
  ProgressScope& m_scope;
};

[[nodiscard]] QString RoadXmlText(roadfmt::LnxText text) {
  return framework::LoadResourceString(TextId{static_cast<unsigned>(text)});
}

[[nodiscard]] bool CountsAzimuthsFromSouth(const CCorvaneDoc& job) {
  return job.GetGridOrientation().southAzimuth;
}

/// Side slopes of earthworks lie between about 1:1 and 6:1; one flatter than 10:1 is a grade nobody builds.
constexpr double kFlattestLikelySideSlopeGrade = 10;  // per cent
// Turns a grade into a ratio and back: 100 / 10 per cent is 10:1, and 6:1 is about 16.7 per cent.
constexpr double kPerCent = 100;

/// Each side slope grade of the road's templates that is set; a const road gives const grades.
template <class Road, class Visit>
void ForEachSideSlope(Road& road, const Visit& visit) {
  for (auto& roadTemplate : road.m_templates) {
    for (auto* grade : {&roadTemplate.m_SideSlopeCutGrade, &roadTemplate.m_SideSlopeFillGrade}) {
      // Unset grades are left out here, so visitors can take magnitudes and divide without testing
      // for the marker.
      if (platform::IsSet(*grade)) visit(*grade);
    }
  }
}

}  // namespace

bool ReadRoadXmlFile(const CCorvaneDoc& job, const QString& path, std::unique_ptr<CSurveyFileRecordLnxRoad>& road,
                     QStringList& messages, bool& cancelled) {
  ProgressScope scope;
  scope.SetTitle(framework::LoadResourceString(kReadingTitle));
  scope.Show(framework::FormatResourceStringValue(kImportingFile, QFileInfo(path).fileName()));
  RoadProgress progress(scope);
  const roadfmt::LnxHost host{RoadXmlText, &progress};
  // The caller's earlier road is dropped before reading starts, so it does not survive a failed or
  // cancelled read.
  road = std::make_unique<CSurveyFileRecordLnxRoad>();
  const bool read = roadfmt::LnxReadRoadFile(path, road, &messages, host, CountsAzimuthsFromSouth(job));
  cancelled = scope.IsCancelled();
  // A cancelled read counts as unsuccessful even when the reader itself reports success.
  return read && !cancelled;
}

namespace {

/// Where a profile element starts or ends along the road: a point of intersection at itself, a curve at its ends, or
/// at its point of intersection where it gives no end.
double ProfileStation(const CSurveyFileLnxVertAlignSeg& element, bool atEnd) {
  // A point has a single station, so `atEnd` makes no difference to it.
  if (element.m_Type == LnxVerticalType::Point) return element.m_IntersectionPoint.station;
  const double station = atEnd ? element.m_EndPoint.station : element.m_StartPoint.station;
  // The fallback may itself be unset, and the result is then unset too.
  return platform::IsSet(station) ? station : element.m_IntersectionPoint.station;
}

}  // namespace

// Fills in only what is missing, from the first and the last element, which must therefore be in
// station order. If the first is a curve without a start and its intersection lies at 120, the
// profile starts at 120.
void GiveProfileItsStations(CSurveyFileRecordLnxRoad& road) {
  if (road.m_verticalElements.empty()) return;
  if (!platform::IsSet(road.m_VAL_StartStation)) {
    road.m_VAL_StartStation = ProfileStation(road.m_verticalElements.front(), false);
  }
  if (!platform::IsSet(road.m_VAL_EndStation)) {
    road.m_VAL_EndStation = ProfileStation(road.m_verticalElements.back(), true);
  }
}

bool WriteRoadXmlFile(const CCorvaneDoc& job, const CSurveyFileRecordLnxRoad& stored, const QString& path,
                      bool& cancelled) {
  // A road of the job whose profile lacks its stations is written with them, so that the file gives its profile back.
  CSurveyFileRecordLnxRoad road = stored;
  // Done on the copy and before the writer is made, so the writer gets the stations and the
  // caller's road stays as it was.
  GiveProfileItsStations(road);
  ProgressScope scope;
  scope.ShowById(kWritingRoad);
  RoadProgress progress(scope);
  const roadfmt::LnxHost host{RoadXmlText, &progress};
  roadfmt::CLnxRoadWriter writer(road, path, CountsAzimuthsFromSouth(job),
                                 {.compactNumbers = true, .host = &host, .exportTitle = false});
  const bool written = writer.Write();
  cancelled = scope.IsCancelled();
  return written && !cancelled;
}

// Multiplies the lengths by the factor: with 0.3048 a station of 1000 becomes 304.8. A second call
// would scale them again. A new length field in the record has to be added here as well, or it
// keeps its old unit.
void ScaleRoadLengths(CSurveyFileRecordLnxRoad& road, double metresPerUnit) {
  const auto scale = [metresPerUnit](double& value) {
    // An unset value must stay exactly as it is, since a scaled marker might no longer be
    // recognised.
    if (platform::IsSet(value)) value *= metresPerUnit;
  };
  const auto scalePoint = [&](LnxCoordinate& point) {
    scale(point.north);
    scale(point.east);
  };
  const auto scaleProfilePoint = [&](LnxProfilePoint& point) {
    scale(point.station);
    scale(point.elevation);
  };
  for (double* value : {&road.m_StationInterval, &road.m_HAL_StartStation, &road.m_HAL_EndStation,
                        &road.m_VAL_StartStation, &road.m_VAL_EndStation}) {
    scale(*value);
  }
  scalePoint(road.m_HAL_StartPoint);
  for (CSurveyFileLnxHorzAlignSeg& element : road.m_horizontalElements) {
    for (double* value : {&element.m_StartStation, &element.m_Length, &element.m_EndStation, &element.m_Radius,
                          &element.m_TransitionXc, &element.m_StartRadius, &element.m_EndRadius}) {
      scale(*value);
    }
    scalePoint(element.m_StartCoordinate);
    scalePoint(element.m_EndCoordinate);
    scalePoint(element.m_CentrePointCoordinate);
  }
  for (CSurveyFileLnxVertAlignSeg& element : road.m_verticalElements) {
    // A K factor is the length of curve for each per cent of change in grade.
    for (double* value :
         {&element.m_Radius, &element.m_Length, &element.m_LengthIn, &element.m_LengthOut, &element.m_KFactor}) {
      scale(*value);
    }
    for (LnxProfilePoint* point : {&element.m_IntersectionPoint, &element.m_CentrePoint, &element.m_StartPoint,
                                   &element.m_EndPoint, &element.m_SagSummitPoint}) {
      scaleProfilePoint(*point);
    }
  }
  for (CSurveyFileLnxApplyTemplate& application : road.m_templateApplications) scale(application.m_Station);
  for (CSurveyFileLnxSuperElevationWidening& change : road.m_superelevations) {
    scale(change.m_Station);
    scale(change.m_LeftSideWidening);
    scale(change.m_RightSideWidening);
  }
  for (CSurveyFileLnxTemplate& roadTemplate : road.m_templates) {
    scale(roadTemplate.m_SideSlopeCutDitchWidth);
    for (CSurveyFileLnxTemplateSeg& segment : roadTemplate.m_segments) {
      scale(segment.m_HorizontalDistance);
      // A rise is a length and is scaled, so 0.5 becomes 0.1524 with the factor 0.3048. A grade
      // does not depend on the unit and stays.
      if (!segment.m_IsGradeNotDistance) scale(segment.m_SourceA);
    }
  }
  for (CSurveyFileLnxStationEquation& equation : road.m_stationEquations) {
    for (double* value : {&equation.m_BackStation, &equation.m_AheadStation, &equation.m_InternalStation}) {
      scale(*value);
    }
  }
  for (CSurveyFileLnxAdditionalPoint& point : road.m_additionalPoints) {
    for (double* value : {&point.m_Station, &point.m_Offset, &point.m_Elevation}) scale(*value);
  }
}

// The distinct magnitudes below the limit, in the order met: grades of -2, 2, 50 and 0 give only
// 2. A ratio stored where a grade belongs shows up this way, so this has to be asked before
// ReadSideSlopesAsRatios changes the values.
std::vector<double> FlatSideSlopeGrades(const CSurveyFileRecordLnxRoad& road) {
  std::vector<double> flat;
  ForEachSideSlope(road, [&flat](double grade) {
    const double magnitude = std::abs(grade);
    // Zero is passed over as no slope at all, and a grade of exactly 10 is not counted as flat.
    if (magnitude == 0 || magnitude >= kFlattestLikelySideSlopeGrade) return;
    if (std::ranges::find(flat, magnitude) == flat.end()) flat.push_back(magnitude);
  });
  return flat;
}

bool IsRoadXmlFileOfThisProgram(const QString& path) {
  return roadfmt::LnxReadRoadFileProduct(path) == roadfmt::kLnxWriterProduct;
}

void ReadSideSlopesAsRatios(CSurveyFileRecordLnxRoad& road) {
  ForEachSideSlope(road, [](double& grade) {
    // A value of 2, taken as 2:1, becomes a grade of 50 per cent, and -4 becomes 25, as the sign
    // is dropped. Zero is kept, since it cannot be divided by. A second call would turn 50 back
    // into 2.
    if (grade != 0) grade = kPerCent / std::abs(grade);
  });
}

}  // namespace corvane
