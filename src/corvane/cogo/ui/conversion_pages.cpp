/*
 * Converts a typed angle or distance into its other forms. DoDataExchange reads the form and the
 * text, and Solve parses the text in that form and reports the value, or shows a message and
 * returns false if it cannot be read.
 */
#include "corvane/cogo/ui/conversion_pages.h"

#include "corvane/core/units.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kAngleLayout{22108};
constexpr DialogId kDistanceLayout{22109};
constexpr ControlId kForm{1001};
constexpr ControlId kValue{1002};
constexpr TextId kAngleTitle{22108};
constexpr TextId kDistanceTitle{22109};
constexpr TextId kNoAngle{22175};
constexpr TextId kNoDistance{22176};

}  // namespace

CConversionAtoD::CConversionAtoD(const JobHandle& job) : CogoPage(job, kAngleLayout, kAngleTitle) {}

CConversionAtoD::~CConversionAtoD() = default;

void CConversionAtoD::DoDataExchange(CDataExchange& dx) {
  CogoPage::DoDataExchange(dx);
  DDX_Choice(dx, kForm, m_form);
  DDX_Text(dx, kValue, m_text);
}

bool CConversionAtoD::Solve(ResultLines& report, CPreviewMapCtrl* /*map*/) {
  // The text is read according to the chosen form, so the same digits can give a different angle
  // under another form.
  const auto angle = ReadAngleForm(m_text, m_form);
  if (!angle) {
    MessageBoxById(kNoAngle);
    return false;
  }
  ReportAngleForms(report, *angle);
  return true;
}

CConversionDtoA::CConversionDtoA(const JobHandle& job) : CogoPage(job, kDistanceLayout, kDistanceTitle) {
  // A feet job starts in its own feet.
  if (IsFeetJob()) {
    // Feet other than US survey feet count as international; a job not in feet keeps the metres
    // set in the class.
    m_form = GetJobUnits().distance == DistanceUnit::UsSurveyFeet ? DistanceForm::UsSurveyFeet
                                                                  : DistanceForm::InternationalFeet;
  }
}

CConversionDtoA::~CConversionDtoA() = default;

void CConversionDtoA::DoDataExchange(CDataExchange& dx) {
  CogoPage::DoDataExchange(dx);
  DDX_Choice(dx, kForm, m_form);
  DDX_Text(dx, kValue, m_text);
}

bool CConversionDtoA::Solve(ResultLines& report, CPreviewMapCtrl* /*map*/) {
  // Whatever unit was typed, the value is carried on in metres, so the report starts from a single
  // unit.
  const auto metres = ReadDistanceForm(m_text, m_form);
  if (!metres) {
    MessageBoxById(kNoDistance);
    return false;
  }
  ReportDistanceForms(report, *metres);
  return true;
}

}  // namespace corvane
