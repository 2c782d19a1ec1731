/*
 * Describes a transmission medium as one wide interface plus the conductor state its lines share.
 * Callers reach a medium through the numbered virtual operations, and a derived medium overrides
 * those its line model defines. The non-virtual methods cover conductor loss, planar evaluation
 * and a spectral-domain solver. Conductor results live in public fields that start at 0 and are
 * replaced by later evaluations, so they belong to the last frequency evaluated and not to the
 * medium as such. One object therefore cannot serve two frequencies at the same time.
 */
#ifndef MEDIA_SUBSTRATE_H
#define MEDIA_SUBSTRATE_H

#include <complex>
#include <cstdint>
#include <vector>

// Result tables of the planar line analyses: vectors indexed by quantity
// (0 Z0, 2 effective permittivity, 3 total, 4 conductor and 5 dielectric
// attenuation, 6 auxiliary values). The caller sizes them.
using ResultTable = std::vector<std::vector<double>>;

// A transmission medium: the dielectric and the conductor layers of a line.
// The virtual operations are kept in a fixed order; media override what
// their line model needs and keep the defaults otherwise.
class Substrate {
 public:
  // common: met1, t1, met2, t2, met3, t3, rgh and three unused values.
  explicit Substrate(const std::vector<double>& common);

  // 0
  virtual ~Substrate();
  // 1: medium type code, 1 to 8.
  virtual std::int32_t type() = 0;
  // 2
  virtual void propagation_from_rlgc(double z0, double eps_eff, double alpha,
                                     const std::vector<double>& rlgcw,
                                     std::complex<double>& zc,
                                     std::complex<double>& gamma) = 0;
  // 3
  virtual void analyze_microstrip(std::int32_t mode, double w, ResultTable& reference,
                                  ResultTable& result);
  // 4
  virtual double open_end_length(double w, double h, double er, double e);
  // 5
  virtual double stripline_open_end_length(double w, double b, double er);
  // 6
  virtual double stripline_effective_width(double u, double x);
  // 7
  virtual void radiation_surface_wave_loss(double f, double w, double t, double h, double er,
                                           double spare1, double spare2, double p, double z,
                                           double& radiation, double& surface_wave,
                                           double& total);
  // 8 to 16: value getters.
  virtual double er() = 0;
  // Slot 9. Pure, so a medium without a substrate height must still answer; RWGSubstrate returns
  // 0.
  virtual double h() = 0;
  // Slot 10. Unlike er, h and tand around it, this getter has a default, so a medium that forgets
  // to override it compiles and answers 0.
  virtual double bl();
  // Slot 11. Pure, like er and h: each concrete medium has to state its own dielectric loss
  // tangent.
  virtual double tand() = 0;
  // Slot 12, with hl in slot 13. The default 0 looks the same as a stored height of 0, so a caller
  // cannot tell an absent value from a zero one.
  virtual double hu();
  virtual double hl();
  // Slots 14 to 16 describe a magnetic filling. Their zero defaults stand for a medium without
  // magnetisation or magnetic loss.
  virtual double saturation_magnetization();
  virtual double magnetization();
  virtual double magnetic_loss_tangent();
  // 17
  virtual void thickness_correction(double u, double er, double tn, double& du1, double& dur);
  // 18
  virtual void impedance_slope(double u, double tn, double hn, double& slope);
  // 19
  virtual void dispersive_z0(double f, double u, double h, double z0_s, double er, double e_s,
                             double e_f, double& z0_f);
  // 20
  virtual void dielectric_loss(double f, double er, double e, double tand, double& alpha_d);
  // 21
  virtual void dispersive_line(double f, double w, double er, double h, double hu, double t,
                               double tand, double rs, double& e_s, double& z0_s, double& e_f,
                               double& z0_f, double& alpha_d, double& alpha_c);
  // 22
  virtual void radiation_loss(double f, double h, double a, double e, double& out);
  // 23
  virtual void microstrip_analysis(double f, double w, double h, double hu, double t, double er,
                                   double tand, double ms, double m, double tanm, double rs,
                                   double& e_s, double& e_f, double& z0, double& mu_eff,
                                   double& alpha);
  // 24
  virtual void microstrip_synthesis(double f, double& w, double h, double hu, double t,
                                    double er, double tand, double ms, double m, double tanm,
                                    double rs, double& e_s, double& e_f, double z0_target,
                                    double& mu_eff, double& alpha);
  // 25
  virtual void analyze_stripline(std::int32_t mode, double w, ResultTable& reference,
                                 ResultTable& result);
  // 26
  virtual void analyze_offset_stripline(std::int32_t mode, double w, ResultTable& reference,
                                        ResultTable& result);
  // 27
  virtual void stripline_analysis(double f, double w, double b, double t, double er,
                                  double tand, double rs, double& z0, double& alpha);
  // 28
  virtual void stripline_synthesis(double f, double& w, double b, double t, double er,
                                   double tand, double rs, double& z0, double& alpha);
  // 29
  virtual void stripline_width(double z0, double b, double t, double er, double& w);
  // 30
  virtual void stripline_z0(double w, double b, double t, double er, double& z0) = 0;
  // 31
  virtual void stripline_conductor_loss(double w, double b, double t, double er,
                                        double& factor);
  // 32: K(k')/K(k).
  virtual double elliptic_ratio(double k) = 0;
  // 33
  virtual void analyze_cpw(std::int32_t mode, double s, double g, ResultTable& reference,
                           ResultTable& result);
  // 34
  virtual void coplanar_quasi_static(double t, double g, double s, double h, double hu,
                                     double hl, double er, double& e, double& z0);
  // 35
  virtual void coplanar_dispersion(double g, double s, double h, double t, double er, double f,
                                   double& e, double& z0, double& alpha_r);
  // 36
  virtual void akkd(double& K, double k, std::int32_t& flag);
  // 37
  virtual void coplanar_conductor_loss(double s, double g, double t, double& alpha_c, double f,
                                       double rs, double delta, double er, double h);
  // 38
  virtual void coplanar_dielectric_loss(double er, double e, double tand, double f,
                                        double& alpha_d);
  // 39
  virtual double interpolated_factor(double x);
  // 40
  virtual double elliptic_k(double k);
  // 41
  virtual void analyze_gcpw(std::int32_t mode, double s, double g, ResultTable& reference,
                            ResultTable& result);
  // 42
  virtual void gcpw_quasi_static(double s, double g, double t, double h, double hu, double er,
                                 double& e, double& z0);
  // 43
  virtual void gcpw_conductor_loss(double s, double g, double h, double hu, double t,
                                   double z0, double delta, double rs, double& alpha_c);
  // 44
  virtual double gcpw_modulus(double a, double b, double h);
  // 45
  virtual void gcpw_effective_widths(double s, double g, double t, double h, double hu,
                                     double er, double& s1, double& g1, double& s2,
                                     double& g2);
  // 46: one section of a tapered line.
  virtual void taper_section(double f, std::int32_t kind, std::int32_t n, std::int32_t i,
                             double w_start, double w_end, double h, double hu, double t,
                             double er, double tand, double saturation_magnetization,
                             double magnetization, double magnetic_loss_tangent, double rs,
                             double z_start, double z_end, double& width, double& z0,
                             std::complex<double>& gamma) = 0;
  // 47
  virtual void dispersive_eps_eff(double f, double u, double h, double er, double e_s,
                                  double& e_f);
  // 48
  virtual void static_line(double u, double hn, double er, double tn, double& dur,
                           double& e_s, double& z0);
  // 49
  virtual void static_z0(double u, double er, double tn, double& e, double& z0);
  // 50
  virtual void static_eps_eff(double u, double hn, double er, double& q, double& e);
  // 51
  virtual void covered_line(double u, double hn, double er, double& z0, double& e);
  // 52
  virtual double ur();

