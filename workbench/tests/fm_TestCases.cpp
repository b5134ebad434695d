/*
 * Builds the test cases panel as a summary label above a four-column, read-only table; AddCase
 * appends a row, SetResult fills it in, and the accessors read texts and colours back. Whether a
 * case is hidden is kept as Qt::UserRole data on its name cell, and IsHidden reads it for both
 * SetResult, which then leaves the difference blank, and the activation handler, which then sends
 * no CaseActivated.
 */
#include "fm_TestCases.h"

#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "frm_RunPanels.h"
#include "unt_Accessibility.h"

namespace {

// clCount is the number of columns; the header labels and AddCase's texts list must follow this
// order.
enum TColumn { clCase, clPoints, clResult, clDifference, clCount };

} // namespace

// The colours are function-local statics built on the first call and handed out by reference, so
// callers can compare them with ResultColor.
const QColor &TfmTestCases::PassedColor() {
    static const QColor color(196, 238, 196);
    return color;
}

const QColor &TfmTestCases::FailedColor() {
    static const QColor color(255, 206, 206);
    return color;
}

TfmTestCases::TfmTestCases(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fmTestCases"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    lblTestsSummary = new QLabel(this);
    lblTestsSummary->setObjectName(QStringLiteral("lblTestsSummary"));
    lblTestsSummary->setWordWrap(true);
    lblTestsSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblTestsSummary->setContentsMargins(4, 2, 4, 2);
    // Without auto-filled background the Window colour SetSummary sets would not show.
    lblTestsSummary->setAutoFillBackground(true);
    lblTestsSummary->setAccessibleDescription(lblTestsSummary->objectName());

    grdTests = new TPanelTable(this);
    grdTests->setObjectName(QStringLiteral("grdTests"));
    grdTests->setColumnCount(clCount);
    grdTests->setHorizontalHeaderLabels({QStringLiteral("Případ"), QStringLiteral("Body"),
                                         QStringLiteral("Výsledek"), QStringLiteral("První rozdíl")});
    grdTests->verticalHeader()->hide();
    grdTests->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTests->setWordWrap(true);
    grdTests->setColumnWidth(clCase, 140);
    grdTests->setColumnWidth(clPoints, 50);
    grdTests->setColumnWidth(clResult, 110);
    grdTests->horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the table instead of moving from cell to cell.
    grdTests->setTabKeyNavigation(false);
    SetAccessibleElementName(grdTests);
    // Enter on a row does what a double click does (itemActivated covers both).
    connect(grdTests, &QTableWidget::itemActivated, this, [this](QTableWidgetItem *item) {
        // Hidden rows send nothing, so no debug run can start for them.
        if (!IsHidden(item->row()))
            emit CaseActivated(item->row());
    });

    layout->addWidget(lblTestsSummary);
    layout->addWidget(grdTests, 1);
}

void TfmTestCases::Clear() {
    // Dropping all rows and setting an empty summary, which also hides the label, leaves the panel
    // as it was built.
    grdTests->setRowCount(0);
    SetSummary(QString());
}

void TfmTestCases::SetSummary(const QString &text, bool fault) {
    lblTestsSummary->setText(text);
    // An empty text hides the line, so a panel without a summary takes no room.
    lblTestsSummary->setVisible(!text.isEmpty());
    QPalette palette = lblTestsSummary->palette();
    // Without a fault the colour goes back to a default palette's Window colour, so a red left
    // from an earlier fault disappears.
    palette.setColor(QPalette::Window, fault ? FailedColor() : QPalette().color(QPalette::Window));
    lblTestsSummary->setPalette(palette);
}

QString TfmTestCases::Summary() const {
    return lblTestsSummary->text();
}

int TfmTestCases::AddCase(const QString &name, const QString &points, const QString &pending,
                          TCaseVisibility visibility) {
    // Rows are appended, so the returned row is the number of cases added before: the third case
    // gets row 2.
    const int row = grdTests->rowCount();
    grdTests->insertRow(row);
    // The difference column starts empty until SetResult.
    const QStringList texts{name, points, pending, QString()};
    for (int column = 0; column < clCount; ++column) {
        auto *item = new QTableWidgetItem(texts[column]);
        // No ItemIsEditable flag, so cells can be selected but never edited.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        if (column == clPoints)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdTests->setItem(row, column, item);
    }
    grdTests->item(row, clCase)->setData(Qt::UserRole, visibility == cvHidden);
    return row;
}

void TfmTestCases::SetResult(int row, bool passed, const QString &word, const QString &detail) {
    // A row outside the table is ignored.
    if (row < 0 || row >= grdTests->rowCount())
        return;
    QTableWidgetItem *result = grdTests->item(row, clResult);
    result->setText(word);
    result->setBackground(passed ? PassedColor() : FailedColor());
    // A hidden case's difference would quote what students must not see.
    const QString shown = IsHidden(row) ? QString() : detail;
    QTableWidgetItem *difference = grdTests->item(row, clDifference);
    difference->setText(shown);
    // The tooltip repeats the difference, which the narrow column may wrap or cut.
    difference->setToolTip(shown);
    // The row grows to fit a wrapped difference.
    grdTests->resizeRowToContents(row);
}

int TfmTestCases::RowCount() const {
    return grdTests->rowCount();
}

QString TfmTestCases::CaseName(int row) const {
    return grdTests->item(row, clCase)->text();
}

QString TfmTestCases::PointsText(int row) const {
    return grdTests->item(row, clPoints)->text();
}

bool TfmTestCases::IsHidden(int row) const {
    const QTableWidgetItem *item = grdTests->item(row, clCase);
    // A row without a name cell counts as shown.
    return item && item->data(Qt::UserRole).toBool();
}

QString TfmTestCases::ResultText(int row) const {
    return grdTests->item(row, clResult)->text();
}

QString TfmTestCases::DetailText(int row) const {
    return grdTests->item(row, clDifference)->text();
}

QColor TfmTestCases::ResultColor(int row) const {
    return grdTests->item(row, clResult)->background().color();
}
