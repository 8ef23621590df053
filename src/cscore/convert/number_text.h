#pragma once

// Numbers printed and scanned the way the C library's "%f", "%E", "%lf" and "%ld" do, whatever the process locale,
// and without "inf" or "nan".

#include <cstdint>

#include <QString>

#include "cscore/namespace.h"

namespace cscore {

/// Digits, ".", digits; any length.
QString PrintFixed(double value, int decimals);
/// One digit, ".", digits, "E", the exponent's sign and at least two digits.
QString PrintScientific(double value, int decimals);

/// What a scan of a number found.
enum class tScan {
  /// No number at the start.
  Nothing,
  Number,
  /// A number, then more than blanks.
  NumberAndMore,
};

/// Blanks before the number are skipped.
tScan ScanDouble(QStringView text, double& value);
tScan ScanInteger(QStringView text, std::int64_t& value);

}  // namespace cscore
