#include "rtk/records/output_data.h"

#include <algorithm>

#include "framework/text/resource_strings.h"

namespace rtk {
namespace {

constexpr TextId kOptionNotSet{1362};

void CopyBase(CRtkPositionOutputData& target, const CRtkPositionOutputData& source) {
  target.m_basePosition = source.m_basePosition;
  target.m_baseAntenna = source.m_baseAntenna;
  target.m_baseName = source.m_baseName;
}

template <typename Record>
void ResetAllButBase(Record& record) {
  Record fresh;
  CopyBase(fresh, record);
  record = fresh;
}

}  // namespace

bool IsValidSolutionType(SolutionType type) {
  return type >= SolutionType::Autonomous && type <= SolutionType::CorrectionService && type != SolutionType::Unusable;
}

bool IsFixedSolutionType(SolutionType type) {
  return type == SolutionType::Fixed || type == SolutionType::NetworkFixed;
}

void CRtkPositionOutputData::InitAllButBaseData() {
  ResetAllButBase(*this);
}
void CRtkPositionOutputData::InitBase() {
  CopyBase(*this, {});
}

bool CRtkPositionOutputData::HasValidPosition() const {
  return m_error == rtkReceiverError::Ok && IsValidSolutionType(m_solutionType) && m_position.IsValid();
}

void CRtkPositionOutputData::CheckAndCorrectSolutionType() {
  if (HasValidPosition() || m_solutionType == SolutionType::Other || m_solutionType == SolutionType::Unusable) return;
  m_solutionType = SolutionType::NoPosition;
}

CRtkRadioOptions& CRtkRadioOptions::operator=(const CRtkRadioOptions& other) {
  auto options = other.GetOptions();
  const std::scoped_lock lock(m_lock);
  m_options = std::move(options);
  return *this;
}

void CRtkRadioOptions::AddOption(const QString& name, const QString& value) {
  const std::scoped_lock lock(m_lock);
  m_options.push_back({name, value.isEmpty() ? LoadResourceString(kOptionNotSet) : value});
}

std::vector<CRtkOptionPair> CRtkRadioOptions::GetOptions() const {
  const std::scoped_lock lock(m_lock);
  return m_options;
}

void CRtkStatusOutputData::InitAllButBaseData() {
  ResetAllButBase(*this);
}

void CRtkSvOutputData::AddSatellite(const CSvInfo& satellite) {
  const auto known = std::ranges::find_if(m_satellites, [&](const CSvInfo& each) {
    return each.m_number == satellite.m_number && each.m_system == satellite.m_system;
  });
  if (known == m_satellites.end()) {
    m_satellites.push_back(satellite);
  } else {
    *known = satellite;
  }
}

}  // namespace rtk
