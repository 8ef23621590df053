#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "corvane/namespace.h"
#include "framework/ui/message_box.h"

namespace corvane {

/// How bad a levelling complaint is.
enum class LevelSeverity { Warning = 1, Error = 3 };

/// One complaint kept while nobody was watching, such as while a job's levelling records were replayed.
struct LEV_ParseRawPushedMessages {
  int number = 0;
  framework::MessageStyle style = framework::MessageStyle::Ok;
  LevelSeverity severity = LevelSeverity::Warning;
  QString source;  ///< The loop's name, "HvnPegTest", or empty.
  QString text;
};

/// Whether the messages of one source have been shown.
struct LEV_ShowParseRawPushedMessages {
  QString source;
  bool shown = false;
};

/// What the log holds or showed: the worst of it.
enum class LevelMessageStatus { None = 0, Warnings = -1, Errors = -2 };

/// The levelling message log of the open job. A source's messages are shown once; errors, and messages without a
/// source, on every call. Used on the user-interface thread.
class LevelMessageLog {
 public:
  /// Shows one message to the surveyor; by default a message box after its feedback sound.
  using Shower = std::function<void(const LEV_ParseRawPushedMessages&)>;

  void PushLevelMessage(const QString& source, const QString& text, framework::MessageStyle style,
                        LevelSeverity severity);
  /// Shows the messages of that source and every error. An empty name shows those of the current loop (given here,
  /// empty when none) and of the peg tests.
  LevelMessageStatus ShowLevelMessages(const QString& source, const QString& currentLoop = {});
  [[nodiscard]] LevelMessageStatus GetLevelMessageStatus() const;
  void ClearLevelMessages();

  /// Tests see what would be shown.
  void SetShower(Shower shower) { m_shower = std::move(shower); }
  [[nodiscard]] const std::vector<LEV_ParseRawPushedMessages>& Messages() const { return m_messages; }

 private:
  void Show(const LEV_ParseRawPushedMessages& message, LevelMessageStatus& status) const;
  void ShowSource(const QString& source, LevelMessageStatus& status);
  [[nodiscard]] LEV_ShowParseRawPushedMessages* FindShown(const QString& source);

  int m_counter = 0;
  std::vector<LEV_ParseRawPushedMessages> m_messages;
  std::vector<LEV_ShowParseRawPushedMessages> m_shownSources;
  Shower m_shower;
};

/// The quiet-flag rule of the levelling core: quiet, the complaint goes to the log with its source; otherwise it is
/// shown at once, after its sound.
class LevelComplaints {
 public:
  LevelComplaints(LevelMessageLog& log, bool quiet, QString source)
      : m_log(log), m_quiet(quiet), m_source(std::move(source)) {}

  void Error(const QString& text) const;
  void Warning(const QString& text) const;

 private:
  LevelMessageLog& m_log;
  bool m_quiet;
  QString m_source;
};

/// The source of the peg tests' messages.
inline const QString kPegTestSource = QStringLiteral("HvnPegTest");

}  // namespace corvane
