/*
 * Edits a working copy of the repetition settings, taken when the page is constructed and written
 * back as a group by Apply. DoDataExchange carries the values both ways between the copy and the
 * controls, so the stored settings stay as they are until Apply. The combo boxes exchange plain
 * indices, which ties the order of the text tables to the stored codes. OnInitDialog therefore
 * fills the boxes before it loads the controls, since an index can only select an entry that is
 * there.
 */
#include "corvane/settings/ui/repetition_page.h"

#include "corvane/settings/settings.h"
#include "corvane/settings/ui/tolerance_fields.h"
#include "framework/ui/controls/combo_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1870};
constexpr ControlId kMode{584};
constexpr ControlId kOrder{589};
constexpr ControlId kHorizontalTolerance{585};
constexpr ControlId kZenithTolerance{586};
constexpr ControlId kDistanceTolerance{587};
constexpr ControlId kBacksightDistance{588};
constexpr ControlId kNoFaceTwoDistances{725};
constexpr ControlId kAutomatic{727};
constexpr ControlId kHorizontalUnit{3625};
constexpr ControlId kZenithUnit{3626};

constexpr TextId kGons{3544};
const QString kSecondsSign = "\"";

/// The observing modes, in the order of their codes.
constexpr TextId kModes[] = {TextId{2121}, TextId{1555}, TextId{2967}, TextId{3381},
                             TextId{2707}, TextId{2120}, TextId{2266}};

/// B is the backsight, F1 to Fn the foresights, ^ the change of face.
const QString kOrders[] = {"B>F1>..>Fn^F1>..>Fn>B", "B>F1>..>Fn^Fn>..>F1>B"};

}  // namespace

// The flag is read from the copy, which works because m_repetition is declared before it and so is
// initialised first.
CProgramSettingsRepetition::CProgramSettingsRepetition()
    : CProgramSettingsPage(kLayout),
      m_repetition(GetSettings().m_repetition),
      m_faceTwoDistancesOff(!m_repetition.reverseDistance) {}

void CProgramSettingsRepetition::DoDataExchange(CDataExchange& dx) {
  DDX_ComboIndex(dx, kMode, m_repetition.mode);
  DDX_ComboIndex(dx, kOrder, m_repetition.rssMode);
  DDX_AngleTolerance(dx, kHorizontalTolerance, m_repetition.horizontalTolerance);
  DDX_AngleTolerance(dx, kZenithTolerance, m_repetition.zenithTolerance);
  DDX_DistanceTolerance(dx, kDistanceTolerance, m_repetition.distanceTolerance);
  DDX_Check(dx, kBacksightDistance, m_repetition.backsightDistance);
  DDX_Check(dx, kNoFaceTwoDistances, m_faceTwoDistancesOff);
  DDX_Check(dx, kAutomatic, m_repetition.automatic);
}

void CProgramSettingsRepetition::OnInitDialog() {
  CProgramSettingsPage::OnInitDialog();
  auto& orders = Item<CCustomComboBox>(kOrder);
  for (const QString& order : kOrders) orders.AddString(order);
  auto& modes = Item<CCustomComboBox>(kMode);
  for (const TextId mode : kModes) modes.AddString(mode);
  // Any unit but degrees counts as gons, the same test that DDX_AngleTolerance makes, so the sign
  // beside the field fits the number in it: 5 seconds of arc would read 0.0015 in gons.
  const bool gons = GetSettings().GetAngleUnits() != AngleUnit::Degrees;
  for (const ControlId unit : {kHorizontalUnit, kZenithUnit}) {
    if (gons) {
      SetDlgItemText(unit, kGons);
    } else {
      SetDlgItemText(unit, kSecondsSign);
    }
  }
  LoadControls();
}

void CProgramSettingsRepetition::Apply() {
  // The flag has to be folded into the copy before the copy is stored; a ticked box stores false.
  m_repetition.reverseDistance = !m_faceTwoDistancesOff;
  GetSettings().m_repetition = m_repetition;
}

}  // namespace corvane
