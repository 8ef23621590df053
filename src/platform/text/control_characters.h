#pragma once

#include <QString>
#include <QStringView>

namespace platform {

/// Whether a text from a file holds a NUL, an escape or another control character, which would be stored as it stands
/// and sent on to whatever shows or exports it; a tab and a line break are text.
[[nodiscard]] bool HoldsControlCharacter(QStringView text);
/// The text with a blank for each control character that HoldsControlCharacter finds, for a file whose readers refuse
/// them, or stop at a NUL; a tab and a line break stay for the file's own rules to quote.
[[nodiscard]] QString BlankControlCharacters(QString text);
/// Whether a name, or another text of one line such as a receiver or a correction stream gives, holds no control
/// character at all: a tab or a line break in a name would reach the screens and the job as it stands.
[[nodiscard]] bool IsPlainLine(QStringView text);

}  // namespace platform