  // Conductor loss of the layered walls or strips.
  void prepare_conductor();
  // Takes the frequency in Hz, the unit of the frequency field, whereas the spectral solver passes
  // fghz among its arguments.
  void update_conductor_loss(double f);
  // Takes no frequency, so it has to work from state that is already there; on a newly built
  // object frequency and the layer arrays are still 0.
  void refresh_conductor_loss();
  // Reports through rs and depth rather than a return value, so both need variables of the
  // caller's.
  void layered_surface_resistance(std::int32_t n, double f, double& rs, double& depth);
  // The parameter rgh has the name of a field and hides it in a definition that keeps the name:
  // the value passed counts, not the stored one.
  double roughness_factor(double rgh, double depth);
  double thickness_factor(double x);
  // An array parameter is really a pointer, so the 3 is not enforced. The caller must supply room
  // for three doubles, the same length as the layer arrays.
  void split_penetration(double p[3]);

  // Planar lines: per-length quantities and the lossless-model blend weight.
  void lineQuantities(double w, double h, double t, double hu, double eps_eff, double v,
                      double tand, double& l, double& g, double& c);
  // Takes by value the l, g and c that lineQuantities hands back by reference, so lineQuantities
  // comes first; r has to come from elsewhere.
  void propagationLoss(double f, double r, double l, double g, double c, double& weight);
  void filledLineLoss(double f, double x, double tan_delta, double x_eff, double y_eff,
                      double& out);
  // Works on value in place and returns nothing, so a second call on the same variable acts on the
  // already changed number.
  void scaleBySqrt(double x, double& value);

