// The pinboard editor's form and where its panel hangs.
#include "UI/Shelf/Pinboards/PinboardEditorModel.h"
#include "UI/Shelf/Pinboards/PinboardEditorPresenter.h"
#include "UI/Shelf/Pinboards/PinboardEditorView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds a live editor view over its own model and counts how often the view calls its cancel and
// confirm callbacks, so tests can check both the model and the callbacks after simulated input.
struct EditorForm {
    PinboardEditorModel model;
    int cancelled = 0;
    int confirmed = 0;
    // Declared after the model and the counters, so it is destroyed before them while the lambdas
    // that capture this still point at live members.
    std::unique_ptr<PinboardEditorView> view;

    explicit EditorForm(PinboardEditorModel::Mode mode, const QString& name = {},
                        PinboardColor color = PinboardColor::blue)
    {
        // The model is filled before the view is built, so the view is created over a model that
        // already holds the mode, name and colour.
        model.setMode(mode);
        model.setName(name);
        model.setColor(color);
        view = std::make_unique<PinboardEditorView>(
            model, [this] { ++cancelled; }, [this] { ++confirmed; });
        view->show();
        // Making the view the active window lets its name field hold keyboard focus, and
        // processing events lets showing, focus and layout settle before any test reads them.
        QApplication::setActiveWindow(view.get());
        QCoreApplication::processEvents();
    }
};

