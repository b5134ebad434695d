#pragma once
// The plot of a growth experiment in a Qt chart: one count against n for one or two
// algorithms, each with its measured points and its fitted reference curve. The two are told
// apart by marker (filled circles, open squares) and by line (solid, dashed) as well as by
// shade, so the plot reads in black and white and on paper.

#include <QString>

#include <functional>
#include <vector>

#include "vlm_GrowthTable.h"

class QChart;

struct TGrowthSeries {
    QString Name; // the algorithm's file name
    std::vector<TGrowthPoint> Points;
};

enum TChartScale : unsigned char { csLinear, csLogarithmic };

// The legend's name of a fitted curve, from the algorithm's name and the fit ("2·n² + 35").
using TFitName = std::function<QString(const QString &name, const QString &fit)>;

// Fills a new, empty `chart`. `axisN` and `axisCount` title the axes.
void FillGrowthChart(QChart &chart, const std::vector<TGrowthSeries> &series, TGrowthMeasure measure,
                     TChartScale scale, const QString &axisN, const QString &axisCount,
                     const TFitName &fitName);
