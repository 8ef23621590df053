#include "instruments/drivers/aspect/label_protocol.h"

#include "instruments/drivers/aspect/aspect_common.h"
#include "instruments/instrument.h"
#include "instruments/logs.h"
#include "instruments/port_io.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr char kEot = 0x04;
constexpr auto kPortTimeout = 1000ms;
constexpr auto kTriggerWait = 4000ms;
constexpr auto kDistanceBudget = 24'000ms;
constexpr auto kAnglesBudget = 10'000ms;
constexpr auto kRetryWait = 1000ms;
constexpr auto kTrackingPause = 250ms;
constexpr auto kLabelReply = 1000ms;
constexpr auto kMotorReply = 10'000ms;
constexpr auto kMotorSettle = 2000ms;
constexpr int kTriesBeforeTrigger = 5;

[[nodiscard]] bool TracedWrite(CInstrument& instrument, const QString& command) {
  LogCommTraffic(instrument.IsCommLogging(), Format("MyPortWrite::%s\n", command), LogKind::Out);
  SetPortTimeout(instrument, kPortTimeout);
  return WriteToPort(instrument, command);
}

}  // namespace

bool MeasureWithLabels(CInstrument& instrument, bool distance, LabelEdmMode mode, const LabelExchange& exchange) {
  const Stopwatch started;
  const auto budget = distance ? kDistanceBudget : kAnglesBudget;
  if (distance && mode == LabelEdmMode::Standard) {
    if (!TracedWrite(instrument, "TG>\r\n")) return false;
    Clock::Sleep(kTriggerWait);
  }
  // Labels that came after an earlier shot had given up, before this shot or while its trigger was waited for, were
  // measured for the point before: they answer no request of this shot.
  PurgePort(instrument);

  bool triggered = false;
  for (int tries = 0;;) {
    if (instrument.IsCancelled() || started.Elapsed() > budget) return false;
    if (!TracedWrite(instrument, "RG\r\n")) return false;
    Clock::Sleep(distance ? 1000ms : 500ms);

    QString reply;
    if (exchange.m_getResults(reply, distance ? 8000ms : 4000ms) && !instrument.IsCancelled() &&
        exchange.m_parse(reply)) {
      if (triggered || !distance || mode != LabelEdmMode::Tracking) return true;
      // A tracking distance is only good from the second reply on. A copy of the first, as a radio that gives a reply
      // twice brings it, is no second reply: its distance was measured before the first was asked for.
      Clock::Sleep(kTrackingPause);
      PurgePort(instrument);
      SetPortTimeout(instrument, kPortTimeout);
      if (!WriteToPort(instrument, "RG\r\n")) return false;
      Clock::Sleep(kTrackingPause);
      if (exchange.m_getResults(reply, 8000ms) && exchange.m_parse(reply) && !instrument.IsCancelled()) return true;
    }
    if (instrument.IsCancelled()) return false;

    if (++tries % kTriesBeforeTrigger == 0) {
      triggered = true;
      if (!TracedWrite(instrument, "TG\r\n")) return false;
      Clock::Sleep(kTriggerWait);
    } else {
      Clock::Sleep(kRetryWait);
    }
  }
}

LabelReading ReadLabel(const QString& reply, const QString& label) {
  // A label's number stands at the reply's start or after a separator: the "8=" of "18=5" is label 18.
  const auto find = [&](qsizetype from) {
    qsizetype at = reply.indexOf(label, from);
    while (at > 0 && reply[at - 1].isDigit()) at = reply.indexOf(label, at + 1);
    return at;
  };
  const qsizetype at = find(0);
  if (at < 0) return {};
  // A reply gives each label once: a second one is a reply run into the rest of another, whose values would stand
  // in each other's places.
  if (find(at + label.size()) >= 0) return {true, std::nullopt};
  // The value runs to the next separator and is wholly a number, and what follows its separators is another label or
  // the reply's end: "10,0000" or "90.0 000" is a value damaged or in another form, whose first digits are no reading.
  const auto separates = [](QChar character) { return character.isSpace() || character == ',' || character == kEot; };
  const qsizetype start = at + label.size();
  qsizetype end = start;
  while (end < reply.size() && !separates(reply[end])) ++end;
  qsizetype next = end;
  while (next < reply.size() && separates(reply[next])) ++next;
  qsizetype digits = next;
  while (digits < reply.size() && reply[digits].isDigit()) ++digits;
  const bool labelOrEnd = next == reply.size() || (digits > next && digits < reply.size() && reply[digits] == '=');
  return {true, labelOrEnd ? ReadWholeDouble(reply.mid(start, end - start)) : std::nullopt};
}

std::optional<double> LabelValue(const QString& reply, const QString& label) {
  return ReadLabel(reply, label).m_value;
}

bool WriteLabelCircle(CInstrument& instrument, double horizontalAngle) {
  SetPortTimeout(instrument, kPortTimeout);
  return WriteToPort(instrument, Format("WG,21=%s\r\n", AspectLabelAngle(horizontalAngle)));
}

bool TurnWithLabels(CInstrument& instrument, double horizontalAngle, double zenithAngle) {
  SetPortTimeout(instrument, kPortTimeout);
  const QString horizontal = Format("%s,27=%s\r\n", "WG", AspectLabelAngle(horizontalAngle));
  const QString zenith = Format("%s,26=%s\r\n", "WG", AspectLabelAngle(zenithAngle));
  LogCommTraffic(instrument.IsCommLogging(), "Port purge...\n", LogKind::Note);
  PurgePort(instrument);
  SetPortTimeout(instrument, kPortTimeout);

  // The instrument's answers are not checked, but a command that was never sent leaves it where it was.
  const auto send = [&](const QString& command, std::chrono::milliseconds reply) {
    if (!WriteToPort(instrument, command)) return false;
    // The answer is only taken off the port, so that it does not stand before the next reply; it is not checked.
    std::ignore = ReadPortUntil(instrument, kEot, reply);
    return true;
  };
  if (!send(horizontal, kLabelReply) || !send(zenith, kLabelReply) || !send("WS=PH50V50\r\n", kMotorReply)) {
    return false;
  }
  // A port that closed while the motors were answering, its cable pulled, leaves an instrument that can no longer be
  // reached: the turn is not reported done, so that the surveyor learns at once that the instrument has gone.
  if (!instrument.IsPortOpen()) return false;
  Clock::Sleep(kMotorSettle);
  return true;
}

}  // namespace instruments
