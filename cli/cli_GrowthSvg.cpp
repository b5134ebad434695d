/*
 * Builds the SVG text of a growth plot by joining strings. It scans the finished points for the
 * range of n and of the two plotted counts, commands and comparisons. It then sets up an axis for
 * each: linear from zero, or logarithmic over whole decades. Next it draws the grid, tick labels,
 * frame and axis titles, and then, for each count, its fitted curve sampled along n, its points
 * and a legend entry. Every drawn position goes through TAxis::Map, and the constants fix the
 * picture size and its margins.
 */
#include "cli_GrowthSvg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vlm_GrowthTable.h"
#include "vlm_Markup.h"

namespace {

// The plot area spans x from 80 to 520 (720 − 200) and y from 420 (480 − 60) at the bottom to 50
// at the top; the right margin holds the legend.
constexpr double Width = 720, Height = 480, Left = 80, Right = 200, Top = 50, Bottom = 60;

std::string Num(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", x);
    return text;
}

// Values of magnitude 1e6 or more use exponent form with no decimals, so 3000000 prints as
// "3e+06"; smaller values use %g, so 20000 stays "20000".
std::string Label(double v) {
    char text[32];
    if (std::fabs(v) >= 1e6)
        std::snprintf(text, sizeof text, "%.0e", v);
    else
        std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// One axis: the range of values and how a value maps onto it.
struct TAxis {
    double Low = 0, High = 1;
    bool Log = false;
    double Map(double v, double from, double to) const {
        // t is the value's fraction of the way along the axis; on a log axis it is taken between
        // logarithms, so v must be positive. With Low 1 and High 100, v = 10 gives t = 0.5.
        const double t = Log ? (std::log10(v) - std::log10(Low)) / (std::log10(High) - std::log10(Low))
                             : (v - Low) / (High - Low);
        return from + t * (to - from);
    }
    std::vector<double> Ticks() const {
        std::vector<double> ticks;
        if (Log) {
            // A log axis puts a tick at every power of ten from Low's decade up to High; the
            // 1.0001 and 0.9999 factors absorb rounding in pow, so the end decades are not lost.
            for (double d = std::pow(10, std::floor(std::log10(Low))); d <= High * 1.0001; d *= 10)
                if (d >= Low * 0.9999)
                    ticks.push_back(d);
            return ticks;
        }
        // A linear axis aims for about five steps, rounded to 2, 5 or 10 times a power of ten. For
        // a range of 0 to 1050: raw = 210, decade = 100, and 2.1 < 5 gives a step of 500, so the
        // ticks are 0, 500 and 1000.
        const double raw = (High - Low) / 5;
        const double decade = std::pow(10, std::floor(std::log10(raw)));
        const double step = raw / decade < 2 ? decade * 2 : raw / decade < 5 ? decade * 5 : decade * 10;
        for (double t = std::ceil(Low / step) * step; t <= High * 1.0001; t += step)
            ticks.push_back(t);
        return ticks;
    }
};

TAxis AxisOver(double low, double high, bool log) {
    TAxis axis;
    axis.Log = log;
    if (log) {
        // A log axis is widened to whole decades, with Low at least 1 and High at least one decade
        // above Low: 3..450 becomes 1..1000.
        axis.Low = std::pow(10, std::floor(std::log10(std::max(low, 1.0))));
        axis.High = std::pow(10, std::ceil(std::log10(std::max(high, axis.Low * 10))));
    } else {
        axis.Low = 0;
        // A linear axis starts at zero with 5% headroom; an all-zero range becomes 0..1, so Map
        // never divides by zero.
        axis.High = high > 0 ? high * 1.05 : 1;
    }
    return axis;
}

std::string Marker(TGrowthMeasure measure, double x, double y) {
    // Commands are drawn as filled circles, and the other count as open 8-pixel squares centred on
    // the point; together with Dash this keeps the two apart without colour.
    if (measure == gmsCommands)
        return "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"4\" fill=\"black\"/>\n";
    return "<rect x=\"" + Num(x - 4) + "\" y=\"" + Num(y - 4) +
           "\" width=\"8\" height=\"8\" fill=\"white\" stroke=\"black\" stroke-width=\"1.5\"/>\n";
}

const char *Dash(TGrowthMeasure measure) {
    return measure == gmsCommands ? "" : " stroke-dasharray=\"6 4\"";
}

} // namespace

std::string GrowthSvg(const std::vector<TGrowthPoint> &points, const std::string &title, TGrowthScale scale) {
    const bool log = scale == gsLogarithmic;
    const TGrowthMeasure measures[] = {gmsCommands, gmsComparisons};
    double nLow = 0, nHigh = 0, yLow = 0, yHigh = 0;
    // Records whether any value was seen; until then each min and max simply takes the first
    // value.
    bool any = false;
    for (const TGrowthPoint &p : points) {
        if (p.End != geDone)
            continue;
        for (TGrowthMeasure m : measures) {
            const double y = MeasureValue(p, m);
            // Only finished points count, and on a log scale a zero count is skipped because it
            // has no logarithm.
            if (log && !(y > 0))
                continue;
            yLow = any ? std::min(yLow, y) : y;
            yHigh = any ? std::max(yHigh, y) : y;
            nLow = any ? std::min(nLow, double(p.N)) : p.N;
            nHigh = any ? std::max(nHigh, double(p.N)) : p.N;
            any = true;
        }
    }
    const TAxis xAxis = AxisOver(nLow, nHigh, log), yAxis = AxisOver(yLow, yHigh, log);
    // y0 is the bottom edge, because SVG y grows downward; mapping Low to y0 puts small values at
    // the bottom.
    const double x0 = Left, x1 = Width - Right, y0 = Height - Bottom, y1 = Top;

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      Num(Width) + "\" height=\"" + Num(Height) + "\" viewBox=\"0 0 " + Num(Width) + " " +
                      Num(Height) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    // The title comes from a file name, so it is escaped before going into the markup.
    svg += "<text x=\"" + Num(Width / 2) + "\" y=\"28\" text-anchor=\"middle\" font-size=\"15\">" +
           MarkupEscaped(title) + "</text>\n";
    // Grid and ticks.
    for (double t : xAxis.Ticks()) {
        const double x = xAxis.Map(t, x0, x1);
        svg += "<line x1=\"" + Num(x) + "\" y1=\"" + Num(y0) + "\" x2=\"" + Num(x) + "\" y2=\"" + Num(y1) +
               "\" stroke=\"#ccc\"/>\n";
        svg += "<text x=\"" + Num(x) + "\" y=\"" + Num(y0 + 18) + "\" text-anchor=\"middle\">" + Label(t) +
               "</text>\n";
    }
    for (double t : yAxis.Ticks()) {
        const double y = yAxis.Map(t, y0, y1);
        svg += "<line x1=\"" + Num(x0) + "\" y1=\"" + Num(y) + "\" x2=\"" + Num(x1) + "\" y2=\"" + Num(y) +
               "\" stroke=\"#ccc\"/>\n";
        svg += "<text x=\"" + Num(x0 - 6) + "\" y=\"" + Num(y + 4) + "\" text-anchor=\"end\">" + Label(t) +
               "</text>\n";
    }
    svg += "<rect x=\"" + Num(x0) + "\" y=\"" + Num(y1) + "\" width=\"" + Num(x1 - x0) + "\" height=\"" +
           Num(y0 - y1) + "\" fill=\"none\" stroke=\"black\"/>\n";
    svg += "<text x=\"" + Num((x0 + x1) / 2) + "\" y=\"" + Num(Height - 18) + "\" text-anchor=\"middle\">n" +
           std::string(log ? " (log)" : "") + "</text>\n";
    svg += "<text transform=\"translate(18 " + Num((y0 + y1) / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">steps" + std::string(log ? " (log)" : "") + "</text>\n";

    double legendY = Top + 10;
    for (TGrowthMeasure m : measures) {
        std::vector<double> n, y;
        MeasureSeries(points, m, n, y);
        const TGrowthFit fit = FitMeasure(points, m);
        // The curve is sampled at 121 values of n spread evenly over the range (evenly in log n on
        // a log scale, from max(nLow, 1)). Non-positive fitted values are skipped on a log scale,
        // and the rest are clamped to the axis range, so the curve stays inside the frame.
        if (fit.Valid && any) {
            std::string path;
            const int samples = 120;
            for (int i = 0; i <= samples; ++i) {
                const double t = static_cast<double>(i) / samples;
                const double nv =
                    log ? std::pow(10, std::log10(std::max(nLow, 1.0)) +
                                           t * (std::log10(nHigh) - std::log10(std::max(nLow, 1.0))))
                        : nLow + t * (nHigh - nLow);
                const double v = FitValue(fit, nv);
                if (!(v > 0) && log)
                    continue;
                const double clamped = std::clamp(v, yAxis.Low, yAxis.High);
                path += (path.empty() ? "M" : " L") + Num(xAxis.Map(nv, x0, x1)) + " " +
                        Num(yAxis.Map(clamped, y0, y1));
            }
            svg += "<path d=\"" + path + "\" fill=\"none\" stroke=\"black\" stroke-width=\"1.2\"" + Dash(m) +
                   "/>\n";
        }
        // Points come from MeasureSeries; on a log scale only positive counts are drawn. When no
        // value was seen, neither curve nor points are drawn, but the legend still is.
        for (size_t i = 0; i < n.size() && any; ++i)
            if (!log || y[i] > 0)
                svg += Marker(m, xAxis.Map(n[i], x0, x1), yAxis.Map(y[i], y0, y1));
        // Legend: marker, line and the fit.
        const double lx = x1 + 16;
        // Legend entries sit 16 pixels right of the plot, each 48 pixels below the previous one.
        svg += Marker(m, lx + 12, legendY);
        svg += "<line x1=\"" + Num(lx) + "\" y1=\"" + Num(legendY) + "\" x2=\"" + Num(lx + 24) + "\" y2=\"" +
               Num(legendY) + "\" stroke=\"black\"" + Dash(m) + "/>\n";
        svg +=
            "<text x=\"" + Num(lx + 32) + "\" y=\"" + Num(legendY + 4) + "\">" + MeasureName(m) + "</text>\n";
        svg += "<text x=\"" + Num(lx + 32) + "\" y=\"" + Num(legendY + 20) + "\">" +
               MarkupEscaped(MeasureIsConstant(points, m) ? "constant" : FitText(fit)) + "</text>\n";
        legendY += 48;
    }
    svg += "</svg>\n";
    return svg;
}
