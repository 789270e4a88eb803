// Rows of the shelf's items read in place: the row of an id, over the whole
// list and over a search result's positions.
#include "Core/Store/VisibleItems.h"

#include <gtest/gtest.h>

namespace {

ClipboardItem withID(const QUuid& id)
{
    ClipboardItem item;
    item.id = id;
    return item;
}

TEST(VisibleItemsTest, TheRowOfAnIdIsItsFirstShownRow)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    const QUuid missing = QUuid::createUuid();
    // b stands twice (rows whose ids differ only in case load as one id).
    const QList<ClipboardItem> list{withID(a), withID(b), withID(c), withID(b)};
    const VisibleItems::Ids ids = VisibleItems::idsOf(list);
    auto shown = [](std::vector<qsizetype> positions) {
        return std::make_shared<const std::vector<qsizetype>>(std::move(positions));
    };
    struct Case {
        const char* name;
        VisibleItems::Positions positions;
        QUuid id;
        qsizetype row;
    };
    const Case cases[] = {
        {"whole list", nullptr, c, 2},
        {"whole list, an id twice", nullptr, b, 1},
        {"whole list, unknown", nullptr, missing, -1},
        {"a result in ranked order", shown({2, 0}), a, 1},
        {"a result holding the later copy only", shown({3, 0}), b, 0},
        {"a result without the item", shown({2, 0}), b, -1},
        {"an empty result", shown({}), a, -1},
    };
    for (const Case& test : cases) {
        const VisibleItems visible(&list, ids, test.positions);
        EXPECT_EQ(visible.indexOf(test.id), test.row) << test.name;
        EXPECT_EQ(visible.contains(test.id), test.row >= 0) << test.name;
        if (test.row >= 0) {
            EXPECT_EQ(visible.at(test.row).id, test.id) << test.name;
        }
    }
    EXPECT_EQ(VisibleItems().indexOf(a), -1);
}

} // namespace
