// The exported functions for an instrument's distance meter, compensator, lasers, display and atmosphere.

#include "instruments/exports/commands.h"
#include "instruments/instruments.h"

namespace instruments {
namespace {

// Settings that are sent to the instrument go through Run, under its lock, while stored or
// calculated values are read through Ask or directly. Two functions do more than pass a call on:
// the fast mode toggle remembers the mode it left, and the settings send reports its outcome only
// through the last error. Text for the second face is split into lines, added to the instrument's
// shared list, and then drawn by the driver from a count. Numbers for which 0 would be a
// believable reading give kUnset for a null handle.
constexpr int kMostFace2LinesAtOnce = 8;

/// The mode that iToggleFastEdmMode left, on whichever instrument.
std::optional<CEdmMode> g_modeBeforeFast;

// Each successful call swaps between fast and the mode before it. Starting in a named normal mode,
// the first call switches to fast and remembers that mode, and the second sets it again and
// returns Normal. An empty result means that the instrument refused the change.
std::optional<TOGGLE_STATE> ToggleFastEdmMode(CInstrument& instrument, bool forceBack) {
  const CEdmMode current = instrument.GetEdmMode().value_or(CEdmMode());
  // With forceBack the switch to fast is skipped even in a normal mode, so the call can only
  // restore or report.
  if (!current.m_fast && !forceBack) {
    if (!instrument.SetToFastEdmMode()) return {};
    // Stored only once the switch has succeeded, so a refused one does not overwrite what was
    // remembered before.
    g_modeBeforeFast = current;
    return TOGGLE_STATE::Fast;
  }

  // A mode without a name is none that the instrument could be set back to.
  if (!g_modeBeforeFast || g_modeBeforeFast->m_name.isEmpty()) {
    // With nothing to go back to, no command is sent and the present state is reported as it is.
    return current.m_fast ? TOGGLE_STATE::Fast : TOGGLE_STATE::Normal;
  }
  if (!instrument.SetEdmMode(*g_modeBeforeFast)) return {};
  // Forgotten only after the mode is back. When setting it fails, it is kept and the next call can
  // try again.
  g_modeBeforeFast.reset();
  return TOGGLE_STATE::Normal;
}

bool SendSettings(CInstrument& instrument) {
  // What a shot before lacked, or had refused, is no reason of this send's: left standing, it would keep this send's
  // failure from being told.
  instrument.ForgetEarlierShotReason();
  // Only an instrument that both turns and has a remote link is asked whether it answers before
  // the send; a failed check then keeps the settings from being sent. Others are sent them
  // directly.
  const bool checksLink = instrument.Has(InstCaps::CanTurn) && instrument.Has(InstCaps::RemoteLink);
  return (!checksLink || instrument.CheckCommunication()) && instrument.SendSettingsToInstrument();
}

/// An empty line cannot be shown: from one on, the rest of the text is taken as the last line.
QStringList SplitFace2Lines(QString text) {
  QStringList lines;
  while (lines.size() < kMostFace2LinesAtOnce) {
    const qsizetype lineBreak = text.indexOf('\n');
    // No line break gives -1 and a break at the very start gives 0; both end the split. "A\nB"
    // becomes "A" and "B", while "A\n\nB" becomes "A" and "\nB". An empty text gives one empty
    // line.
    if (lineBreak <= 0) return lines << text;
    lines << text.left(lineBreak);
    text.remove(0, lineBreak + 1);
  }
  // Reached when eight lines have each been cut off at a break; whatever text is still left is
  // dropped.
  return lines;
}

}  // namespace

bool iShowRadioSettings(InstrumentHandle instrument) {
  if (!instrument) return false;
  // Cleared by hand because the settings are shown without Run, and so without holding the lock.
  instrument->ClearCancel();
  return instrument->ShowRadioSettings();
}

void iSendSettingsToInstrument(InstrumentHandle instrument) {
  if (!instrument) return;

  if (instrument->CheckOpenCom() && Run(instrument, SendSettings)) {
    // The function returns nothing, so the last error is the caller's only answer. None is
    // accepted even over PortNotOpen, which other codes cannot replace.
    instrument->SetLastError(InstError::None);
  } else if (const InstError error = instrument->GetLastErrorCode();
             error == InstError::None || error == InstError::NoInstrument) {
    // Fills in a general reason only where no particular one stands, so that a lost link, for
    // instance, is still told as such.
    instrument->SetLastError(InstError::SettingsNotSent);
  }
}

bool iStartDistanceMeter(InstrumentHandle instrument) {
  return Run(instrument, &CInstrument::StartDistanceMeter);
}

bool iStopDistanceMeter(InstrumentHandle instrument) {
  // With no instrument there is nothing left running, so this counts as stopped.
  if (!instrument) return true;
  // Refuses while the worker is busy instead of waiting for the lock behind its operation. Such a
  // refusal also serves the worker's calls and takes one poll interval.
  if (!instrument->Has(InstCaps::CanStopDistanceMeter) || iWaitingForAsyncOp(instrument)) return false;
  return Run(instrument, &CInstrument::StopDistanceMeter);
}

bool iIsDistanceMeterOn(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::IsDistanceMeterOn);
}