TEST(PinboardEditorViewTest, TitleAndConfirmButtonFollowTheMode)
{
    // The rename and name-new modes carry random ids, so the expected title and button text cannot
    // depend on them.
    const struct {
        PinboardEditorModel::Mode mode;
        const char* title;
        const char* confirm;
    } cases[] = {
        {PinboardEditorModel::Mode::forCreate(), "New Pinboard", "Create"},
        {PinboardEditorModel::Mode::forRename(QUuid::createUuid()), "Rename Pinboard", "Save"},
        {PinboardEditorModel::Mode::forNameNew(QUuid::createUuid()), "Name Pinboard", "Save"},
    };
    for (const auto& c : cases) {
        // Every case gets a fresh form with a non-blank name, so only the mode differs between
        // cases.
        EditorForm form(c.mode, QStringLiteral("x"));
        EXPECT_EQ(form.view->titleLabel()->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(form.view->confirmButton()->text(), QString::fromUtf8(c.confirm));
    }
}

TEST(PinboardEditorViewTest, ABlankNameCannotBeConfirmedAndASpacedOneIsHandedOnUntrimmed)
{
    EditorForm form(PinboardEditorModel::Mode::forCreate());
    EXPECT_TRUE(form.view->nameField()->hasFocus()) << "the field takes the focus";
    // Three spaces reach the model unchanged, yet a name that is blank after trimming keeps the
    // confirm button disabled, and Return then confirms nothing.
    QTest::keyClicks(form.view->nameField(), QStringLiteral("   "));
    EXPECT_EQ(form.model.name(), QStringLiteral("   "));
    EXPECT_FALSE(form.view->confirmButton()->isEnabled());
    QTest::keyClick(form.view->nameField(), Qt::Key_Return);
    EXPECT_EQ(form.confirmed, 0);

    // Typed after the spaces this gives "   Links ", which has a non-space character and so
    // enables confirming; Return confirms once, and the model still holds the leading and trailing
    // spaces.
    QTest::keyClicks(form.view->nameField(), QStringLiteral("Links "));
    EXPECT_TRUE(form.view->confirmButton()->isEnabled());
    QTest::keyClick(form.view->nameField(), Qt::Key_Return);
    EXPECT_EQ(form.confirmed, 1);
    EXPECT_EQ(form.model.name(), QStringLiteral("   Links ")) << "the caller trims";

    // Escape in the field reaches the cancel callback exactly once.
    QTest::keyClick(form.view->nameField(), Qt::Key_Escape);
    EXPECT_EQ(form.cancelled, 1);
}

TEST(PinboardEditorViewTest, TheRingFollowsTheModelsColourAndADotSetsIt)
{
    EditorForm form(PinboardEditorModel::Mode::forCreate(), {}, PinboardColor::orange);
    // At the start exactly one dot is ringed: the one for the model's colour.
    for (PinboardColor color : PinboardColors::allCases)
        EXPECT_EQ(form.view->colorDot(color)->isRinged(), color == PinboardColor::orange);
    EXPECT_EQ(form.view->colorDot(PinboardColor::gray)->toolTip(), QStringLiteral("Gray"));
    // Clicking a dot writes its colour to the model and moves the ring to that dot, off the
    // previous colour.
    form.view->colorDot(PinboardColor::pink)->click();
    EXPECT_EQ(form.model.color(), PinboardColor::pink);
    EXPECT_TRUE(form.view->colorDot(PinboardColor::pink)->isRinged());
    EXPECT_FALSE(form.view->colorDot(PinboardColor::orange)->isRinged());
}

TEST(PinboardEditorViewTest, ColourDotsStandEightApartWithTheirRingCentredThreePointsBeyondThem)
{
    PinboardColorDot dot(PinboardColor::red);
    dot.setRinged(true);
    // Renders the ringed dot alone into a transparent image, so its pixels can be sampled along
    // the horizontal line through its centre.
    QImage image(dot.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    dot.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    const QPoint centre(dot.width() / 2, dot.height() / 2);
    // The 18-point dot ends 9 points out; the ring's 2-point line runs from 11 to 13.
    const auto alphaAt = [&](int dx) { return qAlpha(image.pixel(centre.x() + dx, centre.y())); };
    // Samples run right from the centre: 8 lies inside the dot, 9 and 10 in the clear gap, and 11
    // and 12 on the ring's line; antialiased edges are why thresholds are used rather than exact
    // alphas.
    EXPECT_GT(alphaAt(8), 200) << "the dot";
    EXPECT_LT(alphaAt(9) + alphaAt(10), 60) << "clear between the dot and the ring";
    EXPECT_GT(alphaAt(11), 150) << "the ring";
    EXPECT_GT(alphaAt(12), 150) << "the ring";

    // In the form the dots stand 8 apart, 12 + 2 points below the field and above the buttons.
    EditorForm form(PinboardEditorModel::Mode::forCreate());
    const auto dotRect = [&](PinboardColor color) {
        const PinboardColorDot* button = form.view->colorDot(color);
        // Each dot button is wider than its dot to leave room for the ring, so shrinking the
        // geometry by half the difference on every side leaves the dot's own rectangle.
        const int outset = (button->width() - PinboardColorDot::dotSize) / 2;
        return button->geometry().adjusted(outset, outset, -outset, -outset);
    };
    const QRect blue = dotRect(PinboardColor::blue), red = dotRect(PinboardColor::red);
    EXPECT_EQ(blue.height(), PinboardColorDot::dotSize);
    // QRect's right and bottom are inclusive, hence the +1 and -1: a blue dot at left L with width
    // 18 has right L+17, and red is expected to start at L+26.
    EXPECT_EQ(red.left() - (blue.right() + 1), 8);
    EXPECT_EQ(blue.top() - form.view->nameField()->geometry().bottom() - 1, 14);
    EXPECT_EQ(form.view->cancelButton()->geometry().top() - blue.bottom() - 1, 14);
}

TEST(PinboardEditorPresenterTest, ThePanelHangsSixPointsBelowItsAnchorInsideTheShelf)
{
    const QRect shelf(0, 700, 1920, 360);
    const QSize size(252, 160);
    // Tracing the first case: the anchor's centre x is 900+50=950, so the panel's left is
    // 950-126=824, and its top is the anchor's bottom 736 plus 6, which gives 742. Near the right
    // edge the panel stops 8 points inside the shelf (1660), near the left edge 8 points in from
    // it, and for a low anchor its bottom sits 4 points above the shelf's bottom: 1060-4-160=896.
    const struct {
        const char* what;
        QRect anchor;
        QPoint expected;
    } cases[] = {
        {"centred under a tab", QRect(900, 710, 100, 26), QPoint(824, 742)},
        {"pushed in at the right edge", QRect(1880, 710, 30, 26), QPoint(1920 - 8 - 252, 742)},
        {"pushed in at the left edge", QRect(10, 710, 30, 26), QPoint(8, 742)},
        {"kept above the bottom", QRect(900, 950, 100, 26), QPoint(824, 1060 - 4 - 160)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PinboardEditorPresenter::placement(c.anchor, size, shelf), c.expected) << c.what;
}

TEST(PinboardEditorPresenterTest, AGoneTabFallsBackToTheAddButtonAndNoAnchorShowsNothing)
{
    QWidget shelf;
    shelf.resize(800, 360);
    shelf.show();
    PinboardEditorPresenter presenter;
    QList<PinboardEditorAnchor> asked;
    // The add button's place in global coordinates, held as an optional so the test can withdraw
    // it later.
    std::optional<PinboardEditorPresenter::AnchorPlace> button =
        PinboardEditorPresenter::AnchorPlace{QRect(shelf.mapToGlobal(QPoint(400, 10)), QSize(24, 24)), &shelf};
    // The locator records every anchor it is asked for and finds no tab for any pinboard id, which
    // forces the presenter onto the add button.
    presenter.setAnchorLocator([&](const PinboardEditorAnchor& anchor) {
        asked << anchor;
        return anchor.pinboardID ? std::nullopt : button;
    });
    const QUuid id = QUuid::createUuid();
    // The presenter asks for the pinboard's tab first and the add button second, then parents the
    // panel to the widget that the found place names.
    EXPECT_TRUE(presenter.present(PinboardEditorAnchor::pinboard(id), new QLabel(QStringLiteral("editor"))));
    EXPECT_EQ(asked, (QList<PinboardEditorAnchor>{PinboardEditorAnchor::pinboard(id),
                                                  PinboardEditorAnchor::newPinboardButton()}));
    ASSERT_TRUE(presenter.panel());
    EXPECT_TRUE(presenter.panel()->isVisible());
    EXPECT_EQ(presenter.panel()->parentWidget(), &shelf);
    // Dismissing leaves the presenter with no panel.
    presenter.dismiss(true);
    EXPECT_FALSE(presenter.panel());

    // With the add button gone no anchor can be found, so present fails and no panel appears; the
    // QPointer turning null shows that the content widget the presenter did not show was deleted.
    button.reset();
    QPointer<QLabel> content = new QLabel(QStringLiteral("unshown"));
    EXPECT_FALSE(presenter.present(PinboardEditorAnchor::newPinboardButton(), content));
    EXPECT_FALSE(presenter.panel());
    EXPECT_TRUE(content.isNull()) << "the content is not leaked";
}

} // namespace
