/*
 * Works out how a barrel bends and balances, treating it as a beam clamped at z = 0 and free at
 * the muzzle. barrelDetails rejects unusable numbers first, because the section and beam code
 * below divides by radii and areas without testing them. It then builds two outlines: one without
 * the tenon for stiffness, one with it for weight and balance. beamDetails solves the first
 * outline on finer and finer meshes until the figures settle. Within a mesh, one Cholesky factor
 * of the stiffness matrix serves both static loads and both vibration modes, so it must exist
 * before any of them is computed.
 */
#include "BarrelDetails.h"
#include "gauss.h"

#include "kernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace calc {
namespace {

constexpr double pi = std::numbers::pi;

// Half the angle one cutter takes out of the circle of radius rho about the
// axis, for a cutter centred c from the axis: the disc's arc below
// sqrt(c^2 + r^2), where its boundary meets the straight side; the straight
// side's arc above.
double halfAngle(double rho, double c, double r) {
    // The two branches agree where they meet. With c = 0.4 and r = 0.3 the corner is at rho = 0.5:
    // asin(0.3 / 0.5) and acos(0.8) are the same angle.
    if (rho * rho >= c * c + r * r)
        return std::asin(std::min(1.0, r / rho));
    const double cosine = (rho * rho + c * c - r * r) / (2 * rho * c);
    // At the cutter's lowest point, rho = c - r, the cosine is exactly 1 on paper. Rounding can
    // push it just above, and acos would then return NaN without the clamp.
    return std::acos(std::clamp(cosine, -1.0, 1.0));
}

// The widest half angle a cutter takes anywhere between the bore and R.
double widestHalfAngle(double R, double c, double r) {
    // A ray from the axis touches the cutter's circle at this distance, where the half angle peaks
    // at asin(r / c). With c = 0.5 and r = 0.3 that is at 0.4. If the touching point lies outside
    // R, the angle is still growing at the surface, so the surface value is the widest.
    const double tangent = std::sqrt(std::max(0.0, c * c - r * r));
    return tangent <= R ? std::asin(std::min(1.0, r / c)) : halfAngle(R, c, r);
}

// An outline as stations (z, R) joined by straight lines; two stations at the
// same z make a step.
struct Profile {
    // Held by reference, so the station list must outlive the Profile. It must have at least one
    // station, in order of z.
    const std::vector<OutlineStation> &at;

