#include "corvane/jobdata/builders/new_gps_point.h"

#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/jobdata/job_file_doc.h"

namespace corvane {
namespace {

void StartAsGnssPoint(CNewRecordData& point) {
  point.m_prompts = PointPrompts::ForMeasuredPoints(point.GetJob());
  point.m_layerId = GetRememberedLayerId(&point.GetJob(), LayerUse::GnssData);
}

}  // namespace

CNewGpsPoint::CNewGpsPoint(const CJobFileDoc& job, QString name, QString description, GnssPointKind kind)
    : CNewRecordData(job, std::move(name), std::move(description)), m_kind(kind) {
  StartAsGnssPoint(*this);
  if (kind == GnssPointKind::Autonomous) m_layerId = GetRememberedLayerId(&job, LayerUse::GnssAutonomous);
}

CNewGpsOffsetPoint::CNewGpsOffsetPoint(const CJobFileDoc& job, QString name, QString description,
                                       KdlFeatureCodeInfoList attributes)
    : CNewRecordData(job, std::move(name), std::move(description)) {
  StartAsGnssPoint(*this);
  m_attributes = std::move(attributes);
}

CNewGpsOffsetDistDistPoint::CNewGpsOffsetDistDistPoint(const CJobFileDoc& job, QString name, QString description,
                                                       KdlFeatureCodeInfoList attributes)
    : CNewRecordData(job, std::move(name), std::move(description)) {
  StartAsGnssPoint(*this);
  m_attributes = std::move(attributes);
}

}  // namespace corvane
