#include "Simulator/device_library_interface/evaluation_data.h"

// Out of line so that each kind's vtable lives in one place.
namespace vesko {

op_no_diff_t_evaluation::~op_no_diff_t_evaluation() = default;
no_diff_t_rhs_evaluation::~no_diff_t_rhs_evaluation() = default;
no_diff_t_evaluation::~no_diff_t_evaluation() = default;
single_time_domain_evaluation::~single_time_domain_evaluation() = default;
pseudo_transient_evaluation::~pseudo_transient_evaluation() = default;
single_time_domain_rhs_evaluation::~single_time_domain_rhs_evaluation() = default;
multiple_time_domain_evaluation::~multiple_time_domain_evaluation() = default;
single_frequency_domain_evaluation::~single_frequency_domain_evaluation() = default;
multiple_frequency_domain_evaluation::~multiple_frequency_domain_evaluation() = default;
single_jn_evaluation::~single_jn_evaluation() = default;
multiple_jn_evaluation::~multiple_jn_evaluation() = default;
single_sxx_evaluation::~single_sxx_evaluation() = default;
multiple_sxx_evaluation::~multiple_sxx_evaluation() = default;
no_diff_t_output_evaluation::~no_diff_t_output_evaluation() = default;
time_domain_output_evaluation::~time_domain_output_evaluation() = default;
freq_domain_output_evaluation::~freq_domain_output_evaluation() = default;

}  // namespace vesko
