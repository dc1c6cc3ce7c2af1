// The barrel's frequencies, deflection, sag and balance against closed forms
// and against a reference model of the test's own, built another way: the beam
// cut into many slices of constant section, its frequencies from the exact
// transfer matrices of uniform slices, its deflections from the unit-load
// integrals, and a fluted section summed ray by ray from the axis.
#include "BarrelDetails.h"
#include "Figures.h"
#include "SampleBarrel.h"

#include <QTest>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double pi = std::numbers::pi;

calc::DetailsInput group(double cylDiameter, double muzDiameter, double cylLength, double barrelLength,
                         double taperLength)
{
    calc::DetailsInput in = samples::openingBarrel();
    in.cylDiameter = cylDiameter;
    in.muzDiameter = muzDiameter;
    in.cylLength = cylLength;
    in.barrelLength = barrelLength;
    in.taperLength = taperLength;
    return in;
}

// ---- the reference model ----------------------------------------------

struct RefSection {
    double area, inertia;
};

// Removed part of the section summed over rays from the axis: along each ray
// the cutters' chords are exact, the angle is summed by the midpoint rule
// (where a ray grazes a cutter its chord grows as a square root, so the
// error falls only as rays^-1.5: about 1e-5 of a deep cut at 4096 rays).
RefSection refSection(double R, double b, int n, double r, double depth, int rays = 4096)
{
    const double area0 = pi * (R * R - b * b), inertia0 = pi * (std::pow(R, 4) - std::pow(b, 4)) / 4;
    if (n == 0)
        return {area0, inertia0};
    const double c = R - depth + r;
        const double dt = 2 * pi / rays;
    double area = 0, mx = 0, my = 0, ixx = 0, iyy = 0, ixy = 0;
    for (int k = 0; k < rays; ++k) {
        const double t = (k + 0.5) * dt;
        for (int j = 0; j < n; ++j) {
            double phi = t - 2 * pi * j / n;
            phi = std::remainder(phi, 2 * pi);
            const double cs = std::cos(phi), sn = std::abs(std::sin(phi));
            if (cs <= 0)
                continue;
            // The round end: both crossings of the cutter's circle.
            double lo = 1e300, hi = -1e300;
            const double disc = r * r - c * c * sn * sn;
            if (disc >= 0) {
                lo = c * cs - std::sqrt(disc);
                hi = c * cs + std::sqrt(disc);
            }
            // The straight sides, from the cutter's centre line outwards.
            const double sideLo = c / cs, sideHi = sn > 0 ? r / sn : 1e300;
            if (sideHi >= sideLo) {
                lo = std::min(lo, sideLo);
                hi = std::max(hi, sideHi);
            }
            lo = std::max(lo, b);
            hi = std::min(hi, R);
            if (hi <= lo)
                continue;
            const double a2 = (hi * hi - lo * lo) / 2, a3 = (std::pow(hi, 3) - std::pow(lo, 3)) / 3,
                         a4 = (std::pow(hi, 4) - std::pow(lo, 4)) / 4;
            area += a2 * dt;
            mx += a3 * std::cos(t) * dt;
            my += a3 * std::sin(t) * dt;
            ixx += a4 * std::sin(t) * std::sin(t) * dt;
            iyy += a4 * std::cos(t) * std::cos(t) * dt;
            ixy += a4 * std::sin(t) * std::cos(t) * dt;
        }
    }
    const double A = area0 - area;
    const double cx = -mx / A, cy = -my / A;
    const double Ixx = inertia0 - ixx - A * cy * cy, Iyy = inertia0 - iyy - A * cx * cx, Ixy = -ixy - A * cx * cy;
    const double weakest = (Ixx + Iyy) / 2 - std::sqrt((Ixx - Iyy) * (Ixx - Iyy) / 4 + Ixy * Ixy);
    return {A, weakest};
}

struct RefFigures {
    double f1, f2, tip, sag, balance;
};

struct Slice {
    double z0, z1, EI, w; // w: weight per inch
};

