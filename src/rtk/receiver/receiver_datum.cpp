// The datum transformation that a network sends in RTCM 3, as the receiver keeps it for the program.

#include "rtk/library/receiver_library.h"
#include "rtk/library/receiver_messages.h"
#include "rtk/receiver/rtk_receiver.h"

namespace rtk {
namespace {

/// Bit 0 of the parameters' transformation-message indicator: a residual grid belongs to them.
constexpr int kWithResidualGrid = 1;

}  // namespace

void CRtkReceiver::SignalDatumParametersReceived() {
  {
    const std::scoped_lock lock(m_stopLock);
    m_datumParametersPending = true;
  }
  m_stopSignal.notify_all();
}

void CRtkReceiver::SignalResidualGridReceived() {
  {
    const std::scoped_lock lock(m_stopLock);
    m_residualGridPending = true;
  }
  m_stopSignal.notify_all();
}

void CRtkReceiver::UpdateDatum() {
  bool parameters = false;
  bool grid = false;
  {
    const std::scoped_lock lock(m_stopLock);
    std::swap(parameters, m_datumParametersPending);
    std::swap(grid, m_residualGridPending);
  }
  if (parameters) {
    CDatumRTCMParameters fetched;
    rtkReceiverError result = rtkReceiverError::Failed;
    {
      const std::scoped_lock library(ReceiverLibrary().LibraryLock());
      result = ReturnRTCMDatumParameters(fetched);
    }
    if (result == rtkReceiverError::Ok) {
      {
        const std::scoped_lock lock(m_cacheLock);
        m_cachedDatumParameters = fetched;
        m_datumParametersReceived = true;
      }
      PostAutoMessage(ReceiverEvent::NewDatumParameters);
    }
  }
  if (grid) {
    CDatumRTCMResGrid fetched;
    rtkReceiverError result = rtkReceiverError::Failed;
    {
      const std::scoped_lock library(ReceiverLibrary().LibraryLock());
      result = ReturnRTCMDatumResGrid(fetched);
    }
    if (result == rtkReceiverError::Ok) {
      {
        const std::scoped_lock lock(m_cacheLock);
        m_cachedResidualGrid = fetched;
        m_residualGridReceived = true;
      }
      PostAutoMessage(ReceiverEvent::NewResidualGrid);
    }
  }
}

bool CRtkReceiver::NewRTCMDatumParameters() const {
  if (!m_datumParametersReceived || GetCaps(rtkReceiverCaps::RtcmDatumMessages) == 0) return false;
  const std::scoped_lock lock(m_cacheLock);
  // Parameters that come with a grid are new only once their grid has come as well: one of the system that they
  // name, as a network that serves two systems sends the grids of both, and another's would be applied with them.
  if ((m_cachedDatumParameters.m_transformationMessages & kWithResidualGrid) == 0) return true;
  return m_residualGridReceived &&
         m_cachedResidualGrid.m_systemIdentification == m_cachedDatumParameters.m_systemIdentification;
}

CDatumRTCMParameters CRtkReceiver::TakeRTCMDatumParameters() {
  const std::scoped_lock lock(m_cacheLock);
  m_datumParametersReceived = false;
  return m_cachedDatumParameters;
}

CDatumRTCMResGrid CRtkReceiver::TakeRTCMDatumResGrid() {
  const std::scoped_lock lock(m_cacheLock);
  m_residualGridReceived = false;
  return m_cachedResidualGrid;
}

}  // namespace rtk
