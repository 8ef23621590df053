// The exported functions on one receiver: its connection, its results and its antenna.

#include <array>
#include <mutex>
#include <optional>
#include <utility>

#include "rtk/antennas/antenna_ini_file.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/rtk.h"

namespace rtk {
namespace {

constexpr double kNoAntennaHeight = -1.0;
constexpr unsigned kNoBaseAntennaDelay = 60;

/// The library owns every receiver; the handle only hides it from the program.
CRtkReceiver* Receiver(ReceiverHandle handle) {
  return const_cast<CRtkReceiver*>(static_cast<const CRtkReceiver*>(handle));
}

std::recursive_mutex& LibraryLock() {
  return ReceiverLibrary().LibraryLock();
}

/// Runs the receiver's operation under the library lock; NoReceiver without a receiver.
template <class Operation>
rtkReceiverError Locked(ReceiverHandle handle, Operation operation) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  const std::scoped_lock library(LibraryLock());
  return operation(*receiver);
}

/// The letter before a satellite's number, by system; systems without one take "U".
std::optional<char> SystemLetter(rtkSvSystem system) {
  switch (system) {
    case rtkSvSystem::Gps:
      return 'G';
    case rtkSvSystem::Glonass:
      return 'R';
    case rtkSvSystem::BeiDou:
      return 'C';
    case rtkSvSystem::Qzss:
      return 'J';
    case rtkSvSystem::Galileo:
      return 'E';
    case rtkSvSystem::Sbas:
      return 'S';
    case rtkSvSystem::SystemO:
      return 'O';
    case rtkSvSystem::Irnss:
      return 'I';
    default:
      return std::nullopt;
  }
}

/// The correction service's satellites 1 to 7 go by the region they serve.
constexpr std::array kServiceSatellites{"EA", "AP", "WN", "EN", "CN", "SA", "EU"};
constexpr auto kServicePrefix = "NVQ";

std::optional<std::pair<int, int>> NumberRange(rtkSvSystem system) {
  switch (system) {
    case rtkSvSystem::Gps:
      return std::pair{1, 32};
    case rtkSvSystem::Glonass:
      return std::pair{1, 24};
    case rtkSvSystem::BeiDou:
      return std::pair{1, 30};
    case rtkSvSystem::Qzss:
      return std::pair{1, 5};
    case rtkSvSystem::Galileo:
      return std::pair{1, 36};
    case rtkSvSystem::Sbas:
      return std::pair{120, 158};
    case rtkSvSystem::CorrectionService:
    case rtkSvSystem::Irnss:
      return std::pair{1, 7};
    default:
      return std::nullopt;
  }
}

}  // namespace

QString rtkGetSvString(rtkSvSystem system, int number) {
  if (system == rtkSvSystem::CorrectionService) {
    if (number >= 1 && number <= int{kServiceSatellites.size()})
      return QString::fromLatin1(kServiceSatellites[number - 1]);
    return QString::fromLatin1(kServicePrefix) + QString::number(number);
  }
  return QChar::fromLatin1(SystemLetter(system).value_or('U')) + QString::number(number);
}

rtkReceiverError rtkGetPrnRange(rtkSvSystem system, int& first, int& last) {
  const auto range = NumberRange(system);
  if (!range) return rtkReceiverError::NotSupported;
  std::tie(first, last) = *range;
  return rtkReceiverError::Ok;
}

rtkReceiverError rtkGetEpochCountingMode(ReceiverHandle handle, rtkEpochCountingMode& mode) {
  const CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::Failed;
  mode = receiver->GetEpochCountingMode();
  return rtkReceiverError::Ok;
}

rtkReceiverError rtkSetEpochCountingMode(ReceiverHandle handle, rtkEpochCountingMode mode) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::Failed;
  receiver->SetEpochCountingMode(mode);
  return rtkReceiverError::Ok;
}

bool rtkNeedToShowRTKRangeWarning(ReceiverHandle handle) {
  const CRtkReceiver* receiver = Receiver(handle);
  return receiver && receiver->NeedToShowRTKRangeWarning();
}

void rtkShowRTKRangeWarning(ReceiverHandle handle) {
  if (CRtkReceiver* receiver = Receiver(handle)) receiver->ShowRTKRangeWarning();
}

rtkReceiverError rtkEnableAllSv(ReceiverHandle handle) {
  return Locked(handle, [](CRtkReceiver& receiver) { return receiver.EnableAllSv(); });
}

