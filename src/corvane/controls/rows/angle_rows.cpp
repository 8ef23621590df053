/*
 * Reads and shows angles, zeniths and directions in a row's edit. Direction rows keep one number,
 * m_dValue, and their option decides how it is written and, for a curve, whether it means the
 * tangent or the chord. A curve's row also holds the offset from tangent to chord, and from these
 * two it rewrites the texts of all four options whenever the value or the offset changes. Code
 * that reads m_dValue there must therefore look at the option too.
 */
#include "corvane/controls/rows/angle_rows.h"

#include <algorithm>
#include <tuple>

#include "corvane/controls/rows/row_commands.h"
#include "corvane/controls/rows/row_layouts.h"
#include "corvane/core/units.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/angle_parser.h"
#include "corvane/format/ui/angle_fields.h"
#include "corvane/settings/settings.h"

namespace corvane {
namespace {

constexpr MenuId kZenithMenu{1828};
constexpr ControlId kTurnLeftButton{3666};
constexpr ControlId kTurnRightButton{3667};

/// The angle of a row's text without the letters of a bearing.
QString AngleOfText(const QString& text) {
  const auto isLetter = [](QChar character) { return character.isLetter(); };
  // Letters are cut from both ends and those inside stay: "N45.1530E" gives "45.1530". A text of
  // letters alone gives an empty one.
  QString angle = text.sliced(std::ranges::find_if_not(text, isLetter) - text.begin());
  while (!angle.isEmpty() && isLetter(angle.back())) angle.chop(1);
  return angle;
}

}  // namespace

CCompoundAngleControl::CCompoundAngleControl()
    : CCompoundControl(kPlainRowLayout, GetAngleMenu(), ScrollItemType::HorizontalAngle) {
  m_bShowLiveButton = true;
}

void CCompoundAngleControl::DoDataExchange(CDataExchange& dx) {
  DDX_Angle(dx, kRowEdit, m_dValue);
}

std::optional<double> CCompoundAngleControl::ReadNumberForEntryAid() {
  // A text that cannot be read gives the entry aid no number at all, rather than the last good
  // one.
  if (!UpdateData()) return {};
  return ReadAngleNumber(GetDlgItemText(kRowEdit));
}

// The calculator takes an angle as the edit form writes it, packed, where the row shows it with its marks.
double CCompoundAngleControl::ReadAngleNumber(const QString& text) {
  const QString angle = AngleOfText(text);
  // The marked form is tried first; a text that does not parse that way is read as a plain number.
  return ParseDisplayAngle(angle).value_or(ReadNumber(angle));
}

CCompoundZenithControl::CCompoundZenithControl()
    : CCompoundControl(kPlainRowLayout, kZenithMenu, ScrollItemType::Zenith) {
  m_bShowLiveButton = true;
}

void CCompoundZenithControl::DoDataExchange(CDataExchange& dx) {
  DDX_Angle(dx, kRowEdit, m_dValue);
}

DirectionRow::DirectionRow() : CCompoundControl(kOptionRowLayout, GetDirectionMenu()) {}

ScrollItemType DirectionRow::GetPreferredOption() {
  return GetSettings().m_units.direction == DirectionStyle::Bearing ? ScrollItemType::Bearing : ScrollItemType::Azimuth;
}

void DirectionRow::OnInitDialog() {
  // An option that is already set, such as a restored one, wins over the settings.
  if (GetValueKind() == ScrollItemType::None) SelectOption(GetPreferredOption());
  CCompoundControl::OnInitDialog();
}

void DirectionRow::DoDataExchange(CDataExchange& dx) {
  CCompoundControl::DoDataExchange(dx);
  // Both bearing options share a style; every other option is written as an azimuth.
  const bool bearing = GetValueKind() == ScrollItemType::Bearing || GetValueKind() == ScrollItemType::ChordBearing;
  DDX_Direction(dx, kRowEdit, m_dValue, bearing ? DirectionStyle::Bearing : DirectionStyle::Azimuth);
}

void DirectionRow::OnOptionChanged(ScrollItemType) {
  // Reading and then loading rewrites the typed direction in the form of the new option. An empty
  // row stays empty, and a text that cannot be read is left as typed.
  if (!GetDlgItemText(kRowEdit).isEmpty() && UpdateDataWithMode(false)) LoadControls();
}

std::optional<double> DirectionRow::ReadNumberForEntryAid() {
  if (!UpdateData()) return {};
  return CCompoundAngleControl::ReadAngleNumber(GetDlgItemText(kRowEdit));
}

CCompoundDirectionControl::CCompoundDirectionControl() {
  m_bShowLiveButton = true;
  UseOptionButton(m_btnOption);
}

CCompoundTangentOrChordDirectionControl::CCompoundTangentOrChordDirectionControl() {
  UseOptionButton(m_btnOption);
  SetTurnData(DisplayAzimuthToDirection(0), false);
}

void CCompoundTangentOrChordDirectionControl::SetTurnData(double centralAngle, bool counterClockwise) {
  // By geometry the chord leaves the tangent by half the central angle: a curve of 60 degrees puts
  // it 30 degrees to the side of the turn.
  m_tangentToChord = TurnSign(LeftIf(counterClockwise)) * centralAngle / 2;
  GiveOptionsTheirTexts();
}

bool CCompoundTangentOrChordDirectionControl::IsChord() const {
  return GetValueKind() == ScrollItemType::ChordAzimuth || GetValueKind() == ScrollItemType::ChordBearing;
}

void CCompoundTangentOrChordDirectionControl::ShowTangentOption() {
  if (IsChord()) SelectOption(GetPreferredOption());
}

void CCompoundTangentOrChordDirectionControl::SetDirection(double direction) {
  m_dValue = direction;
  // The value is taken under the present option, so a row that shows the chord takes the direction
  // as a chord. The texts are renewed before an option is selected, so that the selection finds no
  // old ones.
  GiveOptionsTheirTexts();
  if (!IsChord()) SelectOption(GetPreferredOption());
  ShowValue(direction);
}

void CCompoundTangentOrChordDirectionControl::GiveOptionsTheirTexts() {
  // An unset value has no direction to derive, so the options keep the texts they have.
  if (!IsSet(m_dValue)) return;
  const double tangent = GetTangent();
  // With an offset of 30 degrees, a tangent of 100 gives a chord of 130. If the chord is on show,
  // m_dValue is 130 and GetTangent first takes the 30 off again.
  const double chord = tangent + m_tangentToChord;
  m_btnOption.SetItemValueText(ScrollItemType::Azimuth, FormatAzimuth(tangent, kFieldForm));
  m_btnOption.SetItemValueText(ScrollItemType::Bearing, FormatBearing(tangent, kFieldForm));
  m_btnOption.SetItemValueText(ScrollItemType::ChordAzimuth, FormatAzimuth(chord, kFieldForm));
  m_btnOption.SetItemValueText(ScrollItemType::ChordBearing, FormatBearing(chord, kFieldForm));
}

void CCompoundTangentOrChordDirectionControl::DoDataExchange(CDataExchange& dx) {
  DirectionRow::DoDataExchange(dx);
  // This must follow the base exchange, which brings m_dValue up to date when saving.
  GiveOptionsTheirTexts();
}

bool CCompoundTangentOrChordDirectionControl::OnCommand(const Command& command) {
  // Stepping the option button leaves the focus in the edit: what is typed must reach the other options at once.
  if (command.id == kRowEdit && command.code == Notification::Change) std::ignore = UpdateDataWithMode(false);
  // A half-typed angle may fail to read; the failure is dropped and the change is still passed on.
  return DirectionRow::OnCommand(command);
}

CCompoundTangentOrChordDirectionControlWTurns::CCompoundTangentOrChordDirectionControlWTurns() {
  // The qualified call gives the turn to the base window's handler and does not enter the row's
  // own OnCommand a second time.
  OnClick(kTurnLeftButton, [this] { Window::OnCommand({row_command::kQuarterTurnLeft}); });
  OnClick(kTurnRightButton, [this] { Window::OnCommand({row_command::kQuarterTurnRight}); });
}

void CCompoundTangentOrChordDirectionControlWTurns::OnInitDialog() {
  CCompoundTangentOrChordDirectionControl::OnInitDialog();
  ShowDlgItems({kTurnLeftButton, kTurnRightButton});
}

}  // namespace corvane
