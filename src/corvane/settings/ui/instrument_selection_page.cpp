#include "corvane/settings/ui/instrument_selection_page.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2173};
constexpr ControlId kListPlace{1739};
constexpr int kRowHeight = 48;

}  // namespace

CProgramSettingsInstrumentSelection::CProgramSettingsInstrumentSelection()
    : CProgramSettingsPage(kLayout), m_list(*this, "Instrument Profiles") {
  // TODO(gnss): the GNSS-assist settings button.
}

void CProgramSettingsInstrumentSelection::OnInitDialog() {
  CProgramSettingsPage::OnInitDialog();
  m_list.CreateInPlaceOf(kListPlace, kRowHeight);
  m_list.FillList();
}

}  // namespace corvane