// Determinant whose zeros are the clamped-free beam's frequencies: the free
// end's moment and shear from the two unknowns at the clamp, through the
// exact transfer matrix of each uniform slice.
double frequencyDeterminant(const std::vector<Slice> &slices, double omega)
{
    using M4 = std::array<std::array<double, 4>, 4>;
    // Columns: the state (w, w', EI w'', (EI w'')') started from unit moment
    // or unit shear at the clamp.
    std::array<std::array<double, 4>, 2> s{{{0, 0, 1, 0}, {0, 0, 0, 1}}};
    for (const Slice &sl : slices) {
        const double m = sl.w / 386.09, l = sl.z1 - sl.z0;
        const double be = std::pow(omega * omega * m / sl.EI, 0.25), x = be * l;
        const double S = (std::cosh(x) + std::cos(x)) / 2, T = (std::sinh(x) + std::sin(x)) / 2,
                     U = (std::cosh(x) - std::cos(x)) / 2, V = (std::sinh(x) - std::sin(x)) / 2;
        const M4 f{{{S, T / be, U / (be * be), V / (be * be * be)},
                    {be * V, S, T / be, U / (be * be)},
                    {be * be * U, be * V, S, T / be},
                    {be * be * be * T, be * be * U, be * V, S}}};
        for (auto &v : s) {
            // To the slice's own w'' and w''' and back to moment and shear.
            const std::array<double, 4> in{v[0], v[1], v[2] / sl.EI, v[3] / sl.EI};
            std::array<double, 4> out{};
            for (int i = 0; i < 4; ++i)
                for (int k = 0; k < 4; ++k)
                    out[i] += f[i][k] * in[k];
            v = {out[0], out[1], out[2] * sl.EI, out[3] * sl.EI};
        }
    }
    return s[0][2] * s[1][3] - s[1][2] * s[0][3];
}

std::vector<double> firstRoots(const std::vector<Slice> &slices, int count)
{
    std::vector<double> roots;
    double om = 10.0, d0 = frequencyDeterminant(slices, om);
    while (int(roots.size()) < count && om < 1e6) {
        const double om2 = om * 1.01, d1 = frequencyDeterminant(slices, om2);
        if ((d0 < 0) != (d1 < 0)) {
            double lo = om, hi = om2, dlo = d0;
            for (int i = 0; i < 80; ++i) {
                const double mid = (lo + hi) / 2, dm = frequencyDeterminant(slices, mid);
                if ((dm < 0) == (dlo < 0)) {
                    lo = mid;
                    dlo = dm;
                } else {
                    hi = mid;
                }
            }
            roots.push_back((lo + hi) / 2 / (2 * pi));
        }
        om = om2;
        d0 = d1;
    }
    return roots;
}

