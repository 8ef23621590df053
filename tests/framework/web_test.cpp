/*
 * Tests signed uploads against a small local server, the parsing of token replies, and the JSON
 * reader. The server runs in the test's own thread and answers from the event loop while the
 * request waits. The JSON tests compare flattened paths for valid input and error texts for broken
 * input.
 */
#include <QBuffer>
#include <QTcpServer>
#include <QTcpSocket>

#include "framework/web/json_reader.h"
#include "framework/web/signed_request.h"
#include "support/test_kit.h"

namespace framework {
namespace {

/// Checks that a request asks for TLS and then sends it in the clear, as the test's server has no certificate.
class PlainInternet : public CInternetSessionCE {
 public:
  PlainInternet() : CInternetSessionCE("Agent") {}

 protected:
  // Works on a copy of the request with the scheme changed; port, path and headers stay as the
  // caller set them.
  QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* body) override {
    QUrl url = request.url();
    EXPECT_EQ(url.scheme(), "https");
    url.setScheme("http");
    QNetworkRequest plain = request;
    plain.setUrl(url);
    return CInternetSessionCE::createRequest(operation, plain, body);
  }
};

TEST(SignedRequest, UploadsWithItsSignature) {
  const test::FastClock fast;
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QByteArray received;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    QTcpSocket* peer = server.nextPendingConnection();
    // The request may arrive in pieces, so they are collected and the reply waits until the end of
    // the body has come.
    QObject::connect(peer, &QTcpSocket::readyRead, [&received, peer] {
      received += peer->readAll();
      if (received.endsWith("job data"))
        peer->write("HTTP/1.1 201 Created\r\nConnection: close\r\nContent-Length: 2\r\n\r\n{}");
    });
  });

  PlainInternet internet;
  const HttpConnection connection{internet, "127.0.0.1", server.serverPort()};
  QByteArray contents = "job data";
  QBuffer body(&contents);
  body.open(QIODevice::ReadOnly);
  COAuthClient client{.consumerKey = "key", .consumerSecret = "cs"};
  // The token holds & and = on purpose: they must arrive as %26 and %3D. The plain-text signature
  // is both secrets joined by &, itself encoded, so "cs" and "ts" become cs%26ts.
  COAuthRequest request{&connection, HttpVerb::Put, "/files/a.job", "t&x=1", "ts", true, "&overwrite=true", &body};

  EXPECT_EQ(SendSignedRequest(client, request), 201);
  EXPECT_EQ(request.reply->readAll(), "{}");
  // Everything up to the first carriage return is the request line, so headers and body stay out
  // of the comparison.
  EXPECT_EQ(received.left(received.indexOf('\r')),
            "PUT /files/a.job?oauth_consumer_key=key&oauth_token=t%26x%3D1&oauth_signature_method=PLAINTEXT"
            "&oauth_signature=cs%26ts&oauth_timestamp=" +
                QByteArray::number(qint64{client.timeStamp}) +
                "&oauth_nonce=1&oauth_version=1.0&overwrite=true HTTP/1.1");

  // With nobody listening there is no HTTP status to return, and the result is 0.
  server.close();
  request.body = nullptr;
  EXPECT_EQ(SendSignedRequest(client, request), 0);
}

TEST(SignedRequest, ReadsTheTokenReply) {
  // Names are matched without regard to case or order, and the unknown uid is passed over.
  const OAuthToken token = ParseTokenReply("OAuth_Token_Secret=cd&uid=4&oauth_token=ab").value();
  EXPECT_EQ(token.token, "ab");
  EXPECT_EQ(token.secret, "cd");
  // An empty token counts as no token, so there is no result.
  EXPECT_FALSE(ParseTokenReply("oauth_token=&x=1"));
}

TEST(JsonReader, FlattensMembersInOrder) {
  CParseJSON json(R"( {"z": {"b": "x\/\u00e9"}, "c": [7, {"d": -1.5e+3}], "none": "", "e": true, "o": {}} )");
  ASSERT_TRUE(json.Parse());
  EXPECT_EQ(json.GetResults(), (QStringList{R"(z\b\x/\u00e9)", R"(c\1\d\-1.5e+3)", R"(e\true)"}));
}

TEST(JsonReader, SyntaxErrorsLeaveNoResults) {
  // Each value is placed after a valid first member and brings its own closing brace where it
  // needs one. The last case nests 100,000 arrays and must end in an ordinary error, not exhaust
  // the stack.
  const std::pair<QString, std::string> cases[] = {
      {R"("\q"})", "Invalid character code"},
      {"1.}", "decimal digits"},
      {"1e}", "exponent"},
      {"[1,]}", "parse array"},
      {R"("open)", "Accessing index"},
      {R"(1, "c" 2})", "missing :"},
      {QString(100'000, u'['), "parse array"},
  };
  for (const auto& [value, error] : cases) {
    CParseJSON json(R"({"a": 1, "b": )" + value);
    EXPECT_FALSE(json.Parse());
    EXPECT_THAT(json.GetError().toStdString(), testing::HasSubstr(error));
    // Member "a" was read before the error, yet it must not be left in the results.
    EXPECT_TRUE(json.GetResults().isEmpty());
  }
  // The outermost value has to be an object; an array alone is refused.
  EXPECT_FALSE(CParseJSON("[]").Parse());
}

}  // namespace
}  // namespace framework
