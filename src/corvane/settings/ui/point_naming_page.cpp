/*
 * Lets the surveyor choose how staked points are named, and keeps the choice in the page's members
 * until Apply writes it to the stake settings. The constructor loads the members from those
 * settings, a click in a menu changes them, and one edit serves the prefix, the suffix and the
 * number alike. The rule held in m_rule decides how that edit is read, so it must be up to date
 * before each data exchange.
 */
#include "corvane/settings/ui/point_naming_page.h"

#include "corvane/document/job_document.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/menu_choices.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/settings/settings.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21317};
constexpr ControlId kRule{3848};
constexpr ControlId kText{3838};
constexpr ControlId kDesignName{3849};

constexpr TextId kNotAPointName{7427};
constexpr int kSmallestNumber = 1;
constexpr int kLargestNumber = 1000000;
constexpr int kProposedNumber = 1000;

constexpr MenuChoice<PointNaming> kRules[] = {
    {PointNaming::NextFree, ControlId{57330}, TextId{6977}, TextId{6978}},
    {PointNaming::Prefix, ControlId{57329}, TextId{7017}, TextId{7018}},
    {PointNaming::Suffix, ControlId{57328}, TextId{7019}, TextId{7023}},
    {PointNaming::AddNumber, ControlId{57327}, TextId{7024}, TextId{7025}},
};

constexpr MenuChoice<bool> kDesignNameChoices[] = {
    {true, ControlId{57326}, TextId{7026}, TextId{7027}},
    {false, ControlId{57325}, TextId{7028}, TextId{7029}},
};

// Gives the edit its starting text; the two rules that name without text give an empty string.
QString TextOfRule(const StakeSettings& stake) {
  switch (stake.naming) {
    case PointNaming::Prefix:
      return stake.namingPrefix;
    case PointNaming::Suffix:
      return stake.namingSuffix;
    case PointNaming::NextFree:
    case PointNaming::AddNumber:
      break;
  }
  return {};
}

bool NamesWithText(PointNaming rule) {
  return rule == PointNaming::Prefix || rule == PointNaming::Suffix;
}

}  // namespace

// m_number reads m_rule while it is being initialised, so m_rule must stay declared before it in
// the class.
CProgramSettingsPointNaming::CProgramSettingsPointNaming()
    : CProgramSettingsPage(kLayout),
      m_rule(GetSettings().m_stake.naming),
      m_text(TextOfRule(GetSettings().m_stake)),
      m_number(m_rule == PointNaming::AddNumber ? GetSettings().m_stake.namingAddNumber : kProposedNumber),
      m_useDesignName(GetSettings().m_stake.useDesignPointName) {
  // The handlers keep references to the table entries, which works because the constexpr tables
  // last as long as the program.
  for (const MenuChoice<PointNaming>& choice : kRules) {
    AddMenuChoice(m_ruleMenu, choice);
    OnClick(choice.command, [this, &choice] { ChooseRule(choice.value); });
  }
  for (const MenuChoice<bool>& choice : kDesignNameChoices) {
    AddMenuChoice(m_designNameMenu, choice);
    OnClick(choice.command, [this, &choice] { m_useDesignName = choice.value; });
  }
}

void CProgramSettingsPointNaming::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kRule, m_ruleMenu);
  DDX_Control(dx, kDesignName, m_designNameMenu);
  // The rule at the moment of the exchange counts, not the one under which the text was typed:
  // 1000 left over from AddNumber is read as the prefix "1000" once the rule is Prefix.
  if (m_rule == PointNaming::AddNumber) {
    DDX_TextInt(dx, kText, m_number);
    if (dx.IsSaving()) DDV_MinMaxInt(dx, m_number, kSmallestNumber, kLargestNumber);
    return;
  }
  DDX_Text(dx, kText, m_text);
  // Under NextFree the edit is hidden and Apply does not store its text, so it is not checked.
  if (dx.IsSaving() && NamesWithText(m_rule) && !IsValidPointName(m_text)) FailDataExchange(dx, kNotAPointName);
}

void CProgramSettingsPointNaming::OnInitDialog() {
  CProgramSettingsPage::OnInitDialog();
  SelectMenuChoice<PointNaming>(m_ruleMenu, kRules, m_rule);
  ChooseRule(m_rule);
  SelectMenuChoice<bool>(m_designNameMenu, kDesignNameChoices, m_useDesignName);
}

void CProgramSettingsPointNaming::ChooseRule(PointNaming rule) {
  // The edit keeps its text, so that a prefix typed before becomes the suffix when the surveyor thinks again.
  m_rule = rule;
  ShowDlgItem(kText, rule != PointNaming::NextFree);
}

// Without a job document, or when the exchange fails, the settings stay as they were. Only the
// chosen rule's own value is written, so a stored prefix survives a change to Suffix.
void CProgramSettingsPointNaming::Apply() {
  if (!GetJobDocument() || !UpdateData(true)) return;
  StakeSettings& stake = GetSettings().m_stake;
  stake.naming = m_rule;
  switch (m_rule) {
    case PointNaming::Prefix:
      stake.namingPrefix = m_text;
      break;
    case PointNaming::Suffix:
      stake.namingSuffix = m_text;
      break;
    case PointNaming::AddNumber:
      stake.namingAddNumber = m_number;
      break;
    case PointNaming::NextFree:
      break;
  }
  stake.useDesignPointName = m_useDesignName;
}

}  // namespace corvane