RefFigures reference(const calc::DetailsInput &in)
{
    const double L = in.cylLength + in.taperLength, b = in.boreSize / 2;
    const double rc = in.cylDiameter / 2, rm = in.taperLength > 0 ? in.muzDiameter / 2 : rc;
    auto beamR = [&](double z) { return z <= in.cylLength ? rc : rc + (rm - rc) * (z - in.cylLength) / in.taperLength; };
    auto solidR = [&](double z) { return z < in.threadLength ? in.threadDiameter / 2 : beamR(z); };
    const bool flutes = in.fluted && in.numFlutes >= 1 && in.fluteLength > 0;
    const double to = L - in.fluteEnd, from = std::max(0.0, to - in.fluteLength);
    auto fluted = [&](double z) { return flutes && z > from && z < to; };

    // Slices that never straddle a change of section.
    std::vector<double> cuts{0, in.threadLength, in.cylLength, L};
    if (flutes)
        cuts.insert(cuts.end(), {from, to});
    std::sort(cuts.begin(), cuts.end());
    const int total = 400;
    std::vector<Slice> beam, solid;
    auto sectionAt = [&](double R, bool cut) {
        return cut ? refSection(R, b, int(in.numFlutes), in.fluteWidth / 2, in.fluteDepth)
                   : refSection(R, b, 0, 0, 0);
    };
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double a = cuts[i], e = cuts[i + 1];
        if (e - a <= 1e-12)
            continue;
        const int n = std::max(2, int(total * (e - a) / L));
        for (int k = 0; k < n; ++k) {
            const double z0 = a + (e - a) * k / n, z1 = a + (e - a) * (k + 1) / n, zm = (z0 + z1) / 2;
            const RefSection sb = sectionAt(beamR(zm), fluted(zm));
            beam.push_back({z0, z1, in.material.youngsModulus * sb.inertia, in.material.density * sb.area});
            const RefSection ss = sectionAt(solidR(zm), fluted(zm));
            solid.push_back({z0, z1, 0, ss.area});
        }
    }
    RefFigures out{};
    const std::vector<double> roots = firstRoots(beam, 2);
    out.f1 = roots.size() > 0 ? roots[0] : 0;
    out.f2 = roots.size() > 1 ? roots[1] : 0;
    // Unit-load integrals, exact over each slice of constant section:
    // tip = int (L - z)^2 / EI, sag = int M(z) (L - z) / EI with M the
    // moment of the weight beyond z.
    double beyond = 0, beyondMoment = 0; // weight beyond z and its moment about z
    std::vector<double> weightBeyond(beam.size()), momentBeyond(beam.size());
    for (size_t i = beam.size(); i-- > 0;) {
        weightBeyond[i] = beyond;
        momentBeyond[i] = beyondMoment;
        const double l = beam[i].z1 - beam[i].z0, W = beam[i].w * l;
        beyondMoment += beyond * l + W * l / 2;
        beyond += W;
    }
    for (size_t i = 0; i < beam.size(); ++i) {
        const Slice &s = beam[i];
        const double l = s.z1 - s.z0;
        out.tip += (std::pow(L - s.z0, 3) - std::pow(L - s.z1, 3)) / (3 * s.EI);
        // Over the slice, with u = z - z0: M(u) = Mb + Wb (l - u) + w (l - u)^2 / 2,
        // lever L - z0 - u; integrated by Simpson's rule, exact for cubics.
        auto moment = [&](double u) {
            return (momentBeyond[i] + weightBeyond[i] * (l - u) + s.w * (l - u) * (l - u) / 2) * (L - s.z0 - u);
        };
        out.sag += l / 6 * (moment(0) + 4 * moment(l / 2) + moment(l)) / s.EI;
    }
    double volume = 0, first = 0;
    for (const Slice &s : solid) {
        const double l = s.z1 - s.z0;
        volume += s.w * l;
        first += s.w * l * (s.z0 + s.z1) / 2;
    }
    out.balance = first / volume;
    return out;
}

void compareWithReference(const calc::DetailsInput &in)
{
    const calc::DetailsFigures f = calc::barrelDetails(in);
    QVERIFY2(f.valid, f.reason.c_str());
    const RefFigures ref = reference(in);
    QVERIFY2(near(f.firstFrequency, ref.f1, 0.005), "first frequency: " + pair(f.firstFrequency, ref.f1));
    QVERIFY2(near(f.secondFrequency, ref.f2, 0.005), "second frequency: " + pair(f.secondFrequency, ref.f2));
    QVERIFY2(near(f.tipDeflection, ref.tip, 0.005), "tip deflection: " + pair(f.tipDeflection, ref.tip));
    QVERIFY2(near(f.sag, ref.sag, 0.005), "sag: " + pair(f.sag, ref.sag));
    QVERIFY2(near(f.balancePoint, ref.balance, 0.005), "balance point: " + pair(f.balancePoint, ref.balance));
}

} // namespace

class DetailsTest : public QObject {
    Q_OBJECT

private slots:
    void closedForms_data();
    void closedForms();
    void steppedBeam();
    void flutedSectionAgainstLens();
    void weakerAxis_data();
    void weakerAxis();
    void flutesSoftenTheBarrel();
    void initialTaper();
    void groups_data();
    void groups();
    void randomBarrels_data();
    void randomBarrels();
    void invalidBarrels_data();
    void invalidBarrels();
};

