#pragma once

// The interface of the instrument library. Everything here is called on the user-interface thread. Angles are radians
// and distances metres. A function given a null handle does nothing and answers false, nothing, "" or the unset value.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "devices/inst_header.h"
#include "instruments/capabilities.h"
#include "instruments/codes.h"
#include "instruments/records.h"
#include "instruments/shot_data.h"
#include "instruments/status_data.h"
#include "platform/system/messages.h"

namespace framework {
class CCustomComboBox;
}

namespace instruments {

class CInstrument;

/// Borrowed from the library; valid until the instrument is deleted, changes its brand, or the library shuts down.
using InstrumentHandle = CInstrument*;

// Starting and stopping.

/// Reads the registered instruments. The instruments' events go to `application`, as InstrumentAutoMessage
/// (messages.h). False when the library's resources are missing.
[[nodiscard]] bool iInitializeDLL(WindowHandle application = WindowHandle::None);
void iShutdownInstDll();
bool iSaveInstrumentSettingsToIniFile();
/// Turns the one instrument of a version before 4.0 into a registered instrument, once. Call iConvertRegistryToIni
/// next.
bool iConvertRegistryTo40(int oldBrand, int model);
/// Moves instruments that an older version kept in the registry into the instrument file.
bool iConvertRegistryToIni();
void iOnPowerEventSuspend();
void iOnPowerEventResume();

// Registered instruments. Names compare without regard to case.

[[nodiscard]] bool iRegisterInstrument(const QString& name, int brand, int model, const Connection& link);
[[nodiscard]] bool iEditRegisteredInstrument(const QString& name, int brand, int model, const Connection& link);
bool iDeleteRegisteredInstrument(const QString& name);
[[nodiscard]] bool iChangeRegisteredInstrumentName(const QString& oldName, const QString& newName);
/// Whether no instrument has the name yet.
bool iIsValidInstrumentName(const QString& name);
CInstHeader* iGetRegisteredInstrumentHeader(const QString& name);
int iGetNumberOfRegisteredInstruments();
/// By position in the list, which is in name order with the manual instrument last. kActiveInstrumentIndex gives the
/// active instrument, or else the first.
CInstHeader* iGetInstrumentHeader(int index);
inline constexpr int kActiveInstrumentIndex = -1;
/// An empty name gives the active instrument.
CInstHeader* iGetInstrumentHeader(const QString& name = {});
/// The name of the manual instrument, which is always registered.
QString iGetDefaultInstrumentName();
/// Writes the driver's settings into a profile file, at the offset that CInstHeader::SaveInstHeaderToFile gave.
[[nodiscard]] bool iSaveInstrumentToFile(const QString& name, const QString& path, std::uint32_t offset);
[[nodiscard]] bool iLoadInstrumentFromFile(const QString& name, const QString& path, std::uint32_t offset);

// The active instrument.

/// An empty name gives the active instrument.
InstrumentHandle iGetInstrument(const QString& name = {});
InstrumentHandle iSetActiveInstrument(const QString& name, bool logCommunication);
bool iDeactivateInstrument(const QString& name);
bool iDeactivateInstrument(InstrumentHandle instrument);
void iDetachAllInstruments();
QString iGetActiveInstrumentName();

// Brands and models.

QString iGetBrandName(int brand);
int iGetNumModels(int brand);
QString iGetModelName(int brand, int model);
std::uint32_t iGetCaps(InstCaps query, int brand, int model);
InstType iGetType(int brand, int model);
/// The item data of the entries are model numbers.
void iFillModelCombo(CCustomComboBox& combo, int brand);
/// The item data of the entries are brand ids.
void iLoadComboBoxWithBrand(CCustomComboBox& combo, bool includeManual);
void iLoadCBWithTotalStationInstruments(CCustomComboBox& combo);
void iLoadCBWithLaserRangeFinderInstruments(CCustomComboBox& combo);
void iLoadCBWithGPSOffsetInstruments(CCustomComboBox& combo);
void iLoadCBWithLevelInstruments(CCustomComboBox& combo);

// Queries and errors.

std::uint32_t iGetCaps(InstrumentHandle instrument, InstCaps query);
InstError iGetLastError(InstrumentHandle instrument);
QString iGetLastErrorString(InstrumentHandle instrument);
std::optional<QString> iGetMessage(InstrumentHandle instrument, InstMsg message);
QString iDescribeInstrument(InstrumentHandle instrument);
/// Adds a line to the driver's own log, when it keeps one.
void iLog(InstrumentHandle instrument, const QString& text);

// Ports and connections.

bool iCheckOpenCom(InstrumentHandle instrument);
bool iIsPortInUse(int port);
void iSetComm(InstrumentHandle instrument, int port, int baudRate, Parity parity);
/// Connects, with the driver's own progress display when `showProgress` is set.
bool iSmartConnect(InstrumentHandle instrument, bool showProgress);
/// Whether the link to the instrument is up.
bool iSmartDetect(InstrumentHandle instrument);
void iStopConnectionThread(InstrumentHandle instrument);
QString iGetConnectionStatus(InstrumentHandle instrument);
bool iCheckPowerOn(InstrumentHandle instrument);
bool iPowerOffMorwick(InstrumentHandle instrument, ICMwckPowerOffMode mode);
void iReSetFirmwareIncompatible(InstrumentHandle instrument, bool incompatible);
void iForceFastConnect();
void iClearFastConnect();
void iSetMarlinBluetoothAddress(const QString& address, const QString& pin);
bool iHandleInstrumentCriticalErrorForRemote(InstrumentHandle instrument);
bool iIsUsingWithMorwickBridge(InstrumentHandle instrument);
std::optional<int> iGetQxLinkType(InstrumentHandle instrument);
bool iSetQxLinkType(InstrumentHandle instrument, int linkType);
bool iResetQxConnectionAndLinkType(InstrumentHandle instrument);
bool iStartCommLogging(InstrumentHandle instrument);
bool iEndCommLogging(InstrumentHandle instrument);
bool iIsCommLogging(InstrumentHandle instrument);

// Long operations. Each is posted to the instrument's worker, and false means that it was refused. Poll
// iWaitingForAsyncOp until it answers false. To give up: iCancelWait, poll again, then iAsyncOpStopped.

bool iShotAsync(InstrumentHandle instrument, std::uint32_t shotFlags);
bool iSearch(InstrumentHandle instrument, int option = 0);
bool iTurnTo(InstrumentHandle instrument, double horizontalAngle, double zenithAngle, int option = 0);
bool iStartAutoLocAndWait(InstrumentHandle instrument);
bool iRadioWait(InstrumentHandle instrument);
/// Sleeps 10 ms before it answers true.
bool iWaitingForAsyncOp(InstrumentHandle instrument);
/// The outcome of the last operation; on success `shot` receives the values of the last shot and keeps its own flags.
[[nodiscard]] bool iGetShotData(InstrumentHandle instrument, CShotData& shot);
/// Ends continuous shots (true), or asks the operation to stop and answers whether it is still busy.
bool iCancelWait(InstrumentHandle instrument);
void iAsyncOpStopped(InstrumentHandle instrument);
bool iIsAsyncOpStopped(InstrumentHandle instrument);

/// Measures over and over until iCancelWait.
bool iTakeAsyncShotContinuous(InstrumentHandle instrument, std::uint32_t shotFlags);
/// Continuous shots do not count as waiting for an operation, so this tells whether they are being taken.
[[nodiscard]] bool iIsShootingContinuously(InstrumentHandle instrument);
bool iMakeHappenNowAsyncShot(InstrumentHandle instrument);
/// The latest continuous shot, unless it failed or is more than two seconds old.
[[nodiscard]] bool iGetShotDataContinuous(InstrumentHandle instrument, CShotData& shot);
void iPauseResumeAsyncShot(InstrumentHandle instrument, bool resume);
/// Shortens the interval of continuous shots; 0 goes back to the driver's own.
void iSetQuickUpdateRate(InstrumentHandle instrument, std::uint32_t milliseconds);
std::uint32_t iGetQuickUpdateRate(InstrumentHandle instrument);

/// Sends each shot that is triggered on the instrument to `window`, as RecordShotMessage (messages.h).
bool iStartRecordMode(InstrumentHandle instrument, WindowHandle window);
bool iStopRecordMode(InstrumentHandle instrument);

// Shots and the circle. These wait for the worker's current operation.

/// Measures what the flags of `shot` ask for. A failure leaves its values as they were.
[[nodiscard]] bool iTakeShot(InstrumentHandle instrument, CShotData& shot);
std::optional<double> iGetCircle(InstrumentHandle instrument);
[[nodiscard]] bool iSetCircle(InstrumentHandle instrument, double horizontalAngle);
[[nodiscard]] bool iSetCircleRemotely(InstrumentHandle instrument, double circle, double horizontalAngle,
                                      double zenithAngle);
/// Has the instrument turn to the backsight and measure it.
[[nodiscard]] bool iTakeBackSightPointShot(InstrumentHandle instrument, double horizontalAngle, double zenithAngle,
                                           CShotData& shot);
/// The shot that InstrumentEvent::ShotDelivered announced.
CShotData iGetShotMsgData(InstrumentHandle instrument);
/// Announces a keyed-in shot as though the instrument had delivered it.
void iDemoShotMsgData(InstrumentHandle instrument, const CShotData& shot);
/// False for a reflectorless shot outside the expected range, which iPromptToKeepDRShot then asks about.
bool iCheckOnDRData(InstrumentHandle instrument, const CShotData& shot);
bool iPromptToKeepDRShot(InstrumentHandle instrument, const CShotData& shot);

// Motion, tracking and stakeout.

bool iStop(InstrumentHandle instrument);
bool iForeStopBeforeJoystickTurn(InstrumentHandle instrument);
bool iTurn(InstrumentHandle instrument, InstTurn direction, int speed = 1, InstTurnStep step = InstTurnStep::Default);
bool iFlipScope(InstrumentHandle instrument);
bool iTrack(InstrumentHandle instrument);
bool iTrackLight(InstrumentHandle instrument, bool on);
bool iStakingTracklight(InstrumentHandle instrument, TrackLightStates state);
std::optional<double> iStakingTracklightTolerance(InstrumentHandle instrument);
InstStakeout iSendStakeoutData(InstrumentHandle instrument, const CStakeoutData& data);
bool iZeroStakeoutData(InstrumentHandle instrument);

// Targets.

bool iSetTargetID(InstrumentHandle instrument, int id);
std::optional<int> iGetTargetID(InstrumentHandle instrument);
std::optional<int> iGetCurrentLockedTargetID(InstrumentHandle instrument);
bool iGetAutoLockStatus(InstrumentHandle instrument);
bool iGetAutoLockStateSupposedToBe(InstrumentHandle instrument);
/// False without an instrument.
bool iSetUsingRMT(InstrumentHandle instrument, bool usingRemoteTarget);
void iSetSearchWindow(InstrumentHandle instrument, SearchWindow window);
SearchWindow iGetSearchWindow(InstrumentHandle instrument);
bool iSetSplitVision(InstrumentHandle instrument, bool on, PrismTypes prism);
std::optional<bool> iGetSplitVision(InstrumentHandle instrument);
bool iSetPrismType(InstrumentHandle instrument, PrismTypes prism);

// Settings screens.

/// True when the surveyor accepted the settings. Without `editable` they are only shown.
bool iShowUserSettings(InstrumentHandle instrument, bool correctionsEditable, bool editable);
bool iShowSettingsCollimationDlg(InstrumentHandle instrument, bool editable);
bool iShowRadioSettings(InstrumentHandle instrument);
/// The outcome is left in the last error.
void iSendSettingsToInstrument(InstrumentHandle instrument);

// The distance meter.

bool iStartDistanceMeter(InstrumentHandle instrument);
bool iStopDistanceMeter(InstrumentHandle instrument);
bool iIsDistanceMeterOn(InstrumentHandle instrument);
std::vector<CEdmMode> iGetEdmModes(InstrumentHandle instrument);
std::optional<CEdmMode> iGetEdmMode(InstrumentHandle instrument);
bool iSetEdmMode(InstrumentHandle instrument, const CEdmMode& mode);
bool iSetToFastEdmMode(InstrumentHandle instrument);
/// Switches to the fast mode, or back to the mode that it left; with `forceBack`, only back. Nothing on failure.
std::optional<TOGGLE_STATE> iToggleFastEdmMode(InstrumentHandle instrument, bool forceBack);
bool iSetEdmType(InstrumentHandle instrument, TargetTypes type);
std::optional<TargetTypes> iGetEdmType(InstrumentHandle instrument);
std::optional<QString> iGetReflectorlessName(InstrumentHandle instrument);
std::optional<ReflectorlessRange> iGetDRMinMaxScanRange(InstrumentHandle instrument);
std::optional<double> iGetDRStandardDeviation(InstrumentHandle instrument);

// The compensator and the electronic level.

/// Has the surveyor level the instrument.
bool iStartCompensator(InstrumentHandle instrument);
bool iEnableCompensator(InstrumentHandle instrument);
bool iDisableCompensator(InstrumentHandle instrument);
std::optional<bool> iIsCompensatorEnabled(InstrumentHandle instrument);
bool iStartLevelingData(InstrumentHandle instrument);
bool iStopLevelingData(InstrumentHandle instrument);
std::optional<Tilts> iGetLevelingData(InstrumentHandle instrument);
/// True unless the instrument has reported its tilt as within range.
bool iGetTiltStatus(InstrumentHandle instrument);

// Status.

struct StatusTexts {
  QString m_status;
  QString m_battery;
};

/// The text last reported; the driver is then asked to refresh it.
QString iGetStatus(InstrumentHandle instrument);
QString iGetBatteryStatus(InstrumentHandle instrument);
StatusTexts iGetStatusContinuous(InstrumentHandle instrument);
QString iGetLinkStatus(InstrumentHandle instrument);
CStatusData iGetStatusMsgData(InstrumentHandle instrument);

// Laser pointer and laser plummet.

bool iLaserPointer(InstrumentHandle instrument, ICLaserPointer state);
bool iIsLaserPointerOn(InstrumentHandle instrument);
bool iSetLaserPlummet(InstrumentHandle instrument, bool on);
bool iSetLaserPlummetLevel(InstrumentHandle instrument, int level);
std::optional<int> iGetLaserPlummetLevel(InstrumentHandle instrument);

// The display on the second face.

/// Adds up to eight lines, from the first `characterCount` characters of `text`, to those that are shown.
void iDisplayFace2TextMultiLines(InstrumentHandle instrument, int column, int firstRow, const QString& text,
                                 int characterCount);
void iDisplayFace2TextMultiLinesEraseAll(InstrumentHandle instrument);
void iShowFace2MeasureKeyBitmap(InstrumentHandle instrument, bool show);

// Atmosphere and precision. The instrument's own readings are in degrees Celsius and millibars.

bool iSetPpmValues(InstrumentHandle instrument, const PpmValues& values);
PpmValues iGetPpmValues(InstrumentHandle instrument);
double iGetInstrumentsTemperature(InstrumentHandle instrument);
double iGetInstrumentsAirPressure(InstrumentHandle instrument);
double iCalculatePpm(InstrumentHandle instrument, double temperature, double pressure);
bool iUsingMagneticDeclination(InstrumentHandle instrument);
double iGetMagneticDeclination(InstrumentHandle instrument);
CInstrumentPrecisions iGetInstrumentPrecisionValues(InstrumentHandle instrument);

// Values that hold for every instrument.

void iSetSurveyUnits(DistanceUnit unit);
void iSetAngleUnits(AngleUnit unit);
void iEnableRemoteControl(bool enable);
void iSetSettingDisplayFeetInches(bool show);
void iSetSettingFixedFractionalInches(bool fixed);
void iSetSettingFixedFractionalInchesBase(int denominator);
void iSetDisplayMode(int mode);
void iSetDisplayMode_Shotdata(double horizontalAngle, double zenithAngle, double horizontalDistance,
                              double verticalDistance, double slopeDistance);
void iSetDisplayMode_NumDecimalPlaces(int decimals);
void iSetDisplayMode_ClockTickDistanceAcquired(std::uint32_t tick);
std::uint32_t iGetDisplayMode_ClockTickDistanceAcquired();
void iSetRepStatus(InstRepetition status);
InstRepetition iGetRepStatus();
void iSetMorwickAlwaysCheckTargetID(bool always);

}  // namespace instruments