    double length() const { return at.back().z; }
    double radius(double z) const {
        // At a step the section before it wins: with stations (0, 0.5), (1, 0.5), (1, 0.6), (5,
        // 0.6), z = 1 gives 0.5 and anything just past it 0.6. The second test skips the
        // zero-length piece, which would divide by zero.
        for (size_t i = 0; i + 1 < at.size(); ++i)
            if (z <= at[i + 1].z && at[i + 1].z > at[i].z)
                return at[i].radius + (at[i + 1].radius - at[i].radius) * (z - at[i].z) / (at[i + 1].z - at[i].z);
        // Reached when z lies past the last station, which rounding can cause at the muzzle.
        return at.back().radius;
    }
    // The outline is piecewise linear: its extremes over [a, b] lie at a, b
    // or a station between them.
    template <class F> double largestOf(double a, double b, F f) const {
        // Only radii at the ends and at stations are tried, so f should rise or fall steadily with
        // the radius. Both stations of a step inside [a, b] are counted.
        double m = std::max(f(radius(a)), f(radius(b)));
        for (const auto &s : at)
            if (s.z >= a && s.z <= b)
                m = std::max(m, f(s.radius));
        return m;
    }
    double smallest(double a, double b) const { return -largestOf(a, b, [](double R) { return -R; }); }
};

// Both ends count as cut, but the callers ask at the middle of a piece bounded by the flute ends,
// so the answer holds for the whole piece.
bool cut(const FluteCut &f, double z) { return f.count > 0 && z >= f.from && z <= f.to; }

struct Section {
    double area, inertia;
};

// The caller decides `fluted` once per piece instead of per z, so a point near a flute end cannot
// fall on the wrong side through rounding.
Section sectionAt(const Profile &p, const FluteCut &f, double boreR, double z, bool fluted) {
    const double R = p.radius(z);
    if (fluted) {
        const FlutedSection s = flutedSection(R, boreR, f.count, f.radius, f.depthAt(z));
        return {s.area, s.inertia};
    }
    // Plain ring: the area and the second moment of area about a diameter.
    return {pi * (R * R - boreR * boreR), pi * (R * R * R * R - boreR * boreR * boreR * boreR) / 4};
}

// Symmetric band matrix, half-bandwidth 3 (two unknowns per node, cubic
// elements couple neighbouring nodes only); row-major a[i][d] = A(i, i + d).
struct Band {
    int n;
    std::vector<std::array<double, 4>> a;
    explicit Band(int size) : n(size), a(size, {0, 0, 0, 0}) {}
    // Either index order lands in the same stored cell, so an off-diagonal pair must be added
    // once, not as (i, j) and again as (j, i). The indices may differ by at most 3.
    void add(int i, int j, double v) {
        if (i > j)
            std::swap(i, j);
        a[i][j - i] += v;
    }
    double get(int i, int j) const {
        if (i > j)
            std::swap(i, j);
        return j - i > 3 ? 0.0 : a[i][j - i];
    }
    std::vector<double> times(const std::vector<double> &x) const {
        std::vector<double> y(n, 0.0);
        for (int i = 0; i < n; ++i)
            for (int d = 0; d < 4 && i + d < n; ++d) {
                y[i] += a[i][d] * x[i + d];
                // An off-diagonal entry stands for two mirrored ones and is applied twice; the
                // diagonal must be applied only once.
                if (d)
                    y[i + d] += a[i][d] * x[i];
            }
        return y;
    }
};

// Cholesky factor L of a Band (lower, l[i][d] = L(i, i - d)).
struct Cholesky {
    int n;
    std::vector<std::array<double, 4>> l;
    bool ok = true;
    explicit Cholesky(const Band &k) : n(k.n), l(k.n, {0, 0, 0, 0}) {
        for (int i = 0; i < n; ++i) {
            // Row i needs the finished rows above it and, within the row, the entries to its left,
            // so the order of both loops matters. The factor of a band matrix stays within the
            // band, which is why nothing further left than i - 3 is kept.
            for (int j = std::max(0, i - 3); j <= i; ++j) {
                double s = k.get(j, i);
                for (int m = std::max(0, i - 3); m < j; ++m)
                    s -= l[i][i - m] * l[j][j - m];
                if (j == i) {
                    // Written as a negation so that NaN fails too. A failure means the matrix is
                    // not positive definite; the factor is then incomplete and solve must not be
                    // used.
                    if (!(s > 0)) {
                        ok = false;
                        return;
                    }
                    l[i][0] = std::sqrt(s);
                } else {
                    l[i][i - j] = s / l[j][0];
                }
            }
        }
    }
    // Works in its own copy of b: the first pass solves L y = b downwards, the second solves with
    // the transpose of L upwards, reading column i of L from the rows below it.
    std::vector<double> solve(std::vector<double> b) const {
        for (int i = 0; i < n; ++i) {
            for (int m = std::max(0, i - 3); m < i; ++m)
                b[i] -= l[i][i - m] * b[m];
            b[i] /= l[i][0];
        }
        for (int i = n - 1; i >= 0; --i) {
            for (int m = i + 1; m <= std::min(n - 1, i + 3); ++m)
                b[i] -= l[m][m - i] * b[m];
            b[i] /= l[i][0];
        }
        return b;
    }
};

double dot(const std::vector<double> &a, const std::vector<double> &b) {
    double s = 0;
    for (size_t i = 0; i < a.size(); ++i)
        s += a[i] * b[i];
    return s;
}

struct BeamFigures {
    // Frequencies in cycles per second, the tip's deflection under a unit load there, and the
    // tip's deflection under the beam's own and carried weight. They mean nothing unless ok is
    // true.
    double f1, f2, tip, sag;
    bool ok;
};

// Lowest eigenvalue of K x = lambda M x by inverse iteration, kept
// M-orthogonal to the modes already found; x ends as its mode, M-normalised.
double inverseIteration(const Cholesky &k, const Band &m, const Band &kb, std::vector<double> &x,
                        const std::vector<double> *found) {
    double lambda = 0;
    // Subtracting the projection this way is exact only if the found mode is M-normalised, which
    // is how an earlier call leaves its x.
    auto deflate = [&](std::vector<double> &y) {
        if (!found)
            return;
        const double c = dot(m.times(y), *found);
        for (size_t i = 0; i < y.size(); ++i)
            y[i] -= c * (*found)[i];
    };
    deflate(x);
    for (int it = 0; it < 100; ++it) {
        // Each solve enlarges the lowest mode still present the most. Rounding reintroduces a
        // little of the found mode, so it has to be taken out again in every pass or it would take
        // over.
        std::vector<double> y = k.solve(m.times(x));
        deflate(y);
        const std::vector<double> my = m.times(y);
        const double mm = dot(my, y);
        // Rayleigh quotient: its error is about the square of the shape's error, so the eigenvalue
        // settles well before the shape does.
        const double next = dot(kb.times(y), y) / mm;
        const double scale = 1 / std::sqrt(mm);
        for (auto &v : y)
            v *= scale;
        x = std::move(y);
        // lambda starts at 0, so the first comparisons carry no information; at least three passes
        // are made. After 100 passes the last estimate is returned as it stands.
        const bool settled = it > 1 && std::abs(next - lambda) <= 1e-13 * next;
        lambda = next;
        if (settled)
            break;
    }
    return lambda;
}

// The beam in `elements` cubic Hermite elements spread over the segments
// between the break points (where the section changes kind), clamped at 0.
BeamFigures solveBeam(const Profile &p, const FluteCut &f, double boreR, const Material &mat,
                      const std::vector<CarriedWeight> &carried, const std::vector<double> &breaks, int elements,
                      std::vector<double> *modeAt, std::vector<double> *modeShape) {
    const double L = p.length();
    std::vector<double> nodes{0.0};
    for (size_t s = 0; s + 1 < breaks.size(); ++s) {
        const double a = breaks[s], b = breaks[s + 1];
        // Elements are shared out by length, with at least one per segment. Asking for 8 on a
        // length of 26 gives a 6.5 segment 2 elements and a 1.0 segment 1, so the real total can
        // differ from the number asked for.
        const int count = std::max(1, static_cast<int>(std::lround(elements * (b - a) / L)));
        // The last node of a segment is set to b itself, not computed, so nodes coincide exactly
        // with the break points.
        for (int e = 1; e <= count; ++e)
            nodes.push_back(e == count ? b : a + (b - a) * e / count);
    }
    const int ne = static_cast<int>(nodes.size()) - 1;
    // Each free node n has its deflection at index 2n - 2 and its slope at 2n - 1, so the muzzle's
    // deflection is at dofs - 2.
    const int dofs = 2 * ne; // node 0 is clamped
    Band K(dofs), M(dofs);
    std::vector<double> weight(dofs, 0.0), tipLoad(dofs, 0.0);
    const auto &g = gauss5();
    for (int e = 0; e < ne; ++e) {
        const double za = nodes[e], h = nodes[e + 1] - za;
        const bool fluted = cut(f, za + 0.5 * h);
        double ke[4][4] = {}, me[4][4] = {}, fe[4] = {};
        for (int q = 0; q < 5; ++q) {
            // The Gauss points and weights are used on the interval 0 to 1, so xi is the position
            // within the element and h scales the weight to its length.
            const double xi = g.x[q], w = g.w[q] * h;
            const Section s = sectionAt(p, f, boreR, za + xi * h, fluted);
            // Density is weight per volume, so wA is weight per inch; it loads the beam as it is
            // and becomes mass only when divided by gravity.
            const double EI = mat.youngsModulus * s.inertia, wA = mat.density * s.area;
            // Shape functions for deflection and slope at the near node, then at the far node. The
            // factor h on the slope terms makes those unknowns true slopes per inch; the array b
            // below holds the second derivatives in z.
            const double n[4] = {1 - 3 * xi * xi + 2 * xi * xi * xi, h * (xi - 2 * xi * xi + xi * xi * xi),
                                 3 * xi * xi - 2 * xi * xi * xi, h * (-xi * xi + xi * xi * xi)};
            const double b[4] = {(-6 + 12 * xi) / (h * h), (-4 + 6 * xi) / h, (6 - 12 * xi) / (h * h),
                                 (-2 + 6 * xi) / h};
            for (int i = 0; i < 4; ++i) {
                fe[i] += w * wA * n[i];
                for (int j = 0; j < 4; ++j) {
                    ke[i][j] += w * EI * b[i] * b[j];
                    me[i][j] += w * wA / gravityInches * n[i] * n[j];
                }
            }
        }
        // A carried weight on this element: `weight` lb at xi, as a point.
        auto carry = [&](double xi, double weight) {
            const double n[4] = {1 - 3 * xi * xi + 2 * xi * xi * xi, h * (xi - 2 * xi * xi + xi * xi * xi),
                                 3 * xi * xi - 2 * xi * xi * xi, h * (-xi * xi + xi * xi * xi)};
            for (int i = 0; i < 4; ++i) {
                fe[i] += weight * n[i];
                for (int j = 0; j < 4; ++j)
                    me[i][j] += weight / gravityInches * n[i] * n[j];
            }
        };
        for (const CarriedWeight &c : carried) {
            // No extent means a point weight. One beyond the muzzle matches no element here and is
            // added after the loop; one exactly at L goes to the last element and is not counted
            // again there.
            if (!(c.to > c.from)) {
                // A point belongs to the first element that holds it.
                const bool here = c.from >= za && (c.from < za + h || (e == ne - 1 && c.from == L));
                if (here)
                    carry((c.from - za) / h, c.weight);
                continue;
            }
            // Only the overlap with this element is loaded, so a weight spread over several
            // elements is split among them without loss.
            const double from = std::max(za, c.from), to = std::min(za + h, c.to);
            if (!(to > from))
                continue;
            // Five Gauss points integrate a constant load times two cubics exactly.
            const double perInch = c.weight / (c.to - c.from);
            for (int q = 0; q < 5; ++q)
                carry((from + g.x[q] * (to - from) - za) / h, perInch * g.w[q] * (to - from));
        }
        for (int i = 0; i < 4; ++i) {
            // The first element's near node maps to -2 and -1, and skipping those is what clamps
            // the beam.
            const int gi = 2 * e + i - 2;
            if (gi < 0)
                continue;
            weight[gi] += fe[i];
            // Starts at i because Band keeps one triangle; running over all j would double the
            // off-diagonal terms.
            for (int j = i; j < 4; ++j) {
                const int gj = 2 * e + j - 2;
                if (gj < 0)
                    continue;
                K.add(gi, gj, ke[i][j]);
                M.add(gi, gj, me[i][j]);
            }
        }
    }
    // What lies past the muzzle rides on it as a rigid body: its weight and
    // its first and second moments about the muzzle.
    for (const CarriedWeight &c : carried) {
        if (!(c.to > L))
            continue;
        // The start and end of the overhanging part, measured from the muzzle. A 1 lb weight from
        // 25 to 29 on a beam of 26 gives s0 = 0, s1 = 3, a share of 0.75, an arm of 1.5 and a
        // second moment of 3; the other 0.25 lb was loaded on the elements above.
        const double s0 = std::max(c.from, L) - L, s1 = c.to - L;
        const double share = c.to > c.from ? (s1 - s0) / (c.to - c.from) : 1.0;
        const double load = c.weight * share, mass = load / gravityInches;
        const double arm = 0.5 * (s0 + s1), second = (s0 * s0 + s0 * s1 + s1 * s1) / 3;
        // A point s past the muzzle moves by the deflection plus s times the slope, which yields
        // these three mass terms and the two loads below.
        M.add(dofs - 2, dofs - 2, mass);
        M.add(dofs - 2, dofs - 1, mass * arm);
        M.add(dofs - 1, dofs - 1, mass * second);
        weight[dofs - 2] += load;
        weight[dofs - 1] += load * arm;
    }
    const Cholesky chol(K);
    if (!chol.ok)
        return {0, 0, 0, 0, false};
    // A unit load on the muzzle's deflection, so the answer there is the tip's deflection per unit
    // of force.
    tipLoad[dofs - 2] = 1.0;
    const double tip = chol.solve(tipLoad)[dofs - 2];
    std::vector<double> sagShape = chol.solve(weight);
    const double sag = sagShape[dofs - 2];

    // The sag's shape is close to the first mode already.
    std::vector<double> mode1 = sagShape;
    const double l1 = inverseIteration(chol, M, K, mode1, nullptr);
    std::vector<double> start(dofs);
    for (int i = 0; i < dofs; i += 2) {
        // A rough second mode that changes sign at z = 0.625 of the length. Its slopes are left at
        // zero; the iteration corrects them and removes the first mode.
        const double z = nodes[i / 2 + 1] / L;
        start[i] = z * z * (1 - 1.6 * z);
        start[i + 1] = 0;
    }
    const double l2 = inverseIteration(chol, M, K, start, &mode1);
    if (modeShape) {
        *modeAt = nodes;
        // The clamped node keeps 0 and the rest are divided by the muzzle's value, so the shape
        // ends at 1 whatever sign the iteration gave it.
        modeShape->assign(nodes.size(), 0.0);
        const double tipValue = mode1[dofs - 2];
        for (int i = 1; i <= ne; ++i)
            (*modeShape)[i] = mode1[2 * i - 2] / tipValue;
    }
    // The eigenvalues are squares of angular frequencies.
    return {std::sqrt(l1) / (2 * pi), std::sqrt(l2) / (2 * pi), tip, sag, true};
}

bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

// The centre is placed so that the cutter's lowest point, c - r, lies at R - depth.
double cutterHalfAngle(double R, double r, double depth) { return widestHalfAngle(R, R - depth + r, r); }

FlutedSection flutedSection(double R, double b, int n, double r, double depth) {
    FlutedSection s;
    const double fullArea = pi * (R * R - b * b);
    const double fullInertia = pi * (R * R * R * R - b * b * b * b) / 4;
    // Without a real cut the plain tube is returned, so callers need not treat it separately.
    if (n <= 0 || r <= 0 || depth <= 0) {
        s.area = fullArea;
        s.inertia = fullInertia;
        return s;
    }
    const double c = R - depth + r;
    const double lo = std::max(b, c - r);
    // Where the round bottom meets the straight sides, or the surface if that comes first. With R
    // = 0.6, depth 0.15 and r = 0.125, c is 0.575, the cut starts at 0.45 and the sides are
    // straight from about 0.588.
    const double mid = std::min(std::sqrt(c * c + r * r), R);
    // Removed area, second moments about the axis through and across one
    // cutter (both through the tube's axis), and the first moment.
    double area = 0, along = 0, across = 0, first = 0;
    auto add = [&](double rho, double weight) {
        // Integrates a thin ring's missing arc from -a to a: sine squared gives a - sin(2a)/2,
        // cosine squared a + sin(2a)/2, and cosine 2 sin(a).
        const double a = halfAngle(rho, c, r), s2 = std::sin(2 * a);
        area += weight * 2 * a * rho;
        along += weight * rho * rho * rho * (a - 0.5 * s2);
        across += weight * rho * rho * rho * (a + 0.5 * s2);
        first += weight * 2 * rho * rho * std::sin(a);
    };
    const auto &g = gauss10();
    // Below mid the half angle rises like the square root of rho - (c - r):
    // rho = lo + u^2 makes the integrand smooth in u.
    if (mid > lo) {
        const double span = std::sqrt(mid - lo);
        for (int i = 0; i < 10; ++i) {
            const double u = g.x[i] * span;
            // The factor 2u comes from the substitution, since d(rho) = 2u du.
            add(lo + u * u, g.w[i] * span * 2 * u);
        }
    }
    if (R > mid)
        for (int i = 0; i < 10; ++i)
            add(mid + g.x[i] * (R - mid), g.w[i] * (R - mid));
    // Counts each cutter in full, which is right only if the cuts do not overlap; barrelDetails
    // checks that before it asks for a beam.
    s.removed = n * area;
    s.area = fullArea - s.removed;
    // The full ring's first moment is zero, so the remainder's centroid sits first / area off the
    // axis and the parallel axis theorem takes off first^2 / area. The weaker of the two bending
    // directions is reported.
    if (n == 1) {
        // The centroid moves away from the cutter, along its axis.
        const double shifted = fullInertia - across - first * first / s.area;
        s.inertia = std::min(fullInertia - along, shifted);
    } else if (n == 2) {
        // Two opposite cuts leave the centroid on the axis, and `across` is the larger loss, so
        // this is the weaker direction.
        s.inertia = fullInertia - 2 * across;
    } else {
        // Three or more evenly spaced cutters bend alike about every axis.
        s.inertia = fullInertia - n * 0.5 * (along + across);
    }
    return s;
}

BeamDetails beamDetails(const std::vector<OutlineStation> &outline, double boreRadius, const FluteCut &flutes,
                        const Material &material, const std::vector<CarriedWeight> &carried) {
    BeamDetails out;
    const Profile beam{outline};
    const double L = beam.length();
    // Break points: every station and where the flutes begin and end, so no
    // element straddles a change of section.
    std::vector<double> breaks;
    // Points outside the beam are dropped, so a weight reaching past the muzzle adds a break only
    // where it begins.
    auto add = [&](double z) {
        if (z >= 0 && z <= L)
            breaks.push_back(z);
    };
    for (const auto &s : outline)
        add(s.z);
    if (flutes.count) {
        add(flutes.from);
        add(flutes.to);
    }
    for (const CarriedWeight &c : carried) {
        add(c.from);
        add(c.to);
    }
    std::sort(breaks.begin(), breaks.end());
    // Steps and coinciding ends would otherwise give elements of zero or almost zero length, whose
    // stiffness terms divide by h.
    breaks.erase(std::unique(breaks.begin(), breaks.end(), [&](double x, double y) { return y - x <= 1e-12 * L; }),
                 breaks.end());
    // Merging keeps the first of a close group, which may lie a hair off the true end. Both ends
    // are set back exactly, as solveBeam relies on the last node being L.
    breaks.front() = 0;
    breaks.back() = L;

    // Cubic elements converge about as h^4: the element count doubles until
    // no figure moves by 1e-6 relative, which leaves about 1e-7. Measured on
    // the plain tube against the closed forms: below 3e-8 relative for all
    // four figures; past 128 elements rounding in the stiffness (which grows
    // as n^4) starts to show.
    BeamFigures last{0, 0, 0, 0, false};
    // Meshes of 4, 8, 16 and so on up to 128. The first has nothing to be compared with, so at
    // least two are solved, and the mode shape kept is that of the last one.
    int elements = 4;
    for (;; elements *= 2) {
        const BeamFigures now =
            solveBeam(beam, flutes, boreRadius, material, carried, breaks, elements, &out.modeAt, &out.mode);
        if (!now.ok)
            return out;
        auto moved = [](double a, double b) { return std::abs(a - b) > 1e-6 * std::abs(a); };
        const bool settled = last.ok && !moved(now.f1, last.f1) && !moved(now.f2, last.f2) &&
                             !moved(now.tip, last.tip) && !moved(now.sag, last.sag);
        last = now;
        // At 128 the figures are taken even if they still move.
        if (settled || elements >= 128)
            break;
    }
    out.ok = true;
    out.elements = elements;
    out.firstFrequency = last.f1;
    out.secondFrequency = last.f2;
    out.tipDeflection = last.tip;
    out.sag = last.sag;
    return out;
}

namespace {

// Why the turned barrel has no figures, or null.
const char *unturnable(const Barrel &barrel)
{
    const double boreSize = barrel.bore, threadLength = barrel.tenon().length;
    const double cylLength = barrel.cylinderLength, taperLength = barrel.taper().length;
    const Material &material = barrel.material;
    // Comes first so the comparisons below see real numbers. The flute numbers are left out
    // because they matter only when flutes are asked for.
    if (!finite({barrel.length, boreSize, threadLength, cylLength, taperLength, barrel.tenon().startDiameter,
                 barrel.cylinder().startDiameter, barrel.taper().endDiameter, material.density,
                 material.youngsModulus}))
        return "A box holds a number too large to use.";
    if (!(cylLength > 0))
        return "The cylinder length is not positive.";
    if (taperLength < 0)
        return "The taper length is negative.";
    if (threadLength < 0)
        return "The thread length is negative.";
    // The tenon is cut from the cylinder's own length, not added to it.
    if (threadLength > cylLength)
        return "The tenon is longer than the cylinder.";
    if (boreSize < 0)
        return "The bore size is negative.";
    if (!(barrel.cylinder().startDiameter > boreSize))
        return "The bore is as wide as the cylinder.";
    // The muzzle and tenon diameters are checked only when those parts have a length; otherwise
    // their values are not used.
    if (taperLength > 0 && !(barrel.taper().endDiameter > boreSize))
        return "The bore is as wide as the muzzle.";
    if (threadLength > 0 && !(barrel.tenon().startDiameter > boreSize))
        return "The bore is as wide as the tenon.";
    if (!(material.density > 0) || !(material.youngsModulus > 0))
        return "The material has no density or stiffness.";
    return nullptr;
}

// The solid's first moment over its volume, piece by piece between the
// outline's stations and the flutes' ends; its volume in `volume`.
double balanceOf(const Profile &solid, const FluteCut &flutes, double boreR, double L,
                 const std::vector<OutlineStation> &stations, double &volume)
{
    // The list may hold duplicates, at a step for example; they give empty pieces, which the loop
    // skips.
    std::vector<double> breaks{0.0, L};
    for (const auto &s : stations)
        breaks.push_back(s.z);
    if (flutes.count) {
        breaks.push_back(flutes.from);
        breaks.push_back(flutes.to);
    }
    std::sort(breaks.begin(), breaks.end());
    const auto &g = gauss10();
    double moment = 0;
    volume = 0;
    for (size_t s = 0; s + 1 < breaks.size(); ++s) {
        const double a = breaks[s], e = breaks[s + 1];
        if (!(e > a))
            continue;
        const bool cutHere = cut(flutes, 0.5 * (a + e));
        for (int i = 0; i < 10; ++i) {
            // Gauss points lie strictly inside a piece, so a step at its edge is never sampled.
            const double z = a + g.x[i] * (e - a), w = g.w[i] * (e - a);
            const double area = sectionAt(solid, flutes, boreR, z, cutHere).area;
            volume += w * area;
            moment += w * area * z;
        }
    }
    // Measured from z = 0, the threaded end. Density is uniform and cancels out.
    return moment / volume;
}

} // namespace

DetailsFigures barrelDetails(const Barrel &barrel, bool fluted, double fluteEnd) {
    const double barrelLength = barrel.length, boreSize = barrel.bore, threadLength = barrel.tenon().length;
    const double cylLength = barrel.cylinderLength, taperLength = barrel.taper().length;
    const double threadDiameter = barrel.tenon().startDiameter, cylDiameter = barrel.cylinder().startDiameter;
    const double muzDiameter = barrel.taper().endDiameter;
    const double numFlutes = barrel.flutes.count, fluteWidth = barrel.flutes.width;
    const double fluteDepth = barrel.flutes.depth, fluteLength = barrel.flutes.length;
    const Material &material = barrel.material;
    DetailsFigures out;
    auto invalid = [&](const char *why) {
        out.valid = false;
        out.reason = why;
        return out;
    };
    if (const char *why = unturnable(barrel))
        return invalid(why);

    // The length comes from the cylinder and taper. The stated barrel length is only compared with
    // it, to set lengthsDisagree.
    const double L = cylLength + taperLength;
    const double boreR = boreSize / 2, cylR = cylDiameter / 2;
    // With no taper the muzzle diameter plays no part.
    const double muzR = taperLength > 0 ? muzDiameter / 2 : cylR;
    // The beam runs at full cylinder radius from z = 0, while the solid steps down for the tenon.
    // Thread 1, cylinder 5 and taper 21 give beam stations at 0, 5, 26 and solid stations at 0, 1,
    // 1, 5, 26.
    std::vector<OutlineStation> beamOutline{{0, cylR}, {cylLength, cylR}};
    std::vector<OutlineStation> solidOutline;
    if (threadLength > 0) {
        solidOutline.push_back({0, threadDiameter / 2});
        solidOutline.push_back({threadLength, threadDiameter / 2});
    }
    solidOutline.push_back({threadLength, cylR});
    solidOutline.push_back({cylLength, cylR});
    if (taperLength > 0) {
        beamOutline.push_back({L, muzR});
        solidOutline.push_back({L, muzR});
    }
    const Profile beam{beamOutline}, solid{solidOutline};
    out.beamLength = L;
    out.lengthsDisagree = std::abs(barrelLength - L) > 1e-9 * std::max(1.0, L);

    FluteCut flutes;
    if (fluted) {
        if (!finite({numFlutes, fluteWidth, fluteDepth, fluteLength, fluteEnd}))
            return invalid("A flute box holds a number too large to use.");
        if (numFlutes < 0 || numFlutes != std::floor(numFlutes))
            return invalid("The number of flutes is not a whole number.");
        // Also bounds the count before it is converted to int below.
        if (numFlutes > 1000)
            return invalid("The flutes overlap.");
        if (fluteLength < 0)
            return invalid("The flute length is negative.");
        if (fluteEnd < 0)
            return invalid("The flutes end beyond the muzzle.");
        // fluteEnd is measured back from the muzzle. On a length of 26, an end of 1 and a flute
        // length of 30 give flutes from 0 to 25, cut short at the clamp.
        const double to = L - fluteEnd, from = std::max(0.0, to - fluteLength);
        // When nothing would be cut, width and depth are not checked and the barrel is figured as
        // plain.
        if (numFlutes >= 1 && fluteLength > 0 && to > 0) {
            if (!(fluteWidth > 0))
                return invalid("The flute width is not positive.");
            if (!(fluteDepth > 0))
                return invalid("The flute depth is not positive.");
            const double r = fluteWidth / 2, depth = fluteDepth;
            // Uses the thinnest radius of both outlines, so flutes that run over the tenon are
            // checked against the tenon's wall.
            if (!(std::min(beam.smallest(from, to), solid.smallest(from, to)) - depth > boreR))
                return invalid("A flute is deeper than the wall.");
            auto widest = [&](double R) { return widestHalfAngle(R, R - depth + r, r); };
            // Each flute takes twice its half angle out of the full circle, so n flutes fit while
            // n times the half angle is at most pi. At 0.5 radians six fit (3.0) and seven do not
            // (3.5).
            if (numFlutes * std::max(beam.largestOf(from, to, widest), solid.largestOf(from, to, widest)) > pi)
                return invalid("The flutes overlap.");
            flutes = {static_cast<int>(numFlutes), r, depth, from, to};
        }
    }

    const BeamDetails b = beamDetails(beamOutline, boreR, flutes, material);
    if (!b.ok)
        return invalid("The beam has no stiffness.");
    out.firstFrequency = b.firstFrequency;
    out.secondFrequency = b.secondFrequency;
    out.tipDeflection = b.tipDeflection;
    out.sag = b.sag;
    out.elements = b.elements;
    out.modeAt = b.modeAt;
    out.mode = b.mode;

    double volume = 0;
    out.balancePoint = balanceOf(solid, flutes, boreR, L, solidOutline, volume);
    out.weight = volume * material.density;
    // Inputs that are each finite can still overflow or give NaN in the fourth powers and
    // quotients, so the results are checked as well.
    if (!finite({out.firstFrequency, out.secondFrequency, out.tipDeflection, out.sag, out.balancePoint}))
        return invalid("The figures are out of range.");
    out.valid = true;
    return out;
}

DetailsFigures barrelDetails(const DetailsInput &in)
{
    // Goes through the same Barrel conversion and then the overload above, so both entry points
    // share one set of checks and formulas.
    BoxNumbers n = numbersOf(BarrelDimensions{in.barrelLength, in.boreSize, in.threadLength, in.cylLength,
                                              in.taperLength, in.threadDiameter, in.cylDiameter, in.muzDiameter});
    n[inNumFlutes] = in.numFlutes;
    n[inFluteWidth] = in.fluteWidth;
    n[inFluteDepth] = in.fluteDepth;
    n[inFluteLength] = in.fluteLength;
    return barrelDetails(barrelOf(n, in.material), in.fluted, in.fluteEnd);
}

// Whether flutes are wanted and where they end are not read from the Barrel, so the caller passes
// them alongside it.
DetailsInput detailsInputOf(const Barrel &barrel, bool fluted, double fluteEnd)
{
    DetailsInput in;
    in.barrelLength = barrel.length;
    in.boreSize = barrel.bore;
    in.threadLength = barrel.tenon().length;
    in.cylLength = barrel.cylinderLength;
    in.taperLength = barrel.taper().length;
    in.threadDiameter = barrel.tenon().startDiameter;
    in.cylDiameter = barrel.cylinder().startDiameter;
    in.muzDiameter = barrel.taper().endDiameter;
    in.fluted = fluted;
    in.numFlutes = barrel.flutes.count;
    in.fluteWidth = barrel.flutes.width;
    in.fluteDepth = barrel.flutes.depth;
    in.fluteLength = barrel.flutes.length;
    in.fluteEnd = fluteEnd;
    in.material = barrel.material;
    return in;
}

} // namespace calc
