#ifndef MEDIA_RECT_WAVEGUIDE_H
#define MEDIA_RECT_WAVEGUIDE_H

#include <complex>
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

  void line_abcd(const std::complex<double>& zc, const std::complex<double>& gamma_l,
                 ComplexMatrix& m);

  std::vector<double> geometry;
  std::int32_t mode;

 private:
  void check_geometry() const;
};

}  // namespace vesko

#endif