  // Microstrip pieces shared by the line models.
  double airImpedance(double u);
  void coverCorrection(double u, double hn, double& dz);
  // z0 is passed by reference beside mu_eff and alpha_m, while e_f goes by value. Keep a copy of
  // z0 if the value before the call is still needed.
  void ferritePermeability(double f, double er, double u, double hn, double tn, double ms,
                           double m, double tanm, double e_f, double& z0, double& mu_eff,
                           double& alpha_m);

  // K(k)/K(k').
  double reciprocal_elliptic_ratio(double k);

  // Planar evaluation entries. request[2] is the requested line code; inputs
  // holds the strip width, the slot width and the resistance switch.
  bool evaluateAtFrequency(double f, std::int32_t job, std::int32_t spare,
                           const std::uint32_t* request, const std::vector<double>& inputs,
                           ResultTable& reference, ResultTable& result);
  // The signature equals that of evaluateAtFrequency, so calling one in place of the other
  // compiles without a warning. The same goes for swapping job and spare, which are neighbours of
  // one type.
  bool evaluateAtFrequencyRestoring(double f, std::int32_t job, std::int32_t spare,
                                    const std::uint32_t* request,
                                    const std::vector<double>& inputs, ResultTable& reference,
                                    ResultTable& result);
  // request must point to at least three values, since the line code is at index 2, and inputs
  // must hold the width, the slot width and the resistance switch.
  bool prepareAndEvaluateStatic(std::int32_t job, std::int32_t spare,
                                const std::uint32_t* request, const std::vector<double>& inputs,
                                ResultTable& reference, ResultTable& result);
  // Returns nothing, so a caller that needs a yes or no has to use prepareAndEvaluateStatic, which
  // takes the same arguments.
  void evaluateStatic(std::int32_t job, std::int32_t spare, const std::uint32_t* request,
                      const std::vector<double>& inputs, ResultTable& reference,
                      ResultTable& result);
  // Here request is a single code, where the entries above take the array that holds it. The four
  // leading integers share one type, so their order is not checked by the compiler.
  void evaluateLine(std::int32_t skip, std::int32_t request, std::int32_t spare,
                    std::int32_t mode, double width, ResultTable& reference,
                    ResultTable& result);

  // Conductor state.
  std::uint8_t conductor_prepared;
  // Stays 0 until a conductor evaluation stores a result, which reads like a perfect conductor if
  // used too early.
  double surface_resistance;   // ohm, roughness included
  // With layers of 3e-6 m and 1e-6 m in use the total is 4e-6 m.
  double conductor_thickness;  // m, total of the layers in use
  double skin_depth;           // m, effective
  // A whole number kept as a double; convert it before using it as an index or loop bound for the
  // layer arrays.
  double layer_count;          // 0 to 3
  // Entries 0 to 2 pair with the same entries of layer_thickness. They start at 0 and are separate
  // from met1 to met3, so changing a met value does not by itself change them.
  double layer_resistivity[3];
  double layer_thickness[3];
  // Starts at 0, so 0 also means that no conductor evaluation has taken place.
  double frequency;  // Hz, of the last conductor evaluation

  // Common values: resistivities in ohm metres, thicknesses and roughness in
  // metres.
  double met1;
  // A first thickness of exactly 0 has a meaning of its own, the default thickness.
  // require_finite_gathered_conductor therefore goes on past it to the resistivity and roughness,
  // but stops at a negative one.
  double t1;
  double met2;
  // A thickness not above 0 ends the layer list for that check. With t1 = 3e-6, t2 = 0 and t3 =
  // 2e-6, it returns at the second layer and never looks at met2, met3 or t3.
  double t2;
  double met3;
  double t3;
  // The conductor check reads the roughness once, with the first layer, and skips it when t1 is
  // negative.
  double rgh;
  // Filled from common[7] to common[9], so a common vector needs ten entries even though these
  // carry no meaning.
  double reserved[3];

  // Spectral-domain coupled-line solver. Not re-entrant: one process-wide
  // working record.
  void solveCoupledLines(std::int32_t& kind, std::int32_t& flag,
                         const std::vector<double>& params, ResultTable& reference,
                         ResultTable& result);
  // Takes flag before kind, the reverse of solveCoupledLines and coupledLineParameters. Both are
  // integer references, so a swapped pair compiles and is not reported.
  void solveSingleLine(std::int32_t& flag, std::int32_t& kind, double& width,
                       ResultTable& reference, ResultTable& result, std::int32_t& line_code);
  // Scalars here and in the solver internals are non-const references: each must be a variable,
  // and the call may change it, so do not reuse one as if it were constant.
  void coupledLineParameters(std::int32_t& kind, std::int32_t& flag, std::int32_t& n,
                             const std::vector<double>& geometry, ResultTable& reference,
                             ResultTable& result);

