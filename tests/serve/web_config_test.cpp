// The web face behind TLS and users from the exporter web configuration file: the file's
// errors stop it, a self-signed certificate made by openssl and a hash made by htpasswd -B let
// curl in, and a wrong user or password is turned away without saying which was wrong.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "console/console_rig.h"
#include "console_process.h"
#include "http_client.h"
#include "promtool.h"
#include "serve/basic_auth.h"
#include "serve/serve.h"
#include "serve/serve_config.h"
#include "web_files.h"

namespace {

using ::testing::HasSubstr;

TEST(WebConfig, FileErrorsAreToldAndServeNothing) {
  TWebFiles F;
  const struct {
    const char* Name;
    std::string Text;  // empty: no file at all
    std::string Error;
  } Cases[] = {
      {"no file", "", "cannot be read"},
      {"not YAML", "tls_server_config: [cert_file\n", "web configuration"},
      {"unknown top key", "web_users:\n  keeper: x\n", "\"web_users\" is not a setting"},
      {"unknown TLS key", F.Config("  cipher_suites: [TLS_AES_128_GCM_SHA256]\n"),
       "\"cipher_suites\" is not a setting"},
      {"no key file", "tls_server_config:\n  cert_file: console.crt\n", "missing key_file"},
      {"certificate missing", "tls_server_config:\n  cert_file: gone.crt\n  key_file: console.key\n",
       "cert_file \"" + F.Path("gone.crt") + "\" cannot be read"},
      {"key is a certificate", "tls_server_config:\n  cert_file: console.crt\n  key_file: console.crt\n",
       "no unencrypted PEM private key"},
      {"CA without a policy", F.Config("  client_ca_file: console.crt\n"), "without a client_auth_type"},
      {"verify without a CA", F.Config("  client_auth_type: RequireAndVerifyClientCert\n"), "needs a client_ca_file"},
      {"policy unknown", F.Config("  client_auth_type: Sometimes\n"), "\"Sometimes\" is not a client_auth_type"},
      {"TLS version", F.Config("  min_version: TLS11\n"), "\"TLS11\" is not a TLS version"},
      {"plain password", "basic_auth_users:\n  keeper: swing on\n", "is not a bcrypt hash"},
      {"MD5 hash", "basic_auth_users:\n  keeper: $apr1$r31.....$HqJZimcKQFAMYayBlzkrA/\n", "is not a bcrypt hash"},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    const std::string Path = F.Path("web.yml");
    std::remove(Path.c_str());
    if (!K.Text.empty()) WriteFile(Path, K.Text);
    TServeSecurity S;
    S.Users["left"] = "over";
    std::string Error;
    EXPECT_FALSE(LoadServeConfig(Path, S, Error));
    EXPECT_THAT(Error, HasSubstr("web configuration " + Path + ": "));
    EXPECT_THAT(Error, HasSubstr(K.Error));
    EXPECT_FALSE(S.Tls);  // nothing half-loaded
    EXPECT_TRUE(S.Users.empty());
  }
}

// A check says yes only for the user's own password, whatever else comes.
TEST(WebConfig, BasicAuthAllowsOnlyTheRightPassword) {
  TWebFiles F;
  WriteFile(F.Path("web.yml"), "basic_auth_users:\n  keeper: " + F.KeeperHash + "\n");
  TServeSecurity S;
  std::string Error;
  ASSERT_TRUE(LoadServeConfig(F.Path("web.yml"), S, Error)) << Error;
  ASSERT_THAT(S.DummyHash, ::testing::StartsWith("$2b$06$"));  // the users' cost
  TBasicAuth Auth(S);
  const auto Basic = [](const char* Credentials) { return "Basic " + QByteArray(Credentials).toBase64(); };
  const struct {
    QByteArray Field;
    bool Allowed;
  } Cases[] = {
      {Basic("keeper:swing on"), true},
      {Basic("keeper:swing on"), true},  // again, remembered
      {"basic " + QByteArray("keeper:swing on").toBase64(), true},
      {Basic("keeper:swing  on"), false},
      {Basic("keeper:"), false},
      {Basic("Keeper:swing on"), false},
      {Basic("visitor:swing on"), false},
      {Basic("keeperswing on"), false},
      {"Bearer " + QByteArray("keeper:swing on").toBase64(), false},
      {"Basic !!!notbase64", false},
      {"", false},
  };
  for (const auto& K : Cases) EXPECT_EQ(Auth.Allows(K.Field), K.Allowed) << K.Field.toStdString();
}

struct WebFace : ::testing::Test {
  void Serve(const std::string& ConfigText) {
    WriteFile(Files.Path("web.yml"), ConfigText);
    auto Security = std::make_shared<TServeSecurity>();
    std::string Error;
    ASSERT_TRUE(LoadServeConfig(Files.Path("web.yml"), *Security, Error)) << Error;
    TServeLimits Limits;
    Limits.Security = Security;
    Rig.Start();
    Rig.TalkOn();
    Face = std::make_unique<TServe>(Rig.Console, &Rig.Canvas, Limits);
    ASSERT_TRUE(Face->Start("127.0.0.1", 0, Error)) << Error;
    Port = Face->Port();
  }
  // curl's status code (0: no HTTP answer) with the head and body it got.
  struct TCurl {
    int Status = 0;
    std::string Head, Body;
  };
  TCurl Curl(const QStringList& Options, const std::string& Url) {
    QStringList Arguments = {"-s", "-D",           Files.Q("head.txt"), "-o", Files.Q("body.txt"),
                             "-w", "%{http_code}", "--max-time",        "10"};
    Arguments << Options << QString::fromStdString(Url);
    std::remove(Files.Path("head.txt").c_str());
    std::remove(Files.Path("body.txt").c_str());
    const TToolResult R = RunTool("curl", Arguments);
    TCurl C;
    C.Status = std::atoi(R.Output.c_str());
    std::ifstream H(Files.Path("head.txt")), B(Files.Path("body.txt"));
    C.Head.assign(std::istreambuf_iterator<char>(H), {});
    C.Body.assign(std::istreambuf_iterator<char>(B), {});
    return C;
  }
  std::string Https(const char* Path) const { return "https://127.0.0.1:" + std::to_string(Port) + Path; }

