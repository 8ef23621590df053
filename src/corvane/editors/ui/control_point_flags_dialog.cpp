/*
 * Lets the surveyor mark a point as a calibration point and checks the chosen partner before the
 * dialog closes. The caller sets the kind, names and position of the edited point and the present
 * choice before the dialog is shown, and reads the choice after OK. The calibration box switches
 * the partner controls on and off. On OK the answers are fetched first, then the partner's kind,
 * its present pair and its distance are checked in turn, and a refusal at any of them leaves the
 * dialog open.
 */
#include "corvane/editors/ui/control_point_flags_dialog.h"

#include "corvane/document/job_document.h"
#include "corvane/gnss/survey/far_gnss_position.h"
#include "corvane/jobdata/point_database.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2078};
constexpr ControlId kCalibration{3767};
constexpr ControlId kExplanation{3766};
constexpr ControlId kPartner{3765};
constexpr ControlId kHorizontal{1307};
constexpr ControlId kVertical{1309};

constexpr TextId kNotCalibration{6560};
constexpr TextId kGnssPointPaired{6558};
constexpr TextId kGridPointPaired{6559};
constexpr TextId kGridPartner{6612};
constexpr TextId kGnssPartner{6613};
constexpr TextId kPartnerMustBeGnss{6561};
constexpr TextId kPartnerMustBeGrid{6562};
constexpr TextId kReplacePair{6564};

/// The point with which the partner is paired now, when that is not the edited point.
QString OtherPartnerOf(const CPointRecord& partner, const QString& editedName) {
  // Empty means that nobody loses a partner. Names are compared without regard to case, so a
  // partner paired with "p1" raises no question while P1 is edited.
  if (!partner.IsCalibrationPoint()) return {};
  const QString current = partner.GetCalibrationPartnerText();
  return current.compare(editedName, Qt::CaseInsensitive) == 0 ? QString() : current;
}

}  // namespace

CGpsControlPointManualFlags::CGpsControlPointManualFlags(const JobHandle& job, Window* owner)
    : CDialogCE(kLayout, owner), m_job(job) {
  ShowOkCancelButtons();
  OnClick(kCalibration, [this] {
    // The choice is switched here by hand because `UpdateControls` reads it, not the box.
    m_choice.isCalibration = !m_choice.isCalibration;
    // A pair used neither way does nothing, so a point that becomes a calibration point is used both ways until the
    // surveyor says otherwise.
    if (m_choice.isCalibration && !IsDlgButtonChecked(kHorizontal) && !IsDlgButtonChecked(kVertical)) {
      // Only the boxes are ticked; the choice itself takes them over in the data exchange on OK.
      CheckDlgButton(kHorizontal);
      CheckDlgButton(kVertical);
    }
    UpdateControls();
  });
}

void CGpsControlPointManualFlags::OnInitDialog() {
  CDialogCE::OnInitDialog();
  UpdateControls();
}

// Depends on `m_kind` and the choice alone, so it can be called again after either changes. The
// label names the opposite kind, since a GNSS point needs a grid partner.
void CGpsControlPointManualFlags::UpdateControls() {
  const bool on = m_choice.isCalibration;
  const bool isGnss = m_kind == CoordinateKind::Geodetic;
  SetDlgItemText(kExplanation, !on ? kNotCalibration : isGnss ? kGnssPointPaired : kGridPointPaired);
  EnableDlgItems({kPartner, kHorizontal, kVertical}, on);
  m_partnerRow.SetLabel(LoadResourceString(isGnss ? kGridPartner : kGnssPartner));
}

void CGpsControlPointManualFlags::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundText(dx, kPartner, m_partnerRow, m_choice.partner);
  DDX_Check(dx, kCalibration, m_choice.isCalibration);
  DDX_Check(dx, kHorizontal, m_choice.horizontal);
  DDX_Check(dx, kVertical, m_choice.vertical);
}

void CGpsControlPointManualFlags::OnOK() {
  if (!UpdateData()) return;
  // A point that is no calibration point closes the dialog without a look at the partner.
  if (m_choice.isCalibration) {
    const CPointRecord* partner = m_job.Document().GetPointDatabase().FindPointByName(m_choice.partner);
    if (!partner) return;
    // A grid point is paired with a GNSS point, and the other way round.
    const CoordinateKind wanted = m_kind == CoordinateKind::Grid ? CoordinateKind::Geodetic : CoordinateKind::Grid;
    if (partner->GetSourceCode() != wanted) {
      MessageBoxByIdType(m_kind == CoordinateKind::Grid ? kPartnerMustBeGnss : kPartnerMustBeGrid, MessageStyle::Error);
      return;
    }
    // Pairing takes the partner from the point that it is paired with now, which the surveyor is to agree to.
    const QString replaced = OtherPartnerOf(*partner, m_pointName);
    if (!replaced.isEmpty() && !AskYesNo(FormatResourceStringValue(kReplacePair, partner->GetName(), replaced))) return;
    if (!AcceptFarPair(*partner)) return;
  }
  EndDialog(DialogResult::Ok);
}

// The measured position comes from whichever point of the pair is geodetic, and the name passed on
// is that of the grid point: the edited point in the first case, the partner in the second.
bool CGpsControlPointManualFlags::AcceptFarPair(const CPointRecord& partner) const {
  CCorvaneDoc& document = m_job.Document();
  const CoordinateFields& edited = m_editedPosition;
  if (m_kind == CoordinateKind::Grid) {
    if (!partner.HasGeodeticPosition()) return true;
    const geodesy::LatLon measured{partner.GetLatitude(), partner.GetLongitude()};
    // The location takes the second field before the first, unlike the geodetic case below, where
    // the fields go in their own order.
    const double fromKnown =
        DistanceFromGridPosition(document, CLocation(edited.second, edited.first, edited.third), measured);
    return AcceptFarPairing(document, m_typedName, fromKnown, measured, m_choice.horizontal, m_choice.vertical);
  }
  // Without both horizontal fields there is no distance to judge, so the pair is taken without a
  // question.
  if (!IsSet(edited.first) || !IsSet(edited.second)) return true;
  const geodesy::LatLon measured{edited.first, edited.second};
  return AcceptFarPairing(document, partner.GetName(), DistanceFromKnownPosition(document, partner, measured), measured,
                          m_choice.horizontal, m_choice.vertical);
}

}  // namespace corvane
