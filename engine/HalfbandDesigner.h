// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Designs the all-pass coefficients of a polyphase IIR half-band filter: an elliptic half-band of
// odd order 2N + 1 split into two parallel chains of first-order all-passes in z^-2, following
// the classical elliptic-function method (nome series and Jacobi theta sums).
class HalfbandDesigner
{
public:
    // Writes numCoefs coefficients, ascending, for a transition bandwidth given relative to the
    // higher sample rate (0 < transitionBandwidth < 0.5). Even indices belong to one path, odd to
    // the other.
    static void computeCoefficients (double* coefs, int numCoefs, double transitionBandwidth);

    // Stop-band attenuation in dB that the design reaches.
    static double computeAttenuation (int numCoefs, double transitionBandwidth);

private:
    static double computeSelectivity (double transitionBandwidth);
    static double computeNome (double selectivity);
    static double computeCoefficient (int index, double nome, double selectivity, int order);
    static double thetaNumerator (int index, double nome, int order);
    static double thetaDenominator (int index, double nome, int order);
};
