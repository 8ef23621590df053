#include "corvane/settings/ui/scale_factor_page.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "framework/text/resource_strings.h"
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

constexpr int kFactorDecimals = 6;
constexpr int kPositionDecimals = 5;

CHvnProjection* JobProjection() {
  CCorvaneDoc* document = GetJobDocument();
  return document ? &document->GetCurrentSetup().GetProjectionEngine() : nullptr;
}

QString Line(TextId label, const QString& value) {
  return platform::Format("\n  - %s:\t%s.", LoadResourceString(label), value);
}

}  // namespace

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
    : CProgramSettingsPage(kLayout), m_scale(GetJobScaleSetting()) {}

void CProgramSettingsScaleFactor::OnInitDialog() {
  CProgramSettingsPage::OnInitDialog();
  // TODO(coordsys): the scale-settings dialog, which edits the working copy; until it comes the page only shows it.
  EnableDlgItem(kEdit, false);
  ShowSummary();
}

void CProgramSettingsScaleFactor::ShowSummary() {
  QString summary;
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
      const QString zone = projection ? projection->GetZoneName() : QString();
      summary = FormatResourceStringValue(m_scale.withoutGround ? kProjectionScale : kGroundScale, zone) +
                Line(kLatitudeLabel, FormatLatitude(m_scale.latitude, kPositionDecimals)) +
                Line(kLongitudeLabel, FormatLongitude(m_scale.longitude, kPositionDecimals)) +
                Line(kElevationLabel, FormatElevation(m_scale.height));
      break;
    }
  }
  SetDlgItemText(kSummary, summary);
}

bool CProgramSettingsScaleFactor::ContradictsGroundCoordinates() const {
  CHvnProjection* projection = JobProjection();
  return projection && projection->UsesGroundCoordinates() && m_scale.mode != ScaleMode::Projection;
}

void CProgramSettingsScaleFactor::Apply() {
  // TODO(coordsys): hand an edited working copy that differs from the job's (CurrentSetup::ScaleSettingsDiffer) to
  // the document's SetScaleSettings, which makes the job's records follow; and mark the summary until then.
}

}  // namespace corvane