std::vector<CEdmMode> iGetEdmModes(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::GetEdmModes);
}

std::optional<CEdmMode> iGetEdmMode(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::GetEdmMode);
}

bool iSetEdmMode(InstrumentHandle instrument, const CEdmMode& mode) {
  return Run(instrument, &CInstrument::SetEdmMode, mode);
}

bool iSetToFastEdmMode(InstrumentHandle instrument) {
  return Run(instrument, &CInstrument::SetToFastEdmMode);
}

std::optional<TOGGLE_STATE> iToggleFastEdmMode(InstrumentHandle instrument, bool forceBack) {
  return Run(instrument, ToggleFastEdmMode, forceBack);
}

bool iSetEdmType(InstrumentHandle instrument, TargetTypes type) {
  // Opens the port first but stays silent when that fails, unlike the measuring functions.
  return iCheckOpenCom(instrument) && Run(instrument, &CInstrument::SetEdmType, type);
}

std::optional<TargetTypes> iGetEdmType(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::GetEdmType);
}

std::optional<QString> iGetReflectorlessName(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::GetReflectorlessName);
}

std::optional<ReflectorlessRange> iGetDRMinMaxScanRange(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::GetDRMinMaxScanRange);
}

std::optional<double> iGetDRStandardDeviation(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::GetDRStandardDeviation);
}

bool iEnableCompensator(InstrumentHandle instrument) {
  return Run(instrument, &CInstrument::EnableCompensator);
}

bool iDisableCompensator(InstrumentHandle instrument) {
  return Run(instrument, &CInstrument::DisableCompensator);
}

std::optional<bool> iIsCompensatorEnabled(InstrumentHandle instrument) {
  // Uses Run although it only asks, so it waits its turn for the lock and also forgets an earlier
  // cancel.
  return Run(instrument, &CInstrument::IsCompensatorEnabled);
}

bool iStartLevelingData(InstrumentHandle instrument) {
  return Run(instrument, &CInstrument::StartLevelingData);
}

bool iStopLevelingData(InstrumentHandle instrument) {
  return Run(instrument, &CInstrument::StopLevelingData);
}

std::optional<Tilts> iGetLevelingData(InstrumentHandle instrument) {
  return Run(instrument, &CInstrument::GetLevelingData);
}

bool iGetTiltStatus(InstrumentHandle instrument) {
  // True means that the tilt is not known to be in range: any state but InRange counts, while a
  // null handle gives false.
  return instrument && instrument->GetStatusMsgData().m_tiltState != TiltState::InRange;
}

bool iLaserPointer(InstrumentHandle instrument, ICLaserPointer state) {
  return Run(instrument, &CInstrument::LaserPointer, state);
}

