/*
 * Shows the job's scale settings as a text summary and lets a dialog change a working copy of
 * them. The copy is read from the projection engine of the current setup; OnEdit passes it through
 * the dialog, ShowSummary writes the text again, and Apply hands it to the job's coordinate system
 * if it differs from what the job has. Ground coordinates do not wait for Apply, so their flag is
 * read back from the projection after the dialog closes.
 */
#include "corvane/settings/ui/scale_factor_page.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/scale_settings_dialog.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/projection_record.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21083};
constexpr ControlId kEdit{1039};
constexpr ControlId kSummary{1148};

constexpr TextId kNoScale{4593};
constexpr TextId kFixedScale{5077};
constexpr TextId kFixedScaleWithElevation{5078};
constexpr TextId kGroundScale{5079};
constexpr TextId kProjectionScale{5080};
constexpr TextId kElevationLabel{7517};
constexpr TextId kLatitudeLabel{7518};
constexpr TextId kLongitudeLabel{7519};
constexpr TextId kNotApplied{5081};
constexpr TextId kCalibrationOnly{1362};
constexpr TextId kNotStored{8984};

// Six decimals resolve a factor to one part in a million, which is 1 mm over a kilometre.
constexpr int kFactorDecimals = 6;
constexpr int kPositionDecimals = 5;

// The engine belongs to the current setup, so the pointer is fetched anew for each use and not
// kept. It is null without a document, and callers have to test for that.
CHvnProjection* JobProjection() {
  CCorvaneDoc* document = GetJobDocument();
  return document ? &document->GetCurrentSetup().GetProjectionEngine() : nullptr;
}

QString Line(TextId label, const QString& value) {
  return platform::Format("\n  - %s:\t%s.", LoadResourceString(label), value);
}

}  // namespace

// Without a job this is a value-initialised setting. With one, a projection that has no fixed
// factor gives kUnset as the factor, so the field does not by itself mean that a factor applies;
// the mode decides that.
ScaleSetting GetJobScaleSetting() {
  CHvnProjection* projection = JobProjection();
  if (!projection) return {};
  const Coordinates origin = projection->GetScaleOrigin();
  return {.mode = static_cast<ScaleMode>(projection->GetScaleMode()),
          .factor = projection->GetFixedScaleFactor().value_or(kUnset),
          .latitude = origin.first,
          .longitude = origin.second,
          .height = origin.third,
          .withoutGround = !projection->UsesGroundCoordinates()};
}

CProgramSettingsScaleFactor::CProgramSettingsScaleFactor()
    : CProgramSettingsPage(kLayout), m_scale(GetJobScaleSetting()) {
  OnClick(kEdit, &CProgramSettingsScaleFactor::OnEdit);
}

void CProgramSettingsScaleFactor::OnInitDialog() {
  CProgramSettingsPage::OnInitDialog();
  EnableDlgItem(kEdit, JobProjection() != nullptr);
  ShowSummary();
}

// Without a document or an open job nothing differs. Apply relies on this: a true result also
// proves that the document is there.
bool CProgramSettingsScaleFactor::DiffersFromJob() const {
  const CCorvaneDoc* document = GetJobDocument();
  return document && document->HasJob() && document->GetCurrentSetup().ScaleSettingsDiffer(m_scale);
}

