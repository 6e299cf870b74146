#pragma once
// The files of a web face behind TLS and users, made by the real tools: a self-signed
// certificate for 127.0.0.1 and its key (openssl), and the user "keeper" with the password
// "swing on" (htpasswd -B).

#include <gtest/gtest.h>

#include <QString>
#include <fstream>
#include <memory>
#include <string>

#include "promtool.h"
#include "serve/serve_config.h"
#include "support/temp_dir.h"

inline void WriteFile(const std::string& Path, const std::string& Text) {
  std::ofstream(Path, std::ios::binary) << Text;
}

struct TWebFiles {
  TWebFiles() {
    const TToolResult Cert = RunTool(
        "openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=precessa-test",
                    "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", Q("console.key"), "-out", Q("console.crt")});
    EXPECT_EQ(Cert.ExitCode, 0) << Cert.Output;
    const TToolResult Hash = RunTool("htpasswd", {"-nbB", "-C", "6", "keeper", "swing on"});
    EXPECT_EQ(Hash.ExitCode, 0) << Hash.Output;
    KeeperHash = Hash.Output.substr(Hash.Output.find(':') + 1);
    KeeperHash = KeeperHash.substr(0, KeeperHash.find_first_of("\r\n"));
  }
  std::string Path(const char* Name) const { return Dir.Str() + Name; }
  QString Q(const char* Name) const { return QString::fromStdString(Path(Name)); }
  // A configuration file with TLS (relative names, read beside the file) and the keeper.
  std::string Config(const std::string& Extra = {}) const {
    return "tls_server_config:\n  cert_file: console.crt\n  key_file: console.key\n" + Extra +
           "basic_auth_users:\n  keeper: '" + KeeperHash + "'\n";
  }
  // What the face loads from Config(Extra), written beside the certificate as web.yml.
  std::shared_ptr<TServeSecurity> Security(const std::string& Extra = {}) const {
    WriteFile(Path("web.yml"), Config(Extra));
    auto S = std::make_shared<TServeSecurity>();
    std::string Error;
    EXPECT_TRUE(LoadServeConfig(Path("web.yml"), *S, Error)) << Error;
    return S;
  }
  TTempDir Dir;
  std::string KeeperHash;
};
