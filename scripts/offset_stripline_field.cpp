// Quasi-static field solution of a strip of width w and thickness t between
// two ground planes b apart, its lower face bl above the lower plane, in a
// homogeneous filling of relative permittivity er. The charge on the strip
// is found by a boundary-element solution with the Green's function of the
// parallel-plate region (so the planes need no mesh), pulse charges on
// panels graded towards the strip's edges and corners, collocation at the
// panel middles, the logarithms integrated in closed form; the capacitance
// is extrapolated in the number of panels. Z0 = eta0 / (sqrt(er) C/eps0).
//
//   g++ -O2 -std=c++17 scripts/offset_stripline_field.cpp -o osf
//   ./osf b w t bl er         Z0 in ohm and its extrapolation estimate
//   ./osf --validate          against Cohn's centred strips
//   ./osf --map t/b er...     the offset-stripline form against the field
//                             over width and offset, with the 1 % widths
//   ./osf --grid t/b          sqrt(er) Z0 of the field and the parallel
//                             combination over it on a grid of d and W/b
//   ./osf --random n seed [wide]
//                             the same at n random geometries
//   ./osf --boundary          the library's width limit against the field

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using cplx = std::complex<double>;
const double pi = 3.14159265358979323846;
const double eta0 = 376.730313668;

struct panel {
  cplx a, b;  // ends
};

// Integral over the panel of ln|z' - p| ds'.
double log_integral(const panel& q, cplx p) {
  const cplx d = q.b - q.a;
  const double length = std::abs(d);
  const cplx e = d / length;
  const cplx r = (p - q.a) * std::conj(e);
  const double xi = r.real(), eta = std::fabs(r.imag());
  auto f = [&](double u) {
    if (eta < 1e-300) return u == 0.0 ? 0.0 : u * std::log(std::fabs(u)) - u;
    return 0.5 * u * std::log(u * u + eta * eta) - u + eta * std::atan(u / eta);
  };
  return f(length - xi) - f(-xi);
}

// ln|sinh(w)|, and ln|sinh(w)/w| without cancellation near 0.
double log_abs_sinh(cplx w) {
  const double s = std::sinh(w.real()), n = std::sin(w.imag());
  return 0.5 * std::log(s * s + n * n);
}
double log_abs_sinhc(cplx w) {
  if (std::abs(w) < 1e-3) return std::log(std::abs(1.0 + w * w / 6.0 + w * w * w * w / 120.0));
  return log_abs_sinh(w) - std::log(std::abs(w));
}

struct solver {
  double b;
  std::vector<panel> panels;

  // 2 pi G(z, z') less the three logarithms: smooth where the strip lies
  // between the planes.
  double smooth(cplx z, cplx zp) const {
    const double k = pi / (2.0 * b);
    const cplx image = z - std::conj(zp);
    const cplx top(0.0, 2.0 * b);
    return log_abs_sinh(k * image) - std::log(std::abs(image)) - std::log(std::abs(image - top)) -
           log_abs_sinhc(k * (z - zp)) - std::log(k);
  }

  // C / eps of the panels held at 1 V.
  double capacitance() const {
    static const double gx[8] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290,
                                 -0.1834346424956498, 0.1834346424956498,  0.5255324099163290,
                                 0.7966664774136267,  0.9602898564975363};
    static const double gw[8] = {0.1012285362903763, 0.2223810344533745, 0.3137066278510204,
                                 0.3626837833783620, 0.3626837833783620, 0.3137066278510204,
                                 0.2223810344533745, 0.1012285362903763};
    const std::size_t n = panels.size();
    std::vector<double> a(n * n);
    for (std::size_t i = 0; i < n; ++i) {
      const cplx z = 0.5 * (panels[i].a + panels[i].b);
      const cplx below = std::conj(z);
      const cplx above = std::conj(z) + cplx(0.0, 2.0 * b);
      for (std::size_t j = 0; j < n; ++j) {
        const panel& q = panels[j];
        double v = log_integral(q, below) + log_integral(q, above) - log_integral(q, z);
        const cplx mid = 0.5 * (q.a + q.b), half = 0.5 * (q.b - q.a);
        const double length = std::abs(q.b - q.a);
        for (int g = 0; g < 8; ++g) v += 0.5 * length * gw[g] * smooth(z, mid + gx[g] * half);
        a[i * n + j] = v / (2.0 * pi);
      }
    }
    std::vector<double> x(n, 1.0);
    // Gaussian elimination with partial pivoting.
    for (std::size_t c = 0; c < n; ++c) {
      std::size_t p = c;
      for (std::size_t r = c + 1; r < n; ++r)
        if (std::fabs(a[r * n + c]) > std::fabs(a[p * n + c])) p = r;
      if (p != c) {
        for (std::size_t k = 0; k < n; ++k) std::swap(a[c * n + k], a[p * n + k]);
        std::swap(x[c], x[p]);
      }
      for (std::size_t r = c + 1; r < n; ++r) {
        const double m = a[r * n + c] / a[c * n + c];
        if (m == 0.0) continue;
        for (std::size_t k = c; k < n; ++k) a[r * n + k] -= m * a[c * n + k];
        x[r] -= m * x[c];
      }
    }
    for (std::size_t c = n; c-- > 0;) {
      double s = x[c];
      for (std::size_t k = c + 1; k < n; ++k) s -= a[c * n + k] * x[k];
      x[c] = s / a[c * n + c];
    }
    double q = 0.0;
    for (std::size_t j = 0; j < n; ++j) q += x[j] * std::abs(panels[j].b - panels[j].a);
    return q;
  }
};

