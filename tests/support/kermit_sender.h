#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include <QByteArray>

#include "kermit/extended_packet.h"
#include "kermit/standard_packet.h"
#include "support/fake_device.h"

namespace kermit {

/// A sending peer at the far end of a line that plays its packets in turn: each goes out once the one before it is
/// acknowledged, again when it is refused, and the first when the receiver, hearing nothing, asks for it. It stops at
/// the end of its packets, or when the receiver sends an error packet.
class ScriptedSender {
 public:
  enum class Form { Standard, Extended };
  /// Called on the line's thread when the receiver acknowledges the packet of that index.
  using AckHook = std::function<void(std::size_t index)>;

  /// The device must outlive the sender, whose answers it stops taking as the sender ends.
  ScriptedSender(test::FakeDevice& device, Form form, std::vector<QByteArray> packets, AckHook onAck = {})
      : m_device(device), m_form(form), m_packets(std::move(packets)), m_onAck(std::move(onAck)) {
    m_device.SetResponder([this](QByteArray& input) { return Answer(input); });
  }
  // The line's thread answers until the device forgets the sender, which waits out an answer under way.
  ~ScriptedSender() { m_device.SetResponder({}); }
  ScriptedSender(const ScriptedSender&) = delete;
  ScriptedSender& operator=(const ScriptedSender&) = delete;

  /// The data of the receiver's error packet, empty when it sent none.
  [[nodiscard]] QByteArray ErrorText() const {
    const std::scoped_lock lock(m_mutex);
    return m_error;
  }

 private:
  struct Heard {
    char type = 0;
    int seq = 0;
    QByteArray data;
  };

  /// The receiver's next whole packet, taken off the input; nothing while it has not wholly come.
  std::optional<Heard> TakePacket(QByteArray& input) const {
    const qsizetype start = input.indexOf(kSoh);
    if (start < 0) {
      input.clear();
      return std::nullopt;
    }
    input.remove(0, start);
    if (m_form == Form::Standard) {
      if (input.size() < 2) return std::nullopt;
      const qsizetype length = UnChar(input[1]);
      if (input.size() < length + 3) return std::nullopt;  // with its line end
      Heard heard{input[3], UnChar(input[2]), input.sliced(4, length - 3)};
      input.remove(0, length + 3);
      return heard;
    }
    if (input.size() < 3) return std::nullopt;
    const auto length = ExtendedDataLength(input[1], input[2]);
    if (!length || input.size() < *length + 6) return std::nullopt;
    Heard heard{input[4], UnChar(input[3]), input.sliced(5, *length)};
    input.remove(0, *length + 6);
    return heard;
  }

  /// The number of the packet to send; -1 for one cut too short to have it.
  int SeqOf(std::size_t index) const {
    const qsizetype at = m_form == Form::Standard ? 2 : 3;
    return m_packets[index].size() > at ? UnChar(m_packets[index][at]) : -1;
  }

  QByteArray Next() {
    if (m_onAck) m_onAck(m_index);
    ++m_index;
    return m_index < m_packets.size() ? m_packets[m_index] : QByteArray();
  }

  QByteArray Answer(QByteArray& input) {
    const std::scoped_lock lock(m_mutex);
    const auto heard = TakePacket(input);
    if (!heard || !m_error.isEmpty()) return {};
    if (heard->type == 'E') {
      m_error = heard->data;
      return {};
    }
    if (m_index >= m_packets.size()) return {};
    const int seq = SeqOf(m_index);
    if (heard->type == 'Y' && heard->seq == seq) return Next();
    if (heard->type == 'N' && heard->seq == seq) return m_packets[m_index];
    // A refusal of the next packet acknowledges this one.
    if (heard->type == 'N' && heard->seq == (seq + 1) % 64) return Next();
    return {};
  }

  test::FakeDevice& m_device;
  Form m_form;
  std::vector<QByteArray> m_packets;
  AckHook m_onAck;
  mutable std::mutex m_mutex;
  std::size_t m_index = 0;
  QByteArray m_error;
};

}  // namespace kermit
