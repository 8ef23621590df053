#pragma once

#include <functional>
#include <optional>

#include <QByteArray>

namespace corvane {

/// Packs the files of a backup: their length, then the adaptive order-0 arithmetic code of Witten, Neal and Cleary
/// (Communications of the ACM 30(6), 1987) with 16-bit code values, lowest bit first. Old backups rely on every bit.
class CArithmeticPacker {
 public:
  /// Told each further per cent; false cancels.
  using Progress = std::function<bool(int percent)>;

  /// Nothing for no bytes, and when cancelled.
  [[nodiscard]] static std::optional<QByteArray> Pack(QByteArrayView bytes, const Progress& progress = {});
  /// Nothing also when the code ends too early.
  [[nodiscard]] static std::optional<QByteArray> Unpack(QByteArrayView packed, const Progress& progress = {});
};

}  // namespace corvane