// The plain tube of group 4 (27 in, 1.250 in, bore 0.308, steel 0.276 lb/in^3
// and 29.0e6 psi). With A = 1.15267861894 in^2 and I = 0.119400502912 in^4:
// f = k / (2 pi L^2) sqrt(E I g / (rho A)) with k = 3.5160 and 22.0345,
// tip = L^3 / (3 E I), sag = rho A L^4 / (8 E I), and the balance of the
// plain tube with a 1 in tenon of 1.00 in from the volumes' moments.
void DetailsTest::closedForms_data()
{
    QTest::addColumn<int>("figure");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("first frequency 49.75986 Hz") << 0 << 49.75986157 << 1e-5;
    QTest::newRow("second frequency 311.8412 Hz") << 1 << 311.841203 << 1e-5;
    QTest::newRow("tip deflection 0.001895 in") << 2 << 0.001894810941 << 1e-7;
    QTest::newRow("sag 0.006103 in") << 3 << 0.006103489971 << 1e-7;
    // (0.5 * 1.0 * A_t + 14.0 * 26.0 * A_c) / (1.0 * A_t + 26.0 * A_c) with
    // A_t = 0.710892152, A_c = 1.152678619.
    QTest::newRow("balance point 13.6872 in") << 4 << 13.68719438 << 1e-7;
}

void DetailsTest::closedForms()
{
    QFETCH(int, figure);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    const calc::DetailsFigures f = calc::barrelDetails(group(1.25, 1.25, 27.0, 27.0, 0.0));
    QVERIFY2(f.valid, f.reason.c_str());
    const double actual[] = {f.firstFrequency, f.secondFrequency, f.tipDeflection, f.sag, f.balancePoint};
    QVERIFY2(near(actual[figure], expected, tolerance), pair(actual[figure], expected));
}

// 10 in at 1.25 in from the clamp, then 14 in at 0.90 in, bore 0.308, steel.
// Transfer matrices of the two uniform pieces (Krylov functions of beta l,
// beta^4 = omega^2 rho A / (g E I)), moment and shear carried across the
// step, determinant of the free end's moment and shear set to zero:
// 78.92110901 Hz and 337.8238809 Hz. Unit-load integrals in closed form:
// tip = (24^3 - 14^3) / (3 E I1) + 14^3 / (3 E I2) = 0.002059571365 in,
// sag = 0.002618617318 in.
void DetailsTest::steppedBeam()
{
    const calc::BeamDetails b =
        calc::beamDetails({{0, 0.625}, {10, 0.625}, {10, 0.45}, {24, 0.45}}, 0.154, {}, calc::steel);
    QVERIFY(b.ok);
    QVERIFY2(near(b.firstFrequency, 78.92110901, 1e-6), pair(b.firstFrequency, 78.92110901));
    QVERIFY2(near(b.secondFrequency, 337.8238809, 1e-6), pair(b.secondFrequency, 337.8238809));
    QVERIFY2(near(b.tipDeflection, 0.002059571365, 1e-7), pair(b.tipDeflection, 0.002059571365));
    QVERIFY2(near(b.sag, 0.002618617318, 1e-6), pair(b.sag, 0.002618617318));
}

// One cutter no deeper than its radius takes out the lens of two circles:
// the barrel's (R = 0.6) and the cutter's (r = 0.1095) whose centres lie
// c = 0.6 - 0.08 + 0.1095 = 0.6295 apart:
// R^2 acos((c^2+R^2-r^2)/2cR) + r^2 acos((c^2+r^2-R^2)/2cr)
//   - sqrt((-c+R+r)(c+R-r)(c-R+r)(c+R+r))/2 = 0.0118239271953 in^2.
// Six of them take out six lenses.
void DetailsTest::flutedSectionAgainstLens()
{
    const double lens = 0.0118239271953;
    const calc::FlutedSection one = calc::flutedSection(0.6, 0.154, 1, 0.1095, 0.08);
    QVERIFY2(near(one.removed, lens, 1e-9), pair(one.removed, lens));
    const calc::FlutedSection six = calc::flutedSection(0.6, 0.154, 6, 0.1095, 0.08);
    QVERIFY2(near(six.removed, 6 * lens, 1e-9), pair(six.removed, 6 * lens));
    QVERIFY2(near(six.area, pi * (0.36 - 0.154 * 0.154) - 6 * lens, 1e-9), pair(six.area, 0));
    // A cut twice as deep as the cutter's radius keeps straight sides: the
    // half disc and a rectangle, less the sliver above the curved surface.
    const calc::FlutedSection slot = calc::flutedSection(0.6, 0.154, 1, 0.1, 0.3);
    const RefSection ref = refSection(0.6, 0.154, 1, 0.1, 0.3, 65536);
    QVERIFY2(near(slot.area, ref.area, 1e-5), pair(slot.area, ref.area));
    QVERIFY2(near(slot.inertia, ref.inertia, 1e-5), pair(slot.inertia, ref.inertia));
}

