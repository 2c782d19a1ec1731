#ifndef MEDIA_ELEMENT_H
#define MEDIA_ELEMENT_H

#include <complex>
#include <cstdint>
#include <vector>

class Substrate;

// N rows of N complex numbers; row i, column j is m[i][j].
using ComplexMatrix = std::vector<std::vector<std::complex<double>>>;

// One computed frequency of an element: the N by N matrix stored column by
// column (position i + N*j holds row i, column j).
struct FreqPoint {
  double frequency = 0.0;
  std::vector<std::complex<double>> matrix;
  // Set when the matrix is a two-port chain (ABCD) matrix, A, B, C, D at
  // positions 0 to 3, instead of the element's matrix type: a waveguide
  // section is kept this way until it is converted to S. Its determinant
  // is 1, as of every uniform line.
  bool chain = false;
};

// An N-port network held as one matrix per frequency.
class Element {
 public:
  Element();
  virtual ~Element();
  virtual void prepare() = 0;
  virtual void add_frequency(double f) = 0;

  void add_frequency_point(double f, const std::vector<std::complex<double>>& m);
  void add_chain_point(double f, const std::vector<std::complex<double>>& abcd);
  // The entries m[0] to m[count - 1] of one point, a chain matrix or a matrix
  // of the element's type.
  void add_point(double f, const std::complex<double>* m, std::size_t count, bool chain);

  // First and last stored frequency; 0 when nothing is stored.
  double fstart();
  double fstop();

  void serialize_results(std::vector<double>& out);
  void serialize_results_real_at_dc(std::vector<double>& out);
  void print();

  // Conversions over all stored points.
  void convert_y_to_s(double z0);
  void convert_z_to_s(double z0);
  void convert_abcd_to_s(const std::vector<std::complex<double>>& zref);

  // Single-matrix conversions.
  void abcd_to_y(ComplexMatrix& m);
  void abcd_to_s(ComplexMatrix& m, const std::vector<std::complex<double>>& zref);
  void s_to_abcd(std::int32_t n, ComplexMatrix& m,
                 const std::vector<std::complex<double>>& zref);
  void s_to_y(ComplexMatrix& m, const std::vector<std::complex<double>>& zref);
  void y_to_s(std::int32_t n, ComplexMatrix& m, double z0);
  void y_to_s_complex(std::int32_t n, ComplexMatrix& m,
                      const std::vector<std::complex<double>>& zref);
  void z_to_s(std::int32_t n, ComplexMatrix& z, ComplexMatrix& out, double z0);
  void reference_factors(const std::vector<std::complex<double>>& zref,
                         std::vector<std::complex<double>>& zc, std::vector<double>& s,
                         std::vector<double>& inv);
  void reference_factors_real(double z0, std::vector<std::complex<double>>& zc,
                              std::vector<double>& s, std::vector<double>& inv);
  void difference_of_products(std::complex<double>& out, const std::complex<double>& a,
                              const std::complex<double>& b, const std::complex<double>& c,
                              const std::complex<double>& d);
  void clamp_magnitude(std::complex<double>& out, const std::complex<double>& v, double m);

  // Dense complex linear algebra on port_count by port_count matrices.
  void lu_decompose(ComplexMatrix& a, std::vector<std::int32_t>& indx, double& d);
  void lu_back_substitute(const ComplexMatrix& a, const std::vector<std::int32_t>& indx,
                          std::vector<std::complex<double>>& b);
  void lu_solve(ComplexMatrix& a, ComplexMatrix& b);
  void gauss_jordan_invert(ComplexMatrix& m);
  void multiply(const ComplexMatrix& a, const ComplexMatrix& b, ComplexMatrix& c);
  void copy_matrix(const ComplexMatrix& src, ComplexMatrix& dst);

  std::int32_t matrix_type;  // 2 admittance, 3 scattering, 0 none yet
  std::int32_t port_count;
  std::vector<FreqPoint> results;
  std::vector<double> frequencies;

 protected:
  // One point's entries, stored as a point's matrix is, turned into S
  // referred to z0 on every port: a two-port chain matrix (chain set) or an
  // admittance matrix of one to three ports. Allocates nothing.
  static void small_point_to_s(std::complex<double>* m, std::int32_t n, bool chain, double z0);

 private:
  void serialize(std::vector<double>& out, bool real_at_dc);
};

// An element on a transmission medium that it does not own.
class distElement : public Element {
 public:
  explicit distElement(Substrate* s);
  // Builds a new microstrip (1), stripline (2) or offset-stripline (3)
  // medium from its values, which the element does not delete; any other
  // type leaves substrate null.
  distElement(const std::vector<double>& specific, const std::vector<double>& common,
              std::int32_t type);
  ~distElement() override;

  Substrate* substrate;
  std::int32_t substrate_type;
};

ComplexMatrix make_complex_matrix(std::size_t n);

#endif
