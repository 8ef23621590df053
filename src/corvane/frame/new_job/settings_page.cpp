/*
 * Edits the units, azimuth origin and grid direction of the new job in the wizard's shared
 * answers. Four of them pass through the data exchange, while the curvature is a menu button that
 * stores its choice at the click and is set from the answers when the dialog opens.
 */
#include "corvane/format/ui/menu_choices.h"
#include "corvane/frame/new_job/new_job_wizard.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2024};
constexpr ControlId kAzimuthFormat{395};
constexpr ControlId kAngleUnit{522};
constexpr ControlId kDistanceUnit{552};
constexpr ControlId kGridDirection{3722};
constexpr ControlId kCurvature{3772};

constexpr MenuChoice<CurvatureRefraction> kCurvatureChoices[] = {
    {CurvatureRefraction::None, ControlId{57330}, TextId{1463}, TextId{6595}},
    {CurvatureRefraction::Coefficient014, ControlId{57329}, TextId{6593}, TextId{6596}},
    {CurvatureRefraction::Coefficient02, ControlId{57328}, TextId{6594}, TextId{6597}},
};

}  // namespace

CNewProjectWizardSettings::CNewProjectWizardSettings(NewJobAnswers& answers) : NewJobPage(kLayout, answers) {
  for (const MenuChoice<CurvatureRefraction>& choice : kCurvatureChoices) {
    AddMenuChoice(m_curvature, choice);
    // Capturing the choice by reference is sound because it refers to an element of the constant
    // array, which lasts as long as the program.
    OnClick(choice.command, [this, &choice] { m_answers.units.curvature = choice.value; });
  }
}

void CNewProjectWizardSettings::DoDataExchange(CDataExchange& dx) {
  DDX_Choice(dx, kAzimuthFormat, m_answers.southAzimuth);
  DDX_Choice(dx, kGridDirection, m_answers.southWestGrid);
  DDX_Choice(dx, kDistanceUnit, m_answers.units.distance);
  DDX_Choice(dx, kAngleUnit, m_answers.units.angle);
  // Ties the member to its control; no answer is moved here.
  DDX_Control(dx, kCurvature, m_curvature);
}

void CNewProjectWizardSettings::OnInitDialog() {
  NewJobPage::OnInitDialog();
  SelectMenuChoice<CurvatureRefraction>(m_curvature, kCurvatureChoices, m_answers.units.curvature);
}

}  // namespace corvane
