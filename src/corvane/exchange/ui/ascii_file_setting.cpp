/*
 * Takes the page's starting values from the remembered ASCII layout when constructed and writes
 * them back when destroyed. In between, IsPageAvailable settles what the file and the job allow
 * before it loads the controls, DoDataExchange moves values between controls and members, and
 * OnSeparatorChanged follows the radio buttons. A CSV file forces the comma and a page without
 * geodetic coordinates forces the grid; neither forced value is written back.
 */
#include "corvane/exchange/ui/ascii_file_setting.h"

#include "corvane/exchange/remembered_ascii.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/settings/settings.h"

namespace corvane {
namespace {

constexpr ControlId kSeparator{1345};
constexpr ControlId kComma{1346};
constexpr ControlId kTab{1348};
constexpr ControlId kOther{1349};
constexpr ControlId kOtherSeparator{286};
constexpr ControlId kCoordinates{1358};
constexpr ControlId kPackedDegrees{1390};
constexpr ControlId kDecimalDegrees{1391};
constexpr ControlId kHeaderLine{1383};

// The values are the positions of the radio buttons counted from kSeparator, as DDX_Radio
// exchanges them.
enum SeparatorChoice { kBlankChoice = 0, kCommaChoice = 1, kTabChoice = 2, kOtherChoice = 3 };

constexpr QChar kDefaultOther = u':';

}  // namespace

CAsciiFileSetting::CAsciiFileSetting(DialogId layout) : CWizardCEPage(layout) {
  const AsciiValues& remembered = RememberedAsciiLayout();
  switch (remembered.delimiter.unicode()) {
    case u' ':
      m_separatorChoice = kBlankChoice;
      break;
    case u',':
      m_separatorChoice = kCommaChoice;
      break;
    case u'\t':
      m_separatorChoice = kTabChoice;
      break;
    default:
      m_separatorChoice = kOtherChoice;
      m_other = remembered.delimiter;
  }
  // With a space, comma or tab remembered, the other field still needs a character to start from.
  if (m_other.isEmpty()) m_other = kDefaultOther;
  // Clamped before the cast, so a remembered 7 becomes 2 and -1 becomes 0.
  m_coordinates = static_cast<AsciiCoordinates>(std::clamp(remembered.importFormat, 0, 2));
  m_headerLine = remembered.skipFirstLine;
  m_jobDistanceUnit = static_cast<int>(GetSettings().GetSurveyUnits());
  for (const ControlId button : {kSeparator, kComma, kTab, kOther}) {
    OnClick(button, &CAsciiFileSetting::OnSeparatorChanged);
  }
}

CAsciiFileSetting::~CAsciiFileSetting() {
  AsciiValues& remembered = RememberedAsciiLayout();
  // An empty other field names no separator, so the remembered one is kept.
  const bool hasSeparator = m_separatorChoice != kOtherChoice || !m_other.isEmpty();
  if (!m_csv && hasSeparator) remembered.delimiter = AsciiSeparatorOf(m_separatorChoice, m_other);
  // Grid coordinates forced by a job without latitudes are no choice of the surveyor's.
  if (m_isGeodeticOffered) remembered.importFormat = static_cast<int>(m_coordinates);
  remembered.skipFirstLine = m_headerLine;
}

void CAsciiFileSetting::DoDataExchange(CDataExchange& dx) {
  DDX_Radio(dx, kSeparator, m_separatorChoice);
  DDX_Text(dx, kOtherSeparator, m_other);
  // Only a separator in use is checked, so text left in the disabled field cannot block the page.
  if (m_separatorChoice == kOtherChoice) DDV_MaxChars(dx, m_other, 1);
  DDX_Choice(dx, kCoordinates, m_coordinates);
  DDX_Check(dx, kHeaderLine, m_headerLine);
}

bool CAsciiFileSetting::IsPageAvailable(bool) {
  // Both forced values must be set before LoadControls, which shows the members on the page.
  if (m_csv) m_separatorChoice = kCommaChoice;
  if (!m_isGeodeticOffered) m_coordinates = AsciiCoordinates::Grid;
  LoadControls();
  EnableDlgItems({kPackedDegrees, kDecimalDegrees}, m_isGeodeticOffered);
  EnableDlgItems({kSeparator, kComma, kTab, kOther}, !m_csv);
  EnableDlgItem(kOtherSeparator, !m_csv && m_separatorChoice == kOtherChoice);
  return true;
}

void CAsciiFileSetting::OnSeparatorChanged() {
  m_separatorChoice = IsDlgButtonChecked(kSeparator) ? kBlankChoice
                      : IsDlgButtonChecked(kComma)   ? kCommaChoice
                      : IsDlgButtonChecked(kTab)     ? kTabChoice
                                                     : kOtherChoice;
  const bool isOther = m_separatorChoice == kOtherChoice;
  EnableDlgItem(kOtherSeparator, isOther);
  if (isOther) Item(kOtherSeparator).SetFocus();
}

}  // namespace corvane
