#include "corvane/jobdata/builders/new_keyin_point.h"

#include "corvane/document/job_document.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kDefaultDescription{5631};

}  // namespace

CNewKeyinPoint::CNewKeyinPoint() : CNewRecordData({}, GetDefaultDescription()) {}

CNewKeyinPoint::CNewKeyinPoint(QString name, QString description, const CLocation& position, CoordinateKind kind)
    : CNewRecordData(std::move(name), std::move(description)), m_coordinateKind(kind) {
  (kind == CoordinateKind::Grid ? m_location : m_geodeticPosition) = position;
}

QString CNewKeyinPoint::GetDefaultDescription() {
  return LoadResourceString(kDefaultDescription);
}

CPointRecord* CNewKeyinPoint::Store() {
  CJobFileDoc* document = GetJobDocumentSettings();
  return Written(document && document->ReplacePoint(*this) ? FindNamedPoint() : nullptr);
}

CPointRecord* CNewKeyinPoint::ResolveExistingPoint(CPointRecord& point, bool propertiesChanged, bool positionChanged) {
  CCorvaneDoc& document = *GetJobDocument();
  if (propertiesChanged && !document.ChangePointProperties(point, *this)) return Written(nullptr);
  if (!positionChanged) return Written(&point);
  const bool stored =
      point.IsKeyedIn() ? document.UpdateKeyinPoint(point, *this) : document.AddKeyinSource(point, *this);
  return Written(stored ? &point : nullptr);
}

CPointRecord* CNewVerticalKeyinPoint::Store() {
  return Written(GetJobDocument()->ReplaceVerticalPoint(*this) ? FindNamedPoint() : nullptr);
}

CPointRecord* CNewVerticalKeyinPoint::ResolveExistingPoint(CPointRecord& point, bool propertiesChanged,
                                                           bool elevationChanged) {
  CCorvaneDoc& document = *GetJobDocument();
  if (propertiesChanged && !document.ChangePointProperties(point, *this)) return Written(nullptr);
  if (!elevationChanged) return Written(&point);
  const bool stored = point.IsFromVerticalKeyin() ? document.UpdateVerticalKeyinPoint(point, *this)
                                                  : document.AddVerticalKeyinSource(point, *this);
  return Written(stored ? &point : nullptr);
}

}  // namespace corvane
