/*
 * Fills a fresh chart from growth series in two passes. The first pass finds the n and count
 * ranges over all series together, keeping only positive counts on log axes, and builds both axes
 * from them. The second pass adds, per series, the BestFit curve sampled across the whole shared n
 * range when the fit is valid, then the measured points as a scatter. The first series uses black
 * circles and a solid line; later ones use white squares and a dashed grey line.
 */
#include "unt_GrowthChart.h"

#include <QChart>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// The look of the n-th algorithm: what tells it apart without colour.
struct TLook {
    QScatterSeries::MarkerShape Shape;
    QColor Fill;
    Qt::PenStyle Line;
    QColor Ink;
};

TLook LookOf(size_t index) {
    if (index == 0)
        return {QScatterSeries::MarkerShapeCircle, Qt::black, Qt::SolidLine, Qt::black};
    return {QScatterSeries::MarkerShapeRectangle, Qt::white, Qt::DashLine, QColor(0x40, 0x40, 0x40)};
}

QAbstractAxis *NewAxis(TChartScale scale, double low, double high, const QString &title) {
    if (scale == csLogarithmic) {
        auto *axis = new QLogValueAxis;
        axis->setBase(10);
        axis->setLabelFormat(QStringLiteral("%g"));
        axis->setMinorTickCount(-1);
        // Ends are widened to whole powers of ten: low 3 and high 4500 give 1..10000. The max with
        // 1 and 10 keeps the range at least 1..10.
        axis->setRange(std::pow(10, std::floor(std::log10(std::max(low, 1.0)))),
                       std::pow(10, std::ceil(std::log10(std::max(high, 10.0)))));
        axis->setTitleText(title);
        return axis;
    }
    auto *axis = new QValueAxis;
    // The linear axis runs from 0 to 5% above the highest value, or to 1 when nothing is positive;
    // applyNiceNumbers then rounds it to tidy ticks.
    axis->setRange(0, high > 0 ? high * 1.05 : 1);
    axis->setLabelFormat(QStringLiteral("%g"));
    axis->applyNiceNumbers();
    axis->setTitleText(title);
    return axis;
}

} // namespace

void FillGrowthChart(QChart &chart, const std::vector<TGrowthSeries> &series, TGrowthMeasure measure,
                     TChartScale scale, const QString &axisN, const QString &axisCount,
                     const TFitName &fitName) {
    chart.setBackgroundBrush(Qt::white);
    chart.setPlotAreaBackgroundVisible(false);

    const bool log = scale == csLogarithmic;
    // The ranges span every series, so all algorithms share one scale.
    double nLow = 0, nHigh = 0, yHigh = 0, yLow = 0;
    bool any = false;
    for (const TGrowthSeries &s : series) {
        std::vector<double> n, y;
        MeasureSeries(s.Points, measure, n, y);
        for (size_t i = 0; i < n.size(); ++i) {
            if (log && !(y[i] > 0))
                continue;
            nLow = any ? std::min(nLow, n[i]) : n[i];
            nHigh = any ? std::max(nHigh, n[i]) : n[i];
            yLow = any ? std::min(yLow, y[i]) : y[i];
            yHigh = any ? std::max(yHigh, y[i]) : y[i];
            any = true;
        }
    }
    // With no plottable point, the high end is 10: log axes run 1..10, and linear ones run 0..10.5
    // before rounding.
    QAbstractAxis *xAxis = NewAxis(scale, nLow, any ? nHigh : 10, axisN);
    QAbstractAxis *yAxis = NewAxis(scale, yLow, any ? yHigh : 10, axisCount);
    chart.addAxis(xAxis, Qt::AlignBottom);
    chart.addAxis(yAxis, Qt::AlignLeft);

    for (size_t k = 0; k < series.size(); ++k) {
        const TLook look = LookOf(k);
        std::vector<double> n, y;
        MeasureSeries(series[k].Points, measure, n, y);
        const TGrowthFit fit = BestFit(n, y);
        // Without any plottable point there is no range to sample, so no curve is drawn.
        if (fit.Valid && any) {
            auto *curve = new QLineSeries;
            curve->setName(fitName(series[k].Name, QString::fromStdString(FitText(fit))));
            QPen pen(look.Ink, 2, look.Line);
            curve->setPen(pen);
            const int samples = 120;
            for (int i = 0; i <= samples; ++i) {
                const double t = double(i) / samples;
                // On log axes n is sampled evenly in log n, from max(nLow, 1) up to nHigh. With
                // 10..1000, t = 0.5 gives 100.
                const double nv = log ? std::exp(std::log(std::max(nLow, 1.0)) +
                                                 t * (std::log(nHigh) - std::log(std::max(nLow, 1.0))))
                                      : nLow + t * (nHigh - nLow);
                const double v = FitValue(fit, nv);
                // Non-positive fit values cannot be shown on a log axis and are skipped.
                if (!log || v > 0)
                    curve->append(nv, v);
            }
            chart.addSeries(curve);
            curve->attachAxis(xAxis);
            curve->attachAxis(yAxis);
        }
        auto *points = new QScatterSeries;
        points->setName(series[k].Name);
        points->setMarkerShape(look.Shape);
        points->setMarkerSize(k == 0 ? 10 : 11);
        points->setColor(look.Fill);
        points->setBorderColor(Qt::black);
        QPen border(Qt::black, 1.5);
        points->setPen(border);
        // The same positive-count filter as the range pass applies, so every point drawn lies
        // within the axes.
        for (size_t i = 0; i < n.size(); ++i)
            if (!log || y[i] > 0)
                points->append(n[i], y[i]);
        chart.addSeries(points);
        points->attachAxis(xAxis);
        points->attachAxis(yAxis);
    }
    chart.legend()->setAlignment(Qt::AlignBottom);
    chart.legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    chart.legend()->setVisible(true);
}
