#pragma once

#include <QString>
#include <QStringList>

#include "corvane/namespace.h"

namespace corvane {

/// The keypads of quick codes: pages of ten codes each, named by the surveyor and kept in "QuickCodes.ini" beside the
/// program. Pages of descriptions and pages of feature codes are two families; `features` chooses one.
inline constexpr int kQuickCodesPerPage = 10;

/// The names of the family's pages, in natural order ("Page 2" before "Page 10"). A family without pages is given its
/// first page, with the standard codes.
[[nodiscard]] QStringList QuickCodePageNames(bool features);
/// The ten codes of the family's current page; empty texts where none is kept.
[[nodiscard]] QStringList LoadQuickCodePage(bool features);
/// Writes the first ten codes as the page's.
bool SaveQuickCodePage(bool features, const QString& pageName, const QStringList& codes);
/// False when the page is missing, the new name is taken, or the file could not be written.
bool RenameQuickCodePage(bool features, const QString& oldName, const QString& newName);
/// False when the page is missing or the file could not be written.
bool DeleteQuickCodePage(bool features, const QString& pageName);
/// The page that the family's keypad shows, for the program's run; empty at start.
[[nodiscard]] QString GetCurrentQuickCodePage(bool features);
void SetCurrentQuickCodePage(bool features, const QString& pageName);
/// Makes the current page one of the family's, the first when it is none of them. False when it had to change.
bool EnsureCurrentQuickCodePage(bool features);
/// Turns the twelve codes of the older layout, which had no pages, into pages of ten, once.
void MigrateQuickCodePages();

}  // namespace corvane