rtkReceiverError rtkEnableSv(ReceiverHandle handle, rtkSvSystem system, int number) {
  return Locked(handle, [&](CRtkReceiver& receiver) { return receiver.EnableSv(system, number); });
}

rtkReceiverError rtkDisableSv(ReceiverHandle handle, rtkSvSystem system, int number) {
  return Locked(handle, [&](CRtkReceiver& receiver) { return receiver.DisableSv(system, number); });
}

rtkReceiverError rtkGetSupportedSvTracking(ReceiverHandle handle, unsigned& mask) {
  return Locked(handle, [&](CRtkReceiver& receiver) { return receiver.GetSupportedSvTracking(mask); });
}

rtkReceiverError rtkGetDefaultSvTracking(ReceiverHandle handle, unsigned& mask) {
  return Locked(handle, [&](CRtkReceiver& receiver) { return receiver.GetDefaultSvTracking(mask); });
}

rtkReceiverError rtkGetSvTracking(ReceiverHandle handle, unsigned& mask) {
  return Locked(handle, [&](CRtkReceiver& receiver) { return receiver.GetSvTracking(mask); });
}

rtkReceiverError rtkSetSvTracking(ReceiverHandle handle, unsigned mask) {
  return Locked(handle, [&](CRtkReceiver& receiver) { return receiver.SetSvTracking(mask); });
}

rtkReceiverError rtkOpenCom(ReceiverHandle handle) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  std::unique_lock receiverLock(receiver->ReceiverLock());
  const std::scoped_lock library(LibraryLock());
  if (receiver->PortIsOpen()) return rtkReceiverError::Ok;
  if (receiver->OpenPort(false) != rtkReceiverError::Ok) return rtkReceiverError::PortNotOpened;
  CRtkReceiverInfo identity;
  if (receiver->GetReceiverInfo(identity) != rtkReceiverError::Ok) {
    receiverLock.unlock();
    receiver->CloseCom();
    return rtkReceiverError::NoIdentity;
  }
  return rtkReceiverError::Ok;
}

void rtkCloseCom(ReceiverHandle handle) {
  // The interface has no result; a port that will not close is reported at its next open.
  if (CRtkReceiver* receiver = Receiver(handle)) std::ignore = receiver->CloseCom();
}

rtkReceiverError rtkGetReceiverInfo(ReceiverHandle handle, CRtkReceiverInfo& info) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  std::unique_lock receiverLock(receiver->ReceiverLock());
  const std::scoped_lock library(LibraryLock());
  if (!receiver->PortIsOpen() && receiver->OpenPort(false) != rtkReceiverError::Ok) {
    return rtkReceiverError::PortNotOpened;
  }
  if (receiver->GetReceiverInfo(info) != rtkReceiverError::Ok) {
    receiverLock.unlock();
    receiver->CloseCom();
    return rtkReceiverError::NoIdentity;
  }
  return rtkReceiverError::Ok;
}

rtkReceiverError rtkReturnGpsPosition(ReceiverHandle handle, CRtkPositionOutputData& position) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  if (Has(receiver->GetUpdateMask(), UpdateMask::Position)) return receiver->ReadCachedPosition(position);
  const std::scoped_lock library(LibraryLock());
  const rtkReceiverError result = receiver->ReturnGpsPosition(position);
  position.CheckAndCorrectSolutionType();
  return result;
}

rtkReceiverError rtkReturnReceiverStatus(ReceiverHandle handle, CRtkStatusOutputData& status) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  if (Has(receiver->GetUpdateMask(), UpdateMask::Status)) return receiver->ReadCachedStatus(status);
  const std::scoped_lock library(LibraryLock());
  const rtkReceiverError result = receiver->ReturnReceiverStatus(status);
  status.CheckAndCorrectSolutionType();
  return result;
}

rtkReceiverError rtkReturnSatInfo(ReceiverHandle handle, CRtkSvOutputData& satellites) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  if (Has(receiver->GetUpdateMask(), UpdateMask::Satellites)) return receiver->ReadCachedSatellites(satellites);
  const std::scoped_lock library(LibraryLock());
  return receiver->ReturnSatInfo(satellites);
}

bool rtkIsAsyncUpdateThreadRunning(ReceiverHandle handle) {
  const CRtkReceiver* receiver = Receiver(handle);
  return receiver && receiver->IsAsyncUpdateThreadRunning();
}

void rtkChangeAsyncUpdateDataToUpdate(ReceiverHandle handle, unsigned mask) {
  if (CRtkReceiver* receiver = Receiver(handle)) receiver->ChangeAsyncUpdateDataToUpdate(static_cast<UpdateMask>(mask));
}

