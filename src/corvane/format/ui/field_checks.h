#pragma once

#include <QString>

#include "corvane/namespace.h"
#include "framework/ui/data_exchange.h"

// How a field fails, and the checks that fields share. A DDV_ check acts only while saving: a member that is out of
// range is still loaded as it is.

namespace corvane {

inline constexpr TextId kNotAValue{1321};
inline constexpr TextId kNotANumber{3574};

/// Whether a field that converted or derived its value shows the result in place of what was typed.
[[nodiscard]] bool ShouldRewriteField(CDataExchange& dx);

/// Shows the message, returns the focus to the last field and abandons the exchange. A quiet exchange is only
/// abandoned.
[[noreturn]] void FailDataExchange(CDataExchange& dx, TextId message);
[[noreturn]] void FailDataExchangeText(CDataExchange& dx, const QString& message);

[[nodiscard]] QString FormatRangeText(double minimum, double maximum);
[[nodiscard]] QString FormatIntRangeText(int minimum, int maximum);

/// The message names the bounds in the surveyor's number format, with two decimals.
void DDV_MinMaxValue(CDataExchange& dx, double value, double minimum, double maximum);
/// The message names the bounds with all their digits.
/// Metres; the message names the bounds in the job's distance unit.
void DDV_DistanceMinMax(CDataExchange& dx, double metres, double minimumMetres, double maximumMetres);
void DDV_MinMaxDouble(CDataExchange& dx, double value, double minimum, double maximum);
void DDV_MinMaxFloat(CDataExchange& dx, float value, float minimum, float maximum);
/// For whole numbers of any width, signed or not.
void DDV_MinMaxInt(CDataExchange& dx, qint64 value, qint64 minimum, qint64 maximum);
/// Radians; the message names the bounds in the job's angle unit.
void DDV_MinMaxAngle(CDataExchange& dx, double value, double minimum, double maximum);
void DDV_GreaterThan(CDataExchange& dx, double value, double bound);
/// Metres; the message names the bound in the job's distance unit.
void DDV_DistanceGreaterThan(CDataExchange& dx, double metres, double boundMetres);

/// Trims the text and refuses an empty one.
void DDV_RequiredText(CDataExchange& dx, QString& text);
/// Also keeps the surveyor from typing more into the last field.
void DDV_MaxChars(CDataExchange& dx, const QString& text, int maximum);

}  // namespace corvane
