#pragma once

#include <initializer_list>
#include <optional>

#include <QString>

#include "corvane/namespace.h"

// Where job files lie, how they are recognised, and how the surveyor picks one.
namespace corvane {

inline constexpr TextId kJobFilter{6576};
inline constexpr TextId kLegacyJobFilter{3664};
inline constexpr TextId kControlFileTitle{3099};

[[nodiscard]] QString JobExtension();
/// These two go by the extension alone.
[[nodiscard]] bool IsJobPath(const QString& path);
[[nodiscard]] bool IsLegacyJobPath(const QString& path);

void RememberJobFolder(const QString& jobPath);
/// The open job's folder, else that of the last one, else the default, which is made if need be.
[[nodiscard]] QString FindJobFolder();

/// The title may be none.
[[nodiscard]] std::optional<QString> ChooseExistingJobFile(std::initializer_list<TextId> filters, TextId title,
                                                           const QString& folder, const QString& name = {});

enum class Replacing { AskNow, AskLater };
[[nodiscard]] std::optional<QString> ChooseNewJobFile(const QString& proposal, Replacing replacing);

}  // namespace corvane
