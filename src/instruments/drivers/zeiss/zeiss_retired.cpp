#include "instruments/drivers/zeiss/zeiss.h"
#include "instruments/port_io.h"
#include "instruments/units.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

// The shots of the retired Zeiss models, which are no longer offered but still measure when an old instrument file
// names one.
namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr int kFirstRetired = 2;
constexpr int kProgrammable = 3;
constexpr int kLastRetired = 4;

/// A field between semicolons: empty, or wholly a number.
struct RetiredField {
  bool m_empty = true;
  std::optional<double> m_value;
};

RetiredField ReadRetiredField(const QStringList& fields, qsizetype index) {
  if (index >= fields.size() || fields[index].trimmed().isEmpty()) return {};
  return {false, ReadWholeDouble(fields[index])};
}

}  // namespace

bool CZeiss::IsRetiredModel() const {
  return GetInstModel() >= kFirstRetired && GetInstModel() <= kLastRetired;
}

bool CZeiss::ShootRetired(CShotData& shot) {
  const bool distance = shot.Wants(kShotSlopeDistance);
  QString reply;
  if (GetInstModel() == kFirstRetired) {
    constexpr qsizetype kWholeReply = 78;
    constexpr qsizetype kPartReply = 30;
    const QString command = distance ? "FMS\r\n" : "FW1\r\n";
    if (!SendCommand(command, true)) return false;
    // A request that went unanswered is asked again, as one answered without the instrument's acknowledgement is;
    // what still has not come is waited for once more below.
    std::ignore = ReceiveReply(reply, distance ? 60'000ms : 3000ms);
    if (!IsCancelled() && !reply.contains('A')) {
      if (!SendCommand(command, true)) return false;
      std::ignore = ReceiveReply(reply, 3000ms);
    }
    // A cancelled wait asks for nothing more.
    if (IsCancelled()) return false;
    if (reply.size() < kWholeReply) SendCommand("B\r\n");
    if (reply.size() < kPartReply) {
      QString rest;
      if (!ReceiveReply(rest, 3000ms)) return false;
      reply += rest;
    }
    SendCommand("Z\r\n");
    return ParseMeasurement(reply, shot);
  }

  const bool prepared =
      GetInstModel() == kProgrammable ? SelectMeasureProgram(distance ? 1 : 2) : RequestUntilReady("S14\r\n", distance);
  if (!prepared) return false;
  const bool parsed = ReceiveReply(reply, distance ? 20'000ms : 5000ms) && ParseRetiredMeasurement(reply, shot);
  SendCommand("Q\r\n");
  QString other;
  std::ignore = ReceiveReply(other, 500ms);
  return parsed;
}

bool CZeiss::SelectMeasureProgram(int program) {
  SetPortTimeout(*this, 100ms);
  if (!WriteToPort(*this, Format("SM0/ M0%d;\r\n", program)) || !ReadPortUntil(*this, '\n', 1000ms)) return false;
  Clock::Sleep(250ms);
  if (!WriteToPort(*this, "S14\r\n") || !ReadPortUntil(*this, '\n', 1000ms)) return false;
  Clock::Sleep(250ms);
  return true;
}

bool CZeiss::RequestUntilReady(const QString& request, bool distance) {
  const Deadline deadline(distance ? 20'000ms : 5000ms);
  bool answered = false;
  // Nothing more can come through a port that has closed, its cable pulled.
  while (!deadline.HasPassed() && !IsCancelled() && IsPortOpen()) {
    if (!answered && !WriteToPort(*this, request)) return false;
    const std::optional<char> first = ReadPortBytes(*this, '\n', 3000ms);
    if (first == 'Q') answered = true;
    if (first == 'A') {
      // The reply read next fails on a closed port.
      std::ignore = WriteToPort(*this, "B\r\n");
      return true;
    }
  }
  return false;
}

bool CZeiss::ParseRetiredMeasurement(const QString& reply, CShotData& shot) {
  // A field that holds more than its number, such as "12,5" or "12x", refuses the reply.
  const auto refuse = [&] {
    RefuseReply(reply.trimmed());
    return false;
  };
  const qsizetype close = reply.indexOf('}');
  if (shot.Wants(kShotSlopeDistance)) {
    if (!reply.contains("48{") || close < 0) return false;
    const QStringList values = reply.mid(close + 1).split(';');
    if (values.size() < 3) return false;
    const RetiredField slope = ReadRetiredField(values, 0);
    const RetiredField horizontal = ReadRetiredField(values, 1);
    const RetiredField zenith = ReadRetiredField(values, 2);
    for (const RetiredField* field : {&slope, &horizontal, &zenith}) {
      if (field->m_empty) return false;
      if (!field->m_value) return refuse();
    }
    const std::optional<double> horizontalRadians = CircleReadingToRadians(*horizontal.m_value);
    const std::optional<double> zenithRadians = CircleReadingToRadians(*zenith.m_value);
    if (!horizontalRadians || !zenithRadians) return refuse();
    shot.m_slopeDistance = DistanceToMetres(*slope.m_value);
    shot.m_horizontalAngle = *horizontalRadians;
    shot.m_zenithAngle = *zenithRadians;
    return true;
  }

  QStringList angles;
  if (const qsizetype marked = reply.indexOf("33{"); marked >= 0) {
    const qsizetype end = reply.indexOf('}', marked);
    if (end < 0) return false;
    angles = reply.mid(end + 1).split(';');
    if (angles.size() < 2) return false;
  } else {
    if (!reply.contains("48{") || close < 0) return false;
    angles = reply.mid(close + 1).split(';').mid(1);
  }
  const RetiredField horizontal = ReadRetiredField(angles, 0);
  const RetiredField zenith = ReadRetiredField(angles, 1);
  if ((!horizontal.m_empty && !horizontal.m_value) || (!zenith.m_empty && !zenith.m_value)) return refuse();
  if ((horizontal.m_empty && shot.Wants(kShotHorizontalAngle)) || (zenith.m_empty && shot.Wants(kShotZenithAngle))) {
    return false;
  }
  // Minutes or seconds of 60 and more, or a reading beyond a whole turn, are no circle reading.
  const std::optional<double> horizontalRadians =
      horizontal.m_value ? CircleReadingToRadians(*horizontal.m_value) : std::nullopt;
  const std::optional<double> zenithRadians = zenith.m_value ? CircleReadingToRadians(*zenith.m_value) : std::nullopt;
  if ((horizontal.m_value && !horizontalRadians) || (zenith.m_value && !zenithRadians)) return refuse();
  if (horizontalRadians) shot.m_horizontalAngle = *horizontalRadians;
  if (zenithRadians) shot.m_zenithAngle = *zenithRadians;
  return true;
}

}  // namespace instruments
