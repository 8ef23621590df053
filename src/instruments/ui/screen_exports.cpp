// The exported functions that open a screen or ask the surveyor something.

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/exports/commands.h"
#include "instruments/instruments.h"
#include "instruments/library_settings.h"
#include "instruments/ui/level_screen.h"
#include "instruments/ui/settings_screen.h"
#include "instruments/units.h"
#include "instruments/value_format.h"
#include "platform/ui/wait_cursor.h"

namespace instruments {
namespace {

constexpr TextId kSettingsNotSaved{9003};
constexpr TextId kMetres{1047};
constexpr TextId kUsSurveyFeet{1048};
constexpr TextId kKeepShotOutsideRange{1371};
constexpr TextId kLevelByHand{1459};
constexpr TextId kCompensatorWillCalibrate{1718};

// International feet have a fixed text, and a unit that is neither kind of feet is named as
// metres.
QString DistanceUnitText() {
  const DistanceUnit unit = GetLibrarySettings().m_distanceUnit;
  if (unit == DistanceUnit::InternationalFeet) return "ift";
  return LoadResourceString(unit == DistanceUnit::UsSurveyFeet ? kUsSurveyFeet : kMetres);
}

QString DistanceText(double metres, int decimals) {
  return FormatNumber(MetresToDistanceUnit(metres), decimals, TextStyle::Display, Localize::Yes);
}

// Runs once the settings screen has been accepted. A failed save is reported, but the settings are
// still applied to the connection. An instrument with SmartConnection needs nothing further here.
void ApplyAcceptedSettings(CInstrument& instrument) {
  if (!iSaveInstrumentSettingsToIniFile()) MessageBoxByIdType(kSettingsNotSaved, MessageStyle::Error);
  if (instrument.Has(InstCaps::SmartConnection)) return;

  const CWaitCursor waitCursor;
  instrument.ApplyConnectionSettings();
  // A port that does not open ends the work without a message, and iShowUserSettings still returns
  // true.
  if (!instrument.Has(InstCaps::ExchangesSettings) || !instrument.CheckOpenCom()) return;
  // The settings are sent only if the communication check succeeds.
  Run(&instrument,
      [](CInstrument& locked) { return locked.CheckCommunication() && locked.SendSettingsToInstrument(); });
}

// MayOpen has to be asked before a CLevelBubble is built, because its constructor marks the screen
// as open. Without an electronic level a message is shown instead, and the levelling counts as
// done when it closes.
bool LevelInstrument(const CInstrument& instrument) {
  if (instrument.Has(InstCaps::LevelBubble)) {
    return CLevelBubble::MayOpen() && CLevelBubble().DoModal() == CLevelBubble::kClosed;
  }
  MessageBoxById(kLevelByHand);
  return true;
}

}  // namespace

bool iShowUserSettings(InstrumentHandle instrument, bool correctionsEditable, bool editable) {
  if (!instrument) return false;
  // The port is opened beforehand only for an editable screen whose instrument needs the link; a
  // screen that is just for viewing opens without one.
  const bool needsLink = instrument->Has(InstCaps::SmartConnection) || instrument->Has(InstCaps::ExchangesSettings);
  if (editable && needsLink && !OpenPortOrSoundError(instrument)) return false;

  instrument->ClearCancel();
  if (CSettings(*instrument, CSettings::Form::Settings, correctionsEditable, editable).DoModal() != DialogResult::Ok) {
    return false;
  }
  ApplyAcceptedSettings(*instrument);
  return true;
}

// True once the screen has run, whether it ended with OK or Cancel. Unlike iShowUserSettings, this
// applies nothing to the connection afterwards.
bool iShowSettingsCollimationDlg(InstrumentHandle instrument, bool editable) {
  if (!instrument || (editable && !OpenPortOrSoundError(instrument))) return false;
  instrument->ClearCancel();
  CSettings(*instrument, CSettings::Form::Collimation, /*correctionsEditable=*/true, editable).DoModal();
  return true;
}

// False when the port is not open or the level screen did not run, as when it is asked for again
// within a second of closing.
bool iStartCompensator(InstrumentHandle instrument) {
  if (!iCheckOpenCom(instrument)) return false;
  instrument->ClearCancel();
  if (!LevelInstrument(*instrument)) return false;

  if (instrument->Has(InstCaps::NoticeAfterLevelling)) {
    PlayFeedbackSound(FeedbackSound::Warning);
    // The notice does not apply to a Marlin.
    if (instrument->GetInstBrand() != brand::kMarlin)
      MessageBoxByIdType(kCompensatorWillCalibrate, MessageStyle::Warning);
  }
  return true;
}

bool iPromptToKeepDRShot(InstrumentHandle instrument, const CShotData& shot) {
  if (!instrument) return false;

  // An instrument that gives no range still gets the question, with the limits of a default
  // ReflectorlessRange.
  const ReflectorlessRange range = instrument->GetDRMinMaxScanRange().value_or(ReflectorlessRange());
  const QString unit = DistanceUnitText();
  const QString question =
      FormatResourceStringValue(kKeepShotOutsideRange, DistanceText(shot.m_slopeDistance, 3), unit,
                                DistanceText(range.m_minimum, 1), DistanceText(range.m_maximum, 1), unit);
  PlayFeedbackSound(FeedbackSound::Warning);
  const MessageStyle style = MessageStyle::YesNo | MessageStyle::Warning | MessageStyle::SecondIsDefault;
  // No is the preselected button, so a stray Enter drops the shot; any answer other than No keeps
  // it.
  return MessageBoxTextType(question, style) != DialogResult::No;
}

}  // namespace instruments
