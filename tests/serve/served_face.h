#pragma once
// A console in this process, talking to its fake controller, with its web face on a free port of
// 127.0.0.1 under the given limits (TLS and users among them).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/console_rig.h"
#include "serve/serve.h"

struct TServedFace {
  // Starts the console and its face; a failure to listen fails the test.
  void Serve(const TServeLimits& Limits = {}) {
    Rig.Start();
    Rig.TalkOn();
    Face = std::make_unique<TServe>(Rig.Console, &Rig.Canvas, Limits);
    std::string Error;
    ASSERT_TRUE(Face->Start("127.0.0.1", 0, Error)) << Error;
    Port = Face->Port();
  }
  TConsoleRig Rig;
  std::unique_ptr<TServe> Face;
  uint16_t Port = 0;
};
