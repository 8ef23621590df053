// The exported functions that concern the library as a whole: its life, its instruments, its brands and its settings.

#include "instruments/drivers/manual/manual.h"
#include "instruments/exports/commands.h"
#include "instruments/instruments.h"
#include "instruments/library.h"
#include "instruments/library_settings.h"

namespace instruments {
namespace {

// Library-wide requests are passed to the one Library() object, which keeps the registered and
// attached instruments, the ports and the catalogue. Questions about a brand or model are answered
// by a prototype from that catalogue, so no registered instrument is needed. Settings that the
// whole library shares are written through Store, one field at a time, and read back from
// GetLibrarySettings. Instruments are found by name or index, and the pointers handed out stay
// owned by the library.
CInstrument* Prototype(int brand) {
  return Library().Catalogue().Prototype(brand);
}

CInstrument* PrototypeOfModel(int brand, int model) {
  CInstrument* prototype = Prototype(brand);
  // The choice is made on the prototype itself and outlasts this call, so whatever depends on the
  // model must be read after selecting it, not from an earlier selection.
  if (prototype) prototype->SelectModel(model);
  return prototype;
}

template <class Value>
void Store(Value LibrarySettings::*setting, const Value& value) {
  // Changes one field in place. Reading all the settings, altering the copy and writing it back
  // could undo a change that another thread made in between.
  SharedLibrarySettings().Update([&](LibrarySettings& settings) { settings.*setting = value; });
}

}  // namespace

bool iSaveInstrumentSettingsToIniFile() {
  return Library().SaveInstrumentSettings();
}

bool iConvertRegistryTo40(int oldBrand, int model) {
  return Library().ConvertRegistryTo40(oldBrand, model);
}

bool iConvertRegistryToIni() {
  return Library().ConvertRegistryToIni();
}

void iOnPowerEventSuspend() {
  for (CInstrument* instrument : Library().Attached()) instrument->OnPowerEventSuspend();
}

void iOnPowerEventResume() {
  for (CInstrument* instrument : Library().Attached()) instrument->OnPowerEventResume();
}

bool iRegisterInstrument(const QString& name, int brand, int model, const Connection& link) {
  return Library().RegisterInstrument(name, brand, model, link);
}

bool iEditRegisteredInstrument(const QString& name, int brand, int model, const Connection& link) {
  return Library().EditRegisteredInstrument(name, brand, model, link);
}

bool iDeleteRegisteredInstrument(const QString& name) {
  return Library().DeleteRegisteredInstrument(name);
}

bool iChangeRegisteredInstrumentName(const QString& oldName, const QString& newName) {
  return Library().RenameRegisteredInstrument(oldName, newName);
}

bool iIsValidInstrumentName(const QString& name) {
  return Library().IsValidInstrumentName(name);
}

CInstHeader* iGetRegisteredInstrumentHeader(const QString& name) {
  return Library().FindRegisteredInstrument(name);
}

int iGetNumberOfRegisteredInstruments() {
  // Converted to a signed number so that it compares cleanly with the signed index in
  // iGetInstrumentHeader.
  return static_cast<int>(Library().Registered().size());
}

CInstHeader* iGetInstrumentHeader(int index) {
  // Tested before the range check, because this index is a marker and not a position in the list.
  // With no active instrument the first registered one stands in, and with none registered the
  // range check on 0 gives null.
  if (index == kActiveInstrumentIndex) return iGetInstrument() ? iGetInstrument() : iGetInstrumentHeader(0);
  if (index < 0 || index >= iGetNumberOfRegisteredInstruments()) return nullptr;
  // The list keeps ownership, so the caller must not delete the header. With three instruments
  // registered, indexes 0 to 2 get here and 3 has already given null.
  return Library().Registered()[index].get();
}

CInstHeader* iGetInstrumentHeader(const QString& name) {
  // Looks up through iGetInstrument, whereas iGetRegisteredInstrumentHeader searches the
  // registered instruments directly.
  return iGetInstrument(name);
}

QString iGetDefaultInstrumentName() {
  return CManual::Name();
}

bool iSaveInstrumentToFile(const QString& name, const QString& path, std::uint32_t offset) {
  // An unknown name gives a null instrument, which Ask turns into false before any file is
  // touched.
  return Ask(iGetInstrument(name), &CInstrument::SaveInstrumentToFile, path, offset);
}

bool iLoadInstrumentFromFile(const QString& name, const QString& path, std::uint32_t offset) {
  if (!Run(iGetInstrument(name), &CInstrument::LoadInstrumentFromFile, path, offset)) return false;
  // Told only after a successful load, and after Run has let the instrument lock go, so the
  // library's follow-up does not run inside that lock.
  Library().AfterInstrumentFileLoaded(name);
  return true;
}

InstrumentHandle iGetInstrument(const QString& name) {
  return Library().GetInstrument(name);
}

InstrumentHandle iSetActiveInstrument(const QString& name, bool logCommunication) {
  return Library().SetActiveInstrument(name, logCommunication);
}

bool iDeactivateInstrument(const QString& name) {
  return Library().DeactivateInstrument(name);
}

bool iDeactivateInstrument(InstrumentHandle instrument) {
  // Goes by the instrument's assigned name, so both overloads end in the same library call.
  return instrument && iDeactivateInstrument(instrument->GetUserAssignedName());
}

void iDetachAllInstruments() {
  Library().DetachAllInstruments();
}

QString iGetActiveInstrumentName() {
  return Ask(iGetInstrument(), &CInstrument::GetUserAssignedName);
}

QString iGetBrandName(int brand) {
  // The family brand is answered first, without a prototype, since its name is a constant of its
  // own. For other brands a missing prototype gives an empty name.
  return IsFamilyBrand(brand) ? kFamilyBrandName : Ask(Prototype(brand), &CInstrument::GetInstBrandName);
}

int iGetNumModels(int brand) {
  return Ask(Prototype(brand), &CInstrument::GetModelCount);
}

QString iGetModelName(int brand, int model) {
  return Ask(Prototype(brand), &CInstrument::GetModelName, model);
}

std::uint32_t iGetCaps(InstCaps query, int brand, int model) {
  // The brand that a caller sees may be served by a different driver depending on the model, so
  // the driver's brand is worked out before its prototype is fetched. A pair that no driver serves
  // has no capabilities, hence 0.
  const std::optional<int> driverBrand = DriverBrand(brand, model);
  return driverBrand ? iGetCaps(PrototypeOfModel(*driverBrand, model), query) : 0;
}

InstType iGetType(int brand, int model) {
  const CInstrument* prototype = PrototypeOfModel(brand, model);
  return prototype ? prototype->GetType() : InstType::Unknown;
}

bool iIsPortInUse(int port) {
  return Library().Ports().IsPortInUse(port);
}

void iSetComm(InstrumentHandle instrument, int port, int baudRate, Parity parity) {
  // Set through the library and not on the instrument alone, since the library keeps the ports.
  if (instrument) Library().SetPortSettings(*instrument, port, baudRate, parity);
}

void iForceFastConnect() {
  Store(&LibrarySettings::m_fastConnect, true);
}

void iClearFastConnect() {
  Store(&LibrarySettings::m_fastConnect, false);
}

void iSetMarlinBluetoothAddress(const QString& address, const QString& pin) {
  // Address and PIN are set in a single Update, so that no other change comes between them and
  // leaves a new address with an old PIN.
  SharedLibrarySettings().Update([&](LibrarySettings& settings) {
    settings.m_marlinBluetoothAddress = address;
    settings.m_marlinBluetoothPin = pin;
  });
}

void iSetSurveyUnits(DistanceUnit unit) {
  Store(&LibrarySettings::m_distanceUnit, unit);
}

void iSetAngleUnits(AngleUnit unit) {
  Store(&LibrarySettings::m_angleUnit, unit);
}

void iEnableRemoteControl(bool enable) {
  Store(&LibrarySettings::m_remoteControl, enable);
}

void iSetSettingDisplayFeetInches(bool show) {
  Store(&LibrarySettings::m_feetAndInches, show);
}

void iSetSettingFixedFractionalInches(bool fixed) {
  Store(&LibrarySettings::m_fixedFractionalInches, fixed);
}

void iSetSettingFixedFractionalInchesBase(int denominator) {
  Store(&LibrarySettings::m_fractionalInchBase, denominator);
}

void iSetDisplayMode(int mode) {
  Store(&LibrarySettings::m_displayMode, mode);
}

void iSetDisplayMode_Shotdata(double horizontalAngle, double zenithAngle, double horizontalDistance,
                              double verticalDistance, double slopeDistance) {
  Store(&LibrarySettings::m_displayedShot,
        DisplayedShot{horizontalAngle, zenithAngle, slopeDistance, horizontalDistance, verticalDistance});
}

void iSetDisplayMode_NumDecimalPlaces(int decimals) {
  Store(&LibrarySettings::m_displayDecimals, decimals);
}

void iSetDisplayMode_ClockTickDistanceAcquired(std::uint32_t tick) {
  Store(&LibrarySettings::m_distanceAcquiredTick, tick);
}

std::uint32_t iGetDisplayMode_ClockTickDistanceAcquired() {
  return GetLibrarySettings().m_distanceAcquiredTick;
}

void iSetRepStatus(InstRepetition status) {
  Store(&LibrarySettings::m_repetition, status);
}

InstRepetition iGetRepStatus() {
  return GetLibrarySettings().m_repetition;
}

void iSetMorwickAlwaysCheckTargetID(bool always) {
  Store(&LibrarySettings::m_alwaysCheckTargetId, always);
}

}  // namespace instruments
