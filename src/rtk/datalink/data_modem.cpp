#include "rtk/datalink/data_modem.h"

#include <algorithm>
#include <array>

#include "rtk/datalink/external_ip_modem.h"

namespace rtk {
namespace {

constexpr int kOpenSetting = -1;

/// The types whose link runs over a cell network.
constexpr std::array kCellModemTypes{11, 13, 14, 19, 28, 29, 31, 33, 34, 38, 40, 41, 43, 45, 46, 47, 48, 60, 63, 64};

}  // namespace

CRtkDataModemParams::Value CRtkDataModemParams::Get(enumRtkDataModemFeature feature) const {
  const auto found = m_values.find(feature);
  return found == m_values.end() ? Value{} : found->second;
}

rtkReceiverError CRtkDataModem::ApplySettings() {
  const CRtkDataModemParams copy = m_params;
  return SaveSettings(copy) ? rtkReceiverError::Ok : rtkReceiverError::Failed;
}

bool CRtkDataModem::SupportsFeature(enumRtkDataModemFeature feature) const {
  return m_params.Has(feature);
}

QString CRtkDataModem::GetFeatureName(enumRtkDataModemFeature /*feature*/) const {
  return {};
}

QString CRtkDataModem::GetFeatureText(enumRtkDataModemFeature feature) const {
  return m_params.Get(feature).text;
}

rtkReceiverError CRtkDataModem::SetFeatureText(enumRtkDataModemFeature feature, const QString& text) {
  m_params.SetText(feature, text);
  return rtkReceiverError::Ok;
}

int CRtkDataModem::GetFeatureChoice(enumRtkDataModemFeature feature) const {
  return m_params.Get(feature).number;
}

rtkReceiverError CRtkDataModem::SetFeatureChoice(enumRtkDataModemFeature feature, int number) {
  m_params.SetValue(feature, number);
  return rtkReceiverError::Ok;
}

void CRtkDataModem::GetDefaultPortSettings(int& baudRate, int& parity) const {
  baudRate = parity = kOpenSetting;
}

bool CRtkDataModem::IsCellModem() const {
  return std::ranges::find(kCellModemTypes, GetModemType()) != kCellModemTypes.end();
}

bool IsExternalIpModemType(int type) {
  return type == CExternalIpModem::kType || type == CExternalIpNtripModem::kType;
}

std::unique_ptr<CRtkDataModem> CreateDataModem(int type, CRtkReceiver* receiver) {
  // TODO(datalink): the radios, cell modems and network links of the other types.
  switch (type) {
    case CGenericModem::kType:
      return std::make_unique<CGenericModem>(receiver);
    case CExternalIpModem::kType:
      return std::make_unique<CExternalIpModem>(receiver);
    case CExternalIpNtripModem::kType:
      return std::make_unique<CExternalIpNtripModem>(receiver);
    default:
      return nullptr;
  }
}

}  // namespace rtk
