/*
 * Drives fades towards one current card. setCurrent records a fade for the outgoing and the
 * incoming card, each starting from its present progress. A 16 ms timer emits changed on every
 * frame. tick drops fades that have run their full duration and stops the timer once none remain.
 */
#include "UI/Shelf/Cards/CardTransitions.h"

#include "UI/Common/TimingCurves.h"

#include <algorithm>

namespace {

constexpr int frameMs = 16;

} // namespace

CardTransitions::CardTransitions(int durationMs, QObject* parent) : QObject(parent), m_durationMs(durationMs)
{
    m_clock.start();
    m_timer.setInterval(frameMs);
    connect(&m_timer, &QTimer::timeout, this, &CardTransitions::tick);
}

void CardTransitions::setCurrent(const std::optional<QUuid>& id)
{
    if (id == m_current) return;
    const qint64 now = m_clock.elapsed();
    // Starting from the present progress makes a reversal seamless. For example, a card at 0.4
    // that loses the hover fades from 0.4 to 0 instead of jumping.
    if (m_current) m_fades.insert(*m_current, Fade{progress(*m_current), 0, now});
    if (id) m_fades.insert(*id, Fade{progress(*id), 1, now});
    m_current = id;
    if (!m_timer.isActive()) m_timer.start();
    emit changed();
}

void CardTransitions::finish()
{
    m_fades.clear();
    m_timer.stop();
    emit changed();
}

double CardTransitions::progress(const QUuid& id) const
{
    const auto fade = m_fades.constFind(id);
    // A card with no fade has settled: 1 if it is current, else 0.
    if (fade == m_fades.cend()) return id == m_current ? 1 : 0;
    // Time is measured from each fade's own start, so the outgoing and incoming fades run
    // independently.
    const double t = std::clamp(double(m_clock.elapsed() - fade->startMs) / m_durationMs, 0.0, 1.0);
    static const QEasingCurve curve = TimingCurves::easeOut();
    return fade->from + (fade->to - fade->from) * curve.valueForProgress(t);
}

void CardTransitions::tick()
{
    const qint64 now = m_clock.elapsed();
    // Once its fades are removed, a card's progress falls back to the settled 1 or 0.
    m_fades.removeIf([&](const auto& entry) { return now - entry.value().startMs >= m_durationMs; });
    if (m_fades.isEmpty()) m_timer.stop();
    emit changed();
}
