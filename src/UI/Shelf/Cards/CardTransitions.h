#pragma once
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <QUuid>
#include <optional>

// Which card is the one (hovered, or selected) and how far each card's look
// has moved towards it: 1 for the current card once its fade-in is over, 0
// for every other card once its fade-out is over. Only cards that are fading
// are kept, so a long rail costs nothing here.
class CardTransitions : public QObject {
    Q_OBJECT
  public:
    explicit CardTransitions(int durationMs, QObject* parent = nullptr);

    const std::optional<QUuid>& current() const { return m_current; }
    // A different card fades in and the previous one out, each from where
    // it stands.
    void setCurrent(const std::optional<QUuid>& id);
    // Ends every fade at once (the next showing starts clean).
    void finish();

    double progress(const QUuid& id) const;
    bool isAnimating() const { return !m_fades.isEmpty(); }

  signals:
    // A fade moved: the cards want a repaint.
    void changed();

  private:
    struct Fade {
        double from = 0;
        double to = 0;
        qint64 startMs = 0;
    };
    void tick();

    int m_durationMs;
    std::optional<QUuid> m_current;
    QHash<QUuid, Fade> m_fades;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
