// The exported functions on a receiver's files, its terminal window and level bubble, its correction service, its
// protection and its backup link.

#include <mutex>

#include "framework/text/resource_strings.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/rtk.h"

namespace rtk {
namespace {

constexpr TextId kAutomaticDatum{6135};
constexpr auto kUnknownDatum = "---";

struct DatumNames {
  const char* longName;
  const char* shortName;
};
/// From value 1; value 0 is automatic.
constexpr DatumNames kDatumNames[] = {
    {"ITRF1988 (1988.0)", "ITRF1988"},
    {"ITRF1989 (1988.0)", "ITRF1989"},
    {"ITRF1990 (1988.0)", "ITRF1990"},
    {"ITRF1991 (1988.0)", "ITRF1991"},
    {"ITRF1992 (1988.0)", "ITRF1992"},
    {"ITRF1993 (1993.0)", "ITRF1993"},
    {"ITRF1994 (1993.0)", "ITRF1994"},
    {"ITRF1996 (1997.0)", "ITRF1996"},
    {"ITRF1997 (1997.0)", "ITRF1997"},
    {"ITRF2000 (1997.0)", "ITRF2000"},
    {"ITRF2005 (2000.0)", "ITRF2005"},
    {"ITRF2008 (2005.0)", "ITRF2008"},
    {"NAD83 (1997.0)", "NAD83"},
    {"NAD83-CSRS (2002.0)", "NAD83-CSRS"},
    {"NAD83-CORS96 (2002.0)", "NAD83-CORS96"},
    {"ETRS89 (1989.0)", "ETRS89"},
    {"ETRF2000-R05 (2000.0)", "ETRF2000-R05"},
    {"GDA94 (1994.0)", "GDA94"},
    {"SIRGAS2000 (2000.4)", "SIRGAS2000"},
    {"SIRGAS95 (1995.4)", "SIRGAS95"},
    {"SIRGAS-CON (2005.0)", "SIRGAS-CON"},
    {"NAD83-2011 (2010.0)", "NAD83-2011"},
    {"NAD83-MA11 (2010.0)", "NAD83-MA11"},
    {"NAD83-PA11 (2010.0)", "NAD83-PA11"},
    {"RGF93v2 (2009.0)", "RGF93v2"},
    {"CGCS2000 (2000.0)", "CGCS2000"},
    {"ITFR2008 (current epoch)", "ITFR2008 current epoch"},
};

CRtkReceiver* Receiver(ReceiverHandle handle) {
  return const_cast<CRtkReceiver*>(static_cast<const CRtkReceiver*>(handle));
}

/// Runs the call on a receiver whose port is open, or opens, under its lock and the library's.
template <class Result, class Call>
Result WithOpenPort(ReceiverHandle handle, Result closed, Call call) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return closed;
  const std::scoped_lock locks(receiver->ReceiverLock(), ReceiverLibrary().LibraryLock());
  if (!receiver->PortIsOpen() && receiver->OpenPort(false) != rtkReceiverError::Ok) return closed;
  return call(*receiver);
}

QString DatumName(NVQ_DATUM datum, bool shortName) {
  const int value = static_cast<int>(datum);
  if (value == 0) return LoadResourceString(kAutomaticDatum);
  if (value < 1 || value > static_cast<int>(std::size(kDatumNames))) return kUnknownDatum;
  const DatumNames& names = kDatumNames[value - 1];
  return shortName ? names.shortName : names.longName;
}

}  // namespace

// Receiver files.

bool rtkReceiverSupportsFileUndelete(ReceiverHandle handle) {
  return handle && Receiver(handle)->ReceiverSupportsFileUndelete();
}

rtkReceiverError rtkGetListOfRxFiles(ReceiverHandle handle, std::vector<CRxFileInfo>& files) {
  return handle ? Receiver(handle)->GetListOfRxFiles(files) : rtkReceiverError::NoReceiver;
}