  TWebFiles Files;
  TConsoleRig Rig;
  std::unique_ptr<TServe> Face;
  uint16_t Port = 0;
};

TEST_F(WebFace, TlsAndUsersLetOnlyTheKeeperIn) {
  Serve(Files.Config());
  const QStringList Trust = {"--cacert", Files.Q("console.crt")};
  const TCurl Right = Curl(Trust + QStringList{"-u", "keeper:swing on"}, Https("/metrics"));
  EXPECT_EQ(Right.Status, 200) << Right.Head;
  EXPECT_THAT(Right.Body, HasSubstr("\nprecessa_talking 1\n"));
  // Wrong password, unknown user, none at all: the same refusal, whatever the path.
  std::string Refusal;
  const struct {
    const char* Name;
    QStringList Options;
    const char* Path;
  } Refused[] = {
      {"wrong password", {"-u", "keeper:swing off"}, "/metrics"},
      {"unknown user", {"-u", "visitor:swing on"}, "/metrics"},
      {"no user", {}, "/metrics"},
      {"unknown path", {"-u", "visitor:x"}, "/LogFiles/Parameters.txt"},
  };
  for (const auto& K : Refused) {
    SCOPED_TRACE(K.Name);
    const TCurl R = Curl(Trust + K.Options, Https(K.Path));
    EXPECT_EQ(R.Status, 401);
    EXPECT_THAT(R.Head, HasSubstr("WWW-Authenticate: Basic"));
    EXPECT_THAT(R.Body, ::testing::Not(HasSubstr("precessa_")));
    if (Refusal.empty()) Refusal = R.Body;
    EXPECT_EQ(R.Body, Refusal);
  }
  // Only TLS: a request in clear gets nothing, and a client that does not trust the certificate
  // gets no answer either.
  EXPECT_EQ(Curl({}, "http://127.0.0.1:" + std::to_string(Port) + "/metrics").Status, 0);
  EXPECT_EQ(Curl({"-u", "keeper:swing on"}, Https("/metrics")).Status, 0);
  // The face goes on.
  EXPECT_EQ(Curl(Trust + QStringList{"-u", "keeper:swing on"}, Https("/api/status")).Status, 200);
}

// With client certificates required and verified, a client without one is not let in.
TEST_F(WebFace, ClientCertificatesAreRequiredWhenAsked) {
  Serve(Files.Config("  client_auth_type: RequireAndVerifyClientCert\n  client_ca_file: console.crt\n"));
  const QStringList Trust = {"--cacert", Files.Q("console.crt"), "-u", "keeper:swing on"};
  EXPECT_EQ(Curl(Trust, Https("/metrics")).Status, 0);
  // The console's own certificate is signed by itself, the CA named: it passes as a client's.
  const TCurl WithCert =
      Curl(Trust + QStringList{"--cert", Files.Q("console.crt"), "--key", Files.Q("console.key")}, Https("/metrics"));
  EXPECT_EQ(WithCert.Status, 200) << WithCert.Head;
}

// The console program takes the file with --serve-config: it serves HTTPS to the keeper only, and
// a file it cannot honour keeps the face off, never open, while the console runs on.
TEST_F(WebFace, TheConsoleProgramServesOnlyWhatItsFileAllows) {
  WriteFile(Files.Path("web.yml"), Files.Config());
  TConsoleProcess Secure({"--serve-config", Files.Q("web.yml")}, false);
  ASSERT_NE(Secure.Port, 0) << Secure.Errors();
  Port = Secure.Port;
  const QStringList Trust = {"--cacert", Files.Q("console.crt")};
  EXPECT_EQ(Curl(Trust + QStringList{"-u", "keeper:swing on"}, Https("/metrics")).Status, 200);
  EXPECT_EQ(Curl(Trust, Https("/metrics")).Status, 401);

  WriteFile(Files.Path("broken.yml"), "tls_server_config:\n  cert_file: missing.crt\n  key_file: missing.key\n");
  TConsoleProcess Refused({"--serve-config", Files.Q("broken.yml")}, false);
  EXPECT_EQ(Refused.Port, 0);
  EXPECT_THAT(Refused.Errors(), HasSubstr("cannot serve on 127.0.0.1:0: "));
  EXPECT_TRUE(Refused.Running());
}

}  // namespace
