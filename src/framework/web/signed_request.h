#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "framework/namespace.h"

// A client for web services that authorise requests by OAuth 1.0 with the PLAINTEXT signature. That signature is the
// secrets themselves, so requests go only over TLS with a verified certificate, and redirections are not followed.
namespace framework {

/// The source of a client's connections; belongs to the thread that made it.
class CInternetSessionCE : public QNetworkAccessManager {
 public:
  explicit CInternetSessionCE(QString agentName) : m_agentName(std::move(agentName)) {}

  [[nodiscard]] const QString& GetAgentName() const { return m_agentName; }

 private:
  QString m_agentName;
};

struct HttpConnection {
  CInternetSessionCE& internet;
  QString host;
  int port = 443;
};

struct COAuthClient {
  QString consumerKey;
  QString consumerSecret;
  /// Seconds since 1970 and a counter; each request renews both.
  std::int64_t timeStamp = 0;
  std::uint32_t nonce = 0;
};

enum class HttpVerb { Post, Get, Head, Put, Link, Delete, Unlink };

struct COAuthRequest {
  const HttpConnection* connection = nullptr;
  HttpVerb verb = HttpVerb::Get;
  QString objectPath;
  /// Empty during the handshake.
  QString accessToken;
  QString tokenSecret;
  bool namesSignatureMethod = true;
  /// Appended as it is, so it begins with "&".
  QString extraQuery;
  /// An open file to upload, or null.
  QIODevice* body = nullptr;

  /// Set by SendSignedRequest: the headers and contents of the answer. It must not outlive its CInternetSessionCE.
  std::unique_ptr<QNetworkReply> reply;
};

/// Sends the request and waits for the answer. Gives its HTTP status, or 0 when none came.
[[nodiscard]] int SendSignedRequest(COAuthClient& client, COAuthRequest& request);

struct OAuthToken {
  QString token;
  QString secret;
};

/// From "oauth_token=ab&oauth_token_secret=cd". A name that is absent leaves its text empty; an empty value is a
/// failure.
[[nodiscard]] std::optional<OAuthToken> ParseTokenReply(const QString& reply);

/// The part of a web path after its last slash.
[[nodiscard]] QString FileNameOfPath(const QString& path);

}  // namespace framework
