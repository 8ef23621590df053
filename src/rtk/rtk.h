#pragma once

#include <QString>
#include <QStringList>

#include "platform/system/messages.h"
#include "rtk/antennas/antenna.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/receiver_error.h"
#include "rtk/records/input_data.h"
#include "rtk/records/output_data.h"
#include "rtk/records/receiver_info.h"
#include "rtk/records/survey_settings.h"

// The receiver library's interface to the program. A receiver handle is a borrowed pointer that the library owns;
// a null handle means that there is no receiver, and each function answers it at once with its null result.
namespace rtk {

using ReceiverHandle = const void*;

// The library.
void rtkInitializeDLL(WindowHandle mainWindow = WindowHandle::None);
void rtkShutdownRtkDll();
void rtkSaveInstrumentSettingsToIniFile();
[[nodiscard]] QString rtkGetDefaultInstrumentName();

// The registry.
[[nodiscard]] ReceiverHandle rtkGetInstrument(const QString& name);
[[nodiscard]] ReceiverHandle rtkSetActiveInstrument(const QString& name);
bool rtkDeactivateInstrument(const QString& name);
bool rtkDeactivateInstrument(ReceiverHandle receiver);
/// A literal name is a name, not a handle.
inline bool rtkDeactivateInstrument(const char* name) {
  return rtkDeactivateInstrument(QString(name));
}
bool rtkDetachAllInstruments();
[[nodiscard]] QString rtkGetActiveInstrumentName();
[[nodiscard]] int rtkGetNumberOfRegisteredInstruments();
[[nodiscard]] int rtkGetNumberOfUserInstruments();
/// -1 is the default receiver, which is always last.
[[nodiscard]] CInstHeader* rtkGetInstrumentHeader(int index);
[[nodiscard]] CInstHeader* rtkGetInstrumentHeader(const QString& name);
[[nodiscard]] int rtkGetInstrumentIndex(const QString& name);
[[nodiscard]] CInstHeader* rtkGetRegisteredInstrumentHeader(const QString& name);
[[nodiscard]] bool rtkRegisterInstrument(const CRxSettingsBlock& block);
[[nodiscard]] bool rtkEditRegisteredInstrument(const CRxSettingsBlock& block);
bool rtkDeleteRegisteredInstrument(const QString& name);
bool rtkChangeRegisteredInstrumentName(const QString& oldName, const QString& newName);
[[nodiscard]] bool rtkIsValidInstrumentName(const QString& name);
[[nodiscard]] bool rtkGetInstrumentListForImport(const QString& path, QStringList& names);
[[nodiscard]] bool rtkImportInstruments(const QString& path, const QStringList& sources, const QStringList& targets);
bool rtkGetInstrumentListForExport(QStringList& names);
[[nodiscard]] bool rtkExportInstruments(const QString& path, const QStringList& names);
/// Registers the generic NMEA receiver, unless it is registered already.
[[nodiscard]] bool rtkCreateNMEADriver(int model, int port, int baudRate, Parity parity);
/// Makes the generic NMEA receiver forget what its sentences said; NoReceiver when it is not registered.
rtkReceiverError rtkResetPindrelReciever();
[[nodiscard]] bool rtkIsNmeaThreadRunning();
/// Receivers on Bluetooth whose address has the same part in parentheses, in any case.
void rtkGetInstrumentsUsingBluetoothAddress(const QString& address, QList<ReceiverHandle>& receivers);
/// The icon of a link in the state that its flags give: network, sending, receiving, or both.
[[nodiscard]] IconId rtkGetModemIcon(unsigned flags);

// Connection.
/// Opens the port and checks that a receiver answers.
rtkReceiverError rtkOpenCom(ReceiverHandle receiver);
void rtkCloseCom(ReceiverHandle receiver);
rtkReceiverError rtkGetReceiverInfo(ReceiverHandle receiver, CRtkReceiverInfo& info);
[[nodiscard]] bool rtkPortIsOpen(ReceiverHandle receiver);
/// The identity as the receiver gives it without a word to the surveyor; NoIdentity, with the port closed, when it
/// gives none.
rtkReceiverError rtkGetReceiverInfoQuiet(ReceiverHandle receiver, CRtkReceiverInfo& info);
/// Finds the baud rate and parity of a receiver on a port of the data collector, then closes the port. The result is
/// the driver's.
rtkReceiverError rtkAutoDetect(ReceiverHandle receiver, int portNumber, int& result);
/// Switches the receiver's own port to a new line and the data collector's side with it, then closes the port.
/// NoReceiver also when the port does not open; Failed, after telling the surveyor, when the receiver is not ready or
/// refuses, with the old line kept.
rtkReceiverError rtkSetReceiverComms(ReceiverHandle receiver, int baudRate, Parity parity);
/// The data collector's port and line for the receiver.
rtkReceiverError rtkSetDCCommParams(ReceiverHandle receiver, int portNumber, int baudRate, Parity parity);
/// The receiver port, A to F as 0 to 5, on which the data collector is; opens the port quietly and leaves it open.
rtkReceiverError rtkGetPort(ReceiverHandle receiver, int& port);

// Results. Reads from the cache when the update thread keeps the result fresh, and from the receiver otherwise.
rtkReceiverError rtkReturnGpsPosition(ReceiverHandle receiver, CRtkPositionOutputData& position);
rtkReceiverError rtkReturnReceiverStatus(ReceiverHandle receiver, CRtkStatusOutputData& status);
rtkReceiverError rtkReturnSatInfo(ReceiverHandle receiver, CRtkSvOutputData& satellites);
/// From the cache, however old, when the update thread keeps it.
rtkReceiverError rtkReturnPostProcessStatus(ReceiverHandle receiver, CRtkStatusOutputData& status);
/// Bits 1 position, 2 status, 4 satellites, 8 post-processing status.
[[nodiscard]] bool rtkIsAsyncUpdateThreadRunning(ReceiverHandle receiver);
void rtkChangeAsyncUpdateDataToUpdate(ReceiverHandle receiver, unsigned mask);
rtkReceiverError rtkGetAsyncUpdateMode(ReceiverHandle receiver, unsigned& mask);
/// Which solutions count as measurement epochs; kept in memory only, fixed ones until set.
rtkReceiverError rtkGetEpochCountingMode(ReceiverHandle receiver, rtkEpochCountingMode& mode);
rtkReceiverError rtkSetEpochCountingMode(ReceiverHandle receiver, rtkEpochCountingMode mode);
/// The elapsed time of the receiver's epoch counter, and its label; the values are the receiver's.
[[nodiscard]] QString rtkFormatEpochCounter(ReceiverHandle receiver, int first, int second, bool flag);
[[nodiscard]] QString rtkEpochCounterTag(ReceiverHandle receiver, bool flag);
/// Whether the rover nears the range of its corrections and the surveyor has not yet been told.
[[nodiscard]] bool rtkNeedToShowRTKRangeWarning(ReceiverHandle receiver);
/// Tells the surveyor so, once until the rover is well inside the range again.
void rtkShowRTKRangeWarning(ReceiverHandle receiver);

// The datum transformation that a network sends in RTCM 3. NotSupported from a receiver that does not deliver it.
/// Whether the rover is to apply it.
void rtkSetUseRTCM3Transform(ReceiverHandle receiver, bool use);
/// New parameters, and, where they announce a residual grid, the grid as well.
[[nodiscard]] bool rtkNewRTCMDatumParameters(ReceiverHandle receiver);
[[nodiscard]] bool rtkNewRTCMDatumResGrid(ReceiverHandle receiver);
/// The last values; they no longer count as new.
rtkReceiverError rtkReturnRTCMDatumParameters(ReceiverHandle receiver, CDatumRTCMParameters& parameters);
rtkReceiverError rtkReturnRTCMDatumResGrid(ReceiverHandle receiver, CDatumRTCMResGrid& grid);

// The base that the rover works against.
/// The base's mark and antenna as the surveyor knows them; solutions are reckoned against it from then on.
void rtkRoverReceiverSetVariables(ReceiverHandle receiver, const CRtkInputData& input);
/// A change of the base that the receiver reports has been dealt with: the averaged position starts again.
void rtkResetAfterDcob(ReceiverHandle receiver);
/// Reckons a solution at its mark again against the receiver's base, with a new vector. Failed for a null handle.
rtkReceiverError rtkRecalculateBaseline(ReceiverHandle receiver, CRtkPositionOutputData& position);

// Satellite tracking; the masks have a bit for each system, bit 0 GPS.
rtkReceiverError rtkEnableAllSv(ReceiverHandle receiver);
rtkReceiverError rtkEnableSv(ReceiverHandle receiver, rtkSvSystem system, int number);
rtkReceiverError rtkDisableSv(ReceiverHandle receiver, rtkSvSystem system, int number);
rtkReceiverError rtkGetSupportedSvTracking(ReceiverHandle receiver, unsigned& mask);
rtkReceiverError rtkGetDefaultSvTracking(ReceiverHandle receiver, unsigned& mask);
rtkReceiverError rtkGetSvTracking(ReceiverHandle receiver, unsigned& mask);
rtkReceiverError rtkSetSvTracking(ReceiverHandle receiver, unsigned mask);
/// A satellite's label as the satellite lists show it, such as "G12"; a correction service's own satellites have
/// their short names.
[[nodiscard]] QString rtkGetSvString(rtkSvSystem system, int number);
/// The numbers that the system's satellites take; NotSupported, with both left alone, for a system without a range.
rtkReceiverError rtkGetPrnRange(rtkSvSystem system, int& first, int& last);

// Description and survey set-up.
[[nodiscard]] QString rtkGetBrandName(ReceiverHandle receiver);
[[nodiscard]] QString rtkGetModelName(ReceiverHandle receiver);
[[nodiscard]] QString rtkGetSerialNumber(ReceiverHandle receiver);
[[nodiscard]] QString rtkGetShortModelName(ReceiverHandle receiver);
void rtkGetRxSettingsBlock(ReceiverHandle receiver, CRxSettingsBlock& block);
[[nodiscard]] bool rtkIsMorwick(ReceiverHandle receiver);
[[nodiscard]] bool rtkIsLogToDC(ReceiverHandle receiver);
[[nodiscard]] bool rtkIsVentrix(ReceiverHandle receiver);
[[nodiscard]] unsigned rtkGetCaps(ReceiverHandle receiver, rtkReceiverCaps query);
rtkReceiverError rtkGetStoredCapabilities(ReceiverHandle receiver, unsigned& capabilities);
/// What the receiver reports of itself, without opening its port; kept as its stored capabilities.
rtkReceiverError rtkGetCurrentCapabilities(ReceiverHandle receiver, unsigned& capabilities);
/// The value is the driver's.
rtkReceiverError rtkCheckAndCorrectRxSettings(ReceiverHandle receiver, int& value);
/// Unset for a null handle.
[[nodiscard]] rtkSetupType rtkGetSetupType(ReceiverHandle receiver);
void rtkSetSetupType(ReceiverHandle receiver, rtkSetupType setupType);
[[nodiscard]] bool rtkIsNetworkRover(ReceiverHandle receiver);
[[nodiscard]] bool rtkIsNetworkBase(ReceiverHandle receiver);
[[nodiscard]] bool rtkIsNvqRover(ReceiverHandle receiver);
[[nodiscard]] QString rtkGetSetupTypeString(rtkSetupType setupType);
/// NoReceiver, with the block as it was, when there is no receiver to read.
rtkReceiverError rtkGetSurveySettings(ReceiverHandle receiver, CSurveySettingsBlock& block,
                                      RTKMODEM_SELECTION link = RTKMODEM_SELECTION::Primary);
rtkReceiverError rtkSetSurveySettings(ReceiverHandle receiver, const CSurveySettingsBlock& block,
                                      RTKMODEM_SELECTION link = RTKMODEM_SELECTION::Primary);
/// Resets the link of the setup type, or of the type given, and the antenna.
void rtkSetDefaultSettings(ReceiverHandle receiver);
void rtkSetDefaultSettings(ReceiverHandle receiver, int modemType);
/// 0 for a null handle.
[[nodiscard]] int rtkGetDefaultModem(ReceiverHandle receiver, rtkSetupType setupType);
[[nodiscard]] bool rtkStandaloneBase(ReceiverHandle receiver);
rtkReceiverError rtkGetBaseType(ReceiverHandle receiver, rtkBaseType& type);
[[nodiscard]] QString rtkGetBaseId(ReceiverHandle receiver);
rtkReceiverError rtkGetRoverNetworkMode(ReceiverHandle receiver, RoverNetworkMode& mode);
/// Ok when the current link can serve a base in that mode; Failed for a null handle.
rtkReceiverError rtkVerifyBaseNetworkMode(ReceiverHandle receiver, BaseNetworkMode mode);
rtkReceiverError rtkSupportsStopGo(ReceiverHandle receiver);
rtkReceiverError rtkSupports5HzMode(ReceiverHandle receiver, bool& supported);

// The brands the library knows, without a receiver. An unknown brand gives nothing.
void rtkFillModelCombo(framework::CCustomComboBox* box, int brand);
[[nodiscard]] QString rtkGetModelName(int brand, int model);
[[nodiscard]] QString rtkGetShortModelName(int brand, int model);
/// Empties the box and lists the brands, each with its number as the item's data.
void rtkLoadComboBoxWithBrand(framework::CCustomComboBox* box, bool includeDemo);

// Surveying. Those that change the receiver's mode open its port first, and give PortNotOpened when it cannot be.
rtkReceiverError rtkReceiverSet(ReceiverHandle receiver, rtkReceiverMode mode, CRtkInputData& input,
                                CRtkPositionOutputData& position);
rtkReceiverError rtkGetReceiverMode(ReceiverHandle receiver, rtkReceiverMode& mode);
rtkReceiverError rtkInitializeRover(ReceiverHandle receiver);
rtkReceiverError rtkPresetRover(ReceiverHandle receiver);
rtkReceiverError rtkRoverReceiverSet(ReceiverHandle receiver, CRtkInputData& input);
rtkReceiverError rtkAbortRoverInitialization(ReceiverHandle receiver);
/// A receiver whose own logging goes with a collection logs as well, for the sessions that ask for it.
rtkReceiverError rtkStartDataCollection(ReceiverHandle receiver, CRtkInputData input);
rtkReceiverError rtkStopDataCollection(ReceiverHandle receiver, CRtkRawOutputData& raw,
                                       CRtkPositionOutputData& position);
rtkReceiverError rtkFiveHzMode(ReceiverHandle receiver, bool on);
rtkReceiverError rtkResetKalmanFilter(ReceiverHandle receiver);
rtkReceiverError rtkConfigurePostProcessReceiver(ReceiverHandle receiver, CRtkInputData& input);
rtkReceiverError rtkStartPostProcessDataCollection(ReceiverHandle receiver, CRtkInputData& input, bool flag);
rtkReceiverError rtkStopPostProcessDataCollection(ReceiverHandle receiver, CRtkInputData input);
/// In seconds between logged epochs.
[[nodiscard]] bool rtkPPIntervalSupported(ReceiverHandle receiver, int interval);
rtkReceiverError rtkCheckValidSiteId(ReceiverHandle receiver, const QString& id);
[[nodiscard]] QString rtkMakeValidSiteId(ReceiverHandle receiver, const QString& id);
rtkReceiverError rtkCheckValidDescription(ReceiverHandle receiver, const QString& text);
/// In degrees; stored and written at once.
rtkReceiverError rtkSetElevationCutoffAngle(ReceiverHandle receiver, int degrees);
/// Changes the cut-off of the tracking receiver without storing it.
rtkReceiverError rtkSetElevationCutoffAngleLive(ReceiverHandle receiver, int degrees);
/// -1 for a null handle.
[[nodiscard]] int rtkGetElevationCutoffAngle(ReceiverHandle receiver);
[[nodiscard]] bool rtkNeedToStopLogging(ReceiverHandle receiver);
rtkReceiverError rtkShutDownLogging(ReceiverHandle receiver);
/// Failed, with the flag false, for a null handle.
rtkReceiverError rtkIsLoggingSetToHandHeld(ReceiverHandle receiver, bool& handHeld);
/// Before another instrument takes over: when the receiver logs, asks whether to stop it. Ok when nothing logs or
/// logging stopped; Failed when the surveyor keeps it logging.
rtkReceiverError rtkStopLoggingPromptOnInstrumentSwitch(ReceiverHandle receiver);
rtkReceiverError rtkTurnReceiverToOffMode(ReceiverHandle receiver);

// Antennas.
rtkReceiverError rtkSetReceiverAntenna(ReceiverHandle receiver, CAntenna antenna);
rtkReceiverError rtkGetReceiverAntenna(ReceiverHandle receiver, CAntenna& antenna);
/// The reduced height of the receiver's antenna; -1 for a null handle.
[[nodiscard]] double rtkGetGpsAntennaHt(ReceiverHandle receiver);
/// AntennaMismatch unless the antenna is the receiver's.
rtkReceiverError rtkCompareAntennas(ReceiverHandle receiver, const CAntenna& antenna);
/// AntennaMismatch unless the antenna was set up for this receiver.
rtkReceiverError rtkVerifyRxAndAntennaMatch(ReceiverHandle receiver, const CAntenna& antenna);
/// The receiver's antenna, or its default, measured to the first mark with no height yet.
void rtkGetDefaultAntennaParameters(ReceiverHandle receiver, CAntenna& antenna);
rtkReceiverError rtkLoadGpsAntennaFromRegistry(ReceiverHandle receiver);
rtkReceiverError rtkWriteGpsAntennaToRegistry(ReceiverHandle receiver);
/// Completes an antenna from the antenna file; one that the file lacks is left as it is.
void rtkGetAntennaParameters(CAntenna& antenna);
/// Whether the antenna file holds an entry of that name that cannot be read, as a value typed with a comma leaves it:
/// the lookups take it as an antenna that the file does not know.
[[nodiscard]] bool rtkIsAntennaUnreadable(const QString& name);
/// The antennas that suit the receiver. Nothing happens without a receiver or a box.
void rtkLoadAntennaList(ReceiverHandle receiver, framework::CCustomComboBox* box);
/// An antenna that the antenna file does not know becomes the manual one.
rtkReceiverError rtkCheckAndCorrectAntennaIndices(ReceiverHandle receiver, CAntenna& antenna);
[[nodiscard]] bool rtkUsingExternalAntenna(ReceiverHandle receiver);
/// The marks of the antenna's type, each with its measure-to index as its data; an antenna that the file does not
/// know becomes the manual one, measured to its first mark.
void rtkLoadMeasureToList(framework::CCustomComboBox* box, CAntenna& antenna, bool includePhaseCentre);
void rtkLoadAntennaIniBrandList(framework::CCustomComboBox* box);
/// The antennas of a group of the antenna file, but for the manual one.
void rtkLoadAntennaIniAntennaList(const QString& group, framework::CCustomComboBox* box);
/// The name of a mark of an antenna type; empty when it has no such mark.
[[nodiscard]] QString rtkGetAntennaMeasureMarkName(const QString& antennaName, int measureToIndex);

// Corrections.
/// Unset for a null handle.
[[nodiscard]] CorrectionFormat rtkGetCorrectionFormat(ReceiverHandle receiver);
[[nodiscard]] CorrectionFormat rtkGetCompatibleCorrectionFormat(ReceiverHandle receiver, CorrectionFormat format);
/// In milliseconds; 60 for a null handle.
[[nodiscard]] unsigned rtkGetBaseAntennaDelay(ReceiverHandle receiver);
rtkReceiverError rtkGetIsRtcmCorrections(ReceiverHandle receiver, bool& isRtcm);
/// The formats that the receiver offers; empty when it names none.
rtkReceiverError rtkGetCorrectionFormatList(ReceiverHandle receiver, std::vector<CorrectionFormat>& formats);
/// Empty for a code without a name.
[[nodiscard]] QString rtkGetCorrectionFormatString(CorrectionFormat format);

// Data links and casters.
rtkReceiverError rtkDialCurrentModem(ReceiverHandle receiver, RTKMODEM_SELECTION link);
rtkReceiverError rtkHangUpCurrentModem(ReceiverHandle receiver, RTKMODEM_SELECTION link);
/// Before another receiver or instrument takes over: when the primary, or else the backup, link is connected and
/// corrections arrive, asks whether to hang it up. Ok when nothing arrives or the link is hung up (`stopped` then
/// true); Cancelled when the surveyor keeps it.
rtkReceiverError rtkStopCorrectionsPromptOnInstrumentSwitch(ReceiverHandle receiver, bool& stopped);
[[nodiscard]] bool rtkIsACellModem(ReceiverHandle receiver, RTKMODEM_SELECTION link);
[[nodiscard]] bool rtkIsCellModemOnline(ReceiverHandle receiver, RTKMODEM_SELECTION link);
[[nodiscard]] bool rtkModemSupportsCorrectionPiping(ReceiverHandle receiver, RTKMODEM_SELECTION link);
/// True for a null handle.
[[nodiscard]] bool rtkIsABluetoothModem(ReceiverHandle receiver, RTKMODEM_SELECTION link);
rtkReceiverError rtkGetBluetoothModemState(ReceiverHandle receiver, RTKMODEM_SELECTION link, bool& connected,
                                           QString& device);
rtkReceiverError rtkGetNTRIPServices(ReceiverHandle receiver, CNTRIPServiceList& services, RTKMODEM_SELECTION link);
rtkReceiverError rtkSetNTRIPService(ReceiverHandle receiver, const CNTRIPServiceData* service, RTKMODEM_SELECTION link);
/// The text of an error of one of the receiver's links: the link's own words where it has some, such as a caster's
/// refusal, else the library's text of the error.
[[nodiscard]] QString rtkGetLinkErrorString(ReceiverHandle receiver, rtkReceiverError error, RTKMODEM_SELECTION link);
/// The page that the receiver settings open on.
enum class UserSettingsPage { Modem = 0, General = 1, Reset = 2, Survey = 3 };
/// Runs the receiver's settings dialog; Ok when it ended with OK, Failed otherwise. `changed` tells whether anything
/// was changed while it was open, whichever way it ended.
rtkReceiverError rtkShowUserSettings(ReceiverHandle receiver, bool wizard, UserSettingsPage page, bool& changed);
/// Switch the active receiver's anti-theft protection on or off in its dialog; Cancelled when the surveyor declines.
rtkReceiverError rtkEnableAntiTheft();
rtkReceiverError rtkDisableAntiTheft();
/// Sets up the current link's radio in its settings dialog.
rtkReceiverError rtkShowRadioSettings(ReceiverHandle receiver, bool ask);
/// The service last used on that caster, with its login where one is kept; Failed when there is none.
rtkReceiverError rtkGetLastNTRIPService(const QString& address, int port, CNTRIPServiceData& service);
/// Clears the user name and password kept for that caster.
void rtkForgetNTRIPServerLogin(const QString& address, int port);
rtkReceiverError rtkDecodeNetworkConnection(ReceiverHandle receiver, rtkNetworkType& type, RTKMODEM_SELECTION link);
rtkReceiverError rtkSetDecodedNetworkCorrectionType(ReceiverHandle receiver, CorrectionFormat format);
/// The current link is a network link whose corrections the library can make out.
[[nodiscard]] bool rtkSupportsNetworkConnectionDecoding(ReceiverHandle receiver);
/// 60 for a null handle.
[[nodiscard]] unsigned rtkGetCurrentModemCaps(ReceiverHandle receiver);
[[nodiscard]] QString rtkGetCurrentModemName(ReceiverHandle receiver);
[[nodiscard]] bool rtkSupportsModemSettings(ReceiverHandle receiver);
/// False, with the options untouched, unless the link has settings to show.
[[nodiscard]] bool rtkGetCurrentModemOptions(ReceiverHandle receiver, CRtkRadioOptions& options);
rtkReceiverError rtkShowInternalRadioSettings(ReceiverHandle receiver);
/// The dial-up connections of the system into the box, the existing connection first; the receiver is not used.
/// NoReceiver without a box.
rtkReceiverError rtkLoadRasServices(ReceiverHandle receiver, framework::CCustomComboBox* box);

// Files in the receiver.
[[nodiscard]] bool rtkReceiverSupportsFileUndelete(ReceiverHandle receiver);
rtkReceiverError rtkGetListOfRxFiles(ReceiverHandle receiver, std::vector<CRxFileInfo>& files);
rtkReceiverError rtkDownloadFile(ReceiverHandle receiver, const QString& name);
rtkReceiverError rtkDeleteFile(ReceiverHandle receiver, const QString& name);
rtkReceiverError rtkUndeleteFile(ReceiverHandle receiver, const QString& name);
rtkReceiverError rtkCopyFileFromInternalToExternal(ReceiverHandle receiver, const QString& name);
rtkReceiverError rtkGetFileStoreLocation(ReceiverHandle receiver, RtkFileStoreLocation& location);
rtkReceiverError rtkSetFileStoreLocation(ReceiverHandle receiver, RtkFileStoreLocation location);
rtkReceiverError rtkGetListOfStoreLocations(ReceiverHandle receiver, std::vector<RtkFileStoreLocation>& locations);

// The terminal window. These open the port when it is closed, and do nothing when it cannot be opened.
[[nodiscard]] bool rtkTerminalWindow_IsInTerminalWindowMode(ReceiverHandle receiver);
void rtkTerminalWindow_ToggleMode(ReceiverHandle receiver, bool on);
void rtkTerminalWindow_SendString(ReceiverHandle receiver, const QString& text);
/// The error is set only when the port had to be opened.
[[nodiscard]] QString rtkTerminalWindow_Receive(ReceiverHandle receiver, std::chrono::milliseconds timeout,
                                                rtkReceiverError& error);

// The electronic level bubble.
/// Opens the port when it is closed; false when it cannot be opened.
bool rtkToggleElectronLevelBubble(ReceiverHandle receiver, bool on);
[[nodiscard]] bool rtkElectronicLevelBubbleGetInfo(ReceiverHandle receiver, int& first, int& second, int& third,
                                                   int& fourth);
[[nodiscard]] bool rtkElectronicLevelBubbleCalibStatus(ReceiverHandle receiver, RxLevelBubbleCalibStatus& status);
[[nodiscard]] int rtkGetElectronicLevelBubbleCalibStatus(ReceiverHandle receiver);
bool rtkElectronicLevelBubbleSetAgeLimit(ReceiverHandle receiver, int limit);
bool rtkElectronicLevelBubbleAutoNullCalib(ReceiverHandle receiver);
bool rtkElectronicLevelBubbleRotateCalib_Start(ReceiverHandle receiver);
[[nodiscard]] bool rtkElectronicLevelBubbleRotateCalib_GetStatus(ReceiverHandle receiver, QString& progress,
                                                                 RotateCalibStatus& status);
bool rtkElectronicLevelBubbleRotateCalib_Abort(ReceiverHandle receiver);

// The correction service, the receiver's protection and the backup link. A null handle gives Failed here.
rtkReceiverError rtkStartNvqQuickStart(ReceiverHandle receiver, double latitude, double longitude, double height,
                                       const CAntenna& antenna);
rtkReceiverError rtkStopNvqQuickStart(ReceiverHandle receiver);
rtkReceiverError rtkCancelNvqQuickStart(ReceiverHandle receiver);
rtkReceiverError rtkNvqSubscriptionDaysLeft(ReceiverHandle receiver, int& days);
rtkReceiverError rtkGetAntiTheftStatus(ReceiverHandle receiver, bool& on);
rtkReceiverError GetPasswordProtectionState(ReceiverHandle receiver, RTK_PASSWORD_PROTECTION_STATE& state);
rtkReceiverError GetPasswordProtectionPassword(ReceiverHandle receiver, QString& password);
/// True for a null handle.
[[nodiscard]] bool rtkBackupRtkEnabled(ReceiverHandle receiver);
rtkReceiverError rtkSetBackupRtkSettings(ReceiverHandle receiver, const CSurveySettingsBlock& block);
rtkReceiverError rtkGetBackupRtkSettings(ReceiverHandle receiver, CSurveySettingsBlock& block);
[[nodiscard]] bool rtkRtkBridgeEnabled(ReceiverHandle receiver);
/// "---" for a datum that the table lacks.
[[nodiscard]] QString rtkGetNvqDatumString(NVQ_DATUM datum);
[[nodiscard]] QString rtkGetShortNvqDatumString(NVQ_DATUM datum);

}  // namespace rtk
