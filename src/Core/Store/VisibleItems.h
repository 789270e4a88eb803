#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QList>
#include <QUuid>
#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

// The items the shelf shows, read in place: positions in a list the store
// owns (all of it when no positions are given). A search result is shown
// without copying its items, and only the store's next change ends it.
class VisibleItems {
  public:
    using Positions = std::shared_ptr<const std::vector<qsizetype>>;
    // The ids of the list's items, in its order: found without reading the items.
    using Ids = std::shared_ptr<const std::vector<QUuid>>;

    VisibleItems() = default;
    VisibleItems(const QList<ClipboardItem>* list, Ids ids, Positions positions)
        : m_list(list), m_ids(std::move(ids)), m_positions(std::move(positions))
    {
    }

    static Ids idsOf(const QList<ClipboardItem>& list)
    {
        auto ids = std::make_shared<std::vector<QUuid>>();
        ids->reserve(std::size_t(list.size()));
        for (const ClipboardItem& item : list)
            ids->push_back(item.id);
        return ids;
    }

    qsizetype size() const
    {
        if (!m_list) return 0;
        return m_positions ? qsizetype(m_positions->size()) : m_list->size();
    }
    bool isEmpty() const { return size() == 0; }
    const ClipboardItem& at(qsizetype row) const
    {
        return (*m_list)[m_positions ? (*m_positions)[std::size_t(row)] : row];
    }
    const ClipboardItem& operator[](qsizetype row) const { return at(row); }
    const ClipboardItem& first() const { return at(0); }

    // The row of the item with that id, else -1.
    qsizetype indexOf(const QUuid& id) const
    {
        if (!m_list) return -1;
        // Only the rows shown are looked at: a search result is often a few
        // items of a long list. One id may stand twice: the first row wins.
        const std::vector<QUuid>& ids = *m_ids;
        if (!m_positions) {
            const auto found = std::find(ids.cbegin(), ids.cend(), id);
            return found == ids.cend() ? -1 : qsizetype(found - ids.cbegin());
        }
        const auto found = std::find_if(m_positions->cbegin(), m_positions->cend(),
                                        [&](qsizetype position) { return ids[std::size_t(position)] == id; });
        return found == m_positions->cend() ? -1 : qsizetype(found - m_positions->cbegin());
    }
    bool contains(const QUuid& id) const { return indexOf(id) >= 0; }

    // A copy of the items, in order.
    QList<ClipboardItem> toList() const
    {
        if (!m_positions) return m_list ? *m_list : QList<ClipboardItem>();
        QList<ClipboardItem> items;
        items.reserve(size());
        for (qsizetype position : *m_positions)
            items.append((*m_list)[position]);
        return items;
    }

    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ClipboardItem;
        using difference_type = qsizetype;
        using pointer = const ClipboardItem*;
        using reference = const ClipboardItem&;

        const_iterator() = default;
        const_iterator(const VisibleItems* items, qsizetype row) : m_items(items), m_row(row) {}
        reference operator*() const { return m_items->at(m_row); }
        pointer operator->() const { return &m_items->at(m_row); }
        const_iterator& operator++()
        {
            ++m_row;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_row;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_row == other.m_row; }

      private:
        const VisibleItems* m_items = nullptr;
        qsizetype m_row = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

  private:
    const QList<ClipboardItem>* m_list = nullptr;
    Ids m_ids;
    Positions m_positions;
};
