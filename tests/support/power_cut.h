#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/files/file_changes.h"

namespace test {

/// Records, while it lives, every change that the program's files make to the files of one folder and every sync, and
/// says what a power cut could have left of the folder at each moment of the run. At a cut, what a sync made durable
/// is there: a file's bytes once the file was synced, a name made, changed or removed once its folder was. Of what
/// was not yet durable, any part may be there or not: the outcomes give none of it, all of it, all of it applied in
/// the reverse order, each change alone, all but each one, and the changes in their order up to a write that is cut
/// in half. The caller marks what it had reported done, so that an
/// outcome says what must have outlasted the cut.
///
///     test::PowerCutRecorder recorder(folder, {"*.survey"});
///     for (...) { Store(point); recorder.Mark(++stored); }
///     recorder.Stop();
///     recorder.ForEachOutcome([](const test::PowerCutRecorder::Outcome& outcome) { ... });
class PowerCutRecorder : platform::FileChangeObserver {
 public:
  struct Outcome {
    /// The last mark made before the cut; 0 when there was none.
    int reported = 0;
    /// The files of the folder by name, with their contents.
    std::map<QString, QByteArray> files;
    /// Where the cut came and what it kept, for a failure's message.
    QString description;

    [[nodiscard]] bool Has(const QString& name) const { return files.contains(name); }
  };

  /// Of the folder's files whose names match one of the wildcard patterns.
  PowerCutRecorder(const QString& folder, const QStringList& names);
  ~PowerCutRecorder() override;
  PowerCutRecorder(const PowerCutRecorder&) = delete;
  PowerCutRecorder& operator=(const PowerCutRecorder&) = delete;

  /// Notes that the caller has now reported so much as done.
  void Mark(int reported);
  void Stop();

  /// Each distinct outcome once, cuts in their order; false when a check asked to stop.
  bool ForEachOutcome(const std::function<bool(const Outcome&)>& check) const;
  /// How many changes and syncs were recorded.
  [[nodiscard]] std::size_t EventCount() const { return m_events.size(); }

 private:
  enum class Kind { Link, Write, Resize, Sync, Rename, Remove, FolderSync, Mark };
  struct Event {
    Kind kind;
    int file = 0;  ///< Of a change to a file's bytes, or a sync.
    std::int64_t position = 0;
    QByteArray bytes;  ///< What was written.
    QString name;      ///< Of a change to the folder.
    QString newName;
    int reported = 0;
  };
  struct Disk {
    std::map<QString, int> names;
    std::map<int, QByteArray> contents;
  };

  void Opened(int descriptor, const QByteArray& path, bool isEmptied) override;
  void Written(int descriptor, std::int64_t position, QByteArrayView bytes) override;
  void Resized(int descriptor, std::int64_t size) override;
  void Synced(int descriptor) override;
  void Renamed(const QByteArray& source, const QByteArray& target) override;
  void FolderSynced(const QByteArray& folder) override;
  void Removed(const QByteArray& path) override;

  /// The name in the folder of a path, or an empty one for a path elsewhere.
  [[nodiscard]] QString NameInFolder(const QByteArray& path) const;
  /// The recorded file that a descriptor has open, or 0.
  [[nodiscard]] int FileOf(int descriptor) const;
  void Record(Event event);

  [[nodiscard]] bool IsDurable(std::size_t event, std::size_t cut) const;
  static void Apply(const Event& event, Disk& disk);
  [[nodiscard]] Outcome OutcomeOf(const Disk& disk, int reported, const QString& description) const;

  QString m_folder;
  QStringList m_names;
  Disk m_start;
  std::vector<Event> m_events;
  /// The folder's names as the run has left them so far, and the files behind the system's file numbers.
  std::map<QString, int> m_liveNames;
  std::map<std::uint64_t, int> m_fileOfInode;
  int m_lastFile = 0;
  bool m_isRecording = true;
  mutable std::mutex m_mutex;
};

}  // namespace test
