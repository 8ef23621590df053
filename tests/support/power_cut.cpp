/*
 * Logs the file changes in one folder as a list of events, then replays that list to build the
 * states a power cut could leave. The observer callbacks turn paths and descriptors into small
 * file ids and append events under a mutex. ForEachOutcome takes each cut in turn, splits the
 * changes before it into durable and pending ones, and applies the durable ones and various
 * choices of the pending ones to a copy of the starting state. Contents hang on the id and names
 * point to ids, so a rename or a removal never touches bytes.
 */
#include "support/power_cut.h"

#include <sys/stat.h>

#include <algorithm>
#include <ranges>
#include <set>
#include <utility>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace test {
namespace {

std::uint64_t InodeOf(int descriptor) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 ? status.st_ino : 0;
}

std::uint64_t InodeAt(const QString& path) {
  struct stat status {};
  return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

QString CanonicalFolder(const QString& path) {
  return QFileInfo(path).canonicalFilePath();
}

// The mark is hashed along with the files, so the same files under a later mark count as a new
// outcome: they may be right for 3 reported points and wrong for 4.
QByteArray Fingerprint(int reported, const std::map<QString, QByteArray>& files) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(QByteArray::number(reported));
  for (const auto& [name, contents] : files) {
    hash.addData(name.toUtf8());
    hash.addData(QByteArray::number(contents.size()));
    hash.addData(contents);
  }
  return hash.result();
}

}  // namespace

