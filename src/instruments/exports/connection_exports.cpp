// The exported functions for an instrument's capabilities, errors, link and status.

#include "instruments/exports/commands.h"
#include "instruments/instruments.h"
#include "instruments/logs.h"

namespace instruments {

// Questions about an instrument's capabilities, errors, link and status are passed on to its
// driver, mainly through Ask, which takes no lock and so answers while the worker is busy. A null
// handle gives an empty value, such as 0 capabilities or an empty text. Commands that need the
// instrument to themselves go through Run, while those that manage a connection without the lock
// clear an earlier cancel by hand. The status and battery texts are both drawn from
// iGetStatusMsgData.
std::uint32_t iGetCaps(InstrumentHandle instrument, InstCaps query) {
  return Ask(instrument, &CInstrument::GetCaps, query);
}

InstError iGetLastError(InstrumentHandle instrument) {
  // Ask would give a value-initialised code here; the explicit choice tells the caller that the
  // handle was null.
  return instrument ? instrument->GetLastErrorCode() : InstError::NoInstrument;
}

QString iGetLastErrorString(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::GetInstErrorText);
}

std::optional<QString> iGetMessage(InstrumentHandle instrument, InstMsg message) {
  return Ask(instrument, &CInstrument::GetMessage, message);
}

QString iDescribeInstrument(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::Describe);
}

void iLog(InstrumentHandle instrument, const QString& text) {
  // A text over the limit is dropped whole, not cut short.
  if (instrument && text.size() <= kLongestLogMessage) instrument->Log(text);
}

bool iCheckOpenCom(InstrumentHandle instrument) {
  // More than a question: unless the instrument is keyed in, the check opens the port and tells
  // the worker so.
  return Ask(instrument, &CInstrument::CheckOpenCom);
}

bool iSmartConnect(InstrumentHandle instrument, bool showProgress) {
  if (!instrument) return false;
  // Run is not used here, so the flag must be cleared by hand; a cancel left from an earlier
  // command would otherwise still be standing when the connection starts.
  instrument->ClearCancel();
  return showProgress ? instrument->SmartConnect() : instrument->ApplyConnectionSettings();
}

bool iSmartDetect(InstrumentHandle instrument) {
  if (!instrument) return false;
  // Without a connection of its own, the instrument needs a port that is already there, and
  // detection runs under the lock. One that brings its own connection is detected below without
  // either.
  if (!instrument->Has(InstCaps::OwnConnection))
    return instrument->Port() && Run(instrument, &CInstrument::SmartDetect);
  instrument->ClearCancel();
  return instrument->SmartDetect();
}

void iStopConnectionThread(InstrumentHandle instrument) {
  if (!instrument) return;
  instrument->ClearCancel();
  instrument->StopConnectionThread();
}

QString iGetConnectionStatus(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::GetConnectionStatus);
}

bool iCheckPowerOn(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::CheckPowerOn);
}

bool iPowerOffMorwick(InstrumentHandle instrument, ICMwckPowerOffMode mode) {
  return Run(instrument, &CInstrument::PowerOffMorwick, mode);
}

void iReSetFirmwareIncompatible(InstrumentHandle instrument, bool incompatible) {
  Ask(instrument, &CInstrument::ReSetFirmwareIncompatible, incompatible);
}

bool iHandleInstrumentCriticalErrorForRemote(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::HandleInstrumentCriticalErrorForRemote);
}

bool iIsUsingWithMorwickBridge(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::IsUsingWithMorwickBridge);
}

std::optional<int> iGetQxLinkType(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::GetQxLinkType);
}

bool iSetQxLinkType(InstrumentHandle instrument, int linkType) {
  return Ask(instrument, &CInstrument::SetQxLinkType, linkType);
}

bool iResetQxConnectionAndLinkType(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::ResetQxConnectionAndLinkType);
}

bool iStartCommLogging(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::StartCommLogging);
}

bool iEndCommLogging(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::EndCommLogging);
}

bool iIsCommLogging(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::IsCommLogging);
}

QString iGetStatus(InstrumentHandle instrument) {
  // The text is copied before the refresh, so this call returns the status as it stood; what the
  // refresh brings can show in a later call.
  const QString status = iGetStatusMsgData(instrument).GetStatusData_Status();
  Ask(instrument, &CInstrument::RefreshStatus);
  return status;
}

QString iGetBatteryStatus(InstrumentHandle instrument) {
  return iGetStatusMsgData(instrument).GetStatusData_BatteryStatus();
}

StatusTexts iGetStatusContinuous(InstrumentHandle instrument) {
  // Both texts come from one copy, so they belong to the same status; two separate calls could
  // fall on either side of a change.
  const CStatusData status = iGetStatusMsgData(instrument);
  return {status.GetStatusData_Status(), status.GetStatusData_BatteryStatus()};
}

QString iGetLinkStatus(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::GetLinkStatus);
}

// A null handle gives a default CStatusData, which is why the functions that read a field of it
// need no check of their own.
CStatusData iGetStatusMsgData(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::GetStatusMsgData);
}

}  // namespace instruments
