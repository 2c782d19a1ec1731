#ifndef SIMULATOR_DEVICE_LIBRARY_INTERFACE_EVALUATION_DATA_H
#define SIMULATOR_DEVICE_LIBRARY_INTERFACE_EVALUATION_DATA_H

#include <cstdint>

// The host's evaluation records. Their layout belongs to the host; the library
// declares them so that the interface is complete but never creates, reads or
// destroys one.
namespace vesko {

struct op_no_diff_t_evaluation {
  virtual ~op_no_diff_t_evaluation();
  const double* m_solution = nullptr;
  double* m_residual = nullptr;
};

struct no_diff_t_rhs_evaluation {
  virtual ~no_diff_t_rhs_evaluation();
  const double* m_solution = nullptr;
  double* m_rhs = nullptr;
};

struct no_diff_t_evaluation {
  virtual ~no_diff_t_evaluation();
  const double* m_solution = nullptr;
  double* m_residual = nullptr;
  double* m_jacobian = nullptr;
};

struct single_time_domain_evaluation {
  virtual ~single_time_domain_evaluation();
  double m_time = 0.0;
  double m_time_step = 0.0;
  const double* m_solution = nullptr;
  double* m_residual = nullptr;
  double* m_jacobian = nullptr;
};

// Both bases are complete evaluations of their own; it adds nothing.
struct pseudo_transient_evaluation : single_time_domain_evaluation, no_diff_t_evaluation {
  ~pseudo_transient_evaluation() override;
};

struct single_time_domain_rhs_evaluation {
  virtual ~single_time_domain_rhs_evaluation();
  double m_time = 0.0;
  const double* m_solution = nullptr;
  double* m_rhs = nullptr;
};

struct multiple_time_domain_evaluation {
  virtual ~multiple_time_domain_evaluation();
  std::uint32_t m_count = 0;
  const double* m_times = nullptr;
  const double* m_solutions = nullptr;
  double* m_residuals = nullptr;
};

struct single_frequency_domain_evaluation {
  virtual ~single_frequency_domain_evaluation();
  double m_frequency = 0.0;
  double* m_matrix = nullptr;
};

struct multiple_frequency_domain_evaluation {
  virtual ~multiple_frequency_domain_evaluation();
  std::uint32_t m_count = 0;
  const double* m_frequencies = nullptr;
  double* m_matrices = nullptr;
};

struct single_jn_evaluation {
  virtual ~single_jn_evaluation();
  double m_frequency = 0.0;
  double* m_noise = nullptr;
};

struct multiple_jn_evaluation {
  virtual ~multiple_jn_evaluation();
  std::uint32_t m_count = 0;
  const double* m_frequencies = nullptr;
  double* m_noise = nullptr;
};

struct single_sxx_evaluation {
  virtual ~single_sxx_evaluation();
  double m_frequency = 0.0;
  double* m_sxx = nullptr;
};

struct multiple_sxx_evaluation {
  virtual ~multiple_sxx_evaluation();
  std::uint32_t m_count = 0;
  const double* m_frequencies = nullptr;
  double* m_sxx = nullptr;
};

struct no_diff_t_output_evaluation {
  virtual ~no_diff_t_output_evaluation();
  const double* m_solution = nullptr;
  double* m_outputs = nullptr;
};

struct time_domain_output_evaluation {
  virtual ~time_domain_output_evaluation();
  double m_time = 0.0;
  const double* m_solution = nullptr;
  double* m_outputs = nullptr;
};

struct freq_domain_output_evaluation {
  virtual ~freq_domain_output_evaluation();
  double m_frequency = 0.0;
  const double* m_solution = nullptr;
  double* m_outputs = nullptr;
};

}  // namespace vesko

#endif
