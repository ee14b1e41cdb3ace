#include "framework/QuitRequests.h"

#include "framework/QuitSignals.h"

#include <utility>

struct QuitRequests::Platform {
    explicit Platform(std::function<void()> onQuit)
        : quitSignals([onQuit = std::move(onQuit)](int) { onQuit(); }) {}

    QuitSignals quitSignals;
};

QuitRequests::QuitRequests(std::function<void()> onQuit)
    : m_platform(std::make_unique<Platform>(std::move(onQuit))) {}

QuitRequests::~QuitRequests() = default;