// One or two flutes leave a section that bends more easily one way; three
// or more evenly spaced bend alike every way. The ray-summed reference finds
// the weaker axis from the full second-moment tensor about the centroid.
void DetailsTest::weakerAxis_data()
{
    QTest::addColumn<int>("flutes");
    QTest::addColumn<double>("depth");
    for (int n : {1, 2, 3, 4, 7})
        for (double depth : {0.06, 0.2})
            QTest::newRow(QByteArray::number(n)
                              .append(n == 1 ? " flute, " : " flutes, ")
                              .append(depth < 0.1 ? "shallow" : "deeper than the cutter's radius")
                              .constData())
                << n << depth;
}

void DetailsTest::weakerAxis()
{
    QFETCH(int, flutes);
    QFETCH(double, depth);
    const calc::FlutedSection s = calc::flutedSection(0.55, 0.154, flutes, 0.11, depth);
    const RefSection ref = refSection(0.55, 0.154, flutes, 0.11, depth, 65536);
    QVERIFY2(near(s.area, ref.area, 1e-5), pair(s.area, ref.area));
    QVERIFY2(near(s.inertia, ref.inertia, 1e-5), pair(s.inertia, ref.inertia));
    QVERIFY(s.inertia < pi * (std::pow(0.55, 4) - std::pow(0.154, 4)) / 4);
}

// The form's barrel: flutes make it less stiff and lighter.
void DetailsTest::flutesSoftenTheBarrel()
{
    calc::DetailsInput in = samples::openingBarrel();
    const calc::DetailsFigures plain = calc::barrelDetails(in);
    in.fluted = true;
    const calc::DetailsFigures fluted = calc::barrelDetails(in);
    QVERIFY(plain.valid && fluted.valid);
    QVERIFY2(fluted.tipDeflection > plain.tipDeflection * 1.1, pair(fluted.tipDeflection, plain.tipDeflection));
    QVERIFY(fluted.weight < plain.weight);
    QVERIFY(plain.lengthsDisagree); // 27.0 against 5.0 + 19.0
}

// The form as it opens, flutes off: the stiffness box's trapezoidal figure
// is 0.001924 in.
void DetailsTest::initialTaper()
{
    const calc::DetailsFigures f = calc::barrelDetails(samples::openingBarrel());
    QVERIFY2(f.valid, f.reason.c_str());
    QVERIFY2(near(f.tipDeflection, 0.001924, 0.001), pair(f.tipDeflection, 0.001924));
}

void DetailsTest::groups_data()
{
    QTest::addColumn<double>("cylDiameter");
    QTest::addColumn<double>("muzDiameter");
    QTest::addColumn<double>("cylLength");
    QTest::addColumn<double>("barrelLength");
    QTest::addColumn<double>("taperLength");
    QTest::addColumn<bool>("fluted");
    const struct {
        const char *name;
        double dc, dm, lc, lb, lt;
    } groups[] = {{"group 1", 1.25, 0.925, 5.0, 27.0, 22.0},
                  {"group 2", 1.2, 0.875, 5.0, 27.0, 22.0},
                  {"group 3", 1.25, 0.725, 4.0, 27.0, 23.0},
                  {"group 4", 1.25, 1.25, 27.0, 27.0, 0.0},
                  {"group 5", 2.25, 1.25, 11.0, 34.0, 23.0}};
    for (const auto &g : groups)
        for (bool fluted : {false, true})
            QTest::newRow(QByteArray(g.name).append(fluted ? ", fluted" : ", plain").constData())
                << g.dc << g.dm << g.lc << g.lb << g.lt << fluted;
}

