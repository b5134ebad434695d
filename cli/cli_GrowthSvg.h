#pragma once
// The plot of a growth experiment as an SVG picture, written by hand (the command line has no
// drawing library): commands and comparisons against n, each count's points with its fitted
// reference curve, told apart by marker and dash so the picture reads in black and white.

#include <string>
#include <vector>

#include "vlm_GrowthRun.h"

enum TGrowthScale : unsigned char { gsLinear, gsLogarithmic };

std::string GrowthSvg(const std::vector<TGrowthPoint> &points, const std::string &title, TGrowthScale scale);
