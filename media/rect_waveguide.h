#ifndef MEDIA_RECT_WAVEGUIDE_H
#define MEDIA_RECT_WAVEGUIDE_H

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/element.h"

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
  // the first S-parameter that is not finite.
  void serialize_scattering(const double* frequencies_hz, std::size_t count, double z0,
                            bool real_at_dc, std::vector<double>& out);

  void line_abcd(const std::complex<double>& zc, const std::complex<double>& gamma_l,
                 ComplexMatrix& m);

  std::vector<double> geometry;
  std::int32_t mode;

 private:
  struct te10_terms;
  void check_geometry() const;
  te10_terms terms() const;
  bool checked_point(double f, std::complex<double> m[4]);
  void te10_point(const te10_terms& t, double fe, double rs, std::complex<double> m[4]) const;
};

}  // namespace vesko

#endif
