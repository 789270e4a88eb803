#pragma once
#include "Platform/ActivationPolicy.h"

#include <QList>

// Records every switch, also to the value already set.
class FakeActivationPolicy final : public ActivationPolicy {
  public:
    Policy current = Policy::accessory;
    QList<Policy> transitions;

    Policy policy() const override { return current; }
    void setPolicy(Policy policy) override
    {
        transitions << policy;
        current = policy;
    }
};