void DetailsTest::groups()
{
    QFETCH(double, cylDiameter);
    QFETCH(double, muzDiameter);
    QFETCH(double, cylLength);
    QFETCH(double, barrelLength);
    QFETCH(double, taperLength);
    QFETCH(bool, fluted);
    calc::DetailsInput in = group(cylDiameter, muzDiameter, cylLength, barrelLength, taperLength);
    in.fluted = fluted;
    compareWithReference(in);
}

void DetailsTest::randomBarrels_data()
{
    QTest::addColumn<int>("seed");
    for (int seed = 1; seed <= 16; ++seed)
        QTest::newRow(QByteArray("barrel ").append(QByteArray::number(seed)).constData()) << seed;
}

void DetailsTest::randomBarrels()
{
    QFETCH(int, seed);
    std::mt19937 gen(static_cast<unsigned>(seed));
    auto u = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); };
    calc::DetailsInput in;
    int tries = 0;
    do {
        in.cylLength = u(1.5, 14.0);
        in.taperLength = u(0.0, 1.0) < 0.2 ? 0.0 : u(5.0, 26.0);
        in.barrelLength = in.cylLength + in.taperLength;
        in.threadLength = u(0.0, std::min(1.5, in.cylLength));
        in.cylDiameter = u(0.9, 1.5);
        in.muzDiameter = u(0.6, in.cylDiameter);
        in.threadDiameter = u(0.7, in.cylDiameter);
        in.boreSize = u(0.17, 0.36);
        in.fluted = seed % 2 == 0;
        in.numFlutes = std::uniform_int_distribution<int>(1, 8)(gen);
        in.fluteWidth = u(0.08, 0.35);
        in.fluteDepth = u(0.03, 0.22);
        in.fluteLength = u(2.0, in.barrelLength);
        in.fluteEnd = u(0.0, 3.0);
        ++tries;
    } while (!calc::barrelDetails(in).valid && tries < 1000);
    QVERIFY2(tries < 1000, "no valid barrel drawn");
    compareWithReference(in);
}

void DetailsTest::invalidBarrels_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("bore as wide as the barrel") << QByteArray("bore") << 1.2 << QByteArray("bore is as wide");
    QTest::newRow("bore as wide as the muzzle") << QByteArray("bore") << 0.825 << QByteArray("muzzle");
    QTest::newRow("zero cylinder length") << QByteArray("cylinder") << 0.0 << QByteArray("cylinder length");
    QTest::newRow("negative taper length") << QByteArray("taper") << -1.0 << QByteArray("taper length");
    QTest::newRow("flute deeper than the wall") << QByteArray("depth") << 0.3 << QByteArray("deeper than the wall");
    QTest::newRow("half a flute") << QByteArray("flutes") << 2.5 << QByteArray("whole number");
    QTest::newRow("flutes that overlap") << QByteArray("flutes") << 12.0 << QByteArray("overlap");
    QTest::newRow("flute of no width") << QByteArray("width") << 0.0 << QByteArray("width");
    QTest::newRow("number beyond range") << QByteArray("taper") << HUGE_VAL << QByteArray("too large");
}

void DetailsTest::invalidBarrels()
{
    QFETCH(QByteArray, field);
    QFETCH(double, value);
    QFETCH(QByteArray, reason);
    calc::DetailsInput in = samples::openingBarrel();
    in.fluted = true;
    if (field == "bore")
        in.boreSize = value;
    else if (field == "cylinder")
        in.cylLength = value;
    else if (field == "taper")
        in.taperLength = value;
    else if (field == "depth")
        in.fluteDepth = value;
    else if (field == "flutes")
        in.numFlutes = value;
    else if (field == "width")
        in.fluteWidth = value;
    const calc::DetailsFigures f = calc::barrelDetails(in);
    QVERIFY(!f.valid);
    QVERIFY2(QByteArray::fromStdString(f.reason).contains(reason), f.reason.c_str());
}

QTEST_GUILESS_MAIN(DetailsTest)
#include "tst_details.moc"