// n panels from a to b, graded towards both ends as s^3.
void add_side(std::vector<panel>& out, cplx a, cplx b, int n) {
  auto at = [&](int k) {
    const double s = double(k) / n;
    const double g = s <= 0.5 ? 0.5 * std::pow(2.0 * s, 3.0) : 1.0 - 0.5 * std::pow(2.0 - 2.0 * s, 3.0);
    return a + g * (b - a);
  };
  for (int k = 0; k < n; ++k) out.push_back({at(k), at(k + 1)});
}

// C / eps of the strip with n panels on each broad face and m on each
// narrow one.
double strip_capacitance(double b, double w, double t, double bl, int n, int m) {
  solver s{b, {}};
  const double x0 = -0.5 * w, x1 = 0.5 * w;
  add_side(s.panels, cplx(x0, bl), cplx(x1, bl), n);
  if (t > 0.0) {
    add_side(s.panels, cplx(x1, bl), cplx(x1, bl + t), m);
    add_side(s.panels, cplx(x1, bl + t), cplx(x0, bl + t), n);
    add_side(s.panels, cplx(x0, bl + t), cplx(x0, bl), m);
  }
  return s.capacitance();
}

struct field_value {
  double z0;
  double spread;  // |extrapolated - finest| / extrapolated
};

// Extrapolated from n, 2n and 4n panels a face with the observed order.
field_value field_z0(double b, double w, double t, double bl, double er, int n = 48) {
  const int m = std::max(6, int(std::ceil(n * t / w)));
  const double c1 = strip_capacitance(b, w, t, bl, n, m);
  const double c2 = strip_capacitance(b, w, t, bl, 2 * n, 2 * m);
  const double c4 = strip_capacitance(b, w, t, bl, 4 * n, 4 * m);
  double c = c4;
  const double d1 = c2 - c1, d2 = c4 - c2;
  if (d1 != 0.0 && d2 / d1 > 0.0 && d2 / d1 < 1.0) c = c4 + d2 * (d2 / d1) / (1.0 - d2 / d1);
  return {eta0 / (std::sqrt(er) * c), std::fabs(c - c4) / c};
}

// K(k)/K(k') by the arithmetic-geometric mean.
double agm(double a, double b) {
  for (int i = 0; i < 60 && std::fabs(a - b) > 1e-16 * a; ++i) {
    const double m = 0.5 * (a + b);
    b = std::sqrt(a * b);
    a = m;
  }
  return a;
}
// Cohn's thin strip, C/eps = 4 K(k)/K(k'), k = tanh(pi W / 2b).
double cohn_thin(double u, double er) {
  const double k = std::tanh(pi * u / 2.0), kp = 1.0 / std::cosh(pi * u / 2.0);
  return eta0 / 4.0 / std::sqrt(er) * agm(1.0, kp) / agm(1.0, k);
}
// Cohn's wide thick strip: exact while the fringing fields of the two edges
// do not meet.
double cohn_wide_thick(double w, double b, double t, double er) {
  const double x = t / b, m = 1.0 / (1.0 - x);
  const double cf = (2.0 * m * std::log(m + 1.0) - (m - 1.0) * std::log(m * m - 1.0)) / pi;
  return eta0 / (4.0 * std::sqrt(er)) / (w / (b - t) + cf);
}

