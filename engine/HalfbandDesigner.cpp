// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/HalfbandDesigner.h"

#include <cassert>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
// A series stops once a term's magnitude falls under this value; maxSeriesTerms bounds it when
// that never happens.
constexpr double seriesTolerance = 1e-100;
constexpr int maxSeriesTerms = 1000;
} // namespace

void HalfbandDesigner::computeCoefficients (double* coefs, int numCoefs, double transitionBandwidth)
{
    assert (numCoefs > 0);
    assert (transitionBandwidth > 0.0 && transitionBandwidth < 0.5);

    const double k = computeSelectivity (transitionBandwidth);
    const double q = computeNome (k);
    // A design of numCoefs coefficients has odd order 2 numCoefs + 1; coefficient i uses index i +
    // 1.
    const int order = 2 * numCoefs + 1;

    for (int i = 0; i < numCoefs; ++i)
        coefs[i] = computeCoefficient (i + 1, q, k, order);
}

double HalfbandDesigner::computeAttenuation (int numCoefs, double transitionBandwidth)
{
    const double q = computeNome (computeSelectivity (transitionBandwidth));
    const int order = 2 * numCoefs + 1;
    const double alpha = 4.0 * std::pow (q, order * 0.5);
    // alpha shrinks as the nome falls or the order rises, and the attenuation grows with it.
    return -10.0 * std::log10 (alpha / (1.0 + alpha));
}

// Ratio of pass-band edge to stop-band edge after mapping the half-band onto the analog prototype.
double HalfbandDesigner::computeSelectivity (double transitionBandwidth)
{
    // For a transition bandwidth of 0.25, t = tan(pi / 8) = 0.41421, so the selectivity is
    // 0.17157.
    const double t = std::tan ((1.0 - 2.0 * transitionBandwidth) * pi / 4.0);
    return t * t;
}

double HalfbandDesigner::computeNome (double selectivity)
{
    const double kPrime = std::pow (1.0 - selectivity * selectivity, 0.25);
    // e comes from the complementary modulus; the nome is a truncated series in e with powers of e
    // to the fourth.
    const double e = 0.5 * (1.0 - kPrime) / (1.0 + kPrime);
    const double e4 = e * e * e * e;
    return e + e * e4 * (2.0 + e4 * (15.0 + e4 * 150.0));
}

double HalfbandDesigner::computeCoefficient (int index, double nome, double selectivity, int order)
{
    const double w = thetaNumerator (index, nome, order) / thetaDenominator (index, nome, order);
    const double w2 = w * w;
    // A ratio of the two theta sums gives w, which maps to x through both the selectivity and its
    // reciprocal; (1 - x) / (1 + x) is the all-pass coefficient.
    const double x = std::sqrt ((1.0 - w2 * selectivity) * (1.0 - w2 / selectivity)) / (1.0 + w2);
    return (1.0 - x) / (1.0 + x);
}

double HalfbandDesigner::thetaNumerator (int index, double nome, int order)
{
    double sum = 0.0;
    for (int m = 0; m < maxSeriesTerms; ++m)
    {
        const double magnitude = std::pow (nome, (double) m * (m + 1));
        const double term = magnitude * std::sin ((2 * m + 1) * index * pi / order);
        // The signs alternate with the parity of m.
        sum += (m % 2 == 0) ? term : -term;
        if (magnitude < seriesTolerance)
            break;
    }
    return std::pow (nome, 0.25) * sum;
}

double HalfbandDesigner::thetaDenominator (int index, double nome, int order)
{
    // The m = 0 term of the denominator series is the constant 0.5, so the loop starts at m = 1.
    double sum = 0.5;
    for (int m = 1; m < maxSeriesTerms; ++m)
    {
        const double magnitude = std::pow (nome, (double) m * m);
        const double term = magnitude * std::cos (2.0 * m * index * pi / order);
        sum += (m % 2 == 0) ? term : -term;
        if (magnitude < seriesTolerance)
            break;
    }
    return sum;
}
