// Gauss-Legendre quadrature on [0, 1]: the integrals of the beam and of the
// turned solid, which are smooth between the outline's stations.
#pragma once

#include <array>
#include <cmath>
#include <numbers>

namespace calc {

// Gauss-Legendre nodes and weights on [0, 1], found once by Newton's method.
template <int N> struct Gauss {
    std::array<double, N> x{}, w{};
    Gauss() {
        for (int i = 0; i < N; ++i) {
            double t = std::cos(std::numbers::pi * (i + 0.75) / (N + 0.5));
            double dp = 0;
            for (int it = 0; it < 100; ++it) {
                double p0 = 1, p1 = t;
                for (int k = 2; k <= N; ++k) {
                    const double p2 = ((2.0 * k - 1) * t * p1 - (k - 1.0) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                dp = N * (t * p1 - p0) / (t * t - 1);
                const double step = p1 / dp;
                t -= step;
                if (std::abs(step) < 1e-16)
                    break;
            }
            x[i] = 0.5 * (1 - t);
            w[i] = 1.0 / ((1 - t * t) * dp * dp);
        }
    }
};

inline const Gauss<10> &gauss10() {
    static const Gauss<10> g;
    return g;
}
inline const Gauss<5> &gauss5() {
    static const Gauss<5> g;
    return g;
}

} // namespace calc
