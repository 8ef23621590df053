#pragma once

#include <QByteArray>
#include <QString>

// 8-bit text in files and on wires. Code pages go by the numbers that settings files hold; 0 and unknown ones mean
// Western.
namespace platform {

inline constexpr int kCodePageWestern = 1252;
inline constexpr int kCodePageUtf8 = 65001;

/// A character that the code page lacks becomes "?".
QByteArray EncodeText(QStringView text, int codePage = kCodePageWestern);
QString DecodeText(QByteArrayView bytes, int codePage = kCodePageWestern);

}  // namespace platform