// The offset-stripline form of the library, thin and thick strips.
double stripline_form(double w, double b, double t, double er) {
  const double x = t / b, u = w / b;
  if (x < 1e-5) {
    if (u > 5.0) return 30.0 * pi / (std::sqrt(er) * (u + 0.4412712));
    return cohn_thin(u, er) * 30.0 * pi / (eta0 / 4.0);
  }
  const double m = 6.0 * (1.0 - x) / (3.0 - x);
  const double q = x / (2.0 - x);
  const double l = 0.5 * std::log(std::pow(0.0796 * x / (u + 1.1 * x), m) + q * q);
  const double a = 8.0 * (1.0 - x) / (pi * u + (1.0 - l) * x);
  return 30.0 / std::sqrt(er) * std::log(1.0 + (a / 2.0) * (a + std::sqrt(a * a + 6.27)));
}
double offset_form(double w, double b, double t, double bl, double er) {
  const double s1 = b - t - bl;
  const double s = std::min(bl, s1), big = std::max(bl, s1);
  if (std::fabs(b - 2.0 * s - t) / b <= 1e-4) return stripline_form(w, b, t, er);
  const double z1 = stripline_form(w, 2.0 * big + t, t, er);
  const double z2 = stripline_form(w, 2.0 * s + t, t, er);
  const double z = 2.0 * z1 * z2 / (z1 + z2);
  return z - 0.125 * 0.8168140899333463 * z * z * std::pow(0.5 - (t / 2.0 + s) / b, 2.2) *
                 std::pow((t + w) / b, 2.9);
}

int validate() {
  std::printf("centred thin strip against Cohn (er 1)\n  W/b     field        Cohn         error\n");
  for (double u : {0.05, 0.1, 0.3, 0.5, 1.0, 2.0, 4.0}) {
    const field_value f = field_z0(1.0, u, 0.0, 0.5, 1.0);
    const double exact = cohn_thin(u, 1.0);
    std::printf("  %-6.3g  %-11.6f  %-11.6f  %+.2e  (spread %.1e)\n", u, f.z0, exact,
                f.z0 / exact - 1.0, f.spread);
  }
  std::printf("centred wide thick strip against Cohn (er 1)\n  W/b  t/b    field        Cohn         error\n");
  for (double x : {0.01, 0.05, 0.1, 0.2}) {
    for (double u : {2.0, 3.0}) {
      const field_value f = field_z0(1.0, u, x, 0.5 * (1.0 - x), 1.0);
      const double exact = cohn_wide_thick(u, 1.0, x, 1.0);
      std::printf("  %-4.3g %-5.3g  %-11.6f  %-11.6f  %+.2e  (spread %.1e)\n", u, x, f.z0, exact,
                  f.z0 / exact - 1.0, f.spread);
    }
  }
  return 0;
}

// The parallel combination of the two half striplines over the field, per
// width and offset: what the form's correction has to take off.
double parallel_combination(double w, double b, double t, double bl, double er) {
  const double s1 = b - t - bl;
  const double s = std::min(bl, s1), big = std::max(bl, s1);
  const double z1 = stripline_form(w, 2.0 * big + t, t, er);
  const double z2 = stripline_form(w, 2.0 * s + t, t, er);
  return 2.0 * z1 * z2 / (z1 + z2);
}

