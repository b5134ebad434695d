#pragma once
// The table of a growth experiment, shared by the command line and the window: its columns,
// each count's fit, and the table as CSV.

#include <string>
#include <vector>

#include "vlm_GrowthFit.h"
#include "vlm_GrowthRun.h"

enum TGrowthMeasure : unsigned char {
    gmsCommands,
    gmsComparisons,
    gmsElementAssignments,
    gmsReads,
    gmsWrites
};
constexpr TGrowthMeasure GrowthMeasures[] = {gmsCommands, gmsComparisons, gmsElementAssignments, gmsReads,
                                             gmsWrites};

// "commands", "comparisons", "element assignments", "reads", "writes"
const char *MeasureName(TGrowthMeasure measure);
double MeasureValue(const TGrowthPoint &point, TGrowthMeasure measure);

// The sizes and one measure of the points that completed.
void MeasureSeries(const std::vector<TGrowthPoint> &points, TGrowthMeasure measure, std::vector<double> &n,
                   std::vector<double> &y);
// Whether the measure has the same value at every completed point (a count that does not grow).
bool MeasureIsConstant(const std::vector<TGrowthPoint> &points, TGrowthMeasure measure);
// The best fit of the measure over the completed points.
TGrowthFit FitMeasure(const std::vector<TGrowthPoint> &points, TGrowthMeasure measure);

// "n,commands,comparisons,element assignments,reads,writes,cpu seconds" and a row per point
// that completed, lines ended by LF.
std::string GrowthCsv(const std::vector<TGrowthPoint> &points);
