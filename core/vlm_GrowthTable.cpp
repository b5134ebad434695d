/*
 * Reduces the points of a growth experiment to what the command line and the window show.
 * MeasureSeries keeps only the points whose End is geDone and picks one count from each.
 * MeasureIsConstant and FitMeasure work from that series. GrowthCsv writes one row per completed
 * point, using the same filter.
 */
#include "vlm_GrowthTable.h"

#include <cstdio>

const char *MeasureName(TGrowthMeasure measure) {
    switch (measure) {
    case gmsCommands:
        return "commands";
    case gmsComparisons:
        return "comparisons";
    case gmsElementAssignments:
        return "element assignments";
    case gmsReads:
        return "reads";
    case gmsWrites:
        return "writes";
    }
    return "";
}

double MeasureValue(const TGrowthPoint &point, TGrowthMeasure measure) {
    const TStepCounts &c = point.Counts;
    switch (measure) {
    case gmsCommands:
        return static_cast<double>(c.Commands);
    case gmsComparisons:
        return static_cast<double>(c.Comparisons);
    case gmsElementAssignments:
        return static_cast<double>(c.ElementAssignments);
    case gmsReads:
        return static_cast<double>(c.Reads);
    case gmsWrites:
        return static_cast<double>(c.Writes);
    }
    return 0;
}

void MeasureSeries(const std::vector<TGrowthPoint> &points, TGrowthMeasure measure, std::vector<double> &n,
                   std::vector<double> &y) {
    // Both outputs are cleared first, so n[i] and y[i] always describe the same completed point.
    n.clear();
    y.clear();
    for (const TGrowthPoint &p : points) {
        if (p.End != geDone)
            continue;
        n.push_back(p.N);
        y.push_back(MeasureValue(p, measure));
    }
}

bool MeasureIsConstant(const std::vector<TGrowthPoint> &points, TGrowthMeasure measure) {
    std::vector<double> n, y;
    MeasureSeries(points, measure, n, y);
    // With no completed points, y is empty and the loop never reads y.front(), so the measure
    // counts as constant.
    for (double v : y)
        if (v != y.front())
            return false;
    return true;
}

TGrowthFit FitMeasure(const std::vector<TGrowthPoint> &points, TGrowthMeasure measure) {
    std::vector<double> n, y;
    MeasureSeries(points, measure, n, y);
    return BestFit(n, y);
}

std::string GrowthCsv(const std::vector<TGrowthPoint> &points) {
    std::string csv = "n,commands,comparisons,element assignments,reads,writes,cpu seconds\n";
    for (const TGrowthPoint &p : points) {
        if (p.End != geDone)
            continue;
        const TStepCounts &c = p.Counts;
        char seconds[32];
        // CPU seconds get six decimals (0.5 becomes "0.500000"), while each count is written as an
        // integer through std::to_string.
        std::snprintf(seconds, sizeof seconds, "%.6f", c.CpuSeconds);
        csv += std::to_string(p.N) + "," + std::to_string(c.Commands) + "," + std::to_string(c.Comparisons) +
               "," + std::to_string(c.ElementAssignments) + "," + std::to_string(c.Reads) + "," +
               std::to_string(c.Writes) + "," + seconds + "\n";
    }
    return csv;
}
