#include "corvane/frame/help/help_pages.h"

#include <vector>

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/files/file.h"
#include "platform/files/home.h"
#include "platform/files/paths.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr TextId kHelpMissing{17390};
constexpr TextId kNoViewer{17391};
constexpr TextId kCannotWrite{1523};

/// The guides that Help may show, in the order the list of guides gives them.
constexpr const char* kGuides[] = {
    "first-job.md",          "job.md",      "total-station.md",      "levelling.md", "gnss.md",         "cogo.md",
    "roads-and-stakeout.md", "surfaces.md", "coordinate-systems.md", "files.md",     "map-and-codes.md"};
constexpr auto kIndexPage = "index.html";
constexpr auto kTopicPage = "topic.html";

std::function<bool(const QUrl&)>& Viewer() {
  static std::function<bool(const QUrl&)> viewer;
  return viewer;
}

bool OpenInViewer(const QUrl& url) {
  return Viewer() ? Viewer()(url) : QDesktopServices::openUrl(url);
}

QString PageName(const QString& guide) {
  return QFileInfo(guide).completeBaseName() + ".html";
}

QString ShippedGuides() {
  return platform::ShippedPath("help");
}

/// A block that starts with bold text, as a command entry does, gives that text; any other gives none.
QString LeadingBoldText(const QTextBlock& block) {
  const auto first = block.begin();
  if (first.atEnd() || first.fragment().charFormat().fontWeight() < QFont::Bold) return {};
  return first.fragment().text();
}

void MarkAnchor(QTextDocument& document, const QTextBlock& block, const QString& name) {
  QTextCursor cursor(&document);
  cursor.setPosition(block.position());
  cursor.setPosition(block.position() + 1, QTextCursor::KeepAnchor);
  QTextCharFormat anchor;
  anchor.setAnchor(true);
  anchor.setAnchorNames({name});
  cursor.mergeCharFormat(anchor);
}

/// The anchor of a text, made unique on its page as the guides' web pages do: a second "The job" is "the-job-1".
QString UniqueAnchor(const QString& text, QSet<QString>& taken) {
  const QString anchor = HelpAnchor(text);
  QString unique = anchor;
  for (int repeat = 1; taken.contains(unique); ++repeat) unique = Format("%1-%2", anchor, repeat);
  taken.insert(unique);
  return unique;
}

/// Room between the blocks and a readable width, which the exported styles of each block leave out.
constexpr auto kPageStyle =
    "<style>body { max-width: 48em; margin: 1em auto !important; padding: 0 1em; line-height: 1.4; }"
    " p, li, h1, h2, h3 { margin-top: 0.5em !important; margin-bottom: 0.5em !important; }"
    " img { max-width: 100%; }</style>";

/// A link to another guide leads to its page; a picture is taken from the shipped folder.
void Relink(QTextDocument& document, const QTextFragment& fragment, const QString& pictures) {
  static const QRegularExpression kGuideLink(QStringLiteral("^([\\w-]+)\\.md(#.*)?$"));
  QTextCharFormat format = fragment.charFormat();
  if (format.isImageFormat()) {
    QTextImageFormat image = format.toImageFormat();
    if (QUrl(image.name()).isRelative())
      image.setName(QUrl::fromLocalFile(platform::JoinPath(pictures, image.name())).toString());
    format = image;
  } else if (const auto link = kGuideLink.match(format.anchorHref()); link.hasMatch()) {
    format.setAnchorHref(link.captured(1) + ".html" + link.captured(2));
  } else {
    return;
  }
  QTextCursor cursor(&document);
  cursor.setPosition(fragment.position());
  cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
  cursor.setCharFormat(format);
}

bool WritePage(const QString& folder, const QString& name, const QString& html) {
  return platform::ReplaceFile(platform::JoinPath(folder, name), html.toUtf8());
}

