#pragma once
#include "Platform/LoginItemService.h"

// A login-item service whose status and failures the test sets.
class FakeLoginItemService : public LoginItemService {
  public:
    Status currentStatus = Status::notRegistered;
    // The status a successful call leaves behind.
    Status statusAfterRegister = Status::enabled;
    Status statusAfterUnregister = Status::notRegistered;
    // When set, the call fails with this description and the status stays.
    std::optional<QString> registerError;
    std::optional<QString> unregisterError;

    int registerCalls = 0;
    int unregisterCalls = 0;
    mutable int statusReads = 0;

    Status status() const override
    {
        ++statusReads;
        return currentStatus;
    }
    std::optional<QString> registerItem() override
    {
        ++registerCalls;
        if (registerError) return registerError;
        currentStatus = statusAfterRegister;
        return std::nullopt;
    }
    std::optional<QString> unregisterItem() override
    {
        ++unregisterCalls;
        if (unregisterError) return unregisterError;
        currentStatus = statusAfterUnregister;
        return std::nullopt;
    }
};