// For offsets d of the strip's middle from the centre (over b) and widths
// W/b: the parallel combination over the field, r (independent of er),
// then per er the error of the form and the width from which the form
// lies more than 1 % below the field.
int map(double x, const std::vector<double>& ers) {
  const double b = 1.0, t = x * b;
  const std::vector<double> widths = {0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 1.0,
                                      1.25, 1.5, 2.0, 3.0, 5.0, 8.0};
  const std::vector<double> offsets = {0.001, 0.01, 0.025, 0.05, 0.1, 0.15, 0.2,
                                       0.25,  0.3,  0.35,  0.4, 0.45};
  auto location = [&](double d) { return (0.5 - d) * b - 0.5 * t; };
  std::vector<std::vector<double>> field(offsets.size(), std::vector<double>(widths.size(), 0.0));
  std::printf("t/b %g: parallel combination over field\n  d\\W/b", x);
  for (double u : widths) std::printf(" %7.3g", u);
  std::printf("\n");
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    if (location(offsets[i]) <= 0.0) continue;
    std::printf("  %-6.3g", offsets[i]);
    for (std::size_t j = 0; j < widths.size(); ++j) {
      const double w = widths[j] * b;
      if (w < t) {
        std::printf(" %7s", "-");
        continue;
      }
      field[i][j] = field_z0(b, w, t, location(offsets[i]), 1.0).z0;
      std::printf(" %7.4f", parallel_combination(w, b, t, location(offsets[i]), 1.0) / field[i][j]);
    }
    std::printf("\n");
  }
  for (double er : ers) {
    std::printf("t/b %g, er %g: error of the form, per cent; the width from which it is below -1 %%\n  d\\W/b", x, er);
    for (double u : widths) std::printf(" %7.3g", u);
    std::printf("\n");
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      const double bl = location(offsets[i]);
      if (bl <= 0.0) continue;
      std::printf("  %-6.3g", offsets[i]);
      double good = -1.0, bad = -1.0;
      for (std::size_t j = 0; j < widths.size(); ++j) {
        if (field[i][j] == 0.0) {
          std::printf(" %7s", "-");
          continue;
        }
        const double err = offset_form(widths[j] * b, b, t, bl, er) * std::sqrt(er) / field[i][j] - 1.0;
        std::printf(" %+7.2f", 100.0 * err);
        if (bad < 0.0) (err >= -0.01 ? good : bad) = widths[j];
      }
      if (bad > 0.0 && good > 0.0) {
        double lo = good, hi = bad;
        for (int k = 0; k < 14; ++k) {
          const double mid = 0.5 * (lo + hi);
          const double f = field_z0(b, mid * b, t, bl, er).z0;
          (offset_form(mid * b, b, t, bl, er) / f - 1.0 >= -0.01 ? lo : hi) = mid;
        }
        std::printf("   %.4f\n", 0.5 * (lo + hi));
      } else {
        std::printf("   %s\n", bad > 0.0 ? "none" : "beyond");
      }
    }
  }
  return 0;
}

// One line per width and offset: t/b, d, W/b, the field's sqrt(er) Z0 and
// the parallel combination over it.
int grid(double x) {
  const double b = 1.0, t = x * b;
  for (int i = 0; i <= 18; ++i) {
    const double d = i == 0 ? 0.001 : 0.025 * i;
    const double bl = (0.5 - d) * b - 0.5 * t;
    if (bl <= 0.0) continue;
    for (double u : {0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0,
                     6.0, 8.0, 10.0}) {
      if (u * b < t) continue;
      const double field = field_z0(b, u * b, t, bl, 1.0, 32).z0;
      std::printf("%g %g %g %.9g %.9g\n", x, d, u, field,
                  parallel_combination(u * b, b, t, bl, 1.0) / field);
      std::fflush(stdout);
    }
  }
  return 0;
}

// The same at n random geometries: t/b up to 0.6, the strip anywhere
// between the planes, W/b from 0.1 (or t) to 12 spread evenly in log; with
// "wide", W/b from 8 to 40 and the strip's middle within 0.1 b of the
// centre.
int random_grid(int n, unsigned seed, bool wide) {
  std::srand(seed);
  auto uniform = [] { return (std::rand() + 0.5) / (RAND_MAX + 1.0); };
  for (int i = 0; i < n; ++i) {
    const double x = 0.6 * uniform() * uniform();
    const double bl = wide ? 0.5 * (1.0 - x) + 0.1 * (2.0 * uniform() - 1.0)
                           : (1.0 - x) * (0.005 + 0.99 * uniform());
    const double d = 0.5 - bl - 0.5 * x;
    const double lo = wide ? 8.0 : std::max(0.1, x);
    const double u = lo * std::pow((wide ? 40.0 : 12.0) / lo, uniform());
    const double field = field_z0(1.0, u, x, bl, 1.0, 32).z0;
    std::printf("%.9g %.9g %.9g %.9g %.9g\n", x, d, u, field,
                parallel_combination(u, 1.0, x, bl, 1.0) / field);
    std::fflush(stdout);
  }
  return 0;
}

