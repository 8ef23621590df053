/*
 * Builds points from a given position, which the coordinate kind steers into either the grid or
 * the geodetic member while the other stays null.
 */
#include "corvane/jobdata/builders/new_keyin_point.h"

#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kDefaultDescription{5631};

}  // namespace

// `SetDefaults` assigns a builder made here, so the default description also replaces the last
// point's.
CNewKeyinPoint::CNewKeyinPoint(const CJobFileDoc& job) : CNewRecordData(job, {}, GetDefaultDescription()) {}

CNewKeyinPoint::CNewKeyinPoint(const CJobFileDoc& job, QString name, QString description, const CLocation& position,
                               CoordinateKind kind)
    : CNewRecordData(job, std::move(name), std::move(description)), m_coordinateKind(kind) {
  (kind == CoordinateKind::Grid ? m_location : m_geodeticPosition) = position;
}

QString CNewKeyinPoint::GetDefaultDescription() {
  return LoadResourceString(kDefaultDescription);
}

}  // namespace corvane