rtkReceiverError rtkDownloadFile(ReceiverHandle handle, const QString& name) {
  return handle ? Receiver(handle)->DownloadFile(name) : rtkReceiverError::NoReceiver;
}

rtkReceiverError rtkDeleteFile(ReceiverHandle handle, const QString& name) {
  return handle ? Receiver(handle)->DeleteFile(name) : rtkReceiverError::NoReceiver;
}

rtkReceiverError rtkUndeleteFile(ReceiverHandle handle, const QString& name) {
  return handle ? Receiver(handle)->UndeleteFile(name) : rtkReceiverError::NoReceiver;
}

rtkReceiverError rtkCopyFileFromInternalToExternal(ReceiverHandle handle, const QString& name) {
  return handle ? Receiver(handle)->CopyFileFromInternalToExternal(name) : rtkReceiverError::NoReceiver;
}

rtkReceiverError rtkGetFileStoreLocation(ReceiverHandle handle, RtkFileStoreLocation& location) {
  return handle ? Receiver(handle)->GetFileStoreLocation(location) : rtkReceiverError::NoReceiver;
}

rtkReceiverError rtkSetFileStoreLocation(ReceiverHandle handle, RtkFileStoreLocation location) {
  return handle ? Receiver(handle)->SetFileStoreLocation(location) : rtkReceiverError::NoReceiver;
}

rtkReceiverError rtkGetListOfStoreLocations(ReceiverHandle handle, std::vector<RtkFileStoreLocation>& locations) {
  return handle ? Receiver(handle)->GetListOfStoreLocations(locations) : rtkReceiverError::NoReceiver;
}

// The terminal window.

bool rtkTerminalWindow_IsInTerminalWindowMode(ReceiverHandle handle) {
  return handle && Receiver(handle)->TerminalWindow_IsInTerminalWindowMode();
}

void rtkTerminalWindow_ToggleMode(ReceiverHandle handle, bool on) {
  // The terminal shows what the receiver answers, or that it does not.
  std::ignore = WithOpenPort(handle, false, [&](CRtkReceiver& receiver) {
    receiver.TerminalWindow_ToggleMode(on);
    return true;
  });
}

void rtkTerminalWindow_SendString(ReceiverHandle handle, const QString& text) {
  // The terminal shows what the receiver answers, or that it does not.
  std::ignore = WithOpenPort(handle, false, [&](CRtkReceiver& receiver) {
    receiver.TerminalWindow_SendString(text);
    return true;
  });
}

QString rtkTerminalWindow_Receive(ReceiverHandle handle, std::chrono::milliseconds timeout, rtkReceiverError& error) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return {};
  const std::scoped_lock locks(receiver->ReceiverLock(), ReceiverLibrary().LibraryLock());
  // The error is the opening's; a port that was open already leaves it as the caller set it.
  if (!receiver->PortIsOpen()) {
    error = receiver->OpenPort(false);
    if (error != rtkReceiverError::Ok) return {};
  }
  return receiver->TerminalWindow_Receive(timeout);
}

// The electronic level bubble.

bool rtkToggleElectronLevelBubble(ReceiverHandle handle, bool on) {
  return WithOpenPort(handle, false, [&](CRtkReceiver& receiver) { return receiver.ToggleElectronLevelBubble(on); });
}

bool rtkElectronicLevelBubbleGetInfo(ReceiverHandle handle, int& first, int& second, int& third, int& fourth) {
  return handle && Receiver(handle)->ElectronicLevelBubbleGetInfo(first, second, third, fourth);
}

bool rtkElectronicLevelBubbleCalibStatus(ReceiverHandle handle, RxLevelBubbleCalibStatus& status) {
  return handle && Receiver(handle)->ElectronicLevelBubbleCalibStatus(status);
}

int rtkGetElectronicLevelBubbleCalibStatus(ReceiverHandle handle) {
  return handle ? Receiver(handle)->GetElectronicLevelBubbleCalibStatus() : 0;
}

