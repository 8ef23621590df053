#include "rtk/records/ntrip_service.h"

namespace rtk {

void CNTRIPServiceData::InitData() {
  CNTRIPServiceData fresh;
  fresh.m_networkDescription = m_networkDescription;
  fresh.m_generator = m_generator;
  fresh.m_networkMode = m_networkMode;
  *this = fresh;
}

bool CNTRIPServiceData::IsValid() const {
  const bool canBeReached = !m_serviceName.isEmpty() && !m_ipAddress.isEmpty() && m_port >= 0;
  return canBeReached && m_solutionType != rtkNTRIPSolutionTypes::Unset &&
         m_correctionType != CorrectionFormat::Unset && m_authType != rtkNTRIPAuthTypes::Unset;
}

}  // namespace rtk
