#pragma once
// Reads the exporter web configuration file, the YAML that Prometheus's exporters take with
// --web.config.file, so that one file serves the console and the node exporter beside it:
//
//   tls_server_config:
//     cert_file: console.crt          # relative names are read beside this file
//     key_file: console.key
//     client_auth_type: RequireAndVerifyClientCert   # optional, with client_ca_file
//     client_ca_file: clients.crt
//     min_version: TLS12              # optional, TLS12 or TLS13
//     max_version: TLS13
//   basic_auth_users:
//     keeper: $2y$10$...              # bcrypt, as htpasswd -B makes it
//
// Anything it cannot honour (an unknown key, a setting this console does not support, a file it
// cannot read, a hash that is not bcrypt) is an error: the face never serves more openly than
// the file asks.

#include <string>

#include "serve/serve_security.h"

// Fills Security from the file at Path; false with one line saying what is wrong in Error.
bool LoadServeConfig(const std::string& Path, TServeSecurity& Security, std::string& Error);