bool rtkElectronicLevelBubbleSetAgeLimit(ReceiverHandle handle, int limit) {
  return handle && Receiver(handle)->ElectronicLevelBubbleSetAgeLimit(limit);
}

bool rtkElectronicLevelBubbleAutoNullCalib(ReceiverHandle handle) {
  return handle && Receiver(handle)->ElectronicLevelBubbleAutoNullCalib();
}

bool rtkElectronicLevelBubbleRotateCalib_Start(ReceiverHandle handle) {
  return handle && Receiver(handle)->ElectronicLevelBubbleRotateCalib_Start();
}

bool rtkElectronicLevelBubbleRotateCalib_GetStatus(ReceiverHandle handle, QString& progress,
                                                   RotateCalibStatus& status) {
  return handle && Receiver(handle)->ElectronicLevelBubbleRotateCalib_GetStatus(progress, status);
}

bool rtkElectronicLevelBubbleRotateCalib_Abort(ReceiverHandle handle) {
  return handle && Receiver(handle)->ElectronicLevelBubbleRotateCalib_Abort();
}

// The correction service, the protection and the backup link. A missing receiver is a plain failure here.

rtkReceiverError rtkStartNvqQuickStart(ReceiverHandle handle, double latitude, double longitude, double height,
                                       const CAntenna& antenna) {
  return handle ? Receiver(handle)->StartNvqQuickStart(latitude, longitude, height, antenna) : rtkReceiverError::Failed;
}

rtkReceiverError rtkStopNvqQuickStart(ReceiverHandle handle) {
  return handle ? Receiver(handle)->StopNvqQuickStart() : rtkReceiverError::Failed;
}

rtkReceiverError rtkCancelNvqQuickStart(ReceiverHandle handle) {
  return handle ? Receiver(handle)->CancelNvqQuickStart() : rtkReceiverError::Failed;
}

rtkReceiverError rtkNvqSubscriptionDaysLeft(ReceiverHandle handle, int& days) {
  return handle ? Receiver(handle)->NvqSubscriptionDaysLeft(days) : rtkReceiverError::Failed;
}

rtkReceiverError rtkGetAntiTheftStatus(ReceiverHandle handle, bool& on) {
  return handle ? Receiver(handle)->GetAntiTheftStatus(on) : rtkReceiverError::Failed;
}

rtkReceiverError GetPasswordProtectionState(ReceiverHandle handle, RTK_PASSWORD_PROTECTION_STATE& state) {
  return handle ? Receiver(handle)->GetPasswordProtectionState(state) : rtkReceiverError::Failed;
}

rtkReceiverError GetPasswordProtectionPassword(ReceiverHandle handle, QString& password) {
  return handle ? Receiver(handle)->GetPasswordProtectionPassword(password) : rtkReceiverError::Failed;
}

bool rtkBackupRtkEnabled(ReceiverHandle handle) {
  return !handle || Receiver(handle)->BackupRtkEnabled();
}

rtkReceiverError rtkSetBackupRtkSettings(ReceiverHandle handle, const CSurveySettingsBlock& block) {
  return handle ? Receiver(handle)->SetBackupRtkSettings(block) : rtkReceiverError::Failed;
}

rtkReceiverError rtkGetBackupRtkSettings(ReceiverHandle handle, CSurveySettingsBlock& block) {
  if (!handle) return rtkReceiverError::Failed;
  block = Receiver(handle)->GetBackupRtkSettings();
  return rtkReceiverError::Ok;
}

bool rtkRtkBridgeEnabled(ReceiverHandle handle) {
  return handle && Receiver(handle)->RtkBridgeEnabled();
}

QString rtkGetNvqDatumString(NVQ_DATUM datum) {
  return DatumName(datum, false);
}

QString rtkGetShortNvqDatumString(NVQ_DATUM datum) {
  return DatumName(datum, true);
}

}  // namespace rtk
