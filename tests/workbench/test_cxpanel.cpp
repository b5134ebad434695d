// The centring panel: where it goes, that it follows its parent's resizes without taking
// them from the parent, and that it lets go of a parent it leaves or outlives.
#include <QResizeEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

#include "fm_CxPanel.h"

namespace {

// A parent that counts the resizes it gets itself.
class TCountingParent : public QWidget {
public:
    int Resizes = 0;

protected:
    void resizeEvent(QResizeEvent *event) override {
        ++Resizes;
        QWidget::resizeEvent(event);
    }
};

std::unique_ptr<TCountingParent> ShownParent(int width, int height) {
    auto parent = std::make_unique<TCountingParent>();
    parent->resize(width, height);
    parent->show();
    return parent;
}

TfmCxPanel *Panel(QWidget *parent, int width, int height, bool horizontal, bool vertical) {
    auto *panel = new TfmCxPanel(parent);
    panel->resize(width, height);
    panel->move(7, 9);
    panel->SetCenterHorizontal(horizontal);
    panel->SetCenterVertical(vertical);
    panel->show();
    return panel;
}

TEST(CxPanel, CentresOnTheChosenAxesAndNeverGoesBelowZero) {
    struct TCase {
        int ParentWidth, ParentHeight;
        bool Horizontal, Vertical;
        QPoint Expected;
    };
    const TCase cases[] = {
        {400, 300, true, false, {54, 9}}, // 109 / 2 rounded toward zero; the top stays
        {200, 300, true, false, {0, 9}},  // narrower than the panel
        {400, 301, false, true, {7, 75}}, // (301 - 150) / 2
        {400, 100, true, true, {54, 0}},
    };
    for (const TCase &c : cases) {
        auto parent = ShownParent(c.ParentWidth, c.ParentHeight);
        TfmCxPanel *panel = Panel(parent.get(), 291, 150, c.Horizontal, c.Vertical);
        EXPECT_EQ(panel->pos(), c.Expected) << c.ParentWidth << "x" << c.ParentHeight;
    }
}

TEST(CxPanel, FollowsItsParentAndItsOwnSizeWithoutTakingTheParentsResize) {
    auto parent = ShownParent(400, 300);
    TfmCxPanel *first = Panel(parent.get(), 291, 150, true, true);
    TfmCxPanel *second = Panel(parent.get(), 101, 51, true, false);
    const int resizes = parent->Resizes;

    parent->resize(601, 500);
    EXPECT_EQ(parent->Resizes, resizes + 1);
    EXPECT_EQ(first->pos(), QPoint(155, 175));
    EXPECT_EQ(second->pos(), QPoint(250, 9));

    first->resize(401, 100);
    EXPECT_EQ(first->pos(), QPoint(100, 200));

    // One panel gone, the other still follows, and the parent still gets its resizes.
    delete first;
    parent->resize(301, 200);
    EXPECT_EQ(parent->Resizes, resizes + 2);
    EXPECT_EQ(second->pos(), QPoint(100, 9));
}

TEST(CxPanel, LetsGoOfAParentItLeavesOrOutlives) {
    auto left = ShownParent(400, 300);
    auto right = ShownParent(200, 200);
    TfmCxPanel *panel = Panel(left.get(), 100, 100, true, true);
    EXPECT_EQ(panel->WatchedParent(), left.get());

    panel->setParent(right.get());
    EXPECT_EQ(panel->WatchedParent(), right.get());
    EXPECT_EQ(panel->pos(), QPoint(50, 50));
    left->resize(800, 800); // the old parent no longer moves it
    EXPECT_EQ(panel->pos(), QPoint(50, 50));
    right->resize(300, 400);
    EXPECT_EQ(panel->pos(), QPoint(100, 150));

    panel->setParent(nullptr);
    EXPECT_EQ(panel->WatchedParent(), nullptr);
    panel->Center(); // without a parent: nothing
    right->resize(500, 500);
    delete panel;
    right->resize(100, 100); // a parent that outlives its panel resizes safely
    EXPECT_EQ(right->width(), 100);
}

} // namespace