  // Solver internals. Matrices are 1-based and column-major with an explicit
  // leading dimension; the working data live in SpectralState.
  void spectralSolve(struct SpectralRequest& request);
  // The upper limit comes before the lower one, and both are of the same type, so check their
  // order at each call. The parameters t1 and t2 are solver arrays that share their names with the
  // thickness fields and hide them in a definition using those names.
  void findPropagationConstant(double& upper, double& lower, double& tolerance,
                               std::int32_t& count, double* x, std::int32_t& limit,
                               std::int32_t& status, double& step, std::int32_t& mp,
                               std::int32_t& m, std::int32_t& nsum, std::int32_t& n,
                               double* t1, double* t2, std::int32_t& formulation);
  // Takes mp, m, nsum, t1 and t2 as findPropagationConstant does; they describe one set of tables,
  // so sizes and arrays must come from the same setup.
  void findModes(double& upper, double& lower, double* low_ends, double* high_ends,
                 std::int32_t& n, std::int32_t& steps, std::int32_t& formulation,
                 std::int32_t& mp, std::int32_t& m, std::int32_t& nsum, double* t1,
                 double* t2);
  void layerTerms(double& beta2, std::int32_t& k, std::int32_t& symmetry, double* heights,
                  double* layer_k2, double& pia, double& alpha, double& alpha2, double& s,
                  double* t, double* gamma, double* tt, double* g);
  void spectralGreen(double& beta2, std::int32_t& k, std::int32_t& nbasiss,
                     std::int32_t& formulation, std::int32_t& symmetry, double* heights,
                     double* permittivities, double* layer_k2, double& omega_eps0,
                     double& omega_mu0, double& fghz, double& sqrt_fghz, double& pia,
                     std::int32_t& n, double& alpha, double& alpha2, double& w, double& pe,
                     double& ph);
  // Has the arrays t1 and t2 among its last arguments, as the functions that assemble and search
  // the matrix do. It takes no frequency or beta, so its work depends on the geometry and the
  // basis alone.
  void basisTransforms(std::int32_t& nsum, std::int32_t& nbasiss, std::int32_t& n,
                       std::int32_t& symmetry, std::int32_t& formulation, double& pia,
                       double* widths, double* edges, std::int32_t& mp, std::int32_t& m,
                       double* t1, double* t2);
  void besselJ0J1(std::int32_t& count, double& x, double* j);
  void spectralTail(double& guess, std::int32_t& mp, std::int32_t& m, std::int32_t& nsum,
                    std::int32_t& n, double* heights, double* permittivities, double* t1,
                    double* t2);
  // fghz and sqrt_fghz go together: 4 needs 2 beside it, and 9 needs 3. The omega terms and
  // layer_k2 depend on frequency too, so a new frequency means renewing them all before the call.
  void assembleMatrix(double& beta, std::int32_t& exact_terms, std::int32_t& nsum,
                      std::int32_t& formulation, std::int32_t& symmetry,
                      std::int32_t& nbasiss, std::int32_t& nz, std::int32_t& nx,
                      std::int32_t& n, std::int32_t& ld, double& pia, double* heights,
                      double* permittivities, double* layer_k2, double& omega_eps0,
                      double& omega_mu0, double& fghz, double& sqrt_fghz, double* a,
                      std::int32_t& mp, std::int32_t& m, double* t1, double* t2);
  // In the spectral-domain method a propagation constant is a value at which the determinant of
  // the assembled matrix vanishes, so a search looks at the sign and zeros of this answer, not at
  // its size.
  double modeDeterminant(double& x, std::int32_t& mp, std::int32_t& m, std::int32_t& nsum,
                         std::int32_t& n, double* t1, double* t2);
  // Working storage comes from the caller, scratch for doubles and iscratch for integers. Neither
  // may overlap t1, t2 or beta.
  void solveModes(double* beta, double* rs, double* loss_tangents, ResultTable& result,
                  std::int32_t& mp, std::int32_t& m, std::int32_t& nsum, std::int32_t& n,
                  double* t1, double* t2, double* scratch, std::int32_t* iscratch);
  void modePowerLoss(double& beta, double* rs, double* loss_tangents, double* jz,
                     double* jx, std::int32_t& mp, std::int32_t& m, std::int32_t& nsum,
                     std::int32_t& n, double* t1, double* t2, double& p, double& pc,
                     double& pd);
  // Element (i, j) lies (i - 1) + (j - 1) * ld past the first one, so with ld = 4 element (2, 3)
  // is at offset 9. ld must be at least n. Each row exchange flips the sign of a determinant,
  // which is the part sign can carry beside the pivots.
  void luFactor(double* a, std::int32_t& n, std::int32_t& ld, std::int32_t* pivots,
                double& sign, std::int32_t& status);
  // Needs the factors and pivots that luFactor leaves, with the same n and ld. Given the
  // unfactored matrix it would compute without complaint and give a wrong answer.
  void luSubstitute(double* a, std::int32_t& n, std::int32_t& ld, std::int32_t* pivots,
                    double* b);
  // Takes matrix and right-hand side together, with b second and not last as in luSubstitute.
  // Neither is const, so copy them first if they are needed afterwards.
  void luSolve(double* a, double* b, std::int32_t& n, std::int32_t& ld,
               std::int32_t* pivots);
  // One ld serves both a and ainv, so the two arrays must be laid out alike and must be distinct.
  void invertMatrix(double* a, double* ainv, std::int32_t& n, std::int32_t& ld,
                    std::int32_t* pivots);
  // n lines have 2n ports, so n = 2 gives a 4 by 4 matrix and ldy must be at least 4. Here ldy
  // comes before n, whereas the LU routines take n before ld.
  void coupledLineAdmittance(std::int32_t& ldy, std::int32_t& n, double* v, double* w,
                             double* attenuation, double* eps_eff, double& length,
                             std::complex<double>* y);
  // Adds kind, a frequency and a status to the arguments of coupledLineAdmittance. Look at status
  // before using y.
  void lineAdmittance(std::int32_t& kind, std::int32_t& ldy, std::int32_t& n, double* v,
                      double* w, double* attenuation, double& frequency_value,
                      double* eps_eff, double& length, std::int32_t& status,
                      std::complex<double>* y);
  // Y of coupledLineAdmittance at the given frequency, transposed; ports is
  // 2n. Below 100 Hz it refuses: the resistive form there belongs to callers
  // the library does not have.
  void nPortMatrix(std::int32_t& n, std::int32_t& ports, double& frequency, std::int32_t& ldy,
                   double* v, double* w, double* attenuation, double* eps_eff, double& length,
                   std::complex<double>* y);

