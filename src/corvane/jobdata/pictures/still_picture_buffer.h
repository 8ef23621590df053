#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

namespace corvane {

/// How a picture's file name is made from its name.
enum class PictureNamingKind {
  JobAndMarker = 0,  ///< "job_PIC_name.jpg"
  Job = 1,           ///< "job_name.jpg"
  NameOnly = 2,      ///< "name.jpg"
};

enum class PictureState {
  New = 0,  ///< the file exists, but the job has no record of it yet
  Stored = 1,
  RemoveKeepFile = 2,
  RemoveDeleteFile = 3,
};

/// One picture of a point that is being stored or edited. Texts compare ignoring case.
struct CPicture_Property {
  PictureNamingKind namingKind = PictureNamingKind::Job;
  PictureState state = PictureState::New;
  QString pointName;
  QString pictureName;
  QString description;

  [[nodiscard]] bool IsToBeRemoved() const;
  bool operator==(const CPicture_Property& other) const;
};

/// The pictures of a buffer, each under its own picture name. Names compare ignoring case.
class CPicturePropertyList {
 public:
  /// Overwrites the entry of the same picture name, whatever its point, and then gives false.
  bool AddOrUpdate(CPicture_Property entry);
  /// Drops the entries that were marked for removal, once the job has removed them.
  void DropRemoved() { std::erase_if(m_entries, std::mem_fn(&CPicture_Property::IsToBeRemoved)); }
  /// Drops every entry of that picture and point.
  void Remove(const QString& picture, const QString& point);

  [[nodiscard]] std::optional<PictureNamingKind> GetNamingKind(const QString& picture, const QString& point) const;
  [[nodiscard]] std::optional<PictureState> GetState(const QString& picture, const QString& point) const;
  [[nodiscard]] std::optional<QString> GetDescription(const QString& picture, const QString& point) const;
  bool SetState(const QString& picture, const QString& point, PictureState state);
  bool SetDescription(const QString& picture, const QString& point, const QString& description);

  [[nodiscard]] auto begin() const { return m_entries.begin(); }
  [[nodiscard]] auto end() const { return m_entries.end(); }
  [[nodiscard]] auto begin() { return m_entries.begin(); }
  [[nodiscard]] auto end() { return m_entries.end(); }
  [[nodiscard]] std::size_t size() const { return m_entries.size(); }
  bool operator==(const CPicturePropertyList&) const = default;

 private:
  [[nodiscard]] std::optional<std::size_t> IndexOf(const QString& picture, const QString& point) const;

  std::vector<CPicture_Property> m_entries;
};

/// The changes to a point's pictures that a screen has gathered. The job document commits them when it stores the
/// point. A plain value: copy it to hand it on.
class CStillPictureBuffer {
 public:
  void Clear() { *this = {}; }
  [[nodiscard]] bool IsSameAs(const CStillPictureBuffer& other) const;

  [[nodiscard]] bool HasNewPictures() const;
  [[nodiscard]] bool HasStoredPictures() const;
  [[nodiscard]] bool HasPicturesToRemove() const;
  /// The names of the pictures that the point will have, as a list offers them.
  [[nodiscard]] QStringList GetPictureNames() const;

  CPicturePropertyList m_entries;
  // What a new picture may be named after.
  QString m_pointName;
  QString m_codesText;
  QString m_description;
  /// Set by a prompt in which the point's name can still be edited; gives the name as it stands there.
  std::function<QString()> m_pointNameSource;
};

}  // namespace corvane