// What is in the folder at the start counts as durable. Ids begin at 1, which leaves 0 to mean no
// recorded file.
PowerCutRecorder::PowerCutRecorder(const QString& folder, const QStringList& names)
    : m_folder(CanonicalFolder(folder)), m_names(names) {
  for (const QFileInfo& entry : QDir(m_folder).entryInfoList(m_names, QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
    QFile file(entry.filePath());
    if (!file.open(QIODevice::ReadOnly)) continue;
    const int id = ++m_lastFile;
    m_start.names[entry.fileName()] = id;
    m_start.contents[id] = file.readAll();
    m_fileOfInode[InodeAt(entry.filePath())] = id;
  }
  // A copy, since the live names follow the run while m_start must stay as it was for every
  // replay.
  m_liveNames = m_start.names;
  // Comes last, so that no callback finds the starting state half filled.
  platform::SetFileChangeObserver(this);
}

PowerCutRecorder::~PowerCutRecorder() {
  Stop();
}

void PowerCutRecorder::Mark(int reported) {
  Record({.kind = Kind::Mark, .reported = reported});
}

void PowerCutRecorder::Stop() {
  // Later changes no longer arrive, and the flag below drops an event from a callback that was
  // already under way. A second call, as from the destructor after an explicit Stop, changes
  // nothing.
  platform::SetFileChangeObserver(nullptr);
  const std::scoped_lock lock(m_mutex);
  m_isRecording = false;
}

QString PowerCutRecorder::NameInFolder(const QByteArray& path) const {
  const QFileInfo file(QFile::decodeName(path));
  // Only the folder part is made canonical, because the file itself may already be gone, as after
  // a removal or at the source of a rename. A relative or linked path to the folder still matches.
  if (CanonicalFolder(file.absolutePath()) != m_folder || !QDir::match(m_names, file.fileName())) return {};
  return file.fileName();
}

// Goes by inode, since a descriptor carries no name and a file keeps its inode when renamed;
// writes after a rename thus still reach the same id.
int PowerCutRecorder::FileOf(int descriptor) const {
  const auto found = m_fileOfInode.find(InodeOf(descriptor));
  return found == m_fileOfInode.end() ? 0 : found->second;
}

void PowerCutRecorder::Record(Event event) {
  if (m_isRecording) m_events.push_back(std::move(event));
}

void PowerCutRecorder::Opened(int descriptor, const QByteArray& path, bool isEmptied) {
  const QString name = NameInFolder(path);
  if (name.isEmpty()) return;
  const std::uint64_t inode = InodeOf(descriptor);
  const std::scoped_lock lock(m_mutex);
  const auto known = m_fileOfInode.find(inode);
  const auto named = m_liveNames.find(name);
  int file = 0;
  // The inode alone is not enough, as the system may give a deleted file's number to a new one.
  // Removed drops the name but leaves the inode entry, so a file made again under the old name
  // fails this test and gets a fresh id and a Link.
  if (known != m_fileOfInode.end() && named != m_liveNames.end() && named->second == known->second) {
    file = known->second;
  } else {
    file = ++m_lastFile;
    m_fileOfInode[inode] = file;
    m_liveNames[name] = file;
    Record({.kind = Kind::Link, .file = file, .name = name});
  }
  if (isEmptied) Record({.kind = Kind::Resize, .file = file, .position = 0});
}

void PowerCutRecorder::Written(int descriptor, std::int64_t position, QByteArrayView bytes) {
  const std::scoped_lock lock(m_mutex);
  if (const int file = FileOf(descriptor)) {
    // The bytes are copied, so the event does not depend on the writer's buffer.
    Record({.kind = Kind::Write, .file = file, .position = position, .bytes = bytes.toByteArray()});
  }
}

void PowerCutRecorder::Resized(int descriptor, std::int64_t size) {
  const std::scoped_lock lock(m_mutex);
  if (const int file = FileOf(descriptor)) Record({.kind = Kind::Resize, .file = file, .position = size});
}

void PowerCutRecorder::Synced(int descriptor) {
  const std::scoped_lock lock(m_mutex);
  if (const int file = FileOf(descriptor)) Record({.kind = Kind::Sync, .file = file});
}

void PowerCutRecorder::Renamed(const QByteArray& source, const QByteArray& target) {
  const QString from = NameInFolder(source);
  const QString to = NameInFolder(target);
  const std::scoped_lock lock(m_mutex);
  if (!from.isEmpty() && !to.isEmpty()) {
    Record({.kind = Kind::Rename, .name = from, .newName = to});
    // The id moves to the new name and replaces the one the target had, just as a rename replaces
    // an existing file.
    if (const auto moved = m_liveNames.extract(from)) m_liveNames[to] = moved.mapped();
  } else if (!from.isEmpty()) {
    // A file that leaves the folder, or takes a name outside the patterns, is the same as a
    // removal here.
    Record({.kind = Kind::Remove, .name = from});
    m_liveNames.erase(from);
  } else if (!to.isEmpty()) {
    // A file made elsewhere comes in whole, as its writer synced it.
    QFile file(QFile::decodeName(target));
    const int id = ++m_lastFile;
    m_fileOfInode[InodeAt(file.fileName())] = id;
    m_liveNames[to] = id;
    Record({.kind = Kind::Link, .file = id, .name = to});
    Record({.kind = Kind::Write, .file = id, .bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()});
    // Makes the contents durable from this event on, while the name still waits for a sync of the
    // folder.
    Record({.kind = Kind::Sync, .file = id});
  }
}

void PowerCutRecorder::FolderSynced(const QByteArray& folder) {
  if (CanonicalFolder(QFile::decodeName(folder)) != m_folder) return;
  const std::scoped_lock lock(m_mutex);
  Record({.kind = Kind::FolderSync});
}

void PowerCutRecorder::Removed(const QByteArray& path) {
  const QString name = NameInFolder(path);
  if (name.isEmpty()) return;
  const std::scoped_lock lock(m_mutex);
  Record({.kind = Kind::Remove, .name = name});
  m_liveNames.erase(name);
}

// Looks for a fitting sync between the change and the cut, so event must be less than cut. A write
// at index 2 with its file's sync at index 4 is pending at cut 4 and durable from cut 5. Syncing a
// file does nothing for its name, and syncing the folder nothing for bytes.
bool PowerCutRecorder::IsDurable(std::size_t event, std::size_t cut) const {
  const Event& changed = m_events[event];
  const auto makesDurable = [&](const Event& later) {
    switch (changed.kind) {
      case Kind::Write:
      case Kind::Resize:
        return later.kind == Kind::Sync && later.file == changed.file;
      case Kind::Link:
      case Kind::Rename:
      case Kind::Remove:
        return later.kind == Kind::FolderSync;
      default:
        return true;
    }
  };
  return std::any_of(m_events.begin() + event + 1, m_events.begin() + cut, makesDurable);
}

void PowerCutRecorder::Apply(const Event& event, Disk& disk) {
  // For a Link this also creates the new file's empty contents. Renames and removals carry id 0,
  // which no name refers to, so the entry they make never shows in an outcome.
  QByteArray& contents = disk.contents[event.file];
  switch (event.kind) {
    case Kind::Link:
      disk.names[event.name] = event.file;
      break;
    case Kind::Write:
      // A write past the end fills the gap with zeros, which also happens when an earlier pending
      // write was left out. With 3 bytes there, 4 bytes at position 10 first grow the file to 14.
      if (contents.size() < event.position + event.bytes.size()) {
        contents.append(event.position + event.bytes.size() - contents.size(), '\0');
      }
      std::ranges::copy(event.bytes, contents.begin() + event.position);
      break;
    case Kind::Resize:
      // Shrinking from 10 to 4 truncates and then appends nothing; growing from 4 to 10 appends 6
      // zeros.
      if (contents.size() > event.position) contents.truncate(event.position);
      contents.append(event.position - contents.size(), '\0');
      break;
    case Kind::Rename:
      if (event.name != event.newName) {
        // The old name may be missing when the change that made it was not kept; the rename then
        // has no effect.
        if (auto moved = disk.names.extract(event.name)) disk.names[event.newName] = moved.mapped();
      }
      break;
    case Kind::Remove:
      disk.names.erase(event.name);
      break;
    case Kind::Sync:
    case Kind::FolderSync:
    case Kind::Mark:
      break;
  }
}

PowerCutRecorder::Outcome PowerCutRecorder::OutcomeOf(const Disk& disk, int reported,
                                                      const QString& description) const {
  Outcome outcome{.reported = reported, .description = description};
  // Goes by the names, so contents whose name was lost or never became durable do not appear.
  for (const auto& [name, file] : disk.names) {
    const auto contents = disk.contents.find(file);
    outcome.files[name] = contents == disk.contents.end() ? QByteArray() : contents->second;
  }
  return outcome;
}

bool PowerCutRecorder::ForEachOutcome(const std::function<bool(const Outcome&)>& check) const {
  // Held through every call to check, while the callbacks take the same mutex, so a check that
  // itself makes observed file changes may run only after Stop.
  const std::scoped_lock lock(m_mutex);
  std::set<QByteArray> seen;
  const auto isChanged = [this](std::size_t event) {
    const Kind kind = m_events[event].kind;
    return kind != Kind::Sync && kind != Kind::FolderSync && kind != Kind::Mark;
  };

  int reported = 0;
  // At cut n the events 0 to n - 1 have happened, so 0 is the starting state and the last cut is
  // the end of the run.
  for (std::size_t cut = 0; cut <= m_events.size(); ++cut) {
    if (cut > 0 && m_events[cut - 1].kind == Kind::Mark) reported = m_events[cut - 1].reported;
    Disk durable = m_start;
    std::vector<std::size_t> pending;
    for (std::size_t event = 0; event < cut; ++event) {
      if (!isChanged(event)) continue;
      if (IsDurable(event, cut)) {
        Apply(m_events[event], durable);
      } else {
        pending.push_back(event);
      }
    }

    // Every change that was not durable comes after every durable change to the same file or folder, so applying
    // them last, in any order, gives a state that a power cut can leave.
    const auto offer = [&](const std::vector<std::size_t>& kept, const QString& what, bool isLastTorn = false) {
      // Each choice starts from its own copy, so the order in which choices are offered does not
      // matter.
      Disk disk = durable;
      for (const std::size_t event : kept) {
        Event applied = m_events[event];
        if (isLastTorn && event == kept.back()) applied.bytes.truncate(applied.bytes.size() / 2);
        Apply(applied, disk);
      }
      Outcome outcome = OutcomeOf(disk, reported,
                                  QString("cut after %1 of %2 changes and syncs, %3 of %4 pending kept")
                                      .arg(cut)
                                      .arg(m_events.size())
                                      .arg(what)
                                      .arg(pending.size()));
      // An outcome seen before counts as passed without a call to check, so false comes only from
      // the check itself.
      return !seen.insert(Fingerprint(reported, outcome.files)).second || check(outcome);
    };
    if (!offer({}, "none") || !offer(pending, "all")) return false;
    // A write that the disk had taken only in part.
    for (std::size_t torn = 0; torn < pending.size(); ++torn) {
      if (m_events[pending[torn]].kind != Kind::Write) continue;
      // With changes 3, 5 and 6 pending and torn at 1, this keeps 3 and 5, and offer halves the
      // bytes of 5 as the last one kept.
      const std::vector<std::size_t> kept(pending.begin(), pending.begin() + torn + 1);
      if (!offer(kept, QString("all up to change %1, which is cut in half,").arg(torn), true)) return false;
    }
    // With one change pending, alone is the same as all, and all but it the same as none, so
    // nothing new would follow.
    if (pending.size() < 2) continue;
    if (!offer({pending.rbegin(), pending.rend()}, "all, in reverse order")) return false;
    for (std::size_t alone = 0; alone < pending.size(); ++alone) {
      std::vector<std::size_t> allBut = pending;
      allBut.erase(allBut.begin() + alone);
      if (!offer({pending[alone]}, QString("change %1 alone").arg(alone)) ||
          !offer(allBut, QString("all but change %1").arg(alone))) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace test
