#pragma once

#include "corvane/coordsys/job_projection_record.h"
#include "corvane/coordsys/ui/keyin_pages.h"
#include "corvane/document/job_handle.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CHvnProjection;

/// Defines a zone that the coordinate-system database lacks: one of five projections with its parameters, on a datum
/// of the database or a keyed one, and stores it in the database, or adopts a stored zone with the same parameters.
/// It never changes the job: the caller fills the record before the run and, after OK, selects the zone that the
/// record's names give. The job's projection is only set aside while the database is written, and checks the geoid
/// of a keyed zone.
class CProjectionKeyInWizard : public CWizardCE {
 public:
  explicit CProjectionKeyInWizard(const JobHandle& job);

  /// Cancel without a page when the database cannot be had.
  DialogResult DoModal() override;
  [[nodiscard]] unsigned GetHelpId() const override;

  /// Turns the record into database records and stores them, or adopts an equal zone of the database. False, with
  /// nothing stored, when the surveyor must change something first.
  [[nodiscard]] bool StoreKeyedZone();

  /// Every page reads and writes this one record.
  CCvanProjectionRecord m_record;

 private:
  friend class CProjectionWizardKeyInZoneParams;
  friend class CProjectionWizardKeyInInfo;

  [[nodiscard]] CHvnProjection& JobEngine() const;

  JobHandle m_job;
  CProjectionWizardKeyInTypes m_typesPage{*this};
  CProjectionWizardKeyInZoneParams m_zonePage{*this};
  CProjectionWizardKeyInZoneParams1 m_obliqueMercatorPage{*this};
  CProjectionWizardKeyInEllipsoidParams m_ellipsoidPage{*this};
  CProjectionWizardKeyInDatumTransParams m_translationsPage{*this};
  CProjectionWizardKeyInDatumRotScaleParams m_rotationsPage{*this};
  CProjectionWizardKeyInSelectDatum m_datumPage{*this};
  CProjectionWizardKeyInInfo m_summaryPage{*this};
};

}  // namespace corvane
