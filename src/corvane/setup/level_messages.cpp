/*
 * Collects the errors and warnings of level work and shows them on request, grouped by source.
 * Quiet complaints are pushed to the log under their source; the others sound and open a message
 * box at once. Showing a source marks it, so that its group is not repeated until the log is
 * cleared. The status returned is the gravest severity shown in that call.
 */
#include "corvane/setup/level_messages.h"

#include <algorithm>

#include "framework/system/main_window.h"

namespace corvane {
namespace {

using framework::MessageStyle;

bool SameName(const QString& left, const QString& right) {
  return left.compare(right, Qt::CaseInsensitive) == 0;
}

void PlaySoundOf(LevelSeverity severity) {
  framework::PlayFeedbackSound(severity == LevelSeverity::Error ? framework::FeedbackSound::Error
                                                                : framework::FeedbackSound::Warning);
}

}  // namespace

void LevelMessageLog::PushLevelMessage(const QString& source, const QString& text, MessageStyle style,
                                       LevelSeverity severity) {
  // The counter rises before use, so messages are numbered from 1, and again from 1 after a clear.
  m_messages.push_back({++m_counter, style, severity, source, text});
  // A source has one entry however many messages it pushes, and spellings that differ only in case
  // share it.
  if (!source.isEmpty() && !FindShown(source)) m_shownSources.push_back({source, false});
}

LevelMessageStatus LevelMessageLog::ShowLevelMessages(const QString& source, const QString& currentLoop) {
  LevelMessageStatus status = LevelMessageStatus::None;
  if (!source.isEmpty()) {
    ShowSource(source, status);
  } else {
    // Without a given source, the current loop's messages come first and those of the peg test
    // follow.
    if (!currentLoop.isEmpty()) ShowSource(currentLoop, status);
    ShowSource(kPegTestSource, status);
  }
  for (const LEV_ParseRawPushedMessages& message : m_messages) {
    if (message.source.isEmpty() || message.severity == LevelSeverity::Error) Show(message, status);
  }
  return status;
}

// Judges the whole log, whether or not its messages have been shown; a single error outweighs any
// number of warnings.
LevelMessageStatus LevelMessageLog::GetLevelMessageStatus() const {
  if (std::ranges::any_of(m_messages, [](const auto& message) { return message.severity == LevelSeverity::Error; }))
    return LevelMessageStatus::Errors;
  return m_messages.empty() ? LevelMessageStatus::None : LevelMessageStatus::Warnings;
}

void LevelMessageLog::ClearLevelMessages() {
  m_counter = 0;
  m_messages.clear();
  m_shownSources.clear();
}

void LevelMessageLog::Show(const LEV_ParseRawPushedMessages& message, LevelMessageStatus& status) const {
  // A shower that has been set replaces both the sound and the message box.
  if (m_shower) {
    m_shower(message);
  } else {
    PlaySoundOf(message.severity);
    framework::MessageBoxTextType(message.text, message.style);
  }
  // The status can only get worse: an error followed by a warning stays at Errors. This lets one
  // variable run through several calls.
  if (message.severity == LevelSeverity::Error) {
    status = LevelMessageStatus::Errors;
  } else if (status != LevelMessageStatus::Errors) {
    status = LevelMessageStatus::Warnings;
  }
}

void LevelMessageLog::ShowSource(const QString& source, LevelMessageStatus& status) {
  LEV_ShowParseRawPushedMessages* entry = FindShown(source);
  if (entry && entry->shown) return;
  bool anyShown = false;
  for (const LEV_ParseRawPushedMessages& message : m_messages) {
    if (!SameName(message.source, source)) continue;
    Show(message, status);
    anyShown = true;
  }
  // The mark is set only after the loop, so all messages of the source are shown the first time.
  if (anyShown && entry) entry->shown = true;
}

// The pointer leads into the vector and is valid only until a source is added or the log is
// cleared.
LEV_ShowParseRawPushedMessages* LevelMessageLog::FindShown(const QString& source) {
  const auto found =
      std::ranges::find_if(m_shownSources, [&](const auto& entry) { return SameName(entry.source, source); });
  return found == m_shownSources.end() ? nullptr : &*found;
}

// In quiet mode nothing interrupts the user; the text waits in the log until its messages are
// shown.
void LevelComplaints::Error(const QString& text) const {
  if (m_quiet) {
    m_log.PushLevelMessage(m_source, text, MessageStyle::Error, LevelSeverity::Error);
    return;
  }
  PlaySoundOf(LevelSeverity::Error);
  framework::MessageBoxTextType(text, MessageStyle::Error);
}

void LevelComplaints::Warning(const QString& text) const {
  if (m_quiet) {
    m_log.PushLevelMessage(m_source, text, MessageStyle::Warning, LevelSeverity::Warning);
    return;
  }
  PlaySoundOf(LevelSeverity::Warning);
  framework::MessageBoxTextType(text, MessageStyle::Warning);
}

}  // namespace corvane