// The share of the parallel combination the library lets the offset
// correction take off (media/planar/stripline.cpp), fitted to the grid and
// random runs above as an upper bound of 1 - 0.99 r with 0.001 to spare.
double allowed_correction(double w, double b, double t, double s) {
  const double nu = w / (b - t), delta = 0.5 - s / (b - t), tau = t / b;
  const double near = std::max(0.5006 - 1.300 * tau, 0.0) * std::pow(delta, 2.054) *
                      std::max(1.0 - 1.901 * std::pow(delta, 3.334), 0.0) /
                      (nu + std::max(-0.03249 + 1.220 * tau + 1.594 * delta, 0.01));
  const double wide = (0.00626 - 0.00187 * tau) *
                      std::max(0.0, std::log(nu / std::max(4.892 - 7.551 * delta, 0.1)));
  return 0.0117 + near + wide;
}

// Whether the library refuses the strip for its offset correction.
bool refused(double w, double b, double t, double bl, double er) {
  const double s = std::min(bl, b - t - bl);
  if (std::fabs(b - 2.0 * s - t) / b <= 1e-4) return false;
  const double z = parallel_combination(w, b, t, bl, er);
  const double taken = z - offset_form(w, b, t, bl, er);
  return taken > z * allowed_correction(w, b, t, s);
}

// Per thickness, offset and er: the widest strip the library takes, the
// form's error there against the field, and the width from which the form
// lies more than 1 % below the field.
int boundary() {
  const double b = 1.0;
  std::printf("t/b   d      er    limit W/b  field there  form there  error    field's 1 %% width\n");
  for (double x : {0.0, 0.02, 0.1}) {
    for (double d : {0.025, 0.05, 0.1, 0.2, 0.3, 0.4}) {
      const double t = x * b, bl = (0.5 - d) * b - 0.5 * t;
      for (double er : {2.2, 4.4, 10.0}) {
        double lo = std::max(0.05, x), hi = 60.0;
        for (int i = 0; i < 50; ++i) {
          const double mid = std::sqrt(lo * hi);
          (refused(mid * b, b, t, bl, er) ? hi : lo) = mid;
        }
        const double limit = lo;
        const double field = field_z0(b, limit * b, t, bl, er).z0;
        const double form = offset_form(limit * b, b, t, bl, er);
        // The field's own 1 % width, bisected between the limit's neighbourhood.
        double good = std::max(0.05, x), bad = 2.0 * limit;
        auto err = [&](double u) {
          return offset_form(u * b, b, t, bl, er) / field_z0(b, u * b, t, bl, er).z0 - 1.0;
        };
        good = std::max(good, 0.5 * limit);
        while (err(bad) >= -0.01 && bad < 60.0) bad *= 1.5;
        while (err(good) < -0.01 && good > 0.05) good /= 1.5;
        for (int i = 0; i < 12; ++i) {
          const double mid = std::sqrt(good * bad);
          (err(mid) >= -0.01 ? good : bad) = mid;
        }
        std::printf("%-5g %-6g %-5g %-10.4f %-12.4f %-11.4f %+6.2f %%  %.4f\n", x, d, er, limit,
                    field, form, 100.0 * (form / field - 1.0), std::sqrt(good * bad));
        std::fflush(stdout);
      }
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--validate") == 0) return validate();
  if (argc >= 4 && std::strcmp(argv[1], "--map") == 0) {
    std::vector<double> ers;
    for (int i = 3; i < argc; ++i) ers.push_back(std::atof(argv[i]));
    return map(std::atof(argv[2]), ers);
  }
  if (argc == 3 && std::strcmp(argv[1], "--grid") == 0) return grid(std::atof(argv[2]));
  if (argc == 2 && std::strcmp(argv[1], "--boundary") == 0) return boundary();
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--random") == 0)
    return random_grid(std::atoi(argv[2]), unsigned(std::atoi(argv[3])),
                       argc == 5 && std::strcmp(argv[4], "wide") == 0);
  if (argc == 6) {
    const double b = std::atof(argv[1]), w = std::atof(argv[2]), t = std::atof(argv[3]),
                 bl = std::atof(argv[4]), er = std::atof(argv[5]);
    const field_value f = field_z0(b, w, t, bl, er);
    std::printf("%.6f ohm (extrapolation %.1e), form %.6f ohm\n", f.z0, f.spread,
                offset_form(w, b, t, bl, er));
    return 0;
  }
  std::fprintf(stderr, "usage: %s b w t bl er | --validate | --map t/b er...\n", argv[0]);
  return 2;
}