/// The list of guides, for the home screen and for a screen that belongs to no guide.
QString IndexPage() {
  QString markdown = "# Help\n\n";
  for (const char* guide : kGuides) {
    const auto text = platform::ReadWholeFile(platform::JoinPath(ShippedGuides(), guide));
    if (!text) continue;
    const QString title = QString::fromUtf8(*text).section('\n', 0, 0).remove(QRegularExpression("^#+\\s*"));
    markdown += Format("- [%1](%2)\n", title, guide);
  }
  return GuidePage(markdown, ShippedGuides());
}

/// A page that sends the viewer on to the topic, so that its anchor is kept.
QString TopicPage(const QString& target) {
  const QString escaped = target.toHtmlEscaped();
  return Format(
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta http-equiv=\"refresh\" content=\"0; "
      "url=%1\"></head><body><a href=\"%1\">%1</a></body></html>\n",
      escaped);
}

}  // namespace

QString HelpAnchor(const QString& text) {
  QString anchor;
  for (const QChar letter : text.toLower()) {
    if (letter.isLetterOrNumber() || letter == '-' || letter == '_') anchor += letter;
    if (letter.isSpace()) anchor += '-';
  }
  return anchor;
}

QString GuidePage(const QString& markdown, const QString& pictures) {
  QTextDocument document;
  document.setMarkdown(markdown);

  std::vector<std::pair<QTextBlock, QString>> anchors;
  std::vector<QTextFragment> fragments;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block.blockFormat().headingLevel() > 0) anchors.emplace_back(block, block.text());
    if (const QString entry = LeadingBoldText(block); block.textList() && !entry.isEmpty())
      anchors.emplace_back(block, entry);
    for (auto piece = block.begin(); !piece.atEnd(); ++piece) fragments.push_back(piece.fragment());
  }
  // Changing a format may split or join fragments, so the links go first, from the end, and the anchors last.
  for (auto fragment = fragments.rbegin(); fragment != fragments.rend(); ++fragment) {
    Relink(document, *fragment, pictures);
  }
  QSet<QString> taken;
  for (const auto& [block, text] : anchors) MarkAnchor(document, block, UniqueAnchor(text, taken));
  if (!anchors.empty()) document.setMetaInformation(QTextDocument::DocumentTitle, anchors.front().second);
  return document.toHtml().replace("</head>", QString(kPageStyle) + "</head>");
}

bool ShowHelpTopic(const HelpTopic& topic) {
  const QString folder = platform::HomePath("Help");
  if (!QFileInfo::exists(platform::JoinPath(ShippedGuides(), topic.guide.isEmpty() ? kGuides[0] : topic.guide))) {
    MessageBoxTextType(FormatResourceToString(kHelpMissing, ShippedGuides()), MessageStyle::Error);
    return false;
  }

  QDir().mkpath(folder);
  bool written = WritePage(folder, kIndexPage, IndexPage());
  for (const char* guide : kGuides) {
    if (const auto text = platform::ReadWholeFile(platform::JoinPath(ShippedGuides(), guide))) {
      written = WritePage(folder, PageName(guide), GuidePage(QString::fromUtf8(*text), ShippedGuides())) && written;
    }
  }
  QString target = topic.guide.isEmpty() ? kIndexPage : PageName(topic.guide);
  if (!topic.section.isEmpty()) target += '#' + HelpAnchor(topic.section);
  written = WritePage(folder, kTopicPage, TopicPage(target)) && written;

  if (!written) {
    MessageBoxTextType(FormatResourceToString(kCannotWrite, folder), MessageStyle::Error);
    return false;
  }
  if (!OpenInViewer(QUrl::fromLocalFile(platform::JoinPath(folder, kTopicPage)))) {
    MessageBoxTextType(FormatResourceToString(kNoViewer, platform::JoinPath(folder, target)), MessageStyle::Error);
    return false;
  }
  return true;
}

void SetHelpViewer(std::function<bool(const QUrl&)> viewer) {
  Viewer() = std::move(viewer);
}

}  // namespace corvane