rtkReceiverError rtkGetAsyncUpdateMode(ReceiverHandle handle, unsigned& mask) {
  const CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  mask = static_cast<unsigned>(receiver->GetUpdateMask());
  return rtkReceiverError::Ok;
}

rtkReceiverError rtkSetReceiverAntenna(ReceiverHandle handle, CAntenna antenna) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  const std::scoped_lock library(LibraryLock());
  if (receiver->OpenPort(false) != rtkReceiverError::Ok) return rtkReceiverError::PortNotOpened;
  return receiver->SetReceiverAntenna(antenna);
}

rtkReceiverError rtkGetReceiverAntenna(ReceiverHandle handle, CAntenna& antenna) {
  const CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  antenna = receiver->GetReceiverAntenna();
  return rtkReceiverError::Ok;
}

double rtkGetGpsAntennaHt(ReceiverHandle handle) {
  const CRtkReceiver* receiver = Receiver(handle);
  return receiver ? receiver->GetReceiverAntennaHeight() : kNoAntennaHeight;
}

rtkReceiverError rtkCompareAntennas(ReceiverHandle handle, const CAntenna& antenna) {
  const CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  return receiver->CompareAntenna(antenna) ? rtkReceiverError::Ok : rtkReceiverError::AntennaMismatch;
}

rtkReceiverError rtkVerifyRxAndAntennaMatch(ReceiverHandle handle, const CAntenna& antenna) {
  const CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  return antenna.m_brand == receiver->GetSerialNumber() ? rtkReceiverError::Ok : rtkReceiverError::AntennaMismatch;
}

void rtkGetDefaultAntennaParameters(ReceiverHandle handle, CAntenna& antenna) {
  const CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return;
  antenna = receiver->GetReceiverAntenna();
  if (!antenna.IsSet()) antenna = receiver->GetDefaultAntennaParameters();
  antenna.m_measureToIndex = 0;
  antenna.m_measuredHeight = 0.0;
  receiver->FillAntennaParameters(antenna);
}

rtkReceiverError rtkLoadGpsAntennaFromRegistry(ReceiverHandle handle) {
  CRtkReceiver* receiver = Receiver(handle);
  return receiver ? receiver->LoadGpsAntennaFromRegistry() : rtkReceiverError::NoReceiver;
}

rtkReceiverError rtkWriteGpsAntennaToRegistry(ReceiverHandle handle) {
  const CRtkReceiver* receiver = Receiver(handle);
  return receiver ? receiver->WriteGpsAntennaToRegistry() : rtkReceiverError::NoReceiver;
}

void rtkGetAntennaParameters(CAntenna& antenna) {
  CAntennaIniAntenna entry;
  if (ReceiverLibrary().AntennaFile().GetAntenna(antenna.m_name, entry) == rtkReceiverError::Ok) {
    antenna.SetupFromAntennaIniAntenna(entry);
  }
}

bool rtkIsAntennaUnreadable(const QString& name) {
  return ReceiverLibrary().AntennaFile().IsUnreadable(name);
}

QString rtkGetAntennaMeasureMarkName(const QString& antennaName, int measureToIndex) {
  const std::optional<CAntennaIniAntenna> entry = ReceiverLibrary().AntennaFile().ReadAntenna(antennaName);
  // The marks are numbered from -1, the phase centre.
  const qsizetype item = static_cast<qsizetype>(measureToIndex) + 1;
  if (!entry || item < 0 || item >= static_cast<qsizetype>(entry->m_marks.size())) return {};
  return entry->m_marks[static_cast<std::size_t>(item)].m_name;
}

CorrectionFormat rtkGetCorrectionFormat(ReceiverHandle handle) {
  const CRtkReceiver* receiver = Receiver(handle);
  return receiver ? receiver->GetCorrectionFormat() : CorrectionFormat::Unset;
}

CorrectionFormat rtkGetCompatibleCorrectionFormat(ReceiverHandle handle, CorrectionFormat format) {
  const CRtkReceiver* receiver = Receiver(handle);
  return receiver ? receiver->GetCompatibleCorrectionFormat(format) : CorrectionFormat::Unset;
}

unsigned rtkGetBaseAntennaDelay(ReceiverHandle handle) {
  const CRtkReceiver* receiver = Receiver(handle);
  return receiver ? receiver->GetBaseAntennaDelay() : kNoBaseAntennaDelay;
}

}  // namespace rtk
