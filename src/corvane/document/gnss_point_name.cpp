/*
 * Finds the name under which a GNSS measurement of a grid point is stored. A calibration partner's
 * name is preferred, otherwise a new name is derived from the grid name, and the surveyor is asked
 * only when the result clashes.
 */
#include "corvane/document/gnss_point_name.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_screens.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kGnssNameTitle{6990};
const QString kGnssSuffix = QStringLiteral("_GNSS");

/// The GNSS point paired with the grid point in the site calibration, when both are in the job.
const CPointRecord* FindGnssPartner(const CCorvaneDoc& document, const CPointRecord& grid) {
  if (!grid.IsCalibrationPoint()) return nullptr;
  const QString partner = grid.GetCalibrationPartnerText();
  return partner.isEmpty() ? nullptr : document.GetPointDatabase().FindPointByName(partner);
}

bool IsGnssBase(const CCorvaneDoc& document, const CPointRecord& point) {
  const CPointRecord* base = document.GetCurrentSetup().GetGnssSetup().GetGnssBasePoint();
  return base && CJobFileDoc::IsSamePoint(*base, point);
}

}  // namespace

QString GetGnssMeasurePointName(CCorvaneDoc& document, const QString& gridName) {
  const CPointRecord* grid = document.GetPointDatabase().FindPointByName(gridName);
  if (!grid) return {};
  const CPointRecord* partner = FindGnssPartner(document, *grid);
  QString proposal;
  bool clash = false;
  // A clash differs by branch: a partner's name is meant to be taken, so only the GNSS base rules
  // it out, while a derived name must belong to no point at all.
  if (partner) {
    proposal = partner->GetName();
    clash = IsGnssBase(document, *partner);
  } else {
    // With alphanumeric names, "A7" gives "A7_GNSS"; otherwise the job's numbering supplies the
    // next name.
    proposal = document.m_alphanumericPointNames ? gridName + kGnssSuffix : document.GetNextPointName(gridName);
    clash = document.GetPointDatabase().FindPointByName(proposal) != nullptr;
  }
  if (!clash) return proposal;
  // The dialog starts from the name that follows the clashing one.
  return document.GetScreens()
      .AskForPointName(document.GetNextPointName(proposal), LoadResourceString(kGnssNameTitle))
      .value_or(QString());
}

}  // namespace corvane
