/*
 * Provides the settings pages for collimation corrections, for starting a collimation and for
 * precisions. A page takes its values from the instrument or its stored section when it is built,
 * exchanges them with its controls in DoDataExchange, and writes them to the section in Save. The
 * collimation page holds no values and opens CCollimationDlg instead. The read-only precision page
 * builds on the editable one, showing reported values and storing the centering error alone.
 */
#include "instruments/ui/common_pages.h"

#include "instruments/instrument.h"
#include "instruments/ui/collimation_screen.h"
#include "instruments/ui/field_exchange.h"

namespace instruments {
namespace {

constexpr DialogId kCorrectionLayout{20143};
constexpr ControlId kHorizontalCorrection{1193};
constexpr ControlId kVerticalCorrection{1078};

constexpr DialogId kCollimationLayout{5080};
constexpr ControlId kCollimateTelescope{5172};
constexpr ControlId kCollimateTracker{5173};

constexpr DialogId kPrecisionLayout{5089};
constexpr ControlId kCenteringError{5318};
constexpr int kLargestCenteringErrorMillimetres = 100;

/// A precision has an edit, and a text that takes its place when the instrument reports the value.
struct PrecisionField {
  // A pointer to the member rather than a value, so that one table serves both the record being
  // edited and the one the instrument reported.
  int PrecisionSettings::*m_value;
  ControlId m_edit;
  ControlId m_text;
  int m_least;
  int m_most;
};

// The centering error is not in the table: it has no text to take the place of its edit, and stays
// open to the surveyor when the other four are reported. A new row here is picked up by the
// exchange and by the read-only page, but PrecisionSettings must load and save its field.
constexpr PrecisionField kPrecisionFields[] = {
    {&PrecisionSettings::m_horizontalAngleSeconds, ControlId{5314}, ControlId{5309}, 0, 60},
    {&PrecisionSettings::m_verticalAngleSeconds, ControlId{5315}, ControlId{5310}, 0, 60},
    {&PrecisionSettings::m_distanceMillimetres, ControlId{5316}, ControlId{5311}, 1, 100},
    {&PrecisionSettings::m_distancePpm, ControlId{5319}, ControlId{5312}, 1, 100},
};

}  // namespace

CSettingsCorrection::CSettingsCorrection(CInstrument& instrument, bool editable)
    : InstrumentSettingsPage(kCorrectionLayout),
      m_instrument(instrument),
      m_corrections(instrument.GetCollimationCorrections()),
      m_editable(editable) {}

void CSettingsCorrection::DoDataExchange(CDataExchange& dx) {
  ExchangeDoubleField(dx, kHorizontalCorrection, m_corrections.m_horizontal);
  ExchangeDoubleField(dx, kVerticalCorrection, m_corrections.m_vertical);
}

void CSettingsCorrection::OnInitDialog() {
  // The base call comes first in these pages, before the controls are enabled, filled or hidden.
  InstrumentSettingsPage::OnInitDialog();
  EnableDlgItems({kHorizontalCorrection, kVerticalCorrection}, m_editable);
}

void CSettingsCorrection::Save() {
  // The section must be written before InitCollimationCorrections is called, so that it already
  // holds the new values at that point.
  m_corrections.Save(m_instrument.Section());
  m_instrument.InitCollimationCorrections();
}

CSettingsCollimation::CSettingsCollimation(CInstrument& instrument, bool editable)
    : InstrumentSettingsPage(kCollimationLayout), m_instrument(instrument), m_editable(editable) {
  OnClick(kCollimateTelescope, [this] { Collimate(false); });
  OnClick(kCollimateTracker, [this] { Collimate(true); });
}

void CSettingsCollimation::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  EnableDlgItem(kCollimateTelescope, m_editable);
  // Collimating the tracker also needs an instrument with AutoLock; the telescope's button depends
  // on m_editable alone.
  EnableDlgItem(kCollimateTracker, m_editable && m_instrument.Has(InstCaps::AutoLock));
}

void CSettingsCollimation::Collimate(bool tracker) {
  // The result of DoModal is not needed, as the dialog has the instrument finish the collimation
  // before it closes with OK.
  CCollimationDlg(m_instrument, tracker ? CCollimationDlg::Mode::Tracker : CCollimationDlg::Mode::Telescope).DoModal();
}

CSettingsPrecision::CSettingsPrecision(CInstrument& instrument)
    : InstrumentSettingsPage(kPrecisionLayout),
      m_instrument(instrument),
      m_precisions(PrecisionSettings::Load(instrument.Section())) {}

void CSettingsPrecision::DoDataExchange(CDataExchange& dx) {
  for (const PrecisionField& field : kPrecisionFields) {
    ExchangeWholeNumber(dx, field.m_edit, m_precisions.*field.m_value, field.m_least, field.m_most);
  }
  ExchangeCenteringError(dx);
}

void CSettingsPrecision::ExchangeCenteringError(CDataExchange& dx) {
  // Accepts 0 to 100 mm, which ToPrecisions turns into 0 to 0.1 m.
  ExchangeWholeNumber(dx, kCenteringError, m_precisions.m_centeringErrorMillimetres, 0,
                      kLargestCenteringErrorMillimetres);
}

void CSettingsPrecision::Save() {
  m_precisions.Save(m_instrument.Section());
}

// The base loads the stored precisions as usual. The reported ones are held beside them in
// m_reported, so they don't replace what the section has.
CSettingsPrecisionReadOnly::CSettingsPrecisionReadOnly(CInstrument& instrument, const PrecisionSettings& reported)
    : CSettingsPrecision(instrument), m_reported(reported) {}

void CSettingsPrecisionReadOnly::OnInitDialog() {
  CSettingsPrecision::OnInitDialog();
  for (const PrecisionField& field : kPrecisionFields) {
    // The text shows the reported value in place of the edit, which is hidden so that the surveyor
    // can't key in a value that Save would not store.
    SetDlgItemText(field.m_text, QString::number(m_reported.*field.m_value));
    ShowDlgItem(field.m_text);
    ShowDlgItem(field.m_edit, false);
  }
}

void CSettingsPrecisionReadOnly::Save() {
  // Leaves the four stored precisions untouched. The full Save would write them again from
  // m_precisions.
  m_precisions.SaveCenteringError(m_instrument.Section());
}

}  // namespace instruments
