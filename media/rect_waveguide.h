#ifndef MEDIA_RECT_WAVEGUIDE_H
#define MEDIA_RECT_WAVEGUIDE_H

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/element.h"

namespace conductor {
class plan;
}

namespace vesko {

// A rectangular waveguide in its TE10 mode: a two-port section (mode 0,
// geometry {a, b, L}) or the one-port wave admittance seen into the guide
// (mode 1, geometry {a, b}). The medium is an RWGSubstrate it does not own.
class rect_waveguide : public distElement {
 public:
  rect_waveguide(const std::vector<double>& geometry, Substrate* medium,
                 std::int32_t port_count, const std::int32_t& mode);
  ~rect_waveguide() override;

  void prepare() override;
  void add_frequency(double f) override;

  // Appends the termination's admittance at f and answers false, or the
  // section's chain matrix A, B, C, D at f and answers true.
  bool compute_y(double f, std::vector<std::complex<double>>& out);

  // The S-parameters referred to z0 on every port at frequencies_hz[0] to
  // frequencies_hz[count - 1], appended to out as add_frequency at each of
  // them, convert_y_to_s(z0) and serialize_results_real_at_dc (real_at_dc)
  // or serialize_results would append them, but without storing a point:
  // out grows once and nothing else is allocated. Called after prepare.
  // Fails as add_frequency would, and once every point is computed names
  // the first S-parameter that is not finite. The medium's conductor state
  // is then as add_frequency at the last frequency leaves it.
  void serialize_scattering(const double* frequencies_hz, std::size_t count, double z0,
                            bool real_at_dc, std::vector<double>& out);
  // The same into out[0] to out[scattering_size(count) - 1].
  void serialize_scattering(const double* frequencies_hz, std::size_t count, double z0,
                            bool real_at_dc, double* out);
  // The number of values the serialised S-parameters of count frequencies take.
  std::size_t scattering_size(std::size_t count) const;

  void line_abcd(const std::complex<double>& zc, const std::complex<double>& gamma_l,
                 ComplexMatrix& m);

  std::vector<double> geometry;
  std::int32_t mode;

 private:
  struct te10_terms;
  struct te10_line {
    double p;            // f / fc
    double z;            // power-voltage characteristic impedance
    double attenuation;  // Re gamma L above cut-off
    double phase;        // beta L above cut-off, |gamma| L below
  };
  struct point_failure {
    bool found = false;
    std::size_t point = 0;
    std::size_t entry = 0;
  };
  void check_geometry() const;
  te10_terms terms() const;
  bool checked_point(double f, std::complex<double> m[4]);
  // Inline: the sweep's per-point work, defined and used in one place.
  inline te10_line line_at(const te10_terms& t, double fe, double rs) const;
  void te10_point(const te10_terms& t, double fe, double rs, std::complex<double> m[4]) const;
  inline bool line_s(const te10_terms& t, double fe, double rs, double z0, double& s11_re,
                     double& s11_im, double& s21_re, double& s21_im) const;
  template <bool lossy_walls>
  point_failure section_points(const te10_terms& t, const conductor::plan& walls, const double* f,
                               std::size_t count, double z0, bool real_at_dc, double* out) const;
  point_failure termination_points(const te10_terms& t, const double* f, std::size_t count,
                                   double z0, bool real_at_dc, double* out) const;
  static void note_failure(const std::complex<double>* s, std::size_t n, std::size_t point,
                           point_failure& failure);
};

}  // namespace vesko

#endif
