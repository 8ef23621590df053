#include "rtk/records/quality_control.h"

namespace rtk {
namespace {

CGpsTime WholeSeconds(std::uint16_t week, double seconds) {
  return {week, seconds > 0 ? static_cast<std::uint32_t>(seconds) : 0, 0};
}

}  // namespace

bool CQualityControl::IsValid() const {
  const bool hasTimes = m_startWeek != 0 && IsSet(m_startSeconds) && m_stopWeek != 0 && IsSet(m_stopSeconds);
  const bool hasDilutions = IsSet(m_pdop) && IsSet(m_hdop) && IsSet(m_vdop);
  return hasTimes && hasDilutions && m_minimumSatellites >= 0 && m_epochCount >= 0;
}

void CQualityControl::StartSession(std::uint16_t week, double seconds) {
  *this = {
      .m_started = true, .m_startWeek = week, .m_startSeconds = seconds, .m_stopWeek = week, .m_stopSeconds = seconds};
}

void CQualityControl::StopSession(std::uint16_t week, double seconds) {
  StopSession();
  m_stopWeek = week;
  m_stopSeconds = seconds;
}

CGpsTime CQualityControl::GetStartTime() const {
  return WholeSeconds(m_startWeek, m_startSeconds);
}
CGpsTime CQualityControl::GetStopTime() const {
  return WholeSeconds(m_stopWeek, m_stopSeconds);
}

}  // namespace rtk