 private:
  // Private, so derived media cannot call it and have to go through the public conductor methods.
  void conductor_at(double f);
};

// Rectangular-waveguide medium: the filling (ur, er, tand) and the walls.
class RWGSubstrate : public Substrate {
 public:
  // specific: ur, er, tand.
  RWGSubstrate(const std::vector<double>& specific, const std::vector<double>& common);

  // Lets code that holds only a Substrate pointer recognise a waveguide without a cast.
  std::int32_t type() override;
  void propagation_from_rlgc(double z0, double eps_eff, double alpha,
                             const std::vector<double>& rlgcw, std::complex<double>& zc,
                             std::complex<double>& gamma) override;
  // With specific = {1, 2.2, 0.001} this answers 2.2, tand answers 0.001 and ur answers 1.
  double er() override;
  double h() override;
  double tand() override;
  // Reads a field that the constructor sets to 0, so it matches the base default unless m_hu is
  // assigned later.
  double hu() override;
  double hl() override;
  double saturation_magnetization() override;
  double magnetization() override;
  double magnetic_loss_tangent() override;
  void stripline_z0(double w, double b, double t, double er, double& z0) override;
  double elliptic_ratio(double k) override;
  void taper_section(double f, std::int32_t kind, std::int32_t n, std::int32_t i,
                     double w_start, double w_end, double h, double hu, double t, double er,
                     double tand, double saturation_magnetization, double magnetization,
                     double magnetic_loss_tangent, double rs, double z_start, double z_end,
                     double& width, double& z0, std::complex<double>& gamma) override;
  // Replaces the base's 0 with the filling's own permeability.
  double ur() override;

  // Specific values; the ones a waveguide has no use for stay 0.
  double m_h;
  // Comes from specific[1]. Exchanging er and ur in the vector raises no error, since both are
  // plain doubles of at least 1.
  double m_er;
  double m_tand;
  double m_hu;
  double m_hl;
  double m_saturation_magnetization;
  double m_magnetization;
  double m_magnetic_loss_tangent;
  // Declared last but taken from specific[0]; members are initialised in declaration order, which
  // is harmless here because none depends on another.
  double m_ur;
};

#endif
