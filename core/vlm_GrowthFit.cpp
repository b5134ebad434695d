/*
 * Fits counts y measured at sizes n to each reference curve by weighted least squares, then picks
 * the model that errs least. FitModel scales the model values and gathers weighted sums. It then
 * solves the two normal equations for factor and constant, and measures the root mean square
 * relative error. BestFit runs it over GrowthModels in order. ModelValue serves the fit and
 * FitValue, while ModelName and Number build FitText.
 */
#include "vlm_GrowthFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

double ModelValue(TGrowthModel model, double n) {
    switch (model) {
    case gmLog:
        return std::log2(n);
    case gmLinear:
        return n;
    case gmNLogN:
        return n * std::log2(n);
    case gmSquare:
        return n * n;
    case gmCube:
        return n * n * n;
    case gmExponential:
        // Beyond n = 1000, 2ⁿ is taken as infinite, and FitModel then gives up on the model.
        return n > 1000 ? std::numeric_limits<double>::infinity() : std::exp2(n);
    }
    return n;
}

const char *ModelName(TGrowthModel model) {
    switch (model) {
    case gmLog:
        return "log n";
    case gmLinear:
        return "n";
    case gmNLogN:
        return "n log n";
    case gmSquare:
        return "n²";
    case gmCube:
        return "n³";
    case gmExponential:
        return "2ⁿ";
    }
    return "n";
}

double FitValue(const TGrowthFit &fit, double n) {
    return fit.Factor * ModelValue(fit.Model, n) + fit.Constant;
}

namespace {

std::string Number(double x) {
    char text[64];
    const double magnitude = std::fabs(x);
    // Below 0.001 or from 1e7 up, three significant digits in exponent form; from 100, a whole
    // number; otherwise three significant digits. Examples: 2.5e-05, 1234, 35.5.
    if (magnitude != 0 && (magnitude < 0.001 || magnitude >= 1e7))
        std::snprintf(text, sizeof text, "%.3g", x);
    else if (magnitude >= 100)
        std::snprintf(text, sizeof text, "%.0f", x);
    else
        std::snprintf(text, sizeof text, "%.3g", x);
    return text;
}

} // namespace

std::string FitText(const TGrowthFit &fit) {
    if (!fit.Valid)
        return "no fit";
    std::string text = Number(fit.Factor) + "·" + ModelName(fit.Model);
    const std::string constant = Number(std::fabs(fit.Constant));
    // A constant under 0.5 is left out; otherwise its sign joins the text, so Factor 2 with
    // Constant -35 gives "2·n² − 35".
    if (constant != "0" && std::fabs(fit.Constant) >= 0.5)
        text += (fit.Constant < 0 ? " − " : " + ") + constant;
    return text;
}

TGrowthFit FitModel(TGrowthModel model, const std::vector<double> &n, const std::vector<double> &y) {
    TGrowthFit fit;
    fit.Model = model;
    // f is scaled by its largest value so that 2ⁿ of a few hundred stays within range.
    double scale = 0, largest = 0;
    size_t points = 0;
    for (size_t i = 0; i < n.size() && i < y.size(); ++i) {
        // The negated tests also drop NaN; counts of 0 or below and n below 1 are not points.
        if (!(y[i] > 0) || !(n[i] >= 1))
            continue;
        const double f = ModelValue(model, n[i]);
        if (!std::isfinite(f))
            return fit;
        scale = std::max(scale, f);
        largest = std::max(largest, y[i]);
        ++points;
    }
    if (points < 3 || !(scale > 0))
        return fit;
    double sw = 0, sf = 0, sff = 0, sy = 0, sfy = 0;
    for (size_t i = 0; i < n.size() && i < y.size(); ++i) {
        if (!(y[i] > 0) || !(n[i] >= 1))
            continue;
        // Dividing by scale keeps f within 0 to 1, and the weight 1/y² makes each residual
        // relative, so a count of 10 weighs as much as one of 10000.
        const double f = ModelValue(model, n[i]) / scale, w = 1 / (y[i] * y[i]);
        sw += w;
        sf += w * f;
        sff += w * f * f;
        sy += w * y[i];
        sfy += w * f * y[i];
    }
    const double det = sw * sff - sf * sf;
    if (!(std::fabs(det) > 0))
        return fit;
    const double a = (sw * sfy - sf * sy) / det;
    // A count that does not grow (or falls) follows no curve.
    if (!(a > 1e-9 * largest))
        return fit;
    // a belongs to the scaled f, so Factor divides it by scale; the constant follows from the
    // first normal equation, b = (Σwy − a·Σwf)/Σw.
    fit.Factor = a / scale;
    fit.Constant = (sy - a * sf) / sw;
    double squares = 0;
    for (size_t i = 0; i < n.size() && i < y.size(); ++i) {
        if (!(y[i] > 0) || !(n[i] >= 1))
            continue;
        const double relative = (y[i] - (a * ModelValue(model, n[i]) / scale + fit.Constant)) / y[i];
        squares += relative * relative;
    }
    // Relative errors 0.01, -0.02 and 0.02 over three points give √(0.0009/3) ≈ 0.017.
    fit.Error = std::sqrt(squares / static_cast<double>(points));
    fit.Valid = std::isfinite(fit.Factor) && std::isfinite(fit.Constant);
    return fit;
}

TGrowthFit BestFit(const std::vector<double> &n, const std::vector<double> &y) {
    TGrowthFit best;
    for (TGrowthModel model : GrowthModels) {
        const TGrowthFit fit = FitModel(model, n, y);
        // A slower-growing model keeps its place unless a faster one errs clearly less.
        if (fit.Valid && (!best.Valid || fit.Error < best.Error * 0.999 - 1e-12))
            best = fit;
    }
    return best;
}
