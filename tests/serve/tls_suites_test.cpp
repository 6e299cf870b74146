// The web face behind TLS shakes hands on TLS 1.2 only with forward-secret AEAD suites (ECDHE
// with AES-GCM or ChaCha20-Poly1305), and on TLS 1.3 with its suites as they are: openssl's
// s_client tries each kind on 127.0.0.1, against the RSA certificate and against an ECDSA one.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QHostAddress>
#include <QProcess>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "console/console_rig.h"
#include "promtool.h"
#include "serve/bounded_tcp_server.h"
#include "serve/serve_config.h"
#include "web_files.h"

namespace {

// The bounded server with TLS from a web configuration file naming Cert and Key; it runs on the
// test's thread, served while a handshake waits.
std::unique_ptr<TBoundedTcpServer> ServeTls(const TWebFiles& Files, const std::string& Cert, const std::string& Key) {
  WriteFile(Files.Path("web.yml"), "tls_server_config:\n  cert_file: " + Cert + "\n  key_file: " + Key + "\n");
  auto Security = std::make_shared<TServeSecurity>();
  std::string Error;
  EXPECT_TRUE(LoadServeConfig(Files.Path("web.yml"), *Security, Error)) << Error;
  TServeLimits Limits;
  Limits.Security = Security;
  auto Server = std::make_unique<TBoundedTcpServer>(Limits);
  EXPECT_TRUE(Server->listen(QHostAddress::LocalHost, 0));
  return Server;
}

// openssl s_client's handshake with the server on Port: its exit status (0: it shook hands) and
// what it told. Its input ends at once, so it closes after the handshake.
TToolResult Handshake(uint16_t Port, const QStringList& Options) {
  QProcess P;
  P.setProcessChannelMode(QProcess::MergedChannels);
  P.start("openssl", QStringList{"s_client", "-connect", "127.0.0.1:" + QString::number(Port)} + Options);
  TToolResult R;
  if (!P.waitForStarted(10000)) {
    R.Output = "openssl did not start";
    return R;
  }
  P.closeWriteChannel();
  QEventLoop Loop;
  QObject::connect(&P, &QProcess::finished, &Loop, &QEventLoop::quit);
  QTimer::singleShot(30000, &Loop, &QEventLoop::quit);
  if (P.state() != QProcess::NotRunning) Loop.exec();
  if (P.state() != QProcess::NotRunning) {
    P.kill();
    P.waitForFinished();
    R.Output = "openssl did not finish";
    return R;
  }
  R.ExitCode = P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1;
  R.Output = P.readAll().toStdString();
  return R;
}

struct TSuiteCase {
  const char* Name;
  QStringList Options;
  const char* Cipher;  // the one agreed, null: no handshake
};

// The suite s_client tells it agreed on ("(NONE)" without a handshake).
std::string Agreed(const std::string& Output) {
  const size_t At = Output.find("Cipher is ");
  if (At == std::string::npos) return "(nothing told)";
  const size_t From = At + 10;
  return Output.substr(From, Output.find('\n', From) - From);
}

void ExpectHandshakes(uint16_t Port, const std::vector<TSuiteCase>& Cases) {
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    const TToolResult R = Handshake(Port, K.Options);
    const std::string Suite = Agreed(R.Output);
    if (K.Cipher != nullptr) {
      EXPECT_EQ(R.ExitCode, 0) << R.Output;
      EXPECT_THAT(Suite, ::testing::StartsWith(K.Cipher));
    } else {
      EXPECT_NE(R.ExitCode, 0) << "agreed on " << Suite;
    }
  }
}

TEST(TlsSuites, Tls12OnlyForwardSecretAeadTls13AsItIs) {
  EnsureApplication();
  TWebFiles Files;
  const auto Server = ServeTls(Files, "console.crt", "console.key");
  const QStringList V12 = {"-tls1_2", "-cipher"};
  ExpectHandshakes(
      Server->serverPort(),
      {
          {"static RSA, CBC", V12 + QStringList{"AES128-SHA"}, nullptr},
          {"static RSA, GCM", V12 + QStringList{"AES256-GCM-SHA384"}, nullptr},
          {"ECDHE, CBC", V12 + QStringList{"ECDHE-RSA-AES128-SHA"}, nullptr},
          {"ECDHE, CBC with SHA-256", V12 + QStringList{"ECDHE-RSA-AES128-SHA256"}, nullptr},
          {"DHE, GCM", V12 + QStringList{"DHE-RSA-AES128-GCM-SHA256"}, nullptr},
          {"ECDHE, AES-128-GCM", V12 + QStringList{"ECDHE-RSA-AES128-GCM-SHA256"}, "ECDHE-RSA-AES128-GCM-SHA256"},
          {"ECDHE, AES-256-GCM", V12 + QStringList{"ECDHE-RSA-AES256-GCM-SHA384"}, "ECDHE-RSA-AES256-GCM-SHA384"},
          {"ECDHE, ChaCha20-Poly1305", V12 + QStringList{"ECDHE-RSA-CHACHA20-POLY1305"}, "ECDHE-RSA-CHACHA20-POLY1305"},
          // the suites a client offers by default, ECDSA's too: one of the RSA certificate's
          {"all a client offers", {"-tls1_2"}, "ECDHE-RSA-"},
          {"TLS 1.3", {"-tls1_3"}, "TLS_"},
          {"TLS 1.3, AES-128-GCM", {"-tls1_3", "-ciphersuites", "TLS_AES_128_GCM_SHA256"}, "TLS_AES_128_GCM_SHA256"},
          {"TLS 1.3, ChaCha20-Poly1305",
           {"-tls1_3", "-ciphersuites", "TLS_CHACHA20_POLY1305_SHA256"},
           "TLS_CHACHA20_POLY1305_SHA256"},
      });
}

TEST(TlsSuites, EcdsaCertificateGetsTheEcdsaSuites) {
  EnsureApplication();
  TWebFiles Files;
  const TToolResult Cert =
      RunTool("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-days",
                          "2", "-subj", "/CN=precessa-test", "-keyout", Files.Q("ec.key"), "-out", Files.Q("ec.crt")});
  ASSERT_EQ(Cert.ExitCode, 0) << Cert.Output;
  const auto Server = ServeTls(Files, "ec.crt", "ec.key");
  const QStringList V12 = {"-tls1_2", "-cipher"};
  ExpectHandshakes(
      Server->serverPort(),
      {
          {"ECDHE, CBC", V12 + QStringList{"ECDHE-ECDSA-AES256-SHA"}, nullptr},
          {"ECDHE, CBC with SHA-384", V12 + QStringList{"ECDHE-ECDSA-AES256-SHA384"}, nullptr},
          {"ECDHE, AES-128-GCM", V12 + QStringList{"ECDHE-ECDSA-AES128-GCM-SHA256"}, "ECDHE-ECDSA-AES128-GCM-SHA256"},
          {"ECDHE, AES-256-GCM", V12 + QStringList{"ECDHE-ECDSA-AES256-GCM-SHA384"}, "ECDHE-ECDSA-AES256-GCM-SHA384"},
          {"ECDHE, ChaCha20-Poly1305", V12 + QStringList{"ECDHE-ECDSA-CHACHA20-POLY1305"},
           "ECDHE-ECDSA-CHACHA20-POLY1305"},
          {"TLS 1.3", {"-tls1_3"}, "TLS_"},
      });
}

}  // namespace
