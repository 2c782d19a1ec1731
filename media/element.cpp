/*
 * Stores a network's matrices by frequency and writes them out as a flat run of numbers or as
 * text. Each add call appends to frequencies and results together, so index k names the same point
 * in both, and serialize relies on that. The distElement constructors tie such a network to a
 * medium and record its type code.
 */
#include "media/element.h"

#include <iostream>

#include "media/planar/planar_media.h"
#include "media/substrate.h"

Element::Element() : matrix_type(0), port_count(0) {}

Element::~Element() {}

void Element::add_frequency_point(double f, const std::vector<std::complex<double>>& m) {
  frequencies.push_back(f);
  results.push_back(FreqPoint{f, m, false});
}

void Element::add_chain_point(double f, const std::vector<std::complex<double>>& abcd) {
  frequencies.push_back(f);
  results.push_back(FreqPoint{f, abcd, true});
}

// Copies the count entries, so the caller may reuse its buffer at once.
void Element::add_point(double f, const std::complex<double>* m, std::size_t count, bool chain) {
  frequencies.push_back(f);
  results.push_back(FreqPoint{f, std::vector<std::complex<double>>(m, m + count), chain});
}

// The expansion asks for both ends even without a frequency; 0 then stands
// for "no frequency".
double Element::fstart() { return frequencies.empty() ? 0.0 : frequencies.front(); }

// This is the highest frequency only if points were added in ascending order, since nothing here
// sorts them.
double Element::fstop() { return frequencies.empty() ? 0.0 : frequencies.back(); }

void Element::serialize_results(std::vector<double>& out) { serialize(out, false); }

void Element::serialize_results_real_at_dc(std::vector<double>& out) { serialize(out, true); }

void Element::serialize(std::vector<double>& out, bool real_at_dc) {
  const std::size_t n = port_count > 0 ? static_cast<std::size_t>(port_count) : 0;
  const std::size_t count = n * n;
  std::size_t at = out.size();
  // Appends after what out already holds: one point count, then a frequency and 2*n*n numbers per
  // point. Two ports and three points take 1 + 3 * (1 + 8) = 28 slots.
  out.resize(at + 1 + results.size() * (1 + 2 * count));
  double* v = out.data();
  v[at++] = static_cast<double>(results.size());
  for (std::size_t k = 0; k < results.size(); ++k) {
    v[at++] = frequencies[k];
    const FreqPoint& point = results[k];
    // Only a frequency of exactly 0 drops its imaginary parts; a small positive one keeps them.
    const bool drop_imaginary = real_at_dc && point.frequency == 0.0;
    for (std::size_t p = 0; p < count; ++p) {
      v[at++] = point.matrix[p].real();
      v[at++] = drop_imaginary ? 0.0 : point.matrix[p].imag();
    }
  }
}

void Element::print() {
  const std::size_t n = port_count > 0 ? static_cast<std::size_t>(port_count) : 0;
  std::cout << "Number of frequencies: " << results.size() << std::endl;
  for (std::size_t k = 0; k < results.size(); ++k) {
    std::cout << "--- freq[" << k << "]: " << results[k].frequency << " ---" << std::endl;
    for (std::size_t p = 0; p < n * n; ++p) {
      const std::complex<double>& v = results[k].matrix[p];
      std::cout << "( " << v.real() << " , " << v.imag() << " )\t";
      // Storage is by column, so each printed line is one column of the matrix, not a row.
      if ((p + 1) % n == 0) std::cout << std::endl;
    }
    std::cout << std::endl;
  }
}

// s must not be null, because its type is read here.
distElement::distElement(Substrate* s) : Element(), substrate(s), substrate_type(s->type()) {}

distElement::distElement(const std::vector<double>& specific,
                         const std::vector<double>& common, std::int32_t type)
    : Element(), substrate(nullptr), substrate_type(type) {
  if (type == 1) {
    substrate = new MSSubstrate(specific, common);
  } else if (type == 2) {
    substrate = new SLSubstrate(specific, common);
  } else if (type == 3) {
    substrate = new OSLSubstrate(specific, common);
  }
}

distElement::~distElement() {}

ComplexMatrix make_complex_matrix(std::size_t n) {
  return ComplexMatrix(n, std::vector<std::complex<double>>(n));
}