void CProgramSettingsScaleFactor::OnEdit() {
  CHvnProjection* projection = JobProjection();
  if (!projection) return;
  // A calibration alone has no scale of its own.
  if (projection->GetHorizontalMode() == static_cast<int>(HorizontalProjectionMode::Localization) &&
      projection->HasRecord()) {
    MessageBoxById(kCalibrationOnly);
    return;
  }
  CScaleSettingsDlg dialog(JobHandle::OpenJob(), this);
  // The dialog works on members of its own, set before DoModal and read back only after Ok. The
  // reference holds latitude, longitude and height in that order, and the indices 0, 1 and 2 below
  // depend on it.
  dialog.m_mode = static_cast<int>(m_scale.mode);
  dialog.m_factor = m_scale.factor;
  dialog.m_reference = {m_scale.latitude, m_scale.longitude, m_scale.height};
  if (dialog.DoModal() == DialogResult::Ok) {
    m_scale.mode = static_cast<ScaleMode>(dialog.m_mode);
    m_scale.factor = dialog.m_factor;
    m_scale.latitude = dialog.m_reference[0];
    m_scale.longitude = dialog.m_reference[1];
    m_scale.height = dialog.m_reference[2];
  } else {
    // Leaving without Ok takes the mode and the factor from the job again, so an earlier edit that
    // was accepted here but not yet applied is dropped too. The position is taken back only while
    // the job uses ground coordinates; otherwise the copy keeps its own.
    const ScaleSetting job = GetJobScaleSetting();
    m_scale.mode = job.mode;
    m_scale.factor = job.factor;
    if (projection->UsesGroundCoordinates()) {
      m_scale.latitude = job.latitude;
      m_scale.longitude = job.longitude;
      m_scale.height = job.height;
    }
  }
  // The dialog sets up or removes the ground in the job at once.
  m_scale.withoutGround = !projection->UsesGroundCoordinates();
  ShowSummary();
}

void CProgramSettingsScaleFactor::ShowSummary() {
  QString summary;
  // Each mode shows only the values that it uses. A fixed factor leaves out the position, although
  // the copy may still hold one.
  switch (m_scale.mode) {
    case ScaleMode::None:
      summary = LoadResourceString(kNoScale);
      break;
    case ScaleMode::Fixed:
      summary = FormatResourceStringValue(kFixedScale, FormatNumber(m_scale.factor, kFactorDecimals));
      break;
    case ScaleMode::FixedWithElevation:
      summary = FormatResourceStringValue(kFixedScaleWithElevation, FormatNumber(m_scale.factor, kFactorDecimals)) +
                Line(kElevationLabel, FormatElevation(m_scale.height));
      break;
    case ScaleMode::Projection: {
      const CHvnProjection* projection = JobProjection();
      // Without a projection the zone name is empty, and the text is still built. The flag in the
      // copy, already brought in line with the job by OnEdit, chooses between the grid and the
      // ground wording.
      const QString zone = projection ? projection->GetZoneName() : QString();
      summary = FormatResourceStringValue(m_scale.withoutGround ? kProjectionScale : kGroundScale, zone) +
                Line(kLatitudeLabel, FormatLatitude(m_scale.latitude, kPositionDecimals)) +
                Line(kLongitudeLabel, FormatLongitude(m_scale.longitude, kPositionDecimals)) +
                Line(kElevationLabel, FormatElevation(m_scale.height));
      break;
    }
  }
  // The note is worked out afresh each time, so it goes away when a further edit brings the copy
  // back to the job's values.
  if (DiffersFromJob()) summary += LoadResourceString(kNotApplied);
  SetDlgItemText(kSummary, summary);
}

bool CProgramSettingsScaleFactor::ContradictsGroundCoordinates() const {
  // The ground flag comes from the job but the mode from the copy, so a fixed factor chosen here
  // counts as a contradiction before it is applied. Without a job there is none.
  CHvnProjection* projection = JobProjection();
  return projection && projection->UsesGroundCoordinates() && m_scale.mode != ScaleMode::Projection;
}

void CProgramSettingsScaleFactor::Apply() {
  if (!DiffersFromJob()) return;
  // Otherwise the job goes on reducing with the factor that it had, while the page seemed to take the new one.
  if (!GetJobDocument()->CoordinateSystem().SetScaleFactor(m_scale.mode, m_scale.factor, m_scale.latitude,
                                                           m_scale.longitude, m_scale.height, m_scale.withoutGround)) {
    MessageBoxByIdType(kNotStored, MessageStyle::Error);
  }
}

}  // namespace corvane
