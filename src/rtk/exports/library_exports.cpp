// The exported functions that concern the library as a whole and its registry.

#include "rtk/drivers/nmea/nmea_receiver.h"
#include "rtk/library/receiver_library.h"
#include "rtk/library/receiver_messages.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/rtk.h"

namespace rtk {
namespace {

CHVNRTKApp& Library() {
  return ReceiverLibrary();
}

/// The part of an address text in parentheses, as far as the position of the closing one reaches; the whole text
/// when there is no opening one, nothing when there is no closing one.
QString AddressKey(const QString& address) {
  const qsizetype close = address.indexOf(u')');
  if (close < 0) return {};
  return address.mid(std::max<qsizetype>(address.indexOf(u'('), 0), close);
}

}  // namespace

void rtkInitializeDLL(WindowHandle mainWindow) {
  Library().StartLibrary();
  SetReceiverEventTarget(mainWindow);
}

void rtkShutdownRtkDll() {
  Library().ShutdownLibrary();
}

void rtkSaveInstrumentSettingsToIniFile() {
  // The interface has no result; the settings dialog reports a file that cannot be written when the surveyor saves.
  std::ignore = Library().SaveRegistrationFile();
}

QString rtkGetDefaultInstrumentName() {
  return Library().DefaultReceiverName();
}

ReceiverHandle rtkGetInstrument(const QString& name) {
  return Library().FindReceiver(name);
}

ReceiverHandle rtkSetActiveInstrument(const QString& name) {
  return name.isEmpty() ? nullptr : Library().SetActiveReceiver(name);
}

bool rtkDeactivateInstrument(const QString& name) {
  return name.isEmpty() || Library().DeactivateReceiver(name);
}

bool rtkDeactivateInstrument(ReceiverHandle receiver) {
  return !receiver || Library().DeactivateReceiverObject(static_cast<const CRtkReceiver*>(receiver));
}

bool rtkDetachAllInstruments() {
  return Library().DetachAllReceivers();
}

QString rtkGetActiveInstrumentName() {
  const CRtkReceiver* active = Library().ActiveReceiver();
  return active ? active->GetUserAssignedName() : QString();
}

int rtkGetNumberOfRegisteredInstruments() {
  return Library().RegisteredCount();
}

int rtkGetNumberOfUserInstruments() {
  return Library().RegisteredCount() - 2;
}

CInstHeader* rtkGetInstrumentHeader(int index) {
  return Library().RegisteredAt(index);
}

CInstHeader* rtkGetInstrumentHeader(const QString& name) {
  return Library().FindRegisteredReceiver(name);
}

int rtkGetInstrumentIndex(const QString& name) {
  for (int index = 0; index < Library().RegisteredCount(); ++index) {
    if (Library().RegisteredAt(index)->GetUserAssignedName().compare(name, Qt::CaseInsensitive) == 0) return index;
  }
  return -1;
}

CInstHeader* rtkGetRegisteredInstrumentHeader(const QString& name) {
  return Library().FindRegisteredReceiver(name);
}

bool rtkRegisterInstrument(const CRxSettingsBlock& block) {
  return Library().RegisterReceiver(block);
}

bool rtkEditRegisteredInstrument(const CRxSettingsBlock& block) {
  return Library().EditRegisteredReceiver(block);
}

bool rtkDeleteRegisteredInstrument(const QString& name) {
  return Library().DeleteRegisteredReceiver(name);
}

bool rtkChangeRegisteredInstrumentName(const QString& oldName, const QString& newName) {
  return Library().RenameRegisteredReceiver(oldName, newName);
}

bool rtkIsValidInstrumentName(const QString& name) {
  return Library().IsValidReceiverName(name);
}

bool rtkGetInstrumentListForImport(const QString& path, QStringList& names) {
  return Library().ListReceiversInFile(path, names);
}

bool rtkImportInstruments(const QString& path, const QStringList& sources, const QStringList& targets) {
  return Library().ImportReceivers(path, sources, targets);
}

bool rtkGetInstrumentListForExport(QStringList& names) {
  names = Library().ListReceiversForExport();
  return true;
}

bool rtkExportInstruments(const QString& path, const QStringList& names) {
  return Library().ExportReceivers(path, names);
}

void rtkGetInstrumentsUsingBluetoothAddress(const QString& address, QList<ReceiverHandle>& receivers) {
  receivers.clear();
  const QString key = AddressKey(address);
  for (int index = 0; index < Library().RegisteredCount(); ++index) {
    const CRtkReceiver* receiver = Library().RegisteredAt(index);
    if (receiver->GetComPort() == kBluetoothPort &&
        AddressKey(receiver->GetBluetoothAddress()).compare(key, Qt::CaseInsensitive) == 0) {
      receivers << receiver;
    }
  }
}

bool rtkCreateNMEADriver(int model, int port, int baudRate, Parity parity) {
  if (Library().FindRegisteredReceiver(CNMEA::kGenericReceiverName)) return true;
  return Library().RegisterReceiver({.m_name = CNMEA::kGenericReceiverName,
                                     .m_brand = CNMEA::kBrand,
                                     .m_model = model,
                                     .m_type = InstType::GnssReceiver,
                                     .m_port = port,
                                     .m_baudRate = baudRate,
                                     .m_parity = parity});
}

namespace {

CNMEA* GenericNmeaReceiver() {
  return dynamic_cast<CNMEA*>(Library().FindRegisteredReceiver(CNMEA::kGenericReceiverName));
}

}  // namespace

rtkReceiverError rtkResetPindrelReciever() {
  CNMEA* receiver = GenericNmeaReceiver();
  if (!receiver) return rtkReceiverError::NoReceiver;
  return static_cast<rtkReceiverError>(receiver->ResetParsedData());
}

IconId rtkGetModemIcon(unsigned flags) {
  return CHVNRTKApp::GetModemIcon(flags);
}

bool rtkIsNmeaThreadRunning() {
  const CNMEA* receiver = GenericNmeaReceiver();
  return receiver && receiver->IsReaderThreadRunning();
}

}  // namespace rtk
