#include "corvane/exchange/arithmetic_packer.h"

#include <array>
#include <limits>

#include "corvane/namespace.h"
#include "platform/files/bytes.h"

namespace corvane {
namespace {

constexpr int kSymbols = 256;
constexpr int kMostCounted = 0x3FFF;
constexpr int kCodeBits = 16;
constexpr int kQuarter = 0x4000;
constexpr int kHalf = 2 * kQuarter;
constexpr int kBitsPerByte = 8;
/// Of the sixteen zero bits that end a code, the decoder reads all but the first two.
constexpr int kMostBitsPastTheEnd = kCodeBits - 2;

/// How often each byte has come so far, and the interval of code values that the bytes so far leave open.
class CodeInterval {
 public:
  CodeInterval() {
    m_frequencies.fill(1);
    Accumulate();
  }

  [[nodiscard]] int Low() const { return m_low; }

  [[nodiscard]] int FindSymbol(int value) const {
    const int count = ((value - m_low + 1) * m_cumulative[0] - 1) / Range();
    const auto above = std::partition_point(m_cumulative.begin() + 1, m_cumulative.end() - 1,
                                            [count](int cumulative) { return cumulative > count; });
    return static_cast<int>(above - m_cumulative.begin()) - 1;
  }

  /// Narrows the interval to the symbol's share. `onDoubling` is told what is taken off before each doubling: 0 in
  /// the lower half, kHalf in the upper, kQuarter in the middle.
  void Narrow(int symbol, auto onDoubling) {
    const int range = Range();
    m_high = m_low + range * m_cumulative[symbol] / m_cumulative[0] - 1;
    m_low += range * m_cumulative[symbol + 1] / m_cumulative[0];
    while (const std::optional<int> shift = FindShift()) {
      onDoubling(*shift);
      m_low = 2 * (m_low - *shift);
      m_high = 2 * (m_high - *shift) + 1;
    }
    Count(symbol);
  }

 private:
  [[nodiscard]] int Range() const { return m_high - m_low + 1; }

  [[nodiscard]] std::optional<int> FindShift() const {
    if (m_high < kHalf) return 0;
    if (m_low >= kHalf) return kHalf;
    if (m_low >= kQuarter && m_high < kHalf + kQuarter) return kQuarter;
    return std::nullopt;
  }

  void Count(int symbol) {
    if (m_cumulative[0] == kMostCounted) {
      for (int& frequency : m_frequencies) frequency = (frequency + 1) / 2;
      Accumulate();
    }
    ++m_frequencies[symbol];
    for (int index = 0; index <= symbol; ++index) ++m_cumulative[index];
  }

  void Accumulate() {
    for (int symbol = kSymbols - 1; symbol >= 0; --symbol) {
      m_cumulative[symbol] = m_cumulative[symbol + 1] + m_frequencies[symbol];
    }
  }

  std::array<int, kSymbols> m_frequencies;
  std::array<int, kSymbols + 1> m_cumulative{};  ///< The frequencies from each symbol upwards.
  int m_low = 0;
  int m_high = 2 * kHalf - 1;
};

/// Always ends in the byte that is being filled, even while that is empty.
class BitWriter {
 public:
  void Write(bool bit) {
    if (bit) m_bytes.back() = static_cast<char>(m_bytes.back() | 1 << m_used);
    m_used = (m_used + 1) % kBitsPerByte;
    if (m_used == 0) m_bytes.append('\0');
  }
  /// For a bit that will be the opposite of the next one that is settled.
  void Postpone() { ++m_pending; }
  void Settle(bool bit) {
    Write(bit);
    for (; m_pending > 0; --m_pending) Write(!bit);
  }
  [[nodiscard]] const QByteArray& Bytes() const { return m_bytes; }

 private:
  QByteArray m_bytes = QByteArray(1, '\0');
  int m_used = 0;
  qsizetype m_pending = 0;
};

bool MayGoOn(const CArithmeticPacker::Progress& progress, qsizetype done, qsizetype total) {
  const qsizetype percent = 100 * (done + 1) / total;
  return !progress || percent == 100 * done / total || progress(static_cast<int>(percent));
}

}  // namespace

std::optional<QByteArray> CArithmeticPacker::Pack(QByteArrayView bytes, const Progress& progress) {
  if (bytes.isEmpty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  CodeInterval interval;
  BitWriter bits;
  for (qsizetype index = 0; index < bytes.size(); ++index) {
    interval.Narrow(static_cast<std::uint8_t>(bytes[index]),
                    [&bits](int shift) { shift == kQuarter ? bits.Postpone() : bits.Settle(shift == kHalf); });
    if (!MayGoOn(progress, index, bytes.size())) return std::nullopt;
  }
  bits.Postpone();
  bits.Settle(interval.Low() >= kQuarter);
  for (int bit = 0; bit < kCodeBits; ++bit) bits.Write(false);

  ByteWriter packed;
  packed.Write<std::uint32_t>(static_cast<std::uint32_t>(bytes.size()));
  packed.WriteBytes(bits.Bytes());
  return packed.Bytes();
}

std::optional<QByteArray> CArithmeticPacker::Unpack(QByteArrayView packed, const Progress& progress) {
  ByteReader reader(packed);
  const qsizetype length = reader.Read<std::uint32_t>();
  const QByteArrayView code = reader.ReadBytes(reader.Remaining());
  if (length == 0) return std::nullopt;

  // The last bits that the code is read for are the packer's zero padding, so bits read past the end are taken as
  // 0, as that padding; a code short of more than the padding's share has lost bits of its own.
  qsizetype bitsRead = 0;
  int value = 0;
  const auto shiftIn = [&](int shift) {
    const qsizetype byte = bitsRead / kBitsPerByte;
    const int bit = byte < code.size() ? (static_cast<std::uint8_t>(code[byte]) >> bitsRead % kBitsPerByte) & 1 : 0;
    value = 2 * (value - shift) + bit;
    ++bitsRead;
  };
  const auto isCutOff = [&] { return bitsRead - code.size() * kBitsPerByte > kMostBitsPastTheEnd; };
  while (bitsRead < kCodeBits) shiftIn(0);
  if (isCutOff()) return std::nullopt;

  // The stated length is not trusted with an allocation: the bytes grow only as far as the code carries.
  CodeInterval interval;
  QByteArray bytes;
  while (bytes.size() < length) {
    const int symbol = interval.FindSymbol(value);
    interval.Narrow(symbol, shiftIn);
    if (isCutOff() || !MayGoOn(progress, bytes.size(), length)) return std::nullopt;
    bytes.append(static_cast<char>(symbol));
  }
  return bytes;
}

}  // namespace corvane
