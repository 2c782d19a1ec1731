#ifndef TESTS_SUPPORT_STRIP_FIELD_SOLUTION_H
#define TESTS_SUPPORT_STRIP_FIELD_SOLUTION_H

// A quasi-static 2-D field solution of a zero-thickness strip, written apart
// from the library: a layered cross-section between a bottom and a top wall
// at potential 0, side walls at 0, the strip at 1, centred so that half the
// section is solved (a symmetry plane through the strip's centre). Finite
// volumes on a tensor grid graded towards the strip's edge, the system by
// conjugate gradients with an incomplete Cholesky preconditioner, the
// capacitance from the field energy. The edge's singular field makes the
// energy converge at first order in the grid spacing: two grids a factor
// sqrt(2) apart give the extrapolated value.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace wavepath_test {
namespace planar {

struct StripSection {
  double width;        // of the strip
  double height;       // of the strip above the bottom wall
  double wall;         // side wall distance from the strip's centre
  double top;          // top wall above the bottom wall
  // Layers from the bottom wall up: each one's top and relative permittivity.
  std::vector<std::pair<double, double>> layers;
};

namespace detail {

// Points from a to b through the given marks, spaced finest (fine) at the
// marks that ask for it and growing linearly with the distance from them
// (by growth per unit of distance) up to coarse.
inline std::vector<double> graded_points(double a, double b,
                                         const std::vector<std::pair<double, double>>& fine_at,
                                         const std::vector<double>& marks, double growth,
                                         double coarse) {
  auto spacing = [&](double x) {
    double s = coarse;
    for (const auto& f : fine_at) s = std::min(s, f.second + growth * std::fabs(x - f.first));
    return s;
  };
  std::vector<double> ends = marks;
  ends.push_back(a);
  ends.push_back(b);
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  std::vector<double> points = {a};
  for (std::size_t e = 0; e + 1 < ends.size(); ++e) {
    const double x0 = ends[e], x1 = ends[e + 1];
    // Equal steps in the stretched coordinate, the integral of 1/spacing.
    const int m = 400;
    std::vector<double> stretched(m + 1, 0.0);
    for (int i = 0; i < m; ++i)
      stretched[i + 1] = stretched[i] + (x1 - x0) / m / spacing(x0 + (x1 - x0) * (i + 0.5) / m);
    const int steps = std::max(1, static_cast<int>(std::ceil(stretched[m])));
    for (int k = 1; k < steps; ++k) {
      const double target = stretched[m] * k / steps;
      const int i = static_cast<int>(std::lower_bound(stretched.begin(), stretched.end(), target) -
                                     stretched.begin());
      const double t = (target - stretched[i - 1]) / (stretched[i] - stretched[i - 1]);
      points.push_back(x0 + (x1 - x0) * (i - 1 + t) / m);
    }
    points.push_back(x1);
  }
  return points;
}

// Capacitance per length over eps0, the dielectric taken or replaced by air;
// scale multiplies every spacing of the grid.
inline double strip_capacitance(const StripSection& g, bool dielectric, double scale) {
  const double fine = 0.02 * g.width * scale;
  const double coarse = 0.03 * std::max(g.top, g.wall) * scale;
  const double growth = 0.1 * scale;
  std::vector<double> x_marks = {0.5 * g.width}, y_marks = {g.height};
  for (const auto& l : g.layers)
    if (l.first < g.top) y_marks.push_back(l.first);
  const std::vector<double> xs = graded_points(0.0, g.wall, {{0.5 * g.width, fine}}, x_marks,
                                               growth, coarse);
  const std::vector<double> ys = graded_points(0.0, g.top, {{g.height, fine}}, y_marks, growth,
                                               coarse);
  const int nx = static_cast<int>(xs.size()), ny = static_cast<int>(ys.size());
  std::vector<double> cell(static_cast<std::size_t>((nx - 1) * (ny - 1)), 1.0);
  for (int j = 0; j + 1 < ny; ++j) {
    const double y = 0.5 * (ys[j] + ys[j + 1]);
    double e = 1.0;
    for (const auto& l : g.layers)
      if (y < l.first) {
        e = l.second;
        break;
      }
    for (int i = 0; i + 1 < nx; ++i) cell[i + (nx - 1) * j] = dielectric ? e : 1.0;
  }
  auto eps = [&](int i, int j) { return cell[i + (nx - 1) * j]; };
  // Coupling of node (i, j) with (i + 1, j) and with (i, j + 1).
  auto along_x = [&](int i, int j) {
    double s = 0.0;
    if (j + 1 < ny) s += eps(i, j) * (ys[j + 1] - ys[j]);
    if (j > 0) s += eps(i, j - 1) * (ys[j] - ys[j - 1]);
    return 0.5 * s / (xs[i + 1] - xs[i]);
  };
  auto along_y = [&](int i, int j) {
    double s = 0.0;
    if (i + 1 < nx) s += eps(i, j) * (xs[i + 1] - xs[i]);
    if (i > 0) s += eps(i - 1, j) * (xs[i] - xs[i - 1]);
    return 0.5 * s / (ys[j + 1] - ys[j]);
  };
  int strip_row = 0, strip_edge = 0;
  for (int j = 0; j < ny; ++j)
    if (ys[j] == g.height) strip_row = j;
  for (int i = 0; i < nx; ++i)
    if (xs[i] == 0.5 * g.width) strip_edge = i;
  // Unknowns: all nodes but the walls and the strip; the strip is at 1.
  std::vector<int> index(static_cast<std::size_t>(nx * ny), -1);
  std::vector<double> fixed(static_cast<std::size_t>(nx * ny), 0.0);
  int n = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const bool wall = i == nx - 1 || j == 0 || j == ny - 1;
      const bool strip = j == strip_row && i <= strip_edge;
      if (strip) fixed[i + nx * j] = 1.0;
      if (!wall && !strip) index[i + nx * j] = n++;
    }
  // Five-point rows: diagonal, west/south (lower) and east/north (upper).
  std::vector<double> diag(n, 0.0), west(n, 0.0), south(n, 0.0), east(n, 0.0), north(n, 0.0);
  std::vector<int> w_of(n, -1), s_of(n, -1), e_of(n, -1), n_of(n, -1);
  std::vector<double> rhs(n, 0.0);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int k = index[i + nx * j];
      if (k < 0) continue;
      auto link = [&](int i2, int j2, double c, double& a, int& other) {
        diag[k] += c;
        const int k2 = index[i2 + nx * j2];
        if (k2 >= 0) {
          a = -c;
          other = k2;
        } else {
          rhs[k] += c * fixed[i2 + nx * j2];
        }
      };
      if (i > 0) link(i - 1, j, along_x(i - 1, j), west[k], w_of[k]);
      link(i + 1, j, along_x(i, j), east[k], e_of[k]);
      link(i, j - 1, along_y(i, j - 1), south[k], s_of[k]);
      link(i, j + 1, along_y(i, j), north[k], n_of[k]);
    }
  std::vector<double> pivot(n);
  for (int k = 0; k < n; ++k) {
    double v = diag[k];
    if (w_of[k] >= 0) v -= west[k] * west[k] / pivot[w_of[k]];
    if (s_of[k] >= 0) v -= south[k] * south[k] / pivot[s_of[k]];
    pivot[k] = v;
  }
  auto precondition = [&](const std::vector<double>& r, std::vector<double>& z) {
    std::vector<double> y(n);
    for (int k = 0; k < n; ++k) {
      double v = r[k];
      if (w_of[k] >= 0) v -= west[k] * y[w_of[k]];
      if (s_of[k] >= 0) v -= south[k] * y[s_of[k]];
      y[k] = v / pivot[k];
    }
    for (int k = n - 1; k >= 0; --k) {
      double v = y[k] * pivot[k];
      if (e_of[k] >= 0) v -= east[k] * z[e_of[k]];
      if (n_of[k] >= 0) v -= north[k] * z[n_of[k]];
      z[k] = v / pivot[k];
    }
  };
  std::vector<double> phi(n, 0.0), r = rhs, z(n), p(n), q(n);
  precondition(r, z);
  p = z;
  double rz = 0.0, norm = 0.0;
  for (int k = 0; k < n; ++k) {
    rz += r[k] * z[k];
    norm += rhs[k] * rhs[k];
  }
  for (int it = 0; it < 5000; ++it) {
    double pq = 0.0;
    for (int k = 0; k < n; ++k) {
      double v = diag[k] * p[k];
      if (w_of[k] >= 0) v += west[k] * p[w_of[k]];
      if (e_of[k] >= 0) v += east[k] * p[e_of[k]];
      if (s_of[k] >= 0) v += south[k] * p[s_of[k]];
      if (n_of[k] >= 0) v += north[k] * p[n_of[k]];
      q[k] = v;
      pq += p[k] * v;
    }
    const double alpha = rz / pq;
    double rr = 0.0;
    for (int k = 0; k < n; ++k) {
      phi[k] += alpha * p[k];
      r[k] -= alpha * q[k];
      rr += r[k] * r[k];
    }
    if (rr < 1e-24 * norm) break;
    precondition(r, z);
    double rz_next = 0.0;
    for (int k = 0; k < n; ++k) rz_next += r[k] * z[k];
    const double beta = rz_next / rz;
    rz = rz_next;
    for (int k = 0; k < n; ++k) p[k] = z[k] + beta * p[k];
  }
  auto at = [&](int i, int j) {
    const int k = index[i + nx * j];
    return k >= 0 ? phi[k] : fixed[i + nx * j];
  };
  double energy = 0.0;  // twice the energy of the half section at 1 V
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) energy += along_x(i, j) * std::pow(at(i + 1, j) - at(i, j), 2);
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i < nx; ++i) energy += along_y(i, j) * std::pow(at(i, j + 1) - at(i, j), 2);
  return 2.0 * energy;
}

}  // namespace detail

// Effective permittivity and characteristic impedance (ohm) of the strip.
inline std::pair<double, double> strip_field_solution(const StripSection& g) {
  const double c0 = 299792458.0, eps0 = 8.8541878128e-12;
  double e[2], z[2];
  const double scales[2] = {1.0, std::sqrt(0.5)};
  for (int s = 0; s < 2; ++s) {
    const double c = detail::strip_capacitance(g, true, scales[s]);
    const double c_air = detail::strip_capacitance(g, false, scales[s]);
    e[s] = c / c_air;
    z[s] = 1.0 / (c0 * eps0 * std::sqrt(c * c_air));
  }
  const double q = 1.0 / (std::sqrt(2.0) - 1.0);  // first-order extrapolation
  return {e[1] + (e[1] - e[0]) * q, z[1] + (z[1] - z[0]) * q};
}

}  // namespace planar
}  // namespace wavepath_test

#endif
