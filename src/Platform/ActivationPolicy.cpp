/*
 * Gives each policy its log name and keeps the Linux policy in memory, logging only a real change.
 */
#include "Platform/ActivationPolicy.h"

#include "Core/Log.h"

QString ActivationPolicy::name(Policy policy)
{
    return policy == Policy::regular ? QStringLiteral("regular") : QStringLiteral("accessory");
}

void LoggingActivationPolicy::setPolicy(Policy policy)
{
    if (policy == m_policy) return;
    m_policy = policy;
    Log::write(QStringLiteral("[Kestrova] activation policy: ") + name(policy));
}
