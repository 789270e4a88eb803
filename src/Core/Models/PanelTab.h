#pragma once
#include <QUuid>
#include <optional>

// The shelf's selected tab: the clipboard history, or one pinboard by id.
class PanelTab {
  public:
    static PanelTab clipboard() { return PanelTab(); }
    static PanelTab pinboard(const QUuid& id) { return PanelTab(id); }

    bool isClipboard() const { return !m_pinboardID.has_value(); }
    // The pinboard's id, or nothing for the clipboard tab.
    const std::optional<QUuid>& pinboardID() const { return m_pinboardID; }

    bool operator==(const PanelTab&) const = default;

  private:
    PanelTab() = default;
    explicit PanelTab(const QUuid& id) : m_pinboardID(id) {}
    std::optional<QUuid> m_pinboardID;
};
