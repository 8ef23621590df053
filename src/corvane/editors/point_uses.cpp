/*
 * Works out the roles that a point plays in the current setup and the job, and turns them into
 * text for the surveyor. The roles are gathered as flags from the point itself and from the
 * current job's setup. The text is then made from the flags alone, so it can be asked for without
 * the point.
 */
#include "corvane/editors/point_uses.h"

#include <QStringList>

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

struct UseText {
  PointUse use;
  TextId text;
};

// The order here is the order of the lines in the usage text; a flag without an entry adds no
// line.
constexpr UseText kUseTexts[] = {
    {PointUse::OccupiedStation, TextId{8940}},  {PointUse::Backsight, TextId{8941}},
    {PointUse::GnssBase, TextId{8942}},         {PointUse::ControlLayer, TextId{8943}},
    {PointUse::CalibrationPoint, TextId{8944}},
};

bool IsSamePoint(const CPointRecord* first, const CPointRecord& second) {
  return first && first->GetMetaDataId() == second.GetMetaDataId();
}

}  // namespace

PointUses GetPointDisplayFlags(const CPointRecord& point) {
  PointUses uses = PointUse::Shown;
  if (point.IsExternalReference()) uses |= PointUse::ReferenceFile;
  // A temporary point leaves here, so it never gets a setup, control or calibration role.
  if (point.IsTemporary()) return uses | PointUse::NotInJob;

  const CurrentSetup& setup = GetJobDocument()->GetCurrentSetup();
  if (setup.HasOccupiedPoint() && IsSamePoint(setup.GetOccupiedPoint(), point)) uses |= PointUse::OccupiedStation;
  if (setup.HasOccupiedPoint() && setup.IsSetupReferencePoint(point)) uses |= PointUse::Backsight;
  if (IsSamePoint(setup.GetGnssSetup().GetGnssBasePoint(), point)) uses |= PointUse::GnssBase;
  if (point.IsOnControlLayer()) uses |= PointUse::ControlLayer;
  if (point.IsCalibrationPoint()) {
    uses |= PointUse::CalibrationPoint;
    // The two parts are set only together with CalibrationPoint, so neither appears without it.
    uses.setFlag(PointUse::CalibrationHorizontal, point.IsCalibrationHorizontal());
    uses.setFlag(PointUse::CalibrationVertical, point.IsCalibrationVertical());
  }
  return uses;
}

QString GetPointUsageText(const QString& name, PointUses uses) {
  QStringList lines;
  for (const auto& [use, text] : kUseTexts) {
    if (uses.testFlag(use)) lines.append(FormatResourceStringValue(text, name));
  }
  return lines.join(u'\n');
}

}  // namespace corvane
