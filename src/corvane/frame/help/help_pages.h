#pragma once

#include <functional>

#include <QString>
#include <QUrl>

#include "corvane/frame/help/help_topics.h"

namespace corvane {

/// Shows a help topic in the system's viewer. The guides ship as Markdown; each is written as an HTML page into the
/// home's "Help" folder, with an anchor at each heading and each command entry, and the viewer is sent to a page that
/// leads on to the topic's anchor, since a viewer started on a file is not always given the part after the "#".
/// False, after telling the surveyor, when the guides are missing or no viewer starts.
bool ShowHelpTopic(const HelpTopic& topic);

/// The anchor of a heading or an entry: its text in small letters, with blanks as hyphens and nothing but letters,
/// digits, hyphens and underscores.
[[nodiscard]] QString HelpAnchor(const QString& text);

/// The guide as an HTML page with its anchors, its links to other guides turned to their pages and its pictures
/// taken from `pictures`, the folder beside the guides.
[[nodiscard]] QString GuidePage(const QString& markdown, const QString& pictures);

/// Replaces the system's viewer, as tests do; an empty function restores it.
void SetHelpViewer(std::function<bool(const QUrl&)> viewer);

}  // namespace corvane
