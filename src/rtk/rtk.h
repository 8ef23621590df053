#pragma once

#include <QString>
#include <QStringList>

#include "platform/system/messages.h"
#include "rtk/antennas/antenna.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/receiver_error.h"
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
/// Receivers on Bluetooth whose address has the same part in parentheses, in any case.
void rtkGetInstrumentsUsingBluetoothAddress(const QString& address, QList<ReceiverHandle>& receivers);

// Connection.
/// Opens the port and checks that a receiver answers.
rtkReceiverError rtkOpenCom(ReceiverHandle receiver);
void rtkCloseCom(ReceiverHandle receiver);
rtkReceiverError rtkGetReceiverInfo(ReceiverHandle receiver, CRtkReceiverInfo& info);

// Results. Reads from the cache when the update thread keeps the result fresh, and from the receiver otherwise.
rtkReceiverError rtkReturnGpsPosition(ReceiverHandle receiver, CRtkPositionOutputData& position);
rtkReceiverError rtkReturnReceiverStatus(ReceiverHandle receiver, CRtkStatusOutputData& status);
rtkReceiverError rtkReturnSatInfo(ReceiverHandle receiver, CRtkSvOutputData& satellites);
/// Bits 1 position, 2 status, 4 satellites, 8 post-processing status.
[[nodiscard]] bool rtkIsAsyncUpdateThreadRunning(ReceiverHandle receiver);
void rtkChangeAsyncUpdateDataToUpdate(ReceiverHandle receiver, unsigned mask);
rtkReceiverError rtkGetAsyncUpdateMode(ReceiverHandle receiver, unsigned& mask);

// Description and survey set-up.
/// Which of a receiver's links a call is about.
enum class RTKMODEM_SELECTION { Primary = 0, Backup = 1 };

[[nodiscard]] QString rtkGetBrandName(ReceiverHandle receiver);
[[nodiscard]] QString rtkGetModelName(ReceiverHandle receiver);
[[nodiscard]] QString rtkGetSerialNumber(ReceiverHandle receiver);
[[nodiscard]] unsigned rtkGetCaps(ReceiverHandle receiver, rtkReceiverCaps query);
rtkReceiverError rtkGetStoredCapabilities(ReceiverHandle receiver, unsigned& capabilities);
/// -1 for a null handle.
[[nodiscard]] int rtkGetSetupType(ReceiverHandle receiver);
void rtkSetSetupType(ReceiverHandle receiver, int setupType);
[[nodiscard]] bool rtkIsNetworkRover(ReceiverHandle receiver);
[[nodiscard]] bool rtkIsNetworkBase(ReceiverHandle receiver);
[[nodiscard]] bool rtkIsNvqRover(ReceiverHandle receiver);
[[nodiscard]] QString rtkGetSetupTypeString(int setupType);
void rtkGetSurveySettings(ReceiverHandle receiver, CSurveySettingsBlock& block,
                          RTKMODEM_SELECTION link = RTKMODEM_SELECTION::Primary);
rtkReceiverError rtkSetSurveySettings(ReceiverHandle receiver, const CSurveySettingsBlock& block,
                                      RTKMODEM_SELECTION link = RTKMODEM_SELECTION::Primary);
/// Resets the link of the setup type, or of the type given, and the antenna.
void rtkSetDefaultSettings(ReceiverHandle receiver);
void rtkSetDefaultSettings(ReceiverHandle receiver, int modemType);
/// 0 for a null handle.
[[nodiscard]] int rtkGetDefaultModem(ReceiverHandle receiver, int setupType);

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
/// The name of a mark of an antenna type; empty when it has no such mark.
[[nodiscard]] QString rtkGetAntennaMeasureMarkName(const QString& antennaName, int measureToIndex);

// Corrections.
/// Unset for a null handle.
[[nodiscard]] CorrectionFormat rtkGetCorrectionFormat(ReceiverHandle receiver);
[[nodiscard]] CorrectionFormat rtkGetCompatibleCorrectionFormat(ReceiverHandle receiver, CorrectionFormat format);
/// In milliseconds; 60 for a null handle.
[[nodiscard]] unsigned rtkGetBaseAntennaDelay(ReceiverHandle receiver);

}  // namespace rtk