bool iIsLaserPointerOn(InstrumentHandle instrument) {
  if (!iGetCaps(instrument, InstCaps::LaserPointer)) return false;
  // An instrument with its own connection must be found before its status is relied on; if it is
  // not, the pointer is reported as off. The capability test above has already turned away a null
  // handle.
  if (instrument->Has(InstCaps::OwnConnection) && !iSmartDetect(instrument)) return false;
  return instrument->GetStatusMsgData().m_laserPointer == SwitchState::On;
}

bool iSetLaserPlummet(InstrumentHandle instrument, bool on) {
  return Run(instrument, &CInstrument::SetLaserPlummet, on);
}

bool iSetLaserPlummetLevel(InstrumentHandle instrument, int level) {
  return Run(instrument, &CInstrument::SetLaserPlummetLevel, level);
}

std::optional<int> iGetLaserPlummetLevel(InstrumentHandle instrument) {
  return Run(instrument, &CInstrument::GetLaserPlummetLevel);
}

void iDisplayFace2TextMultiLines(InstrumentHandle instrument, int column, int firstRow, const QString& text,
                                 int characterCount) {
  const auto rowStep = static_cast<int>(iGetCaps(instrument, InstCaps::Face2RowStep));
  const qsizetype lineWidth = iGetCaps(instrument, InstCaps::Face2LineWidth);
  // Both values are 0 for a null handle, so this also guards the uses of the instrument below.
  if (rowStep == 0 || lineWidth == 0) return;

  // The count applies to the whole text, line breaks included, before it is split. For "AB\nCD" a
  // count of 4 leaves "AB" and "C".
  const QStringList lines = SplitFace2Lines(text.left(characterCount));
  instrument->Face2Lines().Update([&](std::vector<CFace2Text>& shown) {
    int row = firstRow;
    for (const QString& line : lines) {
      // New lines are added after those already in the list, each cut to the display's width. From
      // row 2 with a step of 2, three lines land on rows 2, 4 and 6.
      shown.push_back({column, row, line.left(lineWidth)});
      row += rowStep;
    }
  });
  // Passes the number of lines just added, not the length of the list. It comes after Update has
  // returned, so the driver is not called from inside the change.
  instrument->DisplayFace2TextMultiLines(static_cast<int>(lines.size()));
}

void iDisplayFace2TextMultiLinesEraseAll(InstrumentHandle instrument) {
  if (!instrument) return;
  instrument->Face2Lines().Set({});
  instrument->SetShowFace2MeasureKeyBitmap(false);
  // The list and the key bitmap are emptied first, so that the driver finds nothing left to show
  // when it is called with a count of 0.
  instrument->DisplayFace2TextMultiLines(0);
}

void iShowFace2MeasureKeyBitmap(InstrumentHandle instrument, bool show) {
  Ask(instrument, &CInstrument::SetShowFace2MeasureKeyBitmap, show);
}

bool iSetPpmValues(InstrumentHandle instrument, const PpmValues& values) {
  // CInstrument itself keeps these in the instrument's settings section, and false then means that
  // the file could not be saved.
  return Ask(instrument, &CInstrument::SetPpmValues, values);
}

PpmValues iGetPpmValues(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::GetPpmValues);
}

double iGetInstrumentsTemperature(InstrumentHandle instrument) {
  // Ask would give 0 for a null handle, which could pass for a real temperature.
  return instrument ? instrument->GetInstrumentsTemperature() : kUnset;
}

double iGetInstrumentsAirPressure(InstrumentHandle instrument) {
  return instrument ? instrument->GetInstrumentsAirPressure() : kUnset;
}

double iCalculatePpm(InstrumentHandle instrument, double temperature, double pressure) {
  return instrument ? instrument->CalculatePpm(temperature, pressure) : kUnset;
}

bool iUsingMagneticDeclination(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::UsingMagneticDeclination);
}

double iGetMagneticDeclination(InstrumentHandle instrument) {
  // A declination of 0 is valid too, so a missing instrument must give something else.
  return instrument ? instrument->GetMagneticDeclination() : kUnset;
}

CInstrumentPrecisions iGetInstrumentPrecisionValues(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::GetInstrumentPrecisionValues);
}

}  // namespace instruments
