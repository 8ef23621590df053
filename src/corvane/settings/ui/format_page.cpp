#include "corvane/settings/ui/format_page.h"

#include <array>

#include "corvane/core/units.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "framework/ui/controls/combo_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{161};
constexpr ControlId kCoordinates{509};
constexpr ControlId kElevations{515};
constexpr ControlId kDistances{518};
constexpr ControlId kLargeAreas{525};
constexpr ControlId kSmallAreas{529};
constexpr ControlId kAngles{522};
constexpr ControlId kStations{534};
constexpr ControlId kThousandsSeparators{786};
constexpr ControlId kCoordinateLabel{3411};
constexpr ControlId kElevationLabel{3153};

constexpr TextId kElevationText{5929};
constexpr TextId kZText{5799};

/// Every sample is this number, so that the lists differ only in what the choice changes.
constexpr double kSample = 1234.12341234;
constexpr int kLengthDecimals = 7;
constexpr int kAreaDecimals = 5;
constexpr int kForms = 3;
/// Volumes have no choice of their own.
constexpr int kVolumeDecimals = 3;

/// The caption of the coordinate row by the display order, on a grid that runs north and east and on one that runs
/// south and west.
struct CoordinateCaption {
  TextId usual;
  TextId reversed;
  TextId elevation;
};

constexpr std::array<CoordinateCaption, 4> kCoordinateCaptions{{
    {TextId{5930}, TextId{6005}, kElevationText},  // north, east
    {TextId{5931}, TextId{6006}, kElevationText},  // east, north
    {TextId{5932}, TextId{5933}, kZText},          // Y, X
    {TextId{5933}, TextId{5932}, kZText},          // X, Y
}};

void FillDecimals(CCustomComboBox& combo, int count) {
  combo.ResetContent();
  for (int decimals = 0; decimals < count; ++decimals) combo.AddString(FormatNumber(kSample, decimals));
}

}  // namespace

CProgramSettingsFormat::CProgramSettingsFormat() : CProgramSettingsPage(kLayout), m_format(GetFormatSettings()) {
  OnClick(kThousandsSeparators, [this] { OnThousandsSeparators(); });
}

void CProgramSettingsFormat::DoDataExchange(CDataExchange& dx) {
  DDX_ComboIndex(dx, kCoordinates, m_format.m_northingEasting);
  DDX_ComboIndex(dx, kElevations, m_format.m_elevation);
  DDX_ComboIndex(dx, kDistances, m_format.m_distance);
  DDX_ComboIndex(dx, kLargeAreas, m_format.m_largeArea);
  DDX_ComboIndex(dx, kSmallAreas, m_format.m_smallArea);
  DDX_ComboIndex(dx, kAngles, m_format.m_angle);
  DDX_Choice(dx, kStations, m_format.m_stationFormat);
  DDX_Check(dx, kThousandsSeparators, m_format.m_useThousandsSeparators);
}

void CProgramSettingsFormat::OnInitDialog() {
  CProgramSettingsPage::OnInitDialog();
  FillSamples();
  SetCoordinateLabels();
  LoadControls();
}

void CProgramSettingsFormat::OnActivate(bool active) {
  CProgramSettingsPage::OnActivate(active);
  // The units page may have turned the grid since.
  if (active) SetCoordinateLabels();
}

void CProgramSettingsFormat::FillSamples() {
  for (const ControlId id : {kCoordinates, kElevations, kDistances})
    FillDecimals(Item<CCustomComboBox>(id), kLengthDecimals);
  for (const ControlId id : {kLargeAreas, kSmallAreas}) FillDecimals(Item<CCustomComboBox>(id), kAreaDecimals);

  // The samples are written by the program's own formatters, each with the form it stands for in force.
  CFormatSettings& format = GetFormatSettings();
  const CFormatSettings kept = format;
  auto& angles = Item<CCustomComboBox>(kAngles);
  auto& stations = Item<CCustomComboBox>(kStations);
  angles.ResetContent();
  stations.ResetContent();
  const double angle = DisplayAngleToRadians(kSample / 10);
  const double station = DisplayDistanceToMeters(kSample);
  for (int form = 0; form < kForms; ++form) {
    format.m_angle = form;
    angles.AddString(FormatAngle(angle, kSettingsDecimals));
    format.m_stationFormat = static_cast<StationStyle>(form);
    stations.AddString(FormatStation(station));
  }
  format = kept;
}

void CProgramSettingsFormat::SetCoordinateLabels() {
  const auto order = static_cast<std::size_t>(GetCoordinateDisplayOrder());
  const CoordinateCaption& caption = kCoordinateCaptions[order < kCoordinateCaptions.size() ? order : 0];
  SetDlgItemText(kCoordinateLabel, IsGridReversed() ? caption.reversed : caption.usual);
  SetDlgItemText(kElevationLabel, caption.elevation);
}

void CProgramSettingsFormat::OnThousandsSeparators() {
  if (!UpdateData(true)) return;
  // The switch acts at once, so that the samples show it, and stays when the dialog is cancelled.
  GetFormatSettings().m_useThousandsSeparators = m_format.m_useThousandsSeparators;
  FillSamples();
  LoadControls();
}

void CProgramSettingsFormat::Apply() {
  CFormatSettings& format = GetFormatSettings();
  m_stationFormatChanged = m_format.m_stationFormat != format.m_stationFormat;
  m_format.m_volume = kVolumeDecimals;
  format = m_format;
}

}  // namespace corvane
