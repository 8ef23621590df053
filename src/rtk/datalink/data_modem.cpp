#include "rtk/datalink/data_modem.h"

namespace rtk {
namespace {

constexpr int kOpenSetting = -1;

}  // namespace

CRtkDataModemParams::Value CRtkDataModemParams::Get(enumRtkDataModemFeature feature) const {
  const auto found = m_values.find(feature);
  return found == m_values.end() ? Value{} : found->second;
}

bool CRtkDataModem::SupportsFeature(enumRtkDataModemFeature feature) const {
  return m_params.Has(feature);
}

QString CRtkDataModem::GetFeatureText(enumRtkDataModemFeature feature) const {
  return m_params.Get(feature).text;
}

rtkReceiverError CRtkDataModem::SetFeatureText(enumRtkDataModemFeature feature, const QString& text) {
  CRtkDataModemParams::Value value = m_params.Get(feature);
  value.text = text;
  m_params.Set(feature, value);
  return rtkReceiverError::Ok;
}

int CRtkDataModem::GetFeatureChoice(enumRtkDataModemFeature feature) const {
  return m_params.Get(feature).number;
}

rtkReceiverError CRtkDataModem::SetFeatureChoice(enumRtkDataModemFeature feature, int number) {
  CRtkDataModemParams::Value value = m_params.Get(feature);
  value.number = number;
  m_params.Set(feature, value);
  return rtkReceiverError::Ok;
}

void CRtkDataModem::GetDefaultPortSettings(int& baudRate, int& parity) const {
  baudRate = parity = kOpenSetting;
}

std::unique_ptr<CRtkDataModem> CreateDataModem(int type) {
  // TODO(datalink): radios, cell modems and network links.
  if (type == CGenericModem::kType) return std::make_unique<CGenericModem>();
  return nullptr;
}

}  // namespace rtk
