#pragma once
// Which reference curve a count follows: for each model f (log n, n, n log n, n², n³, 2ⁿ) the
// line a·f(n) + b that fits the points best by least squares on relative errors (so the small
// sizes weigh as much as the large ones), and the model whose fit errs least. Logarithms are
// to base 2. A model needs at least three points with a count above zero, and a factor a above
// zero (a count that falls as n grows follows none of them).

#include <string>
#include <vector>

enum TGrowthModel : unsigned char { gmLog, gmLinear, gmNLogN, gmSquare, gmCube, gmExponential };
constexpr TGrowthModel GrowthModels[] = {gmLog, gmLinear, gmNLogN, gmSquare, gmCube, gmExponential};

struct TGrowthFit {
    bool Valid = false;
    TGrowthModel Model = gmLinear;
    double Factor = 0;   // a
    double Constant = 0; // b
    double Error = 0;    // the root mean square of the relative errors, 0.01 for 1 %
};

// f(n) of the model; infinite where 2ⁿ is beyond a double.
double ModelValue(TGrowthModel model, double n);
// "log n", "n", "n log n", "n²", "n³", "2ⁿ" (UTF-8).
const char *ModelName(TGrowthModel model);
// The fitted curve's value at n.
double FitValue(const TGrowthFit &fit, double n);
// "2.00·n² + 35" (UTF-8), the constant left out when it rounds to nothing.
std::string FitText(const TGrowthFit &fit);

TGrowthFit FitModel(TGrowthModel model, const std::vector<double> &n, const std::vector<double> &y);
// The best of all models; not Valid when none fits.
TGrowthFit BestFit(const std::vector<double> &n, const std::vector<double> &y);
