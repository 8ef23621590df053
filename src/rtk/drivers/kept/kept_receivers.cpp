/*
 * Keeps a receiver's registration usable by name while refusing to talk to the device. The
 * operations here answer NotSupported and leave the caller's record untouched; only opening the
 * port may also show a message.
 */
#include "rtk/drivers/kept/kept_receivers.h"

#include <utility>

#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace rtk {
namespace {

constexpr TextId kCannotConnectModel{6164};

}  // namespace

CKeptReceiver::CKeptReceiver(const QString& name, int brand, QString brandName)
    : CRtkReceiver(name), m_brandName(std::move(brandName)) {
  SetInstBrand(brand);
}

QString CKeptReceiver::GetInstModelName() const {
  // Built at each call, because the constructor sets the brand but no model: brand name Ventrix
  // with model 4 reads "Ventrix 4".
  return QStringLiteral("%1 %2").arg(m_brandName).arg(GetInstModel());
}

rtkReceiverError CKeptReceiver::GetReceiverInfo(CRtkReceiverInfo& /*info*/) {
  return rtkReceiverError::NotSupported;
}

// Not connected at all, rather than connected and silent: the surveyor is told why.
rtkReceiverError CKeptReceiver::OpenPort(bool quiet) {
  // Quiet suppresses the message only; the result is the same failure either way.
  if (!quiet) framework::MessageBoxText(FormatResourceStringValue(kCannotConnectModel, GetInstModelName()));
  return rtkReceiverError::NotSupported;
}

rtkReceiverError CKeptReceiver::ReturnGpsPosition(CRtkPositionOutputData& /*position*/) {
  return rtkReceiverError::NotSupported;
}

rtkReceiverError CKeptReceiver::ReturnReceiverStatus(CRtkStatusOutputData& /*status*/) {
  return rtkReceiverError::NotSupported;
}

rtkReceiverError CKeptReceiver::ReturnSatInfo(CRtkSvOutputData& /*satellites*/) {
  return rtkReceiverError::NotSupported;
}

}  // namespace rtk
