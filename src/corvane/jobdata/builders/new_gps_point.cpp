#include "corvane/jobdata/builders/new_gps_point.h"

#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/jobdata/job_file_doc.h"

namespace corvane {
namespace {

void StartAsGnssPoint(CNewRecordData& point) {
  point.m_prompts = PointPrompts::ForMeasuredPoints();
  point.m_layerId = GetRememberedLayerId(GetJobDocumentSettings(), LayerUse::GnssData);
}

}  // namespace

CNewGpsPoint::CNewGpsPoint(QString name, QString description, GnssPointKind kind)
    : CNewRecordData(std::move(name), std::move(description)), m_kind(kind) {
  StartAsGnssPoint(*this);
  if (kind == GnssPointKind::Autonomous)
    m_layerId = GetRememberedLayerId(GetJobDocumentSettings(), LayerUse::GnssAutonomous);
}

CNewGpsOffsetPoint::CNewGpsOffsetPoint(QString name, QString description, KdlFeatureCodeInfoList attributes)
    : CNewRecordData(std::move(name), std::move(description)) {
  StartAsGnssPoint(*this);
  m_attributes = std::move(attributes);
}

CNewGpsOffsetDistDistPoint::CNewGpsOffsetDistDistPoint(QString name, QString description,
                                                       KdlFeatureCodeInfoList attributes)
    : CNewRecordData(std::move(name), std::move(description)) {
  StartAsGnssPoint(*this);
  m_attributes = std::move(attributes);
}

}  // namespace corvane
