/*
 * Sends a web request whose OAuth parameters travel in the URL's query, and holds the caller until
 * the answer is complete or has failed. The time stamp and nonce are renewed before the URL is
 * built, since they are written into it. The request keeps the reply for its caller to read. Two
 * small text readers serve token answers and paths.
 */
#include "framework/web/signed_request.h"

#include <array>

#include <QDateTime>
#include <QEventLoop>

#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace framework {
namespace {

/// Keeps a series of requests within a service's rate limit.
constexpr std::chrono::milliseconds kPauseBeforeRequest{500};
// Counts time without any data moving, not the whole transfer, so a long upload may take longer.
constexpr std::chrono::milliseconds kSilenceLimit{10'000};

// Indexed by HttpVerb, so the order must match the enumeration.
constexpr std::array kVerbNames{"POST", "GET", "HEAD", "PUT", "LINK", "DELETE", "UNLINK"};

/// Tokens arrive from the service already encoded, so a percent sign stays.
QString QueryValue(const QString& value) {
  // "a b%2F" gives "a%20b%2F"; without the exclusion the end would become "%252F".
  return QString::fromLatin1(QUrl::toPercentEncoding(value, "%"));
}

QUrl SignedUrl(const COAuthClient& client, const COAuthRequest& request) {
  QString object = Format("%s?oauth_consumer_key=%s", request.objectPath, QueryValue(client.consumerKey));
  if (!request.accessToken.isEmpty()) object += "&oauth_token=" + QueryValue(request.accessToken);
  if (request.namesSignatureMethod) object += "&oauth_signature_method=PLAINTEXT";
  // The separator is an encoded "&" and stays even when the token secret is empty.
  object += Format("&oauth_signature=%s%%26%s", QueryValue(client.consumerSecret), QueryValue(request.tokenSecret));
  object += Format("&oauth_timestamp=%I64u&oauth_nonce=%u&oauth_version=1.0", client.timeStamp, client.nonce);

  // A URL with a host needs a path that begins with a slash.
  QUrl url((object.startsWith(u'/') ? "" : "/") + object + request.extraQuery);
  url.setScheme("https");
  url.setHost(request.connection->host);
  url.setPort(request.connection->port);
  return url;
}

}  // namespace

int SendSignedRequest(COAuthClient& client, COAuthRequest& request) {
  Clock::Sleep(kPauseBeforeRequest);
  client.timeStamp = QDateTime::currentSecsSinceEpoch();
  ++client.nonce;
  // Dropped before the connection is checked, so a failed call leaves no earlier answer behind.
  request.reply.reset();
  if (request.connection == nullptr) return 0;

  CInternetSessionCE& internet = request.connection->internet;
  QNetworkRequest http(SignedUrl(client, request));
  http.setHeader(QNetworkRequest::UserAgentHeader, internet.GetAgentName());
  http.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  http.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  http.setTransferTimeout(static_cast<int>(kSilenceLimit.count()));
  request.reply.reset(
      internet.sendCustomRequest(http, kVerbNames.at(static_cast<std::size_t>(request.verb)), request.body));

  QEventLoop waiting;
  QObject::connect(request.reply.get(), &QNetworkReply::finished, &waiting, &QEventLoop::quit);
  // A reply that has already finished would not signal again, and the loop would wait for ever.
  // Timers and network events of this thread still run inside it.
  if (!request.reply->isFinished()) waiting.exec(QEventLoop::ExcludeUserInputEvents);
  // Without an HTTP answer the attribute is empty and converts to 0.
  return request.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

std::optional<OAuthToken> ParseTokenReply(const QString& reply) {
  OAuthToken result;
  for (const QString& parameter : reply.split(u'&')) {
    const QString name = parameter.section(u'=', 0, 0).toLower();
    if (name != u"oauth_token" && name != u"oauth_token_secret") continue;
    const QString value = parameter.section(u'=', 1, 1);
    // This covers a name without "=" too. Of a repeated name the last value stays.
    if (value.isEmpty()) return std::nullopt;
    (name == u"oauth_token" ? result.token : result.secret) = value;
  }
  return result;
}

QString FileNameOfPath(const QString& path) {
  // A path without a slash comes back whole; one that ends in a slash gives an empty name.
  return path.section(u'/', -1);
}

}  // namespace framework
