#pragma once
// The server on a free loopback port in front of a stand-in VFO.

#include "remote/RigctlServer.h"
#include "tests/remote/FakeRigTarget.h"
#include "tests/remote/RigctlClient.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

class RigctlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RigctlConfig config;
        config.port = 0;
        ASSERT_TRUE(server.Start(config)) << server.Status().error.toStdString();
    }

    quint16 Port() const { return server.Status().port; }

    bool WaitClients(int count) {
        return WaitUntil([&] { return server.Status().clients == count; });
    }

    FakeRigTarget target;
    RigctlServer server{target};
};
